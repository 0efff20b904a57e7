-- right: login
-- Stores one value in the table of its type (ID -1: a new value) and answers
-- its id. An id names one value whatever its type, so a value whose type
-- changed leaves the table of its old type. Inside the block the variables
-- are written :"name", which the server does not take for parameters.
execute block (
  "valueid" integer = :id, "nodeid" integer = :ctnodeid, "ownerid" integer = :ownerid, "cid" integer = :cid,
  "ftype" integer = :ftype, "fint" integer = :fint, "fnum" numeric(18,6) = :fnum,
  "fdbl" double precision = :fdbl, "ftxt" varchar(4000) = :ftxt)
returns (id integer)
as
begin
  if ("valueid" < 0) then
    "valueid" = null;
  if ("ftype" <> 1) then
    delete from ctint where id = :"valueid";
  if ("ftype" <> 2) then
    delete from ctnumeric where id = :"valueid";
  if ("ftype" <> 3) then
    delete from ctdouble where id = :"valueid";
  if ("ftype" <> 4) then
    delete from cttext where id = :"valueid";
  if ("ftype" = 1) then
    update or insert into ctint (id, ctnodeid, ownerid, cid, data)
    values (:"valueid", :"nodeid", :"ownerid", :"cid", :"fint") matching (id) returning id into id;
  else if ("ftype" = 2) then
    update or insert into ctnumeric (id, ctnodeid, ownerid, cid, data)
    values (:"valueid", :"nodeid", :"ownerid", :"cid", :"fnum") matching (id) returning id into id;
  else if ("ftype" = 3) then
    update or insert into ctdouble (id, ctnodeid, ownerid, cid, data)
    values (:"valueid", :"nodeid", :"ownerid", :"cid", :"fdbl") matching (id) returning id into id;
  else if ("ftype" = 4) then
    update or insert into cttext (id, ctnodeid, ownerid, cid, data)
    values (:"valueid", :"nodeid", :"ownerid", :"cid", :"ftxt") matching (id) returning id into id;
  suspend;
end
