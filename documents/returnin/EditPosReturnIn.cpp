#include "documents/returnin/EditPosReturnIn.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocModel.h"
#include "documents/returnin/KAOutParty.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPosReturnIn");
const QString SearchSettingsKey = SettingsKey + QStringLiteral("\\Find");
// The document settings of returns from customers hold the default amount,
// those of incoming waybills the zero-price switch.
constexpr int ReturnInDocType = 13;
constexpr int WaybillInDocType = 1;
constexpr int TextLimit = 64;
constexpr int AddFromListImage = 26;
constexpr int WarehouseViewType = 7;

} // namespace

TfrmEditPosReturnIn::TfrmEditPosReturnIn(DocModel &doc, QWidget *parent)
    : TBaseDlg(parent), m_doc(doc), m_amountDigits(Profile().MatPrecision)
{
    setObjectName(QStringLiteral("frmEditPosReturnIn"));
    FormStorage.IniSection = QStringLiteral("frmEditPosReturnIn");
    FormStorage.Active = true;
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMat();
    buildPrice();
    buildSN();
    buildSummary();
    for (QFrame *panel : {panMat, panPrice, panSN, panSummary})
        layout->addWidget(panel);
    layout->addStretch();
    buildActions();
    resize(520, 400);
    edFindMat->LoadFromRegistry(SearchSettingsKey);
    restorePanelVisibility(SettingsKey, optionalPanels());
    SetCaptions();
    fillWarehouses(*cbWHouse, Connection());
    edAmount->setValue(Profile().docSettings(ReturnInDocType).DefAmount);
    CurrID = Profile().BaseCurrID;
    m_caption = waybillText("PosAdd");
}

TfrmEditPosReturnIn::~TfrmEditPosReturnIn()
{
    edFindMat->SaveToRegistry(SearchSettingsKey);
}

void TfrmEditPosReturnIn::buildMat()
{
    panMat = newPanel(panMain, "panMat");
    panMat->setProperty("Tag", 1);
    auto *grid = gridOf(panMat);
    edFindMat = named(new TvtMatSearchEdit(panMat), "edFindMat");
    edFindMat->setAllowZeroRest(true);
    edFindMat->SetRemoteServer(&Connection());
    edFindMat->setMinimumHeight(edFindMat->height());
    lWHouse = newLabel(panMat, "lWHouse");
    cbWHouse = named(new QComboBox(panMat), "cbWHouse");
    sbAddWHouse = named(new QToolButton(panMat), "sbAddWHouse");
    btnSetPanels = named(new QToolButton(panMat), "btnSetPanels");
    grid->addWidget(edFindMat, 0, 0, 1, 5);
    grid->addWidget(lWHouse, 1, 0);
    grid->addWidget(cbWHouse, 1, 1, 1, 2);
    grid->addWidget(sbAddWHouse, 1, 3);
    grid->addWidget(btnSetPanels, 1, 4);
    auto *windows = new QHBoxLayout;
    btnInfo = named(new QToolButton(panMat), "btnInfo");
    btnMove = named(new QToolButton(panMat), "btnMove");
    btnRsv = named(new QToolButton(panMat), "btnRsv");
    btnMC = named(new QToolButton(panMat), "btnMC");
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, 2, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    lWHouse->setBuddy(cbWHouse);
}

