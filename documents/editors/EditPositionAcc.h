#pragma once

#include "core/rules/Prices.h"
#include "core/session/StockPick.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/dialogs/SetPanels.h"
#include "documents/rules/BatchChoice.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/BaseDlg.h"

#include <QList>
#include <memory>
#include <optional>

class DocModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class OptionalDateEdit;
class ReservationLedger;
class TdnCalcEdit;
class TdnClientDataSet;
class TvtDiscCardSearchEdit;
class TvtMatSearchEdit;

// What a saved position adds to a discount card: its total in the base
// currency, and the card when its discount came from one (else 0).
struct DCTotalMessage
{
    int posid = 0;
    int cardid = 0;
    double total = 0;
};

// The dialog in which the user adds or changes one goods position of an
// outgoing sales document (outgoing waybill, account, customer order): the
// goods, the warehouse, the amount with the free stock, the price category
// and price, VAT, the discount, the batches the position takes and their
// serial numbers, producer and certificate data.
//
// It never writes the document on the server: it edits one row of the
// document's positions (mdDet), the position's batch rows (mdWMatTurn) and,
// through the document's reservation ledger, the temporary server
// reservations that hold the stock it takes. Cancel leaves all three as they
// were. The opener sets the public fields, SetCurrID, SetCurrName and
// SetOnDate, then calls setid with 0 (new) or a row's posid; setid shows the
// dialog modally unless it is shown already.
class TfrmEditPositionAcc : public TBaseDlg
{
    Q_OBJECT
public:
    // DocKind of the calling document.
    enum OwnerKinds { okWaybillOut = -1, okAccount = 2, okOrder = -16 };
    // Codes of WMRefresh this dialog answers.
    enum RefreshCodes { rcGoods = 4, rcGoodsPicked = 28, rcWarehouse = 1, rcTargetOrder = -17, rcRemainsAtWH = -20 };

    TfrmEditPositionAcc(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent = nullptr);
    ~TfrmEditPositionAcc() override;

    // Set by the opener before setid.
    int OwnerKind = okWaybillOut;
    int PartnerID = 0;
    PartnerKind PartnerType = PartnerKind::Firm;
    int PartnerPriceType = 0;
    bool VATPayer = false;
    double Rate = 1;
    // Of the position: the opener of a new one sets the default rate.
    double VATRate = 0;
    // In and out: the customer order lines added from here go to.
    int TargetOrderID = 0;
    // The waybill ships an account: goods, warehouse, reserve and amount stay,
    // and only the stored batches are offered.
    bool Locked = false;
    // The position belongs to a customer order.
    bool FromOrder = false;
    // The waybill ships an account: the chooser checks the serial numbers' count.
    bool FromAccount = false;
    // What is left of the shipped account line; above 0 it is the amount available.
    double AccRestAmount = 0;
    // Outgoing waybills only: the document's card uses (what each position
    // adds to a card) and the accumulation thresholds of its cards; none for
    // accounts and orders.
    QList<CardUse> CardUseTable;
    std::optional<QList<CardThreshold>> CardThresholdTable;

    void SetCurrID(int currId);
    void SetCurrName(const QString &name);
    void setid(int id) override;
    void SetCaptions() override;
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

    // State of the dialog.
    int MatID = 0;
    QString MatName;
    QString Artikul;
    QString MsrName;
    int WID = 0;
    bool SerialGoods = false;
    int CurrID = 0;
    QString CurrName;
    double LocalRest = 0;
    // A goods load runs: a close asked meanwhile waits for its end.
    bool Busy = false;
    bool Loading = false;
    bool FromWHChange = false;
    double PartnerDiscount = 0;
    // The partner's card found when a new position opened; while it is set
    // the partner's discount is not applied.
    int PartnerCardID = 0;
    // The user typed the discount.
    bool DiscountTyped = false;
    MatPrices PurchaseStats;
    PositionSummary Summary;
    // The batches of the goods at the warehouse, and those chosen for the position.
    QList<PartyBatch> mdPosition;
    QList<ChosenBatch> mdRsv;

