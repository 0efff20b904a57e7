#pragma once

#include "documents/dialogs/SetPanels.h"
#include "kit/forms/BaseDlg.h"
#include "kit/search/SlotErrors.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QGridLayout;
class QLabel;
class QToolButton;
class TdnCalcEdit;

// The base of the dialogs in which the user adds or changes one line of a
// document's positions. It owns what they all share, each a block an editor
// builds when it shows it and lays out where its form has it:
// - the amount, the price with and without VAT, the discount and the VAT
//   rate, and the totals panel;
// - the optional panels, which the user hides or shows and which stay so
//   for the next run;
// - the title, which follows the caption the opener gave with the name of
//   what is chosen;
// - the protocol with the document dialog that opened it.
// The goods lines add their goods, warehouse and serial blocks
// (GoodsPositionEditor).
//
// The protocol: confirm (mrOk) and Apply (mrYes) write the line into the
// document (writePosition), which tells the opener each line it wrote
// (tellWritten: PositionWritten, and RecordSaved(0, PositionWrittenCode), the
// opener's WMRefresh). A line that cannot be written keeps the dialog open
// with what the user typed. Confirm then closes. Apply keeps the dialog: a new
// line makes room for the next one (startNextPosition); on a stored line the
// opener is told (PositionApplied) and the dialog stays on it
// (stayOnStoredPosition). Cancel gives back what the line held
// (positionCancelled). A close asked while a load runs (LoadScope) waits for
// the load to end.
class BasePositionEditor : public TBaseDlg
{
    Q_OBJECT
public:
    // What the opener's WMRefresh is told: a line was written, Apply stayed on a stored line.
    static constexpr int PositionWrittenCode = 9;
    static constexpr int PositionAppliedCode = -1;

    explicit BasePositionEditor(QWidget *parent = nullptr);
    ~BasePositionEditor() override;

    // The document currency; 0 stands for the base currency.
    int CurrID = 0;

    QToolButton *btnSetPanels = nullptr;
    QAction *aSetPanels = nullptr;
    QFrame *panPrice = nullptr;
    QLabel *lAmount = nullptr;
    TdnCalcEdit *edAmount = nullptr;
    QLabel *stMeasureName = nullptr;
    QLabel *lPrice = nullptr;
    TdnCalcEdit *edPrice = nullptr;
    QLabel *stCurrShortName = nullptr;
    QLabel *lPriceNoNDS = nullptr;
    TdnCalcEdit *edPriceNoNDS = nullptr;
    QLabel *stCurrShortNameOutNDS = nullptr;
    QCheckBox *chbDiscount = nullptr;
    TdnCalcEdit *edDiscount = nullptr;
    QLabel *lPriceDiscount = nullptr;
    QLabel *stPriceDiscount = nullptr;
    QToolButton *btnShowNDS = nullptr;
    QAction *aShowNDS = nullptr;
    QLabel *lNDSRate = nullptr;
    TdnCalcEdit *edNDS = nullptr;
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
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

signals:
    // Line `posId` was written into the document.
    void PositionWritten(int posId);
    // Apply wrote stored line `posId` and the dialog stays on it.
    void PositionApplied(int posId);

protected:
    // Marks a load of what the line shows; a close asked meanwhile follows
    // when the outermost load ends.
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

    // The dialog's name, under which its placement and settings are kept.
    void setFormName(const char *name);
    // Runs `work` on each `signal` of `sender`, an error told to the user.
    template <typename Sender, typename Signal>
    void onChange(Sender *sender, Signal signal, const std::function<void()> &work)
    {
        connect(sender, signal, this, [this, work] { runReporting(this, work); });
    }
    // An action of the dialog named `name` that runs `work`, an error told to the user.
    QAction *newAction(const char *name, const std::function<void()> &work);

    // The blocks.
    void newPanelsButton(QWidget *parent);
    // The price panel (panPrice) with the amount in its first row: its grid.
    QGridLayout *newPricePanel();
    void newAmountEdit(QWidget *parent);
    void newPriceEdit(QWidget *parent);
    // The price without VAT, and the currency after each price.
    void newPriceWithoutVat(QWidget *parent);
    void newVatRateEdit(QWidget *parent);
    // The discount in percent and the price after it.
    void newDiscountEdit(QWidget *parent);
    void newSummaryPanel();

    // Lays the panels out from the top; those the user may hide show as
    // they were left. `offered` lists the panels the chooser offers, in its
    // order, with the caption key of each.
    void setPanels(const QList<QFrame *> &panels, const QList<std::pair<const char *, QFrame *>> &offered);
    // "Software\Fenwald\Dorna\" and the dialog's name: where its settings stay.
    QString settingsKey() const;

    // Where Enter moves from `focused`: the dialog itself stands for the next
    // control in the tab order; nothing leaves the key to the dialog.
    virtual QWidget *nextOnEnter(QWidget *focused);
    // The name shown after the caption in the title.
    virtual QString chosenName() const;
    void showTitle();

    // The minus key types nothing into `prices` and `rates`, and a negative
    // price pasted in becomes 0 when it is accepted.
    void refuseNegative(const QList<TdnCalcEdit *> &prices, const QList<TdnCalcEdit *> &rates);
    // Captions of a block, set with the dialog's.
    void addCaptions(const std::function<void()> &setCaptions);

    // The amount edit as a number; 0 when it is not one.
    double typedAmount() const;
    // The discount edit as a number; nothing when it is not one.
    std::optional<double> typedDiscount() const;
    // A price the line may take: a number, and not 0 unless the document
    // settings of `docType` allow a zero price.
    static bool isPriceAllowed(std::optional<double> price, int docType);
    int amountDigits() const { return m_amountDigits; }
    // What keeps confirm off over the amount typed: none above zero, or more
    // than `limit` when one counts, told by the text `limitKey` of Common
    // (OKOffStock, OKOffReturn) with the limit.
    OKBlock amountBlock(std::optional<double> limit = std::nullopt, const QString &limitKey = QString()) const;
    bool isBaseCurrency() const;
    // "VAT 20%:" in the base currency, else "VAT:".
    void showVatCaption(double rate);
    // "Sum without VAT:" in the base currency, else "Sum:".
    void showNetSumCaption();
    // The VAT and the sum with it, which only the base currency has.
    void enableVatTotals(bool enabled);
    // The currency after the prices.
    void showCurrencyName(const QString &name);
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
    // After Apply on a new line: setid(0) starts the next line; an editor
    // first empties what setid leaves.
    virtual void startNextPosition();
    // Settings the dialog keeps between runs: read when it is built, written when it closes.
    virtual void restoreSettings();
    virtual void saveSettings() const;

    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void ActionListUpdate() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishPendingClose();
    void aSetPanelsExecute();
    void aShowNDSExecute();
    QList<QFrame *> optionalPanels() const;

    int m_amountDigits;
    int m_loads = 0;
    // A close asked while a load ran.
    std::optional<int> m_pendingClose;
    // The caption the opener gave, which the chosen name follows.
    QString m_caption;
    bool m_titling = false;
    bool m_panelsFitted = false;
    QList<std::pair<const char *, QFrame *>> m_offeredPanels;
    QList<std::function<void()>> m_captions;
};
