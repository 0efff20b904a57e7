// The server's data module and its window, properties, log and about box,
// under the offscreen platform, on a temporary server folder with the staged
// language files and settings files of its own.

#include "common/BrandingBundle.h"
#include "common/RegistryValues.h"
#include "platform/rpc/RpcServer.h"
#include "platform/settings/SettingsStore.h"
#include "server/SrvLog.h"
#include "server/TdmData.h"
#include "server/TxMaintenance.h"
#include "server/forms/TfrmAbout.h"
#include "server/forms/TfrmLog.h"
#include "server/forms/TfrmMain.h"
#include "server/forms/TfrmProps.h"
#include "server/session/TvtSrv.h"
#include "server/tables/TxSrvDB.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The key the properties dialog writes under, used by the tests with the system scope for limits
// and intervals and with the user scope for the debug level.
const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");

QDir stagedServer()
{
    return QDir(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("server")));
}

// Opens a new store for each read, so the answer comes from the settings and not from a dialog's
// own fields. An entry that was never written gives an invalid QVariant, which several tests rely
// on.
QVariant stored(SettingsScope scope, const QString &key, const QString &name)
{
    return SettingsStore(scope).value(key, name);
}

// A server folder with the language files, the system files and the
// settings files, and its data module.
class ServerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both scopes are redirected before a test creates the data module or a store, so values
        // written by one test stay in that test's folder.
        qputenv("VT_SYSTEM_SETTINGS", path(QStringLiteral("system-settings.ini")).toLocal8Bit());
        qputenv("VT_USER_SETTINGS", path(QStringLiteral("user-settings.ini")).toLocal8Bit());
        const QDir home(m_dir.path());
        // The language files must be in place before DataModuleCreate runs, which fails without
        // them.
        ASSERT_TRUE(home.mkpath(QStringLiteral("LNG")) && home.mkpath(QStringLiteral("xml")));
        for (const QString &name : QDir(stagedServer().filePath(QStringLiteral("LNG"))).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(stagedServer().filePath(QStringLiteral("LNG/") + name),
                                    path(QStringLiteral("LNG/") + name)));
        const QDir testData(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("testdata/xml")));
        for (const QString &name : {QStringLiteral("provgroups.xml"), QStringLiteral("provtext.xml")})
            ASSERT_TRUE(QFile::copy(testData.filePath(name), path(QStringLiteral("xml/") + name)));
        // These two switches belong to the process. A test that chooses a debug level, such as 7,
        // leaves it set, so each test starts by putting it back.
        SetSrvDebugLevel(0);
        SetProvExecLogging(false);
    }

    void TearDown() override
    {
        // The data module goes first, while the two variables still name this test's settings
        // files.
        m_dmData.reset();
        qunsetenv("VT_SYSTEM_SETTINGS");
        qunsetenv("VT_USER_SETTINGS");
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // Ends with a slash, unlike the results of path(), because this is the form in which the tests
    // pass the folder to TdmData.
    QString serverFolder() const { return m_dir.path() + u'/'; }

    // Created on first use, so a test can store settings beforehand and have DataModuleCreate read
    // them. Later calls in the same test return the same object.
    srv::TdmData &dmData()
    {
        if (!m_dmData) {
            m_dmData = std::make_unique<srv::TdmData>(serverFolder(), QStringLiteral("3.0.0.0"));
            // ASSERT_TRUE would return without a value, which does not compile in a function that
            // returns a reference, so this has to be an EXPECT.
            EXPECT_TRUE(m_dmData->DataModuleCreate());
        }
        return *m_dmData;
    }

    // Built on first use like the data module, so only tests that need the system tables load the
    // xml files.
    TxSrvDB &srvDB()
    {
        if (!m_srvDB)
            m_srvDB = std::make_unique<TxSrvDB>(TxSrvDBStartup{path(QStringLiteral("xml"))});
        return *m_srvDB;
    }

    // sync() writes the value out, so that another store opened afterwards, such as the data
    // module's, finds it.
    static void store(SettingsScope scope, const QString &key, const QString &name, const QVariant &value)
    {
        SettingsStore settings(scope);
        settings.setValue(key, name, value);
        ASSERT_TRUE(settings.sync());
    }

    // Declared first and so destroyed last: the folder outlives the tables and the data module
    // that were opened on it.
    QTemporaryDir m_dir;
    std::unique_ptr<TxSrvDB> m_srvDB;
    std::unique_ptr<srv::TdmData> m_dmData;
};

