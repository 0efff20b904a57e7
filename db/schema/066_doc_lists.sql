/* What the document journals read of each document besides its own row. */

set term ^ ;

/* What the posted payments of document awbillid paid, in the base currency. */
create function fn_doc_paid (awbillid integer) returns numeric(18,2) as
begin
  return (select coalesce(sum(cast(cast(pd.total as double precision) * pd.onvalue as numeric(18,2))), 0)
          from waybillpay wp join paydoc pd on pd.paydocid = wp.paydocid
          where wp.wbillid = :awbillid and pd.checked = 1 and pd.deleted = 0);
end^

set term ; ^
