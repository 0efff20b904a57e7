-- right: TfmDiscCards insert
-- A new card group; a top-level group names itself as :pid. Its number
-- sequence is made when first used.
insert into disccardgrp (grpid, pid, name, notes, expiredate, disctype, onvalue, autonum, prefix, suffix)
values (:grpid, :pid, :name, :notes, :expiredate, :disctype, :onvalue, :autonum, :prefix, :suffix)
