-- right: TfmPriceTypes insert
-- A price type without a parent (null or 0) is a mark-up on the base price,
-- whatever extratype was sent; the table refuses a parent that leads back to it.
insert into pricetypes (ptypeid, name, onvalue, num, def, deleted, pptypeid, extratype)
values (:ptypeid, :name, :onvalue, :num, :def, :deleted, nullif(cast(:pptypeid as integer), 0),
        iif(coalesce(cast(:pptypeid as integer), 0) = 0, 0, cast(:extratype as integer)))
