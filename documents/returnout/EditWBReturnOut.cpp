/*
 * Edits one return of goods to a supplier, from loading through checking and saving to closing or
 * moving on to the next. setid fills the controls from a stored return, a copy or nothing, with
 * m_loading raised so that the change handlers stay silent. Later edits by the user mark the
 * document modified and request an action update, and ActionListUpdate then decides which commands
 * are open. NewSave takes a snapshot of the screen into m_saving, and Saved moves the resulting
 * ids back into the dialog. ID is 0 until the return is stored, and much of the code branches on
 * that.
 */
#include "documents/returnout/EditWBReturnOut.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/LangSettings.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/dialogs/EditAtt.h"
#include "documents/editors/EditorControls.h"
#include "documents/save/WaybillSaveSteps.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "core/objects/vtKAgent.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int PickViewType = 8;
constexpr int CashDesksViewType = 19;
constexpr int ReceivedLength = 64;
// Serves both as the class name for list refreshes and as the key under which the right to post is
// checked.
const QString JournalClass = QStringLiteral("TfmWBReturnOut");

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QLatin1StringView(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QLatin1StringView(key));
}

// The focus often sits in an inner editor of a compound control, so descendants count as well as
// the control itself. With no focused widget the answer is false.
bool holds(const QWidget *control, const QWidget *focused)
{
    return focused && (control == focused || control->isAncestorOf(focused));
}

// A picked record goes into the lookup that holds the focus; id 0 (a list
// read again after a deletion) goes into none.
void takePick(std::initializer_list<TdnDBLookupCombo *> lookups, int id, const QWidget *focused)
{
    for (TdnDBLookupCombo *lookup : lookups) {
        if (id > 0 && holds(lookup, focused))
            lookup->SetKeyValue(id);
    }
}

} // namespace

// The base class must have built gbHeader before these controls can be created in it. Signals are
// connected only after buildHeader, so setting up the fields runs none of the handlers, and the
// captions come last because they measure finished labels.
TfrmEditWBReturnOut::TfrmEditWBReturnOut(QWidget *parent)
    : TfrmBaseWBDocOut(parent), edFindKA(named(new TvtKASearchEdit(gbHeader), "edFindKA")), lReceived(newLabel(gbHeader, "lReceived")),
      cbReceived(named(new QComboBox(gbHeader), "cbReceived")), chbAtt(named(new QCheckBox(gbHeader), "chbAtt")),
      lAttNum(newLabel(gbHeader, "lAttNum")), lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(newReferenceButton(gbHeader, "btnPersonName")), m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWBReturnOut"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    DocNumKind = dnkReturnOut;
    RefreshClassName = JournalClass;
    BuildAddMenu();
    aOrdersInfo = NewFormAction(this, QStringLiteral("aOrdersInfo"), QString());
    aOrdersInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SetActionProgramImage(aOrdersInfo, piSupplierOrder);
    btnAddMat = newPosButton(gbPos, "btnAddMat", aAddMat);
    auto *pmMatSvc = named(new QMenu(this), "pmMatSvc");
    pmMatSvc->addActions({aAddMat, aAddMatList});
    btnAddMat->setMenu(pmMatSvc);
    // The main part of the button runs aAddMat at once, while its arrow opens the menu with both
    // ways of adding.
    btnAddMat->setPopupMode(QToolButton::MenuButtonPopup);
    btnProps = newPosButton(gbPos, "btnProps", aCUpd);
    btnDel = newPosButton(gbPos, "btnDel", aCDel);
    btnOrdersInfo = newPosButton(gbPos, "btnOrdersInfo", aOrdersInfo);
    // Counts up from 0, so the four buttons stand at places 0 to 3 in this order, ahead of
    // whatever the bar already holds.
    int place = 0;
    for (QToolButton *button : {btnAddMat, btnProps, btnDel, btnOrdersInfo})
        PositionBar->insertWidget(place++, button);
    resize(960, 680);
    buildHeader();
    connectControls();
    SetCaptions();
}

TfrmEditWBReturnOut::~TfrmEditWBReturnOut() = default;

