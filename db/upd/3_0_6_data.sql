/* The kept figures of every batch worked out again from its turns, through the
   recalculation of the stock actions. Each batch row is made anew, so it takes
   its position's purchase price and rate as a batch made by a commit does. */
execute block as
declare matid integer^
begin
  delete from wmatbatch^
  for select distinct t.matid from wmatturn t into :matid do
    execute procedure sp_wmat_recalc_mat(:matid)^
end;
