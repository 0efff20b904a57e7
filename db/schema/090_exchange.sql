/* Web shops whose catalogue data the goods carry. The login, password and key
   are what we present to the shop's own exchange interface, so they cannot be
   hashed; the password and the key are kept sealed with a key that only the
   application server holds: "sealed:" and the base64 text of the 24-byte
   nonce followed by the secret box of the secret (XSalsa20-Poly1305). A clear
   text is refused. The name is unique because a new shop is found by it after
   the insert. */
create sequence gen_webshops_id;

create domain d_sealed as varchar(512)
  check (value is null or value similar to 'sealed:[A-Za-z0-9+/]{54,}={0,2}');

create table webshops (
  id d_id not null,
  name d_name not null,
  description varchar(1023),
  docprefix varchar(128),
  docsuffix varchar(128),
  xmlurl varchar(255),
  xmllogin varchar(64),
  xmlpass d_sealed,
  xmlseckey d_sealed,
  constraint pk_webshops primary key (id),
  constraint uq_webshops_name unique (name)
);

set term ^ ;

create trigger trg_webshops_id for webshops
active before insert position 0
as
begin
  if (new.id is null) then
    new.id = next value for gen_webshops_id;
  else
    execute procedure sp_seq_past('GEN_WEBSHOPS_ID', new.id);
end^

set term ; ^

/* The built-in reports, listed by the report centre one group at a time:
   35 goods and warehouse, 36 finance, 37 partners, 41 documents, 42 services,
   43 contracts. fil 1 lets a report run. */
create table reports (
  repid d_id not null,
  grpid d_id not null,
  fil d_kind default 1 not null,
  docimg d_kind default 1,
  constraint pk_reports primary key (repid)
);

create index ix_reports_grpid on reports (grpid);

/* Report titles per interface language code. */
create table reportnames (
  repid d_id not null,
  lang varchar(3) not null,
  name d_name not null,
  constraint pk_reportnames primary key (repid, lang),
  constraint fk_reportnames_reports foreign key (repid) references reports (repid) on delete cascade,
  constraint fk_reportnames_languages foreign key (lang) references languages (shortname)
    on update cascade on delete cascade
);

insert into reports (repid, grpid) values (1, 35);
insert into reports (repid, grpid) values (2, 35);
insert into reports (repid, grpid) values (3, 41);
insert into reports (repid, grpid) values (4, 41);
insert into reports (repid, grpid) values (5, 37);
insert into reports (repid, grpid) values (6, 37);
insert into reports (repid, grpid) values (7, 35);
insert into reports (repid, grpid) values (8, 37);
insert into reports (repid, grpid) values (9, 35);
insert into reports (repid, grpid) values (10, 35);
insert into reports (repid, grpid) values (11, 41);
insert into reports (repid, grpid) values (13, 35);
insert into reports (repid, grpid) values (14, 35);
insert into reports (repid, grpid) values (15, 35);
insert into reports (repid, grpid) values (16, 36);
insert into reports (repid, grpid) values (17, 36);
insert into reports (repid, grpid) values (18, 35);
insert into reports (repid, grpid) values (19, 35);
insert into reports (repid, grpid) values (20, 42);
insert into reports (repid, grpid) values (21, 36);
insert into reports (repid, grpid) values (22, 41);
insert into reports (repid, grpid) values (23, 36);
insert into reports (repid, grpid) values (24, 43);
insert into reports (repid, grpid) values (25, 35);
insert into reports (repid, grpid) values (9999, 35);

