#include "documents/editors/EditPosition.h"

#include "common/CountryRules.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/DeferredCall.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/StoredPosition.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPosition");
const QString SearchSettingsKey = SettingsKey + QStringLiteral("\\Find");
// The incoming waybill's document settings hold the default amount and the zero-price switch.
constexpr int WaybillInDocType = 1;
constexpr int TextLimit = 255;
// Pictures of the program's list.
constexpr int AddFromListImage = 26;
constexpr int ShowHiddenImage = 104;
// The warehouse list's view as a picker.
constexpr int WarehouseViewType = 7;
constexpr int GoodsViewType = 6;

// Drops the minus key in the price and VAT edits: none of them takes a negative value.
class NoMinusFilter : public QObject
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

// The producer edit, which reads its list on the first drop-down.
class ProducerCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    void showPopup() override
    {
        if (beforePopup)
            runReporting(this, beforePopup);
        QComboBox::showPopup();
    }
};

} // namespace

TfrmEditPosition::TfrmEditPosition(QWidget *parent) : TBaseDlg(parent), m_amountDigits(Profile().MatPrecision)
{
    setObjectName(QStringLiteral("frmEditPosition"));
    FormStorage.IniSection = QStringLiteral("frmEditPosition");
    FormStorage.Active = true;
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMat();
    buildPrice();
    buildSN();
    buildPriceInterval();
    buildAddProps();
    buildSummary();
    for (QFrame *panel : {panMat, panPrice, panSN, panPriceInterval, PanAddProps, panSummary})
        layout->addWidget(panel);
    layout->addStretch();
    buildActions();
    connectInputs();
    resize(560, 440);
    restoreSettings();
    restorePanelVisibility(SettingsKey, optionalPanels());
    SetCaptions();
    openWarehouses();
}

TfrmEditPosition::~TfrmEditPosition() = default;

void TfrmEditPosition::buildMat()
{
    panMat = newPanel(panMain, "panMat");
    panMat->setProperty("Tag", 1);
    auto *grid = gridOf(panMat);
    edMat = named(new TvtMatSearchEdit(panMat), "edMat");
    edMat->setAllowZeroRest(true);
    edMat->setLoadNDS(true);
    edMat->setLoadTaxes(true);
    edMat->SetRemoteServer(&Connection());
    edMat->setMinimumHeight(edMat->height());
    lWHouse = newLabel(panMat, "lWHouse");
    cbWHouse = named(new QComboBox(panMat), "cbWHouse");
    cbWHouse->setProperty("Tag", 0);
    sbAddWHouse = named(new QToolButton(panMat), "sbAddWHouse");
    edMatRB = named(new QGroupBox(panMat), "edMatRB");
    new QGridLayout(edMatRB);
    m_searchFields = new QButtonGroup(edMatRB);
    cbReuseModal = named(new QCheckBox(panMat), "cbReuseModal");
    btnSetPanels = named(new QToolButton(panMat), "btnSetPanels");
    grid->addWidget(edMat, 0, 0, 1, 5);
    grid->addWidget(edMatRB, 1, 0, 1, 5);
    grid->addWidget(lWHouse, 2, 0);
    grid->addWidget(cbWHouse, 2, 1, 1, 2);
    grid->addWidget(sbAddWHouse, 2, 3);
    grid->addWidget(btnSetPanels, 2, 4);
    grid->addWidget(cbReuseModal, 3, 1, 1, 4);
    auto *windows = new QHBoxLayout;
    btnInfo = named(new QToolButton(panMat), "btnInfo");
    btnMove = named(new QToolButton(panMat), "btnMove");
    btnRsv = named(new QToolButton(panMat), "btnRsv");
    btnMC = named(new QToolButton(panMat), "btnMC");
    btnOrder = named(new QToolButton(panMat), "btnOrder");
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC, btnOrder}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, 4, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    lWHouse->setBuddy(cbWHouse);
}

void TfrmEditPosition::buildPrice()
{
    panPrice = newPanel(panMain, "panPrice");
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
    lAmount = newLabel(panPrice, "lAmount");
    edAmount = newNumberEdit(panPrice, "edAmount", -m_amountDigits);
    stMeasureName = newLabel(panPrice, "stMeasureName");
    lPrice = newLabel(panPrice, "lPrice");
    edPrice = newNumberEdit(panPrice, "edPrice", -PriceDecimals);
    stCurrShortName = newLabel(panPrice, "stCurrShortName");
    lPriceNoNDS = newLabel(panPrice, "lPriceNoNDS");
    edPriceNoNDS = newNumberEdit(panPrice, "edPriceNoNDS", -PriceDecimals);
    stCurrShortNameOutNDS = newLabel(panPrice, "stCurrShortNameOutNDS");
    btnShowNDS = named(new QToolButton(panPrice), "btnShowNDS");
    btnShowNDS->setCheckable(true);
    btnShowNDS->setIcon(ProgramIcon(ShowHiddenImage));
    lNDSRate = newLabel(panPrice, "lNDSRate");
    edNDS = newNumberEdit(panPrice, "edNDS", -PriceDecimals);
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    lRemainAll = newLabel(panPrice, "lRemainAll");
    stRemainAll = newLabel(panPrice, "stRemainAll");
    lRsv = newLabel(panPrice, "lRsv");
    stRsv = newLabel(panPrice, "stRsv");
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(stMeasureName, 0, 2);
    grid->addWidget(lPrice, 1, 0);
    grid->addWidget(edPrice, 1, 1);
    grid->addWidget(stCurrShortName, 1, 2);
    grid->addWidget(btnShowNDS, 1, 3);
    grid->addWidget(lNDSRate, 1, 4);
    grid->addWidget(edNDS, 1, 5);
    grid->addWidget(lPriceNoNDS, 2, 0);
    grid->addWidget(edPriceNoNDS, 2, 1);
    grid->addWidget(stCurrShortNameOutNDS, 2, 2);
    auto *stock = new QHBoxLayout;
    stock->setSpacing(4);
    for (const auto &[label, figure] : {std::pair{lRemain, stRemain}, {lRsv, stRsv}, {lRemainAll, stRemainAll}}) {
        stock->addWidget(label);
        stock->addWidget(figure);
        stock->addSpacing(16);
    }
    stock->addStretch();
    grid->addLayout(stock, 3, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    lAmount->setBuddy(edAmount);
    lPrice->setBuddy(edPrice);
    lPriceNoNDS->setBuddy(edPriceNoNDS);
    lNDSRate->setBuddy(edNDS);
    auto *noMinus = new NoMinusFilter(this);
    for (TdnCalcEdit *edit : {edPrice, edPriceNoNDS, edNDS})
        edit->installEventFilter(noMinus);
}

void TfrmEditPosition::buildSN()
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    edSN->setMaxLength(TextLimit);
    btnSN = named(new QToolButton(panSN), "btnSN");
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    grid->addWidget(btnSN, 0, 2);
    grid->setColumnStretch(1, 1);
    lSN->setBuddy(edSN);
}

