#include "documents/inventory/EditInvPos.h"

#include "documents/inventory/InventoryFigures.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditorControls.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Inventory = QStringLiteral("fmInventory");
const QString Waybill = QStringLiteral("fmWaybill");
const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna");
constexpr int GoodsPicked = 4;
constexpr int GoodsViewType = 6;
constexpr int PriceDigits = 6;

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

// Text that is not a number counts as 0.
double numberIn(const TdnCalcEdit &edit)
{
    return edit.Value();
}

QLabel *figure(QWidget *parent, const char *name)
{
    QLabel *label = newLabel(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(100);
    return label;
}

} // namespace

TfrmEditInvPos::TfrmEditInvPos(QWidget *parent)
    : TBaseDlg(parent), edMat(named(new TvtMatSearchEdit(panMain), "edMat")),
      edAmount(newNumberEdit(panMain, "edAmount", -Profile().MatPrecision)),
      edRealPrice(newNumberEdit(panMain, "edRealPrice", PriceDigits)), txtWHouse(newLabel(panMain, "txtWHouse")),
      stRemain(figure(panMain, "stRemain")), txtPrice(figure(panMain, "txtPrice")), txtDiff(figure(panMain, "txtDiff")),
      txtDiffSum(figure(panMain, "txtDiffSum")), txtSummDiff(figure(panMain, "txtSummDiff")),
      txtSum(figure(panMain, "txtSum")), txtRealSum(figure(panMain, "txtRealSum")),
      stMeasureName(newLabel(panMain, "stMeasureName")), stM2(newLabel(panMain, "stM2")), stM3(newLabel(panMain, "stM3"))
{
    setObjectName(QStringLiteral("frmEditInvPos"));
    edMat->setAllowZeroRest(true);
    edMat->setShowCaptions(true);
    // The search edit lays its parts out itself: the layout must keep its height.
    edMat->setMinimumHeight(edMat->height());
    edMat->LoadFromRegistry(DornaKey + u'\\' + objectName());
    auto *btnInfo = newReferenceButton(panToolBar, "btnInfo");
    auto *btnMove = newReferenceButton(panToolBar, "btnMove");
    auto *btnRsv = newReferenceButton(panToolBar, "btnRsv");
    auto *btnMC = newReferenceButton(panToolBar, "btnMC");
    btnInfo->setIcon(ProgramIcon(piGoods));
    btnMove->setIcon(ProgramIcon(piMovement));
    btnRsv->setIcon(ProgramIcon(piStock));
    btnMC->setIcon(ProgramIcon(piDetails));
    if (auto *bar = qobject_cast<QHBoxLayout *>(panToolBar->layout())) {
        for (QToolButton *button : {btnMC, btnRsv, btnMove, btnInfo})
            bar->insertWidget(0, button);
    }
    connect(btnInfo, &QToolButton::clicked, this, [this] {
        runReporting(this, [this] { showGoods(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), true); });
    });
    connect(btnMove, &QToolButton::clicked, this,
            [this] { runReporting(this, [this] { showGoods(QStringLiteral("TfrmMatMove"), {}, false); }); });
    connect(btnRsv, &QToolButton::clicked, this,
            [this] { runReporting(this, [this] { showGoods(QStringLiteral("TfrmMatRsv"), {}, false); }); });
    connect(btnMC, &QToolButton::clicked, this,
            [this] { runReporting(this, [this] { showGoods(QStringLiteral("TfrmMCList"), {}, true); }); });

    auto *grid = new QGridLayout;
    int row = 0;
    const auto line = [&](const char *label, QWidget *value, QWidget *unit) {
        grid->addWidget(newLabel(panMain, label), row, 0);
        grid->addWidget(value, row, 1);
        if (unit)
            grid->addWidget(unit, row, 2);
        ++row;
    };
    const auto currency = [this](const char *name) {
        QLabel *label = newLabel(panMain, name);
        label->setText(Profile().BaseCurrShortName);
        return label;
    };
    line("lWhouse", txtWHouse, nullptr);
    line("lRemain", stRemain, stMeasureName);
    line("lPrice", txtPrice, currency("txtCurr"));
    line("lAmount", edAmount, stM2);
    line("lRealPrice", edRealPrice, currency("txtRealPriceCurr"));
    line("lDiff", txtDiff, stM3);
    line("lDiffSum", txtDiffSum, currency("txtDiffSumCurr"));
    grid->addWidget(newLabel(panMain, "lSummary"), row++, 0, 1, 3);
    line("lSum", txtSum, currency("txtSumCurr"));
    line("lRealSum", txtRealSum, currency("txtRealSumCurr"));
    line("lSummDiff", txtSummDiff, currency("txtSumDiffCurr"));
    grid->setColumnStretch(1, 1);
    auto *body = new QVBoxLayout(panMain);
    body->addWidget(edMat);
    body->addLayout(grid);
    body->addStretch(1);

    connect(edMat, &TvtSearchEdit::OnChange, this, [this] { runReporting(this, [this] { edMatChange(); }); });
    connect(edMat, &TvtSearchEdit::OnRefButtonClick, this, [this] {
        edMat->setFocus();
        runReporting(this, [this] {
            ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edMat->GetID(), 0);
        });
    });
    for (TdnCalcEdit *edit : {edAmount, edRealPrice}) {
        connect(edit, &QLineEdit::textChanged, this, [this] {
            CalcSummary();
            Modified = true;
            ActionListUpdate();
        });
    }
    resize(420, 440);
    SetCaptions();
}

