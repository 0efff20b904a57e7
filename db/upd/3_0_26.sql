/* The status of an order follows the waybills made from it: the right that
   changes those waybills sets it (sp_order_updstatus), whether a user holds a
   right is asked of fn_has_right. */
/* Whether user auserid holds right aright (view, insert, modify, delete or
   post) on the function of form class aclassname. */
create or alter function fn_has_right (auserid integer, aclassname varchar(64), aright varchar(8)) returns boolean as
begin
  return auserid = 0
    or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
               where ua.userid = :auserid and f.classname = :aclassname
                 and decode(:aright, 'view', ua.canview, 'insert', ua.caninsert, 'modify', ua.canmodify,
                            'delete', ua.candelete, 'post', ua.canpost, 0) = 1)^
end;

/* Refuses unless user auserid holds right aright on the function of form
   class aclassname. */
create or alter procedure sp_right_check (auserid integer, aclassname varchar(64), aright varchar(8)) as
begin
  if (not fn_has_right(:auserid, :aclassname, :aright)) then
    exception e_right_refused using (aright, coalesce(aclassname, '?'))^
end;

/* The status of a customer or supplier order shipped by a waybill: 1 posted,
   2 not posted, 0 no longer shipped. It follows the waybills made from the
   order, so the right that changes them sets it as well as the right to
   change orders: on the journal of those waybills, the post right for 1, the
   insert, modify or post right for 2 (a save or an unposting), the delete
   right for 0 once no waybill ships the order. */
create or alter procedure sp_order_updstatus (auserid integer, wbillid integer, checked smallint) as
declare otype smallint^
declare wclass varchar(64)^
declare shipped boolean^
begin
  select w.wtype from waybilllist w where w.wbillid = :wbillid and w.wtype in (16, -16) into :otype^
  if (row_count = 0) then
    exception e_not_an_order using (wbillid)^
  wclass = fn_doc_class(sign(otype))^
  shipped = exists (select 1 from waybilllist o
                    join docsrel r on r.rdocid = o.docid
                    join waybilllist w on w.docid = r.docid
                    where o.wbillid = :wbillid and w.wtype = sign(:otype))^
  if (not ((checked = 1 and shipped and fn_has_right(:auserid, :wclass, 'post'))
           or (checked = 2 and shipped
               and (fn_has_right(:auserid, :wclass, 'insert') or fn_has_right(:auserid, :wclass, 'modify')
                    or fn_has_right(:auserid, :wclass, 'post')))
           or (checked = 0 and not shipped and fn_has_right(:auserid, :wclass, 'delete')))) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify')^
  update waybilllist w set w.checked = :checked where w.wbillid = :wbillid^
end;