insert into reportnames (repid, lang, name) values (1, 'ENG', 'Goods received');
insert into reportnames (repid, lang, name) values (2, 'ENG', 'Goods shipped');
insert into reportnames (repid, lang, name) values (3, 'ENG', 'Outgoing documents');
insert into reportnames (repid, lang, name) values (4, 'ENG', 'Incoming documents');
insert into reportnames (repid, lang, name) values (5, 'ENG', 'Creditors');
insert into reportnames (repid, lang, name) values (6, 'ENG', 'Debtors');
insert into reportnames (repid, lang, name) values (7, 'ENG', 'Stock remains on a date');
insert into reportnames (repid, lang, name) values (8, 'ENG', 'Partner turnover and balance');
insert into reportnames (repid, lang, name) values (9, 'ENG', 'Movement of goods');
insert into reportnames (repid, lang, name) values (10, 'ENG', 'Goods turnover');
insert into reportnames (repid, lang, name) values (11, 'ENG', 'Register of documents');
insert into reportnames (repid, lang, name) values (13, 'ENG', 'Goods sold, with profit');
insert into reportnames (repid, lang, name) values (14, 'ENG', 'Goods ranked by sales and profit');
insert into reportnames (repid, lang, name) values (15, 'ENG', 'Dynamics of sales');
insert into reportnames (repid, lang, name) values (16, 'ENG', 'Expenses');
insert into reportnames (repid, lang, name) values (17, 'ENG', 'Profit against expenses');
insert into reportnames (repid, lang, name) values (18, 'ENG', 'Goods below their minimum reserve');
insert into reportnames (repid, lang, name) values (19, 'ENG', 'Turnover of one goods item in a period');
insert into reportnames (repid, lang, name) values (20, 'ENG', 'Services sold');
insert into reportnames (repid, lang, name) values (21, 'ENG', 'Financial result');
insert into reportnames (repid, lang, name) values (22, 'ENG', 'Documents handled by an employee');
insert into reportnames (repid, lang, name) values (23, 'ENG', 'Payments and money balances');
insert into reportnames (repid, lang, name) values (24, 'ENG', 'Contract with its documents');
insert into reportnames (repid, lang, name) values (25, 'ENG', 'Goods markup');
insert into reportnames (repid, lang, name) values (9999, 'ENG', 'Goods movement card');

insert into reportnames (repid, lang, name) values (1, 'RUS', 'Поступление товаров');
insert into reportnames (repid, lang, name) values (2, 'RUS', 'Отгрузка товаров');
insert into reportnames (repid, lang, name) values (3, 'RUS', 'Расходные документы');
insert into reportnames (repid, lang, name) values (4, 'RUS', 'Приходные документы');
insert into reportnames (repid, lang, name) values (5, 'RUS', 'Кредиторы');
insert into reportnames (repid, lang, name) values (6, 'RUS', 'Дебиторы');
insert into reportnames (repid, lang, name) values (7, 'RUS', 'Остатки товаров на дату');
insert into reportnames (repid, lang, name) values (8, 'RUS', 'Обороты и сальдо контрагента');
insert into reportnames (repid, lang, name) values (9, 'RUS', 'Движение товаров');
insert into reportnames (repid, lang, name) values (10, 'RUS', 'Оборотная ведомость по товарам');
insert into reportnames (repid, lang, name) values (11, 'RUS', 'Реестр документов');
insert into reportnames (repid, lang, name) values (13, 'RUS', 'Продажи товаров с прибылью');
insert into reportnames (repid, lang, name) values (14, 'RUS', 'Рейтинг товаров по продажам и прибыли');
insert into reportnames (repid, lang, name) values (15, 'RUS', 'Динамика продаж');
insert into reportnames (repid, lang, name) values (16, 'RUS', 'Расходы');
insert into reportnames (repid, lang, name) values (17, 'RUS', 'Прибыль и расходы');
insert into reportnames (repid, lang, name) values (18, 'RUS', 'Товары ниже минимального запаса');
insert into reportnames (repid, lang, name) values (19, 'RUS', 'Оборот товара за период');
insert into reportnames (repid, lang, name) values (20, 'RUS', 'Продажи услуг');
insert into reportnames (repid, lang, name) values (21, 'RUS', 'Финансовый результат');
insert into reportnames (repid, lang, name) values (22, 'RUS', 'Документы сотрудника');
insert into reportnames (repid, lang, name) values (23, 'RUS', 'Платежи и остатки денежных средств');
insert into reportnames (repid, lang, name) values (24, 'RUS', 'Договор и его документы');
insert into reportnames (repid, lang, name) values (25, 'RUS', 'Наценка на товары');
insert into reportnames (repid, lang, name) values (9999, 'RUS', 'Карточка движения товара');

