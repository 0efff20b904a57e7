/*
 * Edits a whole return from a customer: header, positions in Doc.mdDet and an optional outgoing
 * payment. setid resets everything to a blank return and then lays the stored one over it.
 * Positions are entered in TfrmEditPosReturnIn, and both its results and those of the reference
 * pickers come back through WMRefresh. Changes just set flags in State(), and ActionListUpdate
 * later recalculates the totals and enables the commands. Saving runs from CheckInput through
 * NewSave to Saved, sharing m_saving, and FormCloseQuery then decides whether the dialog closes,
 * reloads or returns reserved numbers.
 */
#include "documents/returnin/EditWBReturnIn.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "documents/print/WaybillInPrint.h"
#include "documents/returnin/EditPosReturnIn.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>

namespace {

const QString JournalClass = QStringLiteral("TfmWBReturnIn");
const QString ReturnTemplate = QStringLiteral("Return_In.frf");

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

} // namespace

// The actions are built first because the header and position buttons are attached to them, and
// connectHeader comes after the fields exist. Ticking chbPosting afterwards already marks the
// header and payment as changed; setid clears the header mark and lets the payment group settle
// its own.
TfrmEditWBReturnIn::TfrmEditWBReturnIn(QWidget *parent)
    : TfrmBaseWBDocDlgWithPayment(parent), lNum(newLabel(gbHeader, "lNum")),
      edNum1(named(new QLineEdit(gbHeader), "edNum1")), edKAgent(named(new TvtKASearchEdit(gbHeader), "edKAgent")),
      lReason(newLabel(gbHeader, "lReason")), edReason(named(new QLineEdit(gbHeader), "edReason")),
      lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(newReferenceButton(gbHeader, "btnPersonName")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      edFind(named(new TvtGridSearchEdit(gbPos), "edFind")),
      cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")), m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWBReturnIn"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    // Each position keeps the currency and rate of the sale it gives back.
    Doc.RowRates = true;
    // The fields that link a row to its shipment have to be in the document before rows are loaded
    // or written, as the position editor and CheckDatesOut both read them.
    ReturnPositions::addFields(Doc);
    buildActions();
    buildHeader();
    buildPositionButtons();
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    edKAgent->SetRemoteServer(&Connection());
    edKAgent->setLoadContracts(true);
    connectHeader();
    // The header currency is the base one: the positions carry their own.
    cbCurr->setEnabled(false);
    edRate->setEnabled(false);
    // Positions in several currencies have no one total in a currency of theirs.
    Totals->lSummCurr->setVisible(false);
    Totals->lTotalCurr->setVisible(false);
    chbPosting->setChecked(true);
    SetCaptions();
}

TfrmEditWBReturnIn::~TfrmEditWBReturnIn() = default;

void TfrmEditWBReturnIn::buildActions()
{
    const auto action = [this](const char *name) { return NewFormAction(this, QString::fromLatin1(name), QString()); };
    aCIns = action("aCIns");
    aCUpd = action("aCUpd");
    aCDel = action("aCDel");
    aAddMat = action("aAddMat");
    aAddKA = action("aAddKA");
    aPayMPersons = action("aPayMPersons");
    aSelectAll = action("aSelectAll");
    aOrdersInfo = action("aOrdersInfo");
    aActivateFind = action("aActivateFind");
    Positions->PreparePositionActions(aCIns, aCUpd, aCDel, true);
    aAddKA->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aOrdersInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    aActivateFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // Turns a member function into a slot that runs inside runReporting, so the commands share one
    // way of dealing with exceptions, such as the one the position editor throws for a missing
    // row. Qt does not support exceptions that leave a slot.
    const auto reporting = [this](void (TfrmEditWBReturnIn::*work)()) {
        return [this, work] { runReporting(this, [this, work] { (this->*work)(); }); };
    };
    // Adding has a single implementation: aCIns merely triggers aAddMat. A disabled QAction
    // ignores trigger, so ActionListUpdate has to enable both under the same condition.
    connect(aCIns, &QAction::triggered, aAddMat, &QAction::trigger);
    connect(aAddMat, &QAction::triggered, this, reporting(&TfrmEditWBReturnIn::aAddMatExecute));
    connect(aCUpd, &QAction::triggered, this, reporting(&TfrmEditWBReturnIn::aCUpdExecute));
    connect(aCDel, &QAction::triggered, this, reporting(&TfrmEditWBReturnIn::aCDelExecute));
    connect(aAddKA, &QAction::triggered, this, reporting(&TfrmEditWBReturnIn::aAddKAExecute));
    // aAddKAExecute chooses its picker by ActiveLookup, so the lookup is named before the action
    // is triggered.
    connect(aPayMPersons, &QAction::triggered, this, [this] {
        ActiveLookup = gbPayment->lcbPayMPerson;
        aAddKA->trigger();
    });
    connect(aPrint, &QAction::triggered, this, reporting(&TfrmEditWBReturnIn::aPrintExecute));
    connect(aSelectAll, &QAction::triggered, dbgWaybillDet, &QAbstractItemView::selectAll);
    connect(aActivateFind, &QAction::triggered, this, [this] { edFind->editor()->setFocus(); });
    connect(aBallance, &QAction::triggered, this, [this] { ShowPartnerBalance(edKAgent->KAID()); });
    connect(aOrdersInfo, &QAction::triggered, this, [this] {
        runReporting(this, [this] { ShowOrdersInfo(edKAgent->KAID(), -16, OnDate); });
    });
    connect(aMatInfo, &QAction::triggered, this,
            [this] { ShowPositionCard(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), ptGoods); });
    // The real prices and the header's currency do not change in a return.
    Positions->aShowRealPrice->setEnabled(false);
    auto *menu = named(new QMenu(this), "pmMain");
    menu->addActions({aCIns, aCUpd, aCDel});
    menu->addSeparator();
    menu->addAction(aSelectAll);
    dbgWaybillDet->setPopupMenu(menu);
}

