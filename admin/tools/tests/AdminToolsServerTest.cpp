// What the server holds the administration tools to, on a real server: the
// SQL console only for the administrator, its queries read-only, cut at the
// row limit and stopped at the time limit, its statements in the operation
// log; clearing the log only for the administrator, leaving a row of its own;
// the recycle bin showing others only their own deletions and deleting for
// good only with the delete right of the record's list.

#include "testsupport/client/ClientConnections.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "testsupport/SharedTestServer.h"

namespace {

using rpc::ErrorCategory;

// These ids tie the seeded rows together: functions defines them, while useraccess and recyclebin
// refer to them. Changing a value here changes it in all the rows.
constexpr int OperLogFunction = 9101;
constexpr int RecycleBinFunction = 9102;
constexpr int MeasuresFunction = 9103;
// Seeded as the userid of the administrator's deletions; the bin conditions further down spell it
// out as rb.userid=0, so both must change together.
constexpr int AdminId = 0;
// Lies between the two-row and the five-row query of the row limit test, so one passes whole and
// the other is cut.
constexpr int RowLimit = 3;

SeedBuilder toolsRows()
{
    SeedBuilder seed;
    seed.row(QStringLiteral("functions")).with({{"funid", OperLogFunction}, {"classname", "TfmOperLog"}});
    seed.row(QStringLiteral("functions")).with({{"funid", RecycleBinFunction}, {"classname", "TfmRecycleBin"}});
    // The class name comes back in the refusal text that a later test looks for, and tabid 1 is
    // the value the recyclebin rows and the pRBin calls use for this list.
    seed.row(QStringLiteral("functions"))
        .with({{"funid", MeasuresFunction}, {"classname", "TfmMeasures"}, {"tablename", "measures"}, {"keyname", "mid"},
               {"tabid", 1}});
    seed.row(QStringLiteral("useraccess"))
        .with({{"userid", TestServer::ViewerId}, {"funid", RecycleBinFunction}, {"canview", 1}});
    // Seeing the list without the right to delete from it: the refusal to delete for good rests on
    // this candelete of 0.
    seed.row(QStringLiteral("useraccess"))
        .with({{"userid", TestServer::ViewerId}, {"funid", MeasuresFunction}, {"canview", 1}, {"candelete", 0}});
    // Measures 1 and 4 deleted by the administrator, 2 and 3 by the viewer.
    const QList<std::pair<int, int>> deletions{{1, AdminId}, {2, TestServer::ViewerId}, {3, TestServer::ViewerId},
                                               {4, AdminId}};
    // Each pair becomes two rows that must agree: a measure marked deleted and its bin entry. For
    // {2, ViewerId} these are measure 2 with deleted = 1 and a recyclebin row with delid 2 in the
    // viewer's name.
    for (const auto &[mid, userid] : deletions) {
        seed.measure(mid, QStringLiteral("measure %1").arg(mid), QStringLiteral("m%1").arg(mid)).with("deleted", 1);
        seed.row(QStringLiteral("recyclebin"))
            .with({{"id", mid}, {"delid", mid}, {"tabid", 1}, {"funid", MeasuresFunction}, {"userid", userid},
                   {"textstr", QStringLiteral("measure %1").arg(mid)}});
    }
    // Five rows, two more than RowLimit. The ids that tests try to add, 7101, 7201 and 7999, lie
    // outside this range and cannot clash with it.
    for (int id = 7001; id <= 7005; ++id)
        seed.row(QStringLiteral("vt_test_items")).with({{"id", id}, {"name", QStringLiteral("item %1").arg(id)}});
    return seed;
}

// A selectable procedure that writes: a query may read it, never run its write.
const QString WritingProcedure = QStringLiteral(
    "set term ^ ;\n"
    "create procedure vt_sp_writes returns (n integer) as\n"
    "begin\n"
    "  insert into vt_test_items (id, name) values (7999, 'written by a query');\n"
    "  n = 1;\n"
    "  suspend;\n"
    "end^\n"
    "set term ; ^\n");

class AdminToolsOnServer : public SharedTestServer
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests work on one
    // server. The bin tests count on records 1 to 4 as seeded, and later tests restore 2 and
    // delete 1, so keep the order in mind when adding a test that changes rows.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->setIniValue(QStringLiteral("ConsoleRowLimit"), QString::number(RowLimit));
        server->setIniValue(QStringLiteral("ConsoleTimeLimit"), QStringLiteral("1"));
        // The procedure's text switches the terminator to ^ so that the semicolons in its body do
        // not end the statement early, and switches back at its end. Anything appended after it
        // can use semicolons again.
        server->runScript(toolsRows().script() + WritingProcedure);
        server->start();
    }

    // Every call logs in anew and hands the connection to the caller. In a call such as
    // itemIds(*admin()) it lives until the end of that full expression.
    static std::unique_ptr<TdnSocketConnection> admin()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    static std::unique_ptr<TdnSocketConnection> viewer()
    {
        return logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    }

    // The rows of a console query, and whether the server cut them.
    static std::pair<DataPacket, bool> query(TdnSocketConnection &connection, const QString &text)
    {
        // The rows are the call's return value and the cut flag is its first out value. With no
        // out value the flag reads as false, and an answer that holds no packet becomes an empty
        // DataPacket, so callers cannot tell it from a query without rows.
        QVariantList out;
        const QVariant rows = connection.callServer(ServerMethods::sql_Select, {text}, &out);
        return {rows.value<DataPacket>(), out.value(0).toBool()};
    }
    // An empty text means that the script went through; a failing statement is reported in the
    // text.
    static QString script(TdnSocketConnection &connection, const QString &text)
    {
        return connection.callServer(ServerMethods::sql_Script, {text}).toString();
    }

    // The log rows of the console and of clearing the log, oldest first: "<opcode> <docnum> <dataafter>".
    static QStringList toolRows(TdnSocketConnection &connection)
    {
        // The span is wide enough that the date filter drops no row a test has written.
        const auto rows = OpenProvider(connection, QStringLiteral("pOperLog_List"),
                                       {{QStringLiteral("fromdate"), QDateTime(QDate(2000, 1, 1), QTime())},
                                        {QStringLiteral("todate"), QDateTime(QDate(9999, 12, 31), QTime())},
                                        {QStringLiteral("shortname"), QStringLiteral("ENG")}});
        QStringList found;
        for (rows->first(); !rows->eof(); rows->next()) {
            // Only rows with tabid 0 are kept. The opcode is trimmed so that padding cannot spoil
            // the exact comparisons in the tests, and the three texts are filled in by one arg
            // call, so a percent sign in a logged statement is not taken for a placeholder.
            if (rows->fieldByName(u"tabid")->asInteger() == 0)
                found.append(QStringLiteral("%1 %2 %3").arg(rows->fieldByName(u"opcode")->asString().trimmed(),
                                                           rows->fieldByName(u"docnum")->asString(),
                                                           rows->fieldByName(u"dataafter")->asString()));
        }
        return found;
    }

    static QList<int> binRows(TdnSocketConnection &connection, const QString &condition = QString())
    {
        auto list = ProviderDataSet(connection, QStringLiteral("pRBin_List"),
                                    {{QStringLiteral("shortname"), QStringLiteral("ENG")}});
        // The condition is put into the query as text, so it has to be set before open() and has
        // to start with " and". Left out, it adds no narrowing.
        list->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(condition);
        list->open();
        QList<int> ids;
        for (list->first(); !list->eof(); list->next())
            ids.append(list->fieldByName(u"delid")->asInteger());
        // Sorted so that the tests can compare whole lists without relying on the order the server
        // returns.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads through the console, so it needs an administrator's connection and is held to
    // RowLimit. With measures 1 to 4 all marked it returns 1, 2, 3; once 2 is restored it returns
    // 1, 3, 4.
    static QList<int> measuresMarkedDeleted(TdnSocketConnection &connection)
    {
        const auto [rows, capped] = query(connection, QStringLiteral("select mid from measures where deleted = 1 order by mid"));
        QList<int> ids;
        for (const DataRow &row : rows.rows)
            ids.append(row.value(0).toInt());
        return ids;
    }
};

