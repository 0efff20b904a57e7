-- right: admin
-- The origin papers and the discount card of a goods position.
insert into waybilldetap (posid, producer, certnum, gtd, certdate, cardid)
values (:posid, :producer, :certnum, :gtd, :certdate, :cardid)
