-- right: TfmUserGroups insert
insert into usergroups (grpid, name) values (:grpid, :name)