void TfrmEditPosReturnIn::buildPrice()
{
    panPrice = newPanel(panMain, "panPrice");
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
    lAmount = newLabel(panPrice, "lAmount");
    edAmount = newNumberEdit(panPrice, "edAmount", -m_amountDigits);
    stMeasureName = newLabel(panPrice, "stMeasureName");
    sbPartysSelect = named(new QToolButton(panPrice), "sbPartysSelect");
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    lPrice = newLabel(panPrice, "lPrice");
    edPrice = newNumberEdit(panPrice, "edPrice", -PriceDecimals);
    stCurrName = newLabel(panPrice, "stCurrName");
    lPriceNoNDS = newLabel(panPrice, "lPriceNoNDS");
    edPriceNoNDS = newNumberEdit(panPrice, "edPriceNoNDS", -PriceDecimals);
    stCurrNameNoNDS = newLabel(panPrice, "stCurrNameNoNDS");
    lDisclaimer = newLabel(panPrice, "lDisclaimer");
    lDisclaimer->setWordWrap(true);
    setColor(*lDisclaimer, Qt::darkGray);
    // The price is the shipment's: it is shown, never typed.
    edPrice->setEnabled(false);
    edPriceNoNDS->setEnabled(false);
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(stMeasureName, 0, 2);
    grid->addWidget(sbPartysSelect, 0, 3);
    grid->addWidget(lRemain, 0, 4);
    grid->addWidget(stRemain, 0, 5);
    grid->addWidget(lPrice, 1, 0);
    grid->addWidget(edPrice, 1, 1);
    grid->addWidget(stCurrName, 1, 2);
    grid->addWidget(lPriceNoNDS, 2, 0);
    grid->addWidget(edPriceNoNDS, 2, 1);
    grid->addWidget(stCurrNameNoNDS, 2, 2);
    grid->addWidget(lDisclaimer, 3, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    lAmount->setBuddy(edAmount);
    lPrice->setBuddy(edPrice);
    lPriceNoNDS->setBuddy(edPriceNoNDS);
}

void TfrmEditPosReturnIn::buildSN()
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    edSN->setMaxLength(TextLimit);
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    grid->setColumnStretch(1, 1);
    lSN->setBuddy(edSN);
}

void TfrmEditPosReturnIn::buildSummary()
{
    std::tie(panSummary, lAmountEx, stAmountEx, lSummWONDS, stSumm, lNDS, stSummNDS, lSummWithNDS, stSummWithNDS) =
        newSummaryPanel(panMain);
}

void TfrmEditPosReturnIn::buildActions()
{
    const auto newAction = [this](const char *name, const std::function<void()> &work) {
        auto *action = named(new QAction(this), name);
        connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
        addAction(action);
        return action;
    };
    aAddMat = newAction("aAddMat", [this] { aAddMatExecute(); });
    aAddWHouse = newAction("aAddWHouse", [this] { aAddWHouseExecute(); });
    aPartysSelect = newAction("aPartysSelect", [this] { aPartysSelectExecute(); });
    aSetPanels = newAction("aSetPanels", [this] { aSetPanelsExecute(); });
    SetActionProgramImage(aAddWHouse, AddFromListImage);
    aPartysSelect->setText(QStringLiteral("…"));
    aSetPanels->setText(QStringLiteral("☰"));
    sbAddWHouse->setDefaultAction(aAddWHouse);
    sbPartysSelect->setDefaultAction(aPartysSelect);
    btnSetPanels->setDefaultAction(aSetPanels);
    const auto onClick = [this](QToolButton *button, const std::function<void(int matid)> &open) {
        connect(button, &QToolButton::clicked, this, [this, open] {
            runReporting(this, [this, open] {
                if (edFindMat->GetID() > 0)
                    open(edFindMat->GetID());
            });
        });
    };
    onClick(btnInfo, [this](int matid) {
        ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), matid, OnDate,
                            &Connection());
    });
    onClick(btnMove, [this](int matid) {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), matid, 0, OnDate, &Connection());
    });
    onClick(btnRsv, [this](int matid) {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), matid, 0, OnDate, &Connection());
    });
    onClick(btnMC, [this](int matid) {
        ShowReadOnlyByClass(QStringLiteral("TfrmMCList"), {}, matid, OnDate, &Connection());
    });
    const auto onChange = [this](auto *sender, auto signal, const std::function<void()> &work) {
        connect(sender, signal, this, [this, work] { runReporting(this, work); });
    };
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { edFindMatChange(); });
    onChange(edFindMat, &TvtSearchEdit::OnRefButtonClick, [this] { aAddMatExecute(); });
    onChange(edPrice, &QLineEdit::textChanged, [this] { edPriceChange(); });
    onChange(edAmount, &QLineEdit::textChanged, [this] {
        CalcSummary();
        Modified = true;
    });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { Modified = true; });
    onChange(edSN, &QLineEdit::textEdited, [this] { Modified = true; });
}

