/* The stock: a batch stays one goods item in one warehouse (it moves with its
   position only while every turn on it is its own), the kept figures and what
   a transaction changed are written only by the stock's own code, and the
   least date of a batch's own turns is read through the source index.
   Document numbers: a number is given back only by the connection it was
   handed out to, while it is the last one, and when no document carries it. */
create or alter exception e_batch_moved 'Batch @1 became goods @2 at warehouse @3 while this transaction took from it';

create or alter exception e_wmat_kept
  'Only the stock commit writes the kept figures of the batches and what a transaction changed';

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMAT_TOUCHED' and rdb$field_name = 'PLACED')) then
    execute statement 'alter table wmat_touched add placed smallint default 0 not null'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'DOCNUMGIVEN')) then
    execute statement 'create table docnumgiven (
      seqname varchar(31) not null,
      num bigint not null,
      attachid bigint not null,
      constraint pk_docnumgiven primary key (seqname)
    )'^
end;

create or alter procedure sp_wmat_note_turn (posid integer, sourceid integer, matid integer, wid integer,
                                    turntype smallint, amount numeric(18,4), ondate timestamp, sign smallint) as
declare da numeric(18,4) = 0^
declare de numeric(18,4) = 0^
declare di numeric(18,4) = 0^
declare dr numeric(18,4) = 0^
declare dated timestamp^
begin
  if (turntype = 1) then da = sign * amount^
  else if (turntype = 3) then de = sign * amount^
  else if (turntype = -1) then di = sign * amount^
  else dr = sign * amount^
  dated = iif(turntype in (1, -1), ondate, null)^
  -- the place of a turn that is there now wins over one taken back
  update wmat_touched t
  set t.matid = iif(:sign = 1, :matid, t.matid), t.wid = iif(:sign = 1, :wid, t.wid),
      t.placed = iif(:sign = 1, iif(t.placed = 0 or (t.matid = :matid and t.wid = :wid), maxvalue(t.placed, 1), 2),
                     t.placed),
      t.d_arrived = t.d_arrived + :da, t.d_expected = t.d_expected + :de,
      t.d_issued = t.d_issued + :di, t.d_reserved = t.d_reserved + :dr,
      t.fromdate = coalesce(minvalue(t.fromdate, :dated), t.fromdate, :dated)
  where t.posid = :posid^
  if (row_count = 0) then
    insert into wmat_touched (posid, matid, wid, d_arrived, d_expected, d_issued, d_reserved, fromdate, placed)
    values (:posid, :matid, :wid, :da, :de, :di, :dr, :dated, iif(:sign = 1, 1, 0))^
  update or insert into wmat_checkpos (posid) values (:sourceid) matching (posid)^
  if (turntype in (-1, 2) and exists (select 1 from retrel r where r.outposid = :sourceid and r.pposid = :posid)) then
    update or insert into wmat_returns (pposid, outposid) values (:posid, :sourceid) matching (pposid, outposid)^
end;

create or alter trigger trg_wmatturn_note for wmatturn active after insert or update or delete position 0 as
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  if (inserting or updating) then
    execute procedure sp_wmat_note_turn(new.posid, new.sourceid, new.matid, new.wid, new.turntype, new.amount,
                                        new.ondate, 1)^
  if (deleting or updating) then
    execute procedure sp_wmat_note_turn(old.posid, old.sourceid, old.matid, old.wid, old.turntype, old.amount,
                                        old.ondate, -1)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter trigger trg_wmatbatch_writer for wmatbatch active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept^
end;

create or alter trigger trg_wmat_touched_writer for wmat_touched active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept^
end;

