/*
 * Adds a payment made at once to a document dialog: puts the payment group into the header, keeps
 * its currency, rate and date in step with the document's, and turns its entries into the values a
 * save writes. Loading goes through the base first, so the currencies are in place before the
 * payment lists are read. Later changes of rate and date reach the group through the overridden
 * methods, after the base has taken them. The focus watch and the reference buttons share
 * ActiveLookup, which names the payment lookup in use. The contract check works on the state's
 * totals and the rows of Doc.mdDet.
 */
#include "documents/base/BaseWBDocDlgWithPayment.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/session/FrameKinds.h"
#include "documents/base/PaymentGroup.h"
#include "documents/model/DocPosTable.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

TfrmBaseWBDocDlgWithPayment::TfrmBaseWBDocDlgWithPayment(QWidget *parent)
    : TfrmBaseWBDocDlg(parent), gbPayment(new PaymentGroup(gbHeader))
{
    setObjectName(QStringLiteral("frmBaseWBDocDlgWithPayment"));
    gbPayment->btnPayMPerson->setIcon(ProgramIcon(piPrivatePersons));
    gbPayment->btnCashDesks->setIcon(ProgramIcon(piCashDesks));
    gbPayment->btnFinPay->setIcon(ProgramIcon(piFinances));
    placePayment();
    // The group works on the dialog's own list of currencies, and it needs that list before it is
    // told which currency and rate the document has.
    gbPayment->setCurrencies(cbCurr->ListSource());
    gbPayment->SetDocumentRate(cbCurr->KeyValue(), State().rate());
    // Comes after the currency and the rate, so that filling them in here does not count as a
    // change the user made to the payment.
    gbPayment->PaymentLoaded();
    watchLookups();
    dbgWaybillDet->installEventFilter(this);
}

// The lookups go with the dialog's children, after this: focus moving among
// them then no longer concerns the dialog.
TfrmBaseWBDocDlgWithPayment::~TfrmBaseWBDocDlgWithPayment()
{
    disconnect(m_focusWatch);
}

// The group stands on the right of the header; the header's own controls
// keep to its top line.
void TfrmBaseWBDocDlgWithPayment::placePayment()
{
    // The cast is unchecked: the header's layout must be a QHBoxLayout.
    auto *header = static_cast<QHBoxLayout *>(gbHeader->layout());
    auto *topLine = new QHBoxLayout;
    // Taking item 0 until none is left keeps the controls in their order; each item taken passes
    // to topLine, which owns it from then on.
    while (QLayoutItem *item = header->takeAt(0))
        topLine->addItem(item);
    header->addLayout(topLine, 1);
    topLine->setAlignment(Qt::AlignTop);
    gbPayment->setMinimumWidth(330);
    header->addWidget(gbPayment);
}

void TfrmBaseWBDocDlgWithPayment::setid(int id)
{
    TfrmBaseWBDocDlg::setid(id);
    // A second load in the same dialog keeps the lists already open. If opening them failed before
    // the cash desks were read, the next setid tries again.
    if (!gbPayment->cdsCashDesks->isActive())
        openPaymentLists();
}

void TfrmBaseWBDocDlgWithPayment::openPaymentLists()
{
    // A failure here is logged and goes no further, so the document itself still loads, with its
    // payment lists missing.
    try {
        gbPayment->OpenLists(Connection());
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmBaseWBDocDlgWithPayment payment lists: %1").arg(QString::fromUtf8(e.what())));
    }
}

// A payment lookup is the active one while the focus is in it, and while its
// reference button is held down. Focus that goes to another window (the
// lookup's own list, a reference list) leaves it as it is.
void TfrmBaseWBDocDlgWithPayment::watchLookups()
{
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // `now` is null when the focus leaves the application. Focus on another control of this
        // dialog does clear ActiveLookup, because paymentLookupHolding then answers null.
        if (now && now->window() == this)
            ActiveLookup = paymentLookupHolding(now);
    });
    const std::pair<QToolButton *, QWidget *> buttons[] = {{gbPayment->btnCashDesks, gbPayment->lcbCashDesks},
                                                           {gbPayment->btnPayMPerson, gbPayment->lcbPayMPerson},
                                                           {gbPayment->btnFinPay, gbPayment->lcbPayType}};
    for (const auto &button : buttons) {
        QWidget *lookup = button.second;
        connect(button.first, &QToolButton::pressed, this, [this, lookup] { ActiveLookup = lookup; });
        connect(button.first, &QToolButton::released, this, [this] { ActiveLookup = nullptr; });
    }
}

