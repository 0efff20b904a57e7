/* Payment kinds offered by the bank payment order form. */
create table paykind (
  pkindid d_id not null,
  name d_name not null,
  constraint pk_paykind primary key (pkindid)
);

/* The bank payment order printed for a payment. It is rewritten whole on every
   save and means nothing without its payment, so it goes with it. The chosen
   accounts are only print choices: deleting an account clears them. */
create table payorder (
  paydocid d_id not null,
  num varchar(15),
  ondate date,
  acc varchar(10),
  accid d_id,
  entaccid d_id,
  paydest varchar(255),
  pkindid d_id,
  paytype varchar(10),
  dest varchar(10),
  code varchar(10),
  paytime varchar(10),
  q varchar(10),
  res varchar(10),
  add1 varchar(48),
  add2 varchar(48),
  add3 varchar(48),
  add4 varchar(48),
  add5 varchar(48),
  add6 varchar(48),
  add7 varchar(48),
  constraint pk_payorder primary key (paydocid),
  constraint fk_payorder_paydoc foreign key (paydocid) references paydoc (paydocid) on delete cascade,
  constraint fk_payorder_agentaccount foreign key (accid) references agentaccount (accid) on delete set null,
  constraint fk_payorder_agentaccount_ent foreign key (entaccid) references agentaccount (accid)
    on delete set null,
  constraint fk_payorder_paykind foreign key (pkindid) references paykind (pkindid)
);

/* Values proposed for the next payment order. At most one row (id 1): when
   there is none the form falls back to the defaults of the country's form,
   which differ between countries, so no row is seeded. */
create table payorderparams (
  id smallint default 1 not null,
  pkindid d_id,
  acc varchar(10),
  paytype varchar(10),
  paytime varchar(10),
  dest varchar(10),
  res varchar(10),
  code varchar(10),
  q varchar(10),
  doccount integer default 1 not null,
  constraint pk_payorderparams primary key (id),
  constraint ck_payorderparams_single check (id = 1),
  constraint ck_payorderparams_doccount check (doccount between 1 and 100000),
  constraint fk_payorderparams_paykind foreign key (pkindid) references paykind (pkindid) on delete set null
);

/* The cash order printed for a payment, rewritten whole on every save. */
create table cashorder (
  paydocid d_id not null,
  num varchar(10),
  okud varchar(10),
  ondate date,
  debet varchar(10),
  corracc varchar(10),
  constraint pk_cashorder primary key (paydocid),
  constraint fk_cashorder_paydoc foreign key (paydocid) references paydoc (paydocid) on delete cascade
);

/* Values proposed for the next cash order; at most one row, none seeded for
   the same reason as the payment order's. */
create table cashorderparams (
  id smallint default 1 not null,
  okud varchar(10),
  debet varchar(10),
  corracc varchar(10),
  doccount integer default 1 not null,
  constraint pk_cashorderparams primary key (id),
  constraint ck_cashorderparams_single check (id = 1),
  constraint ck_cashorderparams_doccount check (doccount between 1 and 100000)
);

/* Values of the unified goods waybill form kept per outgoing waybill. The word
   fields take number words written by the calculators, longer than what can be
   typed. The partners named on the form refuse their deletion like the
   waybill's own partner; persons, addresses and accounts are choices of the
   form that fall back to the partner's current ones when they are deleted. */
create table wbtorg12 (
  wbillid d_id not null,
  docnum varchar(20),
  docdate timestamp,
  okud varchar(10),
  okdp varchar(10),
  appx varchar(255),
  appx2 varchar(255),
  netto varchar(255),
  brutto varchar(255),
  placecount varchar(255),
  att varchar(255),
  shipkaid d_id,
  shipentid d_id,
  shipid d_id,
  dirid d_id,
  buhid d_id,
  shipkaaddrid d_id,
  shipkaaccid d_id,
  kaaddrid d_id,
  kaaccid d_id,
  constraint pk_wbtorg12 primary key (wbillid),
  constraint fk_wbtorg12_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade,
  constraint fk_wbtorg12_kagent_ship foreign key (shipkaid) references kagent (kaid),
  constraint fk_wbtorg12_kagent_shipent foreign key (shipentid) references kagent (kaid),
  constraint fk_wbtorg12_kagent_shipper foreign key (shipid) references kagent (kaid) on delete set null,
  constraint fk_wbtorg12_kagent_dir foreign key (dirid) references kagent (kaid) on delete set null,
  constraint fk_wbtorg12_kagent_buh foreign key (buhid) references kagent (kaid) on delete set null,
  constraint fk_wbtorg12_kaaddr_ship foreign key (shipkaaddrid) references kaaddr (addrid) on delete set null,
  constraint fk_wbtorg12_kaaddr foreign key (kaaddrid) references kaaddr (addrid) on delete set null,
  constraint fk_wbtorg12_agentaccount_ship foreign key (shipkaaccid) references agentaccount (accid)
    on delete set null,
  constraint fk_wbtorg12_agentaccount foreign key (kaaccid) references agentaccount (accid) on delete set null
);

