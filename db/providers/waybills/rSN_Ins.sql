-- right: admin
-- The serial numbers of a goods position, in one text.
insert into serials (sid, posid, serialno) values (:sid, :posid, :serialno)
