-- right: login
-- The contract of kind :doctype (-8 with a customer, 8 with a supplier) that
-- waybill :wbillid belongs to; refused without the view right on the
-- waybill's own journal. Inside the block the variables are written :"name",
-- which the server does not take for parameters.
execute block ("userid" integer = :session_userid, "doc" integer = :wbillid, "kind" integer = :doctype)
returns (rdocid integer)
as
begin
  execute procedure sp_doc_right_check(:"userid", :"doc", 'view');
  for select c.docid
      from waybilllist w
      join docsrel r on r.docid = w.docid
      join contracts c on c.docid = r.rdocid
      where w.wbillid = :"doc" and c.doctype = :"kind"
      order by c.docid
      into :"RDOCID" do
    suspend;
end
