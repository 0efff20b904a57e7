/*
 * Runs the contract journal, a list of either supplier or customer contracts with their lines and
 * linked documents. Opening settles the side first, and the side then decides the document type
 * asked from the server, the captions and the group id handed to the contract editor. The filter
 * panel supplies the list's parameters each time the list opens, and the status name is calculated
 * on the client. The status, recalculation and delete commands act on contracts through server
 * calls and then refresh the list, while the enabled state of the actions follows the current
 * row's status.
 */
#include "partners/contracts/fContr.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/DocKinds.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProgressScope.h"
#include "documents/editors/EditorControls.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/RowValues.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/dnPageControl.h"
#include "kit/widgets/ProgramImages.h"
#include "partners/contracts/ContractFile.h"
#include "partners/contracts/EditContr.h"
#include "partners/contracts/ContractRules.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TParams.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QSignalBlocker>
#include <QSplitter>
#include <array>
#include <cmath>
#include <QCursor>
#include <QMenu>
#include <QTableWidget>
#include <QWidget>

namespace {

// These two numbers are compared with FunID in DoOpen and settle the side of the journal ahead of
// the sign of Tag().
constexpr int SupplierContractsFunction = 34;
constexpr int CustomerContractsFunction = 35;
// Width in pixels below which the partner column springs back; see the resize handler in the
// constructor.
constexpr int MinPartnerWidth = 180;

QString contractsText(const char *key)
{
    return text("fmContr", key);
}

// The status number becomes part of the text key, so status 2 looks up "Status2". A new status
// therefore needs a language text of its own.
QString statusName(int status)
{
    return GetLangText(QStringLiteral("fmContr"), QStringLiteral("Status%1").arg(status));
}

// Money as the price format shows it, without its sign.
QString absoluteMoney(const QVariant &value)
{
    // A missing figure stays blank, so it can be told from a real zero.
    if (value.isNull())
        return {};
    // The sign is dropped for display only: -1250.5 is shown as 1250.5 in the price format, and
    // the dataset keeps the negative value.
    return formatNumber(std::abs(value.toDouble()), CurrentDisplayFormats().PriceFormat);
}

// Unlike absoluteMoney this keeps the sign, so a negative quantity stays visible as negative. Null
// gives an empty cell.
QString amountText(const QVariant &value)
{
    return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
}

// The order is also the order of the headings passed to setCaptions in SetCaptions; change both
// together.
enum ListBand { bandMain, bandFigures, bandShipped, bandRest };

// Tells the band header which group a column stands under. A column without an entry, such as
// colCurrName or colID, gets -1, so a new column that belongs to a band must be added here as well
// as in ListColumns.
int bandOfColumn(const QString &column)
{
    static const QHash<QString, int> bands{
        {QStringLiteral("colChecked"), bandMain},      {QStringLiteral("colImgFPath"), bandMain},
        {QStringLiteral("colStatus"), bandMain},       {QStringLiteral("colNum"), bandMain},
        {QStringLiteral("colOnDate"), bandMain},       {QStringLiteral("colName"), bandMain},
        {QStringLiteral("colToDate"), bandMain},       {QStringLiteral("colAllAmount"), bandFigures},
        {QStringLiteral("colSummAll"), bandFigures},   {QStringLiteral("colSummPay"), bandFigures},
        {QStringLiteral("colShAmount"), bandShipped},
        {QStringLiteral("colShSumm"), bandShipped},    {QStringLiteral("colRest"), bandRest},
        {QStringLiteral("colRestSumm"), bandRest}};
    return bands.value(column, -1);
}

} // namespace

TfmContr::TfmContr(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmContr"));
    KeyField = QStringLiteral("docid");
    grdMain->setKeyFieldName(KeyField);
    // Three datasets feed the frame: the contract list, the documents linked to the current
    // contract and its goods lines.
    cdsMain->setProviderName(QStringLiteral("pContr_List"));
    tsDocRel->cdsRel->setProviderName(QStringLiteral("pContr_RelList"));
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pContrDet_Get"));
    // The server does not have to send this field: CalcFields fills it from the numeric status,
    // and the colStatus column shows it.
    cdsMain->addCalculatedField(QStringLiteral("statusname"), TFieldType::String, 64);
    createOwnActions();
    hdrBands = addBandHeader(bandOfColumn);
    // Many figures share the width: the partner keeps enough to be read.
    connect(grdMain->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Resizing inside the handler raises the same signal again, but with a size of 180, which
        // is no longer below the minimum, so the handler does not loop.
        if (size < MinPartnerWidth && section == grdMain->sectionOf(QStringLiteral("colName")))
            grdMain->header()->resizeSection(section, MinPartnerWidth);
    });
}

