#pragma once

#include "core/session/StockPick.h"
#include "documents/dialogs/SetPanels.h"
#include "documents/rules/BatchChoice.h"
#include "kit/forms/BaseDlg.h"

#include <QList>
#include <optional>

class DocModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ReservationLedger;
class TdnCalcEdit;
class TvtMatSearchEdit;

// The dialog in which the user adds or changes one goods position of a
// movement (DocNumKind 2), a write-off (8) or a return to a supplier (11):
// the goods, the warehouse (returns only), the amount, and with "reserve"
// on the batches it takes, chosen oldest or newest first (the common
// parameter chargetype) or by hand. Each chosen batch becomes a position of
// its own.
//
// It never writes the document on the server: it edits the document's
// positions (mdDet) and batch rows (mdWMatTurn) in place and holds the
// stock through the document's reservation ledger. While an existing
// position is edited, what it holds counts as free for this dialog only;
// Cancel leaves the positions, the batch rows and the reservations as they
// were. Confirm checks the chosen batches against the free stock read afresh
// (CheckRest) and stays open, with the batches read again, when it no longer
// suffices or the server refuses a reservation.
//
// The opener sets WID (the default warehouse of a new position), KAID (the
// document's partner) and DocNumKind, SetOnDate and SetParentName, then calls
// setid with 0 (new) or a row's posid; setid shows the dialog modally unless
// it is shown already.
class TfrmEditPositionMov : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh this dialog answers.
    enum RefreshCodes { rcWarehouse = 1, rcGoods = 4, rcBatch = 7, rcGoodsPicked = 28 };

    TfrmEditPositionMov(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent = nullptr);
    ~TfrmEditPositionMov() override;

    // Set by the opener before setid.
    int WID = 0;
    int KAID = 0;
    int DocNumKind = 2;

    void setid(int id) override;
    void SetCaptions() override;
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

    // State of the dialog.
    int MatID = 0;
    QString MatName;
    QString Artikul;
    QString MsrName;
    QString Barcode;
    bool HasSerials = false;
    double FreeTotal = 0;
    double RsvTotal = 0;
    // A goods load runs: a close asked meanwhile waits for its end.
    bool Loading = false;
    // The free batches of the goods at the warehouse, in the batch order, and
    // those chosen for the position.
    QList<FreeBatch> mdPosition;
    QList<ChosenBatch> mdRsv;

    QFrame *panMat;
    TvtMatSearchEdit *edFindMat;
    QLabel *lWHouse;
    QComboBox *cbWHouse;
    QToolButton *btnAddWHouse;
    QCheckBox *chbRsv;
    QToolButton *btnSetPanels;
    QToolButton *btnRsv;
    QToolButton *btnMove;
    QToolButton *btnInfo;
    QToolButton *btnMC;
    QFrame *panPrice;
    QLabel *lAmount;
    TdnCalcEdit *edAmount;
    QLabel *stMeasure;
    QToolButton *btnPartysSelect;
    QLabel *lRemain;
    QLabel *stRemain;
    QLabel *lRsv;
    QLabel *stRsv;
    QLabel *lSumm;
    QLabel *stSumm;
    QFrame *panSN;
    QLabel *lSN;
    QLineEdit *edSN;
    QToolButton *btnShowSN;
    QFrame *panSummary;
    QLabel *lAmountEx;
    QLabel *stAmountEx;
    QLabel *lSummEx;
    QLabel *stSummEx;
    QLabel *lNDS;
    QLabel *stSummNDS;
    QLabel *lSummWithNDS;
    QLabel *stSummWithNDS;

    QAction *aAddMatR;
    QAction *aPartysSelect;
    QAction *aShowSN;
    QAction *aAddWHouse;
    QAction *aSetPanels;

public slots:
    void WMRefresh(int wParam, int lParam) override;
    // A batch picked in the stock list (WMRefresh 7): its goods at its
    // warehouse, that batch chosen.
    void WMPickResult(const StockPickRecord &picked, int frameKind) override;

signals:
    // After every attempt to confirm (WMRefresh 0, 9 to the opener).
    void PositionWritten(int posId);
    // Apply on an existing position (WMRefresh 0, -1 to the opener).
    void PositionApplied(int posId);

protected:
    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildSN();
    void buildSummary();
    void buildActions();
    void connectInputs();
    QList<QFrame *> optionalPanels() const;

    void openWarehouses();
    void selectWarehouse(int wid);
    int currentWarehouse() const;
    void prepareNew();
    void prepareExisting(int id);
    void LoadGoods(int matId);
    void readGoods();
    void edFindMatChange();
    void cbWHouseChange();
    void edAmountChange();
    void chbRsvClick();
    void AutoChoose();
    void CalcSummary();
    void aPartysSelectExecute();
    void aShowSNExecute();
    void aSetPanelsExecute();
    void aAddMatRExecute();
    void aAddWHouseExecute();
    void pickGoods();
    void showGoodsWindow(const QString &className);

    double typedAmount() const;
    void setAmountByProgram(double amount);
    bool CheckRest();
    // Writes the position (and its split rows) into the document; false when
    // the server refused a reservation (told to the user).
    bool WritePosition();
    void startNextPosition();
    void finishPendingClose();
    void restorePanels();
    void savePanels() const;

    DocModel &m_doc;
    ReservationLedger &m_tmpIds;
    int m_amountDigits;
    double m_defaultAmount = 1;
    bool m_programSets = false;
    bool m_compensated = false;
    // A close asked while the goods were loading.
    std::optional<int> m_pendingClose;
};
