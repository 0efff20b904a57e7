-- right: login
-- Stores contract :docid and answers the docid it used: a contract that does
-- not exist yet (docid 0, or the id of a save that was rolled back) is made,
-- needing the insert right on the contracts journal, an existing one is
-- changed, needing the modify right. The shipped and paid figures are computed
-- from the linked documents, so the ones sent are not stored. Inside the block
-- the variables are written :"name", which the server does not take for
-- parameters.
execute block (
  "userid" integer = :session_userid, "id" integer = :docid, "kind" smallint = :doctype,
  "pdoc" integer = :pdocid, "ka" integer = :kaid, "fromdate" timestamp = :ondate, "number" varchar(20) = :num,
  "status" smallint = :checked, "del" smallint = :deleted, "path" varchar(255) = :fpath,
  "remarks" varchar(255) = :notes, "curr" integer = :currid, "person" integer = :personid,
  "untildate" timestamp = :todate, "total" numeric(18,4) = :summ, "quantity" numeric(18,4) = :amount,
  "manualsumm" smallint = :ismanualsumm, "manualamount" smallint = :ismanualamount,
  "external" smallint = :isexternal)
returns (docid integer)
as
begin
  if (exists (select 1 from contracts c where c.docid = :"id")) then
  begin
    execute procedure sp_right_check(:"userid", 'TfmContr', 'modify');
    update contracts set doctype = :"kind", pdocid = :"pdoc", kaid = :"ka", ondate = :"fromdate",
      num = :"number", checked = coalesce(:"status", 0), deleted = coalesce(:"del", 0), fpath = :"path",
      notes = :"remarks", currid = :"curr", personid = :"person", todate = :"untildate", summ = :"total",
      amount = :"quantity", ismanualsumm = coalesce(:"manualsumm", 0),
      ismanualamount = coalesce(:"manualamount", 0), isexternal = coalesce(:"external", 0)
    where docid = :"id";
    docid = :"id";
  end
  else
  begin
    execute procedure sp_right_check(:"userid", 'TfmContr', 'insert');
    insert into contracts (docid, doctype, pdocid, kaid, ondate, num, checked, deleted, fpath, notes, currid,
                           personid, todate, summ, amount, ismanualsumm, ismanualamount, isexternal)
    values (nullif(:"id", 0), :"kind", :"pdoc", :"ka", :"fromdate", :"number", coalesce(:"status", 0),
            coalesce(:"del", 0), :"path", :"remarks", :"curr", :"person", :"untildate", :"total", :"quantity",
            coalesce(:"manualsumm", 0), coalesce(:"manualamount", 0), coalesce(:"external", 0))
    returning docid into docid;
  end
  suspend;
end
