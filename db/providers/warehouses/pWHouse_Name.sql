-- right: lookup
-- The name of warehouse :wid.
select w.name from warehouse w where w.wid = :wid
