-- right: TfmUserGroups modify
update usergroups set name = :name where grpid = :grpid
