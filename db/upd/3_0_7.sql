/* The operation log: a save of the currency card that changed nothing of the
   currency is no operation, and the currencies' rates are logged with their
   currency. */

create or alter trigger trg_currency_operlog for currency active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('CURRENCY')) then
    exit^
  if (updating and old.name is not distinct from new.name and old.shortname is not distinct from new.shortname
      and old.repshortname is not distinct from new.repshortname and old.repfracname is not distinct from new.repfracname
      and old.def is not distinct from new.def and old.deleted is not distinct from new.deleted
      and old.curtype is not distinct from new.curtype) then
    exit^
  execute procedure sp_operlog_add('CURRENCY', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.currid, new.currid), 'TfmCurrency', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.shortname) || '^' || fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.shortname) || '^' || fn_operlog_value(new.name)))^
end;

create or alter trigger trg_currencyrate_operlog for currencyrate active after insert or update or delete position 100 as
declare currid integer^
declare shortname varchar(10)^
declare name varchar(24)^
declare currency varchar(255)^
begin
  if (not fn_operlog_on('CURRENCY')) then
    exit^
  currid = iif(deleting, old.currid, new.currid)^
  select shortname, name from currency where currid = :currid into :shortname, :name^
  if (name is null) then
    exit^
  currency = fn_operlog_value(shortname) || '^' || fn_operlog_value(name)^
  execute procedure sp_operlog_add('CURRENCY', 'U', currid, 'TfmCurrency', 0, name,
    currency || iif(inserting, '', '^' || old.ondate || '^' || old.onvalue),
    currency || iif(deleting, '', '^' || new.ondate || '^' || new.onvalue))^
end;
