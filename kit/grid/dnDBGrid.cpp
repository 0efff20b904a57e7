/*
 * Shows a dataset as a table that can be grouped and sorted, with a group panel above the column
 * header. Header drags and panel buttons end in setGroupColumns, which turns column names into
 * fields for the GroupingModel. The model's reset then leads back here: open groups are noted
 * before it, and rowsRebuilt afterwards restores them and refreshes the panel captions and the
 * sort indicator. The panel and header share the top margin, which updateGeometries divides
 * between them.
 */
#include "kit/grid/dnDBGrid.h"

#include "common/LangText.h"
#include "kit/grid/GridHeader.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/GroupPanel.h"
#include "kit/grid/GroupingModel.h"
#include "kit/model/DataSetTableModel.h"

#include <QPainter>
#include <QScopedValueRollback>

TdnDBGrid::TdnDBGrid(QWidget *parent) : GridView(parent), m_groupPanel(new GroupPanel(this))
{
    m_groupPanel->setObjectName(QStringLiteral("panGroup"));
    m_groupPanel->hide();
    if (LangManager())
        m_groupPanel->setHint(GetLangText(QStringLiteral("Common"), QStringLiteral("GroupPanelHint")));
    // The header asks this while a column is dragged, so it must follow the current state of the
    // panel and not a rectangle fixed here.
    gridHeader()->setDropArea([this](const QPoint &globalPos) { return takesHeaderDrop(globalPos); });
    gridHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow until a sort column is known.
    gridHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(gridHeader(), &GridHeader::columnDragStarted, this, &TdnDBGrid::columnDragStarted);
    connect(gridHeader(), &GridHeader::columnDragMoved, this, &TdnDBGrid::columnDragMoved);
    connect(gridHeader(), &GridHeader::columnDragFinished, this, &TdnDBGrid::columnDragFinished);
    connect(gridHeader(), &QHeaderView::sectionClicked, this, &TdnDBGrid::sortByHeader);
    connect(m_groupPanel, &GroupPanel::buttonDragged, this, &TdnDBGrid::panelButtonDragged);
    connect(m_groupPanel, &GroupPanel::buttonDropped, this, &TdnDBGrid::panelButtonDropped);
}

TdnDBGrid::~TdnDBGrid() = default;

void TdnDBGrid::setDataSet(TDataSet *dataSet)
{
    auto *table = new DataSetTableModel(dataSet);
    auto *grouping = new GroupingModel(table, &gridColumns());
    // The grouping model owns the table model, so deleting the former deletes both.
    table->setParent(grouping);
    connect(table, &DataSetTableModel::errorOccurred, this, &TdnDBGrid::reportError);
    // The hook is a detour through groupText, so OnGetGroupNodeAddText may be assigned before or
    // after the dataset is set.
    grouping->setGroupTextHook([this](const QModelIndex &group) { return groupText(group); });
    m_grouping = grouping;
    setDataModel(grouping);
    // After the view's own handling of a reset, which forgets the open rows.
    connect(grouping, &QAbstractItemModel::modelAboutToBeReset, this, &TdnDBGrid::rememberOpenGroups);
    connect(grouping, &QAbstractItemModel::modelReset, this, &TdnDBGrid::rowsRebuilt);
    // No reset signal has reached the new connections yet, so the decoration, captions and
    // indicator are set up by hand for the first time.
    rowsRebuilt();
}

TDataSet *TdnDBGrid::dataSet() const
{
    return m_grouping ? m_grouping->dataSet() : nullptr;
}

QString TdnDBGrid::groupText(const QModelIndex &group)
{
    QString text;
    // The form's handler is optional; without one the group row gets no added text.
    if (OnGetGroupNodeAddText)
        OnGetGroupNodeAddText(*this, group, text);
    return text;
}

// Grouping ----------------------------------------------------------------------

QStringList TdnDBGrid::groupColumns() const
{
    QStringList names;
    if (m_grouping) {
        // Sections come in the order of the levels, so position in this list equals the level.
        // panelButtonDropped relies on that.
        for (int section : m_grouping->groupSections())
            names.append(columnName(section));
    }
    return names;
}

