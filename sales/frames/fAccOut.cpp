/*
 * Runs the journal of invoices to customers on top of OutgoingDocJournal, which supplies the list,
 * the positions of the current invoice and the info page. The calculation hooks fill a status for
 * each invoice and a quantity left for each position, and the columns take their texts and colours
 * from these fields. Posting and shipping go through the shipment dialog, which is handed position
 * ids, while unposting first asks the server which documents were made from the invoice. Shipping,
 * unposting and freeing reservations end by reading the list and positions again. UpdateActionList
 * derives the commands' state from the current row and the selected positions.
 */
#include "sales/frames/fAccOut.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/DocKinds.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "core/session/ListRefresh.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/PaymentOpener.h"
#include "documents/journal/RowValues.h"
#include "documents/rules/DocTexts.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/InvoiceShipmentDialog.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/style/TColor.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "sales/frames/AccOutStatus.h"

#include <QAction>
#include <QLocale>
#include <QMenu>

namespace {

const QString PaymentEditor = QStringLiteral("TfrmEditPayDoc");
const QString TaxWaybillEditor = QStringLiteral("TfrmEditTaxWB");

QString invoiceText(const char *key)
{
    return GetLangText(WaybillTexts, QLatin1StringView(key));
}

// An amount as the positions show what was shipped and what is left.
QString shippingAmount(const QVariant &value, int)
{
    // A null gives an empty cell, whereas a stored zero is still formatted as a number, so "no
    // value" and "nothing shipped" look different.
    return value.isNull() ? QString() : formatNumber(value.toDouble(), QStringLiteral(",0.####"));
}

// The name of a document made from an invoice, by its kind.
QString madeDocumentTitle(int wtype)
{
    // A kind not listed here gets an empty title; the line in unpostCurrent's message then carries
    // just its number and date.
    switch (wtype) {
    case -1:
        return invoiceText("TitleWaybillOut");
    case 1:
        return invoiceText("TitleWaybill");
    case 2:
        return invoiceText("TitleAccOut");
    default:
        return {};
    }
}

} // namespace

