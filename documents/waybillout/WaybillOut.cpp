/*
 * Runs the journal of outgoing waybills on top of the common outgoing journal: a list of
 * documents, the positions of the current one and an info page. The constructor names the
 * providers, fields and info rows and builds the actions, DoOpen connects the search data set and
 * applies the country's rules, and SetCaptions supplies the texts. Column, row and field names tie
 * these steps together as plain strings, so a renamed one must change wherever it is used. Actions
 * work on the current document, some also on the positions selected in the grid, and
 * UpdateActionList enables them to match.
 */
#include "documents/waybillout/WaybillOut.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/ListRefresh.h"
#include "core/session/SessionProfile.h"
#include "documents/model/DocPosTable.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "documents/rules/WarrantyWords.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/PaymentOpener.h"
#include "documents/journal/RowValues.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QCursor>
#include <QLocale>
#include <QMenu>
#include <QTableWidget>

namespace {

// The editor forms that UpdateActionList hands to EnableFormCommand along with the condition on
// the rows.
const QString PaymentEditor = QStringLiteral("TfrmEditPayDoc");
const QString InvoiceEditor = QStringLiteral("TfrmEditInvoice");
const QString TaxWaybillEditor = QStringLiteral("TfrmEditTaxWB");

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

QString outgoingWaybillText(const char *key)
{
    // The texts come from the section "fmWaybill", although the form's object name is
    // "fmWaybillOut".
    return lang("fmWaybill", key);
}

} // namespace

