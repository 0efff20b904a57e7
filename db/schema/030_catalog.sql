/* The goods catalogue: groups, goods, their price and tax rules, analogues,
   bundles, pictures, and services.

   A top-level group stores its own key as its parent. Parents are checked by
   triggers, not by foreign keys: the data move loads the rows in stored order,
   where a group may come before its parent. Rules and details that belong to a
   goods item or a group go with it; reference books and goods still named by
   other rows cannot be deleted. */

/* nds: the group's own VAT rate in percent, -1 = not subject to VAT, null =
   inherited from the nearest group above that has a rule. */
create table matgroup (
  grpid d_id not null,
  pid d_id not null,
  name d_name not null,
  nds d_percent,
  constraint pk_matgroup primary key (grpid),
  constraint ck_matgroup_grpid check (grpid > 0),
  constraint ck_matgroup_nds check (nds = -1 or nds >= 0)
);

create index ix_matgroup_pid on matgroup (pid);

/* grpid null: the item lies outside every group. wid: the item's default
   warehouse. typeid 1 marks a bundle. demandcat: 0 average, 1 high, 2 low. */
create table materials (
  matid d_id not null,
  name varchar(255) not null,
  artikul varchar(255),
  mid d_id not null,
  grpid d_id,
  wid d_id,
  num integer,
  demandcat d_kind,
  typeid d_kind default 0,
  cid d_id,
  producer varchar(255),
  weight d_amount,
  msize d_amount,
  barcode varchar(128),
  minreserv d_amount,
  serials d_flag,
  notes d_text,
  labeldescr d_text,
  nds d_percent,
  dateadded timestamp,
  datemodified timestamp,
  def d_flag,
  deleted d_flag,
  archived d_flag,
  cf1 integer,
  cf2 integer,
  cf3 integer,
  cf4 integer,
  cf5 integer,
  constraint pk_materials primary key (matid),
  constraint fk_materials_measures foreign key (mid) references measures (mid),
  constraint fk_materials_matgroup foreign key (grpid) references matgroup (grpid),
  constraint fk_materials_warehouse foreign key (wid) references warehouse (wid) on delete set null,
  constraint fk_materials_countries foreign key (cid) references countries (cid),
  constraint ck_materials_matid check (matid > 0),
  constraint ck_materials_demandcat check (demandcat in (0, 1, 2)),
  constraint ck_materials_typeid check (typeid in (0, 1)),
  constraint ck_materials_nds check (nds = -1 or nds >= 0)
);

-- searches compare upper-cased text
create index ix_materials_name on materials computed by (upper(name));
create index ix_materials_artikul on materials computed by (upper(artikul));
create index ix_materials_barcode on materials (barcode);
-- the greatest id at once, as the primary key gives the least: a long list is read in ranges of ids
create descending index ix_materials_matid_desc on materials (matid);

/* A price rule of a goods item for one price type. extratype: 0 per cent over
   the base price (or a discount from pptypeid when it is set), 1 a fixed
   price in currid, 2 per cent over the price of pptypeid. dis = 1 switches the
   price type off for the item. */
create table matprices (
  matid d_id not null,
  ptypeid d_id not null,
  onvalue d_price,
  extratype d_kind default 0 not null,
  pptypeid d_id,
  withnds d_flag,
  dis d_flag,
  currid d_id,
  constraint pk_matprices primary key (matid, ptypeid),
  constraint fk_matprices_materials foreign key (matid) references materials (matid) on delete cascade,
  constraint fk_matprices_pricetypes foreign key (ptypeid) references pricetypes (ptypeid),
  constraint fk_matprices_pricetypes_pp foreign key (pptypeid) references pricetypes (ptypeid),
  constraint fk_matprices_currency foreign key (currid) references currency (currid),
  constraint ck_matprices_extratype check (extratype in (0, 1, 2))
);

/* The same rules set on a group; they apply to its goods that have none of their own. */
create table matgroupprices (
  grpid d_id not null,
  ptypeid d_id not null,
  onvalue d_price,
  extratype d_kind default 0 not null,
  pptypeid d_id,
  withnds d_flag,
  dis d_flag,
  currid d_id,
  constraint pk_matgroupprices primary key (grpid, ptypeid),
  constraint fk_matgroupprices_matgroup foreign key (grpid) references matgroup (grpid) on delete cascade,
  constraint fk_matgroupprices_pricetypes foreign key (ptypeid) references pricetypes (ptypeid),
  constraint fk_matgroupprices_pricetypes_pp foreign key (pptypeid) references pricetypes (ptypeid),
  constraint fk_matgroupprices_currency foreign key (currid) references currency (currid),
  constraint ck_matgroupprices_extratype check (extratype in (0, 1, 2))
);

