/* A partner's start balance is kept from the partner's insert on, not only
   from its first change. */

create or alter trigger trg_kagent_start_saldo for kagent active after insert or update position 10 as
begin
  if (old.startsaldo is distinct from new.startsaldo or old.startsaldodate is distinct from new.startsaldodate) then
    execute procedure sp_ka_recalc(new.kaid,
      iif(old.startsaldodate is null or new.startsaldodate < old.startsaldodate, new.startsaldodate, old.startsaldodate))^
end;
