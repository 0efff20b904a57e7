/*
 * Supplies the goods side of a position editor: the goods search, the warehouse choice, serial
 * number, additional properties, purchase prices and a scanner mode that saves line after line. An
 * editor calls the builder methods for the blocks it wants; newGoodsPanel comes before
 * newScannerMode and layOutGoodsPanel, which use the widgets it creates. Pick windows are opened
 * with the current id and answer through WMRefresh, which passes the choice to the warehouse combo
 * or the goods edit. Choices loaded by code go in with signals blocked, while goods picked by the
 * user go in with signals on, so that connected handlers can react.
 */
#include "documents/editors/GoodsPositionEditor.h"

#include "common/MessageDlg.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Holds 1 or 0 under the editor's settings key; restoreSettings reads what saveSettings wrote.
const QString ReuseModalValue = QStringLiteral("ReuseModal");
// Pictures of the program's list.
constexpr int AddFromListImage = 26;
// The views of the lists opened as pickers.
constexpr int WarehouseViewType = 7;
constexpr int GoodsViewType = 6;

} // namespace

// No blocks are built here. Those an editor leaves out have no widgets, which is why later methods
// test cbReuseModal, btnSN or edPrice before using them.
GoodsPositionEditor::GoodsPositionEditor(QWidget *parent) : BasePositionEditor(parent) {}

GoodsPositionEditor::~GoodsPositionEditor() = default;

// ---- the goods panel -----------------------------------------------------------------------

void GoodsPositionEditor::newGoodsEdit(QWidget *parent, const QString &searchSubkey)
{
    edFindMat = named(new TvtMatSearchEdit(parent), "edFindMat");
    edFindMat->SetRemoteServer(&Connection());
    // The search edit lays its parts out itself: the layout must keep its height.
    edFindMat->setMinimumHeight(edFindMat->height());
    // The subkey keeps the search settings apart from the editor's other values: key "A" with
    // subkey "B" gives "A\B". saveSettings writes to the same key, so it is kept in a member.
    m_searchKey = searchSubkey.isEmpty() ? settingsKey() : settingsKey() + u'\\' + searchSubkey;
    edFindMat->LoadFromRegistry(m_searchKey);
    connect(edFindMat, &TvtSearchEdit::OnChange, this, [this] { showTitle(); });
    addCaptions([this] {
        edFindMat->SetCaptions();
        // The goods edit's name field goes by the short caption here.
        QStringList searchNames = edFindMat->SearchNames();
        // An entry reads "caption;field". Only the caption of the first one changes, and its field
        // stays name. The list is a local copy, so it has to be handed back, and first() needs a
        // list that is not empty.
        if (!searchNames.isEmpty()) {
            searchNames.first() = text("fmInventory", "NameShort") + QStringLiteral(";name");
            edFindMat->setSearchNames(searchNames);
        }
    });
    connect(edFindMat, &TvtSearchEdit::OnRefButtonClick, this, [this] {
        edFindMat->setFocus();
        runReporting(this, [this] { pickGoods(); });
    });
    // The scanner check box depends on the search field, so it is shown or hidden as soon as the
    // user switches fields.
    connect(edFindMat, &TvtSearchEdit::OnTypeChanged, this, [this] {
        applyScannerVisibility();
        requestActionUpdate();
    });
    // The focused widget is looked up when the action runs, so one shortcut serves the warehouse,
    // the serial number and the goods.
    aAddMatR = newAction("aAddMatR", [this] { pickInContext(focusWidget()); });
    aAddMatR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    SetActionProgramImage(aAddMatR, AddFromListImage);
}

void GoodsPositionEditor::newGoodsWindows(QWidget *parent)
{
    btnInfo = named(new QToolButton(parent), "btnInfo");
    btnMove = named(new QToolButton(parent), "btnMove");
    btnRsv = named(new QToolButton(parent), "btnRsv");
    btnMC = named(new QToolButton(parent), "btnMC");
    // The shared helper wraps each opener in showGoodsWindow, so the goods id is read at the click
    // and not when the button is built. OnDate is read then as well, through the captured editor.
    const auto opens = [this](auto *sender, auto signal, const std::function<void(int matId)> &open) {
        onChange(sender, signal, [this, open] { showGoodsWindow(open); });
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
    aMC = newAction("aMC", [this] {
        showGoodsWindow([this](int matId) {
            ShowReadOnlyByClass(QStringLiteral("TfrmMCList"), {}, matId, OnDate, &Connection());
        });
    });
    btnMC->setDefaultAction(aMC);
    addCaptions([this] {
        btnInfo->setText(waybillText("MatInfo"));
        btnMove->setText(waybillText("MoveInfo"));
        btnRsv->setText(waybillText("RsvInfo"));
        aMC->setText(waybillText("MCList"));
        // The texts must be set before this loop, which copies them into the tool tips. btnMC
        // takes its text from aMC, its default action.
        for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC})
            button->setToolTip(button->text());
    });
}

