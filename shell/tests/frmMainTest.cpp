// The main window on a real server: the sections each user may open, the
// section windows, the history, the working date, the refreshes and change
// notifications passed on to the navigation windows, the language switch,
// the enterprise switch and the debug menu.

#include "MainWindowFixture.h"

#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "platform/settings/SettingsStore.h"
#include "shell/AdPanel.h"
#include "shell/MainWindowShell.h"
#include "shell/SectionRights.h"
#include "shell/StatusPanel.h"
#include "testsupport/SharedTestServer.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// A settings dialog in place of the program's, which another part brings.
class TestOptionsDialog : public QDialog
{
    Q_OBJECT
};

// The spreadsheet import another part brings for the main window's command.
class TestImportWizard : public QDialog
{
    Q_OBJECT
};

// Each test logs in first and only then opens the main window, then reads what happened from the
// section windows, which are RecordingWindow objects that list the calls they received. The server
// is shared by the tests, so a test that changes something stored there, such as the current
// enterprise or the trace level, sets it back at its end.
class MainWindow : public WithSharedTestServer<MainWindowTest>
{
protected:
    static void SetUpTestSuite()
    {
        SeedBuilder seed = mainWindowSeed();
        // Enterprise 7 carries the def mark and is therefore the current one when a test starts; 8
        // is the one the enterprise tests switch to and back from.
        seed.ownEnterprise(7, QStringLiteral("Northwind")).with("def", 1);
        seed.ownEnterprise(8, QStringLiteral("Southwind"));
        startSharedServer(seed);
        // The form registry outlives one suite, and DebugMenu inherits this set-up, so it can run
        // a second time in the same process. The check keeps the form from being added twice.
        if (!Forms().find(QStringLiteral("TfrmOptions")))
            Forms().add(FormInfo::of<TestOptionsDialog>(QStringLiteral("TfrmOptions")));
        registerEnterpriseLists();
    }

    // The partners follow the current enterprise, and so do the customer
    // orders when only its documents are shown.
    static void registerEnterpriseLists()
    {
        // Both lists are added together, so finding the first one tells that the second is there
        // too.
        if (Forms().find(QStringLiteral("TfmKAgent")))
            return;
        // Only the notices matter to the tests, so the frame itself is an empty widget.
        const auto list = [](const char *className, NoticeRefresh refresh) {
            Forms().add({.className = QString::fromLatin1(className),
                         .create = [] { return std::make_unique<QWidget>(); },
                         .frame = FrameTraits{.notices = {refresh}}});
        };
        list("TfmKAgent", {ClientNotice::DefaultEnterprise});
        // The -16 comes back as the id of the refresh, which the test on the current enterprise's
        // documents looks for.
        list("TfmOrders", {ClientNotice::EnterpriseDocuments, -16});
    }

    void logInAsAdministrator() { logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }
    void logInAsViewer() { logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword); }

    // Looks the action up by object name at any depth below the main window. An unknown name gives
    // null, and the tests use the result directly, so a name given here has to be that of an
    // existing action.
    QAction *action(const char *name) const
    {
        return mainWindow->findChild<QAction *>(QLatin1StringView(name));
    }
    QStringList menuTexts(QMenu *menu) const
    {
        // Stands in for the user opening the menu: whatever is filled in at that moment has to be
        // there before the texts are read, and no popup has to appear.
        emit menu->aboutToShow();
        QStringList texts;
        for (const QAction *item : menu->actions())
            texts << item->text();
        return texts;
    }
    // A list shown in the section `viewType`, as a frame adds itself to the history.
    void visit(quint8 viewType, const QString &className, int id = 0)
    {
        // The class name is passed twice, so the entry's caption equals it and tests can compare
        // Caption() with the name they gave.
        mainWindow->AddToBuffer(viewType, 0, className, className, 0, id, 0);
    }
};

// ---- sections and rights

