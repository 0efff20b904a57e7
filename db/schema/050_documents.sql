/* Documents: the global document register, contracts, waybill-type documents
   (every DocKind kept in waybilllist), their positions and everything that hangs
   off a position, links between documents, tax waybills and payments.
   Keys come from the application server's id counter, except the global docid. */

/* Document numbers, one sequence per numbering kind. */
create sequence gen_wbin;
create sequence gen_wbout;
create sequence gen_wbmove;
create sequence gen_pdin;
create sequence gen_pdout;
create sequence gen_taxwb;
create sequence gen_ao;
create sequence gen_wbrest;
create sequence gen_writeoff;
create sequence gen_pdcharge;
create sequence gen_inv;
create sequence gen_returnout;
create sequence gen_returnin;
create sequence gen_contrin;
create sequence gen_controut;
create sequence gen_warranty;
create sequence gen_invoice;
create sequence gen_orderin;
create sequence gen_orderout;

create sequence gen_docid;
create sequence gen_contrdet;

create exception e_doc_no_row 'The document @1 does not exist';
create exception e_pos_id_taken 'Position id @1 is already used by @2';
create exception e_doc_id_taken 'Document id @1 belongs to another document';

/* One row per document of any kind, so that links, history and journals can
   name every document by one id. doctype is the DocKind of what it stands for:
   waybill kinds as in waybilllist.wtype, 3 / -3 payments, -7 tax waybills,
   8 / -8 contracts. Rows are made and removed with their documents. */
create table docs (
  docid d_id not null,
  doctype d_kind not null,
  constraint pk_docs primary key (docid)
);

/* Contracts with suppliers (8) and customers (-8). The shipped and paid figures
   are computed from the linked documents (v_contracts), never stored. */
create table contracts (
  docid d_id not null,
  doctype d_kind not null,
  pdocid d_id,
  kaid d_id,
  ondate timestamp,
  todate timestamp,
  num varchar(20),
  defnum integer,
  checked d_kind default 0 not null,
  deleted d_flag,
  fpath d_text,
  notes d_text,
  currid d_id,
  personid d_id,
  summ d_money,
  amount d_amount,
  ismanualsumm d_flag,
  ismanualamount d_flag,
  isexternal d_flag,
  constraint pk_contracts primary key (docid),
  constraint fk_contracts_docs foreign key (docid) references docs (docid) on delete cascade,
  constraint fk_contracts_kagent foreign key (kaid) references kagent (kaid),
  constraint fk_contracts_person foreign key (personid) references kagent (kaid),
  constraint fk_contracts_currency foreign key (currid) references currency (currid),
  constraint ck_contracts_doctype check (doctype in (8, -8)),
  constraint ck_contracts_checked check (checked between 0 and 3)
);

create index ix_contracts_ondate on contracts (ondate);

create table contrdet (
  cdid d_id not null,
  docid d_id not null,
  matid d_id not null,
  amount d_amount,
  price d_price,
  currid d_id,
  nds d_percent,
  constraint pk_contrdet primary key (cdid),
  constraint fk_contrdet_contracts foreign key (docid) references contracts (docid) on delete cascade,
  constraint fk_contrdet_materials foreign key (matid) references materials (matid),
  constraint fk_contrdet_currency foreign key (currid) references currency (currid)
);

/* Every waybill-type document: wtype is its DocKind. summall is the total in
   the base currency, summincurr in the document's currency. checked: 0 not
   posted, 1 posted; orders 0 open, 1 executed, 2 shipped but not posted;
   invoices 0 not, 1 partly, 2 fully shipped. shipdocid is the invoice or
   order an outgoing waybill ships (null: none); todate is a date of the
   document's own, an order's end date for one. summall feeds the partner's
   balance, so a document without a sum counts 0. */