    QFrame *panMat;
    TvtMatSearchEdit *edFindMat;
    QLabel *lWhouse;
    QComboBox *cbWHouse;
    QToolButton *sbAddWHouse;
    QCheckBox *chbRsv;
    QCheckBox *cbReuseModal;
    QToolButton *btnSetPanels;
    QToolButton *btnRemainsAtWH;
    QToolButton *btnMC;
    QToolButton *btnInfo;
    QToolButton *btnMove;
    QToolButton *btnRsv;
    QFrame *panPrice;
    QLabel *lAmount;
    TdnCalcEdit *edAmount;
    QLabel *stMeasure;
    QToolButton *sbPartysSelect;
    QLabel *lRemain;
    QLabel *stRemain;
    QLabel *lRemainAll;
    QLabel *stRemainAll;
    QLabel *lRsv;
    QLabel *stRsv;
    QLabel *lPriceType;
    QComboBox *lcbPriceTypes;
    QLabel *lPrice;
    TdnCalcEdit *edPrice;
    QToolButton *btnShowNDS;
    QLabel *lNDSRate;
    TdnCalcEdit *edNDS;
    QFrame *panSN;
    QLabel *lSN;
    QLineEdit *edSN;
    QToolButton *btnShowSN;
    QFrame *PanAddProps;
    QLabel *lProducer;
    QComboBox *cbProducer;
    QLabel *lGTD;
    QLineEdit *edGTD;
    QLabel *lCertNum;
    QLineEdit *edCertNum;
    QLabel *lCertDate;
    OptionalDateEdit *edCertDate;
    QFrame *panDiscount;
    QCheckBox *chbDiscount;
    TdnCalcEdit *edDiscount;
    QRadioButton *rbtDiscManual;
    QRadioButton *rbtDiscCard;
    TvtDiscCardSearchEdit *edCard;
    QLabel *lHolder;
    QLabel *stHolder;
    QLabel *lPriceDiscount;
    QLabel *stPriceDiscount;
    QFrame *panSummary;
    QLabel *lAmountEx;
    QLabel *stAmount;
    QLabel *lSummary;
    QLabel *stNetSum;
    QLabel *lNDS;
    QLabel *stNDS;
    QLabel *lSummWithNDS;
    QLabel *stTotal;
    QFrame *panWarranty;
    QCheckBox *chbWarranty;
    QLabel *lWPeriod;
    QSpinBox *edWPeriod;
    QComboBox *cbWPeriodType;
    QFrame *panInterval;
    QToolButton *sbShowPriceIn;
    QToolButton *sbKurs;
    QFrame *panPriceIn;
    QLabel *lMinPrice;
    QLabel *stMinPrice;
    QLabel *lMaxPrice;
    QLabel *stMaxPrice;
    QLabel *lAvgPrice;
    QLabel *stAvgPrice;

    QAction *aAddMatR;
    QAction *aPartysSelect;
    QAction *aShowSN;
    QAction *aSetPanels;
    QAction *aShowNDS;
    QAction *aRemainsAtWH;
    QAction *aMC;
    QAction *aShowPriceIn;
    QAction *aSetKurs;

public slots:
    void WMRefresh(int wParam, int lParam) override;
    // The stock list's answer to the pick of a batch: its goods at its
    // warehouse, and that batch chosen when it is listed.
    void WMPickResult(const StockPickRecord &picked, int frameKind) override;

signals:
    // A position was written into the document (WMRefresh 0, 9 to the opener).
    void PositionWritten(int posId);
    // After each save while card totals are checked: what the position adds to a card.
    void WMDCRefresh(const DCTotalMessage &message);

protected:
    // The producer and certificate data of the first chosen batch.
    virtual void SetAddProps();
    // The batches of the goods at the warehouse with what is free of each.
    virtual QList<PartyBatch> GetMatRestsLocal();
    // Right after the row was posted into mdDet.
    virtual void AfterPostPos() {}

    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildSN();
    void buildAddProps();
    void buildDiscount();
    void buildSummary();
    void buildWarranty();
    void buildInterval();
    void buildActions();
    void connectInputs();
    QList<QFrame *> optionalPanels() const;
    void fitCardCaption();

    void openWarehouses();
    void openPriceTypes();
    void selectWarehouse(int wid);
    int currentWarehouse() const;
    void setNewPosition();
    void pickAtOnce();
    void loadStoredPosition(int id);
    void rebuildChosenFromBatchTable(int id);
    void LoadGoods(int matId);
    void readGoods();
    void showStock();
    void edFindMatChange();
    void cbWHouseChange();
    void lcbPriceTypesChange();
    void edAmountChange();
    void chbRsvClick();
    void AutoChoose();
    void aPartysSelectExecute();
    void aShowSNExecute();
    void aSetPanelsExecute();
    void aAddMatRExecute();
    // The goods catalogue, or the stock list to pick a batch from.
    void pickGoods();
    void takeStockPick(const StockPickRecord &picked);
    void choosePickedBatch(int posId);
    void aRemainsAtWHExecute();
    void aShowNDSExecute();
    void aShowPriceInExecute();
    // Opens a window of the goods item by its class name; nothing without goods.
    void showGoodsWindow(const std::function<void()> &open);
    void findPartnerCard();
    void edCardChange();
    void rbtDiscClick();
    bool cardChosen() const;
    bool discountFromCard() const;
    void showHolder();
    void CalcSummary();
    PositionInput summaryInput() const;
    void showSummary();

    // The amount edit as a number; 0 when it is not one.
    double typedAmount() const;
    std::optional<double> typedDiscount() const;
    bool isPriceValid() const;
    bool canConfirm() const;
    bool CheckRest();
    void WritePosition();
    void writeRow(int posId);
    void writeTaxes(TDataSet &row);
    void afterSave();
    void startNextPosition();
    // Asks the close again once the running goods load has ended.
    void finishPendingClose();

    void setAmountByProgram(double amount);
    void restoreSettings();
    void saveSettings() const;
    void restorePanels();
    void savePanels() const;
    void applyScannerVisibility();

    DocModel &m_doc;
    ReservationLedger &m_tmpIds;
    std::unique_ptr<TdnClientDataSet> cdsPriceTypes;
    PositionPriceSettings m_priceSettings;
    int m_amountDigits;
    // A close asked while the goods were loading.
    std::optional<int> m_pendingClose;
};