struct SectionState
{
    // The object name that action() looks up; it is also printed when a check fails, to tell which
    // row was wrong.
    const char *action;
    bool forViewer;
    bool forAdministrator;
};

// The viewer's rights are those of the test tree; the administrator also sees
// the sections of the tree every database starts with, whose service section
// holds functions.
const QList<SectionState> SectionStates{
    {"aDocs", true, true},        {"aWarehouse", false, true}, {"aRefs", true, true},
    {"aFinances", true, true},    {"aReports", false, true},   {"aService", false, true},
    {"aInternet", true, true},    {"aOptions", false, true},   {"aBackupDB", false, true},
    {"aRestoreDB", false, true},  {"aUpdateStat", false, true}};

TEST_F(MainWindow, AViewerOpensTheSectionsWhereHeMayViewSomeFunction)
{
    logInAsViewer();
    openMainWindow();
    // The checks are EXPECTs, so one wrong section does not hide the state of the others.
    for (const SectionState &state : SectionStates)
        EXPECT_EQ(action(state.action)->isEnabled(), state.forViewer) << state.action;
    EXPECT_FALSE(mainWindow->AllDisabled());
    // The warehouse is closed to the viewer, so asking for it yields the finances; the references
    // are open to him and come back unchanged in the next check.
    EXPECT_EQ(mainWindow->GetEnabledView(vtWarehouse), vtFinances) << "stock falls back to the first enabled section";
    EXPECT_EQ(mainWindow->GetEnabledView(vtRefs), vtRefs);
}

TEST_F(MainWindow, TheAdministratorOpensEverySectionThatHoldsAFunction)
{
    logInAsAdministrator();
    openMainWindow();
    // Same table as for the viewer, but here each row expects an enabled action.
    for (const SectionState &state : SectionStates)
        EXPECT_EQ(action(state.action)->isEnabled(), state.forAdministrator) << state.action;
}

TEST_F(MainWindow, EverySectionAndHistoryButtonShowsAPicture)
{
    logInAsViewer();
    openMainWindow();
    for (const char *name :
         {"aDocs", "aWarehouse", "aFinances", "aReports", "aRefs", "aService", "aInternet", "aBufPrior", "aBufNext"})
        EXPECT_FALSE(action(name)->icon().isNull()) << name;
}

// Follows one section through its life: the first key press creates the window, another section
// covers it, and a second press of the first key has to bring back the same window object.
TEST_F(MainWindow, ASectionKeyOpensItsWindowOnceAndActivatesItAfterwards)
{
    logInAsAdministrator();
    openMainWindow();
    QTest::keyClick(mainWindow.get(), Qt::Key_F2);
    ASSERT_EQ(windows().size(), 1);
    RecordingWindow *documents = windows().first();
    EXPECT_EQ(documents->ViewType(), vtDocs);
    // Only the first two calls are compared, so the window may receive more of them while it
    // opens. What is fixed is their order: the date has to be known before the view is set.
    EXPECT_EQ(documents->calls.mid(0, 2),
              QStringList({QStringLiteral("SetOnDate ") + QDate::currentDate().toString(Qt::ISODate),
                           QStringLiteral("SetViewType 2")}))
        << "the working date comes before the view";

    QTest::keyClick(mainWindow.get(), Qt::Key_F6);
    ASSERT_EQ(windows().size(), 2);
    EXPECT_EQ(activeWindow()->ViewType(), vtRefs);
    EXPECT_TRUE(mainWindow->mdiMain->currentSubWindow()->isMaximized());

    // Minimizing the first window makes the next key press prove two things, that the window is
    // activated and that it is restored. The section's parent widget is the QMdiSubWindow around
    // it.
    documents->parentWidget()->showMinimized();
    QTest::keyClick(mainWindow.get(), Qt::Key_F2);
    EXPECT_EQ(windows().size(), 2) << "the second press opens no second window";
    EXPECT_EQ(activeWindow(), documents);
    EXPECT_FALSE(documents->parentWidget()->isMinimized());
}

