/*
 * Adds picking to a TfmWMat stock view by routing the view's signals, actions, drops and key
 * presses to the handlers here. StockPickMode decides the path. In the list modes chosen main rows
 * are priced and appended to the pick list, where they can be edited or removed. Otherwise a
 * warehouse, batch or ordered position goes into the frame's PickResult and WMSelectItem announces
 * it. The frame fetches the outcome through PickAnswer. The handlers share the frame's data sets,
 * whose current records they read and move, so several of them save or restore the position.
 */
#include "catalog/stock/pick/WMatPicker.h"

#include "catalog/stock/WMat.h"
#include "catalog/stock/WMatText.h"
#include "catalog/stock/pick/FinalPrice.h"
#include "catalog/stock/pick/PickChoiceDelegate.h"
#include "catalog/stock/pick/PickTypes.h"
#include "catalog/stock/pick/StockRowDrag.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QActionGroup>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QAbstractItemDelegate>
#include <cmath>
#include <optional>

namespace {

using WMatText::text;
using WMatText::langText;
using WMatText::currentInt;
// The profile's document type whose default amount a picked row starts with.
constexpr int OutgoingWaybillDocType = 2;
// What is free below this is rounding left over, not stock.
constexpr double NothingFree = 0.000001;

} // namespace

// The frame is the parent and so deletes the picker. The list keeps the data sets as they are now,
// so the frame must have made them before its extensions are added and must not replace them
// later. The list is created before the signals are connected, so that no handler meets it without
// its fields.
WMatPicker::WMatPicker(TfmWMat &frame)
    : QObject(&frame), m_frame(frame), m_list(*frame.mdMats, frame.cdsPriceTypes.get(), frame.cdsWH.get())
{
    setObjectName(QStringLiteral("WMatPicker"));
    m_list.create();
    // This call does not go through run(), so an exception thrown while the caller takes the
    // answer reaches whoever asked for it.
    m_frame.PickAnswer = [this](IPickCaller *caller, int frameKind) { return answer(caller, frameKind); };
    connect(&m_frame, &TfmWMat::ShownInPicker, this, [this] { run([this] { setUp(); }); });
    connect(&m_frame, &TfmWMat::MainRowActivated, this,
            [this](bool byEnter) { run([this, byEnter] { mainRowActivated(byEnter); }); });
    connect(&m_frame, &TfmWMat::FoundForPickList, this, [this] { run([this] { AddMatToDoc(); }); });
    connect(m_frame.aMatsDel, &QAction::triggered, this, [this] { run([this] { DeleteChosen(); }); });
    connect(m_frame.aMatsSelectAll, &QAction::triggered, m_frame.grdMats, &QAbstractItemView::selectAll);
    connect(m_frame.grdWHouse, &QAbstractItemView::doubleClicked, this, [this] { run([this] { warehouseChosen(); }); });
    connect(m_frame.grdPrice, &QAbstractItemView::clicked, this, [this] { run([this] { batchChosen(false); }); });
    connect(m_frame.grdPrice, &QAbstractItemView::doubleClicked, this, [this] { run([this] { batchChosen(true); }); });
    connect(m_frame.grdOrdered, &QAbstractItemView::doubleClicked, this, [this] { run([this] { orderedChosen(); }); });
    m_frame.grdMats->installEventFilter(this);
    m_frame.grdPrice->installEventFilter(this);
}

// Repeated calls do nothing. A second extension would give each frame two pickers, and every pick
// would be handled twice.
void WMatPicker::Register()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    TfmWMat::AddExtension([](TfmWMat &frame) { new WMatPicker(frame); });
}

