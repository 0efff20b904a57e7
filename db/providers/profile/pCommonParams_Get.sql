-- right: login
select c.nds, c.chargetype, c.potype, c.printtype, c.deltobin
from commonparams c
