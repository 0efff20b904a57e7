/* Stock. Goods are held in batches: a batch is the goods position under which
   they arrived (an incoming waybill's or opening balance's position, a posted
   movement's position at its destination, a return's arrival position), or,
   before they arrive, a supplier order's or the supply request's line.
   Every change of stock is a turn row against a batch (posid), caused by a
   position of some document (sourceid):
     1   arrival of the batch            (posid = sourceid)
     3   expected arrival from an order  (posid = sourceid)
    -1   issue from the batch
     2   reserved by an unposted outgoing document, an invoice line or a
         customer order line placed from a goods editor
   -16   reserved by a customer order
   A turn's goods and warehouse are those of its batch, its date that of the
   document whose position causes it (an expected arrival: the line's own date
   when it has one); the trigger sets them, whatever the caller sends.

   Each commit keeps the running figures of the batches it changed (wmatbatch),
   so the stock of today is a read of the batches and the stock of a past date
   the batches less the turns after it. What a transaction changed is checked
   when it commits, so a document may be written in any order of calls:
   - each position causes only the turns its document's kind and state allow,
     for its amount (a posted document's positions are taken or brought in
     whole; nothing else arrives anywhere);
   - a batch never gives more than it holds, in all and on any date;
   - returns from a customer never exceed what was sold to the customer from
     the batch.
   Locks: a transaction locks partners as it changes their documents (the
   balances) and its batches only when it commits, in posid order, so every
   save and post takes its locks in one order. */

create sequence gen_wmatturn_id;

create exception e_stock_short 'Not enough stock in batch @1 (goods @2, warehouse @3): @4 more than it holds';
create exception e_stock_short_on_date
  'Not enough stock in batch @1 (goods @2, warehouse @3) on @4: @5 more than it held';
create exception e_turn_goods 'Position @1 of goods @2 cannot take from batch @3 of goods @4';
create exception e_turn_kind 'Position @1 of document @2 (kind @3) cannot cause turns of kind @4';
create exception e_turn_total 'Position @1 of document @2: its turns of kind @3 come to @4, its amount is @5';
create exception e_turn_reserve 'Position @1 of document @2 reserves @3, more than its amount @4';
create exception e_turn_price 'Position @1 of document @2 brings goods in at a negative price @3';
create exception e_turn_not_taken 'Position @1 of document @2 is not taken from stock in full: @3 of @4';
create exception e_turn_arrival_kind 'Turns of kind @1 are not arrivals';
create exception e_turn_issue_kind 'Turns of kind @1 are not issues or reservations';
create exception e_batch_changed 'Position @1 holds stock turns: its goods and warehouse cannot change';
create exception e_batch_moved 'Batch @1 became goods @2 at warehouse @3 while this transaction took from it';
create exception e_wmat_kept 'Only the stock commit writes the kept figures of the batches, the kept stock of the warehouses and what a transaction changed';
create exception e_move_no_dest 'Movement @1 has no destination warehouse';
create exception e_return_too_much 'Returns of sale position @1 from batch @2 come to @3, more than the @4 sold';
create exception e_return_sale 'Return position @1 does not return sale position @2 of its own partner';
create exception e_return_arrival 'Arrival position @1 does not bring back return position @2';
create exception e_return_before_sale 'Return @1 is dated @2, before the sale @3 of @4 that it gives back';
create exception e_batch_other_supplier 'Batch @1 did not come from the supplier of return @2';
create exception e_return_unposted_arrival 'Return @1 is not posted, yet its position @2 still brings goods back';

create table wmatturn (
  turnid d_id not null,
  posid d_id not null,
  sourceid d_id not null,
  matid d_id not null,
  wid d_id not null,
  turntype d_kind not null,
  ondate timestamp not null,
  amount d_amount not null,
  constraint pk_wmatturn primary key (turnid),
  constraint fk_wmatturn_batch foreign key (posid) references waybilldet (posid),
  constraint fk_wmatturn_source foreign key (sourceid) references waybilldet (posid) on delete cascade,
  constraint ck_wmatturn_turntype check (turntype in (1, -1, 2, 3, -16)),
  constraint ck_wmatturn_amount check (amount >= 0),
  constraint ck_wmatturn_own check ((turntype in (1, 3) and posid = sourceid) or (turntype not in (1, 3) and posid <> sourceid))
);

create index ix_wmatturn_mat_date on wmatturn (matid, ondate);
create index ix_wmatturn_wh_date on wmatturn (wid, ondate);

/* The running figures of each batch over all its turns, whatever their dates:
   arrived (1), expected (3), issued (-1) and reserved (2, -16). Written only
   by commits. openmatid and openwid repeat the goods and warehouse while the
   batch holds, expects or reserves anything and are empty once it is used up,
   so that today's stock reads the open batches only. */
create table wmatbatch (
  posid d_id not null,
  matid d_id not null,
  wid d_id not null,
  arrived d_amount default 0 not null,
  expected d_amount default 0 not null,
  issued d_amount default 0 not null,
  reserved d_amount default 0 not null,
  openmatid d_id,
  openwid d_id,
  constraint pk_wmatbatch primary key (posid)
);