// Finds the dataset field behind a column name in three steps: from the live model when the column
// has a section, else from the declared columns, else by taking the name itself as the field name.
QString TdnDBGrid::fieldOfColumn(const QString &name) const
{
    const int section = sectionOf(name);
    if (section >= 0)
        return model()->headerData(section, Qt::Horizontal, ColumnFieldRole).toString();
    for (const GridColumn &column : gridColumns().declared()) {
        if (column.name == name)
            return column.fieldName;
    }
    return name;
}

void TdnDBGrid::setGroupColumns(const QStringList &names)
{
    // Without a dataset there is no grouping model, so the names are dropped and not kept for
    // later.
    if (!m_grouping)
        return;
    QStringList fields;
    for (const QString &name : names)
        fields.append(fieldOfColumn(name));
    // Tells rememberOpenGroups, which runs inside setGroupFields through the reset signal, that
    // the levels themselves are changing. The rollback restores the flag even if an exception
    // leaves the call.
    const QScopedValueRollback<bool> regrouping(m_regrouping, true);
    m_grouping->setGroupFields(fields);
}

void TdnDBGrid::groupByColumn(const QString &name, int level)
{
    QStringList names = groupColumns();
    // Removal comes first so that a column already grouped moves and is not listed twice. `level`
    // therefore counts in the shortened list: with a, b, c, moving a to level 2 first gives b, c
    // and then b, c, a. A negative level, or one beyond the end, appends.
    names.removeAll(name);
    names.insert(level < 0 || level > names.size() ? names.size() : level, name);
    setGroupColumns(names);
}

void TdnDBGrid::ungroupColumn(const QString &name)
{
    QStringList names = groupColumns();
    names.removeAll(name);
    setGroupColumns(names);
}

void TdnDBGrid::clearGrouping()
{
    setGroupColumns({});
    // Hidden explicitly, because rowsRebuilt leaves the panel alone when auto-hide is off.
    showGroupPanel(false);
}

void TdnDBGrid::SetAutoHideGroupPanel(bool autoHide)
{
    m_autoHideGroupPanel = autoHide;
    // Switching auto-hide on brings out the panel of a grid already grouped. Switching it off
    // changes nothing on screen at this point.
    if (autoHide && m_grouping && m_grouping->isGrouped())
        showGroupPanel(true);
}

void TdnDBGrid::showGroupPanel(bool shown)
{
    m_groupPanelShown = shown;
    // The header reserves the panel's height above itself, and updateGeometries reads that value
    // back, so it has to be set before the call below.
    gridHeader()->setReservedHeight(shown ? m_groupPanel->preferredHeight() : 0);
    m_groupPanel->setVisible(shown);
    updateGeometries();
}

void TdnDBGrid::updateGeometries()
{
    // The base class lays out the whole top margin first; the steps below then split it into panel
    // and header.
    GridView::updateGeometries();
    if (!m_groupPanelShown)
        return;
    const int panelHeight = gridHeader()->reservedHeight();
    // The header's size hint includes the reserved height. With a hint of 54 and a panel of 30,
    // the header keeps 24; if the viewport starts at y 54, the header then lies at y 30 and the
    // panel at y 0.
    const int headerHeight = gridHeader()->sizeHint().height() - panelHeight;
    const QRect rows = viewport()->geometry();
    gridHeader()->setGeometry(rows.left(), rows.top() - headerHeight, rows.width(), headerHeight);
    m_groupPanel->setGeometry(contentsRect().left(), rows.top() - headerHeight - panelHeight, contentsRect().width(),
                              panelHeight);
}

// Dragging ----------------------------------------------------------------------

bool TdnDBGrid::takesHeaderDrop(const QPoint &globalPos) const
{
    // A slot of -1 means the pointer is not over a place in the panel. A hidden panel takes no
    // drops, whatever its geometry.
    return m_allowGrouping && m_groupPanelShown && m_groupPanel->slotAt(globalPos) >= 0;
}