TfmContr::~TfmContr() = default;

// Creates the journal's own actions and puts them into the menus. The texts are set later, in
// SetCaptions, because some of them depend on the language and the side.
void TfmContr::createOwnActions()
{
    aSet0 = frameAction(this, "aSet0");
    aSet1 = frameAction(this, "aSet1");
    aSet2 = frameAction(this, "aSet2");
    aSet3 = frameAction(this, "aSet3");
    aRecalc = frameAction(this, "aRecalc");
    aRecalcAll = frameAction(this, "aRecalcAll");
    aPrintFRF = frameAction(this, "aPrintFRF");
    aPrintF = frameAction(this, "aPrintF");
    aReport = frameAction(this, "aReport");
    // The check mark shows the contract's present status; prepareStatusMenu sets it.
    for (QAction *status : {aSet0, aSet1, aSet2, aSet3})
        status->setCheckable(true);
    SetActionProgramImage(aPrintFRF, piPrint);
    SetActionProgramImage(aPrintF, piFolderOpen);
    SetActionProgramImage(aReport, piReports);
    SetActionProgramImage(aRecalc, piRefresh);
    // Draft and fulfilled go through their own methods, which test a condition before SetCheck
    // asks the user. In force and broken have no such condition and go to SetCheck directly.
    connect(aSet0, &QAction::triggered, this, [this] { runReporting([this] { aSet0Execute(); }); });
    connect(aSet1, &QAction::triggered, this, [this] { runReporting([this] { SetCheck(csInForce); }); });
    connect(aSet2, &QAction::triggered, this, [this] { runReporting([this] { SetCheck(csBroken); }); });
    connect(aSet3, &QAction::triggered, this, [this] { runReporting([this] { aSet3Execute(); }); });
    connect(aRecalc, &QAction::triggered, this, [this] { runReporting([this] { RecalcSaldo(false); }); });
    connect(aRecalcAll, &QAction::triggered, this, [this] { runReporting([this] { RecalcSaldo(true); }); });
    // The two print commands are not wrapped in runReporting here because DoPrint does that itself
    // for either mode.
    connect(aPrintFRF, &QAction::triggered, this, [this] { DoPrint(0); });
    connect(aPrintF, &QAction::triggered, this, [this] { DoPrint(1); });
    mnuStatus = new QMenu(this);
    mnuStatus->setObjectName(QStringLiteral("mnuStatus"));
    mnuStatus->addActions({aSet0, aSet1, aSet2, aSet3});
    connect(mnuStatus, &QMenu::aboutToShow, this, &TfmContr::prepareStatusMenu);
    // The popup holds the same four action objects as the status submenu, so one call of
    // prepareStatusMenu brings both up to date.
    pmCheck = new QMenu(this);
    pmCheck->setObjectName(QStringLiteral("pmCheck"));
    pmCheck->addActions({aSet0, aSet1, aSet2, aSet3});
    connect(pmCheck, &QMenu::aboutToShow, this, &TfmContr::prepareStatusMenu);
    pmPrint = new QMenu(this);
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    pmPrint->addActions({aPrintFRF, aPrintF});
    // The status submenu goes in first and takes place 0, so the action at place 1 below is the
    // one that used to lead the menu. The recalculation and report commands land between the two.
    // With an empty menu value() gives null and Qt appends instead.
    pmMain->insertMenu(pmMain->actions().value(0), mnuStatus);
    pmMain->insertActions(pmMain->actions().value(1), {aRecalc, aRecalcAll, aReport});
}

// ---- opening and the list ----------------------------------------------------------

