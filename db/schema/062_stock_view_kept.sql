set term ^ ;

/* Whether the stock view's list of these arguments (see sp_wmat_view) is the
   kept stock of its goods as it stands (wmatstock), which a plain select reads
   many times faster than the procedure works it out: at one warehouse, of
   every group, from any partner, without used-up batches or goods with
   nothing, with nothing of this transaction's own not yet settled and no turn
   after aondate to take back. One row: kept 1 or 0, the warehouse when 1,
   whether auserid sees prices and the price types' rules (wmat_grprules)
   when so; no row when the kept stock is the answer but auserid may not work
   at that warehouse. */
create procedure sp_wmat_view_kept (aondate timestamp, agrpid integer, awid integer, akaid integer,
                                    agetempty smallint, ashowall smallint, agrp varchar(8000), auserid integer)
returns (kept smallint, wid integer, seesprices smallint, typeprices varchar(500)) as
begin
  kept = iif(coalesce(awid, 0) > 0 and coalesce(agrpid, 0) <= 0 and coalesce(agrp, '') = ''
             and coalesce(akaid, 0) <= 0 and coalesce(agetempty, 0) = 0 and coalesce(ashowall, 0) = 0
             and not exists (select 1 from wmat_touched)
             and not exists (select 1 from wmatturn t where t.ondate > :aondate and t.turntype in (1, 3, -1)),
             1, 0);
  if (kept = 1 and auserid <> 0
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit;
  wid = iif(kept = 1, awid, null);
  seesprices = fn_user_sees_prices(auserid);
  if (seesprices = 1) then
    typeprices = (select r.prices from wmat_grprules r where r.grpid = 0);
  suspend;
end^

set term ; ^
