-- right: TfmMaterials insert
-- A new goods group; a top-level group names itself as parent.
insert into matgroup (grpid, pid, name, nds) values (:grpid, :pid, :name, :nds)
