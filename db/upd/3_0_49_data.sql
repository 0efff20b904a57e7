/* An outgoing waybill kept the id of the invoice or order it ships as the
   whole days of its todate, counted from 1899-12-30: the id moves into
   shipdocid and the date goes. Other kinds keep their todate. */
update waybilllist set shipdocid = datediff(day from timestamp '1899-12-30 00:00' to todate)
where wtype = -1 and todate is not null;

update waybilllist set todate = null
where wtype = -1 and todate is not null;
