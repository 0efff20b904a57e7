-- right: admin
-- The goods positions of a posted opening balance arrive: each becomes a
-- batch of its warehouse for its amount, its own turns built anew.
execute procedure sp_wmat_doc_arrivals(:wbillid)
