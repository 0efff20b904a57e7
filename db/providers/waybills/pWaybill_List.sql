-- right: login
-- lookup: kaid pKAgent_DocPartner
-- lookup: personid pKAgent_Name personname
-- lookup: currid pCurrency_ShortName
-- The documents of kind :in_wtype for their journal: dated from :in_fromdate to
-- :in_todate, of partner :in_kaid (0: every one), posted (:in_checked 1), not
-- posted (0) or both (-1), sold by own enterprise :in_entid (0: every one), and
-- those whose payments settled them only with :shownullbalance = 1; with what
-- their posted payments paid, in the base currency. Only for a user who may view
-- that journal, and only documents whose goods lie in warehouses open to him.
-- Read in the order of ix_waybilllist_wtype_ondate_id, so the wide rows are
-- never sorted: the plan names it, since without index statistics Firebird
-- takes the date index and sorts every row it read, and the partner is
-- compared as "kaid + 0" because a usable partner index makes it give that
-- order up as well. What was paid is the figure the database keeps. The
-- partner's, person's and currency's columns are looked up once per partner,
-- person and currency rather than joined on every row.
select w.wbillid, w.num, w.ondate, w.kaid, w.currid, w.attnum, w.attdate, w.reason, w.checked, w.summall,
       w.wtype, w.nds, w.personid, w.received, w.todate, w.defnum, coalesce(w.onvalue, 1) as currrate,
       coalesce(wpd.summpay, 0) as summpay, w.notes, w.docid, w.summincurr, w.entid
from waybilllist w
left join waybillpaid wpd on wpd.wbillid = w.wbillid
where w.wtype = :in_wtype and w.ondate between :in_fromdate and :in_todate
  and coalesce(w.deleted, 0) = 0
  and (cast(:in_kaid as integer) = 0 or w.kaid + 0 = :in_kaid)
  and (cast(:in_checked as integer) = -1 or w.checked = :in_checked)
  and (cast(:in_entid as integer) = 0 or w.entid = :in_entid)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1
                    and f.classname = fn_doc_class(:in_wtype)))
  and (cast(:session_userid as integer) = 0 or fn_doc_wh_open(:session_userid, w.wbillid) = 1)
  and (cast(:shownullbalance as integer) = 1 or w.summall <> coalesce(wpd.summpay, 0))
plan join (w order ix_waybilllist_wtype_ondate_id index (ix_waybilllist_wtype_ondate_id), wpd index (pk_waybillpaid))
order by w.wtype, w.ondate, w.wbillid
