-- right: TfmKAgent modify
-- No own enterprise is the default one any more.
update kagent k set k.def = 0 where k.ktype = 3 and k.def = 1
