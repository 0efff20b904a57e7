#include "documents/editors/BasePositionEditor.h"

#include "common/MessageDlg.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna\\");
const QString ShowNDSValue = QStringLiteral("aShowNDS.Checked");
const QString ShowNDSButtonValue = QStringLiteral("btnShowNDS.Checked");
const QString ReuseModalValue = QStringLiteral("ReuseModal");
// Pictures of the program's list.
constexpr int AddFromListImage = 26;
// The views of the lists opened as pickers.
constexpr int WarehouseViewType = 7;
constexpr int GoodsViewType = 6;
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
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Minus)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

BasePositionEditor::LoadScope::LoadScope(BasePositionEditor &editor) : m_editor(editor)
{
    ++m_editor.m_loads;
}

BasePositionEditor::LoadScope::~LoadScope()
{
    if (--m_editor.m_loads > 0)
        return;
    m_editor.requestActionUpdate();
    m_editor.finishPendingClose();
}

BasePositionEditor::BasePositionEditor(QWidget *parent)
    : TBaseDlg(parent), m_amountDigits(Profile().MatPrecision)
{
}

BasePositionEditor::~BasePositionEditor() = default;

QString BasePositionEditor::settingsKey() const
{
    return DornaKey + objectName();
}

// ---- blocks --------------------------------------------------------------------------------

void BasePositionEditor::newGoodsEdit(QWidget *parent, const QString &searchSubkey)
{
    edFindMat = named(new TvtMatSearchEdit(parent), "edFindMat");
    edFindMat->SetRemoteServer(&Connection());
    // The search edit lays its parts out itself: the layout must keep its height.
    edFindMat->setMinimumHeight(edFindMat->height());
    m_searchKey = searchSubkey.isEmpty() ? settingsKey() : settingsKey() + u'\\' + searchSubkey;
    edFindMat->LoadFromRegistry(m_searchKey);
    connect(edFindMat, &TvtSearchEdit::OnChange, this, [this] { showTitle(); });
    addCaptions([this] {
        edFindMat->SetCaptions();
        // The goods edit's name field goes by the short caption here.
        QStringList searchNames = edFindMat->SearchNames();
        if (!searchNames.isEmpty()) {
            searchNames.first() = text("fmInventory", "NameShort") + QStringLiteral(";name");
            edFindMat->setSearchNames(searchNames);
        }
    });
    connect(edFindMat, &TvtSearchEdit::OnRefButtonClick, this, [this] {
        edFindMat->setFocus();
        runReporting(this, [this] { pickGoods(); });
    });
    connect(edFindMat, &TvtSearchEdit::OnTypeChanged, this, [this] {
        applyScannerVisibility();
        requestActionUpdate();
    });
    aAddMatR = named(new QAction(this), "aAddMatR");
    aAddMatR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    SetActionProgramImage(aAddMatR, AddFromListImage);
    connect(aAddMatR, &QAction::triggered, this,
            [this] { runReporting(this, [this] { pickInContext(focusWidget()); }); });
    addAction(aAddMatR);
}

void BasePositionEditor::newGoodsWindows(QWidget *parent)
{
    btnInfo = named(new QToolButton(parent), "btnInfo");
    btnMove = named(new QToolButton(parent), "btnMove");
    btnRsv = named(new QToolButton(parent), "btnRsv");
    btnMC = named(new QToolButton(parent), "btnMC");
    aMC = named(new QAction(this), "aMC");
    addAction(aMC);
    btnMC->setDefaultAction(aMC);
    const auto opens = [this](auto *sender, auto signal, const std::function<void(int matId)> &open) {
        connect(sender, signal, this, [this, open] { runReporting(this, [this, open] { showGoodsWindow(open); }); });
    };
    opens(btnInfo, &QToolButton::clicked, [this](int matId) {
        ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), matId, OnDate,
                            &Connection());
    });
    opens(btnMove, &QToolButton::clicked, [this](int matId) {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), matId, 0, OnDate, &Connection());
    });
    opens(btnRsv, &QToolButton::clicked, [this](int matId) {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), matId, 0, OnDate, &Connection());
    });
    opens(aMC, &QAction::triggered, [this](int matId) {
        ShowReadOnlyByClass(QStringLiteral("TfrmMCList"), {}, matId, OnDate, &Connection());
    });
    addCaptions([this] {
        btnInfo->setText(waybillText("MatInfo"));
        btnMove->setText(waybillText("MoveInfo"));
        btnRsv->setText(waybillText("RsvInfo"));
        aMC->setText(waybillText("MCList"));
        for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC})
            button->setToolTip(button->text());
    });
}

