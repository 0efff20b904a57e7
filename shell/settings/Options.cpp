/*
 * Ties a tree of nodes to a stack of settings pages and carries the session's options through
 * them. The tree is built from a table and the pages from sections kept in m_pages under fixed
 * numbers; a node stores such a number, and choosing the node brings up that page. Sections are
 * filled from m_shown and report edits, which set m_modified; saving lets them write into a copy
 * of m_shown, sends the old and new states to the server and only then makes the copy the new
 * m_shown. Pages and buttons must exist before the captions are set, and the captions before the
 * values are loaded.
 */
#include "shell/settings/Options.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ScreenLock.h"
#include "shell/frmMain.h"
#include "shell/settings/OptionsDocuments.h"
#include "shell/settings/OptionsEnterprise.h"
#include "shell/settings/OptionsGeneral.h"
#include "shell/settings/OptionsSchedules.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

bool optionsTrace = false;
const int OptionsUnit = RegisterUnit(QStringLiteral("Options"), optionsTrace, QStringLiteral("settings dialog"));

const QString Section = QStringLiteral("frmOptions");
// The page number on a tree item, which is a key of m_pages and not a position in the stack.
constexpr int PageRole = Qt::UserRole;
// The node's key from the table, set in both trees. It doesn't depend on the language, so it finds
// the same node after the tree is rebuilt.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int JumpColumn = 2;
// Both the splitter's first size and the tree's share in fitWidestPage, so the two stay in step.
constexpr int TreeWidth = 230;
// The dialog's and the splitter's margins, the page's scroll bar.
constexpr int PageFrameWidth = 60;

// A node of the page tree: its key, its parent's key, where its caption is,
// the page it opens and the accounting rules it needs (-1: any).
struct TreeNode
{
    const char *key;
    const char *parent;
    const char *section;
    const char *captionKey;
    // Must be a number that buildPages enters in m_pages, otherwise the node has no page to show.
    int page;
    int accRules = -1;
    // Limits the node to the user whose UserID is 0.
    bool adminOnly = false;
};

// In the order the nodes are added.
const TreeNode treeNodes[] = {
    {"Common", nullptr, "frmOptions", "Common", 0},
    {"Interface", "Common", "frmOptions", "Interface", 2},
    {"Logo", "Common", "frmOptions", "Logo", 3},
    {"Documents", nullptr, "frmMain", "Docs", TfrmOptions::GroupPage},
    {"Warehouse", nullptr, "frmMain", "WMat", TfrmOptions::GroupPage},
    {"Finance", nullptr, "frmOptions", "Finance", 25},
    {"References", nullptr, "frmMain", "Refs", TfrmOptions::GroupPage},
    {"Service", nullptr, "frmMain", "Service", TfrmOptions::GroupPage},
    {"OperLog", "Service", "frmOptions", "OperLog", 4},
    {"Backup", "Service", "frmOptions", "Backup", 17, -1, true},
    {"UpdateStat", "Service", "frmOptions", "UpdateStat", 19, -1, true},
    {"Currency", "References", "frmOptions", "Currency", 5},
    {"WBIn", "Documents", "frmOptions", "WBIn", 6},
    {"AccOut", "Documents", "frmOptions", "AccOut", 10},
    {"WBOut", "Documents", "frmOptions", "WBOut", 7},
    {"Invoice", "Documents", "fmInvoices", "TitleInvoices", 26, arcRussia},
    {"TaxWB", "Documents", "frmOptions", "TaxWB", 9, arcUkraine},
    {"PDIn", "Documents", "frmOptions", "PDIn", 11},
    {"PDOut", "Documents", "frmOptions", "PDOut", 12},
    {"PDCharge", "Documents", "frmOptions", "PDCharge", 20},
    {"WBRetOut", "Documents", "frmOptions", "WBRetOut", 23},
    {"WBRetIn", "Documents", "frmOptions", "WBRetIn", 24},
    {"OrdersOut", "Documents", "frmOptions", "OrdersOut", 30},
    {"OrdersIn", "Documents", "frmOptions", "OrdersIn", 29},
    {"WH", "Warehouse", "fmWMat", "Title", 28},
    {"WBMove", "Warehouse", "frmOptions", "WBMove", 8},
    {"WBRest", "Warehouse", "frmOptions", "WBRest", 13},
    {"WriteOff", "Warehouse", "frmOptions", "WriteOff", 21},
    {"Inv", "Warehouse", "frmOptions", "Inv", 22},
    {"BarCodes", "Common", "frmOptions", "BarCodes", 27},
};

