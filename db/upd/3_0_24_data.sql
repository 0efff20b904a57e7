/* The partners stored with a start balance whose kept balance lacks it are
   worked out again. */

execute block as
declare kaid integer^
begin
  for select ka.kaid from kagent ka
      where ka.startsaldodate is not null
        and not exists (select 1 from kagentsaldo k where k.kaid = ka.kaid and k.ondate = ka.startsaldodate)
      into :kaid do
    execute procedure sp_ka_recalc(:kaid, null)^
end;
