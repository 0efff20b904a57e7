/* Stock. Goods are held in batches: a batch is the goods position under which
   they arrived (an incoming waybill's or opening balance's position, a posted
   movement's position at its destination, a return's arrival position), or,
   before they arrive, a supplier order's or the supply request's line.
   Every change of stock is a turn row against a batch (posid), caused by a
   position of some document (sourceid):
     1   arrival of the batch            (posid = sourceid)
     3   expected arrival from an order  (posid = sourceid)
    -1   issue from the batch
     2   reserved by an unposted outgoing document or an invoice line
   -16   reserved by a customer order
   Nothing else holds stock: remains, reservations and free amounts are sums of
   turns, so they cannot drift from the documents. A batch never gives more than
   it holds: checked when the transaction commits, after every turn change of
   the transaction, so a document may reserve and release in any order. */

create sequence gen_wmatturn_id;

create exception e_stock_short 'Not enough stock in batch @1 (goods @2, warehouse @3): @4 more than it holds';

create table wmatturn (
  turnid d_id not null,
  posid d_id not null,
  sourceid d_id not null,
  matid d_id not null,
  wid d_id not null,
  turntype d_kind not null,
  ondate timestamp not null,
  amount d_amount not null,
  constraint pk_wmatturn primary key (turnid),
  constraint fk_wmatturn_batch foreign key (posid) references waybilldet (posid),
  constraint fk_wmatturn_source foreign key (sourceid) references waybilldet (posid) on delete cascade,
  constraint fk_wmatturn_materials foreign key (matid) references materials (matid),
  constraint fk_wmatturn_warehouse foreign key (wid) references warehouse (wid),
  constraint ck_wmatturn_turntype check (turntype in (1, -1, 2, 3, -16)),
  constraint ck_wmatturn_amount check (amount >= 0),
  constraint ck_wmatturn_supply_is_own check (turntype not in (1, 3) or posid = sourceid)
);

create index ix_wmatturn_mat_wh_date on wmatturn (matid, wid, ondate);

/* The batches a transaction changed, checked at its commit. */
create global temporary table wmat_touched (
  posid d_id not null,
  constraint pk_wmat_touched primary key (posid)
) on commit delete rows;

/* What each batch has had in all: arrived, expected, issued and reserved. */
create view v_wmat_batch (posid, matid, wid, arrived, expected, issued, reserved) as
select posid,
       max(matid),
       max(wid),
       sum(iif(turntype = 1, amount, 0)),
       sum(iif(turntype = 3, amount, 0)),
       sum(iif(turntype = -1, amount, 0)),
       sum(iif(turntype in (2, -16), amount, 0))
from wmatturn
group by posid;

set term ^ ;

create trigger trg_wmatturn_id for wmatturn active before insert position 0 as
begin
  if (new.turnid is null) then
    new.turnid = next value for gen_wmatturn_id;
end^

/* Records the batch for the commit check and holds it until this transaction
   ends, so that another session's change of the same batch waits and then sees
   this one's turns. */
create procedure sp_wmat_touch (posid integer) as
declare locked integer;
begin
  update or insert into wmat_touched (posid) values (:posid) matching (posid);
  select posid from waybilldet where posid = :posid with lock into :locked;
end^

create trigger trg_wmatturn_touch for wmatturn active after insert or update or delete position 0 as
begin
  if (inserting or updating) then
    execute procedure sp_wmat_touch(new.posid);
  if ((deleting or updating) and (not updating or old.posid <> new.posid)) then
    if (exists (select 1 from waybilldet where posid = old.posid)) then
      execute procedure sp_wmat_touch(old.posid);
end^

create procedure sp_wmat_check_batch (posid integer) as
declare matid integer;
declare wid integer;
declare arrived numeric(18,4);
declare expected numeric(18,4);
declare issued numeric(18,4);
declare reserved numeric(18,4);
begin
  select matid, wid, arrived, expected, issued, reserved
  from v_wmat_batch where posid = :posid
  into :matid, :wid, :arrived, :expected, :issued, :reserved;
  if (matid is null) then
    exit;
  -- Expected goods cannot be issued before they arrive.
  if (issued > arrived) then
    exception e_stock_short using (:posid, :matid, :wid, :issued - :arrived);
  if (issued + reserved > arrived + expected) then
    exception e_stock_short using (:posid, :matid, :wid, :issued + :reserved - :arrived - :expected);
end^

create trigger trg_wmat_commit_check active on transaction commit position 0 as
declare posid integer;
begin
  for select posid from wmat_touched into :posid do
    execute procedure sp_wmat_check_batch(:posid);
end^

/* Batches of goods amatid at warehouse awid (null or -1: every warehouse) as of
   aondate: what arrived until then less what was issued until then (remain),
   what is reserved (rsv, whatever its date) and what can still be taken
   (amount = remain - rsv). Batches still expected from an order come with
   postype 1, their expected amount as remain. Empty batches are left out. */
