/*
 * Adapts the common waybill journal to returns from customers. The constructor names the providers
 * of the list and of the positions and reshapes the position columns; the overrides then supply
 * the search, totals, posting and captions of this kind of document. Columns are declared in one
 * place and captioned in another, matched by name alone, so a column renamed in ListColumns or
 * adaptPositionColumns must be renamed in SetCaptions too.
 */
#include "documents/returnin/WBReturnIn.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/RowValues.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "documents/rules/DocTotals.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"

namespace {

// Marks the serial number entry among the search fields: SetCaptions offers it and DoFind
// recognises it.
const QString SerialField = QStringLiteral("serialno");

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

QString returnWaybillText(const char *key)
{
    return lang("fmWaybill", key);
}

} // namespace

TfmWBReturnIn::TfmWBReturnIn(QWidget *parent) : TfmBaseWBDoc(parent), cdsFind(new TdnClientDataSet(this))
{
    cdsFind->setObjectName(QStringLiteral("cdsFind"));
    setObjectName(QStringLiteral("fmWBReturnIn"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    SortByNumberDigits();
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pRetOutDet_Get"));
    pmMain->addAction(aPrint);
    adaptPositionColumns();
    // Captures nothing, so both grids can share it, and it looks the text up on each call, so the
    // title follows the current language.
    const auto optionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = returnWaybillText("DocWBRetIn");
        picture = ProgramIcon(piReturnIn).pixmap(16);
    };
    grdMain->OnGetOptionsTitle = optionsTitle;
    tsPositions->grdDet->OnGetOptionsTitle = optionsTitle;
}

TfmWBReturnIn::~TfmWBReturnIn() = default;

void TfmWBReturnIn::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWBReturnIn::Kind() const
{
    return &DocKindOf(DocKind::ReturnIn);
}

// ---- the list -----------------------------------------------------------------------

QList<GridColumn> TfmWBReturnIn::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // Hidden by default; SetCaptions finds it by this name to give it its caption.
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    return columns;
}

// A serial number is looked for on the server, in the positions of the returns.
void TfmWBReturnIn::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    // The server search is given no direction, so forward matters only for the other fields, which
    // the base class looks for.
    if (fieldName == SerialField)
        FindOnServer(*cdsFind, QStringLiteral("pRetIn_FindSerial"), text, locateType);
    else
        TfmBaseWBDoc::DoFind(fieldName, text, locateType, forward);
}

// ---- positions ----------------------------------------------------------------------

// The prices and sums in the sale's currency name it; the base-currency ones
// are in the base currency whatever the sale's.
void TfmWBReturnIn::adaptPositionColumns()
{
    // A copy of the declared columns: the changes reach the grid only through setColumns at the
    // end.
    QList<GridColumn> columns = tsPositions->grdDet->gridColumns().declared();
    for (GridColumn &column : columns) {
        if (column.name == u"colPrice")
            column.visible = false;
        if (column.name != u"colPriceInCurr" && column.name != u"colSummCurr")
            continue;
        // The column's earlier formatter is copied before it is replaced, since the new one calls
        // it first and only appends the currency. A cell that showed 12.50 in a row with currname
        // EUR becomes 12.50 EUR, and an empty cell stays empty instead of showing a lone currency.
        const auto shown = column.getText;
        column.getText = [this, shown](const QVariant &value, int row) {
            const QString text = shown ? shown(value, row) : value.toString();
            // Read from the row being drawn, not the focused one, because positions from different
            // sales can differ in currency.
            const QString currency = rowValue(*tsPositions->cdsDetail, row, u"currname").toString();
            return text.isEmpty() ? text : text + u' ' + currency;
        };
    }
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    columns.append(hidden("colProducer", "producer"));
    columns.append(hidden("colCName", "currname"));
    columns.append({.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("sn"), .visible = false, .width = 100});
    tsPositions->grdDet->setColumns(columns);
}

TotalsRow TfmWBReturnIn::TotalsRowAt(int row) const
{
    TotalsRow totals = TfmBaseWBDoc::TotalsRowAt(row);
    // Taken per position, since each one carries the rate of the sale it comes back from.
    totals.onvalue = tsPositions->Number(row, u"onvalue");
    return totals;
}

int TfmWBReturnIn::PositionBatch() const
{
    // Gives 0 when the focused position has no dposid, as a null value converts to 0.
    return tsPositions->currentValue(u"dposid").toInt();
}

// ---- actions and captions -------------------------------------------------------------

void TfmWBReturnIn::DoCheck(int param)
{
    // Any param other than 0 counts as true, so 1 and 2 ask for the same thing.
    PostCurrentWaybill(*this, DocKind::ReturnIn, param != 0);
}

void TfmWBReturnIn::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
}

void TfmWBReturnIn::SetCaptions()
{
    // The second value of an entry is the field name that DoFind compares. The last entry carries
    // SerialField, which sends its search to the server.
    FindFields = {{returnWaybillText("FiltNum"), QStringLiteral("num"), 1},
                  {returnWaybillText("FiltDate"), QStringLiteral("ondate"), 2},
                  {returnWaybillText("FiltKAOut"), QStringLiteral("kaname"), 3},
                  {returnWaybillText("SerialD"), SerialField, 4}};
    TfmBaseWBDoc::SetCaptions();
    const QString title = returnWaybillText("TitleRetIn");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    // These captions follow the base class call so that they replace the ones it may have set for
    // the same columns.
    grdMain->setColumnCaption(QStringLiteral("colName"), lang("Common", "Customer"));
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), returnWaybillText("Num"));
    // The sum in base currency has one currency for the whole column, so its caption names it; the
    // sums in the sale's currency name theirs in each cell.
    const QString base = Profile().BaseCurrShortName;
    // Columns hidden by default are captioned too, so they are named properly once they are shown.
    const std::pair<const char *, QString> detailCaptions[]{
        {"colPrice", returnWaybillText("Price")},
        {"colSummDef", returnWaybillText("SummIn") + u' ' + base},
        {"colProducer", returnWaybillText("Producer")},
        {"colCName", returnWaybillText("Curr")},
        {"colSN", returnWaybillText("SN")},
    };
    for (const auto &[column, caption] : detailCaptions)
        tsPositions->grdDet->setColumnCaption(QLatin1StringView(column), caption);
    tsInfo->SetCaption(QStringLiteral("irKAgent"), returnWaybillText("KANameOut"));
    tsInfo->SetCaption(QStringLiteral("irPerson"), returnWaybillText("PersonnameIn"));
    UpdateActionList();
}
