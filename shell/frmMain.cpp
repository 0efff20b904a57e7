/*
 * Builds the main window and connects the session, the section windows and the history. The
 * constructor creates the parts step by step and FormCreate then fills them from the session. Each
 * section has at most one NavigationWindow in the MDI area, reached through OpenSection.
 * AddToBuffer records visited places in bufMain, whose changes bufMainChange replays through
 * ExecLocate. User commands run inside runReporting, which turns exceptions into messages. After a
 * change of database, ReloadSession renews rights, windows and captions in that order.
 */
#include "shell/frmMain.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "common/TxLngManager.h"
#include "core/data/CallWait.h"
#include "core/data/BusyCursor.h"
#include "core/data/DeferredCall.h"
#include "core/session/ListRefresh.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/WidgetLocale.h"
#include "kit/widgets/dnSpeedButton.h"
#include "kit/widgets/fmDebugTrace.h"
#include "shell/AdPanel.h"
#include "shell/DatabaseCommands.h"
#include "shell/LastView.h"
#include "shell/NavigationWindow.h"
#include "shell/RunTimeCounters.h"
#include "shell/SectionRights.h"
#include "shell/StartWizardHook.h"
#include "shell/StatusPanel.h"
#include "shell/WebAddress.h"

#include <QAction>
#include <QActionGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

bool mainTrace = false;
const int MainUnit = RegisterUnit(QStringLiteral("frmMain"), mainTrace, QStringLiteral("the main window"));

// Set at the start of FormCreate and cleared in FormDestroy; frmMain() gives null outside that
// time.
TfrmMain *mainWindow = nullptr;

const QString MainSection = QStringLiteral("frmMain");
const QString CommonSection = QStringLiteral("Common");

// The server's Command that reads (a negative parameter) or sets its trace level.
constexpr int DebugLevelCommand = 2;
// The widths of the status bar panels 2 and 3, and what panel 1 leaves free.
constexpr int EmptyPanelWidth = 60;
constexpr int SingleModePanelWidth = 170;
constexpr int StatusBarSlack = 150;
// The side of the section buttons' pictures.
constexpr int SectionPictureSize = 24;

// One row describes a section to the whole window: createSections makes its action, SetCaptions
// names it, ResetActive marks its button and SetBtnStates switches it. The action and button
// fields are object names used for lookups.
struct SectionInfo
{
    quint8 viewType;
    const char *action;
    const char *button;
    Qt::Key key;
    const char *captionKey;  // none: the section keeps its design caption
    const char *designCaption;
    // The group types of the section's roots in the navigation tree; none:
    // the section is always enabled.
    QList<int> rootGTypes;
    ProgramImage picture;
};

// The button names must equal those that createSections gives the buttons, or ResetActive finds
// nothing to mark. Several group types mean that one usable root is enough: Stock is on when any
// of 4, 150, 250 or 251 holds a function the user may view.
const QList<SectionInfo> Sections{
    {vtDocs, "aDocs", "btnDocs", Qt::Key_F2, "Docs", "Documents", {2}, piDocuments},
    {vtWarehouse, "aWarehouse", "btnWMat", Qt::Key_F3, "WMat", "Stock", {4, 150, 250, 251}, piStock},
    {vtFinances, "aFinances", "btnFinances", Qt::Key_F4, "Finances", "Finances", {206, 207}, piFinances},
    {vtReports, "aReports", "btnReports", Qt::Key_F5, "Reports", "Reports", {5}, piReports},
    {vtRefs, "aRefs", "btnRefs", Qt::Key_F6, "Refs", "References", {1}, piReferenceBooks},
    {vtService, "aService", "btnService", Qt::Key_F7, "Service", "Service", {3}, piService},
    {vtInternet, "aInternet", "btnInet", Qt::Key_F8, "Inet", "Internet", {}, piWebShop},
};

// Null for a view type without a row. The result points into Sections, which does not change, so
// it can be kept.
const SectionInfo *sectionOf(quint8 viewType)
{
    for (const SectionInfo &section : Sections) {
        if (section.viewType == viewType)
            return &section;
    }
    return nullptr;
}

QString mainText(const char *key)
{
    return GetLangText(MainSection, QLatin1StringView(key));
}

QString commonText(const char *key)
{
    return GetLangText(CommonSection, QLatin1StringView(key));
}

QAction *newAction(QWidget *owner, const char *name, const QString &designCaption)
{
    auto *action = new QAction(designCaption, owner);
    action->setObjectName(QLatin1StringView(name));
    // Adding the action to the widget makes its shortcut work even when no menu shows it.
    owner->addAction(action);
    return action;
}

TdnSpeedButton *newSectionButton(QWidget *parent, const char *name, QAction *action, ImageList *glyphs)
{
    auto *button = new TdnSpeedButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setImages(glyphs);
    button->setAction(action);
    button->setViewStyle(dnvsCaptionGlyph);
    button->setStyle(dnbsUser);
    return button;
}

QMenu *newMenu(QWidget *parent, const char *name, const QString &designCaption)
{
    auto *menu = new QMenu(designCaption, parent);
    menu->setObjectName(QLatin1StringView(name));
    return menu;
}

bool isAdministrator()
{
    return Profile().UserID == 0;
}

// The dialogs that other parts of the program bring are found by their class
// names; a command whose dialog is not there yet stays off.
bool isRegistered(const QString &className)
{
    return Forms().find(className) != nullptr;
}

// The class of the form that another part of the program opens by the main
// window's `command`; empty while there is none.
QString commandForm(const QAction &command)
{
    // The registry is asked by the action's object name, so renaming such an action breaks the
    // link to its form.
    const FormInfo *form = Forms().formOfCommand(command.objectName());
    return form ? form->className : QString();
}

} // namespace

TfrmMain *frmMain()
{
    return mainWindow;
}