// The general rules stand in when there are no country rules, so callers needn't check for null.
int accountingRules()
{
    const TCountryRules *countries = CountryRules();
    return countries ? countries->GetAccRules() : arcGeneral;
}

// Walks the whole tree, children included, and returns the first node with the key, or null when
// buildTree left that node out.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QIcon nodeIcon(const QStyle *style, int page)
{
    return style->standardIcon(page == TfrmOptions::GroupPage ? QStyle::SP_DirIcon : QStyle::SP_FileDialogDetailedView);
}

} // namespace

// gbGrp is initialised before tlGrp because it is passed on as its parent. It has no parent itself
// until buildPages lays it out on the group page.
TfrmOptions::TfrmOptions(QWidget *parent)
    : TfrmBaseIntfDlg(parent),
      tvMain(new QTreeWidget(this)),
      pcMain(new QStackedWidget(this)),
      gbGrp(new QGroupBox),
      tlGrp(new QTreeWidget(gbGrp)),
      btnHelp(nullptr),
      btnLock(nullptr),
      btnSendErrMessage(nullptr),
      ClientIniFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vt_client.ini"))),
      m_connection(ClientSession::current().connection())
{
    TDEBUG_SCOPE(optionsTrace, OptionsUnit, "TfrmOptions.FormCreate");
    const BusyCursor busy;
    setObjectName(QStringLiteral("frmOptions"));
    resize(920, 640);
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setMinimumWidth(180);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    auto *body = new QSplitter(this);
    body->setObjectName(QStringLiteral("splMain"));
    body->addWidget(tvMain);
    body->addWidget(pcMain);
    body->setStretchFactor(1, 1);
    body->setChildrenCollapsible(false);
    body->setSizes({TreeWidth, 690});
    addBodyWidget(body, 1);
    // Uses the object name, so that must be set by now. The placement is restored before
    // SetCaptions, which lets fitWidestPage still widen a stored size that is too narrow.
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    FormStorage.RestoreFormPlacement(*this);
    buildPages();
    buildButtons();
    // Connected before SetCaptions builds the tree, so the selection made there already runs
    // tvMainChange.
    connect(tvMain, &QTreeWidget::currentItemChanged, this, &TfrmOptions::tvMainChange);
    SetCaptions();
    // Comes after SetCaptions, which fills the boxes with fixed choices: setting an index on a box
    // that is still empty would leave nothing selected.
    LoadOptions();
}

TfrmOptions::~TfrmOptions() = default;