TEST_F(MainWindow, ASectionFillsTheMainWindowWithoutAFrameOrTitleBar)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->resize(900, 600);
    QTest::keyClick(mainWindow.get(), Qt::Key_F6);
    QMdiSubWindow *section = mainWindow->mdiMain->currentSubWindow();
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The subwindow has to cover the whole viewport of the MDI area, with no margin left at any
    // side.
    EXPECT_EQ(section->geometry(), mainWindow->mdiMain->viewport()->rect());
    // Equal sizes of the subwindow and the widget inside it mean that no height or width goes to
    // decoration.
    EXPECT_EQ(section->widget()->geometry().size(), section->size()) << "no title bar takes a line of it";
}

TEST_F(MainWindow, F1AsksTheSectionInFrontForItsHelpOnce)
{
    logInAsAdministrator();
    openMainWindow();
    QTest::keyClick(mainWindow.get(), Qt::Key_F6);
    // The section gets an action named aHelp without a shortcut of its own, so the signal counted
    // below can only come from the main window passing F1 on. A count of 2 would mean that the key
    // was handled twice.
    auto *sectionHelp = new QAction(activeWindow());
    sectionHelp->setObjectName(QStringLiteral("aHelp"));
    activeWindow()->addAction(sectionHelp);
    QSignalSpy asked(sectionHelp, &QAction::triggered);
    QTest::keyClick(mainWindow.get(), Qt::Key_F1);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(MainWindow, ADisabledSectionKeyOpensNothing)
{
    logInAsViewer();
    openMainWindow();
    // Qt does not fire the shortcut of a disabled action, so the key has to leave the MDI area
    // empty.
    QTest::keyClick(mainWindow.get(), Qt::Key_F3);
    EXPECT_TRUE(windows().isEmpty());
}

// ---- the history

TEST_F(MainWindow, GoingBackAndForthReopensTheListsInTheirSections)
{
    logInAsAdministrator();
    openMainWindow();
    // Each list is recorded while its own section is open, so going back has to change the section
    // as well as find the list.
    mainWindow->OpenSection(vtDocs);
    visit(vtDocs, QStringLiteral("TfmWaybill"), 11);
    mainWindow->OpenSection(vtRefs);
    visit(vtRefs, QStringLiteral("TfmMeasures"), 22);
    ASSERT_EQ(activeWindow()->ViewType(), vtRefs);
    // The position is on the last of two entries: there is something before it and nothing after
    // it.
    EXPECT_TRUE(mainWindow->aBufPrior->isEnabled());
    EXPECT_FALSE(mainWindow->aBufNext->isEnabled());

    // Moves from the second entry to the first. The section then receives the class name and id
    // stored by visit(), here TfmWaybill and 11, as an ExecLocate call.
    mainWindow->aBufPrior->trigger();
    RecordingWindow *documents = activeWindow();
    ASSERT_EQ(documents->ViewType(), vtDocs) << "the entry's section became the active one";
    EXPECT_EQ(documents->calls.last(), u"ExecLocate TfmWaybill 11 0");
    // If replaying added an entry, the count would be 3 and the way forward would be lost.
    EXPECT_EQ(mainWindow->bufMain->GetCount(), 2) << "a replayed entry adds none of its own";
    EXPECT_FALSE(mainWindow->aBufPrior->isEnabled());
    EXPECT_TRUE(mainWindow->aBufNext->isEnabled());

    mainWindow->aBufNext->trigger();
    EXPECT_EQ(activeWindow()->ViewType(), vtRefs);
    EXPECT_EQ(activeWindow()->calls.last(), u"ExecLocate TfmMeasures 22 0");
}

TEST_F(MainWindow, AListOpenedAfterGoingBackSwapsItsPlaceWithTheLastOne)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    for (const char *list : {"A", "B", "C"})
        visit(vtDocs, QString::fromLatin1(list));
    // Two steps back from C lead over B to A, so the next list is added while the position is on
    // the first of three entries.
    mainWindow->aBufPrior->trigger();
    mainWindow->aBufPrior->trigger();
    ASSERT_EQ(mainWindow->bufMain->GetCurrent()->Caption(), u"A");
    visit(vtDocs, QStringLiteral("D"));

    // A menu item reads as the section's name, a dash and the entry's caption. The section's name
    // is taken from the action, so the check does not depend on the language.
    const QString docs = mainWindow->aDocs->text() + QStringLiteral(" - ");
    // The expected menus fit a stored order of C, B, A, D: the current A changes places with the
    // last entry C, then D goes to the end. Listed from the end backwards, the entries before D
    // are A, B and C.
    EXPECT_EQ(menuTexts(mainWindow->pmPriorBufferHistory), QStringList({docs + u'A', docs + u'B', docs + u'C'}));
    EXPECT_TRUE(menuTexts(mainWindow->pmNextBufferHistory).isEmpty());
    EXPECT_FALSE(mainWindow->aBufNext->isEnabled());

    // An item of the menu goes to its entry.
    mainWindow->pmPriorBufferHistory->actions().at(1)->trigger();
    EXPECT_EQ(mainWindow->bufMain->GetCurrent()->Caption(), u"B");
    // From B in the order C, B, A, D the entries ahead are A and D, and this menu also lists them
    // from the end, so D comes first.
    EXPECT_EQ(menuTexts(mainWindow->pmNextBufferHistory), QStringList({docs + u'D', docs + u'A'}));
}

