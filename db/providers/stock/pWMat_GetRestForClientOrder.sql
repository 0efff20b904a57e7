-- right: login
-- macro d: words desc
-- reserved: amount rsv
-- The batches of goods :matid that a customer order may reserve on :ondate, at
-- warehouse :wid (-1: every warehouse): those in stock (postype 0) and those
-- still expected from supplier orders (postype 1, their expected amount as
-- remain), stock first. For each batch, what can still be taken (amount: the
-- remain less the stored reservations rsv, and less the temporary reservations
-- that count for the session, which rsv includes; a batch they use up is left
-- out); in the order of their arrival, latest first when the macro d is "desc".
-- Only warehouses the session user may work with; purchase prices are withheld
-- from users without the right to see prices.
select *
from sp_wmat_batch_rows(:ondate, :matid, cast(:wid as integer),
                        null, cast(:session_userid as integer))
where postype in (0, 1)
order by postype, ondate %d, posid %d
