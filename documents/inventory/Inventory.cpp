/*
 * Runs the journal of inventories: a list of documents and, for the current one, its positions,
 * commission and totals, with commands to post it, print it, or make an opening balance or a
 * write-off from it. Opening the list first reloads cdsDocRel, the rows that tie inventories to
 * the documents made from them. HasMadeDoc searches those rows for the list's marks, for posting
 * and before a new document is made. Positions arrive in waybill fields, the counted amount in
 * discount and the real price in nds; CalcDetailFields derives the differences and sums that the
 * columns, row colours and totals read.
 */
#include "documents/inventory/Inventory.h"

#include "documents/inventory/InventoryFigures.h"
#include "documents/inventory/InventoryPrint.h"
#include "documents/inventory/MadeFromInventory.h"
#include "documents/rules/DocTexts.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/DocKinds.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/RowValues.h"
#include "documents/posting/InventoryPosting.h"
#include "documents/rules/DocTotals.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/StripeColor.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/style/TColor.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// The information rows of the chairman and the three members, in the order
// the inspector shows its rows.
const char *const CommissionRows[]{"irKAFullName", "irKAPhone", "irFax", "irKAAdress"};

QString inventoryJournalText(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

// A null value converts to 0 and shows as a formatted zero. The format is read on each call, so a
// changed display setting takes effect the next time the text is asked for.
QString amountText(const QVariant &value)
{
    return formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
}

QString inventoryMoneyText(double value)
{
    return formatNumber(value, CurrentDisplayFormats().PriceFormat);
}

} // namespace

// cdsDocRel has the form as its parent, so Qt deletes it with the form. Only the fixed setup is
// done here; the connection and the position columns wait for DoOpen, and the texts for
// SetCaptions.
TfmInventory::TfmInventory(QWidget *parent) : TfmBaseWBDoc(parent), cdsDocRel(new TdnClientDataSet(this))
{
    setObjectName(QStringLiteral("fmInventory"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pInv_List"));
    // The kind of the opening balance (5) and the write-off (-5) made from the inventory; 0 while none.
    cdsMain->addCalculatedField(QStringLiteral("wbrestmade"), TFieldType::Integer);
    cdsMain->addCalculatedField(QStringLiteral("writeoffmade"), TFieldType::Integer);
    SortByNumberDigits();
    // The filter's partner field serves as a warehouse choice here: cdsMainBeforeOpen sends
    // ListPartner() as wid, and SetCaptions labels the field as the warehouse.
    panFilter->ListWarehouses();
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pWaybillDet_GetInv"));
    // These names must match the fields CalcDetailFields writes, the columns of positionColumns
    // and the two sums taken in GetSummAll.
    for (const char *name : {"diff", "diffsum", "realsum", "booksum"})
        tsPositions->cdsDetail->addCalculatedField(QLatin1StringView(name), TFieldType::Float);
    cdsDocRel->setObjectName(QStringLiteral("cdsDocRel"));
    // Each row links an inventory (pid) to a document made from it, whose kind is in wtype.
    cdsDocRel->setProviderName(QStringLiteral("pInvDoc_RelList"));
    aMakeWriteOff = frameAction(this, "aMakeWriteOff");
    aMakeWriteOff->setIcon(ProgramIcon(piWriteOff));
    aMakeWBRest = frameAction(this, "aMakeWBRest");
    aMakeWBRest->setIcon(ProgramIcon(piOpeningBalance));
    pmMain->addSeparator();
    pmMain->addActions({aMakeWBRest, aMakeWriteOff});
    pmMain->addSeparator();
    // The actions are updated even when makeDocument returned early without making anything.
    connect(aMakeWriteOff, &QAction::triggered, this, [this] {
        runReporting([this] { makeDocument(MadeWriteOff); });
        UpdateActionList();
    });
    connect(aMakeWBRest, &QAction::triggered, this, [this] {
        runReporting([this] { makeDocument(MadeOpeningBalance); });
        UpdateActionList();
    });
    // The phone, fax and address rows stay because GetCommission puts members of the commission in
    // them.
    tsInfo->HideRows({QStringLiteral("irCurr"), QStringLiteral("irEmail"), QStringLiteral("irWWW")});
    panFooter->HideTotal();
    // GetSummAll fills only SummNDS and SummAll, so the labels for the currency total and the sum
    // without VAT have no figure to show.
    tsPositions->lTotalCurr->hide();
    tsPositions->stSummCurr->hide();
    tsPositions->lTotNDSOut->hide();
    tsPositions->stSummDefNoNDS->hide();
    aShowNullBallance->setVisible(false);
    SetStripeColor(*tsPositions->grdDet, fromTColor(TColor(Profile().OddColor)));
    // The title is looked up each time the grid asks, not stored here, so it follows the language
    // in use at that moment.
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = inventoryJournalText(QStringLiteral("frmOptions"), "Inv");
        picture = ProgramIcon(piInventory).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = inventoryJournalText(WaybillTexts, "DocInv");
        picture = ProgramIcon(piInventory).pixmap(16);
    };
}

TfmInventory::~TfmInventory() = default;

const DocKindInfo *TfmInventory::Kind() const
{
    return &DocKindOf(DocKind::Inventory);
}

// The base call comes last: once it opens the list, cdsMainBeforeOpen refreshes cdsDocRel, which
// needs its connection by then, and the position grid already has its columns.
void TfmInventory::DoOpen(const QVariant &param)
{
    cdsDocRel->setConnection(&Connection());
    tsPositions->grdDet->setColumns(positionColumns());
    TfmBaseWBDoc::DoOpen(param);
}

// Starts from the base journal's columns and adapts them: the sum is hidden, the name column shows
// the warehouse, and the two marker columns go in after the first one.
QList<GridColumn> TfmInventory::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // The inner function captures the picture by value because it outlives this call inside the
    // column. Any nonzero kind shows the picture, so both 5 and -5 do; 0 or null leaves the cell
    // without one.
    const auto marker = [](ProgramImage picture) {
        return [picture](const QVariant &made) { return made.toInt() != 0 ? ProgramIcon(picture) : QIcon(); };
    };
    for (GridColumn &column : columns) {
        if (column.name == u"colSummAll")
            column.visible = false;
        if (column.name == u"colName")
            column.fieldName = QStringLiteral("whname");
    }
    // Each marker reads a field of its own: a grid shows one column per field.
    columns.insert(1, {.name = QStringLiteral("colWBRest"), .fieldName = QStringLiteral("wbrestmade"), .tag = 2,
                       .width = 22, .icon = marker(piOpeningBalance)});
    // Position 2 counts on the insert at 1 just above; swapping the two statements would change
    // the order of the columns.
    columns.insert(2, {.name = QStringLiteral("colWriteOff"), .fieldName = QStringLiteral("writeoffmade"), .tag = 2,
                       .width = 22, .icon = marker(piWriteOff)});
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    return columns;
}

