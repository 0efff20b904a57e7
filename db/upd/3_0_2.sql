/* The rules of passwords (changed only by their own user or the
   administrator, never removed) and what waybill-type documents were paid. */
create or alter exception e_users_password_empty 'A password cannot be empty';

create or alter exception e_users_password_not_yours 'Only the administrator sets the password of another user';

create or alter trigger trg_users_pass for users active before update position 1 as
declare sessionuser varchar(16)^
begin
  if (new.pass is distinct from old.pass) then
  begin
    if (new.pass is null) then
      exception e_users_password_empty^
    sessionuser = rdb$get_context('USER_SESSION', 'VT_USERID')^
    if (sessionuser is not null and sessionuser <> '0' and sessionuser <> cast(old.userid as varchar(16))) then
      exception e_users_password_not_yours^
  end
end;

create or alter procedure sp_users_set_password (userid integer, pass varchar(128)) as
begin
  if (pass is null) then
    exception e_users_password_empty^
  update users set pass = :pass where userid = :userid^
end;

create or alter view v_waybill_paid (wbillid, summpay) as
select wp.wbillid, sum(cast(cast(p.total as double precision) * p.onvalue as numeric(18,2)))
from waybillpay wp
join paydoc p on p.paydocid = wp.paydocid
where p.checked = 1 and p.deleted = 0
group by wp.wbillid;