create index ix_wmatbatch_openmatid on wmatbatch (openmatid);
create index ix_wmatbatch_openwid on wmatbatch (openwid);

/* What the transaction changed, checked and settled when it commits: the
   batches with the change of their figures and the earliest date a changed
   arrival or issue of theirs had or has; the positions whose turns or shape
   changed (reshaped: goods, warehouse or document); the documents whose
   state changed; the pairs of batch and sale position that returns refer to.
   A batch's goods and warehouse there are those its turns name now (placed
   1), or, while only taken-back turns were booked, what those named (placed
   0); placed 2: its turns now name more than one, which the commit looks into. */
create global temporary table wmat_touched (
  posid d_id not null,
  matid d_id not null,
  wid d_id not null,
  d_arrived d_amount default 0 not null,
  d_expected d_amount default 0 not null,
  d_issued d_amount default 0 not null,
  d_reserved d_amount default 0 not null,
  fromdate timestamp,
  placed smallint default 0 not null,
  constraint pk_wmat_touched primary key (posid)
) on commit delete rows;

create index ix_wmat_touched_matid on wmat_touched (matid);

create global temporary table wmat_checkpos (
  posid d_id not null,
  reshaped d_flag,
  constraint pk_wmat_checkpos primary key (posid)
) on commit delete rows;

create global temporary table wmat_checkdoc (
  wbillid d_id not null,
  constraint pk_wmat_checkdoc primary key (wbillid)
) on commit delete rows;

create global temporary table wmat_returns (
  pposid d_id not null,
  outposid d_id not null,
  constraint pk_wmat_returns primary key (pposid, outposid)
) on commit delete rows;

set term ^ ;

/* Refuses when a return to a supplier takes from a batch that another
   supplier delivered (or none, as an opening balance): what position aposid
   takes, or what is taken from the batches of document abatchwbillid. Checked
   whenever either side's partner or the return's turns change. The tables are
   read here, not through a view: the stock commit runs this, and a view in use
   by it could not be made again by an upgrade. */
create procedure sp_supplier_return_check (aposid integer, abatchwbillid integer) as
declare batch integer;
declare num varchar(20);
begin
  if (aposid is not null) then
    select first 1 t.posid, coalesce(r.num, r.wbillid)
    from wmatturn t
    join waybilldet s on s.posid = t.sourceid
    join waybilllist r on r.wbillid = s.wbillid
    join waybilldet b on b.posid = t.posid
    left join waybilllist i on i.wbillid = b.wbillid
    where t.sourceid = :aposid and t.posid <> t.sourceid and r.wtype = -6
      and (r.kaid is null or i.kaid is distinct from r.kaid)
    into :batch, :num;
  if (batch is null and abatchwbillid is not null) then
    select first 1 t.posid, coalesce(r.num, r.wbillid)
    from waybilldet b
    join wmatturn t on t.posid = b.posid
    join waybilldet s on s.posid = t.sourceid
    join waybilllist r on r.wbillid = s.wbillid
    join waybilllist i on i.wbillid = b.wbillid
    where b.wbillid = :abatchwbillid and t.posid <> t.sourceid and r.wtype = -6
      and (r.kaid is null or i.kaid is distinct from r.kaid)
    into :batch, :num;
  if (batch is not null) then
    exception e_batch_other_supplier using (batch, num);
end^

create trigger trg_wmatturn_id for wmatturn active before insert position 0 as
begin
  if (new.turnid is null) then
    new.turnid = next value for gen_wmatturn_id;
  else
    execute procedure sp_seq_past('GEN_WMATTURN_ID', new.turnid);
end^

/* The warehouse of batch aposid: a movement's position is a batch at the
   movement's destination, any other position at its own warehouse. */
create function fn_wmat_batch_wid (aposid integer) returns integer as
declare wid integer;
declare wbillid integer;
declare wtype smallint;
declare destwid integer;
begin
  select d.wid, d.wbillid, w.wtype, m.destwid
  from waybilldet d
  left join waybilllist w on w.wbillid = d.wbillid
  left join waybillmove m on m.wbillid = d.wbillid
  where d.posid = :aposid
  into :wid, :wbillid, :wtype, :destwid;
  if (wtype is distinct from 4) then
    return wid;
  if (destwid is null) then
    exception e_move_no_dest using (wbillid);
  return destwid;
end^

create trigger trg_wmatturn_derive for wmatturn active before insert or update position 1 as
declare batchmatid integer;
declare sourcematid integer;
declare linedate timestamp;
declare docdate timestamp;
begin
  select d.matid from waybilldet d where d.posid = new.posid into :batchmatid;
  select s.matid, s.ondate, w.ondate from waybilldet s left join waybilllist w on w.wbillid = s.wbillid
  where s.posid = new.sourceid
  into :sourcematid, :linedate, :docdate;
  -- an unknown position is the foreign keys' to refuse
  if (batchmatid is null or sourcematid is null) then
    exit;
  if (sourcematid <> batchmatid) then
    exception e_turn_goods using (new.sourceid, sourcematid, new.posid, batchmatid);
  new.matid = batchmatid;
  new.wid = fn_wmat_batch_wid(new.posid);
  new.ondate = iif(new.turntype = 3, coalesce(linedate, docdate, new.ondate), coalesce(docdate, new.ondate));