// The supplier under the number, then whom the goods go with, the power of
// attorney and who released them.
void TfrmEditWBReturnOut::buildHeader()
{
    lcbPersonName->setKeyField(QStringLiteral("kaid"));
    lcbPersonName->setListField(QStringLiteral("Name"));
    // Key 0 means nobody is chosen, which is what setid writes to clear the box and what
    // saveValues tests for.
    lcbPersonName->setEmptyValue(0);
    // The list is the payment group's own data set, so a single reopening or refresh serves both
    // this lookup and the payment's person lookup.
    m_persons->setDataSet(gbPayment->cdsPayMPersons);
    lcbPersonName->setListSource(m_persons);
    cbReceived->setEditable(true);
    // The limit also cuts text set by code: a name of 70 characters would keep its first 64.
    cbReceived->lineEdit()->setMaxLength(ReceivedLength);
    edFindKA->setMinimumHeight(edFindKA->height());
    QGridLayout &fields = *HeaderFields;
    // The supplier edit carries its own label.
    fields.addWidget(edFindKA, 1, 0, 1, 4);
    fields.addWidget(lReceived, 2, 0);
    fields.addWidget(cbReceived, 2, 1, 1, 3);
    auto *attorney = new QHBoxLayout;
    attorney->addWidget(chbAtt);
    attorney->addWidget(lAttNum, 1);
    fields.addLayout(attorney, 3, 0, 1, 4);
    fields.addWidget(lPersonname, 4, 0);
    fields.addWidget(lcbPersonName, 4, 1, 1, 2);
    fields.addWidget(btnPersonName, 4, 3);
    // Spare width goes to column 2, so the edits grow and the captions and the button keep their
    // size.
    fields.setColumnStretch(2, 1);
    Totals->PlaceFooterCaptions();
    setTabOrder(edNum1, edFindKA);
    setTabOrder(edFindKA, cbReceived);
    setTabOrder(cbReceived, chbAtt);
    setTabOrder(chbAtt, lcbPersonName);
    setTabOrder(lcbPersonName, edReason);
}

void TfrmEditWBReturnOut::connectControls()
{
    // Turns a member function into a slot that does nothing during loading. Without that test,
    // filling the form would open the attorney dialog or mark an untouched return as changed.
    const auto reporting = [this](void (TfrmEditWBReturnOut::*handler)()) {
        return [this, handler] {
            if (!m_loading)
                runReporting(this, [this, handler] { (this->*handler)(); });
        };
    };
    // For fields whose value is read only when saving: they need no handler, just the mark of a
    // change.
    const auto modified = [this] {
        if (!m_loading) {
            DataModified();
            requestActionUpdate();
        }
    };
    connect(edFindKA, &TvtKASearchEdit::OnChange, this, reporting(&TfrmEditWBReturnOut::edFindKAChange));
    connect(chbAtt, &QCheckBox::toggled, this, reporting(&TfrmEditWBReturnOut::chbAttPropertiesChange));
    connect(gbPayment->chbPay, &QCheckBox::toggled, this, reporting(&TfrmEditWBReturnOut::chbPayChange));
    connect(cbReceived, &QComboBox::editTextChanged, this, modified);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, modified);
    connect(aOrdersInfo, &QAction::triggered, this,
            [this] { runReporting(this, [this] { ShowOrdersInfo(KAID, wtypeOf(DocKind::OrderIn), OnDate); }); });
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        // The focus must move first, since aCurActionExecute chooses the reference by the focused
        // control and the button itself stands for none.
        lcbPersonName->setFocus();
        aCurAction->trigger();
    });
}

void TfrmEditWBReturnOut::SetCaptions()
{
    TfrmBaseWBDocOut::SetCaptions();
    edFindKA->SetCaptions();
    edFindKA->setSearchNames({lang("KANameIn") + QStringLiteral(";name")});
    lReceived->setText(lang("MPerson") + u':');
    chbAtt->setText(lang("AttNum"));
    lPersonname->setText(lang("PersonnameOut") + u':');
    btnPersonName->setToolTip(lang("aPersons"));
    aOrdersInfo->setText(GetLangText(QStringLiteral("fmOrders"), QStringLiteral("OrderedOut")));
    // Has to follow the texts, because the widths are measured from the captions in the current
    // language.
    alignSupplierCaption();
}

