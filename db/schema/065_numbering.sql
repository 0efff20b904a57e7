/* Document numbers. Every numbering kind (0 to 18) has its sequence in
   050_documents; an own enterprise may number four kinds itself, in sequences
   named by the kind's prefix followed by the enterprise id, made the first time
   they are used. Clients never name a sequence in SQL: they call the
   procedures below, which accept only these two families of names.

   Every change of a number sequence happens under the numbering lock, taken in
   an autonomous transaction that ends with the change. So a number handed out
   stays handed out whatever becomes of the caller's transaction, no caller
   waits for another's transaction, and giving a number back ("only if it is
   still the last one", handed out to the caller and carried by no document)
   is one step that no reservation can slip into. A
   number once handed out is never handed out again: a sequence is never set
   below its value nor stepped back, except by that give-back. */

create exception e_docnum_kind 'There is no document numbering kind @1';
create exception e_docnum_not_settable 'The numbers of kind @1 cannot be set';
create exception e_docnum_not_per_ent 'Documents of kind @1 are not numbered per enterprise';
create exception e_docnum_no_ent 'Partner @1 is not an own enterprise';
create exception e_docnum_genname 'No document number sequence is named @1';
create exception e_docnum_set_back 'Numbers up to @1 of @2 are handed out already: it cannot be set back to @3';
create exception e_docnum_step_back 'Numbers of @1 go back only one at a time, while the number is the last one handed out';

/* The numbering kinds: the sequence of each, whether the settings may set it,
   and for the kinds an own enterprise may number itself the prefix of its
   sequences' names. */
create table docnumkinds (
  kind smallint not null,
  genname varchar(31) not null,
  settable d_flag,
  entprefix varchar(31),
  constraint pk_docnumkinds primary key (kind),
  constraint uq_docnumkinds_genname unique (genname)
);

insert into docnumkinds (kind, genname, settable) values (0, 'GEN_WBIN', 1);
insert into docnumkinds (kind, genname, settable, entprefix) values (1, 'GEN_WBOUT', 1, 'GEN_ENT_WBOUT');
insert into docnumkinds (kind, genname, settable) values (2, 'GEN_WBMOVE', 1);
insert into docnumkinds (kind, genname, settable) values (3, 'GEN_PDIN', 1);
insert into docnumkinds (kind, genname, settable) values (4, 'GEN_PDOUT', 1);
insert into docnumkinds (kind, genname, settable) values (5, 'GEN_TAXWB', 1);
insert into docnumkinds (kind, genname, settable, entprefix) values (6, 'GEN_AO', 1, 'GEN_ENT_ACCOUT');
insert into docnumkinds (kind, genname, settable) values (7, 'GEN_WBREST', 1);
insert into docnumkinds (kind, genname, settable) values (8, 'GEN_WRITEOFF', 1);
insert into docnumkinds (kind, genname, settable) values (9, 'GEN_PDCHARGE', 1);
insert into docnumkinds (kind, genname, settable) values (10, 'GEN_INV', 1);
insert into docnumkinds (kind, genname, settable) values (11, 'GEN_RETURNOUT', 1);
insert into docnumkinds (kind, genname, settable) values (12, 'GEN_RETURNIN', 1);
insert into docnumkinds (kind, genname, settable) values (13, 'GEN_CONTRIN', 0);
insert into docnumkinds (kind, genname, settable) values (14, 'GEN_CONTROUT', 0);
insert into docnumkinds (kind, genname, settable) values (15, 'GEN_WARRANTY', 1);
insert into docnumkinds (kind, genname, settable, entprefix) values (16, 'GEN_INVOICE', 1, 'GEN_ENT_INV');
insert into docnumkinds (kind, genname, settable) values (17, 'GEN_ORDERIN', 1);
insert into docnumkinds (kind, genname, settable, entprefix) values (18, 'GEN_ORDEROUT', 1, 'GEN_ENT_ORDOUT');

/* The numbering lock: its one row is locked by whoever changes a number
   sequence, and only inside the procedures below. */
create table docnumlock (
  id smallint not null,
  constraint pk_docnumlock primary key (id),
  constraint ck_docnumlock_single check (id = 1)
);

insert into docnumlock (id) values (1);

/* The last number handed out of each sequence and the connection it went to:
   only that connection may give it back, and only once. */
create table docnumgiven (
  seqname varchar(31) not null,
  num bigint not null,
  attachid bigint not null,
  constraint pk_docnumgiven primary key (seqname)
);

set term ^ ;

/* Makes sequence seqname, a name the procedures here derived, when it does
   not exist yet: under the numbering lock, in a transaction of its own, so
   that it exists whatever becomes of the caller's. */
