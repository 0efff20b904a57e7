/* Reference books. Keys come from the server's id counter; a failed counter
   answers -1, so every key must be positive to keep such a row out. */

create table measures (
  mid d_id not null,
  name d_short not null,
  shortname varchar(20) not null,
  code varchar(14),
  def d_flag,
  deleted d_flag,
  constraint pk_measures primary key (mid),
  constraint ck_measures_mid check (mid > 0)
);

create table accounttype (
  typeid d_id not null,
  name d_short not null,
  def d_flag,
  deleted d_flag,
  constraint pk_accounttype primary key (typeid),
  constraint ck_accounttype_typeid check (typeid > 0)
);

create table cashdesks (
  cashid d_id not null,
  name d_name not null,
  def d_flag,
  constraint pk_cashdesks primary key (cashid),
  constraint ck_cashdesks_cashid check (cashid > 0)
);

create table chargetype (
  ctypeid d_id not null,
  name d_name not null,
  deleted d_flag,
  constraint pk_chargetype primary key (ctypeid),
  constraint ck_chargetype_ctypeid check (ctypeid > 0)
);

create table countries (
  cid d_id not null,
  name d_name not null,
  shortname d_short,
  constraint pk_countries primary key (cid),
  constraint ck_countries_cid check (cid > 0)
);

create table warehouse (
  wid d_id not null,
  name d_name not null,
  addr d_text,
  notes d_text,
  def d_flag,
  deleted d_flag,
  constraint pk_warehouse primary key (wid),
  constraint ck_warehouse_wid check (wid > 0)
);

/* The price method is told by (pptypeid, extratype): no parent (null or 0) is a
   mark-up on the base price, extratype 2 a mark-up over the parent, any other
   value with a parent a discount from it. The parent is checked by triggers,
   not by a foreign key: the data move loads the rows in stored order, where a
   child may come before its parent. */
create table pricetypes (
  ptypeid d_id not null,
  name d_short not null,
  onvalue d_percent,
  num integer,
  def d_flag,
  deleted d_flag,
  pptypeid d_id,
  extratype d_kind default 0 not null,
  constraint pk_pricetypes primary key (ptypeid),
  constraint ck_pricetypes_ptypeid check (ptypeid > 0),
  constraint ck_pricetypes_extratype check (extratype between 0 and 3)
);

create index ix_pricetypes_pptypeid on pricetypes (pptypeid);

create table taxes (
  taxid d_id not null,
  name d_name not null,
  onvalue d_percent,
  taxtype d_kind default 0 not null,
  deleted d_flag,
  constraint pk_taxes primary key (taxid),
  constraint ck_taxes_taxid check (taxid > 0),
  constraint ck_taxes_taxtype check (taxtype in (0, 1, 2))
);

create table equiptype (
  etypeid d_id not null,
  name d_short not null,
  def d_flag,
  deleted d_flag,
  constraint pk_equiptype primary key (etypeid),
  constraint ck_equiptype_etypeid check (etypeid > 0)
);

/* def = 1 marks the base currency, whose rate is 1. */
create table currency (
  currid d_id not null,
  name varchar(24) not null,
  shortname varchar(10) not null,
  repshortname varchar(10),
  repfracname varchar(10),
  def d_flag,
  deleted d_flag,
  curtype d_kind,
  constraint pk_currency primary key (currid),
  constraint ck_currency_currid check (currid > 0)
);

/* A rate is in force from its day until the next rate of the currency: the
   units of base currency for one unit. */
create table currencyrate (
  rateid d_id not null,
  currid d_id not null,
  ondate date not null,
  onvalue d_rate not null,
  constraint pk_currencyrate primary key (rateid),
  constraint fk_currencyrate_currency foreign key (currid) references currency (currid) on delete cascade,
  constraint uq_currencyrate_currid_ondate unique (currid, ondate),
  constraint ck_currencyrate_rateid check (rateid > 0),
  constraint ck_currencyrate_onvalue check (onvalue > 0)
);

-- the rate in force is the latest one on or before a date
create descending index ix_currencyrate_currid_ondate on currencyrate (currid, ondate);

