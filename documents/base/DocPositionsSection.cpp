/*
 * Shows the document's positions in a grid, prepares the actions that edit them and records in
 * DocState what has changed. The rows live in the document's mdDet; the grid is only attached to
 * it, and the model's post and delete signals lead back here to mark the state. PositionsLoaded
 * and PositionsDeleted put the cursor and the selection in order after a bulk load or a deletion.
 * LoadLayout reads the saved columns once, and Release stores them and detaches the data set at
 * the end.
 */
#include "documents/base/DocPositionsSection.h"

#include "common/LangText.h"
#include "core/rules/Prices.h"
#include "core/session/ProfileValues.h"
#include "documents/base/DocDialogHost.h"
#include "documents/base/DocState.h"
#include "documents/model/DocModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnGroupBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString positionsText(const QString &key)
{
    return GetLangText(QStringLiteral("fmWaybill"), key);
}

// The price columns' format while every decimal is shown.
const QString RealPriceFormat = QStringLiteral(",0.######");

// The columns that RealignGrid never widens.
const QStringList FixedColumns = {QStringLiteral("colPosType"), QStringLiteral("colPosId"),
                                  QStringLiteral("colStatus"), QStringLiteral("colRecNo")};

// A null stays blank while a real zero is printed, so an empty cell means that no value was set.
QString moneyText(const QVariant &value)
{
    return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
}

QString percentText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString() + QStringLiteral(" %");
}

} // namespace

DocPositionsSection::DocPositionsSection(DocDialogHost &dialog, QWidget *parent)
    : QObject(parent), gbPos(named(new TdnGroupBox(parent), "gbPos")),
      dbgWaybillDet(named(new TdnDBGrid(gbPos), "dbgWaybillDet")),
      aShowGridOptions(NewFormAction(&dialog.Dialog(), QStringLiteral("aShowGridOptions"), QString())),
      aShowRealPrice(NewFormAction(&dialog.Dialog(), QStringLiteral("aShowRealPrice"), QString())), m_dialog(dialog)
{
    aShowRealPrice->setCheckable(true);
    placeGrid();
    connect(aShowGridOptions, &QAction::triggered, this, [this] {
        dbgWaybillDet->ShowColOptions();
        m_dialog.State().setTotalsStale(true);
    });
    // The price columns ask for the checked state each time they format a value, so a repaint is
    // enough and no data is reloaded.
    connect(aShowRealPrice, &QAction::toggled, dbgWaybillDet->viewport(), qOverload<>(&QWidget::update));
    connect(&dialog.Document(), &DocModel::positionPosted, this, &DocPositionsSection::mdDetAfterPost);
    connect(&dialog.Document(), &DocModel::positionDeleted, this, &DocPositionsSection::mdDetAfterDelete);
    connect(dbgWaybillDet, &GridView::needAdjust, this, &DocPositionsSection::RealignGrid);
    auto *gridMenu = named(new QMenu(&dialog.Dialog()), "pmGrid");
    gridMenu->addAction(aShowGridOptions);
    gridMenu->addAction(aShowRealPrice);
    dbgWaybillDet->setPopupMenu(gridMenu);
}

void DocPositionsSection::placeGrid()
{
    dbgWaybillDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgWaybillDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgWaybillDet->setKeyFieldName(QStringLiteral("posid"));
    declareColumns();
    dbgWaybillDet->setDataSet(&m_dialog.Document().mdDet);
    auto *positions = new QVBoxLayout(gbPos);
    positions->setContentsMargins(4, 16, 4, 4);
    positions->addWidget(dbgWaybillDet);
}