// Exceptions must not leave a slot or event handler, as Qt does not carry them through its event
// loop, so an error ends here as a message. Work done before it stays: if pricing the third of
// five rows fails, the first two are already on the pick list.
void WMatPicker::run(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// ---- set-up in a picker window ----------------------------------------------------

void WMatPicker::setUp()
{
    TdnPageControl &pages = *m_frame.pcMain;
    if (m_frame.StockPickMode == spmNone) {
        pages.setCurrentWidget(m_frame.tsWHouse);
    } else if (m_frame.StockPickMode == spmMovementPosition) {
        pages.setCurrentWidget(m_frame.tsPrice);
        // Hiding the warehouse page also steers enterOnMainRow, which goes by the pages that are
        // visible and so takes Enter to the batches in this mode.
        pages.setTabVisible(pages.indexOf(m_frame.tsWHouse), false);
    } else if (isListPickMode(m_frame.StockPickMode)) {
        setUpListModes();
    }
}

// The order matters. The columns must exist before allowEditing looks up their sections, and the
// current price type and the loaded price types are both needed by the menu, which ticks the
// matching entry. The choice delegates may be made before the warehouses are loaded, since they
// read their data set when an editor opens. WHCount is taken after the refresh, as AddMatToDoc
// relies on it.
void WMatPicker::setUpListModes()
{
    TdnPageControl &pages = *m_frame.pcMain;
    for (QWidget *page : {m_frame.tsPrice, m_frame.tsOrdered, m_frame.tsMC})
        pages.setTabVisible(pages.indexOf(page), false);
    pages.setTabVisible(pages.indexOf(m_frame.tsAdd), true);
    // Moving the tab changes the pages' indexes, so a page is looked up by its widget rather than
    // by an index kept from before.
    pages.tabBar()->moveTab(pages.indexOf(m_frame.tsAdd), 0);
    pages.setCurrentWidget(m_frame.tsAdd);
    m_frame.CurPTypeID = m_frame.DocPickContext.ptypeid;
    showPickColumns();
    allowEditing();
    openPriceTypes();
    buildPriceTypeMenu();
    DSRefresh(m_frame.cdsWH.get(), QStringLiteral("wid"), 0, true, true);
    m_frame.WHCount = m_frame.cdsWH->recordCount();
    allowDragging();
    m_frame.UpdateActionList();
}

// Main rows dropped on the pick list are added to it; pick rows dropped on
// the main list are taken off it.
void WMatPicker::allowDragging()
{
    // The handlers are children of their grids and live as long as those, so a repeated set-up
    // must not add a second pair.
    if (m_dragging)
        return;
    m_dragging = true;
    // The first grid takes the drop and the second is where the rows come from, so the callback
    // works on the chosen rows of the second grid.
    new StockRowDrag(*m_frame.grdMats, *m_frame.grdMain, m_frame.FrameKind, [this] { run([this] { AddMatToDoc(); }); });
    new StockRowDrag(*m_frame.grdMain, *m_frame.grdMats, m_frame.FrameKind, [this] { run([this] { DeleteChosen(); }); });
}

void WMatPicker::showPickColumns()
{
    TdnDBGrid &grid = *m_frame.grdMats;
    // A null amount or price shows as an empty cell, not as a formatted zero.
    const auto amount = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
    };
    const auto price = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
    };
    // Only sales and invoices are priced here; elsewhere the price columns are not offered.
    const bool priced = isPricedPickMode(m_frame.StockPickMode);
    const int priceTag = priced ? 1 : 0;
    // The number column is bound to posid but shows the row's place in the list. With rows 1, 2
    // and 3, deleting the second makes the third show 2 while its posid stays 3, so the shown
    // number must not be used to find a row.
    grid.setColumns({
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("posid"), .tag = 2, .width = 40,
         .getText = [](const QVariant &, int row) { return row < 0 ? QString() : QString::number(row + 1); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 220},
        {.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("whname"), .width = 110},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colMsrName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colPTypeName"), .fieldName = QStringLiteral("ptypename"), .tag = priceTag,
         .visible = priced, .width = 100},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .tag = priceTag, .visible = priced,
         .width = 90, .getText = price},
        {.name = QStringLiteral("colSumm"), .fieldName = QStringLiteral("summ"), .tag = priceTag, .visible = priced,
         .width = 90, .getText = price},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 100},
    });
    grid.setColumnCaption(QStringLiteral("colNum"), text("PickNum"));
    grid.setColumnCaption(QStringLiteral("colName"), text("Name"));
    grid.setColumnCaption(QStringLiteral("colWHName"), text("PickWH"));
    grid.setColumnCaption(QStringLiteral("colAmount"), text("PickAmount"));
    grid.setColumnCaption(QStringLiteral("colMsrName"), text("Measure"));
    grid.setColumnCaption(QStringLiteral("colSumm"), text("PickSumm"));
    grid.setColumnCaption(QStringLiteral("colArtikul"), text("Artikul"));
    grid.setColumnCaption(QStringLiteral("colPrice"), langText("fmWaybill", "Price") + QStringLiteral(", ") +
                                                          m_frame.DocPickContext.currencyShortName);
    grid.setColumnCaption(QStringLiteral("colPTypeName"), langText("fmWMat", "CurrPT"));
    grid.FitColumn(QStringLiteral("colName"));
}