create table mattaxes (
  matid d_id not null,
  taxid d_id not null,
  onvalue d_percent,
  constraint pk_mattaxes primary key (matid, taxid),
  constraint fk_mattaxes_materials foreign key (matid) references materials (matid) on delete cascade,
  constraint fk_mattaxes_taxes foreign key (taxid) references taxes (taxid)
);

create table matgrouptaxes (
  grpid d_id not null,
  taxid d_id not null,
  onvalue d_percent,
  constraint pk_matgrouptaxes primary key (grpid, taxid),
  constraint fk_matgrouptaxes_matgroup foreign key (grpid) references matgroup (grpid) on delete cascade,
  constraint fk_matgrouptaxes_taxes foreign key (taxid) references taxes (taxid)
);

/* Analogues: changeid can stand in for matid. A row dies with either item. */
create table matchange (
  matid d_id not null,
  changeid d_id not null,
  notes d_text,
  constraint pk_matchange primary key (matid, changeid),
  constraint fk_matchange_materials foreign key (matid) references materials (matid) on delete cascade,
  constraint fk_matchange_materials_change foreign key (changeid) references materials (matid) on delete cascade,
  constraint ck_matchange_other check (changeid <> matid)
);

/* Goods pictures are owner type 1000 with the goods id as owner. userdata:
   bit 0 = published on the web, bit 1 = the default picture. */
create table blobs (
  id d_id not null,
  ownerid d_id not null,
  ownertype d_id not null,
  userdata integer,
  data blob sub_type binary,
  constraint pk_blobs primary key (id)
);

create index ix_blobs_ownerid_ownertype on blobs (ownerid, ownertype);

create sequence gen_blobs_id;

/* Services and their groups in one tree: a group has isgrp 1; a service's pid
   is its group, 0 or null outside every group. norm: hours of a normed service. */
create table services (
  svcid d_id not null,
  pid d_id,
  isgrp d_flag,
  name d_name not null,
  artikul varchar(255),
  mid d_id,
  price d_price,
  currid d_id,
  isnormed d_flag,
  norm d_amount,
  istransport d_flag,
  notes d_text,
  constraint pk_services primary key (svcid),
  constraint fk_services_measures foreign key (mid) references measures (mid),
  constraint fk_services_currency foreign key (currid) references currency (currid),
  constraint ck_services_svcid check (svcid > 0)
);

create index ix_services_pid on services (pid);
create index ix_services_name_svcid on services (name, svcid);

/* Components of a bundle (a goods item with typeid 1): either a goods item or a
   service. pos orders them and may repeat, hence a key of its own. */
create table matkits (
  kitid d_id not null,
  bundleid d_id not null,
  pos integer not null,
  matid d_id,
  svcid d_id,
  quantity d_amount not null,
  constraint pk_matkits primary key (kitid),
  constraint fk_matkits_materials foreign key (bundleid) references materials (matid) on delete cascade,
  constraint fk_matkits_materials_item foreign key (matid) references materials (matid),
  constraint fk_matkits_services foreign key (svcid) references services (svcid),
  constraint ck_matkits_item check ((matid is null and svcid is not null) or (matid is not null and svcid is null)),
  constraint ck_matkits_self check (matid <> bundleid),
  constraint ck_matkits_quantity check (quantity > 0)
);

create sequence gen_matkits_id;

create exception e_matgroup_cycle 'A goods group cannot lie under itself';
create exception e_matgroup_in_use 'A goods group that holds subgroups cannot be deleted';
create exception e_services_cycle 'A service group cannot lie under itself';
create exception e_services_in_use 'A service group that holds services or subgroups cannot be deleted';

set term ^;

/* Whether the chain of parents (column pid) that starts at `parent` in a group
   table reaches `node`: a row whose parent is itself tops its chain. A chain
   longer than 1000 counts as reaching it. The table and key names come from the
   triggers below, never from a caller. */
create procedure sp_parent_chain_reaches (tablename varchar(31), keyfield varchar(31), parent integer, node integer)
returns (reaches smallint)
as
declare ancestor integer;
declare next_parent integer;
declare depth integer = 0;
begin
  reaches = 0;
  ancestor = parent;
  while (ancestor is not null and reaches = 0) do
  begin
    if (ancestor = node or depth >= 1000) then
      reaches = 1;
    else
    begin
      next_parent = null;
      execute statement ('select pid from ' || tablename || ' where ' || keyfield || ' = ?') (ancestor)
        into :next_parent;
      ancestor = iif(next_parent = ancestor, null, next_parent);
      depth = depth + 1;
    end
  end
  suspend;
