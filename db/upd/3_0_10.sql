/* The stock of every goods item read inside a transaction counts what the
   transaction itself changed as the stock view does, so that a batch it
   turned from expected to arrived, or back, counts once, as what it is now. */

create or alter procedure sp_wmat_rest_all (aondate timestamp, awid integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
begin
  if (coalesce(awid, -1) = -1) then
  begin
    for select r.matid, sum(r.remain), sum(r.rsv), sum(r.ordered), sum(r.orsv)
        from warehouse w
        join sp_wmat_rest_all(:aondate, w.wid) r on 1 = 1
        group by r.matid
        into :matid, :remain, :rsv, :ordered, :orsv do
      suspend^
    exit^
  end
  for select f.matid, sum(f.remain), sum(f.rsv), sum(f.ordered), sum(f.orsv)
      from (select b.matid,
                   iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
                   iif(b.expected > 0, 0, b.reserved) as rsv,
                   iif(b.expected > 0, b.arrived + b.expected - b.issued, 0) as ordered,
                   iif(b.expected > 0, b.reserved, 0) as orsv
            from wmatbatch b
            where b.openwid = :awid
            union all
            select o.matid, o.remain, o.rsv, o.ordered, o.orsv
            from sp_wmat_view_own(null, :awid, :awid) o
            union all
            select t.matid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0), 0, iif(t.turntype = 3, -t.amount, 0), 0
            from wmatturn t
            where t.wid = :awid and t.ondate > :aondate and t.turntype in (1, 3, -1)) f
      group by f.matid
      into :matid, :remain, :rsv, :ordered, :orsv do
    suspend^
end;
