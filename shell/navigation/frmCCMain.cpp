/*
 * Builds the navigation window: a tree panel on the left, the current frame under a toolbar on the
 * right, a find panel below and, for a picker, the Select and Cancel buttons. Commands meant for a
 * frame go from a QAction through runReporting to what CurrentFrame() returns, and do nothing
 * without one. Panel width, stock mode and list view are read from the user's settings in
 * FormCreate and written back in FormDestroy, while the remembered tree and goods positions are
 * shared by the whole program.
 */
#include "shell/navigation/frmCCMain.h"

#include "shell/navigation/CCMainTrace.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/CallWait.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/KeyboardLanguage.h"
#include "shell/LastView.h"
#include "shell/navigation/NavigationRules.h"
#include "shell/navigation/NavigationValues.h"
#include "shell/navtree/NavigationTree.h"
#include "kit/forms/FormColors.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/ScreenLock.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>

bool ccMainTrace = false;
// A const at namespace scope is private to its source by default; the extern declaration in
// CCMainTrace.h, included above, is what lets the window's other sources link to it.
const int CCMainUnit = RegisterUnit(QStringLiteral("frmCCMain"), ccMainTrace, QStringLiteral("the navigation window"));

namespace {

// `Own` is the section of the window's own texts for GetLangText. The names after it are values
// under settingsKey(); renaming one would leave the choice users have already stored unread.
const QString Own = QStringLiteral("TfrmCCMain");
const QString ShowTypeValue = QStringLiteral("WMatShowType");
const QString ShowType2Value = QStringLiteral("WMatShowType2");
const QString DrillDownValue = QStringLiteral("DrillDown");
const QString LeftWidthValue = QStringLiteral("panLeftWidth");
const QString GroupViewValue = QStringLiteral("GroupView");

// Serves as the starting width of the tree panel, as the least width fitTreeWidth gives it and as
// the most a picker allows.
constexpr int LeftPanelWidth = 210;
// Also the smallest stored width readSettings accepts, so a value that the panel's own minimum
// would not allow is treated as not stored.
constexpr int SplitterMinimum = 60;
// The widest a tree panel grows by itself to show its items whole.
constexpr int FittedTreeMaximum = 360;

QFrame *newPanel(const char *name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1StringView(name));
    return panel;
}