create table banks (
  bankid d_id not null,
  name d_name not null,
  mfo varchar(10),
  coracc d_short,
  address d_text,
  www d_short,
  def d_flag,
  constraint pk_banks primary key (bankid),
  constraint ck_banks_bankid check (bankid > 0)
);

create table bankspersons (
  personid d_id not null,
  bankid d_id not null,
  name d_name,
  job d_name,
  phone d_short,
  email d_short,
  notes d_text,
  constraint pk_bankspersons primary key (personid),
  constraint fk_bankspersons_banks foreign key (bankid) references banks (bankid) on delete cascade,
  constraint ck_bankspersons_personid check (personid > 0)
);

/* Forms of payment: 1 cash (through a cash desk), 2 cashless (through a bank account). */
create table paytype (
  ptypeid d_id not null,
  name varchar(48) not null,
  constraint pk_paytype primary key (ptypeid)
);

/* The names of the forms of payment in each language. */
create table paytypenames (
  ptypeid d_id not null,
  langid d_id not null,
  name varchar(48) not null,
  constraint pk_paytypenames primary key (ptypeid, langid),
  constraint fk_paytypenames_paytype foreign key (ptypeid) references paytype (ptypeid) on delete cascade,
  constraint fk_paytypenames_languages foreign key (langid) references languages (langid) on delete cascade
);

/* The warehouses a user may work with; a user without rows sees none, the
   administrator (user 0) sees all. */
create table useraccesswh (
  userid d_id not null,
  wid d_id not null,
  constraint pk_useraccesswh primary key (userid, wid),
  constraint fk_useraccesswh_users foreign key (userid) references users (userid) on delete cascade,
  constraint fk_useraccesswh_warehouse foreign key (wid) references warehouse (wid) on delete cascade
);

create exception e_pricetypes_cycle 'A price type cannot be derived from itself';
create exception e_pricetypes_in_use 'Other price types are derived from this price type';

set term ^;

create trigger trg_pricetypes_cycle for pricetypes before insert or update
as
declare ancestor integer;
declare depth integer = 0;
begin
  if (updating and new.pptypeid is not distinct from old.pptypeid) then
    exit;
  ancestor = new.pptypeid;
  while (ancestor is not null) do
  begin
    if (ancestor = new.ptypeid or depth >= 1000) then
      exception e_pricetypes_cycle;
    ancestor = (select pptypeid from pricetypes where ptypeid = :ancestor);
    depth = depth + 1;
  end
end^

create trigger trg_pricetypes_in_use for pricetypes before delete
as
begin
  if (exists(select 1 from pricetypes where pptypeid = old.ptypeid and ptypeid <> old.ptypeid)) then
    exception e_pricetypes_in_use;
end^

set term ; ^

/* Rows the programs rely on in a new database: charge item 1 is fixed (money
   movements and the data move write it); the two forms of payment; account
   type 1 for the own enterprise's account that the start wizard writes;
   warehouse 1, which the goods search hands to the forms when stock is not
   looked at. */
insert into chargetype (ctypeid, name) values (1, 'General');
insert into paytype (ptypeid, name) values (1, 'Cash');
insert into paytype (ptypeid, name) values (2, 'Cashless');
insert into paytypenames (ptypeid, langid, name) values (1, 1, 'Cash');
insert into paytypenames (ptypeid, langid, name) values (1, 2, 'Наличный расчёт');
insert into paytypenames (ptypeid, langid, name) values (1, 3, 'Готівковий розрахунок');
insert into paytypenames (ptypeid, langid, name) values (1, 4, 'Efectivo');
insert into paytypenames (ptypeid, langid, name) values (2, 1, 'Cashless');
insert into paytypenames (ptypeid, langid, name) values (2, 2, 'Безналичный расчёт');
insert into paytypenames (ptypeid, langid, name) values (2, 3, 'Безготівковий розрахунок');
insert into paytypenames (ptypeid, langid, name) values (2, 4, 'Transferencia bancaria');
insert into accounttype (typeid, name, def) values (1, 'Current account', 1);
insert into warehouse (wid, name, def) values (1, 'Main warehouse', 1);