// The order of the steps matters. The glyph lists come first because the buttons take them,
// bufMain comes before createHistory, which connects to it, and layOut comes after all the widgets
// it places. FormCreate is last, as it writes texts and states into nearly all of them.
TfrmMain::TfrmMain(QWidget *parent)
    : TfrmBaseSkin(parent), m_sectionGlyphs(NewProgramImageList(SectionPictureSize, this)),
      m_smallGlyphs(ProgramImages()), m_langItems(new QActionGroup(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window);
    setMinimumSize(1036, 460);
    bufMain = new TvtFunctionBuffer(this);
    bufMain->setObjectName(QStringLiteral("bufMain"));
    createSections();
    createHistory();
    createCommands();
    createMenus();
    createStatusBar();
    layOut();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Covers the server call that FormDestroy makes while the window is going away.
    const BlockingWaitScope blocking;
    FormDestroy();
}

// ---- building the window

void TfrmMain::createSections()
{
    for (const SectionInfo &section : Sections) {
        QAction *action = newAction(this, section.action, QLatin1StringView(section.designCaption));
        action->setShortcut(QKeySequence(section.key));
        // The shortcut works while this window is the active one, not while a separate dialog is.
        action->setShortcutContext(Qt::WindowShortcut);
        SetActionProgramImage(action, section.picture);
        const quint8 viewType = section.viewType;
        connect(action, &QAction::triggered, this, [this, viewType] { runSection(viewType); });
    }
    // The members are looked up by object name among the window's children, so this has to follow
    // the loop that creates the actions.
    aDocs = sectionAction(vtDocs);
    aWarehouse = sectionAction(vtWarehouse);
    aFinances = sectionAction(vtFinances);
    aReports = sectionAction(vtReports);
    aRefs = sectionAction(vtRefs);
    aService = sectionAction(vtService);
    aInternet = sectionAction(vtInternet);
    btnDocs = newSectionButton(this, "btnDocs", aDocs, m_sectionGlyphs);
    btnWMat = newSectionButton(this, "btnWMat", aWarehouse, m_sectionGlyphs);
    btnFinances = newSectionButton(this, "btnFinances", aFinances, m_sectionGlyphs);
    btnReports = newSectionButton(this, "btnReports", aReports, m_sectionGlyphs);
    btnRefs = newSectionButton(this, "btnRefs", aRefs, m_sectionGlyphs);
    btnService = newSectionButton(this, "btnService", aService, m_sectionGlyphs);
    btnInet = newSectionButton(this, "btnInet", aInternet, m_sectionGlyphs);
}

void TfrmMain::createHistory()
{
    aBufPrior = newAction(this, "aBufPrior", QStringLiteral("Backward"));
    aBufNext = newAction(this, "aBufNext", QStringLiteral("Forward"));
    SetActionProgramImage(aBufPrior, piBack);
    SetActionProgramImage(aBufNext, piForward);
    pmPriorBufferHistory = newMenu(this, "pmPriorBufferHistory", QString());
    pmNextBufferHistory = newMenu(this, "pmNextBufferHistory", QString());
    btnBufPrior = newSectionButton(this, "btnBufPrior", aBufPrior, m_smallGlyphs);
    btnBufNext = newSectionButton(this, "btnBufNext", aBufNext, m_smallGlyphs);
    // newSectionButton sets a caption and glyph style; the history buttons replace it with the
    // glyph alone.
    for (TdnSpeedButton *button : {btnBufPrior, btnBufNext})
        button->setViewStyle(dnvsGlyphOnly);
    btnBufPrior->setPopupMenu(pmPriorBufferHistory);
    btnBufNext->setPopupMenu(pmNextBufferHistory);
    for (TdnSpeedButton *button : {btnBufPrior, btnBufNext})
        button->setDroppedDown(true);
    connect(aBufPrior, &QAction::triggered, this, [this] { runReporting([this] { bufMain->GoBack(); }); });
    connect(aBufNext, &QAction::triggered, this, [this] { runReporting([this] { bufMain->GoForward(); }); });
    // Each menu is filled just before it opens, so its entries and their indexes match the history
    // at that moment.
    connect(pmPriorBufferHistory, &QMenu::aboutToShow, this,
            [this] { BuildBufferHistoryMenu(pmPriorBufferHistory, true); });
    connect(pmNextBufferHistory, &QMenu::aboutToShow, this,
            [this] { BuildBufferHistoryMenu(pmNextBufferHistory, false); });
    connect(bufMain, &TvtFunctionBuffer::OnChange, this, &TfrmMain::bufMainChange);
    updateHistoryActions();

    lOnDate = new QLabel(QStringLiteral("Date"), this);
    lOnDate->setObjectName(QStringLiteral("lOnDate"));
    edOnDate = new QDateEdit(this);
    edOnDate->setObjectName(QStringLiteral("edOnDate"));
    edOnDate->setCalendarPopup(true);
    lOnDate->setBuddy(edOnDate);
    connect(edOnDate, &QDateEdit::dateChanged, this, &TfrmMain::edOnDateChange);
}

