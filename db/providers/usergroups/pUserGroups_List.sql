-- right: TfmUserGroups view
select grpid, name from usergroups order by name
