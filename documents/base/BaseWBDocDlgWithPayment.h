#pragma once

#include "documents/base/BaseWBDocDlg.h"
#include "documents/base/StoredDocument.h"
#include "documents/rules/ContractCheck.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QPointer>

class PaymentGroup;
class TvtContractSearchEdit;
class TvtKASearchEdit;

// The base of the document dialogs that can be paid at once and checked
// against a contract: the payment group on the right of the header, and
// CheckByContr.
//
// The group converts the payment sum at the dialog's own rate when its
// currency changes, and tells every change of itself, of the payment number
// and of the rate in PayModified. It creates, links and saves no payment,
// and the dialog loads and saves no document: a descendant calls this base's
// setid first (it reads the currencies and the payment lists through the
// dialog's own connection), opens the forms of payment and the persons
// (gbPayment->OpenPayTypes, cdsPayMPersons) when it loads, offers its total as the payment sum (gbPayment->OfferPaySumm, which
// keeps a sum the user typed), writes the payment after its document only
// while PayModified is on, and calls gbPayment->PaymentLoaded at the end of
// loading and after the payment was saved.
class TfrmBaseWBDocDlgWithPayment : public TfrmBaseWBDocDlg
{
    Q_OBJECT
public:
    explicit TfrmBaseWBDocDlgWithPayment(QWidget *parent = nullptr);
    ~TfrmBaseWBDocDlgWithPayment() override;

    PaymentGroup *gbPayment;
    // The lookup a reference pick answers into: the payment lookup that has
    // the focus or whose reference button is held down; none otherwise.
    QPointer<QWidget> ActiveLookup;

    // Reads the payment lists on the first load, after the currencies.
    void setid(int id) override;
    void SetCaptions() override;
    // The working date is the day the payment sum converts on.
    void SetOnDate(const QDateTime &date) override;
    void RateChanged() override;

    // Whether the document fits the contract of ContractEdit on DocDate (the
    // document's date with its time) in currency CurrID; when not, the user
    // has been told why, except for a document without positions. Callers
    // pass a chosen contract only.
    bool CheckByContr(const TvtContractSearchEdit &ContractEdit, int CurrID, const QDateTime &DocDate);
    // The first contract of kind `doctype` among those `partner` loaded; 0 none.
    static int PartnerContract(const TvtKASearchEdit &partner, int doctype);

protected:
    void showEvent(QShowEvent *event) override;
    // What the save writes of the payment made at once: the pay group's
    // entries, the payment the dialog keeps (payDocId) and the one the save
    // works on, under `reason`; the rate is read only when the payment changed.
    WaybillPayValues paymentValues(int payDocId, int curPayDocId, const QDateTime &payDate,
                                   const QString &reason) const;
    // Whether payment `pay` can be saved: one made or changed in a currency
    // without a rate on the document's date cannot, and the user is told so.
    bool PaymentHasRate(const WaybillPayValues &pay) const;
    // The pay group shows stored payment `payment`: its number, form, person,
    // cash desk or account, currency (the one it was made in) and sum.
    void ShowStoredPayment(const WaybillPayment &payment);
    // What the payment's reference lists answer through WMRefresh: a cash
    // desk (code 29) or a form of payment (code 32); another code is not theirs.
    void TakePaymentPick(int id, int refreshCode);
    // The currency of the contract `contract` holds, when it holds one,
    // becomes the document's and the payment's.
    void TakeContractCurrency(const TvtContractSearchEdit &contract);
    // Enter in the grid goes on to the payment, or to confirm (Cancel while
    // confirm is disabled) when there is none to make.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePayment();
    void openPaymentLists();
    void watchLookups();
    QWidget *paymentLookupHolding(QWidget *focused) const;
    ContractedDocument contractedDocument(int currid, const QDateTime &date) const;

    QMetaObject::Connection m_focusWatch;
};