void TfmContr::DoOpen(const QVariant &param)
{
    // The function number wins over the tag: 34 means supplier and 35 means customer whatever the
    // tag is. With another function number a tag of 12 opens the supplier side, and 0 or a
    // negative tag the customer side.
    const bool supplier = FunID == SupplierContractsFunction || (FunID != CustomerContractsFunction && Tag() > 0);
    FrameKind = supplier ? fkSupplierContracts : fkCustomerContracts;
    // The status box is filled before the base class opens the journal, because cdsMainBeforeOpen
    // reads the chosen item for the list's parameters.
    fillStatusFilter();
    TfmBaseWBDoc::DoOpen(param);
    // A positive group id makes the editor's contracts supplier contracts.
    GrpID = Tag() != 0 ? Tag() : (supplier ? 1 : 0);
    if (PickMode)
        splMain->widget(1)->hide();
    // The captions are set once the side is known, since the shipped heading and the parent's
    // caption differ between the two sides.
    SetCaptions();
}

// The number stored with each item is a filter code and not a status: 0 stands for all, and draft,
// for one, has code 2. statusOfFilterItem turns the code into the value the server is asked for,
// so the codes here and that function must agree.
void TfmContr::fillStatusFilter()
{
    QComboBox *status = panFilter->cbChecked;
    // Clearing and refilling the box would otherwise signal a changed choice several times before
    // the list is ready.
    const QSignalBlocker quiet(status);
    status->clear();
    status->addItem(ProgramIcon(piDocuments), GetLangText(QStringLiteral("Common"), QStringLiteral("All")), 0);
    status->addItem(statusName(csDraft), 2);
    status->addItem(ProgramIcon(piPost), statusName(csInForce), 1);
    status->addItem(statusName(csBroken), 3);
    status->addItem(statusName(csFulfilled), 4);
    status->setCurrentIndex(0);
}

// The parameters are dropped and built anew at each opening, so the list follows the filter panel
// as it stands at that moment.
void TfmContr::cdsMainBeforeOpen()
{
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("doctype")).setValue(wtypeOf(Kind()->kind));
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(panFilter->ListPartner());
    // The box holds a filter code, which has to be translated before it goes into the query.
    params.createParam(TFieldType::Integer, QStringLiteral("checked"))
        .setValue(statusOfFilterItem(panFilter->cbChecked->currentData().toInt()));
}

void TfmContr::LoadPositions()
{
    tsPositions->Load(QStringLiteral("docid"), CurrentDocID(), QStringLiteral("cdid"));
}

// The side picks the document kind, and cdsMainBeforeOpen derives the doctype parameter from it.
const DocKindInfo *TfmContr::Kind() const
{
    return &DocKindOf(isSupplierJournal() ? DocKind::ContractIn : DocKind::ContractOut);
}

// The status by its name; nothing is owed on a contract itself.
void TfmContr::CalcFields(TDataSet &row)
{
    row.fieldByName(u"statusname")->setValue(statusName(row.fieldByName(u"checked")->asInteger()));
}

QList<GridColumn> TfmContr::ListColumns() const
{
    // The colour is looked up by row number when asked for, so it follows the data. An invalid
    // QColor means the row has no colour of its own.
    const auto rowColor = [this](int row) {
        switch (rowValue(*cdsMain, row, u"checked").toInt()) {
        case csBroken:
            return QColor(Qt::red);
        case csFulfilled:
            return QColor(Qt::gray);
        default:
            return QColor();
        }
    };
    const auto money = [](const QVariant &value, int) { return absoluteMoney(value); };
    const auto amount = [](const QVariant &value, int) { return amountText(value); };
    const auto date = [](const QVariant &value, int) {
        // A null or unreadable date gives an empty cell, as for a contract without an end date.
        const QDate day = value.toDate();
        return day.isValid() ? QLocale().toString(day, QLocale::ShortFormat) : QString();
    };
    // The first two columns show icons instead of values. The status icon appears for a status
    // above 0, so broken and fulfilled contracts carry it too and are told apart by the status
    // name and the row colour.
    QList<GridColumn> columns{
        {.name = QStringLiteral("colChecked"), .fieldName = QStringLiteral("checked"), .tag = 2,
         .caption = QStringLiteral(" "), .width = 24,
         .icon = [](const QVariant &checked) { return checked.toInt() > 0 ? ProgramIcon(piPost) : QIcon(); }},
        {.name = QStringLiteral("colImgFPath"), .fieldName = QStringLiteral("fpath"), .tag = 2,
         .caption = QStringLiteral(" "), .width = 24,
         .icon = [](const QVariant &path) {
             // A path made of blanks counts as no file. UpdateActionList uses the same test to
             // enable opening the file, so icon and command agree.
             return path.toString().trimmed().isEmpty() ? QIcon() : ProgramIcon(piFolderOpen);
         }},
        {.name = QStringLiteral("colStatus"), .fieldName = QStringLiteral("statusname"), .width = 80},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 60},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 80, .getText = date},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("kaname"), .width = 180},
        {.name = QStringLiteral("colToDate"), .fieldName = QStringLiteral("todate"), .width = 80, .getText = date},
        {.name = QStringLiteral("colAllAmount"), .fieldName = QStringLiteral("amount"), .width = 65, .getText = amount},
        {.name = QStringLiteral("colSummAll"), .fieldName = QStringLiteral("summall"), .width = 85, .getText = money},
        {.name = QStringLiteral("colSummPay"), .fieldName = QStringLiteral("paidsumm"), .width = 85, .getText = money},
        {.name = QStringLiteral("colShAmount"), .fieldName = QStringLiteral("shippedamount"), .width = 65,
         .getText = amount},
        {.name = QStringLiteral("colShSumm"), .fieldName = QStringLiteral("shippedsumm"), .width = 85,
         .getText = money},
        {.name = QStringLiteral("colRest"), .fieldName = QStringLiteral("rest"), .width = 65, .getText = amount},
        {.name = QStringLiteral("colRestSumm"), .fieldName = QStringLiteral("summrest"), .width = 85,
         .getText = money},
        {.name = QStringLiteral("colCurrName"), .fieldName = QStringLiteral("currname"), .width = 45},
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("docid"), .tag = 0, .visible = false},
    };
    // Each column gets the same function, which colours the whole row rather than one cell.
    for (GridColumn &column : columns)
        column.rowTextColor = rowColor;
    return columns;
}