// The amount of a pick row can be typed, and its price in the priced modes: a
// typed price makes the row priced by hand.
void WMatPicker::allowEditing()
{
    QStringList typed{QStringLiteral("amount")};
    TdnDBGrid &grid = *m_frame.grdMats;
    const bool priced = isPricedPickMode(m_frame.StockPickMode);
    if (priced) {
        // The two name fields are opened so that their cells accept an editor. The chosen name
        // itself is not written by that editor: the delegate hands over a key, and the list looks
        // the name up again from it.
        typed << QStringLiteral("price") << QStringLiteral("ptypename") << QStringLiteral("whname");
        makeChoiceDelegates();
    }
    // A null delegate puts the column back on the grid's general one, which matters when a priced
    // set-up is followed by one that is not priced.
    grid.setItemDelegateForColumn(grid.sectionOf(QStringLiteral("colPTypeName")),
                                  priced ? m_priceTypeChoice : nullptr);
    grid.setItemDelegateForColumn(grid.sectionOf(QStringLiteral("colWHName")), priced ? m_warehouseChoice : nullptr);
    m_list.setTypedFields(typed);
    grid.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
    // Connected after the grid's own handler, which has written the value by now.
    disconnect(m_commitWatch);
    // This watches the grid's general delegate alone; choices of price type and warehouse come
    // through their own delegates and callbacks. The old connection is dropped first, so that a
    // repeated set-up does not handle one commit twice.
    m_commitWatch = connect(grid.itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        const int column = m_frame.grdMats->currentIndex().column();
        if (column == m_frame.grdMats->sectionOf(QStringLiteral("colPrice")))
            run([this] { pricedByHand(); });
        else if (column == m_frame.grdMats->sectionOf(QStringLiteral("colAmount")))
            m_frame.grdMain->setFocus();  // ready for the next item
    });
}

// Both delegates are made together, so testing one is enough. They refer to the frame's data sets
// rather than copying them, and a later refresh shows up in the next editor that opens.
void WMatPicker::makeChoiceDelegates()
{
    if (m_priceTypeChoice)
        return;
    m_priceTypeChoice = new PickChoiceDelegate(
        *m_frame.cdsPriceTypes, QStringLiteral("ptypeid"), QStringLiteral("name"),
        [this](const QModelIndex &cell, int ptypeid) { run([this, cell, ptypeid] { priceTypeChosen(cell, ptypeid); }); },
        this);
    m_warehouseChoice = new PickChoiceDelegate(
        *m_frame.cdsWH, QStringLiteral("wid"), QStringLiteral("name"),
        [this](const QModelIndex &cell, int wid) { run([this, cell, wid] { m_list.setWarehouse(posidOf(cell), wid); }); },
        this);
}

