-- right: login
-- The discount cards of document :wbillid's positions. Their figures are
-- computed when they are read (v_disccards), so there is nothing to
-- recalculate: this only reads which cards they are.
select distinct ap.cardid
from waybilldet d
join waybilldetap ap on ap.posid = d.posid
where d.wbillid = :wbillid and ap.cardid is not null
