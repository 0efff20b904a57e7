-- right: login
-- A contract's shipped and paid figures are computed from its documents when
-- they are read (v_contracts), so there is nothing to recalculate: this only
-- reads contract :docid.
select c.docid from contracts c where c.docid = :docid