void TfrmEditPosition::buildPriceInterval()
{
    panPriceInterval = newPanel(panMain, "panPriceInterval");
    auto *row = new QHBoxLayout(panPriceInterval);
    row->setContentsMargins(6, 3, 6, 3);
    sbShowPriceIn = named(new QToolButton(panPriceInterval), "sbShowPriceIn");
    sbShowPriceIn->setCheckable(true);
    sbShowPriceIn->setChecked(true);
    sbShowPriceIn->setIcon(ProgramIcon(ShowHiddenImage));
    lPriceInterval = newLabel(panPriceInterval, "lPriceInterval");
    panPriceIn = named(new QFrame(panPriceInterval), "panPriceIn");
    auto *prices = new QHBoxLayout(panPriceIn);
    prices->setContentsMargins(0, 0, 0, 0);
    lMinPrice = newLabel(panPriceIn, "lMinPrice");
    stMinPrice = newLabel(panPriceIn, "stMinPrice");
    lMaxPrice = newLabel(panPriceIn, "lMaxPrice");
    stMaxPrice = newLabel(panPriceIn, "stMaxPrice");
    lAvgPrice = newLabel(panPriceIn, "lAvgPrice");
    stAvgPrice = newLabel(panPriceIn, "stAvgPrice");
    for (QLabel *label : {lMinPrice, stMinPrice, lMaxPrice, stMaxPrice, lAvgPrice, stAvgPrice})
        prices->addWidget(label);
    prices->addStretch();
    row->addWidget(sbShowPriceIn);
    row->addWidget(lPriceInterval);
    row->addWidget(panPriceIn, 1);
}

void TfrmEditPosition::buildAddProps()
{
    auto *producers = new ProducerCombo;
    producers->beforePopup = [this] { GetProducers(); };
    std::tie(PanAddProps, lProducer, cbProducer, lGTD, edGTD, lCertNum, edCertNum, lCertDate, edCertDate) =
        newAddPropsPanel(panMain, producers);
}

void TfrmEditPosition::buildSummary()
{
    std::tie(panSummary, lAmountEx, stAmountEx, lSummWONDS, stSumm, lNDS, stSummNDS, lSummWithNDS, stSummWithNDS) =
        newSummaryPanel(panMain);
}

void TfrmEditPosition::buildActions()
{
    const auto newAction = [this](const char *name, const std::function<void()> &work) {
        auto *action = named(new QAction(this), name);
        connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
        addAction(action);
        return action;
    };
    aAddWHouse = newAction("aAddWHouse", [this] {
        cbWHouse->setFocus();
        ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate, currentWarehouse(),
                     0);
    });
    aSN = newAction("aSN", [this] { aSNExecute(); });
    aShowNDS = newAction("aShowNDS", [this] { requestActionUpdate(); });
    aSetPanels = newAction("aSetPanels", [this] { aSetPanelsExecute(); });
    aMC = newAction("aMC", [this] {
        if (edMat->GetID() > 0)
            ShowReadOnlyByClass(QStringLiteral("TfrmMCList"), {}, edMat->GetID(), OnDate, &Connection());
    });
    aMC->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    aOrder = newAction("aOrder", [this] {
        ShowModalByClass(*this, dialogClassOf(QStringLiteral("TfrmEditOrderTmp")), {}, 0, 0, 0);
    });
    aOrder->setShortcut(QKeySequence(Qt::Key_F5));
    SetActionProgramImage(aAddWHouse, AddFromListImage);
    aSN->setText(QStringLiteral("…"));
    aSetPanels->setText(QStringLiteral("☰"));
    sbAddWHouse->setDefaultAction(aAddWHouse);
    btnSN->setDefaultAction(aSN);
    btnSetPanels->setDefaultAction(aSetPanels);
    btnMC->setDefaultAction(aMC);
    btnOrder->setDefaultAction(aOrder);
    const auto onClick = [this](QToolButton *button, const std::function<void()> &open) {
        connect(button, &QToolButton::clicked, this, [this, open] {
            runReporting(this, [this, open] {
                if (edMat->GetID() > 0)
                    open();
            });
        });
    };
    onClick(btnInfo, [this] {
        ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), edMat->GetID(),
                            OnDate, &Connection());
    });
    onClick(btnMove,
            [this] { ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), edMat->GetID(), 0, OnDate, &Connection()); });
    onClick(btnRsv,
            [this] { ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), edMat->GetID(), 0, OnDate, &Connection()); });
}

