-- right: TfmTestItems insert
select next value for vt_test_items_ids as id from rdb$database