end^

/* Books one turn into what the transaction changed: sign 1 for a turn that
   is there now, -1 for one that was there before. */
create procedure sp_wmat_note_turn (posid integer, sourceid integer, matid integer, wid integer,
                                    turntype smallint, amount numeric(18,4), ondate timestamp, sign smallint) as
declare da numeric(18,4) = 0;
declare de numeric(18,4) = 0;
declare di numeric(18,4) = 0;
declare dr numeric(18,4) = 0;
declare dated timestamp;
begin
  if (turntype = 1) then da = sign * amount;
  else if (turntype = 3) then de = sign * amount;
  else if (turntype = -1) then di = sign * amount;
  else dr = sign * amount;
  dated = iif(turntype in (1, -1), ondate, null);
  -- the place of a turn that is there now wins over one taken back
  update wmat_touched t
  set t.matid = iif(:sign = 1, :matid, t.matid), t.wid = iif(:sign = 1, :wid, t.wid),
      t.placed = iif(:sign = 1, iif(t.placed = 0 or (t.matid = :matid and t.wid = :wid), maxvalue(t.placed, 1), 2),
                     t.placed),
      t.d_arrived = t.d_arrived + :da, t.d_expected = t.d_expected + :de,
      t.d_issued = t.d_issued + :di, t.d_reserved = t.d_reserved + :dr,
      t.fromdate = coalesce(minvalue(t.fromdate, :dated), t.fromdate, :dated)
  where t.posid = :posid;
  if (row_count = 0) then
    insert into wmat_touched (posid, matid, wid, d_arrived, d_expected, d_issued, d_reserved, fromdate, placed)
    values (:posid, :matid, :wid, :da, :de, :di, :dr, :dated, iif(:sign = 1, 1, 0));
  update or insert into wmat_checkpos (posid) values (:sourceid) matching (posid);
  if (turntype in (-1, 2) and exists (select 1 from retrel r where r.outposid = :sourceid and r.pposid = :posid)) then
    update or insert into wmat_returns (pposid, outposid) values (:posid, :sourceid) matching (pposid, outposid);
end^

create trigger trg_wmatturn_note for wmatturn active after insert or update or delete position 0 as
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
  if (inserting or updating) then
    execute procedure sp_wmat_note_turn(new.posid, new.sourceid, new.matid, new.wid, new.turntype, new.amount,
                                        new.ondate, 1);
  if (deleting or updating) then
    execute procedure sp_wmat_note_turn(old.posid, old.sourceid, old.matid, old.wid, old.turntype, old.amount,
                                        old.ondate, -1);
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

/* The kept figures and what the transaction changed are written only by the
   stock's own triggers and procedures, which name themselves the writer for
   the time of their write; anything else, a script or a console included, is
   refused, so that no stock is made without a turn behind it. */
create trigger trg_wmatbatch_writer for wmatbatch active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept;
end^

create trigger trg_wmat_touched_writer for wmat_touched active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept;
end^

create trigger trg_wmatbatch_open for wmatbatch active before insert or update position 0 as
declare isopen boolean;
begin
  isopen = new.arrived + new.expected - new.issued <> 0 or new.reserved <> 0;
  new.openmatid = iif(isopen, new.matid, null);
  new.openwid = iif(isopen, new.wid, null);
end^

/* Documents, positions, movements and return links whose change can break
   what the turns must agree with are checked at the commit. A new position
   is checked with its turns or its document; a document's date, when it
   changes, moves the turns its positions cause, and so do a position's goods,
   warehouse and date and a movement's destination. */
create trigger trg_waybilllist_stock for waybilllist active after insert or update position 5 as
declare posid integer;
begin
  if (updating and old.checked = new.checked and old.wtype = new.wtype and old.ondate = new.ondate
      and old.kaid is not distinct from new.kaid) then
    exit;
  update or insert into wmat_checkdoc (wbillid) values (new.wbillid) matching (wbillid);
  -- goods once given back to their supplier keep that supplier
  if (updating and new.wtype = 1 and old.kaid is distinct from new.kaid) then
    execute procedure sp_supplier_return_check(null, new.wbillid);
  if (updating and old.ondate <> new.ondate) then
    for select d.posid from waybilldet d where d.wbillid = new.wbillid into :posid do
      update wmatturn t set t.ondate = t.ondate where t.sourceid = :posid;
end^

