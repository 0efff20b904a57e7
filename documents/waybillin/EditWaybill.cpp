/*
 * Runs the dialog that creates, edits, copies and prints an incoming waybill with its positions
 * and an optional payment. setid() clears the fields and loads a stored waybill while m_loading
 * silences the slots; CreateByOrder() fills them from a supplier's order instead. User edits raise
 * flags in State(), and ActionListUpdate() turns those into fresh totals, a payment sum and
 * enabled actions. For a save, CheckInput() vets the input, NewSave() takes a snapshot into
 * m_saving and Saved() copies the results back from it. Closing without a save gives the reserved
 * numbers back.
 */
#include "documents/waybillin/EditWaybill.h"

#include "core/session/ClientShell.h"
#include "core/session/ListRefresh.h"
#include "documents/print/WaybillInPrint.h"
#include "core/rules/MoneyCheckPreference.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditorControls.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocPosTable.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/StripeColor.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/style/TColor.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>

namespace {

constexpr int PersonsViewType = 8;
constexpr int CashDesksViewType = 19;
// The posting right is the incoming waybills journal's, whoever opened the dialog.
const QString JournalClass = QStringLiteral("TfmWaybill");

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

QString withColon(const QString &text)
{
    return text + u':';
}

// Qt reports the main Enter key and the one on the keypad under different codes, so both are
// tested.
bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The search controls are made of several widgets and the focus sits on an inner editor, so a
// focused descendant counts as well. With nothing focused the answer is false.
bool holds(const QWidget *control, const QWidget *focused)
{
    return focused && (control == focused || control->isAncestorOf(focused));
}

} // namespace

TfrmEditWaybill::TfrmEditWaybill(QWidget *parent)
    : TfrmBaseWBDocDlgWithPayment(parent), lNum(newLabel(gbHeader, "lNum")),
      edNum1(named(new QLineEdit(gbHeader), "edNum1")), edKAgent(named(new TvtKASearchEdit(gbHeader), "edKAgent")),
      edContr(named(new TvtContractSearchEdit(gbHeader), "edContr")),
      lcbWH(named(new TvtWHouseSearchEdit(gbHeader), "lcbWH")), lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(newReferenceButton(gbHeader, "btnPersonName")), lReason(newLabel(gbHeader, "lReason")),
      edReason(named(new QLineEdit(gbHeader), "edReason")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      chbCheckNDS(named(new QCheckBox(gbHeader), "chbCheckNDS")), edFind(named(new TvtGridSearchEdit(gbPos), "edFind")),
      cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")), DetProvider(QStringLiteral("pWaybillDet_GetIn")),
      m_commands(new WaybillInPositionCommands(*this)), m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWaybill"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    // A close without saving gives a new waybill's numbers back (FormCloseQuery).
    WaybillInPositions::AddFields(Doc);
    // The order of these calls matters: the header and the position bar place buttons for actions
    // made in buildActions(), the bar also takes the pmMatSvc menu from there, and SetCaptions()
    // at the end needs the actions and columns to exist.
    buildActions();
    buildHeader();
    buildPositionBar();
    declareOwnColumns();
    openLists();
    connectHeader();
    connectPayment();
    connect(aPrint, &QAction::triggered, this, &TfrmEditWaybill::aPrintExecute);
    chbPosting->setChecked(true);
    // objectName() is part of the key, so the name has to be set before this point. The destructor
    // writes the same two keys; a change to one side alone would lose the remembered search
    // settings.
    edKAgent->LoadFromRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\KAFind"));
    edFind->LoadFromRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
    SetCaptions();
}

TfrmEditWaybill::~TfrmEditWaybill()
{
    edKAgent->SaveToRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\KAFind"));
    edFind->SaveToRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
}

void TfrmEditWaybill::buildActions()
{
    // The actions start without a caption; SetCaptions() supplies the texts, so they can be set
    // again later without rebuilding anything.
    const auto action = [this](const char *name) { return NewFormAction(this, QString::fromLatin1(name), QString()); };
    aCIns = action("aCIns");
    aCUpd = action("aCUpd");
    aCDel = action("aCDel");
    aAddMat = action("aAddMat");
    aAddSvc = action("aAddSvc");
    aAddMatList = action("aAddMatList");
    aAddSvcList = action("aAddSvcList");
    aAddKA = action("aAddKA");
    aSelectAll = action("aSelectAll");
    aOrdersInfo = action("aOrdersInfo");
    aActivateFind = action("aActivateFind");
    aPersons = action("aPersons");
    aPayMPersons = action("aPayMPersons");
    aSetKurs = action("aSetKurs");
    Positions->PreparePositionActions(aCIns, aCUpd, aCDel, false);
    SetActionProgramImage(aOrdersInfo, piGoods);
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aActivateFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // Turns a pointer to one of the dialog's methods into a slot that runs through runReporting().
    // The copy in connectHeader() differs: it also stays silent while m_loading is set. These
    // actions come from the user and need no such test.
    const auto reporting = [this](void (TfrmEditWaybill::*handler)()) {
        return [this, handler] { runReporting(this, [this, handler] { (this->*handler)(); }); };
    };
    WaybillInPositionCommands *commands = m_commands;
    const auto reportingCommand = [this, commands](void (WaybillInPositionCommands::*command)()) {
        return [this, commands, command] { runReporting(this, [commands, command] { (commands->*command)(); }); };
    };
    connect(aCIns, &QAction::triggered, commands, &WaybillInPositionCommands::aCInsExecute);
    connect(aAddMat, &QAction::triggered, commands, &WaybillInPositionCommands::aAddMatExecute);
    connect(aAddSvc, &QAction::triggered, commands, &WaybillInPositionCommands::aAddSvcExecute);
    connect(aAddMatList, &QAction::triggered, this, reportingCommand(&WaybillInPositionCommands::aAddMatListExecute));
    connect(aAddSvcList, &QAction::triggered, this, reportingCommand(&WaybillInPositionCommands::aAddSvcListExecute));
    connect(aCUpd, &QAction::triggered, commands, &WaybillInPositionCommands::aCUpdExecute);
    connect(aCDel, &QAction::triggered, this, &TfrmEditWaybill::aCDelExecute);
    connect(aAddKA, &QAction::triggered, this, reporting(&TfrmEditWaybill::aAddKAExecute));
    connect(aSelectAll, &QAction::triggered, dbgWaybillDet, &QAbstractItemView::selectAll);
    connect(aActivateFind, &QAction::triggered, this, [this] { edFind->editor()->setFocus(); });
    connect(aOrdersInfo, &QAction::triggered, this, reporting(&TfrmEditWaybill::aOrdersInfoExecute));
    connect(aBallance, &QAction::triggered, this, [this] { ShowPartnerBalance(edKAgent->KAID()); });
    connect(aMatInfo, &QAction::triggered, this, [this] {
        ShowPositionCard(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), ptGoods);
    });

    // The same action objects stand in this menu, in the context menu and on the buttons, so
    // enabling or disabling one in updateActionStates() reaches all of these places at once.
    pmMatSvc = named(new QMenu(this), "pmMatSvc");
    pmMatSvc->addActions({aAddMat, aAddMatList, aAddSvc, aAddSvcList});
    auto *menu = named(new QMenu(this), "pmMain");
    auto *addMenu = named(menu->addMenu(QString()), "itmAdd");
    addMenu->addActions({aAddMat, aAddMatList, aAddSvc, aAddSvcList});
    menu->addActions({aCDel});
    menu->addSeparator();
    menu->addActions({aSelectAll, aCUpd, Positions->aShowRealPrice});
    dbgWaybillDet->setPopupMenu(menu);
}

