/*
 * Runs a list made of one dataset and one grid, from building the widgets to refreshing,
 * searching, exporting and picking. DoOpen only connects the dataset and prepares the export
 * columns; DoShow sets Activated, without which DoRefresh returns at once, and then triggers the
 * refresh action. The dataset's current row, the grid's current index and its selection are kept
 * in step by SelectFocusedNode after each move. FoundIndex carries the search position from one
 * DoFind to the next, and CurrentID follows the current row through the delayed data change.
 */
#include "kit/forms/fmBaseRef.h"

#include "kit/grid/GridBandHeader.h"

#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/ExportDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

bool refTrace = false;
const int RefUnit = RegisterUnit(QStringLiteral("fmBaseRef"), refTrace, QStringLiteral("the reference list base"));

TdnBevel *newFrameLine(QWidget *parent, const char *name, TBevelShape shape)
{
    auto *line = new TdnBevel(parent);
    line->setObjectName(QLatin1StringView(name));
    line->setShape(shape);
    line->setStyle(bsSingle);
    if (shape == bsLeftLine || shape == bsRightLine)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

// applyFindFilter sets no text filter on such fields; a search in them goes through FindNode
// alone.
bool isDateOrTime(const TField &field)
{
    switch (field.dataType()) {
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return true;
    default:
        return false;
    }
}

// The columns a grid exports unless the user chose otherwise: those with
// Tag 1, in the order the grid shows them, or as declared before its rows came.
QStringList columnsExportedByDefault(const GridView &grid)
{
    QStringList names;
    const QStringList shown = grid.columnNames();
    if (shown.isEmpty()) {
        for (const GridColumn &column : grid.gridColumns().declared()) {
            if (column.tag == 1)
                names.append(column.name);
        }
        return names;
    }
    for (const QString &name : shown) {
        if (grid.columnTag(name) == 1)
            names.append(name);
    }
    return names;
}

} // namespace

// Members are initialised in the order the class declares them, so panClient must stay declared
// before pcMainList, and tsMainList before the four lines that take it as parent. The grid and the
// page start without a parent and get one in layOut.
TfmBaseRef::TfmBaseRef(QWidget *parent)
    : TdnBaseFrame(parent),
      cdsMain(new TdnClientDataSet(this)),
      grdMain(new TdnDBGrid),
      panClient(new QFrame(this)),
      pcMainList(new TdnPageControl(panClient)),
      srcMain(new TdnDataSource(this)),
      tsMainList(new QWidget),
      dnBevel3(newFrameLine(tsMainList, "dnBevel3", bsLeftLine)),
      dnBevel8(newFrameLine(tsMainList, "dnBevel8", bsRightLine)),
      dnBevel9(newFrameLine(tsMainList, "dnBevel9", bsTopLine)),
      dnBevel12(newFrameLine(tsMainList, "dnBevel12", bsBottomLine))
{
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    grdMain->setObjectName(QStringLiteral("grdMain"));
    panClient->setObjectName(QStringLiteral("panClient"));
    pcMainList->setObjectName(QStringLiteral("pcMainList"));
    tsMainList->setObjectName(QStringLiteral("tsMainList"));
    layOut();
    // Comes before connectGrid, which subscribes to the selection model the grid has at that
    // moment.
    grdMain->setDataSet(cdsMain);
    grdMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMain->setFrameShape(QFrame::NoFrame);
    connectGrid();
    srcMain->setObjectName(QStringLiteral("srcMain"));
    srcMain->SetChangeDelay(250);
    srcMain->setDataSet(cdsMain);
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, &TfmBaseRef::srcMainDelayedDataChange);
    connect(cdsMain, &TDataSet::afterOpen, this, [this] { NeedRefresh = false; });
    connect(aSelectAll, &QAction::triggered, grdMain, &QAbstractItemView::selectAll);
}

TfmBaseRef::~TfmBaseRef() = default;

