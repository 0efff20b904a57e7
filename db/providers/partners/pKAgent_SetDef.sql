-- right: TfmKAgent modify
-- Marks own enterprise :kaid as the default one (:def 1) or not (0).
update kagent k set k.def = :def where k.kaid = :kaid and k.ktype = 3
