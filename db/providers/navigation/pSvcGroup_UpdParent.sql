-- right: TfmServices modify
-- Puts service or service group :svcid under group :pid (0: outside every
-- group; a group's own id: at the top). The database refuses a group under itself.
update services set pid = :pid where svcid = :svcid