// Creates every page whatever the country or the user; buildTree alone decides which can be
// reached. Sections without a node are therefore loaded and stored like the others.
void TfrmOptions::buildPages()
{
    auto *common = new TOptCommon;
    addPage(0, QStringLiteral("tsCommon"), {common});
    addPage(1, QStringLiteral("tsEntParams"), {new TOptEnterprise});
    addPage(2, QStringLiteral("tsIntf"), {new TOptIntf});
    addPage(3, QStringLiteral("tsLogo"), {new TOptLogo});
    addPage(4, QStringLiteral("tsOperLog"), {new TOptOperLog});
    addPage(5, QStringLiteral("tsCurrency"), {new TOptCurrency});
    addPage(25, QStringLiteral("tsFinance"), {new TOptFinance});
    addPage(27, QStringLiteral("tsBarCodes"), {new TOptBarCodes});
    addPage(28, QStringLiteral("tsWH"), {new TOptWarehouseView});
    addPage(17, QStringLiteral("tsBackupDBs"), {new TOptSchedules(TOptSchedules::Backup)});
    addPage(19, QStringLiteral("tsUpdStatDBs"), {new TOptSchedules(TOptSchedules::UpdateStat)});
    // The page index of each document kind, and the options beside its numbering.
    const QHash<int, int> docPages{{1, 6},   {2, 7},   {3, 10},  {4, 8},   {5, 9},   {6, 11},  {7, 12},  {8, 13},
                                   {9, 21},  {10, 20}, {11, 22}, {12, 23}, {13, 24}, {14, 26}, {15, 29}, {16, 30}};
    // Each kind's page starts with its numbering, and some kinds add a section of their own below.
    // Kind 1, for example, becomes page 6, "tsWBIn", with TOptDocNumbering above TOptWBIn.
    for (const OptionsDocKind &kind : OptionsDocKinds) {
        QList<OptionsSection *> sections{new TOptDocNumbering(kind)};
        switch (kind.profDocType) {
        case 1: sections.append(new TOptWBIn); break;
        case 2: sections.append(new TOptWBOut); break;
        case 3:
            // The member pointers tell the shared section which profile fields it edits. The last
            // one is null for the two kinds of orders, which have no such field.
            sections.append(new TOptUnpaid(QStringLiteral("AO"), &ProfileValues::AOSelectNP, &ProfileValues::AONPColor,
                                           &ProfileValues::AccOutAutoWH));
            break;
        case 4: sections.append(new TOptWBMove); break;
        case 15:
            sections.append(
                new TOptUnpaid(QStringLiteral("OI"), &ProfileValues::OISelectNP, &ProfileValues::OINPColor, nullptr));
            break;
        case 16:
            sections.append(
                new TOptUnpaid(QStringLiteral("OO"), &ProfileValues::OOSelectNP, &ProfileValues::OONPColor, nullptr));
            break;
        default: break;
        }
        // Every kind needs an entry in docPages: value() gives 0 for a missing one, and that page
        // would replace the common page in m_pages.
        addPage(docPages.value(kind.profDocType), QString::fromLatin1(kind.page), sections);
    }
    gbGrp->setObjectName(QStringLiteral("gbGrp"));
    tlGrp->setObjectName(QStringLiteral("tlGrp"));
    tlGrp->setColumnCount(3);
    tlGrp->setHeaderHidden(true);
    tlGrp->setRootIsDecorated(false);
    // Without mouse tracking itemEntered isn't sent while no button is pressed, and the cursor
    // wouldn't change over the arrows.
    tlGrp->setMouseTracking(true);
    // Turned off so that the spare width goes to the caption in column 1 and the arrow column
    // stays as narrow as its icon.
    tlGrp->header()->setStretchLastSection(false);
    tlGrp->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    tlGrp->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tlGrp->header()->setSectionResizeMode(JumpColumn, QHeaderView::ResizeToContents);
    (new QVBoxLayout(gbGrp))->addWidget(tlGrp);
    connect(tlGrp, &QTreeWidget::itemClicked, this, &TfrmOptions::tlGrpClick);
    connect(tlGrp, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *, int column) {
        tlGrp->viewport()->setCursor(column == JumpColumn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("tsGrp"));
    (new QVBoxLayout(group))->addWidget(gbGrp);
    // Entered directly and not through addPage, as it has no sections to load or store. It isn't a
    // scroll area either, so fitWidestPage passes over it.
    m_pages.insert(GroupPage, group);
    pcMain->addWidget(group);
}

// Stacks the sections from top to bottom and registers them in m_sections, the list that captions,
// loading and saving run through. The scroll area owns the content, and the stack owns the scroll
// area.
void TfrmOptions::addPage(int index, const QString &name, const QList<OptionsSection *> &sections)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    for (OptionsSection *section : sections) {
        layout->addWidget(section);
        m_sections.append(section);
        connect(section, &OptionsSection::changed, this, &TfrmOptions::DataModified);
    }
    // Takes up the spare height, so that short pages keep their sections at the top.
    layout->addStretch();
    auto *page = new QScrollArea;
    // The name is also part of the help topic, see aHelpExecute.
    page->setObjectName(name);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidget(content);
    m_pages.insert(index, page);
    pcMain->addWidget(page);
}

void TfrmOptions::buildButtons()
{
    btnHelp = NewToolButton(panButtons, QStringLiteral("btnHelp"), HelpGlyph(), ToolButtonSize);
    btnLock = NewToolButton(panButtons, QStringLiteral("btnLock"), LockGlyph(), ToolButtonSize);
    btnSendErrMessage =
        NewToolButton(panButtons, QStringLiteral("btnSendErrMessage"), SendErrMessageGlyph(), ToolButtonSize);
    // The cast isn't checked: panButtons of the base dialog has to have a box layout.
    auto *bar = static_cast<QBoxLayout *>(panButtons->layout());
    // Each button goes in at position 0 and pushes the earlier ones along, so the order on screen
    // is help, lock, send message.
    bar->insertWidget(0, btnSendErrMessage);
    bar->insertWidget(0, btnLock);
    bar->insertWidget(0, btnHelp);
    connect(btnHelp, &QToolButton::clicked, this, &TfrmOptions::aHelpExecute);
    connect(btnLock, &QToolButton::clicked, this, [this] { LockScreen(m_connection); });
    connect(btnSendErrMessage, &QToolButton::clicked, this, [] { ShowSendMsg(QString()); });
}

