-- right: TfmKAgent view
-- macro field: words name
-- macro match: words starting = containing
-- The partners, neither deleted nor archived (own enterprises only when
-- :ownfirms is 1), whose name begins with, equals or contains (match) the
-- typed :text, letter case aside; a typed % or _ is a character like any other.
-- The first 200 by name.
select first 200 k.kaid, k.name, k.fullname, k.ktype
from kagent k
where k.deleted = 0 and coalesce(k.archived, 0) = 0
  and (coalesce(:ownfirms, 0) = 0 or k.ktype = 3)
  and upper(k.%field) %match upper(cast(:text as varchar(255)))
order by k.%field, k.kaid