bool WMatPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
    if (!enter)
        return false;
    // Enter on a batch does the same as a double click. Returning true keeps the grid from acting
    // on the key as well.
    if (watched == m_frame.grdPrice && m_frame.IsPickerWindow()) {
        run([this] { batchChosen(true); });
        return true;
    }
    if (m_frame.grdMats->currentIndex().column() != m_frame.grdMats->sectionOf(QStringLiteral("colAmount")))
        return false;
    // The same step back to the main list as after a typed amount, for a user who accepts the
    // default amount without editing it.
    m_frame.grdMain->setFocus();
    return true;
}

// Goes from the view's cell to the data set's row, whose order may differ from the view's. A cell
// without a record gives 0, which matches no row because numbering starts at 1, so the list's
// methods then change nothing.
int WMatPicker::posidOf(const QModelIndex &cell) const
{
    const auto *rows = dynamic_cast<const DataSetRows *>(cell.model());
    const int row = rows ? rows->dataSetRow(cell) : -1;
    if (row < 0)
        return 0;
    // The field is read from this row while the reader lives, so it must stay in scope until the
    // value is returned.
    const TDataSet::RowReader reader(*m_frame.mdMats, row);
    return m_frame.mdMats->fieldByName(u"posid")->asInteger();
}

// Another price type reprices the row; the by-hand entry clears its price and
// lets the user type one.
void WMatPicker::priceTypeChosen(const QModelIndex &cell, int ptypeid)
{
    const int posid = posidOf(cell);
    TMemoryDataSet &picked = *m_frame.mdMats;
    // locate also makes the row current, which the reading of matid below depends on. Choosing the
    // type the row already has ends here, so picking the by-hand entry again does not wipe a price
    // already typed.
    if (!picked.locate(QStringLiteral("posid"), {posid}) || picked.fieldByName(u"ptypeid")->asInteger() == ptypeid)
        return;
    double price = 0;
    // Type 0 is the by-hand entry; it has no price to look up and starts from 0.
    if (ptypeid != 0) {
        ServerPriceLookups lookups(m_frame.Connection());
        price = GetFinalPrice(lookups, FinalPriceSettings::fromProfile(), m_frame.DocPickContext,
                              picked.fieldByName(u"matid")->asInteger(), ptypeid)
                    .price;
    }
    m_list.setPrice(posid, ptypeid, price);
    if (ptypeid != 0)
        return;
    // The grid is the timer's context, so the call is dropped if the grid is destroyed before the
    // event loop reaches it.
    const QModelIndex priceCell = cell.siblingAtColumn(m_frame.grdMats->sectionOf(QStringLiteral("colPrice")));
    // Once the choice's own editor has closed.
    QTimer::singleShot(0, m_frame.grdMats, [grid = m_frame.grdMats, priceCell] {
        grid->setCurrentIndex(priceCell);
        grid->edit(priceCell);
    });
}

// The typed price is already in the current record, so a row of type 0 needs nothing more. For
// other types the same price is written back with type 0, which also changes the shown type name;
// without it the row would still claim the price type it no longer follows.
void WMatPicker::pricedByHand()
{
    TMemoryDataSet &picked = *m_frame.mdMats;
    if (picked.isEmpty() || picked.fieldByName(u"ptypeid")->asInteger() == 0)
        return;
    m_list.setPrice(picked.fieldByName(u"posid")->asInteger(), 0, picked.fieldByName(u"price")->asFloat());
}

// The price types with the by-hand entry, which the list's rows may name.
void WMatPicker::openPriceTypes()
{
    TdnClientDataSet &types = *m_frame.cdsPriceTypes;
    DSRefresh(&types, QStringLiteral("ptypeid"), 0, true, true);
    // Appended after the refresh, so that it joins the loaded types. Its key 0 is the one setPrice
    // stores for a row priced by hand, which lets the name lookup find this entry's text.
    types.append();
    types.fieldByName(u"ptypeid")->setAsInteger(0);
    types.fieldByName(u"name")->setValue(text("Manual"));
    types.fieldByName(u"pname")->setValue(QStringLiteral("DUMMY"));
    types.fieldByName(u"onvalue")->setAsFloat(0);
    types.fieldByName(u"num")->setAsInteger(0);
    types.fieldByName(u"def")->setAsInteger(0);
    types.fieldByName(u"extratype")->setAsInteger(0);
    types.fieldByName(u"pptypeid")->setAsInteger(0);
    types.post();
}

