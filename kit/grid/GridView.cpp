/*
 * Lays out, sizes, stores and restores the named columns of a tree view over a dataset model. When
 * sections appear, the declared layout is applied first and a loaded one over it, and a queued
 * pass then widens columns to their captions and texts. That pass can run again until it has once
 * seen rows. Logical sections identify columns and visual positions give their order, so code that
 * moves columns converts between the two. Replacing the model also replaces its selection model
 * and the cursor link.
 */
#include "kit/grid/GridView.h"

#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "kit/grid/GridHeader.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/frmColOptions.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/style/TColor.h"
#include "kit/widgets/ModalRunner.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace {

// Every other row of every list grid of the program.
constexpr TColor StripeColor = 0xF7F7F7;
// A column fits the texts of so many rows, up to so wide: one long text must
// not push the others out of sight.
constexpr int FittedRows = 100;
constexpr int MaxFittedWidth = 320;

} // namespace

GridView::GridView(QWidget *parent)
    : QTreeView(parent), m_header(new GridHeader(this))
{
    setHeader(m_header);
    m_header->setSectionsClickable(true);
    setItemDelegate(new GridItemDelegate(this));
    // The view measures one row and takes its height for the others, which spares it measuring
    // them all; the rows must therefore be equally high.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setRootIsDecorated(false);
    // The branches go in whichever column is shown first, not in column 0,
    // which is often an internal one.
    setTreePosition(-1);
    // Spare width is not given to the last column by the header; FitColumn decides which column
    // takes it.
    m_header->setStretchLastSection(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, fromTColor(TColors::clWindow));
    colours.setColor(QPalette::AlternateBase, fromTColor(StripeColor));
    setPalette(colours);
    // Sections come when the model gets its columns, which may be long after the model was set. A
    // count of 0, as when they go away, has nothing to lay out.
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this](int, int count) {
        if (count > 0)
            columnsAppeared();
    });
}

GridView::~GridView() = default;

// The order matters: the cursor link goes first, then the view moves to the new model, and after
// that the old selection model and model are deleted, when the view no longer uses them. `model`
// must not be the one already shown, as that one is deleted here. With nullptr the grid is left
// without model and link.
void GridView::setDataModel(QAbstractItemModel *model)
{
    delete m_cursorLink;
    QAbstractItemModel *previous = m_dataModel;
    QItemSelectionModel *previousSelection = selectionModel();
    setModel(model);
    m_header->setSectionsClickable(true);
    delete previousSelection;
    delete previous;
    m_dataModel = model;
    if (!model)
        return;
    // Makes the view the owner, so the model is deleted with it unless it is replaced earlier.
    model->setParent(this);
    m_cursorLink = new DataSetCursorLink(this);
    m_cursorLink->setKeyFieldName(m_keyFieldName);
    connect(m_cursorLink, &DataSetCursorLink::errorOccurred, this, &GridView::reportError);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::scheduleInitialWidths);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridView::scheduleInitialWidths);
    // A model may arrive with its columns already in, so the layout does not wait for a later
    // change of the section count.
    if (m_header->count() > 0)
        columnsAppeared();
}

void GridView::reportError(const QString &message)
{
    ShowMessageDlg(message, mdkError, mdbOk);
}

// The name is remembered as well as passed on, because setDataModel makes a new link for each
// model and gives it this name.
void GridView::setKeyFieldName(const QString &name)
{
    m_keyFieldName = name;
    if (m_cursorLink)
        m_cursorLink->setKeyFieldName(name);
}

// Columns ---------------------------------------------------------------------

void GridView::setColumns(QList<GridColumn> columns)
{
    m_columns.set(std::move(columns));
    // Makes the header read its data again. The lower bound of 0 keeps the last section from
    // becoming -1 in a model without columns.
    if (model())
        emit model()->headerDataChanged(Qt::Horizontal, 0, std::max(0, model()->columnCount() - 1));
    if (m_header->count() > 0)
        columnsAppeared();
}

void GridView::setColumnCaption(const QString &name, const QString &caption)
{
    const int section = sectionOf(name);
    // setCaption stands first in the condition so that the caption is stored even while the column
    // has not appeared and its section is -1.
    if (m_columns.setCaption(name, caption) && section >= 0) {
        emit model()->headerDataChanged(Qt::Horizontal, section, section);
        // A caption of another language comes after the first widths were fitted.
        fitToCaption(section);
        // Does nothing once the widths have been fitted to rows, which is why the caption is
        // fitted directly before it.
        scheduleInitialWidths();
    }
}

