#pragma once

#include "kit/forms/BaseDlg.h"
#include "kit/forms/DocumentPaymentDialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TvtContractSearchEdit;
class TvtDocSearchEdit;
class TvtKASearchEdit;

// The modal dialog that creates and changes one payment document: an incoming
// payment (GrpID 1), an outgoing payment (-1) or a charge (-2), in cash
// through a cash desk or cashless through an own bank account, in any
// currency at a rate, paying at most one document or contract.
//
// A new payment takes the next number of its direction when the profile
// numbers it, and gives it back on Cancel while it is still the last one.
// Before a save the dialog asks whether the money is there (posted outgoing
// payments and charges), whether to overpay the document and whether to pay
// in a foreign currency; the payment and its link are written in one client
// transaction, and the payment takes its id only after the commit, so a
// failed save repeated stores everything once. The database keeps partner
// and contract figures right; the dialog then refreshes the open lists.
//
// A document journal pays its current document: it calls setid(0), then
// PayDocument.
class TfrmEditPayDoc : public TBaseDlg, public IDocumentPaymentDialog
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog: the list a pick came from.
    enum PickKind {
        pkPartner = 5,
        pkPerson = 8,
        pkChargeType = 23,
        pkCashDesk = 29,
        pkDocument = 31,
        pkFinance = 32,
    };
    // The refresh code the opener gets after a save of a payment bound to a document.
    static constexpr int BoundPaymentSaved = 100;

    explicit TfrmEditPayDoc(QWidget *parent = nullptr);
    ~TfrmEditPayDoc() override;

    QFrame *panMainInfo;
    QLabel *lDocNum;
    QLineEdit *edDocNum;
    QLabel *lOnDate;
    QDateEdit *edOnDate;
    QTimeEdit *edTime;
    QToolButton *btnTime;
    QLabel *lPayType;
    TdnDBLookupCombo *lcbPayType;
    QToolButton *btnFinance;
    QStackedWidget *pcPayType;
    QLabel *lCashDesk;
    TdnDBLookupCombo *lcbCashDesks;
    QToolButton *btnCashDesks;
    QLabel *lAccount;
    TdnDBLookupCombo *lcbAccount;
    QLabel *lChargeType;
    TdnDBLookupCombo *lcbChargeType;
    QToolButton *btnChargeType;
    QCheckBox *chbChecked;

    QFrame *panKA;
    QLabel *lKAgent;
    TvtKASearchEdit *edKAgent;
    QLabel *lKASaldo;
    QLabel *stKASaldo;
    QToolButton *btnKABalance;
    QLabel *lPayMPerson;
    TdnDBLookupCombo *lcbPayMPerson;
    QToolButton *btnPayMPerson;

    QFrame *panSumm;
    QLabel *lTotal;
    TdnCalcEdit *edTotal;
    QLabel *lCurrency;
    TdnDBLookupCombo *lcbCurrency;
    QLabel *lRate;
    TdnCalcEdit *edRate;
    QLabel *lSummIn;
    QLabel *stSummIn;
    QCheckBox *chbNDS;
    QLabel *stNDS;

    QFrame *panDoc;
    QCheckBox *chbDoc;
    QComboBox *cbDocType;
    QStackedWidget *pcDoc;
    TvtDocSearchEdit *edDoc;
    TvtContractSearchEdit *edContr;
    QToolButton *btnWBDocs;
    QLabel *lDocDate;
    QLabel *stDocDate;
    QLabel *lDocSumm;
    QLabel *stDocSumm;
    QLabel *lDocPaid;
    QLabel *stDocPaid;
    QLabel *lDocSaldo;
    QLabel *stDocSaldo;

    QFrame *panNotes;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lNotes;
    QPlainTextEdit *memNotes;

    QAction *aPayMPersons;
    QAction *aWBDocs;
    QAction *aFinance;
    QAction *aKABalance;

    TdnClientDataSet *cdsPayType;
    TdnClientDataSet *cdsCurrency;
    TdnClientDataSet *cdsCashDesks;
    TdnClientDataSet *cdsEntAcc;
    TdnClientDataSet *cdsPayMPersons;
    TdnClientDataSet *cdsChargeType;

    // The DocKind of the document a journal pays; set before SetWBillID.
    int WType = 0;

    void setid(int id) override;
    void SetParentName(const QString &name) override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;
    // Binds the new payment to document `wbillId` of kind WType.
    void SetWBillID(int wbillId);
    // WType, the unpaid sum in edTotal, SetWBillID and the reason in edReason.
    void PayDocument(int docKind, int wbillId, double sum, const QString &reason) override;

    // The date and time the payment is dated.
    QDateTime DocDateTime() const;
    // The number reserved for this new payment; 0 when none.
    int ReservedNumber() const { return m_reservedNum; }

protected:
    bool CheckInput() override;
    ProviderParams RecordParams(int id) const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Confirm needs a complete payment; Apply also a change, on a new payment.
    void ActionListUpdate() override;

private:
    void buildLists();
    void buildMainInfo();
    void buildPartner();
    void buildSumm();
    void buildDocument();
    void buildNotes();
    void connectControls();
    void openLists();
    void fillDocKinds();

    QString lang(const char *key) const;
    bool isIncoming() const { return GrpID == 1; }
    bool isCharge() const { return GrpID == -2; }
    int contractKind() const { return isIncoming() ? -8 : 8; }
    bool isContractKind(int kind) const { return kind == 8 || kind == -8; }
    int docKind() const;
    void selectDocKind(int kind);
    bool payingContract() const;
    int chosenDocument() const;
    double typedAmount() const;
    double rate() const;
    void reserveNumber();
    void giveNumberBack();
    void loadPayment(int id);
    void loadLinks(int id);
    void applyRights(int id);
    void takeCurrentUsersPerson();

    void markModified();
    void recalcAmounts();
    void recalcBalance();
    void RecalcBallance();
    void partnerChanged();
    void showDocKind();
    void docKindChanged();
    void documentChosen();
    void contractChosen();
    void docBoxClicked();
    void showPayTypePage();
    void currencyChanged(bool askRate);
    void rateTyped();
    void dateLeft();
    void reopenCurrencies(bool keepRuleDetached);
    void SetRate();
    void setCurrentDateTime();
    void currencyChosen();
    void aFinanceExecute();
    void aPayMPersonsExecute();
    void aWBDocsExecute();
    void aKABalanceExecute();
    void afterSave();
    void saveSettings() const;
    bool checkMoney();

    TDataSource *m_payTypes;
    TDataSource *m_currencies;
    TDataSource *m_cashDesks;
    TDataSource *m_accounts;
    TDataSource *m_persons;
    TDataSource *m_chargeTypes;
    QWidget *m_refTarget = nullptr;
    int m_reservedNum = 0;
    int m_boundDocument = 0;
    double m_rate = 1;
    double m_remaining = 0;
    bool m_rateTyped = false;
    bool m_dateChanged = false;
    bool m_loading = false;
    bool m_partnerQuiet = false;
    // Apply saves new payments only: a stored one is saved with confirm.
    bool m_applyAllowed = true;
};
