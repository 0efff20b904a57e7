-- right: login
select pp.parname, pp.parvalue
from prgparams pp
order by pp.parname
