-- right: login
-- Steps own enterprise :kaid's number sequence of kind :kind (1, 6, 16, 18),
-- made when missing, by :step and answers its name and value.
select n.genname, n.num from sp_docnum_ent_step(:kind, :kaid, :step) n