// Finds a widget at any depth by its object name. The names are therefore a contract between the
// forms and these tests, and a failed search reports the name that was not found.
template <typename Widget>
Widget *child(const QObject &parent, const char *name)
{
    Widget *found = parent.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(ServerWindow, VersionTextNamesVersionBuildAndCountry)
{
    // Has to come before the first dmData() call, which creates the module. Country 2 gives both
    // the {Ukraine} suffix and the Russian interface, index 1; without a stored country the other
    // tests begin in English.
    store(SettingsScope::System, DornaKey, QStringLiteral("CountryID"), 2);
    EXPECT_TRUE(dmData().GetVersionText().startsWith(QStringLiteral("Версия 3.0.0.0 [")))
        << dmData().GetVersionText().toStdString();
    EXPECT_TRUE(dmData().GetVersionText().endsWith(QStringLiteral("] {Ukraine}. ")));
    EXPECT_EQ(dmData().UILangCode(), "RUS");
    EXPECT_EQ(dmData().UILangIndex(), 1);
}

TEST_F(ServerWindow, VersionTextWithoutACountry)
{
    // DataModuleCreate is deliberately not called here, so no country has been read and the text
    // carries the unset mark.
    srv::TdmData unstarted(serverFolder(), QStringLiteral("3.0.0.0"));
    EXPECT_TRUE(unstarted.GetVersionText().endsWith(QStringLiteral(" {!cid unset!}. ")));
}

TEST_F(ServerWindow, LanguageSwitchesAtOnce)
{
    EXPECT_EQ(dmData().Lng().GetText(QStringLiteral("Common"), QStringLiteral("Version"), false), "Version");
    dmData().setUILanguage(3);
    EXPECT_EQ(dmData().UILangCode(), "ESP");
    EXPECT_EQ(dmData().Lng().GetText(QStringLiteral("Common"), QStringLiteral("Version"), false), "Versión");
    // No language has index 9, and the module goes to index 0 instead of keeping the Spanish
    // chosen before.
    dmData().setUILanguage(9);
    EXPECT_EQ(dmData().UILangIndex(), 0);
}

TEST_F(ServerWindow, LanguageFilesMissingFailTheDataModule)
{
    ASSERT_TRUE(QDir(path(QStringLiteral("LNG"))).removeRecursively());
    // A local module is used because dmData() expects the creation to succeed. The constructor
    // copes without language files; only DataModuleCreate reports their absence.
    srv::TdmData module(serverFolder(), QStringLiteral("3.0.0.0"));
    EXPECT_FALSE(module.DataModuleCreate());
}

// The bundle is loaded once for the process: the other tests of this program
// load it after this one.
TEST(BrandingBundle, TextsAndPicturesOnceLoaded)
{
    QTemporaryDir empty;
    // In a shuffled or filtered run another test may already have loaded the bundle. The state
    // before loading can then no longer be observed, so this part is skipped.
    if (!BrandingBundle::isLoaded()) {
        EXPECT_FALSE(BrandingBundle::load(empty.path()));
        EXPECT_TRUE(BrandingBundle::text(BrandingBundle::ProductTitle).isEmpty());
        EXPECT_TRUE(BrandingBundle::picture(QStringLiteral("splash")).isNull());
    }

    ASSERT_TRUE(BrandingBundle::load(stagedServer().path()));
    // The folder is empty, yet the call returns true: once a bundle is loaded, a further load
    // changes nothing, and the texts below still come from the staged folder.
    EXPECT_TRUE(BrandingBundle::load(empty.path()));
    EXPECT_EQ(BrandingBundle::text(BrandingBundle::ProductTitle), "Velto");
    EXPECT_EQ(BrandingBundle::text(BrandingBundle::Subtitle), "Inventory, trade and warehouse management");
    EXPECT_EQ(BrandingBundle::text(BrandingBundle::RightsHolder), "© Velto developers");
    EXPECT_EQ(BrandingBundle::text(BrandingBundle::WebAddress), "https://velto.example");
    // Numbers without a text, here 0 and 5, give an empty string, and an unknown picture name
    // gives a null picture, so callers need no separate check beforehand.
    EXPECT_TRUE(BrandingBundle::text(0).isEmpty());
    EXPECT_TRUE(BrandingBundle::text(5).isEmpty());
    EXPECT_FALSE(BrandingBundle::picture(QStringLiteral("splash")).isNull());
    EXPECT_FALSE(BrandingBundle::picture(QStringLiteral("about")).isNull());
    EXPECT_TRUE(BrandingBundle::picture(QStringLiteral("logo")).isNull());
    EXPECT_EQ(BrandProductName(), "Velto");
    EXPECT_EQ(BrandRightsLine(), "© Velto developers");
    EXPECT_EQ(BrandWebAddress(), "https://velto.example");
}

TEST(AboutBox, OpensOnlyWebAddresses)
{
    EXPECT_TRUE(isWebAddress(QStringLiteral("https://velto.example")));
    EXPECT_TRUE(isWebAddress(QStringLiteral(" http://velto.example/about ")));
    EXPECT_FALSE(isWebAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(isWebAddress(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(isWebAddress(QStringLiteral("/usr/bin/xterm")));
    EXPECT_FALSE(isWebAddress(QStringLiteral("https://")));
    EXPECT_FALSE(isWebAddress(QString()));
}

TEST_F(ServerWindow, AboutBoxShowsVersionRightsAndAddress)
{
    // The result is ignored because the bundle may have been loaded by an earlier test; either way
    // it is present afterwards.
    BrandingBundle::load(stagedServer().path());
    TfrmAbout about(dmData());
    EXPECT_EQ(child<QLabel>(about, "lVersion")->text(), dmData().GetVersionText());
    EXPECT_EQ(child<QLabel>(about, "lCopyright")->text(), "© Velto developers");
    EXPECT_EQ(child<QLabel>(about, "lWWW")->text(), "https://velto.example");
    // The box takes its size from the splash picture, so replacing that picture resizes the
    // dialog.
    EXPECT_EQ(about.size(), BrandingBundle::picture(QStringLiteral("splash")).size());
    about.show();
    // Calls the click handler directly. The box is shown first, since otherwise the check that it
    // is no longer visible would hold without any click.
    about.imageStdClick();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(ServerWindow, LogViewerShowsTheRingReadOnly)
{
    // Written before the viewer is created, because the text is checked right after construction
    // without any refresh.
    WriteSrvLog(QStringLiteral("log viewer line"), 14);
    TfrmLog viewer(dmData());
    const QPlainTextEdit *memo = child<QPlainTextEdit>(viewer, "MemoLog");
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral(": log viewer line")));
    EXPECT_FALSE(memo->toPlainText().contains(u'\r'));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont))
        << "the system's fixed font, whatever face the font matcher finds for it";
    // The viewer is never shown, so isVisible() would be false for any child. isHidden() tells a
    // widget hidden on purpose from one that merely waits for its parent.
    EXPECT_TRUE(child<QPlainTextEdit>(viewer, "memoDebug")->isHidden());
    EXPECT_TRUE(viewer.windowTitle().endsWith(QStringLiteral(": Server log")));
}

// Opens the dialog on a properties object owned by the fixture. Tests fill its fields before
// open() and read them again after OK, because the dialog writes the confirmed values back into
// the same object.
class PropertiesDialog : public ServerWindow
{
protected:
    std::unique_ptr<TfrmProps> open()
    {
        return std::make_unique<TfrmProps>(m_properties, dmData());
    }

    SrvProperties m_properties;
};

TEST_F(PropertiesDialog, LogSizeShowsKilobytesBelowOneThousandElseMegabytes)
{
    // The size is held in kilobytes. 100 is below one thousand and shows as 100 KB; 2000 is
    // divided by 1000, not 1024, and shows as 2 MB.
    m_properties.maxLogSize = 100;
    auto dialog = open();
    EXPECT_EQ(child<QLineEdit>(*dialog, "edMaxLogSize")->text(), "100");
    EXPECT_EQ(child<QComboBox>(*dialog, "cbMaxLogSize")->currentIndex(), TfrmProps::InKilobytes);
    EXPECT_EQ(child<QComboBox>(*dialog, "cbMaxLogSize")->currentText(), "KB");

    m_properties.maxLogSize = 2000;
    dialog = open();
    EXPECT_EQ(child<QLineEdit>(*dialog, "edMaxLogSize")->text(), "2");
    EXPECT_EQ(child<QComboBox>(*dialog, "cbMaxLogSize")->currentIndex(), TfrmProps::InMegabytes);
}

TEST_F(PropertiesDialog, ConfirmedValuesAreStoredInTheirUnits)
{
    // Units are converted on OK: 3 MB becomes 3 * 1000 = 3000 KB, 10 minutes become 10 * 60000 =
    // 600000 ms, and 1 minute becomes 60000 ms.
    auto dialog = open();
    child<QLineEdit>(*dialog, "edMaxLogSize")->setText(QStringLiteral("3"));
    child<QComboBox>(*dialog, "cbMaxLogSize")->setCurrentIndex(TfrmProps::InMegabytes);
    child<QLineEdit>(*dialog, "edClientsCheckInterval")->setText(QStringLiteral("10"));
    child<QLineEdit>(*dialog, "edTimeout")->setText(QStringLiteral("1"));
    child<QLineEdit>(*dialog, "edLogBackupQuantity")->setText(QStringLiteral("7"));
    // Turning the check off does not discard the time-out: the 1 minute entered above is still
    // stored, next to a 0 for the check itself.
    child<QRadioButton>(*dialog, "rbtNoCheck")->setChecked(true);
    // click() runs the connected handler before it returns, so the results can be read at once
    // without an event loop.
    child<QPushButton>(*dialog, "btnOk")->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(SettingsScope::System, ServerKey, QStringLiteral("MaxLogSize")), 3000);
    EXPECT_EQ(stored(SettingsScope::System, ServerKey, QStringLiteral("ClientCheckInterval")), 600000);
    EXPECT_EQ(stored(SettingsScope::System, ServerKey, QStringLiteral("ClientCheckTimeOut")), 60000);
    EXPECT_EQ(stored(SettingsScope::System, ServerKey, QStringLiteral("MaxLogBackups")), 7);
    EXPECT_EQ(stored(SettingsScope::System, ServerKey, QStringLiteral("CheckForDeadConnections")), 0);
    // The confirmed values must arrive in two places: the settings, for a later start, and the
    // object in memory, for the running server.
    EXPECT_EQ(m_properties.maxLogSize, 3000);
    EXPECT_EQ(m_properties.clientCheck.interval, 600000);
    EXPECT_FALSE(m_properties.clientCheck.checkForDeadConnections);
}