void TfmBaseRef::layOut()
{
    auto *client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(panClient);
    auto *pages = new QVBoxLayout(panClient);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(pcMainList);
    pcMainList->addTab(tsMainList, QString());
    pcMainList->tabBar()->hide();
    pcMainList->setDocumentMode(true);
    auto *framed = new QGridLayout(tsMainList);
    framed->setContentsMargins(0, 0, 0, 0);
    framed->setSpacing(0);
    // A three by three grid: the top and bottom lines span all columns, the side lines flank the
    // list, and the list sits in cell (1, 1), which addBandHeader later reuses.
    framed->addWidget(dnBevel9, 0, 0, 1, 3);
    framed->addWidget(dnBevel3, 1, 0);
    framed->addWidget(grdMain, 1, 1);
    framed->addWidget(dnBevel8, 1, 2);
    framed->addWidget(dnBevel12, 2, 0, 1, 3);
}

// Replaces the grid in the middle cell by a widget that stacks the band captions over it, so the
// frame lines stay around both. Needs the layout made by layOut, and is meant to be called once,
// since it takes the grid out of that cell.
GridBandHeader *TfmBaseRef::addBandHeader(std::function<int(const QString &column)> bandOf)
{
    auto *framed = static_cast<QGridLayout *>(tsMainList->layout());
    framed->removeWidget(grdMain);
    auto *banded = new QWidget(tsMainList);
    banded->setObjectName(QStringLiteral("panBanded"));
    auto *bands = new GridBandHeader(*grdMain, std::move(bandOf), banded);
    auto *column = new QVBoxLayout(banded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bands);
    // Adding the grid to this layout also makes the new widget its parent.
    column->addWidget(grdMain);
    framed->addWidget(banded, 1, 1);
    return bands;
}

void TfmBaseRef::connectGrid()
{
    connect(grdMain, &QAbstractItemView::doubleClicked, this, [this] { runReporting([this] { grdMainDblClick(); }); });
    grdMain->setPopupMenu(pmMain);
    // A view gets a new selection model when its model is set, so this connection holds only as
    // long as the grid keeps its model.
    connect(grdMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int count = selectedCount();
        // Moving from one row to another leaves the count at 1 and skips the update of the
        // actions; extending the selection from 1 to 2 rows runs it.
        if (count == m_selectedCount)
            return;
        m_selectedCount = count;
        UpdateActionList();
    });
    connect(grdMain, &GridView::needAdjust, this, [this] { grdMain->FitColumn(); });
    // Both are needed: key presses arrive at the grid, while eventFilter watches the viewport for
    // the width the columns must fill.
    grdMain->installEventFilter(this);
    grdMain->viewport()->installEventFilter(this);
}

void TfmBaseRef::DoOpen(const QVariant &param)
{
    TDEBUG_SCOPE(refTrace, RefUnit, "TfmBaseRef.DoOpen");
    // A descendant may have given cdsMain a server of its own.
    if (!cdsMain->remoteServer())
        cdsMain->setConnection(&Connection());
    TdnBaseFrame::DoOpen(param);
    buildExpList(grdMain);
    SelectFocusedNode();
}

void TfmBaseRef::DoClose()
{
    TdnBaseFrame::DoClose();
    cdsMain->close();
}

void TfmBaseRef::DoShow()
{
    TdnBaseFrame::DoShow();
    // Must be set before the trigger, because DoRefresh ignores calls until then.
    Activated = true;
    aRefresh->trigger();
    grdMain->FitColumn();
}

void TfmBaseRef::DoRefresh(int id, int)
{
    TDEBUG_SCOPE(refTrace, RefUnit, "TfmBaseRef.DoRefresh");
    if (!Activated)
        return;
    // Taken before the rows are read again, as the scroll position may not survive that.
    const int top = topRow();
    DSRefresh(cdsMain, KeyField, id, false, true);
    restoreTopRow(top);
    SelectFocusedNode();
}

int TfmBaseRef::GetIDForUpdate()
{
    // Needs a current row: the callers here check for an empty dataset first.
    return cdsMain->fieldByName(KeyField)->asInteger();
}

