-- right: login
-- reserved: tmprsv
-- The stock of goods :matid at the end of :ondate in each warehouse the
-- session user may work with: what is on hand there (remain) and the part of
-- it reserved by stored documents (rsv), and what the temporary reservations
-- that count for the session hold of it there (tmprsv). :wid above 0 keeps
-- that warehouse only, :kaid above 0 the batches that came from that partner.
-- Warehouses with nothing on hand are left out.
select r.wid, max(r.whname) as name, sum(r.amount + r.rsv) as remain, sum(r.rsv) as rsv,
       cast(:matid as integer) as matid, cast(0 as numeric(18,4)) as tmprsv
from sp_wmat_batch_rows(:ondate, :matid, nullif(cast(:wid as integer), 0), nullif(cast(:kaid as integer), 0),
                        cast(:session_userid as integer)) r
where r.postype = 0
group by r.wid
order by 2 desc
