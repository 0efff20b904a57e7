/* Card numbers are unique: where cards share a number, every card but the
   first gets its id after the number, so that the rule can be set. */
update disccards c set c.num = left(c.num, 63 - char_length(c.cardid)) || '-' || c.cardid
where exists (select 1 from disccards o where o.num = c.num and o.cardid < c.cardid);

execute block as
begin
  if (exists (select 1 from rdb$indices where rdb$index_name = 'IX_DISCCARDS_NUM')) then
    execute statement 'drop index ix_disccards_num'^
  if (not exists (select 1 from rdb$relation_constraints where rdb$constraint_name = 'UQ_DISCCARDS_NUM')) then
    execute statement 'alter table disccards add constraint uq_disccards_num unique (num)'^
end;

/* Makes sequence seqname, a name the procedures here derived, when it does
   not exist yet: under the numbering lock, in a transaction of its own, so
   that it exists whatever becomes of the caller's. */
create or alter procedure sp_docnum_ensure (seqname varchar(31))
as
declare locked smallint^
begin
  in autonomous transaction do
  begin
    select l.id from docnumlock l where l.id = 1 with lock into :locked^
    if (not exists (select 1 from rdb$generators g where g.rdb$generator_name = :seqname)) then
      execute statement 'create sequence ' || seqname^
  end
end;

/* The sequence of enterprise entid for kind, made when it does not exist yet.
   The enterprise is looked for in the caller's transaction, which may be the
   one that is saving it. */
create or alter procedure sp_docnum_entname (kind smallint, entid integer) returns (seqname varchar(31))
as
declare prefix varchar(31)^
begin
  if (not exists (select 1 from docnumkinds k where k.kind = :kind)) then
    exception e_docnum_kind using (:kind)^
  select k.entprefix from docnumkinds k where k.kind = :kind into :prefix^
  if (prefix is null) then
    exception e_docnum_not_per_ent using (:kind)^
  if (not exists (select 1 from kagent a where a.kaid = :entid and a.ktype = 3)) then
    exception e_docnum_no_ent using (:entid)^
  seqname = prefix || entid^
  execute procedure sp_docnum_ensure(:seqname)^
  suspend^
end;

/* Each card group numbers its cards from a sequence of its own, which only
   these procedures name. */
create or alter exception e_dcg_missing 'There is no discount card group @1';

/* The sequence of group grpid, made when missing. The group is looked for in
   the caller's transaction, which may be the one that is saving it. */
create or alter procedure sp_dcg_seqname (grpid integer) returns (seqname varchar(31))
as
begin
  if (not exists (select 1 from disccardgrp g where g.grpid = :grpid)) then
    exception e_dcg_missing using (:grpid)^
  seqname = 'GEN_DCG' || grpid^
  execute procedure sp_docnum_ensure(:seqname)^
  suspend^
end;

/* Steps the group's sequence by step (1 hands out the next number, 0 reads
   the last one, never back) and answers its value. */
create or alter procedure sp_dcg_num_step (grpid integer, step integer) returns (num bigint)
as
declare seqname varchar(31)^
begin
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname^
  select c.num from sp_docnum_change(:seqname, 0, :step) c into :num^
  suspend^
end;

/* Sets the group's sequence so that its next number is val + 1. A value
   below the last number handed out is refused, so that no number is handed
   out twice. */
create or alter procedure sp_dcg_num_set (grpid integer, val bigint) returns (num bigint)
as
declare seqname varchar(31)^
begin
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname^
  select c.num from sp_docnum_change(:seqname, 1, :val) c into :num^
  suspend^
end;

/* Gives number num back to the group's sequence (given = 1) only while it is
   the last one handed out, to this connection, and no card carries it with
   the group's prefix and suffix. */
create or alter procedure sp_dcg_num_giveback (grpid integer, num bigint) returns (given smallint)
as
declare seqname varchar(31)^
declare numtext varchar(64)^
declare after_value bigint^
begin
  given = 0^
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname^
  select coalesce(g.prefix, '') || :num || coalesce(g.suffix, '') from disccardgrp g where g.grpid = :grpid
  into :numtext^
  if (not exists (select 1 from disccards c where c.num = :numtext)) then
    select c.num, c.given from sp_docnum_change(:seqname, 2, :num) c into :after_value, :given^
  suspend^
end;

/* Below the first turnover threshold an accumulative card keeps its own percent. */
create or alter procedure sp_dc_percent (cardid integer) returns (onvalue numeric(9,4)) as
declare total numeric(18,4)^
declare disctype smallint^
declare grpid integer^
begin
  select c.disctype, c.grpid, c.onvalue, v.total from disccards c join v_disccards v on v.cardid = c.cardid
  where c.cardid = :cardid into :disctype, :grpid, :onvalue, :total^
  if (disctype is distinct from 1) then
  begin
    suspend^
    exit^
  end
  if (exists (select 1 from dcaccum where cardid = :cardid)) then
    select coalesce(
             (select first 1 a.onvalue from dcaccum a where a.cardid = :cardid and a.treshold <= :total
              order by a.treshold desc),
             :onvalue)
    from rdb$database into :onvalue^
  else
    select coalesce(
             (select first 1 a.onvalue from dcgaccum a where a.grpid = :grpid and a.treshold <= :total
              order by a.treshold desc),
             :onvalue)
    from rdb$database into :onvalue^
  suspend^
end;
