#pragma once

#include "documents/waybillout/EditWaybillOut.h"

class QCheckBox;
class QDateEdit;

// The modal edit dialog of one invoice to a customer: the goods and services
// sold, the stock batches they hold by reservations until a waybill ships
// them, a term of validity, the own enterprise's bank account the customer
// pays to and a payment received at once. It is never posted.
//
// It stands on the outgoing waybill's dialog, whose header, positions,
// reservations, payment and save it shares, and differs where an invoice
// differs: its kind (numbering, settings, captions, the stock turns it
// writes), the term and the bank account in place of the posting box and
// the power of attorney.
class TfrmEditAccOut : public TfrmEditWaybillOut
{
    Q_OBJECT
public:
    explicit TfrmEditAccOut(QWidget *parent = nullptr);

    QCheckBox *chbToDate;
    QDateEdit *edToDate;
    QAction *aChangeEntAcc;

    void setid(int id) override;
    void SetCaptions() override;
    // The id of the own enterprise's bank account the document names; 0 none.
    int EntAccountID() const;

protected:
    // A sales document of kind `kind` on this dialog.
    TfrmEditAccOut(DocKind kind, QWidget *parent);

    QString titleOf(bool stored) const override;
    QString paymentTitle() const override;
    void headerLoaded(const WaybillOutHeader &header) override;
    WaybillOutValues saveValues() const override;
    // With the term and the bank account the document names.
    WaybillOutPrintHeader printHeader() const override;
    // The key of the term box's caption in section fmWaybill.
    virtual const char *termCaptionKey() const;

private:
    void buildTerm();
    void chbToDateChange();
    // The bank accounts of the document's own enterprise, the first
    // (the enterprise's default) chosen unless `accid` is one of them.
    void loadEntAccounts(int accid);
    void aChangeEntAccExecute();
    void showEntAccount();
    void takeEntPersons(WaybillOutPrintHeader &header) const;

    // A bank account of the own enterprise.
    struct EntAccount
    {
        int accid;
        QString accnum;
        QString bank;
        QString mfo;
    };
    QList<EntAccount> m_entAccounts;
    int m_entAccount = -1;
};
