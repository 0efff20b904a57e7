-- right: TfmWBReturnIn view
-- The positions of return :wbillid in their order (not their arrival
-- positions): goods, warehouse, currency and rate of the sale, the sale
-- position (sourceid) and batch (pposid) they give back, the arrival position
-- (dposid, null while not posted), serial number, origin papers and the sale's
-- discount card; only of a return whose every warehouse is open to the session
-- user (sp_doc_visible, read first: a left join keeps it ahead of the
-- positions, which it finds by their document's index).
select v.posid, v.wbillid, v.matid, v.wid, v.amount, v.price, coalesce(v.discount, 0) as discount, v.nds,
       v.ondate, v.currid, v.ptypeid, v.num, v.total, v.matname, v.msrname, v.artikul, v.grpid, v.whname,
       v.currname, v.onvalue, cast(0 as smallint) as postype, cast(0 as numeric(18,4)) as norm,
       r.outposid as sourceid, r.pposid, r.dposid, v.sn, coalesce(v.producer, bap.producer) as producer,
       coalesce(v.gtd, bap.gtd) as gtd, v.cardid, v.posid as realposid
from sp_doc_visible(:session_userid, :wbillid) o
left join v_waybilldet_rows v on v.wbillid = o.wbillid
join retrel r on r.posid = v.posid
left join waybilldetap bap on bap.posid = r.pposid
where o.wtype = 6 and v.posid is not null
order by v.num, v.posid
