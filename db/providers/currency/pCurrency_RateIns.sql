-- right: TfmCurrency insert
-- A currency has one rate a day: a second one on the same day is refused.
insert into currencyrate (rateid, currid, ondate, onvalue)
values (:rateid, :currid, cast(:ondate as date), :onvalue)
