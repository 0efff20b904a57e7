-- right: login
-- How many services and groups lie right under group :svcid.
select count(*) as cnt from services s where s.pid = :svcid and s.svcid <> s.pid
