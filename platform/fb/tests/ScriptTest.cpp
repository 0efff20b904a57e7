/*
 * Exercises fb::runScript through the rows that scripts leave in an items table: how statements
 * are split, how set term and commit are handled, and what a failure reports. Each test builds its
 * own scratch database and reads the names back with namesIn. Run on an attachment, a script keeps
 * what ran before a failure; run on a transaction, it leaves the commit to the caller.
 */
#include "ScratchDatabase.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <gtest/gtest.h>
#include <ibase.h>

namespace {

QStringList namesIn(ScratchDatabase &database)
{
    // The derived table puts the rows in id order before list() joins them into one cell, so a
    // single scalar read covers the table.
    const QVariant names =
        database.scalar(QStringLiteral("select list(name, '|') from (select name from items order by id)"));
    // An empty table makes list() return null, which turns into an empty string and, with empty
    // parts skipped, an empty list.
    return names.toString().split(u'|', Qt::SkipEmptyParts);
}

TEST(ScriptTest, TerminatorsInsideLiteralsIdentifiersAndCommentsDoNotSplit)
{
    // The doubled ;; holds an empty statement and the script ends in a bare comment. Both must be
    // passed over, because an error would leave the constructor and fail the test.
    ScratchDatabase database(QStringLiteral(R"sql(
        create table items (id integer, name varchar(40), "odd;name" integer);
        -- a comment; with a terminator
        insert into items (id, name) values (1, 'a;b');
        /* a block; comment
           over lines; */
        insert into items (id, name, "odd;name") values (2, 'it''s;', 0);;
        insert into items (id, name) values (3, '--;') -- trailing; comment
        ;
        -- the end, without a terminator; after it
    )sql"));
    EXPECT_EQ(namesIn(database), (QStringList{"a;b", "it's;", "--;"}));
}

TEST(ScriptTest, SetTermChangesTheTerminatorInAnyCase)
{
    // The procedure body has semicolons of its own, so it stays whole only while !! is the
    // terminator. The last statement has no terminator and must still run.
    ScratchDatabase database(QStringLiteral(R"sql(
        create table items (id integer, name varchar(40));
        SET TERM !! ;
        create procedure add_item (id integer, name varchar(40)) as
        begin
          insert into items (id, name) values (:id, :name);
        end!!
        set term ; !!
        execute procedure add_item(1, 'one');
        Set Term ^;
        execute block as
        begin
          execute procedure add_item(2, 'two;');
        end^
        set term ;^
        execute procedure add_item(3, 'three')
    )sql"));
    EXPECT_EQ(namesIn(database), (QStringList{"one", "two;", "three"}));
}

TEST(ScriptTest, CommitStatementsOnlyCommit)
{
    ScratchDatabase database(QStringLiteral(
        "create table items (id integer, name varchar(40));\ncommit;\n"
        "insert into items values (1, 'x');\nCOMMIT WORK;\ninsert into items values (2, 'y');"));
    EXPECT_EQ(namesIn(database), (QStringList{"x", "y"}));
}

TEST(ScriptTest, FailureNamesTheStatementAndKeepsWhatRanBefore)
{
    ScratchDatabase database(QStringLiteral("create table items (id integer, name varchar(40));"));
    const QString script = QStringLiteral(
        "insert into items values (1, 'kept');\n"
        "-- the next one fails\n"
        "\n"
        "insert into nowhere\n"
        "  values (2, 'lost');\n"
        "insert into items values (3, 'never');\n");
    try {
        fb::runScript(database.attachment(), script);
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("statement 2"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 4"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("insert into nowhere"))) << e.what();
        // Upper case comes from the engine, which folds unquoted identifiers; the lower-case text
        // checked above is the script's own.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOWHERE"))) << e.what();
        EXPECT_TRUE(e.hasCode(isc_dsql_relation_err)) << e.what();
    }
    EXPECT_EQ(namesIn(database), (QStringList{"kept"}));
}

TEST(ScriptTest, AScriptRunInATransactionKeepsNothingWithoutItsCommit)
{
    ScratchDatabase database(QStringLiteral("create table items (id integer, name varchar(40));"));
    const QString statements = QStringLiteral(
        "set term ^ ;\n"
        "execute block as begin insert into items values (1, 'one'); end^\n"
        "set term ; ^\n"
        "insert into items values (2, 'two');\n");
    {
        // Leaving the block without a commit rolls this transaction back, undoing the two inserts
        // that succeeded before the failure.
        fb::Transaction transaction(database.attachment());
        try {
            fb::runScript(transaction, statements + QStringLiteral("insert into nowhere values (3, 'three');"));
            // ADD_FAILURE, unlike FAIL, does not return, so the check after the block still runs.
            ADD_FAILURE() << "no error";
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("at line 5"))) << e.what();
        }
    }
    EXPECT_TRUE(namesIn(database).isEmpty()) << "the caller's transaction was rolled back";

    fb::Transaction transaction(database.attachment());
    fb::runScript(transaction, statements);
    // namesIn reads in a transaction of its own, so it sees committed rows only.
    EXPECT_TRUE(namesIn(database).isEmpty()) << "other transactions see nothing before the commit";
    transaction.commit();
    EXPECT_EQ(namesIn(database), (QStringList{"one", "two"}));
}

} // namespace
