/* The kept stock of every place with open batches, and the kept price rules,
   worked out from the database's batches and rules. */

execute block as
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  insert into wmatstock (wid, matid, remain, rsv, ordered, orsv, onhandvalue)
  select b.openwid, b.matid,
         sum(iif(b.expected > 0, 0, b.arrived - b.issued)),
         sum(iif(b.expected > 0, 0, b.reserved)),
         sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)),
         sum(iif(b.expected > 0, b.reserved, 0)),
         sum(iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)))
  from wmatbatch b
  where b.openwid is not null
    and not exists (select 1 from wmatstock s where s.wid = b.openwid and s.matid = b.matid)
  group by b.openwid, b.matid^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

execute procedure sp_mat_rules_keep_all;