void GridView::fitToCaption(int section)
{
    if (m_header->isSectionHidden(section))
        return;
    const int wanted = m_header->sectionSizeHint(section);
    if (wanted > m_header->sectionSize(section))
        m_header->resizeSection(section, wanted);
}

// The result is a logical section, which stays the same when the user moves columns. The
// comparison is exact, and an empty name finds nothing, even if a section has no name.
int GridView::sectionOf(const QString &name) const
{
    if (!model() || name.isEmpty())
        return -1;
    for (int section = 0; section < m_header->count(); ++section) {
        if (columnName(section) == name)
            return section;
    }
    return -1;
}

QString GridView::columnName(int section) const
{
    return model() ? model()->headerData(section, Qt::Horizontal, ColumnNameRole).toString() : QString();
}

QString GridView::columnCaption(const QString &name) const
{
    const int section = sectionOf(name);
    return section < 0 ? QString() : model()->headerData(section, Qt::Horizontal).toString();
}

// An unknown column gives 0, the same as an internal one; callers that must tell them apart ask
// sectionOf.
int GridView::columnTag(const QString &name) const
{
    const int section = sectionOf(name);
    return section < 0 ? 0 : model()->headerData(section, Qt::Horizontal, ColumnTagRole).toInt();
}

QStringList GridView::columnNames() const
{
    QStringList names;
    for (int visual = 0; visual < m_header->count(); ++visual)
        names.append(columnName(m_header->logicalIndex(visual)));
    return names;
}

bool GridView::isColumnShown(const QString &name) const
{
    const int section = sectionOf(name);
    return section >= 0 && !m_header->isSectionHidden(section);
}

void GridView::setColumnShown(const QString &name, bool shown)
{
    const int section = sectionOf(name);
    if (section >= 0)
        m_header->setSectionHidden(section, !shown);
    scheduleDelayedItemsLayout();
}

int GridView::columnPosition(const QString &name) const
{
    const int section = sectionOf(name);
    return section < 0 ? -1 : m_header->visualIndex(section);
}

// moveSection works on visual positions, so the logical section is converted first. An unknown
// column or a position outside the header changes nothing.
void GridView::setColumnPosition(const QString &name, int position)
{
    const int section = sectionOf(name);
    if (section >= 0 && position >= 0 && position < m_header->count())
        m_header->moveSection(m_header->visualIndex(section), position);
}

// Puts the columns in `order` (names); columns it does not name follow in
// their present order. Each move takes a column from a place at or after its
// target, so the places already filled stay as they are.
void GridView::arrangeColumns(const QStringList &order)
{
    QList<int> sections;
    for (const QString &name : order) {
        const int section = sectionOf(name);
        if (section >= 0 && !sections.contains(section))
            sections.append(section);
    }
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int section = m_header->logicalIndex(visual);
        if (!sections.contains(section))
            sections.append(section);
    }
    // With columns A, B, C, D and the order D, B, the sections are D, B, A, C. D moves from 3 to
    // 0, giving D, A, B, C; B moves from 2 to 1, giving D, B, A, C; the last two are then in
    // place.
    for (int target = 0; target < sections.size(); ++target)
        m_header->moveSection(m_header->visualIndex(sections[target]), target);
}

// The rows are laid out again: their height comes from the columns shown.
void GridView::columnsAppeared()
{
    // The declared layout must come first: it resets order, visibility and widths, and the stored
    // one is merged into that order. A column that the stored layout does not know thus keeps its
    // declared place.
    applyDeclaredLayout();
    if (m_storedLayout)
        applyStoredColumns(*m_storedLayout);
    scheduleDelayedItemsLayout();
    scheduleInitialWidths();
    emit layoutApplied();
}

