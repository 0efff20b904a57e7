-- right: login
-- Adds one line to contract :docid and answers its cdid; cdid 0 takes the
-- next one of the line sequence, so that two saves at one moment never meet. Needs the insert or the modify right on the contracts
-- journal, as the contract itself.
execute block (
  "userid" integer = :session_userid, "id" integer = :cdid, "contract" integer = :docid, "goods" integer = :matid,
  "quantity" numeric(18,4) = :amount, "cost" numeric(18,6) = :price, "curr" integer = :currid,
  "vat" numeric(9,4) = :nds)
returns (cdid integer)
as
begin
  if (:"userid" <> 0 and not exists (
        select 1 from useraccess ua join functions f on f.funid = ua.funid
        where ua.userid = :"userid" and f.classname = 'TfmContr' and (ua.caninsert = 1 or ua.canmodify = 1))) then
    execute procedure sp_right_check(:"userid", 'TfmContr', 'insert');
  insert into contrdet (cdid, docid, matid, amount, price, currid, nds)
  values (nullif(:"id", 0), :"contract", :"goods", :"quantity", :"cost", :"curr", :"vat")
  returning cdid into :"CDID";
  suspend;
end
