-- right: login
-- Every tax, deleted ones too, so that a document printed after a tax was
-- deleted still names the tax it carries.
select t.taxid, t.name
from taxes t
order by t.name, t.taxid
