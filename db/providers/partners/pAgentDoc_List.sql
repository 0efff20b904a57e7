-- right: login
-- The names of identity documents in use, each once.
select distinct d.docname from agentdoc d where trim(coalesce(d.docname, '')) <> '' order by d.docname
