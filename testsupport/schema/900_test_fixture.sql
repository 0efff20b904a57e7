/* Tables and rows that the tests of the server and the client work on. */
create table vt_test_items (
  id integer not null,
  name varchar(40) not null,
  price numeric(15,4),
  ondate date,
  created timestamp,
  note blob sub_type text,
  constraint pk_vt_test_items primary key (id),
  constraint uq_vt_test_items_name unique (name)
);

/* New ids of the test rows, above the rows below. */
create sequence vt_test_items_ids start with 100;

create table vt_test_parts (
  id integer not null,
  itemid integer not null,
  constraint pk_vt_test_parts primary key (id),
  constraint fk_vt_test_parts_items foreign key (itemid) references vt_test_items (id)
);

/* Ten columns of mixed types for measuring large results. */
create table vt_bench_rows (
  id integer not null primary key,
  code varchar(20),
  name varchar(80),
  amount numeric(15,4),
  price numeric(15,4),
  rate double precision,
  ondate date,
  created timestamp,
  flag smallint,
  note varchar(200)
);

/* Answers `answer` after `ms` milliseconds: a server that is slow on purpose. */
set term ^;
create procedure vt_test_wait (ms integer, answer integer) returns (answered integer)
as
  declare started timestamp;
begin
  started = cast('now' as timestamp);
  while (datediff(millisecond from started to cast('now' as timestamp)) < ms) do
    answered = null;
  answered = answer;
  suspend;
end^
set term ;^

insert into vt_test_items (id, name, price, ondate) values (1, 'first', 12.5, '2024-03-01');
insert into vt_test_items (id, name, price, ondate) values (2, 'second', 0.125, '2024-03-02');
insert into vt_test_items (id, name, price, ondate) values (3, 'third', 1000, '2024-03-03');

insert into functions (funid, classname) values (9001, 'TfmTestItems');
insert into users (userid, name, fullname, sysname) values (5, 'viewer', 'Only Looks', 'USER5');
insert into useraccess (userid, funid, canview, caninsert) values (5, 9001, 1, 0);