// Number, partner, contract and warehouse on the left; the receiver, reason
// and notes below; posting and VAT last. The payment stays on the right.
void TfrmEditWaybill::buildHeader()
{
    QVBoxLayout *left = Header->NewHeaderColumn();
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    edNum1->setMaximumWidth(140);
    // The element type is spelled out because the three controls are of different classes, and a
    // bare braced list has no common type to deduce. The present height becomes the minimum, so
    // the grid layout cannot squeeze the controls below it.
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{edKAgent, edContr, lcbWH})
        search->setMinimumHeight(search->height());
    fields->addWidget(lNum, 0, 0);
    fields->addWidget(edNum1, 0, 1);
    fields->addWidget(edKAgent, 1, 0, 1, 4);
    fields->addWidget(edContr, 2, 0, 1, 4);
    fields->addWidget(lcbWH, 3, 0, 1, 4);
    BindPersons(lcbPersonName, m_persons, cdsPersonName);
    fields->addWidget(lPersonname, 4, 0);
    fields->addWidget(lcbPersonName, 4, 1, 1, 2);
    fields->addWidget(btnPersonName, 4, 3);
    fields->addWidget(lReason, 5, 0);
    fields->addWidget(edReason, 5, 1, 1, 3);
    fields->addWidget(lNotes, 6, 0);
    fields->addWidget(edNotes, 6, 1, 1, 3);
    fields->setColumnStretch(2, 1);
    left->addLayout(fields);
    auto *marks = new QHBoxLayout;
    marks->addWidget(chbPosting);
    marks->addWidget(chbCheckNDS);
    marks->addStretch();
    left->addLayout(marks);
    Totals->PlaceFooterCaptions();
    btnOrdersInfo = newPosButton(panToolBar, "btnOrdersInfo", aOrdersInfo);
    // The services' cards are not among this document's tools.
    btnSvcInfo->hide();
    // The cast is not checked at run time: the tool bar's layout has to remain a QHBoxLayout.
    // Index 5 counts from zero, so the button lands behind the first five items; a new item put
    // before them shifts its place.
    static_cast<QHBoxLayout *>(panToolBar->layout())->insertWidget(5, btnOrdersInfo);
    // Each call puts its second widget right after its first, so the chain is built from front to
    // back. A field inserted in the middle needs both of its neighbouring calls changed.
    setTabOrder(edNum1, edKAgent);
    setTabOrder(edKAgent, edContr);
    setTabOrder(edContr, lcbWH);
    setTabOrder(lcbWH, lcbPersonName);
    setTabOrder(lcbPersonName, edReason);
    setTabOrder(edReason, edNotes);
    setTabOrder(edNotes, chbPosting);
    setTabOrder(chbPosting, chbCheckNDS);
}

void TfrmEditWaybill::buildPositionBar()
{
    btnAdd = newPosButton(gbPos, "btnAdd", aCIns);
    btnAdd->setMenu(pmMatSvc);
    // A click on the button itself runs aCIns; only the arrow beside it opens the menu with the
    // four ways of adding.
    btnAdd->setPopupMode(QToolButton::MenuButtonPopup);
    btnProps = newPosButton(gbPos, "btnProps", aCUpd);
    btnDel = newPosButton(gbPos, "btnDel", aCDel);
    Positions->PlacePositionBar({btnAdd, btnProps, btnDel}, edFind);
}

// The service spread mark and the user fields, all as loaded; the sum with
// VAT in the base currency is hidden until the user shows it. The rows are
// striped in the user's colour.
void TfrmEditWaybill::declareOwnColumns()
{
    // The list starts as a copy of the columns already declared, because setColumns() is handed
    // the complete list. Building it from the new columns alone would leave the inherited ones out
    // of it.
    QList<GridColumn> columns = dbgWaybillDet->gridColumns().declared();
    for (GridColumn &column : columns) {
        if (column.name == u"colSummDef")
            column.visible = false;
    }
    columns.append({.name = QStringLiteral("colSvcToPrice"), .fieldName = QStringLiteral("svctoprice"), .visible = false});
    for (int uf = 1; uf <= 5; ++uf)
        columns.append({.name = QStringLiteral("colUF%1").arg(uf), .fieldName = QStringLiteral("uf%1").arg(uf),
                        .visible = false});
    dbgWaybillDet->setColumns(columns);
    dbgWaybillDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) { title = lang("DocWBIn"); };
    SetStripeColor(*dbgWaybillDet, fromTColor(TColor(Profile().OddColor)));
}

void TfrmEditWaybill::openLists()
{
    // The receivers' list only gets its connection and provider here; clearDocument() opens it,
    // and so reads it afresh for each document shown.
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{edKAgent, edContr, lcbWH})
        search->SetRemoteServer(&Connection());
    edKAgent->setLoadContracts(true);
    edContr->setContractType(ctIn);
    // A failure to read the warehouses is logged and the dialog still opens, since an exception
    // leaving this method would abort the constructor.
    try {
        lcbWH->LoadList();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWaybill warehouses: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfrmEditWaybill::connectHeader()
{
    // The loading flag is tested when the signal arrives, not when it is connected. Without it,
    // filling the fields from a stored waybill would run the same handlers as typing: the partner
    // question, the VAT rewrite and the move of all positions.
    const auto reporting = [this](void (TfrmEditWaybill::*handler)()) {
        return [this, handler] {
            if (!m_loading)
                runReporting(this, [this, handler] { (this->*handler)(); });
        };
    };
    const auto modified = [this] {
        if (!m_loading)
            State().setHeaderChanged(true);
    };
    connect(edKAgent, &TvtKASearchEdit::OnChange, this, reporting(&TfrmEditWaybill::edKAgentChange));
    connect(edContr, &TvtContractSearchEdit::OnChange, this, reporting(&TfrmEditWaybill::edContrChange));
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, reporting(&TfrmEditWaybill::cbCurrChanged));
    connect(lcbWH, &TvtWHouseSearchEdit::OnChange, this, reporting(&TfrmEditWaybill::lcbWHChange));
    connect(chbCheckNDS, &QCheckBox::toggled, this, reporting(&TfrmEditWaybill::chbCheckNDSChange));
    // The payment's reason and posted mark follow the number and the posting box.
    for (QObject *source : std::initializer_list<QObject *>{edNum1, chbPosting}) {
        // One slot serves two signals of different types: textChanged passes a string and toggled
        // a bool, and the lambda ignores both. The two flags are kept apart because the payment
        // has a change mark of its own.
        const auto both = [this] {
            if (m_loading)
                return;
            State().setHeaderChanged(true);
            gbPayment->PayModified = true;
        };
        if (source == edNum1)
            connect(edNum1, &QLineEdit::textChanged, this, both);
        else
            connect(chbPosting, &QCheckBox::toggled, this, both);
    }
    for (QLineEdit *edit : {edReason, edNotes})
        connect(edit, &QLineEdit::textChanged, this, modified);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, modified);
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        // ActiveLookup tells aAddKAExecute() which list is wanted when the focus is not on the
        // combo. trigger() runs the action's slot before it returns, so the pointer can be cleared
        // straight after and does not leak into a later use of the action.
        ActiveLookup = lcbPersonName;
        aAddKA->trigger();
        ActiveLookup = nullptr;
    });
    // A posted row only marks the totals as stale. The sums are worked out in ActionListUpdate(),
    // so a loop that posts a hundred rows does not add up the whole document a hundred times.
    connect(&Doc, &DocModel::positionPosted, this, [this] { State().setTotalsStale(true); });
    for (QWidget *watched : std::initializer_list<QWidget *>{lcbPersonName, gbPayment->cbPayCurr})
        watched->installEventFilter(this);
}