// Number and partner on the first lines; reason, accepting person and notes
// below; posting last.
void TfrmEditWBReturnIn::buildHeader()
{
    QVBoxLayout *left = Header->NewHeaderColumn();
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    edNum1->setMaximumWidth(140);
    edKAgent->setMinimumHeight(edKAgent->height());
    edReason->setMaxLength(255);
    edNotes->setMaxLength(255);
    BindPersons(lcbPersonName, m_persons, cdsPersonName);
    fields->addWidget(lNum, 0, 0);
    fields->addWidget(edNum1, 0, 1);
    fields->addWidget(edKAgent, 1, 0, 1, 4);
    fields->addWidget(lReason, 2, 0);
    fields->addWidget(edReason, 2, 1, 1, 3);
    fields->addWidget(lPersonname, 3, 0);
    fields->addWidget(lcbPersonName, 3, 1, 1, 2);
    fields->addWidget(btnPersonName, 3, 3);
    fields->addWidget(lNotes, 4, 0);
    fields->addWidget(edNotes, 4, 1, 1, 3);
    fields->setColumnStretch(2, 1);
    left->addLayout(fields);
    left->addWidget(chbPosting);
    btnOrdersInfo = newPosButton(panToolBar, "btnOrdersInfo", aOrdersInfo);
    SetActionProgramImage(aOrdersInfo, piCustomerOrder);
    panToolBar->layout()->addWidget(btnOrdersInfo);
    Totals->PlaceFooterCaptions();
}

void TfrmEditWBReturnIn::buildPositionButtons()
{
    btnAdd = newPosButton(gbPos, "btnAdd", aCIns);
    btnProps = newPosButton(gbPos, "btnProps", aCUpd);
    btnDel = newPosButton(gbPos, "btnDel", aCDel);
    Positions->PlacePositionBar({btnAdd, btnProps, btnDel}, edFind);
}

// Connects the fields to the change flags. Two helpers are used: one marks the header alone, the
// other also marks the positions, so that a change of reason, notes or accepting person makes a
// save carry both flags.
void TfrmEditWBReturnIn::connectHeader()
{
    const auto modified = [this] { State().setHeaderChanged(true); };
    const auto changesPositions = [this] {
        State().setHeaderChanged(true);
        State().setPositionsChanged(true);
    };
    connect(edKAgent, &TvtKASearchEdit::OnChange, this,
            [this] { runReporting(this, [this] { edKAgentChange(); }); });
    // The payment's text is built from the return's number in saveValues, so a new number changes
    // the payment as well as the header. textEdited keeps numbers set by code from counting.
    connect(edNum1, &QLineEdit::textEdited, this, [this] {
        State().setHeaderChanged(true);
        gbPayment->PayModified = true;
    });
    // toggled also fires when setid or loadHeader sets the box; the flags it raises then are
    // settled at the end of setid.
    connect(chbPosting, &QCheckBox::toggled, this, [this] {
        State().setHeaderChanged(true);
        gbPayment->PayModified = true;
    });
    connect(edTime, &QTimeEdit::timeChanged, this, modified);
    for (QLineEdit *edit : {edNotes, edReason})
        connect(edit, &QLineEdit::textEdited, this, changesPositions);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, changesPositions);
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        ActiveLookup = lcbPersonName;
        aAddKA->trigger();
    });
    connect(gbPayment->chbPay, &QCheckBox::toggled, this,
            [this] { runReporting(this, [this] { chbPayChange(); }); });
    // A posted or deleted row just marks the totals as stale. The sum is worked out in
    // ActionListUpdate, so deleting ten rows in one go does not need ten recalculations.
    connect(&Doc, &DocModel::positionPosted, this, [this] { State().setTotalsStale(true); });
    connect(&Doc, &DocModel::positionDeleted, this, [this] { State().setTotalsStale(true); });
}