create procedure sp_wmat_batches (aondate timestamp, amatid integer, awid integer)
returns (posid integer, matid integer, wid integer, postype smallint, arrival timestamp,
         remain numeric(18,4), rsv numeric(18,4), amount numeric(18,4)) as
begin
  for select t.posid + 0, max(t.matid), max(t.wid),
             max(iif(t.turntype = 1, 0, iif(t.turntype = 3, 1, null))),
             min(iif(t.turntype in (1, 3), t.ondate, null)),
             sum(iif(t.turntype in (1, 3) and t.ondate <= :aondate, t.amount, 0))
               - sum(iif(t.turntype = -1 and t.ondate <= :aondate, t.amount, 0)),
             sum(iif(t.turntype in (2, -16), t.amount, 0))
      from wmatturn t
      where t.matid = :amatid and (coalesce(:awid, -1) = -1 or t.wid = :awid)
      -- "+ 0" sorts the few turns found rather than walking every batch in key order
      group by 1
      into :posid, :matid, :wid, :postype, :arrival, :remain, :rsv do
  begin
    amount = remain - rsv;
    if (postype is not null and (remain <> 0 or rsv <> 0)) then
      suspend;
  end
end^

/* The batches of goods amatid with something left on aondate, at warehouse awid
   (null or -1: every warehouse), from partner akaid (null: any), as the stock
   pickers list them: each with its document, prices, certificate, first serial
   number and what can still be taken (amount: the remain less the stored
   reservations rsv). Only warehouses user auserid may work with (0: the
   administrator, every one); purchase prices only for a user who may see them. */
create procedure sp_wmat_batch_rows (aondate timestamp, amatid integer, awid integer, akaid integer, auserid integer)
returns (docnum varchar(20), docdate timestamp, matid integer, wid integer, whname varchar(128) not null,
         posid integer, amount numeric(18,4), price numeric(18,6), onvalue numeric(18,8), nds numeric(18,6),
         discount numeric(18,4), ondate timestamp, currid integer, postype smallint, gtd varchar(64),
         certnum varchar(128), producer varchar(255), certdate timestamp, currname varchar(10), wtype smallint,
         wbillid integer, sn varchar(1000), rsv numeric(18,4)) as
declare seesprices smallint;
begin
  seesprices = iif(auserid = 0
                   or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                              where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1),
                   1, 0);
  for select w.num, w.ondate, b.matid, b.wid, wh.name, b.posid,
             b.amount, iif(:seesprices = 1, d.price, null), coalesce(d.onvalue, w.onvalue, 1),
             d.nds, d.discount, b.arrival, coalesce(d.currid, w.currid), b.postype,
             ap.gtd, ap.certnum, ap.producer, ap.certdate, c.shortname, w.wtype, w.wbillid,
             (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid),
             b.rsv
      from sp_wmat_batches(:aondate, :amatid, :awid) b
      join waybilldet d on d.posid = b.posid
      join warehouse wh on wh.wid = b.wid
      left join waybilllist w on w.wbillid = d.wbillid
      left join waybilldetap ap on ap.posid = b.posid
      left join currency c on c.currid = coalesce(d.currid, w.currid)
      where b.remain > 0 and (:akaid is null or w.kaid = :akaid)
        and (:auserid = 0 or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = b.wid))
      into :docnum, :docdate, :matid, :wid, :whname, :posid, :amount, :price, :onvalue, :nds, :discount, :ondate,
           :currid, :postype, :gtd, :certnum, :producer, :certdate, :currname, :wtype, :wbillid, :sn, :rsv do
    suspend;
end^

/* Stock of goods amatid at warehouse awid (null or -1: every warehouse) as of
   aondate: remain on hand, reserved (rsv), expected from orders (ordered) and
   the part of the expected that is already reserved (orsv). */
