-- right: login
-- The cash desk :CashID; def = 1 marks the default one.
select t.cashid, t.name, t.def
from cashdesks t
where t.cashid = :CashID
