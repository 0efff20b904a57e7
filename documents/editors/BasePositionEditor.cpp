/*
 * Builds the shared blocks of a position dialog on request and runs its closing protocol. A
 * derived editor names the form, creates the blocks it needs and hands its panels to setPanels;
 * controls of blocks it leaves out stay null, so the shared code tests for them where it can run
 * without them. Each block queues its captions, which SetCaptions runs later. Closing goes through
 * FormCloseQuery, which writes, cancels or postpones, and a running load counted by LoadScope
 * holds a close back until it ends. Panel visibility and the VAT switch are kept in the user's
 * settings under the form's name.
 */
#include "documents/editors/BasePositionEditor.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/PlainEnter.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna\\");
const QString ShowNDSValue = QStringLiteral("aShowNDS.Checked");
const QString ShowNDSButtonValue = QStringLiteral("btnShowNDS.Checked");
constexpr int PriceDigits = 6;
constexpr int DiscountDigits = 2;

// Drops the minus key: the edits it watches take no negative value.
class MinusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true ends the event here, so the edit never sees the key. Pasted text does not
        // pass this way, which is why refuseNegative also checks the prices when editing finishes.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Minus)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Rows of a caption and a right-aligned figure; the last figure bold.
void addSummaryRows(QGridLayout &grid, const QList<std::pair<QLabel *, QLabel *>> &rows)
{
    for (int row = 0; row < rows.size(); ++row) {
        grid.addWidget(rows.at(row).first, row, 0);
        grid.addWidget(rows.at(row).second, row, 1, Qt::AlignRight);
    }
    // The list must hold at least one row, since last() has no answer for an empty one.
    QLabel *last = rows.last().second;
    QFont bold = last->font();
    bold.setBold(true);
    last->setFont(bold);
}

QString visibilityValue(const QFrame *panel)
{
    // The panel's object name is part of the stored key, as in "panPrice.Visible"; renaming a
    // panel loses the choice the user saved for it.
    return panel->objectName() + QStringLiteral(".Visible");
}

} // namespace

BasePositionEditor::LoadScope::LoadScope(BasePositionEditor &editor) : m_editor(editor)
{
    // Loads may nest, so this is a count and not a flag: an inner scope that ends must not report
    // the outer load as finished.
    ++m_editor.m_loads;
}

BasePositionEditor::LoadScope::~LoadScope()
{
    if (--m_editor.m_loads > 0)
        return;
    // Reached by the outermost scope alone, with the count already at 0. That matters for the next
    // call, because FormCloseQuery would otherwise postpone the waiting close again.
    m_editor.requestActionUpdate();
    m_editor.finishPendingClose();
}

// The number of amount digits is read once here; a later change in the profile does not reach a
// dialog that already exists.
BasePositionEditor::BasePositionEditor(QWidget *parent)
    : TBaseDlg(parent), m_amountDigits(Profile().MatPrecision)
{
}

BasePositionEditor::~BasePositionEditor() = default;

void BasePositionEditor::setFormName(const char *name)
{
    // The settings key is built from this name, so the name has to be set before setPanels or
    // restoreSettings reads anything.
    setObjectName(QString::fromLatin1(name));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
}

QString BasePositionEditor::settingsKey() const
{
    return DornaKey + objectName();
}

QAction *BasePositionEditor::newAction(const char *name, const std::function<void()> &work)
{
    auto *action = named(new QAction(this), name);
    // The lambda keeps its own copy of `work`, so the caller's function object may go away after
    // this call.
    connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
    addAction(action);
    return action;
}

// ---- blocks --------------------------------------------------------------------------------

void BasePositionEditor::newPanelsButton(QWidget *parent)
{
    btnSetPanels = named(new QToolButton(parent), "btnSetPanels");
    aSetPanels = newAction("aSetPanels", [this] { aSetPanelsExecute(); });
    aSetPanels->setText(QStringLiteral("☰"));
    btnSetPanels->setDefaultAction(aSetPanels);
    addCaptions([this] { aSetPanels->setToolTip(waybillText("SetPanels")); });
}

QGridLayout *BasePositionEditor::newPricePanel()
{
    panPrice = newPanel(panMain, "panPrice");
    // Tag 1 marks the panel as fixed: the chooser still offers it, but optionalPanels leaves it
    // out, so its visibility is neither restored nor stored.
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
    // Creates the three amount controls that the grid takes in the next lines, so it has to come
    // first.
    newAmountEdit(panPrice);
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(stMeasureName, 0, 2);
    grid->setColumnStretch(1, 1);
    return grid;
}

