// Drill-down lists and the loop check over parent-linked tables of a real
// database behind a real server.

#include "core/data/TreeLinks.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace {

QString groupInsert(int grpid, int pid)
{
    // The first arg fills both places of %1, so groupInsert(3, 1) gives the values (3, 1, 'group
    // 3'). The line break at the end lets the statements be joined into one script.
    return QStringLiteral("insert into matgroup (grpid, pid, name) values (%1, %2, 'group %1');\n").arg(grpid).arg(pid);
}

// Goods groups: 1 a root naming itself, 2 and 3 under it, 4 under 2; 5 a root
// of its own; 9 under a group that does not exist; 60 and 61 under each other.
class TreeLinksOnServer : public SharedTestServer
{
protected:
    // Takes the place of the base class's setup, so it creates the shared server itself. The
    // script runs before the start, and the login needs the started server.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        QString script;
        // Children come before their parents and 3 before 2 on purpose: the expected list 1,2,4,3
        // can't then come from the order of insertion.
        const std::pair<int, int> groups[]{{3, 1}, {1, 1}, {4, 2}, {2, 1}, {5, 5}, {9, 98}};
        for (const auto &[grpid, pid] : groups)
            script += groupInsert(grpid, pid);
        // The database refuses a loop; one that its owner made past its trigger stands for damaged data.
        script += QStringLiteral("alter trigger trg_matgroup_cycle inactive;\n") + groupInsert(60, 61)
                  + groupInsert(61, 60) + QStringLiteral("alter trigger trg_matgroup_cycle active;\n");
        server->runScript(script);
        server->start();
        // Released from its smart pointer because the static pointer must last for the whole
        // suite; TearDownTestSuite deletes it.
        viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword).release();
    }
    static void TearDownTestSuite()
    {
        // The connection goes before the base class's teardown, so that it doesn't outlive the
        // server it is connected to.
        delete viewer;
        viewer = nullptr;
        SharedTestServer::TearDownTestSuite();
    }

    // The answer is one string of ids separated by commas, with the root first.
    static QString drillDown(int rootId)
    {
        return GetDrillDownList(*viewer, QStringLiteral("matgroup"), QStringLiteral("grpid"), QStringLiteral("pid"),
                                rootId);
    }
    // Asks whether putting nodeId under newParentId would close a loop. Nothing is moved, so the
    // tests can share the same rows.
    static bool wouldLoop(int nodeId, int newParentId)
    {
        return IsCyclingRef(*viewer, QStringLiteral("matgroup"), QStringLiteral("grpid"), QStringLiteral("pid"), nodeId,
                            newParentId);
    }

    // Any logged-in user may read the links: they are ids only.
    static inline TdnSocketConnection *viewer = nullptr;
};

TEST_F(TreeLinksOnServer, DrillDownListsTheRootThenItsDescendantsDepthFirst)
{
    // Group 1 has the children 2 and 3, and 4 hangs under 2. Depth first, 4 is therefore listed
    // before 3.
    EXPECT_EQ(drillDown(1), QStringLiteral("1,2,4,3")) << "the root naming itself is listed once";
    EXPECT_EQ(drillDown(2), QStringLiteral("2,4"));
    EXPECT_EQ(drillDown(4), QStringLiteral("4"));
    EXPECT_EQ(drillDown(5), QStringLiteral("5"));
    EXPECT_EQ(drillDown(98), QStringLiteral("98,9")) << "a parent without a row still has children";
    // No row has 77 as its id or its parent, yet the root itself is still listed.
    EXPECT_EQ(drillDown(77), QStringLiteral("77"));
}

TEST_F(TreeLinksOnServer, DrillDownOfAnEmptyTableIsEmpty)
{
    // Unlike an unknown root in a filled table, which is listed alone, a root asked of a table
    // without rows gives an empty string.
    EXPECT_EQ(
        GetDrillDownList(*viewer, QStringLiteral("disccardgrp"), QStringLiteral("grpid"), QStringLiteral("pid"), 1),
        QString());
}

TEST_F(TreeLinksOnServer, NamesMayComeInAnyLetterCase)
{
    EXPECT_EQ(GetDrillDownList(*viewer, QStringLiteral("MatGroup"), QStringLiteral("GRPID"), QStringLiteral("Pid"), 2),
              QStringLiteral("2,4"));
}