QWidget *TfrmBaseWBDocDlgWithPayment::paymentLookupHolding(QWidget *focused) const
{
    for (QWidget *lookup : std::initializer_list<QWidget *>{gbPayment->lcbPayType, gbPayment->lcbPayMPerson,
                                                            gbPayment->lcbCashDesks}) {
        // The focus may sit in an editor inside the lookup, so its children count as the lookup
        // too.
        if (lookup == focused || lookup->isAncestorOf(focused))
            return lookup;
    }
    return nullptr;
}

void TfrmBaseWBDocDlgWithPayment::SetCaptions()
{
    TfrmBaseWBDocDlg::SetCaptions();
    gbPayment->SetCaptions();
}

void TfrmBaseWBDocDlgWithPayment::SetOnDate(const QDateTime &date)
{
    TfrmBaseWBDocDlg::SetOnDate(date);
    gbPayment->SetOnDate(date);
}

// The payment sum in the document currency converts at the rate the dialog
// shows, and a new rate changes what the payment is worth.
void TfrmBaseWBDocDlgWithPayment::RateChanged()
{
    // The base goes first: the group must get the rate after the state and the positions have it.
    TfrmBaseWBDocDlg::RateChanged();
    gbPayment->SetDocumentRate(cbCurr->KeyValue(), State().rate());
}

bool TfrmBaseWBDocDlgWithPayment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgWaybillDet && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (gbPayment->chbPay->isEnabled())
                gbPayment->chbPay->setFocus();
            else
                (aOK->isEnabled() ? static_cast<QWidget *>(btnOK) : btnCancel)->setFocus();
            // The key is consumed here, so the grid does not act on Enter as well.
            return true;
        }
    }
    return TfrmBaseWBDocDlg::eventFilter(watched, event);
}

void TfrmBaseWBDocDlgWithPayment::showEvent(QShowEvent *event)
{
    TfrmBaseWBDocDlg::showEvent(event);
    gbPayment->edPayNum->RealignControls();
}

// The document total is taken afresh, so that the contract's remaining sum is
// never compared with totals that a late edit left stale.
bool TfrmBaseWBDocDlgWithPayment::CheckByContr(const TvtContractSearchEdit &ContractEdit, int CurrID,
                                              const QDateTime &DocDate)
{
    GetSummAll();
    return FitsContract(ContractTermsOf(ContractEdit.Contract()), contractedDocument(CurrID, DocDate));
}

ContractedDocument TfrmBaseWBDocDlgWithPayment::contractedDocument(int currid, const QDateTime &date) const
{
    ContractedDocument document{.currid = currid, .date = date, .summCurr = State().summCurr(), .positions = {}};
    const TMemoryDataSet &positions = Doc.mdDet;
    for (int row = 0; row < positions.recordCount(); ++row) {
        // The reader works by its lifetime alone: the read below takes the data set and no row
        // number, so without the reader nothing would tie it to `row`.
        const TDataSet::RowReader reader(positions, row);
        const DocPos pos = DocPosTable::read(positions);
        document.positions.append({.matid = pos.matid, .matname = pos.matname, .price = pos.price, .amount = pos.amount});
    }
    return document;
}

void TfrmBaseWBDocDlgWithPayment::ShowStoredPayment(const WaybillPayment &payment)
{
    PaymentGroup &pay = *gbPayment;
    pay.PayNumText = payment.docnum;
    pay.edPayNum->setText(payment.docnum);
    pay.lcbPayType->SetKeyValue(payment.ptypeid);
    // An optional key the payment lacks is shown as key 0. The way back goes through ShownKey in
    // paymentValues, which answers none for a lookup that shows no entry.
    pay.lcbPayMPerson->SetKeyValue(payment.mpersonid.value_or(0));
    pay.lcbAccount->SetKeyValue(payment.accid.value_or(0));
    pay.lcbCashDesks->SetKeyValue(payment.cashid.value_or(0));
    // A currency missing from the list leaves the group's currency as it was. The currency must
    // precede the sum below: the group converts its sum when its currency changes, so a stored 100
    // put in first could end up as another figure.
    if (cdsCurr->locate(QStringLiteral("CURRID"), {payment.currid}))
        pay.cbPayCurr->SetKeyValue(payment.currid);
    pay.SetPaySumm(payment.total);
}

