-- right: login
-- The kinds of payment: 1 cash, 2 cashless.
select t.ptypeid, t.name
from paytype t
order by t.ptypeid
