/* The stock view: every goods item of a group with its stock at one warehouse
   or at all the warehouses a user may work with, read from the batches'
   running figures in one pass. */

-- the turns after a past date, which the stock of that date takes back
create index ix_wmatturn_date on wmatturn (ondate);
-- the batches of an item, used up or not
create index ix_wmatbatch_matid on wmatbatch (matid);
-- the turns of a warehouse in the order of their goods, summed per item without a sort
create index ix_wmatturn_wh_mat_date on wmatturn (wid, matid, ondate);
-- the open batches of one warehouse in the order of their goods
create index ix_wmatbatch_openwid_matid on wmatbatch (openwid, matid);

/* A batch keeps the purchase price and rate of its position, so that the
   stock view works out the value on hand from the batches alone. */
alter table wmatbatch add price d_price, add onvalue d_rate;

/* Batches whose position's price or rate the transaction changed: they take
   the new ones when it commits, under the lock that the commit takes on the
   batches it changed, in the one order of every commit. */
create global temporary table wmat_repriced (
  posid d_id not null,
  constraint pk_wmat_repriced primary key (posid)
) on commit delete rows;

/* The price rules of the goods groups that have rules of their own, for
   the stock view's list while it is read. */
create global temporary table wmat_view_grpprices (
  grpid d_id not null,
  prices varchar(500),
  constraint pk_wmat_view_grpprices primary key (grpid)
) on commit delete rows;

/* The same rules one price type a row, those of the price types under group
   0, for the goods with rules of their own to take the rest from. */
create global temporary table wmat_view_typerules (
  grpid d_id not null,
  ptypeid d_id not null,
  rule varchar(300),
  dis smallint,
  constraint pk_wmat_view_typerules primary key (grpid, ptypeid)
) on commit delete rows;

/* The stock of each goods item at each warehouse where it ever had a batch,
   as the stock view sums it from the open batches: kept by every commit that
   changed a batch there, so that a plain select reads it. A place with
   nothing left keeps its row, with zeros: a row deleted while another commit
   waits to write it would be made twice, and its rows name every place whose
   turns the stock on a past date reads (sp_wmat_turns_after). */
create table wmatstock (
  wid d_id not null,
  matid d_id not null,
  remain numeric(18,4) not null,
  rsv numeric(18,4) not null,
  ordered numeric(18,4) not null,
  orsv numeric(18,4) not null,
  onhandvalue double precision,
  constraint pk_wmatstock primary key (wid, matid)
);

-- the places whose batches the transaction changed, where they were and where they are
create global temporary table wmat_stockplaces (
  wid d_id not null,
  matid d_id not null,
  constraint pk_wmat_stockplaces primary key (wid, matid)
) on commit delete rows;

set term ^ ;

-- a batch row made by a commit takes its position's price and rate as they are then
create trigger trg_wmatbatch_price for wmatbatch active before insert position 1 as
begin
  select d.price, d.onvalue from waybilldet d where d.posid = new.posid into new.price, new.onvalue;
end^

-- a batch whose position's price or rate changes counts among the batches the commit changes
create trigger trg_waybilldet_batch_price for waybilldet active after update position 6 as
declare matid integer;
declare wid integer;
declare writer varchar(255);
declare done integer;
begin
  if (old.price is not distinct from new.price and old.onvalue is not distinct from new.onvalue) then
    exit;
  select b.matid, b.wid from wmatbatch b where b.posid = new.posid into :matid, :wid;
  if (row_count = 0) then
    exit;
  update or insert into wmat_repriced (posid) values (new.posid) matching (posid);
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
  if (not exists (select 1 from wmat_touched t where t.posid = new.posid)) then
    insert into wmat_touched (posid, matid, wid) values (new.posid, :matid, :wid);
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

-- after the batches are settled and locked
create trigger trg_wmat_commit_price active on transaction commit position 1 as
declare posid integer;
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
  for select r.posid from wmat_repriced r into :posid do
    update wmatbatch b
    set b.price = (select d.price from waybilldet d where d.posid = :posid),
        b.onvalue = (select d.onvalue from waybilldet d where d.posid = :posid)
    where b.posid = :posid;
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

