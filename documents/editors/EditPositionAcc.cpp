#include "documents/editors/EditPositionAcc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DeferredCall.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionStock.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/WarrantyWords.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/vtDiscCardSearchEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPositionAcc");
const QString SearchSettingsKey = SettingsKey + QStringLiteral("\\Find");
const QString ShowPriceInValue = QStringLiteral("aShowPriceIn.Checked");
const QString ShowNDSValue = QStringLiteral("aShowNDS.Checked");
const QString ShowNDSButtonValue = QStringLiteral("btnShowNDS.Checked");
// The outgoing waybill's document settings hold the default amount and the zero-price switch.
constexpr int WaybillOutDocType = 2;
constexpr int DefaultWarrantyMonths = 12;
constexpr int SummaryHeight = 93;
// Pictures of the program's list.
constexpr int AddFromListImage = 26;
// The views of the lists the pick action opens as pickers.
constexpr int WarehouseViewType = 7;
constexpr int GoodsViewType = 6;
constexpr int StockViewType = 5;

} // namespace

TfrmEditPositionAcc::TfrmEditPositionAcc(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent)
    : TBaseDlg(parent), m_doc(doc), m_tmpIds(tmpIds), m_amountDigits(Profile().MatPrecision)
{
    setObjectName(QStringLiteral("frmEditPositionAcc"));
    FormStorage.IniSection = QStringLiteral("frmEditPositionAcc");
    FormStorage.Active = true;
    const ProfileValues &profile = Profile();
    m_priceSettings.autoPrice = PositionPriceSettings::AutoPrice(profile.WBOutAutoPrice);
    m_priceSettings.pricesWithoutVAT = profile.WBOutPriceType == 1;
    m_priceSettings.potype = profile.POType;
    m_priceSettings.rounding = {profile.RPType, profile.PriceRoundInt, profile.PriceRoundFrac};

    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMat();
    buildPrice();
    buildSN();
    buildDiscount();
    buildInterval();
    buildAddProps();
    buildWarranty();
    buildSummary();
    for (QFrame *panel : {panMat, panPrice, panSN, panDiscount, panInterval, PanAddProps, panWarranty, panSummary})
        layout->addWidget(panel);
    layout->addStretch();
    buildActions();
    connectInputs();
    resize(600, 480);
    restoreSettings();
    restorePanels();
    SetCaptions();
    openPriceTypes();
}

TfrmEditPositionAcc::~TfrmEditPositionAcc() = default;

void TfrmEditPositionAcc::buildMat()
{
    panMat = newPanel(panMain, "panMat");
    panMat->setProperty("Tag", 1);
    auto *grid = gridOf(panMat);
    edFindMat = named(new TvtMatSearchEdit(panMat), "edFindMat");
    edFindMat->setAllowZeroRest(false);
    edFindMat->setLoadNDS(true);
    edFindMat->setLoadTaxes(true);
    edFindMat->SetRemoteServer(&Connection());
    edFindMat->setMinimumHeight(edFindMat->height());
    lWhouse = newLabel(panMat, "lWhouse");
    cbWHouse = named(new QComboBox(panMat), "cbWHouse");
    sbAddWHouse = named(new QToolButton(panMat), "sbAddWHouse");
    chbRsv = named(new QCheckBox(panMat), "chbRsv");
    cbReuseModal = named(new QCheckBox(panMat), "cbReuseModal");
    btnSetPanels = named(new QToolButton(panMat), "btnSetPanels");
    grid->addWidget(edFindMat, 0, 0, 1, 5);
    grid->addWidget(lWhouse, 1, 0);
    grid->addWidget(cbWHouse, 1, 1, 1, 2);
    grid->addWidget(sbAddWHouse, 1, 3);
    grid->addWidget(btnSetPanels, 1, 4);
    grid->addWidget(chbRsv, 2, 1);
    grid->addWidget(cbReuseModal, 2, 2, 1, 3);
    auto *windows = new QHBoxLayout;
    btnRemainsAtWH = named(new QToolButton(panMat), "btnRemainsAtWH");
    btnMC = named(new QToolButton(panMat), "btnMC");
    btnInfo = named(new QToolButton(panMat), "btnInfo");
    btnMove = named(new QToolButton(panMat), "btnMove");
    btnRsv = named(new QToolButton(panMat), "btnRsv");
    for (QToolButton *button : {btnRemainsAtWH, btnMC, btnInfo, btnMove, btnRsv}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, 3, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    lWhouse->setBuddy(cbWHouse);
}

void TfrmEditPositionAcc::buildPrice()
{
    panPrice = newPanel(panMain, "panPrice");
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
    lAmount = newLabel(panPrice, "lAmount");
    edAmount = newNumberEdit(panPrice, "edAmount", -m_amountDigits);
    stMeasure = newLabel(panPrice, "stMeasure");
    sbPartysSelect = named(new QToolButton(panPrice), "sbPartysSelect");
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    lRemainAll = newLabel(panPrice, "lRemainAll");
    stRemainAll = newLabel(panPrice, "stRemainAll");
    lRsv = newLabel(panPrice, "lRsv");
    stRsv = newLabel(panPrice, "stRsv");
    lPriceType = newLabel(panPrice, "lPriceType");
    lcbPriceTypes = named(new QComboBox(panPrice), "lcbPriceTypes");
    lPrice = newLabel(panPrice, "lPrice");
    edPrice = newNumberEdit(panPrice, "edPrice", 6);
    btnShowNDS = named(new QToolButton(panPrice), "btnShowNDS");
    btnShowNDS->setCheckable(true);
    btnShowNDS->setIcon(ProgramIcon(piShowHidden));
    lNDSRate = newLabel(panPrice, "lNDSRate");
    edNDS = newNumberEdit(panPrice, "edNDS", 6);
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(stMeasure, 0, 2);
    grid->addWidget(sbPartysSelect, 0, 3);
    grid->addWidget(lRemain, 1, 0);
    grid->addWidget(stRemain, 1, 1);
    grid->addWidget(lRemainAll, 1, 2);
    grid->addWidget(stRemainAll, 1, 3);
    grid->addWidget(lRsv, 1, 4);
    grid->addWidget(stRsv, 1, 5);
    grid->addWidget(lPriceType, 2, 0);
    grid->addWidget(lcbPriceTypes, 2, 1, 1, 5);
    grid->addWidget(lPrice, 3, 0);
    grid->addWidget(edPrice, 3, 1);
    grid->addWidget(btnShowNDS, 3, 2);
    grid->addWidget(lNDSRate, 3, 3);
    grid->addWidget(edNDS, 3, 4, 1, 2);
    grid->setColumnStretch(1, 1);
    lAmount->setBuddy(edAmount);
    lPriceType->setBuddy(lcbPriceTypes);
    lPrice->setBuddy(edPrice);
    lNDSRate->setBuddy(edNDS);
}

void TfrmEditPositionAcc::buildSN()
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    btnShowSN = named(new QToolButton(panSN), "btnShowSN");
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    grid->addWidget(btnShowSN, 0, 2);
    grid->setColumnStretch(1, 1);
    lSN->setBuddy(edSN);
}

void TfrmEditPositionAcc::buildAddProps()
{
    std::tie(PanAddProps, lProducer, cbProducer, lGTD, edGTD, lCertNum, edCertNum, lCertDate, edCertDate) =
        newAddPropsPanel(panMain, new QComboBox);
}