// The field names are those of a waybill position with other meanings: amount and price are the
// book figures, discount is the counted amount and nds the real price.
QList<GridColumn> TfmInventory::positionColumns() const
{
    // A null amount shows as a plain 0 that bypasses the amount format, while a null price below
    // leaves its cell blank.
    const auto amount = [](const QVariant &value, int) { return value.isNull() ? QStringLiteral("0") : amountText(value); };
    // Prices keep up to six decimals instead of following the user's price format, which the sums
    // use.
    const auto price = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), QStringLiteral(",0.######"));
    };
    const auto money = [](const QVariant &value, int) { return inventoryMoneyText(value.toDouble()); };
    // A negative difference colours the row red and a positive one blue. Zero or null yields an
    // invalid QColor, which stands for no special colour. The row number must be that of
    // cdsDetail, since the value is read from there.
    const auto colour = [this](int row) {
        const double diff = rowValue(*tsPositions->cdsDetail, row, u"diff").toDouble();
        return diff < 0 ? QColor(Qt::red) : diff > 0 ? QColor(Qt::blue) : QColor();
    };
    QList<GridColumn> columns{
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 220},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .visible = false},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("barcode"), .visible = false},
        {.name = QStringLiteral("colMeasureName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colWHouseName"), .fieldName = QStringLiteral("whname"), .visible = false},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 100, .getText = price},
        {.name = QStringLiteral("colRealAmount"), .fieldName = QStringLiteral("discount"), .width = 80,
         .getText = amount},
        {.name = QStringLiteral("colRealPrice"), .fieldName = QStringLiteral("nds"), .width = 100, .getText = price},
        {.name = QStringLiteral("colDiff"), .fieldName = QStringLiteral("diff"), .width = 80,
         .getText = [](const QVariant &value, int) { return amountText(value); }},
        {.name = QStringLiteral("colDiffSum"), .fieldName = QStringLiteral("diffsum"), .width = 100, .getText = money},
        {.name = QStringLiteral("colSummDef"), .fieldName = QStringLiteral("realsum"), .visible = false,
         .getText = money},
        {.name = QStringLiteral("colSummCurr"), .fieldName = QStringLiteral("booksum"), .visible = false,
         .getText = money},
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
    };
    // Every column gets the same function, so the whole row changes colour and not just the
    // difference cell.
    for (GridColumn &column : columns)
        column.rowTextColor = colour;
    return columns;
}