void GoodsPositionEditor::newGoodsPanel(const QString &searchSubkey)
{
    panMat = newPanel(panMain, "panMat");
    // newPanel gives a panel Tag 0, which lets the user hide it. The goods panel gets 1 instead,
    // as the line cannot be entered without it.
    panMat->setProperty("Tag", 1);
    newGoodsEdit(panMat, searchSubkey);
    newWarehouseRow(panMat);
    newPanelsButton(panMat);
    newGoodsWindows(panMat);
}

// Places the widgets that newGoodsPanel created. The row counter closes the gaps of blocks left
// out: goods, warehouse and window buttons take rows 0, 1 and 2, and with both underGoods and
// options the buttons move down to row 4. The returned button row already ends in a stretch, so a
// widget the caller appends lands at the right edge.
QHBoxLayout *GoodsPositionEditor::layOutGoodsPanel(QWidget *underGoods, const QList<QWidget *> &options)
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
        // Starting in column 1 puts the options under the warehouse combo, clear of the label
        // column.
        grid->addLayout(side, row++, 1, 1, Columns - 1);
    }
    auto *windows = new QHBoxLayout;
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, row, 0, 1, Columns);
    // The warehouse combo spans columns 1 and 2, so it takes the spare width.
    grid->setColumnStretch(2, 1);
    return windows;
}

// Does nothing until goods are chosen, so the openers get an id above 0.
void GoodsPositionEditor::showGoodsWindow(const std::function<void(int matId)> &open) const
{
    if (edFindMat->GetID() > 0)
        open(edFindMat->GetID());
}

void GoodsPositionEditor::newScannerMode(QWidget *parent)
{
    cbReuseModal = named(new QCheckBox(parent), "cbReuseModal");
    // clicked answers the user only; the setChecked in restoreSettings does not pull the focus to
    // the goods edit.
    connect(cbReuseModal, &QCheckBox::clicked, this, [this] { edFindMat->setFocus(); });
    // A weighed item's barcode carries its weight.
    connect(edFindMat, &TvtMatSearchEdit::OnWeightChanged, this, [this] { edAmount->setValue(edFindMat->Weight()); });
    addCaptions([this] {
        cbReuseModal->setText(waybillText("ReuseModalCap"));
        cbReuseModal->setToolTip(waybillText("ReuseModalHint"));
    });
}

// Acts only when the reuse box is both shown and checked. As applyScannerVisibility hides the box
// outside barcode search, a box left checked saves nothing there. Nothing is saved either while
// the goods edit has SettingID set.
void GoodsPositionEditor::saveIfScanned()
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
            // The queued call runs once control is back in the event loop, so the handler that
            // reported the goods finishes before the line is checked and the dialog may end. Qt
            // drops the call if the editor is destroyed first.
            runReporting(this, [this] {
                int result = mrYes;
                // When the checks refuse the line, the focus goes to the price if goods were found
                // and the price can be edited; otherwise it stays where it is.
                if (FormCloseQuery(result))
                    done(result);
                else if (edFindMat->GetID() > 0 && edPrice && edPrice->isEnabled())
                    edPrice->setFocus();
            });
        },
        Qt::QueuedConnection);
}

// A disabled goods edit cannot take a scan, so the box is hidden then too. Its check mark is left
// alone and counts again when the box returns.
void GoodsPositionEditor::applyScannerVisibility()
{
    if (cbReuseModal)
        cbReuseModal->setVisible(edFindMat->isEnabled() && edFindMat->SearchIndex() == TvtMatSearchEdit::BarcodeField);
}

void GoodsPositionEditor::newWarehouseRow(QWidget *parent)
{
    lWHouse = newLabel(parent, "lWHouse");
    cbWHouse = named(new QComboBox(parent), "cbWHouse");
    sbAddWHouse = named(new QToolButton(parent), "sbAddWHouse");
    // The list answers through WMRefresh (rcWarehouse).
    aAddWHouse = newAction("aAddWHouse", [this] {
        // The combo gets the focus first, so the user is back on it when the list closes.
        cbWHouse->setFocus();
        ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate, currentWarehouse(),
                     0);
    });
    aAddWHouse->setText(QStringLiteral("…"));
    SetActionProgramImage(aAddWHouse, AddFromListImage);
    sbAddWHouse->setDefaultAction(aAddWHouse);
    lWHouse->setBuddy(cbWHouse);
    addCaptions([this] {
        lWHouse->setText(labelText("WHouse"));
        aAddWHouse->setToolTip(waybillText("WHouseRef"));
    });
}