create trigger trg_waybilldet_stock for waybilldet active after update position 5 as
declare reshaped smallint;
begin
  reshaped = iif(old.matid <> new.matid or old.wid is distinct from new.wid
                 or old.wbillid is distinct from new.wbillid, 1, 0);
  if (reshaped = 0 and old.amount = new.amount and old.ondate is not distinct from new.ondate
      and old.price is not distinct from new.price) then
    exit;
  -- a position taken off its document (a deleted movement's, kept for the recycle bin) causes nothing
  if (new.wbillid is null and old.wbillid is not null) then
    delete from wmatturn t where t.sourceid = new.posid;
  -- a position reshaped earlier in the transaction stays to be checked as such
  if (reshaped = 1) then
    update or insert into wmat_checkpos (posid, reshaped) values (new.posid, 1) matching (posid);
  else
    update or insert into wmat_checkpos (posid) values (new.posid) matching (posid);
  if (old.wbillid is not null) then
    update or insert into wmat_checkdoc (wbillid) values (old.wbillid) matching (wbillid);
  if (new.wbillid is not null) then
    update or insert into wmat_checkdoc (wbillid) values (new.wbillid) matching (wbillid);
  if (reshaped = 1 or old.ondate is distinct from new.ondate) then
    update wmatturn t set t.ondate = t.ondate where t.sourceid = new.posid;
end^

create trigger trg_waybillmove_stock for waybillmove active after insert or update or delete position 5 as
declare posid integer;
begin
  for select d.posid from waybilldet d where d.wbillid = coalesce(new.wbillid, old.wbillid) into :posid do
  begin
    update or insert into wmat_checkpos (posid, reshaped) values (:posid, 1) matching (posid);
    if (not deleting) then
      update wmatturn t set t.ondate = t.ondate where t.sourceid = :posid and t.posid = :posid;
  end
end^

create trigger trg_retrel_stock for retrel active after insert or update or delete position 5 as
declare wbillid integer;
begin
  if (inserting or updating) then
  begin
    update or insert into wmat_returns (pposid, outposid) values (new.pposid, new.outposid) matching (pposid, outposid);
    select d.wbillid from waybilldet d where d.posid = new.posid into :wbillid;
    if (wbillid is not null) then
      update or insert into wmat_checkdoc (wbillid) values (:wbillid) matching (wbillid);
  end
  if (deleting or updating) then
    update or insert into wmat_returns (pposid, outposid) values (old.pposid, old.outposid) matching (pposid, outposid);
end^

/* What position aposid may cause, by the kind and state of its document:
   - own arrivals (1): the positions of a posted incoming waybill, opening
     balance or movement, and the arrival positions of a posted return from a
     customer, for their whole amount;
   - own expected arrivals (3): the lines of a supplier order or the supply
     request, and of an unposted incoming waybill made from an order, for
     their whole amount when they have any;
   - issues (-1): the positions of a posted outgoing waybill, movement,
     write-off or return to a supplier, for their whole amount;
   - reservations (2, -16): unposted positions of those, invoice lines (2) and
     customer order lines (2, -16), up to their amount.
   Nothing else: a position without a document causes no turn. Goods arrive
   at no negative price. reshaped: the
   position's goods, warehouse or document changed, so the turns on it and the
   batches it takes from are checked against it. */
create procedure sp_wmat_check_position (aposid integer, reshaped smallint) as
declare wbillid integer;
declare amount numeric(18,4);
declare price numeric(18,6);
declare matid integer;
declare wtype smallint;
declare posted boolean;
declare arrivalpos boolean;
declare issuing boolean;
declare arrived numeric(18,4);
declare expected numeric(18,4);
declare issued numeric(18,4);
declare reserved numeric(18,4);
declare ordered numeric(18,4);
declare n_arrived integer;
declare n_expected integer;
declare n_issued integer;
declare n_reserved integer;
declare n_ordered integer;
declare batchwid integer;
begin
  select d.wbillid, d.amount, d.price, d.matid, w.wtype, w.checked = 1
  from waybilldet d left join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aposid
  into :wbillid, :amount, :price, :matid, :wtype, :posted;
  if (row_count = 0) then
    exit;
  -- a position without a document is of no kind and posts nothing
  wtype = coalesce(wtype, 0);
  posted = coalesce(posted, false);
  select coalesce(sum(iif(t.turntype = 1, t.amount, 0)), 0), count(iif(t.turntype = 1, 1, null)),
         coalesce(sum(iif(t.turntype = 3, t.amount, 0)), 0), count(iif(t.turntype = 3, 1, null)),
         coalesce(sum(iif(t.turntype = -1, t.amount, 0)), 0), count(iif(t.turntype = -1, 1, null)),
         coalesce(sum(iif(t.turntype = 2, t.amount, 0)), 0), count(iif(t.turntype = 2, 1, null)),
         coalesce(sum(iif(t.turntype = -16, t.amount, 0)), 0), count(iif(t.turntype = -16, 1, null))
  from wmatturn t where t.sourceid = :aposid
  into :arrived, :n_arrived, :expected, :n_expected, :issued, :n_issued, :reserved, :n_reserved,
       :ordered, :n_ordered;

  arrivalpos = wtype in (1, 4, 5)
               or (wtype = 6 and exists (select 1 from retrel r join waybilldet rd on rd.posid = r.posid
                                         where r.dposid = :aposid and rd.wbillid = :wbillid));
  issuing = wtype in (-1, 4, -5, -6);

  if (n_arrived > 0 and not (arrivalpos and posted)) then
    exception e_turn_kind using (aposid, wbillid, wtype, 1);
  if (n_expected > 0 and not (wtype = 16 or (wtype = 1 and not posted))) then
    exception e_turn_kind using (aposid, wbillid, wtype, 3);
  if (n_issued > 0 and not (issuing and posted)) then
    exception e_turn_kind using (aposid, wbillid, wtype, -1);
  if (n_reserved > 0 and not ((issuing and not posted) or wtype in (2, -16))) then
    exception e_turn_kind using (aposid, wbillid, wtype, 2);
  if (n_ordered > 0 and wtype <> -16) then
    exception e_turn_kind using (aposid, wbillid, wtype, -16);

  if (arrivalpos and posted and price < 0) then
    exception e_turn_price using (aposid, wbillid, price);
  if (arrivalpos and posted and arrived <> amount) then
    exception e_turn_total using (aposid, wbillid, 1, arrived, amount);
  if (n_expected > 0 and expected <> amount) then
    exception e_turn_total using (aposid, wbillid, 3, expected, amount);
  if (issuing and posted and issued <> amount) then
    exception e_turn_total using (aposid, wbillid, -1, issued, amount);
  if (reserved + ordered > amount) then
    exception e_turn_reserve using (aposid, wbillid, reserved + ordered, amount);
  if (wtype = -6) then
    execute procedure sp_supplier_return_check(:aposid, null);

  -- the turns on a position taken off its document go by the batch check
  if (reshaped = 1 and wbillid is not null) then
  begin
    if (exists (select 1 from wmatturn t where t.posid = :aposid)) then
    begin
      batchwid = fn_wmat_batch_wid(aposid);
      if (exists (select 1 from wmatturn t where t.posid = :aposid and (t.matid <> :matid or t.wid <> :batchwid))) then
        exception e_batch_changed using (aposid);
    end
    if (exists (select 1 from wmatturn t join waybilldet b on b.posid = t.posid
                where t.sourceid = :aposid and t.posid <> :aposid and b.matid <> :matid)) then
      exception e_batch_changed using (aposid);
  end
end^

/* A return from a customer: once posted, every return position has brought
   its goods back under an arrival position of the same document, goods and
   amount; unposted, it holds its return positions alone, whichever window
   unposted it. */
create procedure sp_wmat_check_return_doc (awbillid integer) as
declare posted boolean;
declare posid integer;
declare amount numeric(18,4);
declare matid integer;
declare dposid integer;
declare dwbillid integer;
declare damount numeric(18,4);
declare dmatid integer;
begin
  select w.checked = 1 from waybilllist w where w.wbillid = :awbillid and w.wtype = 6 into :posted;
  if (posted is null) then
    exit;
  if (not posted) then
  begin
    select first 1 d.posid from waybilldet d
    where d.wbillid = :awbillid
      and not exists (select 1 from retrel r where r.posid = d.posid and r.dposid is null)
    into :dposid;
    if (dposid is not null) then
      exception e_return_unposted_arrival using ((select coalesce(w.num, w.wbillid) from waybilllist w
                                                  where w.wbillid = :awbillid), dposid);
  end
  for select d.posid, d.amount, d.matid, r.dposid, a.wbillid, a.amount, a.matid
      from waybilldet d
      join retrel r on r.posid = d.posid
      left join waybilldet a on a.posid = r.dposid
      where d.wbillid = :awbillid
      into :posid, :amount, :matid, :dposid, :dwbillid, :damount, :dmatid do
  begin
    if (dposid is null and posted and amount > 0) then
      exception e_turn_total using (posid, awbillid, 1, 0, amount);
    if (dposid is not null
        and (dwbillid is distinct from awbillid or dmatid <> matid or damount <> amount)) then
      exception e_return_arrival using (dposid, posid);
  end
end^

/* Batch aposid, whose kept row named goods keptmatid at warehouse keptwid,
   is goods amatid at warehouse awid now, as its position says: it moves
   there only while every turn on it is its own (the position's arrival or
   expected arrival, which moved with it), and the turns the transaction put
   on it name where it is now, not where it was before a move that another
   transaction committed meanwhile. */
create procedure sp_wmat_check_place (aposid integer, amatid integer, awid integer, keptmatid integer,
                                      keptwid integer, turnmatid integer, turnwid integer, placed smallint) as
begin
  if ((keptmatid <> amatid or keptwid <> awid)
      and exists (select 1 from wmatturn t where t.posid = :aposid and t.sourceid <> :aposid)) then
    exception e_batch_changed using (aposid);
  if ((placed = 1 and (turnmatid <> amatid or turnwid <> awid))
      or (placed = 2 and exists (select 1 from wmatturn t where t.posid = :aposid
                                 and (t.matid <> :amatid or t.wid <> :awid)))) then
    exception e_batch_moved using (aposid, amatid, awid);
end^

/* Adds the transaction's change to the figures of batch aposid, under a lock
   that other commits of the batch wait for, and checks that it never gave
   more than it held: in all, and on any date from the earliest the
   transaction changed. The batch is kept where its position places it. */
create procedure sp_wmat_settle_batch (aposid integer) as
declare kept integer;
declare keptmatid integer;
declare keptwid integer;
declare turnmatid integer;
declare turnwid integer;
declare placed smallint;
declare holds boolean;
declare arrived numeric(18,4) = 0;
declare expected numeric(18,4) = 0;
declare issued numeric(18,4) = 0;
declare reserved numeric(18,4) = 0;
declare matid integer;
declare wid integer;
declare da numeric(18,4);
declare de numeric(18,4);
declare di numeric(18,4);
declare dr numeric(18,4);
declare fromdate timestamp;
declare held numeric(18,4);
declare ondate timestamp;
declare change numeric(18,4);
begin
  select b.posid, b.arrived, b.expected, b.issued, b.reserved, b.matid, b.wid
  from wmatbatch b where b.posid = :aposid with lock
  into :kept, :arrived, :expected, :issued, :reserved, :keptmatid, :keptwid;
  select t.matid, t.wid, t.placed, t.d_arrived, t.d_expected, t.d_issued, t.d_reserved, t.fromdate
  from wmat_touched t where t.posid = :aposid
  into :turnmatid, :turnwid, :placed, :da, :de, :di, :dr, :fromdate;
  -- locked only for the returns that refer to it
  if (row_count = 0) then
    exit;
  arrived = arrived + da;
  expected = expected + de;
  issued = issued + di;
  reserved = reserved + dr;
  holds = arrived <> 0 or expected <> 0 or issued <> 0 or reserved <> 0;
  matid = turnmatid;
  wid = turnwid;
  if (holds) then
  begin
    select d.matid from waybilldet d where d.posid = :aposid into :matid;
    wid = fn_wmat_batch_wid(aposid);
  end
  if (not holds) then
    delete from wmatbatch b where b.posid = :aposid;
  else if (kept is null) then
    insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved)
    values (:aposid, :matid, :wid, :arrived, :expected, :issued, :reserved);
  else
    update wmatbatch b
    set b.matid = :matid, b.wid = :wid, b.arrived = :arrived, b.expected = :expected, b.issued = :issued,
        b.reserved = :reserved
    where b.posid = :aposid;

  -- expected goods cannot be issued before they arrive
  if (issued > arrived) then
    exception e_stock_short using (aposid, matid, wid, issued - arrived);
  if (issued + reserved > arrived + expected) then
    exception e_stock_short using (aposid, matid, wid, issued + reserved - arrived - expected);
  if (holds) then
    execute procedure sp_wmat_check_place(aposid, matid, wid, keptmatid, keptwid, turnmatid, turnwid, placed);

  -- walked back from the last date: what the batch held after each date
  if (fromdate is not null) then
  begin
    held = arrived - issued;
    for select t.ondate, sum(iif(t.turntype = 1, t.amount, -t.amount))
        from wmatturn t
        where t.matid = :matid and t.ondate >= :fromdate and t.posid + 0 = :aposid and t.turntype in (1, -1)
        group by t.ondate
        order by t.ondate desc
        into :ondate, :change do
    begin
      if (held < 0) then
        exception e_stock_short_on_date using (aposid, matid, wid, ondate, -held);
      held = held - change;
    end
  end
