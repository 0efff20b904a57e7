-- right: TfmKAgent delete
-- Deletes partner :kaid with its details (addresses, persons, accounts,
-- discounts, numbering, balances); a partner that documents or cards name is
-- refused with the database's foreign key error.
delete from kagent ka where ka.kaid = :kaid