TfmWaybillOut::TfmWaybillOut(QWidget *parent)
    : OutgoingDocJournal(parent), cdsFind(new TdnClientDataSet(this))
{
    setObjectName(QStringLiteral("fmWaybillOut"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    SortByNumberDigits();
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pWaybillDet_GetOutEx"));
    // These two fields do not come from the provider: CalcDetailFields computes them for a
    // position, and the warranty status column shows the first and takes its colour from the
    // second.
    tsPositions->cdsDetail->addCalculatedField(QStringLiteral("warrantystatus"), TFieldType::String, 64);
    tsPositions->cdsDetail->addCalculatedField(QStringLiteral("warrantyexpired"), TFieldType::Integer);
    cdsFind->setObjectName(QStringLiteral("cdsFind"));
    // RefreshInfo fills these rows and SetCaptions labels them, both by the same names.
    tsInfo->AddRows({QStringLiteral("irAtt"), QStringLiteral("irEnt")});
    createOwnActions();
    // Both names are those of the icon columns that ownPositionColumns puts in front of the common
    // ones.
    FitPositionColumnsBeside({QStringLiteral("colPType"), QStringLiteral("colRsv")});
    // The title is looked up when the grid asks for it, not here, so it follows the language in
    // use at that moment.
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang("frmOptions", "WBOut");
        picture = ProgramIcon(piWaybillOut).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = outgoingWaybillText("DocWBOut");
        picture = ProgramIcon(piWaybillOut).pixmap(16);
    };
}

TfmWaybillOut::~TfmWaybillOut() = default;

// Creates the journal's own actions, places them in the menus and connects the printing and
// payment ones. The texts are left to SetCaptions and the enabled states to UpdateActionList, so a
// new action usually needs an entry in both.
void TfmWaybillOut::createOwnActions()
{
    aAddPayDoc = frameAction(this, "aAddPayDoc");
    aAddPayDoc->setIcon(ProgramIcon(piFinances));
    aCreateInvoice = frameAction(this, "aCreateInvoice");
    aDetCreateInvoice = frameAction(this, "aDetCreateInvoice");
    aAddTaxWB = frameAction(this, "aAddTaxWB");
    aPrintDef = frameAction(this, "aPrintDef");
    aPrintInvoice = frameAction(this, "aPrintInvoice");
    aPrintTorg12 = frameAction(this, "aPrintTorg12");
    aPrintOrder = frameAction(this, "aPrintOrder");
    aPrintWork = frameAction(this, "aPrintWork");
    aPrintWarrantyDoc = frameAction(this, "aPrintWarrantyDoc");
    aPrintWarrantyDocCustom = frameAction(this, "aPrintWarrantyDocCustom");

    // The same action objects go into the submenu of the main menu and into the popup, so enabling
    // or renaming one shows in both. The warranty card for chosen positions is left out here and
    // added to the popup and the positions' menu by itself.
    const QList<QAction *> prints{aPrintDef,   aPrintInvoice, aPrintTorg12,
                                  aPrintOrder, aPrintWork,    aPrintWarrantyDoc};
    mnuPrint = new QMenu(this);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrint->setIcon(ProgramIcon(piPrint));
    mnuPrint->addActions(prints);
    pmPrint = new QMenu(this);
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    pmPrint->addActions(prints);
    pmPrint->addAction(aPrintWarrantyDocCustom);
    // Everything below is inserted before the action that was first, so the menu starts with the
    // three commands, then the print submenu, a separator and the former entries. In an empty menu
    // this is null, and Qt then appends instead.
    QAction *first = pmMain->actions().value(0);
    pmMain->insertActions(first, {aAddPayDoc, aCreateInvoice, aAddTaxWB});
    pmMain->insertMenu(first, mnuPrint);
    pmMain->insertSeparator(first);
    // The positions' menu is the parent, which lets SetCaptions find this submenu by its object
    // name.
    auto *detPrint = new QMenu(tsPositions->pmDet);
    detPrint->setObjectName(QStringLiteral("mnuDetPrint"));
    detPrint->setIcon(ProgramIcon(piPrint));
    detPrint->addAction(aPrintWarrantyDocCustom);
    tsPositions->pmDet->addSeparator();
    tsPositions->pmDet->addMenu(detPrint);
    tsPositions->pmDet->addAction(aDetCreateInvoice);

    connect(aPrintDef, &QAction::triggered, this, [this] { runReporting([this] { DoPrint(0); }); });
    // The form number is captured by value because the list returned by printForms is gone once
    // the loop ends, long before an action is triggered.
    for (const auto &[print, form] : printForms())
        connect(print, &QAction::triggered, this, [this, form] { runReporting([this, form] { printOnForm(form); }); });
    // The selected positions are read at the click, so the card covers the selection of that
    // moment.
    connect(aPrintWarrantyDocCustom, &QAction::triggered, this,
            [this] { runReporting([this] { printOnForm(rkWarrantyCard, selectedPositionIds()); }); });
    connect(aAddPayDoc, &QAction::triggered, this, [this] { runReporting([this] { aAddPayDocExecute(); }); });
}

// ---- opening ----------------------------------------------------------------------

void TfmWaybillOut::DoOpen(const QVariant &param)
{
    // The search data set belongs to this journal, so it gets its connection here, before the base
    // opens the rest.
    cdsFind->setConnection(&Connection());
    // Without country rules the general ones apply, and the two actions below stay hidden, since
    // they are shown just for Russia and Ukraine.
    const AccRulesCode rules = CountryRules() ? CountryRules()->GetAccRules() : arcGeneral;
    aPrintTorg12->setVisible(rules == arcRussia || rules == arcUkraine);
    aAddTaxWB->setVisible(rules == arcRussia || rules == arcUkraine);
    OutgoingDocJournal::DoOpen(param);
}

// Builds the column list in display order: two icon columns, the common columns with the prices
// recoloured, then the optional columns, which start hidden. The captions are set apart from this,
// in SetCaptions, by column name.
QList<GridColumn> TfmWaybillOut::ownPositionColumns() const
{
    // A null discount gives an empty cell, while 0 is shown as "0 %".
    const auto percent = [](const QVariant &value, int) {
        return value.isNull() ? QString() : QLocale().toString(value.toDouble()) + QStringLiteral(" %");
    };
    QList<GridColumn> columns{
        {.name = QStringLiteral("colPType"), .fieldName = QStringLiteral("postype"), .tag = 2,
         .width = JournalImageColumnWidth,
         .icon = [](const QVariant &kind) { return ProgramIcon(kind.toInt() == 1 ? piServices : piGoods); }},
        {.name = QStringLiteral("colRsv"), .fieldName = QStringLiteral("rsv"), .width = JournalReservedColumnWidth,
         .icon = [](const QVariant &reserved) { return reserved.toInt() == 1 ? ProgramIcon(piLock) : QIcon(); }},
    };
    // A price given at a discount is told apart.
    const auto discounted = [this](int row) {
        // The colour depends on the row's discount: 5 gives blue, while 0 or null gives an invalid
        // colour, which sets none of its own.
        return rowValue(*tsPositions->cdsDetail, row, u"discount").toDouble() > 0 ? QColor(Qt::blue) : QColor();
    };
    // The loop variable is a copy, so the colour is added for this journal and the base's columns
    // are not touched.
    for (GridColumn column : basePositionColumns()) {
        if (column.name == u"colPrice" || column.name == u"colPriceWONDS")
            column.rowTextColor = discounted;
        columns.append(column);
    }
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    columns.append({.name = QStringLiteral("colDiscount"), .fieldName = QStringLiteral("discount"), .visible = false,
                    .getText = percent});
    columns.append({.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("sn"), .visible = false,
                    .width = 100});
    // The period is a bare number whose unit is in wperiodtype, so the text needs the second field
    // of the same row, even while that field's own column is hidden.
    columns.append({.name = QStringLiteral("colWarrantyPeriod"), .fieldName = QStringLiteral("wperiod"),
                    .visible = false, .getText = [this](const QVariant &period, int row) {
                        return WarrantyPeriodText(period, rowValue(*tsPositions->cdsDetail, row, u"wperiodtype"));
                    }});
    columns.append(hidden("colWarrantyPeriodType", "wperiodtype"));
    GridColumn status = hidden("colWarrantyStatus", "warrantystatus");
    // Reads the mark set by CalcDetailFields; a position without a warranty period has a null
    // there, which converts to 0 and stays uncoloured.
    status.rowTextColor = [this](int row) {
        return rowValue(*tsPositions->cdsDetail, row, u"warrantyexpired").toInt() == 1 ? QColor(Qt::red) : QColor();
    };
    columns.append(status);
    columns.append(hidden("colCardNum", "cardnum"));
    columns.append(hidden("colCardHolder", "holder"));
    return columns;
}

const DocKindInfo *TfmWaybillOut::Kind() const
{
    return &DocKindOf(DocKind::WaybillOut);
}

// ---- the list ---------------------------------------------------------------------

// ---- the current document ---------------------------------------------------------

void TfmWaybillOut::RefreshInfo()
{
    // The power of attorney is put together from the parts that are filled. Number 15 with a
    // receiver gives the number sign, "15", the date word, the short date, a comma and then the
    // labelled receiver; with the receiver alone the text starts at the label.
    QString attorney;
    if (const QString number = currentValue(u"attnum").toString(); !number.isEmpty()) {
        attorney = GetAmountPrefix(true) + number + u' ' + outgoingWaybillText("AttDate") + u' '
                   + QLocale().toString(currentValue(u"attdate").toDate(), QLocale::ShortFormat)
                   + QStringLiteral(", ");
    }
    if (const QString received = currentValue(u"received").toString(); !received.isEmpty())
        attorney += outgoingWaybillText("AttRcv") + QStringLiteral(": ") + received;
    // The rows are set even when the text is empty, so nothing of the previously shown document
    // remains.
    tsInfo->SetValue(QStringLiteral("irAtt"), attorney);
    tsInfo->SetValue(QStringLiteral("irEnt"), enterpriseName(currentValue(u"entid")));
}

// ---- positions --------------------------------------------------------------------

void TfmWaybillOut::CalcDetailFields(TDataSet &row)
{
    OutgoingDocJournal::CalcDetailFields(row);
    // The warranty runs from the date of the current waybill in the main list, not from a field of
    // the position, and is compared with today's date. The result therefore holds for the
    // positions of the current document. A position without a period leaves both calculated fields
    // unset.
    const TField *period = row.fieldByName(u"wperiod");
    if (!period->isNull()) {
        const WarrantyState state =
            WarrantyStatus(currentValue(u"ondate").toDate(), period->asInteger(),
                           row.fieldByName(u"wperiodtype")->asInteger(), QDate::currentDate());
        row.fieldByName(u"warrantystatus")->setValue(state.text);
        row.fieldByName(u"warrantyexpired")->setAsInteger(state.expired ? 1 : 0);
    }
}

// ---- finding ------------------------------------------------------------------------

QString TfmWaybillOut::findProviderOf(const QString &fieldName) const
{
    // The names are those that SetCaptions puts into FindFields, compared without regard to case.
    // An empty result tells DoFind that the field has no provider of its own and is left to the
    // common search.
    if (fieldName.compare(u"serialno", Qt::CaseInsensitive) == 0)
        return QStringLiteral("pWaybillOut_FindSerial");
    if (fieldName.compare(u"warrantydoc", Qt::CaseInsensitive) == 0)
        return QStringLiteral("pWaybillOut_FindWarrantyDoc");
    return {};
}

// A serial number or warranty card is looked for on the server.
void TfmWaybillOut::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    // The direction is handed on to the common search alone; the server search takes the provider,
    // the text and the way of matching.
    const QString provider = findProviderOf(fieldName);
    if (provider.isEmpty())
        TfmBaseWBDoc::DoFind(fieldName, text, locateType, forward);
    else
        FindOnServer(*cdsFind, provider, text, locateType);
}

