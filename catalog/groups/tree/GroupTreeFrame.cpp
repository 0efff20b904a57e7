/*
 * Shows groups as a tree that is read level by level, with the records of the selected group in a
 * grid beside it. Rows from the level providers become nodes, and a selection passes through
 * nodeSelected, which sets CurrentID and ContextNode and reads the list again with the group as
 * its parameter. Commands act on ContextNode or the tree's current node, and a saved dialog
 * reports back through WMRefresh. Larger changes to the tree run with its signals blocked and then
 * call nodeSelected once by hand. Selections have no effect until DoOpen has read the top level
 * and set m_loaded.
 */
#include "catalog/groups/tree/GroupTreeFrame.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/UpdateBlock.h"
#include "platform/data/TField.h"
#include "shell/navtree/NodeTable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

bool groupTreeTrace = false;
const int GroupTreeUnit = RegisterUnit(QStringLiteral("GroupTreeFrame"), groupTreeTrace, QStringLiteral("the group trees"));

// A node without a value under this role is a placeholder, which is how isPending tells a level
// not yet read from a real one.
constexpr int GroupIdRole = Qt::UserRole;
constexpr int TreeIndent = 19;
constexpr int PictureWidth = 25;

QString commonText(const char *key)
{
    return GetLangText(CommonTexts, QLatin1StringView(key));
}

void showError(const QString &text)
{
    ShowMessageDlg(text, mdkError, mdbOk);
}

} // namespace

// The splitter is created first because the tree and the grid take it as their parent. Members are
// initialised in the order the class declares them, so splMain has to stay declared ahead of both.
GroupTreeFrame::GroupTreeFrame(GroupTable table, GroupItemsList items, GroupDialog dialog, QWidget *parent)
    : TdnBaseFrame(parent), splMain(new QSplitter(this)), tvMain(new QTreeWidget(splMain)),
      grdMat(new TdnDBGrid(splMain)), cdsItems(new TdnClientDataSet(this)), m_forms(&Forms()), m_table(std::move(table)),
      m_items(std::move(items)), m_dialog(std::move(dialog))
{
    buildLayout();
}

GroupTreeFrame::~GroupTreeFrame() = default;

void GroupTreeFrame::buildLayout()
{
    splMain->setObjectName(QStringLiteral("splMain"));
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setColumnCount(1);
    tvMain->setIndentation(TreeIndent);
    tvMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the Enter key before the tree handles it.
    tvMain->installEventFilter(this);
    grdMat->setObjectName(QStringLiteral("grdMat"));
    grdMat->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMat->setColumns(m_items.columns);
    grdMat->setKeyFieldName(m_items.keyField);
    grdMat->setDataSet(cdsItems);
    cdsItems->setObjectName(m_items.dataSetName);
    cdsItems->setProviderName(m_items.provider);
    splMain->addWidget(tvMain);
    splMain->addWidget(grdMat);
    splMain->setStretchFactor(0, 2);
    splMain->setStretchFactor(1, 3);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splMain);

    // Fires for clicks, keys and setCurrentItem alike. Code that moves the selection several times
    // blocks the tree's signals, or the list would be read again for each step.
    connect(tvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        runReporting([this, node] { nodeSelected(node); });
    });
    // The first opening replaces the placeholder with the real children. A group that turns out to
    // have none is left with no child at all, so it is not pending any more and later openings
    // read nothing.
    connect(tvMain, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        runReporting([this, node] {
            const BusyCursor busy;
            loadPending(node);
            node->setIcon(0, ProgramIcon(piFolderOpen));
        });
    });
    connect(tvMain, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem *node) { node->setIcon(0, ProgramIcon(piFolder)); });
    // The signal also leads here in pick mode, where a double click answers with the group instead
    // of opening its card.
    connect(tvMain, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tvMain->topLevelItemCount() == 0)
            return;
        if (PickMode)
            choose();
        else
            runReporting([this] { DoProperties(); });
    });
    connect(tvMain, &QTreeWidget::customContextMenuRequested, this, &GroupTreeFrame::showContextMenu);
    // The name takes the room the picture leaves.
    connect(grdMat, &GridView::needAdjust, this, [this] { grdMat->FitColumn(QStringLiteral("colName")); });
}

