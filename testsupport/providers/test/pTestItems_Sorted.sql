-- right: TfmTestItems view
-- macro d: words asc desc
-- macro ids: ints
select id, name from vt_test_items where id in (%ids) order by id %d
