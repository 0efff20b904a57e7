/* Whether an inventory's documents were made is asked on every position
   written. Each table is now read by its key, so that a plan made while the
   tables were small no longer walks the documents once they are large. The
   kept stock has a row for every place that ever had a batch, and the stock
   of all goods at a warehouse on a past date reads only the turns after that
   date of each of those places (sp_wmat_turns_after), where it walked all of
   the warehouse's turns. A write refused from outside the stock commit names
   the kept stock of the warehouses too. */
create or alter exception e_wmat_kept 'Only the stock commit writes the kept figures of the batches, the kept stock of the warehouses and what a transaction changed';

create or alter function fn_inv_docs_made (awbillid integer) returns boolean as
declare invdocid integer^
begin
  select w.docid from waybilllist w where w.wbillid = :awbillid and w.wtype = 7 into :invdocid^
  if (invdocid is null) then
    return false^
  return exists (select 1 from docsrel r
                 where r.rdocid = :invdocid
                   and exists (select 1 from docs d where d.docid = r.docid and d.doctype in (5, -5)))^
end;

-- a change that the kept stock does not count leaves its places alone
create or alter trigger trg_wmatbatch_place for wmatbatch active after insert or update or delete position 0 as
begin
  if (updating and old.arrived = new.arrived and old.expected = new.expected and old.issued = new.issued
      and old.reserved = new.reserved and old.price is not distinct from new.price
      and old.onvalue is not distinct from new.onvalue and old.openwid is not distinct from new.openwid
      and old.matid = new.matid) then
    exit^
  if (old.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (old.openwid, old.matid) matching (wid, matid)^
  if (new.wid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (new.wid, new.matid) matching (wid, matid)^
end;

/* The kept stock of every place with batches that has none yet, for a
   database whose batches were written without it: by an upgrade, or a bulk
   load with the booking triggers off. */
create or alter procedure sp_wmat_stock_fill as
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  insert into wmatstock (wid, matid, remain, rsv, ordered, orsv, onhandvalue)
  select b.wid, b.matid,
         sum(iif(b.expected > 0, 0, b.arrived - b.issued)),
         sum(iif(b.expected > 0, 0, b.reserved)),
         sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)),
         sum(iif(b.expected > 0, b.reserved, 0)),
         sum(iif(b.openwid is null, null, iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1))))
  from wmatbatch b
  where not exists (select 1 from wmatstock s where s.wid = b.wid and s.matid = b.matid)
  group by b.wid, b.matid^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

/* What the turns after aondate at warehouse awid changed, per goods item:
   on hand (remain) and expected (ordered). Every place of the warehouse with
   a batch has its kept stock's row, or is one of this transaction's own
   unsettled changes: for each, only its turns after aondate are read, so that
   neither the turns before aondate nor a sort of the many turns of a date
   long past cost anything. */
create or alter procedure sp_wmat_turns_after (awid integer, aondate timestamp)
returns (matid integer, remain numeric(18,4), ordered numeric(18,4)) as
begin
  if (not exists (select 1 from wmatturn t where t.wid = :awid and t.ondate > :aondate
                  plan (t index (ix_wmatturn_wh_date)))) then
    exit^
  for select s.matid from wmatstock s where s.wid = :awid
      union all
      select distinct w.matid from wmat_touched w
      where w.wid = :awid and not exists (select 1 from wmatstock s where s.wid = :awid and s.matid = w.matid)
      into :matid do
  begin
    select sum(decode(t.turntype, 1, -t.amount, -1, t.amount, 0)), sum(iif(t.turntype = 3, -t.amount, 0))
    from wmatturn t
    where t.wid = :awid and t.matid = :matid and t.ondate > :aondate and t.turntype in (1, 3, -1)
    plan (t index (ix_wmatturn_wh_mat_date))
    into :remain, :ordered^
    if (remain is not null) then
      suspend^
  end
end;

/* Stock of every goods item at warehouse awid (null or -1: every warehouse) as
   of aondate, as sp_wmat_rest answers it for one. Goods with nothing open
   there and no turn after aondate are left out. The committed batches, with
   this transaction's own changes (sp_wmat_view_own), less the turns after
   aondate (sp_wmat_turns_after): an expected batch's turns are expected
   arrivals only, so those are sorted by their kind. */
create or alter procedure sp_wmat_rest_all (aondate timestamp, awid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
begin
  if (coalesce(awid, -1) = -1) then
  begin
    for select r.matid, sum(r.remain), sum(r.rsv), sum(r.ordered), sum(r.orsv)
        from warehouse w
        join sp_wmat_rest_all(:aondate, w.wid) r on 1 = 1
        group by r.matid
        into :matid, :remain, :rsv, :ordered, :orsv do
      suspend^
    exit^
  end
  for select f.matid, sum(f.remain), sum(f.rsv), sum(f.ordered), sum(f.orsv)
      from (select b.matid,
                   iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
                   iif(b.expected > 0, 0, b.reserved) as rsv,
                   iif(b.expected > 0, b.arrived + b.expected - b.issued, 0) as ordered,
                   iif(b.expected > 0, b.reserved, 0) as orsv
            from wmatbatch b
            where b.openwid = :awid
            union all
            select o.matid, o.remain, o.rsv, o.ordered, o.orsv
            from sp_wmat_view_own(null, :awid, :awid) o
            union all
            select a.matid, a.remain, 0, a.ordered, 0
            from sp_wmat_turns_after(:awid, :aondate) a) f
      group by f.matid
      into :matid, :remain, :rsv, :ordered, :orsv do
    suspend^
end;
