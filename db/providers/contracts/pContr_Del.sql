-- right: TfmContr delete
-- Deletes contract :docid with its lines and links; only a draft (status 0)
-- is deleted, a contract in any other status stays.
delete from docs d
where d.docid = :docid and d.doctype in (8, -8)
  and exists (select 1 from contracts c where c.docid = d.docid and c.checked = 0)