void TfrmEditPosition::connectInputs()
{
    const auto onChange = [this](auto *sender, auto signal, const std::function<void()> &work) {
        connect(sender, signal, this, [this, work] { runReporting(this, work); });
    };
    onChange(edMat, &TvtSearchEdit::OnChange, [this] { edMatChange(); });
    onChange(edMat, &TvtSearchEdit::OnRefButtonClick, [this] {
        edMat->setFocus();
        ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edMat->GetID(), 0);
    });
    onChange(edMat, &TvtSearchEdit::OnTypeChanged, [this] {
        if (QAbstractButton *field = m_searchFields->button(edMat->SearchIndex()))
            field->setChecked(true);
        requestActionUpdate();
    });
    onChange(m_searchFields, &QButtonGroup::idClicked, [this] { edMat->SetSearchIndex(m_searchFields->checkedId()); });
    onChange(edMat, &TvtMatSearchEdit::OnWeightChanged, [this] { edAmount->setValue(edMat->Weight()); });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { Modified = true; });
    onChange(cbWHouse, &QComboBox::activated, [this] { cbWHouse->setProperty("Tag", 1); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(edPrice, &QLineEdit::textChanged, [this] { edPriceChange(); });
    onChange(edPriceNoNDS, &QLineEdit::textChanged, [this] { edPriceNoNDSChange(); });
    onChange(edNDS, &QLineEdit::textChanged, [this] { edNDSChange(); });
    for (TdnCalcEdit *edit : {edPrice, edPriceNoNDS})
        onChange(edit, &QLineEdit::editingFinished, [edit] {
            if (edit->Value() < 0)
                edit->setValue(0);
        });
    onChange(edSN, &QLineEdit::textChanged, [this] {
        SNEachUnit = false;
        Modified = true;
    });
    onChange(edSN, &QLineEdit::textEdited, [this] {
        Serials = edSN->text().split(u';', Qt::SkipEmptyParts);
        for (QString &serial : Serials)
            serial = serial.trimmed();
    });
    for (QLineEdit *edit : {edGTD, edCertNum, static_cast<QLineEdit *>(edCertDate)})
        onChange(edit, &QLineEdit::textEdited, [this] { Modified = true; });
    onChange(cbProducer, &QComboBox::editTextChanged, [this] { Modified = true; });
    onChange(cbReuseModal, &QCheckBox::clicked, [this] { edMat->setFocus(); });
    onChange(sbShowPriceIn, &QToolButton::toggled, [this] { panPriceIn->setVisible(sbShowPriceIn->isChecked()); });
    connect(btnShowNDS, &QToolButton::toggled, this, [this] {
        aShowNDS->setChecked(btnShowNDS->isChecked());
        requestActionUpdate();
    });
}

QList<QFrame *> TfrmEditPosition::optionalPanels() const
{
    return {panSN, panPriceInterval, PanAddProps, panSummary};
}

void TfrmEditPosition::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const auto &[label, key] : std::initializer_list<std::pair<QLabel *, const char *>>{
             {lWHouse, "WHouse"}, {lAmount, "Amount"}, {lAmountEx, "Amount"}, {lMinPrice, "MinPrice"},
             {lMaxPrice, "MaxPrice"}, {lAvgPrice, "AvgPrice"}, {lPriceInterval, "InPriceInterval"},
             {lPriceNoNDS, "PriceWONDS"}, {lRsv, "Rsv"}, {lRemainAll, "RemainAll"}, {lRemain, "WBInRemain"},
             {lSN, "SNs"}, {lGTD, "GTD"}, {lCertNum, "CertNum"}, {lCertDate, "CertDate"}, {lProducer, "Producer"}})
        label->setText(labelText(key));
    lSummWithNDS->setText(waybillText("Summ") + u' ' + labelText("withNDS"));
    lNDSRate->setText(text("fmMaterials", "NDSRate") + u':');
    btnSetPanels->setToolTip(waybillText("SetPanels"));
    aSetPanels->setToolTip(waybillText("SetPanels"));
    sbShowPriceIn->setToolTip(waybillText("ShowPriceIn"));
    edMat->setToolTip(waybillText("MatAdd"));
    sbAddWHouse->setToolTip(waybillText("WHouseRef"));
    btnShowNDS->setToolTip(waybillText("ShowNDS"));
    btnRsv->setText(waybillText("RsvInfo"));
    btnMove->setText(waybillText("MoveInfo"));
    btnInfo->setText(waybillText("MatInfo"));
    aMC->setText(waybillText("MCList"));
    aOrder->setText(text("fmOrders", "ToOrder"));
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC, btnOrder})
        button->setToolTip(button->text());
    edMatRB->setTitle(text("Common", "FindParams"));
    // The goods edit's name field goes by the short caption here.
    QStringList searchNames = edMat->SearchNames();
    if (!searchNames.isEmpty()) {
        searchNames.first() = text("fmInventory", "NameShort") + QStringLiteral(";name");
        edMat->setSearchNames(searchNames);
    }
    fillSearchFields();
    cbReuseModal->setText(waybillText("ReuseModalCap"));
    cbReuseModal->setToolTip(waybillText("ReuseModalHint"));
    aSN->setToolTip(waybillText("SNs"));
    // Customs and certificate data exist only where the accounting rules know them.
    const AccRulesCode rules = CountryRules()->GetAccRules();
    const bool certificates = rules == arcRussia || rules == arcUkraine;
    for (QWidget *control : std::initializer_list<QWidget *>{lGTD, edGTD, lCertNum, edCertNum, lCertDate, edCertDate})
        control->setVisible(certificates);
    SetCurrID(CurrID);
}

void TfrmEditPosition::fillSearchFields()
{
    qDeleteAll(m_searchFields->buttons());
    auto *columns = static_cast<QGridLayout *>(edMatRB->layout());
    const QStringList &fields = edMat->SearchNames();
    for (int index = 0; index < fields.size(); ++index) {
        auto *field = new QRadioButton(fields.at(index).section(u';', 0, 0), edMatRB);
        field->setObjectName(QStringLiteral("edMatRB%1").arg(index));
        m_searchFields->addButton(field, index);
        columns->addWidget(field, index / 3, index % 3);
    }
    if (QAbstractButton *current = m_searchFields->button(edMat->SearchIndex()))
        current->setChecked(true);
}

