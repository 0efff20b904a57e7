-- right: login
-- The positions given to employees, each once.
select distinct k.job from kagent k where k.ktype = 2 and trim(coalesce(k.job, '')) <> '' order by k.job
