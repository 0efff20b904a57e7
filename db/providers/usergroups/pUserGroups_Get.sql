-- right: TfmUserGroups view
select grpid, name from usergroups where grpid = :grpid
