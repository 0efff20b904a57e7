/* The stock view and the stock actions. A batch keeps the purchase price and
   rate of its position: the columns come here, their values with the batches'
   figures, which the data file of this step works out again from the turns. */
execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATTURN_DATE')) then
    execute statement 'create index ix_wmatturn_date on wmatturn (ondate)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATBATCH_MATID')) then
    execute statement 'create index ix_wmatbatch_matid on wmatbatch (matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMATBATCH' and rdb$field_name = 'PRICE')) then
    execute statement 'alter table wmatbatch add price d_price'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMATBATCH' and rdb$field_name = 'ONVALUE')) then
    execute statement 'alter table wmatbatch add onvalue d_rate'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_REPRICED')) then
    execute statement 'create global temporary table wmat_repriced (
      posid d_id not null,
      constraint pk_wmat_repriced primary key (posid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_VIEW_GRPPRICES')) then
    execute statement 'create global temporary table wmat_view_grpprices (
      grpid d_id not null,
      prices varchar(500),
      constraint pk_wmat_view_grpprices primary key (grpid)
    ) on commit delete rows'^
end;

create or alter trigger trg_wmatbatch_price for wmatbatch active before insert position 1 as
begin
  select d.price, d.onvalue from waybilldet d where d.posid = new.posid into new.price, new.onvalue^
end;

create or alter trigger trg_waybilldet_batch_price for waybilldet active after update position 6 as
declare matid integer^
declare wid integer^
begin
  if (old.price is not distinct from new.price and old.onvalue is not distinct from new.onvalue) then
    exit^
  select b.matid, b.wid from wmatbatch b where b.posid = new.posid into :matid, :wid^
  if (row_count = 0) then
    exit^
  update or insert into wmat_repriced (posid) values (new.posid) matching (posid)^
  if (not exists (select 1 from wmat_touched t where t.posid = new.posid)) then
    insert into wmat_touched (posid, matid, wid) values (new.posid, :matid, :wid)^
end;

create or alter trigger trg_wmat_commit_price active on transaction commit position 1 as
declare posid integer^
begin
  for select r.posid from wmat_repriced r into :posid do
    update wmatbatch b
    set b.price = (select d.price from waybilldet d where d.posid = :posid),
        b.onvalue = (select d.onvalue from waybilldet d where d.posid = :posid)
    where b.posid = :posid^
end;

create or alter function fn_user_sees_prices (auserid integer) returns smallint as
begin
  return iif(auserid = 0
             or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                        where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0)^
end;

create or alter function fn_mat_price_rules (amatid integer, agrpid integer) returns varchar(500) as
begin
  return (select list(r.ptypeid || '^' || cast(coalesce(r.onvalue, 0) as varchar(32)) || '^' ||
                      case when r.fixed = 1 then coalesce(c.shortname, '')
                           when coalesce(r.pptypeid, 0) > 0 then 'PPTYPE:' || r.extratype || '/' || r.pptypeid
                           else '' end, '^')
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
          where r.dis = 0)^
end;

create or alter procedure sp_wmat_view_item (aondate timestamp, amatid integer, awid integer, akaid integer,
                                    agetempty smallint, auserid integer)
returns (remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         onhandvalue double precision) as
declare anywh boolean^
declare checkwh boolean^
begin
  anywh = coalesce(awid, 0) <= 0^
  checkwh = auserid <> 0 and anywh^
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
        select t.posid, t.wid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0,
               iif(t.turntype = 3, -t.amount, 0), 0, 0
        from wmatturn t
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
         select t.posid, t.matid, t.wid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0,
                iif(t.turntype = 3, -t.amount, 0), 0, 0
         from wmatturn t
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

create or alter exception e_right_refused 'No @1 right on @2';

create or alter exception e_warehouse_refused 'Warehouse @1 is not open to this user';

create or alter exception e_doc_missing 'There is no document @1';

create or alter function fn_doc_class (awtype smallint) returns varchar(64) as
begin
  return decode(awtype, 1, 'TfmWaybill', -1, 'TfmWaybillOut', 2, 'TfmAccOut', 4, 'TfmWaybillMov', 5, 'TfmWBRest',
                -5, 'TfmWriteOff', 6, 'TfmWBReturnIn', -6, 'TfmWBReturnOut', 7, 'TfmInventory', -9, 'TfmInvoices',
                16, 'TfmOrders', -16, 'TfmOrders')^
end;

create or alter procedure sp_right_check (auserid integer, aclassname varchar(64), aright varchar(8)) as
begin
  if (auserid = 0) then
    exit^
  if (not exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :auserid and f.classname = :aclassname
                    and decode(:aright, 'view', ua.canview, 'insert', ua.caninsert, 'modify', ua.canmodify,
                               'delete', ua.candelete, 'post', ua.canpost, 0) = 1)) then
    exception e_right_refused using (aright, coalesce(aclassname, '?'))^
end;

create or alter procedure sp_warehouse_check (auserid integer, awid integer) as
begin
  if (auserid = 0 or awid is null) then
    exit^
  if (not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exception e_warehouse_refused using (awid)^
end;

create or alter procedure sp_doc_right_check (auserid integer, awbillid integer, aright varchar(8)) as
declare wtype smallint^
begin
  select w.wtype from waybilllist w where w.wbillid = :awbillid into :wtype^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), :aright)^
