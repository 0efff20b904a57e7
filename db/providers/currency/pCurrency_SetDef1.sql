-- right: TfmCurrency delete
-- Makes currency :currid the base, and no other: the base moves there when
-- the base currency is deleted.
update currency set def = iif(currid = :currid, 1, 0)
where currid = :currid or def = 1