void TfrmMain::createCommands()
{
    aExcelImport = newAction(this, "aExcelImport", QStringLiteral("Import from a spreadsheet..."));
    aUpdateStat = newAction(this, "aUpdateStat", QStringLiteral("Update index statistics"));
    aBackupDB = newAction(this, "aBackupDB", QStringLiteral("Back up..."));
    aRestoreDB = newAction(this, "aRestoreDB", QStringLiteral("Restore..."));
    aNewDB = newAction(this, "aNewDB", QStringLiteral("New database..."));
    aExit = newAction(this, "aExit", QStringLiteral("Exit"));
    aLang = newAction(this, "aLang", QStringLiteral("Language"));
    aOptions = newAction(this, "aOptions", QStringLiteral("Settings..."));
    aHelp = newAction(this, "aHelp", QStringLiteral("Help"));
    aTutorial = newAction(this, "aTutorial", QStringLiteral("Online tutorial"));
    aURL = newAction(this, "aURL", QStringLiteral("Web site"));
    aAbout = newAction(this, "aAbout", QStringLiteral("About"));
    aExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));

    // The inner lambda captures work by copy. The parameter is a reference to a temporary that is
    // gone when the user triggers the action.
    const auto command = [this](QAction *action, const std::function<void()> &work) {
        connect(action, &QAction::triggered, this, [this, work] { runReporting(work); });
    };
    command(aExit, [this] { close(); });
    // The form is looked up at the click, not here, so one that is registered after this window
    // was built is found too.
    command(aExcelImport, [this] { runRegisteredDialog(commandForm(*aExcelImport)); });
    command(aOptions, [this] { runRegisteredDialog(QStringLiteral("TfrmOptions")); });
    command(aAbout, [this] { runRegisteredDialog(QStringLiteral("TfrmAbout")); });
    command(aHelp, [this] { aHelpExecute(); });
    command(aTutorial, [this] { openWebAddress(TutorialUrl()); });
    command(aURL, [this] { openWebAddress(QUrl(GetBrandURL())); });
    command(aUpdateStat, [this] { UpdateStat(connection()); });
    command(aBackupDB, [this] { BackupDB(connection()); });
    command(aRestoreDB, [this] { aRestoreDBExecute(); });
    command(aNewDB, [this] { aNewDBExecute(); });
}

void TfrmMain::createMenus()
{
    tbMenu = new QMenuBar(this);
    tbMenu->setObjectName(QStringLiteral("tbMenu"));
    // Keeps the menu bar inside the window on platforms with a global one, because layOut puts it
    // in a row with lblStatus.
    tbMenu->setNativeMenuBar(false);
    // Maximum stops the bar from growing beyond its entries, so lblStatus stands right beside it.
    tbMenu->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    mnuFile = newMenu(this, "mnuFile", QStringLiteral("File"));
    mnuDB = newMenu(this, "mnuDB", QStringLiteral("Database"));
    // A command whose window this build lacks says so in its tooltip.
    mnuFile->setToolTipsVisible(true);
    mnuFile->addAction(aExcelImport);
    mnuFile->addMenu(mnuDB);
    mnuDB->addActions({aUpdateStat, aBackupDB, aRestoreDB, aNewDB});
    mnuFile->addSeparator();
    mnuFile->addAction(aExit);

    mnuTools = newMenu(this, "mnuTools", QStringLiteral("Service"));
    smEnt = newMenu(this, "smEnt", QStringLiteral("Enterprise"));
    mnuLang = newMenu(this, "mnuLang", QStringLiteral("Language"));
    mnuTools->addMenu(smEnt);
    mnuTools->addMenu(mnuLang);
    mnuTools->addAction(aOptions);
    // The entries of these two menus are replaced on every rebuild. Connecting to the menu rather
    // than to each entry serves them all, and the handler reads the entry's data to see which one
    // was meant.
    connect(smEnt, &QMenu::triggered, this, &TfrmMain::entItemClick);
    connect(mnuLang, &QMenu::triggered, this, &TfrmMain::langItemClick);
    m_langItems->setExclusive(true);

    mnuHelp = newMenu(this, "mnuHelp", QStringLiteral("Help"));
    mnuHelp->addActions({aHelp, aTutorial, aURL});
    mnuHelp->addSeparator();
    mnuHelp->addAction(aAbout);

    // Must come before the loop below, which adds mnuDebug to the bar. FormCreate decides later
    // whether it shows.
    createDebugMenu();
    for (QMenu *menu : {mnuFile, mnuTools, mnuHelp, mnuDebug})
        tbMenu->addMenu(menu);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::RichText);
    lblStatus->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label does not open links itself. They go through openWebAddress, so the limits on
    // schemes and the error message apply to them too.
    connect(lblStatus, &QLabel::linkActivated, this,
            [this](const QString &link) { runReporting([this, link] { openWebAddress(QUrl(link)); }); });
}

void TfrmMain::createDebugMenu()
{
    mnuDebug = newMenu(this, "mnuDebug", QStringLiteral("DEBUG"));
    miShowTrace = mnuDebug->addAction(QStringLiteral("Show Trace"));
    miTopByTime = mnuDebug->addAction(QStringLiteral("Top By Time"));
    miTopByCalls = mnuDebug->addAction(QStringLiteral("Top By Calls"));
    const QList<std::pair<QAction *, int>> items{{miShowTrace, TfmDebugTrace::TraceDump},
                                                  {miTopByTime, TfmDebugTrace::TopByTime},
                                                  {miTopByCalls, TfmDebugTrace::TopByCalls}};
    for (const auto &[item, mode] : items) {
        // The object name is the text without blanks, so "Top By Time" becomes miTopByTime. text()
        // returns a copy, so the caption keeps its blanks.
        item->setObjectName(QStringLiteral("mi") + item->text().remove(u' '));
        connect(item, &QAction::triggered, this, [this, mode] { runReporting([this, mode] { showTrace(mode); }); });
    }
    mnuDebug->addSeparator();

    auto *levelItem = new QWidget(mnuDebug);
    auto *levelLayout = new QHBoxLayout(levelItem);
    levelLayout->setContentsMargins(8, 2, 8, 2);
    auto *levelLabel = new QLabel(QStringLiteral("Set Server debug level"), levelItem);
    edSrvDebugLevel = new QLineEdit(levelItem);
    edSrvDebugLevel->setObjectName(QStringLiteral("edSrvDebugLevel"));
    edSrvDebugLevel->setMaximumWidth(60);
    levelLabel->setBuddy(edSrvDebugLevel);
    levelLayout->addWidget(levelLabel);
    levelLayout->addWidget(edSrvDebugLevel);
    // A widget action puts the label and the field into the menu itself; Return in the field sends
    // the level.
    auto *levelAction = new QWidgetAction(mnuDebug);
    levelAction->setDefaultWidget(levelItem);
    mnuDebug->addAction(levelAction);
    connect(edSrvDebugLevel, &QLineEdit::returnPressed, this,
            [this] { runReporting([this] { setServerDebugLevel(); }); });
}

