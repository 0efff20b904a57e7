-- right: TfmMaterials modify
-- macro ids: ints
-- Writes the same values into several goods at once: each set<column> flag of
-- 1 writes that column's parameter into every goods of the id list; a flag of
-- 0 keeps each item's own value.
update materials set
  producer = iif(cast(:setproducer as integer) = 1, cast(:producer as varchar(255)), producer),
  cid = iif(cast(:setcid as integer) = 1, cast(:cid as integer), cid),
  wid = iif(cast(:setwid as integer) = 1, cast(:wid as integer), wid),
  demandcat = iif(cast(:setdemandcat as integer) = 1, cast(:demandcat as smallint), demandcat),
  mid = iif(cast(:setmid as integer) = 1, cast(:mid as integer), mid),
  weight = iif(cast(:setweight as integer) = 1, cast(:weight as numeric(18,4)), weight),
  msize = iif(cast(:setmsize as integer) = 1, cast(:msize as numeric(18,4)), msize),
  minreserv = iif(cast(:setminreserv as integer) = 1, cast(:minreserv as numeric(18,4)), minreserv),
  barcode = iif(cast(:setbarcode as integer) = 1, cast(:barcode as varchar(128)), barcode),
  grpid = iif(cast(:setgrpid as integer) = 1, cast(:grpid as integer), grpid)
where matid in (%ids)