QList<QFrame *> TfrmEditPosReturnIn::optionalPanels() const
{
    return {panSN, panSummary};
}

void TfrmEditPosReturnIn::SetCaptions()
{
    const QString goods = text("fmInventory", "NameShort");
    for (const auto &[label, key] : std::initializer_list<std::pair<QLabel *, const char *>>{
             {lWHouse, "WHouse"}, {lAmount, "Amount"}, {lAmountEx, "Amount"}, {lPrice, "PriceWithNDS"},
             {lRemain, "RemainPos"}, {lSN, "SNs"}})
        label->setText(labelText(key));
    lPriceNoNDS->setText(waybillText("Price") + u' ' + labelText("outNDS"));
    lSummWithNDS->setText(waybillText("Summ") + u' ' + text("Common", "withNDS") + u':');
    lSummWONDS->setText(waybillText("Summ") + u' ' + text("Common", "withoutNDS") + u':');
    lDisclaimer->setText(waybillText("Disclaimer") + QStringLiteral(" \"") + goods + u'"');
    sbAddWHouse->setToolTip(waybillText("WHouseRef"));
    aPartysSelect->setToolTip(waybillText("Partys"));
    aSetPanels->setToolTip(waybillText("SetPanels"));
    aAddMat->setText(waybillText("PartyOuts"));
    edFindMat->setToolTip(waybillText("PartyOuts"));
    btnRsv->setText(waybillText("RsvInfo"));
    btnMove->setText(waybillText("MoveInfo"));
    btnInfo->setText(waybillText("MatInfo"));
    btnMC->setText(waybillText("MCList"));
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC})
        button->setToolTip(button->text());
    showVatCaption();
    TBaseDlg::SetCaptions();
}

// "VAT 20%:" for a shipment in the base currency, else "VAT:".
void TfrmEditPosReturnIn::showVatCaption()
{
    const bool isBase = CurrID == 0 || CurrID == Profile().BaseCurrID;
    lNDS->setText(isBase ? waybillText("NDS") + u' ' + QLocale().toString(NDS) + QStringLiteral("%:")
                         : labelText("NDS"));
}

void TfrmEditPosReturnIn::setid(int posId)
{
    if (posId == 0) {
        ID = 0;
        mdPosition.clear();
        {
            const QSignalBlocker quiet(edFindMat);
            edFindMat->SetID(0);
        }
        SetPos({});
        edAmount->setValue(Profile().docSettings(ReturnInDocType).DefAmount);
        edPrice->setValue(0);
    } else {
        loadRow(posId);
    }
    m_caption = waybillText(posId == 0 ? "PosAdd" : "PosEdit");
    showTitle();
    Modified = false;
    requestActionUpdate();
    if (posId == 0)
        aAddMatExecute();
}

void TfrmEditPosReturnIn::loadRow(int posId)
{
    TMemoryDataSet &rows = m_doc.mdDet;
    if (!rows.locate(QStringLiteral("posid"), {posId}))
        throw std::runtime_error("The position to edit is not in the document.");
    ID = posId;
    const DocPos row = DocPosTable::read(rows);
    const TPos shipment = ReturnPositions::shipmentOf(rows);
    edFindMat->SetID(row.matid);
    edAmount->setValue(row.amount);
    SetPos(shipment);
    // The warehouse and serial number are the position's, whatever the shipment's were.
    selectByData(*cbWHouse, row.wid);
    edSN->setText(row.sn);
}