TEST_F(PropertiesDialog, IntervalAndTimeOutShowInWholeMinutes)
{
    m_properties.clientCheck.interval = 600000;
    // 90000 ms are one and a half minutes. The field shows whole minutes and drops the rest, so it
    // reads 1.
    m_properties.clientCheck.timeout = 90000;
    m_properties.clientCheck.checkForDeadConnections = false;
    auto dialog = open();
    EXPECT_EQ(child<QLineEdit>(*dialog, "edClientsCheckInterval")->text(), "10");
    EXPECT_EQ(child<QLineEdit>(*dialog, "edTimeout")->text(), "1");
    EXPECT_TRUE(child<QRadioButton>(*dialog, "rbtNoCheck")->isChecked());
    // The time-out field follows the radio buttons: it is disabled while checking is off and
    // enabled as soon as rbtCheck is chosen.
    EXPECT_FALSE(child<QLineEdit>(*dialog, "edTimeout")->isEnabled());
    child<QRadioButton>(*dialog, "rbtCheck")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>(*dialog, "edTimeout")->isEnabled());
}

// The fields are taken over in a fixed order. The interval comes first and becomes 15 * 60000 =
// 900000; the empty time-out then ends the run, so the time-out keeps its default and the log size
// stays 100 instead of 500. Values go to the settings only after all fields were read, so nothing
// is stored, not even the accepted interval.
TEST_F(PropertiesDialog, FieldWithoutANumberStopsTheAssignmentsAndStoresNothing)
{
    m_properties.maxLogSize = 100;
    auto dialog = open();
    child<QLineEdit>(*dialog, "edClientsCheckInterval")->setText(QStringLiteral("15"));
    child<QLineEdit>(*dialog, "edTimeout")->setText(QString());
    child<QLineEdit>(*dialog, "edMaxLogSize")->setText(QStringLiteral("500"));
    child<QPushButton>(*dialog, "btnOk")->click();

    EXPECT_EQ(m_properties.clientCheck.interval, 900000);
    EXPECT_EQ(m_properties.clientCheck.timeout, ClientCheckSettings().timeout);
    EXPECT_EQ(m_properties.maxLogSize, 100);
    EXPECT_TRUE(GetLogText(false, 0).contains(QStringLiteral("Not a whole number: \"\"")));
    EXPECT_FALSE(SettingsStore(SettingsScope::System).valueExists(ServerKey, QStringLiteral("ClientCheckInterval")));
    EXPECT_FALSE(SettingsStore(SettingsScope::System).valueExists(ServerKey, QStringLiteral("MaxLogSize")));
}