void TfrmEditWBReturnIn::SetCaptions()
{
    TfrmBaseWBDocDlgWithPayment::SetCaptions();
    const auto withColon = [](const QString &text) { return text + u':'; };
    lNum->setText(withColon(lang("Num")));
    lReason->setText(withColon(lang("Reason")));
    lPersonname->setText(withColon(lang("PersonnameIn")));
    lNotes->setText(withColon(lang("Notes")));
    Totals->lTot->setText(withColon(lang("withNDS")));
    Totals->lTotNDSOut->setText(withColon(lang("outNDS")));
    Totals->lTotNDS->setText(withColon(lang("NDS")));
    gbHeader->setCaption(u' ' + lang("MainInfo") + u' ');
    gbPos->setCaption(u' ' + lang("Positions") + u' ');
    chbPosting->setText(lang("Posting"));
    Positions->SetPositionActionCaptions(aCIns, aCUpd, aCDel, "DelPos");
    aAddKA->setToolTip(lang("KAAdd"));
    aPayMPersons->setToolTip(lang("aPersons"));
    btnPersonName->setToolTip(lang("aPersons"));
    aSelectAll->setText(common("SelectAll"));
    aOrdersInfo->setText(GetLangText(QStringLiteral("fmOrders"), QStringLiteral("OrderedIn")));
    aPrint->setToolTip(lang("PrintWB"));
    aBallance->setToolTip(lang("KABallance"));
    aMatInfo->setToolTip(lang("MatInfo"));
    edKAgent->SetCaptions();
    edFind->SetCaptions();
    // The search name pairs the translated caption with the field to search, separated by a
    // semicolon.
    edKAgent->setSearchNames({lang("KANameOut") + QStringLiteral(";name")});
    const std::pair<const char *, QString> captions[] = {
        {"colRecNo", lang("NumEx")},
        {"colMatName", lang("MatNameFull")},
        {"colMeasureName", lang("Measure")},
        {"colAmount", lang("Amount")},
        {"colWHouseName", lang("WHouse")},
        {"colSummDef", lang("SummIn") + u' ' + Profile().BaseCurrShortName},
        {"colSummCurr", lang("SummCurr")},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
}

// ---- loading ------------------------------------------------------------------------

void TfrmEditWBReturnIn::setid(int id)
{
    // Everything is first put into the state of a new return, for stored ones too, so a value that
    // the stored header lacks does not remain from the document shown before. This method also
    // runs again on an open dialog, from FormCloseQuery and ClearInputs.
    TfrmBaseWBDocDlgWithPayment::setid(id);
    const DocState::Quiet loading(State());
    ID = id;
    Doc.mdDet.emptyDataSet();
    cbCurr->SetKeyValue(Profile().BaseCurrID);
    gbPayment->OpenPayTypes();
    cdsPersonName->close();
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    {
        // Without the blocker, clearing the partner would run edKAgentChange while PayDocID and
        // LoadedKAID still belong to the previous document, and the user could be asked about its
        // payment.
        const QSignalBlocker loaded(edKAgent);
        edKAgent->SetID(0);
    }
    LoadedKAID = 0;
    edReason->clear();
    chbPosting->setChecked(Profile().docSettings(pdtReturnIn).Checked);
    StoredPosted = false;
    ReservedNum = ReserveNumber(edNum1, pdtReturnIn, dnkReturnIn);
    setWindowTitle(lang(id > 0 ? "ReturnInTitleEdit" : "ReturnInTitleAdd"));
    if (id > 0) {
        loadHeader(id);
        loadPositions(id);
    }
    loadPayment(id);
    // A user other than the administrator accepts the goods himself.
    TakeUserPerson(lcbPersonName, btnPersonName, cdsPersonName);
    // The flags are cleared after the loading and after TakeUserPerson, because a change of the
    // person lookup marks both header and positions as changed. Cleared earlier, an untouched
    // return would look as if it needed saving.
    State().setHeaderChanged(false);
    State().setPositionsChanged(false);
    gbPayment->PaymentLoaded();
    // The post right is the returns journal's own, which the server checks too.
    TakePostingRight(chbPosting, JournalClass);
    // The totals are not calculated here; the next idle update does it from the rows now in Doc.
    State().setTotalsStale(true);
    requestActionUpdate();
}

void TfrmEditWBReturnIn::loadHeader(int wbillid)
{
    const std::optional<StoredWaybillHeader> header = ReadWaybillHeader(Connection(), wbillid);
    if (!header)
        return;
    edNum1->setText(header->num);
    edDate->setDate(header->ondate.date());
    edTime->setTime(header->ondate.time());
    {
        const QSignalBlocker loaded(edKAgent);
        edKAgent->SetID(header->kaid);
    }
    // Remembers the partner the loaded payment belongs to. edKAgentChange compares with it and
    // goes back to it if the user refuses the change.
    LoadedKAID = header->kaid;
    // A return stored without an accepting person keeps the empty key that setid has set.
    if (header->personid)
        lcbPersonName->SetKeyValue(*header->personid);
    edReason->setText(header->reason);
    edNotes->setText(header->notes);
    chbPosting->setChecked(header->checked);
    // Keeps the posted state as stored, apart from the box the user may toggle. The save receives
    // both and can tell a change of posting from an unchanged one.
    StoredPosted = header->checked;
}

void TfrmEditWBReturnIn::loadPositions(int wbillid)
{
    const auto stored = OpenProvider(Connection(), QStringLiteral("pRetOutDet_Get"), {{QStringLiteral("wbillid"), wbillid}});
    // Columns are matched by name, so the order of the provider's columns does not matter. Then
    // each row is visited to work out its calculated values, and the cursor returns to the first
    // row.
    AppendByFieldName(*stored, Doc.mdDet);
    Doc.forEachPosition([this] { Doc.UpdatePos(); });
    Doc.mdDet.first();
    Positions->SelectFocusedNode();
}

void TfrmEditWBReturnIn::loadPayment(int wbillid)
{
    PaymentGroup &pay = *gbPayment;
    const std::optional<WaybillPayment> payment =
        wbillid > 0 ? ReadWaybillPayment(Connection(), wbillid) : std::nullopt;
    // Two ids describe the payment. LoadedPayDocID is the stored one, PayDocID the one still
    // linked to this return. They start equal and part when a partner change drops the link: 40
    // and 40 become 40 and 0, which is how the save learns of it. A return without a payment has 0
    // in both.
    PayDocID = payment ? payment->paydocid : 0;
    LoadedPayDocID = PayDocID;
    PayChecked = payment && payment->checked;
    PayDate = payment ? payment->ondate : QDateTime();
    {
        // Showing the stored state must not run chbPayChange, which treats a tick as the user's
        // and would fill in number and sum or reserve a new number.
        const QSignalBlocker loaded(pay.chbPay);
        pay.chbPay->setChecked(payment.has_value());
    }
    pay.PayNumText = payment ? payment->docnum : QString();
    pay.edPayNum->setText(pay.PayNumText);
    pay.cbPayCurr->SetKeyValue(Profile().BaseCurrID);
    if (!payment) {
        pay.SetPaySumm(0);
        pay.UpdateLock(false);
        return;
    }
    ShowStoredPayment(*payment);
    // A payment that is itself posted is passed to the lock, as on every later idle update.
    pay.UpdateLock(PayChecked);
}

// ---- the header ---------------------------------------------------------------------

// A partner change asks before it leaves a stored payment of the former one.
void TfrmEditWBReturnIn::edKAgentChange()
{
    State().setHeaderChanged(true);
    State().setPositionsChanged(true);
    const int kaid = edKAgent->KAID();
    // No question is needed without a linked payment, with the partner it was made for, or when
    // the payment is already unticked. PayDocID is positive just for a stored payment, so a new
    // return changes partner freely.
    if (PayDocID <= 0 || kaid == LoadedKAID || !gbPayment->chbPay->isChecked())
        return;
    const QString question = lang("KAChangeError") + u' ' + gbPayment->edPayNum->Text() + u'?';
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes) {
        // The former partner is put back with signals blocked; otherwise this handler would run
        // again for its own correction.
        const QSignalBlocker back(edKAgent);
        edKAgent->SetID(LoadedKAID);
        return;
    }
    // The order matters. PayChecked is cleared and the box enabled before the tick is removed,
    // because chbPayChange returns at once while the box is disabled. LoadedPayDocID keeps the
    // stored id, so that handler does not mistake the payment for a new one whose number could go
    // back.
    PayChecked = false;
    LoadedPayDocID = PayDocID;
    PayDocID = 0;
    LoadedKAID = kaid;
    gbPayment->chbPay->setEnabled(true);
    gbPayment->chbPay->setChecked(false);
}

