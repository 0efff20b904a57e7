/*
 * Runs the server's window: a client list refilled by a timer, a tray icon with its menu, and two
 * hidden tabs. The constructor builds the controls, then the menu, then sets the captions;
 * AddTrayIcon() is a separate later call that decides whether the window may disappear from view.
 * Show and hide events start and stop the timer, so the session list is polled only while the
 * window is shown. m_trayIcon stays null without a notification area, and closeEvent() and the
 * destructor depend on that.
 */
#include "server/forms/TfrmMain.h"

#include "server/ServiceManagerCalls.h"
#include "server/SrvLog.h"
#include "server/TdmData.h"
#include "server/forms/TfrmAbout.h"
#include "server/forms/TfrmLog.h"
#include "server/forms/TfrmProps.h"
#include "server/tables/TxSrvDB.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString MainSection = QStringLiteral("frmMain");
const QString AppTitle = QStringLiteral("Velto-Server");

// Meant for failed results only: everything except MutexAbandoned, even Done, is reported as a
// timeout.
QString waitFailure(TableResult result)
{
    return result == TableResult::MutexAbandoned ? QStringLiteral("mtxClients abandoned")
                                                 : QStringLiteral("mtxClients timed out");
}

// Times follow the system's locale, not the language chosen for the window's texts.
QString timeText(const QDateTime &time)
{
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

// The file's name with its last three characters (the extension) replaced.
QString withExtension(const QString &file, const QString &extension)
{
    // The dot belongs to the part that is kept, so the old extension must have exactly three
    // characters: "data.fdb" with "fbk" keeps "data." and gives "data.fbk". For a name shorter
    // than three characters the length is held at 0 and only the new extension remains.
    return file.left(std::max<qsizetype>(0, file.size() - 3)) + extension;
}

fb::ServiceParams serviceParamsOf(const DbAccount &account)
{
    fb::ServiceParams params;
    params.user = account.user;
    params.password = account.password;
    return params;
}

} // namespace

// The settings are read once, here. The properties dialog later edits this same m_properties, so
// reopening it shows what was last accepted rather than a fresh read. createControls() and
// buildPopupMenu() must both precede FormCreate(), whose SetCaptions() writes to tabs, list and
// menu entries.
TfrmMain::TfrmMain(const SrvMainFormContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_dmData(context.dmData)
    , m_srvDB(context.srvDB)
    , m_dbAccount(context.dbAccount)
    , m_properties(SrvProperties::current(context.srvDB.clients()))
{
    setObjectName(QStringLiteral("frmMain"));
    setMinimumSize(400, 300);
    createControls();
    buildPopupMenu();
    FormCreate();
}

// FormDestroy: the icon leaves the notification area with the window.
TfrmMain::~TfrmMain()
{
    // The pointer is null when no icon was added. The icon object itself is deleted by Qt as a
    // child of the window.
    if (m_trayIcon)
        m_trayIcon->hide();
}

void TfrmMain::createControls()
{
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    setCentralWidget(pcMain);

    // Pages are created without a parent because addTab() hands them over to the tab widget, which
    // then owns them.
    tsClients = new QWidget;
    tsClients->setObjectName(QStringLiteral("tsClients"));
    lvMain = new QTreeWidget(tsClients);
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setRootIsDecorated(false);
    lvMain->setColumnCount(3);
    lvMain->header()->setSectionsClickable(false);
    lvMain->setColumnWidth(colClient, 170);
    lvMain->setColumnWidth(colConnTime, 120);
    lvMain->setColumnWidth(colCheckTime, 120);
    lvMain->headerItem()->setTextAlignment(colConnTime, Qt::AlignCenter);
    lvMain->headerItem()->setTextAlignment(colCheckTime, Qt::AlignCenter);
    (new QVBoxLayout(tsClients))->addWidget(lvMain);
    // The title stays empty until SetCaptions() supplies the translated one.
    pcMain->addTab(tsClients, QString());

    tsLog = new QWidget;
    tsLog->setObjectName(QStringLiteral("tsLog"));
    memLog = new QPlainTextEdit(tsLog);
    memLog->setObjectName(QStringLiteral("memLog"));
    (new QVBoxLayout(tsLog))->addWidget(memLog);
    pcMain->addTab(tsLog, QStringLiteral("Log"));

    tsDebug = new QWidget;
    tsDebug->setObjectName(QStringLiteral("tsDebug"));
    Memo1 = new QPlainTextEdit(tsDebug);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnDebug1 = new QPushButton(QStringLiteral("Backup"), tsDebug);
    btnDebug1->setObjectName(QStringLiteral("btnDebug1"));
    btnDebug2 = new QPushButton(QStringLiteral("Restore"), tsDebug);
    btnDebug2->setObjectName(QStringLiteral("btnDebug2"));
    auto *debug = new QVBoxLayout(tsDebug);
    debug->addWidget(Memo1);
    debug->addWidget(btnDebug1);
    debug->addWidget(btnDebug2);
    pcMain->addTab(tsDebug, QStringLiteral("Debug"));
    connect(btnDebug1, &QPushButton::clicked, this, &TfrmMain::btnDebug1Click);
    connect(btnDebug2, &QPushButton::clicked, this, &TfrmMain::btnDebug2Click);

    // Only prepared here; FormShow() starts it. As start() waits a full interval, the first refill
    // comes 2000 ms after the window appears.
    tmrClients = new QTimer(this);
    tmrClients->setObjectName(QStringLiteral("tmrClients"));
    tmrClients->setInterval(ClientsRefreshMs);
    connect(tmrClients, &QTimer::timeout, this, &TfrmMain::tmrClientsTimer);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
}

// The same menu serves as the tray popup and, without a tray, as an entry of the menu bar. The
// texts given here are provisional, since SetCaptions() replaces them.
void TfrmMain::buildPopupMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    mnuTitle = PopupMenu->addAction(QString(), this, &TfrmMain::mnuAboutClick);
    mnuTitle->setObjectName(QStringLiteral("mnuTitle"));
    PopupMenu->addSeparator();
    mnuProps = PopupMenu->addAction(QStringLiteral("Properties..."), this, &TfrmMain::mnuPropsClick);
    mnuProps->setObjectName(QStringLiteral("mnuProps"));
    QFont bold = mnuProps->font();
    bold.setBold(true);
    mnuProps->setFont(bold);
    PopupMenu->setDefaultAction(mnuProps);
    mnuLog = PopupMenu->addAction(QStringLiteral("Log..."), this, &TfrmMain::mnuLogClick);
    mnuLog->setObjectName(QStringLiteral("mnuLog"));
    PopupMenu->addSeparator();
    mnuShutdown = PopupMenu->addAction(QStringLiteral("Shutdown"), this, &TfrmMain::mnuShutdownClick);
    mnuShutdown->setObjectName(QStringLiteral("mnuShutdown"));
}