create procedure sp_docnum_ensure (seqname varchar(31))
as
declare locked smallint;
begin
  in autonomous transaction do
  begin
    select l.id from docnumlock l where l.id = 1 with lock into :locked;
    if (not exists (select 1 from rdb$generators g where g.rdb$generator_name = :seqname)) then
      execute statement 'create sequence ' || seqname;
  end
end^

/* The sequence of enterprise entid for kind, made when it does not exist yet.
   The enterprise is looked for in the caller's transaction, which may be the
   one that is saving it. */
create procedure sp_docnum_entname (kind smallint, entid integer) returns (seqname varchar(31))
as
declare prefix varchar(31);
begin
  if (not exists (select 1 from docnumkinds k where k.kind = :kind)) then
    exception e_docnum_kind using (:kind);
  select k.entprefix from docnumkinds k where k.kind = :kind into :prefix;
  if (prefix is null) then
    exception e_docnum_not_per_ent using (:kind);
  if (not exists (select 1 from kagent a where a.kaid = :entid and a.ktype = 3)) then
    exception e_docnum_no_ent using (:entid);
  seqname = prefix || entid;
  execute procedure sp_docnum_ensure(:seqname);
  suspend;
end^

/* The sequence a client names: one of the kinds' sequences, or an enterprise's
   (prefix and a positive integer without leading zeros), in any letter case.
   Any other name is refused. */
create procedure sp_docnum_seqname (genname varchar(31)) returns (seqname varchar(31))
as
declare kind smallint;
declare prefix varchar(31);
declare rest varchar(31);
begin
  seqname = upper(trim(genname));
  if (exists (select 1 from docnumkinds k where k.genname = :seqname)) then
  begin
    suspend;
    exit;
  end
  for select k.kind, k.entprefix from docnumkinds k where k.entprefix is not null into :kind, :prefix do
  begin
    if (seqname starting with prefix) then
    begin
      rest = substring(seqname from char_length(prefix) + 1);
      if (rest similar to '[1-9][0-9]{0,8}') then
      begin
        select e.seqname from sp_docnum_entname(:kind, cast(:rest as integer)) e into :seqname;
        suspend;
        exit;
      end
    end
  end
  exception e_docnum_genname using (:genname);
end^

/* Changes sequence seqname, a name the procedures above gave, under the
   numbering lock, and answers its value afterwards. action 0 steps it forward
   by val, 1 sets it to val (not below its value), 2 steps it back by one when
   val is its value and the last number it handed out, to this connection
   (given = 1). */
create procedure sp_docnum_change (seqname varchar(31), action smallint, val bigint)
returns (num bigint, given smallint)
as
declare locked smallint;
declare current_value bigint;
declare delta bigint;
begin
  given = 0;
  in autonomous transaction do
  begin
    select l.id from docnumlock l where l.id = 1 with lock into :locked;
    execute statement 'select gen_id(' || seqname || ', 0) from rdb$database' into :current_value;
    delta = 0;
    if (action = 0 and val < 0) then
      exception e_docnum_step_back using (seqname);
    if (action = 1 and val < current_value) then
      exception e_docnum_set_back using (current_value, seqname, val);
    if (action = 0) then
      delta = val;
    else if (action = 1) then
      delta = val - current_value;
    else if (current_value = val and val > 0
             and exists (select 1 from docnumgiven g
                         where g.seqname = :seqname and g.num = :val and g.attachid = current_connection)) then
    begin
      delta = -1;
      given = 1;
      delete from docnumgiven g where g.seqname = :seqname;
    end
    execute statement ('select gen_id(' || seqname || ', cast(:delta as bigint)) from rdb$database') (delta := :delta)
      into :num;
    if (action = 0 and val > 0) then
      update or insert into docnumgiven (seqname, num, attachid) values (:seqname, :num, current_connection)
      matching (seqname);
  end
  suspend;
end^

create procedure sp_docnum_kindname (kind smallint) returns (seqname varchar(31))
as
begin
  select k.genname from docnumkinds k where k.kind = :kind into :seqname;
  if (seqname is null) then
    exception e_docnum_kind using (:kind);
  suspend;
end^

/* Steps the kind's sequence by step (1 reserves a number, 0 reads the last
   one; never back) and answers its value. */
create procedure sp_docnum_step (kind smallint, step integer) returns (num bigint)
as
declare seqname varchar(31);
begin
  select n.seqname from sp_docnum_kindname(:kind) n into :seqname;
  select c.num from sp_docnum_change(:seqname, 0, :step) c into :num;
  suspend;
end^