// Ticking reserves the next outgoing-payment number; unticking gives it back
// while nobody took a later one.
void TfrmEditWBReturnIn::chbPayChange()
{
    PaymentGroup &pay = *gbPayment;
    // A toggle of a disabled box is not the user's doing and leaves number and sum alone.
    if (!pay.chbPay->isEnabled())
        return;
    const ProfileDocSettings &settings = Profile().docSettings(pdtPayDocOut);
    if (pay.chbPay->isChecked()) {
        // A number is drawn just for a payment that was never stored. For a stored one that is
        // unticked and ticked again, PayNumText brings its own number back.
        if (settings.AutoNum && LoadedPayDocID == 0) {
            ReservedPayNum = GetDocNum(Connection(), dnkPayDocOut, 1);
            pay.edPayNum->setText(numberText(settings, ReservedPayNum));
        } else {
            pay.edPayNum->setText(pay.PayNumText);
        }
        pay.SetPaySumm(RoundToDigits(-2, State().summAll()));
    } else {
        // ReservedPayNum is -1 while nothing is reserved, so a number is returned once at most.
        // LoadedPayDocID above 0 means that the number belongs to a stored payment and must stay
        // taken.
        if (settings.AutoNum && LoadedPayDocID == 0 && ReservedPayNum > 0) {
            GiveBackDocNum(Connection(), dnkPayDocOut, QString(), ReservedPayNum);
            ReservedPayNum = -1;
        }
        pay.edPayNum->setText(QString());
        pay.SetPaySumm(0);
        // Lets the sum follow the totals again when the payment is ticked the next time.
        PaySummFixed = false;
    }
    pay.cbPayCurr->SetKeyValue(Profile().BaseCurrID);
    pay.PayModified = true;
    pay.UpdateLock(PayChecked);
}

