-- right: login
-- The settings of one document type of the session user's own profile.
insert into profdocparams (profid, doctype, allowzero, defamount, checked, autonum, prefix, suffix)
select p.profid, cast(:doctype as smallint), cast(:allowzero as smallint), cast(:defamount as numeric(18,4)),
  cast(:checked as smallint), cast(:autonum as smallint), cast(:prefix as varchar(16)), cast(:suffix as varchar(16))
from profiles p
where p.userid = :session_userid