TEST_F(AdminToolsOnServer, TheConsoleIsTheAdministratorsOnly)
{
    // Taken before the viewer's attempts, so that the last check can show that the refused delete
    // removed nothing.
    const QList<int> before = itemIds(*admin());
    auto user = viewer();
    EXPECT_EQ(categoryOfFailure([&] { query(*user, QStringLiteral("select 1 from rdb$database")); }),
              ErrorCategory::AccessDenied);
    EXPECT_EQ(categoryOfFailure([&] { script(*user, QStringLiteral("delete from vt_test_items")); }),
              ErrorCategory::AccessDenied);
    EXPECT_EQ(itemIds(*admin()), before) << "nothing ran";
}

TEST_F(AdminToolsOnServer, AQueryWithSeparatorsInItsLiteralsIsOneQuery)
{
    auto c = admin();
    // Semicolons stand in the comment, in the literal and at the end, and none of them may split
    // the text. The literal is appended to the seeded name, which gives "item 7001;^".
    const auto [rows, capped] = query(*c, QStringLiteral("-- names; with separators\n"
                                                         "select name || ';^' from vt_test_items where id = 7001;"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().value(0).toString(), u"item 7001;^");
    EXPECT_FALSE(capped);
}

TEST_F(AdminToolsOnServer, TwoQueriesAreNoQueryAndRunNothing)
{
    auto c = admin();
    // Calls the server directly because query() would turn an empty answer into an empty packet
    // and hide the difference this test checks.
    const QVariant answer =
        c->callServer(ServerMethods::sql_Select, {QStringLiteral("select 1 from rdb$database; select 2 from rdb$database")});
    EXPECT_TRUE(!answer.isValid() || answer.isNull());
}

TEST_F(AdminToolsOnServer, AQueryReadsNoMoreThanTheRowLimitAndSaysSo)
{
    auto c = admin();
    // Five ids match and three come back, with the flag set. The text starts with "with" instead
    // of "select", so this also shows that such a query is accepted.
    const auto [all, cut] = query(*c, QStringLiteral("with ids as (select id from vt_test_items where id between 7001 and 7005) "
                                                     "select id from ids order by id"));
    EXPECT_EQ(all.rows.size(), RowLimit);
    EXPECT_TRUE(cut);
    // Two rows stay under the limit, so the flag must be false.
    const auto [few, whole] = query(*c, QStringLiteral("select id from vt_test_items where id in (7001, 7002)"));
    EXPECT_EQ(few.rows.size(), 2);
    EXPECT_FALSE(whole);
}

TEST_F(AdminToolsOnServer, AQueryCannotWrite)
{
    auto c = admin();
    // Reading the procedure would run its insert of 7999. The expected category is Database, not
    // AccessDenied: the administrator may use the console, but the write itself fails.
    EXPECT_EQ(categoryOfFailure([&] { query(*c, QStringLiteral("select n from vt_sp_writes")); }), ErrorCategory::Database);
    EXPECT_FALSE(itemIds(*c).contains(7999));
}

TEST_F(AdminToolsOnServer, AQueryIsStoppedAtTheTimeLimit)
{
    auto c = admin();
    // Unstopped, this count would run for hours.
    EXPECT_NE(categoryOfFailure([&] {
                  // The join has as many rows as the fourth power of the size of rdb$fields; 100
                  // fields would already give 100,000,000.
                  query(*c, QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d"));
              }),
              ErrorCategory::AccessDenied);
    // Asked on the same connection straight after the failure, before another query runs. The
    // wording is what tells a stopped query from one that failed for another reason.
    const QString reason = c->callServer(ServerMethods::stat_lastError).toString();
    EXPECT_TRUE(reason.contains(QStringLiteral("cancelled"))) << "stopped, not failed: " << reason.toStdString();
    const auto [rows, capped] = query(*c, QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(rows.rows.size(), 1) << "the session works on";
}

TEST_F(AdminToolsOnServer, AScriptRunsItsStatementsWithSeparatorsInLiteralsAndLogsEachOne)
{
    auto c = admin();
    // One literal holds a semicolon and the next statement's literal a ^, the two characters that
    // could be mistaken for separators. Run in order they turn 'a;b' into 'a;b^'.
    const QString first = QStringLiteral("insert into vt_test_items (id, name) values (7101, 'a;b')");
    const QString second = QStringLiteral("update vt_test_items set name = name || '^' where id = 7101");
    ASSERT_EQ(script(*c, first + QStringLiteral(";\n") + second + u';'), QString());
    const auto [rows, capped] = query(*c, QStringLiteral("select name from vt_test_items where id = 7101"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().value(0).toString(), u"a;b^");
    const QStringList logged = toolRows(*c);
    // The list's contains() compares whole entries, so each statement must have a row of its own,
    // logged without the separator that followed it.
    EXPECT_TRUE(logged.contains(QStringLiteral("S script ") + first)) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("S script ") + second)) << logged.join(u'\n').toStdString();
}

TEST_F(AdminToolsOnServer, AFailingScriptKeepsNothingButIsLogged)
{
    auto c = admin();
    const QString statement = QStringLiteral("insert into vt_test_items (id, name) values (7201, 'kept?')");
    // The first statement is valid and the second names a table that does not exist. That 7201 is
    // missing afterwards shows that the first was undone too, while its log row outlives the
    // rollback.
    const QString answer = script(*c, statement + QStringLiteral("; insert into vt_no_such_table values (1)"));
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_FALSE(itemIds(*c).contains(7201));
    EXPECT_TRUE(toolRows(*c).contains(QStringLiteral("S script ") + statement));
}

TEST_F(AdminToolsOnServer, AQueryIsLogged)
{
    auto c = admin();
    const QString text = QStringLiteral("select id from vt_test_items where id = 7002");
    query(*c, text);
    EXPECT_TRUE(toolRows(*c).contains(QStringLiteral("S query ") + text));
}

TEST_F(AdminToolsOnServer, OnlyTheAdministratorClearsTheLogAndTheClearingIsLogged)
{
    auto user = viewer();
    EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*user, QStringLiteral("pOperLog_Clear")); }),
              ErrorCategory::AccessDenied);
    auto c = admin();
    // Makes sure there is a log row to clear, whichever tests ran before.
    query(*c, QStringLiteral("select 1 from rdb$database"));
    ASSERT_FALSE(toolRows(*c).isEmpty());
    // This empties the log for the whole suite. The other tests look only for rows they have
    // written themselves, so they are not disturbed.
    ExecuteProvider(*c, QStringLiteral("pOperLog_Clear"));
    const QStringList left = toolRows(*c);
    ASSERT_EQ(left.size(), 1) << left.join(u'\n').toStdString();
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("C "))) << left.first().toStdString();
    EXPECT_TRUE(left.first().contains(QStringLiteral(" rows"))) << left.first().toStdString();
}