void BasePositionEditor::newAmountEdit(QWidget *parent)
{
    lAmount = newLabel(parent, "lAmount");
    edAmount = newNumberEdit(parent, "edAmount", -m_amountDigits);
    stMeasureName = newLabel(parent, "stMeasureName");
    lAmount->setBuddy(edAmount);
    addCaptions([this] { lAmount->setText(labelText("Amount")); });
}

void BasePositionEditor::newPriceEdit(QWidget *parent)
{
    lPrice = newLabel(parent, "lPrice");
    edPrice = newNumberEdit(parent, "edPrice", PriceDigits);
    lPrice->setBuddy(edPrice);
}

void BasePositionEditor::newPriceWithoutVat(QWidget *parent)
{
    stCurrShortName = newLabel(parent, "stCurrShortName");
    lPriceNoNDS = newLabel(parent, "lPriceNoNDS");
    edPriceNoNDS = newNumberEdit(parent, "edPriceNoNDS", -PriceDecimals);
    stCurrShortNameOutNDS = newLabel(parent, "stCurrShortNameOutNDS");
    lPriceNoNDS->setBuddy(edPriceNoNDS);
}

void BasePositionEditor::newVatRateEdit(QWidget *parent)
{
    btnShowNDS = named(new QToolButton(parent), "btnShowNDS");
    btnShowNDS->setCheckable(true);
    btnShowNDS->setIcon(ProgramIcon(piShowHidden));
    lNDSRate = newLabel(parent, "lNDSRate");
    edNDS = newNumberEdit(parent, "edNDS", PriceDigits);
    lNDSRate->setBuddy(edNDS);
    aShowNDS = named(new QAction(this), "aShowNDS");
    aShowNDS->setCheckable(true);
    // The action starts marked and the button up, which means the rate starts hidden.
    aShowNDS->setChecked(true);
    addAction(aShowNDS);
    // A click first puts the button down by itself, then trigger() unmarks the action, and
    // aShowNDSExecute sets the button to the opposite of the action, which is down again. The two
    // stay opposite because they start so.
    connect(btnShowNDS, &QToolButton::clicked, aShowNDS, &QAction::trigger);
    connect(aShowNDS, &QAction::triggered, this, [this] { aShowNDSExecute(); });
    addCaptions([this] {
        lNDSRate->setText(text("fmMaterials", "NDSRate") + u':');
        btnShowNDS->setToolTip(waybillText("ShowNDS"));
    });
}

void BasePositionEditor::newDiscountEdit(QWidget *parent)
{
    chbDiscount = named(new QCheckBox(parent), "chbDiscount");
    edDiscount = newNumberEdit(parent, "edDiscount", DiscountDigits);
    lPriceDiscount = newLabel(parent, "lPriceDiscount");
    stPriceDiscount = newLabel(parent, "stPriceDiscount");
    // A discount the line cannot be written with goes when it is not applied.
    connect(chbDiscount, &QCheckBox::toggled, this, [this] {
        if (!chbDiscount->isChecked() && !IsValidDiscount(typedDiscount()))
            edDiscount->setValue(DiscountOnUntick(typedDiscount()));
    });
    addCaptions([this] { lPriceDiscount->setText(labelText("PriceDiscount")); });
}

// The action's mark and the button go opposite ways: the VAT rate shows
// while the button is down.
void BasePositionEditor::aShowNDSExecute()
{
    // setChecked does not emit clicked, so this does not trigger the action a second time.
    btnShowNDS->setChecked(!aShowNDS->isChecked());
    requestActionUpdate();
}

void BasePositionEditor::newSummaryPanel()
{
    panSummary = newPanel(panMain, "panSummary");
    lAmountEx = newLabel(panSummary, "lAmountEx");
    stAmountEx = newLabel(panSummary, "stAmountEx");
    lSummWONDS = newLabel(panSummary, "lSummWONDS");
    stSumm = newLabel(panSummary, "stSumm");
    lNDS = newLabel(panSummary, "lNDS");
    stSummNDS = newLabel(panSummary, "stSummNDS");
    lSummWithNDS = newLabel(panSummary, "lSummWithNDS");
    stSummWithNDS = newLabel(panSummary, "stSummWithNDS");
    addSummaryRows(*gridOf(panSummary),
                   {{lAmountEx, stAmountEx}, {lSummWONDS, stSumm}, {lNDS, stSummNDS}, {lSummWithNDS, stSummWithNDS}});
    addCaptions([this] {
        lAmountEx->setText(labelText("Amount"));
        lSummWithNDS->setText(waybillText("Summ") + u' ' + labelText("withNDS"));
    });
}

