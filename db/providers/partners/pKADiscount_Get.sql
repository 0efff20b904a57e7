-- right: login
-- The discount header of partner :kaid: its presence means the partner's
-- discounts are used; no row when they are not.
select d.kaid, d.discforall, d.disccustom, d.onvalue
from kadiscount d
where d.kaid = :kaid