void TfrmMain::createStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    // Panel 0 shows user and host, panel 1 version and enterprise, panel 3 the single-user mode.
    // RefreshStatusBar fills them by index and gives panel 2 no text.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new StatusPanel(sbMain);
        panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        sbMain->addWidget(panel);
        sbPanels.append(panel);
    }
    sbPanels[0]->setPicture(m_smallGlyphs, piUser);
    // The picture is set once and for all: StatusPanel draws it only while the panel has a text,
    // so it comes and goes with the mode.
    sbPanels[3]->setPicture(m_smallGlyphs, piSingleUserMode);
    sbPanels[2]->setFixedWidth(EmptyPanelWidth);
    sbPanels[3]->setFixedWidth(SingleModePanelWidth);
}

void TfrmMain::layOut()
{
    auto *menuRow = new QHBoxLayout;
    menuRow->setContentsMargins(0, 0, 0, 0);
    menuRow->setSpacing(10);
    menuRow->addWidget(tbMenu);
    menuRow->addWidget(lblStatus);
    menuRow->addStretch();

    auto *panSections = new QFrame(this);
    panSections->setObjectName(QStringLiteral("panSections"));
    panSections->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *sectionRow = new QHBoxLayout(panSections);
    sectionRow->setContentsMargins(4, 3, 8, 3);
    sectionRow->setSpacing(2);
    // Adding a button to this row makes panSections its parent instead of the window. Code that
    // looks up a button must therefore search deeper than the window's direct children, as
    // ResetActive does.
    sectionRow->addWidget(btnBufPrior);
    sectionRow->addWidget(btnBufNext);
    sectionRow->addSpacing(12);
    for (TdnSpeedButton *button : {btnDocs, btnWMat, btnFinances, btnReports, btnRefs, btnService, btnInet})
        sectionRow->addWidget(button);
    sectionRow->addStretch();
    sectionRow->addWidget(lOnDate);
    sectionRow->addSpacing(4);
    sectionRow->addWidget(edOnDate);

    mdiMain = new QMdiArea(this);
    mdiMain->setObjectName(QStringLiteral("mdiMain"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(menuRow);
    layout->addWidget(panSections);
    // The stretch of 1 gives the MDI area all the height that the other rows leave.
    layout->addWidget(mdiMain, 1);
    panInfo = new AdPanel(this);
    layout->addWidget(panInfo);
    layout->addWidget(sbMain);
}

void TfrmMain::FormCreate()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.FormCreate");
    mainWindow = this;
    RefreshStatusBar();
    SetCaptions();
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    FormStorage.RestoreFormPlacement(*this);
    // Comes after the restored placement, so the window starts maximized whatever state was
    // stored.
    setWindowState(windowState() | Qt::WindowMaximized);
    RebuildLngMenu();
    // Setting the date fires edOnDateChange, which walks the MDI windows, so mdiMain must exist by
    // now.
    edOnDate->setDate(QDate::currentDate());
    SetUserActivity(connection(), 0);
    // Call-backs reach the section windows only through this connection; without a data module
    // there is nothing to pass on.
    if (TdmData *data = dmData())
        connect(data, &TdmData::DoAction, this, &TfrmMain::passOnCallBack);
    SetBtnStates();
    // The trace can hold the statements the client ran: only the
    // administrator of a client that traces sees it.
    mnuDebug->menuAction()->setVisible(isAdministrator() && TraceDebugLevel() > 0);
    // isVisible() gives the flag set just above, even though the window is not on the screen yet.
    // The server is asked for its level only when the menu can show it.
    if (mnuDebug->menuAction()->isVisible())
        readServerDebugLevel();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    TfrmBaseSkin::showEvent(event);
    // Qt sends a show event each time the window is shown again; the start-up work below must run
    // once.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The first-start wizard runs once the window is on the screen.
    callLater(this, [this] { runReporting([this] { FormShow(); }); });
}

void TfrmMain::FormShow()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.FormShow");
    setWindowTitle(GetBrandTitle());
    // The wizard is offered only when no enterprise is defined and a runner is installed. Without
    // a runner the program goes on with an undefined enterprise.
    if (!EntDefined() && HasStartWizard()) {
        StartWizardRequest request;
        request.wizType = swtFirstStart;
        request.connection = &connection();
        RunStartWizard(request);
        // The wizard may have defined the enterprise, so the menu and the status bar that name it
        // are built again, whether or not it was confirmed.
        SetCaptions();
        RefreshStatusBar();
    }
    panInfo->ShowAd(QString());
}

void TfrmMain::FormDestroy()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.FormDestroy");
    // Another main window may have put itself here in the meantime; its entry must stay.
    if (mainWindow == this)
        mainWindow = nullptr;
    FormStorage.SaveFormPlacement(*this);
    // This runs in the destructor, so an exception from the server must not get out. Catching it
    // here also lets the last view and the run times be written after a failed call.
    try {
        // The order of the tests matters: connection() goes through the current session, so it is
        // used only when there is one.
        if (ClientSession::exists() && connection().Connected())
            SetUserActivity(connection(), 0);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmMain.FormDestroy: ") + QString::fromUtf8(e.what()));
    }
    WriteLastView();
    UpdateRunTimeCounters(RunInfo().SessionStart, QDateTime::currentDateTime(), ClientVersionFull());
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The program ends with Exit or the window's close button, not with Esc.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TfrmBaseSkin::keyPressEvent(event);
}

TdnSocketConnection &TfrmMain::connection() const
{
    return ClientSession::current().connection();
}