void TfrmEditPosReturnIn::showTitle()
{
    const QString goods = edFindMat->GetID() > 0 ? edFindMat->values().name : QString();
    setWindowTitle(goods.isEmpty() ? m_caption : m_caption + QStringLiteral(": ") + goods);
}

void TfrmEditPosReturnIn::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcWarehouse:
            fillWarehouses(*cbWHouse, Connection());
            selectByData(*cbWHouse, wParam);
            break;
        case rcGoods:
            edFindMat->SetID(wParam);
            break;
        default:
            break;
        }
    });
}

void TfrmEditPosReturnIn::edFindMatChange()
{
    const int matid = edFindMat->GetID();
    mdPosition = matid > 0 ? ReturnableShipments(Connection(), matid, PartnerID, WBillID) : QList<ReturnShipment>{};
    SetPos(mdPosition.isEmpty() ? TPos{} : mdPosition.first().pos);
    stMeasureName->setText(matid > 0 ? edFindMat->values().msrname : QString());
    showTitle();
    Modified = true;
}

const ReturnShipment *TfrmEditPosReturnIn::shipmentOf(TPos pos) const
{
    if (pos.isEmpty())
        return nullptr;
    const auto found = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                    [pos](const ReturnShipment &shipment) { return shipment.pos == pos; });
    return found == mdPosition.cend() ? nullptr : &*found;
}

double TfrmEditPosReturnIn::claimedByOtherRows(TPos pos) const
{
    const TMemoryDataSet &rows = m_doc.mdDet;
    const int posid = rows.fieldByName(u"posid")->index();
    const int amount = rows.fieldByName(u"amount")->index();
    const int batch = rows.fieldByName(u"pposid")->index();
    const int source = rows.fieldByName(u"sourceid")->index();
    double claimed = 0;
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (rows.valueAt(row, posid).toInt() != ID && rows.valueAt(row, batch).toInt() == pos.posid
            && rows.valueAt(row, source).toInt() == pos.sourceid)
            claimed += rows.valueAt(row, amount).toDouble();
    }
    return claimed;
}

double TfrmEditPosReturnIn::availableOf(const ReturnShipment &shipment) const
{
    return std::max(0.0, RoundToDigits(m_amountDigits, shipment.amount - claimedByOtherRows(shipment.pos)));
}

void TfrmEditPosReturnIn::SetPos(TPos pos)
{
    if (const ReturnShipment *shipment = shipmentOf(pos)) {
        Pos = pos;
        selectByData(*cbWHouse, shipment->wid);
        AvailAmount = availableOf(*shipment);
        NDS = shipment->nds;
        Rate = shipment->onvalue;
        CurrID = shipment->currid;
        edPrice->setValue(shipment->price);
        for (QLabel *label : {stCurrName, stCurrNameNoNDS})
            label->setText(shipment->currname);
        edSN->setText(shipment->sn);
    } else {
        Pos = {};
        for (QLabel *label : {stCurrName, stCurrNameNoNDS})
            label->clear();
        CurrID = Profile().BaseCurrID;
        Rate = 0;
        NDS = 0;
        AvailAmount = 0;
        edPrice->setValue(0);
        edSN->clear();
    }
    stRemain->setText(formatNumber(RoundToDigits(m_amountDigits, AvailAmount), CurrentDisplayFormats().AmountFormat));
    showVatCaption();
    edPriceChange();
}

void TfrmEditPosReturnIn::edPriceChange()
{
    const std::optional<double> price = numberIn(*edPrice);
    if (price)
        edPriceNoNDS->setValue(RoundToDigits(PriceDecimals, RemovePercent(*price, NDS)));
    else
        edPriceNoNDS->clear();
    CalcSummary();
}

