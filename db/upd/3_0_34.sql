/* A number goes back unless a document carries it as its number: a default
   number only sorts a list and is no number handed out. The positions of an
   inventory that a write-off or opening balance was made from stay as they
   were counted. */

create or alter exception e_inv_positions_made 'The positions of inventory @1 cannot change: a document was made from it';

/* Whether a document numbered by kind (by enterprise entid's own sequence
   when entid is given) carries number num: as its number text, alone or
   between the enterprise's prefix and suffix. A default number only sorts a
   list (or holds a flag): it is no number handed out. */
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
                     and (trim(w.num) = :numtext or trim(w.num) = :enttext))^
  if (paytype is not null) then
    return exists (select 1 from paydoc p where p.doctype = :paytype and trim(p.docnum) = :numtext)^
  if (kind = 5) then
    return exists (select 1 from taxwb t where trim(t.num) = :numtext)^
  if (kind in (13, 14)) then
    return exists (select 1 from contracts c where trim(c.num) = :numtext)^
  return exists (select 1 from warrantydocs w where trim(w.num) = :numtext)^
end;

/* The positions of an inventory that documents were made from are neither
   added, changed nor removed: the documents took their figures from them. */
create or alter trigger trg_waybilldet_inv_made for waybilldet active before insert or update or delete position 2 as
declare wbillid integer^
declare invnum varchar(20)^
begin
  if (deleting) then
    wbillid = old.wbillid^
  else
    wbillid = new.wbillid^
  if (updating and new.wbillid = old.wbillid and new.matid = old.matid and new.wid is not distinct from old.wid
      and new.amount is not distinct from old.amount and new.price is not distinct from old.price
      and new.discount is not distinct from old.discount and new.nds is not distinct from old.nds) then
    exit^
  if (fn_inv_docs_made(wbillid)) then
  begin
    select coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :wbillid into :invnum^
    exception e_inv_positions_made using (invnum)^
  end
end;