void BasePositionEditor::newGoodsPanel(const QString &searchSubkey)
{
    panMat = newPanel(panMain, "panMat");
    panMat->setProperty("Tag", 1);
    newGoodsEdit(panMat, searchSubkey);
    newWarehouseRow(panMat);
    newPanelsButton(panMat);
    newGoodsWindows(panMat);
}

QHBoxLayout *BasePositionEditor::layOutGoodsPanel(QWidget *underGoods, const QList<QWidget *> &options)
{
    constexpr int Columns = 5;
    auto *grid = gridOf(panMat);
    int row = 0;
    grid->addWidget(edFindMat, row++, 0, 1, Columns);
    if (underGoods)
        grid->addWidget(underGoods, row++, 0, 1, Columns);
    grid->addWidget(lWHouse, row, 0);
    grid->addWidget(cbWHouse, row, 1, 1, 2);
    grid->addWidget(sbAddWHouse, row, 3);
    grid->addWidget(btnSetPanels, row++, 4);
    if (!options.isEmpty()) {
        auto *side = new QHBoxLayout;
        for (QWidget *option : options)
            side->addWidget(option);
        side->addStretch();
        grid->addLayout(side, row++, 1, 1, Columns - 1);
    }
    auto *windows = new QHBoxLayout;
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, row, 0, 1, Columns);
    grid->setColumnStretch(2, 1);
    return windows;
}

void BasePositionEditor::showGoodsWindow(const std::function<void(int matId)> &open) const
{
    if (edFindMat->GetID() > 0)
        open(edFindMat->GetID());
}

void BasePositionEditor::newScannerMode(QWidget *parent)
{
    cbReuseModal = named(new QCheckBox(parent), "cbReuseModal");
    connect(cbReuseModal, &QCheckBox::clicked, this, [this] { edFindMat->setFocus(); });
    // A weighed item's barcode carries its weight.
    connect(edFindMat, &TvtMatSearchEdit::OnWeightChanged, this, [this] { edAmount->setValue(edFindMat->Weight()); });
    addCaptions([this] {
        cbReuseModal->setText(waybillText("ReuseModalCap"));
        cbReuseModal->setToolTip(waybillText("ReuseModalHint"));
    });
}

void BasePositionEditor::saveIfScanned()
{
    const bool scanned = cbReuseModal && isVisible() && cbReuseModal->isVisible() && cbReuseModal->isChecked()
                         && !edFindMat->SettingID;
    if (!scanned)
        return;
    // Each scanned barcode saves the line, through the checks of a confirmed
    // one, and starts the next; a line that fails them waits for the user.
    QMetaObject::invokeMethod(
        this,
        [this] {
            runReporting(this, [this] {
                int result = mrYes;
                if (FormCloseQuery(result))
                    done(result);
                else if (edFindMat->GetID() > 0 && edPrice && edPrice->isEnabled())
                    edPrice->setFocus();
            });
        },
        Qt::QueuedConnection);
}

void BasePositionEditor::applyScannerVisibility()
{
    if (cbReuseModal)
        cbReuseModal->setVisible(edFindMat->isEnabled() && edFindMat->SearchIndex() == TvtMatSearchEdit::BarcodeField);
}

void BasePositionEditor::newPanelsButton(QWidget *parent)
{
    btnSetPanels = named(new QToolButton(parent), "btnSetPanels");
    aSetPanels = named(new QAction(this), "aSetPanels");
    aSetPanels->setText(QStringLiteral("☰"));
    addAction(aSetPanels);
    btnSetPanels->setDefaultAction(aSetPanels);
    connect(aSetPanels, &QAction::triggered, this, [this] { runReporting(this, [this] { aSetPanelsExecute(); }); });
    addCaptions([this] { aSetPanels->setToolTip(waybillText("SetPanels")); });
}

void BasePositionEditor::newWarehouseRow(QWidget *parent)
{
    lWHouse = newLabel(parent, "lWHouse");
    cbWHouse = named(new QComboBox(parent), "cbWHouse");
    sbAddWHouse = named(new QToolButton(parent), "sbAddWHouse");
    aAddWHouse = named(new QAction(this), "aAddWHouse");
    addAction(aAddWHouse);
    aAddWHouse->setText(QStringLiteral("…"));
    SetActionProgramImage(aAddWHouse, AddFromListImage);
    sbAddWHouse->setDefaultAction(aAddWHouse);
    lWHouse->setBuddy(cbWHouse);
    // The list answers through WMRefresh (rcWarehouse).
    connect(aAddWHouse, &QAction::triggered, this, [this] {
        cbWHouse->setFocus();
        runReporting(this, [this] {
            ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate,
                         currentWarehouse(), 0);
        });
    });
    addCaptions([this] {
        lWHouse->setText(labelText("WHouse"));
        aAddWHouse->setToolTip(waybillText("WHouseRef"));
    });
}

