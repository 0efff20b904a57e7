-- right: login
-- The short and full name and the price category of partner :kaid; no row for
-- an unknown partner.
select k.name, k.fullname, k.ptypeid from kagent k where k.kaid = :kaid
