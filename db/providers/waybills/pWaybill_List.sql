-- right: login
-- lookup: kaid pKAgent_DocPartner
-- lookup: personid pKAgent_Name personname
-- lookup: currid pCurrency_ShortName
-- The documents of kind :in_wtype that its journal lists to the session user
-- (sp_doc_journal: dated from :in_fromdate to :in_todate, posted
-- (:in_checked 1), not posted (0) or both (-1)), of partner :in_kaid (0: every
-- one), sold by own enterprise :in_entid (0: every one), and those whose
-- payments settled them only with :shownullbalance = 1; with what their
-- posted payments paid, in the base currency, which the database keeps. In
-- the journal's order: the kept payments are joined to its rows, never the
-- other way round. The partner's, person's and currency's columns are looked
-- up once per partner, person and currency rather than joined on every row.
select j.wbillid, j.num, j.ondate, j.kaid, j.currid, j.attnum, j.attdate, j.reason, j.checked, j.summall,
       j.wtype, j.nds, j.personid, j.received, j.todate, j.defnum, coalesce(j.onvalue, 1) as currrate,
       coalesce(wpd.summpay, 0) as summpay, j.notes, j.docid, j.summincurr, j.entid, j.shipdocid
from sp_doc_journal(:session_userid, :in_wtype, :in_fromdate, :in_todate, :in_checked) j
left join waybillpaid wpd on wpd.wbillid = j.wbillid
where (cast(:in_kaid as integer) = 0 or j.kaid = :in_kaid)
  and (cast(:in_entid as integer) = 0 or j.entid = :in_entid)
  and (cast(:shownullbalance as integer) = 1 or j.summall <> coalesce(wpd.summpay, 0))
