/* Every database made before the upgrade steps existed carries version 3.0.0,
   whatever its build. The steps from 3.0.0 find out from the system tables what
   such a database has already and add only what it lacks. A database of the
   builds before stock was kept per batch (no table wmatbatch) is too far from
   the current schema: it is refused here, and this file's transaction takes
   back the exception with everything else. */
create or alter exception e_upgrade_too_old
  'This database was made before stock was kept per batch and cannot be upgraded: make the database again';

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMATBATCH')) then
    exception e_upgrade_too_old^
end;