// ---- deleting -----------------------------------------------------------------------

QString TfmWaybillOut::DeleteQuestion()
{
    return outgoingWaybillText("DelWayBillOut") + u' ' + currentValue(u"num").toString() + u'?';
}

// Stock, invoices and orders that the waybill shipped show it no more.
void TfmWaybillOut::AfterDelete()
{
    // The other views are told first, and the base finishes the deletion last.
    emit WMRefreshBin();
    RefreshFun(QStringLiteral("TfmAccOut"), 0);
    RefreshFun(QStringLiteral("TfmOrders"), -16);
    OutgoingDocJournal::AfterDelete();
}

// ---- printing -----------------------------------------------------------------------

void TfmWaybillOut::DoPrintPopup()
{
    // The menu opens at the mouse pointer, and popup returns at once without waiting for a choice.
    pmPrint->popup(QCursor::pos());
}

// The forms besides the waybill's own that the print menu offers.
QList<std::pair<QAction *, int>> TfmWaybillOut::printForms() const
{
    // createOwnActions connects whatever is paired here, but the menus and the enabling have lists
    // of their own. A new form must be added to those as well, or it is connected without being
    // offered or updated.
    return {{aPrintInvoice, rkTaxedInvoice}, {aPrintTorg12, rkTorg12}, {aPrintOrder, rkOrderForm},
            {aPrintWork, rkWorkAct}, {aPrintWarrantyDoc, rkWarrantyCard}};
}