// ---- the current contract ----------------------------------------------------------

int TfmContr::currentStatus() const
{
    // A null status reads as 0, the number of the draft action, so callers check that a row exists
    // before they rely on the answer.
    return currentValue(u"checked").toInt();
}

// When the journal serves to pick a contract, pickedContractID decides from the status which id
// the caller receives; otherwise the base class's id passes unchanged.
int TfmContr::GetIDForUpdate()
{
    const int id = TfmBaseWBDoc::GetIDForUpdate();
    return PickMode ? pickedContractID(currentStatus(), id) : id;
}

void TfmContr::DoLocate(int docId)
{
    DoRefresh(docId, rmLocate);
}

// The base class sets its states first and the lines below override them, so the call must stay at
// the top.
void TfmContr::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    const bool open = cdsMain->isActive();
    const bool hasRows = open && !cdsMain->isEmpty();
    // The selection is looked at only when the list is open and has rows.
    const bool selected = hasRows && !grdMain->selectionModel()->selectedRows().isEmpty();
    aRefresh->setEnabled(true);
    aPrint->setEnabled(selected);
    mnuStatus->setEnabled(selected);
    aPatternInsert->setEnabled(false);
    aCheck->setEnabled(false);
    // Changing and deleting need a selected contract whose status still allows editing, and both
    // are off while picking.
    const bool draft = selected && isContractEditable(currentStatus());
    aProperties->setEnabled(!PickMode && draft);
    aDel->setEnabled(!PickMode && draft);
    aRecalc->setEnabled(hasRows);
    // Recalculating all is offered from two rows up; for one row the single command does the same
    // work.
    aRecalcAll->setEnabled(hasRows && cdsMain->recordCount() > 1);
    aPrintF->setEnabled(hasRows && !currentValue(u"fpath").toString().trimmed().isEmpty());
    aPrintFRF->setEnabled(selected);
    EnableFormCommand(*aReport, hasRows, QStringLiteral("TfrmRep24"));
}

// ---- statuses ------------------------------------------------------------------------

void TfmContr::prepareStatusMenu()
{
    const int status = currentStatus();
    const QAction *actions[] = {aSet0, aSet1, aSet2, aSet3};
    // The status number is used as the index into the action array, so the statuses must run from
    // 0 to 3 in the order of aSet0 to aSet3. The current status gets the check mark, and
    // statusChangeAllowed decides which moves can be chosen.
    for (int to = csDraft; to <= csFulfilled; ++to) {
        auto *action = const_cast<QAction *>(actions[to]);
        action->setChecked(to == status);
        action->setEnabled(statusChangeAllowed(status, to));
    }
}

