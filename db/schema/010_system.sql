/* Database-wide parameters: exactly one row. ver is the schema version that the
   server's upgrade compares with the program's; the rest are the common
   settings every user shares. */
create table commonparams (
  ver varchar(16) not null,
  nds d_percent default 20 not null,
  chargetype d_kind default 0 not null,
  potype d_kind default 0 not null,
  printtype d_kind default 1,
  deltobin d_flag,
  constraint ck_commonparams_chargetype check (chargetype in (0, 1))
);

insert into commonparams (ver) values ('3.1.0');

/* Accounts that may log in. pass holds an Argon2id hash string, which the
   server makes of the password a client sends; null means no password has
   been set yet: the application server then lets the account in only from
   its own computer, and only to set one. sysname names the author of
   operation-log rows. */
create table users (
  userid d_id not null,
  name varchar(24) not null,
  fullname varchar(128),
  pass varchar(128),
  sysname varchar(31),
  constraint pk_users primary key (userid),
  constraint uq_users_name unique (name)
);

set term ^ ;

/* The operation log names authors by sysname: one per account, whatever a
   client sends. */
create trigger trg_users_sysname for users active before insert or update position 0 as
begin
  new.sysname = 'USER' || new.userid;
end^

set term ; ^

create exception e_users_password_empty 'A password cannot be empty';
create exception e_users_password_not_yours 'Only the administrator sets the password of another user';

set term ^ ;

/* A password is changed by its own user or by the administrator, and never
   removed. The application server tells the database the user of its session
   (VT_USERID); a tool that connects directly tells nothing and is not held. */
create trigger trg_users_pass for users active before update position 1 as
declare sessionuser varchar(16);
begin
  if (new.pass is distinct from old.pass) then
  begin
    if (new.pass is null) then
      exception e_users_password_empty;
    sessionuser = rdb$get_context('USER_SESSION', 'VT_USERID');
    if (sessionuser is not null and sessionuser <> '0' and sessionuser <> cast(old.userid as varchar(16))) then
      exception e_users_password_not_yours;
  end
end^

/* A user sets their own password. */
create procedure sp_users_set_password (userid integer, pass varchar(128)) as
begin
  if (pass is null) then
    exception e_users_password_empty;
  update users set pass = :pass where userid = :userid;
end^

set term ; ^

insert into users (userid, name, fullname) values (0, 'admin', 'Administrator');
set term ^ ;

/* A row that arrives with its own id (copied from another database, imported)
   moves the sequence of its table past that id, so that the next id the
   sequence hands out is free. The triggers name their own sequence; no
   client's text reaches the statement. */
create procedure sp_seq_past (seqname varchar(31), given bigint) as
declare last_value bigint;
begin
  execute statement 'select gen_id(' || seqname || ', 0) from rdb$database' into :last_value;
  if (given > last_value) then
    execute statement ('select gen_id(' || seqname || ', cast(:step as bigint)) from rdb$database')
      (step := given - last_value) into :last_value;
end^

/* The whole numbers of a list written as text ("12,7,40"), in the order
   written, empty items left out: anything else is refused by the conversion.
   The text is read a piece at a time, so a list is as long as its callers
   need: one statement serves lists of any length. */
create procedure sp_int_list (ids blob sub_type text)
returns (id integer) as
declare total integer;
declare readfrom integer = 1;
declare rest varchar(4000) = '';
declare p integer;
declare n integer;
declare item varchar(4000);
begin
  total = coalesce(char_length(ids), 0);
  while (readfrom <= total) do
  begin
    rest = rest || substring(ids from readfrom for 2000);
    readfrom = readfrom + 2000;
    p = 1;
    n = position(',', rest);
    while (n > 0) do
    begin
      item = trim(substring(rest from p for n - p));
      if (item <> '') then
      begin
        id = cast(item as integer);
        suspend;
      end
      p = n + 1;
      n = position(',', rest, p);
    end
    rest = substring(rest from p);
  end
  item = trim(rest);
  if (item <> '') then
  begin
    id = cast(item as integer);
    suspend;
  end
end^

set term ; ^


create table usergroups (
  grpid d_id not null,
  name d_short not null,
  constraint pk_usergroups primary key (grpid)
);

create table userrel (
  userid d_id not null,
  grpid d_id not null,
  constraint pk_userrel primary key (userid, grpid),
  constraint fk_userrel_users foreign key (userid) references users (userid) on delete cascade,
  constraint fk_userrel_usergroups foreign key (grpid) references usergroups (grpid) on delete cascade
);

/* The functions of the program that rights are given on, by the class name of
   the form that offers them (or a pseudo name such as f_ShowPrices).
   tablename and keyname name the record table of the function. */
create table functions (
  funid d_id not null,
  classname varchar(64) not null,
  tablename varchar(48),
  keyname varchar(48),
  tabid d_id,
  flags integer default 0 not null,
  constraint pk_functions primary key (funid)
);

create index ix_functions_classname on functions (classname);

/* Rights of a user on a function. 1 grants; 0 denies; -1 and 2 are the editor's
   marks for "not applicable" and "no posting", which deny as well. */
create table useraccess (
  userid d_id not null,
  funid d_id not null,
  canview d_kind default 0 not null,
  caninsert d_kind default 0 not null,
  canmodify d_kind default 0 not null,
  candelete d_kind default 0 not null,
  canpost d_kind default 0 not null,
  constraint pk_useraccess primary key (userid, funid),
  constraint fk_useraccess_users foreign key (userid) references users (userid) on delete cascade,
  constraint fk_useraccess_functions foreign key (funid) references functions (funid) on delete cascade
);

/* Languages of the interface and of reports; langid is what settings store. */
create table languages (
  langid d_id not null,
  name d_short not null,
  shortname varchar(3) not null,
  constraint pk_languages primary key (langid),
  constraint uq_languages_shortname unique (shortname)
);

insert into languages (langid, name, shortname) values (1, 'English', 'ENG');
insert into languages (langid, name, shortname) values (2, 'Русский', 'RUS');
insert into languages (langid, name, shortname) values (3, 'Українська', 'UKR');
insert into languages (langid, name, shortname) values (4, 'Español', 'ESP');
