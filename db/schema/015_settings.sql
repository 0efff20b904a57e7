/* Settings of the database and of each user's profile, the navigation trees,
   the translated names of functions, export column profiles and the recycle
   bin. */

/* One profile per user. profid equals the owner's userid: the settings rows
   keyed by profid travel to a new database before its users do, and find
   their profile again once the users arrive. treeid names the navigation tree
   (usertree); lang is the interface language index + 1; istyle and oddcolor
   (a BGR colour) shape the grids. */
create table profiles (
  profid d_id not null,
  userid d_id not null,
  treeid d_id default 1 not null,
  lang d_kind,
  runcc d_flag,
  istyle d_kind default 2 not null,
  oddcolor integer default 16250871 not null,
  constraint pk_profiles primary key (profid),
  constraint uq_profiles_userid unique (userid),
  constraint fk_profiles_users foreign key (userid) references users (userid) on delete cascade
);

set term ^ ;

create trigger trg_users_profile for users active after insert position 0 as
begin
  insert into profiles (profid, userid) values (new.userid, new.userid);
end^

set term ; ^

insert into profiles (profid, userid) select userid, userid from users;

/* Common options of a profile. No foreign key to profiles: a data move copies
   these rows before the users whose profiles they belong to. rptype rounds
   selling prices: 0 not, 1 up, 2 down. */
create table profcommon (
  profid d_id not null,
  checkcurrency d_flag default 1,
  wboutautowh d_flag default 1,
  accoutautowh d_flag default 1,
  rptype d_kind,
  constraint pk_profcommon primary key (profid),
  constraint ck_profcommon_rptype check (rptype in (0, 1, 2))
);

/* Settings of a profile per document kind (1 incoming waybill ... 16 customer
   order). checked is null for the kinds that have no posted state; prefix and
   suffix are null while numbering is manual. Not tied to profiles, as above. */
create table profdocparams (
  profid d_id not null,
  doctype d_kind not null,
  allowzero d_flag,
  defamount d_amount,
  checked d_kind,
  autonum d_flag default 1,
  prefix d_code,
  suffix d_code,
  constraint pk_profdocparams primary key (profid, doctype),
  constraint ck_profdocparams_doctype check (doctype between 1 and 16),
  constraint ck_profdocparams_checked check (checked in (0, 1))
);

/* Named program parameters; names are compared exactly, values are text. */
create table prgparams (
  parname d_short not null,
  parvalue d_text,
  constraint pk_prgparams primary key (parname)
);

/* The requisites of the enterprise: exactly one row, written by key-less
   updates (the logo) and replaced by a delete and insert in one transaction. */
create table entparams (
  id smallint default 1 not null,
  name varchar(255),
  fullname varchar(255),
  addr varchar(255),
  phone d_short,
  inn d_short,
  kpp d_short,
  okpo d_short,
  certnum d_short,
  ndspayer d_flag,
  logo blob sub_type binary,
  constraint pk_entparams primary key (id),
  constraint ck_entparams_single check (id = 1)
);

insert into entparams (id) values (1);

/* Names of the functions in each language. */
create table functionnames (
  funid d_id not null,
  langid d_id not null,
  name d_name not null,
  constraint pk_functionnames primary key (funid, langid),
  constraint fk_functionnames_functions foreign key (funid) references functions (funid) on delete cascade,
  constraint fk_functionnames_languages foreign key (langid) references languages (langid) on delete cascade
);

/* The navigation trees, one set of nodes per treeid, so that node ids stay the
   same in every tree. A top node has pid = id. funid is null on grouping nodes;
   gtype is the group type the views choose their roots by; isgroup 0 function
   node, 1 group node, -5 a class shown once; num is the display order. The
   rights editor shows the same tree. */
create exception e_usertree_cycle 'A navigation node cannot be its own ancestor';

create table usertree (
  treeid d_id not null,
  id d_id not null,
  pid d_id not null,
  funid d_id,
  gtype integer,
  imageindex integer,
  disabledindex integer,
  isgroup d_kind default 0 not null,
  showintree d_flag,
  showexpanded d_flag,
  visible d_flag default 1,
  num integer,
  constraint pk_usertree primary key (treeid, id),
  constraint fk_usertree_parent foreign key (treeid, pid) references usertree (treeid, id) on delete cascade,
  constraint fk_usertree_functions foreign key (funid) references functions (funid) on delete set null,
  constraint ck_usertree_isgroup check (isgroup in (0, 1, -5))
);

create index ix_usertree_funid on usertree (funid);

/* Captions of the navigation nodes in each language. */
create table usertreenames (
  treeid d_id not null,
  id d_id not null,
  langid d_id not null,
  name d_name not null,
  constraint pk_usertreenames primary key (treeid, id, langid),
  constraint fk_usertreenames_usertree foreign key (treeid, id) references usertree (treeid, id) on delete cascade,
  constraint fk_usertreenames_languages foreign key (langid) references languages (langid) on delete cascade
);

set term ^ ;

create trigger trg_usertree_cycle for usertree active before insert or update position 0 as
declare node integer;
declare parent integer;
declare depth integer = 0;
begin
  if (new.pid = new.id) then
    exit;
  node = new.pid;
  while (depth < 1000) do
  begin
    if (node = new.id) then
      exception e_usertree_cycle;
    parent = null;
    select pid from usertree where treeid = new.treeid and id = :node into :parent;
    if (parent is null or parent = node) then
      leave;
    node = parent;
    depth = depth + 1;
  end
end^

set term ; ^

/* Export column profiles: per profile and function the grid columns to export
   (fieldname is the column's component name) in their order. */
create table expprofile (
  expid d_id not null,
  profid d_id not null,
  funid d_id not null,
  constraint pk_expprofile primary key (expid),
  constraint uq_expprofile_profid_funid unique (profid, funid),
  constraint fk_expprofile_profiles foreign key (profid) references profiles (profid) on delete cascade,
  constraint fk_expprofile_functions foreign key (funid) references functions (funid) on delete cascade
);

create table expprofiledet (
  expid d_id not null,
  num integer not null,
  checked d_flag,
  fieldname d_short not null,
  constraint pk_expprofiledet primary key (expid, num),
  constraint fk_expprofiledet_expprofile foreign key (expid) references expprofile (expid) on delete cascade
);

/* Records deleted into the recycle bin: delid is the record's key in the table
   tabid names, funid the function it belongs to, userid who deleted it. */
create sequence gen_recyclebin_id;

create table recyclebin (
  id d_id not null,
  delid d_id not null,
  tabid d_id not null,
  funid d_id,
  userid d_id,
  ontime timestamp default current_timestamp not null,
  textstr d_text,
  imageindex integer,
  gtype integer,
  constraint pk_recyclebin primary key (id),
  constraint fk_recyclebin_functions foreign key (funid) references functions (funid) on delete cascade,
  constraint fk_recyclebin_users foreign key (userid) references users (userid) on delete set null
);

create index ix_recyclebin_tabid_delid on recyclebin (tabid, delid);

set term ^ ;

create trigger trg_recyclebin_id for recyclebin active before insert position 0 as
begin
  if (new.id is null) then
    new.id = next value for gen_recyclebin_id;
  else
    execute procedure sp_seq_past('GEN_RECYCLEBIN_ID', new.id);
end^

set term ; ^