// The declared columns first, in their order; the fields no column names stay
// hidden after them.
void GridView::applyDeclaredLayout()
{
    QStringList order;
    for (const GridColumn &column : m_columns.declared())
        order.append(column.name);
    arrangeColumns(order);
    for (int section = 0; section < m_header->count(); ++section) {
        const QString name = columnName(section);
        const auto declared = std::find_if(m_columns.declared().begin(), m_columns.declared().end(),
                                           [&](const GridColumn &column) { return column.name == name; });
        const bool internal = declared == m_columns.declared().end();
        // Without any declared columns there is nothing to tell internal fields by, so all of them
        // are shown.
        const bool shown = internal ? m_columns.declared().isEmpty() : declared->visible;
        m_header->setSectionHidden(section, !shown);
        // Qt remembers a size set on a hidden section and uses it when the section is shown, so
        // hidden columns get their declared width too.
        if (!internal && declared->width > 0)
            m_header->resizeSection(section, declared->width);
    }
}

// Only the user's columns (Tag 1) take their visibility from a layout: the
// others are the form's to show or hide, whatever an older layout says.
void GridView::applyStoredColumns(const GridLayout &layout)
{
    arrangeColumns(MergedColumnOrder(columnNames(), layout.columns));
    for (const StoredColumn &column : layout.columns) {
        const int section = sectionOf(column.name);
        if (section < 0)
            continue;
        if (columnTag(column.name) == 1)
            m_header->setSectionHidden(section, !column.visible);
        // Width 0 is what saveLayout writes for a hidden column; skipping it leaves the column the
        // width it has.
        if (column.width > 0)
            m_header->resizeSection(section, column.width);
    }
}

// Layouts ---------------------------------------------------------------------

QString GridView::layoutKey() const
{
    if (m_layoutOwner.isEmpty())
        return QString();
    return DornaKey + u'\\' + m_layoutOwner + u'\\' + objectName();
}

void GridView::loadLayout()
{
    const QString key = layoutKey();
    if (key.isEmpty())
        return;
    // The layout is kept even when there are no columns yet, so that columnsAppeared can apply it
    // later. It also tells the width fitting which columns have a stored width.
    m_storedLayout = ReadGridLayout(key);
    if (m_header->count() > 0) {
        applyStoredColumns(*m_storedLayout);
        scheduleDelayedItemsLayout();
        emit layoutApplied();
    }
    // The extras are handed over at once, whether or not the columns have appeared, so overrides
    // must cope with a grid that has none.
    restoreLayoutExtras(*m_storedLayout);
}

// Before the columns first appear, the columns of the loaded layout are kept.
void GridView::saveLayout() const
{
    const QString key = layoutKey();
    if (key.isEmpty())
        return;
    GridLayout layout;
    if (m_header->count() == 0 && m_storedLayout)
        layout.columns = m_storedLayout->columns;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int section = m_header->logicalIndex(visual);
        const bool shown = !m_header->isSectionHidden(section);
        // A hidden column's width cannot be read; it is shown at its last one again.
        layout.columns.append({columnName(section), visual, shown ? m_header->sectionSize(section) : 0, shown});
    }
    // A derived grid adds its grouping columns and panel switch here; what it leaves unset is
    // removed from the settings by the write.
    storeLayoutExtras(layout);
    WriteGridLayout(key, layout);
}

void GridView::storeLayoutExtras(GridLayout &) const {}

void GridView::restoreLayoutExtras(const GridLayout &) {}

// Widths ----------------------------------------------------------------------

// After the captions and rows of the moment are in: a form sets them one by one.
void GridView::scheduleInitialWidths()
{
    if (m_fittedToRows || m_initialWidthsScheduled)
        return;
    // Many calls in a row, such as one per caption, lead to a single fitting when control returns
    // to the event loop.
    m_initialWidthsScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the fitting, so that a change made during it or by a receiver of
            // needAdjust can schedule another pass.
            m_initialWidthsScheduled = false;
            if (fitInitialWidths())
                emit needAdjust();
        },
        Qt::QueuedConnection);
}

