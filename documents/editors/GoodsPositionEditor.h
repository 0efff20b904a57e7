#pragma once

#include "documents/editors/BasePositionEditor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class OptionalDateEdit;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class TvtMatSearchEdit;
struct DocPos;

// A position editor of a goods line. Besides the base's blocks it owns those
// of the goods, each built by an editor that shows it:
// - the goods panel: the goods search edit, the windows of the chosen goods
//   (card, movements, reservations, analogues), the scanner mode of the
//   search and the warehouse row with its pick list;
// - the serial numbers;
// - the producer, customs declaration and certificate of the goods;
// - the purchase prices of the goods, shown on demand;
// - the labels of the goods' stock.
// The title shows the chosen goods after the caption. Ctrl+Ins picks for the
// control that has the focus; a pick list answers through WMRefresh.
class GoodsPositionEditor : public BasePositionEditor
{
    Q_OBJECT
public:
    // Codes of WMRefresh every goods position editor answers: a warehouse or a goods item picked.
    enum RefreshCodes { rcWarehouse = 1, rcGoods = 4, rcGoodsPicked = 28 };

    explicit GoodsPositionEditor(QWidget *parent = nullptr);
    ~GoodsPositionEditor() override;

    QFrame *panMat = nullptr;
    TvtMatSearchEdit *edFindMat = nullptr;
    QToolButton *btnInfo = nullptr;
    QToolButton *btnMove = nullptr;
    QToolButton *btnRsv = nullptr;
    QToolButton *btnMC = nullptr;
    QAction *aMC = nullptr;
    QAction *aAddMatR = nullptr;
    QCheckBox *cbReuseModal = nullptr;
    QLabel *lWHouse = nullptr;
    QComboBox *cbWHouse = nullptr;
    QToolButton *sbAddWHouse = nullptr;
    QAction *aAddWHouse = nullptr;
    QLabel *lRemain = nullptr;
    QLabel *stRemain = nullptr;
    QLabel *lRsv = nullptr;
    QLabel *stRsv = nullptr;
    QLabel *lRemainAll = nullptr;
    QLabel *stRemainAll = nullptr;
    QFrame *panSN = nullptr;
    QLabel *lSN = nullptr;
    QLineEdit *edSN = nullptr;
    QToolButton *btnSN = nullptr;
    QFrame *PanAddProps = nullptr;
    QLabel *lProducer = nullptr;
    QComboBox *cbProducer = nullptr;
    QLabel *lGTD = nullptr;
    QLineEdit *edGTD = nullptr;
    QLabel *lCertNum = nullptr;
    QLineEdit *edCertNum = nullptr;
    QLabel *lCertDate = nullptr;
    OptionalDateEdit *edCertDate = nullptr;
    QToolButton *sbShowPriceIn = nullptr;
    QFrame *panPriceIn = nullptr;
    QLabel *lMinPrice = nullptr;
    QLabel *stMinPrice = nullptr;
    QLabel *lMaxPrice = nullptr;
    QLabel *stMaxPrice = nullptr;
    QLabel *lAvgPrice = nullptr;
    QLabel *stAvgPrice = nullptr;

    // A pick window answers: a warehouse (rcWarehouse) or goods (rcGoods, rcGoodsPicked).
    void WMRefresh(int wParam, int lParam) override;

protected:
    // The blocks. The goods search keeps its search settings under
    // `searchSubkey` of the dialog's settings key.
    void newGoodsEdit(QWidget *parent, const QString &searchSubkey);
    // The buttons of the goods' windows.
    void newGoodsWindows(QWidget *parent);
    // The goods panel (panMat): the goods search, the warehouse row, the
    // panels button and the goods' windows.
    void newGoodsPanel(const QString &searchSubkey);
    // Lays the goods panel out: the goods search over the full width,
    // `underGoods` likewise when given, the warehouse row, `options` side by
    // side under the warehouse, and the row of the goods' windows, which it answers.
    QHBoxLayout *layOutGoodsPanel(QWidget *underGoods, const QList<QWidget *> &options);
    void newScannerMode(QWidget *parent);
    void newWarehouseRow(QWidget *parent);
    // The serial numbers; `button` (none when null) opens what they come from.
    void newSerialPanel(QAction *button);
    // PanAddProps; `producer` becomes cbProducer, an editable combo.
    void newAddPropsPanel(QComboBox *producer);
    // The purchase prices in panPriceIn, which sbShowPriceIn shows and hides;
    // the editor lays them out.
    void newPurchasePrices(QWidget *parent);

    // The producer and certificate data shown, and written into `pos`.
    void showAddProps(const QString &producer, const QString &gtd, const QString &certnum, const QDate &certdate);
    void writeAddProps(DocPos &pos) const;

    void openWarehouses();
    void selectWarehouse(int wid);
    int currentWarehouse() const;
    // A warehouse was picked from its list and is shown.
    virtual void warehousePicked() {}
    // Goods `matId` were picked from a list.
    virtual void goodsPicked(int matId);
    // Opens the list the goods are picked from; the goods catalogue here.
    virtual void pickGoods();
    // Ctrl+Ins: the pick for the control that has the focus.
    virtual void pickInContext(QWidget *focused);

    // The goods search shows goods `matId` without running its change.
    void showGoods(int matId);
    // The chosen goods' name.
    QString chosenName() const override;
    // Each goods change of the search edit; saves a scanned line in scanner mode.
    void saveIfScanned();
    // The scanner mode is offered while the goods are searched by barcode.
    void applyScannerVisibility();

    // The goods search gets the focus for the next line.
    void startNextPosition() override;
    void restoreSettings() override;
    void saveSettings() const override;
    void ActionListUpdate() override;

private:
    void showGoodsWindow(const std::function<void(int matId)> &open) const;

    QString m_searchKey;
};