TEST_F(MainWindow, TheHistoryKeepsTheTenLatestLists)
{
    logInAsAdministrator();
    openMainWindow();
    // Eleven visits for ten places: L1, the oldest, is dropped, so the first item left is L2.
    for (int i = 1; i <= 11; ++i)
        visit(vtDocs, QStringLiteral("L%1").arg(i));
    EXPECT_EQ(mainWindow->bufMain->GetCount(), 10);
    EXPECT_EQ(mainWindow->bufMain->GetItem(0)->Caption(), u"L2");
}

TEST_F(MainWindow, TheCoresHistoryIsTheMainWindowsAndPausesWhileAnEntryIsReplayed)
{
    logInAsAdministrator();
    openMainWindow();
    // This local object hides the fixture's member of the same name; the test is about the real
    // shell that the core talks to, not about recorded calls.
    MainWindowShell shell;
    EXPECT_EQ(shell.historyBuffer(), mainWindow->bufMain);
    auto *documents = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtDocs));
    visit(vtDocs, QStringLiteral("A"));
    visit(vtDocs, QStringLiteral("B"));
    EXPECT_FALSE(shell.isReplayingHistory());
    mainWindow->aBufPrior->trigger();
    // The window notes the replay flag at the moment it is asked to locate the list. Reading the
    // flag after trigger() would not do, because by then it is off again, as the next check shows.
    EXPECT_TRUE(documents->locatedWhileReplaying) << "lists add no entry while the history replays one";
    EXPECT_FALSE(shell.isReplayingHistory());
}

// ---- the working date, refreshes and notifications

TEST_F(MainWindow, TheWorkingDateReachesEveryNavigationWindow)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    mainWindow->OpenSection(vtRefs);
    const QDate day(2024, 3, 1);
    // Setting the date in the field is all the test does; both open windows have to hear of it
    // from there.
    mainWindow->edOnDate->setDate(day);
    for (RecordingWindow *window : windows()) {
        // The window holds a date with time, so the day is compared as its first moment. The cast
        // makes the message show the view type as a number.
        EXPECT_EQ(window->OnDate, day.startOfDay()) << int(window->ViewType());
        EXPECT_EQ(window->calls.last(), u"SetOnDate 2024-03-01");
    }
    RecordingWindow *finances = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtFinances));
    EXPECT_EQ(finances->OnDate, day.startOfDay()) << "a section opened later starts on the working date";
}