create table waybilllist (
  wbillid d_id not null,
  docid d_id not null,
  wtype d_kind not null,
  num varchar(20),
  defnum integer,
  ondate timestamp not null,
  kaid d_id,
  entid d_id,
  currid d_id,
  onvalue d_rate,
  attnum varchar(15),
  attdate timestamp,
  reason d_text,
  notes d_text,
  personid d_id,
  received varchar(64),
  checked d_kind default 0 not null,
  deleted d_flag,
  summall d_money default 0 not null,
  summincurr d_money,
  nds d_percent,
  todate timestamp,
  shipdocid d_id,
  constraint pk_waybilllist primary key (wbillid),
  constraint uq_waybilllist_docid unique (docid),
  constraint fk_waybilllist_docs foreign key (docid) references docs (docid) on delete cascade,
  constraint fk_waybilllist_kagent foreign key (kaid) references kagent (kaid),
  constraint fk_waybilllist_ent foreign key (entid) references kagent (kaid),
  constraint fk_waybilllist_person foreign key (personid) references kagent (kaid),
  constraint fk_waybilllist_currency foreign key (currid) references currency (currid),
  constraint ck_waybilllist_wtype check (wtype in (1, -1, 2, 4, 5, -5, 6, -6, 7, -9, 16, -16)),
  constraint ck_waybilllist_onvalue check (onvalue is null or onvalue > 0)
);

-- The journals read a kind's documents of a period in date order through it, without a sort.
create index ix_waybilllist_wtype_ondate_id on waybilllist (wtype, ondate, wbillid);
create index ix_waybilllist_kaid_ondate on waybilllist (kaid, ondate);
create index ix_waybilllist_ondate on waybilllist (ondate);

/* The triggers of waybilllist, in the order they fire, each made in the file
   of what it guards:
   - trg_waybilllist_docid (before insert, below): the document's global id
     from the register docs, and an empty sum stored as 0;
   - trg_waybilllist_keep_docid (before update, below): the global id stays,
     the register follows a change of kind, and an empty sum is stored as 0;
   - trg_waybilllist_inv_made (before update, 068_inventory): an inventory that
     documents were made from is neither posted nor unposted;
   - trg_waybilllist_unregister (after delete, below): the document's row of
     the register goes with it;
   - trg_waybilllist_stock (after insert or update, 060_stock): the stock turns
     are checked against a changed document at the commit, and follow its date;
   - trg_waybilllist_ka_saldo (after insert, update or delete, 110_balances):
     the partner's balance is rebuilt from the date that changed;
   - trg_waybilllist_operlog (after insert, update or delete, 120_operlog): the
     operation log. */

/* Positions of goods. A position of an incoming-type document (incoming
   waybill, opening balance, a movement's position once posted, the arrival
   position of a return) is a batch: stock turns name it in posid. wbillid is
   cleared, not deleted, when a movement, write-off or return to a supplier is
   deleted (the recycle bin keeps what it held). Some kinds reuse columns:
   an inventory keeps the counted amount in discount and the real price in nds. */
create table waybilldet (
  posid d_id not null,
  wbillid d_id,
  matid d_id not null,
  wid d_id,
  amount d_amount default 0 not null,
  price d_price,
  baseprice d_price,
  discount d_amount,
  nds d_price,
  currid d_id,
  onvalue d_rate,
  ondate timestamp,
  ptypeid d_id,
  num integer,
  total d_money,
  checked d_kind default 0 not null,
  constraint pk_waybilldet primary key (posid),
  constraint fk_waybilldet_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_waybilldet_materials foreign key (matid) references materials (matid),
  constraint fk_waybilldet_warehouse foreign key (wid) references warehouse (wid),
  constraint fk_waybilldet_currency foreign key (currid) references currency (currid),
  constraint fk_waybilldet_pricetypes foreign key (ptypeid) references pricetypes (ptypeid),
  constraint ck_waybilldet_amount check (amount >= 0)
);

/* Which warehouses a document's goods lie in, read for every call that changes it. */
create index ix_waybilldet_doc_wh on waybilldet (wbillid, wid);

/* Positions of services. Their ids share one id space with goods positions:
   journals list both kinds keyed by posid. */
create table waybillsvc (
  posid d_id not null,
  wbillid d_id,
  svcid d_id not null,
  amount d_amount default 0 not null,
  price d_price,
  norm d_amount,
  discount d_amount,
  nds d_percent,
  currid d_id,
  num integer,
  personid d_id,
  svctoprice d_flag,
  constraint pk_waybillsvc primary key (posid),
  constraint fk_waybillsvc_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_waybillsvc_services foreign key (svcid) references services (svcid),
  constraint fk_waybillsvc_currency foreign key (currid) references currency (currid),
  constraint fk_waybillsvc_person foreign key (personid) references kagent (kaid)
);

set term ^ ;

create trigger trg_waybilldet_id_space for waybilldet active before insert or update position 0 as
begin
  if (exists (select 1 from waybillsvc where posid = new.posid)) then
    exception e_pos_id_taken using (new.posid, 'a service position');
