-- right: TfmOperLog view
-- macro m: condition
-- Every log row of one record, oldest first, with its date as shown.
select ol.opid, ol.opcode, ol.username, ol.ondate, ol.databefore, ol.dataafter,
  left(cast(ol.ondate as varchar(24)), 19) as ondate_
from operlog ol
where ol.tabid = :tabid and ol.id = :id %m
order by ol.ondate, ol.opid
