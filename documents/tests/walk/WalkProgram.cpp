// documents_walk <output folder>: a new user's walk through every document in
// the client's main window, over a test server on a database made from the
// schema with a small seed (see WalkSeed.h). It leaves in the folder a
// picture of each window it went through, numbered in walk order and named
// after its step, and figures.txt with what the windows showed: each
// dialog's totals and positions, each journal's rows and the stock of every
// goods item at each warehouse after each step. It exits 1, naming the step,
// when a control it needs is missing or the program refuses what it did.
//
// The walk before and after a change of the documents must leave equal
// folders (scripts/compare-walk.sh). Run it under Xvfb, with VT_STAGE_DIR set
// to the build's stage folder and VT_LOOK_LANG to the index of the client's
// language in lng.ini (0 English, 1 Russian); scripts/walk-documents.sh does
// both. Built, not run by the tests.

#include "documents/tests/walk/DocumentsWalk.h"
#include "documents/tests/walk/WalkDialogs.h"
#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkSeed.h"
#include "documents/tests/walk/WalkUser.h"
#include "documents/tests/walk/WalkWindows.h"

#include "apps/Velto_Dorna/ProgramForms.h"
#include "kit/forms/FormRegistry.h"
#include "shell/DornaShell.h"
#include "shell/Register.h"
#include "shell/frmMain.h"
#include "shell/navigation/Register.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The walk's main window fills a screen of this size, whatever the display's.
constexpr QSize MainWindowSize(1280, 860);

// The walk starts as the program's first run on this computer: its settings
// are its own, and go with it.
void useSettingsIn(const QTemporaryDir &home)
{
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    qputenv("VT_SYSTEM_SETTINGS", home.filePath(QStringLiteral("system.ini")).toLocal8Bit());
}

int stopped(WalkRecord &record, const QString &step, const QString &reason)
{
    record.figure(QStringLiteral("walk stopped: ") + reason);
    std::fprintf(stderr, "The walk stopped at step \"%s\": %s\n", qPrintable(step), qPrintable(reason));
    return 1;
}

int walkIn(const QString &folder, TdnSocketConnection &connection)
{
    WalkRecord record(folder);
    WalkUser user(record);
    WalkDialogs dialogs(record, user);
    TfrmMain mainWindow;
    mainWindow.resize(MainWindowSize);
    mainWindow.show();
    WalkWindows windows(record, user, dialogs, mainWindow, connection);
    try {
        DocumentsWalk(record, windows).run();
    } catch (const WalkStopped &stop) {
        return stopped(record, stop.step(), stop.reason());
    } catch (const std::exception &error) {
        return stopped(record, record.step(), QString::fromUtf8(error.what()));
    }
    return 0;
}

// The client as the program sets it up after a login, on a test server
// over the walk's seed.
int walkOnTestServer(const QString &folder)
{
    QTemporaryDir home;
    useSettingsIn(home);
    LookSession look(walk::walkSeed());
    if (!look.isLoggedIn()) {
        std::fprintf(stderr, "The walk could not log in to its test server.\n");
        return 1;
    }
    RegisterShellForms(Forms());
    RegisterProgramForms(Forms());
    InstallNavigationWindow();
    DornaShell shell(stagedClientFolder());
    SetClientShell(&shell);
    const auto uninstall = qScopeGuard([] { SetClientShell(nullptr); });
    return walkIn(folder, look.connection());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking text cursor would be caught by one picture and missed by the same one of another walk.
    QApplication::setCursorFlashTime(0);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: documents_walk <output folder>\n");
        return 2;
    }
    try {
        return walkOnTestServer(arguments.at(1));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The walk could not run: %s\n", error.what());
        return 1;
    }
}