// New text restarts the search and, with FilterOnSearch on, rebuilds the filter; the same text
// again goes on from FoundIndex. Searching "ab" twice continues from the row found, while "abc"
// afterwards starts over from -1. Empty text ends the search, and each path finishes with
// DoRefreshFindParams so that the result is passed on.
void TfmBaseRef::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    TDEBUG_SCOPE(refTrace, RefUnit, "TfmBaseRef.DoFind");
    TdnBaseFrame::DoFind(fieldName, text, locateType, forward);
    FindParams.NotFound = false;
    // Compared before SetFindStr is called with the new text; afterwards a changed text could no
    // longer be told from a repeated one.
    if (text != FindStr) {
        if (Profile().FilterOnSearch)
            applyFindFilter(fieldName, text, locateType);
        FoundIndex = -1;
    }
    SetFindStr(text);
    if (text.isEmpty()) {
        setFindFiltered(false);
        FindParams.LastFound.clear();
        DoRefreshFindParams();
        return;
    }
    const QModelIndex found = FindNode(grdMain, fieldName, text, locateType, FoundIndex, forward);
    if (found.isValid()) {
        showFound(found.row());
        FindParams.LastFound = FindStr.left(FrameFindParams::MaxTextLength);
    } else {
        FindParams.NotFound = true;
        // Lifts the filter after a failed search, so the user isn't left with a list narrowed by
        // text that found nothing.
        setFindFiltered(false);
        emit WMSearchFailed();
    }
    DoRefreshFindParams();
}

void TfmBaseRef::applyFindFilter(const QString &fieldName, const QString &text, quint8 locateType)
{
    const TField *field = cdsMain->findField(fieldName);
    if (text.isEmpty() || !field || isDateOrTime(*field)) {
        cdsMain->setFilter({});
        return;
    }
    // The typed text is only ever compared with the field's text: quotes,
    // wildcards and operators in it match themselves.
    const bool contains = locateType == ltContains;
    // The text and field name are captured by value because the dataset keeps the filter after
    // this call returns. With "ab", a contains search keeps "Cable" and "About", any other type
    // only "About".
    cdsMain->setFilter([fieldName, text, contains](const TDataSet &rows) {
        const QString value = rows.fieldByName(fieldName)->displayText();
        return contains ? value.contains(text, Qt::CaseInsensitive) : value.startsWith(text, Qt::CaseInsensitive);
    });
    cdsMain->setFiltered(true);
}

void TfmBaseRef::setFindFiltered(bool filtered)
{
    if (Profile().FilterOnSearch)
        cdsMain->setFiltered(filtered);
}

