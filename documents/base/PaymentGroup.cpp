/*
 * Builds the payment inputs of a document dialog and keeps them consistent while both the user and
 * the program write to them. Edits reach markModified, which sets PayModified and emits
 * PayDocModified; m_writing silences the sum and lookup marking during the group's own writes.
 * m_paySummTyped tells a typed sum from one the program put in, and PrevPayCurrID remembers the
 * currency the sum is in, so that a currency change can convert it. OpenLists must come before
 * such a conversion, which uses its connection, and PaymentLoaded after the values are filled in,
 * because filling them can mark the payment changed.
 */
#include "documents/base/PaymentGroup.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/rules/CurrencyConversion.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QToolButton>

namespace {

constexpr int ColumnSpacing = 4;

// The page has no margins and the same spacing as the group's grid, so its input can line up with
// those above and below. The widgets arrive as children of the group and move to the page, which
// from then on shows, hides and deletes them.
QWidget *newPage(QStackedWidget *pages, const char *name, QLabel *label, QWidget *input, QToolButton *button = nullptr)
{
    auto *page = named(new QWidget(pages), name);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ColumnSpacing);
    label->setParent(page);
    input->setParent(page);
    layout->addWidget(label);
    layout->addWidget(input, 1);
    if (button) {
        button->setParent(page);
        layout->addWidget(button);
    }
    pages->addWidget(page);
    return page;
}

bool isEnter(const QKeyEvent &key)
{
    // Key_Return is the main key, Key_Enter the one on the keypad.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isCtrlUpOrDown(const QKeyEvent &key)
{
    // Other modifiers held with Ctrl do not matter: Ctrl+Shift+Up counts too.
    return key.modifiers().testFlag(Qt::ControlModifier) && (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down);
}

} // namespace

// Members are initialised in the order the class declares them, so the datasets must stay declared
// above the data sources built from them. The lookups need those sources and are therefore made in
// the body.
PaymentGroup::PaymentGroup(QWidget *parent)
    : QWidget(parent), chbPay(named(new QCheckBox(this), "chbPay")),
      edPayNum(named(new TvtPayDocSearchEdit(this), "edPayNum")),
      pcPayType(named(new QStackedWidget(this), "pcPayType")), edPaySumm(named(new TdnCalcEdit(this), "edPaySumm")),
      btnPayMPerson(newReferenceButton(this, "btnPayMPerson")), btnCashDesks(newReferenceButton(this, "btnCashDesks")),
      btnFinPay(newReferenceButton(this, "btnFinPay")), lPayType(named(new QLabel(this), "lPayType")),
      lPaySumm(named(new QLabel(this), "lPaySumm")), lPayCurr(named(new QLabel(this), "lPayCurr")),
      lPayMPerson(named(new QLabel(this), "lPayMPerson")), lCashDesks(named(new QLabel(this), "lCashDesks")),
      lAcc(named(new QLabel(this), "lAcc")), cdsPayType(newList(this, "cdsPayType", "pPayType_List")),
      cdsPayMPersons(newList(this, "cdsPayMPersons", "p_Persons_List")),
      cdsCashDesks(newList(this, "cdsCashDesks", "pCashDesks_List")),
      cdsEntAcc(newList(this, "cdsEntAcc", "p_EntAccounts_List")), m_payTypes(sourceOf(cdsPayType)),
      m_persons(sourceOf(cdsPayMPersons)), m_cashDesks(sourceOf(cdsCashDesks)), m_accounts(sourceOf(cdsEntAcc))
{
    setObjectName(QStringLiteral("gbPayment"));
    lcbPayType = newLookup(this, "lcbPayType", "ptypeid", "name", m_payTypes);
    lcbCashDesks = newLookup(this, "lcbCashDesks", "cashid", "name", m_cashDesks);
    lcbAccount = newLookup(this, "lcbAccount", "accid", "fullname", m_accounts);
    cbPayCurr = newLookup(this, "cbPayCurr", "CURRID", "SHORTNAME");
    lcbPayMPerson = newLookup(this, "lcbPayMPerson", "kaid", "Name", m_persons);
    // Added before OpenLists opens the accounts, because lcbAccount shows this field.
    cdsEntAcc->addCalculatedField(QStringLiteral("fullname"), TFieldType::String, 255);
    cdsEntAcc->onCalcFields = CalcOwnAccountName;
    // Connected before the list is opened, so that the first opening already picks a desk.
    connect(cdsCashDesks, &TDataSet::afterOpen, this, &PaymentGroup::chooseDefaultCashDesk);
    edPaySumm->setDecimalPlaces(2);
    edPayNum->setPayDocType(pdtIn);
    edPayNum->setSearchType(stBegin);
    edPayNum->SetEditMode(true);
    edPayNum->setShowButtons(sbtHide);
    edPayNum->setMinimumHeight(edPayNum->height());
    tsCash = newPage(pcPayType, "tsCash", lCashDesks, lcbCashDesks, btnCashDesks);
    tsCashless = newPage(pcPayType, "tsCashless", lAcc, lcbAccount);
    pcPayType->hide();
    buildLayout();
    connectInputs();
    chbPay->installEventFilter(this);
    cbPayCurr->installEventFilter(this);
    // The box starts unticked and has sent no toggled signal, so the inputs are disabled by hand
    // to match it.
    edPayNum->setEnabled(false);
    SelectPay(false);
    SetCaptions();
}

