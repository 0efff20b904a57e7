// The code of a database (procedures, functions, triggers, views) made again
// from a script, on a database whose code is older: other parameter lists,
// objects that depend on each other, an object the script no longer makes.

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/DatabaseCode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The terminator changes to ^ because the bodies contain semicolons. The objects lean on each
// other: v_named on v_items, sp_report on sp_count and fn_twice, trg_items_gone on sp_gone.
// Firebird does not drop an object that another still uses, so a replacement has to mind these
// ties. The table and its two rows are made here alone; the newer script holds nothing but code.
const QString OlderCode = QStringLiteral(R"sql(
create table items (id integer not null primary key, name varchar(40), price integer);
insert into items values (1, 'nails', 3);
insert into items values (2, 'screws', 5);
create view v_items (id, name) as select id, name from items;
create view v_named (name, shout) as select name, upper(name) from v_items;
set term ^ ;
create function fn_twice (x integer) returns integer as begin return 2 * x; end^
create procedure sp_count returns (n integer) as begin select count(*) from v_items into :n; suspend; end^
create procedure sp_report returns (n integer) as
begin
  select n from sp_count into :n;
  n = fn_twice(n);
  suspend;
end^
create procedure sp_gone as begin exit; end^
create trigger trg_items_name for items active before insert as begin new.name = upper(new.name); end^
create trigger trg_items_gone for items active before update as begin execute procedure sp_gone; end^
set term ; ^
)sql");

// The newer code: sp_count takes a price and answers more, and the view it
// reads has another column, sp_gone and its trigger are gone, and the name
// trigger is made inactive.
const QString NewerCode = QStringLiteral(R"sql(
set term ^ ;
create function fn_twice (x integer) returns integer as begin return 2 * x; end^
create view v_items (id, name, price) as select id, name, price from items^
create view v_named (name, shout) as select name, upper(name) || '!' from v_items^
create procedure sp_count (minprice integer) returns (n integer, total integer) as
begin
  select count(*), sum(price) from v_items where price >= :minprice into :n, :total;
  suspend;
end^
create procedure sp_report returns (n integer) as
begin
  select total from sp_count(0) into :n;
  n = fn_twice(n);
  suspend;
end^
create trigger trg_items_name for items active before insert as begin new.name = upper(new.name); end^
alter trigger trg_items_name inactive^
)sql");

class DatabaseCodeRenewal : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from a new file with the
    // older code.
    DatabaseCodeRenewal()
    {
        fb::ConnectParams params;
        params.database = m_folder.filePath(QStringLiteral("code.fdb"));
        m_database = fb::Attachment::create(params);
        fb::runScript(m_database, OlderCode);
    }

    // The commit is reached only when the whole script went through. An exception leaves with the
    // transaction uncommitted, and the older code must then still be there.
    void replace(const QString &script)
    {
        fb::Transaction transaction(m_database);
        replaceDatabaseCode(transaction, script);
        transaction.commit();
    }

    // Reads the first cell of the first row; no rows give a null, which toInt() turns into 0. A
    // new transaction each time sees what replace() has committed.
    QVariant scalar(const QString &sql)
    {
        fb::Transaction transaction(m_database);
        return fb::Statement(transaction, sql).execute({}).rows.value(0).value(0);
    }

    // Every object of the code by kind and name, with its source.
    QStringList code()
    {
        // Views are the relations with a view_blr, and the system flag keeps Firebird's own
        // objects out. Of a procedure only the body is compared, not its parameters, so those are
        // checked by a query of their own.
        fb::Transaction transaction(m_database);
        QStringList objects;
        const DataPacket rows = fb::Statement(transaction, QStringLiteral(
            "select 'trigger ' || trim(rdb$trigger_name) || ' ' || coalesce(rdb$trigger_inactive, 0), rdb$trigger_source "
            "from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
            "union all select 'procedure ' || trim(rdb$procedure_name), rdb$procedure_source from rdb$procedures "
            "where coalesce(rdb$system_flag, 0) = 0 "
            "union all select 'function ' || trim(rdb$function_name), rdb$function_source from rdb$functions "
            "where coalesce(rdb$system_flag, 0) = 0 "
            "union all select 'view ' || trim(rdb$relation_name), rdb$view_source from rdb$relations "
            "where rdb$view_blr is not null and coalesce(rdb$system_flag, 0) = 0")).execute({});
        for (const DataRow &row : rows.rows)
            objects.append(row.value(0).toString() + u'|' + row.value(1).toString());
        // The union promises no order, so the list is sorted before two readings are compared.
        objects.sort();
        return objects;
    }

    QTemporaryDir m_folder;
    fb::Attachment m_database;
};

TEST_F(DatabaseCodeRenewal, TheScriptsCodeTakesThePlaceOfTheDatabases)
{
    replace(NewerCode);

    // The prices 3 and 5 make a total of 8, and fn_twice makes that 16. The older code would count
    // 2 rows and answer 4.
    EXPECT_EQ(scalar(QStringLiteral("select n from sp_report")).toInt(), 16);
    // The three are minprice, n and total; the older sp_count had n alone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$procedure_name = 'SP_COUNT'"))
                  .toInt(),
              3);
    EXPECT_EQ(scalar(QStringLiteral("select list(trim(rdb$procedure_name)) from rdb$procedures")).toString(),
              "SP_COUNT,SP_REPORT")
        << "what the script does not make is gone";
    // The 1 marks an inactive trigger. The list also shows that trg_items_gone is no longer there.
    EXPECT_EQ(scalar(QStringLiteral("select list(trim(rdb$trigger_name) || ':' || rdb$trigger_inactive) from rdb$triggers "
                                    "where coalesce(rdb$system_flag, 0) = 0"))
                  .toString(),
              "TRG_ITEMS_NAME:1")
        << "the trigger the script makes inactive stays so";

    const QStringList once = code();
    // This time the code to be replaced is the newer one, with its changed parameters and the
    // inactive trigger.
    replace(NewerCode);
    EXPECT_EQ(code(), once) << "made again over itself, the code stays the same";
}

TEST_F(DatabaseCodeRenewal, AFailingStatementLeavesTheOlderCode)
{
    const QStringList older = code();
    try {
        // NewerCode leaves the terminator at ^, so one more statement can be appended. It fails
        // last, on a table that does not exist, when all the rest has already been made again and
        // has to be undone.
        replace(NewerCode + QStringLiteral("create procedure sp_broken as begin insert into nowhere values (1); end^"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        // Firebird turns unquoted names into capitals, hence NOWHERE.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("NOWHERE"))) << e.what();
    }
    EXPECT_EQ(code(), older);
}

TEST_F(DatabaseCodeRenewal, ATableThatUsesTheCodeIsNamedAndKeepsIt)
{
    // A computed column ties the table to fn_twice. The script does not make tables again, so the
    // function cannot be taken away, although the script holds the very same one.
    fb::runScript(m_database, QStringLiteral("alter table items add doubled computed by (fn_twice(price));"));
    const QStringList older = code();
    try {
        replace(NewerCode);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        // The message has to name both the function and the column that holds on to it, so that a
        // reader knows which table is in the way.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("FN_TWICE (used by ITEMS.DOUBLED)"))) << e.what();
    }
    EXPECT_EQ(code(), older);
}

} // namespace
