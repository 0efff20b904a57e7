-- right: login
-- The parties printed on the taxed-invoice form of waybill-type document
-- :wbillid, when they were chosen; refused without the view right on the
-- document's own journal. Inside the block the variables are written
-- :"name", which the server does not take for parameters.
execute block ("userid" integer = :session_userid, "doc" integer = :wbillid)
returns (shipentid integer, shipentaddrid integer, shipkaid integer, shipkaaddrid integer, entaddrid integer,
         kaaddrid integer)
as
begin
  execute procedure sp_doc_right_check(:"userid", :"doc", 'view');
  for select p.shipentid, p.shipentaddrid, p.shipkaid, p.shipkaaddrid, p.entaddrid, p.kaaddrid
      from invoiceparams p
      where p.wbillid = :"doc"
      into :"SHIPENTID", :"SHIPENTADDRID", :"SHIPKAID", :"SHIPKAADDRID", :"ENTADDRID", :"KAADDRID" do
    suspend;
end