QGridLayout *BasePositionEditor::newPricePanel()
{
    panPrice = newPanel(panMain, "panPrice");
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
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
    aShowNDS->setChecked(true);
    addAction(aShowNDS);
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
    btnShowNDS->setChecked(!aShowNDS->isChecked());
    requestActionUpdate();
}

void BasePositionEditor::newSerialPanel(QAction *button)
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    if (button) {
        btnSN = named(new QToolButton(panSN), "btnSN");
        button->setText(QStringLiteral("…"));
        btnSN->setDefaultAction(button);
        grid->addWidget(btnSN, 0, 2);
    }
    grid->setColumnStretch(1, 1);
    lSN->setBuddy(edSN);
    addCaptions([this] { lSN->setText(labelText("SNs")); });
}

void BasePositionEditor::newSummaryPanel()
{
    std::tie(panSummary, lAmountEx, stAmountEx, lSummWONDS, stSumm, lNDS, stSummNDS, lSummWithNDS, stSummWithNDS) =
        ::newSummaryPanel(panMain);
    addCaptions([this] { lAmountEx->setText(labelText("Amount")); });
}

// ---- panels --------------------------------------------------------------------------------

void BasePositionEditor::setPanels(const QList<QFrame *> &panels,
                                   const QList<std::pair<const char *, QFrame *>> &offered)
{
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QFrame *> optional;
    for (QFrame *panel : panels) {
        layout->addWidget(panel);
        if (panel->property("Tag").toInt() != 1)
            optional.append(panel);
    }
    layout->addStretch();
    m_offeredPanels = offered;
    restorePanelVisibility(settingsKey(), optional);
}

void BasePositionEditor::aSetPanelsExecute()
{
    QList<PanelEntry> entries;
    for (const auto &[key, panel] : std::as_const(m_offeredPanels))
        entries.append({waybillText(key), panel});
    choosePanels(this, entries, [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void BasePositionEditor::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    QList<QFrame *> optional;
    for (const auto &[key, panel] : std::as_const(m_offeredPanels)) {
        if (panel->property("Tag").toInt() != 1)
            optional.append(panel);
    }
    savePanelVisibility(settingsKey(), optional);
    fitHeightToPanels(*this, *panMain);
}

// ---- warehouse and goods -------------------------------------------------------------------

void BasePositionEditor::openWarehouses()
{
    fillWarehouses(*cbWHouse, Connection());
}

void BasePositionEditor::selectWarehouse(int wid)
{
    selectByData(*cbWHouse, wid);
}

int BasePositionEditor::currentWarehouse() const
{
    return cbWHouse->currentData().toInt();
}

void BasePositionEditor::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcWarehouse:
            if (!cbWHouse)
                break;
            openWarehouses();
            selectWarehouse(wParam);
            warehousePicked();
            break;
        case rcGoods:
        case rcGoodsPicked:
            goodsPicked(wParam);
            break;
        default:
            break;
        }
    });
}

void BasePositionEditor::goodsPicked(int matId)
{
    edFindMat->SetID(matId);
}

void BasePositionEditor::pickGoods()
{
    edFindMat->setFocus();
    // The catalogue answers through WMRefresh (rcGoods).
    ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edFindMat->GetID(), 0);
}

void BasePositionEditor::pickInContext(QWidget *focused)
{
    if (!focused)
        return;
    if (focused == cbWHouse && aAddWHouse->isEnabled())
        aAddWHouse->trigger();
    else if (focused == edSN && btnSN && btnSN->defaultAction()->isEnabled())
        btnSN->defaultAction()->trigger();
    else if (edFindMat->isAncestorOf(focused))
        pickGoods();
}

QWidget *BasePositionEditor::nextOnEnter(QWidget *)
{
    return nullptr;
}

QString BasePositionEditor::chosenName() const
{
    return edFindMat && edFindMat->GetID() > 0 ? edFindMat->values().name : QString();
}

void BasePositionEditor::showTitle()
{
    const QScopedValueRollback titling(m_titling, true);
    const QString name = chosenName();
    setWindowTitle(name.isEmpty() || m_caption.isEmpty() ? m_caption + name : m_caption + QStringLiteral(": ") + name);
}

// Whatever caption the opener or the dialog sets, the chosen name follows it.
bool BasePositionEditor::event(QEvent *event)
{
    const bool handled = TBaseDlg::event(event);
    if (event->type() == QEvent::WindowTitleChange && !m_titling) {
        m_caption = windowTitle();
        showTitle();
    }
    return handled;
}

// ---- figures -------------------------------------------------------------------------------

