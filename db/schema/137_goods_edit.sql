/* Deleting goods and keeping them in the archive.

   Documents, tax waybills, contracts, partner discounts and bundles name goods
   through foreign keys, which refuse to delete goods they name. Price-list rows
   cannot: one column of theirs names goods, groups or services alike. A
   trigger keeps goods that a price list shows instead. */

create exception e_materials_in_pricelist 'Goods item @1 is shown in price list @2';

create index ix_plrows_matid on plrows (matid);

set term ^;

create trigger trg_materials_in_pricelist for materials before delete
as
declare plid integer;
begin
  select first 1 r.plid from plrows r where r.matid = old.matid and r.isgroup = 0 into :plid;
  if (plid is not null) then
    exception e_materials_in_pricelist using (old.matid, plid);
end^

/* How many records name goods item amatid: waybill-type documents (a
   position taken off a deleted document counts on its own), tax waybills and
   contracts with a line of it, bundles that hold it, price lists that show it
   and partners with a discount on it. Any of them keeps it from being deleted. */
create procedure sp_mat_refcount (amatid integer)
returns (refcount integer) as
begin
  refcount = (select count(distinct coalesce(d.wbillid, -d.posid)) from waybilldet d where d.matid = :amatid)
           + (select count(distinct t.twbid) from taxwbdet t where t.matid = :amatid)
           + (select count(distinct c.docid) from contrdet c where c.matid = :amatid)
           + (select count(distinct k.bundleid) from matkits k where k.matid = :amatid)
           + (select count(distinct r.plid) from plrows r where r.matid = :amatid and r.isgroup = 0)
           + (select count(*) from kamatdiscount a where a.matid = :amatid);
  suspend;
end^

/* Deletes goods item amatid with its pictures and its web-shop values: those
   of the trees kept for goods (owner type 1000) and its memberships in the
   shops' catalogue groups (trees "WebShop_Groups_<shop>"), whose values are
   owned by goods; other trees of the shops keep theirs. Its price and tax
   rules, analogue links and bundle lines go by their foreign keys. When
   anything else names the item the statement fails and nothing of it is
   deleted. */
create procedure sp_mat_del (amatid integer) as
declare nodeid integer;
begin
  for select n.id from customtree n
      join customtree r on r.treeid = n.treeid and r.parentid is null
      where r.ownertype = 1000 or (r.ownertype = 1001 and r.name starting with 'WebShop_Groups_')
      into :nodeid do
  begin
    delete from ctint where ctnodeid = :nodeid and ownerid = :amatid;
    delete from ctnumeric where ctnodeid = :nodeid and ownerid = :amatid;
    delete from ctdouble where ctnodeid = :nodeid and ownerid = :amatid;
    delete from cttext where ctnodeid = :nodeid and ownerid = :amatid;
  end
  delete from blobs where ownerid = :amatid and ownertype = 1000;
  delete from materials where matid = :amatid;
end^

/* Puts goods item amatid into the archive (aarchived 1) or takes it out (0).
   Goods with stock at any warehouse are not archived: remain answers that
   stock and the item is left as it is (0 when the item was changed). Taking
   goods out of the archive never depends on their stock, so goods that came
   back into stock while archived can be taken out again. */
create procedure sp_mat_archive (amatid integer, aarchived smallint)
returns (remain numeric(18,4)) as
begin
  remain = 0;
  if (aarchived = 1) then
    select coalesce(sum(b.remain), 0) from sp_wmat_batches(timestamp '9999-12-31 23:59:59.999', :amatid, null) b
    where b.postype = 0
    into :remain;
  if (remain = 0) then
    update materials set archived = :aarchived where matid = :amatid;
  suspend;
end^

set term ; ^
