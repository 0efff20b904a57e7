#pragma once

#include "core/rules/Prices.h"
#include "documents/editors/GoodsPositionEditor.h"
#include "documents/rules/IncomingPosition.h"
#include "documents/rules/PositionCorrection.h"
#include "documents/rules/PositionPrices.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DocModel;
class QButtonGroup;
class QGroupBox;
class QComboBox;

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
class TfrmEditPosition : public GoodsPositionEditor
{
    Q_OBJECT
public:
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

    // The goods edit's search fields, one item each, in three columns.
    QGroupBox *edMatRB;
    QToolButton *btnOrder;
    QFrame *panPriceInterval;
    QLabel *lPriceInterval;

    QAction *aSN;
    QAction *aOrder;

signals:
    // A save ended: the opener recomputes its totals.
    void PositionsSaved();

protected:
    bool canConfirm() const override;
    // Table mode writes the opener's rows; server mode corrects the stored position.
    bool writePosition() override;
    void startNextPosition() override;
    void saveSettings() const override;
    // A warehouse picked from the list counts as chosen by the user.
    void warehousePicked() override { cbWHouse->setProperty("Tag", 1); }
    QWidget *nextOnEnter(QWidget *focused) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildPriceInterval();
    void buildAddProps();
    void buildActions();
    void connectInputs();

    void loadRow(int id);
    void loadStoredPosition(int id);
    void edMatChange();
    void showGoodsFigures();
    void chooseWarehouse();
    int goodsWarehouse() const;
    void edPriceChange();
    void edPriceNoNDSChange();
    // Writes into `to` the price of `from` converted, without either change filling the other back.
    void fillOtherPrice(const TdnCalcEdit &from, TdnCalcEdit &to, const std::function<double(double)> &convert);
    void edNDSChange();
    void edAmountChange();
    void aSNExecute();
    // One item of edMatRB per search field of the goods edit, the current one chosen.
    void fillSearchFields();

    bool serialGoods() const;
    bool hasServiceSpread() const;
    // The typed goods, amount and price; nothing when a number cannot be read.
    std::optional<IncomingInput> typedInput() const;
    void showMissingInputs();
    void writeRows();
    // Writes one row; an amount of nothing leaves the row's amount empty.
    void writeRow(bool isNew, std::optional<double> amount, const QString &serial);
    // True when saved; false when refused or the user did not confirm.
    bool correctStoredPosition();
    // Asks whether the documents that took goods from the batch may follow its price.
    bool confirmRepricing(const QList<RelatedPos> &related) const;
    void tellAmountTaken(double smallestAmount) const;
    // What follows a committed correction: the partner's balance, the opener, the open lists.
    void afterCorrection(const QList<int> &repricedKinds);
    bool isServerMode() const { return Mode == ServerMode; }
    void restoreIncomingSettings();

    // Set while the program fills the price edits, so that each does not rewrite the other.
    bool m_pricesFilling = false;
    // The prices of the row as loaded.
    PurchasePrices m_storedPrices;
    PositionSummary m_summary;
    QButtonGroup *m_searchFields;
};
