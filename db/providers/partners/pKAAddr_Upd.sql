-- right: TfmKAgent modify
-- An address of a partner: addrtype 0 legal, 1 actual.
update kaaddr a
set a.addrtype = :addrtype, a.address = :address, a.country = :country, a.district = :district, a.city = :city,
    a.postindex = :postindex
where a.addrid = :addrid and a.kaid = :kaid