void TfrmEditWaybill::connectPayment()
{
    PaymentGroup &pay = *gbPayment;
    connect(pay.chbPay, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            runReporting(this, [this] { chbPayChange(); });
    });
    // textEdited comes from the user's typing alone, while textChanged would also fire when
    // offerPaySumm() writes a sum. With the latter, the first sum offered would fix itself and
    // stop following the total.
    connect(pay.edPaySumm, &QLineEdit::textEdited, this, [this] { PaySummFixed = true; });
    for (QToolButton *button : {pay.btnFinPay, pay.btnPayMPerson, pay.btnCashDesks})
        connect(button, &QToolButton::clicked, aAddKA, &QAction::trigger);
}

void TfrmEditWaybill::SetCaptions()
{
    // The base class sets its captions first, and the lines below replace some of them with this
    // document's words, so the call has to stay at the top.
    TfrmBaseWBDocDlgWithPayment::SetCaptions();
    btnPrint->setToolTip(lang("PrintWB"));
    btnBallance->setToolTip(lang("KABallance"));
    btnMatInfo->setToolTip(lang("MatInfo"));
    aPersons->setToolTip(lang("aPersons"));
    aMatInfo->setText(lang("MatInfo"));
    aAddSvc->setText(lang("SvcV"));
    aAddMat->setText(lang("MatName"));
    aAddMatList->setText(lang("AddMatList"));
    aAddSvcList->setText(lang("AddSvcList"));
    Positions->SetPositionActionCaptions(aCIns, aCUpd, aCDel, "DelPos");
    Positions->aShowRealPrice->setText(lang("ShowRealPrice"));
    aAddKA->setText(lang("KAAdd"));
    aSelectAll->setText(common("SelectAll"));
    aOrdersInfo->setText(GetLangText(QStringLiteral("fmOrders"), QStringLiteral("OrderedOut")));
    // The submenu has no member of its own and is found by the object name given in
    // buildActions(); both names have to change together.
    if (auto *addMenu = findChild<QMenu *>(QStringLiteral("itmAdd")))
        addMenu->setTitle(common("Add"));
    lNotes->setText(withColon(lang("Notes")));
    lNum->setText(withColon(lang("Num")));
    lReason->setText(withColon(lang("Reason")));
    lPersonname->setText(withColon(lang("PersonnameIn")));
    Totals->lTot->setText(withColon(lang("withNDS")));
    Totals->lTotNDSOut->setText(withColon(lang("outNDS")));
    Totals->lTotNDS->setText(withColon(lang("NDS")));
    chbPosting->setText(lang("Posting"));
    chbCheckNDS->setText(lang("GetNDS"));
    gbPayment->lCashDesks->setText(withColon(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("CashDesk"))));
    gbPayment->lAcc->setText(withColon(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("Account"))));
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{edKAgent, edContr, lcbWH, edFind})
        search->SetCaptions();
    // The partner is named as the supplier of the goods.
    edKAgent->setSearchNames({lang("KANameIn") + QStringLiteral(";name")});
    const std::pair<const char *, QString> captions[] = {
        {"colRecNo", lang("NumEx")},           {"colMatName", lang("MatNameFull")},
        {"colMeasureName", lang("Measure")},   {"colAmount", lang("Amount")},
        {"colWHouseName", lang("WHouse")},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
}

// Shows waybill id, or an empty new one for 0. With CopyMode set it reads the waybill id and then
// turns it into a new document: number, date, order link and payment are not taken over, while
// partner, contract, rate and positions are.
void TfrmEditWaybill::setid(int id)
{
    TfrmBaseWBDocDlgWithPayment::setid(id);
    {
        // Both guards last until the end of the inner block. The flags are set after it, so
        // whatever the loading touched is overwritten and the dialog starts unmodified.
        const QScopedValueRollback loading(m_loading, true);
        const DocState::Quiet quiet(State());
        ID = id;
        clearDocument();
        if (id != 0) {
            if (const std::optional<StoredWaybillHeader> header = ReadWaybillHeader(Connection(), id))
                loadHeader(*header);
            // cbCurrChanged() would normally carry the currency over to the payment, but it is
            // held back while m_loading is set, so it is done by hand. loadPayment() comes later
            // and can still show the stored payment's own currency.
            gbPayment->cbPayCurr->SetKeyValue(Header->documentCurrency());
            loadLinks(id);
            loadPositions(id, false);
        }
        if (id != 0 && !CopyMode)
            loadPayment(id);
        setWindowTitle(lang(id != 0 && !CopyMode ? "TitleEdit" : "TitleAdd"));
        if (CopyMode) {
            // The loaders above worked with the id parameter, so the member can be dropped now.
            // saveValues() then hands the save a wbillid of 0 instead of the copied waybill's.
            ID = 0;
            Positions->RenumberCopiedPositions();
        }
        TakeUserPerson(lcbPersonName, btnPersonName, cdsPersonName);
        TakePostingRight(chbPosting, JournalClass);
    }
    updatePayment();
    State().setHeaderChanged(false);
    // The rows of a copy are not stored under the new waybill yet, so they count as changed from
    // the start; those of a loaded waybill do not.
    State().setPositionsChanged(CopyMode);
    gbPayment->PaymentLoaded();
    PaySummFixed = false;
    // With the count at 0 the next ActionListUpdate() computes the totals without touching the
    // payment sum. From the second recalculation on, the sum may follow the total.
    m_recalcCount = 0;
    State().setTotalsStale(true);
    requestActionUpdate();
}

