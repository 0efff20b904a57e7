-- right: login
-- Payment :paydocid pays contract :docid. The insert or the modify right on
-- the payments journal is needed. Inside the block the variables are written
-- :"name", which the server does not take for parameters.
execute block ("userid" integer = :session_userid, "id" integer = :paydocid, "contract" integer = :docid)
as
begin
  if (not (fn_has_right(:"userid", 'TfmPayDoc', 'insert') or fn_has_right(:"userid", 'TfmPayDoc', 'modify'))) then
    exception e_right_refused using ('insert', 'TfmPayDoc');
  insert into docsrel (docid, rdocid)
  select p.docid, c.docid from paydoc p, contracts c where p.paydocid = :"id" and c.docid = :"contract";
end