TEST_F(MainWindow, RefreshesByClassReachEveryWindowAndWarehouseTreesOnlyTheStock)
{
    logInAsAdministrator();
    openMainWindow();
    auto *documents = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtDocs));
    auto *stock = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtWarehouse));
    // Opening the sections has already recorded calls, and the checks below compare whole lists,
    // so both start empty from here.
    documents->calls.clear();
    stock->calls.clear();

    MainWindowShell().ExecRefresh(QStringLiteral("TfmCurrency"), 5, 0);
    // The class name WH is a special case: the stock window gets RefreshWH instead of ExecRefresh,
    // and the documents window gets nothing, so its list ends with the currency refresh.
    mainWindow->ExecRefresh(QStringLiteral("WH"), 0, 0);
    EXPECT_EQ(documents->calls, QStringList({QStringLiteral("ExecRefresh TfmCurrency 5 0")}));
    EXPECT_EQ(stock->calls, QStringList({QStringLiteral("ExecRefresh TfmCurrency 5 0"), QStringLiteral("RefreshWH")}));
}

TEST_F(MainWindow, ChangeNotificationsArePassedOnToEveryNavigationWindowLater)
{
    logInAsAdministrator();
    openMainWindow();
    auto *documents = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtDocs));
    auto *refs = qobject_cast<RecordingWindow *>(mainWindow->OpenSection(vtRefs));
    emit dataModule->DoAction(42, 13);
    // Directly after the signal the last call is still one from opening the window. Delivery waits
    // for the event loop, which the next line runs.
    EXPECT_NE(documents->calls.last(), u"WMCallBack 42 13") << "the notification is queued";
    QCoreApplication::processEvents();
    EXPECT_EQ(documents->calls.last(), u"WMCallBack 42 13");
    EXPECT_EQ(refs->calls.last(), u"WMCallBack 42 13");
}

TEST_F(MainWindow, LocatingInAnotherSectionSwitchesToIt)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    // The references have no window yet, so the call has to open that section before it can pass
    // the class and id on to it.
    mainWindow->ExecLocate(vtRefs, QStringLiteral("TfmMeasures"), 7, 0);
    ASSERT_EQ(activeWindow()->ViewType(), vtRefs);
    // The new window recorded its set-up before this, so only its last call is compared.
    EXPECT_EQ(activeWindow()->calls.mid(activeWindow()->calls.size() - 1),
              QStringList({QStringLiteral("ExecLocate TfmMeasures 7 0")}));
}

// ---- the status bar and the own enterprises

TEST_F(MainWindow, TheStatusBarTellsTheUserTheServerAndTheEnterprise)
{
    logInAsViewer();
    openMainWindow();
    EXPECT_EQ(mainWindow->sbPanels[0]->text(), u" viewer@127.0.0.1");
    // Only the end of the text is checked, which leaves the wording before the enterprise's name
    // free.
    EXPECT_TRUE(mainWindow->sbPanels[1]->text().endsWith(u"Northwind")) << mainWindow->sbPanels[1]->text().toStdString();
    EXPECT_TRUE(mainWindow->sbPanels[3]->text().isEmpty());

    // The core names the current enterprise as the program's caption: the
    // status bar shows it, the window keeps its title.
    const QString title = mainWindow->windowTitle();
    // The name is changed in the profile as well as announced through the shell, so both sources
    // agree when the status bar is checked.
    Profile().CurrentEntInfo.ShortName = QStringLiteral("Eastwind");
    MainWindowShell().setMainCaption(QStringLiteral("Eastwind"));
    EXPECT_TRUE(mainWindow->sbPanels[1]->text().endsWith(u"Eastwind"));
    EXPECT_EQ(mainWindow->windowTitle(), title);
}