/* Form codes and copies proposed for the next goods waybill form; at most one
   row. Without it the form keeps its own codes. */
create table wbtorg12params (
  id smallint default 1 not null,
  okud varchar(10),
  okdp varchar(10),
  doccount integer default 1 not null,
  constraint pk_wbtorg12params primary key (id),
  constraint ck_wbtorg12params_single check (id = 1),
  constraint ck_wbtorg12params_doccount check (doccount between 1 and 100000)
);

/* The enterprise's actives on one day, stored when asked for and recomputed on
   request. Partner balances are positive when we owe the partner, so creditors
   are a positive sum and debtors a negative one; the actives subtract both. */
create table activesnap (
  ondate date not null,
  whsumm d_money default 0 not null,
  cash d_money default 0 not null,
  cashless d_money default 0 not null,
  debtors d_money default 0 not null,
  creditors d_money default 0 not null,
  actives computed by (whsumm + cash + cashless - debtors - creditors),
  constraint pk_activesnap primary key (ondate),
  constraint ck_activesnap_debtors check (debtors <= 0),
  constraint ck_activesnap_creditors check (creditors >= 0)
);

/* Money balances are computed from the payment rows when they are read, so no
   save, posting or delete can leave a stored balance behind. Only posted rows
   that are not in the recycle bin move money: a negative doctype takes the
   total out of its cash desk (cashid) or own account (accid), a positive one
   brings it in, and an adjustment (6) carries its own sign in the total. */
create view moneyturns (paydocid, operid, doctype, ondate, saldotype, cashid, accid, currid, kaid, amount) as
select p.paydocid, p.operid, p.doctype, p.ondate, iif(p.cashid is null, 1, 0), p.cashid, p.accid, p.currid,
       p.kaid, iif(p.doctype < 0, -p.total, p.total)
  from paydoc p
  where p.checked = 1 and p.deleted = 0 and (p.cashid is not null or p.accid is not null);

set term ^ ;

/* The balance of one cash desk (cashid given) or own account (accid given) in
   one currency at the end of ondate (inclusive). */
create procedure sp_moneysaldo (ondate timestamp, currid d_id, cashid d_id, accid d_id)
returns (saldo d_money)
as
begin
  if (cashid is not null) then
    select coalesce(sum(t.amount), 0) from moneyturns t
      where t.cashid = :cashid and t.currid = :currid and t.ondate <= :ondate
      into :saldo;
  else
    select coalesce(sum(t.amount), 0) from moneyturns t
      where t.accid = :accid and t.cashid is null and t.currid = :currid and t.ondate <= :ondate
      into :saldo;
  suspend;
end^

/* One row per place and currency that has posted money rows up to ondate:
   saldotype 0 with cashid for cash desks, 1 with accid for own accounts. */
create procedure sp_moneysaldos (ondate timestamp)
returns (saldotype d_kind, cashid d_id, accid d_id, currid d_id, saldo d_money)
as
begin
  for select t.saldotype, t.cashid, iif(t.cashid is null, t.accid, null), t.currid, sum(t.amount)
        from moneyturns t
        where t.ondate <= :ondate
        group by t.saldotype, t.cashid, iif(t.cashid is null, t.accid, null), t.currid
        into :saldotype, :cashid, :accid, :currid, :saldo
  do
    suspend;
end^

set term ; ^

insert into paykind (pkindid, name) values (1, 'почтой');
insert into paykind (pkindid, name) values (2, 'телеграфом');
insert into paykind (pkindid, name) values (3, 'электронно');
insert into paykind (pkindid, name) values (4, 'срочно');
