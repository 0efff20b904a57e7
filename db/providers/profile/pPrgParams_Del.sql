-- right: TfrmOptions modify
delete from prgparams where parname = :parname