// Runs before anything is loaded, for stored waybills too. What the loaders skip therefore keeps
// the values of a new document: a copy gets the fresh number and the current date and time from
// here, and a waybill without a payment keeps the box unticked and its ids at 0.
void TfrmEditWaybill::clearDocument()
{
    m_entid.reset();
    DocNDS = Profile().NDS;
    chbCheckNDS->setChecked(true);
    // The base currency is the row whose DEF is 1. If there is none the lookup gives 0, and both
    // currency fields are left alone instead of being set to a missing key.
    const int baseCurrency = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (baseCurrency > 0) {
        cbCurr->SetKeyValue(baseCurrency);
        gbPayment->cbPayCurr->SetKeyValue(baseCurrency);
    }
    gbPayment->OpenPayTypes();
    cdsPersonName->close();
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
    // OnDate is the date handed to the dialog; when it is not valid, today is used. The time is
    // the present one in either case.
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    Doc.mdDet.emptyDataSet();
    Header->SetRate();
    edKAgent->SetID(0);
    edContr->SetID(0);
    for (QWidget *header : std::initializer_list<QWidget *>{edKAgent, edContr, cbCurr})
        header->setEnabled(true);
    edReason->clear();
    edNotes->clear();
    chbPosting->setChecked(Profile().docSettings(pdtWaybillIn).Checked);
    PayDocID = 0;
    SavedPayDocID = 0;
    PayChecked = false;
    ContrDocID = 0;
    OrderID = 0;
    LoadedKAID = 0;
    DefNum = 0;
    ReservedNum = ReserveNumber(edNum1, pdtWaybillIn, dnkWaybillIn);
    {
        const QSignalBlocker program(gbPayment->chbPay);
        gbPayment->chbPay->setChecked(false);
    }
    gbPayment->edPayNum->setText(QString());
    gbPayment->SetPaySumm(0);
}

// Fills the header over the defaults left by clearDocument(). For a copy the number, the date and
// the enterprise are skipped, so the number reserved there stays in place.
void TfrmEditWaybill::loadHeader(const StoredWaybillHeader &header)
{
    if (!CopyMode) {
        m_entid = header.entid;
        edNum1->setText(header.num);
        edDate->setDate(header.ondate.date());
        edTime->setTime(header.ondate.time());
    }
    DefNum = header.defnum;
    setPartnerQuietly(header.kaid);
    LoadedKAID = header.kaid;
    if (header.personid)
        lcbPersonName->SetKeyValue(*header.personid);
    edReason->setText(header.reason);
    edNotes->setText(header.notes);
    Header->TakeStoredRate(header.currid, header.onvalue);
    chbPosting->setChecked(header.checked);
    // The rate comes from the waybill, not from the profile. If a waybill was stored at 10 and the
    // profile now says 20, DocNDS stays 10, because ticking the box below does not reach
    // chbCheckNDSChange() during loading. A stored rate of 0 shows as an unticked box.
    DocNDS = header.nds;
    chbCheckNDS->setChecked(DocNDS != 0);
    // The warehouse of arrival.
    SelectWarehouseOf(lcbWH, header.attnum);
}

// Sets the partner without running edKAgentChange(), so the contract filter has to be set here as
// well. The rollback restores the former value of m_loading and not plain false, so a call from
// inside setid() does not end the silence early.
void TfrmEditWaybill::setPartnerQuietly(int kaid)
{
    const QScopedValueRollback loading(m_loading, true);
    edKAgent->SetID(kaid);
    edContr->SetFilterKAID(kaid);
}

// A copy is a new waybill of its own: it receives against no order.
void TfrmEditWaybill::loadLinks(int wbillid)
{
    OrderID = CopyMode ? 0 : LinkedWaybillOf(Connection(), wbillid, wtypeOf(DocKind::OrderIn));
    ContrDocID = LinkedContractOf(Connection(), wbillid, wtypeOf(DocKind::ContractIn));
    edContr->SetID(ContrDocID);
    // An order fixes the partner and the currency; a contract alone fixes only the currency. This
    // is done by hand because edContrChange(), which does it for the user's choice, is silent
    // during loading.
    edKAgent->setEnabled(OrderID == 0);
    cbCurr->setEnabled(OrderID == 0 && ContrDocID == 0);
}

// An empty purchase price is the price itself.
void TfrmEditWaybill::loadPositions(int wbillid, bool fromOrder)
{
    const auto rows = OpenProvider(Connection(), DetProvider, {{QStringLiteral("wbillid"), wbillid}});
    AppendByFieldName(*rows, Doc.mdDet);
    TMemoryDataSet &positions = Doc.mdDet;
    TField *price = positions.fieldByName(u"price");
    TField *fullprice = positions.fieldByName(u"fullprice");
    // The fields are looked up once, and the lambda reads and writes the row that is current when
    // it runs. A stored row with price 100 and an empty fullprice gets 100, and one with fullprice
    // 95 keeps it; coming from an order, both get 100.
    Positions->PositionsLoaded([&] {
        if (fromOrder || fullprice->isNull()) {
            positions.edit();
            fullprice->setValue(price->value());
            positions.post();
        }
    });
}

void TfrmEditWaybill::loadPayment(int wbillid)
{
    const std::optional<WaybillPayment> payment = ReadWaybillPayment(Connection(), wbillid);
    // Without a payment, the unticked box and the zero ids from clearDocument() are already right.
    if (!payment)
        return;
    PaymentGroup &pay = *gbPayment;
    {
        // Ticking must not reach chbPayChange(), which could reserve a number and would put the
        // document total over the stored sum.
        const QSignalBlocker loaded(pay.chbPay);
        pay.chbPay->setChecked(true);
    }
    PayChecked = payment->checked;
    // The two ids start out equal and part when a change of partner drops the payment: PayDocID
    // goes to 0, while SavedPayDocID still names the stored one.
    PayDocID = payment->paydocid;
    SavedPayDocID = payment->paydocid;
    PayDate = payment->ondate;
    ShowStoredPayment(*payment);
}

