/* The correction of a stored goods position of an incoming waybill or opening
   balance, with the session user's rights checked here: reading it needs the
   view right on its journal, changing a document the modify right on the
   journal of its kind and, while the document is posted, the post right as
   well. The positions of movements, write-offs and returns to suppliers that
   took goods from it take its new price, and returns from customers keep the
   price they were sold at. Its amount never falls below what others
   took of it: refused here, and by the stock commit whatever came between. */

create exception e_pos_not_incoming 'Position @1 is not a goods position of an incoming waybill or opening balance';
create exception e_pos_not_repriced 'Position @1 takes no goods from an incoming batch whose price it could follow';
create exception e_doc_sum_kind 'The sum of document @1 (kind @2) does not follow the batches it took goods from';
create exception e_pos_amount_taken 'Position @1: @2 of its goods were taken already, so it cannot keep only @3';

set term ^ ;

/* The modify right on the journal of document awbillid, and the post right
   too while the document is posted. */
create procedure sp_doc_change_check (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify');
  if (exists (select 1 from waybilllist w where w.wbillid = :awbillid and w.checked = 1)) then
    execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
end^

/* Position aposid is a goods position of an incoming waybill or opening
   balance that the user may read (achange 0) or change (achange 1). */
create procedure sp_pos_correction_check (auserid integer, aposid integer, achange smallint) as
declare wbillid integer;
declare wtype smallint;
begin
  select d.wbillid, w.wtype from waybilldet d join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aposid
  into :wbillid, :wtype;
  if (wtype is distinct from 1 and wtype is distinct from 5) then
    exception e_pos_not_incoming using (aposid);
  if (achange = 1) then
    execute procedure sp_doc_change_check(:auserid, :wbillid);
  else
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'view');
end^

/* What was taken of batch aposid, this transaction's changes included:
   issued, and reserved whatever the date. */
create procedure sp_wmat_pos_taken (aposid integer) returns (issued numeric(18,4), reserved numeric(18,4)) as
begin
  select coalesce(sum(k.issued), 0), coalesce(sum(k.reserved), 0)
  from (select b.issued, b.reserved from wmatbatch b where b.posid = :aposid
        union all
        select p.d_issued, p.d_reserved from wmat_touched p where p.posid = :aposid) k
  into :issued, :reserved;
  suspend;
end^

/* The stored position aposid as its correction loads it. Purchase prices only
   for a user who may see them. */
create procedure sp_waybilldet_getpos (auserid integer, aposid integer)
returns (currid integer, onvalue numeric(18,8), matid integer, wid integer, nds numeric(18,6),
         amount numeric(18,4), producer varchar(255), gtd varchar(64), certnum varchar(128), certdate timestamp,
         ondate timestamp, wbillid integer, kaid integer, serialno varchar(1000), price numeric(18,6),
         shortname varchar(10)) as
declare seesprices smallint;
begin
  execute procedure sp_pos_correction_check(:auserid, :aposid, 0);
  seesprices = iif(auserid = 0
                   or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                              where ua.userid = :auserid and f.classname = 'f_ShowPrices' and ua.canview = 1), 1, 0);
  select coalesce(d.currid, w.currid), coalesce(d.onvalue, w.onvalue, 1), d.matid, d.wid, d.nds, d.amount,
         ap.producer, ap.gtd, ap.certnum, ap.certdate, w.ondate, d.wbillid, w.kaid,
         (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid),
         iif(:seesprices = 1, d.price, null), c.shortname
  from waybilldet d
  join waybilllist w on w.wbillid = d.wbillid
  left join waybilldetap ap on ap.posid = d.posid
  left join currency c on c.currid = coalesce(d.currid, w.currid)
  where d.posid = :aposid
  into :currid, :onvalue, :matid, :wid, :nds, :amount, :producer, :gtd, :certnum, :certdate, :ondate, :wbillid,
       :kaid, :serialno, :price, :shortname;
  suspend;
end^

/* The batch of position aposid on aondate: remain, what it brought in (its
   amount, also while its document is not posted and nothing arrived yet) less
   what was issued of it until then, and rsv, what is reserved of it. remain -
   rsv is what its amount may still be lowered by. */
create procedure sp_wmat_posremain (auserid integer, aposid integer, aondate timestamp)
returns (remain numeric(18,4), rsv numeric(18,4)) as
declare issued numeric(18,4);
declare later numeric(18,4);
begin
  execute procedure sp_pos_correction_check(:auserid, :aposid, 0);
  select t.issued, t.reserved from sp_wmat_pos_taken(:aposid) t into :issued, :rsv;
  select coalesce(sum(t.amount), 0) from wmatturn t
  where t.posid = :aposid and t.turntype = -1 and t.ondate > :aondate
  into :later;
  select d.amount - :issued + :later from waybilldet d where d.posid = :aposid into :remain;
  suspend;