// The supplier edit draws its own caption in the labels' column: the column
// is as wide as the widest caption, and the edit starts where the others do.
void TfrmEditWBReturnOut::alignSupplierCaption()
{
    int width = 0;
    // If the edit has no such label, the width starts from 0 and the other captions alone decide
    // it.
    if (const auto *caption = edFindKA->findChild<QLabel *>(QStringLiteral("lCaption")))
        width = caption->sizeHint().width();
    for (const QLabel *label : {lNum, lReceived, lPersonname, lReason, lNotes})
        width = qMax(width, label->sizeHint().width());
    HeaderFields->setColumnMinimumWidth(0, width);
    // With a supplier caption of 60 pixels, a widest other caption of 90 and a spacing of 6, the
    // column becomes 90 wide and the editor starts at 96.
    edFindKA->setEditorOffset(width + HeaderFields->horizontalSpacing());
}

// ---- loading ------------------------------------------------------------------------

void TfrmEditWBReturnOut::setid(int id)
{
    // The former value comes back on leaving, also after an exception, so a failed load cannot
    // leave the handlers switched off.
    const QScopedValueRollback loading(m_loading, true);
    // Drops the previous supplier before the base loads, as the dialog is filled again after
    // Apply.
    setSupplier(0);
    TfrmBaseWBDocOut::setid(id);
    // For a copy the two differ: copying return 7 leaves id at 7, from which the fields are read,
    // and ID at 0, so that saving creates a new return.
    ID = CopyMode ? 0 : id;
    edFindKA->SetRemoteServer(&Connection());
    cbReceived->clear();
    gbPayment->OpenPayTypes();
    // Closing and opening again reads the persons afresh. It has to precede the choice of a person
    // here and the search by user in takeReleasedBy.
    gbPayment->cdsPayMPersons->close();
    gbPayment->cdsPayMPersons->open();
    lcbPersonName->SetKeyValue(0);
    gbPayment->lcbPayMPerson->SetKeyValue(0);
    setWindowTitle(lang(id < 1 ? "ReturnOutTitleAdd" : "ReturnOutTitleEdit"));
    if (id >= 1) {
        // KAID comes from the base's load by now; this passes it on to the reservation port and
        // the edit, and offerPersons then reads it.
        setSupplier(KAID);
        offerPersons();
        if (PersonID.value_or(0) > 0)
            lcbPersonName->SetKeyValue(*PersonID);
        cbReceived->setEditText(Received);
    }
    // The handler is silent while loading, so ticking the box asks for nothing, and the attorney
    // text has to be shown by a call of its own.
    chbAtt->setChecked(!AttNum.trimmed().isEmpty());
    showAttorney();
    // loadPayment returns early when there is no payment and leaves these alone, so the values of
    // the previously shown return must be cleared here.
    CurPayDocID = 0;
    PayDocID = 0;
    PaymentLocked = false;
    PayDate = {};
    // A copy (ID 0 by now) carries no payment.
    loadPayment(ID);
    // Gets the id asked for, not ID, and runs after the stored person was put into the lookup,
    // because for a new return or a copy it replaces that choice.
    takeReleasedBy(id);
    // Without the right to post, the box is cleared as well as disabled, so isPosting answers
    // false.
    if (!GetUserAccessByClass(JournalClass, arPost)) {
        chbPosting->setToolTip(common("noRights"));
        chbPosting->setChecked(false);
        chbPosting->setEnabled(false);
    }
    gbPayment->PaymentLoaded();
    // Comes after all the filling, so that marks left by it do not count as the user's edits. The
    // totals are marked stale because the positions may be different ones.
    HeaderModified = false;
    State().setHeaderChanged(false);
    State().setTotalsStale(true);
    requestActionUpdate();
}