QFrame *newSeparator(const char *name, QWidget *parent)
{
    auto *separator = newPanel(name, parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

// Shows a picture only if a list is given and the action already has an image index; otherwise the
// caption. Actions must therefore have their pictures before their buttons are made.
TdnSpeedButton *newButton(const char *name, QAction *action, QWidget *parent, ImageList *glyphs = nullptr)
{
    auto *button = new TdnSpeedButton(parent);
    button->setObjectName(QLatin1StringView(name));
    if (glyphs && actionImageIndex(action) >= 0) {
        button->setImages(glyphs);
        button->setViewStyle(dnvsGlyphOnly);
        button->setMinimumSize(24, 24);
    } else {
        button->setViewStyle(dnvsCaptionOnly);
    }
    button->setAction(action);
    return button;
}

// Returns the same pointer with its own type, so that a widget can be made, named and stored in
// one expression.
template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// The suffix goes to the menu text alone; the tooltip stays the plain text.
void caption(QAction *action, const QString &section, const char *key, const QString &suffix = {})
{
    const QString text = GetLangText(section, QLatin1StringView(key));
    action->setText(text + suffix);
    action->setToolTip(text);
}

} // namespace

// The order matters. The layout puts actions on buttons, the connections need both actions and
// widgets, and FormCreate comes last because it fills captions and applies settings, whose change
// signals must already reach their handlers.
TfrmCCMain::TfrmCCMain(QWidget *parent) : NavigationWindow(parent), FrameList(new TvtFrameList(this))
{
    setObjectName(QStringLiteral("frmCCMain"));
    createActions();
    createLayout();
    setUpTree();
    connectActions();
    FormCreate();
}

// The ordinary constructor has run in full by now, FormCreate included, so captions and settings
// were applied before PickMode was set. What differs for a picker is changed afterwards.
TfrmCCMain::TfrmCCMain(QWidget *parent, quint8 pickMode, const QString &section) : TfrmCCMain(parent)
{
    PickMode = pickMode;
    PlacementSection = section;
    // A picker is a dialog of its own, never an MDI child.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // createLayout hides this row in all windows; here it is uncovered for the picker.
    panButtons->show();
    aReconnect->setVisible(false);
    aClose->setShortcut(QKeySequence(Qt::Key_Escape));
    // Comes last: FormCreate has set up FormStorage, the section is known, and changing the window
    // flags can no longer disturb the restored placement.
    FormStorage.RestoreFormPlacement(*this);
}

// The clean-up runs in the destructor's body, while the child widgets still exist; FormDestroy
// reads the panel width and button states from them.
TfrmCCMain::~TfrmCCMain()
{
    const BlockingWaitScope blocking;
    FormDestroy();
}

// ---- layout

void TfrmCCMain::createLayout()
{
    // Builds from the outside in: the splitter with the tree panel and the right side, then the
    // find panel and the picker's buttons below. Needs the actions and m_glyphs from
    // createActions.
    panMain = newPanel("panMain", this);
    splMain = named(new QSplitter(Qt::Horizontal, panMain), "splMain");
    splMain->setChildrenCollapsible(false);

    panLeft = newPanel("panLeft", splMain);
    panLeft->setMinimumWidth(SplitterMinimum);
    panLeftButtons = newPanel("panLeftButtons", panLeft);
    btnByGroup = newButton("btnByGroup", aByGroup, panLeftButtons, m_glyphs);
    btnByWHouse = newButton("btnByWHouse", aByWHouse, panLeftButtons, m_glyphs);
    // Has no action behind it. Its pressed state is itself the setting, read through Checked()
    // when the stock mode is applied or stored.
    btnShowGrp = named(new TdnSpeedButton(panLeftButtons), "btnShowGrp");
    btnShowGrp->setViewStyle(dnvsCaptionOnly);
    btnShowGrp->setButtonType(dnbtChecked);
    btnShowGrp->setCaption(QStringLiteral("+"));
    btnDrillDown = newButton("btnDrillDown", aDrillDown, panLeftButtons, m_glyphs);
    auto *leftButtons = new QHBoxLayout(panLeftButtons);
    leftButtons->setContentsMargins(2, 2, 2, 2);
    leftButtons->setSpacing(1);
    for (TdnSpeedButton *button : {btnByGroup, btnByWHouse, btnShowGrp, btnDrillDown})
        leftButtons->addWidget(button);
    leftButtons->addStretch();
    panTree = newPanel("panTree", panLeft);
    auto *treeLayout = new QVBoxLayout(panTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    auto *leftLayout = new QVBoxLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(panLeftButtons);
    leftLayout->addWidget(panTree, 1);

    panRight = newPanel("panRight", splMain);
    // createToolbar makes its panel a child of panRight, so it can't be called before the line
    // above.
    QFrame *bar = createToolbar();
    panGroup = newPanel("panGroup", panRight);
    lvGroup = named(new QListWidget(panGroup), "lvGroup");
    lvGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    panData = newPanel("panData", panGroup);
    auto *dataLayout = new QVBoxLayout(panData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    txtNoFrame = named(new QLabel(panData), "txtNoFrame");
    txtNoFrame->setAlignment(Qt::AlignCenter);
    txtNoFrame->setWordWrap(true);
    // Hidden explicitly, because SetCaptions asks isHidden() to learn whether the text is in use.
    txtNoFrame->hide();
    dataLayout->addWidget(txtNoFrame);
    panNoAccess = newPanel("panNoAccess", panGroup);
    txtNoAccess = named(new QLabel(panNoAccess), "txtNoAccess");
    txtNoAccess->setAlignment(Qt::AlignCenter);
    auto *noAccessLayout = new QVBoxLayout(panNoAccess);
    noAccessLayout->addWidget(txtNoAccess);
    panNoAccess->hide();
    // The frame panel lies over the group list: hiding it uncovers the list.
    auto *groupLayout = new QVBoxLayout(panGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(panNoAccess);
    groupLayout->addWidget(panData, 1);
    groupLayout->addWidget(lvGroup, 1);
    lvGroup->hide();
    auto *rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(bar);
    rightLayout->addWidget(panGroup, 1);

    // The order gives the tree index 0 and the right side index 1. The stretch factor below relies
    // on it: when the window grows, the right side takes the added width.
    splMain->addWidget(panLeft);
    splMain->addWidget(panRight);
    splMain->setStretchFactor(1, 1);
    splMain->setSizes({LeftPanelWidth, 800});
    auto *mainLayout = new QVBoxLayout(panMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(splMain);

    sepFindBottom = newPanel("sepFindBottom", this);
    sepFindBottom->setFrameShape(QFrame::HLine);
    sepFindBottom->setFrameShadow(QFrame::Sunken);
    panFindBottom = createFindBottom();
    panButtons = createPickerButtons();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panMain, 1);
    layout->addWidget(sepFindBottom);
    layout->addWidget(panFindBottom);
    layout->addWidget(panButtons);
    // These three start hidden, since a new window has no frame that could offer a find and may
    // not be a picker.
    sepFindBottom->hide();
    panFindBottom->hide();
    panButtons->hide();
}

// Makes the buttons first and sets their places afterwards: the order on the bar is that of the
// lists given to the row, not that of creation.
QFrame *TfrmCCMain::createToolbar()
{
    panBar = newPanel("panBar", panRight);
    panBar->setFrameShape(QFrame::StyledPanel);
    btnNew = newButton("btnNew", aNewMain, panBar, m_glyphs);
    btnPatternNew = newButton("btnPatternNew", aPatternNew, panBar, m_glyphs);
    btnProps = newButton("btnProps", aProps, panBar, m_glyphs);
    btnDel = newButton("btnDel", aDel, panBar, m_glyphs);
    btnRefresh = newButton("btnRefresh", aRefresh, panBar, m_glyphs);
    btnCheck = newButton("btnCheck", aCheck, panBar, m_glyphs);
    sepPrint = newSeparator("sepPrint", panBar);
    btnPrint = newButton("btnPrint", aPrint, panBar, m_glyphs);
    btnExcel = newButton("btnExcel", aExcel, panBar, m_glyphs);
    sepDyn = newSeparator("sepDyn", panBar);
    btnDyn = newButton("btnDyn", aDynamic, panBar, m_glyphs);
    // A button that stays pressed; aDynamicExecute keeps it in step with the checkable action.
    btnDyn->setButtonType(dnbtChecked);
    btnDirUp = newButton("btnDirUp", aDirUp, panBar, m_glyphs);
    btnHelp = newButton("btnHelp", aHelp, panBar, m_glyphs);
    btnLock = newButton("btnLock", aLock, panBar, m_glyphs);
    btnErrMess = newButton("btnErrMess", aErrMess, panBar, m_glyphs);
    btnReconnect = newButton("btnReconnect", aReconnect, panBar, m_glyphs);

    panFindTop = newPanel("panFindTop", panBar);
    edFind = named(new QLineEdit(panFindTop), "edFind");
    edFind->setMinimumWidth(120);
    txtLang2 = named(new QLabel(panFindTop), "txtLang2");
    btnFind = newButton("btnFind", aFind, panFindTop, m_glyphs);
    btnFindProps = newButton("btnFindProps", aFindProps, panFindTop, m_glyphs);
    auto *findRow = new QHBoxLayout(panFindTop);
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->setSpacing(2);
    findRow->addWidget(txtLang2);
    findRow->addWidget(edFind);
    findRow->addWidget(btnFind);
    findRow->addWidget(btnFindProps);

    auto *row = new QHBoxLayout(panBar);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(1);
    for (QWidget *widget : std::initializer_list<QWidget *>{btnNew, btnPatternNew, btnProps, btnDel, btnRefresh,
                                                            btnCheck, sepPrint, btnPrint, btnExcel, sepDyn, btnDyn,
                                                            btnDirUp})
        row->addWidget(widget);
    // Pushes the find box and the general commands to the right end, away from the commands on the
    // list.
    row->addStretch();
    row->addWidget(panFindTop);
    for (QWidget *widget : std::initializer_list<QWidget *>{btnHelp, btnLock, btnErrMess, btnReconnect})
        row->addWidget(widget);
    return panBar;
}

QFrame *TfrmCCMain::createFindBottom()
{
    QFrame *panel = newPanel("panFindBottom", this);
    lFindBy = named(new QLabel(panel), "lFindBy");
    cbFindField = named(new QComboBox(panel), "cbFindField");
    cbFindField->setMinimumWidth(140);
    cbFindCriteria = named(new QComboBox(panel), "cbFindCriteria");
    // Three empty places for SetCaptions to fill. It addresses them by the FindCriterion values,
    // so there must be one for each of 0, 1 and 2.
    cbFindCriteria->addItems({QString(), QString(), QString()});
    edFind2 = named(new QLineEdit(panel), "edFind2");
    txtLang = named(new QLabel(panel), "txtLang");
    chbContextFind = named(new QCheckBox(panel), "chbContextFind");
    // Has to start like aContextFind, which is also checked: the connections between the two pass
    // on changes, not the first state.
    chbContextFind->setChecked(true);
    // Made without a picture list, so it shows its caption although aFind2 has a picture.
    btnFind2 = newButton("btnFind2", aFind2, panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(lFindBy);
    row->addWidget(cbFindField);
    row->addWidget(cbFindCriteria);
    row->addWidget(edFind2, 1);
    row->addWidget(txtLang);
    row->addWidget(chbContextFind);
    row->addWidget(btnFind2);
    return panel;
}

QFrame *TfrmCCMain::createPickerButtons()
{
    QFrame *panel = newPanel("panButtons", this);
    btnSelect = named(new QPushButton(panel), "btnSelect");
    btnClose = named(new QPushButton(panel), "btnClose");
    // Enter belongs to the frame and the find edit, which answer the pick
    // themselves; no button takes it as the dialog's default.
    for (QPushButton *button : {btnSelect, btnClose})
        button->setAutoDefault(false);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 6);
    row->addStretch();
    row->addWidget(btnSelect);
    row->addWidget(btnClose);
    // The buttons trigger the actions instead of doing the work, so button and key take the same
    // way, and a disabled action also stops the click.
    connect(btnSelect, &QPushButton::clicked, aSelect, &QAction::trigger);
    connect(btnClose, &QPushButton::clicked, aClose, &QAction::trigger);
    return panel;
}

// ---- actions

QAction *TfrmCCMain::newAction(const char *name, const QString &designCaption)
{
    // The caption given here is a stand-by text; SetCaptions replaces those it has a translation
    // for.
    auto *action = new QAction(designCaption, this);
    action->setObjectName(QLatin1StringView(name));
    // The keys work while the focus is in this window: the main window holds
    // several navigation windows. The frame's own actions of the same keys come
    // first while the focus is inside the frame (the list frame base sees to it).
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Being the action's parent is not enough for Qt: the shortcut works only once the action is
    // added to a widget.
    addAction(action);
    return action;
}

void TfrmCCMain::createActions()
{
    aNew = newAction("aNew", QStringLiteral("Add"));
    aNew->setShortcut(QKeySequence(Qt::Key_Insert));
    // The toolbar's add button; Ins already reaches aNew.
    aNewMain = newAction("aNewMain", QStringLiteral("Add"));
    aNewGrp = newAction("aNewGrp", QStringLiteral("Add group"));
    aNewGrp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    aPatternNew = newAction("aPatternNew", QStringLiteral("Add by pattern"));
    aPatternNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aProps = newAction("aProps", QStringLiteral("Properties"));
    // Qt tells the main Enter key (Key_Return) from the one on the number pad (Key_Enter), so both
    // are listed.
    aProps->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aDel = newAction("aDel", QStringLiteral("Delete"));
    aDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aRefresh = newAction("aRefresh", QStringLiteral("Refresh"));
    aRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // F2 to F8 open the main window's sections wherever the focus is: the
    // check command keeps its key only inside the frame, as the frame's own.
    aCheck = newAction("aCheck", QStringLiteral("Check"));
    aDynamic = newAction("aDynamic", QStringLiteral("Dynamic"));
    aDynamic->setCheckable(true);
    aPrint = newAction("aPrint", QStringLiteral("Print"));
    aPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    aExcel = newAction("aExcel", QStringLiteral("Excel"));
    aDrillDown = newAction("aDrillDown", QStringLiteral("Drill down"));
    aDrillDown->setCheckable(true);
    // F1 is the main window's, which asks this window for its topic; a picker
    // runs on its own and takes the key (showModal).
    aHelp = newAction("aHelp", QStringLiteral("Help"));
    aDirUp = newAction("aDirUp", QStringLiteral("Up"));
    aView = newAction("aView", QStringLiteral("View"));
    aLock = newAction("aLock", QStringLiteral("Lock"));
    aErrMess = newAction("aErrMess", QStringLiteral("Message"));
    aReconnect = newAction("aReconnect", QStringLiteral("Reconnect"));
    aShowTree = newAction("aShowTree", QStringLiteral("Tree"));
    aShowTree->setCheckable(true);
    // Matches the tree panel, which createLayout leaves shown; aShowTreeExecute later sets the
    // panel from this state.
    aShowTree->setChecked(true);
    aShowTree->setShortcut(QKeySequence(Qt::Key_F11));
    aSelect = newAction("aSelect", QStringLiteral("Select"));
    aSelect->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    aClose = newAction("aClose", QStringLiteral("Cancel"));
    aByGroup = newAction("aByGroup", QStringLiteral("By group"));
    aByWHouse = newAction("aByWHouse", QStringLiteral("By warehouse"));
    // An action group is exclusive by default, so checking one mode unchecks the other, and
    // readSettings needs to check just one.
    auto *stockModes = new QActionGroup(this);
    for (QAction *mode : {aByGroup, aByWHouse}) {
        mode->setCheckable(true);
        stockModes->addAction(mode);
    }
    aByWHouse->setChecked(true);
    createFindActions();
    createPrintMenus();
    createGroupViews();
    // Runs before createLayout, because newButton looks at the image index to choose between
    // picture and caption. Actions not listed here get caption buttons.
    const std::pair<QAction *, ProgramImage> pictures[]{
        {aNew, piAdd},          {aNewMain, piAdd},            {aPatternNew, piPatternNew},
        {aProps, piProperties}, {aDel, piDelete},             {aRefresh, piRefresh},
        {aCheck, piPost},       {aPrint, piPrint},            {aExcel, piExcel},
        {aDynamic, piDynamic},  {aDirUp, piUp},               {aHelp, piHelp},
        {aLock, piLock},        {aErrMess, piSendErrMessage}, {aReconnect, piReconnect},
        {aFind, piFind},        {aFindProps, piFindOptions},  {aFind2, piFindNext},
        {aByGroup, piFolder},   {aByWHouse, piWarehouse},     {aDrillDown, piDrillDown}};
    for (const auto &[action, picture] : pictures)
        SetActionProgramImage(action, picture);
    m_glyphs = ProgramImages();
}

void TfrmCCMain::createFindActions()
{
    aFind = newAction("aFind", QStringLiteral("Find"));
    aFind2 = newAction("aFind2", QStringLiteral("Find next"));
    aFind2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    aFindProps = newAction("aFindProps", QStringLiteral("Find options"));
    aFindBegin = newAction("aFindBegin", QStringLiteral("From the beginning"));
    aFindConcurr = newAction("aFindConcurr", QStringLiteral("Whole value"));
    aFindSubstr = newAction("aFindSubstr", QStringLiteral("Substring"));
    // Exclusive, so one criterion is checked at a time, as in the combo of the bottom panel that
    // offers the same three.
    auto *criteria = new QActionGroup(this);
    for (QAction *criterion : {aFindBegin, aFindConcurr, aFindSubstr}) {
        criterion->setCheckable(true);
        criteria->addAction(criterion);
    }
    aFindBegin->setChecked(true);
    aContextFind = newAction("aContextFind", QStringLiteral("Context find"));
    aContextFind->setCheckable(true);
    aContextFind->setChecked(true);
    pmFind = named(new QMenu(this), "pmFind");
    pmFind->addSeparator()->setObjectName(QStringLiteral("sepFindFields"));
    pmFind->addActions({aFindBegin, aFindConcurr, aFindSubstr});
    pmFind->addSeparator();
    pmFind->addAction(aContextFind);
}

void TfrmCCMain::createPrintMenus()
{
    aPrintPayOrder = newAction("aPrintPayOrder", QStringLiteral("Payment order"));
    aPrintInCashOrder = newAction("aPrintInCashOrder", QStringLiteral("Cash order"));
    pmPayDoc = named(new QMenu(this), "pmPayDoc");
    // Both entries are always in the menu; aPrintExecute shows or hides them for the current frame
    // just before it opens.
    pmPayDoc->addActions({aPrintPayOrder, aPrintInCashOrder});
    aWBMovPrint = newAction("aWBMovPrint", QStringLiteral("Movement"));
    aWBMovPrintW = newAction("aWBMovPrintW", QStringLiteral("Movement with prices"));
    aWBMovPrintPT = newAction("aWBMovPrintPT", QStringLiteral("Movement by price type"));
    aWBMovPrintTorg13 = newAction("aWBMovPrintTorg13", QStringLiteral("TORG-13"));
    pmWBMov = named(new QMenu(this), "pmWBMov");
    pmWBMov->addActions({aWBMovPrint, aWBMovPrintW, aWBMovPrintPT, aWBMovPrintTorg13});
}

void TfrmCCMain::createGroupViews()
{
    aGroupSmallIcons = newAction("aGroupSmallIcons", QStringLiteral("Small icons"));
    aGroupLargeIcons = newAction("aGroupLargeIcons", QStringLiteral("Large icons"));
    aGroupList = newAction("aGroupList", QStringLiteral("List"));
    aGroupTable = newAction("aGroupTable", QStringLiteral("Table"));
    auto *views = new QActionGroup(this);
    // Numbers the views 0 to 3 in list order. writeSettings stores this number, so changing the
    // order would give users another view than the one they chose.
    int tag = 0;
    for (QAction *view : {aGroupSmallIcons, aGroupLargeIcons, aGroupList, aGroupTable}) {
        view->setCheckable(true);
        view->setData(tag++);
        views->addAction(view);
    }
    aGroupTable->setChecked(true);
    pmGroup = named(new QMenu(this), "pmGroup");
    pmGroup->addActions(views->actions());
    // The group's signal comes from a user's choice. Checking a view in code, as readSettings
    // does, does not emit it.
    connect(views, &QActionGroup::triggered, this, [this](QAction *view) { aGroupViewExecute(view); });
}

// Ties actions to work in three ways: `forward` for what the current frame does, `on` for the
// window's own methods, and plain connections for the rest. Must run before FormCreate, which
// already changes widgets whose signals are connected here.
void TfrmCCMain::connectActions()
{
    forward(aNew, [](TdnBaseFrame &frame) { frame.DoInsert(); });
    // Passes the toolbar's button on to aNew, so there is one way to DoInsert and a disabled aNew
    // stops both.
    connect(aNewMain, &QAction::triggered, aNew, &QAction::trigger);
    forward(aNewGrp, [](TdnBaseFrame &frame) { frame.DoGrpInsert(); });
    forward(aPatternNew, [](TdnBaseFrame &frame) { frame.DoPatternInsert(); });
    forward(aProps, [](TdnBaseFrame &frame) { frame.DoProperties(); });
    forward(aDel, [](TdnBaseFrame &frame) { frame.DoDelete(); });
    forward(aRefresh, [](TdnBaseFrame &frame) { frame.DoRefresh(0, 0); });
    forward(aExcel, [](TdnBaseFrame &frame) { frame.DoExcel(nullptr); });
    forward(aPrintPayOrder, [](TdnBaseFrame &frame) { frame.DoPrint(1); });
    forward(aPrintInCashOrder, [](TdnBaseFrame &frame) { frame.DoPrint(0); });
    // Gives the four forms the numbers 0 to 3 in the order of the menu. Each lambda copies its
    // number when it is made, so the later counting does not change it.
    int movementReport = 0;
    for (QAction *print : {aWBMovPrint, aWBMovPrintW, aWBMovPrintPT, aWBMovPrintTorg13})
        forward(print, [report = movementReport++](TdnBaseFrame &frame) { frame.DoPrint(report); });
    // Wraps a method of the window in runReporting, so a failed command ends in a message box.
    const auto on = [this](QAction *action, void (TfrmCCMain::*work)()) {
        connect(action, &QAction::triggered, this, [this, work] { runReporting([this, work] { (this->*work)(); }); });
    };
    on(aCheck, &TfrmCCMain::aCheckExecute);
    on(aPrint, &TfrmCCMain::aPrintExecute);
    on(aDynamic, &TfrmCCMain::aDynamicExecute);
    on(aDrillDown, &TfrmCCMain::aDrillDownExecute);
    on(aHelp, &TfrmCCMain::aHelpExecute);
    on(aReconnect, &TfrmCCMain::aReconnectExecute);
    on(aShowTree, &TfrmCCMain::aShowTreeExecute);
    // The connection is asked for at the moment of the click, not now, so the lock uses the
    // session that is current then.
    connect(aLock, &QAction::triggered, this, [this] { runReporting([] { LockScreen(ClientSession::current().connection()); }); });
    connect(aErrMess, &QAction::triggered, this, [this] { runReporting([] { ShowSendMsg(QString()); }); });
    // Select ends the window with 1 and Cancel with 2, which lets the opener tell the two apart.
    connect(aSelect, &QAction::triggered, this, [this] { done(1); });
    connect(aClose, &QAction::triggered, this, [this] { done(2); });
    connect(aFind, &QAction::triggered, this, [this] { DoFind(false, true); });
    connect(aFind2, &QAction::triggered, this, [this] { DoFind(true, true); });
    connect(aFindProps, &QAction::triggered, this,
            [this] { pmFind->popup(btnFindProps->mapToGlobal(QPoint(0, btnFindProps->height()))); });
    connect(aFindBegin, &QAction::triggered, this, [this] { setCriterion(fcFromBeginning); });
    connect(aFindConcurr, &QAction::triggered, this, [this] { setCriterion(fcWholeValue); });
    connect(aFindSubstr, &QAction::triggered, this, [this] { setCriterion(fcSubstring); });
    // The menu entry and the check box follow each other. It does not go round in circles, since
    // toggled() is emitted only when the state really changes.
    connect(aContextFind, &QAction::toggled, chbContextFind, &QCheckBox::setChecked);
    connect(chbContextFind, &QCheckBox::toggled, aContextFind, &QAction::setChecked);
    connect(pmFind, &QMenu::aboutToShow, this, &TfrmCCMain::pmFindPopup);
    connect(cbFindField, &QComboBox::currentIndexChanged, this, &TfrmCCMain::cbFindFieldChange);
    connect(cbFindCriteria, &QComboBox::currentIndexChanged, this, &TfrmCCMain::cbFindCriteriaChange);
    connect(edFind, &QLineEdit::textChanged, this, &TfrmCCMain::edFindChange);
    connect(edFind2, &QLineEdit::textChanged, this, &TfrmCCMain::edFind2Change);
    // A frame that becomes current tells the main window's history.
    connect(FrameList, &TvtFrameList::OnChange, this, [this] {
        if (TdnBaseFrame *frame = CurrentFrame())
            frame->NotifyChanged();
    });
    // Both find edits send their events through this window first, so it can act on keys before
    // the edit does.
    edFind->installEventFilter(this);
    edFind2->installEventFilter(this);
    // The signal comes from dragging the handle; setSizes does not emit it, so putting the width
    // back to 210 can't call this again.
    connect(splMain, &QSplitter::splitterMoved, this, [this] {
        // A picker's tree panel stays narrower than 211 pixels.
        if (IsPicker() && panLeft->width() > LeftPanelWidth)
            splMain->setSizes({LeftPanelWidth, splMain->width() - LeftPanelWidth});
    });
}

// Until the user sets a width, the tree panel is as wide as the items shown
// need in the interface language, within bounds.
void TfrmCCMain::fitTreeWidth()
{
    // A width the user has chosen wins, and a picker keeps its narrow panel.
    if (m_treeWidthStored || IsPicker())
        return;
    // The column is fitted first, because the width needed is read from its header. The frame on
    // both sides and the scroll bar are added, so that the bar does not cover the longest item
    // when it appears.
    tlMain->resizeColumnToContents(0);
    const int wanted = tlMain->header()->sectionSize(0) + 2 * tlMain->frameWidth()
                       + tlMain->verticalScrollBar()->sizeHint().width();
    // Items needing 150 pixels still give 210, items needing 500 give 360, and 280 stays 280.
    const int width = std::clamp(wanted, LeftPanelWidth, FittedTreeMaximum);
    // The right side gets at least 1 pixel: before the window is laid out the splitter can be
    // narrower than the tree panel wanted.
    splMain->setSizes({width, std::max(splMain->width() - width, 1)});
}

// The work is copied into the connection, because the caller's function object is gone by the time
// the action is triggered. The frame is looked up at each trigger, so the command reaches the one
// that is current then.
void TfrmCCMain::forward(QAction *action, const std::function<void(TdnBaseFrame &)> &work)
{
    connect(action, &QAction::triggered, this, [this, work] {
        runReporting([this, &work] {
            if (TdnBaseFrame *frame = CurrentFrame())
                work(*frame);
        });
    });
}

void TfrmCCMain::runReporting(const std::function<void()> &work)
{
    // An exception must not leave a slot, as Qt's event loop doesn't support that. Those derived
    // from std::exception become a message box; the window stays usable.
    try {
        work();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// ---- captions

void TfrmCCMain::SetCaptions()
{
    // Fills the texts from the language tables and can be called again for another language, as it
    // passes the change on to the tree and the frames.
    caption(aNew, CommonTexts, "Add");
    // Copied from aNew, which therefore has to be captioned first.
    aNewMain->setText(aNew->text());
    aNewMain->setToolTip(aNew->toolTip());
    caption(aPatternNew, CommonTexts, "PatternAdd");
    caption(aCheck, CommonTexts, "Check");
    caption(aProps, CommonTexts, "Properties");
    caption(aDel, CommonTexts, "Del");
    caption(aRefresh, CommonTexts, "Refresh");
    caption(aDynamic, CommonTexts, "Dynamic");
    caption(aDirUp, CommonTexts, "LevelUp");
    caption(aHelp, CommonTexts, "Help");
    caption(aFind, CommonTexts, "Find");
    caption(aFindBegin, CommonTexts, "FindBegin");
    caption(aFindConcurr, CommonTexts, "FindConcurr");
    caption(aFindSubstr, CommonTexts, "FindSubst");
    // The enum values are used as positions in the combo, so its order and that of FindCriterion
    // must stay the same.
    cbFindCriteria->setItemText(fcFromBeginning, aFindBegin->text());
    cbFindCriteria->setItemText(fcWholeValue, aFindConcurr->text());
    cbFindCriteria->setItemText(fcSubstring, aFindSubstr->text());
    // The combo stands on 0 after it was filled, so in a new window this is a change and runs
    // cbFindCriteriaChange.
    cbFindCriteria->setCurrentIndex(fcSubstring);
    caption(aContextFind, CommonTexts, "FindContext");
    chbContextFind->setText(aContextFind->text());
    caption(aFindProps, CommonTexts, "FindParams");
    caption(aFind2, CommonTexts, "FindNext");
    caption(aPrint, CommonTexts, "Print");
    caption(aView, CommonTexts, "View");
    caption(aDrillDown, CommonTexts, "DrillDown");
    aReconnect->setToolTip(GetLangText(CommonTexts, QStringLiteral("Reconnect")));
    aReconnect->setText(aReconnect->toolTip());
    aExcel->setText(GetLangText(CommonTexts, QStringLiteral("Excel")));
    aExcel->setToolTip(GetLangText(CommonTexts, QStringLiteral("ExcelHint")));
    aErrMess->setToolTip(GetLangText(CommonTexts, QStringLiteral("SendMessage")));
    aErrMess->setText(aErrMess->toolTip());
    caption(aByWHouse, CommonTexts, "ByWHouse");
    caption(aByGroup, CommonTexts, "ByGrp");
    caption(aLock, CommonTexts, "Lock");
    caption(aSelect, CommonTexts, "Select");
    caption(aClose, CommonTexts, "Cancel");
    // The picker's buttons are not bound to their actions' texts and need them copied, after the
    // actions have theirs.
    btnSelect->setText(aSelect->text());
    btnClose->setText(aClose->text());
    caption(aGroupSmallIcons, CommonTexts, "SmallIcons");
    caption(aGroupLargeIcons, CommonTexts, "LargeIcons");
    caption(aGroupList, CommonTexts, "List");
    caption(aGroupTable, CommonTexts, "Table");
    lFindBy->setText(GetLangText(Own, QStringLiteral("FindBy")));
    btnShowGrp->setToolTip(GetLangText(Own, QStringLiteral("ShowGrp")));
    txtNoAccess->setText(GetLangText(Own, QStringLiteral("NoAccess")) + u'\n'
                         + GetLangText(Own, QStringLiteral("ConnectAdmin")));
    caption(aPrintPayOrder, Own, "PayOrder");
    caption(aPrintInCashOrder, Own, "InCashOrder");
    caption(aWBMovPrint, QStringLiteral("fmWaybill"), "WBMovPrint");
    caption(aWBMovPrintW, QStringLiteral("fmWaybill"), "WBMovPrintW");
    caption(aWBMovPrintPT, QStringLiteral("fmWaybill"), "WBMovPrintPT");
    caption(aWBMovPrintTorg13, QStringLiteral("fmWaybill"), "WBMovPrintTorg13");
    // Asks isHidden() and not isVisible(), which would be false for any child as long as the
    // window itself is not shown.
    if (!txtNoFrame->isHidden())
        showMissingCaption();
    tlMain->SetCaptions();
    setTreeCaptions();
    FrameList->SetCaptions();
    UpdActions();
}

// ---- lifecycle

void TfrmCCMain::FormCreate()
{
    // Prepares the window before it is first shown. The storage section is set here, ahead of the
    // picker constructor's RestoreFormPlacement.
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.FormCreate");
    showKeyboardLanguage();
    FormStorage.IniSection = ClassName();
    FormStorage.Active = true;
    SetCaptions();
    readSettings();
    const TCountryRules *rules = CountryRules();
    // The TORG-13 form is offered only under accounting rules 2; without country rules the entry
    // is hidden too.
    aWBMovPrintTorg13->setVisible(rules && rules->GetAccRules() == 2);
}

void TfrmCCMain::FormDestroy()
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.FormDestroy");
    // The frames go first, while the window they belong to is still whole. The settings written
    // next come from the window's own widgets and do not need a frame.
    FrameList->FreeFrames();
    writeSettings();
    writeLastPosition();
    // Only a picker keeps its placement here, as a window of its own on the screen.
    if (IsPicker())
        FormStorage.SaveFormPlacement(*this);
}

QString TfrmCCMain::settingsKey() const
{
    // Named after the class, so section windows and pickers share one set of choices.
    return DornaKey + u'\\' + ClassName();
}

void TfrmCCMain::readSettings()
{
    const QString key = settingsKey();
    int value = 0;
    // A missing value and a stored 0 both mean by warehouse, the mode createActions also starts
    // with.
    const bool byGroup = ReadFromRegInt(key, ShowTypeValue, value, RegRoot::HKCU) && value != 0;
    (byGroup ? aByGroup : aByWHouse)->setChecked(true);
    // If nothing is stored, the button keeps the state it was made with.
    if (ReadFromRegInt(key, ShowType2Value, value, RegRoot::HKCU))
        btnShowGrp->setChecked(value != 0);
    if (ReadFromRegInt(key, DrillDownValue, value, RegRoot::HKCU)) {
        // setChecked does not emit triggered(), so aDrillDownExecute is not run: the button has to
        // be set as well, and nothing is written back.
        aDrillDown->setChecked(value != 0);
        btnDrillDown->setChecked(value != 0);
    }
    // Remembered for fitTreeWidth, which must not override the user's width. A stored 40 is below
    // the minimum of 60 and counts as none.
    m_treeWidthStored = ReadFromRegInt(key, LeftWidthValue, value, RegRoot::HKCU) && value >= SplitterMinimum;
    if (m_treeWidthStored)
        splMain->setSizes({value, 800});
    if (ReadFromRegInt(key, GroupViewValue, value, RegRoot::HKCU)) {
        // The stored number is compared with the number each view carries. One that fits none,
        // such as 7, leaves the table view checked.
        for (QAction *view : {aGroupSmallIcons, aGroupLargeIcons, aGroupList, aGroupTable}) {
            if (view->data().toInt() == value)
                view->setChecked(true);
        }
    }
    // Done after both values are read, so the tree gets the mode and the group switch together.
    tlMain->setStockMode(byGroup ? StockTreeMode::ByGroup : StockTreeMode::ByWarehouse, btnShowGrp->Checked());
    ReadLastPositions();
}

// Drill-down is not written here, because aDrillDownExecute stores it at each change.
void TfrmCCMain::writeSettings() const
{
    const QString key = settingsKey();
    WriteToRegInt(key, ShowTypeValue, aByGroup->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(key, ShowType2Value, btnShowGrp->Checked() ? 1 : 0, RegRoot::HKCU);
    // Pickers share the key: only a section window showing its tree tells the width.
    if (!IsPicker() && !panLeft->isHidden())
        WriteToRegInt(key, LeftWidthValue, panLeft->width(), RegRoot::HKCU);
    for (QAction *view : {aGroupSmallIcons, aGroupLargeIcons, aGroupList, aGroupTable}) {
        if (view->isChecked())
            WriteToRegInt(key, GroupViewValue, view->data().toInt(), RegRoot::HKCU);
    }
}

void TfrmCCMain::showEvent(QShowEvent *event)
{
    // Runs at each showing, not just the first, so what it does must bear repeating.
    NavigationWindow::showEvent(event);
    // Inside the main window the section windows take turns without the
    // program's window changing: their sub-windows tell of it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_watchesSubWindow) {
        // Set so that later showings don't connect again, which would activate the frame several
        // times for one change.
        m_watchesSubWindow = true;
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &TfrmCCMain::activateCurrentFrame);
    }
    aReconnect->setVisible(!IsPicker());
    TdnBaseFrame *frame = CurrentFrame();
    if (IsPicker()) {
        // In a picker the typing goes straight to the find edit. Frames of employees and own
        // enterprises are left out and keep the focus as it is.
        if (!frame || (frame->FrameKind != fkEmployees && frame->FrameKind != fkOwnEnterprises))
            edFind2->setFocus();
    } else if (frame) {
        frame->DoShowModal();
    }
    UpdTreeActions();
}

void TfrmCCMain::changeEvent(QEvent *event)
{
    // The event comes both when the window becomes active and when it stops being so; the second
    // test keeps the first case only.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activateCurrentFrame();
    NavigationWindow::changeEvent(event);
}

// The current frame catches up when its window becomes the active one.
void TfrmCCMain::activateCurrentFrame()
{
    // Called from events and not from a command, so failures of the frame need runReporting here
    // as well.
    if (TdnBaseFrame *frame = CurrentFrame())
        runReporting([frame] { frame->DoActivate(); });
}

void TfrmCCMain::showKeyboardLanguage()
{
    // Read once and shown at both find edits, so the two labels agree.
    const QString code = GetKbdLangCode();
    ShowKbdLangCode(*txtLang, code);
    ShowKbdLangCode(*txtLang2, code);
}

void TfrmCCMain::WMLayoutChanged()
{
    showKeyboardLanguage();
}

// ---- commands

void TfrmCCMain::aCheckExecute()
{
    // A frame that offers several checks opens its own menu; others run check 0 directly.
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return;
    if (frame->ChecksByMenu())
        frame->DoCheckPopup();
    else
        frame->DoCheck(0);
}

void TfrmCCMain::aPrintExecute()
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return;
    // The lower left corner of the print button in screen coordinates, so the menu opens just
    // under it.
    const QPoint below = btnPrint->mapToGlobal(QPoint(0, btnPrint->height()));
    // The frame says how it prints. The popups return at once: printing starts later, when an
    // entry is chosen and its forwarded action calls DoPrint with the number of the form.
    switch (frame->PrintCommandMenu()) {
    case PrintMenu::None:
        frame->DoPrint(0);
        break;
    case PrintMenu::Frame:
        frame->DoPrintPopup();
        break;
    case PrintMenu::PaymentOrders:
        // A frame of outgoing payments sees the payment order, which prints form 1; one of
        // incoming payments sees the cash order, which prints form 0.
        aPrintPayOrder->setVisible(frame->Tag() == gtOutgoingPayments);
        aPrintInCashOrder->setVisible(frame->Tag() == gtIncomingPayments);
        pmPayDoc->popup(below);
        break;
    case PrintMenu::MovementForms:
        pmWBMov->popup(below);
        break;
    }
}

void TfrmCCMain::aDynamicExecute()
{
    // The action has already changed its state when this runs; the button follows, and then the
    // frame is told.
    btnDyn->setChecked(aDynamic->isChecked());
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->DoDynamic();
}

void TfrmCCMain::aDrillDownExecute()
{
    btnDrillDown->setChecked(aDrillDown->isChecked());
    // Stored at once and even without a frame, so a window opened meanwhile starts with the same
    // choice.
    WriteToRegInt(settingsKey(), DrillDownValue, aDrillDown->isChecked() ? 1 : 0, RegRoot::HKCU);
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->DoDrillDown();
}

void TfrmCCMain::aShowTreeExecute()
{
    // Also decides whether the width is kept: writeSettings skips it while this panel is hidden.
    panLeft->setVisible(aShowTree->isChecked());
}

void TfrmCCMain::aGroupViewExecute(QAction *view)
{
    // The checked entry is what writeSettings stores, so the choice is remembered although the
    // list looks the same for all four.
    view->setChecked(true);
    // Every choice shows the one-column list the window offers.
    lvGroup->setViewMode(QListView::ListMode);
}