end^

/* The chain of price types that prices goods amatid in price type aptypeid:
   the type itself, then each parent it derives from, with the rule in force
   for the item (its own, else its group's, else the price type's) and the
   factor that carries a parent's price down to aptypeid. Methods: 0 mark-up on
   the base price, 1 the base price itself, 2 mark-up over the parent price type,
   3 discount from it, 4 a fixed price in a currency. The chain stops at depth
   32: a chain that reaches it runs in a circle. */
create procedure sp_mat_price_chain (amatid integer, aptypeid integer)
returns (ptypeid integer, method integer, onvalue numeric(18,6), currid integer, withnds smallint not null,
         dis smallint, factor double precision, depth integer) as
begin
  for with recursive
      rules (ptypeid, method, pptypeid, onvalue, currid, withnds, dis) as (
        select ptypeid,
               case when src < 2 and extratype = 1 then 4
                    when coalesce(pptypeid, 0) > 0 then iif(extratype = 2, 2, 3)
                    when extratype = 1 then 1
                    else 0 end,
               pptypeid, coalesce(onvalue, 0), currid, coalesce(withnds, 0), coalesce(dis, 0)
        from (select x.*, row_number() over (partition by x.ptypeid order by x.src) as pick
              from (select mp.ptypeid, 0 as src, mp.extratype, mp.pptypeid, mp.onvalue, mp.currid, mp.withnds, mp.dis
                    from matprices mp
                    where mp.matid = :amatid
                    union all
                    select gp.ptypeid, 1, gp.extratype, gp.pptypeid, gp.onvalue, gp.currid, gp.withnds, gp.dis
                    from materials m
                    join matgroupprices gp on gp.grpid = m.grpid
                    where m.matid = :amatid
                    union all
                    select pt.ptypeid, 2, pt.extratype, pt.pptypeid, pt.onvalue, cast(null as integer), 0, 0
                    from pricetypes pt) x)
        where pick = 1
      ),
      chain (ptypeid, factor, depth, dis) as (
        select r.ptypeid, cast(1 as double precision), 0, r.dis
        from rules r
        where r.ptypeid = :aptypeid
        union all
        select p.ptypeid, c.factor * (100 + iif(r.method = 2, r.onvalue, -r.onvalue)) / 100e0, c.depth + 1,
               maxvalue(c.dis, p.dis)
        from chain c
        join rules r on r.ptypeid = c.ptypeid
        join rules p on p.ptypeid = r.pptypeid
        where r.method in (2, 3) and c.depth < 32
      )
      select c.ptypeid, r.method, r.onvalue, r.currid, r.withnds, c.dis, c.factor, c.depth
      from chain c
      join rules r on r.ptypeid = c.ptypeid
      into :ptypeid, :method, :onvalue, :currid, :withnds, :dis, :factor, :depth do
    suspend;
end^

create trigger trg_matgroup_cycle for matgroup before insert or update
as
begin
  if (new.pid = new.grpid or (updating and new.pid is not distinct from old.pid)) then
    exit;
  if ((select reaches from sp_parent_chain_reaches('matgroup', 'grpid', new.pid, new.grpid)) = 1) then
    exception e_matgroup_cycle;
end^

create trigger trg_matgroup_in_use for matgroup before delete
as
begin
  if (exists(select 1 from matgroup where pid = old.grpid and grpid <> old.grpid)) then
    exception e_matgroup_in_use;
end^

create trigger trg_services_cycle for services before insert or update
as
begin
  if (new.pid = new.svcid or (updating and new.pid is not distinct from old.pid)) then
    exit;
  if ((select reaches from sp_parent_chain_reaches('services', 'svcid', new.pid, new.svcid)) = 1) then
    exception e_services_cycle;
end^

create trigger trg_services_in_use for services before delete
as
begin
  if (exists(select 1 from services where pid = old.svcid and svcid <> old.svcid)) then
    exception e_services_in_use;
end^

create trigger trg_blobs_id for blobs before insert
as
begin
  if (new.id is null) then
    new.id = next value for gen_blobs_id;
  else
    execute procedure sp_seq_past('GEN_BLOBS_ID', new.id);
end^

create trigger trg_matkits_id for matkits before insert
as
begin
  if (new.kitid is null) then
    new.kitid = next value for gen_matkits_id;
  else
    execute procedure sp_seq_past('GEN_MATKITS_ID', new.kitid);
end^

set term ; ^