void TfrmMain::FormCreate()
{
    // A hidden tab keeps its index and its page, so the lookups by indexOf() still work and the
    // controls on it stay connected.
    pcMain->setTabVisible(pcMain->indexOf(tsLog), false);
    pcMain->setTabVisible(pcMain->indexOf(tsDebug), false);
    SetCaptions();
}

// Runs at construction and again before each tray popup, because the properties dialog can change
// the language in between. It looks up every text anew and keeps no state, so it can be repeated
// at will.
void TfrmMain::SetCaptions()
{
    const TxLngManager &lng = m_dmData.Lng();
    const auto text = [&lng](const char *key) { return lng.GetText(MainSection, QLatin1String(key), false); };
    const QString caption = BrandProductName() + u' ' + m_dmData.GetVersionText();
    setWindowTitle(caption);
    pcMain->setTabText(pcMain->indexOf(tsClients), text("rs_Clients"));
    lvMain->setHeaderLabels({text("rs_Client"), text("rs_ConnTime"), text("rs_CheckTime")});
    mnuProps->setText(text("rs_Props"));
    mnuShutdown->setText(text("rs_Shutdown"));
    mnuTitle->setText(text("rs_About") + u' ' + caption);
    mnuLog->setText(text("rs_mnuLog"));
    // Visible only when AddTrayIcon() puts the menu into the menu bar, where the title names the
    // entry.
    PopupMenu->setTitle(AppTitle);
}

// Without a notification area the window stays shown, with the tray menu as
// its menu, so that the server can still be reached.
void TfrmMain::AddTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        WriteSrvLog(QStringLiteral("! No system tray: the main window is shown instead"), 0);
        menuBar()->addMenu(PopupMenu);
        show();
        return;
    }
    // Set only on this path. A non-null pointer afterwards tells closeEvent() that a hidden window
    // can be brought back.
    m_trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TfrmMain::trayIconActivated);
    m_trayIcon->show();
}

// A double click shows the window (a normal window, brought to the front); a
// right click on a hidden window opens the menu, in the current language.
void TfrmMain::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        show();
        raise();
        activateWindow();
        return;
    }
    if (reason != QSystemTrayIcon::Context)
        return;
    raise();
    activateWindow();
    // A visible window is just brought forward; the menu is for the hidden one.
    if (isVisible())
        return;
    SetCaptions();
    PopupMenu->popup(QCursor::pos());
}

// Qt also delivers show and hide events when the window system restores or minimises the window,
// so the refresh pauses while it is minimised and the client tab is selected again on return.
void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    FormHide();
}

