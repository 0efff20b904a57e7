/* The operation log: one row per insert, update and delete of thirteen tables
   (and of the currencies' rates, logged with their currency), written by their
   triggers while the table's switch is on. */

/* The switch of each logged table (i_state 0 = logging, 1 = not) and the id
   that names the table in log rows and in functions.tabid. Clients switch
   logging by updating this table, never by altering triggers. */
create table operlogswitch (
  tablename varchar(31) not null,
  tabid d_id not null,
  i_state d_kind default 0 not null,
  constraint pk_operlogswitch primary key (tablename),
  constraint uq_operlogswitch_tabid unique (tabid),
  constraint ck_operlogswitch_tablename check (tablename = upper(tablename)),
  constraint ck_operlogswitch_i_state check (i_state in (0, 1))
);

insert into operlogswitch (tablename, tabid) values ('MEASURES', 1);
insert into operlogswitch (tablename, tabid) values ('CURRENCY', 2);
insert into operlogswitch (tablename, tabid) values ('BANKS', 3);
insert into operlogswitch (tablename, tabid) values ('WAREHOUSE', 4);
insert into operlogswitch (tablename, tabid) values ('KAGENT', 5);
insert into operlogswitch (tablename, tabid) values ('MATERIALS', 6);
insert into operlogswitch (tablename, tabid) values ('ACCOUNTTYPE', 7);
insert into operlogswitch (tablename, tabid) values ('COUNTRIES', 8);
insert into operlogswitch (tablename, tabid) values ('MATGROUP', 9);
insert into operlogswitch (tablename, tabid) values ('WAYBILLLIST', 24);
insert into operlogswitch (tablename, tabid) values ('PAYDOC', 27);
insert into operlogswitch (tablename, tabid) values ('PRICETYPES', 31);
insert into operlogswitch (tablename, tabid) values ('TAXWB', 33);

/* opcode I, U or D; username is the author's users.sysname; databefore and
   dataafter are the record's values joined by ";" in the places the log viewer
   reads (empty on insert and delete respectively); classname is the list frame
   of the record, funid its function, id its key in the table tabid names. */
create sequence gen_operlog_id;

create table operlog (
  opid d_id not null,
  opcode char(1) not null,
  ondate timestamp default current_timestamp not null,
  username varchar(48),
  funid d_id,
  docnum d_text,
  databefore d_text,
  dataafter d_text,
  classname varchar(64),
  id d_id,
  tabid d_id not null,
  constraint pk_operlog primary key (opid),
  constraint ck_operlog_opcode check (opcode in ('I', 'U', 'D'))
);

create index ix_operlog_ondate on operlog (ondate);
create index ix_operlog_tabid_id on operlog (tabid, id);
create index ix_operlog_funid on operlog (funid);

set term ^ ;

create trigger trg_operlog_id for operlog active before insert position 0 as
begin
  if (new.opid is null) then
    new.opid = next value for gen_operlog_id;
  else
    execute procedure sp_seq_past('GEN_OPERLOG_ID', new.opid);
end^

create function fn_operlog_on (tablename varchar(31)) returns boolean as
begin
  return exists (select 1 from operlogswitch where tablename = :tablename and i_state = 0);
end^

/* One value of a data list. The reader splits at ";" and skips empty values,
   so a value never holds ";" and a missing one is written as "-". */
create function fn_operlog_value (val varchar(255)) returns varchar(255) as
begin
  return coalesce(nullif(trim(replace(val, ';', ',')), ''), '-');
end^

create function fn_operlog_date (val timestamp) returns varchar(16) as
begin
  return fn_operlog_value(left(cast(val as varchar(24)), 16));
end^

/* Amounts are read back as numbers: never missing, "." as decimal point. */
create function fn_operlog_amount (val numeric(18,4)) returns varchar(24) as
begin
  return cast(coalesce(val, 0) as varchar(24));
end^

create function fn_operlog_partner (kaid integer) returns varchar(255) as
begin
  return fn_operlog_value((select name from kagent where kaid = :kaid));
end^

/* Writes one log row. The function is the one of classname; where several
   functions share a class (payment and order journals), the one whose
   navigation node has the frame's tag as group type. The author is the
   application user of the session. */
