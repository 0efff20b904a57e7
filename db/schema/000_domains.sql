/* Value kinds shared by every table. Money and quantities are exact numerics;
   flags are 0/1 small integers, as the programs read them. */
create domain d_id as integer;
create domain d_flag as smallint default 0 not null check (value in (0, 1));
create domain d_kind as smallint;
create domain d_amount as numeric(18,4);
create domain d_price as numeric(18,6);
create domain d_money as numeric(18,4);
create domain d_rate as numeric(18,8);
create domain d_percent as numeric(9,4);
create domain d_code as varchar(16);
create domain d_short as varchar(64);
create domain d_name as varchar(128);
create domain d_text as varchar(255);
create domain d_memo as blob sub_type text;
