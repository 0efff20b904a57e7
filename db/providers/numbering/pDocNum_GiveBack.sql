-- right: login
-- Gives document number :num back to sequence :genname (to the sequence of kind
-- :kind when no name is given) in one step, only while it is the last number
-- handed out, to this session, and no document carries it; given = 1 when it
-- was given back.
select n.given from sp_docnum_giveback(:kind, :genname, :num) n
