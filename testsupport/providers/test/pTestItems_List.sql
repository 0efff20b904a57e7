-- right: TfmTestItems view
-- macro m: condition
select id, name, price, ondate, created, note
from vt_test_items i
where 1 = 1 %m
order by id
