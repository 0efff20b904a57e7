-- right: TfmPriceTypes delete
-- Makes price type :ptypeid the default one, and no other: the default moves
-- there when the default price type is deleted.
update pricetypes set def = iif(ptypeid = :ptypeid, 1, 0)
where ptypeid = :ptypeid or def = 1
