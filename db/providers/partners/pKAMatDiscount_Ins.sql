-- right: TfmKAgent modify
-- A discount of partner :kaid of :onvalue per cent on goods item :matid.
insert into kamatdiscount (kaid, matid, onvalue)
values (:kaid, :matid, :onvalue)