TEST_F(AdminToolsOnServer, TheBinShowsOthersOnlyTheirOwnDeletionsWhateverTheyAsk)
{
    auto user = viewer();
    EXPECT_EQ(binRows(*user), (QList<int>{2, 3}));
    // The viewer's condition is applied on top of the limit to their own deletions. Asking for
    // user 0 therefore gives an empty list, while the administrator gets 1 and 4 for the same
    // condition.
    EXPECT_EQ(binRows(*user, QStringLiteral(" and rb.userid=0")), QList<int>());
    EXPECT_EQ(binRows(*admin(), QStringLiteral(" and rb.userid=0")), (QList<int>{1, 4}));
}

TEST_F(AdminToolsOnServer, TheBinNarrowsToASectionsPartOfTheTree)
{
    auto c = admin();
    // The aliases utv, f and rb belong to the query behind pRBin_List, so a condition has to use
    // exactly these names.
    EXPECT_EQ(binRows(*c, QStringLiteral(" and utv.pid in (45, 31, 21, 32, 55, 106)")), QList<int>());
    EXPECT_EQ(binRows(*c, QStringLiteral(" and f.funid in (53, 44, 41, 36)")), QList<int>());
    // All four seeded deletions carry MeasuresFunction, so the size of 4 holds only while none has
    // been restored or deleted for good.
    EXPECT_EQ(binRows(*c, QStringLiteral(" and f.funid=%1").arg(MeasuresFunction)).size(), 4);
}

