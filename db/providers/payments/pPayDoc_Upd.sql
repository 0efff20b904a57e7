-- right: login
-- Stores the changes of payment document :paydocid. The modify right on the
-- payments journal is needed, and the post right when the payment is or
-- becomes posted; a user who is one of the persons through whom money passes
-- changes only the payments that passed through that person. Inside the block
-- the variables are written :"name", which the server does not take for
-- parameters.
execute block (
  "userid" integer = :session_userid, "id" integer = :paydocid, "nds" smallint = :withnds,
  "kind" smallint = :doctype, "remarks" varchar(255) = :notes, "why" varchar(255) = :reason,
  "moment" timestamp = :ondate, "ka" integer = :kaid, "number" varchar(20) = :docnum, "paytype" integer = :ptypeid,
  "person" integer = :mpersonid, "cash" integer = :cashid, "acc" integer = :accid, "curr" integer = :currid,
  "rate" numeric(18,8) = :onvalue, "summ" numeric(18,4) = :total, "posted" smallint = :checked,
  "charge" integer = :ctypeid)
as
declare "stored" integer;
begin
  execute procedure sp_paydoc_right_check(:"userid", :"id", 'modify', :"posted");
  select p.mpersonid from paydoc p where p.paydocid = :"id" into :"stored";
  if (:"userid" <> 0 and exists (select 1 from kagent k where k.userid = :"userid")
      and not exists (select 1 from kagent k where k.userid = :"userid" and k.kaid = :"stored")) then
    exception e_not_doc_owner using (:"id");
  update paydoc p
  set p.withnds = coalesce(:"nds", 0), p.doctype = :"kind", p.notes = :"remarks", p.reason = :"why",
      p.ondate = :"moment", p.kaid = :"ka", p.docnum = :"number", p.ptypeid = :"paytype", p.mpersonid = :"person",
      p.cashid = :"cash", p.accid = :"acc", p.currid = :"curr", p.onvalue = :"rate", p.total = :"summ",
      p.checked = coalesce(:"posted", 0), p.ctypeid = :"charge"
  where p.paydocid = :"id";
end