// Qt does not support exceptions that leave a slot, so the handlers of this window pass their work
// through here. The data module reports the error when there is one, a plain message box
// otherwise. Work after a failing step is skipped. Exceptions not derived from std::exception pass
// through.
void TfrmMain::runReporting(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        if (TdmData *data = dmData())
            data->ApplicationEvents1Exception(this, e);
        else
            ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// ---- captions

void TfrmMain::SetCaptions()
{
    // Runs at start and again after each change of language, so a text that depends on the
    // language has to be set here; the design captions given at creation are only a first value.
    TfrmBaseSkin::SetCaptions();
    for (const SectionInfo &section : Sections) {
        if (section.captionKey)
            sectionAction(section.viewType)->setText(mainText(section.captionKey));
    }
    aBufPrior->setToolTip(commonText("Backward"));
    aBufNext->setToolTip(commonText("Forward"));
    lOnDate->setText(GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Date")));
    mnuFile->setTitle(mainText("File"));
    mnuTools->setTitle(mainText("Tools"));
    mnuDB->setTitle(mainText("DB"));
    mnuHelp->setTitle(commonText("Help"));
    smEnt->setTitle(mainText("Ent"));
    aHelp->setText(commonText("Help"));
    aAbout->setText(GetLangText(QStringLiteral("frmAbout"), QStringLiteral("Title")));
    aURL->setText(commonText("URL"));
    aTutorial->setText(commonText("OnlineTutorial"));
    aNewDB->setText(mainText("NewDB"));
    aExit->setText(mainText("Exit"));
    aLang->setText(mainText("Lang"));
    // The submenu takes its title from aLang, so the line above must come first.
    mnuLang->setTitle(aLang->text());
    aOptions->setText(mainText("Options"));
    aExcelImport->setText(mainText("ExcelImport"));
    aUpdateStat->setText(mainText("UpdateStat"));
    aBackupDB->setText(mainText("BackupDB"));
    aRestoreDB->setText(mainText("RestoreDB"));
    const QString url = GetBrandURL();
    // Escaping keeps a quote or ampersand in the address from breaking the markup. Both values go
    // into one arg() call: with two calls in a row, an address holding %2F would have its %2 taken
    // for the second placeholder. Without an address the label is empty.
    lblStatus->setText(url.isEmpty() ? QString()
                                     : commonText("URL") + QStringLiteral(": <a href=\"%1\">%2</a>")
                                                               .arg(url.toHtmlEscaped(), url.toHtmlEscaped()));
    // The menu is cleared and filled again here, so pointers to its earlier entries are invalid
    // after SetCaptions.
    RebuildEntMenu();
    setWindowTitle(GetBrandTitle());
}

void TfrmMain::ReloadRes()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.ReloadRes");
    // The locale is switched before the captions are set. MDI windows that are no TfrmBaseSkin are
    // passed over below.
    FollowDefaultLocale();
    SetCaptions();
    for (QMdiSubWindow *sub : mdiMain->subWindowList()) {
        if (auto *child = qobject_cast<TfrmBaseSkin *>(sub->widget()))
            child->SetCaptions();
    }
}

// ---- sections

QAction *TfrmMain::sectionAction(quint8 viewType) const
{
    const SectionInfo *section = sectionOf(viewType);
    // Null for a view type without a section. Only direct children are searched, so an action of
    // the same name inside a section window is not picked up.
    return section ? findChild<QAction *>(QLatin1StringView(section->action), Qt::FindDirectChildrenOnly) : nullptr;
}

void TfrmMain::runSection(quint8 viewType)
{
    runReporting([this, viewType] { OpenSection(viewType); });
}

// Returns the one window of the section: an existing one is brought to the front, otherwise a new
// one is made. The result is null when no window class is available or the window found is of
// another class, so callers must test it.
NavigationWindow *TfrmMain::OpenSection(quint8 viewType)
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.OpenSection");
    ResetActive(viewType);
    if (QMdiSubWindow *found = findSection(viewType)) {
        // Activating a minimized window would leave it minimized, so it is enlarged first.
        if (found->isMinimized())
            found->showMaximized();
        if (mdiMain->currentSubWindow() != found)
            mdiMain->setActiveSubWindow(found);
        return qobject_cast<NavigationWindow *>(found->widget());
    }
    return openNewSection(viewType);
}

QMdiSubWindow *TfrmMain::findSection(quint8 viewType) const
{
    for (QMdiSubWindow *sub : mdiMain->subWindowList()) {
        const auto *window = qobject_cast<NavigationWindow *>(sub->widget());
        if (window && window->ViewType() == viewType)
            return sub;
    }
    return nullptr;
}

NavigationWindow *TfrmMain::openNewSection(quint8 viewType)
{
    // CreateCCMain can return nothing; that is logged and answered with null rather than an
    // exception.
    std::unique_ptr<NavigationWindow> created = CreateCCMain();
    if (!created) {
        WriteToLog(QStringLiteral("! TfrmMain: no navigation window class to open section %1").arg(viewType));
        return nullptr;
    }
    NavigationWindow *window = created.get();
    // The sub-window owns the window from here; a window that fails on its
    // way goes with it.
    // The section's window fills the main window without a frame or title bar
    // of its own: the section buttons switch between sections.
    QMdiSubWindow *sub = mdiMain->addSubWindow(created.release(), Qt::FramelessWindowHint);
    sub->setWindowIcon(windowIcon());
    // The date is given before the view type, so the section is set up with the working date in
    // place.
    try {
        window->SetOnDate(OnDate());
        window->SetViewType(viewType);
    } catch (...) {
        // removeSubWindow only detaches the sub-window and does not delete it. Deleting it takes
        // the half-prepared window along, and findSection will not meet it later. The exception
        // goes on to the caller.
        mdiMain->removeSubWindow(sub);
        delete sub;
        throw;
    }
    // A section fills the MDI area, as the first one does at start.
    sub->showMaximized();
    mdiMain->setActiveSubWindow(sub);
    return window;
}

QList<NavigationWindow *> TfrmMain::NavigationWindows() const
{
    // Returns a separate list, so a caller may open or close windows while looping over it. MDI
    // windows of other classes are left out.
    QList<NavigationWindow *> windows;
    for (QMdiSubWindow *sub : mdiMain->subWindowList()) {
        if (auto *window = qobject_cast<NavigationWindow *>(sub->widget()))
            windows.append(window);
    }
    return windows;
}

