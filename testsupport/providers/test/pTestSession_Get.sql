-- right: login
select cast(:session_userid as integer) as userid from rdb$database
