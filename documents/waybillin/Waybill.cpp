/*
 * Lists the incoming waybills with their positions, totals them, finds them by serial number, and
 * deletes, posts and pays them. The constructor points the base journal's two data sets at the
 * waybill providers and adds columns and actions; the later work reads the rows of those sets.
 * Whether a position is a spread service decides both what its row shows and whether it counts in
 * the totals, through one shared test. A serial search keeps its result set between calls, so that
 * repeating the text steps on through the hits. A delete makes its provider calls in one
 * transaction and refreshes the lists after it.
 */
#include "documents/waybillin/Waybill.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/DocKinds.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ListRefresh.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/PaymentOpener.h"
#include "documents/journal/RowValues.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "documents/rules/DocTexts.h"
#include "documents/rules/DocTotals.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/rpc/RpcError.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <stdexcept>

namespace {

const QString PositionEditor = QStringLiteral("TfrmEditPosition");
const QString PaymentEditor = QStringLiteral("TfrmEditPayDoc");
const QString SerialField = QStringLiteral("serialno");
// The refresh code the stock and order lists get after a delete.
constexpr int RefreshAfterOrderDelete = 16;

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

// A null sum gives empty text rather than a zero, so a missing value stays distinct from a sum of
// nothing.
QString sumText(const QVariant &value)
{
    return value.isNull() ? QString()
                          : formatNumber(RoundToDigits(-2, value.toDouble()), QStringLiteral(",0.00"));
}

} // namespace

TfmWaybill::TfmWaybill(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWaybill"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    SortByNumberDigits();
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pWaybillDet_GetIn"));
    aPosProps = frameAction(this, "aPosProps");
    SetActionProgramImage(aPosProps, piProperties);
    aAddPayDoc = frameAction(this, "aAddPayDoc");
    SetActionProgramImage(aAddPayDoc, piPaymentOut);
    // The command goes before the menu's first entry. On an empty menu value(0) is null, and
    // insertAction then simply appends.
    tsPositions->pmDet->insertAction(tsPositions->pmDet->actions().value(0), aPosProps);
    pmMain->addAction(aAddPayDoc);
    pmMain->addAction(aPrint);
    // Works on the columns the base has already declared, and must run once only: a second run
    // would add the extra columns again.
    adaptPositionColumns();
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang(QStringLiteral("frmOptions"), "WBIn");
        picture = ProgramIcon(piWaybillIn).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang(WaybillTexts, "DocWBIn");
        picture = ProgramIcon(piWaybillIn).pixmap(16);
    };
    connect(aPosProps, &QAction::triggered, this, [this] { runReporting([this] { CorrectCurrentPosition(); }); });
    connect(aAddPayDoc, &QAction::triggered, this, [this] { runReporting([this] { aAddPayDocExecute(); }); });
}

TfmWaybill::~TfmWaybill() = default;

void TfmWaybill::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWaybill::Kind() const
{
    return &DocKindOf(DocKind::WaybillIn);
}

// ---- columns ---------------------------------------------------------------------

QList<GridColumn> TfmWaybill::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    for (GridColumn &column : columns) {
        if (column.name == u"colDocSaldo")
            column.visible = true;
    }
    // The currency name is read from the same row as the sum, since each waybill can have its own
    // currency. The null test comes first so that a row without a sum does not show a currency
    // name alone.
    const auto sumInCurrency = [this](const QVariant &sum, int row) {
        if (sum.isNull())
            return QString();
        return sumText(sum) + u' ' + cdsMain->valueAt(row, cdsMain->fieldByName(u"currname")->index()).toString();
    };
    // After the posting mark, which the base keeps narrow as the first column.
    columns.insert(1, {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("wtype"), .tag = 2,
                       .width = JournalImageColumnWidth,
                       .icon = [](const QVariant &) { return ProgramIcon(piWaybillIn); }});
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    columns.append({.name = QStringLiteral("colSummInCurr"), .fieldName = QStringLiteral("summincurr"),
                    .visible = false, .width = 110, .getText = sumInCurrency});
    return columns;
}

// The one test for a spread service, used by the columns and by GetSummAll, so that shown and
// counted rows agree. A null mark converts to 0 and makes the row an ordinary position.
bool TfmWaybill::isSpreadService(int row) const
{
    return rowValue(*tsPositions->cdsDetail, row, u"svctoprice").toInt() == 1;
}

