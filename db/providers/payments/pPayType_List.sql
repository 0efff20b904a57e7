-- right: login
-- The forms of payment: 1 cash, 2 cashless, named in the language whose short
-- name :shortname gives (ENG, RUS, UKR, ESP), else by their own name.
select t.ptypeid, coalesce(n.name, t.name) as name
from paytype t
left join paytypenames n on n.ptypeid = t.ptypeid
  and n.langid = (select l.langid from languages l where l.shortname = :shortname)
order by t.ptypeid
