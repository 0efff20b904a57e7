/* Trees the client keeps on the server: named trees of nodes (treeid groups
   the nodes of one tree; the root carries the tree's name and ownertype) and
   typed values per node, owner object and column (cid). Deleting a node takes
   its subtree and all their values with it. */

create sequence gen_customtree_id;
create sequence gen_customtree_treeid;
create sequence gen_ctdata_id;

create exception e_customtree_cycle 'A tree node cannot be its own ancestor';
create exception e_customtree_root 'Tree @1 already has a root node';
create exception e_customtree_parent 'Node @1 belongs to another tree than node @2';

/* parentid is null on the root; pos is the place among siblings. */
create table customtree (
  id d_id not null,
  treeid d_id not null,
  ownertype integer,
  name d_text,
  parentid d_id,
  pos integer,
  data integer,
  constraint pk_customtree primary key (id),
  constraint fk_customtree_parent foreign key (parentid) references customtree (id) on delete cascade
);

create index ix_customtree_treeid on customtree (treeid);
create index ix_customtree_ownertype_name on customtree (ownertype, name);

/* The four value tables share one id sequence, so that a value id names one
   value whatever its type. */
create table ctint (
  id d_id not null,
  ctnodeid d_id not null,
  ownerid d_id not null,
  cid d_id,
  data integer,
  constraint pk_ctint primary key (id),
  constraint fk_ctint_customtree foreign key (ctnodeid) references customtree (id) on delete cascade
);

create index ix_ctint_ownerid on ctint (ownerid);

create table ctnumeric (
  id d_id not null,
  ctnodeid d_id not null,
  ownerid d_id not null,
  cid d_id,
  data numeric(18,6),
  constraint pk_ctnumeric primary key (id),
  constraint fk_ctnumeric_customtree foreign key (ctnodeid) references customtree (id) on delete cascade
);

create index ix_ctnumeric_ownerid on ctnumeric (ownerid);

create table ctdouble (
  id d_id not null,
  ctnodeid d_id not null,
  ownerid d_id not null,
  cid d_id,
  data double precision,
  constraint pk_ctdouble primary key (id),
  constraint fk_ctdouble_customtree foreign key (ctnodeid) references customtree (id) on delete cascade
);

create index ix_ctdouble_ownerid on ctdouble (ownerid);

create table cttext (
  id d_id not null,
  ctnodeid d_id not null,
  ownerid d_id not null,
  cid d_id,
  data varchar(4000),
  constraint pk_cttext primary key (id),
  constraint fk_cttext_customtree foreign key (ctnodeid) references customtree (id) on delete cascade
);

create index ix_cttext_ownerid on cttext (ownerid);

set term ^ ;

/* A new node takes its id from the sequence. A node that arrives with its ids
   (a copied tree) moves the sequences past them. The client sends parent 0 for
   none. */
create trigger trg_customtree_ids for customtree active before insert position 0 as
begin
  if (new.id is null) then
    new.id = next value for gen_customtree_id;
  else
    execute procedure sp_seq_past('GEN_CUSTOMTREE_ID', new.id);
  -- every node names its tree: most of them one the sequence gave already
  if (new.treeid > gen_id(gen_customtree_treeid, 0)) then
    execute procedure sp_seq_past('GEN_CUSTOMTREE_TREEID', new.treeid);
end^

/* Keeps every tree a single tree: one root, parents in the same tree, no
   cycles (the walk up stops after 1000 levels). */
create trigger trg_customtree_shape for customtree active before insert or update position 1 as
declare node integer;
declare parent integer;
declare parenttree integer;
declare depth integer = 0;
begin
  if (new.parentid = 0) then
    new.parentid = null;
  if (new.parentid is null) then
  begin
    if (exists (select 1 from customtree where treeid = new.treeid and parentid is null and id <> new.id)) then
      exception e_customtree_root using (new.treeid);
    exit;
  end
  select treeid from customtree where id = new.parentid into :parenttree;
  if (parenttree <> new.treeid) then
    exception e_customtree_parent using (new.id, new.parentid);
  node = new.parentid;
  while (node is not null and depth < 1000) do
  begin
    if (node = new.id) then
      exception e_customtree_cycle;
    parent = null;
    select parentid from customtree where id = :node into :parent;
    node = parent;
    depth = depth + 1;
  end
end^

/* The id of a new value; a value that arrives with its id (a copied tree)
   moves the sequence past it. */
create function fn_ctdata_id (given integer) returns integer as
begin
  if (given is null) then
    return next value for gen_ctdata_id;
  execute procedure sp_seq_past('GEN_CTDATA_ID', given);
  return given;
end^

create trigger trg_ctint_id for ctint active before insert position 0 as
begin
  new.id = fn_ctdata_id(new.id);
end^

create trigger trg_ctnumeric_id for ctnumeric active before insert position 0 as
begin
  new.id = fn_ctdata_id(new.id);
end^

create trigger trg_ctdouble_id for ctdouble active before insert position 0 as
begin
  new.id = fn_ctdata_id(new.id);
end^

create trigger trg_cttext_id for cttext active before insert position 0 as
begin
  new.id = fn_ctdata_id(new.id);
end^

set term ; ^