TfmAccOut::TfmAccOut(QWidget *parent) : OutgoingDocJournal(parent)
{
    setObjectName(QStringLiteral("fmAccOut"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    SortByNumberDigits();
    // Not delivered by the provider: CalcFields writes it for a row, and the colUrgent column
    // reads it back. The field has to be declared before the first row is calculated.
    cdsMain->addCalculatedField(QStringLiteral("status"), TFieldType::Integer);
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pWaybillDet_GetAccOut"));
    // The quantity still to ship, worked out by CalcDetailFields and shown in the colToShip
    // column.
    tsPositions->cdsDetail->addCalculatedField(QStringLiteral("toship"), TFieldType::Float);
    panFilter->SetStatusItems({{"Common", "All", -1},
                               {"fmWaybill", "Actual", 0},
                               {"fmWaybill", "PartialyExecuted", 1},
                               {"fmWaybill", "Executed", 2}});
    tsInfo->AddRows({QStringLiteral("irToDate1"), QStringLiteral("irEnt"), QStringLiteral("irBilled")});
    tsInfo->HideRows({QStringLiteral("irPerson")});
    createOwnActions();
    FitPositionColumnsBeside({QStringLiteral("colPType"), QStringLiteral("colReserved")});
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = GetLangText(QStringLiteral("frmOptions"), QStringLiteral("AccOut"));
        picture = ProgramIcon(piInvoice).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = invoiceText("DocAccOut");
        picture = ProgramIcon(piInvoice).pixmap(16);
    };
}

TfmAccOut::~TfmAccOut() = default;

// Creates the journal's own commands and places them in the two context menus. Their captions come
// later from SetCaptions and their enabled state from UpdateActionList.
void TfmAccOut::createOwnActions()
{
    aShipPos = frameAction(this, "aShipPos");
    aShipPos->setIcon(ProgramIcon(piWaybillOut));
    aFreePos = frameAction(this, "aFreePos");
    aAddPayDoc = frameAction(this, "aAddPayDoc");
    aAddPayDoc->setIcon(ProgramIcon(piFinances));
    aAddTaxWB = frameAction(this, "aAddTaxWB");
    // The entry that was on top so far is the anchor for all the inserts below, so they appear in
    // the order of the calls: print, separator, payment, tax waybill, separator, then the former
    // menu. With an empty menu the anchor is null and Qt appends instead, which keeps the same
    // order.
    QAction *first = pmMain->actions().value(0);
    pmMain->insertAction(first, aPrint);
    pmMain->insertSeparator(first);
    pmMain->insertActions(first, {aAddPayDoc, aAddTaxWB});
    pmMain->insertSeparator(first);
    tsPositions->pmDet->addSeparator();
    tsPositions->pmDet->addActions({aShipPos, aFreePos});
    // Several positions can be marked at once; selectedPositionRows hands them together to
    // shipping and to freeing.
    tsPositions->grdDet->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Ties an action to a member function run inside runReporting. The commands' state is worked
    // out again afterwards, because the work may have changed how far the invoice is shipped or
    // which positions are selected.
    const auto command = [this](QAction *action, void (TfmAccOut::*work)()) {
        connect(action, &QAction::triggered, this, [this, work] {
            runReporting([this, work] { (this->*work)(); });
            UpdateActionList();
        });
    };
    command(aShipPos, &TfmAccOut::shipChosenPositions);
    command(aFreePos, &TfmAccOut::aFreePosExecute);
    command(aAddPayDoc, &TfmAccOut::aAddPayDocExecute);
}

void TfmAccOut::DoOpen(const QVariant &param)
{
    // Without country rules the general ones apply, so the tax waybill command stays visible; only
    // arcRussia hides it.
    const AccRulesCode rules = CountryRules() ? CountryRules()->GetAccRules() : arcGeneral;
    aAddTaxWB->setVisible(rules != arcRussia);
    OutgoingDocJournal::DoOpen(param);
}

const DocKindInfo *TfmAccOut::Kind() const
{
    return &DocKindOf(DocKind::AccountOut);
}

bool TfmAccOut::IsCurrentPosted() const
{
    // Partly shipped (1) counts as posted just like fully shipped (2). For such an invoice DoCheck
    // therefore unposts, and the remainder is shipped through aShipPos, which is barred only at 2.
    return currentValue(u"checked").toInt() != 0;
}

// ---- the list ---------------------------------------------------------------------

QList<GridColumn> TfmAccOut::ListColumns() const
{
    QList<GridColumn> columns = OutgoingDocJournal::ListColumns();
    // A status that CalcFields left unset reads as 0 here, which is Urgent.
    const auto statusAt = [this](int row) {
        return AccOutStatus(rowValue(*cdsMain, row, u"status").toInt());
    };
    // The raw value is ignored and the text is looked up by row; a negative row has no record
    // behind it and gives an empty text.
    GridColumn urgent{.name = QStringLiteral("colUrgent"), .fieldName = QStringLiteral("status"), .width = 110,
                      .getText = [statusAt](const QVariant &, int row) {
                          return row < 0 ? QString() : AccOutStatusText(statusAt(row));
                      }};
    urgent.rowTextColor = [statusAt](int row) { return AccOutStatusColor(statusAt(row)); };
    urgent.alignment = Qt::AlignHCenter;
    // Partly shipped or shipped, an invoice is posted.
    columns.first().icon = [](const QVariant &checked) { return JournalPostedIcon(checked.toInt() != 0 ? 1 : 0); };
    // Goes in second place, after the base's first column has been given its icon; inserting it at
    // the front earlier would make columns.first() mean the wrong column.
    columns.insert(1, urgent);
    columns.append({.name = QStringLiteral("colPersonName"), .fieldName = QStringLiteral("personname"),
                    .visible = false, .width = 150});
    // Done after the insert and the append, so that the added columns are coloured too and the
    // background runs across the whole row.
    for (GridColumn &column : columns)
        column.rowBackground = [this](int row) { return unpaidBackground(row); };
    return columns;
}

QColor TfmAccOut::unpaidBackground(int row) const
{
    // Only a balance above zero is marked: 120 left to pay gets the profile's colour, while 0 or
    // an overpaid -5 gets an invalid colour, meaning no background of its own.
    if (!Profile().AOSelectNP || rowValue(*cdsMain, row, u"docsaldo").toDouble() <= 0)
        return {};
    return fromTColor(Profile().AONPColor);
}

void TfmAccOut::CalcFields(TDataSet &row)
{
    OutgoingDocJournal::CalcFields(row);
    const TField *toDate = row.fieldByName(u"todate");
    // A null todate is passed as an invalid QDateTime, which AccOutStatusOf takes as validity
    // without end. Validity is measured against the journal's OnDate, not the computer's clock.
    const std::optional<AccOutStatus> status =
        AccOutStatusOf(row.fieldByName(u"checked")->asInteger(), toDate->isNull() ? QDateTime() : toDate->asDateTime(),
                       OnDate, row.fieldByName(u"docsaldo")->asFloat());
    // No status comes back for an unshipped invoice that has expired with nothing left to pay. The
    // field then stays unset and the list shows it as urgent.
    if (status)
        row.fieldByName(u"status")->setAsInteger(int(*status));
}

void TfmAccOut::RefreshInfo()
{
    const QVariant toDate = currentValue(u"todate");
    // The date is written in words and followed by the time in the short local format; an invoice
    // without an end of validity leaves the row empty.
    tsInfo->SetValue(QStringLiteral("irToDate1"),
                     toDate.isNull() ? QString()
                                     : DateInWords(toDate.toDate()) + u' '
                                           + QLocale().toString(toDate.toDateTime().time(), QLocale::ShortFormat));
    tsInfo->SetValue(QStringLiteral("irEnt"), enterpriseName(currentValue(u"entid")));
    tsInfo->SetValue(QStringLiteral("irBilled"), currentValue(u"personname").toString());
}

// ---- positions --------------------------------------------------------------------

void TfmAccOut::CalcDetailFields(TDataSet &row)
{
    OutgoingDocJournal::CalcDetailFields(row);
    // What is left is the ordered amount less the shipped amount and less what waybills have
    // reserved: 10 ordered, 4 shipped and 2 reserved leave 4. Rounding to the profile's precision
    // removes floating-point remains that would otherwise colour a finished line red, since the
    // column tests for not equal to zero.
    row.fieldByName(u"toship")
        ->setAsFloat(RoundToDigits(Profile().MatPrecision,
                                   row.fieldByName(u"amount")->asFloat() - row.fieldByName(u"shippedamount")->asFloat()
                                       - row.fieldByName(u"rsvamount")->asFloat()));
}

QList<GridColumn> TfmAccOut::ownPositionColumns() const
{
    // The returned function keeps the field name as a view and is called long after this method
    // has ended, so the name must be a string literal, not a temporary string.
    const auto redUnlessNothing = [this](QStringView field) {
        return std::function<QColor(int)>([this, field](int row) {
            return rowValue(*tsPositions->cdsDetail, row, field).toDouble() != 0 ? QColor(Qt::red) : QColor();
        });
    };
    // These columns start invisible.
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    QList<GridColumn> columns{
        {.name = QStringLiteral("colPType"), .fieldName = QStringLiteral("postype"), .tag = 2,
         .width = JournalImageColumnWidth,
         .icon = [](const QVariant &kind) { return ProgramIcon(kind.toInt() == 1 ? piServices : piGoods); }},
        {.name = QStringLiteral("colReserved"), .fieldName = QStringLiteral("rsv"), .width = JournalReservedColumnWidth,
         .icon = [](const QVariant &reserved) { return reserved.toInt() == 1 ? ProgramIcon(piLock) : QIcon(); }},
    };
    // The base's columns stand between the two icon columns and the hidden ones.
    columns.append(basePositionColumns());
    GridColumn shipped = hidden("colShipped", "shippedamount");
    shipped.getText = shippingAmount;
    GridColumn reservedByWaybills = hidden("colRsv", "rsvamount");
    reservedByWaybills.getText = shippingAmount;
    reservedByWaybills.rowTextColor = redUnlessNothing(u"rsvamount");
    GridColumn toShip = hidden("colToShip", "toship");
    toShip.getText = shippingAmount;
    toShip.rowTextColor = redUnlessNothing(u"toship");
    columns.append({shipped, reservedByWaybills, toShip, hidden("colProducer", "producer"), hidden("colGTD", "gtd"),
                    hidden("colCertNum", "certnum"), hidden("colCertDate", "certdate")});
    return columns;
}

// ---- posting and shipping -----------------------------------------------------------

void TfmAccOut::DoCheck(int)
{
    // One command serves both directions: the shipping state of the current row decides whether it
    // posts or unposts. With no current document it does nothing.
    if (!HasCurrentDocument())
        return;
    if (IsCurrentPosted())
        unpostCurrent();
    else
        postCurrent();
}

// Posting an invoice is shipping all of it.
void TfmAccOut::postCurrent()
{
    if (ShowMessageDlg(invoiceText("AccOutCheckConfirm"), mdkWarning, mdbYes | mdbNo) != mrYes)
        return;
    // Whatever fails while the positions are loaded or the dialog is opened is shown here under
    // the posting error's heading and goes no further, so the caller sees a normal return.
    try {
        aShipPosExecute(true);
    } catch (const std::exception &error) {
        ShowMessageDlg(invoiceText("CheckError") + QStringLiteral("\r\n") + QString::fromUtf8(error.what()), mdkError,
                       mdbOk);
    }
}

// The server refuses again, under the invoice's lock, what was made from it meanwhile.
void TfmAccOut::unpostCurrent()
{
    const int wbillid = currentValue(u"wbillid").toInt();
    // Asks for the documents already made from this invoice. An empty answer lets the unposting go
    // ahead; otherwise nothing is changed and the user gets the list of them.
    const auto made =
        OpenProvider(Connection(), QStringLiteral("pWaybill_CheckAccOut"), {{QStringLiteral("wbillid"), wbillid}});
    if (made->isEmpty()) {
        try {
            ExecuteProvider(Connection(), QStringLiteral("pWaybill_Check"), {{QStringLiteral("wbillid"), wbillid}});
        } catch (const rpc::RemoteError &error) {
            // The server's refusal is handed on to be raised in the user's words.
            RaiseInWords(error);
        }
        refreshKeepingCurrent();
        return;
    }
    // Builds one numbered line for each document, with title, number and date. For a first row
    // with wtype -1 the line starts "  1. " followed by the waybill-out title.
    QString text = invoiceText("CheckOut") + QStringLiteral("\r\n");
    for (made->first(); !made->eof(); made->next()) {
        text += QStringLiteral("  %1. ").arg(made->recNo()) + madeDocumentTitle(made->fieldByName(u"wtype")->asInteger())
                + GetAmountPrefix(true) + made->fieldByName(u"num")->asString() + u' ' + invoiceText("AttDate") + u' '
                + QLocale().toString(made->fieldByName(u"ondate")->asDateTime().date(), QLocale::ShortFormat)
                + QStringLiteral("\r\n");
    }
    ShowMessageDlg(text, mdkError, mdbOk);
}

// Opens the shipment dialog for all positions of the current invoice or for the selected ones.
// Nothing is written here: the dialog gets the invoice's id and the position ids and does the
// shipping itself.
void TfmAccOut::aShipPosExecute(bool allPositions)
{
    QList<int> rows;
    if (allPositions) {
        // The loop below takes its row count from cdsDetail, so the current invoice's positions
        // have to be loaded before it runs.
        LoadPositions();
        for (int row = 0; row < tsPositions->cdsDetail->recordCount(); ++row)
            rows.append(row);
    } else {
        rows = selectedPositionRows();
    }
    QStringList goods;
    QStringList services;
    // Goods (postype 0) and services travel in separate lists. Positions 11 and 13 as goods and 12
    // as a service become "11,13" and "12".
    for (const int row : rows) {
        const QString posid = rowValue(*tsPositions->cdsDetail, row, u"posid").toString();
        (rowValue(*tsPositions->cdsDetail, row, u"postype").toInt() == 0 ? goods : services).append(posid);
    }
    // With nothing selected, or an invoice without positions, no dialog opens and nothing is read
    // again.
    if (goods.isEmpty() && services.isEmpty())
        return;
    const int invoice = currentValue(u"wbillid").toInt();
    DialogRequest request;
    request.dialogClass = dialogClassOf(IInvoiceShipmentDialog::ClassName);
    request.action = faNew;
    request.parentName = QStringLiteral("fmWaybill");
    request.onDate = OnDate;
    request.connection = &Connection();
    // Captures the id and both lists by reference, so it has to be called before this method
    // returns.
    request.afterLoad = [&](TBaseDlg &dialog) {
        FormInterface<IInvoiceShipmentDialog>(dialog).CreateByAccOut(invoice, goods.join(u','), services.join(u','));
    };
    OpenEditDialog(request);
    // A saved waybill posts, and so ships the invoice, after its save.
    refreshKeepingCurrent();
}

void TfmAccOut::refreshKeepingCurrent()
{
    // The list comes first, keeping the current invoice; its positions are then read separately,
    // because their shipped and reserved amounts may have changed though the invoice is the same.
    DoRefresh(0, rmKeepCurrent);
    RefreshDetail();
}

void TfmAccOut::shipChosenPositions()
{
    aShipPosExecute(false);
}

// ---- freeing reservations -------------------------------------------------------------

void TfmAccOut::aFreePosExecute()
{
    if (ShowMessageDlg(invoiceText("OkToFreeRsv"), mdkConfirmation, mdbOk) != mrOk)
        return;
    // These are row numbers, not ids. They stay right through the loop because the positions are
    // read again only after it.
    const QList<int> rows = selectedPositionRows();
    try {
        // All selected lines are freed within one transaction, so a refusal on the third line does
        // not leave the first two freed.
        RunInTransaction(Connection(), [&] {
            for (const int row : rows)
                freeReservation(row);
        });
    } catch (const rpc::RemoteError &error) {
        ShowMessageDlg(error.message(), mdkError, mdbOk);
    }
    // A server refusal has only been shown above, so both refreshes also run after a failed
    // attempt.
    refreshKeepingCurrent();
    RefreshFun(QStringLiteral("TfmWMat"), 0);
}

// A line reserved whole gives its reservation back, one reserved in part has
// it reduced; amounts count as equal when they round alike.
void TfmAccOut::freeReservation(int row)
{
    const TDataSet &positions = *tsPositions->cdsDetail;
    // Only goods hold reservations here; a service in a mixed selection is passed over without
    // failing the rest.
    if (rowValue(positions, row, u"postype").toInt() != 0)
        return;
    const QVariant posid = rowValue(positions, row, u"posid");
    // The reserved amount is asked from the server at this moment rather than taken from the
    // grid's row.
    const auto reserved = OpenProvider(Connection(), QStringLiteral("pPos_GetRsv"), {{QStringLiteral("posid"), posid}});
    const int digits = Profile().MatPrecision;
    // With 5 ordered, a reservation of 5 is deleted and one of 3 goes to pPos_UpdRsv. Both sides
    // are rounded to the same precision, since a direct comparison of doubles could miss equal
    // amounts.
    const bool whole = RoundToDigits(digits, rowValue(positions, row, u"amount").toDouble())
                       == RoundToDigits(digits, reserved->field(0)->asFloat());
    ExecuteProvider(Connection(), whole ? QStringLiteral("pPos_DelRsv") : QStringLiteral("pPos_UpdRsv"),
                    {{QStringLiteral("posid"), posid}});
}

// ---- deleting, paying -----------------------------------------------------------------

QString TfmAccOut::DeleteQuestion()
{
    return invoiceText("DelAccOut") + u' ' + currentValue(u"num").toString() + u'?';
}

void TfmAccOut::AfterDelete()
{
    emit WMRefreshBin();
    OutgoingDocJournal::AfterDelete();
}

// The customer pays the current invoice.
void TfmAccOut::aAddPayDocExecute()
{
    AddPaymentOfCurrent(*this, {.direction = 1, .docKind = wtypeOf(DocKind::AccountOut), .reasonKey = "DocAccOut"});
}

// ---- actions and captions ---------------------------------------------------------

void TfmAccOut::UpdateActionList()
{
    OutgoingDocJournal::UpdateActionList();
    // Read right after the base's call, while aPrint's state still means that a document is
    // selected. Further down it is narrowed by the printer check; read after that, a missing
    // printer would block paying as well.
    const bool selected = aPrint->isEnabled();
    const bool positionsChosen =
        tsPositions->HasPositions() && !tsPositions->grdDet->selectionModel()->selectedRows().isEmpty();
    const bool notShipped = selected && !IsCurrentPosted();
    // The caption offers a new waybill when the invoice is unshipped or none is selected, and
    // unposting once any part is shipped.
    aCheck->setText(notShipped || !selected ? invoiceText("CreateWBOut") + QStringLiteral("...")
                                            : GetLangText(CommonTexts, QStringLiteral("UnCheck")));
    // Only posting needs the shipment dialog, so only then does the command depend on that form.
    // In the other case the tooltip is cleared, or the hint set for an earlier row would remain.
    if (notShipped)
        EnableFormCommand(*aCheck, aCheck->isEnabled(), IInvoiceShipmentDialog::ClassName);
    else
        aCheck->setToolTip(QString());
    // A partly shipped invoice can still ship more; only checked 2 bars it.
    EnableFormCommand(*aShipPos, positionsChosen && currentValue(u"checked").toInt() != 2,
                      IInvoiceShipmentDialog::ClassName);
    // Stricter than shipping: once any part of the invoice is shipped, its reservations can't be
    // freed from here.
    aFreePos->setEnabled(positionsChosen && notShipped);
    EnableFormCommand(*aAddPayDoc, selected, PaymentEditor);
    EnableFormCommand(*aAddTaxWB, selected, TaxWaybillEditor);
    const bool canPrint = HasKindPrinter(rkInvoice);
    aPrint->setEnabled(selected && canPrint);
    // The tooltip explains a print command disabled for want of a printer and is emptied when
    // there is one.
    aPrint->setToolTip(canPrint ? QString() : DocumentPrinterMissingText());
}

void TfmAccOut::SetCaptions()
{
    // The base sets its captions first, so that the wording below replaces the general one where
    // both name the same item.
    OutgoingDocJournal::SetCaptions();
    const QString title = invoiceText("TitleAccOuts");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    FindFields = {{invoiceText("FiltNum"), QStringLiteral("num"), 1},
                  {invoiceText("FiltDate"), QStringLiteral("ondate"), 2},
                  {invoiceText("FiltKAOut"), QStringLiteral("kaname"), 3}};
    aAddTaxWB->setText(invoiceText("AddFromOutToTaxWB"));
    aAddPayDoc->setText(invoiceText("AddPaymentByAcc") + QStringLiteral("..."));
    aShipPos->setText(invoiceText("ShipPos") + QStringLiteral("..."));
    aFreePos->setText(invoiceText("FreeRsv"));
    aShowNullBallance->setText(invoiceText("ShowExecutedOrders"));
    aPrint->setText(GetLangText(CommonTexts, QStringLiteral("Print")));
    // Captions are matched by name, so a column renamed in ListColumns must be renamed here too.
    const std::pair<const char *, QString> listCaptions[]{
        {"colName", invoiceText("KANameOut")},
        {"colUrgent", invoiceText("UrgentStatus")},
        {"colPersonName", invoiceText("Billed")},
    };
    for (const auto &[column, caption] : listCaptions)
        grdMain->setColumnCaption(QLatin1StringView(column), caption);
    // The icon column for goods and services gets a single space as its heading, leaving it
    // without words.
    const std::pair<const char *, QString> detailCaptions[]{
        {"colPType", QStringLiteral(" ")},
        {"colReserved", GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Reserved"))},
        {"colShipped", invoiceText("Shipped")},
        {"colToShip", invoiceText("ToShip")},
        {"colRsv", invoiceText("RsvByWB")},
    };
    for (const auto &[column, caption] : detailCaptions)
        tsPositions->grdDet->setColumnCaption(QLatin1StringView(column), caption);
    const std::pair<const char *, QString> infoCaptions[]{
        {"irKAgent", invoiceText("KANameOut")},
        {"irToDate1", invoiceText("AccToDate")},
        {"irEnt", invoiceText("Ent")},
        {"irBilled", invoiceText("Billed")},
    };
    for (const auto &[row, caption] : infoCaptions)
        tsInfo->SetCaption(QLatin1StringView(row), caption);
    pcMain->setTabText(pgInfo, invoiceText("BillInfo"));
    // Comes last because aCheck's caption depends on the current row and is set there, so a change
    // of language reaches it only through this call.
    UpdateActionList();
}
