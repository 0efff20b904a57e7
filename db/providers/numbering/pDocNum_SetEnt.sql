-- right: TfmKAgent modify
-- Sets own enterprise :kaid's number sequence of kind :kind (1, 6, 16, 18),
-- made when missing, so that its next number is :value + 1; answers its name.
select n.genname, n.num from sp_docnum_ent_set(:kind, :kaid, :value) n
