#pragma once

// The main window on a real server, logged in as the administrator or as the
// viewer, with navigation windows that record what the main window asks of
// them in place of the real ones.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "shell/MainWindowShell.h"
#include "shell/NavigationWindow.h"
#include "shell/frmMain.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <memory>

// Shows nothing; keeps the calls of the main window in order.
class RecordingWindow : public NavigationWindow
{
    Q_OBJECT
public:
    quint8 ViewType() const override { return m_viewType; }
    void SetViewType(quint8 viewType) override
    {
        m_viewType = viewType;
        calls << QStringLiteral("SetViewType %1").arg(viewType);
    }
    void SetOnDate(const QDateTime &date) override
    {
        NavigationWindow::SetOnDate(date);
        calls << QStringLiteral("SetOnDate ") + date.date().toString(Qt::ISODate);
    }
    void SetCaptions() override { calls << QStringLiteral("SetCaptions"); }
    void ExecRefresh(const QString &className, int wParam, int lParam) override
    {
        calls << QStringLiteral("ExecRefresh %1 %2 %3").arg(className).arg(wParam).arg(lParam);
    }
    void RefreshWH() override { calls << QStringLiteral("RefreshWH"); }
    // A located list becomes the current one and tells the history, as a
    // list frame does when it is shown.
    void ExecLocate(const QString &className, int id, int param) override
    {
        calls << QStringLiteral("ExecLocate %1 %2 %3").arg(className).arg(id).arg(param);
        locatedWhileReplaying = MainWindowShell().isReplayingHistory();
        if (TfrmMain *main = frmMain())
            main->AddToBuffer(m_viewType, 0, className, className, param, id, 0);
    }
    void WMCallBack(int sourceSessionId, int code) override
    {
        calls << QStringLiteral("WMCallBack %1 %2").arg(sourceSessionId).arg(code);
    }
    bool RefreshCurrentFrameOf(const QString &className, int tag) override
    {
        calls << QStringLiteral("RefreshCurrentFrameOf %1 %2").arg(className).arg(tag);
        return false;
    }
    void Reload(quint8 viewType) override { calls << QStringLiteral("Reload %1").arg(viewType); }

    QStringList calls;
    bool locatedWhileReplaying = false;

private:
    quint8 m_viewType = 0;
};

// The functions of the test tree and the viewer's rights on them.
enum TestFunction {
    fnDocument = 9102,
    fnStock = 9201,
    fnMeasures = 9301,
    fnWarehouses = 9311,
    fnPaymentsIn = 9401,
    fnPaymentsOut = 9402,
    fnReport = 9501,
    fnOptions = 9601,
};

// The test's nodes in the navigation tree of every user's profile (tree 1),
// beside the nodes every database starts with, on which the viewer has no
// rights:
//   documents (gtype 2): a group, below it the viewer's document list;
//   stock (gtype 4): a list the viewer may not view;
//   reference books (gtype 1): two roots, the first with a list the viewer
//     views, the second with one he may not;
//   finances (gtype 118): incoming payments (gtype 206, not viewed) and
//     outgoing payments (gtype 207, viewed);
//   reports (gtype 5): a report the viewer has no right on at all;
//   service (gtype 3): an empty group.
inline SeedBuilder mainWindowSeed()
{
    SeedBuilder seed;
    const QList<std::pair<int, const char *>> functions{
        {fnDocument, "TfmWaybill"},    {fnStock, "TfmWMat"},          {fnMeasures, "TfmMeasures"},
        {fnWarehouses, "TfmWhouse"},   {fnPaymentsIn, "TfmPayDocIn"}, {fnPaymentsOut, "TfmPayDocOut"},
        {fnReport, "TfmRepCenter"},    {fnOptions, "TfrmOptions"}};
    for (const auto &[funid, className] : functions)
        seed.row(QStringLiteral("functions")).with({{"funid", funid}, {"classname", QString::fromLatin1(className)}});
    struct Node
    {
        int id;
        int pid;
        QVariant funid;
        int gtype;
    };
    const QList<Node> nodes{{100, 100, {}, 2},           {101, 100, {}, 0},          {102, 101, fnDocument, 0},
                            {200, 200, {}, 4},           {201, 200, fnStock, 0},     {300, 300, {}, 1},
                            {301, 300, fnMeasures, 0},   {310, 310, {}, 1},          {311, 310, fnWarehouses, 0},
                            {400, 400, {}, 118},         {401, 400, fnPaymentsIn, 206}, {402, 400, fnPaymentsOut, 207},
                            {500, 500, {}, 5},           {501, 500, fnReport, 0},    {600, 600, {}, 3}};
    for (const Node &node : nodes) {
        seed.row(QStringLiteral("usertree"))
            .with({{"treeid", 1}, {"id", node.id}, {"pid", node.pid}, {"funid", node.funid}, {"gtype", node.gtype},
                   {"isgroup", node.funid.isValid() ? 0 : 1}});
    }
    const QList<std::pair<int, bool>> viewerRights{{fnDocument, true},      {fnStock, false},
                                                    {fnMeasures, true},      {fnWarehouses, false},
                                                    {fnPaymentsIn, false},   {fnPaymentsOut, true}};
    for (const auto &[funid, canView] : viewerRights) {
        seed.row(QStringLiteral("useraccess"))
            .with({{"userid", TestServer::ViewerId}, {"funid", funid}, {"canview", int(canView)}});
    }
    return seed;
}

class MainWindowTest : public ClientRuntimeTest
{
protected:
    void TearDown() override
    {
        SetCCMainClass(nullptr);
        mainWindow.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // Logs in as `login` on `server` and loads the profile, as the program
    // does before it makes its main window.
    void logIn(const TestServer &server, const QString &login, const QString &password)
    {
        dataModule = dataModuleFor(server);
        ASSERT_EQ(Login(connection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
    }

    TfrmMain &openMainWindow()
    {
        SetCCMainClass([] { return std::make_unique<RecordingWindow>(); });
        mainWindow = std::make_unique<TfrmMain>();
        mainWindow->show();
        mainWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
        return *mainWindow;
    }

    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    QList<RecordingWindow *> windows() const
    {
        QList<RecordingWindow *> found;
        for (NavigationWindow *window : mainWindow->NavigationWindows())
            found.append(qobject_cast<RecordingWindow *>(window));
        return found;
    }
    RecordingWindow *activeWindow() const
    {
        return qobject_cast<RecordingWindow *>(mainWindow->ActiveNavigationWindow());
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TfrmMain> mainWindow;
};
