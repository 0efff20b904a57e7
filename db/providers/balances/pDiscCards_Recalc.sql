-- right: login
-- A discount card's position count and total are computed from the documents
-- when they are read (v_disccards), so there is nothing to recalculate: this
-- only reads card :cardid.
select c.cardid from disccards c where c.cardid = :cardid