create procedure sp_operlog_add (tablename varchar(31), opcode char(1), id integer, classname varchar(64),
  tag integer, docnum varchar(255), databefore varchar(1000), dataafter varchar(1000))
as
declare funid integer;
declare username varchar(48);
begin
  classname = trim(classname);
  select first 1 f.funid from functions f
    left join usertree t on t.funid = f.funid and t.gtype = :tag
    where upper(f.classname) = upper(:classname)
    order by iif(t.funid is null, 1, 0), f.funid
    into :funid;
  select sysname from users where cast(userid as varchar(11)) = rdb$get_context('USER_SESSION', 'VT_USERID')
    into :username;
  insert into operlog (opcode, username, funid, docnum, databefore, dataafter, classname, id, tabid)
  values (:opcode, :username, :funid, left(:docnum, 255), left(:databefore, 255), left(:dataafter, 255),
    :classname, :id, (select tabid from operlogswitch where tablename = :tablename));
end^

/* Documents: number; date; kind; amount; partner. */
create trigger trg_waybilllist_operlog for waybilllist active after insert or update or delete position 100 as
declare wtype smallint;
begin
  if (not fn_operlog_on('WAYBILLLIST')) then
    exit;
  wtype = iif(deleting, old.wtype, new.wtype);
  execute procedure sp_operlog_add('WAYBILLLIST', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.wbillid, new.wbillid),
    fn_doc_class(wtype),
    iif(abs(wtype) = 16, wtype, 0),
    iif(deleting, old.num, new.num),
    iif(inserting, null, fn_operlog_value(old.num) || ';' || fn_operlog_date(old.ondate) || ';' || old.wtype
      || ';' || fn_operlog_amount(old.summall) || ';' || fn_operlog_partner(old.kaid)),
    iif(deleting, null, fn_operlog_value(new.num) || ';' || fn_operlog_date(new.ondate) || ';' || new.wtype
      || ';' || fn_operlog_amount(new.summall) || ';' || fn_operlog_partner(new.kaid)));
end^

create trigger trg_paydoc_operlog for paydoc active after insert or update or delete position 100 as
declare doctype smallint;
begin
  if (not fn_operlog_on('PAYDOC')) then
    exit;
  doctype = iif(deleting, old.doctype, new.doctype);
  execute procedure sp_operlog_add('PAYDOC', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.paydocid, new.paydocid),
    iif(doctype in (1, -1, -2), 'TfmPayDoc', 'TfmMoneyMove'),
    decode(doctype, 1, 206, -1, 207, -2, 210, 0),
    iif(deleting, old.docnum, new.docnum),
    iif(inserting, null, fn_operlog_value(old.docnum) || ';' || fn_operlog_date(old.ondate) || ';' || old.doctype
      || ';' || fn_operlog_amount(old.total) || ';' || fn_operlog_partner(old.kaid)),
    iif(deleting, null, fn_operlog_value(new.docnum) || ';' || fn_operlog_date(new.ondate) || ';' || new.doctype
      || ';' || fn_operlog_amount(new.total) || ';' || fn_operlog_partner(new.kaid)));
end^

/* Tax waybills: number; date; amount; partner. */
create trigger trg_taxwb_operlog for taxwb active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('TAXWB')) then
    exit;
  execute procedure sp_operlog_add('TAXWB', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.twbid, new.twbid), 'TfmTaxWB', 0,
    iif(deleting, old.num, new.num),
    iif(inserting, null, fn_operlog_value(old.num) || ';' || fn_operlog_date(old.ondate) || ';'
      || fn_operlog_amount(old.summall) || ';' || fn_operlog_partner(old.kaid)),
    iif(deleting, null, fn_operlog_value(new.num) || ';' || fn_operlog_date(new.ondate) || ';'
      || fn_operlog_amount(new.summall) || ';' || fn_operlog_partner(new.kaid)));
end^

/* Goods: article; name. */
create trigger trg_materials_operlog for materials active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('MATERIALS')) then
    exit;
  execute procedure sp_operlog_add('MATERIALS', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.matid, new.matid), 'TfmMaterials', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.artikul) || ';' || fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.artikul) || ';' || fn_operlog_value(new.name)));
end^