void TfrmEditPositionAcc::buildDiscount()
{
    panDiscount = newPanel(panMain, "panDiscount");
    auto *grid = gridOf(panDiscount);
    chbDiscount = named(new QCheckBox(panDiscount), "chbDiscount");
    edDiscount = newNumberEdit(panDiscount, "edDiscount", 2);
    lPriceDiscount = newLabel(panDiscount, "lPriceDiscount");
    stPriceDiscount = newLabel(panDiscount, "stPriceDiscount");
    rbtDiscManual = named(new QRadioButton(panDiscount), "rbtDiscManual");
    rbtDiscCard = named(new QRadioButton(panDiscount), "rbtDiscCard");
    rbtDiscManual->setChecked(true);
    edCard = named(new TvtDiscCardSearchEdit(panDiscount), "edCard");
    edCard->SetRemoteServer(&Connection());
    edCard->setMinimumHeight(edCard->height());
    lHolder = newLabel(panDiscount, "lHolder");
    stHolder = newLabel(panDiscount, "stHolder");
    grid->addWidget(chbDiscount, 0, 0);
    grid->addWidget(edDiscount, 0, 1);
    grid->addWidget(lPriceDiscount, 0, 2);
    grid->addWidget(stPriceDiscount, 0, 3);
    grid->addWidget(rbtDiscManual, 1, 0);
    grid->addWidget(rbtDiscCard, 1, 1);
    grid->addWidget(edCard, 2, 0, 1, 4);
    grid->addWidget(lHolder, 3, 0);
    grid->addWidget(stHolder, 3, 1, 1, 3);
    grid->setColumnStretch(3, 1);
}

void TfrmEditPositionAcc::buildSummary()
{
    panSummary = newPanel(panMain, "panSummary");
    panSummary->setMinimumHeight(SummaryHeight);
    auto *grid = gridOf(panSummary);
    lAmountEx = newLabel(panSummary, "lAmountEx");
    stAmount = newLabel(panSummary, "stAmount");
    lSummary = newLabel(panSummary, "lSummary");
    stNetSum = newLabel(panSummary, "stNetSum");
    lNDS = newLabel(panSummary, "lNDS");
    stNDS = newLabel(panSummary, "stNDS");
    lSummWithNDS = newLabel(panSummary, "lSummWithNDS");
    stTotal = newLabel(panSummary, "stTotal");
    addSummaryRows(*grid, {{lAmountEx, stAmount}, {lSummary, stNetSum}, {lNDS, stNDS}, {lSummWithNDS, stTotal}});
}

void TfrmEditPositionAcc::buildWarranty()
{
    constexpr int LongestWarranty = 10000;
    panWarranty = newPanel(panMain, "panWarranty");
    auto *grid = gridOf(panWarranty);
    chbWarranty = named(new QCheckBox(panWarranty), "chbWarranty");
    lWPeriod = newLabel(panWarranty, "lWPeriod");
    edWPeriod = named(new QSpinBox(panWarranty), "edWPeriod");
    edWPeriod->setRange(1, LongestWarranty);
    edWPeriod->setValue(DefaultWarrantyMonths);
    cbWPeriodType = named(new QComboBox(panWarranty), "cbWPeriodType");
    cbWPeriodType->addItems({QString(), QString()});
    cbWPeriodType->setCurrentIndex(1);
    grid->addWidget(chbWarranty, 0, 0);
    grid->addWidget(lWPeriod, 0, 1);
    grid->addWidget(edWPeriod, 0, 2);
    grid->addWidget(cbWPeriodType, 0, 3);
    grid->setColumnStretch(4, 1);
    panWarranty->hide();
}

void TfrmEditPositionAcc::buildInterval()
{
    panInterval = newPanel(panMain, "panInterval");
    auto *row = new QHBoxLayout(panInterval);
    row->setContentsMargins(0, 0, 0, 0);
    sbShowPriceIn = named(new QToolButton(panInterval), "sbShowPriceIn");
    sbShowPriceIn->setCheckable(true);
    sbShowPriceIn->setIcon(ProgramIcon(piShowHidden));
    sbKurs = named(new QToolButton(panInterval), "sbKurs");
    sbKurs->hide();
    panPriceIn = named(new QFrame(panInterval), "panPriceIn");
    auto *grid = gridOf(panPriceIn);
    lMinPrice = newLabel(panPriceIn, "lMinPrice");
    stMinPrice = newLabel(panPriceIn, "stMinPrice");
    lMaxPrice = newLabel(panPriceIn, "lMaxPrice");
    stMaxPrice = newLabel(panPriceIn, "stMaxPrice");
    lAvgPrice = newLabel(panPriceIn, "lAvgPrice");
    stAvgPrice = newLabel(panPriceIn, "stAvgPrice");
    const QList<QLabel *> labels{lMinPrice, stMinPrice, lMaxPrice, stMaxPrice, lAvgPrice, stAvgPrice};
    for (int column = 0; column < labels.size(); ++column)
        grid->addWidget(labels.at(column), 0, column);
    row->addWidget(sbShowPriceIn);
    row->addWidget(sbKurs);
    row->addWidget(panPriceIn, 1);
    panPriceIn->hide();
    panInterval->hide();
}

void TfrmEditPositionAcc::buildActions()
{
    const auto newAction = [this](const char *name, const std::function<void()> &work) {
        auto *action = named(new QAction(this), name);
        connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
        addAction(action);
        return action;
    };
    aAddMatR = newAction("aAddMatR", [this] { aAddMatRExecute(); });
    aAddMatR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aPartysSelect = newAction("aPartysSelect", [this] { aPartysSelectExecute(); });
    aShowSN = newAction("aShowSN", [this] { aShowSNExecute(); });
    aSetPanels = newAction("aSetPanels", [this] { aSetPanelsExecute(); });
    aShowNDS = newAction("aShowNDS", [this] { aShowNDSExecute(); });
    aShowNDS->setCheckable(true);
    aRemainsAtWH = newAction("aRemainsAtWH", [this] { aRemainsAtWHExecute(); });
    aRemainsAtWH->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    aMC = newAction("aMC", [this] {
        showGoodsWindow(
            [this] { ShowReadOnlyByClass(QStringLiteral("TfrmMCList"), {}, MatID, OnDate, &Connection()); });
    });
    aMC->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    aShowPriceIn = newAction("aShowPriceIn", [this] { aShowPriceInExecute(); });
    aShowPriceIn->setCheckable(true);
    // The rate is set by the document; the button only shows it.
    aSetKurs = newAction("aSetKurs", [] {});
    btnRemainsAtWH->setDefaultAction(aRemainsAtWH);
    btnMC->setDefaultAction(aMC);
    sbKurs->setDefaultAction(aSetKurs);
    connect(sbShowPriceIn, &QToolButton::clicked, aShowPriceIn, &QAction::trigger);
    const auto onClick = [this](QToolButton *button, const std::function<void()> &open) {
        connect(button, &QToolButton::clicked, this,
                [this, open] { runReporting(this, [this, open] { showGoodsWindow(open); }); });
    };
    onClick(btnInfo, [this] {
        ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), MatID, OnDate,
                            &Connection());
    });
    onClick(btnMove, [this] { ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), MatID, 0, OnDate, &Connection()); });
    onClick(btnRsv, [this] { ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), MatID, 0, OnDate, &Connection()); });
    SetActionProgramImage(aAddMatR, AddFromListImage);
    for (QAction *action : {aPartysSelect, aShowSN})
        action->setText(QStringLiteral("…"));
    aSetPanels->setText(QStringLiteral("☰"));
    sbAddWHouse->setDefaultAction(aAddMatR);
    sbPartysSelect->setDefaultAction(aPartysSelect);
    btnShowSN->setDefaultAction(aShowSN);
    btnSetPanels->setDefaultAction(aSetPanels);
}