void TfmWaybillOut::printOnForm(int form, const QList<int> &posIds)
{
    // With no current document the id is null and nothing is printed. The form menu passes no
    // position ids; the warranty card for chosen positions passes the selected ones.
    if (!currentValue(u"wbillid").isNull())
        PrintDocument({.repKind = form, .id = currentValue(u"wbillid").toInt(), .posIds = posIds});
}

// The positions chosen in the positions grid, in the grid's order.
QList<int> TfmWaybillOut::selectedPositionIds() const
{
    QList<int> ids;
    // The grid gives row numbers, which are turned into posid values here because the printing
    // identifies positions by id.
    for (const int row : selectedPositionRows())
        ids.append(rowValue(*tsPositions->cdsDetail, row, u"posid").toInt());
    return ids;
}

// ---- actions and captions ---------------------------------------------------------

// The customer pays the current waybill.
void TfmWaybillOut::aAddPayDocExecute()
{
    // The document kind goes along as its stored type number, which wtypeOf derives from the enum.
    AddPaymentOfCurrent(*this, {.direction = 1, .docKind = wtypeOf(DocKind::WaybillOut), .reasonKey = "DocWBOut"});
}

// Sets the enabled states anew from the list, the selection and the printer. The base has to run
// first, because the state it leaves on aPrint is read below as the sign that a document is
// selected.
void TfmWaybillOut::UpdateActionList()
{
    OutgoingDocJournal::UpdateActionList();
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    const bool selected = aPrint->isEnabled();
    const bool positionsChosen = !tsPositions->grdDet->selectionModel()->selectedRows().isEmpty();
    EnableFormCommand(*aAddPayDoc, selected, PaymentEditor);
    EnableFormCommand(*aCreateInvoice, hasRows, InvoiceEditor);
    // An invoice from positions needs at least one position row selected, whereas the one for the
    // whole document needs only a non-empty list.
    EnableFormCommand(*aDetCreateInvoice, hasRows && positionsChosen, InvoiceEditor);
    EnableFormCommand(*aAddTaxWB, selected, TaxWaybillEditor);
    const bool canPrint = HasDocumentPrinter();
    // With a printer present this is empty, which also clears a tooltip set by an earlier update.
    const QString noPrinter = canPrint ? QString() : DocumentPrinterMissingText();
    for (QAction *print : {aPrintDef, aPrintInvoice, aPrintTorg12, aPrintOrder, aPrintWork, aPrintWarrantyDoc}) {
        print->setEnabled(selected && canPrint);
        print->setToolTip(noPrinter);
    }
    // Kept out of the loop because it needs selected positions in addition to a document and a
    // printer.
    aPrintWarrantyDocCustom->setEnabled(selected && canPrint && positionsChosen);
    aPrintWarrantyDocCustom->setToolTip(noPrinter);
}

