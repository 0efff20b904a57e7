-- right: login
-- The cash desks, by name; def = 1 marks the default one.
select c.cashid, c.name, c.def from cashdesks c order by c.name, c.cashid
