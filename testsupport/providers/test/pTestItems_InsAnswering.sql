-- right: TfmTestItems insert
-- Adds item :id named :name and answers its id as a row, as the providers
-- that give back the key they used do. Inside the block the variables are
-- written :"name", which the server does not take for parameters.
execute block ("item" integer = :id, "itemname" varchar(40) = :name)
returns (id integer)
as
begin
  insert into vt_test_items (id, name) values (:"item", :"itemname");
  id = :"item";
  suspend;
end
