/* Returns from customers (kind 6): the links of their positions to what was
   sold, and their posting, which brings every returned position back into
   stock under an arrival position of the same return. The rights are those
   of the returns' journal: writing the links the insert right, changing them
   the modify right, posting and unposting the post right. */

create exception e_not_return 'Document @1 is not a return from a customer';
create exception e_return_no_rate 'Arrival position @1 of return @2 has no currency rate';

set term ^ ;

/* Refuses unless document awbillid is a return from a customer. */
create procedure sp_doc_return_check (awbillid integer) as
declare wtype smallint;
begin
  select w.wtype from waybilllist w where w.wbillid = :awbillid into :wtype;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  if (wtype <> 6) then
    exception e_not_return using (awbillid);
end^

/* Return position aposid gives back what sale position aoutposid took from
   batch apposid. */
create procedure sp_retrel_ins (auserid integer, aposid integer, apposid integer, aoutposid integer,
                                adposid integer) as
declare wbillid integer;
begin
  select d.wbillid from waybilldet d where d.posid = :aposid into :wbillid;
  execute procedure sp_doc_return_check(:wbillid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into retrel (posid, pposid, outposid, dposid) values (:aposid, :apposid, :aoutposid, :adposid);
end^

/* The links of every position of return awbillid go, to be written again. */
create procedure sp_retrel_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify');
  delete from retrel r where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid);
end^

/* Return position aposid is back in stock under arrival position adposid. */
create procedure sp_retrel_upd (auserid integer, aposid integer, adposid integer) as
declare wbillid integer;
begin
  select d.wbillid from waybilldet d where d.posid = :aposid into :wbillid;
  execute procedure sp_doc_return_check(:wbillid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'post');
  update retrel r set r.dposid = :adposid where r.posid = :aposid;
end^

/* The positions of return awbillid are no longer back in stock. */
create procedure sp_retreld_setnull (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  update retrel r set r.dposid = null
  where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid);
end^

/* The arrival positions of return awbillid go: its positions that return
   nothing themselves. */
create procedure sp_retddet_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_return_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  delete from waybilldet d
  where d.wbillid = :awbillid and not exists (select 1 from retrel r where r.posid = d.posid);
end^

/* The arrival positions of return awbillid arrive, on the return's date; each
   must carry the rate of its currency, or its value in stock is unknown. */
create procedure sp_retwmt_ins (auserid integer, awbillid integer) as
declare dposid integer;
begin
  execute procedure sp_doc_return_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  for select a.posid from retrel r
      join waybilldet d on d.posid = r.posid
      join waybilldet a on a.posid = r.dposid
      where d.wbillid = :awbillid and coalesce(a.onvalue, 0) <= 0
      into :dposid do
    exception e_return_no_rate using (dposid, awbillid);
  execute procedure sp_wmat_return_arrivals(:awbillid);
end^

set term ; ^