/* Whether user auserid may see purchase prices: the administrator (0) always,
   others with the view right of function f_ShowPrices. */
create function fn_user_sees_prices (auserid integer) returns smallint as
begin
  return iif(auserid = 0
             or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                        where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0);
end^

/* The selling-price rules of goods amatid (of group agrpid) one price type a
   row, in the order of the price types, dis 1 for a type switched off for it.
   The rule of a price type is the item's own, else its group's, else the
   price type's: "ptypeid;value;rule", where rule is the currency of a fixed
   price, or "PPTYPE:<extratype>/<parent>" for a price derived from another
   price type, or empty for a mark-up of value per cent on the average
   purchase price. */
create procedure sp_mat_price_rules (amatid integer, agrpid integer)
returns (ptypeid integer, rule varchar(300), dis smallint) as
begin
  for select r.ptypeid,
             r.ptypeid || ';' || cast(coalesce(r.onvalue, 0) as varchar(32)) || ';' ||
             case when r.fixed = 1 then coalesce(c.shortname, '')
                  when coalesce(r.pptypeid, 0) > 0 then 'PPTYPE:' || r.extratype || '/' || r.pptypeid
                  else '' end,
             r.dis
      from (select pt.ptypeid,
                   iif(mp.matid is not null, mp.onvalue, iif(gp.grpid is not null, gp.onvalue, pt.onvalue)) as onvalue,
                   iif(mp.matid is not null, mp.extratype, iif(gp.grpid is not null, gp.extratype, pt.extratype))
                     as extratype,
                   iif(mp.matid is not null, mp.pptypeid, iif(gp.grpid is not null, gp.pptypeid, pt.pptypeid))
                     as pptypeid,
                   iif(coalesce(mp.extratype, gp.extratype, 0) = 1 and coalesce(mp.matid, gp.grpid) is not null, 1, 0)
                     as fixed,
                   iif(mp.matid is not null, mp.currid, gp.currid) as currid,
                   iif(mp.matid is not null, coalesce(mp.dis, 0), coalesce(gp.dis, 0)) as dis
            from pricetypes pt
            left join matprices mp on mp.matid = :amatid and mp.ptypeid = pt.ptypeid
            left join matgroupprices gp on gp.grpid = :agrpid and gp.ptypeid = pt.ptypeid
            where pt.deleted = 0) r
      left join currency c on c.currid = r.currid
      order by r.ptypeid
      into :ptypeid, :rule, :dis do
    suspend;
end^

/* The selling-price rules of goods amatid (of group agrpid) as the stock view's
   client reads them: those of sp_mat_price_rules not switched off, joined by
   ";". */
create function fn_mat_price_rules (amatid integer, agrpid integer) returns varchar(500) as
declare rules varchar(500);
declare rule varchar(300);
begin
  -- joined here rather than by list(), which would make a blob on every call
  for select r.rule from sp_mat_price_rules(:amatid, :agrpid) r where r.dis = 0 into :rule do
    rules = iif(rules is null, rule, rules || ';' || rule);
  return rules;
end^

/* What this transaction's own uncommitted changes add to the stock of the
   batches they touch at warehouses afromwid to atowid (of goods amatid, or of
   every goods item when it is null), as sp_wmat_view_item counts the stock:
   the batch with them less the batch without them, each counted as expected or
   on hand by what it is then and valued at its position's price and rate. */
create procedure sp_wmat_view_own (amatid integer, afromwid integer, atowid integer)
returns (posid integer, matid integer, wid integer, remain numeric(18,4), rsv numeric(18,4),
         ordered numeric(18,4), orsv numeric(18,4), onhandvalue double precision) as