/* Sets the kind's sequence, so that the next number reserved is val + 1; a
   value below the last number handed out is refused. */
create procedure sp_docnum_set (kind smallint, val bigint) returns (num bigint)
as
declare seqname varchar(31);
begin
  select n.seqname from sp_docnum_kindname(:kind) n into :seqname;
  if (not exists (select 1 from docnumkinds k where k.kind = :kind and k.settable = 1)) then
    exception e_docnum_not_settable using (:kind);
  select c.num from sp_docnum_change(:seqname, 1, :val) c into :num;
  suspend;
end^

/* Steps a sequence named by the client (see sp_docnum_seqname). */
create procedure sp_docnum_gen (genname varchar(31), step integer) returns (num bigint)
as
declare seqname varchar(31);
begin
  select n.seqname from sp_docnum_seqname(:genname) n into :seqname;
  select c.num from sp_docnum_change(:seqname, 0, :step) c into :num;
  suspend;
end^

/* Whether a document numbered by kind (by enterprise entid's own sequence
   when entid is given) carries number num: as its default number, or as its
   number text, alone or between the enterprise's prefix and suffix. */
create function fn_docnum_carried (kind smallint, entid integer, num bigint) returns boolean
as
declare numtext varchar(20);
declare enttext varchar(60);
declare wtype smallint;
declare paytype smallint;
begin
  numtext = num;
  wtype = decode(kind, 0, 1, 1, -1, 2, 4, 6, 2, 7, 5, 8, -5, 10, 7, 11, -6, 12, 6, 16, -9, 17, 16, 18, -16);
  paytype = decode(kind, 3, 1, 4, -1, 9, -2);
  select coalesce(e.preffix, '') || :numtext || coalesce(e.suffix, '') from entexparams e
  where e.kaid = :entid and e.wtype = :wtype
  into :enttext;
  if (wtype is not null) then
    return exists (select 1 from waybilllist w
                   where w.wtype = :wtype and (:entid is null or w.entid = :entid)
                     and (w.defnum = :num or trim(w.num) = :numtext or trim(w.num) = :enttext));
  if (paytype is not null) then
    return exists (select 1 from paydoc p where p.doctype = :paytype and trim(p.docnum) = :numtext);
  if (kind = 5) then
    return exists (select 1 from taxwb t where t.defnum = :num or trim(t.num) = :numtext);
  if (kind in (13, 14)) then
    return exists (select 1 from contracts c where c.defnum = :num or trim(c.num) = :numtext);
  return exists (select 1 from warrantydocs w where trim(w.num) = :numtext);
end^

/* Gives number num back to the sequence named genname, or to the kind's
   sequence when no name is given (given = 1): only the connection it was
   handed out to, only while it is the last one handed out, and only when no
   document numbered from that sequence carries it; otherwise the number
   stays used. */
create procedure sp_docnum_giveback (kind smallint, genname varchar(31), num bigint) returns (given smallint)
as
declare seqname varchar(31);
declare seqkind smallint;
declare entid integer;
declare after_value bigint;
begin
  if (coalesce(trim(genname), '') = '') then
    select n.seqname from sp_docnum_kindname(:kind) n into :seqname;
  else
    select n.seqname from sp_docnum_seqname(:genname) n into :seqname;
  select k.kind from docnumkinds k where k.genname = :seqname into :seqkind;
  if (seqkind is null) then
    select k.kind, cast(substring(:seqname from char_length(k.entprefix) + 1) as integer)
    from docnumkinds k
    where k.entprefix is not null and :seqname starting with k.entprefix
    into :seqkind, :entid;
  given = 0;
  if (not fn_docnum_carried(seqkind, entid, num)) then
    select c.num, c.given from sp_docnum_change(:seqname, 2, :num) c into :after_value, :given;
  suspend;
end^

/* Steps enterprise entid's sequence of kind, made when missing, by step and
   answers its name and value. */
create procedure sp_docnum_ent_step (kind smallint, entid integer, step integer)
returns (genname varchar(31), num bigint)
as
begin
  select e.seqname from sp_docnum_entname(:kind, :entid) e into :genname;
  select c.num from sp_docnum_change(:genname, 0, :step) c into :num;
  suspend;
end^

/* Sets enterprise entid's sequence of kind, made when missing, so that its
   next number is val + 1 (not below the last number handed out); answers the
   sequence's name. */
create procedure sp_docnum_ent_set (kind smallint, entid integer, val bigint) returns (genname varchar(31), num bigint)
as
begin
  select e.seqname from sp_docnum_entname(:kind, :entid) e into :genname;
  select c.num from sp_docnum_change(:genname, 1, :val) c into :num;
  suspend;
end^

set term ; ^
