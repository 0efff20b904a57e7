/* Balances and figures derived from documents, kept right in the transaction
   that changes a document.

   Partner balance: positive means we owe the partner, negative that the partner
   owes us. It moves with posted, not deleted documents, in the base currency:
     incoming waybill (1), return from a customer (6)        + summall
     outgoing waybill (-1), return to a supplier (-6)        - summall
     incoming payment (1)                                    + total x rate
     outgoing payment (-1)                                   - total x rate
   Charges and money movements do not touch partners. The start balance
   (kagent.startsaldo at startsaldodate) is where the balance begins.
   kagentsaldo holds the running balance after every moment at which something
   happened to the partner, the start balance's own moment included from the
   partner's insert on; the balance at a moment is the latest row at or
   before it. */

create view v_ka_turns (kaid, ondate, summ) as
select w.kaid, w.ondate,
       iif(w.wtype in (1, 6), w.summall, -w.summall)
from waybilllist w
where w.checked = 1 and w.deleted = 0 and w.kaid is not null and w.wtype in (1, 6, -1, -6)
union all
select p.kaid, p.ondate,
       iif(p.doctype = 1, 1, -1) * cast(cast(p.total as double precision) * p.onvalue as numeric(18,2))
from paydoc p
where p.checked = 1 and p.deleted = 0 and p.kaid is not null and p.doctype in (1, -1);

set term ^ ;

/* Rebuilds the partner's running balance from fromdate on. The partner row is
   locked first, so that two sessions changing one partner's documents take
   turns and the second sees what the first committed. Rows and documents are
   read from a bound date on, through their partner and date indexes, so that
   a change of today does not read the partner's whole history. */
create procedure sp_ka_recalc (kaid integer, fromdate timestamp) as
declare startsaldo numeric(18,4);
declare startdate timestamp;
declare locked integer;
declare saldo numeric(18,4);
declare ondate timestamp;
declare summ numeric(18,4);
declare readfrom timestamp;
begin
  if (kaid is null) then
    exit;
  select kaid, startsaldo, startsaldodate from kagent where kaid = :kaid with lock
  into :locked, :startsaldo, :startdate;
  if (locked is null) then
    exit;
  -- A change at or before the start balance rebuilds the whole history.
  if (fromdate is null or (startdate is not null and fromdate <= startdate)) then
    fromdate = timestamp '0001-01-01 00:00';
  readfrom = iif(startdate is not null and startdate > fromdate, startdate, fromdate);
  delete from kagentsaldo k where k.kaid = :kaid and k.ondate >= :fromdate;
  saldo = null;
  select first 1 k.saldo from kagentsaldo k where k.kaid = :kaid order by k.ondate desc into :saldo;
  if (saldo is null) then
  begin
    saldo = 0;
    if (startdate is not null) then
    begin
      saldo = coalesce(startsaldo, 0);
      insert into kagentsaldo (kaid, ondate, saldo) values (:kaid, :startdate, :saldo);
    end
  end
  for select t.ondate, sum(t.summ) from v_ka_turns t
      where t.kaid = :kaid and t.ondate >= :readfrom
      group by t.ondate
      order by t.ondate
      into :ondate, :summ do
  begin
    saldo = saldo + summ;
    update or insert into kagentsaldo (kaid, ondate, saldo) values (:kaid, :ondate, :saldo) matching (kaid, ondate);
  end
end^

/* The partner's balance at a moment. */
create procedure sp_ka_saldo (kaid integer, ondate timestamp) returns (saldo numeric(18,4)) as
begin
  saldo = null;
  select first 1 k.saldo from kagentsaldo k
  where k.kaid = :kaid and k.ondate <= :ondate
  order by k.ondate desc
  into :saldo;
  saldo = coalesce(saldo, 0);
  suspend;
end^

create trigger trg_waybilllist_ka_saldo for waybilllist active after insert or update or delete position 10 as
begin
  if (updating and old.kaid is not distinct from new.kaid and old.ondate = new.ondate
      and old.checked = new.checked and old.deleted = new.deleted and old.wtype = new.wtype
      and old.summall is not distinct from new.summall) then
    exit;
  if (inserting or updating) then
    execute procedure sp_ka_recalc(new.kaid, iif(updating and old.ondate < new.ondate, old.ondate, new.ondate));
  if (deleting or (updating and old.kaid is distinct from new.kaid)) then
    execute procedure sp_ka_recalc(old.kaid, old.ondate);
