/* The stock view counts what the transaction itself changed, values what was
   on hand on a past date at that date's figures, and joins the price rules
   without a blob. */

create or alter function fn_mat_price_rules (amatid integer, agrpid integer) returns varchar(500) as
declare rules varchar(500)^
declare rule varchar(300)^
begin
  -- joined here rather than by list(), which would make a blob on every call
  for select r.ptypeid || '^' || cast(coalesce(r.onvalue, 0) as varchar(32)) || '^' ||
             case when r.fixed = 1 then coalesce(c.shortname, '')
                  when coalesce(r.pptypeid, 0) > 0 then 'PPTYPE:' || r.extratype || '/' || r.pptypeid
                  else '' end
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
      where r.dis = 0
      into :rule do
    rules = iif(rules is null, rule, rules || '^' || rule)^
  return rules^
end;

create or alter procedure sp_wmat_view_own (amatid integer, afromwid integer, atowid integer)
returns (posid integer, matid integer, wid integer, remain numeric(18,4), rsv numeric(18,4),
         ordered numeric(18,4), orsv numeric(18,4), onhandvalue double precision) as
declare wasexpected boolean^
declare isexpected boolean^
declare arrived numeric(18,4)^
declare expected numeric(18,4)^
declare issued numeric(18,4)^
declare reserved numeric(18,4)^
declare d_arrived numeric(18,4)^
declare d_expected numeric(18,4)^
declare d_issued numeric(18,4)^
declare d_reserved numeric(18,4)^
declare oldvalue double precision^
declare newvalue double precision^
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
    wasexpected = expected > 0^
    isexpected = expected + d_expected > 0^
    remain = iif(isexpected, 0, arrived + d_arrived - issued - d_issued) - iif(wasexpected, 0, arrived - issued)^
    rsv = iif(isexpected, 0, reserved + d_reserved) - iif(wasexpected, 0, reserved)^
    ordered = iif(isexpected, arrived + d_arrived + expected + d_expected - issued - d_issued, 0)
              - iif(wasexpected, arrived + expected - issued, 0)^
    orsv = iif(isexpected, reserved + d_reserved, 0) - iif(wasexpected, reserved, 0)^
    onhandvalue = iif(isexpected, 0, cast(arrived + d_arrived - issued - d_issued as double precision) * newvalue)
                  - iif(wasexpected, 0, cast(arrived - issued as double precision) * oldvalue)^
    suspend^
  end
end;

create or alter procedure sp_wmat_view_item (aondate timestamp, amatid integer, awid integer, akaid integer,
                                    agetempty smallint, auserid integer)
returns (remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         onhandvalue double precision) as
declare anywh boolean^
declare checkwh boolean^
declare fromwid integer^
declare towid integer^
begin
  anywh = coalesce(awid, 0) <= 0^
  checkwh = auserid <> 0 and anywh^
  fromwid = iif(anywh, 1, awid)^
  towid = iif(anywh, 2147483647, awid)^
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
  into :remain, :rsv, :ordered, :orsv, :onhandvalue^
  if (row_count > 0) then
    suspend^
end;

create or alter procedure sp_wmat_view (aondate timestamp, agrpid integer, awid integer, akaid integer, agetempty smallint,
                               ashowall smallint, agrp varchar(8000), auserid integer)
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
declare stockmatid integer = 0^
declare stockremain numeric(18,4)^
declare stockrsv numeric(18,4)^
declare stockordered numeric(18,4)^
declare stockorsv numeric(18,4)^
declare stockvalue double precision^
declare morestock boolean = true^
declare ownmatid integer = 0^
declare moreown boolean = true^
declare bygroup boolean^
declare grpprices varchar(500)^
declare fromwid integer^
declare towid integer^
declare fromempty integer = 1^
declare toempty integer = 0^
declare checkwh boolean^
/* The stock of all goods, in the order of their ids, as sp_wmat_view_item
   gives that of one. The warehouses are a range, so that the open batches are
   read through their warehouse index^ the turns after aondate are read
   through their date index, not all the turns of the warehouses^ the used-up
   batches through a range of their ids, empty unless they count. */
