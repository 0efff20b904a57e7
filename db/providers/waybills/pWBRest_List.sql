-- right: TfmWBRest view
-- The opening balances that their journal lists to the session user
-- (sp_doc_journal: dated from :fromdate to :todate, posted (:in_checked 1),
-- not posted (0) or both (-1)), in its order, with their currency, rate and
-- responsible person.
select j.wbillid, j.num, j.ondate, j.kaid, j.currid, j.reason, j.checked, j.summall, j.wtype, j.nds, j.personid,
       coalesce(c.shortname, '') as currname, coalesce(j.onvalue, 1) as currrate, p.name as personname, j.notes,
       j.docid, j.summincurr, j.attnum
from sp_doc_journal(:session_userid, 5, :fromdate, :todate, :in_checked) j
left join kagent p on p.kaid = j.personid
left join currency c on c.currid = j.currid