end^

create trigger trg_paydoc_ka_saldo for paydoc active after insert or update or delete position 10 as
begin
  if (updating and old.kaid is not distinct from new.kaid and old.ondate = new.ondate
      and old.checked = new.checked and old.deleted = new.deleted and old.doctype = new.doctype
      and old.total = new.total and old.onvalue = new.onvalue) then
    exit;
  if (inserting or updating) then
    execute procedure sp_ka_recalc(new.kaid, iif(updating and old.ondate < new.ondate, old.ondate, new.ondate));
  if (deleting or (updating and old.kaid is distinct from new.kaid)) then
    execute procedure sp_ka_recalc(old.kaid, old.ondate);
end^

create trigger trg_kagent_start_saldo for kagent active after insert or update position 10 as
begin
  if (old.startsaldo is distinct from new.startsaldo or old.startsaldodate is distinct from new.startsaldodate) then
    execute procedure sp_ka_recalc(new.kaid,
      iif(old.startsaldodate is null or new.startsaldodate < old.startsaldodate, new.startsaldodate, old.startsaldodate));
end^

set term ; ^

/* Contract figures in the contract's currency, from the posted documents
   linked to it: shipped goods (what incoming waybills brought for a supplier
   contract, outgoing waybills took for a customer contract, less the returns)
   and payments. paidsumm has the opposite sign of shippedsumm, so a contract is
   fully paid when paidsumm = -shippedsumm. A document in another currency counts
   with its base-currency sum at the contract currency's rate of its date. */
create view v_contract_docs (docid, summ, paid, amount) as
select c.docid,
       iif(w.wtype in (1, -1), 1, -1)
         * iif(w.currid = c.currid, w.summincurr, cast(cast(w.summall as double precision) / coalesce(
             (select first 1 r.onvalue from currencyrate r
              where r.currid = c.currid and r.ondate <= w.ondate order by r.ondate desc), 1) as numeric(18,4))),
       0,
       (select coalesce(sum(d.amount), 0) from waybilldet d where d.wbillid = w.wbillid)
         * iif(w.wtype in (1, -1), 1, -1)
from contracts c
join docsrel l on l.rdocid = c.docid
join waybilllist w on w.docid = l.docid
where w.checked = 1 and w.deleted = 0
  and ((c.doctype = 8 and w.wtype in (1, -6)) or (c.doctype = -8 and w.wtype in (-1, 6)))
union all
select c.docid, 0,
       -iif(p.currid = c.currid, p.total, cast(cast(p.total as double precision) * p.onvalue / coalesce(
             (select first 1 r.onvalue from currencyrate r
              where r.currid = c.currid and r.ondate <= p.ondate order by r.ondate desc), 1) as numeric(18,4))),
       0
from contracts c
join docsrel l on l.rdocid = c.docid
join paydoc p on p.docid = l.docid
where p.checked = 1 and p.deleted = 0
  and ((c.doctype = 8 and p.doctype = -1) or (c.doctype = -8 and p.doctype = 1));

create view v_contracts (docid, shippedsumm, paidsumm, shippedamount, rest, summrest) as
select c.docid,
       coalesce(sum(t.summ), 0),
       coalesce(sum(t.paid), 0),
       coalesce(sum(t.amount), 0),
       c.amount - coalesce(sum(t.amount), 0),
       c.summ - coalesce(sum(t.summ), 0)
from contracts c
left join v_contract_docs t on t.docid = c.docid
group by c.docid, c.amount, c.summ;

/* A contract's status moves only along its transitions: a draft comes into
   force; a contract in force goes back to draft while no document is linked to
   it, is broken, or is fulfilled once shipped and paid in full (to the cent);
   a broken or fulfilled contract comes back into force. */
create exception e_contract_status 'Contract @1 cannot change from status @2 to @3';

