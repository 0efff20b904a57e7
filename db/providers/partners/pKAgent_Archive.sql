-- right: TfmKAgent modify
-- Archives (:archived 1) or restores (0) partner :kaid.
update kagent ka set ka.archived = :archived where ka.kaid = :kaid