declare wasexpected boolean;
declare isexpected boolean;
declare arrived numeric(18,4);
declare expected numeric(18,4);
declare issued numeric(18,4);
declare reserved numeric(18,4);
declare d_arrived numeric(18,4);
declare d_expected numeric(18,4);
declare d_issued numeric(18,4);
declare d_reserved numeric(18,4);
declare oldvalue double precision;
declare newvalue double precision;
begin
  for select t.posid, t.matid, t.wid, coalesce(b.arrived, 0), coalesce(b.expected, 0), coalesce(b.issued, 0),
             coalesce(b.reserved, 0), t.d_arrived, t.d_expected, t.d_issued, t.d_reserved,
             coalesce(b.price, 0) * coalesce(b.onvalue, 1), coalesce(d.price, 0) * coalesce(d.onvalue, 1)
      from wmat_touched t
      left join wmatbatch b on b.posid = t.posid
      left join waybilldet d on d.posid = t.posid
      where (:amatid is null or t.matid = :amatid) and t.wid between :afromwid and :atowid
      into :posid, :matid, :wid, :arrived, :expected, :issued, :reserved, :d_arrived, :d_expected, :d_issued,
           :d_reserved, :oldvalue, :newvalue do
  begin
    wasexpected = expected > 0;
    isexpected = expected + d_expected > 0;
    remain = iif(isexpected, 0, arrived + d_arrived - issued - d_issued) - iif(wasexpected, 0, arrived - issued);
    rsv = iif(isexpected, 0, reserved + d_reserved) - iif(wasexpected, 0, reserved);
    ordered = iif(isexpected, arrived + d_arrived + expected + d_expected - issued - d_issued, 0)
              - iif(wasexpected, arrived + expected - issued, 0);
    orsv = iif(isexpected, reserved + d_reserved, 0) - iif(wasexpected, reserved, 0);
    onhandvalue = iif(isexpected, 0, cast(arrived + d_arrived - issued - d_issued as double precision) * newvalue)
                  - iif(wasexpected, 0, cast(arrived - issued as double precision) * oldvalue);
    suspend;
  end
end^

/* What the turns after aondate at warehouse awid changed, per goods item:
   on hand (remain) and expected (ordered). Every place of the warehouse with
   a batch has its kept stock's row, or is one of this transaction's own
   unsettled changes: for each, only its turns after aondate are read, so that
   neither the turns before aondate nor a sort of the many turns of a date
   long past cost anything. */
create procedure sp_wmat_turns_after (awid integer, aondate timestamp)
returns (matid integer, remain numeric(18,4), ordered numeric(18,4)) as
begin
  if (not exists (select 1 from wmatturn t where t.wid = :awid and t.ondate > :aondate
                  plan (t index (ix_wmatturn_wh_date)))) then
    exit;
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
    into :remain, :ordered;
    if (remain is not null) then
      suspend;
  end
end^

/* Stock of every goods item at warehouse awid (null or -1: every warehouse) as
   of aondate, as sp_wmat_rest answers it for one. Goods with nothing open
   there and no turn after aondate are left out. The committed batches, with
   this transaction's own changes (sp_wmat_view_own), less the turns after
   aondate (sp_wmat_turns_after): an expected batch's turns are expected
   arrivals only, so those are sorted by their kind. */
