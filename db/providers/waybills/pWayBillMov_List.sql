-- right: TfmWaybillMov view
-- lookup: sourcewid pWHouse_Name whout
-- lookup: destwid pWHouse_Name whin
-- lookup: kaid pKAgent_Name personout
-- lookup: personid pKAgent_Name personin
-- lookup: middlepersonid pKAgent_Name middleperson
-- The movements that their journal lists to the session user (sp_doc_journal:
-- dated from :fromdate to :todate, posted (:in_checked 1), not posted (0) or
-- both (-1), both warehouses open to him), with their source and destination
-- warehouses and their three persons; a movement without both warehouses is
-- none. The warehouses are joined to the journal's rows by a left join, which
-- keeps the journal's order whatever the optimizer estimates. The names are
-- looked up once per warehouse and person rather than joined on every row.
select j.wbillid, j.num, j.ondate, j.kaid, j.personid, j.currid, j.attnum, j.attdate, j.reason, j.notes, j.checked,
       j.deleted, j.defnum, j.docid, j.nds, j.received, j.todate, j.summall, j.wtype, wbm.sourcewid, wbm.destwid,
       wbm.personid as middlepersonid
from sp_doc_journal(:session_userid, 4, :fromdate, :todate, :in_checked) j
left join waybillmove wbm on wbm.wbillid = j.wbillid
where wbm.sourcewid is not null and wbm.destwid is not null
