/* Goods are deleted only when nothing names them, with their pictures and
   web-shop values, and are archived only without stock. */
create or alter exception e_materials_in_pricelist 'Goods item @1 is shown in price list @2';

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_PLROWS_MATID')) then
    execute statement 'create index ix_plrows_matid on plrows (matid)'^
end;

create or alter trigger trg_materials_in_pricelist for materials before delete
as
declare plid integer^
begin
  select first 1 r.plid from plrows r where r.matid = old.matid and r.isgroup = 0 into :plid^
  if (plid is not null) then
    exception e_materials_in_pricelist using (old.matid, plid)^
end;

create or alter procedure sp_mat_refcount (amatid integer)
returns (refcount integer) as
begin
  refcount = (select count(distinct coalesce(d.wbillid, -d.posid)) from waybilldet d where d.matid = :amatid)
           + (select count(distinct t.twbid) from taxwbdet t where t.matid = :amatid)
           + (select count(distinct c.docid) from contrdet c where c.matid = :amatid)
           + (select count(distinct k.bundleid) from matkits k where k.matid = :amatid)
           + (select count(distinct r.plid) from plrows r where r.matid = :amatid and r.isgroup = 0)
           + (select count(*) from kamatdiscount a where a.matid = :amatid)^
  suspend^
end;

create or alter procedure sp_mat_del (amatid integer) as
declare nodeid integer^
begin
  for select n.id from customtree n
      join customtree r on r.treeid = n.treeid and r.parentid is null
      where r.ownertype = 1000 or (r.ownertype = 1001 and r.name starting with 'WebShop_Groups_')
      into :nodeid do
  begin
    delete from ctint where ctnodeid = :nodeid and ownerid = :amatid^
    delete from ctnumeric where ctnodeid = :nodeid and ownerid = :amatid^
    delete from ctdouble where ctnodeid = :nodeid and ownerid = :amatid^
    delete from cttext where ctnodeid = :nodeid and ownerid = :amatid^
  end
  delete from blobs where ownerid = :amatid and ownertype = 1000^
  delete from materials where matid = :amatid^
end;

create or alter procedure sp_mat_archive (amatid integer, aarchived smallint)
returns (remain numeric(18,4)) as
begin
  remain = 0^
  if (aarchived = 1) then
    select coalesce(sum(b.remain), 0) from sp_wmat_batches(timestamp '9999-12-31 23:59:59.999', :amatid, null) b
    where b.postype = 0
    into :remain^
  if (remain = 0) then
    update materials set archived = :aarchived where matid = :amatid^
  suspend^
end;

