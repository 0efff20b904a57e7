-- right: TfmWriteOff post
-- Every batch with goods in it at warehouse :wid on :ondate, for writing all of
-- it off: its goods, remain, reservations, price, currency, rate and VAT rate
-- of its position, and the date of its latest stock turn. Refused for a
-- warehouse the session user may not work with: the server knows the
-- user's warehouses.
select b.matid, m.name as matname, ms.shortname as msrname, b.posid, b.remain, b.rsv, d.price,
       coalesce(d.currid, w.currid) as currid, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       coalesce(d.nds, 0) as nds, b.lastdate
from sp_wmat_wh_batches(:session_userid, :ondate, :wid) b
join waybilldet d on d.posid = b.posid
join materials m on m.matid = b.matid
left join measures ms on ms.mid = m.mid
left join waybilllist w on w.wbillid = d.wbillid
order by m.name, b.posid
