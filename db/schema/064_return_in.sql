/* Returns from customers (kind 6): the links of their positions to what was
   sold, and their posting, which brings every returned position back into
   stock under an arrival position of the same return. The rights are those
   of the returns' journal: writing the links the insert right, changing them
   the modify right, posting and unposting the post right. */

create exception e_not_return 'Document @1 is not a return from a customer';
create exception e_return_no_rate 'Arrival position @1 of return @2 has no currency rate';

set term ^ ;

/* Refuses unless document awbillid is a return from a customer. */
create procedure sp_doc_check_is_return (awbillid integer) as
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
  execute procedure sp_doc_check_is_return(:wbillid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into retrel (posid, pposid, outposid, dposid) values (:aposid, :apposid, :aoutposid, :adposid);
end^

/* The links of every position of return awbillid go, to be written again. */
create procedure sp_retrel_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_check_is_return(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify');
  delete from retrel r where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid);
end^

/* Return position aposid is back in stock under arrival position adposid. */
create procedure sp_retrel_upd (auserid integer, aposid integer, adposid integer) as
declare wbillid integer;
begin
  select d.wbillid from waybilldet d where d.posid = :aposid into :wbillid;
  execute procedure sp_doc_check_is_return(:wbillid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'post');
  update retrel r set r.dposid = :adposid where r.posid = :aposid;
end^

/* The positions of return awbillid are no longer back in stock. */
create procedure sp_retreld_setnull (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_check_is_return(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  update retrel r set r.dposid = null
  where r.posid in (select d.posid from waybilldet d where d.wbillid = :awbillid);
end^

/* The arrival positions of return awbillid go: its positions that return
   nothing themselves. */
create procedure sp_retddet_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_check_is_return(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  delete from waybilldet d
  where d.wbillid = :awbillid and not exists (select 1 from retrel r where r.posid = d.posid);
end^

/* The arrival positions of return awbillid arrive, on the return's date; each
   must carry the rate of its currency, or its value in stock is unknown. */
create procedure sp_retwmt_ins (auserid integer, awbillid integer) as
declare dposid integer;
begin
  execute procedure sp_doc_check_is_return(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  for select a.posid from retrel r
      join waybilldet d on d.posid = r.posid
      join waybilldet a on a.posid = r.dposid
      where d.wbillid = :awbillid and coalesce(a.onvalue, 0) <= 0
      into :dposid do
    exception e_return_no_rate using (dposid, awbillid);
  execute procedure sp_wmat_return_arrivals(:awbillid);
end^

/* Everything shipped to partner akaid from afromdate to atodate that may
   still come back: one row per posted outgoing waybill position and batch it
   was issued from (sourceid the position, posid the batch), with the amount
   issued from that batch less what the stored returns other than areturnid
   (the return being edited) name of it, the outgoing document and the
   document that brought the batch in; shipments returned in full are left
   out. The rows are
   read in goods and batch order, so that the names of a goods item and the
   figures of a batch are looked up once for all their rows, not row by row.
   The batch's price is a purchase price: withheld from users who may not see
   prices. */
create procedure sp_ret_out_party (auserid integer, akaid integer, afromdate timestamp, atodate timestamp,
                                   areturnid integer)
returns (matimg integer, matid integer, matname type of column materials.name,
         amount type of column wmatturn.amount, msrname type of column measures.shortname,
         widout integer, whnameout type of column warehouse.name, docnumout type of column waybilllist.num,
         ondateout timestamp, priceout type of column waybilldet.price, currid integer,
         currnameout type of column currency.shortname, rateout type of column waybilldet.onvalue,
         ndsout type of column waybilldet.nds, discountout type of column waybilldet.discount,
         sourceid integer, posid integer, docnumin type of column waybilllist.num, ondatein timestamp,
         pricein type of column waybilldet.price, curridin integer, curnamein type of column currency.shortname,
         ratein type of column waybilldet.onvalue, ndsin type of column waybilldet.nds, wtypeout smallint,
         wtypein smallint, wbidout integer, wbidin integer, sn type of column serials.serialno) as
declare seesprices smallint;
declare namedmat integer;
declare namedwid integer;
declare namedcurr integer;
declare readbatch integer;
declare batchcurr integer;
declare batchrate type of column waybilldet.onvalue;
declare indoccurr integer;
declare indocrate type of column waybilldet.onvalue;
declare anyserials boolean;
declare returned type of column wmatturn.amount;
begin
  matimg = 1;
  seesprices = fn_user_sees_prices(:auserid);
  anyserials = exists (select 1 from serials);
  for select d.matid, t.amount, d.wid, w.num, w.ondate, d.price, coalesce(d.currid, w.currid),
             coalesce(d.onvalue, w.onvalue, 1), d.nds, d.discount, d.posid, t.posid, w.wtype, w.wbillid
      from waybilllist w
      join waybilldet d on d.wbillid = w.wbillid
      join wmatturn t on t.sourceid = d.posid and t.turntype = -1
      where w.kaid = :akaid and w.wtype = -1 and w.checked = 1 and w.deleted = 0
        and w.ondate between :afromdate and :atodate
      order by d.matid, t.posid
      into :matid, :amount, :widout, :docnumout, :ondateout, :priceout, :currid, :rateout, :ndsout,
           :discountout, :sourceid, :posid, :wtypeout, :wbidout do
  begin
    select coalesce(sum(rd.amount), 0) from retrel r join waybilldet rd on rd.posid = r.posid
    where r.outposid = :sourceid and r.pposid = :posid and rd.wbillid is distinct from :areturnid
    into :returned;
    amount = amount - returned;
    if (amount <= 0) then
      continue;
    if (matid is distinct from namedmat) then
    begin
      select m.name, ms.shortname from materials m left join measures ms on ms.mid = m.mid
      where m.matid = :matid
      into :matname, :msrname;
      namedmat = matid;
    end
    if (posid is distinct from readbatch) then
    begin
      select b.price, b.currid, b.onvalue, b.nds, bw.num, bw.ondate, bw.wtype, bw.wbillid, bw.currid, bw.onvalue
      from waybilldet b left join waybilllist bw on bw.wbillid = b.wbillid
      where b.posid = :posid
      into :pricein, :batchcurr, :batchrate, :ndsin, :docnumin, :ondatein, :wtypein, :wbidin, :indoccurr,
           :indocrate;
      if (seesprices = 0) then
        pricein = null;
      ratein = coalesce(batchrate, indocrate, 1);
      if (coalesce(batchcurr, indoccurr) is distinct from curridin or readbatch is null) then
      begin
        curridin = coalesce(batchcurr, indoccurr);
        curnamein = null;
        select c.shortname from currency c where c.currid = :curridin into :curnamein;
      end
      readbatch = posid;
    end
    if (widout is distinct from namedwid or namedwid is null) then
    begin
      whnameout = null;
      select wh.name from warehouse wh where wh.wid = :widout into :whnameout;
      namedwid = widout;
    end
    if (currid is distinct from namedcurr or namedcurr is null) then
    begin
      currnameout = null;
      select c.shortname from currency c where c.currid = :currid into :currnameout;
      namedcurr = currid;
    end
    sn = null;
    -- the position's few serial numbers sorted, not the whole table walked in
    -- id order: a position without any sets up no sort, and a database without
    -- any is not searched row by row
    if (anyserials and exists (select 1 from serials s where s.posid = :sourceid)) then
      select first 1 s.serialno from serials s where s.posid = :sourceid
      plan sort (s index (fk_serials_waybilldet))
      order by s.sid
      into :sn;
    suspend;
  end
end^

set term ; ^