end^

/* The returns that name sale position aoutposid and batch apposid are
   returns from the sale's own partner, of its goods, dated no earlier than the
   sale, and together no more than was issued to it from the batch. */
create procedure sp_wmat_check_return_limit (apposid integer, aoutposid integer) as
declare salekaid integer;
declare salematid integer;
declare salewtype smallint;
declare saledate timestamp;
declare salenum varchar(20);
declare sold numeric(18,4);
declare returned numeric(18,4) = 0;
declare posid integer;
declare amount numeric(18,4);
declare matid integer;
declare wtype smallint;
declare kaid integer;
declare retdate timestamp;
declare retnum varchar(20);
begin
  select w.kaid, d.matid, w.wtype, w.ondate, w.num from waybilldet d left join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aoutposid
  into :salekaid, :salematid, :salewtype, :saledate, :salenum;
  select coalesce(sum(t.amount), 0) from wmatturn t
  where t.sourceid = :aoutposid and t.posid = :apposid and t.turntype = -1
  into :sold;
  for select r.posid, d.amount, d.matid, w.wtype, w.kaid, w.ondate, w.num
      from retrel r
      join waybilldet d on d.posid = r.posid
      left join waybilllist w on w.wbillid = d.wbillid
      where r.outposid = :aoutposid and r.pposid = :apposid
      into :posid, :amount, :matid, :wtype, :kaid, :retdate, :retnum do
  begin
    if (salewtype is distinct from -1 or wtype is distinct from 6 or kaid is distinct from salekaid
        or matid <> salematid) then
      exception e_return_sale using (posid, aoutposid);
    if (retdate < saledate) then
      exception e_return_before_sale using (retnum, retdate, salenum, saledate);
    returned = returned + amount;
  end
  if (returned > sold) then
    exception e_return_too_much using (aoutposid, apposid, returned, sold);
