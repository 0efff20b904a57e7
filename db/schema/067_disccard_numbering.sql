/* Card numbers of the discount-card groups. Every group numbers its cards
   from a sequence of its own, named GEN_DCG followed by the group id and made
   the first time it is used. The name is derived here from the id alone:
   clients never name the sequence, and no stored text becomes a name. Changes
   go through sp_docnum_change, so they keep its rules: a number handed out
   stays handed out, and goes back only while it is the last one, to the
   connection it went to. */

create exception e_dcg_missing 'There is no discount card group @1';

set term ^ ;

/* The sequence of group grpid, made when missing. The group is looked for in
   the caller's transaction, which may be the one that is saving it. */
create procedure sp_dcg_seqname (grpid integer) returns (seqname varchar(31))
as
begin
  if (not exists (select 1 from disccardgrp g where g.grpid = :grpid)) then
    exception e_dcg_missing using (:grpid);
  seqname = 'GEN_DCG' || grpid;
  execute procedure sp_docnum_ensure(:seqname);
  suspend;
end^

/* Steps the group's sequence by step (1 hands out the next number, 0 reads
   the last one, never back) and answers its value. */
create procedure sp_dcg_num_step (grpid integer, step integer) returns (num bigint)
as
declare seqname varchar(31);
begin
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname;
  select c.num from sp_docnum_change(:seqname, 0, :step) c into :num;
  suspend;
end^

/* Sets the group's sequence so that its next number is val + 1. A value
   below the last number handed out is refused, so that no number is handed
   out twice. */
create procedure sp_dcg_num_set (grpid integer, val bigint) returns (num bigint)
as
declare seqname varchar(31);
begin
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname;
  select c.num from sp_docnum_change(:seqname, 1, :val) c into :num;
  suspend;
end^

/* Gives number num back to the group's sequence (given = 1) only while it is
   the last one handed out, to this connection, and no card carries it with
   the group's prefix and suffix. */
create procedure sp_dcg_num_giveback (grpid integer, num bigint) returns (given smallint)
as
declare seqname varchar(31);
declare numtext varchar(64);
declare after_value bigint;
begin
  given = 0;
  select n.seqname from sp_dcg_seqname(:grpid) n into :seqname;
  select coalesce(g.prefix, '') || :num || coalesce(g.suffix, '') from disccardgrp g where g.grpid = :grpid
  into :numtext;
  if (not exists (select 1 from disccards c where c.num = :numtext)) then
    select c.num, c.given from sp_docnum_change(:seqname, 2, :num) c into :after_value, :given;
  suspend;
end^

set term ; ^
