-- right: TfmCurrency delete
delete from currencyrate where rateid = :rateid