create or alter trigger trg_waybilldet_stock for waybilldet active after update position 5 as
declare reshaped smallint^
begin
  reshaped = iif(old.matid <> new.matid or old.wid is distinct from new.wid
                 or old.wbillid is distinct from new.wbillid, 1, 0)^
  if (reshaped = 0 and old.amount = new.amount and old.ondate is not distinct from new.ondate) then
    exit^
  -- a position taken off its document (a deleted movement's, kept for the recycle bin) causes nothing
  if (new.wbillid is null and old.wbillid is not null) then
    delete from wmatturn t where t.sourceid = new.posid^
  -- a position reshaped earlier in the transaction stays to be checked as such
  if (reshaped = 1) then
    update or insert into wmat_checkpos (posid, reshaped) values (new.posid, 1) matching (posid)^
  else
    update or insert into wmat_checkpos (posid) values (new.posid) matching (posid)^
  if (old.wbillid is not null) then
    update or insert into wmat_checkdoc (wbillid) values (old.wbillid) matching (wbillid)^
  if (new.wbillid is not null) then
    update or insert into wmat_checkdoc (wbillid) values (new.wbillid) matching (wbillid)^
  if (reshaped = 1 or old.ondate is distinct from new.ondate) then
    update wmatturn t set t.ondate = t.ondate where t.sourceid = new.posid^
end;

create or alter trigger trg_waybillmove_stock for waybillmove active after insert or update or delete position 5 as
declare posid integer^
begin
  for select d.posid from waybilldet d where d.wbillid = coalesce(new.wbillid, old.wbillid) into :posid do
  begin
    update or insert into wmat_checkpos (posid, reshaped) values (:posid, 1) matching (posid)^
    if (not deleting) then
      update wmatturn t set t.ondate = t.ondate where t.sourceid = :posid and t.posid = :posid^
  end
end;

create or alter procedure sp_wmat_check_place (aposid integer, amatid integer, awid integer, keptmatid integer,
                                      keptwid integer, turnmatid integer, turnwid integer, placed smallint) as
begin
  if ((keptmatid <> amatid or keptwid <> awid)
      and exists (select 1 from wmatturn t where t.posid = :aposid and t.sourceid <> :aposid)) then
    exception e_batch_changed using (aposid)^
  if ((placed = 1 and (turnmatid <> amatid or turnwid <> awid))
      or (placed = 2 and exists (select 1 from wmatturn t where t.posid = :aposid
                                 and (t.matid <> :amatid or t.wid <> :awid)))) then
    exception e_batch_moved using (aposid, amatid, awid)^
end;

create or alter procedure sp_wmat_settle_batch (aposid integer) as
declare kept integer^
declare keptmatid integer^
declare keptwid integer^
declare turnmatid integer^
declare turnwid integer^
declare placed smallint^
declare holds boolean^
declare arrived numeric(18,4) = 0^
declare expected numeric(18,4) = 0^
declare issued numeric(18,4) = 0^
declare reserved numeric(18,4) = 0^
declare matid integer^
declare wid integer^
declare da numeric(18,4)^
declare de numeric(18,4)^
declare di numeric(18,4)^
declare dr numeric(18,4)^
declare fromdate timestamp^
declare held numeric(18,4)^
declare ondate timestamp^
declare change numeric(18,4)^
begin
  select b.posid, b.arrived, b.expected, b.issued, b.reserved, b.matid, b.wid
  from wmatbatch b where b.posid = :aposid with lock
  into :kept, :arrived, :expected, :issued, :reserved, :keptmatid, :keptwid^
  select t.matid, t.wid, t.placed, t.d_arrived, t.d_expected, t.d_issued, t.d_reserved, t.fromdate
  from wmat_touched t where t.posid = :aposid
  into :turnmatid, :turnwid, :placed, :da, :de, :di, :dr, :fromdate^
  -- locked only for the returns that refer to it
  if (row_count = 0) then
    exit^
  arrived = arrived + da^
  expected = expected + de^
  issued = issued + di^
  reserved = reserved + dr^
  holds = arrived <> 0 or expected <> 0 or issued <> 0 or reserved <> 0^
  matid = turnmatid^
  wid = turnwid^
  if (holds) then
  begin
    select d.matid from waybilldet d where d.posid = :aposid into :matid^
    wid = fn_wmat_batch_wid(aposid)^
  end
  if (not holds) then
    delete from wmatbatch b where b.posid = :aposid^
  else if (kept is null) then
    insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved)
    values (:aposid, :matid, :wid, :arrived, :expected, :issued, :reserved)^
  else
    update wmatbatch b
    set b.matid = :matid, b.wid = :wid, b.arrived = :arrived, b.expected = :expected, b.issued = :issued,
        b.reserved = :reserved
    where b.posid = :aposid^

  -- expected goods cannot be issued before they arrive
  if (issued > arrived) then
    exception e_stock_short using (aposid, matid, wid, issued - arrived)^
  if (issued + reserved > arrived + expected) then
    exception e_stock_short using (aposid, matid, wid, issued + reserved - arrived - expected)^
  if (holds) then
    execute procedure sp_wmat_check_place(aposid, matid, wid, keptmatid, keptwid, turnmatid, turnwid, placed)^

  -- walked back from the last date: what the batch held after each date
  if (fromdate is not null) then
  begin
    held = arrived - issued^
    for select t.ondate, sum(iif(t.turntype = 1, t.amount, -t.amount))
        from wmatturn t
        where t.matid = :matid and t.ondate >= :fromdate and t.posid + 0 = :aposid and t.turntype in (1, -1)
        group by t.ondate
        order by t.ondate desc
        into :ondate, :change do
    begin
      if (held < 0) then
        exception e_stock_short_on_date using (aposid, matid, wid, ondate, -held)^
      held = held - change^
    end
  end
end;