void TfrmEditPosReturnIn::CalcSummary()
{
    stAmountEx->setText(edAmount->text() + u' ' + stMeasureName->text());
    stAmountEx->setToolTip(stAmountEx->text());
    const QList<QLabel *> sums{stSumm, stSummNDS, stSummWithNDS};
    for (QLabel *label : sums)
        label->clear();
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    if (amount && price) {
        double sum = 0;
        double tax = 0;
        NDSCalc(1, sum, tax, *amount, *price, NDS);
        const double vat = RoundToDigits(-2, tax);
        const double withVat = RoundToDigits(-2, sum + tax);
        const QString currency = stCurrName->text().isEmpty() ? QString() : u' ' + stCurrName->text();
        stSumm->setText(priceText(withVat - vat) + currency);
        stSummNDS->setText(priceText(vat) + currency);
        stSummWithNDS->setText(priceText(withVat) + currency);
    }
    for (QLabel *label : sums)
        label->setToolTip(label->text());
    requestActionUpdate();
}

void TfrmEditPosReturnIn::aAddMatExecute()
{
    TfrmKAOutParty picker(this);
    picker.setConnection(&Connection());
    picker.SetParentName(objectName());
    picker.SetOnDate(OnDate);
    std::optional<TPos> chosen;
    connect(&picker, &TfrmKAOutParty::ShipmentChosen, this, [&chosen](TPos pos) { chosen = pos; });
    picker.setid(PartnerID);
    RunModal(picker);
    if (chosen)
        shipmentChosen(*chosen);
}

// The goods of the chosen shipment become the goods, then exactly that shipment is chosen.
void TfrmEditPosReturnIn::shipmentChosen(TPos pos)
{
    const int matid = GetMatIdByPosId(Connection(), pos.sourceid);
    if (matid != edFindMat->GetID())
        edFindMat->SetID(matid);
    else
        edFindMatChange();
    SetPos(pos);
    edAmount->setFocus();
}

void TfrmEditPosReturnIn::aAddWHouseExecute()
{
    cbWHouse->setFocus();
    ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate,
                 cbWHouse->currentData().toInt(), 0);
}

void TfrmEditPosReturnIn::aPartysSelectExecute()
{
    if (mdPosition.isEmpty())
        return;
    TfrmPartySelect chooser(this);
    chooser.SingleChoice = true;
    chooser.SerialMode = edFindMat->values().serials;
    chooser.SetMatName(edFindMat->values().name);
    chooser.dbgSN->setColumnCaption(QStringLiteral("colPrice"), waybillText("PriceOut"));
    const double entered = numberIn(*edAmount).value_or(0);
    QList<PartyBatch> batches;
    for (const ReturnShipment &shipment : std::as_const(mdPosition)) {
        const QString date = QLocale().toString(shipment.ondate, QLocale::ShortFormat);
        batches.append(PartyBatch{.posid = shipment.pos.posid,
                                  .wbillid = shipment.wbillid,
                                  .wtype = shipment.wtype,
                                  .docnumtxt = shipment.docnum + u' ' + waybillText("AttDate") + u' ' + date,
                                  .ondate = shipment.ondate,
                                  .amount = availableOf(shipment),
                                  .price = shipment.price,
                                  .currname = shipment.currname,
                                  .sn = shipment.sn,
                                  .producer = shipment.producer,
                                  .gtd = shipment.gtd,
                                  .certnum = shipment.certnum,
                                  .certdate = shipment.certdate,
                                  .sourceid = shipment.pos.sourceid});
    }
    chooser.SetBatches(batches, {ChosenParty{Pos.posid, entered, Pos.sourceid}});
    if (!Pos.isEmpty())
        chooser.mdSN->locate(QStringLiteral("posid;sourceid"), {Pos.posid, Pos.sourceid});
    const TPos previous = Pos;
    const QList<ChosenParty> chosen = RunModal(chooser) == mrOk ? chooser.Chosen() : QList<ChosenParty>{};
    if (chosen.isEmpty()) {
        SetPos(previous);
        return;
    }
    SetPos(TPos{chosen.first().posid, chosen.first().sourceid});
    edAmount->setValue(chosen.first().amount);
}

