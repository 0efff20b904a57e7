/*
 * Makes the console's database user and the grants it lacks. The grants come from one PSQL block
 * that walks the system tables and runs a grant where rdb$user_privileges has no matching row, so
 * objects already covered are left alone. Views and tables with a trigger whose source mentions
 * e_wmat_kept get select alone; other tables get writes too. The triggers, procedures and
 * functions that depend on such a kept table are granted its writes themselves, so the console
 * changes it through them.
 */
#include "server/session/ConsoleAccount.h"

#include "platform/fb/FbTransaction.h"
#include "server/ServerScript.h"

namespace {

// The kept figures are the tables that refuse a writer who is not the stock's
// own; what reads or writes one of them (a routine or trigger) may write it.
const QString GrantsLacking = QStringLiteral(R"(execute block as
declare name varchar(63);
declare quoted varchar(130);
declare isview boolean;
declare iskept boolean;
declare kind smallint;
declare grantee varchar(63);
begin
  for select trim(r.rdb$relation_name), r.rdb$view_blr is not null from rdb$relations r
      where coalesce(r.rdb$system_flag, 0) = 0
      into :name, :isview do
  begin
    quoted = '"' || replace(name, '"', '""') || '"';
    iskept = exists (select 1 from rdb$triggers t
                     where t.rdb$relation_name = :name and t.rdb$trigger_source containing 'e_wmat_kept');
    if (not exists (select 1 from rdb$user_privileges p
                    where p.rdb$user = 'VT_CONSOLE' and p.rdb$user_type = 8 and p.rdb$relation_name = :name
                      and p.rdb$privilege = 'S')) then
      execute statement 'grant select on ' || quoted || ' to user vt_console';
    if (not isview and not iskept
        and not exists (select 1 from rdb$user_privileges p
                        where p.rdb$user = 'VT_CONSOLE' and p.rdb$user_type = 8 and p.rdb$relation_name = :name
                          and p.rdb$privilege = 'D')) then
      execute statement 'grant insert, update, delete, references on ' || quoted || ' to user vt_console';
  end
  for select trim(o.name), o.kind from (
        select p.rdb$procedure_name as name, 5 as kind from rdb$procedures p
        where coalesce(p.rdb$system_flag, 0) = 0 and p.rdb$package_name is null
        union all select f.rdb$function_name, 15 from rdb$functions f
        where coalesce(f.rdb$system_flag, 0) = 0 and f.rdb$package_name is null
        union all select g.rdb$generator_name, 14 from rdb$generators g where coalesce(g.rdb$system_flag, 0) = 0
        union all select e.rdb$exception_name, 7 from rdb$exceptions e where coalesce(e.rdb$system_flag, 0) = 0) o
      where not exists (select 1 from rdb$user_privileges u
                        where u.rdb$user = 'VT_CONSOLE' and u.rdb$user_type = 8
                          and u.rdb$relation_name = o.name and u.rdb$object_type = o.kind)
      into :name, :kind do
    execute statement 'grant ' || decode(kind, 5, 'execute on procedure', 15, 'execute on function',
                                         14, 'usage on sequence', 'usage on exception')
                      || ' "' || replace(name, '"', '""') || '" to user vt_console';
  for select o.kind, o.name from (
        select 'table' as kind, 'SQL$TABLES' as name from rdb$database
        union all select 'view', 'SQL$VIEWS' from rdb$database
        union all select 'procedure', 'SQL$PROCEDURES' from rdb$database
        union all select 'function', 'SQL$FUNCTIONS' from rdb$database
        union all select 'package', 'SQL$PACKAGES' from rdb$database
        union all select 'sequence', 'SQL$GENERATORS' from rdb$database
        union all select 'exception', 'SQL$EXCEPTIONS' from rdb$database
        union all select 'domain', 'SQL$DOMAINS' from rdb$database) o
      where not exists (select 1 from rdb$user_privileges u
                        where u.rdb$user = 'VT_CONSOLE' and u.rdb$user_type = 8 and u.rdb$privilege = 'C'
                          and u.rdb$relation_name = o.name)
      into :grantee, :name do
    execute statement 'grant create ' || grantee || ' to user vt_console';
  for select distinct trim(d.rdb$dependent_name), d.rdb$dependent_type, trim(d.rdb$depended_on_name)
      from rdb$dependencies d
      where d.rdb$depended_on_type = 0 and d.rdb$dependent_type in (2, 5, 15)
        and exists (select 1 from rdb$triggers t
                    where t.rdb$relation_name = d.rdb$depended_on_name
                      and t.rdb$trigger_source containing 'e_wmat_kept')
        and not exists (select 1 from rdb$user_privileges u
                        where u.rdb$user = d.rdb$dependent_name and u.rdb$user_type = d.rdb$dependent_type
                          and u.rdb$relation_name = d.rdb$depended_on_name and u.rdb$privilege = 'D')
      into :grantee, :kind, :name do
    execute statement 'grant insert, update, delete on "' || replace(name, '"', '""') || '" to '
                      || decode(kind, 2, 'trigger', 5, 'procedure', 'function')
                      || ' "' || replace(grantee, '"', '""') || '"';
end)");

// A quoted literal of the text, for a statement that takes no parameters.
QString sqlLiteral(QString text)
{
    // Doubling the quotes keeps the text one literal: o'k becomes 'o''k'.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// Can be run again on the same database: "create or alter" accepts a user that exists, and the
// block passes over grants already there.
void prepareConsoleUser(fb::Attachment &owner, bool onServer, const QString &password)
{
    // Without a server no account is made, but the grants below still run: Firebird grants to a
    // user name without asking for an account behind it.
    if (onServer) {
        // The user has a transaction of its own because Firebird carries out user statements at
        // commit. If the grants fail afterwards, the account and its new password stay.
        fb::Transaction transaction(owner);
        // Passing both values to one arg call fills the places in a single pass. With chained
        // calls, a "%2" inside an earlier value would be replaced as well.
        executeDirectly(transaction,
                        QStringLiteral("create or alter user %1 password %2").arg(ConsoleUser, sqlLiteral(password)));
        transaction.commit();
    }
    // A table's writes are judged by the delete privilege alone: where that is present, insert,
    // update and references are not granted again. Revoking one of those by itself is therefore
    // not undone here.
    fb::Transaction transaction(owner);
    // Run as it stands: its variables are no parameters.
    executeDirectly(transaction, GrantsLacking);
    // The new grants count for other attachments from this commit on; an error in the block skips
    // it.
    transaction.commit();
}
