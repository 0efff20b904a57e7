-- right: TfmPayDoc view
-- One payment document with the name of its partner.
select p.paydocid, p.docid, p.operid, p.doctype, p.ondate, p.docnum, p.kaid, k.name, p.ptypeid, p.ctypeid,
       p.currid, p.onvalue, p.total, p.mpersonid, p.cashid, p.accid, p.checked, p.withnds, p.notes, p.reason,
       p.deleted
from paydoc p
left join kagent k on k.kaid = p.kaid
where p.paydocid = :paydocid
