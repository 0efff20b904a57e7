/* An invoice that documents were made from stays shipped. */
create or alter exception e_accout_made_from 'Document @1 cannot be unposted: @2 document(s) were made from it';
/* Reservations are freed only on lines of invoices and customer orders. */
create or alter exception e_accout_line 'Line @1 is not a goods line of an invoice or a customer order';
