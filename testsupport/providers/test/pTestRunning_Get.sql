-- right: admin
-- The statements running on the database's other attachments, which only the
-- database's owner sees all of (the console's user sees its own).
select count(*) from mon$statements where mon$state = 1 and mon$attachment_id <> current_connection