create or alter procedure sp_wmat_commit as
declare posid integer^
declare reshaped smallint^
declare wbillid integer^
declare outposid integer^
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  -- the returns from documents, and of sales, whose state changed
  for select r.pposid, r.outposid
      from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid join retrel r on r.posid = d.posid
      union
      select r.pposid, r.outposid
      from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid join retrel r on r.outposid = d.posid
      into :posid, :outposid do
    update or insert into wmat_returns (pposid, outposid) values (:posid, :outposid) matching (pposid, outposid)^

  for select p.posid, max(p.reshaped)
      from (select c.posid, c.reshaped from wmat_checkpos c
            union all
            select d.posid, 0 from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid) p
      group by p.posid
      into :posid, :reshaped do
    execute procedure sp_wmat_check_position(:posid, :reshaped)^
  for select c.wbillid from wmat_checkdoc c into :wbillid do
    execute procedure sp_wmat_check_return_doc(:wbillid)^

  for select b.posid
      from (select t.posid from wmat_touched t union select r.pposid from wmat_returns r) b
      order by b.posid
      into :posid do
    execute procedure sp_wmat_settle_batch(:posid)^

  for select r.pposid, r.outposid from wmat_returns r into :posid, :outposid do
    execute procedure sp_wmat_check_return(:posid, :outposid)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_wmat_batches (aondate timestamp, amatid integer, awid integer)
returns (posid integer, matid integer, wid integer, postype smallint, arrival timestamp,
         remain numeric(18,4), rsv numeric(18,4), amount numeric(18,4)) as
declare anywh boolean^
declare everarrived numeric(18,4)^
declare everexpected numeric(18,4)^
begin
  anywh = coalesce(awid, -1) = -1^
  matid = amatid^
  for select f.posid, max(f.wid), sum(f.remain), sum(f.rsv)
      from (select b.posid, b.wid, b.arrived + b.expected - b.issued as remain, b.reserved as rsv
            from wmatbatch b
            where b.openmatid = :amatid and (:anywh or b.wid = :awid)
            union all
            select p.posid, p.wid, p.d_arrived + p.d_expected - p.d_issued, p.d_reserved
            from wmat_touched p
            where p.matid = :amatid and (:anywh or p.wid = :awid)
            union all
            select t.posid, t.wid, iif(t.turntype = -1, t.amount, -t.amount), 0
            from wmatturn t
            where t.matid = :amatid and t.ondate > :aondate and t.turntype in (1, 3, -1)
              and (:anywh or t.wid = :awid)) f
      group by f.posid
      into :posid, :wid, :remain, :rsv do
  begin
    select coalesce(sum(k.arrived), 0), coalesce(sum(k.expected), 0)
    from (select b.arrived, b.expected from wmatbatch b where b.posid = :posid
          union all
          select p.d_arrived, p.d_expected from wmat_touched p where p.posid = :posid) k
    into :everarrived, :everexpected^
    postype = iif(everexpected > 0, 1, iif(everarrived > 0, 0, null))^
    if (postype is not null and (remain <> 0 or rsv <> 0)) then
    begin
      -- through the batch's own turns (+ 0 keeps the date index from being walked for the least date)
      select min(t.ondate + 0) from wmatturn t where t.sourceid = :posid and t.posid = :posid into :arrival^
      amount = remain - rsv^
      suspend^
    end
  end
end;

create or alter trigger trg_waybilldet_batch_price for waybilldet active after update position 6 as
declare matid integer^
declare wid integer^
declare writer varchar(255)^
declare done integer^
begin
  if (old.price is not distinct from new.price and old.onvalue is not distinct from new.onvalue) then
    exit^
  select b.matid, b.wid from wmatbatch b where b.posid = new.posid into :matid, :wid^
  if (row_count = 0) then
    exit^
  update or insert into wmat_repriced (posid) values (new.posid) matching (posid)^
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  if (not exists (select 1 from wmat_touched t where t.posid = new.posid)) then
    insert into wmat_touched (posid, matid, wid) values (new.posid, :matid, :wid)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter trigger trg_wmat_commit_price active on transaction commit position 1 as
declare posid integer^
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  for select r.posid from wmat_repriced r into :posid do
    update wmatbatch b
    set b.price = (select d.price from waybilldet d where d.posid = :posid),
        b.onvalue = (select d.onvalue from waybilldet d where d.posid = :posid)
    where b.posid = :posid^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_wmat_recalc_mat (amatid integer) as