insert into reportnames (repid, lang, name) values (1, 'UKR', 'Надходження товарів');
insert into reportnames (repid, lang, name) values (2, 'UKR', 'Відвантаження товарів');
insert into reportnames (repid, lang, name) values (3, 'UKR', 'Видаткові документи');
insert into reportnames (repid, lang, name) values (4, 'UKR', 'Прибуткові документи');
insert into reportnames (repid, lang, name) values (5, 'UKR', 'Кредитори');
insert into reportnames (repid, lang, name) values (6, 'UKR', 'Дебітори');
insert into reportnames (repid, lang, name) values (7, 'UKR', 'Залишки товарів на дату');
insert into reportnames (repid, lang, name) values (8, 'UKR', 'Обороти та сальдо контрагента');
insert into reportnames (repid, lang, name) values (9, 'UKR', 'Рух товарів');
insert into reportnames (repid, lang, name) values (10, 'UKR', 'Оборотна відомість по товарах');
insert into reportnames (repid, lang, name) values (11, 'UKR', 'Реєстр документів');
insert into reportnames (repid, lang, name) values (13, 'UKR', 'Продажі товарів з прибутком');
insert into reportnames (repid, lang, name) values (14, 'UKR', 'Рейтинг товарів за продажами та прибутком');
insert into reportnames (repid, lang, name) values (15, 'UKR', 'Динаміка продажів');
insert into reportnames (repid, lang, name) values (16, 'UKR', 'Витрати');
insert into reportnames (repid, lang, name) values (17, 'UKR', 'Прибуток і витрати');
insert into reportnames (repid, lang, name) values (18, 'UKR', 'Товари нижче мінімального запасу');
insert into reportnames (repid, lang, name) values (19, 'UKR', 'Оборот товару за період');
insert into reportnames (repid, lang, name) values (20, 'UKR', 'Продажі послуг');
insert into reportnames (repid, lang, name) values (21, 'UKR', 'Фінансовий результат');
insert into reportnames (repid, lang, name) values (22, 'UKR', 'Документи співробітника');
insert into reportnames (repid, lang, name) values (23, 'UKR', 'Платежі та залишки грошових коштів');
insert into reportnames (repid, lang, name) values (24, 'UKR', 'Договір та його документи');
insert into reportnames (repid, lang, name) values (25, 'UKR', 'Націнка на товари');
insert into reportnames (repid, lang, name) values (9999, 'UKR', 'Картка руху товару');

insert into reportnames (repid, lang, name) values (1, 'ESP', 'Mercancías recibidas');
insert into reportnames (repid, lang, name) values (2, 'ESP', 'Mercancías enviadas');
insert into reportnames (repid, lang, name) values (3, 'ESP', 'Documentos de salida');
insert into reportnames (repid, lang, name) values (4, 'ESP', 'Documentos de entrada');
insert into reportnames (repid, lang, name) values (5, 'ESP', 'Acreedores');
insert into reportnames (repid, lang, name) values (6, 'ESP', 'Deudores');
insert into reportnames (repid, lang, name) values (7, 'ESP', 'Existencias en una fecha');
insert into reportnames (repid, lang, name) values (8, 'ESP', 'Movimientos y saldo de un socio comercial');
insert into reportnames (repid, lang, name) values (9, 'ESP', 'Movimiento de mercancías');
insert into reportnames (repid, lang, name) values (10, 'ESP', 'Rotación de mercancías');
insert into reportnames (repid, lang, name) values (11, 'ESP', 'Registro de documentos');
insert into reportnames (repid, lang, name) values (13, 'ESP', 'Mercancías vendidas, con beneficio');
insert into reportnames (repid, lang, name) values (14, 'ESP', 'Clasificación de mercancías por ventas y beneficio');
insert into reportnames (repid, lang, name) values (15, 'ESP', 'Dinámica de ventas');
insert into reportnames (repid, lang, name) values (16, 'ESP', 'Gastos');
insert into reportnames (repid, lang, name) values (17, 'ESP', 'Beneficio frente a gastos');
insert into reportnames (repid, lang, name) values (18, 'ESP', 'Mercancías por debajo de su reserva mínima');
insert into reportnames (repid, lang, name) values (19, 'ESP', 'Movimiento de una mercancía en un período');
insert into reportnames (repid, lang, name) values (20, 'ESP', 'Servicios vendidos');
insert into reportnames (repid, lang, name) values (21, 'ESP', 'Resultado financiero');
insert into reportnames (repid, lang, name) values (22, 'ESP', 'Documentos de un empleado');
insert into reportnames (repid, lang, name) values (23, 'ESP', 'Pagos y saldos de caja y bancos');
insert into reportnames (repid, lang, name) values (24, 'ESP', 'Contrato y sus documentos');
insert into reportnames (repid, lang, name) values (25, 'ESP', 'Margen de las mercancías');
insert into reportnames (repid, lang, name) values (9999, 'ESP', 'Ficha de movimiento de una mercancía');
