-- right: TfmOperLog view
-- One log row with its function's name in the language asked for.
select ol.username, ol.ondate, ol.opcode, ol.tabid, ol.id, fn.name, ol.databefore, ol.dataafter, ol.classname
from operlog ol
left join functionnames fn on fn.funid = ol.funid
  and fn.langid = (select l.langid from languages l where l.shortname = :shortname)
where ol.opid = :opid