// ---- the list -------------------------------------------------------------------------

void TfmInventory::cdsMainBeforeOpen()
{
    // The parameters are rebuilt at each opening, so the filter's current values are used and none
    // pile up from the previous one.
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(panFilter->ListPartner());
    // The made documents are asked for with the same dates but without the posted state or the
    // warehouse. The set can therefore cover inventories the list leaves out, which does no harm
    // because rows are matched by pid.
    TParams &made = cdsDocRel->params();
    made.clear();
    made.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    made.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    // This has to finish before the list's own rows arrive: CalcFields looks up each of them in
    // cdsDocRel, and would otherwise mark them from the previous load.
    DSRefresh(cdsDocRel, QStringLiteral("wbillid"), 0, false, true);
}

// Nothing is paid for an inventory (no balance left to pay): only the marks
// of the documents made from it.
void TfmInventory::CalcFields(TDataSet &row)
{
    // An inventory with only a write-off gets wbrestmade 0 and writeoffmade -5, so just the second
    // marker shows in the list.
    const int id = row.fieldByName(u"wbillid")->asInteger();
    row.fieldByName(u"wbrestmade")->setAsInteger(HasMadeDoc(id, MadeOpeningBalance) ? MadeOpeningBalance : 0);
    row.fieldByName(u"writeoffmade")->setAsInteger(HasMadeDoc(id, MadeWriteOff) ? MadeWriteOff : 0);
}

// Scans the loaded rows for the inventory's id; a wtype of 0 accepts a made document of any kind.
// A closed cdsDocRel answers false. The answer is as recent as the last refresh of cdsDocRel, as
// the database is not asked here.
bool TfmInventory::HasMadeDoc(int wbillid, int wtype) const
{
    if (!cdsDocRel->isActive())
        return false;
    const int pid = cdsDocRel->fieldByName(u"pid")->index();
    const int kind = cdsDocRel->fieldByName(u"wtype")->index();
    for (int row = 0; row < cdsDocRel->recordCount(); ++row) {
        if (cdsDocRel->valueAt(row, pid).toInt() == wbillid
            && (wtype == 0 || cdsDocRel->valueAt(row, kind).toInt() == wtype))
            return true;
    }
    return false;
}

void TfmInventory::DoRefresh(int id, int param)
{
    // For this code the id is a warehouse and not an inventory, so it goes to the filter and the
    // base refresh is skipped.
    if (param == fkWarehouses) {
        panFilter->Picked(id);
        UpdateActionList();
        return;
    }
    TfmBaseWBDoc::DoRefresh(id, param);
}

// ---- the current inventory --------------------------------------------------------------

void TfmInventory::RefreshInfo()
{
    // The rows are reused: irPerson carries the warehouse, and irKAgent stays empty because its
    // caption serves as the heading of the commission rows.
    tsInfo->SetValue(QStringLiteral("irPerson"), currentValue(u"whname").toString());
    tsInfo->SetValue(QStringLiteral("irKAgent"), QString());
    GetCommission();
}

void TfmInventory::GetCommission()
{
    // Without a current inventory the id is 0, and QStringList(4) supplies four empty names that
    // clear the previous commission. StoredCommission has to return at least four names, chairman
    // first, since the loop indexes them by role.
    const int id = currentValue(u"wbillid").toInt();
    const QStringList names = id > 0 ? StoredCommission(Connection(), id) : QStringList(4);
    for (int role = 0; role < 4; ++role)
        tsInfo->SetValue(QLatin1StringView(CommissionRows[role]), names[role]);
}

