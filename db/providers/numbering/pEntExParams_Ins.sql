-- right: TfmKAgent modify
-- One numbering row of own enterprise :kaid for document type :wtype.
insert into entexparams (kaid, wtype, autonum, gen, preffix, suffix)
values (:kaid, :wtype, :autonum, :gen, :preffix, :suffix)