end;

create or alter procedure sp_waybill_ins (auserid integer, wbillid integer, num varchar(20), defnum integer,
                                 ondate timestamp, checked smallint, wtype smallint, deleted smallint,
                                 summall numeric(18,4), notes varchar(255), received varchar(64), kaid integer,
                                 currid integer, personid integer, attnum varchar(15), reason varchar(255),
                                 attdate timestamp, todate timestamp, nds numeric(9,4)) as
begin
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'insert')^
  if (checked = 1) then
    execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'post')^
  insert into waybilllist (wbillid, num, defnum, ondate, checked, wtype, deleted, summall, notes, received, kaid,
                           currid, personid, attnum, reason, attdate, todate, nds)
  values (:wbillid, :num, :defnum, :ondate, coalesce(:checked, 0), :wtype, coalesce(:deleted, 0),
          coalesce(:summall, 0), :notes, :received, :kaid, :currid, :personid, :attnum, :reason, :attdate,
          :todate, :nds)^
end;

create or alter procedure sp_waybillmove_ins (auserid integer, wbillid integer, sourcewid integer, destwid integer,
                                     personid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  execute procedure sp_warehouse_check(:auserid, :sourcewid)^
  execute procedure sp_warehouse_check(:auserid, :destwid)^
  insert into waybillmove (wbillid, sourcewid, destwid, personid)
  values (:wbillid, :sourcewid, :destwid, :personid)^
end;

create or alter procedure sp_waybilldet_ins (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                    amount numeric(18,4), onvalue numeric(18,8), price numeric(18,6),
                                    discount numeric(18,4), nds numeric(18,6), currid integer, ondate timestamp,
                                    ptypeid integer, num integer, total numeric(18,4)) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  execute procedure sp_warehouse_check(:auserid, :wid)^
  insert into waybilldet (posid, wbillid, matid, wid, amount, onvalue, price, discount, nds, currid, ondate,
                          ptypeid, num, total)
  values (:posid, :wbillid, :matid, :wid, :amount, :onvalue, :price, :discount, :nds, :currid, :ondate,
          :ptypeid, :num, :total)^
end;

create or alter procedure sp_wmatturn_out_ins (auserid integer, aposid integer, asourceid integer, amatid integer,
                                      awid integer, aturntype smallint, aondate timestamp,
                                      aamount numeric(18,4)) as
declare wbillid integer^
declare batchwid integer^
begin
  select d.wbillid from waybilldet d where d.posid = :asourceid into :wbillid^
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  if (aturntype = -1) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'post')^
  select d.wid from waybilldet d where d.posid = :aposid into :batchwid^
  execute procedure sp_warehouse_check(:auserid, :batchwid)^
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  values (:aposid, :asourceid, :amatid, :awid, :aturntype, :aondate, :aamount)^
end;

create or alter procedure sp_wmat_wh_batches (auserid integer, aondate timestamp, awid integer)
returns (matid integer, posid integer, remain numeric(18,4), rsv numeric(18,4), lastdate timestamp) as
declare goods integer^
begin
  execute procedure sp_warehouse_check(:auserid, :awid)^
  for select g.matid
      from (select b.openmatid as matid from wmatbatch b where b.openwid = :awid
            union
            select t.matid from wmat_touched t where t.wid = :awid) g
      into :goods do
    for select b.matid, b.posid, b.remain, b.rsv
        from sp_wmat_batches(:aondate, :goods, :awid) b
        where b.postype = 0 and b.remain > 0
        into :matid, :posid, :remain, :rsv do
    begin
      select max(t.ondate) from wmatturn t where t.posid = :posid into :lastdate^
      suspend^
    end
end;

create or alter procedure sp_wmat_recalc_mat (amatid integer) as
declare posid integer^
declare wid integer^
declare arrived numeric(18,4)^
declare expected numeric(18,4)^
declare issued numeric(18,4)^
declare reserved numeric(18,4)^
begin
  for select t.posid, max(t.wid),
             sum(iif(t.turntype = 1, t.amount, 0)), sum(iif(t.turntype = 3, t.amount, 0)),
             sum(iif(t.turntype = -1, t.amount, 0)), sum(iif(t.turntype in (2, -16), t.amount, 0))
      from wmatturn t
      where t.matid = :amatid
      group by t.posid
      into :posid, :wid, :arrived, :expected, :issued, :reserved do
  begin
    select :arrived - coalesce(sum(p.d_arrived), 0), :expected - coalesce(sum(p.d_expected), 0),
           :issued - coalesce(sum(p.d_issued), 0), :reserved - coalesce(sum(p.d_reserved), 0)
    from wmat_touched p where p.posid = :posid
    into :arrived, :expected, :issued, :reserved^
    if (arrived = 0 and expected = 0 and issued = 0 and reserved = 0) then
      delete from wmatbatch b where b.posid = :posid^
    else
      update or insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved)
      values (:posid, :amatid, :wid, :arrived, :expected, :issued, :reserved)
      matching (posid)^
  end
  delete from wmatbatch b
  where b.matid = :amatid
    and not exists (select 1 from wmatturn t where t.posid = b.posid)
    and not exists (select 1 from wmat_touched p where p.posid = b.posid)^
end;
