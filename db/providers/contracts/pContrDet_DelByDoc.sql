-- right: login
-- Removes every line of contract :docid before the editor writes them anew;
-- needs the modify right on the contracts journal.
execute block ("userid" integer = :session_userid, "id" integer = :docid)
as
begin
  execute procedure sp_right_check(:"userid", 'TfmContr', 'modify');
  delete from contrdet where docid = :"id";
end
