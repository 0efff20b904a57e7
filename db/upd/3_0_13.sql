execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'PAYTYPENAMES')) then
    execute statement 'create table paytypenames (
      ptypeid d_id not null,
      langid d_id not null,
      name varchar(48) not null,
      constraint pk_paytypenames primary key (ptypeid, langid),
      constraint fk_paytypenames_paytype foreign key (ptypeid) references paytype (ptypeid) on delete cascade,
      constraint fk_paytypenames_languages foreign key (langid) references languages (langid) on delete cascade
    )'^
end;