// ---- the other blocks ----------------------------------------------------------------------

void GoodsPositionEditor::newSerialPanel(QAction *button)
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    // Without an action there is no button, and pickInContext then has nothing to open for the
    // serial number.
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

// The caller creates the producer combo and hands it over: setParent makes the panel its owner, so
// the caller must not delete it.
void GoodsPositionEditor::newAddPropsPanel(QComboBox *producer)
{
    constexpr int DocumentTextLimit = 64;
    constexpr int ProducerLimit = 255;
    PanAddProps = newPanel(panMain, "PanAddProps");
    auto *grid = gridOf(PanAddProps);
    lProducer = newLabel(PanAddProps, "lProducer");
    cbProducer = named(producer, "cbProducer");
    cbProducer->setParent(PanAddProps);
    // Must come before the length limit, since a combo that is not editable has no lineEdit().
    // NoInsert keeps a typed producer out of the drop-down list.
    cbProducer->setEditable(true);
    cbProducer->setInsertPolicy(QComboBox::NoInsert);
    cbProducer->lineEdit()->setMaxLength(ProducerLimit);
    lGTD = newLabel(PanAddProps, "lGTD");
    edGTD = named(new QLineEdit(PanAddProps), "edGTD");
    edGTD->setMaxLength(DocumentTextLimit);
    lCertNum = newLabel(PanAddProps, "lCertNum");
    edCertNum = named(new QLineEdit(PanAddProps), "edCertNum");
    edCertNum->setMaxLength(DocumentTextLimit);
    lCertDate = newLabel(PanAddProps, "lCertDate");
    edCertDate = named(new OptionalDateEdit(PanAddProps), "edCertDate");
    grid->addWidget(lProducer, 0, 0);
    grid->addWidget(cbProducer, 0, 1, 1, 3);
    grid->addWidget(lGTD, 1, 0);
    grid->addWidget(edGTD, 1, 1, 1, 3);
    grid->addWidget(lCertNum, 2, 0);
    grid->addWidget(edCertNum, 2, 1);
    grid->addWidget(lCertDate, 2, 2);
    grid->addWidget(edCertDate, 2, 3);
    grid->setColumnStretch(1, 1);
    lProducer->setBuddy(cbProducer);
    lGTD->setBuddy(edGTD);
    lCertNum->setBuddy(edCertNum);
    lCertDate->setBuddy(edCertDate);
    // textEdited reports the user's typing only, so filling these edits in showAddProps does not
    // mark the line as changed.
    for (QLineEdit *edit : {edGTD, edCertNum, static_cast<QLineEdit *>(edCertDate)})
        connect(edit, &QLineEdit::textEdited, this, [this] { Modified = true; });
    // This signal covers a producer picked from the list as well as a typed one.
    connect(cbProducer, &QComboBox::editTextChanged, this, [this] { Modified = true; });
    addCaptions([this] {
        lProducer->setText(labelText("Producer"));
        lGTD->setText(labelText("GTD"));
        lCertNum->setText(labelText("CertNum"));
        lCertDate->setText(labelText("CertDate"));
    });
}

void GoodsPositionEditor::showAddProps(const QString &producer, const QString &gtd, const QString &certnum,
                                       const QDate &certdate)
{
    // Sets the text without looking for a list item, so a producer missing from the list is shown
    // as stored.
    cbProducer->setEditText(producer);
    edGTD->setText(gtd);
    edCertNum->setText(certnum);
    edCertDate->setDate(certdate);
}

void GoodsPositionEditor::writeAddProps(DocPos &pos) const
{
    pos.producer = cbProducer->currentText();
    pos.gtd = edGTD->text();
    pos.certnum = edCertNum->text();
    // A valid date is stored with the time 00:00, which Qt uses when the QTime is invalid. An
    // empty or invalid date becomes a null QDateTime, so the line carries no date.
    pos.certdate = edCertDate->date().isValid() ? QDateTime(edCertDate->date(), QTime()) : QDateTime();
}