// Fills the dialog from the order orderId and links the two through OrderID; the result is 0 in
// all cases. It replaces the positions but does not clear the rest of the header: the waybill
// number, notes and posting box stay as the last setid() left them.
int TfrmEditWaybill::CreateByOrder(int orderId)
{
    {
        const QScopedValueRollback loading(m_loading, true);
        Doc.mdDet.emptyDataSet();
        OrderID = orderId;
        if (const std::optional<StoredWaybillHeader> order = ReadWaybillHeader(Connection(), orderId)) {
            setPartnerQuietly(order->kaid);
            LoadedKAID = order->kaid;
            edReason->setText(lang("BySupplierOrder") + u' ' + common("amountPrefix") + order->num);
            edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
            Header->TakeStoredRate(order->currid, order->onvalue);
            // A blank warehouse in the order leaves the one already chosen in place.
            if (!order->attnum.trimmed().isEmpty())
                SelectWarehouseOf(lcbWH, order->attnum);
            gbPayment->cbPayCurr->SetKeyValue(Header->documentCurrency());
        }
        // Only an existing link is taken over; otherwise the contract field is not touched.
        if (const int contract = LinkedContractOf(Connection(), orderId, wtypeOf(DocKind::ContractIn)); contract > 0)
            edContr->SetID(contract);
        loadPositions(orderId, true);
    }
    // The order decides these three, so they are locked whether or not it has a contract.
    // updateActionStates() likewise bars adding and deleting positions while OrderID is set.
    for (QWidget *fixed : std::initializer_list<QWidget *>{edKAgent, edContr, cbCurr})
        fixed->setEnabled(false);
    // A later date keeps the order's rate.
    State().setRateManual(true);
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    requestActionUpdate();
    return 0;
}

void TfrmEditWaybill::GetSummAll()
{
    showTotals(m_positions.GetSummAll());
}

void TfrmEditWaybill::UpdatePos()
{
    if (!positionsEmpty())
        m_positions.UpdatePos();
}

void TfrmEditWaybill::RecalcSvc()
{
    m_positions.RecalcSvc();
    State().setTotalsStale(true);
}

void TfrmEditWaybill::MoveAllToWarehouse(int wid, const QString &name)
{
    // The positions count as changed only if the move reports that it did something, so choosing
    // the same warehouse again need not make the document dirty.
    if (m_positions.MoveToWarehouse(wid, name))
        State().setPositionsChanged(true);
}

void TfrmEditWaybill::FillMatsFromRef(const GoodsPickList &items)
{
    const int wid = lcbWH->GetID();
    // The picked goods take the warehouse, currency and rate shown in the header at this moment.
    // With no warehouse chosen the name is left empty, and an enterprise that does not pay VAT
    // gets 0 whatever DocNDS says.
    m_positions.FillMatsFromRef(items, {.wid = wid,
                                        .whname = wid > 0 ? lcbWH->Warehouse().values().name : QString(),
                                        .currid = Header->documentCurrency(),
                                        .currname = cbCurr->currentText(),
                                        .rate = State().rate(),
                                        .nds = currentEntPaysVAT() ? DocNDS : 0});
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    requestActionUpdate();
}

// Writes the document's VAT rate and currency into the rows one by one. A row that fails is
// cancelled and logged and the loop goes on, so the others are still updated; the result is false
// if at least one failed.
bool TfrmEditWaybill::ChangeMats()
{
    TMemoryDataSet &positions = Doc.mdDet;
    const TBookmark kept = positions.bookmark();
    bool written = true;
    // The grid is detached during the walk, so it does not follow the cursor from row to row. The
    // bookmark brings the user's row back before the grid is attached again, and enableControls()
    // has to be reached on each way out.
    positions.disableControls();
    for (positions.first(); !positions.eof(); positions.next()) {
        try {
            positions.edit();
            positions.fieldByName(u"nds")->setAsFloat(DocNDS);
            positions.fieldByName(u"currid")->setAsInteger(Header->documentCurrency());
            positions.post();
            Doc.UpdatePos();
        } catch (const std::exception &e) {
            positions.cancel();
            WriteToLog(QStringLiteral("! TfrmEditWaybill VAT of a position: %1").arg(QString::fromUtf8(e.what())));
            written = false;
        }
    }
    if (positions.bookmarkValid(kept))
        positions.gotoBookmark(kept);
    positions.enableControls();
    return written;
}

bool TfrmEditWaybill::isPosting() const
{
    return chbPosting->isChecked();
}

// Brings the dialog into line with its data. The totals go first because the payment sum is taken
// from them, and the actions go last because confirm depends on that sum.
void TfrmEditWaybill::ActionListUpdate()
{
    Totals->lTotal->setText(lang("TotalIn") + u' ' + Profile().BaseCurrShortName);
    Totals->lTotalCurr->setText(lang("TotalIn") + u' ' + cbCurr->currentText() + u':');
    if (State().totalsStale()) {
        // Example: after setid() the first pass finds a count of 0, leaves the payment sum alone
        // and raises the count to 1. A position edited later makes the totals stale again, and
        // that pass writes the new total, unless the payment is posted or the user typed a sum.
        GetSummAll();
        // The first recalculation after loading leaves a loaded sum alone.
        if (!PayChecked && gbPayment->chbPay->isChecked() && !PaySummFixed && m_recalcCount > 0)
            offerPaySumm();
        ++m_recalcCount;
    }
    Totals->ShowForeignTotals(Header->documentCurrency());
    updatePayment();
    updateActionStates();
}

void TfrmEditWaybill::updateActionStates()
{
    const bool empty = positionsEmpty();
    // A waybill made from an order receives what the order lists: its rows can be edited one at a
    // time, but not added or deleted.
    const bool fromOrder = OrderID != 0;
    aAddKA->setEnabled(true);
    Header->aSetRate->setEnabled(Header->documentCurrency() > 0);
    aSelectAll->setEnabled(!empty);
    for (QAction *adding : {aCIns, aAddMat, aAddSvc, aAddMatList, aAddSvcList})
        adding->setEnabled(!fromOrder);
    aCDel->setEnabled(!empty && !fromOrder);
    aCUpd->setEnabled(!empty && Positions->selectedCount() == 1);
    aPrint->setEnabled(!empty);
    EnableBuiltCommand(*aOrdersInfo, true, OrdersInfoAvailable());
    aPayMPersons->setEnabled(!PayChecked);
    // The minimum for a save: a number that is not blank, a valid date, a partner, a currency, at
    // least one position, and a payment that is either absent or complete.
    const bool canSave = !edNum1->text().trimmed().isEmpty() && edDate->date().isValid() && edKAgent->KAID() > 0
        && Header->documentCurrency() > 0 && !empty && paymentReady();
    aOK->setEnabled(canSave);
    // Apply asks for more than OK: there must be something to save, and the waybill must not come
    // from an order. OK stays available for an unchanged document.
    aApply->setEnabled(canSave && (State().needsSaving() || gbPayment->PayModified) && !fromOrder);
    showMissing(edNum1, edNum1->text().isEmpty());
    showMissing(edKAgent->editor(), edKAgent->KAID() <= 0);
    btnAdd->setAutoFillBackground(empty);
    btnAdd->setStyleSheet(empty ? QStringLiteral("background-color: lime;") : QString());
}

// The sum a payment carries for the enabling of confirm: a sum that is not a
// number counts nothing; a posted payment only needs its number.
double TfrmEditWaybill::payableSumm() const
{
    // The 1 is no amount of money; it only has to pass the test for more than zero in
    // paymentReady().
    if (PayChecked)
        return 1;
    return parseEditNumber(gbPayment->edPaySumm->text()).value_or(0);
}

