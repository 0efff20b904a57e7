/* The keys of the tables whose new rows take their ids from the application
   server (db/tables/TableKeys.tsv). The server writes each block of keys it
   hands to a session of a user into keyblocks on that session's attachment;
   a new row that such a session writes must carry a key of one of its blocks,
   so that no session takes the keys of another or runs ahead of the counter.
   The administrator's sessions, and tools that connect directly, tell the
   database no user (VT_USERID) or user 0 and are not held. */

create global temporary table keyblocks (
  counter varchar(63) not null,
  firstid integer not null,
  lastid integer not null,
  constraint pk_keyblocks primary key (counter, firstid)
) on commit preserve rows;

create exception e_key_not_given 'Key @1 of @2 was not given to this session';

set term ^ ;

/* Refuses key akey of counter acounter unless the session was given it. No
   key (the money movement of a payment that has none) takes nothing. */
create procedure sp_key_given (acounter varchar(63), akey integer) as
declare sessionuser varchar(16);
begin
  sessionuser = rdb$get_context('USER_SESSION', 'VT_USERID');
  if (akey is not null and sessionuser is not null and sessionuser <> '0'
      and not exists (select 1 from keyblocks b
                      where b.counter = :acounter and b.firstid <= :akey and b.lastid >= :akey)) then
    exception e_key_not_given using (akey, acounter);
end^

create trigger trg_accounttype_typeid_given for accounttype active before insert position 0 as
begin
  execute procedure sp_key_given('accounttype.typeid', new.typeid);
end^

create trigger trg_agentaccount_accid_given for agentaccount active before insert position 0 as
begin
  execute procedure sp_key_given('agentaccount.accid', new.accid);
end^

create trigger trg_agentpersons_personid_given for agentpersons active before insert position 0 as
begin
  execute procedure sp_key_given('agentpersons.personid', new.personid);
end^

create trigger trg_banks_bankid_given for banks active before insert position 0 as
begin
  execute procedure sp_key_given('banks.bankid', new.bankid);
end^

create trigger trg_bankspersons_personid_given for bankspersons active before insert position 0 as
begin
  execute procedure sp_key_given('bankspersons.personid', new.personid);
end^

create trigger trg_cashdesks_cashid_given for cashdesks active before insert position 0 as
begin
  execute procedure sp_key_given('cashdesks.cashid', new.cashid);
end^

create trigger trg_chargetype_ctypeid_given for chargetype active before insert position 0 as
begin
  execute procedure sp_key_given('chargetype.ctypeid', new.ctypeid);
end^

create trigger trg_countries_cid_given for countries active before insert position 0 as
begin
  execute procedure sp_key_given('countries.cid', new.cid);
end^

create trigger trg_currency_currid_given for currency active before insert position 0 as
begin
  execute procedure sp_key_given('currency.currid', new.currid);
end^

create trigger trg_currencyrate_rateid_given for currencyrate active before insert position 0 as
begin
  execute procedure sp_key_given('currencyrate.rateid', new.rateid);
end^

create trigger trg_disccardgrp_grpid_given for disccardgrp active before insert position 0 as
begin
  execute procedure sp_key_given('disccardgrp.grpid', new.grpid);
end^

create trigger trg_disccards_cardid_given for disccards active before insert position 0 as
begin
  execute procedure sp_key_given('disccards.cardid', new.cardid);
end^

create trigger trg_equiptype_etypeid_given for equiptype active before insert position 0 as
begin
  execute procedure sp_key_given('equiptype.etypeid', new.etypeid);
end^

create trigger trg_expprofile_expid_given for expprofile active before insert position 0 as
begin
  execute procedure sp_key_given('expprofile.expid', new.expid);
end^

create trigger trg_kaaddr_addrid_given for kaaddr active before insert position 0 as
begin
  execute procedure sp_key_given('kaaddr.addrid', new.addrid);
end^

create trigger trg_kagent_kaid_given for kagent active before insert position 0 as
begin
  execute procedure sp_key_given('kagent.kaid', new.kaid);
end^

create trigger trg_materials_matid_given for materials active before insert position 0 as
begin
  execute procedure sp_key_given('materials.matid', new.matid);
end^

create trigger trg_matgroup_grpid_given for matgroup active before insert position 0 as
begin
  execute procedure sp_key_given('matgroup.grpid', new.grpid);
end^

create trigger trg_measures_mid_given for measures active before insert position 0 as
begin
  execute procedure sp_key_given('measures.mid', new.mid);
end^

create trigger trg_paydoc_operid_given for paydoc active before insert position 0 as
begin
  execute procedure sp_key_given('paydoc.operid', new.operid);
end^

create trigger trg_paydoc_paydocid_given for paydoc active before insert position 0 as
begin
  execute procedure sp_key_given('paydoc.paydocid', new.paydocid);
end^

create trigger trg_plcols_colid_given for plcols active before insert position 0 as
begin
  execute procedure sp_key_given('plcols.colid', new.colid);
end^

create trigger trg_plrows_pldetid_given for plrows active before insert position 0 as
begin
  execute procedure sp_key_given('plrows.pldetid', new.pldetid);
end^

create trigger trg_pricelist_plid_given for pricelist active before insert position 0 as
begin
  execute procedure sp_key_given('pricelist.plid', new.plid);
end^

create trigger trg_pricetypes_ptypeid_given for pricetypes active before insert position 0 as
begin
  execute procedure sp_key_given('pricetypes.ptypeid', new.ptypeid);
end^

create trigger trg_serials_sid_given for serials active before insert position 0 as
begin
  execute procedure sp_key_given('serials.sid', new.sid);
end^

create trigger trg_services_svcid_given for services active before insert position 0 as
begin
  execute procedure sp_key_given('services.svcid', new.svcid);
end^

create trigger trg_taxes_taxid_given for taxes active before insert position 0 as
begin
  execute procedure sp_key_given('taxes.taxid', new.taxid);
end^

create trigger trg_taxwb_twbid_given for taxwb active before insert position 0 as
begin
  execute procedure sp_key_given('taxwb.twbid', new.twbid);
end^

create trigger trg_taxwbdet_twbdetid_given for taxwbdet active before insert position 0 as
begin
  execute procedure sp_key_given('taxwbdet.twbdetid', new.twbdetid);
end^

create trigger trg_usergroups_grpid_given for usergroups active before insert position 0 as
begin
  execute procedure sp_key_given('usergroups.grpid', new.grpid);
end^

create trigger trg_users_userid_given for users active before insert position 0 as
begin
  execute procedure sp_key_given('users.userid', new.userid);
end^

create trigger trg_warehouse_wid_given for warehouse active before insert position 0 as
begin
  execute procedure sp_key_given('warehouse.wid', new.wid);
end^

create trigger trg_warrantydocs_wdocid_given for warrantydocs active before insert position 0 as
begin
  execute procedure sp_key_given('warrantydocs.wdocid', new.wdocid);
end^

create trigger trg_waybilldet_posid_given for waybilldet active before insert position 0 as
begin
  execute procedure sp_key_given('positions', new.posid);
end^

create trigger trg_waybilllist_wbillid_given for waybilllist active before insert position 0 as
begin
  execute procedure sp_key_given('waybilllist.wbillid', new.wbillid);
end^

create trigger trg_waybillsvc_posid_given for waybillsvc active before insert position 0 as
begin
  execute procedure sp_key_given('positions', new.posid);
end^

set term ; ^