// Remembers the row as the starting point of the next search, then makes it the current and only
// selected row, at the top of the grid where possible.
void TfmBaseRef::showFound(int row)
{
    FoundIndex = row;
    const QModelIndex index = grdMain->model()->index(row, 0);
    grdMain->clearSelection();
    grdMain->scrollTo(index, QAbstractItemView::PositionAtTop);
    grdMain->selectionModel()->setCurrentIndex(index,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfmBaseRef::DoExcel(QAbstractItemView *grid)
{
    TDEBUG_SCOPE(refTrace, RefUnit, "TfmBaseRef.DoExcel");
    TdnBaseFrame::DoExcel(grid);
    // A view that isn't a GridView casts to null and is refused below, whereas a null argument
    // means the main grid.
    auto *exported = grid ? qobject_cast<GridView *>(grid) : grdMain;
    if (!exported)
        throw std::invalid_argument("only a grid of the kit can be exported");
    std::unique_ptr<QDialog> dialog = Forms().create<QDialog>(IExportDialog::ClassName);
    auto *chooser = dynamic_cast<IExportDialog *>(dialog.get());
    if (!chooser)
        throw std::logic_error("the export dialog does not offer the export settings");
    chooser->SetFunID(FunctionID());
    chooser->SetGrid(exported);
    chooser->SetCaption(Caption());
    buildExpList(exported);
    // The dialog gets a pointer to the frame's own list, so the list must be filled before this
    // and outlive the dialog.
    chooser->SetFList(&ExpFields);
    if (RunModal(*dialog) != mrOk)
        return;
    // Read before the reset, since chooser points into the dialog that the reset destroys.
    const bool showExcel = chooser->ShowExcel();
    dialog.reset();
    ExportToExcel(exported, ExpFields, showExcel);
}

void TfmBaseRef::DoSetFocus()
{
    if (grdMain->isVisible())
        grdMain->setFocus();
}

void TfmBaseRef::DoLocate(int id)
{
    grdMain->clearSelection();
    cdsMain->locate(KeyField, {id});
    SelectFocusedNode();
}

// Works while the deleted row still counts as the current one, and steps to a neighbour by key.
// With 5 rows, recNo 3 gives row 2 and moves to row 3, the next one; recNo 5 gives row 4, the
// last, and moves back to row 3. With fewer than two rows there is no neighbour, so nothing moves.
void TfmBaseRef::LocateAfterDel()
{
    const int count = cdsMain->recordCount();
    if (selectedCount() >= 2) {
        cdsMain->first();
        return;
    }
    if (count < 2)
        return;
    const int row = cdsMain->recNo() - 1;
    const bool lastButNotFirst = row == count - 1 && row > 0;
    cdsMain->locate(KeyField, {keyOfRow(lastButNotFirst ? row - 1 : row + 1)});
}

void TfmBaseRef::buildExpList(GridView *grid)
{
    if (LoadExpParams())
        return;
    for (const QString &name : columnsExportedByDefault(*grid))
        ExpFields.append({name, true});
}

void TfmBaseRef::SelectFocusedNode()
{
    // Clearing the selection leaves the current index in place; with no valid one, the list ends
    // up with nothing selected.
    const QModelIndex focused = grdMain->currentIndex();
    grdMain->clearSelection();
    if (focused.isValid())
        grdMain->selectionModel()->select(focused, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfmBaseRef::grdMainDblClick()
{
    if (cdsMain->isEmpty())
        return;
    if (PickMode) {
        // Set here rather than left to the delayed data change, which may not have run yet, so
        // that receivers of the signal find the picked row's key.
        CurrentID = GetIDForUpdate();
        emit WMSelectItem();
        return;
    }
    DoProperties();
}

bool TfmBaseRef::eventFilter(QObject *watched, QEvent *event)
{
    // The columns fill the grid's width, whatever its width.
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        grdMain->FitColumn();
    if (watched == grdMain && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            runReporting([this] { grdMainDblClick(); });
            // Consumes the key, so the grid doesn't act on it as well; resize events fall through
            // to normal handling.
            return true;
        }
    }
    return TdnBaseFrame::eventFilter(watched, event);
}

int TfmBaseRef::topRow() const
{
    // Gives -1 when no row lies at the top left corner, which restoreTopRow ignores.
    return grdMain->indexAt(QPoint(0, 0)).row();
}

void TfmBaseRef::restoreTopRow(int row)
{
    QAbstractItemModel *rows = grdMain->model();
    // Also covers a list that shrank: if row 40 was on top and 30 rows came back, the scroll
    // position is left alone.
    if (row < 0 || row >= rows->rowCount())
        return;
    grdMain->scrollTo(rows->index(row, 0), QAbstractItemView::PositionAtTop);
    // The row the refresh went to stays in view.
    grdMain->scrollTo(grdMain->currentIndex());
}

QVariant TfmBaseRef::keyOfRow(int row) const
{
    // Takes a zero-based row, one less than recNo.
    return cdsMain->valueAt(row, cdsMain->fieldByName(KeyField)->index());
}

void TfmBaseRef::srcMainDelayedDataChange()
{
    // An empty or closed dataset leaves CurrentID at its last value.
    if (cdsMain->isActive() && !cdsMain->isEmpty())
        CurrentID = GetIDForUpdate();
}

int TfmBaseRef::selectedCount() const
{
    // Counts only rows selected across all their columns, which is how this class selects them.
    return int(grdMain->selectionModel()->selectedRows().size());
}