bool TfrmEditWaybill::paymentReady() const
{
    const PaymentGroup &pay = *gbPayment;
    if (!pay.chbPay->isChecked())
        return true;
    // An unticked box has already passed above. A ticked one with the sum 0 or "abc", or with a
    // blank number, keeps confirm disabled.
    return payableSumm() > 0 && !pay.edPayNum->Text().trimmed().isEmpty();
}

// A posted payment, and every part of it, stays as it is; a contract fixes
// the payment's currency.
void TfrmEditWaybill::updatePayment()
{
    PaymentGroup &pay = *gbPayment;
    pay.chbPay->setEnabled(!PayChecked);
    // Open means the payment may be edited: ticked and not posted. The contract rule below comes
    // after SelectPay(open), so that it has the last word on the currency field.
    const bool open = !PayChecked && pay.chbPay->isChecked();
    pay.edPayNum->setEnabled(open);
    pay.SelectPay(open);
    if (open && edContr->GetID() > 0)
        pay.cbPayCurr->setEnabled(false);
}

// The document total in the payment's own currency, rounded to cents: the
// payment currency may differ from the document's.
void TfrmEditWaybill::offerPaySumm()
{
    const int payCurrency = gbPayment->cbPayCurr->KeyValue();
    // Example: a total of 1000 with a factor of 0.0333333 gives 33.3333, which is offered as
    // 33.33. With equal currencies, or none chosen for the payment, the total is only rounded.
    double total = State().summCurr();
    if (payCurrency > 0 && payCurrency != Header->documentCurrency()) {
        const double factor =
            CurrToCurr(Connection(), Header->documentCurrency(), payCurrency, edDate->date(),
                       Header->documentCurrency(), State().rate());
        // Without a rate the field keeps the sum it has; NoRate is a marker and must not get into
        // the multiplication.
        if (factor == NoRate)
            return;
        total = State().summCurr() * factor;
    }
    gbPayment->SetPaySumm(RoundToDigits(-2, total));
}

// A change of partner asks before it drops the stored payment of the former
// one; the partner's supplier contract comes along.
void TfrmEditWaybill::edKAgentChange()
{
    State().setHeaderChanged(true);
    const int kaid = edKAgent->KAID();
    // The question comes only if a stored payment is at stake: it exists, the box is still ticked,
    // and the new partner is not the one it was loaded for.
    if (PayDocID > 0 && kaid != LoadedKAID && gbPayment->chbPay->isChecked()) {
        const QString question = lang("KAChangeError") + u' ' + gbPayment->edPayNum->Text() + u'?';
        if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes) {
            // On No the old partner comes back quietly, otherwise the question would be asked
            // again. The return skips the contract, which still belongs to that partner.
            setPartnerQuietly(LoadedKAID);
            return;
        }
        PayChecked = false;
        // The id moves over so that the save still knows which payment to delete. With PayDocID
        // 57, saveValues() afterwards passes 0 as the current payment and 57 as the stored one.
        SavedPayDocID = PayDocID;
        PayDocID = 0;
        LoadedKAID = kaid;
        gbPayment->chbPay->setEnabled(true);
        // The flag keeps chbPayChange() from running on this untick. It is local to the block, so
        // the contract below is followed with the slots awake again.
        const QScopedValueRollback quiet(m_loading, true);
        gbPayment->chbPay->setChecked(false);
    }
    edContr->SetFilterKAID(kaid);
    // While the user is in the contract field, or the field is being set by program, the contract
    // leads and the partner follows. Putting in the partner's default contract then would
    // overwrite that choice.
    if (!holds(edContr, focusWidget()) && !edContr->SettingID)
        followPartnerContract();
}

void TfrmEditWaybill::followPartnerContract()
{
    edContr->SetID(PartnerContract(*edKAgent, wtypeOf(DocKind::ContractIn)));
}

// A contract fixes the document's currency and the payment's.
void TfrmEditWaybill::edContrChange()
{
    State().setHeaderChanged(true);
    TakeContractCurrency(*edContr);
    // The currency is free again once the contract is cleared, unless an order holds it.
    cbCurr->setEnabled(edContr->GetID() <= 0 && OrderID == 0);
}

void TfrmEditWaybill::cbCurrChanged()
{
    gbPayment->cbPayCurr->SetKeyValue(Header->documentCurrency());
}

void TfrmEditWaybill::chbCheckNDSChange()
{
    // The rate has to be set before ChangeMats(), which writes DocNDS into the positions. Ticking
    // takes the profile's present rate, so a different rate loaded with the waybill is not
    // restored by unticking and ticking again.
    DocNDS = chbCheckNDS->isChecked() ? Profile().NDS : 0;
    ChangeMats();
    State().setTotalsStale(true);
    State().setHeaderChanged(true);
    State().setPositionsChanged(true);
}

void TfrmEditWaybill::lcbWHChange()
{
    State().setHeaderChanged(true);
    if (!positionsEmpty())
        MoveAllToWarehouse(lcbWH->GetID(), lcbWH->Warehouse().values().name);
}

// Ticking reserves the next outgoing-payment number while no payment was
// saved yet; unticking gives it back and lets the sum follow the total again.
void TfrmEditWaybill::chbPayChange()
{
    PaymentGroup &pay = *gbPayment;
    // updatePayment() disables the box for a posted payment, whose number and sum must stay as
    // they are.
    if (!pay.chbPay->isEnabled())
        return;
    const ProfileDocSettings &settings = Profile().docSettings(pdtPayDocOut);
    if (pay.chbPay->isChecked()) {
        // With automatic numbering and no saved payment, a new number is reserved. Otherwise
        // PayNumText is shown: a stored payment that is unticked and ticked again gets its old
        // number back and not a new one.
        if (settings.AutoNum && SavedPayDocID == 0) {
            ReservedPayNum = GetDocNum(Connection(), dnkPayDocOut, 1);
            pay.edPayNum->setText(numberText(settings, ReservedPayNum));
        } else {
            pay.edPayNum->setText(pay.PayNumText);
        }
        offerPaySumm();
    } else {
        // The same condition as for reserving, so only a number taken above is returned and never
        // that of a stored payment.
        if (settings.AutoNum && SavedPayDocID == 0)
            giveBackPayNumber();
        pay.edPayNum->setText(QString());
        pay.SetPaySumm(0);
        pay.edPaySumm->clear();
        PaySummFixed = false;
    }
    pay.PayModified = true;
    updatePayment();
}

void TfrmEditWaybill::giveBackPayNumber()
{
    if (ReservedPayNum > 0)
        GiveBackDocNum(Connection(), dnkPayDocOut, QString(), ReservedPayNum);
    // The -1 marks that nothing is reserved. Together with the test for more than 0, it keeps a
    // second call from returning the same number twice.
    ReservedPayNum = -1;
}