void GoodsPositionEditor::newPurchasePrices(QWidget *parent)
{
    sbShowPriceIn = named(new QToolButton(parent), "sbShowPriceIn");
    sbShowPriceIn->setCheckable(true);
    sbShowPriceIn->setIcon(ProgramIcon(piShowHidden));
    panPriceIn = named(new QFrame(parent), "panPriceIn");
    // Hidden to match the unchecked button; from then on the button's toggled signal alone shows
    // and hides the prices.
    panPriceIn->hide();
    lMinPrice = newLabel(panPriceIn, "lMinPrice");
    stMinPrice = newLabel(panPriceIn, "stMinPrice");
    lMaxPrice = newLabel(panPriceIn, "lMaxPrice");
    stMaxPrice = newLabel(panPriceIn, "stMaxPrice");
    lAvgPrice = newLabel(panPriceIn, "lAvgPrice");
    stAvgPrice = newLabel(panPriceIn, "stAvgPrice");
    connect(sbShowPriceIn, &QToolButton::toggled, panPriceIn, &QWidget::setVisible);
    addCaptions([this] {
        lMinPrice->setText(labelText("MinPrice"));
        lMaxPrice->setText(labelText("MaxPrice"));
        lAvgPrice->setText(labelText("AvgPrice"));
        sbShowPriceIn->setToolTip(waybillText("ShowPriceIn"));
    });
}

// ---- warehouse and goods -------------------------------------------------------------------

void GoodsPositionEditor::openWarehouses()
{
    // The warehouse shown before stays selected if it is still in the list, so the list can be
    // reloaded while a line is being edited.
    fillWarehouses(*cbWHouse, Connection());
}

// The combo sends no signal for this choice; code that must follow it up, as WMRefresh does with
// warehousePicked, calls that step itself.
void GoodsPositionEditor::selectWarehouse(int wid)
{
    selectByData(*cbWHouse, wid);
}

int GoodsPositionEditor::currentWarehouse() const
{
    // Gives 0 when the combo has no current item.
    return cbWHouse->currentData().toInt();
}

// wParam is the chosen id and lParam tells which list answered; other codes are ignored.
void GoodsPositionEditor::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcWarehouse:
            if (!cbWHouse)
                break;
            // The list is read again before selecting, because the warehouse may have been added
            // in the pick window. An id not yet in the combo would show the first item instead.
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

void GoodsPositionEditor::goodsPicked(int matId)
{
    // Signals stay on here, unlike in showGoods, so a pick can update the title and, in scanner
    // mode, the amount.
    edFindMat->SetID(matId);
}

void GoodsPositionEditor::pickGoods()
{
    edFindMat->setFocus();
    // The catalogue answers through WMRefresh (rcGoods).
    ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edFindMat->GetID(), 0);
}

// Opens the list that belongs to the focused input, and nothing when the focus is elsewhere or
// that input's action is disabled. The goods edit is made of several parts, so the test is whether
// the focus lies inside it.
void GoodsPositionEditor::pickInContext(QWidget *focused)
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

// Meant for loading goods by code. Goods already shown are not loaded again, and blocked signals
// keep a weight reported by the edit from overwriting the amount in edAmount.
void GoodsPositionEditor::showGoods(int matId)
{
    if (edFindMat->GetID() == matId)
        return;
    const QSignalBlocker keep(edFindMat);
    edFindMat->SetID(matId);
}

QString GoodsPositionEditor::chosenName() const
{
    // Empty without chosen goods, and also before newGoodsEdit has created the edit.
    return edFindMat && edFindMat->GetID() > 0 ? edFindMat->values().name : QString();
}

void GoodsPositionEditor::startNextPosition()
{
    // The next barcode or name can then be entered without touching the mouse.
    edFindMat->setFocus();
    BasePositionEditor::startNextPosition();
}

void GoodsPositionEditor::restoreSettings()
{
    BasePositionEditor::restoreSettings();
    // A value never saved reads as 0, so the box starts unchecked.
    if (cbReuseModal)
        cbReuseModal->setChecked(SettingsStore(SettingsScope::User).value(settingsKey(), ReuseModalValue).toInt() == 1);
}

void GoodsPositionEditor::saveSettings() const
{
    BasePositionEditor::saveSettings();
    if (cbReuseModal) {
        SettingsStore store(SettingsScope::User);
        store.setValue(settingsKey(), ReuseModalValue, cbReuseModal->isChecked() ? 1 : 0);
        store.sync();
    }
    // Written whether or not the editor has a scanner mode, so the goods edit must exist by the
    // time settings are saved.
    edFindMat->SaveToRegistry(m_searchKey);
}

void GoodsPositionEditor::ActionListUpdate()
{
    // The goods edit can be enabled or disabled without a change of search field, so the check box
    // is brought up to date here too.
    applyScannerVisibility();
    BasePositionEditor::ActionListUpdate();
}