TEST_F(MainWindow, TheAdvertisementIsAskedForWhenTheWindowShowsOnlyWithTheMakersHostAndAgreement)
{
    logInAsViewer();
    const QDateTime monthAgo = QDateTime::currentDateTime().addMonths(-1);
    // LastAdTime() gives access to the stored time itself. A month back makes the advertisement
    // due, so an unchanged value later means that nothing was asked for, not that it was too
    // early.
    LastAdTime() = monthAgo;
    openMainWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(LastAdTime(), monthAgo) << "no host, nothing asked";
    EXPECT_TRUE(mainWindow->panInfo->isHidden());
    // The first window has to go before the second is opened, because the request is made when a
    // window shows.
    mainWindow.reset();

    // A bare TCP server is enough: it never answers, and a waiting connection already proves that
    // the main window asked. The system picks the free port, so the address is built from
    // serverPort().
    QTcpServer maker;
    ASSERT_TRUE(maker.listen(QHostAddress::LocalHost));
    SettingsStore settings(SettingsScope::User);
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("WebHost"),
                      QStringLiteral("https://127.0.0.1:%1").arg(maker.serverPort()));
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("MakerWeb"), 1);
    // The values have to be written out before the window opens and reads them through a settings
    // object of its own.
    ASSERT_TRUE(settings.sync());
    openMainWindow();
    // The connection arrives through the event loop, so the test waits for it for up to 60 seconds
    // and goes on as soon as it is there.
    EXPECT_TRUE(QTest::qWaitFor([&maker] { return maker.hasPendingConnections(); }, 60000));
    EXPECT_GT(LastAdTime(), monthAgo);
}

TEST_F(MainWindow, AnotherOwnEnterpriseBecomesTheCurrentOne)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    const QList<QAction *> items = mainWindow->smEnt->actions();
    // The seed holds two own enterprises, 7 and 8, in this order in the menu; the indexes below
    // rely on that.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[0]->isEnabled()) << "the current enterprise cannot be chosen again";

    items[1]->trigger();
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(items[0]->isEnabled());
    // Asks the server rather than the window, so a switch made only on the client would fail here.
    const auto current = OpenProvider(connection(), QStringLiteral("pKAgent_GetDefEnt"));
    EXPECT_EQ(current->fieldByName(u"kaid")->asInteger(), 8) << "the server keeps the choice";
    EXPECT_TRUE(mainWindow->sbPanels[1]->text().endsWith(u"Southwind"));
    // The partners' list was registered for the DefaultEnterprise notice, which is why the open
    // section is told to refresh TfmKAgent.
    EXPECT_EQ(windows().first()->calls.last(), u"ExecRefresh TfmKAgent 0 0");
    // Puts enterprise 7 back, as later tests on the same server expect it to be current.
    items[0]->trigger();
}

TEST_F(MainWindow, ListsOfTheCurrentEnterprisesDocumentsFollowAnotherEnterprise)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    // With this value only the current enterprise's documents are shown, which is the condition
    // for the orders' list to follow the switch.
    Profile().MEViewType = 1;
    mainWindow->smEnt->actions()[1]->trigger();
    // The switch causes several calls, so the list is searched and not just its last entry.
    EXPECT_TRUE(windows().first()->calls.contains(u"RefreshCurrentFrameOf TfmOrders -16"));
    // Here shell is the fixture's recording member: besides the frame in view, the refresh is also
    // noted for lists that are not shown now.
    EXPECT_TRUE(shell.refreshes.contains({QStringLiteral("TfmOrders"), -16, 0})) << "refreshed when shown next";
    mainWindow->smEnt->actions()[0]->trigger();
}

// ---- the language

