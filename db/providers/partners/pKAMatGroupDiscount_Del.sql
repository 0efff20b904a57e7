-- right: TfmKAgent modify
-- Removes the discounts of partner :kaid on goods groups before they are written again.
delete from kamatgroupdiscount d where d.kaid = :kaid
