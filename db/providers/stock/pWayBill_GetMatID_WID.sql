-- right: login
-- The goods and the warehouse of batch :posId (a movement's position lies at
-- its destination); no row when the batch no longer exists.
select d.matid, fn_wmat_batch_wid(d.posid) as wid from waybilldet d where d.posid = :posId