void WMatPicker::buildPriceTypeMenu()
{
    QMenu &menu = *m_frame.itmDefPT;
    menu.clear();
    auto *group = new QActionGroup(&menu);
    TdnClientDataSet &types = *m_frame.cdsPriceTypes;
    for (int row = 0; row < types.recordCount(); ++row) {
        const TDataSet::RowReader reader(types, row);
        const int ptypeid = types.fieldByName(u"ptypeid")->asInteger();
        // Leaves out the by-hand entry: the menu's type is used to look up prices for added rows,
        // and that entry has none.
        if (ptypeid <= 0)
            continue;
        QAction *item = menu.addAction(types.fieldByName(u"name")->asString());
        item->setObjectName(QStringLiteral("itmPT%1").arg(ptypeid));
        item->setCheckable(true);
        item->setChecked(ptypeid == m_frame.CurPTypeID);
        item->setActionGroup(group);
        // The key is captured by value, because the reader moves on to other rows long before the
        // item is triggered.
        connect(item, &QAction::triggered, this, [this, ptypeid] { run([this, ptypeid] { ChoosePriceType(ptypeid); }); });
        if (item->isChecked())
            menu.setTitle(text("CurrPT") + QStringLiteral(": ") + item->text());
    }
}

// The new type applies to rows added from now on whatever the answer. Yes also reprices the rows
// already picked, including those priced by hand, hence the question.
void WMatPicker::ChoosePriceType(int ptypeid)
{
    m_frame.CurPTypeID = ptypeid;
    const QVariant name = m_frame.cdsPriceTypes->lookup(QStringLiteral("ptypeid"), {ptypeid}, QStringLiteral("name"));
    m_frame.itmDefPT->setTitle(text("CurrPT") + QStringLiteral(": ") + name.toString());
    if (ShowMessageDlg(text("SetPTForAll").arg(name.toString()), mdkWarning, mdbYes | mdbNo) == mrYes)
        SetPTForAll();
}

// ---- the pick list ------------------------------------------------------------------

