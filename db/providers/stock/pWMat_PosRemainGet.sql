-- right: login
-- The batch a stored incoming position brought in, on :ondate: remain (its
-- amount less what was issued of it) and rsv (what is reserved of it).
select r.remain, r.rsv from sp_wmat_posremain(:session_userid, :posid, :ondate) r