// Columns are known by name elsewhere: SetCaptions, ShowCurrencyCaptions and FixedColumns repeat
// these strings, so a column renamed here must be renamed there too. The field names must match
// those of mdDet.
void DocPositionsSection::declareColumns()
{
    const auto money = [](const QVariant &value, int) { return moneyText(value); };
    const auto percent = [](const QVariant &value, int) { return percentText(value); };
    const auto amount = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
    };
    const auto price = [this](const QVariant &value, int) {
        if (value.isNull())
            return QString();
        return formatNumber(value.toDouble(), showsRealPrice() ? RealPriceFormat : CurrentDisplayFormats().PriceFormat);
    };
    const auto postypeIcon = [](const QVariant &value) {
        return ProgramIcon(value.toInt() == ptService ? piService : piGoods);
    };
    // The row type's picture shows by postype; a document fills the status.
    dbgWaybillDet->setColumns({
        {.name = QStringLiteral("colPosType"), .fieldName = QStringLiteral("postype"), .caption = QStringLiteral(" "),
         .width = 24, .icon = postypeIcon},
        {.name = QStringLiteral("colStatus"), .fieldName = QStringLiteral("status"), .caption = QStringLiteral(" "), .width = 24},
        {.name = QStringLiteral("colPosId"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colRecNo"), .fieldName = QStringLiteral("recno"), .caption = QStringLiteral("№"),
         .width = 32},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname")},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .visible = false},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("barcode"), .visible = false},
        {.name = QStringLiteral("colNorm"), .fieldName = QStringLiteral("norm"), .visible = false},
        {.name = QStringLiteral("colWHouseName"), .fieldName = QStringLiteral("whname"), .visible = false},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .getText = amount},
        {.name = QStringLiteral("colMeasureName"), .fieldName = QStringLiteral("msrname")},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("pricewithnds"), .getText = price},
        {.name = QStringLiteral("colPriceWONDS"), .fieldName = QStringLiteral("pricewonds"), .visible = false,
         .getText = price},
        {.name = QStringLiteral("colPriceInCurr"), .fieldName = QStringLiteral("price"), .visible = false,
         .getText = price},
        {.name = QStringLiteral("colNDSRate"), .fieldName = QStringLiteral("nds"), .visible = false, .getText = percent},
        {.name = QStringLiteral("colNDS"), .fieldName = QStringLiteral("sumnds"), .visible = false, .getText = money},
        {.name = QStringLiteral("colSummWONDS"), .fieldName = QStringLiteral("sumwonds"), .visible = false,
         .getText = money},
        {.name = QStringLiteral("colSummDef"), .fieldName = QStringLiteral("sumwithnds"), .getText = money},
        {.name = QStringLiteral("colSummCurr"), .fieldName = QStringLiteral("sumcurr"), .getText = money},
        {.name = QStringLiteral("colMatId"), .fieldName = QStringLiteral("matid"), .visible = false},
        {.name = QStringLiteral("colWId"), .fieldName = QStringLiteral("wid"), .visible = false},
        {.name = QStringLiteral("colOnValue"), .fieldName = QStringLiteral("onvalue"), .visible = false},
        {.name = QStringLiteral("colDiscount"), .fieldName = QStringLiteral("discount"), .visible = false,
         .getText = percent},
        {.name = QStringLiteral("colSerial"), .fieldName = QStringLiteral("sn"), .visible = false},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"), .visible = false},
        {.name = QStringLiteral("colGTD"), .fieldName = QStringLiteral("gtd"), .visible = false},
        {.name = QStringLiteral("colCertNum"), .fieldName = QStringLiteral("certnum"), .visible = false},
        {.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("certdate"), .visible = false},
        {.name = QStringLiteral("colNotes"), .fieldName = QStringLiteral("notes"), .visible = false},
        {.name = QStringLiteral("colCardNum"), .fieldName = QStringLiteral("cardnum"), .visible = false},
        {.name = QStringLiteral("colCardHolder"), .fieldName = QStringLiteral("holder"), .visible = false},
    });
}

void DocPositionsSection::SetCaptions()
{
    aShowGridOptions->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("ColOptions")) + QStringLiteral("..."));
    aShowRealPrice->setText(positionsText(QStringLiteral("ShowRealPrice")));
    gbPos->setCaption(QLatin1Char(' ') + positionsText(QStringLiteral("Positions")) + QLatin1Char(' '));
    const QString withVAT = QLatin1Char(' ') + positionsText(QStringLiteral("withNDS"));
    const QString summ = positionsText(QStringLiteral("Summ"));
    // The two columns in the document's currency are absent because their captions also need the
    // currency's short name; ShowCurrencyCaptions sets them.
    const std::pair<const char *, QString> captions[] = {
        {"colArtikul", positionsText(QStringLiteral("Artikul"))},
        {"colBarCode", GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("BarCode"))},
        {"colNDSRate", GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("NDSRate"))},
        {"colNDS", positionsText(QStringLiteral("NDS"))},
        {"colOnValue", positionsText(QStringLiteral("Kurs"))},
        {"colPriceWONDS", positionsText(QStringLiteral("PriceWONDS"))},
        {"colPrice", positionsText(QStringLiteral("Price")) + withVAT},
        {"colSummWONDS", summ + QLatin1Char(' ') + positionsText(QStringLiteral("outNDS"))},
        {"colSummDef", summ + withVAT},
        {"colDiscount", positionsText(QStringLiteral("Discount"))},
        {"colSerial", positionsText(QStringLiteral("Serial"))},
        {"colMatName", positionsText(QStringLiteral("MatNameFull"))},
        {"colMeasureName", positionsText(QStringLiteral("Measure"))},
        {"colAmount", positionsText(QStringLiteral("Amount"))},
        {"colWHouseName", positionsText(QStringLiteral("WHouse"))},
        {"colProducer", positionsText(QStringLiteral("Producer"))},
        {"colCertNum", positionsText(QStringLiteral("CertNum"))},
        {"colGTD", positionsText(QStringLiteral("GTD"))},
        {"colCertDate", positionsText(QStringLiteral("CertDate"))},
        {"colNotes", positionsText(QStringLiteral("Notes"))},
        {"colCardNum", GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("DiscCard"))},
        {"colCardHolder", GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("Holder"))},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
}