void TfrmEditWBReturnOut::setSupplier(int kaid)
{
    KAID = kaid;
    RsvPort.PartnerID = kaid;
    // The edit's change handler is held off, which is why KAID and the partner of the reservation
    // port are set by hand above.
    const QScopedValueRollback loading(m_loading, true);
    edFindKA->SetID(kaid);
}

// The supplier's persons are offered as whom the goods go with.
void TfrmEditWBReturnOut::offerPersons()
{
    // Clearing an editable combo box also empties its text, so the name is kept and put back even
    // if the new supplier's list lacks it. The blocked signals keep this from counting as an edit.
    const QString typed = cbReceived->currentText();
    const QSignalBlocker quiet(cbReceived);
    cbReceived->clear();
    if (KAID > 0)
        cbReceived->addItems(GetKAPersons(Connection(), KAID));
    cbReceived->setEditText(typed);
}

// The payment the supplier made at once; a posted one cannot be taken off
// the return. Its currency is the one it was made in.
void TfrmEditWBReturnOut::loadPayment(int wbillid)
{
    PaymentGroup &pay = *gbPayment;
    // A new return or a copy has ID 0 and is not looked up at all.
    const std::optional<WaybillPayment> payment =
        wbillid > 0 ? ReadWaybillPayment(Connection(), wbillid) : std::nullopt;
    // The tick only mirrors what is stored; with signals blocked, no listener takes it for a wish
    // to pay now.
    const QSignalBlocker quiet(pay.chbPay);
    pay.chbPay->setChecked(payment.has_value());
    if (!payment) {
        pay.edPayNum->setText(QString());
        // With nothing stored, the payment currency starts as that of the return.
        pay.cbPayCurr->SetKeyValue(cbCurr->KeyValue());
        pay.SetPaySumm(0);
        pay.SelectPay(false);
        return;
    }
    // ActionListUpdate reads this flag to keep a posted payment closed to editing.
    PaymentLocked = payment->checked;
    CurPayDocID = payment->paydocid;
    PayDocID = payment->paydocid;
    PayDate = payment->ondate;
    ShowStoredPayment(*payment);
    pay.SelectPay(true);
}

// A user other than the administrator releases the goods himself: a return
// of another person is his to look at only.
void TfrmEditWBReturnOut::takeReleasedBy(int id)
{
    const int user = Profile().UserID;
    lcbPersonName->setEnabled(user == 0);
    btnPersonName->setEnabled(user == 0);
    NotOwner = false;
    TdnClientDataSet &persons = *gbPayment->cdsPayMPersons;
    // A user who is not among the persons gets no default here, and NotOwner stays false.
    if (user == 0 || !persons.locate(QStringLiteral("userid"), {user}))
        return;
    const int person = persons.fieldByName(u"kaid")->asInteger();
    // Only an unstored return takes the user as the one releasing the goods; a stored one keeps
    // its person.
    if (ID == 0)
        lcbPersonName->SetKeyValue(person);
    // If the user is person 12 and the return names 15, NotOwner becomes true. A return without a
    // person compares as 0 and so is not the user's own either.
    if (id != 0)
        NotOwner = PersonID.value_or(0) != person;
}

// ---- the header -----------------------------------------------------------------------

void TfrmEditWBReturnOut::edFindKAChange()
{
    // KAID must be set before offerPersons, which reads the list for it.
    KAID = edFindKA->KAID();
    RsvPort.PartnerID = KAID;
    DataModified();
    offerPersons();
    requestActionUpdate();
}

