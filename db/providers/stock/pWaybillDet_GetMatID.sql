-- right: login
-- The goods of document position :posid; no row for an unknown position.
select d.matid from waybilldet d where d.posid = :posid