void BasePositionEditor::refuseNegative(const QList<TdnCalcEdit *> &prices, const QList<TdnCalcEdit *> &rates)
{
    auto *minus = new MinusFilter(this);
    for (TdnCalcEdit *edit : prices + rates)
        edit->installEventFilter(minus);
    for (TdnCalcEdit *price : prices)
        connect(price, &QLineEdit::editingFinished, this, [price] {
            if (price->Value() < 0)
                price->setValue(0);
        });
}

void BasePositionEditor::addCaptions(const std::function<void()> &setCaptions)
{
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

bool BasePositionEditor::isBaseCurrency() const
{
    return CurrID == 0 || CurrID == Profile().BaseCurrID;
}

void BasePositionEditor::showVatCaption(double rate)
{
    lNDS->setText(isBaseCurrency() ? waybillText("NDS") + u' ' + QLocale().toString(rate) + QStringLiteral("%:")
                                   : labelText("NDS"));
}

void BasePositionEditor::showTotals(const QString &currency, std::optional<double> net, std::optional<double> vat,
                                    std::optional<double> gross)
{
    const QString measure = stMeasureName->text();
    stAmountEx->setText(measure.isEmpty() ? edAmount->text() : edAmount->text() + u' ' + measure);
    const QString unit = currency.isEmpty() ? QString() : u' ' + currency;
    const auto show = [&unit](QLabel *label, std::optional<double> value) {
        label->setText(value ? priceText(*value) + unit : QString());
    };
    show(stSumm, net);
    show(stSummNDS, vat);
    show(stSummWithNDS, gross);
    for (QLabel *figure : {stAmountEx, stSumm, stSummNDS, stSummWithNDS})
        figure->setToolTip(figure->text());
}

// ---- the protocol --------------------------------------------------------------------------

void BasePositionEditor::tellWritten(int posId)
{
    emit PositionWritten(posId);
    emit RecordSaved(0, PositionWrittenCode);
}

bool BasePositionEditor::FormCloseQuery(int &modalResult)
{
    if (isLoading()) {
        // The load is further up the stack: the close waits for its end.
        m_pendingClose = modalResult;
        return false;
    }
    if (modalResult != mrOk && modalResult != mrYes) {
        positionCancelled();
        return true;
    }
    if (!canConfirm())
        return false;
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
    if (edFindMat)
        edFindMat->setFocus();
    setid(0);
}

void BasePositionEditor::finishPendingClose()
{
    if (!m_pendingClose || isLoading())
        return;
    runReporting(this, [this] {
        int result = *std::exchange(m_pendingClose, std::nullopt);
        if (FormCloseQuery(result))
            done(result);
    });
}

void BasePositionEditor::restoreSettings()
{
    const SettingsStore store(SettingsScope::User);
    if (btnShowNDS) {
        aShowNDS->setChecked(store.value(settingsKey(), ShowNDSValue, aShowNDS->isChecked()).toBool());
        btnShowNDS->setChecked(store.value(settingsKey(), ShowNDSButtonValue, !aShowNDS->isChecked()).toBool());
    }
    if (cbReuseModal)
        cbReuseModal->setChecked(store.value(settingsKey(), ReuseModalValue).toInt() == 1);
}

void BasePositionEditor::saveSettings() const
{
    SettingsStore store(SettingsScope::User);
    if (btnShowNDS) {
        store.setValue(settingsKey(), ShowNDSValue, aShowNDS->isChecked());
        store.setValue(settingsKey(), ShowNDSButtonValue, btnShowNDS->isChecked());
    }
    if (cbReuseModal)
        store.setValue(settingsKey(), ReuseModalValue, cbReuseModal->isChecked() ? 1 : 0);
    store.sync();
    if (edFindMat)
        edFindMat->SaveToRegistry(m_searchKey);
}

void BasePositionEditor::done(int modalResult)
{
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
    applyScannerVisibility();
    if (btnShowNDS) {
        lNDSRate->setVisible(btnShowNDS->isChecked());
        edNDS->setVisible(btnShowNDS->isChecked());
    }
    if (chbDiscount) {
        QPalette colors = chbDiscount->palette();
        colors.setColor(chbDiscount->foregroundRole(),
                        IsValidDiscount(typedDiscount()) ? QColor(Qt::black) : QColor(Qt::red));
        chbDiscount->setPalette(colors);
        edDiscount->setEnabled(chbDiscount->isChecked());
    }
}

void BasePositionEditor::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The first show takes away the height of the panels the user hid.
    if (!m_panelsFitted && !m_offeredPanels.isEmpty()) {
        fitHeightToPanels(*this, *panMain);
        m_panelsFitted = true;
    }
    requestActionUpdate();
}

void BasePositionEditor::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEnter(*event)) {
        if (QWidget *next = nextOnEnter(focusWidget())) {
            if (next == this)
                focusNextChild();
            else
                next->setFocus();
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}
