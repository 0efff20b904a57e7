-- right: login
-- The remain of goods :matid in stock on :ondate over the warehouses the
-- session user may work with: what arrived until then less what was issued.
select coalesce(sum(b.remain), 0) as remain
from sp_wmat_batches(:ondate, :matid, null) b
where b.postype = 0
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
