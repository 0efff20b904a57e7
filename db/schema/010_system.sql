/* Database-wide parameters: one row. ver is the schema version that the
   server's upgrade compares with the program's. */
create table commonparams (
  ver varchar(16) not null
);

insert into commonparams (ver) values ('3.0.0');

/* Accounts that may log in. pass holds an Argon2id hash string; null means
   no password has been set yet (only the administrator starts that way). */
create table users (
  userid integer not null,
  name varchar(24) not null,
  fullname varchar(128),
  pass varchar(128),
  sysname varchar(31),
  constraint pk_users primary key (userid),
  constraint uq_users_name unique (name)
);

insert into users (userid, name, fullname, sysname) values (0, 'admin', 'Administrator', 'USER0');

/* The functions of the program that rights are given on, by the class name of
   the form that offers them (or a pseudo name such as f_ShowPrices). */
create table functions (
  funid integer not null,
  classname varchar(64) not null,
  tablename varchar(48),
  keyname varchar(48),
  tabid integer,
  flags integer default 0 not null,
  constraint pk_functions primary key (funid)
);

create index ix_functions_classname on functions (classname);

/* Rights of a user on a function: 1 granted; anything else denies. */
create table useraccess (
  userid integer not null,
  funid integer not null,
  canview smallint default 0 not null,
  caninsert smallint default 0 not null,
  canmodify smallint default 0 not null,
  candelete smallint default 0 not null,
  canpost smallint default 0 not null,
  constraint pk_useraccess primary key (userid, funid),
  constraint fk_useraccess_users foreign key (userid) references users (userid) on delete cascade,
  constraint fk_useraccess_functions foreign key (funid) references functions (funid) on delete cascade
);