set term ^ ;
create trigger trg_contracts_status for contracts active before update position 0 as
begin
  if (new.checked is distinct from old.checked) then
  begin
    if (not ((old.checked = 0 and new.checked = 1)
          or (old.checked = 1 and new.checked in (0, 2, 3))
          or (old.checked in (2, 3) and new.checked = 1))
        or (new.checked = 0 and exists (select 1 from docsrel l where l.rdocid = old.docid))
        or (new.checked = 3 and not exists (
              select 1 from v_contracts v
              where v.docid = old.docid and round(coalesce(v.rest, 0), 2) = 0
                and round(coalesce(v.summrest, 0), 2) = 0
                and round(v.paidsumm, 2) = -round(v.shippedsumm, 2)))) then
      exception e_contract_status using (old.docid, old.checked, new.checked);
  end
end^
set term ; ^

/* Shipped amount of each contract line: the goods of the line in the posted
   documents linked to the contract. */
create view v_contrdet (cdid, shippedamount, remain) as
select cd.cdid,
       coalesce(sum(iif(w.wtype in (1, -1), d.amount, -d.amount)), 0),
       cd.amount - coalesce(sum(iif(w.wtype in (1, -1), d.amount, -d.amount)), 0)
from contrdet cd
join contracts c on c.docid = cd.docid
left join docsrel l on l.rdocid = c.docid
left join waybilllist w on w.docid = l.docid and w.checked = 1 and w.deleted = 0
  and ((c.doctype = 8 and w.wtype in (1, -6)) or (c.doctype = -8 and w.wtype in (-1, 6)))
left join waybilldet d on d.wbillid = w.wbillid and d.matid = cd.matid
group by cd.cdid, cd.amount;

/* Discount-card figures: the positions sold with the card and their total in
   the base currency (posted outgoing waybills less posted returns from
   customers), on top of the figures the card was given when it was issued
   (dcstat). An accumulative card's percent is that of the highest threshold
   its total reached, its own thresholds before its group's; below the first
   threshold, the card's own percent. */
create view v_disccard_turnover (cardid, poscount, total) as
select ap.cardid,
       sum(iif(w.wtype = -1, 1, 0)),
       sum(iif(w.wtype = -1, 1, -1) * coalesce(d.total,
         cast(cast(d.amount as double precision) * d.price * coalesce(d.onvalue, 1) as numeric(18,4))))
from waybilldetap ap
join waybilldet d on d.posid = ap.posid
join waybilllist w on w.wbillid = d.wbillid
where ap.cardid is not null and w.checked = 1 and w.deleted = 0 and w.wtype in (-1, 6)
group by ap.cardid;

create view v_disccards (cardid, poscount, total) as
select c.cardid,
       coalesce(s.poscount, 0) + coalesce(t.poscount, 0),
       coalesce(s.total, 0) + coalesce(t.total, 0)
from disccards c
left join dcstat s on s.cardid = c.cardid
left join v_disccard_turnover t on t.cardid = c.cardid;

set term ^ ;

create procedure sp_dc_percent (cardid integer) returns (onvalue numeric(9,4)) as
declare total numeric(18,4);
declare disctype smallint;
declare grpid integer;
begin
  select c.disctype, c.grpid, c.onvalue, v.total from disccards c join v_disccards v on v.cardid = c.cardid
  where c.cardid = :cardid into :disctype, :grpid, :onvalue, :total;
  if (disctype is distinct from 1) then
  begin
    suspend;
    exit;
  end
  if (exists (select 1 from dcaccum where cardid = :cardid)) then
    select coalesce(
             (select first 1 a.onvalue from dcaccum a where a.cardid = :cardid and a.treshold <= :total
              order by a.treshold desc),
             :onvalue)
    from rdb$database into :onvalue;
  else
    select coalesce(
             (select first 1 a.onvalue from dcgaccum a where a.grpid = :grpid and a.treshold <= :total
              order by a.treshold desc),
             :onvalue)
    from rdb$database into :onvalue;
  suspend;
end^

set term ; ^

/* What the payments linked to a waybill-type document (waybillpay) paid of it,
   in the base currency: its posted payments that are not deleted, each total
   at its rate rounded to cents. */
create view v_waybill_paid (wbillid, summpay) as
select wp.wbillid, sum(cast(cast(p.total as double precision) * p.onvalue as numeric(18,2)))
from waybillpay wp
join paydoc p on p.paydocid = wp.paydocid
where p.checked = 1 and p.deleted = 0
group by wp.wbillid;
