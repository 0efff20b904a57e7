-- right: lookup
select name, price, ondate from vt_test_items where id = :id
