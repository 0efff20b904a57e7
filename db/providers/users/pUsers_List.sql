-- right: TfmUsers view
select userid, name, fullname from users order by name