// The placeholder's missing value converts to 0, the same answer as for no node.
int GroupTreeFrame::groupOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, GroupIdRole).toInt() : 0;
}

// Looking at the first child is enough: a placeholder is the only child of its node until
// RefreshTree removes it.
bool GroupTreeFrame::isPending(const QTreeWidgetItem *node)
{
    return node && node->childCount() > 0 && !node->child(0)->data(0, GroupIdRole).isValid();
}

QTreeWidgetItem *GroupTreeFrame::addGroupNode(QTreeWidgetItem *parent, int id, const QString &name)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvMain);
    node->setText(0, name);
    node->setData(0, GroupIdRole, id);
    node->setIcon(0, ProgramIcon(piFolder));
    // The placeholder gives the node its expand mark before anyone knows whether the group has
    // children.
    new QTreeWidgetItem(node);
    return node;
}

// Throws away the level's nodes with everything below them and adds one closed node for each row,
// in the order the provider returns them. Pointers to nodes of that level are invalid afterwards;
// callers keep group ids and look the nodes up again.
void GroupTreeFrame::RefreshTree(QTreeWidgetItem *node)
{
    TDEBUG_SCOPE(groupTreeTrace, GroupTreeUnit, "GroupTreeFrame.RefreshTree");
    const UpdateBlock lock(*tvMain);
    std::unique_ptr<TdnClientDataSet> rows;
    if (node) {
        // Must come before the deletion, since ContextNode may point to one of the nodes about to
        // go.
        forgetContextNodeIn(node);
        qDeleteAll(node->takeChildren());
        rows = OpenProvider(Connection(), m_table.levelProvider, {{QStringLiteral("pid"), groupOf(node)}});
    } else {
        ContextNode = nullptr;
        tvMain->clear();
        rows = OpenProvider(Connection(), m_table.rootLevelProvider);
    }
    // The fields are looked up once. Their values follow the dataset's current row as the loop
    // moves on.
    const TField *id = rows->fieldByName(m_table.idField);
    const TField *name = rows->fieldByName(u"name");
    for (rows->first(); !rows->eof(); rows->next())
        addGroupNode(node, id->asInteger(), name->asString());
}

// Walks from ContextNode up to the root and clears it when node lies on the way, node itself
// included. With ContextNode on 12 in the branch 10, 11, 12, a call for 10 visits 12, 11 and 10
// and clears it; a call for 13 leaves it.
void GroupTreeFrame::forgetContextNodeIn(QTreeWidgetItem *node)
{
    for (QTreeWidgetItem *up = ContextNode; up; up = up->parent()) {
        if (up == node) {
            ContextNode = nullptr;
            return;
        }
    }
}

void GroupTreeFrame::loadPending(QTreeWidgetItem *node)
{
    if (isPending(node))
        RefreshTree(node);
}

// Sets the open folder picture itself, because the itemExpanded handler does not run while a
// caller blocks the tree's signals.
void GroupTreeFrame::expandNode(QTreeWidgetItem *node)
{
    loadPending(node);
    if (!node->isExpanded()) {
        node->setExpanded(true);
        node->setIcon(0, ProgramIcon(piFolderOpen));
    }
}

// Sees only the top level; deeper groups are reached step by step through childOf.
QTreeWidgetItem *GroupTreeFrame::topNodeOf(int id) const
{
    for (int i = 0; i < tvMain->topLevelItemCount(); ++i) {
        if (groupOf(tvMain->topLevelItem(i)) == id)
            return tvMain->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *GroupTreeFrame::childOf(QTreeWidgetItem *node, int id)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (groupOf(node->child(i)) == id)
            return node->child(i);
    }
    return nullptr;
}

