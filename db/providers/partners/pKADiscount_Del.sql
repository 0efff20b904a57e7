-- right: TfmKAgent modify
-- Removes the discount header of partner :kaid; its discounts per goods item and
-- group stay, counting for nothing until a header is written again.
delete from kadiscount d where d.kaid = :kaid
