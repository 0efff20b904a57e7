-- right: TfmKAgent modify
-- Removes the discounts of partner :kaid on single goods items before they are written again.
delete from kamatdiscount d where d.kaid = :kaid
