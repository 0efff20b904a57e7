-- right: TfrmOptions modify
-- Removes the enterprise requisites; pEntParams_Ins writes them again in the
-- same transaction.
delete from entparams