// The sums of a service spread into the goods prices are in those prices:
// its row shows none of its own.
void TfmWaybill::adaptPositionColumns()
{
    // This is a copy of the grid's columns; the changes below take effect only with setColumns at
    // the end.
    QList<GridColumn> columns = tsPositions->grdDet->gridColumns().declared();
    const QStringList sums{"colSummDefWONDS", "colNDS", "colDetNDS", "colSummDef", "colSummCurr"};
    for (GridColumn &column : columns) {
        if (!sums.contains(column.name))
            continue;
        // The earlier formatter must be copied before getText is replaced, because the new one
        // falls back on it for ordinary rows. Where a column had none, the plain value is shown.
        const auto shown = column.getText;
        column.getText = [this, shown](const QVariant &value, int row) {
            if (isSpreadService(row))
                return QString();
            return shown ? shown(value, row) : value.toString();
        };
    }
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    columns.prepend({.name = QStringLiteral("colPType"), .fieldName = QStringLiteral("postype"), .tag = 2,
                     .width = JournalImageColumnWidth, .icon = [](const QVariant &kind) {
                         // Only type 1 gets the services picture; any other value, null included,
                         // is drawn as goods.
                         return ProgramIcon(kind.toInt() == 1 ? piServices : piGoods);
                     }});
    columns.append({.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("sn"), .visible = false, .width = 110});
    columns.append(hidden("colSvcToPrice", "svctoprice"));
    columns.append(hidden("colProducer", "producer"));
    columns.append(hidden("colGTD", "gtd"));
    columns.append(hidden("colCertNum", "certnum"));
    columns.append({.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("certdate"), .visible = false,
                    .getText = [](const QVariant &date, int) {
                        // A null or unreadable date becomes an invalid QDateTime and leaves the
                        // cell empty.
                        const QDateTime when = date.toDateTime();
                        return when.isValid() ? QLocale().toString(when.date(), QLocale::ShortFormat) : QString();
                    }});
    columns.append(hidden("colArchived", "archived"));
    tsPositions->grdDet->setColumns(columns);
}

// ---- totals -------------------------------------------------------------------------

DocTotals TfmWaybill::GetSummAll()
{
    DocTotals totals;
    const TDataSet &positions = *tsPositions->cdsDetail;
    // With the positions closed the totals are returned as they were constructed, with no error
    // mark.
    if (!positions.isActive())
        return totals;
    for (int row = 0; row < positions.recordCount(); ++row) {
        // Counting the service as well would take its sum twice. If a service of 50 is spread over
        // 10 pieces priced 50, their price becomes 55 and the row gives 550, which is the whole
        // total, not 600.
        if (isSpreadService(row))
            continue;
        const TotalsRow position{.amount = numberAt(positions, row, u"amount"),
                                 .norm = numberAt(positions, row, u"norm"),
                                 .price = numberAt(positions, row, u"price"),
                                 .nds = numberAt(positions, row, u"nds"),
                                 .postype = int(numberAt(positions, row, u"postype").value_or(0))};
        // Rows are totalled one at a time because each can carry its own rate; a row without one
        // takes CurrentRate(). The leading :: is needed, since the plain name would find this
        // method, which takes no arguments.
        const DocTotals one = ::GetSummAll({position}, numberAt(positions, row, u"onvalue").value_or(CurrentRate()));
        totals.SummCurr += one.SummCurr;
        totals.SummAll += one.SummAll;
        totals.SummNDS += one.SummNDS;
        // One unreadable row marks the whole total as faulty, but the loop goes on, so that
        // unreadableRows ends up naming every such row.
        totals.CalcError = totals.CalcError || one.CalcError;
        if (one.CalcError)
            totals.unreadableRows.append(row);
    }
    totals.SummCurr = RoundToDigits(-2, totals.SummCurr);
    totals.SummAll = RoundToDigits(-2, totals.SummAll);
    totals.SummNDS = RoundToDigits(-2, totals.SummNDS);
    // Derived from the two rounded sums, so that the parts shown add up to the total: 100.01 with
    // 16.67 VAT leaves 83.34.
    totals.SummNoNDS = RoundToDigits(-2, totals.SummAll - totals.SummNDS);
    return totals;
}

