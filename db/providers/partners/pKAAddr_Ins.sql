-- right: TfmKAgent insert
-- An address of a partner: addrtype 0 legal, 1 actual.
insert into kaaddr (addrid, kaid, addrtype, address, country, district, city, postindex)
values (:addrid, :kaid, :addrtype, :address, :country, :district, :city, :postindex)