TfrmEditInvPos::~TfrmEditInvPos()
{
    edMat->SaveToRegistry(DornaKey + u'\\' + objectName());
}

void TfrmEditInvPos::SetWarehouse(int wid, const QString &name)
{
    m_wid = wid;
    txtWHouse->setText(name);
}

void TfrmEditInvPos::SetMatID(int matid)
{
    edMat->SetRemoteServer(&Connection());
    edMat->SetID(matid);
}

void TfrmEditInvPos::SetCounted(double amount)
{
    edAmount->setValue(amount);
}

void TfrmEditInvPos::SetRealPrice(double price)
{
    edRealPrice->setValue(price);
}

void TfrmEditInvPos::setid(int id)
{
    edMat->SetRemoteServer(&Connection());
    m_editID = id;
    Modified = false;
    ActionListUpdate();
}

void TfrmEditInvPos::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    if (edMat->GetID() > 0)
        edAmount->setFocus();
    else
        edMat->setFocus();
}

void TfrmEditInvPos::edMatChange()
{
    const TvtMatSearchEdit::Values &goods = edMat->values();
    showTitle();
    for (QLabel *measure : {stMeasureName, stM2, stM3})
        measure->setText(goods.msrname);
    BookAmount = 0;
    BookPrice = 0;
    if (goods.matid > 0) {
        const auto remain = OpenProvider(Connection(), QStringLiteral("pInv_GetMatRemain"),
                                         {{QStringLiteral("matid"), goods.matid},
                                          {QStringLiteral("wid"), m_wid},
                                          {QStringLiteral("ondate"), DayEnd(OnDate.date())}});
        if (!remain->isEmpty()) {
            BookAmount = remain->fieldByName(u"remain")->asFloat();
            BookPrice = remain->fieldByName(u"avgprice")->asFloat();
        }
    }
    stRemain->setText(formatNumber(BookAmount, QStringLiteral("0.###")));
    txtPrice->setText(formatNumber(BookPrice, QStringLiteral("0.######")));
    edRealPrice->setValue(BookPrice);
    CalcSummary();
    ActionListUpdate();
}

// The goods chosen follow the caption the opener gave, as the other position editors show them.
void TfrmEditInvPos::showTitle()
{
    const QScopedValueRollback titling(m_titling, true);
    const QString goods = edMat->GetID() > 0 ? edMat->values().name : QString();
    setWindowTitle(goods.isEmpty() || m_caption.isEmpty() ? m_caption + goods : m_caption + QStringLiteral(": ") + goods);
}

bool TfrmEditInvPos::event(QEvent *event)
{
    const bool handled = TBaseDlg::event(event);
    if (event->type() == QEvent::WindowTitleChange && !m_titling) {
        m_caption = windowTitle();
        showTitle();
    }
    return handled;
}

void TfrmEditInvPos::CalcSummary()
{
    const InvPosition pos{.book = BookAmount,
                          .bookPrice = BookPrice,
                          .counted = numberIn(*edAmount),
                          .realPrice = numberIn(*edRealPrice)};
    const double diff = RoundToDigits(Profile().MatPrecision, InvDiff(pos));
    const double diffSum = InvRealSum(pos) - InvBookSum(pos);
    const QString priceFormat = CurrentDisplayFormats().PriceFormat;
    txtDiff->setText(QLocale().toString(diff));
    txtDiffSum->setText(formatNumber(diffSum, priceFormat));
    txtSummDiff->setText(formatNumber(diffSum, priceFormat));
    txtSum->setText(formatNumber(InvBookSum(pos), priceFormat));
    txtRealSum->setText(formatNumber(InvRealSum(pos), priceFormat));
    const Qt::GlobalColor colour = diff < 0 ? Qt::red : diff > 0 ? Qt::blue : Qt::darkRed;
    for (QLabel *label : {txtDiff, txtSummDiff, txtDiffSum})
        setColor(*label, colour);
}

