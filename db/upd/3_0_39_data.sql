/* The first rows of the stock view's list by name, in a transaction of their
   own: they read the list's procedure as the step before left it. */

create or alter procedure sp_wmat_view_first (aondate timestamp, agrpid integer, awid integer, akaid integer,
                                     agetempty smallint, ashowall smallint, agrp varchar(8000), auserid integer,
                                     alook integer)
returns (matid integer, remain numeric(18,4), rsv numeric(18,4), matname varchar(255), msrname varchar(20),
         artikul varchar(255), avgprice double precision, num integer, barcode varchar(128), country varchar(255),
         producer varchar(255), minreserv numeric(18,4), ordered numeric(18,4), orsv numeric(18,4),
         isserial smallint, prices varchar(500)) as
declare item integer^
declare looked integer = 0^
declare groups varchar(8010)^
begin
  groups = iif(coalesce(agrp, '') = '', null, ',' || replace(agrp, ' ', '') || ',')^
  for select m.matid
      from materials m
      where (:groups is null or position(',' || m.grpid || ',' in :groups) > 0)
        and (:groups is not null or coalesce(:agrpid, 0) <= 0 or m.grpid = :agrpid)
      order by upper(m.name)
      into :item do
  begin
    if (looked >= alook) then
    begin
      matid = null^
      remain = null^
      rsv = null^
      matname = null^
      msrname = null^
      artikul = null^
      avgprice = null^
      num = null^
      barcode = null^
      country = null^
      producer = null^
      minreserv = null^
      ordered = null^
      orsv = null^
      isserial = null^
      prices = null^
      suspend^
      exit^
    end
    looked = looked + 1^
    for select v.matid, v.remain, v.rsv, v.matname, v.msrname, v.artikul, v.avgprice, v.num, v.barcode, v.country,
               v.producer, v.minreserv, v.ordered, v.orsv, v.isserial, v.prices
        from sp_wmat_view(:aondate, :agrpid, :awid, :akaid, :agetempty, :ashowall, :agrp, :auserid, :item, :item) v
        into :matid, :remain, :rsv, :matname, :msrname, :artikul, :avgprice, :num, :barcode, :country, :producer,
             :minreserv, :ordered, :orsv, :isserial, :prices do
      suspend^
  end
end;