// Ticked without a number, the power of attorney is asked for; unticked, it goes.
void TfrmEditWBReturnOut::chbAttPropertiesChange()
{
    if (chbAtt->isChecked() && AttNum.trimmed().isEmpty()) {
        // The dialog starts from the stored date or, if there is none, from the date of the
        // return, and from the name already typed.
        PowerOfAttorney attorney{AttNum, AttDate.isValid() ? AttDate : edDate->date(), cbReceived->currentText()};
        QStringList persons;
        for (int item = 0; item < cbReceived->count(); ++item)
            persons << cbReceived->itemText(item);
        if (EditPowerOfAttorney(this, attorney, edDate->date(), persons) && !attorney.num.trimmed().isEmpty()) {
            SetAttNum(attorney.num);
            SetAttDate(attorney.date);
            if (!attorney.received.isEmpty())
                cbReceived->setEditText(attorney.received);
        } else {
            // Cancelling or leaving the number blank takes the tick back. The blocker stops the
            // toggle from calling this handler again inside itself.
            const QSignalBlocker quiet(chbAtt);
            chbAtt->setChecked(false);
        }
    } else if (!chbAtt->isChecked()) {
        // An invalid date stands for no date, and saveValues turns it into an empty date and time.
        SetAttNum(QString());
        SetAttDate(QDate());
    }
    showAttorney();
    DataModified();
    requestActionUpdate();
}

void TfrmEditWBReturnOut::showAttorney()
{
    lAttNum->setText(AttNum.trimmed().isEmpty() ? QString() : AttorneyText(AttNum, AttDate));
}

// Paying at once offers the return's total.
void TfrmEditWBReturnOut::chbPayChange()
{
    PaymentGroup &pay = *gbPayment;
    // A disabled box is not the user's to change, so its toggling offers no payment.
    if (!pay.chbPay->isEnabled())
        return;
    pay.IncomingPayBoxChanged(Connection(), PayDocID, ReservedPayNum, RoundToDigits(-2, State().summAll()));
    requestActionUpdate();
}

// ---- commands -----------------------------------------------------------------------------

void TfrmEditWBReturnOut::ActionListUpdate()
{
    // The base sets its states first; the lines below override some of them and read others, such
    // as aCDel.
    TfrmBaseWBDocOut::ActionListUpdate();
    PaymentGroup &pay = *gbPayment;
    // A posted payment does not count as paying, so its fields are closed and it cannot hold up
    // OK.
    const bool paying = pay.chbPay->isChecked() && pay.chbPay->isEnabled() && !PaymentLocked;
    pay.SelectPay(paying);
    pay.edPayNum->setEnabled(paying);
    // A payment being made needs a sum above 0 and a number; without one there is nothing to wait
    // for.
    const bool paymentReady =
        !paying || (pay.edPaySumm->Value() > 0 && !pay.edPayNum->Text().trimmed().isEmpty());
    const bool hasPositions = !Doc.mdDet.isEmpty();
    // The supplier is fixed once there are positions. WMRefresh relies on this state to refuse a
    // picked supplier.
    edFindKA->setEnabled(!hasPositions);
    aSelectAll->setEnabled(hasPositions);
    // Positions without batches hold back only a posting; an unposted return may be saved with
    // them.
    const bool ready = !edNum1->text().trimmed().isEmpty() && !(isPosting() && HasUnbatched) &&
                       edDate->date().isValid() && KAID > 0 && hasPositions && paymentReady;
    aOK->setEnabled(ready);
    // Apply also needs something changed, while OK is open on an unchanged return.
    aApply->setEnabled(ready && (HeaderModified || State().positionsChanged() || State().headerChanged() || pay.PayModified));
    EnableAdding(KAID > 0);
    EnableBuiltCommand(*aOrdersInfo, KAID > 0, OrdersInfoAvailable());
    // Properties open for exactly one selected position, while deleting is left as the base
    // decided.
    aCUpd->setEnabled(aCDel->isEnabled() && Positions->selectedCount() == 1);
    showMissing(edFindKA->editor(), KAID <= 0);
}

bool TfrmEditWBReturnOut::isPosting() const
{
    return chbPosting->isChecked();
}