void TfrmEditPositionAcc::connectInputs()
{
    const auto onChange = [this](auto *sender, auto signal, const std::function<void()> &work) {
        connect(sender, signal, this, [this, work] { runReporting(this, work); });
    };
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { edFindMatChange(); });
    onChange(edFindMat, &TvtSearchEdit::OnTypeChanged, [this] { applyScannerVisibility(); });
    onChange(edFindMat, &TvtSearchEdit::OnRefButtonClick, [this] { pickGoods(); });
    onChange(edFindMat, &TvtMatSearchEdit::OnWeightChanged, [this] { edAmount->setValue(edFindMat->Weight()); });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { cbWHouseChange(); });
    onChange(lcbPriceTypes, &QComboBox::currentIndexChanged, [this] { lcbPriceTypesChange(); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(chbRsv, &QCheckBox::toggled, [this] { chbRsvClick(); });
    onChange(edPrice, &QLineEdit::textEdited, [this] {
        const QSignalBlocker keep(lcbPriceTypes);
        lcbPriceTypes->setCurrentIndex(-1);
    });
    onChange(edNDS, &QLineEdit::textChanged, [this] {
        VATRate = numberIn(*edNDS).value_or(0);
        Modified = true;
        CalcSummary();
    });
    onChange(edCard, &TvtSearchEdit::OnChange, [this] { edCardChange(); });
    onChange(rbtDiscManual, &QRadioButton::clicked, [this] { rbtDiscClick(); });
    onChange(rbtDiscCard, &QRadioButton::clicked, [this] { rbtDiscClick(); });
    onChange(edDiscount, &QLineEdit::textEdited, [this] { DiscountTyped = true; });
    onChange(chbDiscount, &QCheckBox::toggled, [this] {
        if (!chbDiscount->isChecked() && !IsValidDiscount(typedDiscount()))
            edDiscount->setValue(DiscountOnUntick(typedDiscount()));
    });
    onChange(edDiscount, &QLineEdit::textEdited, [this] {
        const std::optional<double> bounded =
            BoundTypedDiscount(typedDiscount(), DiscountType::Percent, edPrice->Value());
        if (bounded && bounded != typedDiscount())
            edDiscount->setValue(*bounded);
    });
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edPrice), static_cast<QLineEdit *>(edDiscount)})
        onChange(edit, &QLineEdit::textChanged, [this] {
            Modified = true;
            CalcSummary();
        });
    onChange(chbDiscount, &QCheckBox::toggled, [this] {
        Modified = true;
        CalcSummary();
    });
    onChange(chbWarranty, &QCheckBox::toggled, [this] {
        if (chbWarranty->isChecked() && edWPeriod->text().isEmpty())
            edWPeriod->setValue(DefaultWarrantyMonths);
        Modified = true;
        requestActionUpdate();
    });
    onChange(edWPeriod, &QSpinBox::valueChanged, [this] {
        const int count = edWPeriod->value();
        cbWPeriodType->setItemText(0, GetLangText(QStringLiteral("Period"), WarrantyWordKey(count, 0)));
        cbWPeriodType->setItemText(1, GetLangText(QStringLiteral("Period"), WarrantyWordKey(count, 1)));
        Modified = true;
    });
    for (QLineEdit *edit : {edGTD, edCertNum, static_cast<QLineEdit *>(edCertDate)})
        onChange(edit, &QLineEdit::textEdited, [this] { Modified = true; });
    onChange(cbProducer, &QComboBox::editTextChanged, [this] { Modified = true; });
    onChange(cbReuseModal, &QCheckBox::clicked, [this] { edFindMat->setFocus(); });
    connect(btnShowNDS, &QToolButton::clicked, aShowNDS, &QAction::trigger);
}

QList<QFrame *> TfrmEditPositionAcc::optionalPanels() const
{
    return {panSN, PanAddProps, panDiscount, panSummary, panWarranty, panInterval};
}

void TfrmEditPositionAcc::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aPartysSelect->setToolTip(waybillText("Partys"));
    aAddMatR->setToolTip(waybillText(chbRsv->isChecked() ? "WHouse" : "MatAdd"));
    aShowSN->setToolTip(waybillText("SNs"));
    lSN->setText(labelText("SNs"));
    sbAddWHouse->setToolTip(waybillText("WHouseRef"));
    btnShowNDS->setToolTip(waybillText("ShowNDS"));
    btnRemainsAtWH->setToolTip(text("fmWMat", "MatsAtWH"));
    aRemainsAtWH->setText(text("fmWMat", "MatsAtWH"));
    aMC->setText(waybillText("MCList"));
    btnInfo->setText(waybillText("MatInfo"));
    btnMove->setText(waybillText("MoveInfo"));
    btnRsv->setText(waybillText("RsvInfo"));
    for (QToolButton *button : {btnRemainsAtWH, btnMC, btnInfo, btnMove, btnRsv})
        button->setToolTip(button->text());
    aShowPriceIn->setToolTip(waybillText("ShowPriceIn"));
    sbShowPriceIn->setToolTip(aShowPriceIn->toolTip());
    aSetKurs->setToolTip(waybillText("SetKurs"));
    aSetPanels->setToolTip(waybillText("SetPanels"));
    btnSetPanels->setToolTip(waybillText("SetPanels"));
    lWhouse->setText(labelText("WHouse"));
    lAmount->setText(labelText("Amount"));
    lAmountEx->setText(labelText("Amount"));
    lRsv->setText(labelText("Rsv"));
    lMinPrice->setText(labelText("MinPrice"));
    lMaxPrice->setText(labelText("MaxPrice"));
    lAvgPrice->setText(labelText("AvgPrice"));
    chbRsv->setText(waybillText("RsvMat"));
    chbDiscount->setText(waybillText("ApplyDiscount"));
    rbtDiscManual->setText(waybillText("Manual"));
    rbtDiscCard->setText(waybillText("DiscCard"));
    lHolder->setText(text("fmDiscCards", "Holder") + u':');
    lRemain->setText(labelText("RemainWH"));
    lRemainAll->setText(labelText("RemainAll"));
    lPriceType->setText(labelText("PriceType"));
    lPriceDiscount->setText(labelText("PriceDiscount"));
    lNDSRate->setText(text("fmMaterials", "NDSRate") + u':');
    lGTD->setText(labelText("GTD"));
    lCertNum->setText(labelText("CertNum"));
    lCertDate->setText(labelText("CertDate"));
    lProducer->setText(labelText("Producer"));
    chbWarranty->setText(waybillText("WarrantyDoc"));
    lWPeriod->setText(labelText("WarrantyPeriod"));
    cbWPeriodType->setItemText(0, text("Period", "Year_RM"));
    cbWPeriodType->setItemText(1, text("Period", "Month_RM"));
    cbReuseModal->setText(waybillText("ReuseModalCap"));
    cbReuseModal->setToolTip(waybillText("ReuseModalHint"));
    fitCardCaption();
    SetCurrID(CurrID);
}

// In some languages the card number's caption is wider than the room the
// search edit keeps for it.
void TfrmEditPositionAcc::fitCardCaption()
{
    constexpr int CaptionGap = 6;
    if (const auto *caption = edCard->findChild<QLabel *>(QStringLiteral("lCaption")))
        edCard->setEditorOffset(qMax(edCard->EditorOffset(), caption->sizeHint().width() + CaptionGap));
}