TEST_F(MainWindow, AnotherLanguageRetranslatesTheWindowAndItsSections)
{
    logInAsAdministrator();
    openMainWindow();
    mainWindow->OpenSection(vtDocs);
    // Kept to prove at the end that switching back restores the same text.
    const QString english = mainWindow->aDocs->text();
    QAction *russian = mainWindow->mnuLang->findChild<QAction *>(QStringLiteral("miLangRUS"));
    ASSERT_NE(russian, nullptr);
    EXPECT_EQ(russian->text(), u"RUS - Русский");

    russian->trigger();
    EXPECT_EQ(mainWindow->aDocs->text(), u"Документы");
    EXPECT_EQ(mainWindow->mnuFile->title(), u"Файл");
    EXPECT_EQ(mainWindow->aBufPrior->toolTip(), u"Назад");
    // SetCaptions is how an open section learns that its texts have to be read anew.
    EXPECT_EQ(windows().first()->calls.last(), u"SetCaptions");
    EXPECT_TRUE(russian->isChecked());
    EXPECT_EQ(CurrentLangSelection().LangIndex, 1);
    // The date field already shown writes the date and names the months as Russian does.
    const QLocale russianDates(QLocale::Russian, QLocale::Russia);
    // The day, 18, is greater than any month number, so a swapped day and month could not pass
    // unnoticed.
    const QDate onDate(2026, 12, 18);
    mainWindow->edOnDate->setDate(onDate);
    EXPECT_EQ(mainWindow->edOnDate->text(), russianDates.toString(onDate, QLocale::ShortFormat));
    // The standalone form is the nominative, as a calendar heading needs it; the form used within
    // a Russian date has another ending.
    EXPECT_EQ(mainWindow->edOnDate->calendarWidget()->locale().standaloneMonthName(12), u"декабрь");

    mainWindow->mnuLang->findChild<QAction *>(QStringLiteral("miLangENG"))->trigger();
    EXPECT_EQ(mainWindow->aDocs->text(), english);
    EXPECT_EQ(mainWindow->edOnDate->calendarWidget()->locale().standaloneMonthName(12), u"December");
    // After the return to English the field has to follow the default locale again, not the
    // Russian one it was given.
    EXPECT_EQ(mainWindow->edOnDate->text(), QLocale().toString(onDate, QLocale::ShortFormat));
}

// ---- the hooks of dialogs that other parts bring

TEST_F(MainWindow, TheSettingsCommandRunsTheRegisteredSettingsDialog)
{
    logInAsAdministrator();
    openMainWindow();
    QString shown;
    // The answerer has to exist before the command is triggered, since a modal dialog holds up the
    // caller until it is closed. It only notes the dialog's class.
    const ModalAnswererScope answerer([&](QDialog &dialog) { shown = QString::fromLatin1(dialog.metaObject()->className()); });
    mainWindow->aOptions->trigger();
    // The meta-object's class name can carry a namespace in front, so only its end is compared.
    EXPECT_TRUE(shown.endsWith(u"TestOptionsDialog")) << shown.toStdString();
    EXPECT_FALSE(mainWindow->aAbout->isEnabled()) << "no about box is registered";
}

