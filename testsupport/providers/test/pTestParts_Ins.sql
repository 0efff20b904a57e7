-- right: TfmTestItems insert
insert into vt_test_parts (id, itemid) values (:id, :itemid)
