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