void TdnDBGrid::columnDragStarted()
{
    // The panel has to appear as the drag begins, or there would be nothing to drop the header on.
    // columnDragFinished hides it again if nothing became grouped.
    if (m_allowGrouping && m_autoHideGroupPanel && !m_groupPanelShown)
        showGroupPanel(true);
}

void TdnDBGrid::columnDragMoved(int, const QPoint &globalPos, bool overDropArea)
{
    // Outside the drop area the slot becomes -1, which takes back the mark shown for an earlier
    // position.
    m_groupPanel->setDropSlot(overDropArea ? m_groupPanel->slotAt(globalPos) : -1);
}

void TdnDBGrid::columnDragFinished(int section, const QPoint &globalPos, bool dropped)
{
    const int slot = m_groupPanel->slotAt(globalPos);
    m_groupPanel->setDropSlot(-1);
    if (dropped)
        groupByColumn(columnName(section), slot);
    // Runs after the grouping has been applied, so a successful drop keeps the panel open and a
    // drag that came to nothing closes it.
    hidePanelWhenUngrouped();
}

void TdnDBGrid::hidePanelWhenUngrouped()
{
    if (m_allowGrouping && m_autoHideGroupPanel && !(m_grouping && m_grouping->isGrouped()))
        showGroupPanel(false);
}

void TdnDBGrid::panelButtonDragged(int, const QPoint &globalPos)
{
    m_groupPanel->setDropSlot(m_groupPanel->slotAt(globalPos));
}

// A button dropped outside the panel ungroups its column; inside, it moves its
// level to the place it was dropped on.
void TdnDBGrid::panelButtonDropped(int button, const QPoint &globalPos)
{
    const int slot = m_groupPanel->slotAt(globalPos);
    m_groupPanel->setDropSlot(-1);
    // The name is read before the list changes. value() gives an empty string for a button number
    // out of range.
    const QString name = groupColumns().value(button);
    // Slots are counted with the dragged button still in place, but groupByColumn removes it
    // first, so slots to its right shift by one. With a, b, c, dragging a (button 0) to slot 2
    // passes level 1, giving b, a, c.
    if (slot < 0)
        ungroupColumn(name);
    else
        groupByColumn(name, slot > button ? slot - 1 : slot);
}

// Rows --------------------------------------------------------------------------

// A list without rows (a dataset closed to be read again) keeps in mind the
// groups that were open before.
void TdnDBGrid::rememberOpenGroups()
{
    // Paths recorded under the old levels do not fit the new ones, so regrouping starts with all
    // groups closed.
    if (m_regrouping)
        m_openGroups.clear();
    // An empty list returns before the clearing below: when a dataset is closed and opened again,
    // the second reset finds no rows, and the paths noted at the first one must survive it.
    if (m_regrouping || !m_grouping->isGrouped() || m_grouping->rowCount() == 0)
        return;
    m_openGroups.clear();
    // Walks the tree with an explicit stack, starting at the invisible root. Only open groups are
    // pushed, so a group left open inside a closed one is not remembered.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < m_grouping->rowCount(parent); ++row) {
            const QModelIndex group = m_grouping->index(row, 0, parent);
            if (m_grouping->isGroupRow(group) && isExpanded(group)) {
                // A parent is recorded before anything inside it, so the later expanding goes from
                // the outside in. Paths are stored because indexes do not outlive the reset.
                m_openGroups.append(m_grouping->groupPath(group));
                pending.append(group);
            }
        }
    }
}

// Groups open again where they were open; the group panel shows the grouping
// as it now is.
void TdnDBGrid::rowsRebuilt()
{
    const bool grouped = m_grouping && m_grouping->isGrouped();
    // Branch marks are of use only for groups; a plain table gets no indentation at its left edge.
    setRootIsDecorated(grouped);
    for (const QVariantList &path : std::as_const(m_openGroups))
        expand(m_grouping->groupWithPath(path));
    QStringList captions;
    for (const QString &name : groupColumns())
        captions.append(columnCaption(name));
    // One caption for each level in order, so a button's number is the level it stands for.
    m_groupPanel->setCaptions(captions);
    // With auto-hide off, or grouping not allowed, the panel stays as the form left it.
    if (m_allowGrouping && m_autoHideGroupPanel)
        showGroupPanel(grouped);
    showSortIndicator();
}