end^

create trigger trg_waybillsvc_id_space for waybillsvc active before insert or update position 0 as
begin
  if (exists (select 1 from waybilldet where posid = new.posid)) then
    exception e_pos_id_taken using (new.posid, 'a goods position');
end^

set term ; ^

/* Additional properties of a position: origin papers, warranty and the
   discount card of a sale or return; on supply-request lines certnum holds who
   saved last and notes the remark. */
create table waybilldetap (
  posid d_id not null,
  producer d_text,
  certnum varchar(128),
  gtd varchar(64),
  certdate timestamp,
  cardid d_id,
  warrantyperiod integer,
  warrantyperiodtype d_kind,
  notes d_text,
  constraint pk_waybilldetap primary key (posid),
  constraint fk_waybilldetap_waybilldet foreign key (posid) references waybilldet (posid) on delete cascade,
  constraint fk_waybilldetap_disccards foreign key (cardid) references disccards (cardid)
);

/* Further taxes of a position (rates only; amounts are computed). */
create table waybilldettaxes (
  posid d_id not null,
  taxid d_id not null,
  onvalue d_percent not null,
  constraint pk_waybilldettaxes primary key (posid, taxid),
  constraint fk_waybilldettaxes_waybilldet foreign key (posid) references waybilldet (posid) on delete cascade,
  constraint fk_waybilldettaxes_taxes foreign key (taxid) references taxes (taxid)
);

/* Serial numbers of a position, all in one text ("a; b; c"). */
create table serials (
  sid d_id not null,
  posid d_id not null,
  serialno varchar(1000),
  constraint pk_serials primary key (sid),
  constraint fk_serials_waybilldet foreign key (posid) references waybilldet (posid) on delete cascade
);

/* Warehouses of a movement (source and destination), of a write-off and of an
   inventory (source only). */
create table waybillmove (
  wbillid d_id not null,
  sourcewid d_id,
  destwid d_id,
  personid d_id,
  constraint pk_waybillmove primary key (wbillid),
  constraint fk_waybillmove_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_waybillmove_source foreign key (sourcewid) references warehouse (wid),
  constraint fk_waybillmove_dest foreign key (destwid) references warehouse (wid),
  constraint fk_waybillmove_person foreign key (personid) references kagent (kaid)
);

/* The commission of a write-off or inventory: num 0 chairman, 1 to 3 members. */
create table wocommission (
  wbillid d_id not null,
  num d_kind not null,
  kaid d_id not null,
  constraint pk_wocommission primary key (wbillid, num),
  constraint fk_wocommission_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_wocommission_kagent foreign key (kaid) references kagent (kaid),
  constraint ck_wocommission_num check (num between 0 and 3)
);

/* Links between documents by their global ids: docid was made from, ships,
   pays or belongs to rdocid (a waybill and its order or invoice, a document and
   its contract, an inventory and the write-off or opening balance made from it,
   a waybill and its taxed invoice, a tax waybill and its source, a payment and
   its contract). The kind of each side is docs.doctype. */
create table docsrel (
  docid d_id not null,
  rdocid d_id not null,
  constraint pk_docsrel primary key (docid, rdocid),
  constraint fk_docsrel_doc foreign key (docid) references docs (docid) on delete cascade,
  constraint fk_docsrel_rdoc foreign key (rdocid) references docs (docid) on delete cascade,
  constraint ck_docsrel_not_self check (docid <> rdocid)
);

/* A waybill position taken from an order (cposid) and the copy the order keeps
   (posid). */
create table posrel (
  posid d_id not null,
  cposid d_id not null,
  constraint pk_posrel primary key (posid, cposid),
  constraint fk_posrel_pos foreign key (posid) references waybilldet (posid) on delete cascade,
  constraint fk_posrel_cpos foreign key (cposid) references waybilldet (posid) on delete cascade
);

/* A position of a return from a customer: the batch the goods had been shipped
   from (pposid), the outgoing position that shipped them (outposid) and, once
   posted, the arrival position under which they are in stock again (dposid). */
