/* Each goods item's stock at each warehouse is kept by the commits that
   change its batches (wmatstock), and the selling-price rules of the price
   types, groups and goods by triggers on what they are made of
   (wmat_grprules, wmat_matrules), so that the stock view's list of one
   warehouse as it stands is a plain select (sp_wmat_view_kept). The
   procedure that works the list out (sp_wmat_view) does nothing for a range
   of goods without goods. */


execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMATSTOCK')) then
    execute statement 'create table wmatstock (
      wid d_id not null,
      matid d_id not null,
      remain numeric(18,4) not null,
      rsv numeric(18,4) not null,
      ordered numeric(18,4) not null,
      orsv numeric(18,4) not null,
      onhandvalue double precision,
      constraint pk_wmatstock primary key (wid, matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_STOCKPLACES')) then
    execute statement 'create global temporary table wmat_stockplaces (
      wid d_id not null,
      matid d_id not null,
      constraint pk_wmat_stockplaces primary key (wid, matid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_GRPRULES')) then
    execute statement 'create table wmat_grprules (
      grpid d_id not null,
      prices varchar(500),
      constraint pk_wmat_grprules primary key (grpid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_MATRULES')) then
    execute statement 'create table wmat_matrules (
      matid d_id not null,
      prices varchar(500),
      constraint pk_wmat_matrules primary key (matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_RULES_REDO')) then
    execute statement 'create global temporary table wmat_rules_redo (
      kind smallint not null,
      id integer not null,
      constraint pk_wmat_rules_redo primary key (kind, id)
    ) on commit delete rows'^
end;

create or alter trigger trg_wmatstock_writer for wmatstock active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept^
end;

create or alter trigger trg_wmatbatch_place for wmatbatch active after insert or update or delete position 0 as
begin
  if (updating and old.arrived = new.arrived and old.expected = new.expected and old.issued = new.issued
      and old.reserved = new.reserved and old.price is not distinct from new.price
      and old.onvalue is not distinct from new.onvalue and old.openwid is not distinct from new.openwid
      and old.matid = new.matid) then
    exit^
  if (old.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (old.openwid, old.matid) matching (wid, matid)^
  if (new.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (new.openwid, new.matid) matching (wid, matid)^
end;

create or alter procedure sp_wmat_stock_fill as
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  insert into wmatstock (wid, matid, remain, rsv, ordered, orsv, onhandvalue)
  select b.openwid, b.matid,
         sum(iif(b.expected > 0, 0, b.arrived - b.issued)),
         sum(iif(b.expected > 0, 0, b.reserved)),
         sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)),
         sum(iif(b.expected > 0, b.reserved, 0)),
         sum(iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)))
  from wmatbatch b
  where b.openwid is not null
    and not exists (select 1 from wmatstock s where s.wid = b.openwid and s.matid = b.matid)
  group by b.openwid, b.matid^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_wmat_settle_place (awid integer, amatid integer) as
declare kept integer^
declare remain numeric(18,4)^
declare rsv numeric(18,4)^
declare ordered numeric(18,4)^
declare orsv numeric(18,4)^
declare onhandvalue double precision^
begin
  select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept^
  if (kept is null) then
  begin
    insert into wmatstock (wid, matid, remain, rsv, ordered, orsv) values (:awid, :amatid, 0, 0, 0, 0)^
    when gdscode unique_key_violation do
      select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept^
  end
  select coalesce(sum(iif(b.expected > 0, 0, b.arrived - b.issued)), 0),
         coalesce(sum(iif(b.expected > 0, 0, b.reserved)), 0),
         coalesce(sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)), 0),
         coalesce(sum(iif(b.expected > 0, b.reserved, 0)), 0),
         sum(iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)))
  from wmatbatch b
  where b.openwid = :awid and b.matid = :amatid
  into :remain, :rsv, :ordered, :orsv, :onhandvalue^
  update wmatstock s
  set s.remain = :remain, s.rsv = :rsv, s.ordered = :ordered, s.orsv = :orsv, s.onhandvalue = :onhandvalue
  where s.wid = :awid and s.matid = :amatid^
end;

create or alter trigger trg_wmat_commit_stock active on transaction commit position 2 as
declare wid integer^
declare matid integer^
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  for select p.wid, p.matid from wmat_stockplaces p order by p.wid, p.matid into :wid, :matid do
    execute procedure sp_wmat_settle_place(:wid, :matid)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_mat_rules_keep_group (agrpid integer) as
begin
  if (agrpid = 0 or exists (select 1 from matgroupprices gp where gp.grpid = :agrpid)) then
    update or insert into wmat_grprules (grpid, prices)
    values (:agrpid, fn_mat_price_rules(0, :agrpid))
    matching (grpid)^
  else
    delete from wmat_grprules where grpid = :agrpid^