void TfmInventory::CalcDetailFields(TDataSet &row)
{
    // A null count is passed on as no value and not as 0, so the figure functions can tell a
    // position that was not counted from one counted as zero.
    const QVariant counted = row.fieldByName(u"discount")->value();
    const InvPosition pos{.book = row.fieldByName(u"amount")->asFloat(),
                          .bookPrice = row.fieldByName(u"price")->asFloat(),
                          .counted = counted.isNull() ? std::nullopt : std::optional<double>(counted.toDouble()),
                          .realPrice = row.fieldByName(u"nds")->asFloat()};
    row.fieldByName(u"diff")->setAsFloat(InvDiff(pos));
    // The real sum minus the book sum: with 150 real and 200 book the field holds -50, a loss in
    // money. Its sign can differ from that of diff, because the two prices may differ.
    row.fieldByName(u"diffsum")->setAsFloat(InvRealSum(pos) - InvBookSum(pos));
    row.fieldByName(u"realsum")->setAsFloat(InvRealSum(pos));
    row.fieldByName(u"booksum")->setAsFloat(InvBookSum(pos));
}

// The book total stands where the VAT stands in other journals, the real
// total where their grand total does.
DocTotals TfmInventory::GetSummAll()
{
    DocTotals totals;
    const TDataSet &positions = *tsPositions->cdsDetail;
    // While the positions are closed there is nothing to add up, and the totals are returned as
    // constructed.
    if (!positions.isActive())
        return totals;
    // Both sums run over calculated fields, so they rest on CalcDetailFields: positions with book
    // sums of 200 and 50 give a SummNDS of 250.
    totals.SummNDS = positions.sum(u"booksum");
    totals.SummAll = positions.sum(u"realsum");
    return totals;
}

// ---- posting -------------------------------------------------------------------------------

void TfmInventory::DoCheck(int param)
{
    // The last argument says whether any document, of either kind, was made from this inventory.
    // With no current row the id is 0 and the lookup is skipped.
    const int id = currentValue(u"wbillid").toInt();
    PostCurrentInventory(*this, param != 0, id != 0 && HasMadeDoc(id));
}

// ---- printing ------------------------------------------------------------------------------

// The count sheet of the current inventory, as its dialog prints it.
void TfmInventory::DoPrint(int)
{
    if (const int id = currentValue(u"wbillid").toInt(); id != 0)
        PrintStoredInventory(Connection(), id);
}

// ---- documents made from an inventory ---------------------------------------------------

void TfmInventory::makeDocument(int wtype)
{
    // Works on the current row, which is why UpdateActionList enables the commands only for a
    // single selected inventory.
    const int id = currentValue(u"wbillid").toInt();
    if (id == 0)
        return;
    // One inventory yields at most one document of each kind as far as the loaded rows show; an
    // opening balance does not stand in the way of a write-off.
    if (HasMadeDoc(id, wtype)) {
        ShowMessageDlg(inventoryJournalText(InventoryTexts, wtype == MadeWriteOff ? "WriteOffExist" : "WBRestExist"), mdkError, mdbOk);
        return;
    }
    const MadeFromInventory request{.wtype = wtype,
                                    .invId = id,
                                    .invNum = currentValue(u"num").toString(),
                                    .wid = currentValue(u"wid").toInt(),
                                    .onDate = OnDate};
    // A false result leaves the list as it is. After success the list is refreshed, which reloads
    // cdsDocRel and so brings up the new marker, and the journal of the made document is told to
    // refresh as well.
    if (MakeFromInventory(request, Connection())) {
        aRefresh->trigger();
        RefreshFun(wtype == MadeWriteOff ? QStringLiteral("TfmWriteOff") : QStringLiteral("TfmWBRest"), 0);
    }
}

// ---- actions and captions --------------------------------------------------------------