create table retrel (
  posid d_id not null,
  pposid d_id not null,
  outposid d_id not null,
  dposid d_id,
  constraint pk_retrel primary key (posid),
  constraint fk_retrel_pos foreign key (posid) references waybilldet (posid) on delete cascade,
  constraint fk_retrel_ppos foreign key (pposid) references waybilldet (posid),
  constraint fk_retrel_outpos foreign key (outposid) references waybilldet (posid),
  constraint fk_retrel_dpos foreign key (dposid) references waybilldet (posid) on delete set null
);

/* The invoice or order line (accposid) that a waybill position (posid) ships;
   service lines link waybillsvc rows the same way. */
create table accoutposrel (
  posid d_id not null,
  accposid d_id not null,
  constraint pk_accoutposrel primary key (posid, accposid),
  constraint fk_accoutposrel_pos foreign key (posid) references waybilldet (posid) on delete cascade,
  constraint fk_accoutposrel_accpos foreign key (accposid) references waybilldet (posid) on delete cascade
);

create table accoutsvcrel (
  posid d_id not null,
  accposid d_id not null,
  constraint pk_accoutsvcrel primary key (posid, accposid),
  constraint fk_accoutsvcrel_pos foreign key (posid) references waybillsvc (posid) on delete cascade,
  constraint fk_accoutsvcrel_accpos foreign key (accposid) references waybillsvc (posid) on delete cascade
);

/* What the waybills that ship an invoice or order took of each of its goods
   and service lines (accposid): one row per waybill position, with the
   waybill and whether it is posted. */
create view v_accpos_taken (accposid, wbillid, checked, amount) as
select r.accposid, w.wbillid, w.checked, d.amount
from accoutposrel r
join waybilldet d on d.posid = r.posid
join waybilllist w on w.wbillid = d.wbillid
union all
select r.accposid, w.wbillid, w.checked, s.amount
from accoutsvcrel r
join waybillsvc s on s.posid = r.posid
join waybilllist w on w.wbillid = s.wbillid;

/* The goods positions of documents as their dialogs and journals take them:
   with the goods' name, measure, group, figures (cf1..cf5), archived mark and
   serial tracking (bysn), the warehouse, the currency (the document's unless
   the position has its own), the additional properties and the first serial
   number. checked is the position's own mark (an inventory's user mark).
   Every provider that reads positions with these reads them here. */
create view v_waybilldet_rows (posid, wbillid, wtype, matid, wid, amount, price, baseprice, discount, nds, currid,
                               onvalue, ondate, ptypeid, num, total, checked, matname, msrname, artikul, barcode,
                               grpid, archived, cf1, cf2, cf3, cf4, cf5, bysn, whname, currname, producer, gtd,
                               certnum, certdate, cardid, warrantyperiod, warrantyperiodtype, notes, sn) as
select d.posid, d.wbillid, w.wtype, d.matid, d.wid, d.amount, d.price, d.baseprice, d.discount, d.nds,
       coalesce(d.currid, w.currid), coalesce(d.onvalue, w.onvalue, 1), d.ondate, d.ptypeid, d.num, d.total,
       d.checked, m.name, ms.shortname, m.artikul, m.barcode, m.grpid, coalesce(m.archived, 0), m.cf1, m.cf2, m.cf3,
       m.cf4, m.cf5, coalesce(m.serials, 0), wh.name, c.shortname, ap.producer, ap.gtd, ap.certnum, ap.certdate,
       ap.cardid, ap.warrantyperiod, ap.warrantyperiodtype, ap.notes,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid)
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = coalesce(d.currid, w.currid)
left join waybilldetap ap on ap.posid = d.posid;

/* Parties of a taxed invoice: consignor, consignee and the addresses printed. */
create table invoiceparams (
  wbillid d_id not null,
  shipentid d_id,
  shipkaid d_id,
  entaddrid d_id,
  kaaddrid d_id,
  shipentaddrid d_id,
  shipkaaddrid d_id,
  constraint pk_invoiceparams primary key (wbillid),
  constraint fk_invoiceparams_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_invoiceparams_shipent foreign key (shipentid) references kagent (kaid),
  constraint fk_invoiceparams_shipka foreign key (shipkaid) references kagent (kaid),
  constraint fk_invoiceparams_entaddr foreign key (entaddrid) references kaaddr (addrid) on delete set null,
  constraint fk_invoiceparams_kaaddr foreign key (kaaddrid) references kaaddr (addrid) on delete set null,
  constraint fk_invoiceparams_shipentaddr foreign key (shipentaddrid) references kaaddr (addrid) on delete set null,
  constraint fk_invoiceparams_shipkaaddr foreign key (shipkaaddrid) references kaaddr (addrid) on delete set null
);