// Runs once from the constructor and again after a change of language. The width is measured last,
// when the sections have their new texts.
void TfrmOptions::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    setWindowTitle(GetLangText(Section, QStringLiteral("Title")));
    const QString common = QStringLiteral("Common");
    btnHelp->setToolTip(GetLangText(common, QStringLiteral("Help")));
    btnLock->setToolTip(GetLangText(common, QStringLiteral("Lock")));
    btnSendErrMessage->setToolTip(GetLangText(common, QStringLiteral("SendErrMessage")));
    for (OptionsSection *section : std::as_const(m_sections))
        section->SetCaptions();
    buildTree();
    fitWidestPage();
}

// Some languages' captions are longer: the dialog widens until every page
// fits beside the tree, rather than cutting or scrolling a page sideways.
void TfrmOptions::fitWidestPage()
{
    int widest = 0;
    for (const QWidget *page : std::as_const(m_pages)) {
        if (const auto *scrolled = qobject_cast<const QScrollArea *>(page))
            widest = std::max(widest, scrolled->widget()->minimumSizeHint().width());
    }
    // With a widest page of 700 this gives 230 + 700 + 60 = 990, so a dialog 920 wide grows to
    // 990. With 600 it gives 890 and the width stays, as the dialog is never made narrower here.
    const int wanted = TreeWidth + widest + PageFrameWidth;
    if (wanted > width())
        resize(wanted, height());
}

void TfrmOptions::buildTree()
{
    const QTreeWidgetItem *current = tvMain->currentItem();
    // The key is copied before clear() deletes the items, after which the pointer to the current
    // one is no longer valid.
    const QString selectedKey = current ? current->data(0, KeyRole).toString() : QString();
    tvMain->clear();
    const int rules = accountingRules();
    for (const TreeNode &node : treeNodes) {
        // Under arcUkraine, for example, TaxWB is added and Invoice is left out; nodes with -1
        // pass under any rules.
        if ((node.accRules != -1 && node.accRules != rules) || (node.adminOnly && Profile().UserID != 0))
            continue;
        // A parent has to stand before its children in the table; a child whose parent isn't found
        // would land at the top level. Siblings needn't be adjacent: BarCodes is the last entry
        // and still goes under Common.
        QTreeWidgetItem *parent = node.parent ? findNode(tvMain, QString::fromLatin1(node.parent)) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvMain);
        item->setText(0, GetLangText(QString::fromLatin1(node.section), QString::fromLatin1(node.captionKey)));
        item->setIcon(0, nodeIcon(style(), node.page));
        item->setData(0, PageRole, node.page);
        item->setData(0, KeyRole, QString::fromLatin1(node.key));
    }
    // Used without a null check, so the Common entry must stay free of accounting rules and the
    // admin flag.
    QTreeWidgetItem *commonNode = findNode(tvMain, QStringLiteral("Common"));
    commonNode->setExpanded(true);
    QTreeWidgetItem *selected = selectedKey.isEmpty() ? nullptr : findNode(tvMain, selectedKey);
    // Falls back to Common when nothing was selected or the old node is gone. The change of
    // current item runs tvMainChange, which also refills the group page with the new captions.
    tvMain->setCurrentItem(selected ? selected : commonNode);
}

void TfrmOptions::LoadOptions()
{
    TDEBUG_SCOPE(optionsTrace, OptionsUnit, "TfrmOptions.LoadOptions");
    m_shown = ReadOptionsState(m_connection);
    // Filling the controls can make them report changes; DataModified ignores those while this is
    // set.
    m_loading = true;
    for (OptionsSection *section : std::as_const(m_sections))
        section->load(m_shown);
    m_loading = false;
    m_modified = false;
}

// Looks the number up backwards from the widget. All group nodes give GroupPage, and -1 means that
// the widget isn't in m_pages.
int TfrmOptions::ActivePage() const
{
    return m_pages.key(pcMain->currentWidget(), -1);
}

