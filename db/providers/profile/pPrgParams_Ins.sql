-- right: login
insert into prgparams (parname, parvalue) values (:parname, :parvalue)
