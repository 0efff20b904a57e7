-- right: login
-- Rebuilds partner :kaid's running balance from the start of the day of :ondate
-- on. Saving a document already keeps it right; this rebuilds it after changes
-- made outside the programs.
execute procedure sp_ka_recalc(:kaid, cast(cast(:ondate as date) as timestamp))
