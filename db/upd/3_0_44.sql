/* The stock view's list takes its goods' own price rules and their groups'
   in the order of the goods beside them, where it looked them up item by
   item, and reads one warehouse's open batches through an index of their
   own in the order of the goods. */

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATBATCH_OPENWID_MATID')) then
    execute statement 'create index ix_wmatbatch_openwid_matid on wmatbatch (openwid, matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_VIEW_TYPERULES')) then
    execute statement 'create global temporary table wmat_view_typerules (
      grpid d_id not null,
      ptypeid d_id not null,
      rule varchar(300),
      dis smallint,
      constraint pk_wmat_view_typerules primary key (grpid, ptypeid)
    ) on commit delete rows'^
end;

create or alter procedure sp_mat_price_rules (amatid integer, agrpid integer)
returns (ptypeid integer, rule varchar(300), dis smallint) as
begin
  for select r.ptypeid,
             r.ptypeid || '^' || cast(coalesce(r.onvalue, 0) as varchar(32)) || '^' ||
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
    suspend^
end;

create or alter function fn_mat_price_rules (amatid integer, agrpid integer) returns varchar(500) as
declare rules varchar(500)^
declare rule varchar(300)^
begin
  -- joined here rather than by list(), which would make a blob on every call
  for select r.rule from sp_mat_price_rules(:amatid, :agrpid) r where r.dis = 0 into :rule do
    rules = iif(rules is null, rule, rules || '^' || rule)^
  return rules^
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