// A short name EUR ends both captions with ", EUR". The texts are looked up at each call, so a
// change of language needs this call as well as SetCaptions.
void DocPositionsSection::ShowCurrencyCaptions(const QString &shortName)
{
    dbgWaybillDet->setColumnCaption(QStringLiteral("colPriceInCurr"),
                                    positionsText(QStringLiteral("PriceInCurr")) + QStringLiteral(", ") + shortName);
    dbgWaybillDet->setColumnCaption(QStringLiteral("colSummCurr"),
                                    positionsText(QStringLiteral("SummCurr")) + QStringLiteral(", ") + shortName);
}

void DocPositionsSection::LoadLayout(const QString &owner)
{
    // Later calls change nothing, even with another owner, so column changes made since the first
    // call are kept. The flag also tells Release that there is a layout to save.
    if (m_layoutLoaded)
        return;
    dbgWaybillDet->setLayoutOwner(owner);
    dbgWaybillDet->loadLayout();
    m_layoutLoaded = true;
}

void DocPositionsSection::Release()
{
    // A grid whose layout was never loaded still has the declared columns, and saving those would
    // replace what the user had stored.
    if (m_layoutLoaded)
        dbgWaybillDet->saveLayout();
    // The rows belong to the document, so the grid lets go of them here and no longer depends on
    // how long the document lives.
    dbgWaybillDet->setDataSet(nullptr);
}

// Runs from three places: the grid's needAdjust, the queued call after posts and PositionsDeleted.
// The icon, id and number columns keep their width.
void DocPositionsSection::RealignGrid()
{
    dbgWaybillDet->FitColumn(QString(), FixedColumns);
}

// Extended selection may hold several rows, so it is emptied first; only the row of the current
// index ends up selected, and the current index itself does not move.
void DocPositionsSection::SelectFocusedNode()
{
    dbgWaybillDet->clearSelection();
    dbgWaybillDet->selectionModel()->select(dbgWaybillDet->currentIndex(),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int DocPositionsSection::selectedCount() const
{
    return int(dbgWaybillDet->selectionModel()->selectedRows().size());
}

// Reads the ids without moving the data set's cursor. DataSetRows translates a grid index into a
// data set row; an index that gives a negative row is skipped, and a model of another type yields
// an empty list.
QList<int> DocPositionsSection::selectedPosIds() const
{
    QList<int> ids;
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgWaybillDet->model());
    const TMemoryDataSet &positions = m_dialog.Document().mdDet;
    const int posid = positions.fieldByName(u"posid")->index();
    for (const QModelIndex &index : dbgWaybillDet->selectionModel()->selectedRows()) {
        const int row = rows ? rows->dataSetRow(index) : -1;
        if (row >= 0)
            ids << positions.valueAt(row, posid).toInt();
    }
    return ids;
}

bool DocPositionsSection::showsRealPrice() const
{
    return aShowRealPrice->isChecked();
}

// UpdatePos takes no argument and works on the record under the cursor, hence the walk with first
// and next. prepareRow may be empty; when given, it runs first so that the sums use the prepared
// fields.
void DocPositionsSection::PositionsLoaded(const std::function<void()> &prepareRow)
{
    TMemoryDataSet &positions = m_dialog.Document().mdDet;
    // The grid is held still during the walk; the cursor returns to the first row only after
    // enableControls, so that the grid can follow it before SelectFocusedNode selects the current
    // row.
    positions.disableControls();
    for (positions.first(); !positions.eof(); positions.next()) {
        if (prepareRow)
            prepareRow();
        m_dialog.UpdatePos();
    }
    positions.enableControls();
    positions.first();
    if (!positions.isEmpty())
        SelectFocusedNode();
}

// Gives each position a new posid, the key field by which the grid tells rows apart. NextPosID
// runs before edit(), while the row is not yet open for editing.
void DocPositionsSection::RenumberCopiedPositions()
{
    DocModel &document = m_dialog.Document();
    document.forEachPosition([&document] {
        const int newId = document.NextPosID();
        document.mdDet.edit();
        document.mdDet.fieldByName(u"posid")->setAsInteger(newId);
        document.mdDet.post();
    });
}

// Moves relative to the focused row only when exactly one row is selected and it has a record;
// otherwise the cursor goes to the first row.
void DocPositionsSection::LocateAfterDel()
{
    TMemoryDataSet &positions = m_dialog.Document().mdDet;
    if (positions.isEmpty())
        return;
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgWaybillDet->model());
    const int focused = rows ? rows->dataSetRow(dbgWaybillDet->currentIndex()) : -1;
    if (dbgWaybillDet->selectionModel()->selectedRows().size() != 1 || focused < 0) {
        positions.first();
        return;
    }
    // focused counts from 0, record numbers from 1. With four records, focused 1 asks for record
    // 3, and focused 3, the last row, also asks for record 3. With a single record the cursor
    // stays.
    const int last = positions.recordCount() - 1;
    if (focused < last)
        positions.setRecNo(focused + 2);
    else if (focused > 0)
        positions.setRecNo(focused);
}