// ---- panels --------------------------------------------------------------------------------

void BasePositionEditor::setPanels(const QList<QFrame *> &panels,
                                   const QList<std::pair<const char *, QFrame *>> &offered)
{
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QFrame *panel : panels)
        layout->addWidget(panel);
    layout->addStretch();
    // Has to be set before the loop below, because optionalPanels reads this list.
    m_offeredPanels = offered;
    const SettingsStore store(SettingsScope::User);
    for (QFrame *panel : optionalPanels()) {
        const QVariant stored = store.value(settingsKey(), visibilityValue(panel));
        // With nothing stored, as on the first run, the panel keeps the visibility its editor gave
        // it.
        if (stored.isValid())
            panel->setVisible(stored.toBool());
    }
}

// The panels the user may hide.
QList<QFrame *> BasePositionEditor::optionalPanels() const
{
    QList<QFrame *> optional;
    for (const auto &[key, panel] : std::as_const(m_offeredPanels)) {
        // A panel without the property reads as 0 and counts as optional. So does one with -1,
        // whose visibility is restored here but not saved by WMRealignPanels.
        if (panel->property("Tag").toInt() != 1)
            optional.append(panel);
    }
    return optional;
}

void BasePositionEditor::aSetPanelsExecute()
{
    QList<PanelEntry> entries;
    // All offered panels go to the chooser, fixed ones included, in the order the editor gave.
    for (const auto &[key, panel] : std::as_const(m_offeredPanels))
        entries.append({waybillText(key), panel});
    choosePanels(this, entries, [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

// The choice stays for the next run, except for the panels the opener forced (Tag -1).
void BasePositionEditor::WMRealignPanels(const QList<PanelChoice> &choices)
{
    // The choices are applied first, since the loop below stores the state the panels are in
    // afterwards.
    applyPanelChoices(choices);
    SettingsStore store(SettingsScope::User);
    for (QFrame *panel : optionalPanels()) {
        // isHidden() tells the panel's own state; isVisible() would also be false whenever a
        // parent is not shown, and a panel the user kept would be stored as hidden.
        if (panel->property("Tag").toInt() != -1)
            store.setValue(settingsKey(), visibilityValue(panel), !panel->isHidden());
    }
    store.sync();
    fitHeightToPanels(*this, *panMain);
}

// ---- title ---------------------------------------------------------------------------------

QString BasePositionEditor::chosenName() const
{
    return {};
}

void BasePositionEditor::showTitle()
{
    // setWindowTitle sends WindowTitleChange before it returns. The flag keeps event() from taking
    // the composed title for a new caption, which would add the name again: "Line: Bolt" would
    // become "Line: Bolt: Bolt". The rollback resets the flag on every way out.
    const QScopedValueRollback titling(m_titling, true);
    const QString name = chosenName();
    // The colon stands only between two non-empty parts: "Line" and "Bolt" give "Line: Bolt", and
    // with either one empty the other stands alone.
    setWindowTitle(name.isEmpty() || m_caption.isEmpty() ? m_caption + name : m_caption + QStringLiteral(": ") + name);
}

// Whatever caption the opener or the dialog sets, the chosen name follows it.
bool BasePositionEditor::event(QEvent *event)
{
    const bool handled = TBaseDlg::event(event);
    if (event->type() == QEvent::WindowTitleChange && !m_titling) {
        // A title change from outside showTitle is a new caption, so it is remembered before the
        // name is added to it.
        m_caption = windowTitle();
        showTitle();
    }
    return handled;
}

// ---- figures -------------------------------------------------------------------------------

void BasePositionEditor::refuseNegative(const QList<TdnCalcEdit *> &prices, const QList<TdnCalcEdit *> &rates)
{
    // One filter serves all the edits; the dialog owns it as its parent.
    auto *minus = new MinusFilter(this);
    for (TdnCalcEdit *edit : prices + rates)
        edit->installEventFilter(minus);
    // Prices alone are corrected afterwards; for rates the key filter is all that is done here.
    for (TdnCalcEdit *price : prices)
        connect(price, &QLineEdit::editingFinished, this, [price] {
            if (price->Value() < 0)
                price->setValue(0);
        });
}

void BasePositionEditor::addCaptions(const std::function<void()> &setCaptions)
{
    // The function is stored and not run, so a block built after SetCaptions has run stays without
    // captions until the next call.
    m_captions.append(setCaptions);
}

std::optional<double> BasePositionEditor::typedDiscount() const
{
    return numberIn(*edDiscount);
}

double BasePositionEditor::typedAmount() const
{
    return numberIn(*edAmount).value_or(0);
}

OKBlock BasePositionEditor::amountBlock(std::optional<double> limit, const QString &limitKey) const
{
    // Amount and limit are rounded the same way before they are compared, so digits beyond the
    // precision decide nothing. With three decimals, a typed 0.0004 becomes 0 and is refused,
    // while 5.0004 against a limit of 5 passes. Text that is not a number counts as 0 and is
    // refused too.
    const double amount = RoundToDigits(amountDigits(), typedAmount());
    const QString common = QStringLiteral("Common");
    if (amount <= 0)
        return {edAmount, GetLangText(common, QStringLiteral("OKOffAmount"))};
    if (limit && amount > RoundToDigits(amountDigits(), *limit)) {
        const double most = RoundToDigits(amountDigits(), *limit);
        // The message names the rounded limit, the same figure the amount was compared with, in
        // its shortest form: 2.5 and not 2.500.
        return {edAmount, GetLangText(common, limitKey).arg(QLocale().toString(most, 'f', QLocale::FloatingPointShortest))};
    }
    return {};
}

bool BasePositionEditor::isPriceAllowed(std::optional<double> price, int docType)
{
    // The empty price is ruled out first, so the value is not read when there is none.
    return price && (*price != 0 || Profile().docSettings(docType).AllowZero);
}

bool BasePositionEditor::isBaseCurrency() const
{
    return CurrID == 0 || CurrID == Profile().BaseCurrID;
}

void BasePositionEditor::showVatCaption(double rate)
{
    lNDS->setText(isBaseCurrency() ? waybillText("NDS") + u' ' + QLocale().toString(rate) + QStringLiteral("%:")
                                   : labelText("NDS"));
}

void BasePositionEditor::showNetSumCaption()
{
    lSummWONDS->setText(isBaseCurrency() ? waybillText("Summ") + u' ' + labelText("outNDS") : labelText("Summ"));
}

void BasePositionEditor::enableVatTotals(bool enabled)
{
    // These labels come from newSummaryPanel, which must have run before this or the totals and
    // caption methods are called.
    for (QLabel *vatPart : {lNDS, stSummNDS, lSummWithNDS, stSummWithNDS})
        vatPart->setEnabled(enabled);
}

void BasePositionEditor::showCurrencyName(const QString &name)
{
    // Both labels are made by newPriceWithoutVat, so that block has to exist before a currency
    // name is shown.
    for (QLabel *label : {stCurrShortName, stCurrShortNameOutNDS})
        label->setText(name);
}

void BasePositionEditor::showTotals(const QString &currency, std::optional<double> net, std::optional<double> vat,
                                    std::optional<double> gross)
{
    const QString measure = stMeasureName->text();
    // The amount is repeated as the text in the edit, not as a rounded number, so the totals show
    // what the user sees typed. This reads the amount block as well as the summary panel, and both
    // must be built.
    stAmountEx->setText(measure.isEmpty() ? edAmount->text() : edAmount->text() + u' ' + measure);
    const QString unit = currency.isEmpty() ? QString() : u' ' + currency;
    const auto show = [&unit](QLabel *label, std::optional<double> value) {
        // A missing sum clears the label together with its currency, while a sum of 0 is still
        // shown with it.
        label->setText(value ? priceText(*value) + unit : QString());
    };
    show(stSumm, net);
    show(stSummNDS, vat);
    show(stSummWithNDS, gross);
    // The tooltip repeats the whole figure, so it can be read even where the label is too narrow.
    for (QLabel *figure : {stAmountEx, stSumm, stSummNDS, stSummWithNDS})
        figure->setToolTip(figure->text());
}

// ---- the protocol --------------------------------------------------------------------------

void BasePositionEditor::tellWritten(int posId)
{
    emit PositionWritten(posId);
    emit RecordSaved(0, PositionWrittenCode);
}

// Returns true when the dialog may close with `modalResult`. Confirm closes after a successful
// write, Apply never does, and a failure keeps the dialog open with its input untouched by this
// method.
bool BasePositionEditor::FormCloseQuery(int &modalResult)
{
    if (isLoading()) {
        // The load is further up the stack: the close waits for its end.
        m_pendingClose = modalResult;
        return false;
    }
    // Any result other than confirm and Apply counts as cancel, including a window closed by its
    // frame if that arrives as mrCancel.
    if (modalResult != mrOk && modalResult != mrYes) {
        positionCancelled();
        return true;
    }
    if (!canConfirm())
        return false;
    // An exception from the write must not leave the close query; it becomes a message, and
    // Modified keeps its value because the line below the block is not reached.
    try {
        if (!writePosition())
            return false;
    } catch (const std::exception &error) {
        ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
        return false;
    }
    Modified = false;
    if (modalResult == mrOk)
        return true;
    // A non-zero ID is a stored line, so the dialog settles on it before the opener hears of it;
    // with 0 the line was new and the dialog is emptied for the next one.
    if (ID != 0) {
        stayOnStoredPosition();
        emit PositionApplied(ID);
    } else {
        startNextPosition();
    }
    return false;
}

void BasePositionEditor::startNextPosition()
{
    setid(0);
}

void BasePositionEditor::finishPendingClose()
{
    // A load may have begun again by now; its own outermost scope will then come back here.
    if (!m_pendingClose || isLoading())
        return;
    runReporting(this, [this] {
        // The request is cleared before the query runs. The query can start a load itself, for
        // example when the next line is set up, and the end of that load would otherwise find the
        // same request and repeat it.
        int result = *std::exchange(m_pendingClose, std::nullopt);
        // done() gets the result as the query left it, since the query takes it by reference. For
        // Apply the query returns false, so the dialog stays open.
        if (FormCloseQuery(result))
            done(result);
    });
}

void BasePositionEditor::restoreSettings()
{
    if (!btnShowNDS)
        return;
    const SettingsStore store(SettingsScope::User);
    // The current state is the fallback, so nothing stored leaves the action as built. setChecked
    // does not emit triggered, so aShowNDSExecute does not run here.
    aShowNDS->setChecked(store.value(settingsKey(), ShowNDSValue, aShowNDS->isChecked()).toBool());
    // Without a stored value the button takes the opposite of the action just restored, which is
    // why the action is read first.
    btnShowNDS->setChecked(store.value(settingsKey(), ShowNDSButtonValue, !aShowNDS->isChecked()).toBool());
}

void BasePositionEditor::saveSettings() const
{
    if (!btnShowNDS)
        return;
    SettingsStore store(SettingsScope::User);
    store.setValue(settingsKey(), ShowNDSValue, aShowNDS->isChecked());
    store.setValue(settingsKey(), ShowNDSButtonValue, btnShowNDS->isChecked());
    store.sync();
}

void BasePositionEditor::done(int modalResult)
{
    // The switch is saved whatever the result, so a cancelled dialog also keeps it for the next
    // run.
    saveSettings();
    TBaseDlg::done(modalResult);
}

// ---- the dialog ----------------------------------------------------------------------------

void BasePositionEditor::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const std::function<void()> &caption : std::as_const(m_captions))
        caption();
}

void BasePositionEditor::ActionListUpdate()
{
    // The VAT and discount blocks are optional, so each is tested before its controls are touched.
    if (btnShowNDS) {
        lNDSRate->setVisible(btnShowNDS->isChecked());
        edNDS->setVisible(btnShowNDS->isChecked());
    }
    if (chbDiscount) {
        // The caption turns red while the typed discount is not valid, and back to black once it
        // is; this is a mark only and blocks nothing here.
        QPalette colors = chbDiscount->palette();
        colors.setColor(chbDiscount->foregroundRole(),
                        IsValidDiscount(typedDiscount()) ? QColor(Qt::black) : QColor(Qt::red));
        chbDiscount->setPalette(colors);
        // The discount can be typed only while the box is ticked.
        edDiscount->setEnabled(chbDiscount->isChecked());
    }
}

void BasePositionEditor::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The first show takes away the height of the panels the user hid.
    if (!m_panelsFitted && !m_offeredPanels.isEmpty()) {
        fitHeightToPanels(*this, *panMain);
        // Hiding and showing the dialog again must not fit it a second time; later changes of the
        // panels are fitted by WMRealignPanels.
        m_panelsFitted = true;
    }
    requestActionUpdate();
}

void BasePositionEditor::keyPressEvent(QKeyEvent *event)
{
    if (IsPlainEnter(*event)) {
        if (QWidget *next = nextOnEnter(focusWidget())) {
            if (next == this)
                focusNextChild();
            else
                next->setFocus();
            // The key is used up by the move, so the base dialog does not act on the same Enter.
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}

QWidget *BasePositionEditor::nextOnEnter(QWidget *)
{
    // By default no control claims Enter, and keyPressEvent passes the key on to TBaseDlg.
    return nullptr;
}
