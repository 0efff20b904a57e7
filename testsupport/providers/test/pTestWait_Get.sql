-- right: login
select answered from vt_test_wait(:ms, :answer)