// F1 belongs to the main window alone: the section in front tells its own topic.
void TfrmMain::aHelpExecute()
{
    NavigationWindow *active = ActiveNavigationWindow();
    // The section's topic is reached through its own action named aHelp. Without a section in
    // front, or without that action, help opens with an empty topic.
    QAction *sectionHelp =
        active ? active->findChild<QAction *>(QStringLiteral("aHelp"), Qt::FindDirectChildrenOnly) : nullptr;
    if (sectionHelp)
        sectionHelp->trigger();
    else
        ShowHelpTopic(QString());
}

NavigationWindow *TfrmMain::ActiveNavigationWindow() const
{
    // currentSubWindow() also answers while another program is in front, when activeSubWindow()
    // may give null. Deferred work can arrive at such a time.
    QMdiSubWindow *current = mdiMain->currentSubWindow();
    return current ? qobject_cast<NavigationWindow *>(current->widget()) : nullptr;
}

// Marks the button of this section and unmarks the others. A view type without a section leaves
// none marked.
void TfrmMain::ResetActive(quint8 viewType)
{
    for (const SectionInfo &section : Sections) {
        if (auto *button = findChild<TdnSpeedButton *>(QLatin1StringView(section.button)))
            button->setActive(section.viewType == viewType);
    }
    panInfo->ShowAd(QString());
}

quint8 TfrmMain::GetEnabledView(quint8 viewType) const
{
    // The answer rests on the state of the actions, so SetBtnStates must have run for the present
    // user. EnabledView asks only about section view types, and each of those has a row in
    // Sections, so the action is not null.
    return EnabledView(viewType, [this](quint8 section) { return sectionAction(section)->isEnabled(); });
}

bool TfrmMain::AllDisabled() const
{
    return std::none_of(Sections.begin(), Sections.end(), [this](const SectionInfo &section) {
        // The Internet section does not count: it has no root types, so SetBtnStates does not
        // switch it off, and with it this test would hardly ever be true.
        return section.viewType != vtInternet && sectionAction(section.viewType)->isEnabled();
    });
}

void TfrmMain::SetBtnStates()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.SetBtnStates");
    // The tree is read from the server once and then used for all sections.
    const UserTree tree = ReadUserTree(connection());
    const FunctionRight canView = [](int funid) { return GetUserAccessByFunID(funid, arView); };
    for (const SectionInfo &section : Sections) {
        // any_of over an empty list is false and would switch the section off; skipping it leaves
        // the action as it was created, enabled.
        if (section.rootGTypes.isEmpty())
            continue;
        const bool enabled = std::any_of(section.rootGTypes.begin(), section.rootGTypes.end(),
                                         [&](int gtype) { return IsFunEnabled(tree, gtype, canView); });
        sectionAction(section.viewType)->setEnabled(enabled);
    }
    aOptions->setEnabled(isRegistered(QStringLiteral("TfrmOptions"))
                         && GetUserAccessByClass(QStringLiteral("TfrmOptions"), arView));
    EnableFormCommand(*aExcelImport, isAdministrator(), commandForm(*aExcelImport));
    for (QAction *command : {aRestoreDB, aBackupDB, aUpdateStat})
        command->setEnabled(isAdministrator());
    // Both conditions are needed, as aNewDB has nothing to run while no wizard is installed.
    aNewDB->setEnabled(isAdministrator() && HasStartWizard());
    aAbout->setEnabled(isRegistered(QStringLiteral("TfrmAbout")));
    aTutorial->setEnabled(!TutorialUrl().isEmpty());
    aURL->setEnabled(!GetBrandURL().isEmpty());
}

// ---- services to the other windows

void TfrmMain::AddToBuffer(quint8 viewType, int funId, const QString &caption, const QString &className, int param,
                           int id, int posId)
{
    // Set while bufMainChange replays an entry. What the windows report then is already in the
    // history and must not be added again.
    if (m_historySuspended)
        return;
    bufMain->Add(viewType, funId, caption, className, param, id, posId);
    updateHistoryActions();
}

void TfrmMain::ExecRefresh(const QString &className, int wParam, int lParam)
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.ExecRefresh");
    // "WH" is a signal rather than a form class: it makes the Stock window refresh its trees, and
    // wParam and lParam are ignored. Other names go to every section window, which gets all three
    // values.
    const bool warehouseTrees = className == u"WH";
    for (NavigationWindow *window : NavigationWindows()) {
        if (!warehouseTrees)
            window->ExecRefresh(className, wParam, lParam);
        else if (window->ViewType() == vtWarehouse)
            window->RefreshWH();
    }
}

void TfrmMain::ExecLocate(quint8 viewType, const QString &className, int id, int param)
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.ExecLocate");
    // With no section window in front nothing happens, even if viewType names a section that could
    // be opened.
    NavigationWindow *active = ActiveNavigationWindow();
    if (!active)
        return;
    // With Reports in front and vtWarehouse asked for, the Stock section is opened first. A view
    // type that is no section does not switch windows; the one in front gets the request.
    if (active->ViewType() != viewType && IsSectionView(viewType)) {
        OpenSection(viewType);
        // The window in front has changed, so it is asked for again; it is null if the section
        // could not be opened.
        active = ActiveNavigationWindow();
        if (!active)
            return;
    }
    active->ExecLocate(className, id, param);
}

void TfrmMain::passOnCallBack(int sourceAddr, int param)
{
    for (NavigationWindow *window : NavigationWindows()) {
        // Each window gets its own deferred call with its own error report, so a failure in one
        // does not keep the call-back from the others.
        callLater(window, [this, window, sourceAddr, param] {
            runReporting([&] { window->WMCallBack(sourceAddr, param); });
        });
    }
}

// ---- the history

void TfrmMain::ActionListUpdate()
{
    updateHistoryActions();
}