WaybillPayValues TfrmBaseWBDocDlgWithPayment::paymentValues(int payDocId, int curPayDocId, const QDateTime &payDate,
                                                            const QString &reason) const
{
    const PaymentGroup &group = *gbPayment;
    const int payCurrency = group.cbPayCurr->KeyValue();
    WaybillPayValues pay{.PayModified = group.PayModified,
                         .isTicked = group.chbPay->isChecked(),
                         .PayDocID = payDocId,
                         .CurPayDocID = curPayDocId,
                         .PayDate = payDate,
                         .docnum = group.edPayNum->Text(),
                         .ptypeid = group.lcbPayType->KeyValue(),
                         .mpersonid = ShownKey(group.lcbPayMPerson),
                         .cashid = ShownKey(group.lcbCashDesks),
                         .accid = ShownKey(group.lcbAccount),
                         .currid = payCurrency,
                         .summ = group.edPaySumm->Value(),
                         .reason = reason};
    // The rate is set only for a payment that will be written. In the document's currency it is
    // the rate the dialog shows, so one typed by the user counts; another currency takes its rate
    // on the document's date.
    if (pay.PayModified && pay.isTicked)
        pay.onvalue = payCurrency == cbCurr->KeyValue()
            ? State().rate()
            : GetCurrencyRateEx(Connection(), payCurrency, Header->DocDateTime().date());
    return pay;
}

bool TfrmBaseWBDocDlgWithPayment::PaymentHasRate(const WaybillPayValues &pay) const
{
    // A missing rate matters only for a payment that is both changed and ticked. Such a payment
    // with onvalue 0 is refused, with 1 it passes; an unticked or unchanged one passes without a
    // look at the rate.
    if (!pay.PayModified || !pay.isTicked || pay.onvalue > 0)
        return true;
    ShowMessageDlg(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PayNoRate"))
                       .arg(QLocale().toString(Header->DocDateTime().date(), QLocale::ShortFormat)),
                   mdkError, mdbOk);
    return false;
}

void TfrmBaseWBDocDlgWithPayment::TakePaymentPick(int id, int refreshCode)
{
    if (refreshCode == fkCashDesks) {
        // The list is refreshed before the key is set, so that a cash desk added in the reference
        // list can be found.
        DSRefresh(gbPayment->cdsCashDesks, QStringLiteral("cashid"), id);
        gbPayment->lcbCashDesks->SetKeyValue(id);
    } else if (refreshCode == fkFinances) {
        gbPayment->TakeFinancePick(id);
    }
}

void TfrmBaseWBDocDlgWithPayment::TakeContractCurrency(const TvtContractSearchEdit &contract)
{
    if (contract.GetID() <= 0)
        return;
    const int currid = contract.Contract().values().currid;
    // The document's and the payment's currency are compared separately, and one that already
    // matches is not set again. Setting the document's may convert all prices.
    if (currid > 0 && currid != Header->documentCurrency())
        cbCurr->SetKeyValue(currid);
    if (currid > 0 && currid != gbPayment->cbPayCurr->KeyValue())
        gbPayment->cbPayCurr->SetKeyValue(currid);
}

int TfrmBaseWBDocDlgWithPayment::PartnerContract(const TvtKASearchEdit &partner, int doctype)
{
    TdnClientDataSet *contracts = partner.KAgent().Contracts();
    // A partner without contracts, or whose contracts are not open, gives 0. A hit leaves the
    // contracts' cursor on the row found, which is where docid is read.
    if (contracts && contracts->isActive() && contracts->locate(QStringLiteral("doctype"), {doctype}))
        return contracts->fieldByName(u"docid")->asInteger();
    return 0;
}