void TfrmEditPosition::SetDocType(int docType)
{
    DocType = docType;
    QList<QFrame *> forced;
    if (IsAgreementDoc(docType))
        forced = {panSN, PanAddProps};
    else if (docType == idtTaxedInvoice)
        forced = {panSN};
    // Tag -1: the panel is neither offered nor its forced state kept for the next run.
    for (QFrame *panel : forced) {
        panel->hide();
        panel->setProperty("Tag", -1);
    }
}

void TfrmEditPosition::SetMode(int mode)
{
    Mode = mode;
}

void TfrmEditPosition::SetWID(int wid)
{
    WID = wid;
    selectWarehouse(wid);
}

void TfrmEditPosition::SetLocked(bool value)
{
    Locked = value;
    if (value) {
        for (QWidget *control : std::initializer_list<QWidget *>{edMat, edAmount, cbWHouse, sbAddWHouse, lWHouse})
            control->setEnabled(false);
    }
}

void TfrmEditPosition::SetByOrder(bool value)
{
    ByOrder = value;
    if (value) {
        edMat->setEnabled(false);
        edAmount->setEnabled(false);
    }
}

void TfrmEditPosition::SetCurrID(int currId)
{
    CurrID = currId;
    const bool isBase = CurrID == 0 || CurrID == Profile().BaseCurrID;
    if (isBase) {
        lPrice->setText(labelText("PriceWithNDS"));
        lSummWONDS->setText(waybillText("Summ") + u' ' + labelText("outNDS"));
    } else {
        lPrice->setText(labelText("Price"));
        lSummWONDS->setText(labelText("Summ"));
        // A price in another currency carries no VAT split: once off, these stay off.
        for (QWidget *vatPart : std::initializer_list<QWidget *>{lPriceNoNDS, edPriceNoNDS, lNDS, stSummNDS,
                                                                 lSummWithNDS, stSummWithNDS, lNDSRate, edNDS})
            vatPart->setEnabled(false);
        setColor(*stCurrShortNameOutNDS, Qt::gray);
    }
    showVatCaption();
    CalcSummary();
}

void TfrmEditPosition::showVatCaption()
{
    const bool isBase = CurrID == 0 || CurrID == Profile().BaseCurrID;
    lNDS->setText(isBase ? waybillText("NDS") + u' ' + QLocale().toString(NDS) + QStringLiteral("%:")
                         : labelText("NDS"));
}

void TfrmEditPosition::SetCurrName(const QString &name)
{
    CurrName = name;
    for (QLabel *label : {stCurrShortName, stCurrShortNameOutNDS})
        label->setText(name);
    CalcSummary();
}

void TfrmEditPosition::openWarehouses()
{
    fillWarehouses(*cbWHouse, Connection());
}

void TfrmEditPosition::selectWarehouse(int wid)
{
    selectByData(*cbWHouse, wid);
}

int TfrmEditPosition::currentWarehouse() const
{
    return cbWHouse->currentData().toInt();
}

void TfrmEditPosition::setid(int id)
{
    Loaded = false;
    NDS = NDSPayer ? Profile().NDS : 0;
    m_storedPrices = {};
    if (id != 0 && isServerMode()) {
        loadStoredPosition(id);
    } else if (id != 0) {
        loadRow(id);
    } else {
        ID = 0;
        edMat->SetID(0);
        const QSignalBlocker keepSerials(edSN);
        edSN->clear();
        Serials.clear();
        edAmount->setValue(Profile().docSettings(WaybillInDocType).DefAmount);
        edPrice->setValue(0);
    }
    m_caption = waybillText(id == 0 ? "PosAdd" : "PosEdit");
    {
        const QSignalBlocker keep(edNDS);
        edNDS->setValue(NDS);
    }
    edPriceChange();
    showTitle();
    SNEachUnit = false;
    Loaded = true;
    Modified = false;
    requestActionUpdate();
}

