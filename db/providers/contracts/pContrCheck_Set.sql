-- right: TfmContr modify
-- Sets the status of contract :docid to :checked (0 draft, 1 in force,
-- 2 broken, 3 fulfilled).
update contracts set checked = :checked where docid = :docid
