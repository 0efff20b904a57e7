/* What the stock view's commands write, with the session user's rights checked
   here, whatever the client sends: the providers pass the user the server
   binds (0: the administrator, who holds every right). A position or stock
   turn needs the insert right on its document's journal, an issue also the
   post right; a warehouse must be one the user may work with. The client's
   own checks only shape its screens. */

create exception e_right_refused 'No @1 right on @2';
create exception e_warehouse_refused 'Warehouse @1 is not open to this user';
create exception e_doc_missing 'There is no document @1';
create exception e_not_doc_owner 'Document @1 is not yours to change';
create exception e_turn_warehouse 'Position @1 at warehouse @2 cannot take from batch @3 at warehouse @4';

set term ^ ;

/* The form class of the journal of documents of kind awtype; null for a kind
   that waybilllist does not keep. Every procedure, provider and the operation
   log take it from here, and it agrees with the program's table of kinds. */
create function fn_doc_class (awtype smallint) returns varchar(64) as
begin
  return decode(awtype, 1, 'TfmWaybill', -1, 'TfmWaybillOut', 2, 'TfmAccOut', 4, 'TfmWaybillMov', 5, 'TfmWBRest',
                -5, 'TfmWriteOff', 6, 'TfmWBReturnIn', -6, 'TfmWBReturnOut', 7, 'TfmInventory', -9, 'TfmInvoices',
                16, 'TfmOrders', -16, 'TfmOrders');
end^

/* A warehouse of document awbillid that is not open to user auserid, or null
   when all are (to the administrator, 0, all are): those its goods lie in and
   those its movement row names (the source and destination of a movement, the
   warehouse of a write-off or inventory, which may have no goods yet). */
create function fn_doc_closed_wh (auserid integer, awbillid integer) returns integer as
declare wid integer;
begin
  if (auserid = 0) then
    return null;
  -- each closed warehouse looked up in the document, not each of its positions
  for select h.wid from warehouse h
      where not exists (select 1 from useraccesswh a where a.userid = :auserid and a.wid = h.wid)
      into :wid do
    if (exists (select 1 from waybilldet g where g.wbillid = :awbillid and g.wid = :wid)) then
      return wid;
  wid = null;
  select iif(m.sourcewid is not null
             and not exists (select 1 from useraccesswh a where a.userid = :auserid and a.wid = m.sourcewid),
             m.sourcewid,
             iif(m.destwid is not null
                 and not exists (select 1 from useraccesswh a where a.userid = :auserid and a.wid = m.destwid),
                 m.destwid, null))
  from waybillmove m where m.wbillid = :awbillid
  into :wid;
  return wid;
end^

/* 1 when every warehouse of document awbillid is open to user auserid, else 0. */
create function fn_doc_wh_open (auserid integer, awbillid integer) returns smallint as
begin
  return iif(fn_doc_closed_wh(auserid, awbillid) is null, 1, 0);
end^

/* Whether user auserid holds right aright (view, insert, modify, delete or
   post) on the function of form class aclassname. */
create function fn_has_right (auserid integer, aclassname varchar(64), aright varchar(8)) returns boolean as
begin
  return auserid = 0
    or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
               where ua.userid = :auserid and f.classname = :aclassname
                 and decode(:aright, 'view', ua.canview, 'insert', ua.caninsert, 'modify', ua.canmodify,
                            'delete', ua.candelete, 'post', ua.canpost, 0) = 1);
end^

/* Refuses unless user auserid holds right aright on the function of form
   class aclassname. */
create procedure sp_right_check (auserid integer, aclassname varchar(64), aright varchar(8)) as
begin
  if (not fn_has_right(:auserid, :aclassname, :aright)) then
    exception e_right_refused using (aright, coalesce(aclassname, '?'));
end^

create procedure sp_warehouse_check (auserid integer, awid integer) as
begin
  if (auserid = 0 or awid is null) then
    exit;
  if (not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exception e_warehouse_refused using (awid);
end^

/* The same right on the journal of document awbillid, and every warehouse
   of the document open to the user, whatever rows the call writes. A stored
   incoming waybill, return from a customer or return to a supplier is changed
   only by the user whose person received or released its goods (or the
   administrator). */
create procedure sp_doc_right_check (auserid integer, awbillid integer, aright varchar(8)) as
declare wtype smallint;
declare personid integer;
begin
  select w.wtype, w.personid from waybilllist w where w.wbillid = :awbillid into :wtype, :personid;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), :aright);
  if (wtype in (1, 6, -6) and aright = 'modify' and auserid <> 0
      and not exists (select 1 from kagent k where k.kaid = :personid and k.userid = :auserid)) then
    exception e_not_doc_owner using (awbillid);
  execute procedure sp_warehouse_check(:auserid, fn_doc_closed_wh(:auserid, :awbillid));
end^