void TfrmEditPosition::loadRow(int id)
{
    if (!PosTable || !PosTable->mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    ID = id;
    const DocPos row = DocPosTable::read(PosTable->mdDet);
    const TField *amount = PosTable->mdDet.fieldByName(u"amount");
    const TField *price = PosTable->mdDet.fieldByName(u"price");
    const bool amountIsNull = amount->isNull();
    const bool priceIsNull = price->isNull();
    edMat->SetID(row.matid);
    selectWarehouse(row.wid);
    NDS = row.nds;
    if (amountIsNull)
        edAmount->clear();
    else
        edAmount->setValue(row.amount);
    m_storedPrices = {row.price, row.fullprice};
    if (priceIsNull)
        edPrice->clear();
    else
        edPrice->setValue(ShownPurchasePrice(m_storedPrices, hasServiceSpread()));
    cbProducer->setEditText(row.producer);
    edGTD->setText(row.gtd);
    edCertNum->setText(row.certnum);
    edCertDate->setDate(row.certdate.date());
    if (serialGoods() && !row.sn.isEmpty()) {
        Serials = row.sn.split(u';', Qt::SkipEmptyParts);
        for (QString &serial : Serials)
            serial = serial.trimmed();
        edSN->setText(row.sn);
    }
}

void TfrmEditPosition::loadStoredPosition(int id)
{
    ID = id;
    const StoredPosition pos = ReadStoredPosition(Connection(), id);
    SetCurrID(pos.currid);
    OnValue = pos.onvalue != 0 ? pos.onvalue : 1;
    edMat->SetID(pos.matid);
    selectWarehouse(pos.wid);
    NDS = pos.nds;
    if (pos.amount)
        edAmount->setValue(*pos.amount);
    else
        edAmount->clear();
    OldAmount = pos.amount.value_or(0);
    cbProducer->setEditText(pos.producer);
    edGTD->setText(pos.gtd);
    edCertNum->setText(pos.certnum);
    edCertDate->setDate(pos.certdate);
    SetOnDate(pos.ondate);
    WBillID = pos.wbillid;
    KAID = pos.kaid;
    {
        const QSignalBlocker keep(edSN);
        Serials = pos.serialno.isEmpty() ? QStringList() : QStringList{pos.serialno};
        edSN->setText(pos.serialno);
    }
    if (pos.price)
        edPrice->setValue(*pos.price);
    else
        edPrice->clear();
    SetCurrShortName(pos.shortname);
    SetCurrName(pos.shortname);
    const StoredPosSums stored = PositionSums(OldAmount, pos.price.value_or(0), OnValue, NDS);
    OldSumWithNDS = stored.withNDS;
    OldSumCurr = stored.inCurrency;
    // What came in stays: the goods, where they went and their serial number.
    for (QWidget *control : std::initializer_list<QWidget *>{edMat, cbWHouse, lWHouse, sbAddWHouse, edSN})
        control->setEnabled(false);
    aAddWHouse->setEnabled(false);
    if (serialGoods())
        lAmount->setEnabled(false);
}

void TfrmEditPosition::showTitle()
{
    const QString goods = edMat->GetID() > 0 ? edMat->values().name : QString();
    setWindowTitle(goods.isEmpty() ? m_caption : m_caption + QStringLiteral(": ") + goods);
}

void TfrmEditPosition::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcWarehouse:
            openWarehouses();
            selectWarehouse(wParam);
            cbWHouse->setProperty("Tag", 1);
            break;
        case rcGoods:
        case rcGoodsPicked:
            edMat->SetID(wParam);
            break;
        default:
            break;
        }
    });
}

bool TfrmEditPosition::serialGoods() const
{
    return edMat->GetID() > 0 && edMat->values().serials;
}

bool TfrmEditPosition::hasServiceSpread() const
{
    return PosTable && PosTable->mdDet.findField(QStringLiteral("svctoprice"));
}

void TfrmEditPosition::edMatChange()
{
    showTitle();
    edAmount->setDecimalPlaces(serialGoods() ? 0 : -m_amountDigits);
    if (!serialGoods()) {
        const QSignalBlocker keep(edSN);
        edSN->clear();
        Serials.clear();
    }
    Modified = true;
    if (edMat->GetID() <= 0) {
        Stats = {};
        requestActionUpdate();
        return;
    }
    showGoodsFigures();
    edNDS->setValue(NDSPayer ? edMat->values().nds : 0);
    GetPrice(Stats.AvgPrice);
    stMeasureName->setText(edMat->values().msrname);
    cbProducer->setEditText(edMat->values().producer);
    chooseWarehouse();
    CalcSummary();
    const bool scannedNow = isVisible() && cbReuseModal->isVisible() && cbReuseModal->isChecked() && !edMat->SettingID;
    if (scannedNow)
        callLater(this, [this] { runReporting(this, [this] { scanned(); }); });
}

void TfrmEditPosition::showGoodsFigures()
{
    Stats = {};
    if (!Profile().ShowPrices) {
        for (QLabel *price : {stMinPrice, stMaxPrice, stAvgPrice})
            price->setText(text("Common", "NA"));
        return;
    }
    GetMatPrices(Connection(), edMat->GetID(), Stats);
    const double rate = OnValue > 0 ? OnValue : 1;
    stMinPrice->setText(priceText(Stats.MinPrice / rate));
    stMaxPrice->setText(priceText(Stats.MaxPrice / rate));
    stAvgPrice->setText(priceText(Stats.AvgPrice / rate));
    // What is in stock, what of it is reserved, and what is free: three figures.
    const QString &format = CurrentDisplayFormats().AmountFormat;
    stRemain->setText(formatNumber(RoundToDigits(m_amountDigits, Stats.Remain), format));
    stRsv->setText(formatNumber(RoundToDigits(m_amountDigits, Stats.Reserved), format));
    stRemainAll->setText(formatNumber(RoundToDigits(m_amountDigits, Stats.Remain - Stats.Reserved), format));
}

void TfrmEditPosition::chooseWarehouse()
{
    WarehouseChoice choice{WID, cbWHouse->property("Tag").toInt() == 1, ID == 0, 0, currentWarehouse()};
    // The goods' own warehouse is read only when it may count.
    if (choice.presetWid <= 0 && !choice.chosenByUser && choice.isNewPosition)
        choice.goodsWid = goodsWarehouse();
    const int wid = IncomingWarehouse(choice);
    if (cbWHouse->findData(wid) < 0)
        openWarehouses();
    selectWarehouse(wid);
}

int TfrmEditPosition::goodsWarehouse() const
{
    const std::unique_ptr<TdnClientDataSet> goods =
        OpenProvider(Connection(), QStringLiteral("pMaterials_Get"), {{QStringLiteral("matid"), edMat->GetID()}});
    return goods->isEmpty() ? 0 : goods->fieldByName(u"wid")->asInteger();
}

void TfrmEditPosition::GetPrice(double basePrice)
{
    if (!Profile().WBInAutoPrice)
        return;
    edPrice->setValue(GetDefPriceIn(Connection(), edMat->GetID(), CurrID, OnDate.date(), NDS, basePrice, OnValue));
}

void TfrmEditPosition::edPriceChange()
{
    if (!m_pricesFilling && edPriceNoNDS->isEnabled())
        fillOtherPrice(*edPrice, *edPriceNoNDS, [this](double price) { return RemovePercent(price, NDS); });
    CalcSummary();
    Modified = true;
}

