-- right: TfmMaterials view
-- parts: frommatid tomatid pMaterials_IdRange
-- The goods list. :grpid 0 lists every goods item, -1 the goods outside every
-- group, a group id the goods of that group (with :drilldown 1 also those of
-- every group below it) and one row per direct subgroup (mtype 0, matid = the
-- subgroup's id). Archived goods only with :getarchived 1. With :getprices 1,
-- prices holds one "ptypeid;value;kind" triple per price type that is not
-- switched off for the item, from its own rule, else its group's, else the
-- price type's (kind: the currency of a fixed price, "PPTYPE:extratype/parent"
-- for a price over another type, empty for a mark-up on the average purchase
-- price), and avgprice the average purchase price, withheld from users
-- without the right to see prices. :frommatid and :tomatid, when given, bound
-- the rows' ids, so that a long list comes in parts.
--
-- The rows come in no particular order: the list orders them itself, which
-- costs far less than a sort of the whole catalogue's rows here. The rows are
-- gathered under one union only, so that each passes one copy: the subgroup
-- rows, all goods, or the goods of the picked groups through the group index
-- (a null group stands for the goods outside every group). All goods are read
-- measure by measure through the measure index ("+ 0" keeps the measures from
-- being looked up once per item), which also makes the branch cost nothing
-- when a group is shown: the test of :grpid is made once per measure.
with recursive
shown (grpid) as (
  select g.grpid from matgroup g where g.grpid = :grpid and :drilldown = 1
  union all
  select c.grpid from matgroup c join shown s on c.pid = s.grpid where c.grpid <> c.pid
),
picked (grpid) as (
  select cast(null as integer) from rdb$database where :grpid = -1
  union all
  select g.grpid from matgroup g where g.grpid = :grpid and :drilldown = 0
  union all
  select s.grpid from shown s
),
seesprices (yes) as (
  select iif(cast(:session_userid as integer) = 0
               or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                          where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0)
  from rdb$database
),
listed as (
  select g.grpid as matid, cast(null as integer) as mid, g.name, cast(null as varchar(255)) as artikul,
         cast(null as varchar(255)) as notes, g.pid as grpid, 0 as mtype, cast(null as integer) as wid,
         cast(null as integer) as num, cast(null as numeric(18, 4)) as minreserv, cast(null as integer) as cid,
         cast(null as smallint) as demandcat, cast(null as varchar(128)) as barcode,
         cast(null as varchar(255)) as producer, cast(null as numeric(18, 4)) as weight,
         cast(null as numeric(18, 4)) as msize, 0 as archived, cast(null as integer) as cf1,
         cast(null as integer) as cf2, cast(null as integer) as cf3, cast(null as integer) as cf4,
         cast(null as integer) as cf5, cast(null as varchar(20)) as shortname
  from matgroup g
  where g.pid = :grpid and g.grpid <> g.pid
  union all
  select m.matid, m.mid, m.name, m.artikul, m.notes, m.grpid, 1, m.wid, m.num, m.minreserv, m.cid, m.demandcat,
         m.barcode, m.producer, m.weight, m.msize, m.archived, m.cf1, m.cf2, m.cf3, m.cf4, m.cf5, ms.shortname
  from materials m
  join measures ms on ms.mid + 0 = m.mid
  where :grpid = 0 and m.deleted = 0 and (:getarchived = 1 or m.archived = 0)
  union all
  select m.matid, m.mid, m.name, m.artikul, m.notes, m.grpid, 1, m.wid, m.num, m.minreserv, m.cid, m.demandcat,
         m.barcode, m.producer, m.weight, m.msize, m.archived, m.cf1, m.cf2, m.cf3, m.cf4, m.cf5, ms.shortname
  from picked p
  join materials m on m.grpid is not distinct from p.grpid
  join measures ms on ms.mid = m.mid
  where m.deleted = 0 and (:getarchived = 1 or m.archived = 0)
)
select l.matid, l.mid, l.name, l.artikul, l.notes, l.grpid, l.shortname, l.mtype, l.wid, l.num, l.minreserv, l.cid,
       l.demandcat, l.barcode, l.producer, l.weight, l.msize, cast(c.name as varchar(255)) as cname,
       iif(:getprices = 1 and l.mtype = 1, (
         select cast(list(pt.ptypeid || ';' ||
                     coalesce(mp.onvalue, gp.onvalue, pt.onvalue, 0) || ';' ||
                     case
                       when coalesce(mp.extratype, gp.extratype, pt.extratype) = 1
                         then coalesce((select cu.shortname from currency cu
                                        where cu.currid = coalesce(mp.currid, gp.currid)), '')
                       when coalesce(iif(mp.matid is null, iif(gp.grpid is null, pt.pptypeid, gp.pptypeid),
                                         mp.pptypeid), 0) > 0
                         then 'PPTYPE:' || coalesce(mp.extratype, gp.extratype, pt.extratype) || '/' ||
                              iif(mp.matid is null, iif(gp.grpid is null, pt.pptypeid, gp.pptypeid), mp.pptypeid)
                       else ''
                     end, ';') as varchar(2048))
         from pricetypes pt
         left join matprices mp on mp.matid = l.matid and mp.ptypeid = pt.ptypeid
         left join matgroupprices gp on gp.grpid = l.grpid and gp.ptypeid = pt.ptypeid
         where pt.deleted = 0 and coalesce(mp.dis, 0) = 0), null) as prices,
       l.archived,
       iif(:getprices = 1 and l.mtype = 1 and (select v.yes from seesprices v) = 1, (
         select sum(cast(d.price as double precision) * coalesce(d.onvalue, w.onvalue, 1) * d.amount)
                / nullif(sum(cast(d.amount as double precision)), 0)
         from waybilldet d
         join waybilllist w on w.wbillid = d.wbillid
         where d.matid = l.matid and w.wtype in (1, 5) and w.checked = 1 and w.deleted = 0), null) as avgprice,
       l.cf1, l.cf2, l.cf3, l.cf4, l.cf5
from listed l
left join countries c on c.cid = l.cid
where l.matid between coalesce(cast(:frommatid as integer), -2147483648)
                  and coalesce(cast(:tomatid as integer), 2147483647)