// Reads the parent of every group, turns that into a path from the top group down to id, and
// follows it through the tree, loading levels as needed. For 10 (top), 11 under 10 and 12 under
// 11, the path to 12 is 10, 11, 12: 10 is opened, the level under 11 is read again, 11 is opened
// and 12 becomes current.
void GroupTreeFrame::LocateMatGroup(int id)
{
    TDEBUG_SCOPE(groupTreeTrace, GroupTreeUnit, "GroupTreeFrame.LocateMatGroup");
    const UpdateBlock lock(*tvMain);
    const auto groups = OpenProvider(Connection(), m_table.pathProvider);
    QHash<int, int> parentOf;
    const TField *key = groups->fieldByName(m_table.idField);
    const TField *pid = groups->fieldByName(u"pid");
    for (groups->first(); !groups->eof(); groups->next())
        parentOf.insert(key->asInteger(), pid->asInteger());
    const QList<int> path = GroupPath(parentOf, id);
    QTreeWidgetItem *node = path.isEmpty() ? nullptr : topNodeOf(path.first());
    // A path of one is a top group, selected directly. An empty path leaves node null, and setting
    // a null current item clears the selection.
    if (path.size() <= 1) {
        tvMain->setCurrentItem(node);
        return;
    }
    for (qsizetype i = 1; node && i < path.size(); ++i) {
        // A group just made or renamed under a lower group is shown: its
        // parent's level is read again. A top group's was read by the rebuild.
        const bool parentOfTarget = i == path.size() - 1 && path.size() >= 3;
        if (parentOfTarget)
            RefreshTree(node);
        loadPending(node);
        // Looked up only after the level was read, since RefreshTree replaces the child nodes.
        QTreeWidgetItem *child = childOf(node, path[i]);
        if (!child)
            return;
        expandNode(node);
        node = child;
    }
    // When the top group of a longer path is not in the tree, node is null, the loop is skipped
    // and the selection is cleared here.
    tvMain->setCurrentItem(node);
}

// The one place where a selection takes effect. No node gives CurrentID -1, and the list is still
// read with it, so the records of the previous group do not stay on show. ContextNode is left
// alone in that case.
void GroupTreeFrame::nodeSelected(QTreeWidgetItem *node)
{
    if (!m_loaded)
        return;
    CurrentID = node ? groupOf(node) : -1;
    if (node)
        ContextNode = node;
    UpdateActionList();
    // The parameter is created on first use and reused after that, so it need not exist before the
    // first selection.
    TParams &params = cdsItems->params();
    TParam *group = params.findParam(m_items.groupParam);
    (group ? *group : params.createParam(TFieldType::Integer, m_items.groupParam)).setValue(CurrentID);
    DSRefresh(cdsItems, m_items.keyField);
}

// Clearing the tree destroys every node, so the place to return to is passed as an id. Despite its
// name, before holds the node that is current after the rebuild.
void GroupTreeFrame::rebuildAndLocate(int id)
{
    const BusyCursor busy;
    QTreeWidgetItem *before = nullptr;
    {
        const QSignalBlocker quiet(tvMain);
        RefreshTree(nullptr);
        LocateMatGroup(id);
        before = tvMain->currentItem();
    }
    nodeSelected(before);
}

int GroupTreeFrame::GetIDForUpdate()
{
    return -1;
}

// CurrentID ends up as the group the tree really stands on: -1 when the selection was cleared,
// whatever id was asked for. Before DoOpen, nodeSelected returns at once and only the base class
// has taken the id.
void GroupTreeFrame::SetCurrentID(int id)
{
    TdnBaseFrame::SetCurrentID(id);
    QTreeWidgetItem *node = nullptr;
    {
        const QSignalBlocker quiet(tvMain);
        LocateMatGroup(id);
        node = tvMain->currentItem();
    }
    nodeSelected(node);
}

void GroupTreeFrame::DoActivate()
{
    if (m_refreshOnActivate)
        TdnBaseFrame::DoActivate();
}

void GroupTreeFrame::DoOpen(const QVariant &param)
{
    // Has to precede nodeSelected below, which already reads the list.
    cdsItems->setConnection(&Connection());
    m_loaded = false;
    {
        const QSignalBlocker quiet(tvMain);
        RefreshTree(nullptr);
    }
    m_loaded = true;
    // The top level was just built anew, so there is no current node as a rule: CurrentID becomes
    // -1 and the commands that need a group are switched off.
    nodeSelected(tvMain->currentItem());
    TdnBaseFrame::DoOpen(param);
}