void TfrmEditPosition::edPriceNoNDSChange()
{
    if (!m_pricesFilling)
        fillOtherPrice(*edPriceNoNDS, *edPrice, [this](double price) { return AddPercent(price, NDS); });
}

void TfrmEditPosition::fillOtherPrice(const TdnCalcEdit &from, TdnCalcEdit &to,
                                      const std::function<double(double)> &convert)
{
    m_pricesFilling = true;
    const auto filled = qScopeGuard([this] { m_pricesFilling = false; });
    const bool empty = from.text().trimmed().isEmpty();
    const std::optional<double> price = numberIn(from);
    // A supplier order may leave its price open; elsewhere no price is 0.
    if (empty && DocType != idtSupplierOrder)
        to.setValue(0);
    else if (empty || !price)
        to.clear();
    else
        to.setValue(RoundToDigits(PriceDecimals, convert(*price)));
}

void TfrmEditPosition::edNDSChange()
{
    if (Loaded) {
        NDS = numberIn(*edNDS).value_or(0);
        showVatCaption();
    }
    Modified = true;
    CalcSummary();
}

void TfrmEditPosition::edAmountChange()
{
    CalcSummary();
    Modified = true;
    if (!serialGoods())
        return;
    const std::optional<double> amount = numberIn(*edAmount);
    Serials = amount ? SerialsForAmount(Serials, *amount) : QStringList();
    edSN->setText(JoinedSerials(Serials));
}

void TfrmEditPosition::CalcSummary()
{
    stAmountEx->setText(edAmount->text() + u' ' + stMeasureName->text());
    stAmountEx->setToolTip(stAmountEx->text());
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    const QList<QLabel *> sums{stSumm, stSummNDS, stSummWithNDS};
    for (QLabel *label : sums)
        label->clear();
    SumWONDS = 0;
    m_summary = {};
    if (amount && price) {
        PositionInput input;
        input.amount = *amount;
        input.price = *price;
        input.vatRate = NDS;
        input.baseCurrency = CurrID == 0 || CurrID == Profile().BaseCurrID;
        input.partner = PartnerKind(TaxMode);
        if (UseTaxes)
            input.taxes = goodsTaxesOf(*edMat);
        m_summary = ::CalcSummary(PositionPriceSettings{}, input);
        SumWONDS = m_summary.netSum;
        if (input.baseCurrency) {
            stSumm->setText(priceText(m_summary.netSum));
            stSummNDS->setText(priceText(m_summary.vat));
            stSummWithNDS->setText(priceText(m_summary.grossSum));
        } else {
            stSumm->setText(priceText(RoundToDigits(-2, *amount * *price)));
        }
    }
    for (QLabel *label : sums)
        label->setToolTip(label->text());
    requestActionUpdate();
}

void TfrmEditPosition::GetProducers()
{
    if (cbProducer->count() > 0)
        return;
    const QString typed = cbProducer->currentText();
    const std::unique_ptr<TdnClientDataSet> producers = OpenProvider(Connection(), QStringLiteral("p_Mat_GetProducers"));
    const QSignalBlocker keep(cbProducer);
    for (producers->first(); !producers->eof(); producers->next()) {
        const QString producer = producers->fieldByName(u"producer")->asString();
        if (!producer.isEmpty())
            cbProducer->addItem(producer);
    }
    cbProducer->setEditText(typed);
}

void TfrmEditPosition::aSNExecute()
{
    if (!serialGoods())
        return;
    if (!SNEachUnit
        && ShowMessageDlg(waybillText("SNForEachUnit"), mdkConfirmation, mdbYes | mdbNo, QStringLiteral("PosSNWarning"),
                          true)
               != mrYes)
        return;
    TfrmSerials serials(this);
    const int units = int(std::llround(numberIn(*edAmount).value_or(0)));
    for (int unit = 0; unit < units; ++unit)
        serials.appendSerial(unit + 1, Serials.value(unit));
    serials.mdSN->first();
    if (RunModal(serials) != mrOk)
        return;
    QStringList typed;
    for (serials.mdSN->first(); !serials.mdSN->eof(); serials.mdSN->next()) {
        const QString serial = serials.mdSN->fieldByName(u"SN")->asString().trimmed();
        if (!serial.isEmpty())
            typed.append(serial);
    }
    edAmount->setValue(typed.size());
    Serials = typed;
    {
        const QSignalBlocker keep(edSN);
        edSN->setText(JoinedSerials(Serials));
    }
    SNEachUnit = true;
    Modified = true;
}

