/* Each goods item's stock at each warehouse is kept by the commits that
   change its batches (wmatstock), and the selling-price rules of the price
   types, groups and goods by triggers on what they are made of
   (wmat_grprules, wmat_matrules), so that the stock view's list of one
   warehouse as it stands is a plain select (sp_wmat_view_kept). */


execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMATSTOCK')) then
    execute statement 'create table wmatstock (
      wid d_id not null,
      matid d_id not null,
      remain numeric(18,4) not null,
      rsv numeric(18,4) not null,
      ordered numeric(18,4) not null,
      orsv numeric(18,4) not null,
      onhandvalue double precision,
      constraint pk_wmatstock primary key (wid, matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_STOCKPLACES')) then
    execute statement 'create global temporary table wmat_stockplaces (
      wid d_id not null,
      matid d_id not null,
      constraint pk_wmat_stockplaces primary key (wid, matid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_GRPRULES')) then
    execute statement 'create table wmat_grprules (
      grpid d_id not null,
      prices varchar(500),
      constraint pk_wmat_grprules primary key (grpid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_MATRULES')) then
    execute statement 'create table wmat_matrules (
      matid d_id not null,
      prices varchar(500),
      constraint pk_wmat_matrules primary key (matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_RULES_REDO')) then
    execute statement 'create global temporary table wmat_rules_redo (
      kind smallint not null,
      id integer not null,
      constraint pk_wmat_rules_redo primary key (kind, id)
    ) on commit delete rows'^
end;

create or alter trigger trg_wmatstock_writer for wmatstock active before insert or update or delete position 0 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock') then
    exception e_wmat_kept^
end;

create or alter trigger trg_wmatbatch_place for wmatbatch active after insert or update or delete position 0 as
begin
  if (updating and old.arrived = new.arrived and old.expected = new.expected and old.issued = new.issued
      and old.reserved = new.reserved and old.price is not distinct from new.price
      and old.onvalue is not distinct from new.onvalue and old.openwid is not distinct from new.openwid
      and old.matid = new.matid) then
    exit^
  if (old.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (old.openwid, old.matid) matching (wid, matid)^
  if (new.openwid is not null) then
    update or insert into wmat_stockplaces (wid, matid) values (new.openwid, new.matid) matching (wid, matid)^
end;

create or alter procedure sp_wmat_settle_place (awid integer, amatid integer) as
declare kept integer^
declare remain numeric(18,4)^
declare rsv numeric(18,4)^
declare ordered numeric(18,4)^
declare orsv numeric(18,4)^
declare onhandvalue double precision^
begin
  select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept^
  if (kept is null) then
  begin
    insert into wmatstock (wid, matid, remain, rsv, ordered, orsv) values (:awid, :amatid, 0, 0, 0, 0)^
    when gdscode unique_key_violation do
      select s.wid from wmatstock s where s.wid = :awid and s.matid = :amatid with lock into :kept^
  end
  select coalesce(sum(iif(b.expected > 0, 0, b.arrived - b.issued)), 0),
         coalesce(sum(iif(b.expected > 0, 0, b.reserved)), 0),
         coalesce(sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)), 0),
         coalesce(sum(iif(b.expected > 0, b.reserved, 0)), 0),
         sum(iif(b.expected > 0, 0e0,
                 cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1)))
  from wmatbatch b
  where b.openwid = :awid and b.matid = :amatid
  into :remain, :rsv, :ordered, :orsv, :onhandvalue^
  update wmatstock s
  set s.remain = :remain, s.rsv = :rsv, s.ordered = :ordered, s.orsv = :orsv, s.onhandvalue = :onhandvalue
  where s.wid = :awid and s.matid = :amatid^
end;

create or alter trigger trg_wmat_commit_stock active on transaction commit position 2 as
declare wid integer^
declare matid integer^
declare writer varchar(255)^
declare done integer^
begin
  writer = rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER')^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock')^
  for select p.wid, p.matid from wmat_stockplaces p order by p.wid, p.matid into :wid, :matid do
    execute procedure sp_wmat_settle_place(:wid, :matid)^
  done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
  when any do
  begin
    done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', writer)^
    exception^
  end
end;

create or alter procedure sp_wmat_view_kept (aondate timestamp, agrpid integer, awid integer, akaid integer,
                                    agetempty smallint, ashowall smallint, agrp varchar(8000), auserid integer)
returns (kept smallint, wid integer, seesprices smallint) as
begin
  kept = iif(coalesce(awid, 0) > 0 and coalesce(agrpid, 0) <= 0 and coalesce(agrp, '') = ''
             and coalesce(akaid, 0) <= 0 and coalesce(agetempty, 0) = 0 and coalesce(ashowall, 0) = 0
             and not exists (select 1 from wmat_touched)
             and not exists (select 1 from wmatturn t where t.ondate > :aondate and t.turntype in (1, 3, -1)),
             1, 0)^
  if (kept = 1 and auserid <> 0
      and not exists (select 1 from useraccesswh p where p.userid = :auserid and p.wid = :awid)) then
    exit^
  wid = awid^
  seesprices = fn_user_sees_prices(auserid)^
  suspend^