void TfrmEditWBReturnOut::aCurActionExecute()
{
    // Read before the base runs, since its action may move the focus.
    QWidget *focused = focusWidget();
    TfrmBaseWBDocOut::aCurActionExecute();
    PaymentGroup &pay = *gbPayment;
    if (focused == chbAtt || focused == pay.chbPay) {
        // Both candidates are check boxes, so the cast holds. Toggling emits the usual signal, so
        // the handlers run as after a click.
        static_cast<QCheckBox *>(focused)->toggle();
    } else if (holds(cbReceived, focused)) {
        cbReceived->showPopup();
    } else if (holds(edFindKA, focused)) {
        edFindKA->RefButtonClick();
    } else if (holds(lcbPersonName, focused) || holds(pay.lcbPayMPerson, focused)) {
        // Two lookups share the list of persons; the reference opens on the current key of the
        // focused one.
        auto *lookup = holds(lcbPersonName, focused) ? lcbPersonName : pay.lcbPayMPerson;
        ShowModalRef(this, fkEmployees, PickViewType, QStringLiteral("TfmKAgent"), Header->DocDateTime(),
                     lookup->KeyValue(), 0);
    } else if (holds(pay.lcbCashDesks, focused)) {
        ShowModalRef(this, rcCashDesk, CashDesksViewType, QStringLiteral("TfmCashDesks"), Header->DocDateTime(),
                     pay.lcbCashDesks->KeyValue(), 0);
    } else if (holds(pay.lcbPayType, focused) && IsInBuild(FinancesListClass())) {
        ShowFinance(this, 1, QDateTime::currentDateTime());
    }
}

void TfrmEditWBReturnOut::WMRefresh(int id, int refreshCode)
{
    // The answer to a picked or changed record arrives here. For persons and cash desks the list
    // is read again first, so that a new record exists in it before takePick selects it.
    TfrmBaseWBDocOut::WMRefresh(id, refreshCode);
    PaymentGroup &pay = *gbPayment;
    QWidget *focused = focusWidget();
    switch (refreshCode) {
    case rcPositionWritten:
        State().setTotalsStale(true);
        Positions->SelectFocusedNode();
        DataModified();
        break;
    case rcPartner:
        // The supplier stays while the return has positions.
        if (id > 0 && edFindKA->isEnabled())
            edFindKA->SetID(id);
        break;
    case rcPerson:
        DSRefresh(gbPayment->cdsPayMPersons, QStringLiteral("kaid"), id, false, true);
        takePick({lcbPersonName, pay.lcbPayMPerson}, id, focused);
        break;
    case rcCashDesk:
        DSRefresh(pay.cdsCashDesks, QStringLiteral("cashid"), id, false, true);
        takePick({pay.lcbCashDesks}, id, focused);
        break;
    case rcFinance:
        pay.TakeFinancePick(id);
        break;
    default:
        break;
    }
    requestActionUpdate();
}

void TfrmEditWBReturnOut::WMDelete(int id, int frameKind)
{
    if (frameKind != rcPartner && frameKind != rcPerson && frameKind != rcCashDesk)
        return;
    // Id 0 makes the lists read again without selecting anything, since takePick ignores it.
    WMRefresh(0, frameKind);
    // A deleted partner who is the supplier of this return is taken out of the edit.
    if (id > 0 && id == KAID)
        edFindKA->SetID(0);
}

// ---- goods picked in the stock view ------------------------------------------------------

void TfrmEditWBReturnOut::aAddMatListExecute()
{
    PickFromStock(spmReturnToSupplier, 0);
}

DocContextRecord TfrmEditWBReturnOut::PickContext() const
{
    DocContextRecord context = TfrmBaseWBDocOut::PickContext();
    context.kaid = KAID;
    // The supplier's own price type goes before the base's choice; without one, the base's value
    // stays.
    if (const int own = edFindKA->KAgent().values().ptypeid; own > 0)
        context.ptypeid = own;
    context.currencyShortName = cbCurr->currentText().left(PickCurrencyNameLength);
    context.currid = cbCurr->KeyValue();
    context.rate = edRate->Value();
    return context;
}