void PaymentGroup::buildLayout()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(ColumnSpacing);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(chbPay, 0, 0, 1, 5);
    grid->addWidget(edPayNum, 1, 0, 1, 5);
    grid->addWidget(lPayType, 2, 0);
    grid->addWidget(lcbPayType, 2, 1, 1, 3);
    grid->addWidget(btnFinPay, 2, 4);
    grid->addWidget(pcPayType, 3, 0, 1, 5);
    grid->addWidget(lPaySumm, 4, 0);
    grid->addWidget(edPaySumm, 4, 1);
    grid->addWidget(lPayCurr, 4, 2);
    grid->addWidget(cbPayCurr, 4, 3, 1, 2);
    grid->addWidget(lPayMPerson, 5, 0);
    grid->addWidget(lcbPayMPerson, 5, 1, 1, 3);
    grid->addWidget(btnPayMPerson, 5, 4);
    // An empty last row takes the spare height and keeps the inputs together at the top.
    grid->setRowStretch(6, 1);
    setTabOrder(chbPay, edPayNum);
    setTabOrder(edPayNum, lcbPayType);
    setTabOrder(lcbPayType, lcbCashDesks);
    // Both page inputs are in the tab chain; focus passes over the one whose page is hidden.
    setTabOrder(lcbCashDesks, lcbAccount);
    setTabOrder(lcbAccount, edPaySumm);
    setTabOrder(edPaySumm, cbPayCurr);
    setTabOrder(cbPayCurr, lcbPayMPerson);
}

void PaymentGroup::connectInputs()
{
    connect(chbPay, &QCheckBox::toggled, this, &PaymentGroup::chbPayClick);
    connect(lcbPayType, &TdnDBLookupCombo::OnChange, this, &PaymentGroup::showPayTypePage);
    connect(edPayNum, &TvtSearchEdit::OnChange, this, &PaymentGroup::edPayNumChange);
    connect(edPayNum, &TvtSearchEdit::OnEditorChange, this, &PaymentGroup::edPayNumEditorChange);
    // Connected ahead of the marking handler below: Qt calls slots in the order of connection, so
    // the sum is already converted when PayDocModified goes out for a new currency.
    connect(cbPayCurr, &TdnDBLookupCombo::OnChange, this, &PaymentGroup::cbPayCurrPropertiesChange);
    connect(edPaySumm, &QLineEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        m_paySummTyped = true;
        markModified();
    });
    for (TdnDBLookupCombo *lookup : {lcbPayType, lcbPayMPerson, lcbCashDesks, lcbAccount, cbPayCurr})
        connect(lookup, &TdnDBLookupCombo::OnChange, this, [this] {
            if (!m_writing)
                markModified();
        });
}

void PaymentGroup::markModified()
{
    PayModified = true;
    emit PayDocModified();
}

