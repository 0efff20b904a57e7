/* Contract lines take their ids from a sequence of their own, started past
   the lines already stored. */
execute block as
begin
  if (not exists (select 1 from rdb$generators g where g.rdb$generator_name = 'GEN_CONTRDET')) then
    execute statement 'create sequence gen_contrdet'^
end;

execute block as
declare last integer^
begin
  select coalesce(max(cdid), 0) from contrdet into :last^
  execute procedure sp_seq_past('GEN_CONTRDET', :last)^
end;

create or alter trigger trg_contrdet_id for contrdet active before insert position 0 as
begin
  if (new.cdid is null) then
    new.cdid = next value for gen_contrdet^
  else
    execute procedure sp_seq_past('GEN_CONTRDET', new.cdid)^
end;

create or alter exception e_contract_status 'Contract @1 cannot change from status @2 to @3';

create or alter trigger trg_contracts_status for contracts active before update position 0 as
begin
  if (new.checked is distinct from old.checked) then
  begin
    if (not ((old.checked = 0 and new.checked = 1)
          or (old.checked = 1 and new.checked in (0, 2, 3))
          or (old.checked in (2, 3) and new.checked = 1))
        or (new.checked = 0 and exists (select 1 from docsrel l where l.rdocid = old.docid))
        or (new.checked = 3 and not exists (
              select 1 from v_contracts v
              where v.docid = old.docid and round(coalesce(v.rest, 0), 2) = 0
                and round(coalesce(v.summrest, 0), 2) = 0
                and round(v.paidsumm, 2) = -round(v.shippedsumm, 2)))) then
      exception e_contract_status using (old.docid, old.checked, new.checked)^
  end
end;