void TfrmMain::updateHistoryActions()
{
    aBufPrior->setEnabled(!bufMain->IsFirst());
    aBufNext->setEnabled(!bufMain->IsLast());
}

void TfrmMain::bufMainChange()
{
    // The buttons are updated first, so they are right even when there is no current entry or the
    // jump below fails.
    updateHistoryActions();
    const TvtFunctionItem *entry = bufMain->GetCurrent();
    if (!entry)
        return;
    // ExecLocate can make a window report the place it shows through AddToBuffer. Without the
    // flag, going back would add a new entry and upset the history. The rollback restores the old
    // value on an exception too.
    const QScopedValueRollback<bool> replaying(m_historySuspended, true);
    ExecLocate(entry->Kind(), entry->ClassName(), entry->ID(), entry->Param());
}

void TfrmMain::BuildBufferHistoryMenu(QMenu *menu, bool backward)
{
    menu->clear();
    const int current = bufMain->Index();
    const int from = backward ? current - 1 : bufMain->GetCount() - 1;
    const int to = backward ? 0 : current + 1;
    // With five entries and index 2 current, the backward menu lists 1 and 0, the forward menu 4
    // and 3. Both run from the higher index down, so the nearest step is first in the backward
    // menu and last in the forward one. At either end of the history the loop adds nothing.
    for (int index = from; index >= to; --index) {
        const TvtFunctionItem *entry = bufMain->GetItem(index);
        const QAction *section = sectionAction(entry->Kind());
        // An entry whose kind is no section keeps an empty section name before the dash.
        QAction *item = menu->addAction((section ? section->text() : QString()) + QStringLiteral(" - ")
                                        + entry->Caption());
        item->setData(index);
        connect(item, &QAction::triggered, this,
                [this, index] { runReporting([this, index] { bufMain->GoToItem(index); }); });
    }
}

// ---- the working date

QDateTime TfrmMain::OnDate() const
{
    // The start of the day in local time, so the date carries no time of its own.
    return edOnDate->date().startOfDay();
}

void TfrmMain::edOnDateChange()
{
    const QDateTime date = OnDate();
    for (QMdiSubWindow *sub : mdiMain->subWindowList()) {
        // Each window is reported on separately, so one that fails to take the date does not stop
        // the rest. Windows not derived from TMDIChild have no working date and are skipped.
        if (auto *child = qobject_cast<TMDIChild *>(sub->widget()))
            runReporting([child, &date] { child->SetOnDate(date); });
    }
}

// ---- the status bar

void TfrmMain::RefreshStatusBar()
{
    const QString enterprise = Profile().CurrentEntInfo.ShortName;
    sbPanels[0]->setText(u' ' + Profile().UserLogin + u'@' + connection().Host());
    // A name of blanks only counts as missing and shows the text for an undefined enterprise.
    sbPanels[1]->setText(GetVersionText() + u' ' + (enterprise.trimmed().isEmpty() ? commonText("EmptyEnt") : enterprise));
    sbPanels[3]->setText(Profile().SingleMode ? u' ' + mainText("SingleUserMode") : QString());
    // Must follow the texts, because the width of panel 0 is taken from its text.
    updatePanelWidths();
    panInfo->ShowAd(QString());
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    TfrmBaseSkin::resizeEvent(event);
    updatePanelWidths();
}

void TfrmMain::updatePanelWidths()
{
    StatusPanel *user = sbPanels[0];
    // Panel 0 gets twice its text width and panel 1 the rest. In a bar of 1200 with a text of 100,
    // panel 0 takes 200 and panel 1 takes 1200 - 60 - 200 - 150 = 790. The limit of 0 covers a bar
    // too narrow for the sum.
    user->setFixedWidth(2 * user->textWidth());
    sbPanels[1]->setFixedWidth(std::max(0, sbMain->width() - sbPanels[2]->width() - user->width() - StatusBarSlack));
}

// ---- the commands

void TfrmMain::runRegisteredDialog(const QString &className)
{
    const FormInfo *form = Forms().find(className);
    if (!form)
        return;
    // The form is made for each call and deleted on return. Only a QDialog is run; a form of
    // another kind is dropped unseen. An unknown class name does nothing.
    std::unique_ptr<QWidget> window = form->create();
    if (auto *dialog = qobject_cast<QDialog *>(window.get()))
        RunModal(*dialog);
}

void TfrmMain::openWebAddress(const QUrl &url)
{
    // One message covers both a refused address and a desktop that could not open it, and it names
    // the address.
    if (!OpenWebAddress(url))
        ShowMessageDlg(url.toDisplayString() + QStringLiteral("\r\n") + commonText("Err_URLNotOpened"), mdkError,
                       mdbOk);
}

void TfrmMain::aRestoreDBExecute()
{
    RestoreDB(connection(), [this] { ReloadSession(); });
}

void TfrmMain::aNewDBExecute()
{
    // Only a login to the new database calls for a full reload. After the other outcomes the
    // windows keep their contents and just the status bar is refreshed.
    switch (NewDB(connection())) {
    case NewDBOutcome::LoggedInToNew:
        ReloadSession();
        break;
    case NewDBOutcome::ReturnedToPrevious:
    case NewDBOutcome::Unchanged:
        RefreshStatusBar();
        break;
    }
}

// The steps depend on each other: the profile is read for the new database, SetBtnStates works out
// the rights from it, and reloadWindows uses the resulting action states to choose a section. The
// status bar comes last and shows the new values.
void TfrmMain::ReloadSession()
{
    TDEBUG_SCOPE(mainTrace, MainUnit, "TfrmMain.ReloadSession");
    // Cleared first so that the previous database's name cannot remain on display if the new one
    // supplies none.
    Profile().CurrentEntInfo.ShortName.clear();
    InitProfile(connection());
    SetBtnStates();
    reloadWindows();
    RefreshStatusBar();
}