end^

/* Positions and documents are checked first, needing no lock; then the
   batches are settled in posid order, the batches that returns refer to
   among them; then the returns, which the batch locks keep from changing. */
create procedure sp_wmat_commit as
declare posid integer;
declare reshaped smallint;
declare wbillid integer;
declare outposid integer;
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
  -- the returns from documents, and of sales, whose state changed
  for select r.pposid, r.outposid
      from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid join retrel r on r.posid = d.posid
      union
      select r.pposid, r.outposid
      from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid join retrel r on r.outposid = d.posid
      into :posid, :outposid do
    update or insert into wmat_returns (pposid, outposid) values (:posid, :outposid) matching (pposid, outposid);

  for select p.posid, max(p.reshaped)
      from (select c.posid, c.reshaped from wmat_checkpos c
            union all
            select d.posid, 0 from wmat_checkdoc c join waybilldet d on d.wbillid = c.wbillid) p
      group by p.posid
      into :posid, :reshaped do
    execute procedure sp_wmat_check_position(:posid, :reshaped);
  for select c.wbillid from wmat_checkdoc c into :wbillid do
    execute procedure sp_wmat_check_return_doc(:wbillid);

  for select b.posid
      from (select t.posid from wmat_touched t union select r.pposid from wmat_returns r) b
      order by b.posid
      into :posid do
    execute procedure sp_wmat_settle_batch(:posid);

  for select r.pposid, r.outposid from wmat_returns r into :posid, :outposid do
    execute procedure sp_wmat_check_return_limit(:posid, :outposid);
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

