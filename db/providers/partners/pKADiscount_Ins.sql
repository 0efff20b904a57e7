-- right: TfmKAgent modify
-- The discount header of partner :kaid: one discount on all goods (:discforall)
-- of :onvalue per cent, and whether its discounts per goods item and group count
-- (:disccustom).
insert into kadiscount (kaid, discforall, disccustom, onvalue)
values (:kaid, :discforall, :disccustom, :onvalue)
