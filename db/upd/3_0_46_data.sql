/* The rows of the baseline, in a transaction after its tables: the exception
   of the refusal goes again, and the navigation tree, its pictures and the
   names of the forms of payment get what the database lacks. */
drop exception e_upgrade_too_old;

/* The navigation tree, its functions and their names in the four languages:
   each row that the database lacks, by its key. Rows it has stay as they are,
   with the captions the administrator gave them. */
merge into functions t using rdb$database on t.funid = 1
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (1, 'TfmMeasures', 'measures', 'mid', 1, 0);
merge into functions t using rdb$database on t.funid = 2
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (2, 'TfmWhouse', 'warehouse', 'wid', 4, 0);
merge into functions t using rdb$database on t.funid = 3
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (3, 'TfmCurrency', 'currency', 'currid', 2, 0);
merge into functions t using rdb$database on t.funid = 4
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (4, 'TfmBank', 'banks', 'bankid', 3, 0);
merge into functions t using rdb$database on t.funid = 5
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (5, 'TfmCountries', 'countries', 'cid', 8, 0);
merge into functions t using rdb$database on t.funid = 6
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (6, 'TfmMaterials', 'materials', 'matid', 6, 0);
merge into functions t using rdb$database on t.funid = 7
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (7, 'TfmAccountType', 'accounttype', 'typeid', 7, 0);
merge into functions t using rdb$database on t.funid = 8
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (8, 'TfmPriceTypes', 'pricetypes', 'ptypeid', 31, 0);
merge into functions t using rdb$database on t.funid = 9
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (9, 'TfmMatGroup', 'matgroup', 'grpid', 9, 0);
merge into functions t using rdb$database on t.funid = 10
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (10, 'TfmKAgent', 'kagent', 'kaid', 5, 0);
merge into functions t using rdb$database on t.funid = 11
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (11, 'TfmTaxes', 'taxes', 'taxid', null, 0);
merge into functions t using rdb$database on t.funid = 12
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (12, 'TfmChargeType', 'chargetype', 'ctypeid', null, 0);
merge into functions t using rdb$database on t.funid = 13
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (13, 'TfmEqType', 'equiptype', 'etypeid', null, 0);
merge into functions t using rdb$database on t.funid = 14
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (14, 'TfmWaybill', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 15
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (15, 'TfmWaybillOut', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 16
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (16, 'TfmWBReestr', 'waybilllist', 'wbillid', 24, 0);
merge into functions t using rdb$database on t.funid = 17
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (17, 'TfmCashDesks', 'cashdesks', 'cashid', null, 0);
merge into functions t using rdb$database on t.funid = 19
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (19, 'TfmWBReturnIn', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 20
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (20, 'TfmWBReturnOut', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 21
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (21, 'TfmWBRest', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 22
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (22, 'TfmAccOut', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 23
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (23, 'TfmInvoices', 'waybilllist', 'wbillid', 24, 0);
merge into functions t using rdb$database on t.funid = 24
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (24, 'TfmTaxWB', 'taxwb', 'twbid', 33, 0);
merge into functions t using rdb$database on t.funid = 25
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (25, 'TfmUsers', 'users', 'userid', null, 0);
merge into functions t using rdb$database on t.funid = 26
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (26, 'TfmUserGroups', 'usergroups', 'grpid', null, 0);
merge into functions t using rdb$database on t.funid = 27
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (27, 'TfmUserMonitor', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 28
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (28, 'TfmOperLog', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 29
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (29, 'TfmRecycleBin', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 30
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (30, 'TfmDB', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 32
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (32, 'TfmSQLEditor', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 34
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (34, 'TfmContr', 'contracts', 'docid', null, 0);
merge into functions t using rdb$database on t.funid = 35
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (35, 'TfmContr', 'contracts', 'docid', null, 0);
merge into functions t using rdb$database on t.funid = 36
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (36, 'TfmWMat', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 37
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (37, 'TfmPriceList', 'pricelist', 'plid', null, 0);
merge into functions t using rdb$database on t.funid = 38
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (38, 'TfmServices', 'services', 'svcid', null, 0);
merge into functions t using rdb$database on t.funid = 39
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (39, 'TfmSvcGroup', 'services', 'svcid', null, 0);
merge into functions t using rdb$database on t.funid = 40
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (40, 'TfmBundles', 'materials', 'matid', 6, 0);
merge into functions t using rdb$database on t.funid = 41
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (41, 'TfmWaybillMov', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 42
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (42, 'TfmPayDoc', 'paydoc', 'paydocid', 27, 1);
merge into functions t using rdb$database on t.funid = 43
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (43, 'TfmPayDoc', 'paydoc', 'paydocid', 27, 1);
merge into functions t using rdb$database on t.funid = 44
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (44, 'TfmWriteOff', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 45
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (45, 'f_ShowPrices', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 46
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (46, 'f_ShowBallance', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 47
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (47, 'TfmPayDoc', 'paydoc', 'paydocid', 27, 1);
merge into functions t using rdb$database on t.funid = 48
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (48, 'TfmMoneyMove', 'paydoc', 'paydocid', 27, 1);
merge into functions t using rdb$database on t.funid = 49
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (49, 'TfmWebShops', 'webshops', 'id', null, 0);
merge into functions t using rdb$database on t.funid = 50
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (50, 'TfrmOptions', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 51
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (51, 'f_RepWH', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 52
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (52, 'f_RepFin', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 53
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (53, 'TfmInventory', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 54
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (54, 'f_RepKA', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 55
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (55, 'f_RepDocs', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 56
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (56, 'f_RepSvc', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 57
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (57, 'f_RepContr', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 58
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (58, 'TfmFinance', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 59
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (59, 'TfmFinance', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 60
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (60, 'TfmFinance', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 61
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (61, 'TfmDCG', 'disccardgrp', 'grpid', null, 0);
merge into functions t using rdb$database on t.funid = 62
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (62, 'TfmFinance', null, null, null, 0);
merge into functions t using rdb$database on t.funid = 64
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (64, 'TfmOrders', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 65
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (65, 'TfmOrders', 'waybilllist', 'wbillid', 24, 1);
merge into functions t using rdb$database on t.funid = 66
  when not matched then insert (funid, classname, tablename, keyname, tabid, flags) values (66, 'TfmDiscCards', 'disccards', 'cardid', null, 0);
merge into functionnames t using rdb$database on t.funid = 1 and t.langid = 1
  when not matched then insert (funid, langid, name) values (1, 1, 'Measures');
merge into functionnames t using rdb$database on t.funid = 1 and t.langid = 2
  when not matched then insert (funid, langid, name) values (1, 2, 'Единицы измерения');
merge into functionnames t using rdb$database on t.funid = 1 and t.langid = 3
  when not matched then insert (funid, langid, name) values (1, 3, 'Одиниці виміру');
merge into functionnames t using rdb$database on t.funid = 1 and t.langid = 4
  when not matched then insert (funid, langid, name) values (1, 4, 'Unidades de medida');
merge into functionnames t using rdb$database on t.funid = 2 and t.langid = 1
  when not matched then insert (funid, langid, name) values (2, 1, 'Warehouses');
merge into functionnames t using rdb$database on t.funid = 2 and t.langid = 2
  when not matched then insert (funid, langid, name) values (2, 2, 'Склады');
merge into functionnames t using rdb$database on t.funid = 2 and t.langid = 3
  when not matched then insert (funid, langid, name) values (2, 3, 'Склади');
merge into functionnames t using rdb$database on t.funid = 2 and t.langid = 4
  when not matched then insert (funid, langid, name) values (2, 4, 'Almacenes');
merge into functionnames t using rdb$database on t.funid = 3 and t.langid = 1
  when not matched then insert (funid, langid, name) values (3, 1, 'Currencies');
merge into functionnames t using rdb$database on t.funid = 3 and t.langid = 2
  when not matched then insert (funid, langid, name) values (3, 2, 'Валюты');
merge into functionnames t using rdb$database on t.funid = 3 and t.langid = 3
  when not matched then insert (funid, langid, name) values (3, 3, 'Валюти');
merge into functionnames t using rdb$database on t.funid = 3 and t.langid = 4
  when not matched then insert (funid, langid, name) values (3, 4, 'Monedas');
merge into functionnames t using rdb$database on t.funid = 4 and t.langid = 1
  when not matched then insert (funid, langid, name) values (4, 1, 'Banks');
merge into functionnames t using rdb$database on t.funid = 4 and t.langid = 2
  when not matched then insert (funid, langid, name) values (4, 2, 'Банки');
merge into functionnames t using rdb$database on t.funid = 4 and t.langid = 3
  when not matched then insert (funid, langid, name) values (4, 3, 'Банки');
merge into functionnames t using rdb$database on t.funid = 4 and t.langid = 4
  when not matched then insert (funid, langid, name) values (4, 4, 'Bancos');
merge into functionnames t using rdb$database on t.funid = 5 and t.langid = 1
  when not matched then insert (funid, langid, name) values (5, 1, 'Countries');
merge into functionnames t using rdb$database on t.funid = 5 and t.langid = 2
  when not matched then insert (funid, langid, name) values (5, 2, 'Страны');
merge into functionnames t using rdb$database on t.funid = 5 and t.langid = 3
  when not matched then insert (funid, langid, name) values (5, 3, 'Країни');
merge into functionnames t using rdb$database on t.funid = 5 and t.langid = 4
  when not matched then insert (funid, langid, name) values (5, 4, 'Países');
merge into functionnames t using rdb$database on t.funid = 6 and t.langid = 1
  when not matched then insert (funid, langid, name) values (6, 1, 'Goods');
merge into functionnames t using rdb$database on t.funid = 6 and t.langid = 2
  when not matched then insert (funid, langid, name) values (6, 2, 'Товары');
merge into functionnames t using rdb$database on t.funid = 6 and t.langid = 3
  when not matched then insert (funid, langid, name) values (6, 3, 'Товари');
merge into functionnames t using rdb$database on t.funid = 6 and t.langid = 4
  when not matched then insert (funid, langid, name) values (6, 4, 'Artículos');
merge into functionnames t using rdb$database on t.funid = 7 and t.langid = 1
  when not matched then insert (funid, langid, name) values (7, 1, 'Account types');
merge into functionnames t using rdb$database on t.funid = 7 and t.langid = 2
  when not matched then insert (funid, langid, name) values (7, 2, 'Типы счетов');
merge into functionnames t using rdb$database on t.funid = 7 and t.langid = 3
  when not matched then insert (funid, langid, name) values (7, 3, 'Типи рахунків');
merge into functionnames t using rdb$database on t.funid = 7 and t.langid = 4
  when not matched then insert (funid, langid, name) values (7, 4, 'Tipos de cuenta');
merge into functionnames t using rdb$database on t.funid = 8 and t.langid = 1
  when not matched then insert (funid, langid, name) values (8, 1, 'Price types');
merge into functionnames t using rdb$database on t.funid = 8 and t.langid = 2
  when not matched then insert (funid, langid, name) values (8, 2, 'Типы цен');
merge into functionnames t using rdb$database on t.funid = 8 and t.langid = 3
  when not matched then insert (funid, langid, name) values (8, 3, 'Типи цін');
merge into functionnames t using rdb$database on t.funid = 8 and t.langid = 4
  when not matched then insert (funid, langid, name) values (8, 4, 'Tipos de precio');
merge into functionnames t using rdb$database on t.funid = 9 and t.langid = 1
  when not matched then insert (funid, langid, name) values (9, 1, 'Goods groups');
merge into functionnames t using rdb$database on t.funid = 9 and t.langid = 2
  when not matched then insert (funid, langid, name) values (9, 2, 'Группы товаров');
merge into functionnames t using rdb$database on t.funid = 9 and t.langid = 3
  when not matched then insert (funid, langid, name) values (9, 3, 'Групи товарів');
merge into functionnames t using rdb$database on t.funid = 9 and t.langid = 4
  when not matched then insert (funid, langid, name) values (9, 4, 'Grupos de artículos');
merge into functionnames t using rdb$database on t.funid = 10 and t.langid = 1
  when not matched then insert (funid, langid, name) values (10, 1, 'Partners');
merge into functionnames t using rdb$database on t.funid = 10 and t.langid = 2
  when not matched then insert (funid, langid, name) values (10, 2, 'Контрагенты');
merge into functionnames t using rdb$database on t.funid = 10 and t.langid = 3
  when not matched then insert (funid, langid, name) values (10, 3, 'Контрагенти');
merge into functionnames t using rdb$database on t.funid = 10 and t.langid = 4
  when not matched then insert (funid, langid, name) values (10, 4, 'Socios comerciales');
merge into functionnames t using rdb$database on t.funid = 11 and t.langid = 1
  when not matched then insert (funid, langid, name) values (11, 1, 'Taxes');
merge into functionnames t using rdb$database on t.funid = 11 and t.langid = 2
  when not matched then insert (funid, langid, name) values (11, 2, 'Налоги');
merge into functionnames t using rdb$database on t.funid = 11 and t.langid = 3
  when not matched then insert (funid, langid, name) values (11, 3, 'Податки');
merge into functionnames t using rdb$database on t.funid = 11 and t.langid = 4
  when not matched then insert (funid, langid, name) values (11, 4, 'Impuestos');
merge into functionnames t using rdb$database on t.funid = 12 and t.langid = 1
  when not matched then insert (funid, langid, name) values (12, 1, 'Charge types');
merge into functionnames t using rdb$database on t.funid = 12 and t.langid = 2
  when not matched then insert (funid, langid, name) values (12, 2, 'Статьи доходов и расходов');
merge into functionnames t using rdb$database on t.funid = 12 and t.langid = 3
  when not matched then insert (funid, langid, name) values (12, 3, 'Статті доходів і витрат');
merge into functionnames t using rdb$database on t.funid = 12 and t.langid = 4
  when not matched then insert (funid, langid, name) values (12, 4, 'Conceptos de ingresos y gastos');
merge into functionnames t using rdb$database on t.funid = 13 and t.langid = 1
  when not matched then insert (funid, langid, name) values (13, 1, 'Equipment types');
merge into functionnames t using rdb$database on t.funid = 13 and t.langid = 2
  when not matched then insert (funid, langid, name) values (13, 2, 'Типы оборудования');
merge into functionnames t using rdb$database on t.funid = 13 and t.langid = 3
  when not matched then insert (funid, langid, name) values (13, 3, 'Типи обладнання');
merge into functionnames t using rdb$database on t.funid = 13 and t.langid = 4
  when not matched then insert (funid, langid, name) values (13, 4, 'Tipos de equipo');
merge into functionnames t using rdb$database on t.funid = 14 and t.langid = 1
  when not matched then insert (funid, langid, name) values (14, 1, 'Incoming waybills');
merge into functionnames t using rdb$database on t.funid = 14 and t.langid = 2
  when not matched then insert (funid, langid, name) values (14, 2, 'Приходные накладные');
merge into functionnames t using rdb$database on t.funid = 14 and t.langid = 3
  when not matched then insert (funid, langid, name) values (14, 3, 'Прибуткові накладні');
merge into functionnames t using rdb$database on t.funid = 14 and t.langid = 4
  when not matched then insert (funid, langid, name) values (14, 4, 'Albaranes de entrada');
merge into functionnames t using rdb$database on t.funid = 15 and t.langid = 1
  when not matched then insert (funid, langid, name) values (15, 1, 'Outgoing waybills');
merge into functionnames t using rdb$database on t.funid = 15 and t.langid = 2
  when not matched then insert (funid, langid, name) values (15, 2, 'Расходные накладные');
merge into functionnames t using rdb$database on t.funid = 15 and t.langid = 3
  when not matched then insert (funid, langid, name) values (15, 3, 'Видаткові накладні');
merge into functionnames t using rdb$database on t.funid = 15 and t.langid = 4
  when not matched then insert (funid, langid, name) values (15, 4, 'Albaranes de salida');
merge into functionnames t using rdb$database on t.funid = 16 and t.langid = 1
  when not matched then insert (funid, langid, name) values (16, 1, 'Register of waybills');
merge into functionnames t using rdb$database on t.funid = 16 and t.langid = 2
  when not matched then insert (funid, langid, name) values (16, 2, 'Реестр накладных');
merge into functionnames t using rdb$database on t.funid = 16 and t.langid = 3
  when not matched then insert (funid, langid, name) values (16, 3, 'Реєстр накладних');
merge into functionnames t using rdb$database on t.funid = 16 and t.langid = 4
  when not matched then insert (funid, langid, name) values (16, 4, 'Registro de albaranes');
merge into functionnames t using rdb$database on t.funid = 17 and t.langid = 1
  when not matched then insert (funid, langid, name) values (17, 1, 'Cash desks');
merge into functionnames t using rdb$database on t.funid = 17 and t.langid = 2
  when not matched then insert (funid, langid, name) values (17, 2, 'Кассы');
merge into functionnames t using rdb$database on t.funid = 17 and t.langid = 3
  when not matched then insert (funid, langid, name) values (17, 3, 'Каси');
merge into functionnames t using rdb$database on t.funid = 17 and t.langid = 4
  when not matched then insert (funid, langid, name) values (17, 4, 'Cajas');
merge into functionnames t using rdb$database on t.funid = 19 and t.langid = 1
  when not matched then insert (funid, langid, name) values (19, 1, 'Returns from customers');
merge into functionnames t using rdb$database on t.funid = 19 and t.langid = 2
  when not matched then insert (funid, langid, name) values (19, 2, 'Возвраты от покупателей');
merge into functionnames t using rdb$database on t.funid = 19 and t.langid = 3
  when not matched then insert (funid, langid, name) values (19, 3, 'Повернення від покупців');
merge into functionnames t using rdb$database on t.funid = 19 and t.langid = 4
  when not matched then insert (funid, langid, name) values (19, 4, 'Devoluciones de clientes');
merge into functionnames t using rdb$database on t.funid = 20 and t.langid = 1
  when not matched then insert (funid, langid, name) values (20, 1, 'Returns to suppliers');
merge into functionnames t using rdb$database on t.funid = 20 and t.langid = 2
  when not matched then insert (funid, langid, name) values (20, 2, 'Возвраты поставщикам');
merge into functionnames t using rdb$database on t.funid = 20 and t.langid = 3
  when not matched then insert (funid, langid, name) values (20, 3, 'Повернення постачальникам');
merge into functionnames t using rdb$database on t.funid = 20 and t.langid = 4
  when not matched then insert (funid, langid, name) values (20, 4, 'Devoluciones a proveedores');
merge into functionnames t using rdb$database on t.funid = 21 and t.langid = 1
  when not matched then insert (funid, langid, name) values (21, 1, 'Opening balances');
merge into functionnames t using rdb$database on t.funid = 21 and t.langid = 2
  when not matched then insert (funid, langid, name) values (21, 2, 'Начальные остатки');
merge into functionnames t using rdb$database on t.funid = 21 and t.langid = 3
  when not matched then insert (funid, langid, name) values (21, 3, 'Початкові залишки');
merge into functionnames t using rdb$database on t.funid = 21 and t.langid = 4
  when not matched then insert (funid, langid, name) values (21, 4, 'Saldos iniciales');
merge into functionnames t using rdb$database on t.funid = 22 and t.langid = 1
  when not matched then insert (funid, langid, name) values (22, 1, 'Invoices to customers');
merge into functionnames t using rdb$database on t.funid = 22 and t.langid = 2
  when not matched then insert (funid, langid, name) values (22, 2, 'Счета покупателям');
merge into functionnames t using rdb$database on t.funid = 22 and t.langid = 3
  when not matched then insert (funid, langid, name) values (22, 3, 'Рахунки покупцям');
merge into functionnames t using rdb$database on t.funid = 22 and t.langid = 4
  when not matched then insert (funid, langid, name) values (22, 4, 'Facturas a clientes');
merge into functionnames t using rdb$database on t.funid = 23 and t.langid = 1
  when not matched then insert (funid, langid, name) values (23, 1, 'Taxed invoices');
merge into functionnames t using rdb$database on t.funid = 23 and t.langid = 2
  when not matched then insert (funid, langid, name) values (23, 2, 'Счета-фактуры');
merge into functionnames t using rdb$database on t.funid = 23 and t.langid = 3
  when not matched then insert (funid, langid, name) values (23, 3, 'Рахунки-фактури');
merge into functionnames t using rdb$database on t.funid = 23 and t.langid = 4
  when not matched then insert (funid, langid, name) values (23, 4, 'Facturas con impuestos');
merge into functionnames t using rdb$database on t.funid = 24 and t.langid = 1
  when not matched then insert (funid, langid, name) values (24, 1, 'Tax waybills');
merge into functionnames t using rdb$database on t.funid = 24 and t.langid = 2
  when not matched then insert (funid, langid, name) values (24, 2, 'Налоговые накладные');
merge into functionnames t using rdb$database on t.funid = 24 and t.langid = 3
  when not matched then insert (funid, langid, name) values (24, 3, 'Податкові накладні');
merge into functionnames t using rdb$database on t.funid = 24 and t.langid = 4
  when not matched then insert (funid, langid, name) values (24, 4, 'Albaranes fiscales');
merge into functionnames t using rdb$database on t.funid = 25 and t.langid = 1
  when not matched then insert (funid, langid, name) values (25, 1, 'Users');
merge into functionnames t using rdb$database on t.funid = 25 and t.langid = 2
  when not matched then insert (funid, langid, name) values (25, 2, 'Пользователи');
merge into functionnames t using rdb$database on t.funid = 25 and t.langid = 3
  when not matched then insert (funid, langid, name) values (25, 3, 'Користувачі');
merge into functionnames t using rdb$database on t.funid = 25 and t.langid = 4
  when not matched then insert (funid, langid, name) values (25, 4, 'Usuarios');
merge into functionnames t using rdb$database on t.funid = 26 and t.langid = 1
  when not matched then insert (funid, langid, name) values (26, 1, 'User groups');
merge into functionnames t using rdb$database on t.funid = 26 and t.langid = 2
  when not matched then insert (funid, langid, name) values (26, 2, 'Группы пользователей');
merge into functionnames t using rdb$database on t.funid = 26 and t.langid = 3
  when not matched then insert (funid, langid, name) values (26, 3, 'Групи користувачів');
merge into functionnames t using rdb$database on t.funid = 26 and t.langid = 4
  when not matched then insert (funid, langid, name) values (26, 4, 'Grupos de usuarios');
merge into functionnames t using rdb$database on t.funid = 27 and t.langid = 1
  when not matched then insert (funid, langid, name) values (27, 1, 'Active users');
merge into functionnames t using rdb$database on t.funid = 27 and t.langid = 2
  when not matched then insert (funid, langid, name) values (27, 2, 'Активные пользователи');
merge into functionnames t using rdb$database on t.funid = 27 and t.langid = 3
  when not matched then insert (funid, langid, name) values (27, 3, 'Активні користувачі');
merge into functionnames t using rdb$database on t.funid = 27 and t.langid = 4
  when not matched then insert (funid, langid, name) values (27, 4, 'Usuarios activos');
merge into functionnames t using rdb$database on t.funid = 28 and t.langid = 1
  when not matched then insert (funid, langid, name) values (28, 1, 'Operation log');
merge into functionnames t using rdb$database on t.funid = 28 and t.langid = 2
  when not matched then insert (funid, langid, name) values (28, 2, 'Журнал операций');
merge into functionnames t using rdb$database on t.funid = 28 and t.langid = 3
  when not matched then insert (funid, langid, name) values (28, 3, 'Журнал операцій');
merge into functionnames t using rdb$database on t.funid = 28 and t.langid = 4
  when not matched then insert (funid, langid, name) values (28, 4, 'Registro de operaciones');
merge into functionnames t using rdb$database on t.funid = 29 and t.langid = 1
  when not matched then insert (funid, langid, name) values (29, 1, 'Recycle bin');
merge into functionnames t using rdb$database on t.funid = 29 and t.langid = 2
  when not matched then insert (funid, langid, name) values (29, 2, 'Корзина');
merge into functionnames t using rdb$database on t.funid = 29 and t.langid = 3
  when not matched then insert (funid, langid, name) values (29, 3, 'Кошик');
merge into functionnames t using rdb$database on t.funid = 29 and t.langid = 4
  when not matched then insert (funid, langid, name) values (29, 4, 'Papelera');
merge into functionnames t using rdb$database on t.funid = 30 and t.langid = 1
  when not matched then insert (funid, langid, name) values (30, 1, 'Databases');
merge into functionnames t using rdb$database on t.funid = 30 and t.langid = 2
  when not matched then insert (funid, langid, name) values (30, 2, 'Базы данных');
merge into functionnames t using rdb$database on t.funid = 30 and t.langid = 3
  when not matched then insert (funid, langid, name) values (30, 3, 'Бази даних');
merge into functionnames t using rdb$database on t.funid = 30 and t.langid = 4
  when not matched then insert (funid, langid, name) values (30, 4, 'Bases de datos');
merge into functionnames t using rdb$database on t.funid = 32 and t.langid = 1
  when not matched then insert (funid, langid, name) values (32, 1, 'SQL console');
merge into functionnames t using rdb$database on t.funid = 32 and t.langid = 2
  when not matched then insert (funid, langid, name) values (32, 2, 'SQL-консоль');
merge into functionnames t using rdb$database on t.funid = 32 and t.langid = 3
  when not matched then insert (funid, langid, name) values (32, 3, 'SQL-консоль');
merge into functionnames t using rdb$database on t.funid = 32 and t.langid = 4
  when not matched then insert (funid, langid, name) values (32, 4, 'Consola SQL');
merge into functionnames t using rdb$database on t.funid = 34 and t.langid = 1
  when not matched then insert (funid, langid, name) values (34, 1, 'Supplier contracts');
merge into functionnames t using rdb$database on t.funid = 34 and t.langid = 2
  when not matched then insert (funid, langid, name) values (34, 2, 'Договоры с поставщиками');
merge into functionnames t using rdb$database on t.funid = 34 and t.langid = 3
  when not matched then insert (funid, langid, name) values (34, 3, 'Договори з постачальниками');
merge into functionnames t using rdb$database on t.funid = 34 and t.langid = 4
  when not matched then insert (funid, langid, name) values (34, 4, 'Contratos con proveedores');
merge into functionnames t using rdb$database on t.funid = 35 and t.langid = 1
  when not matched then insert (funid, langid, name) values (35, 1, 'Customer contracts');
merge into functionnames t using rdb$database on t.funid = 35 and t.langid = 2
  when not matched then insert (funid, langid, name) values (35, 2, 'Договоры с покупателями');
merge into functionnames t using rdb$database on t.funid = 35 and t.langid = 3
  when not matched then insert (funid, langid, name) values (35, 3, 'Договори з покупцями');
merge into functionnames t using rdb$database on t.funid = 35 and t.langid = 4
  when not matched then insert (funid, langid, name) values (35, 4, 'Contratos con clientes');
merge into functionnames t using rdb$database on t.funid = 36 and t.langid = 1
  when not matched then insert (funid, langid, name) values (36, 1, 'Stock');
merge into functionnames t using rdb$database on t.funid = 36 and t.langid = 2
  when not matched then insert (funid, langid, name) values (36, 2, 'Склад');
merge into functionnames t using rdb$database on t.funid = 36 and t.langid = 3
  when not matched then insert (funid, langid, name) values (36, 3, 'Склад');
merge into functionnames t using rdb$database on t.funid = 36 and t.langid = 4
  when not matched then insert (funid, langid, name) values (36, 4, 'Almacén');
merge into functionnames t using rdb$database on t.funid = 37 and t.langid = 1
  when not matched then insert (funid, langid, name) values (37, 1, 'Price lists');
merge into functionnames t using rdb$database on t.funid = 37 and t.langid = 2
  when not matched then insert (funid, langid, name) values (37, 2, 'Прайс-листы');
merge into functionnames t using rdb$database on t.funid = 37 and t.langid = 3
  when not matched then insert (funid, langid, name) values (37, 3, 'Прайс-листи');
merge into functionnames t using rdb$database on t.funid = 37 and t.langid = 4
  when not matched then insert (funid, langid, name) values (37, 4, 'Listas de precios');
merge into functionnames t using rdb$database on t.funid = 38 and t.langid = 1
  when not matched then insert (funid, langid, name) values (38, 1, 'Services');
merge into functionnames t using rdb$database on t.funid = 38 and t.langid = 2
  when not matched then insert (funid, langid, name) values (38, 2, 'Услуги');
merge into functionnames t using rdb$database on t.funid = 38 and t.langid = 3
  when not matched then insert (funid, langid, name) values (38, 3, 'Послуги');
merge into functionnames t using rdb$database on t.funid = 38 and t.langid = 4
  when not matched then insert (funid, langid, name) values (38, 4, 'Servicios');
merge into functionnames t using rdb$database on t.funid = 39 and t.langid = 1
  when not matched then insert (funid, langid, name) values (39, 1, 'Service groups');
merge into functionnames t using rdb$database on t.funid = 39 and t.langid = 2
  when not matched then insert (funid, langid, name) values (39, 2, 'Группы услуг');
merge into functionnames t using rdb$database on t.funid = 39 and t.langid = 3
  when not matched then insert (funid, langid, name) values (39, 3, 'Групи послуг');
merge into functionnames t using rdb$database on t.funid = 39 and t.langid = 4
  when not matched then insert (funid, langid, name) values (39, 4, 'Grupos de servicios');
merge into functionnames t using rdb$database on t.funid = 40 and t.langid = 1
  when not matched then insert (funid, langid, name) values (40, 1, 'Bundles');
merge into functionnames t using rdb$database on t.funid = 40 and t.langid = 2
  when not matched then insert (funid, langid, name) values (40, 2, 'Комплекты');
merge into functionnames t using rdb$database on t.funid = 40 and t.langid = 3
  when not matched then insert (funid, langid, name) values (40, 3, 'Комплекти');
merge into functionnames t using rdb$database on t.funid = 40 and t.langid = 4
  when not matched then insert (funid, langid, name) values (40, 4, 'Lotes');
merge into functionnames t using rdb$database on t.funid = 41 and t.langid = 1
  when not matched then insert (funid, langid, name) values (41, 1, 'Movements');
merge into functionnames t using rdb$database on t.funid = 41 and t.langid = 2
  when not matched then insert (funid, langid, name) values (41, 2, 'Перемещения');
merge into functionnames t using rdb$database on t.funid = 41 and t.langid = 3
  when not matched then insert (funid, langid, name) values (41, 3, 'Переміщення');
merge into functionnames t using rdb$database on t.funid = 41 and t.langid = 4
  when not matched then insert (funid, langid, name) values (41, 4, 'Traslados');
merge into functionnames t using rdb$database on t.funid = 42 and t.langid = 1
  when not matched then insert (funid, langid, name) values (42, 1, 'Incoming payments');
merge into functionnames t using rdb$database on t.funid = 42 and t.langid = 2
  when not matched then insert (funid, langid, name) values (42, 2, 'Входящие платежи');
merge into functionnames t using rdb$database on t.funid = 42 and t.langid = 3
  when not matched then insert (funid, langid, name) values (42, 3, 'Вхідні платежі');
merge into functionnames t using rdb$database on t.funid = 42 and t.langid = 4
  when not matched then insert (funid, langid, name) values (42, 4, 'Pagos recibidos');
merge into functionnames t using rdb$database on t.funid = 43 and t.langid = 1
  when not matched then insert (funid, langid, name) values (43, 1, 'Outgoing payments');
merge into functionnames t using rdb$database on t.funid = 43 and t.langid = 2
  when not matched then insert (funid, langid, name) values (43, 2, 'Исходящие платежи');
merge into functionnames t using rdb$database on t.funid = 43 and t.langid = 3
  when not matched then insert (funid, langid, name) values (43, 3, 'Вихідні платежі');
merge into functionnames t using rdb$database on t.funid = 43 and t.langid = 4
  when not matched then insert (funid, langid, name) values (43, 4, 'Pagos emitidos');
merge into functionnames t using rdb$database on t.funid = 44 and t.langid = 1
  when not matched then insert (funid, langid, name) values (44, 1, 'Write-offs');
merge into functionnames t using rdb$database on t.funid = 44 and t.langid = 2
  when not matched then insert (funid, langid, name) values (44, 2, 'Списания');
merge into functionnames t using rdb$database on t.funid = 44 and t.langid = 3
  when not matched then insert (funid, langid, name) values (44, 3, 'Списання');
merge into functionnames t using rdb$database on t.funid = 44 and t.langid = 4
  when not matched then insert (funid, langid, name) values (44, 4, 'Bajas');
merge into functionnames t using rdb$database on t.funid = 45 and t.langid = 1
  when not matched then insert (funid, langid, name) values (45, 1, 'Show purchase prices');
merge into functionnames t using rdb$database on t.funid = 45 and t.langid = 2
  when not matched then insert (funid, langid, name) values (45, 2, 'Показывать закупочные цены');
merge into functionnames t using rdb$database on t.funid = 45 and t.langid = 3
  when not matched then insert (funid, langid, name) values (45, 3, 'Показувати закупівельні ціни');
merge into functionnames t using rdb$database on t.funid = 45 and t.langid = 4
  when not matched then insert (funid, langid, name) values (45, 4, 'Mostrar precios de compra');
merge into functionnames t using rdb$database on t.funid = 46 and t.langid = 1
  when not matched then insert (funid, langid, name) values (46, 1, 'Show the balance with a partner');
merge into functionnames t using rdb$database on t.funid = 46 and t.langid = 2
  when not matched then insert (funid, langid, name) values (46, 2, 'Показывать баланс с контрагентом');
merge into functionnames t using rdb$database on t.funid = 46 and t.langid = 3
  when not matched then insert (funid, langid, name) values (46, 3, 'Показувати баланс з контрагентом');
merge into functionnames t using rdb$database on t.funid = 46 and t.langid = 4
  when not matched then insert (funid, langid, name) values (46, 4, 'Mostrar el saldo con el socio');
merge into functionnames t using rdb$database on t.funid = 47 and t.langid = 1
  when not matched then insert (funid, langid, name) values (47, 1, 'Charges');
merge into functionnames t using rdb$database on t.funid = 47 and t.langid = 2
  when not matched then insert (funid, langid, name) values (47, 2, 'Прочие расходы');
merge into functionnames t using rdb$database on t.funid = 47 and t.langid = 3
  when not matched then insert (funid, langid, name) values (47, 3, 'Інші витрати');
merge into functionnames t using rdb$database on t.funid = 47 and t.langid = 4
  when not matched then insert (funid, langid, name) values (47, 4, 'Gastos');
merge into functionnames t using rdb$database on t.funid = 48 and t.langid = 1
  when not matched then insert (funid, langid, name) values (48, 1, 'Money movements');
merge into functionnames t using rdb$database on t.funid = 48 and t.langid = 2
  when not matched then insert (funid, langid, name) values (48, 2, 'Перемещения денег');
merge into functionnames t using rdb$database on t.funid = 48 and t.langid = 3
  when not matched then insert (funid, langid, name) values (48, 3, 'Переміщення коштів');
merge into functionnames t using rdb$database on t.funid = 48 and t.langid = 4
  when not matched then insert (funid, langid, name) values (48, 4, 'Movimientos de fondos');
merge into functionnames t using rdb$database on t.funid = 49 and t.langid = 1
  when not matched then insert (funid, langid, name) values (49, 1, 'Web shops');
merge into functionnames t using rdb$database on t.funid = 49 and t.langid = 2
  when not matched then insert (funid, langid, name) values (49, 2, 'Интернет-магазины');
merge into functionnames t using rdb$database on t.funid = 49 and t.langid = 3
  when not matched then insert (funid, langid, name) values (49, 3, 'Інтернет-магазини');
merge into functionnames t using rdb$database on t.funid = 49 and t.langid = 4
  when not matched then insert (funid, langid, name) values (49, 4, 'Tiendas web');
merge into functionnames t using rdb$database on t.funid = 50 and t.langid = 1
  when not matched then insert (funid, langid, name) values (50, 1, 'Settings');
merge into functionnames t using rdb$database on t.funid = 50 and t.langid = 2
  when not matched then insert (funid, langid, name) values (50, 2, 'Настройки');
merge into functionnames t using rdb$database on t.funid = 50 and t.langid = 3
  when not matched then insert (funid, langid, name) values (50, 3, 'Налаштування');
merge into functionnames t using rdb$database on t.funid = 50 and t.langid = 4
  when not matched then insert (funid, langid, name) values (50, 4, 'Configuración');
merge into functionnames t using rdb$database on t.funid = 51 and t.langid = 1
  when not matched then insert (funid, langid, name) values (51, 1, 'Reports: goods and warehouse');
merge into functionnames t using rdb$database on t.funid = 51 and t.langid = 2
  when not matched then insert (funid, langid, name) values (51, 2, 'Отчёты: товары и склад');
merge into functionnames t using rdb$database on t.funid = 51 and t.langid = 3
  when not matched then insert (funid, langid, name) values (51, 3, 'Звіти: товари та склад');
merge into functionnames t using rdb$database on t.funid = 51 and t.langid = 4
  when not matched then insert (funid, langid, name) values (51, 4, 'Informes: artículos y almacén');
merge into functionnames t using rdb$database on t.funid = 52 and t.langid = 1
  when not matched then insert (funid, langid, name) values (52, 1, 'Reports: finance');
merge into functionnames t using rdb$database on t.funid = 52 and t.langid = 2
  when not matched then insert (funid, langid, name) values (52, 2, 'Отчёты: финансы');
merge into functionnames t using rdb$database on t.funid = 52 and t.langid = 3
  when not matched then insert (funid, langid, name) values (52, 3, 'Звіти: фінанси');
merge into functionnames t using rdb$database on t.funid = 52 and t.langid = 4
  when not matched then insert (funid, langid, name) values (52, 4, 'Informes: finanzas');
merge into functionnames t using rdb$database on t.funid = 53 and t.langid = 1
  when not matched then insert (funid, langid, name) values (53, 1, 'Inventories');
merge into functionnames t using rdb$database on t.funid = 53 and t.langid = 2
  when not matched then insert (funid, langid, name) values (53, 2, 'Инвентаризации');
merge into functionnames t using rdb$database on t.funid = 53 and t.langid = 3
  when not matched then insert (funid, langid, name) values (53, 3, 'Інвентаризації');
merge into functionnames t using rdb$database on t.funid = 53 and t.langid = 4
  when not matched then insert (funid, langid, name) values (53, 4, 'Inventarios');
merge into functionnames t using rdb$database on t.funid = 54 and t.langid = 1
  when not matched then insert (funid, langid, name) values (54, 1, 'Reports: partners');
merge into functionnames t using rdb$database on t.funid = 54 and t.langid = 2
  when not matched then insert (funid, langid, name) values (54, 2, 'Отчёты: контрагенты');
merge into functionnames t using rdb$database on t.funid = 54 and t.langid = 3
  when not matched then insert (funid, langid, name) values (54, 3, 'Звіти: контрагенти');
merge into functionnames t using rdb$database on t.funid = 54 and t.langid = 4
  when not matched then insert (funid, langid, name) values (54, 4, 'Informes: socios comerciales');
merge into functionnames t using rdb$database on t.funid = 55 and t.langid = 1
  when not matched then insert (funid, langid, name) values (55, 1, 'Reports: documents');
merge into functionnames t using rdb$database on t.funid = 55 and t.langid = 2
  when not matched then insert (funid, langid, name) values (55, 2, 'Отчёты: документы');
merge into functionnames t using rdb$database on t.funid = 55 and t.langid = 3
  when not matched then insert (funid, langid, name) values (55, 3, 'Звіти: документи');
merge into functionnames t using rdb$database on t.funid = 55 and t.langid = 4
  when not matched then insert (funid, langid, name) values (55, 4, 'Informes: documentos');
merge into functionnames t using rdb$database on t.funid = 56 and t.langid = 1
  when not matched then insert (funid, langid, name) values (56, 1, 'Reports: services');
merge into functionnames t using rdb$database on t.funid = 56 and t.langid = 2
  when not matched then insert (funid, langid, name) values (56, 2, 'Отчёты: услуги');
merge into functionnames t using rdb$database on t.funid = 56 and t.langid = 3
  when not matched then insert (funid, langid, name) values (56, 3, 'Звіти: послуги');
merge into functionnames t using rdb$database on t.funid = 56 and t.langid = 4
  when not matched then insert (funid, langid, name) values (56, 4, 'Informes: servicios');
merge into functionnames t using rdb$database on t.funid = 57 and t.langid = 1
  when not matched then insert (funid, langid, name) values (57, 1, 'Reports: contracts');
merge into functionnames t using rdb$database on t.funid = 57 and t.langid = 2
  when not matched then insert (funid, langid, name) values (57, 2, 'Отчёты: договоры');
merge into functionnames t using rdb$database on t.funid = 57 and t.langid = 3
  when not matched then insert (funid, langid, name) values (57, 3, 'Звіти: договори');
merge into functionnames t using rdb$database on t.funid = 57 and t.langid = 4
  when not matched then insert (funid, langid, name) values (57, 4, 'Informes: contratos');
merge into functionnames t using rdb$database on t.funid = 58 and t.langid = 1
  when not matched then insert (funid, langid, name) values (58, 1, 'Finance');
merge into functionnames t using rdb$database on t.funid = 58 and t.langid = 2
  when not matched then insert (funid, langid, name) values (58, 2, 'Финансы');
merge into functionnames t using rdb$database on t.funid = 58 and t.langid = 3
  when not matched then insert (funid, langid, name) values (58, 3, 'Фінанси');
merge into functionnames t using rdb$database on t.funid = 58 and t.langid = 4
  when not matched then insert (funid, langid, name) values (58, 4, 'Finanzas');
merge into functionnames t using rdb$database on t.funid = 59 and t.langid = 1
  when not matched then insert (funid, langid, name) values (59, 1, 'Cash');
merge into functionnames t using rdb$database on t.funid = 59 and t.langid = 2
  when not matched then insert (funid, langid, name) values (59, 2, 'Наличные');
merge into functionnames t using rdb$database on t.funid = 59 and t.langid = 3
  when not matched then insert (funid, langid, name) values (59, 3, 'Готівка');
merge into functionnames t using rdb$database on t.funid = 59 and t.langid = 4
  when not matched then insert (funid, langid, name) values (59, 4, 'Efectivo');
merge into functionnames t using rdb$database on t.funid = 60 and t.langid = 1
  when not matched then insert (funid, langid, name) values (60, 1, 'Cashless');
merge into functionnames t using rdb$database on t.funid = 60 and t.langid = 2
  when not matched then insert (funid, langid, name) values (60, 2, 'Безналичные');
merge into functionnames t using rdb$database on t.funid = 60 and t.langid = 3
  when not matched then insert (funid, langid, name) values (60, 3, 'Безготівкові');
merge into functionnames t using rdb$database on t.funid = 60 and t.langid = 4
  when not matched then insert (funid, langid, name) values (60, 4, 'Cuentas bancarias');
merge into functionnames t using rdb$database on t.funid = 61 and t.langid = 1
  when not matched then insert (funid, langid, name) values (61, 1, 'Discount card groups');
merge into functionnames t using rdb$database on t.funid = 61 and t.langid = 2
  when not matched then insert (funid, langid, name) values (61, 2, 'Группы дисконтных карт');
merge into functionnames t using rdb$database on t.funid = 61 and t.langid = 3
  when not matched then insert (funid, langid, name) values (61, 3, 'Групи дисконтних карток');
merge into functionnames t using rdb$database on t.funid = 61 and t.langid = 4
  when not matched then insert (funid, langid, name) values (61, 4, 'Grupos de tarjetas de descuento');
merge into functionnames t using rdb$database on t.funid = 62 and t.langid = 1
  when not matched then insert (funid, langid, name) values (62, 1, 'Cash desks and accounts');
merge into functionnames t using rdb$database on t.funid = 62 and t.langid = 2
  when not matched then insert (funid, langid, name) values (62, 2, 'Кассы и счета');
merge into functionnames t using rdb$database on t.funid = 62 and t.langid = 3
  when not matched then insert (funid, langid, name) values (62, 3, 'Каси та рахунки');
merge into functionnames t using rdb$database on t.funid = 62 and t.langid = 4
  when not matched then insert (funid, langid, name) values (62, 4, 'Cajas y cuentas');
merge into functionnames t using rdb$database on t.funid = 64 and t.langid = 1
  when not matched then insert (funid, langid, name) values (64, 1, 'Customer orders');
merge into functionnames t using rdb$database on t.funid = 64 and t.langid = 2
  when not matched then insert (funid, langid, name) values (64, 2, 'Заказы покупателей');
merge into functionnames t using rdb$database on t.funid = 64 and t.langid = 3
  when not matched then insert (funid, langid, name) values (64, 3, 'Замовлення покупців');
merge into functionnames t using rdb$database on t.funid = 64 and t.langid = 4
  when not matched then insert (funid, langid, name) values (64, 4, 'Pedidos de clientes');
merge into functionnames t using rdb$database on t.funid = 65 and t.langid = 1
  when not matched then insert (funid, langid, name) values (65, 1, 'Supplier orders');
merge into functionnames t using rdb$database on t.funid = 65 and t.langid = 2
  when not matched then insert (funid, langid, name) values (65, 2, 'Заказы поставщикам');
merge into functionnames t using rdb$database on t.funid = 65 and t.langid = 3
  when not matched then insert (funid, langid, name) values (65, 3, 'Замовлення постачальникам');
merge into functionnames t using rdb$database on t.funid = 65 and t.langid = 4
  when not matched then insert (funid, langid, name) values (65, 4, 'Pedidos a proveedores');
merge into functionnames t using rdb$database on t.funid = 66 and t.langid = 1
  when not matched then insert (funid, langid, name) values (66, 1, 'Discount cards');
merge into functionnames t using rdb$database on t.funid = 66 and t.langid = 2
  when not matched then insert (funid, langid, name) values (66, 2, 'Дисконтные карты');
merge into functionnames t using rdb$database on t.funid = 66 and t.langid = 3
  when not matched then insert (funid, langid, name) values (66, 3, 'Дисконтні картки');
merge into functionnames t using rdb$database on t.funid = 66 and t.langid = 4
  when not matched then insert (funid, langid, name) values (66, 4, 'Tarjetas de descuento');
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 20
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 20, 20, null, 2, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 45
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 45, 20, null, 0, 48, 1, 0, 1, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 22
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 22, 45, 14, 701, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 23
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 23, 45, 15, 702, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 24
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 24, 45, 16, 125, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 21
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 21, 20, null, 0, 48, 1, 0, 1, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 25
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 25, 21, 19, 703, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 26
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 26, 21, 20, 704, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 27
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 27, 21, 21, 705, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 32
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 32, 20, null, 0, 48, 1, 0, 1, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 33
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 33, 32, 64, -16, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 34
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 34, 32, 65, 16, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 38
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 38, 32, 22, 706, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 39
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 39, 32, 23, 707, null, 0, 0, 0, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 44
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 44, 32, 24, 708, null, 0, 0, 0, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 31
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 31, 20, null, 0, 48, 1, 0, 1, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 51
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 51, 31, 42, 206, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 52
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 52, 31, 43, 207, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 53
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 53, 31, 47, 210, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 55
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 55, 20, null, 0, 48, 1, 0, 1, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 56
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 56, 55, 34, 20, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 57
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 57, 55, 35, -20, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 106
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 106, 20, null, 0, 48, 1, 0, 1, 1, 6);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 107
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 107, 106, 37, 709, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 40
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 40, 40, 36, 4, null, 0, 1, 0, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 46
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 46, 46, null, 150, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 47
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 47, 46, 41, 710, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 49
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 49, 46, 44, 711, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 54
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 54, 46, 53, 712, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 62
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 62, 62, 58, 713, 169, 0, 1, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 61
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 61, 62, 59, 714, 167, 0, 1, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 63
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 63, 62, 60, 715, 170, 0, 1, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 67
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 67, 67, 48, 716, null, 0, 0, 0, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 118
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 118, 118, 62, 118, 169, 0, 0, 0, 0, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 30
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 30, 30, null, 5, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 35
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 35, 30, 51, 717, null, -5, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 36
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 36, 30, 52, 718, null, -5, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 37
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 37, 30, 54, 719, null, -5, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 41
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 41, 30, 55, 720, null, -5, 0, 0, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 42
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 42, 30, 56, 721, null, -5, 0, 0, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 43
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 43, 30, 57, 722, null, -5, 0, 0, 1, 6);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 8
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 8, 8, null, 1, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 9
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 9, 8, 1, 104, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 10
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 10, 8, 3, 0, null, 0, 1, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 11
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 11, 8, 4, 106, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 12
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 12, 8, 5, 209, null, 0, 0, 0, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 13
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 13, 8, 11, 723, null, 0, 0, 0, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 14
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 14, 8, 8, 208, null, 0, 0, 0, 1, 6);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 15
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 15, 8, 12, 370, null, 0, 0, 0, 1, 7);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 16
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 16, 8, 13, 724, null, 0, 0, 0, 1, 8);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 17
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 17, 8, 7, 105, null, 0, 0, 0, 1, 9);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 18
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 18, 8, 17, 115, null, 0, 0, 0, 1, 10);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 19
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 19, 8, 2, 102, null, 0, 0, 0, 1, 11);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 50
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 50, 50, null, 1, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 58
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 58, 50, 10, 103, null, 0, 1, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 59
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 59, 50, 6, 101, null, 0, 1, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 60
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 60, 50, 9, 110, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 64
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 64, 50, 38, 400, null, 0, 1, 0, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 65
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 65, 50, 39, 111, null, 0, 0, 0, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 66
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 66, 50, 40, 725, null, 0, 0, 0, 1, 6);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 68
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 68, 50, 66, 119, null, 0, 1, 0, 1, 7);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 69
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 69, 50, 61, 520, null, 0, 0, 0, 1, 8);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 80
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 80, 80, null, 3, 48, 1, 0, 1, 1, 0);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 81
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 81, 80, 25, 726, null, 0, 0, 0, 1, 1);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 82
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 82, 80, 26, 727, null, 0, 0, 0, 1, 2);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 83
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 83, 80, 27, 728, null, 0, 0, 0, 1, 3);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 84
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 84, 80, 28, 729, null, 0, 0, 0, 1, 4);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 85
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 85, 80, 29, 730, null, 0, 0, 0, 1, 5);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 86
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 86, 80, 30, 731, null, 0, 0, 0, 1, 6);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 87
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 87, 80, 32, 732, null, 0, 0, 0, 1, 7);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 88
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 88, 80, 50, 733, null, 0, 0, 0, 1, 8);
merge into usertree t using rdb$database on t.treeid = 1 and t.id = 48
  when not matched then insert (treeid, id, pid, funid, gtype, imageindex, isgroup, showintree, showexpanded, visible, num) values (1, 48, 48, 49, 600, 210, 0, 0, 0, 1, 0);
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 20 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 20, 1, 'Documents');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 20 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 20, 2, 'Документы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 20 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 20, 3, 'Документи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 20 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 20, 4, 'Documentos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 45 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 45, 1, 'Waybills');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 45 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 45, 2, 'Накладные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 45 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 45, 3, 'Накладні');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 45 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 45, 4, 'Albaranes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 22 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 22, 1, 'Incoming waybills');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 22 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 22, 2, 'Приходные накладные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 22 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 22, 3, 'Прибуткові накладні');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 22 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 22, 4, 'Albaranes de entrada');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 23 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 23, 1, 'Outgoing waybills');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 23 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 23, 2, 'Расходные накладные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 23 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 23, 3, 'Видаткові накладні');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 23 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 23, 4, 'Albaranes de salida');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 24 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 24, 1, 'Register of waybills');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 24 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 24, 2, 'Реестр накладных');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 24 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 24, 3, 'Реєстр накладних');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 24 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 24, 4, 'Registro de albaranes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 21 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 21, 1, 'Returns and opening balances');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 21 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 21, 2, 'Возвраты и начальные остатки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 21 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 21, 3, 'Повернення та початкові залишки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 21 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 21, 4, 'Devoluciones y saldos iniciales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 25 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 25, 1, 'Returns from customers');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 25 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 25, 2, 'Возвраты от покупателей');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 25 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 25, 3, 'Повернення від покупців');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 25 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 25, 4, 'Devoluciones de clientes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 26 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 26, 1, 'Returns to suppliers');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 26 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 26, 2, 'Возвраты поставщикам');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 26 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 26, 3, 'Повернення постачальникам');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 26 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 26, 4, 'Devoluciones a proveedores');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 27 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 27, 1, 'Opening balances');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 27 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 27, 2, 'Начальные остатки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 27 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 27, 3, 'Початкові залишки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 27 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 27, 4, 'Saldos iniciales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 32 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 32, 1, 'Orders and invoices');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 32 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 32, 2, 'Заказы и счета');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 32 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 32, 3, 'Замовлення та рахунки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 32 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 32, 4, 'Pedidos y facturas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 33 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 33, 1, 'Customer orders');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 33 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 33, 2, 'Заказы покупателей');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 33 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 33, 3, 'Замовлення покупців');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 33 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 33, 4, 'Pedidos de clientes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 34 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 34, 1, 'Supplier orders');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 34 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 34, 2, 'Заказы поставщикам');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 34 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 34, 3, 'Замовлення постачальникам');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 34 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 34, 4, 'Pedidos a proveedores');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 38 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 38, 1, 'Invoices to customers');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 38 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 38, 2, 'Счета покупателям');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 38 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 38, 3, 'Рахунки покупцям');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 38 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 38, 4, 'Facturas a clientes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 39 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 39, 1, 'Taxed invoices');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 39 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 39, 2, 'Счета-фактуры');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 39 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 39, 3, 'Рахунки-фактури');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 39 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 39, 4, 'Facturas con impuestos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 44 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 44, 1, 'Tax waybills');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 44 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 44, 2, 'Налоговые накладные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 44 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 44, 3, 'Податкові накладні');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 44 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 44, 4, 'Albaranes fiscales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 31 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 31, 1, 'Payments');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 31 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 31, 2, 'Платежи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 31 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 31, 3, 'Платежі');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 31 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 31, 4, 'Documentos de pago');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 51 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 51, 1, 'Incoming payments');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 51 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 51, 2, 'Входящие платежи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 51 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 51, 3, 'Вхідні платежі');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 51 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 51, 4, 'Pagos recibidos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 52 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 52, 1, 'Outgoing payments');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 52 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 52, 2, 'Исходящие платежи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 52 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 52, 3, 'Вихідні платежі');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 52 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 52, 4, 'Pagos emitidos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 53 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 53, 1, 'Charges');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 53 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 53, 2, 'Прочие расходы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 53 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 53, 3, 'Інші витрати');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 53 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 53, 4, 'Gastos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 55 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 55, 1, 'Contracts');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 55 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 55, 2, 'Договоры');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 55 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 55, 3, 'Договори');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 55 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 55, 4, 'Contratos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 56 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 56, 1, 'Supplier contracts');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 56 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 56, 2, 'Договоры с поставщиками');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 56 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 56, 3, 'Договори з постачальниками');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 56 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 56, 4, 'Contratos con proveedores');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 57 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 57, 1, 'Customer contracts');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 57 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 57, 2, 'Договоры с покупателями');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 57 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 57, 3, 'Договори з покупцями');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 57 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 57, 4, 'Contratos con clientes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 106 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 106, 1, 'Prices');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 106 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 106, 2, 'Цены');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 106 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 106, 3, 'Ціни');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 106 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 106, 4, 'Precios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 107 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 107, 1, 'Price lists');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 107 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 107, 2, 'Прайс-листы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 107 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 107, 3, 'Прайс-листи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 107 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 107, 4, 'Listas de precios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 40 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 40, 1, 'Stock');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 40 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 40, 2, 'Склад');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 40 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 40, 3, 'Склад');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 40 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 40, 4, 'Almacén');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 46 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 46, 1, 'Warehouse operations');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 46 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 46, 2, 'Складские операции');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 46 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 46, 3, 'Складські операції');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 46 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 46, 4, 'Operaciones de almacén');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 47 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 47, 1, 'Movements');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 47 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 47, 2, 'Перемещения');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 47 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 47, 3, 'Переміщення');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 47 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 47, 4, 'Traslados');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 49 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 49, 1, 'Write-offs');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 49 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 49, 2, 'Списания');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 49 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 49, 3, 'Списання');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 49 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 49, 4, 'Bajas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 54 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 54, 1, 'Inventories');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 54 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 54, 2, 'Инвентаризации');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 54 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 54, 3, 'Інвентаризації');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 54 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 54, 4, 'Inventarios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 62 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 62, 1, 'Finance');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 62 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 62, 2, 'Финансы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 62 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 62, 3, 'Фінанси');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 62 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 62, 4, 'Finanzas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 61 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 61, 1, 'Cash');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 61 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 61, 2, 'Наличные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 61 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 61, 3, 'Готівка');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 61 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 61, 4, 'Efectivo');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 63 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 63, 1, 'Cashless');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 63 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 63, 2, 'Безналичные');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 63 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 63, 3, 'Безготівкові');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 63 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 63, 4, 'Cuentas bancarias');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 67 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 67, 1, 'Money movements');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 67 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 67, 2, 'Перемещения денег');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 67 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 67, 3, 'Переміщення коштів');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 67 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 67, 4, 'Movimientos de fondos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 118 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 118, 1, 'Cash desks and accounts');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 118 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 118, 2, 'Кассы и счета');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 118 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 118, 3, 'Каси та рахунки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 118 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 118, 4, 'Cajas y cuentas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 30 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 30, 1, 'Reports');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 30 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 30, 2, 'Отчёты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 30 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 30, 3, 'Звіти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 30 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 30, 4, 'Informes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 35 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 35, 1, 'Goods and warehouse');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 35 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 35, 2, 'Товары и склад');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 35 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 35, 3, 'Товари та склад');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 35 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 35, 4, 'Artículos y almacén');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 36 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 36, 1, 'Finance');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 36 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 36, 2, 'Финансы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 36 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 36, 3, 'Фінанси');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 36 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 36, 4, 'Finanzas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 37 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 37, 1, 'Partners');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 37 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 37, 2, 'Контрагенты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 37 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 37, 3, 'Контрагенти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 37 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 37, 4, 'Socios comerciales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 41 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 41, 1, 'Documents');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 41 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 41, 2, 'Документы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 41 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 41, 3, 'Документи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 41 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 41, 4, 'Documentos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 42 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 42, 1, 'Services');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 42 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 42, 2, 'Услуги');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 42 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 42, 3, 'Послуги');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 42 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 42, 4, 'Servicios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 43 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 43, 1, 'Contracts');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 43 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 43, 2, 'Договоры');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 43 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 43, 3, 'Договори');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 43 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 43, 4, 'Contratos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 8 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 8, 1, 'Reference books');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 8 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 8, 2, 'Справочники');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 8 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 8, 3, 'Довідники');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 8 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 8, 4, 'Catálogos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 9 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 9, 1, 'Measures');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 9 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 9, 2, 'Единицы измерения');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 9 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 9, 3, 'Одиниці виміру');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 9 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 9, 4, 'Unidades de medida');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 10 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 10, 1, 'Currencies');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 10 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 10, 2, 'Валюты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 10 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 10, 3, 'Валюти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 10 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 10, 4, 'Monedas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 11 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 11, 1, 'Banks');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 11 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 11, 2, 'Банки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 11 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 11, 3, 'Банки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 11 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 11, 4, 'Bancos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 12 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 12, 1, 'Countries');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 12 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 12, 2, 'Страны');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 12 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 12, 3, 'Країни');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 12 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 12, 4, 'Países');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 13 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 13, 1, 'Taxes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 13 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 13, 2, 'Налоги');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 13 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 13, 3, 'Податки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 13 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 13, 4, 'Impuestos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 14 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 14, 1, 'Price types');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 14 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 14, 2, 'Типы цен');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 14 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 14, 3, 'Типи цін');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 14 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 14, 4, 'Tipos de precio');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 15 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 15, 1, 'Charge types');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 15 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 15, 2, 'Статьи доходов и расходов');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 15 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 15, 3, 'Статті доходів і витрат');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 15 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 15, 4, 'Conceptos de ingresos y gastos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 16 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 16, 1, 'Equipment types');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 16 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 16, 2, 'Типы оборудования');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 16 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 16, 3, 'Типи обладнання');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 16 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 16, 4, 'Tipos de equipo');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 17 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 17, 1, 'Account types');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 17 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 17, 2, 'Типы счетов');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 17 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 17, 3, 'Типи рахунків');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 17 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 17, 4, 'Tipos de cuenta');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 18 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 18, 1, 'Cash desks');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 18 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 18, 2, 'Кассы');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 18 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 18, 3, 'Каси');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 18 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 18, 4, 'Cajas');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 19 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 19, 1, 'Warehouses');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 19 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 19, 2, 'Склады');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 19 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 19, 3, 'Склади');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 19 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 19, 4, 'Almacenes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 50 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 50, 1, 'Goods and partners');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 50 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 50, 2, 'Товары и контрагенты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 50 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 50, 3, 'Товари та контрагенти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 50 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 50, 4, 'Artículos y socios comerciales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 58 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 58, 1, 'Partners');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 58 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 58, 2, 'Контрагенты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 58 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 58, 3, 'Контрагенти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 58 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 58, 4, 'Socios comerciales');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 59 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 59, 1, 'Goods');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 59 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 59, 2, 'Товары');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 59 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 59, 3, 'Товари');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 59 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 59, 4, 'Artículos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 60 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 60, 1, 'Goods groups');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 60 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 60, 2, 'Группы товаров');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 60 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 60, 3, 'Групи товарів');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 60 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 60, 4, 'Grupos de artículos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 64 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 64, 1, 'Services');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 64 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 64, 2, 'Услуги');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 64 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 64, 3, 'Послуги');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 64 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 64, 4, 'Servicios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 65 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 65, 1, 'Service groups');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 65 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 65, 2, 'Группы услуг');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 65 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 65, 3, 'Групи послуг');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 65 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 65, 4, 'Grupos de servicios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 66 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 66, 1, 'Bundles');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 66 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 66, 2, 'Комплекты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 66 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 66, 3, 'Комплекти');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 66 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 66, 4, 'Lotes');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 68 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 68, 1, 'Discount cards');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 68 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 68, 2, 'Дисконтные карты');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 68 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 68, 3, 'Дисконтні картки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 68 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 68, 4, 'Tarjetas de descuento');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 69 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 69, 1, 'Discount card groups');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 69 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 69, 2, 'Группы дисконтных карт');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 69 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 69, 3, 'Групи дисконтних карток');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 69 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 69, 4, 'Grupos de tarjetas de descuento');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 80 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 80, 1, 'Service');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 80 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 80, 2, 'Сервис');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 80 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 80, 3, 'Сервіс');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 80 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 80, 4, 'Servicio');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 81 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 81, 1, 'Users');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 81 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 81, 2, 'Пользователи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 81 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 81, 3, 'Користувачі');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 81 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 81, 4, 'Usuarios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 82 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 82, 1, 'User groups');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 82 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 82, 2, 'Группы пользователей');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 82 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 82, 3, 'Групи користувачів');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 82 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 82, 4, 'Grupos de usuarios');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 83 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 83, 1, 'Active users');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 83 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 83, 2, 'Активные пользователи');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 83 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 83, 3, 'Активні користувачі');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 83 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 83, 4, 'Usuarios activos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 84 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 84, 1, 'Operation log');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 84 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 84, 2, 'Журнал операций');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 84 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 84, 3, 'Журнал операцій');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 84 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 84, 4, 'Registro de operaciones');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 85 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 85, 1, 'Recycle bin');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 85 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 85, 2, 'Корзина');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 85 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 85, 3, 'Кошик');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 85 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 85, 4, 'Papelera');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 86 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 86, 1, 'Databases');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 86 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 86, 2, 'Базы данных');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 86 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 86, 3, 'Бази даних');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 86 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 86, 4, 'Bases de datos');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 87 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 87, 1, 'SQL console');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 87 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 87, 2, 'SQL-консоль');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 87 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 87, 3, 'SQL-консоль');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 87 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 87, 4, 'Consola SQL');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 88 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 88, 1, 'Settings');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 88 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 88, 2, 'Настройки');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 88 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 88, 3, 'Налаштування');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 88 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 88, 4, 'Configuración');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 48 and t.langid = 1
  when not matched then insert (treeid, id, langid, name) values (1, 48, 1, 'Web shops');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 48 and t.langid = 2
  when not matched then insert (treeid, id, langid, name) values (1, 48, 2, 'Интернет-магазины');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 48 and t.langid = 3
  when not matched then insert (treeid, id, langid, name) values (1, 48, 3, 'Інтернет-магазини');
