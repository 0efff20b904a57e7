-- right: TfmWaybillOut modify
-- The form codes and number of copies proposed for the next goods waybill form.
insert into wbtorg12params (id, okud, okdp, doccount) values (1, :okud, :okdp, :doccount)
