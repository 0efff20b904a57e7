/*
 * Shows a RightsTree as a grid with one name column and five picture columns, and turns clicks
 * into changes of that tree. Data set rows become plain nodes and rights, the tree works out a
 * code for each cell, and the codes are copied into the in-memory m_rows that the grid displays.
 * The tree holds the real state and m_rows mirrors it, so a change goes to the tree first and is
 * then copied by showCodes or showCodesOf. Tree row n is record n + 1 of m_rows, and the two must
 * keep the same order. The helpers for centred pictures and fitted columns also work on other
 * grids.
 */
#include "admin/RightsGrid.h"

#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/model/DataSetRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

const QString CodeFields[RightColumnCount] = {QStringLiteral("cview"), QStringLiteral("cinsert"),
                                              QStringLiteral("cmodify"), QStringLiteral("cdelete"),
                                              QStringLiteral("cpost")};

// Lets the application style paint its own check box, so the cells look like the real control.
// State_Enabled is added because a style draws a box without it as disabled.
QIcon checkBoxIcon(QStyle::State state)
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    // A new pixmap has undefined pixels, and the style need not paint all of the square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, size, size);
    option.state = state | QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return QIcon(pixmap);
}

// A null field stands for a column the rows do not have and reads as 0, as do a null value and
// text that is no number.
int intOf(const TDataSet &rows, int row, const TField *field)
{
    return field ? rows.valueAt(row, field->index()).toInt() : 0;
}

// The columns are looked up with findField, so rows that lack one of them still work: a set with
// only funid and flags gives five zero rights and its flags.
FunctionRights rightsOfRow(const TDataSet &rows, int row)
{
    static const QString names[RightColumnCount] = {QStringLiteral("canview"), QStringLiteral("caninsert"),
                                                    QStringLiteral("canmodify"), QStringLiteral("candelete"),
                                                    QStringLiteral("canpost")};
    FunctionRights rights;
    for (int c = 0; c < RightColumnCount; ++c)
        rights.values[c] = intOf(rows, row, rows.findField(names[c]));
    rights.flags = intOf(rows, row, rows.findField(u"flags"));
    return rights;
}

// When a funid occurs twice, the later row replaces the earlier one.
QHash<int, FunctionRights> rightsByFunction(const TDataSet &rows)
{
    QHash<int, FunctionRights> byFunction;
    const TField *funid = rows.fieldByName(u"funid");
    for (int row = 0; row < rows.recordCount(); ++row)
        byFunction.insert(intOf(rows, row, funid), rightsOfRow(rows, row));
    return byFunction;
}

// Id, pid, name and funid are required columns; gtype and imageindex may be missing and then
// become 0 and -1. A null funid becomes 0, which marks a grouping node for RightsTree::walk.
QList<FunctionNode> nodesOf(const TDataSet &rows)
{
    const TField *id = rows.fieldByName(u"id");
    const TField *pid = rows.fieldByName(u"pid");
    const TField *name = rows.fieldByName(u"name");
    const TField *gtype = rows.findField(u"gtype");
    const TField *image = rows.findField(u"imageindex");
    const TField *funid = rows.fieldByName(u"funid");
    QList<FunctionNode> nodes;
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QVariant fun = rows.valueAt(row, funid->index());
        nodes.append({intOf(rows, row, id), intOf(rows, row, pid), rows.valueAt(row, name->index()).toString(),
                      intOf(rows, row, gtype), image ? intOf(rows, row, image) : -1, fun.isNull() ? 0 : fun.toInt()});
    }
    return nodes;
}

// Draws the pictures of the named columns alone, in the middle of their cells.
class CentredPictureDelegate : public GridItemDelegate
{
public:
    CentredPictureDelegate(const QStringList &columnNames, QObject *parent)
        : GridItemDelegate(parent), m_columnNames(columnNames)
    {
    }

    // The style first draws the cell without its picture, which gives background, text and
    // selection, and the picture is then painted over the middle.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
        if (!m_columnNames.contains(column)) {
            GridItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        // The call is virtual, so what a subclass changes in the option, such as the bold font,
        // also applies to these cells.
        initStyleOption(&cell, index);
        const QIcon picture = cell.icon;
        // With the icon left in, the style would draw it a second time at its usual place beside
        // the text.
        cell.icon = QIcon();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        // The picture is at most 16 pixels and leaves a pixel above and below: a row 20 high gives
        // 16, a row 14 high gives 12.
        const int side = qMin(option.rect.height() - 2, 16);
        QRect box(0, 0, side, side);
        box.moveCenter(option.rect.center());
        picture.paint(painter, box);
    }

private:
    QStringList m_columnNames;
};

// Grouping rows of the function tree are written in bold.
class RightsTreeDelegate : public CentredPictureDelegate
{
public:
    RightsTreeDelegate(const RightsTree &tree, QObject *parent)
        : CentredPictureDelegate(QStringList(std::begin(RightsGrid::ColumnNames), std::end(RightsGrid::ColumnNames)),
                                 parent),
          m_tree(tree)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        CentredPictureDelegate::initStyleOption(option, index);
        const int row = DataSetRowOf(index);
        // RightsGrid::load replaces the tree before it rebuilds the displayed rows, so the two
        // counts can differ for a while. A row without a node keeps the plain font.
        if (row < 0 || row >= m_tree.count())
            return;
        const int gtype = m_tree.node(row).gtype;
        // Kinds 1 to 5 are bold; 0, the value of a missing gtype, and 6 are not.
        option->font.setBold(gtype >= FirstGroupKind && gtype <= LastGroupKind);
    }

