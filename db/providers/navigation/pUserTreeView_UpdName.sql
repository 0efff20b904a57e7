-- right: admin
-- Renames a node of the session user's navigation tree in the language of
-- short name :shortname. The tree is shared by every user of the profile's
-- tree, so only the administrator changes it.
update or insert into usertreenames (treeid, id, langid, name)
values ((select p.treeid from profiles p where p.userid = :session_userid), :id,
  (select l.langid from languages l where l.shortname = :shortname), :name)
matching (treeid, id, langid)