void WMatPicker::AddMatToDoc()
{
    if (!isListPickMode(m_frame.StockPickMode))
        return;
    // With several warehouses and none chosen it is unclear where the goods come from, so nothing
    // is added; a customer order is exempt. With a single warehouse the default below stands in.
    if (m_frame.StockPickMode != spmCustomerOrder && m_frame.FrameWID == 0 && m_frame.WHCount > 1) {
        ShowMessageDlg(text("SelectWHErr"), mdkError, mdbOk);
        return;
    }
    const QList<int> rows = TfmWMat::SelectedRows(*m_frame.grdMain);
    TdnClientDataSet &view = *m_frame.cdsView;
    TMemoryDataSet &picked = *m_frame.mdMats;
    ServerPriceLookups lookups(m_frame.Connection());
    const FinalPriceSettings settings = FinalPriceSettings::fromProfile();
    // For example, a FrameWID of 3 gives 3, while 0 gives the warehouse marked as default, or 0 if
    // none is marked.
    const int wid = m_frame.FrameWID >= 1 ? m_frame.FrameWID : defaultWarehouse();
    const double amount = Profile().docSettings(OutgoingWaybillDocType).DefAmount;
    {
        // The block ends the progress display and lets the grid follow the data set again before
        // the column is fitted and the new last row is looked for.
        ProgressScope progress(langText("Common", "Executing"), int(rows.size()));
        const ControlsDisabled frozen(picked);
        for (int row : rows) {
            PickList::Row added;
            {
                // The values are copied while the reader holds the main list's row; pricing and
                // appending then work from the copy.
                const TDataSet::RowReader reader(view, row);
                added.matid = view.fieldByName(u"MATID")->asInteger();
                added.name = view.fieldByName(u"MATNAME")->asString();
                added.artikul = view.fieldByName(u"ARTIKUL")->asString();
                added.msrname = view.fieldByName(u"MSRNAME")->asString();
                added.producer = view.fieldByName(u"PRODUCER")->asString();
                added.barcode = view.fieldByName(u"BARCODE")->asString();
            }
            progress.step(added.name);
            // Prices are looked up row by row under the same settings, read once before the loop,
            // so one run prices its rows alike.
            const FinalPrice price =
                GetFinalPrice(lookups, settings, m_frame.DocPickContext, added.matid, m_frame.CurPTypeID);
            added.ptypeid = m_frame.CurPTypeID;
            added.amount = amount;
            added.wid = wid;
            added.price = price.price;
            added.fullprice = price.fullPrice;
            added.discount = price.discount;
            added.nds = price.nds;
            m_list.append(added);
        }
    }
    m_frame.grdMats->FitColumn(QStringLiteral("colName"));
    showPage(m_frame.tsAdd);
    picked.last();
    m_frame.UpdateActionList();
    focusAmountOfLastRow();
}