void PaymentGroup::SetCaptions()
{
    btnCashDesks->setToolTip(text("fmPayDoc", "CashDesksRef"));
    lPayMPerson->setText(text("fmWaybill", "MPerson") + u':');
    lPayCurr->setText(text("fmWaybill", "Curr") + u':');
    lPaySumm->setText(text("fmWaybill", "Summ") + u':');
    lPayType->setText(text("fmWaybill", "PayType") + u':');
    chbPay->setText(text("fmWaybill", "ExecPayment"));
    btnPayMPerson->setToolTip(text("fmWaybill", "aPersons"));
    lCashDesks->setText(text("fmPayDoc", "CashDesk") + u':');
    lAcc->setText(text("fmPayDoc", "Account") + u':');
    btnFinPay->setToolTip(IsInBuild(FinancesListClass()) ? text("fmFinance", "Finance")
                                                         : text("Common", "NotInBuild"));
    edPayNum->SetCaptions();
    alignLabels();
}

// The labels on the pages of the pay types and the caption of the payment
// number line up with those of the group.
void PaymentGroup::alignLabels()
{
    const QList<QLabel *> labels{lPayType, lCashDesks, lAcc, lPaySumm, lPayMPerson};
    // Takes the widest caption for all rows. With a number caption of 60 pixels and a widest label
    // of 80, width starts at 64, ends at 80, and the number editor begins at 84, where the
    // layouts' spacing of 4 puts the other inputs.
    int width = fontMetrics().horizontalAdvance(text("fmWaybill", "PayNum")) + ColumnSpacing;
    for (QLabel *label : labels)
        width = qMax(width, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setFixedWidth(width);
    edPayNum->setEditorOffset(width + ColumnSpacing);
}

void PaymentGroup::OpenLists(TdnSocketConnection &connection)
{
    for (TdnClientDataSet *list : {cdsPayType, cdsPayMPersons, cdsCashDesks, cdsEntAcc})
        list->setConnection(&connection);
    edPayNum->SetRemoteServer(&connection);
    // Opening the cash desks chooses the default one; under this guard that choice does not mark
    // the payment changed. The guard restores the old value on leaving the scope, also after an
    // exception.
    const QScopedValueRollback writing(m_writing, true);
    cdsCashDesks->open();
    cdsEntAcc->open();
}

// Named in the interface language of the moment.
void PaymentGroup::OpenPayTypes()
{
    const QScopedValueRollback writing(m_writing, true);
    cdsPayType->close();
    // The method can run again for another document, so the old parameter is removed before a new
    // one is created.
    cdsPayType->params().clear();
    cdsPayType->params().createParam(TFieldType::String, QStringLiteral("shortname")).setValue(InterfaceLanguageCode());
    cdsPayType->open();
}

void PaymentGroup::setCurrencies(TDataSource *currencies)
{
    const QScopedValueRollback writing(m_writing, true);
    cbPayCurr->setListSource(currencies);
    // The key shown now is the starting point: the next change converts from this currency.
    PrevPayCurrID = cbPayCurr->KeyValue();
}

// A new rate changes what the payment is worth: it counts as a change.
void PaymentGroup::SetDocumentRate(int currid, double rate)
{
    // Only the rate is compared, and exactly. From the initial rate of 1, a call with 27 marks the
    // payment changed and a second call with 27 does not; a new currency at the same rate does not
    // either. Both values are stored before the signal, so its receivers work with the new ones.
    const bool rateChanged = rate != m_docRate;
    m_docCurrID = currid;
    m_docRate = rate;
    if (rateChanged)
        markModified();
}

void PaymentGroup::SetOnDate(const QDateTime &date)
{
    m_onDate = date;
}

void PaymentGroup::UpdateLock(bool locked)
{
    chbPay->setEnabled(!locked);
    // A lock closes the inputs even when the box is ticked; without it they follow the box.
    const bool open = !locked && chbPay->isChecked();
    edPayNum->setEnabled(open);
    SelectPay(open);
}

bool PaymentGroup::IsReadyToSave() const
{
    // A locked payment has its box disabled and passes without a check, like an unticked one.
    // Otherwise a sum of 0 or a number made only of spaces holds the save back.
    if (!chbPay->isChecked() || !chbPay->isEnabled())
        return true;
    return edPaySumm->Value() > 0 && !edPayNum->Text().trimmed().isEmpty();
}

// The payment number is not among these inputs, so callers enable edPayNum themselves. The finance
// button also needs its list in the build, the same condition that picks its tooltip.
void PaymentGroup::SelectPay(bool enabled)
{
    for (QWidget *input : std::initializer_list<QWidget *>{lcbPayType, edPaySumm, cbPayCurr, lPayType, lPaySumm,
                                                           lPayCurr, lPayMPerson, lCashDesks, lAcc, lcbPayMPerson,
                                                           btnPayMPerson, lcbAccount, lcbCashDesks, btnCashDesks})
        input->setEnabled(enabled);
    btnFinPay->setEnabled(enabled && IsInBuild(FinancesListClass()));
}

void PaymentGroup::chbPayClick()
{
    edPayNum->setEnabled(chbPay->isChecked());
    SelectPay(chbPay->isChecked());
}

void PaymentGroup::TakeFinancePick(int id)
{
    // Pick 12 is cash desk 12; pick 1000005 is own account 5, as 1000005 - 1000000 = 5.
    if (id >= 1 && id < OwnAccountIds) {
        lcbPayType->SetKeyValue(Cash);
        lcbCashDesks->SetKeyValue(id);
    } else {
        lcbPayType->SetKeyValue(Cashless);
        lcbAccount->SetKeyValue(id - OwnAccountIds);
    }
}

void PaymentGroup::showPayTypePage()
{
    switch (lcbPayType->KeyValue()) {
    case Cash:
        // The page is chosen before the stack is shown, so the other page does not appear first. A
        // type other than the two hides the stack.
        pcPayType->setCurrentWidget(tsCash);
        pcPayType->show();
        break;
    case Cashless:
        pcPayType->setCurrentWidget(tsCashless);
        pcPayType->show();
        break;
    default:
        pcPayType->hide();
    }
}

void PaymentGroup::chooseDefaultCashDesk()
{
    // Without a desk marked as default the first one is taken. Either way the dataset stands on
    // the chosen row, whose id is read below; an empty list leaves the lookup as it is.
    if (!cdsCashDesks->locate(QStringLiteral("def"), {1}))
        cdsCashDesks->first();
    if (!cdsCashDesks->isEmpty())
        lcbCashDesks->SetKeyValue(cdsCashDesks->fieldByName(u"cashid")->asInteger());
}

void CalcOwnAccountName(TDataSet &row)
{
    row.fieldByName(u"fullname")->setAsString(row.fieldByName(u"accnum")->asString() + u' '
                                              + text("fmPayDoc", "In") + u' ' + row.fieldByName(u"name")->asString());
}

// A payment chosen by its number fills the group; its currency before its
// sum, so that the sum is not converted.
void PaymentGroup::edPayNumChange()
{
    // With no payment chosen, only the sum and the person are cleared; the type, currency, desk
    // and account stay.
    if (edPayNum->GetID() <= 0) {
        writePaySumm(0);
        lcbPayMPerson->SetKeyValue(0);
        return;
    }
    const TvtPayDoc::Values &payment = edPayNum->PayDoc().values();
    lcbPayType->SetKeyValue(payment.ptypeid);
    lcbPayMPerson->SetKeyValue(qMax(payment.mpersonid, 0));
    writePayCurr(payment.currid);
    // This sum does not count as typed, so a later OfferPaySumm may replace it.
    writePaySumm(payment.total.toDouble());
    lcbAccount->SetKeyValue(qMax(payment.accid, 0));
    // A payment without a cash desk leaves the chosen desk in place, while a missing person or
    // account is set to 0.
    if (payment.cashid > 0)
        lcbCashDesks->SetKeyValue(payment.cashid);
}

void PaymentGroup::edPayNumEditorChange()
{
    markModified();
    // Unticking the box empties the editor. The number is remembered only while the box is ticked,
    // so that emptying does not wipe it and ticking again can bring it back.
    if (chbPay->isChecked())
        PayNumText = edPayNum->Text();
}

// Without a rate for either currency the sum has no value in the new one:
// the currency goes back and the sum stays.
void PaymentGroup::cbPayCurrPropertiesChange()
{
    const int currid = cbPayCurr->KeyValue();
    // Also ends the nested call when a failed conversion puts the old currency back: PrevPayCurrID
    // has not moved yet, so the two are equal and nothing is converted.
    if (currid == PrevPayCurrID)
        return;
    // With no currency on one side there is nothing to convert. Going from 1 to 0 and then to 2
    // keeps the sum as it was.
    if (PrevPayCurrID == 0 || currid == 0) {
        PrevPayCurrID = currid;
        return;
    }
    // The lists get their connection in OpenLists; before that there is none, and the factor is
    // NoRate.
    TdnSocketConnection *connection = cdsCashDesks->connection();
    const double factor = connection
        ? CurrToCurr(*connection, PrevPayCurrID, currid, m_onDate.date(), m_docCurrID, m_docRate)
        : NoRate;
    const std::optional<double> converted = ConvertPaySum(edPaySumm->Value(), factor);
    if (!converted) {
        writePayCurr(PrevPayCurrID);
        ShowMessageDlg(text("fmWaybill", "PaySummNoRate").arg(QLocale().toString(m_onDate.date(), QLocale::ShortFormat)),
                       mdkError, mdbOk);
        return;
    }
    PrevPayCurrID = currid;
    // writePaySumm clears the typed mark, so it is saved and put back: a sum the user typed stays
    // theirs after conversion, and OfferPaySumm will not overwrite it.
    const bool typed = m_paySummTyped;
    writePaySumm(*converted);
    m_paySummTyped = typed;
}

void PaymentGroup::writePaySumm(double summ)
{
    {
        // While this is set the textChanged handler returns at once, so the write neither counts
        // as typed nor emits PayDocModified. A caller that wants the payment marked changed must
        // do so itself.
        const QScopedValueRollback writing(m_writing, true);
        edPaySumm->setValue(summ);
    }
    m_paySummTyped = false;
}

// The currency is written as a user's choice would be: the sum in it converts.
void PaymentGroup::writePayCurr(int currid)
{
    cbPayCurr->SetKeyValue(currid);
}

void PaymentGroup::OfferPaySumm(double summ)
{
    if (!m_paySummTyped)
        writePaySumm(summ);
}

// Call it after the values are written: lookups set from outside the group go through the same
// handlers as a user's choice and would set the flag again.
void PaymentGroup::PaymentLoaded()
{
    PayModified = false;
    m_paySummTyped = false;
}

bool PaymentGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches only the pay box and the currency. Returning true swallows the key, so
    // the watched widget does not act on it as well.
    if (event->type() == QEvent::KeyPress && leavesForButtons(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Enter on the unticked pay box or on the payment currency, and Ctrl+Up or
// Down on the unticked box, go straight to confirm (or Cancel when confirm is
// disabled): nothing of the group is to be filled in.
bool PaymentGroup::leavesForButtons(QObject *watched, QKeyEvent *event)
{
    auto *dialog = qobject_cast<TfrmBaseIntfDlg *>(window());
    if (!dialog)
        return false;
    const bool unticked = watched == chbPay && !chbPay->isChecked();
    // The NextCtrlOnEnter setting governs Enter alone; Ctrl+Up and Ctrl+Down work without it, but
    // not from the currency. In a window that is not a TfrmBaseIntfDlg the keys take their usual
    // course.
    const bool leaves = (isEnter(*event) && NextCtrlOnEnter() && (unticked || watched == cbPayCurr))
        || (isCtrlUpOrDown(*event) && unticked);
    if (!leaves)
        return false;
    (dialog->aOK->isEnabled() ? dialog->btnOK : dialog->btnCancel)->setFocus();
    return true;
}

void PaymentGroup::IncomingPayBoxChanged(TdnSocketConnection &connection, int payDocId, int &reservedNum, double summ)
{
    const ProfileDocSettings &settings = Profile().docSettings(pdtPayDocIn);
    if (chbPay->isChecked()) {
        // For a new document with automatic numbers, ticking may reserve 57: reservedNum becomes
        // 57 and the editor shows it as the settings format it. The caller keeps reservedNum
        // between calls, since unticking needs it to return the number.
        if (!settings.AutoNum || payDocId > 0) {
            edPayNum->setText(PayNumText);
        } else {
            reservedNum = GetDocNum(connection, dnkPayDocIn, 1);
            edPayNum->setText(numberText(settings, reservedNum));
        }
        SetPaySumm(summ);
    } else {
        // The conditions run from left to right, so the give-back is tried only for a number
        // reserved for a payment not yet stored. reservedNum is cleared only when that succeeds;
        // otherwise it keeps the number.
        if (settings.AutoNum && payDocId == 0 && reservedNum > 0 &&
            GiveBackDocNum(connection, dnkPayDocIn, QString(), reservedNum))
            reservedNum = 0;
        edPayNum->setText(QString());
        SetPaySumm(0);
    }
    // SetPaySumm writes silently, so the change is recorded here for both branches.
    PayModified = true;
}