create procedure sp_waybillmove_ins (auserid integer, wbillid integer, sourcewid integer, destwid integer,
                                     personid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  execute procedure sp_warehouse_check(:auserid, :sourcewid);
  execute procedure sp_warehouse_check(:auserid, :destwid);
  insert into waybillmove (wbillid, sourcewid, destwid, personid)
  values (:wbillid, :sourcewid, :destwid, :personid);
end^

/* The warehouses of a stored movement or write-off go, before the save writes
   them again. */
create procedure sp_waybillmove_del (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  delete from waybillmove m where m.wbillid = :wbillid;
end^

create procedure sp_waybilldet_ins (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                    amount numeric(18,4), onvalue numeric(18,8), price numeric(18,6),
                                    discount numeric(18,4), nds numeric(18,6), currid integer, ondate timestamp,
                                    ptypeid integer, num integer, total numeric(18,4)) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  execute procedure sp_warehouse_check(:auserid, :wid);
  insert into waybilldet (posid, wbillid, matid, wid, amount, onvalue, price, discount, nds, currid, ondate,
                          ptypeid, num, total)
  values (:posid, :wbillid, :matid, :wid, :amount, :onvalue, :price, :discount, :nds, :currid, :ondate,
          :ptypeid, :num, :total);
end^

/* A stock turn written for position asourceid of an outgoing-type document or
   of a supplier order: the batch lies at the position's own warehouse (a
   movement's batch at the movement's destination), which must be open to the
   user, and a return to a supplier gives back only goods that this supplier
   delivered. */
create procedure sp_wmatturn_out_ins (auserid integer, aposid integer, asourceid integer, amatid integer,
                                      awid integer, aturntype smallint, aondate timestamp,
                                      aamount numeric(18,4)) as
declare wbillid integer;
declare sourcewid integer;
declare batchwid integer;
begin
  select d.wbillid, d.wid from waybilldet d where d.posid = :asourceid into :wbillid, :sourcewid;
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  if (aturntype = -1) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'post');
  -- an unknown batch is the foreign key's to refuse
  if (exists (select 1 from waybilldet b where b.posid = :aposid)) then
  begin
    batchwid = fn_wmat_batch_wid(aposid);
    if (batchwid is distinct from sourcewid) then
      exception e_turn_warehouse using (asourceid, coalesce(sourcewid, '-'), aposid, coalesce(batchwid, '-'));
    execute procedure sp_warehouse_check(:auserid, :batchwid);
  end
  -- refused before the turn is written, so that the refusal names the batch asked for
  if (exists (select 1 from waybilllist r where r.wbillid = :wbillid and r.wtype = -6
                and not exists (select 1 from waybilldet b join waybilllist s on s.wbillid = b.wbillid
                                where b.posid = :aposid and s.kaid = r.kaid))) then
    exception e_batch_other_supplier using (aposid, (select coalesce(r.num, r.wbillid) from waybilllist r
                                                     where r.wbillid = :wbillid));
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  values (:aposid, :asourceid, :amatid, :awid, :aturntype, :aondate, :aamount);
end^

/* Every batch with goods in it at warehouse awid on aondate (expected goods are
   not in it), with its remain, its reservations and the date of its latest
   turn, so that a document taking all of it can be dated after everything
   that happened to it. Refused for a warehouse not open to user auserid. */
create procedure sp_wmat_wh_batches (auserid integer, aondate timestamp, awid integer)
returns (matid integer, posid integer, remain numeric(18,4), rsv numeric(18,4), lastdate timestamp) as
declare goods integer;
begin
  execute procedure sp_warehouse_check(:auserid, :awid);
  for select g.matid
      from (select b.openmatid as matid from wmatbatch b where b.openwid = :awid
            union
            select t.matid from wmat_touched t where t.wid = :awid) g
      into :goods do
    for select b.matid, b.posid, b.remain, b.rsv
        from sp_wmat_batches(:aondate, :goods, :awid) b
        where b.postype = 0 and b.remain > 0
        into :matid, :posid, :remain, :rsv do
    begin
      select max(t.ondate) from wmatturn t where t.posid = :posid into :lastdate;
      suspend;
    end
end^

/* Rebuilds the kept figures of the batches of goods amatid from their turns:
   what the commits summed up is summed again. Changes of the caller's own
   transaction are left out, since its commit adds them. */
create procedure sp_wmat_recalc_mat (amatid integer) as
declare posid integer;
declare wid integer;
declare arrived numeric(18,4);
declare expected numeric(18,4);
declare issued numeric(18,4);
declare reserved numeric(18,4);
declare writer varchar(255);
declare done integer;
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER');
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock');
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
    into :arrived, :expected, :issued, :reserved;
    if (arrived = 0 and expected = 0 and issued = 0 and reserved = 0) then
      delete from wmatbatch b where b.posid = :posid;
    else
      update or insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved)
      values (:posid, :amatid, :wid, :arrived, :expected, :issued, :reserved)
      matching (posid);
  end
  delete from wmatbatch b
  where b.matid = :amatid
    and not exists (select 1 from wmatturn t where t.posid = b.posid)
    and not exists (select 1 from wmat_touched p where p.posid = b.posid);
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer);
    exception;
  end
end^

set term ; ^
