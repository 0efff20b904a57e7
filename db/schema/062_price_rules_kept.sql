/* The selling-price rules of the price types, of the goods groups and of the
   goods, as fn_mat_price_rules gives them, kept by triggers on everything the
   rules are made of, so that the stock view reads them with a plain select
   instead of working them out row by row. A group or an item without rules of
   its own has no row: it takes those of the price types (group 0) or of its
   group. Deleting a group or an item takes its rules with it by their foreign
   keys, whose cascades fire the triggers that drop its row. */

-- group 0: the price types' own rules
create table wmat_grprules (
  grpid d_id not null,
  prices varchar(500),
  constraint pk_wmat_grprules primary key (grpid)
);

create table wmat_matrules (
  matid d_id not null,
  prices varchar(500),
  constraint pk_wmat_matrules primary key (matid)
);

/* What a transaction's changes of rules work out again at its commit: kind 0
   everything, 1 a group with its goods, 2 one goods item. A transaction's
   own changes are kept at once, for itself; but a rule another transaction
   changes meanwhile is not seen then, so each commit works them out again
   under one lock, seeing every commit before it. */
create global temporary table wmat_rules_redo (
  kind smallint not null,
  id integer not null,
  constraint pk_wmat_rules_redo primary key (kind, id)
) on commit delete rows;

set term ^ ;

/* Works the kept rules of group agrpid (0: the price types) out again: kept
   while it has rules of its own, dropped otherwise. */
create procedure sp_mat_rules_keep_group (agrpid integer) as
begin
  if (agrpid = 0 or exists (select 1 from matgroupprices gp where gp.grpid = :agrpid)) then
    update or insert into wmat_grprules (grpid, prices)
    values (:agrpid, fn_mat_price_rules(0, :agrpid))
    matching (grpid);
  else
    delete from wmat_grprules where grpid = :agrpid;
end^

/* Works the kept rules of goods item amatid out again: kept while it exists
   and has rules of its own, dropped otherwise, whichever of the item and its
   rules goes first. */
create procedure sp_mat_rules_keep_item (amatid integer) as
declare grpid integer;
begin
  select m.grpid from materials m
  where m.matid = :amatid and exists (select 1 from matprices p where p.matid = m.matid)
  into :grpid;
  if (row_count = 0) then
    delete from wmat_matrules where matid = :amatid;
  else
    update or insert into wmat_matrules (matid, prices)
    values (:amatid, fn_mat_price_rules(:amatid, :grpid))
    matching (matid);
end^

/* The kept rules of group agrpid and of its goods that have rules of their
   own, which take the rest from it. */
create procedure sp_mat_rules_keep_group_goods (agrpid integer) as
declare matid integer;
begin
  execute procedure sp_mat_rules_keep_group(agrpid);
  for select m.matid from materials m
      where m.grpid = :agrpid and exists (select 1 from matprices p where p.matid = m.matid)
      into :matid do
    execute procedure sp_mat_rules_keep_item(:matid);
end^

-- every kept row: a price type or a currency is in the rules of any of them
create procedure sp_mat_rules_keep_all as
declare grpid integer;
declare matid integer;
begin
  execute procedure sp_mat_rules_keep_group(0);
  for select distinct gp.grpid from matgroupprices gp into :grpid do
    execute procedure sp_mat_rules_keep_group(:grpid);
  for select distinct p.matid from matprices p into :matid do
    execute procedure sp_mat_rules_keep_item(:matid);
end^

create procedure sp_mat_rules_redo (akind smallint, aid integer) as
begin
  if (aid is not null) then
    update or insert into wmat_rules_redo (kind, id) values (:akind, :aid) matching (kind, id);
end^

create trigger trg_matprices_rules for matprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_item(old.matid);
  if (not deleting and new.matid is distinct from old.matid) then
    execute procedure sp_mat_rules_keep_item(new.matid);
  execute procedure sp_mat_rules_redo(2, old.matid);
  execute procedure sp_mat_rules_redo(2, new.matid);
end^

create trigger trg_matgroupprices_rules for matgroupprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_group_goods(old.grpid);
  if (not deleting and new.grpid is distinct from old.grpid) then
    execute procedure sp_mat_rules_keep_group_goods(new.grpid);
  execute procedure sp_mat_rules_redo(1, old.grpid);
  execute procedure sp_mat_rules_redo(1, new.grpid);
end^

-- a price type's name, order or default mark is in no rule
create trigger trg_pricetypes_rules for pricetypes active after insert or update or delete position 10 as
begin
  if (updating and new.ptypeid = old.ptypeid and new.onvalue is not distinct from old.onvalue
      and new.deleted = old.deleted and new.pptypeid is not distinct from old.pptypeid
      and new.extratype = old.extratype) then
    exit;
  execute procedure sp_mat_rules_keep_all;
  execute procedure sp_mat_rules_redo(0, 0);
end^

/* A fixed price names its currency by its short name. The foreign keys keep a
   currency that a rule names from being deleted or taking another key. */
create trigger trg_currency_rules for currency active after update position 10 as
begin
  if (new.shortname is not distinct from old.shortname) then
    exit;
  execute procedure sp_mat_rules_keep_all;
  execute procedure sp_mat_rules_redo(0, 0);
end^

-- goods without rules of their own have no row to move
create trigger trg_materials_rules for materials active after update position 10 as
begin
  if (new.grpid is distinct from old.grpid) then
  begin
    execute procedure sp_mat_rules_keep_item(new.matid);
    execute procedure sp_mat_rules_redo(2, new.matid);
  end
end^

/* The price types' row is locked first by every commit that changed rules,
   so that such commits go one at a time. */
create trigger trg_mat_rules_commit active on transaction commit position 3 as
declare locked integer;
declare id integer;
begin
  if (not exists (select 1 from wmat_rules_redo)) then
    exit;
  select r.grpid from wmat_grprules r where r.grpid = 0 with lock into :locked;
  if (exists (select 1 from wmat_rules_redo r where r.kind = 0)) then
    execute procedure sp_mat_rules_keep_all;
  else
  begin
    for select r.id from wmat_rules_redo r where r.kind = 1 into :id do
      execute procedure sp_mat_rules_keep_group_goods(:id);
    for select r.id from wmat_rules_redo r where r.kind = 2 into :id do
      execute procedure sp_mat_rules_keep_item(:id);
  end
end^

set term ; ^

execute procedure sp_mat_rules_keep_group(0);
