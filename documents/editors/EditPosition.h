#pragma once

#include "core/rules/Prices.h"
#include "documents/dialogs/SetPanels.h"
#include "documents/rules/IncomingPosition.h"
#include "documents/rules/PositionPrices.h"
#include "documents/rules/PositionCorrection.h"
#include "kit/forms/BaseDlg.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DocModel;
class OptionalDateEdit;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TdnCalcEdit;
class TvtMatSearchEdit;

// The dialog in which the user enters or corrects one goods position of a
// document through which goods come in (incoming waybill, opening balance,
// contract, taxed invoice, supplier order): goods, warehouse, amount, price
// with and without VAT, serial numbers, producer and certificate data, with
// the goods' incoming prices and stock and a running summary.
//
// In table mode (Mode 0) it edits the opener's positions (PosTable's mdDet)
// in place and writes nothing to the server. The opener sets the public
// fields, SetCurrID and the optional setters, then setid with 0 (new) or a
// row's posid, then SetCurrName and runs the dialog modally. Each written row
// is told by PositionWritten, each save once more by PositionsSaved.
//
// In server mode (Mode 1) it corrects one stored position of a saved incoming
// waybill or opening balance on the server. A journal calls SetParentName,
// SetOnDate, SetMode(1), then setid with the position's posid, and runs the
// dialog modally; the goods item, warehouse and serial number stay as stored.
// Each committed save is told by RecordSaved(posid, 0).
class TfrmEditPosition : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh this dialog answers: a picked warehouse or goods item.
    enum RefreshCodes { rcWarehouse = 1, rcGoods = 4, rcGoodsPicked = 28 };
    // What the dialog edits: the opener's positions, or a stored position on the server.
    enum EditModes { TableMode = 0, ServerMode = 1 };

    explicit TfrmEditPosition(QWidget *parent = nullptr);
    ~TfrmEditPosition() override;

    // Set by the opener before setid.
    DocModel *PosTable = nullptr;
    bool NDSPayer = false;
    // Base-currency units per unit of the document currency.
    double OnValue = 1;
    // The document's VAT rate; setid replaces it with the position's.
    double NDS = 0;
    // The opener's table has the extra tax columns; TaxMode is the partner's kind.
    bool UseTaxes = false;
    int TaxMode = 0;
    QString BaseCurrName;

    // State of the dialog.
    int DocType = idtWaybill;
    bool Locked = false;
    bool ByOrder = false;
    int WID = 0;
    bool Loaded = false;
    int CurrID = 0;
    QString CurrName;
    QString CurrShortName;
    double SumWONDS = 0;
    // The serial numbers were typed one per unit in the serial dialog.
    bool SNEachUnit = false;
    QStringList Serials;
    MatPrices Stats;
    int Mode = TableMode;
    // Server mode: the stored position's document and partner, and its
    // amount and sums as stored, which a save changes by their differences.
    int WBillID = 0;
    int KAID = 0;
    double OldAmount = 0;
    double OldSumWithNDS = 0;
    double OldSumCurr = 0;

    void setid(int id) override;
    void SetCaptions() override;
    void WMRefresh(int wParam, int lParam) override;
    void SetDocType(int docType);
    // Set before setid.
    void SetMode(int mode);
    void SetWID(int wid);
    void SetLocked(bool value);
    void SetByOrder(bool value);
    void SetCurrID(int currId);
    void SetCurrName(const QString &name);
    void SetCurrShortName(const QString &name) { CurrShortName = name; }
    // The suggested incoming price into the price edit.
    void GetPrice(double basePrice);
    void CalcSummary();
    // Fills the producer list from the server, once.
    void GetProducers();
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

    QFrame *panMat;
    TvtMatSearchEdit *edMat;
    // The goods edit's search fields, one item each, in three columns.
    QGroupBox *edMatRB;
    QLabel *lWHouse;
    QComboBox *cbWHouse;
    QToolButton *sbAddWHouse;
    QCheckBox *cbReuseModal;
    QToolButton *btnInfo;
    QToolButton *btnMove;
    QToolButton *btnRsv;
    QToolButton *btnMC;
    QToolButton *btnSetPanels;
    QToolButton *btnOrder;
    QFrame *panPrice;
    QLabel *lAmount;
    TdnCalcEdit *edAmount;
    QLabel *stMeasureName;
    QLabel *lPrice;
    TdnCalcEdit *edPrice;
    QLabel *stCurrShortName;
    QLabel *lPriceNoNDS;
    TdnCalcEdit *edPriceNoNDS;
    QLabel *stCurrShortNameOutNDS;
    QToolButton *btnShowNDS;
    QLabel *lNDSRate;
    TdnCalcEdit *edNDS;
    QLabel *lRemain;
    QLabel *stRemain;
    QLabel *lRemainAll;
    QLabel *stRemainAll;
    QLabel *lRsv;
    QLabel *stRsv;
    QFrame *panSN;
    QLabel *lSN;
    QLineEdit *edSN;
    QToolButton *btnSN;
    QFrame *panPriceInterval;
    QToolButton *sbShowPriceIn;
    QFrame *panPriceIn;
    QLabel *lPriceInterval;
    QLabel *lMinPrice;
    QLabel *stMinPrice;
    QLabel *lMaxPrice;
    QLabel *stMaxPrice;
    QLabel *lAvgPrice;
    QLabel *stAvgPrice;
    QFrame *panSummary;
    QLabel *lAmountEx;
    QLabel *stAmountEx;
    QLabel *lSummWONDS;
    QLabel *stSumm;
    QLabel *lNDS;
    QLabel *stSummNDS;
    QLabel *lSummWithNDS;
    QLabel *stSummWithNDS;
    QFrame *PanAddProps;
    QLabel *lProducer;
    QComboBox *cbProducer;
    QLabel *lGTD;
    QLineEdit *edGTD;
    QLabel *lCertNum;
    QLineEdit *edCertNum;
    QLabel *lCertDate;
    OptionalDateEdit *edCertDate;

    QAction *aAddWHouse;
    QAction *aSN;
    QAction *aShowNDS;
    QAction *aSetPanels;
    QAction *aMC;
    QAction *aOrder;