// ---- finding by serial number -----------------------------------------------------

void TfmWaybill::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    if (fieldName != SerialField) {
        TfmBaseWBDoc::DoFind(fieldName, text, locateType, forward);
        return;
    }
    FindParams.NotFound = false;
    // The provider is asked only for a new text or when no result is held. With two hits, the
    // first two calls for a text show one each, and the third finds the set at its end and reports
    // a failed search.
    if (text != m_lastSerialText || !cdsFind)
        findSerial(text, locateType);
    SetFindStr(text);
    // A filter left on the list could hide the document that is about to be shown.
    if (Profile().FilterOnSearch)
        cdsMain->setFiltered(false);
    // Must be tested before the result set: findSerial leaves none for an empty text, which would
    // otherwise be reported as a failed search. Clearing the text is no failure.
    if (text.isEmpty()) {
        FindParams.LastFound.clear();
    } else if (!cdsFind || cdsFind->eof()) {
        FindParams.NotFound = true;
        emit WMSearchFailed();
    } else {
        showNextFound();
        FindParams.LastFound = text.left(FrameFindParams::MaxTextLength);
    }
    DoRefreshFindParams();
}

void TfmWaybill::findSerial(const QString &text, quint8 locateType)
{
    // The old result is dropped before the query. If the query throws, cdsFind stays empty, so
    // DoFind asks again even for the same text. The text is remembered as typed, while the
    // provider gets it in upper case.
    m_lastSerialText = text;
    cdsFind.reset();
    if (text.isEmpty())
        return;
    cdsFind = OpenProvider(Connection(), QStringLiteral("pWaybillIn_FindSerial"),
                           {{QStringLiteral("text"), text.toUpper()}, {QStringLiteral("locatetype"), locateType}});
    cdsFind->first();
}

// Shows the document of the found position, widening the filters when they
// hide it, and stands on the position; the next find of the same text shows
// the next one.
void TfmWaybill::showNextFound()
{
    pcMain->setCurrentIndex(pgPositions);
    DoLocate(cdsFind->fieldByName(u"docid")->asInteger(), cdsFind->fieldByName(u"posid")->asInteger());
    // Steps on now, so that the next call's eof test in DoFind already speaks of the following
    // hit.
    cdsFind->next();
}

// ---- deleting -------------------------------------------------------------------------