private:
    static constexpr int FirstGroupKind = 1;
    static constexpr int LastGroupKind = 5;

    // Refers to the grid's own member, so the delegate sees each new load but must not outlive the
    // grid.
    const RightsTree &m_tree;
};

// Watches a grid's viewport and refits one column on each resize. It is a child of the grid, which
// deletes it.
class FitOnResize : public QObject
{
public:
    FitOnResize(GridView &grid, const QString &columnName) : QObject(&grid), m_grid(grid), m_columnName(columnName)
    {
        grid.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_grid.FitColumn(m_columnName);
        // The base returns false, so the viewport still gets the resize event.
        return QObject::eventFilter(watched, event);
    }

private:
    GridView &m_grid;
    QString m_columnName;
};

} // namespace

void keepColumnFitted(GridView &grid, const QString &columnName)
{
    // Each call adds one more filter to the viewport, so one call per grid and column is enough.
    new FitOnResize(grid, columnName);
}

void centreCellPictures(GridView &grid, const QStringList &columnNames)
{
    QAbstractItemDelegate *previous = grid.itemDelegate();
    grid.setItemDelegate(new CentredPictureDelegate(columnNames, &grid));
    // A view does not own its delegate, so the replaced one has to be removed here, but only if it
    // belongs to this grid. Its deletion waits for the event loop, as it may still be in use.
    if (previous && previous->parent() == &grid)
        previous->deleteLater();
}

// The three icons are drawn on the first call, when the application and its style exist, and are
// then reused. Any other code, such as "-1" or a null value, gives an empty icon and so an empty
// cell.
QIcon rightsCellIcon(const QVariant &code)
{
    static const QIcon ticked = checkBoxIcon(QStyle::State_On);
    static const QIcon unticked = checkBoxIcon(QStyle::State_Off);
    static const QIcon noPosting = checkBoxIcon(QStyle::State_NoChange);
    const QString text = code.toString();
    if (text == RightsCode::Allowed)
        return ticked;
    if (text == RightsCode::Denied)
        return unticked;
    if (text == RightsCode::NoPosting)
        return noPosting;
    return {};
}

RightsGrid::RightsGrid(QWidget *parent) : TdnDBTreeList(parent)
{
    m_rows.addField(QStringLiteral("id"), TFieldType::Integer);
    m_rows.addField(QStringLiteral("pid"), TFieldType::Integer);
    m_rows.addField(QStringLiteral("name"), TFieldType::String, 130);
    m_rows.addField(QStringLiteral("funid"), TFieldType::Integer);
    // Two characters are enough for the longest code, "-1".
    for (const QString &field : CodeFields)
        m_rows.addField(field, TFieldType::String, 2);
    m_rows.createDataSet();
    QList<GridColumn> columns{{.name = NameColumn,
                               .fieldName = QStringLiteral("name"),
                               .tag = 2,
                               .caption = QStringLiteral("Functions"),
                               .getText = [](const QVariant &value, int) { return QStringLiteral(" ") + value.toString(); }}};
    for (int c = 0; c < RightColumnCount; ++c)
        columns.append({.name = ColumnNames[c], .fieldName = CodeFields[c], .tag = 2, .width = 70, .icon = rightsCellIcon});
    setColumns(columns);
    setDataSet(&m_rows, QStringLiteral("id"), QStringLiteral("pid"));
    setKeyFieldName(QStringLiteral("id"));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // setItemDelegate leaves the previous delegate alive. It is deleted only after the new one is
    // in place, so the view never points to a deleted object.
    QAbstractItemDelegate *plain = itemDelegate();
    setItemDelegate(new RightsTreeDelegate(m_tree, this));
    delete plain;
    connect(this, &QAbstractItemView::clicked, this, &RightsGrid::cellClicked);
}

// The tree is loaded first, then its nodes are appended in tree order, and the codes come last
// because showCodesOf edits records that must already exist.
void RightsGrid::load(TDataSet &treeRows, TDataSet &functionRows, TDataSet *storedRows, RightsHolder holder)
{
    // Without stored rows the hash is empty, and the holder decides what the cells show.
    m_tree.load(nodesOf(treeRows), rightsByFunction(functionRows),
                storedRows ? rightsByFunction(*storedRows) : QHash<int, FunctionRights>{}, holder);
    m_rows.disableControls();
    m_rows.emptyDataSet();
    for (int row = 0; row < m_tree.count(); ++row) {
        const FunctionNode &node = m_tree.node(row);
        m_rows.append();
        m_rows.fieldByName(u"id")->setAsInteger(node.id);
        m_rows.fieldByName(u"pid")->setAsInteger(node.pid);
        m_rows.fieldByName(u"name")->setValue(node.name);
        m_rows.fieldByName(u"funid")->setAsInteger(node.funid);
        m_rows.post();
    }
    m_rows.first();
    m_rows.enableControls();
    showCodes();
    expandAll();
    fitNameColumn();
}

