-- right: login
-- Every cash desk that is not deleted, by name; def = 1 marks the default one.
select t.cashid, t.name, t.def
from cashdesks t
order by t.name, t.cashid