void GroupTreeFrame::DoClose()
{
    cdsItems->close();
    TdnBaseFrame::DoClose();
}

void GroupTreeFrame::DoRefresh(int id, int code)
{
    // The current group's id is read before the call, while its node still exists. With nothing
    // selected it is 0.
    rebuildAndLocate(code != 0 ? id : groupOf(tvMain->currentItem()));
    UpdateActionList();
}

void GroupTreeFrame::DoShow()
{
    TdnBaseFrame::DoShow();
    tvMain->setFocus();
}

void GroupTreeFrame::SetCaptions()
{
    const QString title = GetLangText(m_titleSection, m_titleKey);
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    FindFields = {{GetLangText(m_findSection, m_findKey), QStringLiteral("name"), 1}};
    TdnBaseFrame::SetCaptions();
}

void GroupTreeFrame::UpdateActionList()
{
    // A new group needs no selection because it can become a top group; changing and deleting need
    // a node to work on.
    const bool selected = tvMain->currentItem() != nullptr;
    // The group dialog may be missing from this build: its commands say so.
    EnableFormCommand(*aNew, true, m_dialog.className, *m_forms);
    aPatternInsert->setEnabled(false);
    EnableFormCommand(*aProperties, selected, m_dialog.className, *m_forms);
    aDel->setEnabled(selected);
    TdnBaseFrame::UpdateActionList();
}

void GroupTreeFrame::DoInsert()
{
    // Makes the node of the context menu current, so the new group goes under the one the user
    // pointed at. With no ContextNode the tree's current node decides.
    if (ContextNode)
        tvMain->setCurrentItem(ContextNode);
    // With group 12 current the card gets 12 as parent. With nothing current, or for a frame that
    // does not nest new groups, it gets 0, which asks for a top group.
    const int parent = m_dialog.newGroupUnderSelected ? std::max(0, groupOf(tvMain->currentItem())) : 0;
    openDialog(faNew, 0, parent);
}

void GroupTreeFrame::DoProperties()
{
    // Double clicks call this directly, past the action, so its enabled state is checked here too.
    if (!ContextNode || !aProperties->isEnabled())
        return;
    tvMain->setCurrentItem(ContextNode);
    openDialog(faProperties, groupOf(ContextNode), 0);
}

// A new group comes with id 0 and its parent in groupId; an existing one with its id and groupId
// 0. The save callback holds this frame by plain pointer, so the frame must still exist when a
// save reports back.
void GroupTreeFrame::openDialog(TdnFrameAction action, int id, int groupId)
{
    DialogRequest request;
    request.dialogClass = dialogClassOf(m_dialog.className, *m_forms);
    request.action = action;
    request.id = id;
    request.grpId = groupId;
    request.parentName = m_dialog.parentName;
    request.onDate = OnDate;
    request.onSaved = [this](int saved, int code) { WMRefresh(saved, code); };
    request.connection = &Connection();
    request.beforeLoad = m_dialog.beforeLoad;
    request.afterLoad = m_dialog.afterLoad;
    OpenEditDialog(request);
    UpdateActionList();
}

