-- right: TfmTestItems view
select id, name, price, ondate from vt_test_items where id = :id