declare posid integer^
declare wid integer^
declare arrived numeric(18,4)^
declare expected numeric(18,4)^
declare issued numeric(18,4)^
declare reserved numeric(18,4)^
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  for select t.posid, max(t.wid),
             sum(iif(t.turntype = 1, t.amount, 0)), sum(iif(t.turntype = 3, t.amount, 0)),
             sum(iif(t.turntype = -1, t.amount, 0)), sum(iif(t.turntype in (2, -16), t.amount, 0))
      from wmatturn t
      where t.matid = :amatid
      group by t.posid
      into :posid, :wid, :arrived, :expected, :issued, :reserved do
  begin
    select :arrived - coalesce(sum(p.d_arrived), 0), :expected - coalesce(sum(p.d_expected), 0),
           :issued - coalesce(sum(p.d_issued), 0), :reserved - coalesce(sum(p.d_reserved), 0)
    from wmat_touched p where p.posid = :posid
    into :arrived, :expected, :issued, :reserved^
    if (arrived = 0 and expected = 0 and issued = 0 and reserved = 0) then
      delete from wmatbatch b where b.posid = :posid^
    else
      update or insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved)
      values (:posid, :amatid, :wid, :arrived, :expected, :issued, :reserved)
      matching (posid)^
  end
  delete from wmatbatch b
  where b.matid = :amatid
    and not exists (select 1 from wmatturn t where t.posid = b.posid)
    and not exists (select 1 from wmat_touched p where p.posid = b.posid)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_docnum_change (seqname varchar(31), action smallint, val bigint)
returns (num bigint, given smallint)
as
declare locked smallint^
declare current_value bigint^
declare delta bigint^
begin
  given = 0^
  in autonomous transaction do
  begin
    select l.id from docnumlock l where l.id = 1 with lock into :locked^
    execute statement 'select gen_id(' || seqname || ', 0) from rdb$database' into :current_value^
    delta = 0^
    if (action = 0 and val < 0) then
      exception e_docnum_step_back using (seqname)^
    if (action = 1 and val < current_value) then
      exception e_docnum_set_back using (current_value, seqname, val)^
    if (action = 0) then
      delta = val^
    else if (action = 1) then
      delta = val - current_value^
    else if (current_value = val and val > 0
             and exists (select 1 from docnumgiven g
                         where g.seqname = :seqname and g.num = :val and g.attachid = current_connection)) then
    begin
      delta = -1^
      given = 1^
      delete from docnumgiven g where g.seqname = :seqname^
    end
    execute statement ('select gen_id(' || seqname || ', cast(:delta as bigint)) from rdb$database') (delta := :delta)
      into :num^
    if (action = 0 and val > 0) then
      update or insert into docnumgiven (seqname, num, attachid) values (:seqname, :num, current_connection)
      matching (seqname)^
  end
  suspend^
end;

create or alter function fn_docnum_carried (kind smallint, entid integer, num bigint) returns boolean
as
declare numtext varchar(20)^
declare enttext varchar(60)^
declare wtype smallint^
declare paytype smallint^
begin
  numtext = num^
  wtype = decode(kind, 0, 1, 1, -1, 2, 4, 6, 2, 7, 5, 8, -5, 10, 7, 11, -6, 12, 6, 16, -9, 17, 16, 18, -16)^
  paytype = decode(kind, 3, 1, 4, -1, 9, -2)^
  select coalesce(e.preffix, '') || :numtext || coalesce(e.suffix, '') from entexparams e
  where e.kaid = :entid and e.wtype = :wtype
  into :enttext^
  if (wtype is not null) then
    return exists (select 1 from waybilllist w
                   where w.wtype = :wtype and (:entid is null or w.entid = :entid)
                     and (w.defnum = :num or trim(w.num) = :numtext or trim(w.num) = :enttext))^
  if (paytype is not null) then
    return exists (select 1 from paydoc p where p.doctype = :paytype and trim(p.docnum) = :numtext)^
  if (kind = 5) then
    return exists (select 1 from taxwb t where t.defnum = :num or trim(t.num) = :numtext)^
  if (kind in (13, 14)) then
    return exists (select 1 from contracts c where c.defnum = :num or trim(c.num) = :numtext)^
  return exists (select 1 from warrantydocs w where trim(w.num) = :numtext)^
end;

create or alter procedure sp_docnum_giveback (kind smallint, genname varchar(31), num bigint) returns (given smallint)
as
declare seqname varchar(31)^
declare seqkind smallint^
declare entid integer^
declare after_value bigint^
begin
  if (coalesce(trim(genname), '') = '') then
    select n.seqname from sp_docnum_kindname(:kind) n into :seqname^
  else
    select n.seqname from sp_docnum_seqname(:genname) n into :seqname^
  select k.kind from docnumkinds k where k.genname = :seqname into :seqkind^
  if (seqkind is null) then
    select k.kind, cast(substring(:seqname from char_length(k.entprefix) + 1) as integer)
    from docnumkinds k
    where k.entprefix is not null and :seqname starting with k.entprefix
    into :seqkind, :entid^
  given = 0^
  if (not fn_docnum_carried(seqkind, entid, num)) then
    select c.num, c.given from sp_docnum_change(:seqname, 2, :num) c into :after_value, :given^
  suspend^
end;
