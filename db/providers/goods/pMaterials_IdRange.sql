-- right: login
-- The least and the greatest goods id, by which a long list is read in parts.
select min(m.matid) as frommatid, max(m.matid) as tomatid from materials m