TEST_F(MainWindow, TheImportCommandSaysWhyItIsOffUntilAPartBringsItsWizard)
{
    logInAsAdministrator();
    openMainWindow();
    EXPECT_FALSE(mainWindow->aExcelImport->isEnabled());
    EXPECT_EQ(mainWindow->aExcelImport->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild")));

    FormInfo wizard = FormInfo::of<TestImportWizard>(QStringLiteral("TestImportWizard"));
    // Names the main window's action that this form serves; this is what links the wizard to the
    // import command.
    wizard.mainCommand = QStringLiteral("aExcelImport");
    Forms().add(wizard);
    // The registry has changed while the window is open, so the states of the commands are worked
    // out again before the checks.
    mainWindow->SetBtnStates();
    EXPECT_TRUE(mainWindow->aExcelImport->isEnabled());
    EXPECT_NE(mainWindow->aExcelImport->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild")));
    QString shown;
    const ModalAnswererScope answerer([&](QDialog &dialog) { shown = QString::fromLatin1(dialog.metaObject()->className()); });
    mainWindow->aExcelImport->trigger();
    EXPECT_TRUE(shown.endsWith(u"TestImportWizard")) << shown.toStdString();
}

// ---- the debug menu

struct DebugMenuCase
{
    const char *description;
    bool administrator;
    // The trace level of this client, set before the window opens; 0 means that it does not trace.
    int clientDebugLevel;
    bool shown;
};

// GoogleTest finds this by its name and parameter types and prints the description for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const DebugMenuCase &c, std::ostream *os)
{
    *os << c.description;
}

class DebugMenu : public MainWindow, public ::testing::WithParamInterface<DebugMenuCase>
{
protected:
    void TearDown() override
    {
        // The level belongs to the process, not to the window. Resetting it here works even when
        // an assertion has ended the test early.
        SetTraceDebugLevel(0);
        MainWindow::TearDown();
    }
};

TEST_P(DebugMenu, IsTheAdministratorsOfATracingClient)
{
    // Set before the window is opened, because the menu's visibility is decided with the level
    // known at that time.
    SetTraceDebugLevel(GetParam().clientDebugLevel);
    if (GetParam().administrator)
        logInAsAdministrator();
    else
        logInAsViewer();
    openMainWindow();
    EXPECT_EQ(mainWindow->mnuDebug->menuAction()->isVisible(), GetParam().shown);
    // The field is filled under the same condition as the menu is shown, so the administrator of a
    // client without tracing finds it empty as well.
    EXPECT_EQ(mainWindow->edSrvDebugLevel->text().isEmpty(), !GetParam().shown)
        << "the server's level is read only for the administrator";
}

// The menu needs both conditions: the first case meets them, and each of the others lacks exactly
// one.
INSTANTIATE_TEST_SUITE_P(Cases, DebugMenu,
                         ::testing::Values(DebugMenuCase{"administrator", true, 5, true},
                                           DebugMenuCase{"viewer", false, 5, false},
                                           DebugMenuCase{"client without a trace level", true, 0, false}));

TEST_F(MainWindow, TheServersTraceLevelTakesOnlyANumberFromZeroUp)
{
    SetTraceDebugLevel(5);
    logInAsAdministrator();
    openMainWindow();
    const QString before = mainWindow->edSrvDebugLevel->text();
    // An empty starting text would make the check of the refused empty input meaningless, and this
    // text is also what the server gets back at the end.
    ASSERT_FALSE(before.isEmpty());
    for (const char *refused : {"-1", "abc", ""}) {
        mainWindow->edSrvDebugLevel->setText(QString::fromLatin1(refused));
        // Emitting the signal stands in for the Enter key. A refused text has to be replaced by
        // the level shown before.
        emit mainWindow->edSrvDebugLevel->returnPressed();
        EXPECT_EQ(mainWindow->edSrvDebugLevel->text(), before) << refused;
    }
    // Spaces around the number are accepted and dropped: " 7 " is shown as "7" afterwards.
    mainWindow->edSrvDebugLevel->setText(QStringLiteral(" 7 "));
    emit mainWindow->edSrvDebugLevel->returnPressed();
    EXPECT_EQ(mainWindow->edSrvDebugLevel->text(), u"7");
    // Passing -1 reads the level without setting one, so the answer 7 shows that the number
    // entered in the field reached the server.
    const QVariant level = connection().callServer(ServerMethods::Command, {2, QStringLiteral("-1")});
    EXPECT_EQ(level.toInt(), 7);
    connection().callServer(ServerMethods::Command, {2, before});
    SetTraceDebugLevel(0);
}

TEST_F(MainWindow, TheTraceViewerShowsTheTrace)
{
    // Set before the login, so that the login and the opening of the window already leave
    // something in the trace.
    SetTraceDebugLevel(5);
    logInAsAdministrator();
    openMainWindow();
    QString shown;
    const ModalAnswererScope answerer([&](QDialog &dialog) {
        // The text is read while the dialog is open, since its widgets may be gone once the
        // command returns.
        if (auto *text = dialog.findChild<QPlainTextEdit *>())
            shown = text->toPlainText();
    });
    mainWindow->miShowTrace->trigger();
    EXPECT_FALSE(shown.isEmpty());
    SetTraceDebugLevel(0);
}

} // namespace

#include "frmMainTest.moc"
