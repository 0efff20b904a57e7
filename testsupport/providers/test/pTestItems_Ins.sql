-- right: TfmTestItems insert
insert into vt_test_items (id, name, price, ondate, note) values (:id, :name, :price, :ondate, :note)
