/* The partner's shipped goods: a database without serial numbers is not
   searched for them row by row. */

/* Everything shipped to partner akaid from afromdate to atodate: one row per
   posted outgoing waybill position and batch it was issued from (sourceid the
   position, posid the batch), with the amount issued from that batch, the
   outgoing document and the document that brought the batch in. The rows are
   read in goods and batch order, so that the names of a goods item and the
   figures of a batch are looked up once for all their rows, not row by row.
   The batch's price is a purchase price: withheld from users who may not see
   prices. */
create or alter procedure sp_ret_out_party (auserid integer, akaid integer, afromdate timestamp, atodate timestamp)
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
declare seesprices smallint^
declare namedmat integer^
declare namedwid integer^
declare namedcurr integer^
declare readbatch integer^
declare batchcurr integer^
declare batchrate type of column waybilldet.onvalue^
declare indoccurr integer^
declare indocrate type of column waybilldet.onvalue^
declare anyserials boolean^
begin
  matimg = 1^
  seesprices = fn_user_sees_prices(:auserid)^
  anyserials = exists (select 1 from serials)^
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
    if (matid is distinct from namedmat) then
    begin
      select m.name, ms.shortname from materials m left join measures ms on ms.mid = m.mid
      where m.matid = :matid
      into :matname, :msrname^
      namedmat = matid^
    end
    if (posid is distinct from readbatch) then
    begin
      select b.price, b.currid, b.onvalue, b.nds, bw.num, bw.ondate, bw.wtype, bw.wbillid, bw.currid, bw.onvalue
      from waybilldet b left join waybilllist bw on bw.wbillid = b.wbillid
      where b.posid = :posid
      into :pricein, :batchcurr, :batchrate, :ndsin, :docnumin, :ondatein, :wtypein, :wbidin, :indoccurr,
           :indocrate^
      if (seesprices = 0) then
        pricein = null^
      ratein = coalesce(batchrate, indocrate, 1)^
      if (coalesce(batchcurr, indoccurr) is distinct from curridin or readbatch is null) then
      begin
        curridin = coalesce(batchcurr, indoccurr)^
        curnamein = null^
        select c.shortname from currency c where c.currid = :curridin into :curnamein^
      end
      readbatch = posid^
    end
    if (widout is distinct from namedwid or namedwid is null) then
    begin
      whnameout = null^
      select wh.name from warehouse wh where wh.wid = :widout into :whnameout^
      namedwid = widout^
    end
    if (currid is distinct from namedcurr or namedcurr is null) then
    begin
      currnameout = null^
      select c.shortname from currency c where c.currid = :currid into :currnameout^
      namedcurr = currid^
    end
    sn = null^
    -- the position's few serial numbers sorted, not the whole table walked in
    -- id order: a position without any sets up no sort, and a database without
    -- any is not searched row by row
    if (anyserials and exists (select 1 from serials s where s.posid = :sourceid)) then
      select first 1 s.serialno from serials s where s.posid = :sourceid
      plan sort (s index (fk_serials_waybilldet))
      order by s.sid
      into :sn^
    suspend^
  end
end;
