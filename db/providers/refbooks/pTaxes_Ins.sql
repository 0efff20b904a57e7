-- right: TfmTaxes insert
insert into taxes (taxid, name, onvalue, taxtype, deleted)
values (:taxid, :name, :onvalue, :taxtype, :deleted)