void TfrmMain::reloadWindows()
{
    NavigationWindow *active = ActiveNavigationWindow();
    for (QMdiSubWindow *sub : mdiMain->subWindowList()) {
        // Only the section in front survives. If none is in front, active is null and the windows
        // are all closed. subWindowList() returns a copy, so removing entries inside the loop is
        // fine.
        if (sub->widget() != active) {
            mdiMain->removeSubWindow(sub);
            delete sub;
        }
    }
    ReloadRes();
    // The user of the new database may lack this section, so the window is loaded with the first
    // enabled one instead, or with documents.
    if (active)
        active->Reload(GetEnabledView(active->ViewType()));
}

// ---- the own enterprises

void TfrmMain::RebuildEntMenu()
{
    smEnt->clear();
    TdmData *data = dmData();
    TdnClientDataSet *ents = data ? &data->cdsEnt() : nullptr;
    // With a single enterprise there is nothing to choose: the submenu stays empty and disabled,
    // as it does while the data set is missing or closed.
    const bool several = ents && ents->isActive() && ents->recordCount() > 1;
    smEnt->menuAction()->setEnabled(several);
    if (!several)
        return;
    // The loop moves the cursor of a data set that other code uses as well, so its position is
    // saved here and restored at the end.
    const int current = ents->recNo();
    int number = 0;
    for (ents->first(); !ents->eof(); ents->next()) {
        QAction *item = smEnt->addAction(ents->fieldByName(u"name")->asString());
        item->setObjectName(QStringLiteral("miEnt%1").arg(++number));
        item->setData(ents->fieldByName(u"kaid")->asInteger());
        item->setCheckable(true);
        item->setChecked(ents->fieldByName(u"def")->asInteger() == 1);
        // The current enterprise is checked and cannot be chosen again.
        item->setEnabled(!item->isChecked());
    }
    ents->setRecNo(current);
}

void TfrmMain::entItemClick(QAction *item)
{
    runReporting([this, item] {
        const BusyCursor busy;
        // The entries are in no action group, so the check marks are moved by hand, and the chosen
        // entry is disabled as in RebuildEntMenu.
        for (QAction *other : smEnt->actions()) {
            other->setEnabled(other != item);
            other->setChecked(other == item);
        }
        // The server's default is changed first, then the client's copy is read again; the windows
        // are refreshed only after both, so that they load data for the new enterprise.
        MakeDefaultEnt(connection(), item->data().toInt());
        RefreshEnts();
        for (const auto &[className, tag] : Forms().refreshedAfter(ClientNotice::DefaultEnterprise))
            ExecRefresh(className, 0, 0);
        RefreshStatusBar();
        if (Profile().MEViewType == 1)
            RefreshMultiEnts();
    });
}

void TfrmMain::RefreshMultiEnts()
{
    // The document lists that show the current enterprise's documents only.
    NavigationWindow *active = ActiveNavigationWindow();
    for (const auto &[className, tag] : Forms().refreshedAfter(ClientNotice::EnterpriseDocuments)) {
        // The frame in front gets the first chance to refresh itself. RefreshFun is used when
        // there is no section window or its current frame does not take the request.
        if (!active || !active->RefreshCurrentFrameOf(className, tag))
            RefreshFun(className, tag);
    }
}

// ---- the languages

void TfrmMain::RebuildLngMenu()
{
    mnuLang->clear();
    const TxLngManager *languages = LangManager();
    // Without a language manager the menu stays empty.
    if (!languages)
        return;
    for (int index = 0; index < languages->GetLngCount(); ++index) {
        const TxLngFile *language = languages->GetLngFile(index);
        QAction *item = mnuLang->addAction(language->Name() + QStringLiteral(" - ") + language->LangName());
        item->setObjectName(QStringLiteral("miLang") + language->Name());
        // langItemClick hands this index to ApplyLangInfo, so it must be the position in the
        // language manager's list.
        item->setData(index);
        item->setCheckable(true);
        item->setChecked(index == languages->ActiveLngIndex());
        // The exclusive group keeps one language checked at a time. Entries removed by clear() are
        // deleted and so leave the group by themselves.
        m_langItems->addAction(item);
    }
}

void TfrmMain::langItemClick(QAction *item)
{
    runReporting([this, item] {
        // Choosing the language already active would otherwise be able to leave it unchecked.
        // ReloadRes comes after ApplyLangInfo so that the captions are read in the new language.
        item->setChecked(true);
        ApplyLangInfo(item->data().toInt(), -1);
        ReloadRes();
    });
}

// ---- the debug menu

void TfrmMain::showTrace(int mode)
{
    TfmDebugTrace trace;
    trace.SetMode(mode);
    RunModal(trace);
}

void TfrmMain::readServerDebugLevel()
{
    // Called from FormCreate, so a failed call is reported here and does not stop the window from
    // being built.
    runReporting([this] {
        const QVariant level =
            connection().callServer(ServerMethods::Command, {DebugLevelCommand, QStringLiteral("-1")});
        // Keeps the last level the server confirmed; setServerDebugLevel puts it back into the
        // field when an entry is not taken.
        m_serverDebugLevel = level.toString();
        edSrvDebugLevel->setText(m_serverDebugLevel);
    });
}

void TfrmMain::setServerDebugLevel()
{
    const QString level = edSrvDebugLevel->text().trimmed();
    bool isNumber = false;
    const int value = level.toInt(&isNumber);
    // Whatever is not taken leaves the level that was shown.
    edSrvDebugLevel->setText(m_serverDebugLevel);
    // "abc" and "-1" are not sent. A negative number would be a read request to the server and not
    // a new level.
    if (!isNumber || value < 0)
        return;
    // The field and the remembered level change only after the server has accepted. With 2
    // remembered and 5 entered, a refusal or an exception leaves 2 in the field.
    if (connection().callServer(ServerMethods::Command, {DebugLevelCommand, level}).toBool()) {
        m_serverDebugLevel = level;
        edSrvDebugLevel->setText(level);
    }
}