// Closed by the user, the window hides; without a tray icon it only goes to the
// task bar, so that it stays reachable. The server's own end closes it.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    // spontaneous() is true when the close comes from the window system, as with the title bar's
    // button, and false when the program calls close(). So only a user's close without a tray icon
    // is refused and turned into minimising; with a tray icon the base class accepts it and the
    // window hides.
    if (m_trayIcon || !event->spontaneous()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    showMinimized();
}

void TfrmMain::FormShow()
{
    raise();
    pcMain->setCurrentWidget(tsClients);
    tmrClients->start();
}

void TfrmMain::FormHide()
{
    tmrClients->stop();
}

void TfrmMain::tmrClientsTimer()
{
    // Turns away a call that arrives while a refill is still in progress, for instance from a
    // nested event loop. Every path past this point must reach the reset at the end, or the list
    // would stop refreshing.
    if (m_clientsBusy)
        return;
    m_clientsBusy = true;
    // Emptied before the copy is attempted, so after a failed copy the list stays blank until a
    // later tick succeeds.
    lvMain->clear();
    TxClients copy;
    // The rows are built from this local copy, so the session table is not needed while the
    // widgets are being filled.
    const TableResult result = m_srvDB.clients().CopyClients(copy);
    if (result == TableResult::Done) {
        for (const TxClientInfo &client : copy.all())
            showClient(client);
    } else {
        // Written on each failing tick, so a lasting failure adds a line every two seconds while
        // the window is shown.
        WriteSrvLog(QStringLiteral("Error: (xSrvDB.GetClients); ClientsCount=%1; %2")
                        .arg(m_srvDB.sessions().liveSessionCount())
                        .arg(waitFailure(result)),
                    0);
    }
    m_clientsBusy = false;
}

void TfrmMain::showClient(const TxClientInfo &client)
{
    // Constructing the item with the list as parent appends it and gives the list ownership;
    // clear() deletes it at the next refill.
    auto *item = new QTreeWidgetItem(lvMain);
    // The session number is also kept as data, so it can be had without parsing the text, which
    // reads like "PC1 [ip] 12" for session 12.
    item->setData(colClient, Qt::UserRole, client.session);
    item->setText(colClient, client.host + QStringLiteral(" [") + client.ip + QStringLiteral("] ")
                                 + QString::number(client.session));
    item->setText(colConnTime, timeText(client.connectTime));
    item->setText(colCheckTime, timeText(client.checkTime));
    item->setTextAlignment(colConnTime, Qt::AlignCenter);
    item->setTextAlignment(colCheckTime, Qt::AlignCenter);
}

void TfrmMain::mnuPropsClick()
{
    // The dialog works on m_properties by reference, so accepted values are still there after the
    // dialog is gone. exec() runs its own event loop, and the client list goes on refreshing
    // behind it.
    TfrmProps dialog(m_properties, m_dmData, this);
    dialog.exec();
}

void TfrmMain::mnuLogClick()
{
    TfrmLog dialog(m_dmData, this);
    dialog.exec();
}

void TfrmMain::mnuAboutClick()
{
    TfrmAbout dialog(m_dmData, this);
    dialog.exec();
}

// Ends the server as a termination signal does: the sessions close cleanly.
void TfrmMain::mnuShutdownClick()
{
    QCoreApplication::quit();
}

// An empty string means that nothing was chosen, and both callers stop on it. value(0) gives the
// same empty string should the selection list be empty, where indexing would be out of range.
QString TfrmMain::chosenFile()
{
    if (OpenDialog1->exec() != QDialog::Accepted)
        return {};
    return OpenDialog1->selectedFiles().value(0);
}

// The backup is placed beside the chosen database under the same name with another extension. The
// call runs on the window's thread, so the window does not respond until it returns; a result
// other than 0 means that err holds the text to show.
void TfrmMain::btnDebug1Click()
{
    const QString database = chosenFile();
    if (database.isEmpty())
        return;
    const QString backup = withExtension(database, QStringLiteral("fbk"));
    Memo1->appendPlainText(QStringLiteral("backup from ") + database);
    Memo1->appendPlainText(QStringLiteral("saving to ") + backup);
    QString err;
    if (IBDBBackup(QString(), database, backup, err, serviceParamsOf(m_dbAccount)) != 0)
        Memo1->appendPlainText(err);
}

// The reverse direction: the user picks the backup and the database name is derived, "data.fbk"
// giving "data.fdb", the very name such a backup was made from. The database still comes before
// the backup in the argument list.
void TfrmMain::btnDebug2Click()
{
    const QString backup = chosenFile();
    if (backup.isEmpty())
        return;
    const QString database = withExtension(backup, QStringLiteral("fdb"));
    Memo1->appendPlainText(QStringLiteral("restoring from ") + backup);
    Memo1->appendPlainText(QStringLiteral("saving to ") + database);
    QString err;
    if (IBDBRestore(QString(), database, backup, 0, err, serviceParamsOf(m_dbAccount)) != 0)
        Memo1->appendPlainText(err);
}
