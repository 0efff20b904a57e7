-- right: login
-- The waybill-type documents of kind :doctype (16: a supplier order, -16: a
-- customer order) that waybill :wbillid was made from or ships; refused
-- without the view right on the waybill's own journal. Inside the block the
-- variables are written :"name", which the server does not take for
-- parameters.
execute block ("userid" integer = :session_userid, "doc" integer = :wbillid, "kind" integer = :doctype)
returns (wbillid integer)
as
begin
  execute procedure sp_doc_right_check(:"userid", :"doc", 'view');
  for select o.wbillid
      from waybilllist w
      join docsrel r on r.docid = w.docid
      join waybilllist o on o.docid = r.rdocid
      where w.wbillid = :"doc" and o.wtype = :"kind"
      order by o.wbillid
      into :"WBILLID" do
    suspend;
end
