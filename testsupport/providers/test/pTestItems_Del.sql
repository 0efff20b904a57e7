-- right: TfmTestItems delete
delete from vt_test_items where id = :id