TEST_F(PropertiesDialog, DebugLevelListNamesSomeLevels)
{
    // Set before opening, so that the list has to preselect a level other than its first entry.
    SetSrvDebugLevel(5);
    auto dialog = open();
    const QComboBox *levels = child<QComboBox>(*dialog, "cbDebugLevel");
    ASSERT_EQ(levels->count(), 12);
    const QStringList expected{"0 (minimum)", "1", "2", "3 (low)", "4", "5 (medium)",
                               "6", "7", "8", "9", "10 (detailed)", "11 (maximum)"};
    for (int level = 0; level < levels->count(); ++level)
        EXPECT_EQ(levels->itemText(level), expected.at(level)) << level;
    EXPECT_EQ(levels->currentIndex(), 5);
    // Filling the list and selecting the current level changes the combo box's index, but it must
    // not count as a choice by the user, so nothing may be stored by opening the dialog.
    EXPECT_FALSE(stored(SettingsScope::User, ServerKey, QStringLiteral("DebugLevel")).isValid());
}

TEST_F(PropertiesDialog, ChosenDebugLevelIsStoredAtOnceEvenWhenCancelled)
{
    auto dialog = open();
    // The change of index itself stores and applies the level. OK has no part in it, and reject()
    // takes nothing back.
    child<QComboBox>(*dialog, "cbDebugLevel")->setCurrentIndex(7);
    dialog->reject();
    EXPECT_EQ(stored(SettingsScope::User, ServerKey, QStringLiteral("DebugLevel")), 7);
    EXPECT_EQ(SrvDebugLevel(), 7);
}