// The order counts: LocateAfterDel reads the selection as the deletion left it, so it has to run
// before SelectFocusedNode replaces it. The commands come last, when selection and flags are
// final.
void DocPositionsSection::PositionsDeleted()
{
    DocState &state = m_dialog.State();
    state.setPositionsChanged(true);
    LocateAfterDel();
    state.setTotalsStale(true);
    SelectFocusedNode();
    RealignGrid();
    m_dialog.UpdateActions();
}

void DocPositionsSection::PlacePositionBar(const QList<QToolButton *> &buttons, TvtGridSearchEdit *find)
{
    auto *bar = new QHBoxLayout;
    for (QToolButton *button : buttons)
        bar->addWidget(button);
    bar->addSpacing(12);
    find->setGrid(dbgWaybillDet);
    bar->addWidget(find, 1);
    // The cast relies on placeGrid, which gave gbPos a QVBoxLayout; index 0 puts the bar above the
    // grid.
    static_cast<QVBoxLayout *>(gbPos->layout())->insertLayout(0, bar);
}

// Call it once for a set of actions: each call connects the double click again, and edit would
// then run twice.
void DocPositionsSection::PreparePositionActions(QAction *add, QAction *edit, QAction *del, bool editKey)
{
    SetActionProgramImage(add, piAdd);
    SetActionProgramImage(edit, piProperties);
    SetActionProgramImage(del, piDelete);
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    if (editKey)
        edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The action is also the context object, so the connection ends with it and the lambda never
    // uses a deleted pointer.
    connect(dbgWaybillDet, &QAbstractItemView::doubleClicked, edit, [edit] {
        if (edit->isEnabled())
            edit->trigger();
    });
}

void DocPositionsSection::SetPositionActionCaptions(QAction *add, QAction *edit, QAction *del, const char *deleteHint)
{
    const auto common = [](const char *key) { return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key)); };
    add->setText(common("Add"));
    add->setToolTip(positionsText(QStringLiteral("NewPos")));
    edit->setText(common("Properties"));
    edit->setToolTip(positionsText(QStringLiteral("EditPos")));
    del->setText(common("Del"));
    del->setToolTip(positionsText(QString::fromLatin1(deleteHint)));
}

// choice is an index into the list: 0 triggers goods, 1 service, 2 goodsList, so the order of the
// list is part of the meaning. Any other number does nothing. The chosen action must exist.
void DocPositionsSection::RunDefaultAdd(int choice, QAction *goods, QAction *service, QAction *goodsList)
{
    const QList<QAction *> adding{goods, service, goodsList};
    if (choice >= 0 && choice < adding.size())
        adding.at(choice)->trigger();
}

// Realigning once after a run of posts is enough.
void DocPositionsSection::mdDetAfterPost()
{
    m_dialog.State().setPositionsChanged(true);
    if (!m_realignQueued) {
        m_realignQueued = true;
        // A zero timer fires when control returns to the event loop, so fifty posts in one loop
        // queue a single RealignGrid. The flag is cleared before realigning so that a later post
        // can queue again, and destroying the section cancels the call.
        QTimer::singleShot(0, this, [this] {
            m_realignQueued = false;
            RealignGrid();
        });
    }
    // Posts made before the dialog is shown leave the selection alone; PositionsLoaded sets it
    // after a load.
    if (m_dialog.Dialog().isVisible() && m_dialog.State().selectsAfterPost())
        SelectFocusedNode();
}

// Runs for each deleted record, so it only sets flags; cursor, selection and widths wait for
// PositionsDeleted.
void DocPositionsSection::mdDetAfterDelete()
{
    m_dialog.State().setPositionsChanged(true);
    m_dialog.State().setTotalsStale(true);
}
