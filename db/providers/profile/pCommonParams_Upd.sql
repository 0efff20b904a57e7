-- right: TfrmOptions modify
-- The common parameters of the database: its one row.
update commonparams set nds = :nds, chargetype = :chargetype, potype = :potype, printtype = :printtype,
  deltobin = :deltobin
