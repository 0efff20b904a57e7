/* Price lists live in fixed tables: a header, its grid columns, the price type
   behind each price column, one row per goods item, goods group, service or
   service group, and the text of each stored column of a row as a cell. A list
   owns everything below it, so deleting the header deletes all of it. */
create table pricelist (
  plid d_id not null,
  name d_name not null,
  ondate date,
  notes d_memo,
  currid d_id,
  uselogo d_flag,
  deleted d_flag,
  tablename computed by ('PL_' || plid),
  constraint pk_pricelist primary key (plid),
  constraint fk_pricelist_currency foreign key (currid) references currency (currid)
);

create index ix_pricelist_ondate on pricelist (ondate);

/* The grid columns of a list in grid order (num). fname is the column's field
   and is unique within its list, so cells are found by it. */
create table plcols (
  colid d_id not null,
  plid d_id not null,
  name d_name,
  coltype d_kind not null,
  num integer,
  fname d_short not null,
  visible d_flag,
  align d_kind default -1 not null,
  width integer,
  constraint pk_plcols primary key (colid),
  constraint uq_plcols_plid_fname unique (plid, fname),
  /* lets a cell name its list and column together, so it cannot point into another list */
  constraint uq_plcols_plid_colid unique (plid, colid),
  constraint fk_plcols_pricelist foreign key (plid) references pricelist (plid) on delete cascade,
  constraint ck_plcols_coltype check (coltype in (-1, 0, 1, 2, 3, 5)),
  constraint ck_plcols_align check (align in (-1, 0, 1))
);

/* The price type shown by a price column. It only records what the column was
   filled from, so a price type may be deleted and takes its links along. */
create table plcolptypes (
  colid d_id not null,
  ptypeid d_id not null,
  currid d_id,
  constraint pk_plcolptypes primary key (colid),
  constraint fk_plcolptypes_plcols foreign key (colid) references plcols (colid) on delete cascade,
  constraint fk_plcolptypes_pricetypes foreign key (ptypeid) references pricetypes (ptypeid) on delete cascade,
  constraint fk_plcolptypes_currency foreign key (currid) references currency (currid)
);

/* The rows of a list, in pldetid order. matid and pmatid are stored positive
   whatever the row kind (isgroup: 0 goods, 1 goods group, 2 service, 3 service
   group), which is why they cannot reference one table. */
create table plrows (
  plid d_id not null,
  pldetid d_id not null,
  matid d_id not null,
  pmatid d_id,
  isgroup d_kind not null,
  amount varchar(128),
  labeldescr varchar(255),
  constraint pk_plrows primary key (plid, pldetid),
  constraint fk_plrows_pricelist foreign key (plid) references pricelist (plid) on delete cascade,
  constraint ck_plrows_isgroup check (isgroup in (0, 1, 2, 3)),
  constraint ck_plrows_matid check (matid >= 0 and pmatid >= 0)
);

/* The text of one stored column (prices, free columns) in one row, as shown. */
create table plcells (
  plid d_id not null,
  pldetid d_id not null,
  colid d_id not null,
  cellvalue varchar(255),
  constraint pk_plcells primary key (plid, pldetid, colid),
  constraint fk_plcells_plrows foreign key (plid, pldetid) references plrows (plid, pldetid) on delete cascade,
  constraint fk_plcells_plcols foreign key (plid, colid) references plcols (plid, colid) on delete cascade
);
