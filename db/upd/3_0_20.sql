/* Deleting an outgoing waybill gives the invoice and order lines it shipped
   their reservations back, and an order that no other waybill ships is open
   again. Whether a document's warehouses are all open to a user. */

/* 1 when every warehouse that the goods of document awbillid lie in is open
   to user auserid (0: the administrator, to whom all are), else 0. */
create or alter function fn_doc_wh_open (auserid integer, awbillid integer) returns smallint as
begin
  if (auserid = 0) then
    return 1^
  if (exists (select 1 from waybilldet g
              where g.wbillid = :awbillid and g.wid is not null
                and not exists (select 1 from useraccesswh a where a.userid = :auserid and a.wid = g.wid))) then
    return 0^
  return 1^
end;

create or alter procedure sp_waybill_out_unship (awbillid integer) as
declare posid integer^
declare accposid integer^
declare batch integer^
declare reserved numeric(18,4)^
declare room numeric(18,4)^
declare orderid integer^
begin
  for select d.posid, r.accposid from waybilldet d join accoutposrel r on r.posid = d.posid
      where d.wbillid = :awbillid
      into :posid, :accposid do
  begin
    select a.amount
           - coalesce((select sum(t.amount) from wmatturn t where t.sourceid = a.posid and t.turntype in (2, -16)), 0)
           - coalesce((select sum(v.amount) from v_accpos_taken v
                       where v.accposid = a.posid and v.wbillid <> :awbillid), 0)
    from waybilldet a where a.posid = :accposid
    into :room^
    for select t.posid, t.amount from wmatturn t where t.sourceid = :posid and t.turntype = 2 order by t.turnid
        into :batch, :reserved do
    begin
      if (room <= 0) then
        leave^
      reserved = minvalue(reserved, room)^
      insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
      select :batch, :accposid, t.matid, t.wid, 2, t.ondate, :reserved
      from wmatturn t where t.sourceid = :posid and t.posid = :batch and t.turntype = 2
      rows 1^
      room = room - reserved^
    end
  end
  for select o.wbillid from waybilllist w
      join docsrel l on l.docid = w.docid
      join waybilllist o on o.docid = l.rdocid
      where w.wbillid = :awbillid and o.wtype = -16
        and not exists (select 1 from docsrel k join waybilllist s on s.docid = k.docid
                        where k.rdocid = o.docid and s.wtype = -1 and s.wbillid <> :awbillid)
      into :orderid do
    update waybilllist o set o.checked = 0 where o.wbillid = :orderid^
end;

create or alter procedure sp_waybill_del (auserid integer, awbillid integer, awtype smallint) as
declare checked smallint^
declare num varchar(20)^
declare dependents integer^
begin
  select w.checked, w.num from waybilllist w
  where w.wbillid = :awbillid and w.wtype = :awtype and coalesce(w.deleted, 0) = 0
  into :checked, :num^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:awtype), 'delete')^
  if (checked = 1) then
    exception e_doc_posted_del using (coalesce(num, awbillid))^
  dependents = fn_doc_dependents(awbillid)^
  if (dependents > 0) then
    exception e_doc_dependents using (coalesce(num, awbillid), dependents)^
  if (awtype = -1) then
    execute procedure sp_waybill_out_unship(awbillid)^
  execute procedure sp_wmat_doc_delete(awbillid)^
  delete from waybilllist w where w.wbillid = :awbillid^
end;
