#pragma once

#include "core/rules/Prices.h"
#include "documents/editors/ReservingPositionEditor.h"
#include "documents/rules/PositionPrices.h"

#include <QList>
#include <memory>
#include <optional>

class QComboBox;
class QRadioButton;
class QSpinBox;
class TdnClientDataSet;
class TvtDiscCardSearchEdit;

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
class TfrmEditPositionAcc : public ReservingPositionEditor
{
    Q_OBJECT
public:
    // DocKind of the calling document.
    enum OwnerKinds { okWaybillOut = -1, okAccount = 2, okOrder = -16 };
    // Codes of WMRefresh this dialog answers besides a picked warehouse or goods item.
    enum AccRefreshCodes { rcTargetOrder = -17, rcRemainsAtWH = -20 };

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
    void WMRefresh(int wParam, int lParam) override;

    // State of the dialog.
    QString CurrName;
    double LocalRest = 0;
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
    // The batches of the goods at the warehouse.
    QList<PartyBatch> mdPosition;

    QToolButton *btnRemainsAtWH;
    QLabel *lPriceType;
    QComboBox *lcbPriceTypes;
    QFrame *panDiscount;
    QRadioButton *rbtDiscManual;
    QRadioButton *rbtDiscCard;
    TvtDiscCardSearchEdit *edCard;
    QLabel *lHolder;
    QLabel *stHolder;
    QFrame *panWarranty;
    QCheckBox *chbWarranty;
    QLabel *lWPeriod;
    QSpinBox *edWPeriod;
    QComboBox *cbWPeriodType;
    QFrame *panInterval;
    QToolButton *sbKurs;

    QAction *aRemainsAtWH;
    QAction *aShowPriceIn;
    QAction *aSetKurs;

signals:
    // After each save while card totals are checked: what the position adds to a card.
    void WMDCRefresh(const DCTotalMessage &message);

protected:
    // The producer and certificate data of the first chosen batch.
    virtual void SetAddProps();
    // The batches of the goods at the warehouse with what is free of each.
    virtual QList<PartyBatch> GetMatRestsLocal();
    // Right after the row was posted into mdDet.
    virtual void AfterPostPos() {}

    void LoadGoods(int matId) override;
    void forgetBatches() override { mdPosition.clear(); }
    QList<FreeBatch> freeBatches() const override;
    QList<PartyBatch> chooserBatches() const override { return mdPosition; }
    bool checksSerialCount() const override { return FromAccount && SerialGoods; }
    void batchesChosen() override { SetAddProps(); }
    void CalcSummary() override;
    bool canConfirm() const override;
    bool writeReserved() override;
    void stayOnStoredPosition() override;
    void startNextPosition() override;
    void warehousePicked() override { cbWHouseChange(); }
    void pickGoods() override;
    QWidget *nextOnEnter(QWidget *focused) override;
    void saveSettings() const override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildDiscount();
    void buildWarranty();
    void buildInterval();
    void buildActions();
    void connectInputs();
    void connectDiscount();
    void fitCardCaption();

    void openPriceTypes();
    void setNewPosition();
    void pickAtOnce();
    void loadStoredPosition(int id);
    void rebuildChosenFromBatchTable(int id);
    void takeGoodsValues();
    void takePartnerDiscount();
    void showStock();
    void cbWHouseChange();
    void lcbPriceTypesChange();
    void edAmountChange();
    void chbRsvClick();
    void findPartnerCard();
    void edCardChange();
    void rbtDiscClick();
    bool cardChosen() const;
    bool discountFromCard() const;
    void showHolder();
    PositionInput summaryInput() const;
    void showSummary();
    void writeRow(int posId);
    void restoreAccSettings();

    std::unique_ptr<TdnClientDataSet> cdsPriceTypes;
    PositionPriceSettings m_priceSettings;
};
