// Refreshing the lists of every navigation window after a save, and the local
// command dispatcher.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/ListRefresh.h"

namespace {

using Refresh = ScriptedShell::Refresh;

// The scripted shell records each refresh request as class name, id and a third number, so the
// cases compare the whole list, its order included.
class ListRefresh : public ClientRuntimeTest
{};

TEST_F(ListRefresh, ASavedObjectAsksTheMainWindowToRefreshTheListsOfItsClass)
{
    RefreshFun(QStringLiteral("TfmKAgent"), 17);
    RefreshFun(QStringLiteral("WH"), 0);
    RefreshLog();
    EXPECT_EQ(shell.refreshes, (QList<Refresh>{{QStringLiteral("TfmKAgent"), 17, 0},
                                               {QStringLiteral("WH"), 0, 0},
                                               {QStringLiteral("TfmOperLog"), 0, 0}}));
}

TEST_F(ListRefresh, CommandZeroRefreshesOneNavigationItem)
{
    processCommand(0, {12});
    EXPECT_EQ(shell.refreshes, (QList<Refresh>{{QString(), 12, 48}}));
}

TEST_F(ListRefresh, AnyOtherCommandIsRefused)
{
    try {
        processCommand(1, {12});
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unknown code for processCommand(): 1");
    }
    // Command 0 without an argument raises the same exception type as an unknown command. The
    // empty list checked next shows that neither refused call got as far as asking the shell for a
    // refresh.
    EXPECT_THROW(processCommand(0, {}), std::invalid_argument);
    EXPECT_TRUE(shell.refreshes.isEmpty());
}

} // namespace
