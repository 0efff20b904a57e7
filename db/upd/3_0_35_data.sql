/* The paid figures of the documents stored before they were kept. */

delete from waybillpaid;

insert into waybillpaid (wbillid, summpay)
select v.wbillid, v.summpay from v_waybill_paid v
where v.summpay <> 0 and exists (select 1 from waybilllist w where w.wbillid = v.wbillid);