end^

/* Every position of another document that took goods from batch aposid, those
   of one document together: movements, write-offs and returns to suppliers by
   their issues and reservations, returns from customers by what they give
   back. */
create procedure sp_waybill_getreldocs (auserid integer, aposid integer)
returns (posid integer, wbillid integer, wtype smallint, amount numeric(18,4), price numeric(18,6),
         onvalue numeric(18,8), nds numeric(18,6)) as
begin
  execute procedure sp_pos_correction_check(:auserid, :aposid, 0);
  for select d.posid, d.wbillid, w.wtype, d.amount, d.price, coalesce(d.onvalue, w.onvalue, 1), d.nds
      from (select t.sourceid as posid from wmatturn t
            where t.posid = :aposid and t.sourceid <> :aposid and t.turntype in (-1, 2)
            union
            select r.posid from retrel r where r.pposid = :aposid) k
      join waybilldet d on d.posid = k.posid
      join waybilllist w on w.wbillid = d.wbillid
      where w.wtype in (4, -5, -6, 6)
      order by d.wbillid, d.posid
      into :posid, :wbillid, :wtype, :amount, :price, :onvalue, :nds do
    suspend;
end^

/* A position of a movement, write-off or return to a supplier follows the
   price of the incoming batch it took goods from. */
create procedure sp_waybilldet_updprice (auserid integer, aposid integer, aprice numeric(18,6), ands numeric(18,6)) as
declare wbillid integer;
begin
  select d.wbillid from waybilldet d join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aposid and w.wtype in (4, -5, -6)
    and exists (select 1 from wmatturn t join waybilldet b on b.posid = t.posid
                join waybilllist bw on bw.wbillid = b.wbillid
                where t.sourceid = d.posid and t.posid <> d.posid and t.turntype in (-1, 2) and bw.wtype in (1, 5))
  into :wbillid;
  if (wbillid is null) then
    exception e_pos_not_repriced using (aposid);
  execute procedure sp_doc_change_check(:auserid, :wbillid);
  update waybilldet d set d.price = :aprice, d.nds = :ands where d.posid = :aposid;
end^

/* Adds asummpos to the sum of document awbillid in the base currency and
   asummposcurr to its sum in its own currency: an incoming document whose
   position was corrected, or one whose positions follow its batches. */
create procedure sp_waybill_updsum (auserid integer, awbillid integer, asummpos numeric(18,4),
                                    asummposcurr numeric(18,4)) as
declare wtype smallint;
begin
  execute procedure sp_doc_change_check(:auserid, :awbillid);
  select w.wtype from waybilllist w where w.wbillid = :awbillid into :wtype;
  if (wtype not in (1, 5, 4, -5, -6)) then
    exception e_doc_sum_kind using (awbillid, wtype);
  update waybilllist w
  set w.summall = w.summall + coalesce(:asummpos, 0),
      w.summincurr = coalesce(w.summincurr, 0) + coalesce(:asummposcurr, 0)
  where w.wbillid = :awbillid;
end^

/* The corrected price, amount and VAT rate of stored position aposid; an
   amount below what was taken of it is refused. */
create procedure sp_waybilldet_upd (auserid integer, aposid integer, aprice numeric(18,6), aamount numeric(18,4),
                                    ands numeric(18,6)) as
declare issued numeric(18,4);
declare reserved numeric(18,4);
begin
  execute procedure sp_pos_correction_check(:auserid, :aposid, 1);
  select t.issued, t.reserved from sp_wmat_pos_taken(:aposid) t into :issued, :reserved;
  if (aamount < issued + reserved) then
    exception e_pos_amount_taken using (aposid, issued + reserved, aamount);
  update waybilldet d set d.price = :aprice, d.amount = :aamount, d.nds = :ands where d.posid = :aposid;
end^

/* The arrival (or expected arrival) of position aposid follows its corrected amount. */
create procedure sp_wmatturn_updpos (auserid integer, aposid integer, aamount numeric(18,4)) as
begin
  execute procedure sp_pos_correction_check(:auserid, :aposid, 1);
  update wmatturn t set t.amount = :aamount
  where t.posid = :aposid and t.sourceid = :aposid and t.turntype in (1, 3);
end^

set term ; ^