create procedure sp_wmat_rest_all (aondate timestamp, awid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
begin
  if (coalesce(awid, -1) = -1) then
  begin
    for select r.matid, sum(r.remain), sum(r.rsv), sum(r.ordered), sum(r.orsv)
        from warehouse w
        join sp_wmat_rest_all(:aondate, w.wid) r on 1 = 1
        group by r.matid
        into :matid, :remain, :rsv, :ordered, :orsv do
      suspend;
    exit;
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
    suspend;
end^

/* The stock of goods amatid at warehouse awid (0: every warehouse user
   auserid may work with) on aondate, as this transaction sees it: on hand
   (remain), reserved (rsv), expected from orders (ordered) and its reserved
   part (orsv), and the purchase value of what was on hand then (in the base
   currency). Only batches that came from partner akaid when it is above 0. No
   row when it has no batch there; with agetempty 1 a used-up batch counts,
   with nothing. The committed figures of the batches, with this
   transaction's own changes (sp_wmat_view_own), less the turns after aondate
   at their batches' prices. */
create procedure sp_wmat_view_item (aondate timestamp, amatid integer, awid integer, akaid integer,
                                    agetempty smallint, auserid integer)
returns (remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         onhandvalue double precision) as
declare anywh boolean;
declare checkwh boolean;
declare fromwid integer;
declare towid integer;
begin
  anywh = coalesce(awid, 0) <= 0;
  checkwh = auserid <> 0 and anywh;
  fromwid = iif(anywh, 1, awid);
  towid = iif(anywh, 2147483647, awid);
  select sum(f.remain), sum(f.rsv), sum(f.ordered), sum(f.orsv), sum(f.onhandvalue)
  from (select b.posid, b.wid,
               iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
               iif(b.expected > 0, 0, b.reserved) as rsv,
               iif(b.expected > 0, b.arrived + b.expected - b.issued, 0) as ordered,
               iif(b.expected > 0, b.reserved, 0) as orsv,
               iif(b.expected > 0, 0e0,
                   cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)) as onhandvalue
        from wmatbatch b
        where b.openmatid = :amatid and (:anywh or b.openwid = :awid)
        union all
        select o.posid, o.wid, o.remain, o.rsv, o.ordered, o.orsv, o.onhandvalue
        from sp_wmat_view_own(:amatid, :fromwid, :towid) o
        union all
        select t.posid, t.wid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0,
               iif(t.turntype = 3, -t.amount, 0), 0,
               decode(t.turntype, 1, -1e0, -1, 1e0, 0e0) * t.amount * d.price * coalesce(d.onvalue, 1)
        from wmatturn t
        join waybilldet d on d.posid = t.posid
        where t.matid = :amatid and t.ondate > :aondate and t.turntype in (1, 3, -1) and (:anywh or t.wid = :awid)
        union all
        select b.posid, b.wid, 0, 0, 0, 0, 0
        from wmatbatch b
        -- used-up batches through the item's index, not through the open batches' one
        where :agetempty = 1 and b.matid = :amatid and b.openwid + 0 is null and (:anywh or b.wid = :awid)) f
  where (not :checkwh or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = f.wid))
    and (coalesce(:akaid, 0) <= 0
         or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                    where d.posid = f.posid and l.kaid = :akaid))
  having count(*) > 0
  into :remain, :rsv, :ordered, :orsv, :onhandvalue;
  if (row_count > 0) then
    suspend;
end^

/* The stock view's list (see sp_wmat_view_item for the figures): one row
   per goods item, with its stock summed, its average purchase price on hand,
   and its selling-price rules (fn_mat_price_rules): an item's own, else
   those of its group, worked out once per group with rules, else those of
   the price types, worked out once. Items of group agrpid (0 or below: any group) or,
   when agrp is given, of the groups it lists (ids joined by ","). Without
   agetempty only items with something on hand, reserved or ordered; with
   ashowall every item of the groups. Prices are withheld from users who may
   not see them.
   The goods of a group are read one by one with their stock; all goods are
   read in the order of their ids beside the stock of all of them. Either
   way the rules of the goods' own and the goods of the groups with rules
   come beside them in the same order, so that neither is looked up row by
   row; an item's own rules are merged with the rest of its group's or price
   types', one price type a row.
   Only the goods with ids from afrommatid to atomatid (null: no bound), so
   that a long list can be read in parts; a single item is looked up alone. */
create procedure sp_wmat_view (aondate timestamp, agrpid integer, awid integer, akaid integer, agetempty smallint,
                               ashowall smallint, agrp varchar(8000), auserid integer,
                               afrommatid integer = null, atomatid integer = null)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), matname varchar(255), msrname varchar(20),
         artikul varchar(255), avgprice double precision, num integer, barcode varchar(128), country varchar(255),
         producer varchar(255), minreserv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         isserial smallint, prices varchar(500)) as