void TfrmEditPositionAcc::SetCurrID(int currId)
{
    CurrID = currId;
    const bool isBase = CurrID == 0 || CurrID == Profile().BaseCurrID;
    if (isBase) {
        lPrice->setText(labelText(m_priceSettings.pricesWithoutVAT ? "PriceWONDS" : "PriceWithNDS"));
        lSummary->setText(waybillText("Summ") + u' ' + labelText("outNDS"));
    } else {
        lPrice->setText(labelText("Price"));
        lSummary->setText(labelText("Summ"));
    }
    lSummWithNDS->setText(waybillText("Summ") + u' ' + labelText("withNDS"));
    for (QWidget *vatPart : {static_cast<QWidget *>(lNDS), static_cast<QWidget *>(stNDS),
                             static_cast<QWidget *>(lSummWithNDS), static_cast<QWidget *>(stTotal)})
        vatPart->setEnabled(isBase);
    CalcSummary();
}

void TfrmEditPositionAcc::SetCurrName(const QString &name)
{
    CurrName = name;
    showSummary();
}

void TfrmEditPositionAcc::setid(int id)
{
    setWindowTitle(waybillText(id == 0 ? "PosAdd" : "PosEdit"));
    openWarehouses();
    {
        const QSignalBlocker keep(edNDS);
        edNDS->setValue(VATRate);
    }
    edFindMat->setAllowZeroRest(OwnerKind != okAccount);
    const bool fixed = OwnerKind == okWaybillOut && Locked;
    for (QWidget *control : {static_cast<QWidget *>(lWhouse), static_cast<QWidget *>(cbWHouse),
                             static_cast<QWidget *>(sbAddWHouse), static_cast<QWidget *>(chbRsv),
                             static_cast<QWidget *>(edFindMat), static_cast<QWidget *>(edAmount)})
        control->setEnabled(!fixed);
    if (OwnerKind == okOrder)
        chbRsv->setChecked(false);
    // A stored position stays at its warehouse.
    if (id != 0 && m_doc.mdDet.locate(QStringLiteral("posid"), {id}))
        selectWarehouse(DocPosTable::read(m_doc.mdDet).wid);
    {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetWIDs(OwnerKind == okOrder ? QList<int>{} : QList<int>{currentWarehouse()});
    }
    if (id != 0) {
        loadStoredPosition(id);
    } else {
        setNewPosition();
        pickAtOnce();
    }
    lcbPriceTypes->setEnabled(m_priceSettings.autoPrice == PositionPriceSettings::AutoPrice::PriceCategory);
    applyScannerVisibility();
    requestActionUpdate();
    if (!isVisible())
        RunModal(*this);
}

void TfrmEditPositionAcc::openWarehouses()
{
    fillWarehouses(*cbWHouse, Connection());
    WID = currentWarehouse();
}

void TfrmEditPositionAcc::selectWarehouse(int wid)
{
    selectByData(*cbWHouse, wid);
    WID = currentWarehouse();
}

int TfrmEditPositionAcc::currentWarehouse() const
{
    return cbWHouse->currentData().toInt();
}

void TfrmEditPositionAcc::openPriceTypes()
{
    const QVariant kept = lcbPriceTypes->currentData();
    cdsPriceTypes = OpenProvider(Connection(), QStringLiteral("pPriceTypes_MatList"),
                                 {{QStringLiteral("matid"), MatID > 0 ? QVariant(MatID) : QVariant()}});
    const QSignalBlocker keep(lcbPriceTypes);
    lcbPriceTypes->clear();
    int byDefault = -1;
    for (cdsPriceTypes->first(); !cdsPriceTypes->eof(); cdsPriceTypes->next()) {
        lcbPriceTypes->addItem(cdsPriceTypes->fieldByName(u"name")->asString(),
                               cdsPriceTypes->fieldByName(u"ptypeid")->asInteger());
        if (cdsPriceTypes->fieldByName(u"def")->asInteger() == 1)
            byDefault = lcbPriceTypes->count() - 1;
    }
    const int partners = lcbPriceTypes->findData(PartnerPriceType);
    const int keptIndex = kept.isValid() ? lcbPriceTypes->findData(kept) : -1;
    if (keptIndex >= 0)
        lcbPriceTypes->setCurrentIndex(keptIndex);
    else
        lcbPriceTypes->setCurrentIndex(PartnerPriceType > 0 && partners >= 0 ? partners : byDefault);
}

void TfrmEditPositionAcc::setNewPosition()
{
    ID = 0;
    mdPosition.clear();
    mdRsv.clear();
    {
        const QSignalBlocker keepAmount(edAmount);
        const QSignalBlocker keepPrice(edPrice);
        edAmount->setValue(Profile().docSettings(WaybillOutDocType).DefAmount);
        edPrice->setValue(0);
    }
    findPartnerCard();
    CalcSummary();
}

// A new position of a document whose profile setting says so starts with the
// pick, before the dialog shows.
void TfrmEditPositionAcc::pickAtOnce()
{
    const bool picks = (OwnerKind == okWaybillOut && Profile().WBOutAutoWH)
                       || (OwnerKind == okAccount && Profile().AccOutAutoWH);
    if (!picks)
        return;
    runReporting(this, [this] { pickGoods(); });
    Modified = true;
}

void TfrmEditPositionAcc::findPartnerCard()
{
    PartnerCardID = 0;
    const std::unique_ptr<TdnClientDataSet> card =
        OpenProvider(Connection(), QStringLiteral("pDC_GetByKA"),
                     {{QStringLiteral("kaid"), PartnerID}, {QStringLiteral("ondate"), OnDate}});
    if (card->isEmpty())
        return;
    PartnerCardID = card->fieldByName(u"cardid")->asInteger();
    chbDiscount->setChecked(true);
    rbtDiscCard->setChecked(true);
    edCard->SetID(PartnerCardID);
}

bool TfrmEditPositionAcc::cardChosen() const
{
    return edCard->GetID() > 0;
}

bool TfrmEditPositionAcc::discountFromCard() const
{
    return chbDiscount->isChecked() && rbtDiscCard->isChecked() && cardChosen();
}

void TfrmEditPositionAcc::showHolder()
{
    stHolder->setText(rbtDiscCard->isChecked() && cardChosen() ? edCard->DiscCard().values().name : QString());
}

void TfrmEditPositionAcc::edCardChange()
{
    showHolder();
    const TvtDiscCard::Values &card = edCard->DiscCard().values();
    const bool checkThresholds = Profile().WBOutCheckDC && CardThresholdTable.has_value();
    const double discount =
        CardDiscount({edCard->GetID(), card.onvalue, card.total}, checkThresholds,
                     CardThresholdTable.value_or(QList<CardThreshold>{}), GetDCSum(CardUseTable, edCard->GetID(), ID));
    edDiscount->setValue(discount);
    Modified = true;
    CalcSummary();
}

void TfrmEditPositionAcc::rbtDiscClick()
{
    showHolder();
    if (rbtDiscManual->isChecked() && !DiscountTyped)
        edDiscount->setValue(PartnerDiscount);
    else if (rbtDiscCard->isChecked() && cardChosen())
        edDiscount->setValue(edCard->DiscCard().values().onvalue);
    Modified = true;
    CalcSummary();
}

