-- right: TfmInventory view
-- purchase: avgprice
-- Goods :matid at warehouse :wid on :ondate: its remain and the average
-- purchase price of what is on hand (null when nothing is). No row when it
-- has no batch there.
select s.remain, iif(s.remain > 0, s.onhandvalue / s.remain, null) as avgprice
from sp_wmat_view_item(:ondate, :matid, :wid, 0, 0, :session_userid) s
where cast(:wid as integer) > 0
