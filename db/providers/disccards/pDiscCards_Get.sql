-- right: TfmDiscCards view
-- One discount card as its dialog edits it: onvalue is the per cent stored on
-- the card (its own), poscount and total its purchases; no row for an unknown card.
select c.cardid, c.num, c.kaid, c.grpid, c.startsaldo, c.notes, c.expiredate, c.disctype, c.onvalue,
       v.poscount, v.total
from disccards c
join v_disccards v on v.cardid = c.cardid
where c.cardid = :cardid
