-- right: TfmCurrency modify
-- The rate keeps its currency: a rate of another currency is left alone.
update currencyrate
set ondate = cast(:ondate as date), onvalue = :onvalue
where rateid = :rateid and currid = :currid
