-- right: TfmMaterials modify
insert into matchange (matid, changeid, notes) values (:matid, :changeid, :notes)
