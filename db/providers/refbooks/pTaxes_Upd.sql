-- right: TfmTaxes modify
update taxes set name = :name, onvalue = :onvalue, taxtype = :taxtype, deleted = :deleted
where taxid = :taxid