bool GridView::fitInitialWidths()
{
    if (m_fittedToRows || !model() || m_header->count() == 0)
        return false;
    // Without rows just the captions are fitted, and the pass may be repeated. The first pass with
    // rows sets m_fittedToRows, after which later rows or resets no longer change the widths.
    const bool withRows = model()->rowCount() > 0;
    bool widened = false;
    for (int section = 0; section < m_header->count(); ++section) {
        if (m_header->isSectionHidden(section))
            continue;
        // A stored width stays unless it cuts the caption, which may be of another language.
        int wanted = m_header->sectionSizeHint(section);
        // The limit applies to the texts and not to the caption: a caption of 80 and texts of 500
        // give 320, while a caption of 400 gives 400.
        if (withRows && !hasStoredWidth(columnName(section)))
            wanted = std::max(wanted, std::min(contentWidthOf(section), MaxFittedWidth));
        if (wanted > m_header->sectionSize(section)) {
            m_header->resizeSection(section, wanted);
            widened = true;
        }
    }
    m_fittedToRows = withRows;
    return widened;
}

bool GridView::hasStoredWidth(const QString &name) const
{
    return m_storedLayout && std::any_of(m_storedLayout->columns.begin(), m_storedLayout->columns.end(),
                                         [&name](const StoredColumn &column) {
                                             return column.name == name && column.width > 0;
                                         });
}

// Measures top-level rows, at most FittedRows of them: with 5000 rows the first 100 count. The
// result is 0 without rows.
int GridView::contentWidthOf(int section) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    const int rows = std::min(model()->rowCount(), FittedRows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, section);
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

void GridView::FitColumn(const QString &column, const QStringList &exclude)
{
    int section = sectionOf(column);
    // A name that is given but unknown does not fall back to another column; the search in shown
    // order is for the empty name.
    if (column.isEmpty()) {
        for (int visual = 0; visual < m_header->count() && section < 0; ++visual) {
            const int candidate = m_header->logicalIndex(visual);
            if (!m_header->isSectionHidden(candidate) && !exclude.contains(columnName(candidate)))
                section = candidate;
        }
    }
    if (section < 0)
        return;
    int othersWidth = 0;
    for (int other = 0; other < m_header->count(); ++other) {
        if (other != section && !m_header->isSectionHidden(other))
            othersWidth += m_header->sectionSize(other);
    }
    // With a viewport of 600 and 450 taken by the other shown columns, the column gets 150, even
    // if it was wider before. If the others take 650, the difference is -50 and the minimum
    // section size is used.
    m_header->resizeSection(section, std::max(m_header->minimumSectionSize(), viewport()->width() - othersWidth));
}

// Column options --------------------------------------------------------------

void GridView::GetOptionsTitle(QString &title, QPixmap &picture)
{
    // Both are emptied first, so without a handler the caller gets no title and no picture,
    // whatever it passed in.
    title.clear();
    picture = QPixmap();
    if (OnGetOptionsTitle)
        OnGetOptionsTitle(*this, title, picture);
}

void GridView::ShowColOptions()
{
    TfrmColOptions dialog(window());
    dialog.SetCaptions();
    dialog.SetGrid(this);
    RunModal(dialog);
}

void GridView::WMNeedAdjust()
{
    emit needAdjust();
}

// A grid that selects whole rows scrolls only up and down to show a row.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The base class may also scroll sideways to bring the index's column into view; the position
    // is put back afterwards.
    const int across = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    if (selectionBehavior() == QAbstractItemView::SelectRows)
        horizontalScrollBar()->setValue(across);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const int shown = m_header->logicalIndex(firstShownPosition());
    // NoUpdate moves the current cell without touching the selection. If no column is shown,
    // `shown` is itself hidden and the current cell stays where it is.
    if (current.isValid() && m_header->isSectionHidden(current.column()) && !m_header->isSectionHidden(shown))
        selectionModel()->setCurrentIndex(current.siblingAtColumn(shown), QItemSelectionModel::NoUpdate);
    return QTreeView::moveCursor(action, modifiers);
}

// The 0 returned when nothing is shown is also a valid position, so callers check whether that
// column is hidden, as moveCursor does.
int GridView::firstShownPosition() const
{
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual)))
            return visual;
    }
    return 0;
}

void GridView::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
    // This policy sends the request to contextMenuEvent; another one set earlier could keep it
    // from arriving there.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QMenu *GridView::popupMenu() const
{
    return m_popupMenu;
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The guarded pointer turns null when the menu is deleted elsewhere, and the request then
    // takes the base class's way.
    if (!m_popupMenu) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    // popup returns at once, without waiting for a choice, so the event is accepted while the menu
    // is still open.
    m_popupMenu->popup(event->globalPos());
    event->accept();
}