TEST_F(AdminToolsOnServer, DeletingForGoodNeedsTheDeleteRightOfTheList)
{
    auto user = viewer();
    QString refusal;
    try {
        // Record 3 is the viewer's own deletion, so ownership cannot be the cause of the refusal;
        // the missing delete right is. If nothing is thrown, refusal stays empty and the check
        // below fails.
        RunInTransaction(*user, [&] {
            DeleteDataEx(*user, QStringLiteral("measures"), QStringLiteral("mid"), 3);
            ExecuteProvider(*user, QStringLiteral("pRBin_Del"), {{QStringLiteral("delid"), 3}, {QStringLiteral("tabid"), 1}});
        });
    } catch (const std::exception &e) {
        refusal = QString::fromStdString(e.what());
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("no delete right on TfmMeasures"))) << refusal.toStdString();
    // Called alone, outside the try block: it is expected to return without an exception and still
    // leave the bin entry and the mark on the measure in place.
    ExecuteProvider(*user, QStringLiteral("pRBin_Del"), {{QStringLiteral("delid"), 3}, {QStringLiteral("tabid"), 1}});
    EXPECT_TRUE(binRows(*user).contains(3)) << "without the right the record stays in the bin";
    EXPECT_TRUE(measuresMarkedDeleted(*admin()).contains(3));
}

