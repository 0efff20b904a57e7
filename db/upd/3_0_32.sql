create or alter exception e_not_return 'Document @1 is not a return from a customer';

create or alter exception e_return_no_rate 'Arrival position @1 of return @2 has no currency rate';

create or alter exception e_return_before_sale 'Return @1 is dated @2, before the sale @3 of @4 that it gives back';

/* A stored return from a customer is changed only by the user whose person
   received its goods (or the administrator). */

create or alter procedure sp_doc_right_check (auserid integer, awbillid integer, aright varchar(8)) as
declare wtype smallint^
declare personid integer^
declare sourcewid integer^
declare destwid integer^
begin
  select w.wtype, w.personid from waybilllist w where w.wbillid = :awbillid into :wtype, :personid^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), :aright)^
  if (wtype in (1, 6) and aright = 'modify' and auserid <> 0
      and not exists (select 1 from kagent k where k.kaid = :personid and k.userid = :auserid)) then
    exception e_not_doc_owner using (awbillid)^
  if (wtype = 4 and auserid <> 0) then
  begin
    select m.sourcewid, m.destwid from waybillmove m where m.wbillid = :awbillid into :sourcewid, :destwid^
    execute procedure sp_warehouse_check(:auserid, :sourcewid)^
    execute procedure sp_warehouse_check(:auserid, :destwid)^
  end
end;

/* A return is never dated before the sale it gives back. */

create or alter procedure sp_wmat_check_return (apposid integer, aoutposid integer) as
declare salekaid integer^
declare salematid integer^
declare salewtype smallint^
declare saledate timestamp^
declare salenum varchar(20)^
declare sold numeric(18,4)^
declare returned numeric(18,4) = 0^
declare posid integer^
declare amount numeric(18,4)^
declare matid integer^
declare wtype smallint^
declare kaid integer^
declare retdate timestamp^
declare retnum varchar(20)^
begin
  select w.kaid, d.matid, w.wtype, w.ondate, w.num from waybilldet d left join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aoutposid
  into :salekaid, :salematid, :salewtype, :saledate, :salenum^
  select coalesce(sum(t.amount), 0) from wmatturn t
  where t.sourceid = :aoutposid and t.posid = :apposid and t.turntype = -1
  into :sold^
  for select r.posid, d.amount, d.matid, w.wtype, w.kaid, w.ondate, w.num
      from retrel r
      join waybilldet d on d.posid = r.posid
      left join waybilllist w on w.wbillid = d.wbillid
      where r.outposid = :aoutposid and r.pposid = :apposid
      into :posid, :amount, :matid, :wtype, :kaid, :retdate, :retnum do
  begin
    if (salewtype is distinct from -1 or wtype is distinct from 6 or kaid is distinct from salekaid
        or matid <> salematid) then
      exception e_return_sale using (posid, aoutposid)^
    if (retdate < saledate) then
      exception e_return_before_sale using (retnum, retdate, salenum, saledate)^
    returned = returned + amount^
  end
  if (returned > sold) then
    exception e_return_too_much using (aoutposid, apposid, returned, sold)^
end;

/* The links of a return's positions to what was sold, and its posting. */

create or alter procedure sp_doc_return_check (awbillid integer) as
declare wtype smallint^
begin
  select w.wtype from waybilllist w where w.wbillid = :awbillid into :wtype^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  if (wtype <> 6) then
    exception e_not_return using (awbillid)^
end;

create or alter procedure sp_retrel_ins (auserid integer, aposid integer, apposid integer, aoutposid integer,
                                adposid integer) as
declare wbillid integer^
begin
  select d.wbillid from waybilldet d where d.posid = :aposid into :wbillid^
  execute procedure sp_doc_return_check(:wbillid)^
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  insert into retrel (posid, pposid, outposid, dposid) values (:aposid, :apposid, :aoutposid, :adposid)^
end;

create or alter procedure sp_retrel_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify')^
  delete from retrel r where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid)^
end;

create or alter procedure sp_retrel_upd (auserid integer, aposid integer, adposid integer) as
declare wbillid integer^
begin
  select d.wbillid from waybilldet d where d.posid = :aposid into :wbillid^
  execute procedure sp_doc_return_check(:wbillid)^
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'post')^
  update retrel r set r.dposid = :adposid where r.posid = :aposid^
end;

create or alter procedure sp_retreld_setnull (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post')^
  update retrel r set r.dposid = null
  where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid)^
end;

create or alter procedure sp_retddet_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post')^
  delete from waybilldet d
  where d.wbillid = :awbillid and not exists (select 1 from retrel r where r.posid = d.posid)^
end;

create or alter procedure sp_retwmt_ins (auserid integer, awbillid integer) as
declare dposid integer^
begin
  execute procedure sp_doc_return_check(:awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post')^
  for select a.posid from retrel r
      join waybilldet d on d.posid = r.posid
      join waybilldet a on a.posid = r.dposid
      where d.wbillid = :awbillid and coalesce(a.onvalue, 0) <= 0
      into :dposid do
    exception e_return_no_rate using (dposid, awbillid)^
  execute procedure sp_wmat_return_arrivals(:awbillid)^
end;
