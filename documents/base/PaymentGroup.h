#pragma once

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class TDataSet;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnSocketConnection;
class TvtPayDocSearchEdit;

// The name an own bank account shows in the lists of payments (the calculated
// field "fullname"): its number, "at" and its bank.
void CalcOwnAccountName(TDataSet &row);

// The payment group of a document dialog with payment: whether the document
// is paid at once, the form of payment, the cash desk or own bank account, the
// sum and its currency, the person through whom the money passes, and the
// number of an existing payment to link. The dialog creates the payment and
// saves it; the group keeps the values and tells when they changed.
//
// The dialog tells the group its currency and rate whenever they change:
// a payment sum in the document currency converts at that rate, others at
// their stored rates on the working date. A sum the user typed is kept when
// the dialog offers a new total.
class PaymentGroup : public QWidget
{
    Q_OBJECT
public:
    // Forms of payment (ptypeid).
    enum PayType { Cash = 1, Cashless = 2 };

    explicit PaymentGroup(QWidget *parent = nullptr);

    QCheckBox *chbPay;
    TvtPayDocSearchEdit *edPayNum;
    TdnDBLookupCombo *lcbPayType;
    QStackedWidget *pcPayType;
    QWidget *tsCash;
    QWidget *tsCashless;
    TdnDBLookupCombo *lcbCashDesks;
    TdnDBLookupCombo *lcbAccount;
    TdnCalcEdit *edPaySumm;
    TdnDBLookupCombo *cbPayCurr;
    TdnDBLookupCombo *lcbPayMPerson;
    QToolButton *btnPayMPerson;
    QToolButton *btnCashDesks;
    QToolButton *btnFinPay;
    QLabel *lPayType;
    QLabel *lPaySumm;
    QLabel *lPayCurr;
    QLabel *lPayMPerson;
    QLabel *lCashDesks;
    QLabel *lAcc;

    TdnClientDataSet *cdsPayType;
    TdnClientDataSet *cdsPayMPersons;
    TdnClientDataSet *cdsCashDesks;
    TdnClientDataSet *cdsEntAcc;

    // The payment group changed since the dialog loaded or saved it.
    bool PayModified = false;
    // The payment number last typed while paying was on.
    QString PayNumText;

    // A finance view's pick: below this id a cash desk, from it an own bank
    // account (its id plus this).
    static constexpr int OwnAccountIds = 1000000;
    void TakeFinancePick(int id);

    // Opens the cash desks (the default one chosen) and the own accounts.
    void OpenLists(TdnSocketConnection &connection);
    // Opens the forms of payment, when the dialog loads a document.
    void OpenPayTypes();
    // The currencies of the document dialog, for the payment currency.
    void setCurrencies(TDataSource *currencies);
    // The document's currency and rate; a new rate marks the payment changed.
    void SetDocumentRate(int currid, double rate);
    void SetOnDate(const QDateTime &date);

    // Enables the inputs of paying at once.
    void SelectPay(bool enabled);
    // A posted payment (locked) stays as it is; otherwise the box decides.
    void UpdateLock(bool locked);
    // Unless paying at once is off, a payment needs a sum above 0 and a number.
    bool IsReadyToSave() const;
    // The document total as the payment sum, unless the user typed one.
    void OfferPaySumm(double summ);
    bool PaySummTyped() const { return m_paySummTyped; }
    // A sum the program puts in: not one the user typed.
    void SetPaySumm(double summ) { writePaySumm(summ); }
    // The dialog loaded or saved the payment: nothing counts as changed.
    void PaymentLoaded();
    // The pay box of a document that is paid with an incoming payment was
    // switched. On: a linked payment (`payDocId`) or unnumbered payments take
    // the number last typed, otherwise the next number is reserved into
    // `reservedNum`; the sum is `summ`. Off: a number reserved here goes back
    // and the number and sum are emptied. Either way the payment changed.
    void IncomingPayBoxChanged(TdnSocketConnection &connection, int payDocId, int &reservedNum, double summ);
    void SetCaptions();

signals:
    // Any value of the group changed.
    void PayDocModified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void alignLabels();
    void connectInputs();
    void markModified();
    void chbPayClick();
    void showPayTypePage();
    void chooseDefaultCashDesk();
    void edPayNumChange();
    void edPayNumEditorChange();
    void cbPayCurrPropertiesChange();
    void writePaySumm(double summ);
    void writePayCurr(int currid);
    bool leavesForButtons(QObject *watched, QKeyEvent *event);

    TDataSource *m_payTypes;
    TDataSource *m_persons;
    TDataSource *m_cashDesks;
    TDataSource *m_accounts;
    QDateTime m_onDate;
    int m_docCurrID = 0;
    double m_docRate = 1;
    int PrevPayCurrID = 0;
    bool m_paySummTyped = false;
    // The group itself is writing a value: change handlers keep still.
    bool m_writing = false;
};