void TfrmEditPositionAcc::loadStoredPosition(int id)
{
    ID = id;
    Busy = true;
    m_tmpIds.compensate(id);
    if (!m_doc.mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    const DocPos row = DocPosTable::read(m_doc.mdDet);
    LoadGoods(row.matid);
    Busy = true;
    cbProducer->setEditText(row.producer);
    edGTD->setText(row.gtd);
    edCertNum->setText(row.certnum);
    edCertDate->setDate(row.certdate.date());
    VATRate = row.nds;
    const QSignalBlocker keepVat(edNDS);
    edNDS->setValue(VATRate);
    if (row.cardid) {
        rbtDiscCard->setChecked(true);
        edCard->SetID(*row.cardid);
    } else {
        rbtDiscManual->setChecked(true);
        edCard->SetID(0);
    }
    showHolder();
    chbDiscount->setChecked(row.discount > 0);
    edDiscount->setValue(row.discount);
    {
        const QSignalBlocker keepPrice(edPrice);
        const QSignalBlocker keepAmount(edAmount);
        edPrice->setValue(PriceEditOfStoredPosition(m_priceSettings, row.price, row.discount, row.fullprice, VATRate));
        edAmount->setValue(row.amount);
    }
    chbWarranty->setChecked(row.warrantyperiod.has_value());
    if (row.warrantyperiod) {
        edWPeriod->setValue(*row.warrantyperiod);
        cbWPeriodType->setCurrentIndex(row.warrantyperiodtype.value_or(1));
    }
    {
        const QSignalBlocker keepReserve(chbRsv);
        chbRsv->setChecked(row.status.value_or(0) == 1);
    }
    rebuildChosenFromBatchTable(id);
    edSN->setText(row.sn);
    Loading = true;
    {
        const QSignalBlocker keepCategory(lcbPriceTypes);
        lcbPriceTypes->setCurrentIndex(row.ptypeid ? lcbPriceTypes->findData(*row.ptypeid) : -1);
    }
    Loading = false;
    CalcSummary();
    SetAddProps();
    Modified = false;
    Busy = false;
    finishPendingClose();
}

void TfrmEditPositionAcc::rebuildChosenFromBatchTable(int id)
{
    mdRsv.clear();
    TMemoryDataSet &batches = m_doc.mdWMatTurn;
    for (batches.first(); !batches.eof(); batches.next()) {
        const BatchTurn turn = BatchTurnTable::read(batches);
        if (turn.sourceid != id)
            continue;
        if (const PartyBatch *listed = FindBatch(mdPosition, turn.posid))
            mdRsv.append({turn.posid, listed->price, turn.amount, listed->sn});
    }
}

void TfrmEditPositionAcc::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcGoods:
        case rcGoodsPicked:
            LoadGoods(wParam);
            break;
        case rcWarehouse:
            openWarehouses();
            selectWarehouse(wParam);
            cbWHouseChange();
            break;
        case rcTargetOrder:
            TargetOrderID = wParam;
            break;
        case rcRemainsAtWH:
            selectWarehouse(wParam);
            cbWHouseChange();
            break;
        default:
            break;
        }
    });
}

void TfrmEditPositionAcc::LoadGoods(int matId)
{
    Busy = true;
    const auto done = qScopeGuard([this] {
        Busy = false;
        requestActionUpdate();
        finishPendingClose();
    });
    if (edFindMat->GetID() != matId) {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetID(matId);
    }
    readGoods();
    if (TakesPartnerDiscount(PartnerCardID, ID == 0, rbtDiscManual->isChecked())) {
        {
            const QSignalBlocker keepCard(edCard);
            edCard->SetID(0);
        }
        showHolder();
        PartnerDiscount = PartnerID > 0 ? GetDiscount(Connection(), MatID, PartnerID) : 0;
        const QSignalBlocker keep(edDiscount);
        edDiscount->setValue(PartnerDiscount);
        if (PartnerDiscount > 0) {
            chbDiscount->setChecked(true);
            rbtDiscManual->setChecked(true);
        }
    }
    if (!FromWHChange) {
        const int found = edFindMat->values().wid;
        selectWarehouse(found > 0 ? found : currentWarehouse());
    }
    mdPosition = GetMatRestsLocal();
    if (!FromWHChange)
        openPriceTypes();
    PurchaseStats = {};
    GetMatPrices(Connection(), MatID, PurchaseStats);
    showStock();
    edAmountChange();
    if (!FromWHChange)
        lcbPriceTypesChange();
    SetAddProps();
    Modified = true;
}

void TfrmEditPositionAcc::readGoods()
{
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    MatID = goods.matid;
    MatName = goods.name;
    Artikul = goods.artikul;
    MsrName = goods.msrname;
    SerialGoods = goods.serials;
    cbProducer->setEditText(goods.producer);
    edAmount->setDecimalPlaces(SerialGoods ? 0 : -m_amountDigits);
    stMeasure->setText(MsrName);
    VATRate = VATPayer ? goods.nds : 0;
    const QSignalBlocker keep(edNDS);
    edNDS->setValue(VATRate);
}

QList<PartyBatch> TfrmEditPositionAcc::GetMatRestsLocal()
{
    QList<PartyBatch> batches =
        ReadPositionBatches(Connection(), MatID, WID, BatchOrder(Profile().ChargeType), m_amountDigits);
    TMemoryDataSet &stored = m_doc.mdWMatTurnOld;
    if (!Locked || stored.isEmpty())
        return batches;
    // A waybill that ships an account takes exactly the account's batches.
    QList<PartyBatch> storedOnly;
    for (PartyBatch batch : std::as_const(batches)) {
        if (stored.locate(QStringLiteral("posid"), {batch.posid})) {
            batch.amount = stored.fieldByName(u"amount")->asFloat();
            storedOnly.append(batch);
        }
    }
    return storedOnly;
}

void TfrmEditPositionAcc::showStock()
{
    LocalRest = FreeAmountOf(mdPosition, m_amountDigits);
    stRemain->setText(amountText(AccRestAmount > 0 ? AccRestAmount : LocalRest, m_amountDigits));
    stRemainAll->setText(amountText(RoundToDigits(m_amountDigits, PurchaseStats.Remain - PurchaseStats.Reserved),
                                    m_amountDigits));
    stRsv->setText(amountText(PurchaseStats.Reserved, m_amountDigits));
    setColor(*stRsv, PurchaseStats.Reserved > 0 ? Qt::red : Qt::darkRed);
    const bool showsPrices = Profile().ShowPrices;
    const QString hidden = text("Common", "NA");
    stMinPrice->setText(showsPrices ? priceText(PurchaseStats.MinPrice) : hidden);
    stMaxPrice->setText(showsPrices ? priceText(PurchaseStats.MaxPrice) : hidden);
    stAvgPrice->setText(showsPrices ? priceText(PurchaseStats.AvgPrice) : hidden);
}

void TfrmEditPositionAcc::edFindMatChange()
{
    if (edFindMat->GetID() == 0) {
        MatID = 0;
        mdPosition.clear();
        mdRsv.clear();
        requestActionUpdate();
        return;
    }
    LoadGoods(edFindMat->GetID());
    const bool scanned = cbReuseModal->isVisible() && cbReuseModal->isChecked() && isVisible()
                         && !edFindMat->SettingID;
    // Each scanned barcode saves the position and starts the next one.
    if (scanned)
        callLater(this, [this] {
            m_pendingClose = mrYes;
            finishPendingClose();
        });
}

