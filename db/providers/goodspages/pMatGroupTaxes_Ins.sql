-- right: TfmMaterials modify
insert into matgrouptaxes (grpid, taxid, onvalue) values (:grpid, :taxid, :onvalue)