// Typing starts the amount's edit: an editor left open would take the cursor
// of the rows added next.
void WMatPicker::focusAmountOfLastRow()
{
    TdnDBGrid &grid = *m_frame.grdMats;
    // On an empty grid the row is -1 and the index invalid, and the focus stays where it is.
    const QModelIndex amount =
        grid.model()->index(grid.model()->rowCount() - 1, grid.sectionOf(QStringLiteral("colAmount")));
    if (!amount.isValid())
        return;
    grid.setFocus();
    grid.selectionModel()->setCurrentIndex(amount, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives 0 when the warehouses are not open or none has its default flag set to 1; AddMatToDoc
// stores that 0 as it is.
int WMatPicker::defaultWarehouse() const
{
    if (!m_frame.cdsWH->isActive())
        return 0;
    const QVariant wid = m_frame.cdsWH->lookup(QStringLiteral("def"), {1}, QStringLiteral("wid"));
    return wid.isNull() ? 0 : wid.toInt();
}

void WMatPicker::SetPTForAll()
{
    TMemoryDataSet &picked = *m_frame.mdMats;
    ServerPriceLookups lookups(m_frame.Connection());
    const FinalPriceSettings settings = FinalPriceSettings::fromProfile();
    // The keys are collected first, because setPrice moves the cursor and must not run while the
    // rows are being walked.
    QList<std::pair<int, int>> rows;  // posid, matid
    for (int row = 0; row < picked.recordCount(); ++row) {
        const TDataSet::RowReader reader(picked, row);
        rows.append({picked.fieldByName(u"posid")->asInteger(), picked.fieldByName(u"matid")->asInteger()});
    }
    const int current = currentInt(picked, u"posid");
    ProgressScope progress(text("DefiningPrices") + QStringLiteral("..."), int(rows.size()));
    picked.disableControls();
    // Runs on an exception from pricing too. The former row is found again before the controls are
    // enabled, so the grid does not jump to the row repriced last.
    const auto restore = qScopeGuard([&] {
        picked.locate(QStringLiteral("posid"), {current});
        picked.enableControls();
    });
    for (const auto &[posid, matid] : rows) {
        const double price =
            GetFinalPrice(lookups, settings, m_frame.DocPickContext, matid, m_frame.CurPTypeID).price;
        m_list.setPrice(posid, m_frame.CurPTypeID, price);
        progress.step();
    }
}

void WMatPicker::DeleteChosen()
{
    TMemoryDataSet &picked = *m_frame.mdMats;
    QList<int> posids;
    // Row numbers become posids before anything is deleted. With rows 1 and 2 chosen, removing row
    // 1 turns row 2 into row 1, and a stored row number would then hit the wrong record.
    for (int row : TfmWMat::SelectedRows(*m_frame.grdMats)) {
        const TDataSet::RowReader reader(picked, row);
        posids << picked.fieldByName(u"posid")->asInteger();
    }
    {
        // The pick list removes them at once: the steps cannot be counted.
        std::optional<ProgressScope> progress;
        if (posids.size() > 1)
            progress.emplace(langText("Common", "Deleting"), ProgressScope::Uncounted);
        const ControlsDisabled frozen(picked);
        m_list.remove(posids);
    }
    TdnDBGrid &grid = *m_frame.grdMats;
    grid.clearSelection();
    // Deletion leaves the grid with a current cell but, after the clearing, no chosen row. The
    // current row is chosen so that a further delete or drag has something to work on.
    if (grid.currentIndex().isValid())
        grid.selectionModel()->select(grid.currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_frame.UpdateActionList();
}

// ---- single picks ---------------------------------------------------------------------

void WMatPicker::mainRowActivated(bool byEnter)
{
    if (!m_frame.IsPickerWindow())
        return;
    // The list modes treat Enter and double click alike. In the single modes Enter may first lead
    // to a detail grid, while a double click tries to pick at once.
    if (isListPickMode(m_frame.StockPickMode)) {
        AddMatToDoc();
        return;
    }
    if (byEnter) {
        enterOnMainRow();
        return;
    }
    const bool warehousesShown = m_frame.pcMain->isTabVisible(m_frame.pcMain->indexOf(m_frame.tsWHouse));
    if (m_frame.StockPickMode == spmNone && warehousesShown)
        pickFromWarehouses();
    else
        pickFromBatches();
}

// The pages are marked stale before the refresh so that the details are loaded for the new page.
// Callers read that page's data set right afterwards, so this must come first.
void WMatPicker::showPage(QWidget *page)
{
    m_frame.pcMain->setCurrentWidget(page);
    m_frame.MarkPagesStale();
    m_frame.RefreshDetail();
}

void WMatPicker::pickFromWarehouses()
{
    showPage(m_frame.tsWHouse);
    // With more than one warehouse the user has to choose on the page just shown, and
    // warehouseChosen finishes the pick.
    if (!m_frame.SingleWH)
        return;
    const int matID = m_frame.CurrentMatID();
    m_frame.CurrentID = matID;
    const int wid = currentInt(*m_frame.cdsWHouse, u"WID");
    // The position is 0 because no particular batch is meant. The frame's warehouse stands in when
    // the detail list names none.
    m_frame.PickResult = {0, matID, wid != 0 ? wid : m_frame.FrameWID};
    const StockRowFigures figures = m_frame.CurrentFigures();
    // The difference is compared with a small limit because fractions leave residues: 0.1 + 0.2
    // less 0.3 is about 0.00000000000000006, not 0.
    if (std::abs(figures.remain - figures.reserved) < NothingFree) {
        // Nothing in stock: the order that will bring the goods.
        showPage(m_frame.tsOrdered);
        m_frame.PickResult.PosID = currentInt(*m_frame.cdsOrdered, u"POSID");
        m_frame.PickResult.WID = currentInt(*m_frame.cdsOrdered, u"WID");
    }
    m_frame.FreeTotal = figures.freeTotal;
    if (m_frame.FreeTotal > 0)
        selectItem();
}

void WMatPicker::pickFromBatches()
{
    showPage(m_frame.tsPrice);
    TdnClientDataSet &batches = *m_frame.cdsPrice;
    const int posid = currentInt(batches, u"POSID");
    m_frame.CurrentID = posid;
    // A batch is named only when there is no other: one batch with POSID 7 gives 7, three batches
    // give 0. The warehouse is the current batch's in both cases.
    m_frame.PickResult = {batches.recordCount() == 1 ? posid : 0, m_frame.CurrentMatID(), currentInt(batches, u"WID")};
    m_frame.FreeTotal = m_frame.CurrentFigures().freeTotal;
    if (m_frame.FreeTotal > 0)
        selectItem();
}

// Opens the first visible page of warehouses or batches. A single entry there is taken at once;
// otherwise the focus moves to the grid for the user to choose. If neither page is visible,
// nothing happens.
void WMatPicker::enterOnMainRow()
{
    TdnPageControl &pages = *m_frame.pcMain;
    if (pages.isTabVisible(pages.indexOf(m_frame.tsWHouse))) {
        showPage(m_frame.tsWHouse);
        if (m_frame.SingleWH)
            warehouseChosen();
        else
            m_frame.grdWHouse->setFocus();
    } else if (pages.isTabVisible(pages.indexOf(m_frame.tsPrice))) {
        showPage(m_frame.tsPrice);
        if (m_frame.cdsPrice->recordCount() == 1)
            batchChosen(true);
        else
            m_frame.grdPrice->setFocus();
    }
}

void WMatPicker::warehouseChosen()
{
    if (!m_frame.IsPickerWindow())
        return;
    const int wid = currentInt(*m_frame.cdsWHouse, u"WID");
    if (m_frame.StockPickMode == spmNone) {
        m_frame.PickResult.WID = wid;
        m_frame.PickResult.MatID = m_frame.CurrentMatID();
        selectItem();
    } else if (m_frame.StockPickMode == spmOutgoingWaybill || m_frame.StockPickMode == spmCustomerInvoice) {
        // In these two list modes a warehouse is not a pick but a change of view: the main list is
        // reloaded for it and the pick list page comes back. The former warehouse is saved before
        // FrameWID is overwritten, because the signal carries both.
        const int previous = m_frame.FrameWID;
        emit m_frame.WMSetTreeItem(wid, previous);
        m_frame.FrameWID = wid;
        m_frame.DoRefresh(0, 0);
        m_frame.pcMain->setCurrentWidget(m_frame.tsAdd);
    }
}

// A single click fills the result without announcing it, so the frame has a current choice; a
// double click or Enter also announces it. The user pointed at this batch, so its position is
// passed on however many there are.
void WMatPicker::batchChosen(bool select)
{
    if (!m_frame.IsPickerWindow())
        return;
    const TdnClientDataSet &batches = *m_frame.cdsPrice;
    m_frame.CurrentID = currentInt(batches, u"POSID");
    m_frame.PickResult = {m_frame.CurrentID, m_frame.CurrentMatID(), currentInt(batches, u"WID")};
    if (select)
        selectItem();
}

void WMatPicker::orderedChosen()
{
    if (!m_frame.IsPickerWindow())
        return;
    const TdnClientDataSet &ordered = *m_frame.cdsOrdered;
    m_frame.CurrentID = currentInt(ordered, u"POSID");
    m_frame.PickResult = {m_frame.CurrentID, m_frame.CurrentMatID(), currentInt(ordered, u"WID")};
    // PickResult must be complete by now, since the signal may lead straight to answer().
    selectItem();
}

void WMatPicker::selectItem()
{
    emit m_frame.WMSelectItem();
}

// ---- the answer --------------------------------------------------------------------------

bool WMatPicker::answer(IPickCaller *caller, int frameKind)
{
    // Without a caller there is nobody to answer, and false says so. In the list modes the caller
    // gets a plain pointer to the frame's own data set, not a copy, so it must take over the rows
    // while the frame still exists.
    if (!caller)
        return false;
    if (isListPickMode(m_frame.StockPickMode))
        caller->WMStockPickList(m_frame.mdMats.get(), frameKind);
    else
        caller->WMPickResult(m_frame.PickResult, frameKind);
    return true;
}