void TfrmEditPositionAcc::cbWHouseChange()
{
    const int wid = currentWarehouse();
    if (wid <= 0)
        return;
    {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetWIDs({wid});
    }
    WID = wid;
    if (MatID > 0) {
        FromWHChange = true;
        const auto done = qScopeGuard([this] { FromWHChange = false; });
        LoadGoods(MatID);
    }
    Modified = true;
}

void TfrmEditPositionAcc::lcbPriceTypesChange()
{
    if (Loading)
        return;
    const PriceLookupContext context{MatID, PartnerID, lcbPriceTypes->currentIndex() >= 0,
                                     PurchaseStats.AvgPrice * Rate, PurchaseStats.LastInPrice * Rate};
    const PriceQuery query = PriceQueryFor(m_priceSettings, context);
    std::optional<PriceAnswer> answer;
    try {
        if (query.source == PriceQuery::Source::LastSale) {
            answer = PriceAnswer{GetLastOutPrice(Connection(), MatID, query.partnerID, Rate, OnDate.date()), true};
        } else if (query.source == PriceQuery::Source::PriceCategory) {
            bool withVAT = true;
            const double price = GetDefPriceOut(Connection(), MatID, lcbPriceTypes->currentData().toInt(),
                                                query.basePrice, OnDate.date(), Rate, withVAT, CurrID);
            answer = PriceAnswer{price, withVAT};
        }
    } catch (const std::exception &) {
        // A price that cannot be looked up is 0: the user types one.
        answer.reset();
    }
    const QSignalBlocker keep(edPrice);
    edPrice->setValue(MatID < 1 ? 0 : PositionPrice(m_priceSettings, query, VATRate, answer));
    Modified = true;
    CalcSummary();
}

void TfrmEditPositionAcc::edAmountChange()
{
    Modified = true;
    CalcSummary();
    if (!chbRsv->isChecked()) {
        mdRsv.clear();
        return;
    }
    AutoChoose();
}

void TfrmEditPositionAcc::chbRsvClick()
{
    aAddMatR->setToolTip(waybillText(chbRsv->isChecked() ? "WHouse" : "MatAdd"));
    if (chbRsv->isChecked())
        AutoChoose();
    else
        mdRsv.clear();
    SetAddProps();
    requestActionUpdate();
}

void TfrmEditPositionAcc::AutoChoose()
{
    mdRsv = chooseBatches(FreeBatchesOf(mdPosition), RoundToDigits(m_amountDigits, typedAmount()));
    edSN->setText(serialsOf(mdRsv));
    requestActionUpdate();
}

void TfrmEditPositionAcc::SetAddProps()
{
    const PartyBatch *first = chbRsv->isChecked() && !mdRsv.isEmpty() ? FindBatch(mdPosition, mdRsv.first().posid)
                                                                        : nullptr;
    if (!chbRsv->isChecked()) {
        edGTD->clear();
        edCertNum->clear();
        edCertDate->setDate({});
        return;
    }
    if (!first)
        return;
    cbProducer->setEditText(first->producer);
    edGTD->setText(first->gtd);
    edCertNum->setText(first->certnum);
    edCertDate->setDate(first->certdate.date());
}

void TfrmEditPositionAcc::aPartysSelectExecute()
{
    if (mdPosition.isEmpty())
        return;
    TfrmPartySelect chooser(this);
    chooser.SerialMode = SerialGoods;
    chooser.RequiredCount = qRound(typedAmount());
    chooser.CountCheck = FromAccount && SerialGoods;
    chooser.SetMatName(MatName);
    chooser.SetBatches(mdPosition, PartiesOf(mdRsv));
    if (RunModal(chooser) != mrOk)
        return;
    mdRsv = ChosenFromParties(chooser.Chosen(), mdPosition, m_amountDigits);
    edSN->setText(serialsOf(mdRsv));
    SetAddProps();
    double sum = 0;
    for (const ChosenBatch &batch : std::as_const(mdRsv))
        sum += batch.amount;
    setAmountByProgram(RoundToDigits(m_amountDigits, sum));
}

void TfrmEditPositionAcc::aShowSNExecute()
{
    if (!SerialGoods)
        return;
    TfrmSerials serials(this);
    serials.setSNEditable(false);
    bool any = false;
    for (const ChosenBatch &batch : std::as_const(mdRsv)) {
        const PartyBatch *listed = FindBatch(mdPosition, batch.posid);
        if (!listed || listed->sn.isEmpty())
            continue;
        serials.appendSerial(int(listed - mdPosition.constData()) + 1, listed->sn);
        any = true;
    }
    if (any)
        RunModal(serials);
}

void TfrmEditPositionAcc::aAddMatRExecute()
{
    if (cbWHouse->hasFocus()) {
        ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate, currentWarehouse(), 0);
        return;
    }
    if (edAmount->hasFocus()) {
        aPartysSelectExecute();
        return;
    }
    pickGoods();
}

void TfrmEditPositionAcc::pickGoods()
{
    edFindMat->setFocus();
    if (FromOrder || (!chbRsv->isChecked() && !Profile().WBOutAutoWH)) {
        // The catalogue answers through WMRefresh (rcGoods).
        ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edFindMat->GetID(), 0);
        return;
    }
    // The stock list answers through WMPickResult.
    ShowModalRef(this, fkStock, StockViewType, QStringLiteral("TfmWMat"), QDateTime::currentDateTime(), 0, -MatID);
}

void TfrmEditPositionAcc::WMPickResult(const StockPickRecord &picked, int)
{
    runReporting(this, [&] { takeStockPick(picked); });
}

void TfrmEditPositionAcc::takeStockPick(const StockPickRecord &picked)
{
    if (picked.MatID <= 0)
        return;
    if (picked.WID > 0) {
        {
            const QSignalBlocker keep(edFindMat);
            edFindMat->SetWIDs({picked.WID});
        }
        selectWarehouse(picked.WID);
    }
    LoadGoods(picked.MatID);
    choosePickedBatch(picked.PosID);
}

// The position takes the picked batch alone, and never more than it has free.
void TfrmEditPositionAcc::choosePickedBatch(int posId)
{
    const PartyBatch *batch = posId > 0 ? FindBatch(mdPosition, posId) : nullptr;
    if (!batch)
        return;
    const double free = RoundToDigits(m_amountDigits, batch->amount);
    if (free < RoundToDigits(m_amountDigits, typedAmount()))
        setAmountByProgram(free);
    mdRsv = {{batch->posid, batch->price, RoundToDigits(m_amountDigits, typedAmount()), batch->sn}};
    edSN->setText(batch->sn);
    SetAddProps();
    requestActionUpdate();
}

void TfrmEditPositionAcc::aRemainsAtWHExecute()
{
    // The window answers the chosen warehouse through WMRefresh (rcRemainsAtWH).
    ShowModalByClass(*this, dialogClassOf(QStringLiteral("TfrmRemainsAtWH")), {}, MatID, 0, 0);
}

void TfrmEditPositionAcc::showGoodsWindow(const std::function<void()> &open)
{
    if (MatID != 0)
        open();
}

// The action's mark and the button go opposite ways: the VAT rate shows
// while the button is down.
void TfrmEditPositionAcc::aShowNDSExecute()
{
    btnShowNDS->setChecked(!aShowNDS->isChecked());
    requestActionUpdate();
}

void TfrmEditPositionAcc::aShowPriceInExecute()
{
    // The button follows the action: a click on it has toggled it already.
    if (sbShowPriceIn->isChecked() != aShowPriceIn->isChecked())
        sbShowPriceIn->setChecked(aShowPriceIn->isChecked());
    panPriceIn->setVisible(sbShowPriceIn->isChecked());
}

