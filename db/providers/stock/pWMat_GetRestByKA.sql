-- right: login
-- macro d: words desc
-- reserved: amount rsv
-- The batches of goods :matid in stock on :ondate that came from partner :kaid,
-- at warehouse :wid (-1: every warehouse), with what can still be taken from
-- each (amount: the remain less the stored reservations rsv, and less the
-- temporary reservations that count for the session, which rsv includes; a
-- batch they use up is left out), in the order of their arrival; the macro d
-- set to "desc" puts the latest first. Only warehouses the session user may
-- work with; purchase prices are withheld from users without the right to see
-- prices.
select *
from sp_wmat_batch_rows(:ondate, :matid, cast(:wid as integer),
                        cast(:kaid as integer), cast(:session_userid as integer))
where postype = 0
order by ondate %d, posid %d