// ---- positions ----------------------------------------------------------------------

void TfrmEditWBReturnIn::prepareEditor(TfrmEditPosReturnIn &editor, bool adding)
{
    // Everything here has to be done before the editor's setid, because setid(0) opens the
    // shipment picker at once and that uses connection, partner, return id and date. WBillID is
    // this return's id, so its own stored positions do not reduce what may be returned.
    editor.setConnection(&Connection());
    editor.PartnerID = edKAgent->KAID();
    editor.WBillID = ID;
    editor.SetParentName(QStringLiteral("fmWaybill"));
    editor.SetOnDate(OnDate);
    // A written row is handled while the editor is still open, so the grid and totals keep up when
    // several positions are entered in one run.
    connect(&editor, &TfrmEditPosReturnIn::PositionWritten, this, [this] { WMRefresh(0, rcPositionWritten); });
    editor.setWindowTitle(lang(adding ? "PosAdd" : "PosEdit"));
}

void TfrmEditWBReturnIn::aAddMatExecute()
{
    // Shipments are looked up by partner, so without one there is nothing to choose from.
    if (edKAgent->KAID() <= 0)
        return;
    TfrmEditPosReturnIn editor(Doc);
    prepareEditor(editor, true);
    editor.setid(0);
    RunModal(editor);
    if (!positionsEmpty())
        dbgWaybillDet->setFocus();
}

void TfrmEditWBReturnIn::aCUpdExecute()
{
    if (positionsEmpty())
        return;
    dbgWaybillDet->setFocus();
    TfrmEditPosReturnIn editor(Doc);
    prepareEditor(editor, false);
    editor.setid(Doc.mdDet.fieldByName(u"posid")->asInteger());
    RunModal(editor);
}