void TfrmEditWaybill::WMRefresh(int id, int refreshCode)
{
    try {
        switch (refreshCode) {
        case rcPositionWritten:
            m_commands->positionWritten();
            break;
        case rcPerson: {
            // Both person fields get their answer under the same code, so m_personPickFor
            // remembers which one asked; when it is empty the payment's field is taken.
            TdnDBLookupCombo *combo = m_personPickFor ? m_personPickFor.data() : gbPayment->lcbPayMPerson;
            // The list is read again before the key is set, because the person may have been added
            // in the reference just now. The pointer is cleared below, so that it does not direct
            // a later answer to the wrong field.
            DSRefresh(combo == lcbPersonName ? cdsPersonName : gbPayment->cdsPayMPersons, QStringLiteral("kaid"), id);
            combo->SetKeyValue(id);
            m_personPickFor = nullptr;
            break;
        }
        default:
            TakePaymentPick(id, refreshCode);
            break;
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWaybill::WMDelete(int, int frameKind)
{
    // Only the list of employees feeds a field refreshed here; deletions in other lists change
    // nothing in this dialog.
    if (frameKind != fkEmployees)
        return;
    try {
        DSRefresh(cdsPersonName, QStringLiteral("kaid"));
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWaybill::WMPickList(const GoodsPickList &items, int frameKind)
{
    if (frameKind != fkGoods && frameKind != fkServices)
        return;
    runReporting(this, [this, &items] {
        FillMatsFromRef(items);
        State().setTotalsStale(true);
        requestActionUpdate();
    });
}

void TfrmEditWaybill::WMLayoutChanged()
{
    edFind->UpdateLng();
    edKAgent->UpdateLng();
}

void TfrmEditWaybill::aCDelExecute()
{
    try {
        // A false result means that nothing is to follow, and the method ends. After an exception
        // the message is shown and PositionsDeleted() still runs.
        if (!m_positions.DeletePositions(Positions->selectedPosIds()))
            return;
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    Positions->PositionsDeleted();
}

// The reference list of the control in use; its answer comes as WMRefresh.
void TfrmEditWaybill::aAddKAExecute()
{
    // The first match decides. The contract and the warehouse go by focus, the payment's fields by
    // ActiveLookup, since their buttons are apart from the field itself, and the receiver by
    // either. If nothing matches, nothing opens.
    QWidget *focused = focusWidget();
    const PaymentGroup &pay = *gbPayment;
    if (holds(edContr, focused)) {
        edContr->RefButtonClick();
    } else if (holds(lcbWH, focused)) {
        lcbWH->RefButtonClick();
    } else if (ActiveLookup == lcbPersonName || holds(lcbPersonName, focused)) {
        pickPerson(lcbPersonName);
    } else if (ActiveLookup == pay.lcbPayType && IsInBuild(FinancesListClass())) {
        ShowFinance(this, 1, QDateTime::currentDateTime());
    } else if (ActiveLookup == pay.lcbCashDesks) {
        ShowModalRef(this, rcCashDesk, CashDesksViewType, QStringLiteral("TfmCashDesks"), Header->DocDateTime(),
                     pay.lcbCashDesks->KeyValue(), 0);
    } else if (ActiveLookup == pay.lcbPayMPerson) {
        pickPerson(pay.lcbPayMPerson);
    } else if (holds(edKAgent, focused)) {
        edKAgent->RefButtonClick();
    }
}

void TfrmEditWaybill::pickPerson(TdnDBLookupCombo *combo)
{
    // Set before the list is opened, since the answer in WMRefresh() reads it.
    m_personPickFor = combo;
    ShowModalRef(this, fkEmployees, PersonsViewType, QStringLiteral("TfmKAgent"), OnDate, combo->KeyValue(), 0);
}

void TfrmEditWaybill::aOrdersInfoExecute()
{
    ShowOrdersInfo(edKAgent->KAID(), wtypeOf(DocKind::OrderIn), OnDate);
}

bool TfrmEditWaybill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseWBDocDlgWithPayment::eventFilter(watched, event);
    const auto &key = *static_cast<QKeyEvent *>(event);
    const PaymentGroup &pay = *gbPayment;
    // A disabled button cannot take the focus, so while the waybill is not ready to be saved the
    // last field leads to Cancel.
    QWidget *confirm = aOK->isEnabled() ? static_cast<QWidget *>(btnOK) : btnCancel;
    // Enter on the receiver goes to the positions while there are any.
    if (watched == lcbPersonName && isEnter(key) && dbgWaybillDet->isEnabled()) {
        dbgWaybillDet->setFocus();
        // Returning true ends the key press here; passed on, the same Enter could also press the
        // dialog's default button.
        return true;
    }
    // The payment currency is the last field: Enter goes to confirm.
    if (watched == pay.cbPayCurr && isEnter(key)) {
        confirm->setFocus();
        return true;
    }
    return TfrmBaseWBDocDlgWithPayment::eventFilter(watched, event);
}

void TfrmEditWaybill::ClearInputs()
{
    // CopyMode has to be off before setid(0): otherwise the empty document would be treated as a
    // copy and its positions marked as changed.
    CopyMode = false;
    gbPayment->PayNumText.clear();
    setid(0);
    // With automatic numbering the number is already filled in, so typing starts at the partner.
    if (Profile().docSettings(pdtWaybillIn).AutoNum)
        edKAgent->setFocus();
    else
        edNum1->setFocus();
}

// Cancel closes at once and gives a new waybill's reserved numbers back.
bool TfrmEditWaybill::FormCloseQuery(int &modalResult)
{
    // Only OK and Yes go through the base class; any other result returns the numbers and closes.
    if (modalResult == mrOk || modalResult == mrYes)
        return TfrmBaseWBDocDlgWithPayment::FormCloseQuery(modalResult);
    try {
        // A local snapshot is used, so m_saving keeps the values of the last real save. An error
        // is only logged, because a failure to return numbers must not hold the dialog open.
        WaybillInValues values = saveValues();
        WaybillInSave(Connection(), values, Doc, Profile().MatPrecision).giveNumbersBack();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWaybill numbers given back: %1").arg(QString::fromUtf8(e.what())));
    }
    return true;
}

std::unique_ptr<DocumentSave> TfrmEditWaybill::NewSave()
{
    // The values live in a member and not in a local, because the save object outlives this method
    // and Saved() reads the results from the same member.
    m_saving = saveValues();
    return std::make_unique<WaybillInSave>(Connection(), m_saving, Doc, Profile().MatPrecision);
}

WaybillInValues TfrmEditWaybill::saveValues() const
{
    // Unset choices become empty values here: no warehouse gives an empty attnum, a rate of 0 or
    // less gives no onvalue, and a negative contract id becomes 0. The VAT rate is rounded to two
    // decimals.
    const int wid = lcbWH->GetID();
    return {.header = {.wbillid = ID,
                       .kind = DocKind::WaybillIn,
                       .num = edNum1->text(),
                       .defnum = DefNum,
                       .ondate = Header->DocDateTime(),
                       .kaid = edKAgent->KAID(),
                       .currid = Header->documentCurrency(),
                       .onvalue = State().rate() > 0 ? std::optional(State().rate()) : std::nullopt,
                       .attnum = wid > 0 ? QString::number(wid) : QString(),
                       .reason = edReason->text(),
                       .notes = edNotes->text(),
                       .personid = positiveOrNone(ShownKey(lcbPersonName)),
                       .received = QString(),
                       .checked = isPosting(),
                       .summall = State().summAll(),
                       .summincurr = State().summCurr(),
                       .nds = RoundToDigits(-2, DocNDS)},
            .OrderID = OrderID,
            .contrId = std::max(edContr->GetID(), 0),
            .ContrDocID = ContrDocID,
            .ReservedNum = ReservedNum,
            .ReservedPayNum = ReservedPayNum,
            .Modified = State().headerChanged(),
            .PosModified = State().positionsChanged(),
            // A payment dropped by a partner change is still the one the save deletes.
            .pay = paymentValues(PayDocID, PayDocID > 0 ? PayDocID : SavedPayDocID, PayDate,
                                 lang("TitleWaybill") + u' ' + common("amountPrefix") + edNum1->text())};
}

// The contract's and the partner's figures follow the stored waybill.
void TfrmEditWaybill::Saved()
{
    const WaybillInValues &saved = m_saving;
    // A new waybill had the id 0 until now. Taking the stored ids over makes the next Apply update
    // the same waybill and payment instead of creating them again.
    ID = saved.header.wbillid;
    DefNum = saved.header.defnum;
    State().setHeaderChanged(saved.Modified);
    State().setPositionsChanged(saved.PosModified);
    ContrDocID = saved.ContrDocID;
    gbPayment->PayModified = saved.pay.PayModified;
    PayDocID = saved.pay.PayDocID;
    SavedPayDocID = saved.pay.PayDocID;
    PayDate = saved.pay.PayDate;
    State().setTotalsStale(true);
    // The totals are marked stale just above, and the recalculation that follows must not replace
    // the payment sum that has been stored.
    PaySummFixed = true;
    gbPayment->PaymentLoaded();
    try {
        // The contract's figures are recalculated only for a posted waybill that has one, the
        // partner's balance after each save. The waybill is stored by now, so an error here is
        // shown and the lists are refreshed all the same.
        if (saved.header.checked && saved.contrId > 0)
            DoRecalcContract(Connection(), saved.contrId);
        DoRecalcKASaldo(Connection(), saved.header.kaid.value_or(0), lang("RecalcBallance"), false,
                        saved.header.ondate);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    refreshListsAfterSave();
}

// The lists the save changed besides the opener's own.
void TfrmEditWaybill::refreshListsAfterSave()
{
    try {
        // The orders' list is concerned only if the waybill was made from an order. One try covers
        // all the calls, so the first failure skips the rest.
        if (OrderID > 0)
            RefreshFun(QStringLiteral("TfmOrders"), 0);
        RefreshFun(QStringLiteral("TfmPayDoc"), 0);
        RefreshFun(QStringLiteral("TfmWMat"), 0);
        RefreshFun(QStringLiteral("TfmFinance"), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// The waybill as the dialog shows it, saved or not.
void TfrmEditWaybill::aPrintExecute()
{
    try {
        // A partner without a full name is printed under the short one. The enterprise comes from
        // m_entid, which is empty for a new waybill or a copy.
        const TvtKAgent::Values &partner = edKAgent->KAgent().values();
        WaybillInPrint(Doc, {.docnum = edNum1->text(),
                             .docdate = edDate->date(),
                             .ent = DocumentEntRequisites(Connection(), m_entid),
                             .rate = State().rate(),
                             .kafullname = partner.fullname.isEmpty() ? partner.name : partner.fullname,
                             .reason = edReason->text(),
                             .personname = lcbPersonName->currentText(),
                             .checkNDS = chbCheckNDS->isChecked(),
                             .sumall = State().summAll(),
                             .sumnds = Doc.GetSummAll().SummNDS})
            .Print();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    State().setTotalsStale(true);
    requestActionUpdate();
}

// The checks before a save, in order; the first that fails tells the user
// and keeps the dialog open with nothing written.
bool TfrmEditWaybill::CheckInput()
{
    // An exception from one of the checks counts as a failure: it is shown, and the result is
    // false.
    try {
        if (!Totals->PricesReadable())
            return false;
        const bool contracted = edContr->GetID() >= 1;
        if (contracted && !CheckByContr(*edContr, Header->documentCurrency(), Header->DocDateTime()))
            return false;
        if (contracted && gbPayment->chbPay->isChecked()) {
            const TvtContract::Values &contract = edContr->Contract().values();
            // abs() makes the paid amount count the same whatever its sign. With a contract of
            // 1000 and 300 or -300 paid, 700 is left: a payment of 700 passes and one of 700.01 is
            // refused.
            const double unpaid = contract.summ.toDouble() - std::abs(contract.paidsumm.toDouble());
            if (gbPayment->edPaySumm->Value() > unpaid) {
                ShowMessageDlg(GetLangText(QStringLiteral("fmContr"), QStringLiteral("CheckErr8"))
                                   .arg(contract.num, formatNumber(unpaid, CurrentDisplayFormats().PriceFormat)),
                               mdkError, mdbOk);
                return false;
            }
        }
        if (!CheckDocDate(Header->DocDateTime()))
            return false;
        return checkMoney();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        return false;
    }
}

// A posted payment made at once is checked against what the cash desk or the
// account holds, after the user said whether to check at all.
bool TfrmEditWaybill::checkMoney()
{
    const PaymentGroup &pay = *gbPayment;
    // The box is disabled for a payment that is already posted, whose money has left the cash desk
    // or account, so it is not checked again. Without posting, nothing is paid yet.
    if (!pay.chbPay->isChecked() || !pay.chbPay->isEnabled() || !isPosting())
        return true;
    MoneyCheckPreference::apply();
    // The question comes before the check because its answer is to decide whether CheckMoneyDlg()
    // looks at the balance. An untouched payment does not bring it up again.
    if (pay.PayModified)
        askCheckMoneyMode();
    return CheckMoneyDlg(Connection(), pay.lcbPayType->KeyValue() == PaymentGroup::Cashless, pay.lcbAccount->KeyValue(),
                         pay.edPaySumm->Value(), pay.cbPayCurr->KeyValue(), pay.lcbCashDesks->KeyValue(),
                         Header->DocDateTime());
}

// The answer is the user's own preference, kept with his settings: it never
// changes the company's parameter.
void TfrmEditWaybill::askCheckMoneyMode()
{
    const int answer = ShowMessageDlg(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("CheckMoneyMode")),
                                      mdkConfirmation, mdbYes | mdbNo, QStringLiteral("CheckMoneyMode"), true);
    // Any answer other than Yes is kept as No.
    MoneyCheckPreference::keepAnswer(answer == mrYes);
}