void TfrmEditInvPos::ActionListUpdate()
{
    aOK->setEnabled(edMat->GetID() > 0);
    aApply->setEnabled(aOK->isEnabled() && Modified);
    TBaseDlg::ActionListUpdate();
}

void TfrmEditInvPos::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == GoodsPicked)
        edMat->SetID(id);
}

bool TfrmEditInvPos::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    if (!aOK->isEnabled() || !m_table)
        return false;
    writeRow();
    Modified = false;
    if (m_editID == 0 && modalResult == mrYes) {
        edMat->SetID(0);
        edMat->setFocus();
        edAmount->setValue(0);
        CalcSummary();
        setid(0);
        return false;
    }
    return modalResult == mrOk;
}

// A new row takes the next free temporary id below every id of the table.
void TfrmEditInvPos::writeRow()
{
    if (m_editID != 0) {
        m_table->edit();
    } else {
        int largest = 0;
        const int posid = m_table->fieldByName(u"posid")->index();
        for (int row = 0; row < m_table->recordCount(); ++row)
            largest = std::max(largest, std::abs(m_table->valueAt(row, posid).toInt()));
        m_table->append();
        m_table->fieldByName(u"posid")->setAsInteger(-(largest + 1));
        m_table->fieldByName(u"checked")->setAsInteger(0);
    }
    const TvtMatSearchEdit::Values &goods = edMat->values();
    const auto set = [this](QStringView field, const QVariant &value) { m_table->fieldByName(field)->setValue(value); };
    set(u"matid", goods.matid);
    set(u"matname", goods.name);
    set(u"wid", m_wid);
    set(u"discount", numberIn(*edAmount));
    set(u"amount", BookAmount);
    set(u"price", BookPrice);
    set(u"nds", numberIn(*edRealPrice));
    set(u"msrname", goods.msrname);
    set(u"grpname", goods.grpname);
    set(u"artikul", goods.artikul);
    set(u"barcode", goods.barcode);
    m_table->post();
    emit PositionWritten();
}

void TfrmEditInvPos::showGoods(const QString &className, const QString &parentName, bool readOnly)
{
    if (edMat->GetID() <= 0)
        return;
    if (readOnly)
        ShowReadOnlyByClass(className, parentName, edMat->GetID(), OnDate, &Connection());
    else
        ShowGoodsViewByClass(className, edMat->GetID(), 0, OnDate, &Connection());
}

void TfrmEditInvPos::SetCaptions()
{
    TBaseDlg::SetCaptions();
    const auto label = [this](const char *name, const QString &text) {
        if (auto *found = findChild<QLabel *>(QLatin1StringView(name)))
            found->setText(text + u':');
    };
    label("lWhouse", lang(Waybill, "WHouse"));
    label("lAmount", lang(Inventory, "RealAmountShort"));
    label("lSummary", lang(Waybill, "Total"));
    label("lPrice", lang(Inventory, "CalcPriceShort"));
    label("lRealPrice", lang(Inventory, "RealPriceShort"));
    label("lDiffSum", lang(Inventory, "DiffSum"));
    label("lRemain", lang(Inventory, "AmountShort"));
    label("lDiff", lang(Inventory, "Diff"));
    label("lSum", lang(Inventory, "Sum"));
    label("lRealSum", lang(Inventory, "RealSum"));
    label("lSummDiff", lang(Inventory, "DiffSumShort"));
    const std::pair<const char *, const char *> hints[]{
        {"btnRsv", "RsvInfo"}, {"btnMove", "MoveInfo"}, {"btnInfo", "MatInfo"}, {"btnMC", "MCList"}};
    for (const auto &[button, key] : hints)
        findChild<QToolButton *>(QLatin1StringView(button))->setToolTip(lang(Waybill, key));
    QStringList fields = edMat->SearchNames();
    if (!fields.isEmpty()) {
        fields[0] = lang(Inventory, "NameShort") + QStringLiteral(";name");
        edMat->setSearchNames(fields);
    }
    edMat->SetCaptions();
}