TEST_F(AdminToolsOnServer, OthersRestoreOnlyTheirOwnDeletions)
{
    auto user = viewer();
    // Record 4 was deleted by the administrator. This only rules out AccessDenied as the outcome;
    // that nothing was restored is shown by the checks on 4 at the end.
    EXPECT_NE(categoryOfFailure([&] {
                  ExecuteProvider(*user, QStringLiteral("pRBin_ResetDeleted"),
                                  {{QStringLiteral("id"), 4}, {QStringLiteral("tabid"), 1}});
              }),
              ErrorCategory::AccessDenied);
    ExecuteProvider(*user, QStringLiteral("pRBin_ResetDeleted"), {{QStringLiteral("id"), 2}, {QStringLiteral("tabid"), 1}});
    auto c = admin();
    // Read after 2 was restored, so the marked measures fit within RowLimit and 4 is not cut off.
    const QList<int> marked = measuresMarkedDeleted(*c);
    EXPECT_FALSE(marked.contains(2)) << "restored";
    EXPECT_TRUE(marked.contains(4)) << "not the viewer's to restore";
    EXPECT_FALSE(binRows(*c).contains(2));
    EXPECT_TRUE(binRows(*c).contains(4));
}

TEST_F(AdminToolsOnServer, TheAdministratorDeletesForGood)
{
    auto c = admin();
    // The record and its bin entry go in one transaction. A failing ASSERT_TRUE returns from the
    // lambda only: the pRBin_Del call is skipped, but the checks below still run.
    RunInTransaction(*c, [&] {
        ASSERT_TRUE(DeleteDataEx(*c, QStringLiteral("measures"), QStringLiteral("mid"), 1));
        ExecuteProvider(*c, QStringLiteral("pRBin_Del"), {{QStringLiteral("delid"), 1}, {QStringLiteral("tabid"), 1}});
    });
    EXPECT_FALSE(binRows(*c).contains(1));
    // A count returns one row even when nothing matches, so first() has a row to read and 0 means
    // the measure is really gone, not just marked.
    const auto [rows, capped] = query(*c, QStringLiteral("select count(*) from measures where mid = 1"));
    EXPECT_EQ(rows.rows.first().value(0).toInt(), 0);
}

} // namespace
