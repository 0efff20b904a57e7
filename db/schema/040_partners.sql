/* Business partners with their details, discounts, own-enterprise numbering,
   and discount cards.

   The details of a partner (addresses, persons, accounts, identity document,
   discounts, numbering, balances) go with it; whatever else names a partner
   keeps it from being deleted, with the database's FOREIGN KEY error. */

/* ktype: 0 firm, 1 private person, 2 employee, 3 own enterprise. kakind: the
   role, 0 supplier, 1 client, 2 both (0 for employees and own enterprises).
   The legal address is kept here as well as in kaaddr. def = 1 marks the
   default own enterprise. startsaldo: the balance before the first document,
   positive when we owe the partner. jobtype of an employee: 0 director,
   1 chief accountant, null another post (job).
   userid (the program user of an employee) and ptypeid (the price category)
   have no foreign key: the data move loads partners before users and may load
   them without price types. */
create table kagent (
  kaid d_id not null,
  ktype d_kind not null,
  kakind d_kind,
  name varchar(255) not null,
  fullname varchar(255),
  birthdate date,
  inn d_short,
  okpo d_short,
  kpp d_short,
  certnum d_short,
  ndspayer d_flag,
  phone d_short,
  email varchar(255),
  www varchar(255),
  fax d_short,
  address varchar(255),
  country varchar(32),
  district varchar(32),
  city varchar(32),
  postindex varchar(128),
  notes d_text,
  userid d_id,
  deleted d_flag,
  ptypeid d_id,
  job d_name,
  jobtype d_kind,
  def d_flag,
  startsaldo d_money,
  startsaldodate date,
  archived d_flag,
  constraint pk_kagent primary key (kaid),
  constraint ck_kagent_kaid check (kaid > 0),
  constraint ck_kagent_ktype check (ktype in (0, 1, 2, 3)),
  constraint ck_kagent_kakind check (kakind in (0, 1, 2)),
  constraint ck_kagent_jobtype check (jobtype in (0, 1))
);

-- searches compare upper-cased names
create index ix_kagent_name on kagent computed by (upper(name));
create index ix_kagent_userid on kagent (userid);
-- the partner list reads its rows in this order instead of sorting them
create index ix_kagent_name_kaid on kagent (name, kaid);

/* addrtype: 0 legal, 1 actual address; one of each per partner. */
create table kaaddr (
  addrid d_id not null,
  kaid d_id not null,
  addrtype d_kind not null,
  address varchar(255),
  country varchar(32),
  district varchar(32),
  city varchar(32),
  postindex varchar(128),
  constraint pk_kaaddr primary key (addrid),
  constraint fk_kaaddr_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint uq_kaaddr_kaid_addrtype unique (kaid, addrtype),
  constraint ck_kaaddr_addrid check (addrid > 0),
  constraint ck_kaaddr_addrtype check (addrtype in (0, 1))
);

/* def: the place of the account in the partner's list of accounts. Documents
   name accounts, so an account in use cannot be deleted. */
create table agentaccount (
  accid d_id not null,
  kaid d_id not null,
  bankid d_id not null,
  typeid d_id not null,
  accnum varchar(128) not null,
  def smallint default 0,
  constraint pk_agentaccount primary key (accid),
  constraint fk_agentaccount_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint fk_agentaccount_banks foreign key (bankid) references banks (bankid),
  constraint fk_agentaccount_accounttype foreign key (typeid) references accounttype (typeid),
  constraint ck_agentaccount_accid check (accid > 0)
);

/* Contact persons. jobtype: 0 director, 1 chief accountant, null another post. */
create table agentpersons (
  personid d_id not null,
  kaid d_id not null,
  name varchar(255) not null,
  post d_name,
  phone d_name,
  email d_name,
  notes d_text,
  jobtype d_kind,
  constraint pk_agentpersons primary key (personid),
  constraint fk_agentpersons_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint ck_agentpersons_personid check (personid > 0),
  constraint ck_agentpersons_jobtype check (jobtype in (0, 1))
);

/* The identity document of a private person or an employee. */
create table agentdoc (
  kaid d_id not null,
  docname d_name,
  docseries varchar(10),
  docnum varchar(24),
  docwhoproduce d_text,
  docdate date,
  constraint pk_agentdoc primary key (kaid),
  constraint fk_agentdoc_kagent foreign key (kaid) references kagent (kaid) on delete cascade
);

/* Discounts of a partner: one for all goods (discforall), or per goods item
   and per group (disccustom). */
create table kadiscount (
  kaid d_id not null,
  discforall d_flag,
  disccustom d_flag,
  onvalue d_percent,
  constraint pk_kadiscount primary key (kaid),
  constraint fk_kadiscount_kagent foreign key (kaid) references kagent (kaid) on delete cascade
);

/* A discount agreed with a partner keeps its goods item or group from being deleted. */
create table kamatdiscount (
  kaid d_id not null,
  matid d_id not null,
  onvalue d_percent,
  constraint pk_kamatdiscount primary key (kaid, matid),
  constraint fk_kamatdiscount_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint fk_kamatdiscount_materials foreign key (matid) references materials (matid)
);

