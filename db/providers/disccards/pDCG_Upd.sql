-- right: TfmDiscCards modify
-- Rewrites card group :grpid; the database refuses a parent under the group itself.
update disccardgrp
set pid = :pid, name = :name, notes = :notes, expiredate = :expiredate, disctype = :disctype,
    onvalue = :onvalue, autonum = :autonum, prefix = :prefix, suffix = :suffix
where grpid = :grpid