void TfrmEditPosReturnIn::aSetPanelsExecute()
{
    choosePanels(this, {{waybillText("PanMat"), panMat}, {waybillText("PanPrice"), panPrice},
                        {waybillText("PanSN"), panSN}, {waybillText("PanSummary"), panSummary}},
                 [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void TfrmEditPosReturnIn::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    savePanelVisibility(SettingsKey, optionalPanels());
    fitHeightToPanels(*this, *panMain);
}

bool TfrmEditPosReturnIn::canConfirm() const
{
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    if (!amount || !price)
        return false;
    return edFindMat->GetID() > 0 && shipmentOf(Pos) && *amount > 0
           && RoundToDigits(m_amountDigits, *amount) <= RoundToDigits(m_amountDigits, AvailAmount)
           && (*price > 0 || Profile().docSettings(WaybillInDocType).AllowZero);
}

void TfrmEditPosReturnIn::ActionListUpdate()
{
    aOK->setEnabled(canConfirm());
    aApply->setEnabled(aOK->isEnabled() && Modified);
    aPartysSelect->setEnabled(!mdPosition.isEmpty());
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC})
        button->setEnabled(edFindMat->GetID() > 0);
}

bool TfrmEditPosReturnIn::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    if (!canConfirm())
        return false;
    WritePosition();
    Modified = false;
    if (modalResult == mrOk)
        return true;
    if (ID == 0)
        startNextPosition();
    return false;
}

void TfrmEditPosReturnIn::WritePosition()
{
    TMemoryDataSet &rows = m_doc.mdDet;
    DocPos pos;
    if (ID != 0 && rows.locate(QStringLiteral("posid"), {ID})) {
        pos = DocPosTable::read(rows);
        rows.edit();
    } else {
        pos.posid = m_doc.NextPosID();
        rows.append();
    }
    // A row that fails half-written is dropped, so that the table stays as it was.
    auto undo = qScopeGuard([&rows] {
        if (rows.state() != TDataSetState::Browse)
            rows.cancel();
    });
    const ReturnShipment *shipment = shipmentOf(Pos);
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    pos.matid = goods.matid;
    pos.matname = goods.name;
    pos.artikul = goods.artikul;
    pos.msrname = stMeasureName->text();
    pos.postype = ptGoods;
    pos.wid = cbWHouse->currentData().toInt();
    pos.whname = cbWHouse->currentText();
    pos.amount = numberIn(*edAmount).value_or(0);
    pos.price = numberIn(*edPrice).value_or(0);
    pos.currid = CurrID;
    pos.nds = NDS;
    pos.onvalue = Rate;
    pos.sn = edSN->text();
    pos.currname = shipment->currname;
    pos.ondate = shipment->ondate;
    pos.cardid = shipment->cardid;
    DocPosTable::write(rows, pos);
    ReturnPositions::setShipment(rows, Pos);
    rows.post();
    undo.dismiss();
    emit PositionWritten(pos.posid);
}

void TfrmEditPosReturnIn::startNextPosition()
{
    edFindMat->setFocus();
    stRemain->clear();
    setid(0);
}

void TfrmEditPosReturnIn::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The first show takes away the height of the panels the user hid.
    if (!m_panelsFitted) {
        fitHeightToPanels(*this, *panMain);
        m_panelsFitted = true;
    }
    if (edFindMat->GetID() > 0)
        edAmount->setFocus();
    else
        edFindMat->setFocus();
    requestActionUpdate();
}

void TfrmEditPosReturnIn::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEnter(*event)) {
        QWidget *focused = focusWidget();
        if (focused == cbWHouse) {
            edAmount->setFocus();
            return;
        }
        if (focused == edAmount) {
            (panSN->isVisible() ? static_cast<QWidget *>(edSN) : btnOK)->setFocus();
            return;
        }
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
        if (focusWidget() == edFindMat->editor()) {
            aAddMat->trigger();
            return;
        }
        if (focusWidget() == cbWHouse) {
            aAddWHouse->trigger();
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}