create trigger trg_wmat_commit_check active on transaction commit position 0 as
begin
  execute procedure sp_wmat_commit;
end^

/* Batches of goods amatid at warehouse awid (null or -1: every warehouse) as of
   aondate: what arrived until then less what was issued until then (remain),
   what is reserved (rsv, whatever its date) and what can still be taken
   (amount = remain - rsv). Batches still expected from an order come with
   postype 1, their expected amount as remain. Empty batches are left out.
   Read from the open batches' figures, this transaction's own changes and
   the turns after aondate, which are taken back. */
create procedure sp_wmat_batches (aondate timestamp, amatid integer, awid integer)
returns (posid integer, matid integer, wid integer, postype smallint, arrival timestamp,
         remain numeric(18,4), rsv numeric(18,4), amount numeric(18,4)) as
declare anywh boolean;
declare everarrived numeric(18,4);
declare everexpected numeric(18,4);
begin
  anywh = coalesce(awid, -1) = -1;
  matid = amatid;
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
    into :everarrived, :everexpected;
    postype = iif(everexpected > 0, 1, iif(everarrived > 0, 0, null));
    if (postype is not null and (remain <> 0 or rsv <> 0)) then
    begin
      -- through the batch's own turns (+ 0 keeps the date index from being walked for the least date)
      select min(t.ondate + 0) from wmatturn t where t.sourceid = :posid and t.posid = :posid into :arrival;
      amount = remain - rsv;
      suspend;
    end
  end
end^

/* The batches of goods amatid with something left on aondate, at warehouse awid
   (null or -1: every warehouse), from partner akaid (null: any), as the stock
   pickers list them: each with its document, prices, certificate, first serial
   number and what can still be taken (amount: the remain less the stored
   reservations rsv). Only warehouses user auserid may work with (0: the
   administrator, every one); purchase prices only for a user who may see them. */
create procedure sp_wmat_batch_rows (aondate timestamp, amatid integer, awid integer, akaid integer, auserid integer)
returns (docnum varchar(20), docdate timestamp, matid integer, wid integer, whname varchar(128) not null,
         posid integer, amount numeric(18,4), price numeric(18,6), onvalue numeric(18,8), nds numeric(18,6),
         discount numeric(18,4), ondate timestamp, currid integer, postype smallint, gtd varchar(64),
         certnum varchar(128), producer varchar(255), certdate timestamp, currname varchar(10), wtype smallint,
         wbillid integer, sn varchar(1000), rsv numeric(18,4)) as
declare seesprices smallint;
begin
  seesprices = iif(auserid = 0
                   or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                              where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1),
                   1, 0);
  for select w.num, w.ondate, b.matid, b.wid, wh.name, b.posid,
             b.amount, iif(:seesprices = 1, d.price, null), coalesce(d.onvalue, w.onvalue, 1),
             d.nds, d.discount, b.arrival, coalesce(d.currid, w.currid), b.postype,
             ap.gtd, ap.certnum, ap.producer, ap.certdate, c.shortname, w.wtype, w.wbillid,
             (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid),
             b.rsv
      from sp_wmat_batches(:aondate, :amatid, :awid) b
      join waybilldet d on d.posid = b.posid
      join warehouse wh on wh.wid = b.wid
      left join waybilllist w on w.wbillid = d.wbillid
      left join waybilldetap ap on ap.posid = b.posid
      left join currency c on c.currid = coalesce(d.currid, w.currid)
      where b.remain > 0 and (:akaid is null or w.kaid = :akaid)
        and (:auserid = 0 or exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = b.wid))
      into :docnum, :docdate, :matid, :wid, :whname, :posid, :amount, :price, :onvalue, :nds, :discount, :ondate,
           :currid, :postype, :gtd, :certnum, :producer, :certdate, :currname, :wtype, :wbillid, :sn, :rsv do
    suspend;