declare seesprices smallint;
declare groups varchar(8010);
declare typeprices varchar(500);
declare grpid integer;
declare mid integer;
declare lastmid integer = -1;
declare cid integer;
declare lastcid integer = -1;
declare instock boolean;
declare batchmatid integer = 0;
declare batchremain numeric(18,4);
declare batchrsv numeric(18,4);
declare batchordered numeric(18,4);
declare batchorsv numeric(18,4);
declare batchvalue double precision;
declare morebatches boolean = true;
declare changematid integer = 0;
declare changeremain numeric(18,4);
declare changersv numeric(18,4);
declare changeordered numeric(18,4);
declare changeorsv numeric(18,4);
declare changevalue double precision;
declare morechanges boolean = true;
declare stockvalue double precision;
declare ownmatid integer = 0;
declare ownptypeid integer;
declare ownrule varchar(300);
declare owndis smallint;
declare moreown boolean = true;
declare ruledmatid integer = 0;
declare ruledprices varchar(500);
declare moreruled boolean = true;
declare rulesgrpid integer;
declare typeid integer;
declare rule varchar(300);
declare dis smallint;
declare bygroup boolean;
declare onewh boolean;
declare fromwid integer;
declare towid integer;
declare fromempty integer = 1;
declare toempty integer = 0;
declare checkwh boolean;
declare frommatid integer;
declare tomatid integer;
declare single boolean;
/* The stock of all goods, in the order of their ids, as sp_wmat_view_item
   gives that of one, in two parts summed per item: the open batches, read
   in the order of the goods through their index (of one warehouse's, when
   there is one) and summed as they come, so that the many rows of a large
   stock are never sorted, and the few
   rows that change them (this transaction's own changes, the turns after
   aondate, read through their date index and not all the turns of the
   warehouses and summed per batch first, and the used-up batches through a
   range of their ids, empty unless they count), sorted by goods. */
declare batches cursor for
  (select b.matid, sum(iif(b.expected > 0, 0, b.arrived - b.issued)) as remain,
          sum(iif(b.expected > 0, 0, b.reserved)) as rsv,
          sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)) as ordered,
          sum(iif(b.expected > 0, b.reserved, 0)) as orsv,
          sum(iif(b.expected > 0, 0e0,
                  cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1))) as onhandvalue
   from wmatbatch b
   where b.openwid between :fromwid and :towid and b.matid between :frommatid and :tomatid
     and (not :checkwh or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = b.wid))
     and (coalesce(:akaid, 0) <= 0
          or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                     where d.posid = b.posid and l.kaid = :akaid))
   group by b.matid
   order by b.matid);
declare whbatches cursor for
  (select b.matid, sum(iif(b.expected > 0, 0, b.arrived - b.issued)) as remain,
          sum(iif(b.expected > 0, 0, b.reserved)) as rsv,
          sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)) as ordered,
          sum(iif(b.expected > 0, b.reserved, 0)) as orsv,
          sum(iif(b.expected > 0, 0e0,
                  cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1))) as onhandvalue
   from wmatbatch b
   where b.openwid = :fromwid and b.matid between :frommatid and :tomatid
     and (coalesce(:akaid, 0) <= 0
          or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                     where d.posid = b.posid and l.kaid = :akaid))
   group by b.openwid, b.matid
   plan (b order ix_wmatbatch_openwid_matid)
   order by b.openwid, b.matid);
declare changes cursor for
  (select f.matid, sum(f.remain) as remain, sum(f.rsv) as rsv, sum(f.ordered) as ordered, sum(f.orsv) as orsv,
          sum(f.onhandvalue) as onhandvalue
   from (select o.posid, o.matid, o.wid, o.remain, o.rsv, o.ordered, o.orsv, o.onhandvalue
         from sp_wmat_view_own(null, :fromwid, :towid) o
         where o.matid between :frommatid and :tomatid
         union all
         select t.posid, t.matid, t.wid, sum(decode(t.turntype, 1, -t.amount, -1, t.amount, 0)), 0,
                sum(iif(t.turntype = 3, -t.amount, 0)), 0,
                sum(decode(t.turntype, 1, -1e0, -1, 1e0, 0e0) * t.amount * d.price * coalesce(d.onvalue, 1))
         from wmatturn t
         join waybilldet d on d.posid = t.posid
         where t.ondate > :aondate and t.wid + 0 between :fromwid and :towid and t.turntype in (1, 3, -1)
           and t.matid + 0 between :frommatid and :tomatid
         group by t.posid, t.matid, t.wid
         union all
         select b.posid, b.matid, b.wid, 0, 0, 0, 0, 0
         from wmatbatch b
         where b.posid between :fromempty and :toempty and b.openwid + 0 is null
           and b.wid between :fromwid and :towid and b.matid + 0 between :frommatid and :tomatid) f
   where (not :checkwh or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = f.wid))
     and (coalesce(:akaid, 0) <= 0
          or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                     where d.posid = f.posid and l.kaid = :akaid))
   group by f.matid
   order by f.matid);