end;

create or alter procedure sp_mat_rules_keep_group (agrpid integer) as
begin
  if (agrpid = 0 or exists (select 1 from matgroupprices gp where gp.grpid = :agrpid)) then
    update or insert into wmat_grprules (grpid, prices)
    values (:agrpid, fn_mat_price_rules(0, :agrpid))
    matching (grpid)^
  else
    delete from wmat_grprules where grpid = :agrpid^
end;

create or alter procedure sp_mat_rules_keep_item (amatid integer) as
declare grpid integer^
begin
  select m.grpid from materials m
  where m.matid = :amatid and exists (select 1 from matprices p where p.matid = m.matid)
  into :grpid^
  if (row_count = 0) then
    delete from wmat_matrules where matid = :amatid^
  else
    update or insert into wmat_matrules (matid, prices)
    values (:amatid, fn_mat_price_rules(:amatid, :grpid))
    matching (matid)^
end;

create or alter procedure sp_mat_rules_keep_group_goods (agrpid integer) as
declare matid integer^
begin
  execute procedure sp_mat_rules_keep_group(agrpid)^
  for select m.matid from materials m
      where m.grpid = :agrpid and exists (select 1 from matprices p where p.matid = m.matid)
      into :matid do
    execute procedure sp_mat_rules_keep_item(:matid)^
end;

create or alter procedure sp_mat_rules_keep_all as
declare grpid integer^
declare matid integer^
begin
  execute procedure sp_mat_rules_keep_group(0)^
  for select distinct gp.grpid from matgroupprices gp into :grpid do
    execute procedure sp_mat_rules_keep_group(:grpid)^
  for select distinct p.matid from matprices p into :matid do
    execute procedure sp_mat_rules_keep_item(:matid)^
end;

create or alter procedure sp_mat_rules_redo (akind smallint, aid integer) as
begin
  if (aid is not null) then
    update or insert into wmat_rules_redo (kind, id) values (:akind, :aid) matching (kind, id)^
end;

create or alter trigger trg_matprices_rules for matprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_item(old.matid)^
  if (not deleting and new.matid is distinct from old.matid) then
    execute procedure sp_mat_rules_keep_item(new.matid)^
  execute procedure sp_mat_rules_redo(2, old.matid)^
  execute procedure sp_mat_rules_redo(2, new.matid)^
end;

create or alter trigger trg_matgroupprices_rules for matgroupprices active after insert or update or delete position 10 as
begin
  if (not inserting) then
    execute procedure sp_mat_rules_keep_group_goods(old.grpid)^
  if (not deleting and new.grpid is distinct from old.grpid) then
    execute procedure sp_mat_rules_keep_group_goods(new.grpid)^
  execute procedure sp_mat_rules_redo(1, old.grpid)^
  execute procedure sp_mat_rules_redo(1, new.grpid)^
end;

create or alter trigger trg_pricetypes_rules for pricetypes active after insert or update or delete position 10 as
begin
  if (updating and new.ptypeid = old.ptypeid and new.onvalue is not distinct from old.onvalue
      and new.deleted = old.deleted and new.pptypeid is not distinct from old.pptypeid
      and new.extratype = old.extratype) then
    exit^
  execute procedure sp_mat_rules_keep_all^
  execute procedure sp_mat_rules_redo(0, 0)^
end;

create or alter trigger trg_currency_rules for currency active after update position 10 as
begin
  if (new.shortname is not distinct from old.shortname) then
    exit^
  execute procedure sp_mat_rules_keep_all^
  execute procedure sp_mat_rules_redo(0, 0)^
end;

create or alter trigger trg_materials_rules for materials active after update position 10 as
begin
  if (new.grpid is distinct from old.grpid) then
  begin
    execute procedure sp_mat_rules_keep_item(new.matid)^
    execute procedure sp_mat_rules_redo(2, new.matid)^
  end
end;

create or alter trigger trg_mat_rules_commit active on transaction commit position 3 as
declare locked integer^
declare id integer^
begin
  if (not exists (select 1 from wmat_rules_redo)) then
    exit^
  select r.grpid from wmat_grprules r where r.grpid = 0 with lock into :locked^
  if (exists (select 1 from wmat_rules_redo r where r.kind = 0)) then
    execute procedure sp_mat_rules_keep_all^
  else
  begin
    for select r.id from wmat_rules_redo r where r.kind = 1 into :id do
      execute procedure sp_mat_rules_keep_group_goods(:id)^
    for select r.id from wmat_rules_redo r where r.kind = 2 into :id do
      execute procedure sp_mat_rules_keep_item(:id)^
  end
end;
