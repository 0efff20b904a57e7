-- right: TfmPriceTypes modify
-- As pPriceTypes_Ins: no parent is a mark-up on the base price.
update pricetypes set name = :name, onvalue = :onvalue, num = :num, def = :def, deleted = :deleted,
  pptypeid = nullif(cast(:pptypeid as integer), 0),
  extratype = iif(coalesce(cast(:pptypeid as integer), 0) = 0, 0, cast(:extratype as integer))
where ptypeid = :ptypeid
