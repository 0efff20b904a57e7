/*
 * Checks how a server script is cut into statements and how it is run against a real Firebird
 * database. The splitting cases compare text and flags only, without a connection. The running
 * cases create a database in a temporary folder, pass scripts to ExecScript and then read the
 * table in a separate transaction, so they see what was committed. Together they fix the rule that
 * a script succeeds or is rolled back as a whole, except for statements marked as allowed to fail.
 */
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/ServerScript.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *script;
    QList<ServerScriptStatement> statements;
};

class ScriptSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(ScriptSplit, CutsAtEverySemicolon)
{
    EXPECT_EQ(splitServerScript(QString::fromUtf8(GetParam().script)), GetParam().statements);
}

// A caret stands for a semicolon inside a statement: "exit^ end" stays in one piece and comes out
// as "exit; end". Blank pieces are dropped. The !NOERR! mark is read in either case and covers its
// own piece only, so in "!NOERR!;x" the mark vanishes with its empty piece and x is unmarked.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptSplit,
    ::testing::Values(
        SplitCase{"insert into t values (1); insert into t values (2);\r\n insert into t values (3);",
                  {{"insert into t values (1)"}, {"insert into t values (2)"}, {"insert into t values (3)"}}},
        SplitCase{"create procedure p as begin exit^ end", {{"create procedure p as begin exit; end"}}},
        SplitCase{"  ;\n; ;", {}},
        SplitCase{"!NOERR! drop table gone; !noerr!drop table other", {{"drop table gone", true}, {"drop table other", true}}},
        SplitCase{"!NOERR!;x", {{"x"}}},
        // The format does not look into literals.
        SplitCase{"insert into t values ('a;b')", {{"insert into t values ('a"}, {"b')"}}}));

class ScriptRun : public ::testing::Test
{
protected:
    ScriptRun()
    {
        fb::ConnectParams params;
        params.database = folder.filePath(QStringLiteral("script.fdb"));
        database = fb::Attachment::create(params);
        // The table is made with fb::runScript and not with ExecScript, so the set-up does not
        // depend on the function being tested.
        fb::runScript(database, QStringLiteral("create table t (id integer not null primary key, v integer);"));
    }

    QList<int> ids()
    {
        fb::Transaction transaction(database);
        QList<int> result;
        for (const DataRow &row : fb::Statement(transaction, QStringLiteral("select id from t order by id")).execute({}).rows)
            result.append(row.value(0).toInt());
        return result;
    }

    // The path passed here is not the real database file; it is the label that the tests expect
    // back in the error text.
    bool run(const QString &script)
    {
        return ExecScript(database, QStringLiteral("/db/script.fdb"), script, errText);
    }

    // Declared before the attachment and therefore destroyed after it, so the database is no
    // longer held when the folder is deleted.
    QTemporaryDir folder;
    fb::Attachment database;
    QString errText;
};

TEST_F(ScriptRun, RunsEveryStatementInOneTransaction)
{
    EXPECT_TRUE(run(QStringLiteral("insert into t (id) values (1); insert into t (id) values (2);"
                                   "insert into t (id) values (3);")));
    EXPECT_EQ(errText, QString());
    EXPECT_EQ(ids(), QList<int>({1, 2, 3}));
}

TEST_F(ScriptRun, AFailingStatementRollsBackTheStatementsBeforeIt)
{
    // The first insert is valid, so an empty table afterwards shows that it was undone along with
    // the failure.
    EXPECT_FALSE(run(QStringLiteral("insert into t (id) values (1); insert into nowhere values (2); insert into t (id) values (3)")));
    EXPECT_TRUE(errText.startsWith(QStringLiteral("ExecSript:  DB \"/db/script.fdb\" SQL: \"insert into nowhere values (2)\"\r\n"
                                                  "Error text is: ")))
        << errText.toStdString();
    EXPECT_EQ(ids(), QList<int>());
}

TEST_F(ScriptRun, AFailureAllowedByRequestLetsTheRestRun)
{
    // The run returns true and still fills errText, so a caller must judge success by the return
    // value and not by an empty text.
    EXPECT_TRUE(run(QStringLiteral("!NOERR! drop table never_there; insert into t (id) values (7)")));
    EXPECT_TRUE(errText.startsWith(QStringLiteral("ExecSript: (! Ignored by request !):  DB \"/db/script.fdb\" SQL: "
                                                  "\"drop table never_there\"")))
        << errText.toStdString();
    EXPECT_EQ(ids(), QList<int>({7}));
}

TEST_F(ScriptRun, ProcedureBodiesKeepTheirVariables)
{
    // The names after colons must reach the database as procedure variables and not be taken for
    // statement parameters. With n = 4 the body stores 4 * 2, hence the 8 read below.
    ASSERT_TRUE(run(QStringLiteral("create procedure add_row (n integer) as declare x integer^ begin x = :n * 2^"
                                   " insert into t (id, v) values (:n, :x)^ end")))
        << errText.toStdString();
    ASSERT_TRUE(run(QStringLiteral("execute procedure add_row(4)")));
    fb::Transaction transaction(database);
    EXPECT_EQ(fb::Statement(transaction, QStringLiteral("select v from t where id = 4")).execute({}).rows.value(0).value(0), 8);
}

TEST_F(ScriptRun, ADetachedDatabaseIsAConnectionError)
{
    // Without a connection no statement is reached, so the message names the database but carries
    // no SQL.
    database.detach();
    EXPECT_FALSE(run(QStringLiteral("insert into t (id) values (1)")));
    EXPECT_TRUE(errText.startsWith(QStringLiteral("! Error: ExecSript: DB \"/db/script.fdb\": connection error ")))
        << errText.toStdString();
}

} // namespace