void TfrmEditPositionAcc::aSetPanelsExecute()
{
    choosePanels(this, {{waybillText("PanMat"), panMat}, {waybillText("PanPrice"), panPrice},
                        {waybillText("PanSN"), panSN}, {waybillText("PanAddProps"), PanAddProps},
                        {waybillText("PanDiscount"), panDiscount}, {waybillText("PanInterval"), panInterval},
                        {waybillText("PanWarranty"), panWarranty}, {waybillText("PanSummary"), panSummary}},
                 [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void TfrmEditPositionAcc::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    savePanels();
    resize(width(), sizeHint().height());
}

void TfrmEditPositionAcc::restorePanels()
{
    restorePanelVisibility(SettingsKey, optionalPanels());
}

void TfrmEditPositionAcc::savePanels() const
{
    savePanelVisibility(SettingsKey, optionalPanels());
}

void TfrmEditPositionAcc::restoreSettings()
{
    const SettingsStore store(SettingsScope::User);
    chbRsv->setChecked(store.value(SettingsKey, QStringLiteral("Rsv")).toInt() == 1);
    cbReuseModal->setChecked(store.value(SettingsKey, QStringLiteral("ReuseModal")).toInt() == 1);
    const bool showsPriceIn = store.value(SettingsKey, ShowPriceInValue).toBool();
    aShowPriceIn->setChecked(showsPriceIn);
    sbShowPriceIn->setChecked(showsPriceIn);
    panPriceIn->setVisible(showsPriceIn);
    aShowNDS->setChecked(store.value(SettingsKey, ShowNDSValue, true).toBool());
    btnShowNDS->setChecked(store.value(SettingsKey, ShowNDSButtonValue, !aShowNDS->isChecked()).toBool());
    edFindMat->LoadFromRegistry(SearchSettingsKey);
}

void TfrmEditPositionAcc::saveSettings() const
{
    SettingsStore store(SettingsScope::User);
    store.setValue(SettingsKey, QStringLiteral("Rsv"), chbRsv->isChecked() ? 1 : 0);
    store.setValue(SettingsKey, QStringLiteral("ReuseModal"), cbReuseModal->isChecked() ? 1 : 0);
    store.setValue(SettingsKey, ShowPriceInValue, aShowPriceIn->isChecked());
    store.setValue(SettingsKey, ShowNDSValue, aShowNDS->isChecked());
    store.setValue(SettingsKey, ShowNDSButtonValue, btnShowNDS->isChecked());
    store.sync();
    edFindMat->SaveToRegistry(SearchSettingsKey);
}

void TfrmEditPositionAcc::applyScannerVisibility()
{
    cbReuseModal->setVisible(edFindMat->isEnabled() && edFindMat->SearchIndex() == TvtMatSearchEdit::BarcodeField);
}

void TfrmEditPositionAcc::CalcSummary()
{
    Summary = ::CalcSummary(m_priceSettings, summaryInput());
    showSummary();
    requestActionUpdate();
}

PositionInput TfrmEditPositionAcc::summaryInput() const
{
    PositionInput input;
    input.amount = typedAmount();
    input.price = numberIn(*edPrice).value_or(0);
    input.vatRate = VATRate;
    input.discountTicked = chbDiscount->isChecked();
    input.discount = typedDiscount();
    input.baseCurrency = CurrID == 0 || CurrID == Profile().BaseCurrID;
    input.loading = Loading;
    input.partner = PartnerType;
    if (MatID > 0)
        input.taxes = goodsTaxesOf(*edFindMat);
    return input;
}

void TfrmEditPositionAcc::showSummary()
{
    const QString currency = CurrName.isEmpty() ? QString() : u' ' + CurrName;
    stAmount->setText(edAmount->text() + u' ' + MsrName);
    stPriceDiscount->setText(QString::number(Summary.finalPrice, 'g', 15) + currency);
    const bool isBase = CurrID == 0 || CurrID == Profile().BaseCurrID;
    lNDS->setText(isBase ? waybillText("NDS") + u' ' + QLocale().toString(VATRate) + QStringLiteral("%:")
                         : labelText("NDS"));
    const auto show = [this, &currency](QLabel *label, double value) {
        label->setText(Summary.sumsValid ? priceText(value) + currency : QString());
        label->setToolTip(label->text());
    };
    show(stNetSum, isBase ? Summary.netSum : Summary.posTotal);
    show(stNDS, isBase ? Summary.vat : 0);
    show(stTotal, isBase ? Summary.posTotal : 0);
    if (!isBase) {
        stNDS->clear();
        stTotal->clear();
    }
}

double TfrmEditPositionAcc::typedAmount() const
{
    return numberIn(*edAmount).value_or(0);
}

std::optional<double> TfrmEditPositionAcc::typedDiscount() const
{
    return numberIn(*edDiscount);
}

bool TfrmEditPositionAcc::isPriceValid() const
{
    const std::optional<double> price = numberIn(*edPrice);
    return price && (*price != 0 || Profile().docSettings(WaybillOutDocType).AllowZero);
}

bool TfrmEditPositionAcc::canConfirm() const
{
    // A position from an order skips the stock checks, but never goes without goods or a price.
    if (FromOrder)
        return MatID > 0 && isPriceValid();
    const double available = AccRestAmount > 0 ? AccRestAmount : LocalRest;
    const double amount = RoundToDigits(m_amountDigits, typedAmount());
    const bool stockShort = chbRsv->isChecked() && amount > available;
    const bool discountValid = !chbDiscount->isChecked() || IsValidDiscount(typedDiscount());
    return !stockShort && isPriceValid() && discountValid && MatID > 0 && amount > 0 && VATRate >= 0;
}

void TfrmEditPositionAcc::ActionListUpdate()
{
    // Halfway through a load the goods and their stock do not match yet.
    if (Busy)
        return;
    const bool serialsWanted = SerialGoods && MatID > 0;
    edSN->setEnabled(serialsWanted);
    lSN->setEnabled(serialsWanted);
    aShowSN->setEnabled(serialsWanted);
    aPartysSelect->setEnabled(!mdPosition.isEmpty() && edAmount->isEnabled() && chbRsv->isChecked());
    lNDSRate->setVisible(btnShowNDS->isChecked());
    aRemainsAtWH->setEnabled(MatID > 0);
    aSetKurs->setEnabled(CurrID != Profile().BaseCurrID);
    panPriceIn->setVisible(sbShowPriceIn->isChecked());
    edNDS->setVisible(btnShowNDS->isChecked());
    const double amount = RoundToDigits(m_amountDigits, typedAmount());
    // Reserving more than is free is not offered: the position is saved unreserved then.
    if (chbRsv->isChecked() && amount > LocalRest && AccRestAmount <= 0 && MatID > 0) {
        chbRsv->setChecked(false);
        chbRsv->setEnabled(false);
        setColor(*chbRsv, Qt::red);
    } else if (amount <= LocalRest || MatID <= 0) {
        chbRsv->setEnabled(edAmount->isEnabled());
        chbRsv->setStyleSheet({});
    }
    const double available = AccRestAmount > 0 ? AccRestAmount : LocalRest;
    setColor(*stRemain, chbRsv->isChecked() && amount > available ? Qt::red : Qt::darkRed);
    const bool discountValid = IsValidDiscount(typedDiscount());
    chbDiscount->setStyleSheet(discountValid ? QString() : QStringLiteral("color: red;"));
    edDiscount->setEnabled(chbDiscount->isChecked() && chbDiscount->isEnabled() && rbtDiscManual->isChecked());
    rbtDiscManual->setEnabled(chbDiscount->isChecked());
    rbtDiscCard->setEnabled(chbDiscount->isChecked());
    edCard->setEnabled(chbDiscount->isChecked() && rbtDiscCard->isChecked());
    lHolder->setEnabled(edCard->isEnabled());
    lWPeriod->setEnabled(chbWarranty->isChecked());
    edWPeriod->setEnabled(chbWarranty->isChecked());
    cbWPeriodType->setEnabled(chbWarranty->isChecked());
    aOK->setEnabled(canConfirm());
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

bool TfrmEditPositionAcc::FormCloseQuery(int &modalResult)
{
    if (Busy) {
        // The load is further up the stack: the close waits for its end.
        m_pendingClose = modalResult;
        return false;
    }
    if (modalResult != mrOk && modalResult != mrYes) {
        if (ID != 0)
            m_tmpIds.dropCompensation(ID);
        return true;
    }
    if (!canConfirm())
        return false;
    if (!CheckRest()) {
        LoadGoods(MatID);
        ShowMessageDlg(waybillText("WMatChange"), mdkWarning, mdbOk);
        return false;
    }
    try {
        WritePosition();
    } catch (const std::exception &error) {
        ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
        return false;
    }
    if (modalResult == mrOk)
        return true;
    afterSave();
    return false;
}

bool TfrmEditPositionAcc::CheckRest()
{
    if (!chbRsv->isChecked())
        return true;
    return m_tmpIds.CheckRest(MatID, WID, mdRsv);
}

void TfrmEditPositionAcc::WritePosition()
{
    const int posId = ID != 0 ? ID : m_doc.NextPosID();
    const QList<ChosenBatch> chosen = chbRsv->isChecked() ? mdRsv : QList<ChosenBatch>{};
    const QList<BatchTurn> turns = m_tmpIds.savePosition(ID, posId, MatID, currentWarehouse(), chosen);
    writeRow(posId);
    AfterPostPos();
    BatchTurnTable::replaceTurnsOf(m_doc.mdWMatTurn, posId, turns);
    m_doc.mdDet.locate(QStringLiteral("posid"), {posId});
    emit PositionWritten(posId);
    if (Profile().WBOutCheckDC) {
        const int cardId = discountFromCard() ? edCard->GetID() : 0;
        emit WMDCRefresh({posId, cardId, RoundToDigits(-2, Summary.posTotal * Rate)});
    }
}

void TfrmEditPositionAcc::writeRow(int posId)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    DocPos pos;
    if (ID != 0 && positions.locate(QStringLiteral("posid"), {ID})) {
        pos = DocPosTable::read(positions);
        positions.edit();
    } else {
        pos.posid = posId;
        positions.append();
    }
    const bool reserved = chbRsv->isChecked();
    const double discount = chbDiscount->isChecked() ? typedDiscount().value_or(0) : 0;
    pos.status = reserved ? 1 : 0;
    pos.postype = ptGoods;
    pos.matid = MatID;
    pos.matname = MatName;
    pos.artikul = Artikul;
    pos.barcode = edFindMat->values().barcode;
    pos.wid = currentWarehouse();
    pos.whname = cbWHouse->currentText();
    pos.amount = RoundToDigits(m_amountDigits, typedAmount());
    pos.price = Summary.finalPrice;
    pos.msrname = MsrName;
    pos.producer = cbProducer->currentText();
    pos.gtd = edGTD->text();
    pos.certnum = edCertNum->text();
    pos.certdate = edCertDate->date().isValid() ? QDateTime(edCertDate->date(), QTime()) : QDateTime();
    const bool warranty = OwnerKind == okWaybillOut && chbWarranty->isChecked();
    pos.warrantyperiod = warranty ? std::optional<int>(edWPeriod->value()) : std::nullopt;
    pos.warrantyperiodtype = warranty ? std::optional<int>(cbWPeriodType->currentIndex()) : std::nullopt;
    pos.onvalue = Rate;
    pos.nds = VATRate;
    pos.ptypeid = lcbPriceTypes->currentIndex() >= 0 ? std::optional<int>(lcbPriceTypes->currentData().toInt())
                                                     : std::nullopt;
    pos.discount = discount;
    const bool fromCard = discountFromCard();
    pos.cardid = fromCard ? std::optional<int>(edCard->GetID()) : std::nullopt;
    pos.holder = fromCard ? edCard->DiscCard().values().name : QString();
    pos.cardnum = fromCard ? edCard->DiscCard().values().num : QString();
    // A full discount leaves nothing to derive the price before it from.
    pos.fullprice = FullPrice(Summary.finalPrice, discount, Summary.priceWithVAT);
    pos.sn = reserved ? edSN->text() : QString();
    pos.currid = CurrID;
    pos.currname = CurrName;
    DocPosTable::write(positions, pos);
    writeTaxes(positions);
    positions.post();
}

void TfrmEditPositionAcc::writeTaxes(TDataSet &row)
{
    for (const PositionTax &tax : std::as_const(Summary.taxes)) {
        if (TField *rate = row.findField(DocPosTable::taxRateField(tax.taxID)))
            rate->setValue(tax.rate);
        if (TField *sum = row.findField(DocPosTable::taxSumField(tax.taxID)))
            sum->setValue(tax.sum);
    }
}

void TfrmEditPositionAcc::afterSave()
{
    if (ID != 0) {
        mdRsv.clear();
        edSN->clear();
        setid(ID);
        Modified = false;
        return;
    }
    startNextPosition();
}

void TfrmEditPositionAcc::startNextPosition()
{
    {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetID(0);
    }
    {
        const QSignalBlocker keepCard(edCard);
        edCard->SetID(0);
    }
    showHolder();
    MatID = 0;
    MatName.clear();
    PurchaseStats = {};
    LocalRest = 0;
    stRemain->setText(QStringLiteral("0"));
    stRsv->setText(QStringLiteral("0"));
    for (QLabel *price : {stMinPrice, stMaxPrice, stAvgPrice})
        price->clear();
    setid(0);
    edFindMat->setFocus();
}

void TfrmEditPositionAcc::finishPendingClose()
{
    if (!m_pendingClose || Busy)
        return;
    runReporting(this, [this] {
        int result = *std::exchange(m_pendingClose, std::nullopt);
        if (FormCloseQuery(result))
            done(result);
    });
}

void TfrmEditPositionAcc::done(int modalResult)
{
    saveSettings();
    TBaseDlg::done(modalResult);
}

void TfrmEditPositionAcc::setAmountByProgram(double amount)
{
    {
        const QSignalBlocker keep(edAmount);
        edAmount->setValue(amount);
    }
    Modified = true;
    CalcSummary();
}

void TfrmEditPositionAcc::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    if (OwnerKind != okWaybillOut) {
        panWarranty->hide();
        panWarranty->setProperty("Tag", -1);
    }
    if (!edAmount->isEnabled())
        edPrice->setFocus();
    requestActionUpdate();
}

void TfrmEditPositionAcc::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEnter(*event)) {
        QWidget *focused = focusWidget();
        QWidget *next = nullptr;
        if (focused && edFindMat->isAncestorOf(focused))
            next = edAmount;
        else if (focused == edAmount)
            next = edPrice;
        else if (focused == edPrice)
            next = btnOK;
        else if (focused == rbtDiscCard && edCard->isEnabled())
            next = edCard;
        if (next) {
            next->setFocus();
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}