/* Warranty cards: one per outgoing waybill, with a line per position that has a
   warranty period. */
create table warrantydocs (
  wdocid d_id not null,
  wbillid d_id not null,
  num varchar(20),
  constraint pk_warrantydocs primary key (wdocid),
  constraint uq_warrantydocs_wbillid unique (wbillid),
  constraint fk_warrantydocs_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade
);

create table warrantydet (
  wdocid d_id not null,
  posid d_id not null,
  constraint pk_warrantydet primary key (wdocid, posid),
  constraint fk_warrantydet_warrantydocs foreign key (wdocid) references warrantydocs (wdocid) on delete cascade,
  constraint fk_warrantydet_waybilldet foreign key (posid) references waybilldet (posid) on delete cascade
);

/* Tax waybills: their own documents, not kept in waybilllist. checked is a
   mark only; they move no stock. */
create table taxwb (
  twbid d_id not null,
  docid d_id not null,
  kaid d_id,
  ondate timestamp not null,
  num varchar(20),
  defnum integer,
  addcharges d_money,
  discount d_percent,
  summall d_money,
  condition d_text,
  form d_text,
  personid d_id,
  nds d_percent,
  checked d_kind default 0 not null,
  deleted d_flag,
  constraint pk_taxwb primary key (twbid),
  constraint uq_taxwb_docid unique (docid),
  constraint fk_taxwb_docs foreign key (docid) references docs (docid) on delete cascade,
  constraint fk_taxwb_kagent foreign key (kaid) references kagent (kaid),
  constraint fk_taxwb_person foreign key (personid) references kagent (kaid)
);

create index ix_taxwb_ondate on taxwb (ondate);

create table taxwbdet (
  twbdetid d_id not null,
  twbid d_id not null,
  matid d_id not null,
  amount d_amount,
  price d_price,
  ondate timestamp,
  constraint pk_taxwbdet primary key (twbdetid),
  constraint fk_taxwbdet_taxwb foreign key (twbid) references taxwb (twbid) on delete cascade,
  constraint fk_taxwbdet_materials foreign key (matid) references materials (matid)
);

/* Payments and money movements. doctype: 1 incoming, -1 outgoing, -2 charge,
   -3/3 move out of / into a place, -4/4 conversion, -5/5 cash with charge,
   6 adjustment. The rows of one money movement share operid. ptypeid 1 is
   cash (cashid), 2 cashless (accid, an own bank account). onvalue is the rate
   of the payment's currency: a payment without a rate cannot be stored. */
create table paydoc (
  paydocid d_id not null,
  docid d_id not null,
  operid d_id,
  doctype d_kind not null,
  ondate timestamp not null,
  docnum varchar(20),
  kaid d_id,
  ptypeid d_id not null,
  ctypeid d_id,
  currid d_id not null,
  onvalue d_rate not null,
  total d_money not null,
  mpersonid d_id,
  cashid d_id,
  accid d_id,
  checked d_kind default 0 not null,
  withnds d_flag,
  notes d_text,
  reason d_text,
  deleted d_flag,
  constraint pk_paydoc primary key (paydocid),
  constraint uq_paydoc_docid unique (docid),
  constraint fk_paydoc_docs foreign key (docid) references docs (docid) on delete cascade,
  constraint fk_paydoc_kagent foreign key (kaid) references kagent (kaid),
  constraint fk_paydoc_paytype foreign key (ptypeid) references paytype (ptypeid),
  constraint fk_paydoc_chargetype foreign key (ctypeid) references chargetype (ctypeid),
  constraint fk_paydoc_currency foreign key (currid) references currency (currid),
  constraint fk_paydoc_person foreign key (mpersonid) references kagent (kaid),
  constraint fk_paydoc_cashdesks foreign key (cashid) references cashdesks (cashid),
  constraint fk_paydoc_agentaccount foreign key (accid) references agentaccount (accid),
  constraint ck_paydoc_doctype check (doctype in (1, -1, -2, 3, -3, 4, -4, 5, -5, 6)),
  constraint ck_paydoc_onvalue check (onvalue > 0)
);

create index ix_paydoc_kaid_ondate on paydoc (kaid, ondate);
create index ix_paydoc_ondate on paydoc (ondate);
create index ix_paydoc_operid on paydoc (operid);