merge into usertreenames t using rdb$database on t.treeid = 1 and t.id = 48 and t.langid = 4
  when not matched then insert (treeid, id, langid, name) values (1, 48, 4, 'Tiendas web');

/* The first builds with the tree named the stock and reference-book roots
   otherwise in Spanish: where those names stand unchanged they become the
   sections' names. */
update functionnames set name = 'Almacén' where funid = 36 and langid = 4 and name = 'Existencias';
update usertreenames set name = 'Almacén' where treeid = 1 and id = 40 and langid = 4 and name = 'Existencias';
update usertreenames set name = 'Catálogos' where treeid = 1 and id = 8 and langid = 4 and name = 'Tablas de referencia';

/* Every node of the navigation tree shows a picture: a node still without one
   takes the picture the template gives it, and a picture already there stays. */
update usertree set imageindex = 51 where treeid = 1 and id = 22 and imageindex is null;
update usertree set imageindex = 62 where treeid = 1 and id = 23 and imageindex is null;
update usertree set imageindex = 310 where treeid = 1 and id = 24 and imageindex is null;
update usertree set imageindex = 127 where treeid = 1 and id = 25 and imageindex is null;
update usertree set imageindex = 128 where treeid = 1 and id = 26 and imageindex is null;
update usertree set imageindex = 133 where treeid = 1 and id = 27 and imageindex is null;
update usertree set imageindex = 190 where treeid = 1 and id = 33 and imageindex is null;
update usertree set imageindex = 311 where treeid = 1 and id = 34 and imageindex is null;
update usertree set imageindex = 112 where treeid = 1 and id = 38 and imageindex is null;
update usertree set imageindex = 312 where treeid = 1 and id = 39 and imageindex is null;
update usertree set imageindex = 313 where treeid = 1 and id = 44 and imageindex is null;
update usertree set imageindex = 314 where treeid = 1 and id = 51 and imageindex is null;
update usertree set imageindex = 315 where treeid = 1 and id = 52 and imageindex is null;
update usertree set imageindex = 169 where treeid = 1 and id = 53 and imageindex is null;
update usertree set imageindex = 316 where treeid = 1 and id = 56 and imageindex is null;
update usertree set imageindex = 316 where treeid = 1 and id = 57 and imageindex is null;
update usertree set imageindex = 317 where treeid = 1 and id = 107 and imageindex is null;
update usertree set imageindex = 306 where treeid = 1 and id = 40 and imageindex is null;
update usertree set imageindex = 98 where treeid = 1 and id = 47 and imageindex is null;
update usertree set imageindex = 125 where treeid = 1 and id = 49 and imageindex is null;
update usertree set imageindex = 318 where treeid = 1 and id = 54 and imageindex is null;
update usertree set imageindex = 98 where treeid = 1 and id = 67 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 35 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 36 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 37 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 41 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 42 and imageindex is null;
update usertree set imageindex = 307 where treeid = 1 and id = 43 and imageindex is null;
update usertree set imageindex = 319 where treeid = 1 and id = 9 and imageindex is null;
update usertree set imageindex = 33 where treeid = 1 and id = 10 and imageindex is null;
update usertree set imageindex = 320 where treeid = 1 and id = 11 and imageindex is null;
update usertree set imageindex = 321 where treeid = 1 and id = 12 and imageindex is null;
update usertree set imageindex = 322 where treeid = 1 and id = 13 and imageindex is null;
update usertree set imageindex = 317 where treeid = 1 and id = 14 and imageindex is null;
update usertree set imageindex = 323 where treeid = 1 and id = 15 and imageindex is null;
update usertree set imageindex = 324 where treeid = 1 and id = 16 and imageindex is null;
update usertree set imageindex = 325 where treeid = 1 and id = 17 and imageindex is null;
update usertree set imageindex = 167 where treeid = 1 and id = 18 and imageindex is null;
update usertree set imageindex = 50 where treeid = 1 and id = 19 and imageindex is null;
update usertree set imageindex = 18 where treeid = 1 and id = 58 and imageindex is null;
update usertree set imageindex = 14 where treeid = 1 and id = 59 and imageindex is null;
update usertree set imageindex = 14 where treeid = 1 and id = 60 and imageindex is null;
update usertree set imageindex = 132 where treeid = 1 and id = 64 and imageindex is null;
update usertree set imageindex = 132 where treeid = 1 and id = 65 and imageindex is null;
update usertree set imageindex = 326 where treeid = 1 and id = 66 and imageindex is null;
update usertree set imageindex = 185 where treeid = 1 and id = 68 and imageindex is null;
update usertree set imageindex = 185 where treeid = 1 and id = 69 and imageindex is null;
update usertree set imageindex = 198 where treeid = 1 and id = 81 and imageindex is null;
update usertree set imageindex = 18 where treeid = 1 and id = 82 and imageindex is null;
update usertree set imageindex = 20 where treeid = 1 and id = 83 and imageindex is null;
update usertree set imageindex = 327 where treeid = 1 and id = 84 and imageindex is null;
update usertree set imageindex = 5 where treeid = 1 and id = 85 and imageindex is null;
update usertree set imageindex = 328 where treeid = 1 and id = 86 and imageindex is null;
update usertree set imageindex = 329 where treeid = 1 and id = 87 and imageindex is null;
update usertree set imageindex = 330 where treeid = 1 and id = 88 and imageindex is null;