end^

/* Stock of goods amatid at warehouse awid (null or -1: every warehouse) as of
   aondate: remain on hand, reserved (rsv), expected from orders (ordered) and
   the part of the expected that is already reserved (orsv). */
create procedure sp_wmat_rest (aondate timestamp, amatid integer, awid integer)
returns (remain numeric(18,4), rsv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4)) as
declare postype smallint;
declare batchremain numeric(18,4);
declare batchrsv numeric(18,4);
begin
  remain = 0;
  rsv = 0;
  ordered = 0;
  orsv = 0;
  for select postype, remain, rsv from sp_wmat_batches(:aondate, :amatid, :awid)
      into :postype, :batchremain, :batchrsv do
  begin
    if (postype = 0) then
    begin
      remain = remain + batchremain;
      rsv = rsv + batchrsv;
    end
    else
    begin
      ordered = ordered + batchremain;
      orsv = orsv + batchrsv;
    end
  end
  suspend;
end^

/* Takes back what the document's positions brought in or expect: their own
   turns. */
create procedure sp_wmat_del_arrivals (wbillid integer) as
declare posid integer;
begin
  for select d.posid from waybilldet d where d.wbillid = :wbillid into :posid do
    delete from wmatturn t where t.sourceid = :posid and t.posid = :posid;
end^

/* The document's goods positions become batches of their warehouse (a
   movement's: of its destination) with turns of kind aturntype, expected (3)
   or arrived (1), for their amount: a supplier order's or the supply
   request's lines as expected, an incoming waybill made from an order as its
   lines arrive. The positions' own turns are built anew. */
create procedure sp_wmat_order_arrivals (wbillid integer, aturntype smallint) as
begin
  if (aturntype not in (1, 3)) then
    exception e_turn_arrival_kind using (aturntype);
  if (not exists (select 1 from waybilllist w where w.wbillid = :wbillid)) then
    exception e_doc_no_row using (wbillid);
  execute procedure sp_wmat_del_arrivals(wbillid);
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  select d.posid, d.posid, d.matid, d.wid, :aturntype, w.ondate, d.amount
  from waybilldet d join waybilllist w on w.wbillid = d.wbillid
  where d.wbillid = :wbillid and d.amount > 0;
end^

/* The document's goods positions arrive: an incoming waybill or opening
   balance as it is posted, a movement as it is posted (at its destination). */
create procedure sp_wmat_doc_arrivals (wbillid integer) as
begin
  execute procedure sp_wmat_order_arrivals(wbillid, 1);
end^

/* Removes every turn caused by the document's positions, whatever their kind. */
create procedure sp_wmat_doc_delete (wbillid integer) as
declare posid integer;
begin
  for select d.posid from waybilldet d where d.wbillid = :wbillid into :posid do
    delete from wmatturn t where t.sourceid = :posid;
end^

/* Posts (-1) or unposts (2) an outgoing-type document: its own issues and
   reservations switch kind. Posting takes every position from stock in full;
   unposting a movement takes back its arrivals at the destination. */
create procedure sp_wmat_doc_issue_type (wbillid integer, aturntype smallint) as
declare wtype smallint;
declare posid integer;
declare amount numeric(18,4);
declare taken numeric(18,4);
begin
  if (aturntype not in (2, -1)) then
    exception e_turn_issue_kind using (aturntype);
  select w.wtype from waybilllist w where w.wbillid = :wbillid into :wtype;
  if (row_count = 0) then
    exception e_doc_no_row using (wbillid);
  for select d.posid, d.amount from waybilldet d where d.wbillid = :wbillid into :posid, :amount do
  begin
    update wmatturn t set t.turntype = :aturntype where t.sourceid = :posid and t.turntype in (2, -1);
    if (aturntype = 2 and wtype = 4) then
      delete from wmatturn t where t.sourceid = :posid and t.posid = :posid;
    if (aturntype = -1) then
    begin
      select coalesce(sum(t.amount), 0) from wmatturn t where t.sourceid = :posid and t.turntype = -1 into :taken;
      if (taken <> amount) then
        exception e_turn_not_taken using (posid, wbillid, taken, amount);
    end
  end
end^

/* A posted return from a customer: each return position has an arrival
   position of its own in the same document (retrel.dposid), which becomes a
   batch again, dated with the return. */
create procedure sp_wmat_return_arrivals (wbillid integer) as
declare dposid integer;
begin
  if (not exists (select 1 from waybilllist w where w.wbillid = :wbillid)) then
    exception e_doc_no_row using (wbillid);
  for select r.dposid from waybilldet d join retrel r on r.posid = d.posid
      where d.wbillid = :wbillid and r.dposid is not null
      into :dposid do
  begin
    delete from wmatturn t where t.sourceid = :dposid and t.posid = :dposid;
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    select a.posid, a.posid, a.matid, a.wid, 1, w.ondate, a.amount
    from waybilldet a join waybilllist w on w.wbillid = a.wbillid
    where a.posid = :dposid and a.amount > 0;
  end
end^

set term ; ^
