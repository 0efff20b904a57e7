#pragma once

#include "documents/dialogs/SetPanels.h"
#include "kit/forms/BaseDlg.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TdnCalcEdit;
class TvtMatSearchEdit;

// The base of the dialogs in which the user adds or changes one line of a
// document's positions. It owns what they share, each a block an editor
// builds when it shows it and lays out where its form has it:
// - the goods: the goods search edit, its measure, the windows of the chosen
//   goods (card, movements, reservations, analogues) and the title, which
//   follows the caption the opener gave with the name of what is chosen;
// - the warehouse row with its pick list;
// - the amount, price, discount and VAT-rate edits and the totals panel;
// - the serial numbers;
// - the optional panels, which the user hides or shows and which stay so
//   for the next run, and the scanner mode of the goods search;
// - the protocol with the document dialog that opened it.
//
// The protocol: confirm (mrOk) and Apply (mrYes) write the line into the
// document (writePosition), which tells the opener each line it wrote
// (tellWritten: PositionWritten, and RecordSaved(0, PositionWrittenCode), the
// opener's WMRefresh). A line that cannot be written keeps the dialog open
// with what the user typed. Confirm then closes. Apply keeps the dialog: a new
// line makes room for the next one (startNextPosition); on a stored line the
// opener is told (PositionApplied) and the dialog stays on it
// (stayOnStoredPosition). Cancel gives back what the line held
// (positionCancelled). A close asked while the goods load (LoadScope) waits
// for the load to end.
class BasePositionEditor : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh every position editor answers: a warehouse or a goods item picked.
    enum RefreshCodes { rcWarehouse = 1, rcGoods = 4, rcGoodsPicked = 28 };
    // What the opener's WMRefresh is told: a line was written, Apply stayed on a stored line.
    static constexpr int PositionWrittenCode = 9;
    static constexpr int PositionAppliedCode = -1;

    explicit BasePositionEditor(QWidget *parent = nullptr);
    ~BasePositionEditor() override;

    // The document currency; 0 stands for the base currency.
    int CurrID = 0;

    QFrame *panMat = nullptr;
    TvtMatSearchEdit *edFindMat = nullptr;
    QToolButton *btnInfo = nullptr;
    QToolButton *btnMove = nullptr;
    QToolButton *btnRsv = nullptr;
    QToolButton *btnMC = nullptr;
    QAction *aMC = nullptr;
    QAction *aAddMatR = nullptr;
    QCheckBox *cbReuseModal = nullptr;
    QToolButton *btnSetPanels = nullptr;
    QAction *aSetPanels = nullptr;
    QLabel *lWHouse = nullptr;
    QComboBox *cbWHouse = nullptr;
    QToolButton *sbAddWHouse = nullptr;
    QAction *aAddWHouse = nullptr;
    QFrame *panPrice = nullptr;
    QLabel *lAmount = nullptr;
    TdnCalcEdit *edAmount = nullptr;
    QLabel *stMeasureName = nullptr;
    QLabel *lPrice = nullptr;
    TdnCalcEdit *edPrice = nullptr;
    QCheckBox *chbDiscount = nullptr;
    TdnCalcEdit *edDiscount = nullptr;
    QLabel *lPriceDiscount = nullptr;
    QLabel *stPriceDiscount = nullptr;
    QToolButton *btnShowNDS = nullptr;
    QAction *aShowNDS = nullptr;
    QLabel *lNDSRate = nullptr;
    TdnCalcEdit *edNDS = nullptr;
    QFrame *panSN = nullptr;
    QLabel *lSN = nullptr;
    QLineEdit *edSN = nullptr;
    QToolButton *btnSN = nullptr;
    QFrame *panSummary = nullptr;
    QLabel *lAmountEx = nullptr;
    QLabel *stAmountEx = nullptr;
    QLabel *lSummWONDS = nullptr;
    QLabel *stSumm = nullptr;
    QLabel *lNDS = nullptr;
    QLabel *stSummNDS = nullptr;
    QLabel *lSummWithNDS = nullptr;
    QLabel *stSummWithNDS = nullptr;

    void SetCaptions() override;
    // A pick window answers: a warehouse (rcWarehouse) or goods (rcGoods, rcGoodsPicked).
    void WMRefresh(int wParam, int lParam) override;
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