void TfrmEditWBReturnOut::PricePicked(const TDataSet &row, DocPos &pos) const
{
    pos.price = row.fieldByName(u"price")->asFloat();
    pos.fullprice = row.fieldByName(u"fullprice")->asFloat();
    pos.discount = row.fieldByName(u"discount")->asFloat();
    // The tax rate comes from the profile and not from the picked row: at a rate of 20, an
    // enterprise that pays VAT gets 20 and another gets 0.
    pos.nds = Profile().CurrentEntInfo.VATPayer ? Profile().NDS : 0;
    // Currency and rate are those of the header, so positions share them with the return.
    pos.currid = cbCurr->KeyValue();
    pos.currname = cbCurr->currentText();
    pos.onvalue = edRate->Value();
}

// ---- printing ---------------------------------------------------------------------------

std::optional<QVariant> TfrmEditWBReturnOut::frDocGetValue(const QString &name)
{
    // The base answers first, and the names below serve only what it does not know. An empty
    // result means the name is unknown here too.
    if (std::optional<QVariant> value = TfrmBaseWBDocOut::frDocGetValue(name))
        return value;
    const QString key = name.toLower();
    if (key == u"kafullname") {
        const TvtKAgent::Values &supplier = edFindKA->KAgent().values();
        // The short name stands in when the supplier has no full name.
        return supplier.fullname.isEmpty() ? supplier.name : supplier.fullname;
    }
    if (key == u"received")
        return cbReceived->currentText();
    if (key == u"att")
        return lAttNum->text();
    if (key == u"personname")
        return lcbPersonName->currentText();
    if (key == u"possumwonds" && mdReport.isActive() && !mdReport.isEmpty()) {
        const auto value = [this](const char16_t *field) { return mdReport.fieldByName(field)->asFloat(); };
        double sum = 0;
        double tax = 0;
        NDSCalc(1, sum, tax, value(u"amount"), value(u"price") * value(u"onvalue"), value(u"nds"));
        // Subtracting two rounded amounts makes the net sum and the tax add up to the printed
        // total. With two decimals, a net 8.336 and a tax 1.6672 give 10.00 - 1.67 = 8.33, where
        // rounding the net alone would give 8.34.
        return RoundToDigits(-2, sum + tax) - RoundToDigits(-2, tax);
    }
    return std::nullopt;
}

// ---- saving ----------------------------------------------------------------------------------

bool TfrmEditWBReturnOut::CheckInput()
{
    try {
        // The dates are checked only if the payment has its rate. An exception from either is
        // shown and counts as a refusal.
        return PaymentHasRate(paymentValues(PayDocID, CurPayDocID, PayDate, QString())) && CheckDatesIn();
    } catch (const std::exception &e) {
        Prompts->showError(QString::fromUtf8(e.what()));
        return false;
    }
}

ReturnOutValues TfrmEditWBReturnOut::saveValues() const
{
    const int person = lcbPersonName->KeyValue();
    // The key alone is not enough: if the lookup shows no name for it, no person is saved.
    const bool hasPerson = person > 0 && !lcbPersonName->currentText().isEmpty();
    // A reason of spaces only is stored as none; any other goes in as typed, outer spaces
    // included.
    const bool blankReason = edReason->text().trimmed().isEmpty();
    return {.header = {.wbillid = ID,
                       .kind = DocKind::ReturnOut,
                       .num = edNum1->text(),
                       .defnum = DefNum,
                       .ondate = Header->DocDateTime(),
                       .kaid = KAID,
                       .attnum = AttNum,
                       .attdate = AttDate.isValid() ? AttDate.startOfDay() : QDateTime(),
                       .reason = blankReason ? std::nullopt : std::optional(edReason->text()),
                       .notes = edNotes->text(),
                       .personid = hasPerson ? std::optional(person) : std::nullopt,
                       .received = cbReceived->currentText(),
                       .checked = isPosting(),
                       .summall = State().summAll()},
            .pay = paymentValues(PayDocID, CurPayDocID, PayDate,
                                 lang("ReturnOutTitle") + GetAmountPrefix(true) + edNum1->text())};
}

