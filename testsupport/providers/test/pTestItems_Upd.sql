-- right: TfmTestItems modify
update vt_test_items set name = :name, price = :price, ondate = :ondate, note = :note where id = :id
