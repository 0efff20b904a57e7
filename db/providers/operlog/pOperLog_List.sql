-- right: TfmOperLog view
-- macro m: condition
-- The log of a period, with the function's name in the language asked for;
-- m narrows it by the log's columns (alias ol) and the function's (alias f).
select ol.opid, ol.opcode, ol.ondate, fn.name as fname, ol.docnum, ol.username, ol.databefore, ol.dataafter,
  ol.classname, ol.id, ol.tabid
from operlog ol
left join functions f on f.funid = ol.funid
left join functionnames fn on fn.funid = ol.funid
  and fn.langid = (select l.langid from languages l where l.shortname = :shortname)
where ol.ondate between :fromdate and :todate %m
order by ol.ondate, ol.opid