// showCodesOf moves the current record, so the record number is kept and restored around the loop.
void RightsGrid::showCodes()
{
    m_rows.disableControls();
    const int current = m_rows.recNo();
    for (int row = 0; row < m_tree.count(); ++row)
        showCodesOf(row);
    m_rows.setRecNo(current);
    m_rows.enableControls();
    viewport()->update();
}

void RightsGrid::showCodesOf(int row)
{
    // Tree rows count from 0, record numbers from 1.
    m_rows.setRecNo(row + 1);
    m_rows.edit();
    for (int c = 0; c < RightColumnCount; ++c) {
        const QString &code = m_tree.codes(row).at(c);
        // A row the walk did not reach has empty codes. They are stored as null, which draws no
        // picture.
        m_rows.fieldByName(CodeFields[c])->setValue(code.isEmpty() ? QVariant() : QVariant(code));
    }
    m_rows.post();
}

// Matches by column name, so it does not depend on where the section stands. The position in
// ColumnNames must equal the RightColumn value: colDelete is at 3, which is RightColumn::Delete.
std::optional<RightColumn> RightsGrid::rightColumnOf(int section) const
{
    const QString name = columnName(section);
    for (int c = 0; c < RightColumnCount; ++c) {
        if (ColumnNames[c] == name)
            return RightColumn(c);
    }
    return std::nullopt;
}

int RightsGrid::focusedRow() const
{
    const auto *rows = dynamic_cast<const DataSetRows *>(model());
    return rows && currentIndex().isValid() ? rows->dataSetRow(currentIndex()) : -1;
}

// A row with a positive funid is a function and yields its parent's row. If the parent is not in
// the tree, or the node is its own parent, the function row itself is returned. Without a focus
// the -1 is passed on.
int RightsGrid::focusedGroupRow() const
{
    const int row = focusedRow();
    if (row < 0 || m_tree.node(row).funid <= 0)
        return row;
    const int parent = m_tree.rowOfNode(m_tree.node(row).pid);
    return parent >= 0 && parent != row ? parent : row;
}

std::optional<RightColumn> RightsGrid::focusedColumn() const
{
    return currentIndex().isValid() ? rightColumnOf(currentIndex().column()) : std::nullopt;
}

bool RightsGrid::isRightColumnFocused() const
{
    return focusedColumn().has_value();
}

// All rows are copied again because a command also reaches the rows below those given.
// rightsChanged is not emitted here, so the caller has to note the change itself.
void RightsGrid::setChecked(bool checked, std::optional<RightColumn> column, const QList<int> &rows)
{
    m_tree.setChecked(checked, column, rows);
    showCodes();
}

QModelIndex RightsGrid::cellIndex(int treeRow, RightColumn column) const
{
    const auto *rows = dynamic_cast<const DataSetRows *>(model());
    return rows ? rows->indexOfDataSetRow(treeRow, sectionOf(ColumnNames[int(column)])) : QModelIndex();
}

void RightsGrid::cellClicked(const QModelIndex &index)
{
    const std::optional<RightColumn> column = rightColumnOf(index.column());
    const auto *rows = dynamic_cast<const DataSetRows *>(model());
    if (!m_editable || !column || !rows)
        return;
    const int row = rows->dataSetRow(index);
    // click refuses cells without a check box and rows that are no existing function; then nothing
    // is redrawn and no signal goes out.
    if (row < 0 || !m_tree.click(row, *column))
        return;
    m_rows.disableControls();
    // The whole row is copied, since one click can change several cells: clearing view clears the
    // other rights too.
    showCodesOf(row);
    m_rows.enableControls();
    viewport()->update();
    emit rightsChanged();
}

void RightsGrid::fitNameColumn()
{
    const int name = sectionOf(NameColumn);
    const int view = sectionOf(ColumnNames[0]);
    // A resize can arrive while the columns are not there yet.
    if (name < 0 || view < 0)
        return;
    const int scrollBar = verticalScrollBar()->isVisible() ? 19 : 2;
    // Starts from the width including a visible scroll bar and takes off five times the first
    // right column's width, so the right columns are expected to be equally wide. With a viewport
    // of 600, no scroll bar and columns of 70, the name gets 600 - 350 - 2 = 248; it never goes
    // below 120.
    const int width = viewport()->width() + (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    header()->resizeSection(name, qMax(120, width - RightColumnCount * header()->sectionSize(view) - scrollBar));
}

void RightsGrid::resizeEvent(QResizeEvent *event)
{
    TdnDBTreeList::resizeEvent(event);
    fitNameColumn();
}

// The caption of the column under the pointer.
bool RightsGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // Over an empty area the event goes on to the base class.
        if (index.isValid()) {
            QToolTip::showText(help->globalPos(), columnCaption(columnName(index.column())), viewport());
            return true;
        }
    }
    return TdnDBTreeList::viewportEvent(event);
}