void TfmInventory::UpdateActionList()
{
    aPatternInsert->setEnabled(false);
    TfmBaseWBDoc::UpdateActionList();
    // Repeated after the base update, which may set this action by its own rules; the last call
    // decides.
    aPatternInsert->setEnabled(false);
    // The selection and the current row are separate things in a view, so both are checked:
    // exactly one row selected, and the current inventory posted. With two posted inventories
    // selected, both commands are off.
    const bool one = cdsMain->isActive() && !cdsMain->isEmpty()
                     && grdMain->selectionModel()->selectedRows().size() == 1 && IsCurrentPosted();
    EnableFormCommand(*aMakeWBRest, one, MadeFromInventoryEditor(MadeOpeningBalance));
    EnableFormCommand(*aMakeWriteOff, one, MadeFromInventoryEditor(MadeWriteOff));
}

void TfmInventory::SetCaptions()
{
    // An inventory has no partner: the third field is its warehouse.
    FindFields = {{inventoryJournalText(WaybillTexts, "FiltNum"), QStringLiteral("num"), 1},
                  {inventoryJournalText(WaybillTexts, "FiltDate"), QStringLiteral("ondate"), 2},
                  {inventoryJournalText(WaybillTexts, "WHouse"), QStringLiteral("whname"), 3}};
    // The search fields are set before the base call so that it finds them filled; the captions
    // follow it so that the inventory's texts replace any the base has set.
    TfmBaseWBDoc::SetCaptions();
    const QString title = inventoryJournalText(InventoryTexts, "TitleInv");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    pcMain->setTabText(pgInfo, inventoryJournalText(InventoryTexts, "ActInfo"));
    panFilter->lKAgent->setText(inventoryJournalText(WaybillTexts, "WHouse"));
    panFilter->btnKagent->setToolTip(inventoryJournalText(WaybillTexts, "WHouseRef"));
    const auto caption = [](GridView *grid, const char *column, const QString &text) {
        grid->setColumnCaption(QLatin1StringView(column), text);
    };
    GridView *positions = tsPositions->grdDet;
    caption(grdMain, "colName", inventoryJournalText(WaybillTexts, "WHouse"));
    caption(grdMain, "colWriteOff", inventoryJournalText(InventoryTexts, "WriteOffDoc"));
    caption(grdMain, "colWBRest", inventoryJournalText(InventoryTexts, "WBRestDoc"));
    caption(grdMain, "colNumEx", inventoryJournalText(WaybillTexts, "Num"));
    for (const auto &[column, key] : {std::pair{"colDiff", "Diff"}, {"colRealAmount", "RealAmount"},
                                       {"colAmount", "Amount"}, {"colRealPrice", "RealPrice"},
                                       {"colDiffSum", "DiffSum"}})
        caption(positions, column, inventoryJournalText(InventoryTexts, key));
    caption(positions, "colPrice", inventoryJournalText(InventoryTexts, "CalcPrice") + QStringLiteral(" (") + inventoryJournalText(InventoryTexts, "AvgPrice") + u')');
    caption(positions, "colSummDef", inventoryJournalText(InventoryTexts, "RealSum"));
    caption(positions, "colSummCurr", inventoryJournalText(InventoryTexts, "Sum"));
    tsInfo->SetCaption(QStringLiteral("irPerson"), inventoryJournalText(WaybillTexts, "WHouse"));
    tsInfo->SetCaption(QStringLiteral("irKAgent"), inventoryJournalText(InventoryTexts, "Comission"));
    const char *const memberKeys[]{"Chairman", "Person1", "Person2", "Person3"};
    // memberKeys and CommissionRows are matched by index, so both must keep the order chairman,
    // then members one to three, that GetCommission uses for the names.
    for (int role = 0; role < 4; ++role)
        tsInfo->SetCaption(QLatin1StringView(CommissionRows[role]), inventoryJournalText(InventoryTexts, memberKeys[role]));
    const QString base = Profile().BaseCurrShortName;
    // These labels must agree with GetSummAll: lTot names the real total held in SummAll, and
    // lTotNDS the book total held in SummNDS.
    tsPositions->lTot->setText(inventoryJournalText(InventoryTexts, "RealSum") + QStringLiteral(" (") + base + QStringLiteral("):"));
    tsPositions->lTotNDS->setText(inventoryJournalText(InventoryTexts, "Sum") + QStringLiteral(" (") + base + QStringLiteral("):"));
    aMakeWBRest->setText(inventoryJournalText(InventoryTexts, "MakeWBRest"));
    aMakeWriteOff->setText(inventoryJournalText(InventoryTexts, "MakeWriteOff"));
}