end;

create or alter procedure sp_mat_rules_keep_item (amatid integer) as
declare grpid integer^
begin
  select m.grpid from materials m
  where m.matid = :amatid and exists (select 1 from matprices p where p.matid = m.matid)
  into :grpid^
  if (row_count = 0) then
    delete from wmat_matrules where matid = :amatid^
  else
    update or insert into wmat_matrules (matid, prices)
    values (:amatid, fn_mat_price_rules(:amatid, :grpid))
    matching (matid)^
end;

create or alter procedure sp_mat_rules_keep_group_goods (agrpid integer) as
declare matid integer^
begin
  execute procedure sp_mat_rules_keep_group(agrpid)^
  for select m.matid from materials m
      where m.grpid = :agrpid and exists (select 1 from matprices p where p.matid = m.matid)
      into :matid do
    execute procedure sp_mat_rules_keep_item(:matid)^
end;

create or alter procedure sp_mat_rules_keep_all as
declare grpid integer^
declare matid integer^
begin
  execute procedure sp_mat_rules_keep_group(0)^
  for select distinct gp.grpid from matgroupprices gp into :grpid do
    execute procedure sp_mat_rules_keep_group(:grpid)^
  for select distinct p.matid from matprices p into :matid do
    execute procedure sp_mat_rules_keep_item(:matid)^
end;

create or alter procedure sp_mat_rules_redo (akind smallint, aid integer) as
begin
  if (aid is not null) then
    update or insert into wmat_rules_redo (kind, id) values (:akind, :aid) matching (kind, id)^
end;

create or alter trigger trg_matprices_rules for matprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_item(old.matid)^
  if (not deleting and new.matid is distinct from old.matid) then
    execute procedure sp_mat_rules_keep_item(new.matid)^
  execute procedure sp_mat_rules_redo(2, old.matid)^
  execute procedure sp_mat_rules_redo(2, new.matid)^
end;

create or alter trigger trg_matgroupprices_rules for matgroupprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_group_goods(old.grpid)^
  if (not deleting and new.grpid is distinct from old.grpid) then
    execute procedure sp_mat_rules_keep_group_goods(new.grpid)^
  execute procedure sp_mat_rules_redo(1, old.grpid)^
  execute procedure sp_mat_rules_redo(1, new.grpid)^
end;

create or alter trigger trg_pricetypes_rules for pricetypes active after insert or update or delete position 10 as
begin
  if (updating and new.ptypeid = old.ptypeid and new.onvalue is not distinct from old.onvalue
      and new.deleted = old.deleted and new.pptypeid is not distinct from old.pptypeid
      and new.extratype = old.extratype) then
    exit^
  execute procedure sp_mat_rules_keep_all^
  execute procedure sp_mat_rules_redo(0, 0)^
end;

create or alter trigger trg_currency_rules for currency active after update position 10 as
begin
  if (new.shortname is not distinct from old.shortname) then
    exit^
  execute procedure sp_mat_rules_keep_all^
  execute procedure sp_mat_rules_redo(0, 0)^
end;

create or alter trigger trg_materials_rules for materials active after update position 10 as
begin
  if (new.grpid is distinct from old.grpid) then
  begin
    execute procedure sp_mat_rules_keep_item(new.matid)^
    execute procedure sp_mat_rules_redo(2, new.matid)^
  end
end;

create or alter trigger trg_mat_rules_commit active on transaction commit position 3 as
declare locked integer^
declare id integer^
begin
  if (not exists (select 1 from wmat_rules_redo)) then
    exit^
  select r.grpid from wmat_grprules r where r.grpid = 0 with lock into :locked^
  if (exists (select 1 from wmat_rules_redo r where r.kind = 0)) then
    execute procedure sp_mat_rules_keep_all^
  else
  begin
    for select r.id from wmat_rules_redo r where r.kind = 1 into :id do
      execute procedure sp_mat_rules_keep_group_goods(:id)^
    for select r.id from wmat_rules_redo r where r.kind = 2 into :id do
      execute procedure sp_mat_rules_keep_item(:id)^
  end
end;

create or alter procedure sp_wmat_view (aondate timestamp, agrpid integer, awid integer, akaid integer, agetempty smallint,
                               ashowall smallint, agrp varchar(8000), auserid integer,
                               afrommatid integer = null, atomatid integer = null)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), matname varchar(255), msrname varchar(20),
         artikul varchar(255), avgprice double precision, num integer, barcode varchar(128), country varchar(255),
         producer varchar(255), minreserv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         isserial smallint, prices varchar(500)) as
