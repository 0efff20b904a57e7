-- right: login
-- One row per document type of the profile.
select pd.doctype, pd.allowzero, pd.defamount, pd.checked, pd.autonum, pd.prefix, pd.suffix
from profdocparams pd
where pd.profid = :profid
order by pd.doctype
