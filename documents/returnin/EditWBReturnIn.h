#pragma once

#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/returnin/ReturnInSave.h"

#include <QDateTime>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TfrmEditPosReturnIn;
class TvtGridSearchEdit;
class TvtKASearchEdit;

// The modal edit dialog of one return of goods from a customer. Every
// position gives back goods of one earlier sale to the partner and takes the
// sale's price, VAT rate, currency and rate; the totals count each position
// at its own rate. The money may be paid back at once by an outgoing payment
// saved with the return. Posting brings the returned goods back into stock
// as new batches.
//
// The partner is chosen first and stays once positions are listed; the
// positions are kept through the return's position editor. The save checks
// that no position is dated before its sale (the user may move the return to
// the latest sale's date), then writes everything in one transaction
// (ReturnInSave); a failed save leaves the dialog as it was before it.
class TfrmEditWBReturnIn : public TfrmBaseWBDocDlgWithPayment
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog.
    enum RefreshCode {
        rcPartner = 5,
        rcPerson = 8,
        rcPositionWritten = 9,
        rcCashDesk = 29,
        rcFinance = 32,
    };

    explicit TfrmEditWBReturnIn(QWidget *parent = nullptr);
    ~TfrmEditWBReturnIn() override;

    QLabel *lNum;
    QLineEdit *edNum1;
    TvtKASearchEdit *edKAgent;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    TvtGridSearchEdit *edFind;
    QToolButton *btnAdd;
    QToolButton *btnProps;
    QToolButton *btnDel;
    QToolButton *btnOrdersInfo;
    TdnClientDataSet *cdsPersonName;

    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aAddMat;
    QAction *aAddKA;
    QAction *aPayMPersons;
    QAction *aSelectAll;
    QAction *aOrdersInfo;
    QAction *aActivateFind;

    // The numbers reserved when the dialog opened: the return's and, paying
    // at once, the payment's (-1 none).
    int ReservedNum = 0;
    int ReservedPayNum = -1;
    // The payment made at once as linked and as loaded, its posted mark and date.
    int PayDocID = 0;
    int LoadedPayDocID = 0;
    bool PayChecked = false;
    QDateTime PayDate;
    int LoadedKAID = 0;
    // Set by each save: the pay sum no longer follows the total.
    bool PaySummFixed = false;
    // The return as stored was posted.
    bool StoredPosted = false;

    void setid(int id) override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;

    // Whether every position is dated no earlier than the sale it gives back;
    // when not, the user may move the return to the latest of those sales.
    bool CheckDatesOut();

protected:
    bool CheckInput() override;
    std::unique_ptr<DocumentSave> NewSave() override;
    void Saved() override;
    void ClearInputs() override;
    // Apply on a stored return closes it when posted; otherwise it reloads.
    // Any close without a save gives the reserved numbers back.
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;

private:
    void buildActions();
    void buildHeader();
    void buildPositionButtons();
    void connectHeader();
    void loadHeader(int wbillid);
    void loadPositions(int wbillid);
    void loadPayment(int wbillid);
    void giveNumbersBack();
    ReturnInValues saveValues() const;
    void prepareEditor(TfrmEditPosReturnIn &editor, bool adding);

    void edKAgentChange();
    void chbPayChange();
    void aCUpdExecute();
    void aCDelExecute();
    void aAddMatExecute();
    void aAddKAExecute();
    void aPrintExecute();
    void positionWritten();

    TDataSource *m_persons;
    // Recalculations of the totals since the dialog was made: the first
    // leaves a loaded pay sum alone.
    int m_recalcCount = 0;
    // The last save attempt stored the return.
    bool m_saved = false;
    // What the running save works on; the dialog takes it once committed.
    ReturnInValues m_saving;
};
