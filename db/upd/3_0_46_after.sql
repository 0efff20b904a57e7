/* What the baseline works out with the code of the build, once it is in
   place. Each statement can run again: a figure that is right stays so.

   A batch of goods whose row lacks its position's purchase price or rate
   (made before the batches kept them) is made anew from its turns, as a
   commit makes it, under the name of the stock's own writer. */
execute block as
declare matid integer^
declare done integer^
begin
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  for select distinct b.matid from wmatbatch b join waybilldet d on d.posid = b.posid
      where b.price is distinct from d.price or b.onvalue is distinct from d.onvalue
      into :matid do
  begin
    delete from wmatbatch b where b.matid = :matid^
    execute procedure sp_wmat_recalc_mat(:matid)^
  end
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', null)^
end;

/* The kept stock of every place that had a batch, and the kept price rules. */
execute procedure sp_wmat_stock_fill;
execute procedure sp_mat_rules_keep_all;

/* The balance of a partner stored with a start balance that it lacks. */
execute block as
declare kaid integer^
begin
  for select ka.kaid from kagent ka
      where ka.startsaldodate is not null
        and not exists (select 1 from kagentsaldo k where k.kaid = ka.kaid and k.ondate = ka.startsaldodate)
      into :kaid do
    execute procedure sp_ka_recalc(:kaid, null)^
end;

/* What the posted payments paid of each document, where the kept figure differs. */
execute block as
declare wbillid integer^
begin
  for select v.wbillid from v_waybill_paid v left join waybillpaid p on p.wbillid = v.wbillid
      where v.summpay <> coalesce(p.summpay, 0)
      union
      select p.wbillid from waybillpaid p
      where not exists (select 1 from v_waybill_paid v where v.wbillid = p.wbillid)
      into :wbillid do
    execute procedure sp_waybill_paid_recalc(:wbillid)^
end;

/* The ids of contract lines past those stored. */
execute block as
declare last integer^
begin
  select coalesce(max(cdid), 0) from contrdet into :last^
  execute procedure sp_seq_past('GEN_CONTRDET', :last)^
end;