create table kamatgroupdiscount (
  kaid d_id not null,
  grpid d_id not null,
  onvalue d_percent,
  constraint pk_kamatgroupdiscount primary key (kaid, grpid),
  constraint fk_kamatgroupdiscount_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint fk_kamatgroupdiscount_matgroup foreign key (grpid) references matgroup (grpid)
);

/* Numbering of an own enterprise's documents per kind (wtype -1 outgoing
   waybill, 2 invoice to a customer, -9 taxed invoice, -16 customer order):
   with autonum the number is preffix + the next value of sequence gen + suffix. */
create table entexparams (
  kaid d_id not null,
  wtype d_kind not null,
  autonum d_flag,
  preffix d_short,
  suffix d_short,
  gen varchar(31),
  constraint pk_entexparams primary key (kaid, wtype),
  constraint fk_entexparams_kagent foreign key (kaid) references kagent (kaid) on delete cascade,
  constraint ck_entexparams_wtype check (wtype in (-1, 2, -9, -16))
);

/* A partner's balance from ondate on; the balance at a moment is the row with
   the latest ondate up to it. The column order is fixed: the data move fills
   the table by position. */
create table kagentsaldo (
  kaid d_id not null,
  ondate timestamp not null,
  saldo d_money,
  constraint pk_kagentsaldo primary key (kaid, ondate),
  constraint fk_kagentsaldo_kagent foreign key (kaid) references kagent (kaid) on delete cascade
);

create descending index ix_kagentsaldo_kaid_ondate on kagentsaldo (kaid, ondate);

/* Groups of discount cards: the defaults a new card of the group takes, and the
   card numbers prefix + next value of the group's sequence + suffix.
   disctype: 0 a fixed per cent, 1 a per cent by turnover thresholds. Nothing
   copies these rows between databases, so the parent is a foreign key. */
create table disccardgrp (
  grpid d_id not null,
  pid d_id not null,
  name d_short not null,
  notes d_text,
  expiredate date,
  disctype d_kind default 0 not null,
  onvalue d_percent,
  autonum d_flag,
  prefix d_short,
  suffix d_short,
  genname computed by ('gen_dcg' || grpid),
  constraint pk_disccardgrp primary key (grpid),
  constraint fk_disccardgrp_disccardgrp foreign key (pid) references disccardgrp (grpid),
  constraint ck_disccardgrp_grpid check (grpid > 0),
  constraint ck_disccardgrp_disctype check (disctype in (0, 1))
);

/* A discount card of a holder; expiredate null = unlimited; onvalue is the per
   cent in force. Documents name cards, so a card in use cannot be deleted, and
   a holder with cards cannot be deleted either. No two cards carry one number. */
create table disccards (
  cardid d_id not null,
  num d_short not null,
  kaid d_id not null,
  grpid d_id,
  startsaldo d_money,
  notes d_text,
  expiredate date,
  disctype d_kind default 0 not null,
  onvalue d_percent,
  deleted d_flag,
  constraint pk_disccards primary key (cardid),
  constraint fk_disccards_kagent foreign key (kaid) references kagent (kaid),
  constraint fk_disccards_disccardgrp foreign key (grpid) references disccardgrp (grpid),
  constraint ck_disccards_cardid check (cardid > 0),
  constraint ck_disccards_disctype check (disctype in (0, 1)),
  constraint uq_disccards_num unique (num)
);

/* Turnover thresholds of an accumulative card and of a group: from treshold on
   the per cent onvalue applies. */
create table dcaccum (
  cardid d_id not null,
  treshold d_money not null,
  onvalue d_percent not null,
  constraint pk_dcaccum primary key (cardid, treshold),
  constraint fk_dcaccum_disccards foreign key (cardid) references disccards (cardid) on delete cascade,
  constraint ck_dcaccum_treshold check (treshold >= 0),
  constraint ck_dcaccum_onvalue check (onvalue >= 0)
);

create table dcgaccum (
  grpid d_id not null,
  treshold d_money not null,
  onvalue d_percent not null,
  constraint pk_dcgaccum primary key (grpid, treshold),
  constraint fk_dcgaccum_disccardgrp foreign key (grpid) references disccardgrp (grpid) on delete cascade,
  constraint ck_dcgaccum_treshold check (treshold >= 0),
  constraint ck_dcgaccum_onvalue check (onvalue >= 0)
);

/* The purchases made with a card: their count and sum. */
create table dcstat (
  cardid d_id not null,
  poscount integer default 0 not null,
  total d_money default 0 not null,
  constraint pk_dcstat primary key (cardid),
  constraint fk_dcstat_disccards foreign key (cardid) references disccards (cardid) on delete cascade
);

create exception e_disccardgrp_cycle 'A discount card group cannot lie under itself';

set term ^;

create trigger trg_disccardgrp_cycle for disccardgrp before insert or update
as
begin
  if (new.pid = new.grpid or (updating and new.pid is not distinct from old.pid)) then
    exit;
  if ((select reaches from sp_parent_chain_reaches('disccardgrp', 'grpid', new.pid, new.grpid)) = 1) then
    exception e_disccardgrp_cycle;
end^

/* A deleted price type is no longer any partner's price category. */
create trigger trg_pricetypes_kagent for pricetypes after delete
as
begin
  update kagent set ptypeid = null where ptypeid = old.ptypeid;
end^

set term ; ^