void TfmWaybillOut::DoCheck(int param)
{
    // Any value other than 0 becomes true, 0 becomes false.
    PostCurrentWaybill(*this, DocKind::WaybillOut, param != 0);
}

// Sets the texts in the current language and can be called again after it changes. The base goes
// first, so that the captions given here replace its own where both set one, as for the customer
// and person rows.
void TfmWaybillOut::SetCaptions()
{
    OutgoingDocJournal::SetCaptions();
    const QString title = outgoingWaybillText("TitleWaybillOuts");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    aAddPayDoc->setText(outgoingWaybillText("AddPayDoc"));
    aAddTaxWB->setText(outgoingWaybillText("AddFromOutToTaxWB"));
    aCreateInvoice->setText(outgoingWaybillText("CreateInvoice"));
    aDetCreateInvoice->setText(outgoingWaybillText("CreateInvoice"));
    aPrint->setText(lang("Common", "Print"));
    mnuPrint->setTitle(lang("Common", "Print"));
    // The submenu is not kept in a member, so it is found by the object name given in
    // createOwnActions. The result is used without a check, so the two names must stay equal.
    tsPositions->pmDet->findChild<QMenu *>(QStringLiteral("mnuDetPrint"))->setTitle(lang("Common", "Print"));
    aPrintDef->setText(outgoingWaybillText("DocWBOut"));
    aPrintInvoice->setText(outgoingWaybillText("DocInvoice"));
    aPrintTorg12->setText(outgoingWaybillText("Torg12"));
    aPrintOrder->setText(outgoingWaybillText("PrintOrder"));
    aPrintWork->setText(outgoingWaybillText("PrintWork"));
    aPrintWarrantyDoc->setText(outgoingWaybillText("WarrantyDocEx"));
    aPrintWarrantyDocCustom->setText(outgoingWaybillText("WarrantyDocEx"));
    grdMain->setColumnCaption(QStringLiteral("colName"), lang("Common", "Client"));
    // The names must match those in ownPositionColumns. The columns that come from the base are
    // not listed, and the kind column gets a single blank because it shows just an icon.
    const std::pair<const char *, QString> detailCaptions[]{
        {"colPType", QStringLiteral(" ")},
        {"colRsv", lang("fmWMat", "Reserved")},
        {"colDiscount", outgoingWaybillText("Discount")},
        {"colSN", outgoingWaybillText("SN")},
        {"colWarrantyPeriod", outgoingWaybillText("WarrantyPeriod")},
        {"colWarrantyPeriodType", outgoingWaybillText("WarrantyPeriodType")},
        {"colWarrantyStatus", outgoingWaybillText("Warranty")},
        {"colCardNum", lang("fmDiscCards", "Num")},
        {"colCardHolder", lang("fmDiscCards", "Holder")},
    };
    for (const auto &[column, caption] : detailCaptions)
        tsPositions->grdDet->setColumnCaption(QLatin1StringView(column), caption);
    tsInfo->SetCaption(QStringLiteral("irKAgent"), lang("Common", "Customer"));
    tsInfo->SetCaption(QStringLiteral("irPerson"), outgoingWaybillText("PersonnameOut"));
    tsInfo->SetCaption(QStringLiteral("irAtt"), outgoingWaybillText("Att"));
    tsInfo->SetCaption(QStringLiteral("irEnt"), outgoingWaybillText("Ent"));
    // The whole list is replaced, so a repeated call leaves no duplicates. The first three fields
    // go to the common search; the names of the last two are the ones findProviderOf sends to the
    // server.
    FindFields = {{outgoingWaybillText("FiltNum"), QStringLiteral("num"), 1},
                  {outgoingWaybillText("FiltDate"), QStringLiteral("ondate"), 2},
                  {outgoingWaybillText("FiltKAOut"), QStringLiteral("kaname"), 3},
                  {outgoingWaybillText("FiltWarrantyDoc"), QStringLiteral("warrantydoc"), 4},
                  {outgoingWaybillText("SerialD"), QStringLiteral("serialno"), 5}};
    // The missing-printer tooltip is a text too, so the actions are updated once more after the
    // captions.
    UpdateActionList();
}
