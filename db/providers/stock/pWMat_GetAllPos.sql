-- right: TfmWriteOff post
-- Every batch with goods in it at warehouse :wid on :ondate, for writing all of
-- it off: its goods, remain, reservations, price, currency, rate and VAT rate
-- of its position, and the date of its latest stock turn. Refused for a
-- warehouse the session user may not work with: the server knows the
-- user's warehouses. The batches lead (a left join), and each position is
-- found by its key.
select b.matid, v.matname, v.msrname, b.posid, b.remain, b.rsv, v.price, v.currid, v.onvalue,
       coalesce(v.nds, 0) as nds, b.lastdate
from sp_wmat_wh_batches(:session_userid, :ondate, :wid) b
left join v_waybilldet_rows v on v.posid = b.posid
where v.posid is not null
order by v.matname, b.posid