// A group row is one cell from its branch mark to the right edge, whatever
// columns are shown or hidden.
void TdnDBGrid::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only group rows are drawn by hand; data rows keep the normal painting in columns.
    if (!m_grouping || !m_grouping->isGroupRow(index)) {
        GridView::drawRow(painter, option, index);
        return;
    }
    // treePosition() is negative when no tree column was chosen, in which case the first shown
    // column carries the branches. Using a hidden one would put the caption at the wrong place.
    const int treeColumn = treePosition() >= 0 ? treePosition() : header()->logicalIndex(firstShownPosition());
    int depth = 0;
    // Counts the ancestors: 0 for an outermost group, 1 for a group inside it.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    const int left = columnViewportPosition(treeColumn);
    // With an indentation of 20 and a decorated root, a second-level group gets 20 * (1 + 1) = 40
    // pixels. The branch marks fill those, and the caption starts after them.
    const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
    QStyleOptionViewItem cell = option;
    const QModelIndex caption = index.siblingAtColumn(treeColumn);
    // The base class's row painting, which would otherwise mark selected cells, is bypassed here,
    // so the state is set by hand.
    if (selectionModel() && selectionModel()->isSelected(caption))
        cell.state |= QStyle::State_Selected;
    // The width runs to the viewport's right edge and not to the column's; the limit of 0 keeps it
    // from turning negative when the start lies beyond that edge.
    cell.rect = QRect(left + indent, option.rect.top(), std::max(0, viewport()->width() - left - indent),
                      option.rect.height());
    // The background goes first over the full width, since the branches and the caption are
    // painted on top of it.
    painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), option.palette.button());
    drawBranches(painter, QRect(left, option.rect.top(), indent, option.rect.height()), index);
    itemDelegateForIndex(caption)->paint(painter, cell, caption);
}

// Sorting -----------------------------------------------------------------------

void TdnDBGrid::setAllowSorting(bool allow)
{
    m_allowSorting = allow;
    gridHeader()->setSortIndicatorShown(allow);
}

void TdnDBGrid::sortByHeader(int section)
{
    // QHeaderView has already moved its own arrow when sectionClicked arrives, so a refused click
    // must put the arrow back to the real order.
    if (!m_allowSorting || !m_grouping) {
        showSortIndicator();
        return;
    }
    // Only a column now sorted ascending turns to descending. Another column starts ascending, and
    // a third click on the same one returns to ascending.
    const bool ascendingNow = m_grouping->sortColumn() == section && m_grouping->sortOrder() == Qt::AscendingOrder;
    m_grouping->sort(section, ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
    showSortIndicator();
}

void TdnDBGrid::showSortIndicator()
{
    // The model is the authority for the arrow; without one, column -1 clears it.
    const int column = m_grouping ? m_grouping->sortColumn() : -1;
    gridHeader()->setSortIndicator(column, m_grouping ? m_grouping->sortOrder() : Qt::AscendingOrder);
}

// Layouts -----------------------------------------------------------------------

void TdnDBGrid::storeLayoutExtras(GridLayout &layout) const
{
    layout.groupColumns = groupColumns();
    layout.autoHideGroupPanel = m_autoHideGroupPanel;
}

void TdnDBGrid::restoreLayoutExtras(const GridLayout &layout)
{
    // Both values are optional: a layout that lacks one leaves the grid's present setting alone,
    // while a stored empty list does ungroup.
    if (layout.groupColumns)
        setGroupColumns(*layout.groupColumns);
    // Comes after the grouping, so that switching auto-hide on sees the restored groups and shows
    // the panel for them.
    if (layout.autoHideGroupPanel)
        SetAutoHideGroupPanel(*layout.autoHideGroupPanel);
}