/* Measures and currencies: short name; name. */
create trigger trg_measures_operlog for measures active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('MEASURES')) then
    exit;
  execute procedure sp_operlog_add('MEASURES', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.mid, new.mid), 'TfmMeasures', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.shortname) || ';' || fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.shortname) || ';' || fn_operlog_value(new.name)));
end^

/* A save of the currency card writes the currency even when only its rate
   changed: an update that changed nothing of the currency is no operation. */
create trigger trg_currency_operlog for currency active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('CURRENCY')) then
    exit;
  if (updating and old.name is not distinct from new.name and old.shortname is not distinct from new.shortname
      and old.repshortname is not distinct from new.repshortname and old.repfracname is not distinct from new.repfracname
      and old.def is not distinct from new.def and old.deleted is not distinct from new.deleted
      and old.curtype is not distinct from new.curtype) then
    exit;
  execute procedure sp_operlog_add('CURRENCY', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.currid, new.currid), 'TfmCurrency', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.shortname) || ';' || fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.shortname) || ';' || fn_operlog_value(new.name)));
end^

/* A rate belongs to its currency's record: storing, changing or deleting one
   logs an update of the currency, whose data lists carry the rate's day and
   value after the short name and name (the side without the rate stops at the
   name). A rate that goes with its currency leaves the currency's own row. */
create trigger trg_currencyrate_operlog for currencyrate active after insert or update or delete position 100 as
declare currid integer;
declare shortname varchar(10);
declare name varchar(24);
declare currency varchar(255);
begin
  if (not fn_operlog_on('CURRENCY')) then
    exit;
  currid = iif(deleting, old.currid, new.currid);
  select shortname, name from currency where currid = :currid into :shortname, :name;
  if (name is null) then
    exit;
  currency = fn_operlog_value(shortname) || ';' || fn_operlog_value(name);
  execute procedure sp_operlog_add('CURRENCY', 'U', currid, 'TfmCurrency', 0, name,
    currency || iif(inserting, '', ';' || old.ondate || ';' || old.onvalue),
    currency || iif(deleting, '', ';' || new.ondate || ';' || new.onvalue));
end^

/* Price types: name; percentage. */
create trigger trg_pricetypes_operlog for pricetypes active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('PRICETYPES')) then
    exit;
  execute procedure sp_operlog_add('PRICETYPES', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.ptypeid, new.ptypeid), 'TfmPriceTypes', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name) || ';' || fn_operlog_amount(old.onvalue)),
    iif(deleting, null, fn_operlog_value(new.name) || ';' || fn_operlog_amount(new.onvalue)));
end^

/* The other books: the name alone. */
create trigger trg_kagent_operlog for kagent active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('KAGENT')) then
    exit;
  execute procedure sp_operlog_add('KAGENT', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.kaid, new.kaid), 'TfmKAgent', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

create trigger trg_banks_operlog for banks active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('BANKS')) then
    exit;
  execute procedure sp_operlog_add('BANKS', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.bankid, new.bankid), 'TfmBank', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

create trigger trg_warehouse_operlog for warehouse active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('WAREHOUSE')) then
    exit;
  execute procedure sp_operlog_add('WAREHOUSE', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.wid, new.wid), 'TfmWhouse', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

create trigger trg_accounttype_operlog for accounttype active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('ACCOUNTTYPE')) then
    exit;
  execute procedure sp_operlog_add('ACCOUNTTYPE', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.typeid, new.typeid), 'TfmAccountType', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

create trigger trg_countries_operlog for countries active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('COUNTRIES')) then
    exit;
  execute procedure sp_operlog_add('COUNTRIES', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.cid, new.cid), 'TfmCountries', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

create trigger trg_matgroup_operlog for matgroup active after insert or update or delete position 100 as
begin
  if (not fn_operlog_on('MATGROUP')) then
    exit;
  execute procedure sp_operlog_add('MATGROUP', iif(inserting, 'I', iif(updating, 'U', 'D')),
    iif(deleting, old.grpid, new.grpid), 'TfmMatGroup', 0,
    iif(deleting, old.name, new.name),
    iif(inserting, null, fn_operlog_value(old.name)),
    iif(deleting, null, fn_operlog_value(new.name)));
end^

set term ; ^