/* The names of the forms of payment in the four languages. */
merge into paytypenames t using rdb$database on t.ptypeid = 1 and t.langid = 1
  when not matched then insert (ptypeid, langid, name) values (1, 1, 'Cash');
merge into paytypenames t using rdb$database on t.ptypeid = 1 and t.langid = 2
  when not matched then insert (ptypeid, langid, name) values (1, 2, 'Наличный расчёт');
merge into paytypenames t using rdb$database on t.ptypeid = 1 and t.langid = 3
  when not matched then insert (ptypeid, langid, name) values (1, 3, 'Готівковий розрахунок');
merge into paytypenames t using rdb$database on t.ptypeid = 1 and t.langid = 4
  when not matched then insert (ptypeid, langid, name) values (1, 4, 'Efectivo');
merge into paytypenames t using rdb$database on t.ptypeid = 2 and t.langid = 1
  when not matched then insert (ptypeid, langid, name) values (2, 1, 'Cashless');
merge into paytypenames t using rdb$database on t.ptypeid = 2 and t.langid = 2
  when not matched then insert (ptypeid, langid, name) values (2, 2, 'Безналичный расчёт');
merge into paytypenames t using rdb$database on t.ptypeid = 2 and t.langid = 3
  when not matched then insert (ptypeid, langid, name) values (2, 3, 'Безготівковий розрахунок');
merge into paytypenames t using rdb$database on t.ptypeid = 2 and t.langid = 4
  when not matched then insert (ptypeid, langid, name) values (2, 4, 'Transferencia bancaria');