TEST_F(PropertiesDialog, ChosenLanguageShowsAtOnceAndIsKeptForTheNextStart)
{
    auto dialog = open();
    // Choosing a language renews the captions of the open dialog, including the entries of its
    // lists. The debug level list has to keep its selection through this and must not store it as
    // if the user had picked it.
    child<QComboBox>(*dialog, "cbLanguage")->setCurrentIndex(1);
    EXPECT_EQ(dialog->windowTitle(), "Свойства сервера");
    EXPECT_EQ(child<QComboBox>(*dialog, "cbMaxLogSize")->itemText(0), "КБ");
    EXPECT_EQ(child<QComboBox>(*dialog, "cbDebugLevel")->currentIndex(), 0);
    EXPECT_FALSE(stored(SettingsScope::User, ServerKey, QStringLiteral("DebugLevel")).isValid());
    child<QPushButton>(*dialog, "btnOk")->click();
    // The language is kept by its code and not by its index in the list, under a different key
    // from the dialog's other values.
    EXPECT_EQ(stored(SettingsScope::User, DornaKey, QStringLiteral("Lang")), "RUS");
}

TEST_F(PropertiesDialog, ProviderLoggingIsHiddenAndDisabled)
{
    auto dialog = open();
    const QWidget *box = child<QWidget>(*dialog, "chbProvExecLogging");
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(box->isEnabled());
}

// Opens the main window on the fixture's data module and system tables. Those belong to the
// fixture and outlive the windows and sessions, which are locals of the tests.
class MainWindow : public ServerWindow
{
protected:
    std::unique_ptr<TfrmMain> open()
    {
        return std::make_unique<TfrmMain>(SrvMainFormContext{dmData(), srvDB(), DbAccount()});
    }

    // Creates a session without a network connection: the peer address is passed in, and the
    // SetClientInfo request goes straight to handle(). The session shows in the client list for as
    // long as the returned pointer is held.
    std::unique_ptr<TvtSrv> registeredSession(const QString &host, const QString &address)
    {
        auto session = std::make_unique<TvtSrv>(SessionContext{&srvDB(), &m_maintenance, DbAccount()},
                                                rpc::PeerInfo{address, 4000});
        const rpc::Answer answer =
            session->handle({1, QStringLiteral("SetClientInfo"), {QStringLiteral("1.2.3.4"), host, QVariant()}});
        EXPECT_FALSE(answer.error.has_value());
        return session;
    }

    // Sessions get its address, so it must exist for as long as they do.
    TxMaintenance m_maintenance;
};