/* The rules of their own of the goods that have them, and the goods of the
   groups with rules of their own with those, in the order of the goods, so
   that neither is looked up row by row. */
declare own cursor for
  (select p.matid, p.ptypeid,
          p.ptypeid || ';' || cast(coalesce(p.onvalue, 0) as varchar(32)) || ';' ||
          case when p.extratype = 1 then coalesce(c.shortname, '')
               when coalesce(p.pptypeid, 0) > 0 then 'PPTYPE:' || p.extratype || '/' || p.pptypeid
               else '' end as rule,
          p.dis
   from matprices p
   left join currency c on c.currid = p.currid
   where p.matid between :frommatid and :tomatid
   order by p.matid, p.ptypeid);
declare ruled cursor for
  (select m.matid, gp.prices
   from wmat_view_grpprices gp
   join materials m on m.grpid = gp.grpid
   where m.matid between :frommatid and :tomatid
   plan sort (join (gp natural, m index (fk_materials_matgroup)))
   order by m.matid);
begin
  seesprices = fn_user_sees_prices(auserid);
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',');
  frommatid = coalesce(afrommatid, -2147483648);
  tomatid = coalesce(atomatid, 2147483647);
  -- the parts of a list that the kept stock answers are given none
  if (frommatid > tomatid) then
    exit;
  single = coalesce(afrommatid = atomatid, false);
  bygroup = single or groups is not null or coalesce(agrpid, 0) > 0;
  onewh = coalesce(awid, 0) > 0;
  fromwid = iif(coalesce(awid, 0) <= 0, 1, awid);
  towid = iif(coalesce(awid, 0) <= 0, 2147483647, awid);
  if (agetempty = 1 or ashowall = 1) then
    toempty = 2147483647;
  checkwh = auserid <> 0 and coalesce(awid, 0) <= 0;
  if (auserid <> 0 and not checkwh
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit;
  -- a single item's rules are worked out for it alone
  if (seesprices = 1 and not single) then
  begin
    typeprices = fn_mat_price_rules(0, 0);
    delete from wmat_view_grpprices;
    insert into wmat_view_grpprices (grpid, prices)
    select g.grpid, fn_mat_price_rules(0, g.grpid)
    from matgroup g
    where exists (select 1 from matgroupprices gp where gp.grpid = g.grpid);
    delete from wmat_view_typerules;
    insert into wmat_view_typerules (grpid, ptypeid, rule, dis)
    select g.grpid, r.ptypeid, r.rule, r.dis
    from (select 0 as grpid from rdb$database union all select gp.grpid from wmat_view_grpprices gp) g
    join sp_mat_price_rules(0, g.grpid) r on 1 = 1;
    open own;
    open ruled;
  end
  if (not bygroup and onewh) then
    open whbatches;
  else if (not bygroup) then
    open batches;
  if (not bygroup) then
    open changes;
  for select m.matid, m.name, m.mid, m.artikul, m.num, m.barcode, m.cid, m.producer, m.minreserv,
             coalesce(m.serials, 0), m.grpid
      from materials m
      where (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
        and m.matid between :frommatid and :tomatid
      order by m.matid
      into :matid, :matname, :mid, :artikul, :num, :barcode, :cid, :producer, :minreserv, :isserial, :grpid do
  begin
    if (bygroup) then
    begin
      select s.remain, s.rsv, s.ordered, s.orsv, s.onhandvalue
      from sp_wmat_view_item(:aondate, :matid, :awid, :akaid, iif(:ashowall = 1, 1, :agetempty), :auserid) s
      into :remain, :rsv, :ordered, :orsv, :stockvalue;
      instock = row_count > 0;
    end
    else
    begin
      while (morebatches and batchmatid < matid) do
      begin
        if (onewh) then
          fetch whbatches into :batchmatid, :batchremain, :batchrsv, :batchordered, :batchorsv, :batchvalue;
        else
          fetch batches into :batchmatid, :batchremain, :batchrsv, :batchordered, :batchorsv, :batchvalue;
        if (row_count = 0) then
          morebatches = false;
      end
      while (morechanges and changematid < matid) do
      begin
        fetch changes into :changematid, :changeremain, :changersv, :changeordered, :changeorsv, :changevalue;
        if (row_count = 0) then
          morechanges = false;
      end
      -- as few statements as may be for each row: each one costs more than its work
      instock = morebatches and batchmatid = matid;
      if (instock) then
      begin
        remain = batchremain;
        rsv = batchrsv;
        ordered = batchordered;
        orsv = batchorsv;
        stockvalue = batchvalue;
      end
      else
      begin
        remain = 0;
        rsv = 0;
        ordered = 0;
        orsv = 0;
        stockvalue = null;
      end
      if (morechanges and changematid = matid) then
      begin
        instock = true;
        remain = remain + changeremain;
        rsv = rsv + changersv;
        ordered = ordered + changeordered;
        orsv = orsv + changeorsv;
        -- a sum of values leaves out the unknown ones, as one sum of all rows would
        stockvalue = iif(stockvalue is null, changevalue, stockvalue + coalesce(changevalue, 0));
      end
    end
    if (instock and (remain <> 0 or rsv <> 0 or ordered <> 0 or agetempty = 1)) then
    begin
      ordered = nullif(ordered, 0);
      avgprice = iif(seesprices = 1 and remain > 0, stockvalue / remain, null);
    end
    else if (ashowall = 1) then
    begin
      remain = 0;
      rsv = 0;
      ordered = null;
      orsv = null;
      avgprice = null;
    end
    else
      continue;
    if (mid is distinct from lastmid) then
    begin
      msrname = (select ms.shortname from measures ms where ms.mid = :mid);
      lastmid = mid;
    end
    if (cid is distinct from lastcid) then
    begin
      country = (select c.name from countries c where c.cid = :cid);
      lastcid = cid;
    end
    if (seesprices = 1 and single) then
      prices = fn_mat_price_rules(matid, grpid);
    else if (seesprices = 1) then
    begin
      while (moreruled and ruledmatid < matid) do
      begin
        fetch ruled into :ruledmatid, :ruledprices;
        if (row_count = 0) then
          moreruled = false;
      end
      prices = iif(moreruled and ruledmatid = matid, ruledprices, typeprices);
      -- an item's own rules in place of those of its group or price types
      while (moreown and ownmatid < matid) do
      begin
        fetch own into :ownmatid, :ownptypeid, :ownrule, :owndis;
        if (row_count = 0) then
          moreown = false;
      end
      if (moreown and ownmatid = matid) then
      begin
        rulesgrpid = iif(moreruled and ruledmatid = matid, grpid, 0);
        prices = null;
        for select r.ptypeid, r.rule, r.dis from wmat_view_typerules r
            where r.grpid = :rulesgrpid
            order by r.grpid, r.ptypeid
            into :typeid, :rule, :dis do
        begin
          while (moreown and ownmatid = matid and ownptypeid < typeid) do
          begin
            fetch own into :ownmatid, :ownptypeid, :ownrule, :owndis;
            if (row_count = 0) then
              moreown = false;
          end
          if (moreown and ownmatid = matid and ownptypeid = typeid) then
          begin
            rule = ownrule;
            dis = owndis;
          end
          if (dis = 0) then
            prices = iif(prices is null, rule, prices || ';' || rule);
        end
      end
    end
    suspend;
  end
  if (not bygroup and onewh) then
    close whbatches;
  else if (not bygroup) then
    close batches;
  if (not bygroup) then
    close changes;
  if (seesprices = 1 and not single) then
  begin
    close own;
    close ruled;
  end
end^

/* The first rows of the stock view's list (sp_wmat_view) in the order of the
   goods' names, each item looked up alone, so that a screenful comes without
   the whole list worked out. At most alook items are looked at: when there
   are more, a last row without an item (matid null) says that the list goes
   on. */
create procedure sp_wmat_view_first (aondate timestamp, agrpid integer, awid integer, akaid integer,
                                     agetempty smallint, ashowall smallint, agrp varchar(8000), auserid integer,
                                     alook integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), matname varchar(255), msrname varchar(20),
         artikul varchar(255), avgprice double precision, num integer, barcode varchar(128), country varchar(255),
         producer varchar(255), minreserv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         isserial smallint, prices varchar(500)) as
declare item integer;
declare looked integer = 0;
declare groups varchar(8010);
begin
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',');
  for select m.matid
      from materials m
      where (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
      order by upper(m.name)
      into :item do
  begin
    if (looked >= alook) then
    begin
      matid = null;
      remain = null;
      rsv = null;
      matname = null;
      msrname = null;
      artikul = null;
      avgprice = null;
      num = null;
      barcode = null;
      country = null;
      producer = null;
      minreserv = null;
      ordered = null;
      orsv = null;
      isserial = null;
      prices = null;
      suspend;
      exit;
    end
    looked = looked + 1;
    for select v.matid, v.remain, v.rsv, v.matname, v.msrname, v.artikul, v.avgprice, v.num, v.barcode, v.country,
               v.producer, v.minreserv, v.ordered, v.orsv, v.isserial, v.prices
        from sp_wmat_view(:aondate, :agrpid, :awid, :akaid, :agetempty, :ashowall, :agrp, :auserid, :item, :item) v
        into :matid, :remain, :rsv, :matname, :msrname, :artikul, :avgprice, :num, :barcode, :country, :producer,
             :minreserv, :ordered, :orsv, :isserial, :prices do
      suspend;
  end
end^

create trigger trg_wmatstock_writer for wmatstock active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept;
end^

-- a change that the kept stock does not count leaves its places alone
create trigger trg_wmatbatch_place for wmatbatch active after insert or update or delete position 0 as
begin
  if (updating and old.arrived = new.arrived and old.expected = new.expected and old.issued = new.issued
      and old.reserved = new.reserved and old.price is not distinct from new.price
      and old.onvalue is not distinct from new.onvalue and old.openwid is not distinct from new.openwid
      and old.matid = new.matid) then
    exit;
  if (old.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (old.openwid, old.matid) matching (wid, matid);
  if (new.wid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (new.wid, new.matid) matching (wid, matid);
end^

/* The kept stock of every place with batches that has none yet, for a
   database whose batches were written without it: by an upgrade, or a bulk
   load with the booking triggers off. */
create procedure sp_wmat_stock_fill as
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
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
  group by b.wid, b.matid;
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

/* The kept stock of goods amatid at warehouse awid summed again from its open
   batches. Its row is locked before the sums are read, so that they take in
   every commit of the place before this one. A row that two commits make at
   once is made by the first: the second waits for its key, is refused it and
   locks the row the first made. */
create procedure sp_wmat_settle_place (awid integer, amatid integer) as
declare kept integer;
declare remain numeric(18,4);
declare rsv numeric(18,4);
declare ordered numeric(18,4);
declare orsv numeric(18,4);
declare onhandvalue double precision;
begin
  select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept;
  if (kept is null) then
  begin
    insert into wmatstock (wid, matid, remain, rsv, ordered, orsv) values (:awid, :amatid, 0, 0, 0, 0);
    when gdscode unique_key_violation do
      select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept;
  end
  select coalesce(sum(iif(b.expected > 0, 0, b.arrived - b.issued)), 0),
         coalesce(sum(iif(b.expected > 0, 0, b.reserved)), 0),
         coalesce(sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)), 0),
         coalesce(sum(iif(b.expected > 0, b.reserved, 0)), 0),
         sum(iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)))
  from wmatbatch b
  where b.openwid = :awid and b.matid = :amatid
  into :remain, :rsv, :ordered, :orsv, :onhandvalue;
  update wmatstock s
  set s.remain = :remain, s.rsv = :rsv, s.ordered = :ordered, s.orsv = :orsv, s.onhandvalue = :onhandvalue
  where s.wid = :awid and s.matid = :amatid;
end^

/* After the batches are settled and priced: every commit has locked all its
   batches before it locks any place, and locks the places in one order. */
create trigger trg_wmat_commit_stock active on transaction commit position 2 as
declare wid integer;
declare matid integer;
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
  for select p.wid, p.matid from wmat_stockplaces p order by p.wid, p.matid into :wid, :matid do
    execute procedure sp_wmat_settle_place(:wid, :matid);
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

set term ; ^
