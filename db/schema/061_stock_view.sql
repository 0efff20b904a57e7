/* The stock view: every goods item of a group with its stock at one warehouse
   or at all the warehouses a user may work with, read from the batches'
   running figures in one pass. */

-- the turns after a past date, which the stock of that date takes back
create index ix_wmatturn_date on wmatturn (ondate);

set term ^ ;

/* Whether user auserid may see purchase prices: the administrator (0) always,
   others with the view right of function f_ShowPrices. */
create function fn_user_sees_prices (auserid integer) returns smallint as
begin
  return iif(auserid = 0
             or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                        where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0);
end^

/* The selling-price rules of goods amatid (of group agrpid) as the stock view's
   client reads them: "ptypeid;value;rule" for each price type not switched off
   for it, joined by ";". The rule of a price type is the item's own, else its
   group's, else the price type's; rule is the currency of a fixed price, or
   "PPTYPE:<extratype>/<parent>" for a price derived from another price type,
   or empty for a mark-up of value per cent on the average purchase price. */
create function fn_mat_price_rules (amatid integer, agrpid integer) returns varchar(4000) as
begin
  return (select list(r.ptypeid || ';' || cast(coalesce(r.onvalue, 0) as varchar(32)) || ';' ||
                      case when r.fixed = 1 then coalesce(c.shortname, '')
                           when coalesce(r.pptypeid, 0) > 0 then 'PPTYPE:' || r.extratype || '/' || r.pptypeid
                           else '' end, ';')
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
          where r.dis = 0);
end^

/* The stock of every goods item at warehouse awid (0: every warehouse user
   auserid may work with) on aondate, one row per batch and date correction:
   on hand (remain), reserved (rsv), expected from orders (ordered) and its
   reserved part (orsv), and the purchase value of what is on hand (in the
   base currency). Only batches that came from partner akaid when it is above
   0. With agetempty 1 the used-up batches come too, with nothing. */
create procedure sp_wmat_view_batches (aondate timestamp, awid integer, akaid integer, agetempty smallint,
                                       auserid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         onhandvalue double precision) as
declare anywh boolean;
declare checkwh boolean;
begin
  anywh = coalesce(awid, 0) <= 0;
  checkwh = auserid <> 0 and anywh;
  if (auserid <> 0 and not anywh
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit;
  for select f.matid, f.remain, f.rsv, f.ordered, f.orsv, f.onhandvalue
      from (select b.posid, b.matid, b.wid,
                   iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
                   iif(b.expected > 0, 0, b.reserved) as rsv,
                   iif(b.expected > 0, b.arrived + b.expected - b.issued, 0) as ordered,
                   iif(b.expected > 0, b.reserved, 0) as orsv,
                   iif(b.expected > 0, 0e0, cast(b.arrived - b.issued as double precision) * d.price * coalesce(d.onvalue, 1))
                     as onhandvalue
            from wmatbatch b
            join waybilldet d on d.posid = b.posid
            where b.openwid is not null and (:anywh or b.openwid = :awid)
            union all
            select t.posid, t.matid, t.wid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0,
                   iif(t.turntype = 3, -t.amount, 0), 0, 0
            from wmatturn t
            where t.ondate > :aondate and t.turntype in (1, 3, -1) and (:anywh or t.wid = :awid)
            union all
            select b.posid, b.matid, b.wid, 0, 0, 0, 0, 0
            from wmatbatch b
            where :agetempty = 1 and b.openwid is null and (:anywh or b.wid = :awid)) f
      where (not :checkwh or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = f.wid))
        and (coalesce(:akaid, 0) <= 0
             or exists (select 1 from waybilldet d join waybilllist l on l.wbillid = d.wbillid
                        where d.posid = f.posid and l.kaid = :akaid))
      into :matid, :remain, :rsv, :ordered, :orsv, :onhandvalue do
    suspend;
end^

/* The stock view's list (see sp_wmat_view_batches for the figures): one row
   per goods item, with its stock summed, its average purchase price on hand,
   and its selling-price rules (fn_mat_price_rules). Items of group agrpid
   (0 or below: any group) or, when agrp is given, of the groups it lists
   (ids joined by ","). Without agetempty only items with something on hand,
   reserved or ordered; with ashowall every item of the groups. Prices are
   withheld from users who may not see them. */
create procedure sp_wmat_view (aondate timestamp, agrpid integer, awid integer, akaid integer, agetempty smallint,
                               ashowall smallint, agrp varchar(8000), auserid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), matname varchar(255), msrname varchar(20),
         artikul varchar(255), avgprice double precision, num integer, barcode varchar(128), country varchar(255),
         producer varchar(255), minreserv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         isserial smallint, prices varchar(4000)) as
declare seesprices smallint;
declare groups varchar(8010);
begin
  seesprices = fn_user_sees_prices(auserid);
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',');
  for select m.matid, coalesce(s.remain, 0), coalesce(s.rsv, 0), m.name, ms.shortname, m.artikul,
             iif(:seesprices = 1 and s.remain > 0, s.onhandvalue / s.remain, null),
             m.num, m.barcode, c.name, m.producer, m.minreserv, nullif(s.ordered, 0), s.orsv, coalesce(m.serials, 0),
             iif(:seesprices = 1, fn_mat_price_rules(m.matid, m.grpid), null)
      from (select v.matid, sum(v.remain) as remain, sum(v.rsv) as rsv, sum(v.ordered) as ordered,
                   sum(v.orsv) as orsv, sum(v.onhandvalue) as onhandvalue
            from sp_wmat_view_batches(:aondate, :awid, :akaid, :agetempty, :auserid) v
            group by v.matid) s
      join materials m on m.matid = s.matid
      left join measures ms on ms.mid = m.mid
      left join countries c on c.cid = m.cid
      where :ashowall = 0
        and (s.remain <> 0 or s.rsv <> 0 or s.ordered <> 0 or :agetempty = 1)
        and (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
      into :matid, :remain, :rsv, :matname, :msrname, :artikul, :avgprice, :num, :barcode, :country, :producer,
           :minreserv, :ordered, :orsv, :isserial, :prices do
    suspend;
  if (ashowall = 0) then
    exit;
  for select m.matid, coalesce(s.remain, 0), coalesce(s.rsv, 0), m.name, ms.shortname, m.artikul,
             iif(:seesprices = 1 and s.remain > 0, s.onhandvalue / s.remain, null),
             m.num, m.barcode, c.name, m.producer, m.minreserv, nullif(s.ordered, 0), s.orsv, coalesce(m.serials, 0),
             iif(:seesprices = 1, fn_mat_price_rules(m.matid, m.grpid), null)
      from materials m
      left join (select v.matid, sum(v.remain) as remain, sum(v.rsv) as rsv, sum(v.ordered) as ordered,
                        sum(v.orsv) as orsv, sum(v.onhandvalue) as onhandvalue
                 from sp_wmat_view_batches(:aondate, :awid, :akaid, 1, :auserid) v
                 group by v.matid) s on s.matid = m.matid
      left join measures ms on ms.mid = m.mid
      left join countries c on c.cid = m.cid
      where (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
      into :matid, :remain, :rsv, :matname, :msrname, :artikul, :avgprice, :num, :barcode, :country, :producer,
           :minreserv, :ordered, :orsv, :isserial, :prices do
    suspend;
end^

set term ; ^
