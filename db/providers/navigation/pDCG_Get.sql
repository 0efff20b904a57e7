-- right: login
-- One discount-card group with what it hands to its new cards; no row for an
-- unknown group. The group's number sequence is never named to clients: they
-- ask for its numbers by the group id.
select g.grpid, g.pid, g.name, g.notes, g.expiredate, g.disctype, g.onvalue, g.autonum, g.prefix, g.suffix
from disccardgrp g
where g.grpid = :grpid
