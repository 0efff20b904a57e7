-- right: login
-- Drops what payment :paydocid pays: its documents and its contract. Dropping
-- links needs the modify right on the payments journal; a payment without
-- links (a new one) needs none. Inside the block the variables are written
-- :"name", which the server does not take for parameters.
execute block ("userid" integer = :session_userid, "id" integer = :paydocid)
as
declare "payment" integer;
begin
  select p.docid from paydoc p where p.paydocid = :"id" into :"payment";
  if (not exists (select 1 from waybillpay wp where wp.paydocid = :"id")
      and not exists (select 1 from docsrel l join contracts c on c.docid = l.rdocid where l.docid = :"payment")) then
    exit;
  execute procedure sp_paydoc_right_check(:"userid", :"id", 'modify', 0);
  delete from waybillpay wp where wp.paydocid = :"id";
  delete from docsrel l where l.docid = :"payment" and l.rdocid in (select c.docid from contracts c);
end
