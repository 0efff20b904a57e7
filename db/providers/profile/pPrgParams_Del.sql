-- right: login
delete from prgparams where parname = :parname