signals:
    // A row of the opener's positions was written.
    void PositionWritten(int posId);
    // A save ended: the opener recomputes its totals.
    void PositionsSaved();

protected:
    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void ActionListUpdate() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildSN();
    void buildPriceInterval();
    void buildSummary();
    void buildAddProps();
    void buildActions();
    void connectInputs();
    QList<QFrame *> optionalPanels() const;

    void openWarehouses();
    void selectWarehouse(int wid);
    int currentWarehouse() const;
    void loadRow(int id);
    void loadStoredPosition(int id);
    void showTitle();
    void edMatChange();
    void showGoodsFigures();
    void chooseWarehouse();
    int goodsWarehouse() const;
    void edPriceChange();
    void edPriceNoNDSChange();
    // Writes into `to` the price of `from` converted, without either change filling the other back.
    void fillOtherPrice(const TdnCalcEdit &from, TdnCalcEdit &to, const std::function<double(double)> &convert);
    void edNDSChange();
    // "VAT 20%:" in the base currency, else "VAT:".
    void showVatCaption();
    void edAmountChange();
    void aSNExecute();
    void aSetPanelsExecute();
    void scanned();
    // One item of edMatRB per search field of the goods edit, the current one chosen.
    void fillSearchFields();

    bool serialGoods() const;
    bool hasServiceSpread() const;
    // The typed goods, amount and price; nothing when a number cannot be read.
    std::optional<IncomingInput> typedInput() const;
    bool canConfirm() const;
    void showMissingInputs();
    void WritePosition();
    // Writes one row; an amount of nothing leaves the row's amount empty.
    void writeRow(bool isNew, std::optional<double> amount, const QString &serial);
    void startNextPosition();
    // Server mode: saves the corrected position; false keeps the dialog open.
    bool saveStoredPosition(int modalResult);
    // True when saved; false when refused or the user did not confirm.
    bool correctStoredPosition();
    // Asks whether the documents that took goods from the batch may follow its price.
    bool confirmRepricing(const QList<RelatedPos> &related) const;
    void tellAmountTaken(double smallestAmount) const;
    // What follows a committed correction: the partner's balance, the opener, the open lists.
    void afterCorrection(const QList<int> &repricedKinds);
    bool isServerMode() const { return Mode == ServerMode; }
    void restoreSettings();
    void saveSettings() const;

    int m_amountDigits;
    // Set while the program fills the price edits, so that each does not rewrite the other.
    bool m_pricesFilling = false;
    bool m_panelsFitted = false;
    // The prices of the row as loaded.
    PurchasePrices m_storedPrices;
    PositionSummary m_summary;
    // The dialog's caption; the chosen goods' name follows it.
    QString m_caption;
    QButtonGroup *m_searchFields;
};
