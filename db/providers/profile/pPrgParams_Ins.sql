-- right: TfrmOptions modify
insert into prgparams (parname, parvalue) values (:parname, :parvalue)
