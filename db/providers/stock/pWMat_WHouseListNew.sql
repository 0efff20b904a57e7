-- right: login
-- The stock of goods :matid at the end of :ondate in each warehouse the
-- session user may work with: what is on hand there (remain) and the part of
-- it reserved by stored documents (rsv). :wid above 0 keeps that warehouse
-- only, :kaid above 0 the batches that came from that partner. Warehouses
-- with nothing on hand are left out.
select r.wid, max(r.whname) as name, sum(r.amount + r.rsv) as remain, sum(r.rsv) as rsv
from sp_wmat_batch_rows(:ondate, :matid, nullif(cast(:wid as integer), 0), nullif(cast(:kaid as integer), 0),
                        cast(:session_userid as integer)) r
where r.postype = 0
group by r.wid
order by 2 desc