void TfmContr::DoCheckPopup()
{
    prepareStatusMenu();
    pmCheck->popup(QCursor::pos());
}

// Asks, stores the new status on the server and refreshes the list. The question is built from the
// action's own caption, so it names the status as the menu does.
void TfmContr::SetCheck(int status)
{
    const QAction *actions[] = {aSet0, aSet1, aSet2, aSet3};
    const QString question = contractsText("SetSatus") + u' ' + actions[status]->text() + u'?';
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes) {
        const BusyCursor busy;
        ExecuteProvider(Connection(), QStringLiteral("pContrCheck_Set"),
                        {{QStringLiteral("docid"), CurrentDocID()}, {QStringLiteral("checked"), status}});
        DoRefresh(0, rmLocate);
    }
    // Clicking a checkable action flips its mark before the user has answered. Setting the marks
    // again from the stored status undoes that after a No.
    prepareStatusMenu();
}

// A draft has no documents yet: a contract with linked documents stays in force.
void TfmContr::aSet0Execute()
{
    // The links are loaded here because the test must concern the current contract, whether or not
    // its links page has been shown.
    tsDocRel->Load(CurrentDocID());
    if (tsDocRel->cdsRel->isEmpty()) {
        SetCheck(csDraft);
        return;
    }
    ShowMessageDlg(contractsText("Set0Errror"), mdkError, mdbOk);
    // Brings up the page with the linked documents, so the user sees what prevents the change.
    pcMain->setCurrentIndex(pgLinks);
}

void TfmContr::aSet3Execute()
{
    // The figures come from the current list row, and a null one counts as 0. They are as fresh as
    // the last refresh or recalculation of the list.
    const ContractFigures figures{.rest = currentValue(u"rest").toDouble(),
                                  .summrest = currentValue(u"summrest").toDouble(),
                                  .paidsumm = currentValue(u"paidsumm").toDouble(),
                                  .shippedsumm = currentValue(u"shippedsumm").toDouble()};
    if (isFulfilled(figures))
        SetCheck(csFulfilled);
    else
        ShowMessageDlg(contractsText("Set3Errror"), mdkError, mdbOk);
}

// ---- recalculation, deleting, printing -------------------------------------------------

void TfmContr::RecalcSaldo(bool all)
{
    // The ids and numbers are copied before any work starts, so the loop below does not read the
    // list while contracts are being recalculated.
    QList<std::pair<int, QString>> contracts;
    if (all) {
        for (int row = 0; row < cdsMain->recordCount(); ++row)
            contracts.append({rowValue(*cdsMain, row, u"docid").toInt(), rowValue(*cdsMain, row, u"num").toString()});
    } else {
        contracts.append({CurrentDocID(), currentValue(u"num").toString()});
    }
    // Kept so that the refresh at the end can return to the contract the user was on.
    const int current = CurrentDocID();
    {
        // The block ends the progress display before the list is refreshed. The number shown at
        // each step is that of the contract about to be recalculated.
        ProgressScope progress(GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("RecalcBallance"))
                                   + QStringLiteral("..."),
                               int(contracts.size()));
        for (const auto &[docid, num] : contracts) {
            progress.step(num);
            DoRecalcContract(Connection(), docid);
        }
    }
    DoRefresh(current, rmLocate);
}

void TfmContr::DoDelete()
{
    // The status is tested here again, so a call that does not come through the disabled action
    // still cannot delete a contract past editing.
    if (!cdsMain->isActive() || cdsMain->isEmpty() || !isContractEditable(currentStatus()))
        return;
    if (ShowMessageDlg(FinalDeleteQuestion(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm"))),
                       mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    try {
        // The deletion runs in a transaction and a failure arrives as an exception. The user then
        // sees the general message with the server's text below it, and the list stays as it was.
        RunInTransaction(Connection(), [this] {
            ExecuteProvider(Connection(), QStringLiteral("pContr_Del"), {{QStringLiteral("docid"), CurrentDocID()}});
        });
    } catch (const std::exception &e) {
        ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("NoDelete")) + u'\n'
                           + QString::fromUtf8(e.what()),
                       mdkError, mdbOk);
        return;
    }
    // Reached only when the transaction has ended without an exception.
    LocateAfterDel();
    DoRefresh(0, rmLocate);
    UpdateActionList();
}

// Mode 0 prints the contract on its form, 1 opens its attached file.
void TfmContr::DoPrint(int param)
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // Both modes run inside runReporting, since the actions call this method directly.
    if (param == 1)
        runReporting([this] { OpenContractFile(currentValue(u"fpath").toString()); });
    else
        runReporting([this] { printContract(); });
}