TEST_F(MainWindow, ClientListIsEmptyWithoutSessions)
{
    auto window = open();
    // The timer's handler is called directly, so the test does not wait for an interval to pass.
    window->tmrClientsTimer();
    EXPECT_EQ(child<QTreeWidget>(*window, "lvMain")->topLevelItemCount(), 0);
}

TEST_F(MainWindow, ClientListShowsEverySession)
{
    std::vector<std::unique_ptr<TvtSrv>> sessions;
    for (int i = 1; i <= 3; ++i)
        sessions.push_back(registeredSession(QStringLiteral("host%1").arg(i), QStringLiteral("10.0.0.%1").arg(i)));
    auto window = open();
    window->tmrClientsTimer();
    const QTreeWidget *list = child<QTreeWidget>(*window, "lvMain");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        // Row i is compared with session i, so the list has to keep the order in which the
        // sessions were created.
        const int session = sessions[std::size_t(i)]->sessionId();
        EXPECT_EQ(row->text(TfrmMain::colClient), QStringLiteral("host%1 [10.0.0.%1] %2").arg(i + 1).arg(session));
        // The row also carries the session number as data, so code acting on a row need not take
        // it out of the caption.
        EXPECT_EQ(row->data(TfrmMain::colClient, Qt::UserRole).toInt(), session);
        EXPECT_FALSE(row->text(TfrmMain::colConnTime).isEmpty());
    }
    // Destroying a session removes it from the tables, but the window learns of it only at the
    // next refresh, hence the second call of the handler.
    sessions.pop_back();
    window->tmrClientsTimer();
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(MainWindow, CaptionsComeFromTheLanguageFile)
{
    auto window = open();
    const QTreeWidget *list = child<QTreeWidget>(*window, "lvMain");
    EXPECT_EQ(list->headerItem()->text(TfrmMain::colClient), "Client");
    EXPECT_EQ(list->headerItem()->text(TfrmMain::colCheckTime), "Check Time");
    EXPECT_EQ(list->columnWidth(TfrmMain::colClient), 170);
    EXPECT_EQ(child<QAction>(*window, "mnuShutdown")->text(), "Shutdown");
    EXPECT_EQ(child<QAction>(*window, "mnuTitle")->text(), QStringLiteral("About ") + window->windowTitle());
    // The default action is the properties entry, although the menu also offers shutdown.
    EXPECT_EQ(child<QMenu>(*window, "PopupMenu")->defaultAction(), child<QAction>(*window, "mnuProps"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, RightClickOnTheTrayWithTheWindowOpenOnlyRaisesIt)
{
    auto window = open();
    window->show();
    // With the window already visible, the right click must not open the menu on top of it.
    window->trayIconActivated(QSystemTrayIcon::Context);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(child<QMenu>(*window, "PopupMenu")->isVisible());
}

TEST_F(MainWindow, RightClickOnTheTrayWithTheWindowHiddenOpensTheMenu)
{
    auto window = open();
    // The call returns while the menu is open, so the menu is shown without waiting for a choice.
    // It is closed at the end so that no popup stays open when the window is destroyed.
    window->trayIconActivated(QSystemTrayIcon::Context);
    QMenu *menu = child<QMenu>(*window, "PopupMenu");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(window->isVisible());
    menu->close();
}

TEST_F(MainWindow, DoubleClickShowsTheWindowAndRefreshesWhileShown)
{
    auto window = open();
    const QTimer *timer = child<QTimer>(*window, "tmrClients");
    // The list is refreshed only while somebody can see it: showing the window starts the timer at
    // 2000 ms, and hiding it stops the timer again.
    EXPECT_FALSE(timer->isActive());
    window->trayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    window->hide();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MainWindow, WithoutATrayTheWindowStaysShownWithTheMenuUntilTheServerEnds)
{
    // The test depends on the offscreen platform offering no tray. With one, AddTrayIcon would
    // have no reason to show the window, and the checks below would say nothing.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    auto window = open();
    window->AddTrayIcon();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(GetLogText(false, 0).contains(QStringLiteral("! No system tray: the main window is shown instead")));
    // Without a tray icon there is nothing to right-click, so the same menu object is put into the
    // menu bar and its entries stay within reach.
    EXPECT_TRUE(window->menuBar()->actions().contains(child<QMenu>(*window, "PopupMenu")->menuAction()));
    // The application's end closes its windows; a window that refused would keep the server running.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

} // namespace
