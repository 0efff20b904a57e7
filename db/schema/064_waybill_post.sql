/* Posting and unposting waybill-type documents from their journals, with the
   session user's post right on the document's journal checked here. The
   refusals a journal tells before it starts are made again here, inside the
   posting's own transaction, so that what another session did meanwhile
   counts: a document whose goods later documents took, or that returns from
   the customer refer to, stays posted, and an outgoing document ships only
   goods that have arrived. The stock commit (060_stock) checks the batches
   besides, under their locks. */

create exception e_doc_posted_already 'Document @1 is posted already';
create exception e_doc_unposted_already 'Document @1 is not posted';
create exception e_doc_goods_taken 'Document @1 cannot be unposted: @2 later document(s) took its goods';
create exception e_doc_returned 'Document @1 cannot be unposted: @2 return(s) from the customer refer to it';
create exception e_doc_not_arrived 'Document @1 takes goods that have not arrived yet';

set term ^ ;

/* The documents that took goods from the batches of document awbillid (issues
   and reservations of their positions), each followed by those positions: the
   rows of the dependents list. A document row carries its wbillid in docid and
   pwbid; a position row (wtype -100) its posid in docid, its document's wbillid
   in pwbid and what it took in amount. User auserid needs the view right on
   the document's journal (0: no check). */
create procedure sp_doc_goods_takers (auserid integer, awbillid integer)
returns (docid integer, pwbid integer, wtype smallint, num varchar(20), ondate timestamp, checked smallint,
         amount numeric(18,4), posnum integer, name varchar(255)) as
declare takerid integer;
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'view');
  for select distinct w.ondate, s.wbillid, w.wtype, w.num, w.checked
      from waybilldet b
      join wmatturn t on t.posid = b.posid
      join waybilldet s on s.posid = t.sourceid
      join waybilllist w on w.wbillid = s.wbillid
      where b.wbillid = :awbillid and s.wbillid <> :awbillid and t.turntype in (-1, 2, -16)
      order by 1, 2
      into :ondate, :takerid, :wtype, :num, :checked do
  begin
    docid = takerid;
    pwbid = takerid;
    amount = null;
    posnum = null;
    name = null;
    suspend;
    wtype = -100;
    for select s.posid, sum(t.amount), s.num, m.name
        from waybilldet b
        join wmatturn t on t.posid = b.posid
        join waybilldet s on s.posid = t.sourceid
        join materials m on m.matid = s.matid
        where b.wbillid = :awbillid and s.wbillid = :takerid and t.turntype in (-1, 2, -16)
        group by s.posid, s.num, m.name
        order by s.num, s.posid
        into :docid, :amount, :posnum, :name do
      suspend;
  end
end^

/* The returns from customers that give back goods document awbillid sold,
   each followed by its positions that do, in the rows of the dependents list
   (as sp_doc_goods_takers). */
create procedure sp_doc_returns (auserid integer, awbillid integer)
returns (docid integer, pwbid integer, wtype smallint, num varchar(20), ondate timestamp, checked smallint,
         amount numeric(18,4), posnum integer, name varchar(255)) as
declare returnid integer;
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'view');
  for select distinct w.ondate, rd.wbillid, w.wtype, w.num, w.checked
      from waybilldet d
      join retrel r on r.outposid = d.posid
      join waybilldet rd on rd.posid = r.posid
      join waybilllist w on w.wbillid = rd.wbillid
      where d.wbillid = :awbillid
      order by 1, 2
      into :ondate, :returnid, :wtype, :num, :checked do
  begin
    docid = returnid;
    pwbid = returnid;
    amount = null;
    posnum = null;
    name = null;
    suspend;
    wtype = -100;
    for select rd.posid, rd.amount, rd.num, m.name
        from waybilldet d
        join retrel r on r.outposid = d.posid
        join waybilldet rd on rd.posid = r.posid
        join materials m on m.matid = rd.matid
        where d.wbillid = :awbillid and rd.wbillid = :returnid
        order by rd.num, rd.posid
        into :docid, :amount, :posnum, :name do
      suspend;
  end
end^

/* Marks document awbillid posted (achecked 1) or not (0) for user auserid, who
   needs the post right on its journal and its warehouses. The document's row stays locked until
   the transaction ends, so that two sessions never switch it together; a
   document already in that state is refused, and so is unposting one whose
   goods were taken or returned. */
