-- right: TfmKAgent modify
-- Removes the numbering rows of own enterprise :kaid before they are written again.
delete from entexparams e where e.kaid = :kaid