void TfmWaybill::DoDelete()
{
    if (!GetUserAccessByClass(RightsClass(), arDelete)) {
        ShowMessageDlg(lang(CommonTexts, "CantDelete"), mdkError, mdbOk);
        return;
    }
    const QVariant wbillid = currentValue(u"wbillid");
    // Without a current waybill the method ends before the question is asked.
    if (wbillid.isNull() || ShowMessageDlg(lang(CommonTexts, "DelConfirm"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    try {
        deleteWithOrders(wbillid.toInt());
    } catch (const std::exception &error) {
        ShowMessageDlg(lang(CommonTexts, "NoDelete") + QStringLiteral("\n") + QString::fromUtf8(error.what()), mdkError,
                       mdbOk);
    }
    // Reached after a failed delete too, since the error has been shown and goes no further.
    UpdateActionList();
}

// The supplier order the waybill was made from gets its lines back before
// the waybill goes, and is then no longer received; all or nothing.
void TfmWaybill::deleteWithOrders(int wbillid)
{
    // Declared outside the transaction because it also decides, after it, which lists are
    // refreshed. It stays 0 when no supplier order is linked.
    int orderId = 0;
    try {
        RunInTransaction(Connection(), [&] {
            // The link is read before the delete, while the waybill still exists to be looked up.
            const auto orders = OpenProvider(Connection(), QStringLiteral("pDocsRel_WB_WB_Get"),
                                             {{QStringLiteral("wbillid"), wbillid},
                                              {QStringLiteral("doctype"), wtypeOf(DocKind::OrderIn)}});
            orderId = orders->isEmpty() ? 0 : orders->fieldByName(u"wbillid")->asInteger();
            // Takes the waybill's id, not the order's, and so has to run while the waybill is
            // still stored.
            if (orderId >= 1)
                ExecuteProvider(Connection(), QStringLiteral("pOrder_UpdRsv"), {{QStringLiteral("wbillid"), wbillid}});
            ExecuteProvider(Connection(), QStringLiteral("pWaybill_Del"),
                            {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("wtype"), wtypeOf(DocKind::WaybillIn)}});
            if (orderId >= 1) {
                // Here the parameter of the same name, wbillid, carries the order's id.
                ExecuteProvider(Connection(), QStringLiteral("pOrder_UpdStatus"),
                                {{QStringLiteral("wbillid"), orderId}, {QStringLiteral("checked"), 0}});
            }
        });
    } catch (const rpc::RemoteError &error) {
        // Only remote errors are turned into words here; any other exception goes straight on to
        // the handler in DoDelete.
        RaiseInWords(error);
    }
    // The refresh stands after the transaction, so the list is reread from the committed state.
    LocateAfterDel();
    DoRefresh(0, rmLocate);
    // The order and stock lists are touched only when an order was changed along with the waybill.
    if (orderId >= 1) {
        RefreshFun(QStringLiteral("TfmOrders"), RefreshAfterOrderDelete);
        RefreshFun(QStringLiteral("TfmWMat"), RefreshAfterOrderDelete);
    }
    // Names the base class on purpose: a plain DoDelete() would call this class's method again and
    // start another delete.
    TfmBaseRef::DoDelete();
}

// ---- positions and payments -----------------------------------------------------------

void TfmWaybill::DoCheck(int param)
{
    PostCurrentWaybill(*this, DocKind::WaybillIn, param != 0);
}

void TfmWaybill::aAddPayDocExecute()
{
    // Direction -1 is an outgoing payment: the supplier is paid for what was received.
    AddPaymentOfCurrent(*this, {.direction = -1, .docKind = wtypeOf(DocKind::WaybillIn), .reasonKey = "DocWBIn"});
}

// ---- actions and captions -----------------------------------------------------------

void TfmWaybill::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // A closed list counts as one without rows.
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    // Both commands are off while the journal serves as a pick list, whatever the current row
    // allows.
    EnableFormCommand(*aAddPayDoc, hasRows && !PickMode, PaymentEditor);
    EnableFormCommand(*aPosProps, IsCurrentPositionCorrectable() && !PickMode, PositionEditor);
    UpdateButtonStates();
}

void TfmWaybill::SetCaptions()
{
    // The serial entry uses the same SerialField that DoFind compares with; a different name there
    // would send the search to the base.
    FindFields = {{lang(WaybillTexts, "FiltNum"), QStringLiteral("num"), 1},
                  {lang(WaybillTexts, "FiltDate"), QStringLiteral("ondate"), 2},
                  {lang(WaybillTexts, "FiltKAIn"), QStringLiteral("kaname"), 3},
                  {lang(WaybillTexts, "SerialD"), SerialField, 4}};
    TfmBaseWBDoc::SetCaptions();
    const QString title = lang(WaybillTexts, "TitleWaybills");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    grdMain->setColumnCaption(QStringLiteral("colImg"), QStringLiteral(" "));
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), lang(WaybillTexts, "Num"));
    // Set after the base's captions, so that the partner column reads as the supplier here.
    grdMain->setColumnCaption(QStringLiteral("colName"), lang(CommonTexts, "Supplier"));
    grdMain->setColumnCaption(QStringLiteral("colSummInCurr"), lang(WaybillTexts, "SummCurr"));
    const std::pair<const char *, QString> positionCaptions[]{
        {"colPType", QStringLiteral(" ")},
        {"colSN", lang(WaybillTexts, "SN")},
        {"colSvcToPrice", lang(WaybillTexts, "SvcToPrice")},
        {"colProducer", lang(WaybillTexts, "Producer")},
        {"colGTD", lang(WaybillTexts, "GTD")},
        {"colCertNum", lang(WaybillTexts, "CertNum")},
        {"colCertDate", lang(WaybillTexts, "CertDate")},
        {"colArchived", lang(WaybillTexts, "Archived")},
    };
    for (const auto &[column, caption] : positionCaptions)
        tsPositions->grdDet->setColumnCaption(QLatin1StringView(column), caption);
    tsInfo->SetCaption(QStringLiteral("irKAgent"), lang(CommonTexts, "Supplier"));
    aPosProps->setText(lang(WaybillTexts, "PosProps"));
    aAddPayDoc->setText(lang(WaybillTexts, "AddPayDoc"));
}