void TfrmOptions::tvMainChange()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    // There can be no current item, for instance while the tree is being emptied.
    if (!node)
        return;
    const int page = node->data(0, PageRole).toInt();
    // All groups share one page, so its rows are replaced before it is shown.
    if (page == GroupPage)
        ReloadGroup(node);
    pcMain->setCurrentWidget(m_pages.value(page));
}

void TfrmOptions::ReloadGroup(QTreeWidgetItem *node)
{
    tlGrp->clear();
    const QIcon jump = style()->standardIcon(QStyle::SP_ArrowForward);
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        auto *row = new QTreeWidgetItem(tlGrp);
        row->setIcon(0, child->icon(0));
        row->setText(1, child->text(0));
        row->setIcon(JumpColumn, jump);
        // The row carries the key and not a pointer to the node, because buildTree deletes and
        // recreates the nodes.
        row->setData(0, KeyRole, child->data(0, KeyRole));
    }
    gbGrp->setTitle(u' ' + node->text(0) + u' ');
}

void TfrmOptions::tlGrpClick(QTreeWidgetItem *row, int column)
{
    if (column != JumpColumn || !row)
        return;
    if (QTreeWidgetItem *node = findNode(tvMain, row->data(0, KeyRole).toString())) {
        // The group page is shown for the current group node, so this opens that group and the
        // child selected next is visible. Selecting it switches the page through tvMainChange.
        tvMain->currentItem()->setExpanded(true);
        tvMain->setCurrentItem(node);
    }
}

// The flag isn't compared with the values: typing an old value back still counts as an edit until
// the next save.
void TfrmOptions::DataModified()
{
    if (m_loading)
        return;
    m_modified = true;
    requestActionUpdate();
}

void TfrmOptions::ActionListUpdate()
{
    aOK->setEnabled(m_modified);
    aApply->setEnabled(m_modified);
}

void TfrmOptions::hideEvent(QHideEvent *event)
{
    // Done on hiding, so the placement is kept whether the dialog was confirmed or cancelled.
    FormStorage.SaveFormPlacement(*this);
    TfrmBaseIntfDlg::hideEvent(event);
}

void TfrmOptions::aHelpExecute()
{
    // For the page "tsWBIn" the topic is "opttsWBIn"; for any group it is "opttsGrp".
    if (const QWidget *page = pcMain->currentWidget())
        ShowHelpTopic(QStringLiteral("opt") + page->objectName());
}

// Cancel closes without saving. Otherwise pending edits are saved first, and a failed save keeps
// the dialog open. Only mrOk then closes it; any other result saves and stays.
bool TfrmOptions::FormCloseQuery(int &modalResult)
{
    if (modalResult == mrCancel)
        return true;
    if (m_modified && !save())
        return false;
    return modalResult == mrOk;
}

bool TfrmOptions::save()
{
    TDEBUG_SCOPE(optionsTrace, OptionsUnit, "TfrmOptions.FormCloseQuery");
    // Starts from the shown state, so fields that no section edits keep their values.
    OptionsState edited = m_shown;
    for (const OptionsSection *section : std::as_const(m_sections))
        section->store(edited);
    try {
        // Lives inside the try block, so the normal cursor is back before the handler shows its
        // message.
        const BusyCursor busy;
        SaveOptions(m_connection, m_shown, edited);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        // m_shown and m_modified are untouched and the edits remain on the pages, so the user can
        // try again.
        return false;
    }
    // Must be worked out before m_shown is overwritten below, as ApplyOptions also needs both
    // states.
    const bool languageChanged = edited.langIndex != m_shown.langIndex;
    const bool fontsStored = ApplyOptions(m_shown, edited, ClientIniFile);
    m_shown = edited;
    m_modified = false;
    // There may be no main window.
    if (TfrmMain *main = frmMain()) {
        if (languageChanged)
            main->ReloadRes();
        main->RefreshMultiEnts();
    }
    if (languageChanged)
        SetCaptions();
    requestActionUpdate();
    // The settings are already saved at this point, so a failure to store the fonts is reported
    // but doesn't make the save fail.
    if (!fontsStored)
        ShowMessageDlg(GetLangText(Section, QStringLiteral("ErrorFontsIni")) + u'\n' + ClientIniFile, mdkError, mdbOk);
    return true;
}