bool GroupTreeFrame::deleteGroup(int id)
{
    // Turns a refusal into false, so that DoDelete can roll back and show its general message
    // while the details stay in the log.
    try {
        ExecuteProvider(Connection(), m_table.deleteProvider, {{m_table.idField, id}});
        return true;
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! %1 %2: %3").arg(m_table.deleteProvider).arg(id).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// Asks the user, then counts and deletes inside one transaction. The node is removed only after
// the commit, so the tree keeps showing a group that is still stored.
void GroupTreeFrame::DoDelete()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    if (!node)
        return;
    if (ShowMessageDlg(FinalDeleteQuestion(commonText("DelConfirm")), mdkConfirmation, mdbYes | mdbNo) != mrYes) {
        if (m_binNoticeOnCancel)
            TdnBaseFrame::DoDelete();
        return;
    }
    TdnSocketConnection &connection = Connection();
    const int id = groupOf(node);
    try {
        TrStart(connection);
        const auto count = OpenProvider(connection, m_table.childCountProvider, {{m_table.childCountParam, id}});
        // The delete runs only when the count is 0. A count of 2, say, goes straight to the
        // rollback without calling the delete provider.
        if (count->field(0)->asInteger() > 0 || !deleteGroup(id)) {
            TrRollback(connection);
            showError(commonText("DeleteError"));
            return;
        }
        TrCommit(connection, false, true);
        // Done while node still exists, as the walk compares with it and ContextNode would
        // otherwise point to a deleted node.
        forgetContextNodeIn(node);
        delete node;
        UpdateActionList();
    } catch (const std::exception &e) {
        TrRollback(connection);
        showError(commonText("NoDelete") + QStringLiteral("\n\r") + QString::fromUtf8(e.what()));
    }
    TdnBaseFrame::DoDelete();
}

void GroupTreeFrame::showContextMenu(const QPoint &pos)
{
    // Qt gives pos in the viewport's coordinates, which itemAt expects and from which the menu's
    // place on the screen is worked out. A click on empty space clears ContextNode but keeps the
    // current node.
    ContextNode = tvMain->itemAt(pos);
    if (ContextNode)
        tvMain->setCurrentItem(ContextNode);
    pmMain->popup(tvMain->viewport()->mapToGlobal(pos));
}

void GroupTreeFrame::choose()
{
    if (PickMode)
        emit WMSelectItem();
}

// Plain Enter on a node answers the pick window. Outside pick mode choose does nothing, yet the
// key is still consumed and does not reach the tree.
bool GroupTreeFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvMain && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && key->modifiers() == Qt::NoModifier;
        if (enter && tvMain->currentItem()) {
            choose();
            return true;
        }
    }
    return TdnBaseFrame::eventFilter(watched, event);
}

void FixGroupKind(QWidget &dialog)
{
    constexpr int GroupKind = 1;
    // A dialog without such a box is left as it is.
    if (auto *cbType = dialog.findChild<QComboBox *>(QStringLiteral("cbType"))) {
        cbType->setCurrentIndex(GroupKind);
        cbType->setEnabled(false);
    }
}

// Actions are not widgets, so each name is looked up as both. A name the dialog does not have is
// passed over.
void DisableNamed(QWidget &dialog, const QStringList &names)
{
    for (const QString &name : names) {
        if (auto *control = dialog.findChild<QWidget *>(name))
            control->setEnabled(false);
        if (auto *action = dialog.findChild<QAction *>(name))
            action->setEnabled(false);
    }
}

// Climbs from the page to the nearest tab widget or stack that holds it. An unknown name gives a
// null page, and nothing happens.
void ShowNamedPage(QWidget &dialog, const QString &name)
{
    auto *page = dialog.findChild<QWidget *>(name);
    for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(up)) {
            tabs->setCurrentWidget(page);
            return;
        }
        // Only a stack with the page as a direct entry counts; one further up is passed by, since
        // it cannot switch to a nested widget.
        if (auto *stack = qobject_cast<QStackedWidget *>(up); stack && stack->indexOf(page) >= 0) {
            // A stack inside tabs is the tabs' own: the tabs are told.
            if (!qobject_cast<QTabWidget *>(stack->parentWidget())) {
                stack->setCurrentWidget(page);
                return;
            }
        }
    }
}

GridColumn ItemPictureColumn(const QString &fieldName, int image)
{
    // Made once: the column asks for its picture on every row painted.
    const QIcon picture = ProgramIcon(image);
    // The function holds its own copy of the picture and ignores the field's value, so each row
    // gets the same one.
    return {.name = QStringLiteral("colImg"), .fieldName = fieldName, .tag = 0, .caption = QStringLiteral(" "),
            .width = PictureWidth, .icon = [picture](const QVariant &) { return picture; }};
}

GridColumn ItemTextColumn(const QString &name, const QString &fieldName, bool visible)
{
    // The colour is taken from the palette once, when the column is made; a later palette change
    // does not reach it.
    return {.name = name, .fieldName = fieldName, .visible = visible,
            .textColor = QApplication::palette().color(QPalette::Dark)};
}