void TfrmEditWBReturnIn::aCDelExecute()
{
    // The ids are collected before anything is deleted, since deleting moves the current record.
    // Each row is then found again by its posid, and one that is already gone is skipped.
    const QList<int> ids = Positions->selectedPosIds();
    if (ids.isEmpty())
        return;
    const QString question = ids.size() == 1 ? common("DelConfirm") : common("DelConfirmEx").arg(ids.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    State().setSelectAfterPost(false);
    for (const int id : ids) {
        if (Doc.mdDet.locate(QStringLiteral("posid"), {id}))
            Doc.mdDet.deleteRecord();
    }
    // The position list is brought up to date once, after the last deletion and not after each.
    Positions->PositionsDeleted();
}

void TfrmEditWBReturnIn::positionWritten()
{
    // The row's own values come first, then the totals that add up the rows. Both change flags are
    // set, as a position also changes the sum stored in the header.
    UpdatePos();
    GetSummAll();
    Positions->SelectFocusedNode();
    State().setHeaderChanged(true);
    State().setPositionsChanged(true);
    requestActionUpdate();
}

// ---- picks ----------------------------------------------------------------------------

// The picker of the lookup the user works in; its answer comes as WMRefresh.
void TfrmEditWBReturnIn::aAddKAExecute()
{
    // ActiveLookup decides which picker opens; the partner is the exception and is recognised by
    // the focus being inside edKAgent. The cast is valid because this branch is reached just for
    // the two person lookups. If nothing matches, the command does nothing.
    const PaymentGroup &pay = *gbPayment;
    if (ActiveLookup == pay.lcbPayMPerson || ActiveLookup == lcbPersonName) {
        auto *lookup = static_cast<TdnDBLookupCombo *>(ActiveLookup.data());
        lookup->setFocus();
        ShowModalRef(this, rcPerson, rcPerson, QStringLiteral("TfmKAgent"), Header->DocDateTime(),
                     lookup->KeyValue(), 0);
    } else if (ActiveLookup == pay.lcbPayType && IsInBuild(FinancesListClass())) {
        ShowFinance(this, 1, QDateTime::currentDateTime());
    } else if (ActiveLookup == pay.lcbCashDesks) {
        pay.lcbCashDesks->setFocus();
        ShowModalRef(this, rcCashDesk, 19, QStringLiteral("TfmCashDesks"), Header->DocDateTime(),
                     pay.lcbCashDesks->KeyValue(), 0);
    } else if (edKAgent->isAncestorOf(focusWidget())) {
        edKAgent->RefButtonClick();
    }
}

void TfrmEditWBReturnIn::WMRefresh(int id, int refreshCode)
{
    try {
        switch (refreshCode) {
        case rcPositionWritten:
            positionWritten();
            break;
        case rcPartner:
            // This counts as a normal partner change: edKAgentChange runs and may ask about a
            // stored payment of the former partner.
            edKAgent->SetID(id);
            break;
        case rcPerson: {
            // Both person lookups use the same refresh code, so ActiveLookup, set before the
            // picker was opened, tells whose answer this is. The list is refreshed before the key
            // is set, so that a person just added in the picker can be shown.
            const bool payPerson = ActiveLookup == gbPayment->lcbPayMPerson;
            TdnClientDataSet *persons = payPerson ? gbPayment->cdsPayMPersons : cdsPersonName;
            DSRefresh(persons, QStringLiteral("kaid"), id);
            (payPerson ? gbPayment->lcbPayMPerson : lcbPersonName)->SetKeyValue(id);
            break;
        }
        default:
            // Codes not handled here belong to the payment's lookups, such as cash desk or finance
            // item.
            TakePaymentPick(id, refreshCode);
            break;
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// ---- idle update ----------------------------------------------------------------------

void TfrmEditWBReturnIn::ActionListUpdate()
{
    // Brings the captions, totals and commands into line with the current state. It runs
    // repeatedly, so the costly recalculation is done just when the totals are marked stale.
    Totals->lTotal->setText(lang("TotalIn") + u' ' + Profile().BaseCurrShortName);
    PaymentGroup &pay = *gbPayment;
    pay.UpdateLock(PayChecked);
    if (State().totalsStale()) {
        GetSummAll();
        // The first recalculation after loading leaves a loaded pay sum alone;
        // a sum the user typed is kept by the payment group.
        if (!PayChecked && pay.chbPay->isChecked() && !PaySummFixed && m_recalcCount > 0)
            pay.OfferPaySumm(RoundToDigits(-2, State().summAll()));
        // Counts the recalculations; while it is 0 the condition above keeps a loaded payment sum
        // from being replaced. After that, a change of positions offers the new total, unless the
        // payment is posted, unticked or its sum fixed.
        ++m_recalcCount;
    }
    const bool empty = positionsEmpty();
    const bool hasPartner = edKAgent->KAID() > 0;
    // A return can be saved with a non-blank number, a valid date, a partner, at least one
    // position and a payment that is complete. Apply additionally needs an unsaved change in the
    // document or the payment.
    const bool canSave = !edNum1->text().trimmed().isEmpty() && edDate->date().isValid() && hasPartner && !empty
                         && pay.IsReadyToSave();
    aOK->setEnabled(canSave);
    aApply->setEnabled(canSave && (State().needsSaving() || pay.PayModified));
    aCIns->setEnabled(hasPartner);
    aAddMat->setEnabled(hasPartner);
    aSelectAll->setEnabled(!empty);
    aCDel->setEnabled(!empty);
    aCUpd->setEnabled(!empty && Positions->selectedCount() == 1);
    aPrint->setEnabled(!empty);
    aMatInfo->setEnabled(!empty && Positions->selectedCount() == 1);
    // Besides a partner, this command needs the order information to be available in the running
    // program.
    EnableBuiltCommand(*aOrdersInfo, hasPartner, OrdersInfoAvailable());
    // The partner cannot change once goods of his are listed.
    edKAgent->setEnabled(empty);
    showMissing(edNum1, edNum1->text().isEmpty());
    showMissing(edKAgent->editor(), !hasPartner);
}

// ---- saving ---------------------------------------------------------------------------

// The sales the positions give back that took place after the return's date
// and time: the user may move the return to the latest of them.
bool TfrmEditWBReturnIn::CheckDatesOut()
{
    // Collects the outgoing positions being returned and asks the server which of them are later
    // than the return. For sources 11 and 12 the macro m becomes "11,12". Returns true if the save
    // may go on, either without conflicts or after the user accepted the new date.
    QStringList sales;
    QList<int> sourceIds;
    for (int row = 0; row < Doc.mdDet.recordCount(); ++row) {
        const TDataSet::RowReader reader(Doc.mdDet, row);
        const int sourceid = ReturnPositions::shipmentOf(Doc.mdDet).sourceid;
        sourceIds.append(sourceid);
        sales.append(QString::number(sourceid));
    }
    // Without positions there is nothing to compare, and the query would get an empty list.
    if (sales.isEmpty())
        return true;
    const QDateTime date = Header->DocDateTime();
    auto later = ProviderDataSet(Connection(), QStringLiteral("pRetIn_ShipDates"), {{QStringLiteral("ondate"), date}});
    later->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(sales.join(u','));
    later->open();
    if (later->isEmpty())
        return true;
    QStringList conflicts;
    QDateTime latest;
    // Goes through the sources in row order, so the dates are listed as the positions are. Two
    // rows from the same sale list its date twice.
    for (const int sourceid : sourceIds) {
        if (!later->locate(QStringLiteral("posid"), {sourceid}))
            continue;
        const QDateTime sold = later->fieldByName(u"ondate")->asDateTime();
        conflicts.append(QLocale().toString(sold, QLocale::ShortFormat));
        // An invalid QDateTime sorts before every valid one, so the first sale found replaces the
        // initial value. With sales at 11:00 and 12:30 and a return at 10:00, the return is
        // offered 12:30, which is late enough for both.
        latest = std::max(latest, sold);
    }
    State().setTotalsStale(true);
    const QString question = lang("DocDate") + QStringLiteral(" (") + QLocale().toString(date, QLocale::ShortFormat)
                             + QStringLiteral(") ") + lang("Errkonf") + QStringLiteral(":\r\n")
                             + conflicts.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + lang("Errkonfq")
                             + QStringLiteral(" (") + QLocale().toString(latest, QLocale::ShortFormat)
                             + QStringLiteral(") ?");
    // Refusing the new date also refuses the save; the return is not stored with a date before its
    // sales.
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbCancel) != mrYes)
        return false;
    edDate->setDate(latest.date());
    edTime->setTime(latest.time());
    return true;
}

// Paid back in a currency that has no rate on the return's date, the payment
// would be worth nothing known: the save is refused until it has one.
bool TfrmEditWBReturnIn::CheckInput()
{
    try {
        // The dates are settled first because they may move the return, and saveValues then reads
        // the moved date for the payment's rate check. An exception from either check is shown and
        // counts as a refusal.
        if (!CheckDatesOut())
            return false;
        return PaymentHasRate(saveValues().pay);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        return false;
    }
}

ReturnInValues TfrmEditWBReturnIn::saveValues() const
{
    // Takes a snapshot of the dialog without changing it, so CheckInput can use it before the real
    // save. An accepting person without a positive key is passed as none, and both payment ids go
    // along so that a dropped payment can be recognised.
    return {.header = {.wbillid = ID,
                       .kind = DocKind::ReturnIn,
                       .num = edNum1->text(),
                       .ondate = Header->DocDateTime(),
                       .kaid = edKAgent->KAID(),
                       .reason = edReason->text(),
                       .notes = edNotes->text(),
                       .personid = positiveOrNone(ShownKey(lcbPersonName)),
                       .checked = chbPosting->isChecked(),
                       .summall = State().summAll()},
            .wasPosted = StoredPosted,
            .Modified = State().headerChanged(),
            .PosModified = State().positionsChanged(),
            .pay = paymentValues(LoadedPayDocID, PayDocID, PayDate,
                                 lang("ReturnInTitle") + u' ' + common("amountPrefix") + edNum1->text())};
}

std::unique_ptr<DocumentSave> TfrmEditWBReturnIn::NewSave()
{
    // The values are kept in a member because Saved reads the results from the same object
    // afterwards, among them the id a new return received.
    m_saving = saveValues();
    return std::make_unique<ReturnInSave>(Connection(), m_saving, Doc, Profile().MatPrecision);
}

void TfrmEditWBReturnIn::Saved()
{
    // Takes over what the save left in m_saving: the return's id, the remaining change flags, the
    // posted state and the payment's ids and date. From here on the dialog stands for a stored
    // document, and a further save updates it.
    const ReturnInValues &saved = m_saving;
    ID = saved.header.wbillid;
    State().setHeaderChanged(saved.Modified);
    State().setPositionsChanged(saved.PosModified);
    StoredPosted = saved.wasPosted;
    gbPayment->PayModified = saved.pay.PayModified;
    LoadedPayDocID = saved.pay.PayDocID;
    PayDocID = saved.pay.CurPayDocID;
    PayDate = saved.pay.PayDate;
    // Tells FormCloseQuery that a save went through during its call.
    m_saved = true;
    State().setTotalsStale(true);
    // The totals are marked stale just above, and without this the next recalculation could
    // replace the payment sum that was just stored.
    PaySummFixed = true;
    gbPayment->PaymentLoaded();
    // The lists are refreshed after the dialog has taken the new state, so an error here is shown
    // without losing track of the stored return.
    try {
        RefreshFun(QStringLiteral("TfmWMat"), 0);
        RefreshFun(QStringLiteral("TfmPayDoc"), 0);
        RefreshFun(QStringLiteral("TfmDiscCards"), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

bool TfrmEditWBReturnIn::FormCloseQuery(int &modalResult)
{
    // These two are read before the base class runs, since a save inside it changes ID and
    // LoadedPayDocID. m_saved is cleared for the same reason: true afterwards means that this very
    // call has saved.
    const bool wasStored = ID > 0;
    const bool hadPayment = LoadedPayDocID > 0;
    m_saved = false;
    const bool closes = TfrmBaseWBDocDlgWithPayment::FormCloseQuery(modalResult);
    // Leaving by anything but OK or Yes abandons the input, so reserved numbers can go back.
    if (modalResult != mrOk && modalResult != mrYes) {
        giveNumbersBack();
        return closes;
    }
    // What follows concerns just a return that was stored before, was saved now with Yes, and
    // whose dialog the base class keeps open. Other cases follow the base class's answer.
    if (closes || modalResult != mrYes || !wasStored || !m_saved)
        return closes;
    // Once saved as posted, the return closes instead of being loaded again for editing.
    if (chbPosting->isChecked())
        return true;
    try {
        // The stored payment holds the number shown; the next one is reserved in its place.
        if (Profile().docSettings(pdtPayDocOut).AutoNum && !hadPayment && gbPayment->chbPay->isChecked())
            ReservedPayNum = GetDocNum(Connection(), dnkPayDocOut, 1);
        // Reloads the return from the database, so that the dialog shows what was stored, and
        // stays open for further work.
        setid(ID);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    return false;
}

// The numbers reserved at opening go back while they are the last handed out.
void TfrmEditWBReturnIn::giveNumbersBack()
{
    try {
        // A return with an id uses its number, so the number goes back just for one never stored.
        // The same rule holds for the payment through LoadedPayDocID.
        if (ID == 0 && ReservedNum > 0)
            GiveBackDocNum(Connection(), dnkReturnIn, QString(), ReservedNum);
        if (ReservedPayNum > 0 && LoadedPayDocID == 0)
            GiveBackDocNum(Connection(), dnkPayDocOut, QString(), ReservedPayNum);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Reset even after an error: 0 and -1 both fail the tests above, so a second call does not
    // give back the same numbers again.
    ReservedNum = 0;
    ReservedPayNum = -1;
}

// After Apply stored a new return: the next new one, for the same opener.
void TfrmEditWBReturnIn::ClearInputs()
{
    // The notes are carried over into the next return, so they are kept aside while setid(0)
    // prepares it. setText does not emit textEdited, so restoring them leaves the new return
    // unmodified.
    const QString notes = edNotes->text();
    gbPayment->PayNumText.clear();
    ID = 0;
    setid(0);
    edNotes->setText(notes);
    (Profile().docSettings(pdtReturnIn).AutoNum ? static_cast<QWidget *>(edKAgent) : edNum1)->setFocus();
}

// ---- printing -------------------------------------------------------------------------

void TfrmEditWBReturnIn::aPrintExecute()
{
    if (positionsEmpty())
        return;
    // Prints what the dialog shows, including changes not saved yet: the header comes from the
    // fields and the totals are calculated from the rows in Doc.
    const DocTotals totals = Doc.GetSummAll();
    const WaybillInPrintHeader header{.docnum = edNum1->text(),
                                      .docdate = edDate->date(),
                                      .ent = Profile().CurrentEntInfo,
                                      .kafullname = edKAgent->KAgent().GetFullName(),
                                      .reason = edReason->text(),
                                      .personname = lcbPersonName->currentText(),
                                      .sumall = totals.SummAll,
                                      .sumnds = totals.SummNDS};
    WaybillInPrintSettings settings = WaybillInPrintSettings::FromSession();
    // The print routine and its settings are those of incoming waybills; the template is what
    // makes the printout a return.
    settings.templateName = ReturnTemplate;
    WaybillInPrint(Doc, header, settings).Print();
    State().setTotalsStale(true);
    requestActionUpdate();
}