declare seesprices smallint^
declare groups varchar(8010)^
declare typeprices varchar(500)^
declare grpid integer^
declare mid integer^
declare lastmid integer = -1^
declare cid integer^
declare lastcid integer = -1^
declare instock boolean^
declare batchmatid integer = 0^
declare batchremain numeric(18,4)^
declare batchrsv numeric(18,4)^
declare batchordered numeric(18,4)^
declare batchorsv numeric(18,4)^
declare batchvalue double precision^
declare morebatches boolean = true^
declare changematid integer = 0^
declare changeremain numeric(18,4)^
declare changersv numeric(18,4)^
declare changeordered numeric(18,4)^
declare changeorsv numeric(18,4)^
declare changevalue double precision^
declare morechanges boolean = true^
declare stockvalue double precision^
declare ownmatid integer = 0^
declare ownptypeid integer^
declare ownrule varchar(300)^
declare owndis smallint^
declare moreown boolean = true^
declare ruledmatid integer = 0^
declare ruledprices varchar(500)^
declare moreruled boolean = true^
declare rulesgrpid integer^
declare typeid integer^
declare rule varchar(300)^
declare dis smallint^
declare bygroup boolean^
declare onewh boolean^
declare fromwid integer^
declare towid integer^
declare fromempty integer = 1^
declare toempty integer = 0^
declare checkwh boolean^
declare frommatid integer^
declare tomatid integer^
declare single boolean^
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
   order by b.matid)^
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
   order by b.openwid, b.matid)^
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
   order by f.matid)^
/* The rules of their own of the goods that have them, and the goods of the
   groups with rules of their own with those, in the order of the goods, so
   that neither is looked up row by row. */
declare own cursor for
  (select p.matid, p.ptypeid,
          p.ptypeid || '^' || cast(coalesce(p.onvalue, 0) as varchar(32)) || '^' ||
          case when p.extratype = 1 then coalesce(c.shortname, '')
               when coalesce(p.pptypeid, 0) > 0 then 'PPTYPE:' || p.extratype || '/' || p.pptypeid
               else '' end as rule,
          p.dis
   from matprices p
   left join currency c on c.currid = p.currid
   where p.matid between :frommatid and :tomatid
   order by p.matid, p.ptypeid)^
declare ruled cursor for
  (select m.matid, gp.prices
   from wmat_view_grpprices gp
   join materials m on m.grpid = gp.grpid
   where m.matid between :frommatid and :tomatid
   plan sort (join (gp natural, m index (fk_materials_matgroup)))
   order by m.matid)^