// The client's own report, not a failure of the server.
template<typename Call>
QString loopReport(Call call)
{
    try {
        // Only a std::runtime_error that is not a RemoteError counts as the report. The remote
        // handler stands first so that a server's failure is not mistaken for it.
        call();
    } catch (const rpc::RemoteError &e) {
        ADD_FAILURE() << "the server failed: " << e.message().toStdString();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
}

TEST_F(TreeLinksOnServer, LoopingLinksAreReportedNotFollowed)
{
    EXPECT_EQ(loopReport([] { drillDown(60); }), QStringLiteral("The parent links of matgroup loop through 60"));
    // The parents of 60 run 61, 60, 61 and so on without meeting 1, so there is no yes or no to
    // give and the loop is reported.
    EXPECT_EQ(loopReport([] { wouldLoop(1, 60); }), QStringLiteral("The parent links of matgroup loop through 60"));
    // Here the parent of 61 is 60, the node being moved, so the answer is found before the links
    // repeat.
    EXPECT_TRUE(wouldLoop(60, 61)) << "a move that the loop already makes";
}

struct Move
{
    int node;
    int newParent;
    // The expected answer of IsCyclingRef for this move.
    bool loops;
};

// A test suite of its own to GoogleTest, so the inherited setup runs again and gives it a fresh
// server with the same groups.
class TreeLinksMoves : public TreeLinksOnServer, public ::testing::WithParamInterface<Move>
{
};

TEST_P(TreeLinksMoves, ALoopIsAMoveUnderTheNodeItselfOrItsDescendants)
{
    EXPECT_EQ(wouldLoop(GetParam().node, GetParam().newParent), GetParam().loops)
        << GetParam().node << " under " << GetParam().newParent;
}

// For example, 4 leads up to 2 and then 1, so moving 1 under 4 loops. Moving 4 under 2 repeats the
// link it has and doesn't. The paths from 9 and 77 end at ids without a row, and 5 under itself
// counts as a loop although it is stored that way.
INSTANTIATE_TEST_SUITE_P(Moves, TreeLinksMoves,
                         ::testing::Values(Move{1, 4, true}, Move{2, 4, true}, Move{1, 1, true}, Move{5, 5, true},
                                           Move{1, 2, true}, Move{4, 2, false}, Move{2, 3, false}, Move{2, 5, false},
                                           Move{1, 9, false}, Move{1, 77, false}, Move{77, 4, false}));

TEST_F(TreeLinksOnServer, TheServerReadsOnlyTheTablesAndColumnsOfItsList)
{
    EXPECT_EQ(categoryOfFailure([] {
                  GetDrillDownList(*viewer, QStringLiteral("users"), QStringLiteral("userid"),
                                   QStringLiteral("userid"), 0);
              }),
              rpc::ErrorCategory::BadArguments);
    // The name column exists, since the setup fills it, so the refusal is about the list and not
    // about a missing column.
    EXPECT_EQ(categoryOfFailure([] {
                  IsCyclingRef(*viewer, QStringLiteral("matgroup"), QStringLiteral("grpid"), QStringLiteral("name"),
                               1, 2);
              }),
              rpc::ErrorCategory::BadArguments);
}

// Built on the plain GoogleTest class, so no server is started for these cases.
class TreeLinksNames : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TreeLinksNames, NamesThatAreNotPlainIdentifiersNeverReachTheServer)
{
    const QString bad = QString::fromUtf8(GetParam());
    const QString good = QStringLiteral("matgroup");
    // A connection to no server: a name check that let the call through would fail otherwise.
    TdnSocketConnection unconnected;
    // The bad name stands in turn for the table, the id column and the parent column, so each
    // position is checked while the others hold good names.
    EXPECT_THROW(GetDrillDownList(unconnected, bad, QStringLiteral("grpid"), QStringLiteral("pid"), 1),
                 std::invalid_argument);
    EXPECT_THROW(GetDrillDownList(unconnected, good, bad, QStringLiteral("pid"), 1), std::invalid_argument);
    EXPECT_THROW(IsCyclingRef(unconnected, good, QStringLiteral("grpid"), bad, 1, 2), std::invalid_argument);
}

// Each name breaks the rule in its own way: empty, a space, a semicolon, a leading digit, a quote,
// dashes, letters outside ASCII, and a dot.
INSTANTIATE_TEST_SUITE_P(Names, TreeLinksNames,
                         ::testing::Values("", "mat group", "matgroup;", "1group", "grp\"id", "pid--", "матгруппа",
                                           "a.b"));

} // namespace