void TfrmEditPosition::aSetPanelsExecute()
{
    choosePanels(this, {{waybillText("PanMat"), panMat}, {waybillText("PanPrice"), panPrice},
                        {waybillText("PanSN"), panSN}, {waybillText("PanPriceInterval"), panPriceInterval},
                        {waybillText("PanAddProps"), PanAddProps}, {waybillText("PanSummary"), panSummary}},
                 [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void TfrmEditPosition::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    savePanelVisibility(SettingsKey, optionalPanels());
    fitHeightToPanels(*this, *panMain);
}

std::optional<IncomingInput> TfrmEditPosition::typedInput() const
{
    const auto readable = [](const QLineEdit &edit) {
        return edit.text().trimmed().isEmpty() || numberIn(edit).has_value();
    };
    if (!readable(*edAmount) || !readable(*edPrice) || !readable(*edNDS))
        return std::nullopt;
    return IncomingInput{edMat->GetID(),
                         DocType,
                         numberIn(*edAmount).value_or(0),
                         numberIn(*edPrice).value_or(0),
                         NDS,
                         Profile().docSettings(WaybillInDocType).AllowZero,
                         edPrice->isEnabled()};
}

bool TfrmEditPosition::canConfirm() const
{
    const std::optional<IncomingInput> input = typedInput();
    return input && IsIncomingInputValid(*input);
}

// What is missing of the required inputs is drawn in the error look; a value
// that cannot be read leaves the looks as they are.
void TfrmEditPosition::showMissingInputs()
{
    const std::optional<IncomingInput> input = typedInput();
    if (!input)
        return;
    showMissing(edMat->editor(), input->matId <= 0);
    showMissing(edAmount, !IsIncomingAmountValid(*input));
    showMissing(edPrice, !IsIncomingPriceValid(*input));
}

void TfrmEditPosition::ActionListUpdate()
{
    if (ID != 0 && serialGoods()) {
        edMat->setEnabled(false);
        edAmount->setEnabled(false);
    }
    cbReuseModal->setVisible(edMat->isEnabled() && edMat->SearchIndex() == TvtMatSearchEdit::BarcodeField);
    const bool serialsWanted = serialGoods() && !isServerMode();
    for (QWidget *control : std::initializer_list<QWidget *>{lSN, edSN})
        control->setEnabled(serialsWanted);
    aSN->setEnabled(serialsWanted);
    lNDSRate->setVisible(btnShowNDS->isChecked());
    edNDS->setVisible(btnShowNDS->isChecked());
    panPriceIn->setVisible(sbShowPriceIn->isChecked());
    aOK->setEnabled(canConfirm() && Modified);
    aApply->setEnabled(aOK->isEnabled());
    showMissingInputs();
}

bool TfrmEditPosition::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    if (!canConfirm())
        return false;
    if (isServerMode())
        return saveStoredPosition(modalResult);
    try {
        WritePosition();
    } catch (const std::exception &error) {
        ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
        return false;
    }
    emit PositionsSaved();
    Modified = false;
    if (modalResult == mrOk)
        return true;
    if (ID == 0)
        startNextPosition();
    return false;
}

void TfrmEditPosition::WritePosition()
{
    if (!PosTable)
        throw std::logic_error("The position editor has no positions to write to.");
    const std::optional<double> amount = numberIn(*edAmount);
    const bool isNew = ID == 0;
    if (WritesRowPerSerial(serialGoods(), SNEachUnit, DocType, isNew)) {
        const int units = int(std::llround(amount.value_or(0)));
        for (int unit = 0; unit < units; ++unit)
            writeRow(true, 1, StoresSerials(DocType) ? Serials.value(unit) : QString());
        return;
    }
    writeRow(isNew, amount, serialGoods() ? edSN->text() : QString());
}

void TfrmEditPosition::writeRow(bool isNew, std::optional<double> amount, const QString &serial)
{
    TMemoryDataSet &rows = PosTable->mdDet;
    DocPos pos;
    if (!isNew && rows.locate(QStringLiteral("posid"), {ID})) {
        pos = DocPosTable::read(rows);
        rows.edit();
    } else {
        pos.posid = PosTable->NextPosID();
        rows.append();
    }
    // A row that fails half-written is dropped, so that the table stays as it was.
    auto undo = qScopeGuard([&rows] {
        if (rows.state() != TDataSetState::Browse)
            rows.cancel();
    });
    const TvtMatSearchEdit::Values &goods = edMat->values();
    const std::optional<double> entered = numberIn(*edPrice);
    const PurchasePrices prices = PricesToWrite(entered.value_or(0), hasServiceSpread(), isNew ? PurchasePrices{}
                                                                                              : m_storedPrices);
    pos.matid = goods.matid;
    pos.matname = goods.name;
    pos.artikul = goods.artikul;
    pos.barcode = goods.barcode;
    pos.msrname = goods.msrname;
    pos.wid = currentWarehouse();
    pos.whname = cbWHouse->currentText();
    pos.postype = ptGoods;
    pos.amount = amount.value_or(0);
    pos.price = prices.price;
    pos.fullprice = prices.fullprice;
    pos.currid = CurrID;
    pos.currname = CurrName;
    pos.nds = NDS;
    pos.onvalue = OnValue;
    pos.producer = cbProducer->currentText();
    pos.gtd = edGTD->text();
    pos.certnum = edCertNum->text();
    pos.certdate = edCertDate->date().isValid() ? QDateTime(edCertDate->date(), QTime()) : QDateTime();
    pos.sn = serial;
    DocPosTable::write(rows, pos);
    if (TField *country = rows.findField(QStringLiteral("country")))
        country->setValue(goods.country);
    if (!amount)
        rows.fieldByName(u"amount")->clear();
    if (!entered) {
        rows.fieldByName(u"price")->clear();
        rows.fieldByName(u"fullprice")->clear();
    }
    if (UseTaxes) {
        for (const PositionTax &tax : std::as_const(m_summary.taxes)) {
            if (TField *rate = rows.findField(DocPosTable::taxRateField(tax.taxID)))
                rate->setValue(tax.rate);
            if (TField *sum = rows.findField(DocPosTable::taxSumField(tax.taxID)))
                sum->setValue(tax.sum);
        }
    }
    rows.post();
    undo.dismiss();
    if (!isNew)
        m_storedPrices = prices;
    emit PositionWritten(pos.posid);
}

bool TfrmEditPosition::saveStoredPosition(int modalResult)
{
    try {
        const BusyCursor busy;
        if (!correctStoredPosition())
            return false;
    } catch (const std::exception &error) {
        ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
        return false;
    }
    Modified = false;
    return modalResult == mrOk;
}

bool TfrmEditPosition::correctStoredPosition()
{
    PositionCorrection correction;
    correction.posid = ID;
    correction.wbillid = WBillID;
    correction.amount = numberIn(*edAmount).value_or(0);
    correction.price = numberIn(*edPrice).value_or(0);
    correction.nds = NDS;
    correction.storedAmount = OldAmount;
    correction.storedSums = {OldSumWithNDS, OldSumCurr};
    correction.newSums = PositionSums(correction.amount, correction.price, OnValue, NDS);
    correction.producer = cbProducer->currentText();
    correction.certnum = edCertNum->text();
    correction.gtd = edGTD->text();
    correction.certdate = edCertDate->text().trimmed().isEmpty() ? QDate() : edCertDate->date();
    // Told before the question; the save checks again inside its transaction.
    const double free = ReadBatchFree(Connection(), ID);
    if (!AmountMayBecome(correction.amount, OldAmount, free)) {
        tellAmountTaken(SmallestAmount(OldAmount, free));
        return false;
    }
    if (!confirmRepricing(ReadRelatedPositions(Connection(), ID)))
        return false;
    const CorrectionOutcome outcome = WriteCorrection(Connection(), correction);
    if (outcome.smallestAmount) {
        tellAmountTaken(*outcome.smallestAmount);
        return false;
    }
    OldAmount = correction.amount;
    OldSumWithNDS = correction.newSums.withNDS;
    OldSumCurr = correction.newSums.inCurrency;
    afterCorrection(outcome.repricedKinds);
    return true;
}

bool TfrmEditPosition::confirmRepricing(const QList<RelatedPos> &related) const
{
    QStringList documents;
    for (const auto &[kind, key] : {std::pair{rdMovement, "DocsWBM"}, {rdWriteOff, "DocsWriteOff"},
                                    {rdReturnToSupplier, "DocsRetOut"}}) {
        if (const int count = GetUDocCount(related, kind); count > 0)
            documents.append(QString::number(count) + u' ' + waybillText(key));
    }
    if (documents.isEmpty())
        return true;
    return ShowMessageDlg(waybillText("DocsToRecalc").arg(documents.join(QStringLiteral(", "))), mdkConfirmation,
                          mdbYes | mdbNo)
           == mrYes;
}

void TfrmEditPosition::tellAmountTaken(double smallestAmount) const
{
    ShowMessageDlg(waybillText("WrongAmount").arg(QLocale().toString(RoundToDigits(m_amountDigits, smallestAmount))),
                   mdkError, mdbOk);
}

void TfrmEditPosition::afterCorrection(const QList<int> &repricedKinds)
{
    if (KAID > 0)
        DoRecalcKASaldo(Connection(), KAID, text("fmKAgent", "RecalcBallance"), true, OnDate);
    emit RecordSaved(ID, 0);
    RefreshFun(QStringLiteral("TfmWMat"), 0);
    for (const auto &[kind, className] : {std::pair{rdMovement, "TfmWaybillMov"}, {rdReturnToSupplier, "TfmWBReturnOut"},
                                          {rdWriteOff, "TfmWriteOff"}}) {
        if (repricedKinds.contains(kind))
            RefreshFun(QString::fromLatin1(className), 0);
    }
}

void TfrmEditPosition::startNextPosition()
{
    const QString producer = cbProducer->currentText();
    if (!producer.isEmpty() && cbProducer->findText(producer) < 0) {
        const QSignalBlocker keep(cbProducer);
        cbProducer->addItem(producer);
    }
    for (QLabel *figure : {stMinPrice, stMaxPrice, stAvgPrice, stRemain, stRsv, stRemainAll})
        figure->clear();
    setid(0);
    edMat->setFocus();
}

void TfrmEditPosition::scanned()
{
    // A scanned position goes through the same checks as a confirmed one;
    // one that fails them waits for the user to complete it.
    int result = mrYes;
    if (FormCloseQuery(result))
        done(result);
    else if (edMat->GetID() > 0)
        edPrice->setFocus();
}

void TfrmEditPosition::restoreSettings()
{
    const SettingsStore store(SettingsScope::User);
    const QVariant priceVisible = store.value(SettingsKey, QStringLiteral("PriceVis"));
    if (priceVisible.isValid())
        sbShowPriceIn->setChecked(priceVisible.toInt() == 1);
    panPriceIn->setVisible(sbShowPriceIn->isChecked());
    btnShowNDS->setChecked(store.value(SettingsKey, QStringLiteral("ShowNDS")).toInt() == 1);
    cbReuseModal->setChecked(store.value(SettingsKey, QStringLiteral("ReuseModal")).toInt() == 1);
    edMat->LoadFromRegistry(SearchSettingsKey);
}

void TfrmEditPosition::saveSettings() const
{
    SettingsStore store(SettingsScope::User);
    store.setValue(SettingsKey, QStringLiteral("PriceVis"), sbShowPriceIn->isChecked() ? 1 : 0);
    store.setValue(SettingsKey, QStringLiteral("ShowNDS"), btnShowNDS->isChecked() ? 1 : 0);
    store.setValue(SettingsKey, QStringLiteral("ReuseModal"), cbReuseModal->isChecked() ? 1 : 0);
    store.sync();
    edMat->SaveToRegistry(SearchSettingsKey);
}

void TfrmEditPosition::done(int modalResult)
{
    saveSettings();
    TBaseDlg::done(modalResult);
}

void TfrmEditPosition::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The first show takes away the height of the panels the user hid.
    if (!m_panelsFitted) {
        fitHeightToPanels(*this, *panMain);
        m_panelsFitted = true;
    }
    if (edMat->isEnabled())
        edMat->setFocus();
    else if (edAmount->isEnabled())
        edAmount->setFocus();
    else
        edPrice->setFocus();
    requestActionUpdate();
}

void TfrmEditPosition::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEnter(*event)) {
        QWidget *focused = focusWidget();
        QWidget *next = nullptr;
        if (focused == cbWHouse)
            next = edAmount;
        else if (focused == edAmount)
            next = edPrice;
        else if (focused == edPrice)
            next = btnOK;
        if (next) {
            next->setFocus();
            return;
        }
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
        if (focusWidget() == edSN && aSN->isEnabled()) {
            aSN->trigger();
            return;
        }
        if (focusWidget() == cbWHouse && aAddWHouse->isEnabled()) {
            aAddWHouse->trigger();
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}