// Every id is taken before the transaction and becomes the dialog's only
// after the commit: a failed save leaves the dialog as it was.
std::unique_ptr<DocumentSave> TfrmEditWBReturnOut::NewSave()
{
    // Stays false until Saved runs, so FormCloseQuery can tell a finished save from a failed one.
    m_saved = false;
    // Kept as a member because Saved reads the ids back from it after the commit.
    m_saving = saveValues();
    // The flag is true for a new return or changed positions; an edit of the header alone passes
    // false.
    return std::make_unique<ReturnOutSave>(Connection(), m_saving, ID == 0 || State().positionsChanged(), Doc, mdTmpIds,
                                           Profile().MatPrecision);
}

void TfrmEditWBReturnOut::Saved()
{
    TfrmBaseWBDocOut::Saved();
    ID = m_saving.header.wbillid;
    DefNum = m_saving.header.defnum;
    const WaybillPayValues &pay = m_saving.pay;
    CurPayDocID = pay.CurPayDocID;
    PayDocID = pay.PayDocID;
    PayDate = pay.PayDate;
    // The reserved payment number is used up by the save and must not be offered again.
    ReservedPayNum = 0;
    gbPayment->PayModified = false;
    gbPayment->PaymentLoaded();
    m_saved = true;
    State().setTotalsStale(true);
    // The commit stands whatever happens after it: a failure is told, not thrown.
    try {
        DoRecalcKASaldo(Connection(), KAID, lang("RecalcBallance"), true, Header->DocDateTime());
        RefreshFun(QStringLiteral("TfmWMat"), 0);
        RefreshFun(QStringLiteral("TfmPayDoc"), 0);
    } catch (const std::exception &e) {
        Prompts->showError(QString::fromUtf8(e.what()));
    }
}

// After Apply on a new return: the next new one, with the supplier free again.
void TfrmEditWBReturnOut::ClearInputs()
{
    // Switched off before setid, which reads it, so that the next return starts as a new one and
    // not as a copy.
    CopyMode = false;
    CurPayDocID = 0;
    gbPayment->PayNumText.clear();
    setid(0);
    edFindKA->setFocus();
}

bool TfrmEditWBReturnOut::FormCloseQuery(int &modalResult)
{
    // Any result other than OK or Apply abandons the dialog, so unused numbers are returned before
    // the base is asked.
    if (modalResult != mrOk && modalResult != mrYes) {
        giveNumbersBack();
        return TfrmBaseWBDocOut::FormCloseQuery(modalResult);
    }
    // Taken before the base's query, during which a save gives a new return its ID.
    const bool wasStored = ID > 0;
    m_saved = false;
    const bool closes = TfrmBaseWBDocOut::FormCloseQuery(modalResult);
    // What goes on from here is only Apply on a return stored before, saved without error and not
    // yet closing.
    if (closes || modalResult != mrYes || !wasStored || !m_saved)
        return closes;
    // Once applied as posted, the return is finished with and the dialog closes; an unposted one
    // is loaded again for more work.
    if (isPosting())
        return true;
    try {
        // The stored payment holds the number shown; the next one is reserved in its place.
        if (Profile().docSettings(pdtPayDocIn).AutoNum && AppliedPayDocID == 0 &&
            gbPayment->chbPay->isChecked())
            AppliedPayNum = GetDocNum(Connection(), dnkPayDocIn, 1);
        AppliedPayDocID = CurPayDocID;
        setid(ID);
    } catch (const std::exception &e) {
        Prompts->showError(QString::fromUtf8(e.what()));
    }
    // The save already stands, so the dialog stays open even if the reloading failed and was
    // reported.
    return false;
}

// Numbers handed out for this dialog and never used go back, while nobody
// took a later one.
void TfrmEditWBReturnOut::giveNumbersBack()
{
    try {
        // A stored return has used its number, so only an unstored one gives it back.
        if (ID == 0)
            GiveBackReservedNum();
        // Cleared only when the number was really taken back, so it is not returned twice.
        if (AppliedPayNum > 0 && GiveBackDocNum(Connection(), dnkPayDocIn, QString(), AppliedPayNum))
            AppliedPayNum = 0;
    } catch (const std::exception &e) {
        Prompts->showError(QString::fromUtf8(e.what()));
    }
}