signals:
    // Line `posId` was written into the document.
    void PositionWritten(int posId);
    // Apply wrote stored line `posId` and the dialog stays on it.
    void PositionApplied(int posId);

protected:
    // Marks a load of the goods and their stock; a close asked meanwhile
    // follows when the outermost load ends.
    class LoadScope
    {
    public:
        explicit LoadScope(BasePositionEditor &editor);
        ~LoadScope();
        LoadScope(const LoadScope &) = delete;
        LoadScope &operator=(const LoadScope &) = delete;

    private:
        BasePositionEditor &m_editor;
    };
    bool isLoading() const { return m_loads > 0; }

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
    void newPanelsButton(QWidget *parent);
    void newWarehouseRow(QWidget *parent);
    // The price panel (panPrice) with the amount in its first row: its grid.
    QGridLayout *newPricePanel();
    void newAmountEdit(QWidget *parent);
    void newPriceEdit(QWidget *parent);
    void newVatRateEdit(QWidget *parent);
    // The discount in percent and the price after it.
    void newDiscountEdit(QWidget *parent);
    // The serial numbers; `button` (none when null) opens what they come from.
    void newSerialPanel(QAction *button);
    void newSummaryPanel();

    // Lays the panels out from the top; those the user may hide show as
    // they were left. `offered` lists the panels the chooser offers, in its
    // order, with the caption key of each.
    void setPanels(const QList<QFrame *> &panels, const QList<std::pair<const char *, QFrame *>> &offered);
    // "Software\Fenwald\Dorna\" and the dialog's name: where its settings stay.
    QString settingsKey() const;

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
    // Where Enter moves from `focused`: the dialog itself stands for the next
    // control in the tab order; nothing leaves the key to the dialog.
    virtual QWidget *nextOnEnter(QWidget *focused);

    // The name shown after the caption in the title: the chosen goods'.
    virtual QString chosenName() const;
    void showTitle();
    // Each goods change of the search edit; saves a scanned line in scanner mode.
    void saveIfScanned();
    // The scanner mode is offered while the goods are searched by barcode.
    void applyScannerVisibility();

    // The minus key types nothing into `prices` and `rates`, and a negative
    // price pasted in becomes 0 when it is accepted.
    void refuseNegative(const QList<TdnCalcEdit *> &prices, const QList<TdnCalcEdit *> &rates);
    // Captions of a block, set with the dialog's.
    void addCaptions(const std::function<void()> &setCaptions);

    // The amount edit as a number; 0 when it is not one.
    double typedAmount() const;
    // The discount edit as a number; nothing when it is not one.
    std::optional<double> typedDiscount() const;
    int amountDigits() const { return m_amountDigits; }
    bool isBaseCurrency() const;
    // "VAT 20%:" in the base currency, else "VAT:".
    void showVatCaption(double rate);
    // The totals: the amount as typed with its measure, and each sum with
    // `currency` after it; a sum of nothing is left empty.
    void showTotals(const QString &currency, std::optional<double> net, std::optional<double> vat,
                    std::optional<double> gross);

    // The protocol's steps.
    virtual bool canConfirm() const = 0;
    // Writes the line, telling each one written; false when it was not (the
    // user has been told why).
    virtual bool writePosition() = 0;
    void tellWritten(int posId);
    virtual void positionCancelled() {}
    virtual void stayOnStoredPosition() {}
    // After Apply on a new line: the goods search gets the focus and setid(0)
    // starts the next line; an editor first empties what setid leaves.
    virtual void startNextPosition();
    // Settings the dialog keeps beyond the base's; written when it closes.
    virtual void saveSettings() const;
    // The base's settings back (the panels are restored by setPanels).
    void restoreSettings();

    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void ActionListUpdate() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishPendingClose();
    void showGoodsWindow(const std::function<void(int matId)> &open) const;
    void aSetPanelsExecute();
    void aShowNDSExecute();

    int m_amountDigits;
    int m_loads = 0;
    // A close asked while the goods were loading.
    std::optional<int> m_pendingClose;
    QString m_searchKey;
    // The caption the opener gave, which the chosen name follows.
    QString m_caption;
    bool m_titling = false;
    bool m_panelsFitted = false;
    QList<std::pair<const char *, QFrame *>> m_offeredPanels;
    QList<std::function<void()>> m_captions;
};