begin
  seesprices = fn_user_sees_prices(auserid)^
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',')^
  frommatid = coalesce(afrommatid, -2147483648)^
  tomatid = coalesce(atomatid, 2147483647)^
  -- the parts of a list that the kept stock answers are given none
  if (frommatid > tomatid) then
    exit^
  single = coalesce(afrommatid = atomatid, false)^
  bygroup = single or groups is not null or coalesce(agrpid, 0) > 0^
  onewh = coalesce(awid, 0) > 0^
  fromwid = iif(coalesce(awid, 0) <= 0, 1, awid)^
  towid = iif(coalesce(awid, 0) <= 0, 2147483647, awid)^
  if (agetempty = 1 or ashowall = 1) then
    toempty = 2147483647^
  checkwh = auserid <> 0 and coalesce(awid, 0) <= 0^
  if (auserid <> 0 and not checkwh
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit^
  -- a single item's rules are worked out for it alone
  if (seesprices = 1 and not single) then
  begin
    typeprices = fn_mat_price_rules(0, 0)^
    delete from wmat_view_grpprices^
    insert into wmat_view_grpprices (grpid, prices)
    select g.grpid, fn_mat_price_rules(0, g.grpid)
    from matgroup g
    where exists (select 1 from matgroupprices gp where gp.grpid = g.grpid)^
    delete from wmat_view_typerules^
    insert into wmat_view_typerules (grpid, ptypeid, rule, dis)
    select g.grpid, r.ptypeid, r.rule, r.dis
    from (select 0 as grpid from rdb$database union all select gp.grpid from wmat_view_grpprices gp) g
    join sp_mat_price_rules(0, g.grpid) r on 1 = 1^
    open own^
    open ruled^
  end
  if (not bygroup and onewh) then
    open whbatches^
  else if (not bygroup) then
    open batches^
  if (not bygroup) then
    open changes^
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
      into :remain, :rsv, :ordered, :orsv, :stockvalue^
      instock = row_count > 0^
    end
    else
    begin
      while (morebatches and batchmatid < matid) do
      begin
        if (onewh) then
          fetch whbatches into :batchmatid, :batchremain, :batchrsv, :batchordered, :batchorsv, :batchvalue^
        else
          fetch batches into :batchmatid, :batchremain, :batchrsv, :batchordered, :batchorsv, :batchvalue^
        if (row_count = 0) then
          morebatches = false^
      end
      while (morechanges and changematid < matid) do
      begin
        fetch changes into :changematid, :changeremain, :changersv, :changeordered, :changeorsv, :changevalue^
        if (row_count = 0) then
          morechanges = false^
      end
      -- as few statements as may be for each row: each one costs more than its work
      instock = morebatches and batchmatid = matid^
      if (instock) then
      begin
        remain = batchremain^
        rsv = batchrsv^
        ordered = batchordered^
        orsv = batchorsv^
        stockvalue = batchvalue^
      end
      else
      begin
        remain = 0^
        rsv = 0^
        ordered = 0^
        orsv = 0^
        stockvalue = null^
      end
      if (morechanges and changematid = matid) then
      begin
        instock = true^
        remain = remain + changeremain^
        rsv = rsv + changersv^
        ordered = ordered + changeordered^
        orsv = orsv + changeorsv^
        -- a sum of values leaves out the unknown ones, as one sum of all rows would
        stockvalue = iif(stockvalue is null, changevalue, stockvalue + coalesce(changevalue, 0))^
      end
    end
    if (instock and (remain <> 0 or rsv <> 0 or ordered <> 0 or agetempty = 1)) then
    begin
      ordered = nullif(ordered, 0)^
      avgprice = iif(seesprices = 1 and remain > 0, stockvalue / remain, null)^
    end
    else if (ashowall = 1) then
    begin
      remain = 0^
      rsv = 0^
      ordered = null^
      orsv = null^
      avgprice = null^
    end
    else
      continue^
    if (mid is distinct from lastmid) then
    begin
      msrname = (select ms.shortname from measures ms where ms.mid = :mid)^
      lastmid = mid^
    end
    if (cid is distinct from lastcid) then
    begin
      country = (select c.name from countries c where c.cid = :cid)^
      lastcid = cid^
    end
    if (seesprices = 1 and single) then
      prices = fn_mat_price_rules(matid, grpid)^
    else if (seesprices = 1) then
    begin
      while (moreruled and ruledmatid < matid) do
      begin
        fetch ruled into :ruledmatid, :ruledprices^
        if (row_count = 0) then
          moreruled = false^
      end
      prices = iif(moreruled and ruledmatid = matid, ruledprices, typeprices)^
      -- an item's own rules in place of those of its group or price types
      while (moreown and ownmatid < matid) do
      begin
        fetch own into :ownmatid, :ownptypeid, :ownrule, :owndis^
        if (row_count = 0) then
          moreown = false^
      end
      if (moreown and ownmatid = matid) then
      begin
        rulesgrpid = iif(moreruled and ruledmatid = matid, grpid, 0)^
        prices = null^
        for select r.ptypeid, r.rule, r.dis from wmat_view_typerules r
            where r.grpid = :rulesgrpid
            order by r.grpid, r.ptypeid
            into :typeid, :rule, :dis do
        begin
          while (moreown and ownmatid = matid and ownptypeid < typeid) do
          begin
            fetch own into :ownmatid, :ownptypeid, :ownrule, :owndis^
            if (row_count = 0) then
              moreown = false^
          end
          if (moreown and ownmatid = matid and ownptypeid = typeid) then
          begin
            rule = ownrule^
            dis = owndis^
          end
          if (dis = 0) then
            prices = iif(prices is null, rule, prices || '^' || rule)^
        end
      end
    end
    suspend^
  end
  if (not bygroup and onewh) then
    close whbatches^
  else if (not bygroup) then
    close batches^
  if (not bygroup) then
    close changes^
  if (seesprices = 1 and not single) then
  begin
    close own^
    close ruled^
  end
end;

create or alter procedure sp_wmat_view_kept (aondate timestamp, agrpid integer, awid integer, akaid integer,
                                    agetempty smallint, ashowall smallint, agrp varchar(8000), auserid integer)
returns (kept smallint, wid integer, seesprices smallint, typeprices varchar(500)) as
begin
  kept = iif(coalesce(awid, 0) > 0 and coalesce(agrpid, 0) <= 0 and coalesce(agrp, '') = ''
             and coalesce(akaid, 0) <= 0 and coalesce(agetempty, 0) = 0 and coalesce(ashowall, 0) = 0
             and not exists (select 1 from wmat_touched)
             and not exists (select 1 from wmatturn t where t.ondate > :aondate and t.turntype in (1, 3, -1)),
             1, 0)^
  if (kept = 1 and auserid <> 0
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit^
  wid = iif(kept = 1, awid, null)^
  seesprices = fn_user_sees_prices(auserid)^
  if (seesprices = 1) then
    typeprices = (select r.prices from wmat_grprules r where r.grpid = 0)^
  suspend^
end;