declare stock cursor for
  (select f.matid, sum(f.remain) as remain, sum(f.rsv) as rsv, sum(f.ordered) as ordered, sum(f.orsv) as orsv,
          sum(f.onhandvalue) as onhandvalue
   from (select b.posid, b.matid, b.wid,
                iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
                iif(b.expected > 0, 0, b.reserved) as rsv,
                iif(b.expected > 0, b.arrived + b.expected - b.issued, 0) as ordered,
                iif(b.expected > 0, b.reserved, 0) as orsv,
                iif(b.expected > 0, 0e0,
                    cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)) as onhandvalue
         from wmatbatch b
         where b.openwid between :fromwid and :towid
         union all
         select o.posid, o.matid, o.wid, o.remain, o.rsv, o.ordered, o.orsv, o.onhandvalue
         from sp_wmat_view_own(null, :fromwid, :towid) o
         union all
         select t.posid, t.matid, t.wid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0,
                iif(t.turntype = 3, -t.amount, 0), 0,
                decode(t.turntype, 1, -1e0, -1, 1e0, 0e0) * t.amount * d.price * coalesce(d.onvalue, 1)
         from wmatturn t
         join waybilldet d on d.posid = t.posid
         where t.ondate > :aondate and t.wid + 0 between :fromwid and :towid and t.turntype in (1, 3, -1)
         union all
         select b.posid, b.matid, b.wid, 0, 0, 0, 0, 0
         from wmatbatch b
         where b.posid between :fromempty and :toempty and b.openwid + 0 is null
           and b.wid between :fromwid and :towid) f
   where (not :checkwh or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = f.wid))
     and (coalesce(:akaid, 0) <= 0
          or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                     where d.posid = f.posid and l.kaid = :akaid))
   group by f.matid
   order by f.matid)^
declare own cursor for (select distinct p.matid from matprices p order by p.matid)^
begin
  seesprices = fn_user_sees_prices(auserid)^
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',')^
  bygroup = groups is not null or coalesce(agrpid, 0) > 0^
  fromwid = iif(coalesce(awid, 0) <= 0, 1, awid)^
  towid = iif(coalesce(awid, 0) <= 0, 2147483647, awid)^
  if (agetempty = 1 or ashowall = 1) then
    toempty = 2147483647^
  checkwh = auserid <> 0 and coalesce(awid, 0) <= 0^
  if (auserid <> 0 and not checkwh
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit^
  if (seesprices = 1) then
  begin
    typeprices = fn_mat_price_rules(0, 0)^
    delete from wmat_view_grpprices^
    insert into wmat_view_grpprices (grpid, prices)
    select g.grpid, fn_mat_price_rules(0, g.grpid)
    from matgroup g
    where exists (select 1 from matgroupprices gp where gp.grpid = g.grpid)^
  end
  if (not bygroup) then
    open stock^
  open own^
  for select m.matid, m.name, m.mid, m.artikul, m.num, m.barcode, m.cid, m.producer, m.minreserv,
             coalesce(m.serials, 0), m.grpid, coalesce(gp.prices, :typeprices)
      from materials m
      left join wmat_view_grpprices gp on gp.grpid = m.grpid
      where (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
      order by m.matid
      into :matid, :matname, :mid, :artikul, :num, :barcode, :cid, :producer, :minreserv, :isserial, :grpid,
           :grpprices do
  begin
    if (bygroup) then
    begin
      select s.remain, s.rsv, s.ordered, s.orsv, s.onhandvalue
      from sp_wmat_view_item(:aondate, :matid, :awid, :akaid, iif(:ashowall = 1, 1, :agetempty), :auserid) s
      into :stockremain, :stockrsv, :stockordered, :stockorsv, :stockvalue^
      instock = row_count > 0^
    end
    else
    begin
      while (morestock and stockmatid < matid) do
      begin
        fetch stock into :stockmatid, :stockremain, :stockrsv, :stockordered, :stockorsv, :stockvalue^
        if (row_count = 0) then
          morestock = false^
      end
      instock = morestock and stockmatid = matid^
    end
    if (instock and (stockremain <> 0 or stockrsv <> 0 or stockordered <> 0 or agetempty = 1)) then
    begin
      remain = stockremain^
      rsv = stockrsv^
      ordered = nullif(stockordered, 0)^
      orsv = stockorsv^
      avgprice = iif(seesprices = 1 and stockremain > 0, stockvalue / stockremain, null)^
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
    prices = null^
    if (seesprices = 1) then
    begin
      while (moreown and ownmatid < matid) do
      begin
        fetch own into :ownmatid^
        if (row_count = 0) then
          moreown = false^
      end
      if (moreown and ownmatid = matid) then
        prices = fn_mat_price_rules(matid, grpid)^
      else
        prices = grpprices^
    end
    suspend^
  end
  if (not bygroup) then
    close stock^
  close own^
end;