create procedure sp_wmat_rest (aondate timestamp, amatid integer, awid integer)
returns (remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
declare postype smallint;
declare batchremain numeric(18,4);
declare batchrsv numeric(18,4);
begin
  remain = 0;
  rsv = 0;
  ordered = 0;
  orsv = 0;
  for select postype, remain, rsv from sp_wmat_batches(:aondate, :amatid, :awid)
      into :postype, :batchremain, :batchrsv do
  begin
    if (postype = 0) then
    begin
      remain = remain + batchremain;
      rsv = rsv + batchrsv;
    end
    else
    begin
      ordered = ordered + batchremain;
      orsv = orsv + batchrsv;
    end
  end
  suspend;
end^

/* Takes back the arrivals the document's positions caused: before they are
   rebuilt, and when a movement is unposted. */
create procedure sp_wmat_del_arrivals (wbillid integer) as
begin
  delete from wmatturn t
  where t.turntype = 1 and t.posid = t.sourceid
    and t.sourceid in (select d.posid from waybilldet d where d.wbillid = :wbillid);
end^

/* Stock of every goods item at warehouse awid (null or -1: every warehouse) as
   of aondate, as sp_wmat_rest answers it for one; goods without turns there are
   left out. */
create procedure sp_wmat_rest_all (aondate timestamp, awid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
begin
  for select b.matid,
             sum(iif(b.expected = 0, b.remain, 0)), sum(iif(b.expected = 0, b.rsv, 0)),
             sum(iif(b.expected = 1, b.remain, 0)), sum(iif(b.expected = 1, b.rsv, 0))
      from (select t.posid + 0 as batch, max(t.matid) as matid,
                   max(iif(t.turntype = 3, 1, 0)) as expected,
                   sum(iif(t.turntype in (1, 3) and t.ondate <= :aondate, t.amount, 0))
                     - sum(iif(t.turntype = -1 and t.ondate <= :aondate, t.amount, 0)) as remain,
                   sum(iif(t.turntype in (2, -16), t.amount, 0)) as rsv
            from wmatturn t
            where coalesce(:awid, -1) = -1 or t.wid = :awid
            group by 1) b
      group by b.matid
      into :matid, :remain, :rsv, :ordered, :orsv do
    suspend;
end^

/* The document's goods positions become batches: one arrival per position at
   its warehouse, dated with the document (incoming waybills, opening
   balances). Arrival turns of the positions are rebuilt, other turns stay. */
create procedure sp_wmat_doc_arrivals (wbillid integer) as
declare ondate timestamp;
begin
  select ondate from waybilllist where wbillid = :wbillid into :ondate;
  if (ondate is null) then
    exception e_doc_no_row using (:wbillid);
  execute procedure sp_wmat_del_arrivals(:wbillid);
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  select d.posid, d.posid, d.matid, d.wid, 1, :ondate, d.amount
  from waybilldet d
  where d.wbillid = :wbillid and d.amount > 0;
end^

/* Removes every turn caused by the document's positions, whatever their kind. */
create procedure sp_wmat_doc_delete (wbillid integer) as
begin
  delete from wmatturn t
  where t.sourceid in (select d.posid from waybilldet d where d.wbillid = :wbillid);
end^

/* Posts (-1) or unposts (2) an outgoing-type document: its own issues and
   reservations switch kind; arrivals it caused are not touched. */
create procedure sp_wmat_doc_issue_type (wbillid integer, turntype smallint) as
begin
  update wmatturn t set t.turntype = :turntype
  where t.turntype in (2, -1)
    and t.sourceid in (select d.posid from waybilldet d where d.wbillid = :wbillid);
end^

/* A posted movement's positions arrive at its destination and become batches
   there, dated with the movement. */
create procedure sp_wmat_move_arrivals (wbillid integer) as
declare destwid integer;
declare ondate timestamp;
begin
  select m.destwid, w.ondate from waybilllist w join waybillmove m on m.wbillid = w.wbillid
  where w.wbillid = :wbillid into :destwid, :ondate;
  if (destwid is null) then
    exception e_doc_no_row using (:wbillid);
  execute procedure sp_wmat_del_arrivals(:wbillid);
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  select d.posid, d.posid, d.matid, :destwid, 1, :ondate, d.amount
  from waybilldet d
  where d.wbillid = :wbillid and d.amount > 0;
end^

/* A supplier order's (or the supply request's) goods lines are expected
   arrivals (3), or arrived (1) once the incoming waybill made from the order is
   posted: the kind of the lines' own turns switches, or they are built when
   missing. */
create procedure sp_wmat_order_arrivals (wbillid integer, turntype smallint) as
declare ondate timestamp;
begin
  select ondate from waybilllist where wbillid = :wbillid into :ondate;
  if (ondate is null) then
    exception e_doc_no_row using (:wbillid);
  update wmatturn t set t.turntype = :turntype
  where t.turntype in (1, 3) and t.posid = t.sourceid
    and t.sourceid in (select d.posid from waybilldet d where d.wbillid = :wbillid);
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  select d.posid, d.posid, d.matid, d.wid, :turntype, coalesce(d.ondate, :ondate), d.amount
  from waybilldet d
  where d.wbillid = :wbillid and d.amount > 0
    and not exists (select 1 from wmatturn t where t.sourceid = d.posid and t.posid = d.posid);
end^

/* A posted return from a customer: each return position gets an arrival
   position of its own in the same document (retrel.dposid), which becomes a
   batch again. The arrival is dated with the return, not with the sale. */
create procedure sp_wmat_return_arrivals (wbillid integer) as
declare ondate timestamp;
declare dposid integer;
begin
  select ondate from waybilllist where wbillid = :wbillid into :ondate;
  if (ondate is null) then
    exception e_doc_no_row using (:wbillid);
  for select r.dposid from retrel r join waybilldet d on d.posid = r.posid
      where d.wbillid = :wbillid and r.dposid is not null
      into :dposid do
  begin
    delete from wmatturn t where t.turntype = 1 and t.posid = :dposid and t.sourceid = :dposid;
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    select a.posid, a.posid, a.matid, a.wid, 1, :ondate, a.amount
    from waybilldet a
    where a.posid = :dposid and a.amount > 0;
  end
end^

set term ; ^