// A stored contract prints as its editor prints it.
void TfmContr::printContract()
{
    // The editor is never shown: it lives for this call only and lends its print action.
    // Connection, group and date are handed over before setid names the contract, so they are in
    // place when the editor takes it up. QAction::trigger does nothing on a disabled action, so
    // aPrint must be enabled by then.
    TfrmEditContr editor(this);
    editor.setConnection(&Connection());
    editor.SetGrpID(GrpID);
    editor.SetParentName(QStringLiteral("fmContr"));
    editor.SetOnDate(OnDate);
    editor.setid(CurrentDocID());
    editor.aPrint->trigger();
}

void TfmContr::DoPrintPopup()
{
    // The states are refreshed first so that the popup offers only what suits the current row.
    UpdateActionList();
    pmPrint->popup(QCursor::pos());
}

void TfmContr::SetCaptions()
{
    TfmBaseWBDoc::SetCaptions();
    // The pairs of caption and field that the journal can be searched by: number, date and
    // partner.
    FindFields = {{waybillText("FiltNum"), QStringLiteral("num"), 0},
                  {waybillText("FiltDate"), QStringLiteral("ondate"), 0},
                  {waybillText("FiltKAIn"), QStringLiteral("kaname"), 0}};
    aReport->setText(contractsText("Rep24"));
    mnuStatus->setTitle(contractsText("Status"));
    aCheck->setToolTip(contractsText("Status"));
    // Relies on the same match of status number and array place as prepareStatusMenu.
    for (int status = csDraft; status <= csFulfilled; ++status)
        (std::array{aSet0, aSet1, aSet2, aSet3})[status]->setText(statusName(status));
    aRecalc->setText(GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Recalc")));
    aRecalcAll->setText(GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("RecalcAll")));
    aPrintFRF->setText(contractsText("PrintFRF"));
    aPrintFRF->setToolTip(contractsText("PrintFRF"));
    aPrintF->setText(contractsText("PrintF"));
    aPatternInsert->setText(contractsText("Agreement"));
    // Goods come in on a supplier contract and go out on a customer one, so the heading differs.
    // The same text serves the band and the column of the goods lines.
    const QString shipped = isSupplierJournal() ? GetLangText(QStringLiteral("fmWMat"), QStringLiteral("InDate"))
                                                : waybillText("Shipped");
    const QString rest = GetLangText(QStringLiteral("fmWMat"), QStringLiteral("RemainEx"));
    // Several columns share the captions for amount and sum; the band above them tells which
    // figures are meant.
    const std::pair<const char *, QString> captions[] = {
        {"colStatus", contractsText("Status")},
        {"colNum", waybillText("Num")},
        {"colOnDate", waybillText("FiltDate")},
        {"colName", waybillText("KAgent")},
        {"colAllAmount", waybillText("Amount")},
        {"colSummAll", waybillText("Summ")},
        {"colSummPay", waybillText("PaySumm")},
        {"colShAmount", waybillText("Amount")},
        {"colShSumm", waybillText("Summ")},
        {"colRest", waybillText("Amount")},
        {"colRestSumm", waybillText("Summ")},
        {"colToDate", waybillText("ToDate")},
        {"colCurrName", waybillText("Curr")},
    };
    for (const auto &[column, caption] : captions)
        grdMain->setColumnCaption(QString::fromLatin1(column), caption);
    // The headings follow the order of ListBand. The second is empty, so the contract's own
    // figures stand without a band title.
    hdrBands->setCaptions({waybillText("MainInfo"), QString(), shipped, rest});
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colDetShAmount"), shipped);
    tsInfo->SetCaption(QStringLiteral("irPerson"), contractsText("Responsible"));
    tsInfo->SetCaption(QStringLiteral("irKAgent"), waybillText("KAgent"));
    // The parent is told the caption only once the side has been settled, so a call before that
    // does not announce the wrong journal.
    if (FrameKind == fkSupplierContracts || FrameKind == fkCustomerContracts)
        emit WMSetParentCaption(contractsText(isSupplierJournal() ? "ContractsIn" : "ContractsOut"));
}
