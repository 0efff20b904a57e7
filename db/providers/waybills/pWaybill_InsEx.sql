-- right: admin
-- A new waybill-type document of kind :wtype; the database gives it its
-- global document id.
insert into waybilllist (wbillid, num, defnum, ondate, kaid, wtype, attnum, attdate, reason, notes, personid,
                         currid, onvalue, checked, deleted, summall, summincurr, nds, received, todate, entid)
values (:wbillid, :num, :defnum, :ondate, :kaid, :wtype, :attnum, :attdate, :reason, :notes, :personid,
        :currid, :onvalue, :checked, :deleted, :summall, :summincurr, :nds, :received, :todate, :entid)