/* A payment linked to the document it pays (a waybill-type document). */
create table waybillpay (
  wbillid d_id not null,
  paydocid d_id not null,
  constraint pk_waybillpay primary key (wbillid, paydocid),
  constraint fk_waybillpay_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_waybillpay_paydoc foreign key (paydocid) references paydoc (paydocid) on delete cascade
);

set term ^ ;

/* A contract line without an id takes the next one of its sequence; one given
   its id moves the sequence past it. */
create trigger trg_contrdet_id for contrdet active before insert position 0 as
begin
  if (new.cdid is null) then
    new.cdid = next value for gen_contrdet;
  else
    execute procedure sp_seq_past('GEN_CONTRDET', new.cdid);
end^

/* A register row given its id by whoever copies it moves the sequence past it. */
create trigger trg_docs_id for docs active before insert position 0 as
begin
  if (new.docid is null) then
    new.docid = next value for gen_docid;
  else
    execute procedure sp_seq_past('GEN_DOCID', new.docid);
end^

/* Every document gets its global id on insert and gives it back on delete. */
create procedure sp_doc_register (doctype smallint) returns (docid integer) as
begin
  insert into docs (doctype) values (:doctype) returning docid into :docid;
  suspend;
end^

create trigger trg_waybilllist_docid for waybilllist active before insert position 0 as
begin
  select docid from sp_doc_register(new.wtype) into new.docid;
  new.summall = coalesce(new.summall, 0);
end^

create trigger trg_waybilllist_keep_docid for waybilllist active before update position 0 as
begin
  new.docid = old.docid;
  new.summall = coalesce(new.summall, 0);
  if (new.wtype <> old.wtype) then
    update docs set doctype = new.wtype where docid = old.docid;
end^

create trigger trg_waybilllist_unregister for waybilllist active after delete position 0 as
begin
  delete from docs where docid = old.docid;
end^

create trigger trg_taxwb_docid for taxwb active before insert position 0 as
begin
  select docid from sp_doc_register(-7) into new.docid;
end^

create trigger trg_taxwb_keep_docid for taxwb active before update position 0 as
begin
  new.docid = old.docid;
end^

create trigger trg_taxwb_unregister for taxwb active after delete position 0 as
begin
  delete from docs where docid = old.docid;
end^

/* A charge item of 0 means none was chosen. */
create trigger trg_paydoc_docid for paydoc active before insert position 0 as
begin
  select docid from sp_doc_register(iif(new.doctype > 0, 3, -3)) into new.docid;
  if (new.ctypeid = 0) then
    new.ctypeid = null;
end^

create trigger trg_paydoc_keep_docid for paydoc active before update position 0 as
begin
  new.docid = old.docid;
  if (new.ctypeid = 0) then
    new.ctypeid = null;
  if (sign(new.doctype) <> sign(old.doctype)) then
    update docs set doctype = iif(new.doctype > 0, 3, -3) where docid = old.docid;
end^

create trigger trg_paydoc_unregister for paydoc active after delete position 0 as
begin
  delete from docs where docid = old.docid;
end^

/* A contract saved without an id gets one; one saved with an id keeps it
   only while no other document has it: an id already in the register belongs
   to another document and is refused, one not yet in it (a save repeated
   after a rollback, a copy) is registered. */
create trigger trg_contracts_docid for contracts active before insert position 0 as
begin
  if (coalesce(new.docid, 0) = 0) then
    select docid from sp_doc_register(new.doctype) into new.docid;
  else if (exists (select 1 from docs d where d.docid = new.docid)) then
    exception e_doc_id_taken using (new.docid);
  else
    insert into docs (docid, doctype) values (new.docid, new.doctype);
end^

create trigger trg_contracts_keep_docid for contracts active before update position 0 as
begin
  new.docid = old.docid;
  if (new.doctype <> old.doctype) then
    update docs set doctype = new.doctype where docid = old.docid;
end^

create trigger trg_contracts_unregister for contracts active after delete position 0 as
begin
  delete from docs where docid = old.docid;
end^

set term ; ^

/* The supply request: one fixed pseudo-document that collects the goods still to
   be ordered from suppliers. Lists leave it out (deleted = 1). */
insert into waybilllist (wbillid, wtype, num, defnum, ondate, checked, deleted)
values (-16, 16, 'System', 0, '2000-01-01 00:00:00', 0, 1);