create procedure sp_waybill_check_set (auserid integer, awbillid integer, achecked smallint) as
declare checked smallint;
declare num varchar(20);
declare dependents integer;
begin
  select w.checked, coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :awbillid
  with lock
  into :checked, :num;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  if (checked = achecked and achecked = 1) then
    exception e_doc_posted_already using (num);
  if (checked = achecked) then
    exception e_doc_unposted_already using (num);
  if (achecked = 0) then
  begin
    select count(*) from sp_doc_goods_takers(0, :awbillid) t where t.wtype <> -100 into :dependents;
    if (dependents > 0) then
      exception e_doc_goods_taken using (num, dependents);
    select count(*) from sp_doc_returns(0, :awbillid) t where t.wtype <> -100 into :dependents;
    if (dependents > 0) then
      exception e_doc_returned using (num, dependents);
  end
  update waybilllist w set w.checked = :achecked where w.wbillid = :awbillid;
end^

/* Whether an issue or reservation of document awbillid's positions takes
   from a batch that has not arrived (still expected from an order). */
create function fn_doc_takes_expected (awbillid integer) returns boolean as
begin
  return exists (select 1 from waybilldet d
                 join wmatturn t on t.sourceid = d.posid
                 where d.wbillid = :awbillid and t.turntype in (-1, 2)
                   and not exists (select 1 from wmatturn a
                                   where a.posid = t.posid and a.sourceid = t.posid and a.turntype = 1));
end^

/* Posts (-1) or unposts (2) the issues of outgoing-type document awbillid for
   user auserid with the post right on its journal; goods that have not
   arrived are not shipped. */
create procedure sp_waybill_issue_type (auserid integer, awbillid integer, aturntype smallint) as
declare num varchar(20);
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  execute procedure sp_wmat_doc_issue_type(:awbillid, :aturntype);
  if (aturntype = -1 and fn_doc_takes_expected(awbillid)) then
  begin
    select coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :awbillid into :num;
    exception e_doc_not_arrived using (num);
  end
end^

/* The goods positions of document awbillid that its reservations do not
   cover in full, for user auserid with the view right on its journal. */
create procedure sp_waybill_unreserved (auserid integer, awbillid integer)
returns (posid integer, num integer, amount numeric(18,4), reserved numeric(18,4)) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'view');
  for select d.posid, d.num, d.amount, coalesce(sum(t.amount), 0)
      from waybilldet d
      left join wmatturn t on t.sourceid = d.posid and t.turntype = 2
      where d.wbillid = :awbillid
      group by d.posid, d.num, d.amount
      having coalesce(sum(t.amount), 0) < d.amount
      order by d.num, d.posid
      into :posid, :num, :amount, :reserved do
    suspend;
end^

/* 1 when document awbillid would ship goods that have not arrived, else 0;
   for user auserid with the view right on its journal. */
create procedure sp_waybill_ships_expected (auserid integer, awbillid integer) returns (status smallint) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'view');
  status = iif(fn_doc_takes_expected(awbillid), 1, 0);
  suspend;
end^

/* The shipping state of the invoice that outgoing waybill awbillid ships (its
   shipdocid): 0 nothing, 1 part, 2 all of its lines shipped by posted
   waybills. For user auserid with the post right on the waybill's
   journal. */
create procedure sp_waybill_updaccpos (auserid integer, awbillid integer) as
declare accid integer;
declare lines integer;
declare whole integer;
declare begun integer;
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  select w.shipdocid from waybilllist w
  where w.wbillid = :awbillid
  into :accid;
  if (accid is null) then
    exit;
  select count(*), count(iif(l.shipped >= l.amount, 1, null)), count(iif(l.shipped > 0, 1, null))
  from (select a.amount, (select coalesce(sum(t.amount), 0) from v_accpos_taken t
                          where t.accposid = a.posid and t.checked = 1) as shipped
        from (select d.posid, d.amount from waybilldet d where d.wbillid = :accid
              union all
              select s.posid, s.amount from waybillsvc s where s.wbillid = :accid) a) l
  into :lines, :whole, :begun;
  update waybilllist w set w.checked = iif(:lines > 0 and :whole = :lines, 2, iif(:begun > 0, 1, 0))
  where w.wbillid = :accid and w.wtype = 2;
end^

set term ; ^
