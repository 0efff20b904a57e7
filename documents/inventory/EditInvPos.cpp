/*
 * Lets the user pick goods, see their book stock and price and enter the counted amount and real
 * price, then writes the result as one row of the opener's table. Choosing goods runs edMatChange,
 * which reads the book figures from the server; that call and each change of the two number fields
 * end in CalcSummary, which redraws the differences. The opener must set the connection, warehouse
 * and date before the goods, since the stock request uses them. writePosition copies the goods,
 * the book figures and the entered numbers into a new row or the current one.
 */
#include "documents/inventory/EditInvPos.h"

#include "documents/inventory/InventoryFigures.h"
#include "documents/rules/DocTexts.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditorControls.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// As many decimals as edMatChange shows for the book price, so a price copied into the real price
// field keeps the digits on display.
constexpr int PriceDigits = 6;

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

// Text that is not a number counts as 0.
double valueOf(const TdnCalcEdit &edit)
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
    : GoodsPositionEditor(parent), txtWHouse(newLabel(panMain, "txtWHouse")), txtPrice(figure(panMain, "txtPrice")),
      txtDiff(figure(panMain, "txtDiff")), txtDiffSum(figure(panMain, "txtDiffSum")), txtSummDiff(figure(panMain, "txtSummDiff")),
      txtSum(figure(panMain, "txtSum")), txtRealSum(figure(panMain, "txtRealSum")), stM2(newLabel(panMain, "stM2")),
      stM3(newLabel(panMain, "stM3"))
{
    // The goods, amount and price edits must exist before buildFigures, which puts them into the
    // layout. The signals are connected after that, so building the form triggers no calculation.
    setObjectName(QStringLiteral("frmEditInvPos"));
    stRemain = figure(panMain, "stRemain");
    newGoodsEdit(panMain, {});
    edFindMat->setAllowZeroRest(true);
    edFindMat->setShowCaptions(true);
    newAmountEdit(panMain);
    edRealPrice = newNumberEdit(panMain, "edRealPrice", PriceDigits);
    placeGoodsWindows();
    buildFigures();
    connect(edFindMat, &TvtSearchEdit::OnChange, this, [this] { runReporting(this, [this] { edMatChange(); }); });
    // textChanged also fires for values set by code, not only for typing. That is why setid clears
    // Modified after the opener has filled in the goods and the count.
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

TfrmEditInvPos::~TfrmEditInvPos() = default;

// The goods' windows are icons of the tool bar, before the dialog's own.
void TfrmEditInvPos::placeGoodsWindows()
{
    newGoodsWindows(panToolBar);
    btnInfo->setIcon(ProgramIcon(piGoods));
    btnMove->setIcon(ProgramIcon(piMovement));
    btnRsv->setIcon(ProgramIcon(piStock));
    aMC->setIcon(ProgramIcon(piDetails));
    auto *bar = qobject_cast<QHBoxLayout *>(panToolBar->layout());
    // Each button is inserted at position 0 and pushes the earlier ones to the right, so the list
    // is in reverse: on screen the order is btnInfo, btnMove, btnRsv, btnMC.
    for (QToolButton *button : {btnMC, btnRsv, btnMove, btnInfo}) {
        // A click on one of these icons leaves the keyboard focus in the field being filled.
        button->setFocusPolicy(Qt::NoFocus);
        if (bar)
            bar->insertWidget(0, button);
    }
}

void TfrmEditInvPos::buildFigures()
{
    auto *grid = new QGridLayout;
    int row = 0;
    // Adds one row of caption, value and optional unit, and moves the shared row counter on. The
    // lSummary heading below spans all three columns, so it bypasses this helper and advances the
    // counter itself.
    const auto line = [&](QLabel *label, QWidget *value, QWidget *unit) {
        grid->addWidget(label, row, 0);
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
    // The object names given here are the keys by which SetCaptions finds the labels; a name
    // changed in one place only leaves that label without text.
    const auto caption = [this](const char *name) { return newLabel(panMain, name); };
    line(caption("lWHouse"), txtWHouse, nullptr);
    line(caption("lRemain"), stRemain, stMeasureName);
    line(caption("lPrice"), txtPrice, currency("txtCurr"));
    line(lAmount, edAmount, stM2);
    line(caption("lRealPrice"), edRealPrice, currency("txtRealPriceCurr"));
    line(caption("lDiff"), txtDiff, stM3);
    line(caption("lDiffSum"), txtDiffSum, currency("txtDiffSumCurr"));
    grid->addWidget(caption("lSummary"), row++, 0, 1, 3);
    line(caption("lSum"), txtSum, currency("txtSumCurr"));
    line(caption("lRealSum"), txtRealSum, currency("txtRealSumCurr"));
    line(caption("lSummDiff"), txtSummDiff, currency("txtSumDiffCurr"));
    grid->setColumnStretch(1, 1);
    auto *body = new QVBoxLayout(panMain);
    body->addWidget(edFindMat);
    body->addLayout(grid);
    body->addStretch(1);
}

void TfrmEditInvPos::SetWarehouse(int wid, const QString &name)
{
    m_wid = wid;
    txtWHouse->setText(name);
}

// edMatChange asks for the stock of m_wid at the end of the OnDate day, so both have to be set
// before the goods are.
void TfrmEditInvPos::SetMatID(int matid)
{
    edFindMat->SetRemoteServer(&Connection());
    edFindMat->SetID(matid);
}

void TfrmEditInvPos::SetCounted(double amount)
{
    edAmount->setValue(amount);
}

// Has to follow SetMatID when a stored row is opened, because edMatChange puts the book price into
// this field.
void TfrmEditInvPos::SetRealPrice(double price)
{
    edRealPrice->setValue(price);
}

// writePosition only tests the id for zero. A nonzero id means that the table's current row is
// edited, and it need not be that row's posid: the inventory dialog passes the goods id.
void TfrmEditInvPos::setid(int id)
{
    edFindMat->SetRemoteServer(&Connection());
    ID = id;
    Modified = false;
    ActionListUpdate();
}

void TfrmEditInvPos::showEvent(QShowEvent *event)
{
    GoodsPositionEditor::showEvent(event);
    if (edFindMat->GetID() > 0)
        edAmount->setFocus();
    else
        edFindMat->setFocus();
}

void TfrmEditInvPos::edMatChange()
{
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    for (QLabel *measure : {stMeasureName, stM2, stM3})
        measure->setText(goods.msrname);
    // Cleared before the request, so goods with no stock record, or no goods at all, show zeros
    // and not the figures of the goods chosen before.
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
    // The real price starts out equal to the book price, so the user only types one where it
    // differs.
    edRealPrice->setValue(BookPrice);
    CalcSummary();
    ActionListUpdate();
}

void TfrmEditInvPos::CalcSummary()
{
    const InvPosition pos{.book = BookAmount,
                          .bookPrice = BookPrice,
                          .counted = valueOf(*edAmount),
                          .realPrice = valueOf(*edRealPrice)};
    // Rounded to the goods' precision before its sign picks the colour, so a tiny floating-point
    // remainder does not mark equal amounts as a shortage or a surplus.
    const double diff = RoundToDigits(Profile().MatPrecision, InvDiff(pos));
    const double diffSum = InvRealSum(pos) - InvBookSum(pos);
    const QString priceFormat = CurrentDisplayFormats().PriceFormat;
    txtDiff->setText(QLocale().toString(diff));
    txtDiffSum->setText(formatNumber(diffSum, priceFormat));
    txtSummDiff->setText(formatNumber(diffSum, priceFormat));
    txtSum->setText(formatNumber(InvBookSum(pos), priceFormat));
    txtRealSum->setText(formatNumber(InvRealSum(pos), priceFormat));
    // The amount difference colours the money labels too. With equal amounts, a book sum of 80 and
    // a real sum of 95, the difference of 15 is shown in dark red, not blue.
    const Qt::GlobalColor colour = diff < 0 ? Qt::red : diff > 0 ? Qt::blue : Qt::darkRed;
    for (QLabel *label : {txtDiff, txtSummDiff, txtDiffSum})
        setColor(*label, colour);
}

void TfrmEditInvPos::ActionListUpdate()
{
    aOK->setEnabled(edFindMat->GetID() > 0);
    aApply->setEnabled(aOK->isEnabled() && Modified);
    GoodsPositionEditor::ActionListUpdate();
}

// Without a table from setTable there is nothing to write to, so confirming is refused even when
// goods are chosen.
bool TfrmEditInvPos::canConfirm() const
{
    return edFindMat->GetID() > 0 && m_table;
}

void TfrmEditInvPos::startNextPosition()
{
    edFindMat->SetID(0);
    edAmount->setValue(0);
    CalcSummary();
    GoodsPositionEditor::startNextPosition();
}

// A new row takes the next free temporary id below every id of the table.
bool TfrmEditInvPos::writePosition()
{
    if (ID != 0) {
        m_table->edit();
    } else {
        // Ids in the table may be positive or negative, so absolute values are compared: 1, 2 and
        // -3 give 3, and the new row gets -4. An empty table gives -1. valueAt reads by row
        // number, so the search doesn't move the cursor.
        int largest = 0;
        const int posid = m_table->fieldByName(u"posid")->index();
        for (int row = 0; row < m_table->recordCount(); ++row)
            largest = std::max(largest, std::abs(m_table->valueAt(row, posid).toInt()));
        m_table->append();
        m_table->fieldByName(u"posid")->setAsInteger(-(largest + 1));
        m_table->fieldByName(u"checked")->setAsInteger(0);
    }
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    // The row reuses general position fields: discount holds the counted amount and nds the real
    // price, while amount and price hold the book figures. The inventory dialog reads them back
    // the same way.
    const auto set = [this](QStringView field, const QVariant &value) { m_table->fieldByName(field)->setValue(value); };
    set(u"matid", goods.matid);
    set(u"matname", goods.name);
    set(u"wid", m_wid);
    set(u"discount", valueOf(*edAmount));
    set(u"amount", BookAmount);
    set(u"price", BookPrice);
    set(u"nds", valueOf(*edRealPrice));
    set(u"msrname", goods.msrname);
    set(u"grpname", goods.grpname);
    set(u"artikul", goods.artikul);
    set(u"barcode", goods.barcode);
    // Posting fires the table's afterPost, through which the inventory dialog marks its positions
    // as changed and redraws its totals. The id is read from the row just posted.
    m_table->post();
    tellWritten(m_table->fieldByName(u"posid")->asInteger());
    return true;
}

void TfrmEditInvPos::SetCaptions()
{
    GoodsPositionEditor::SetCaptions();
    // A label that isn't found by its name is skipped silently.
    const auto label = [this](const char *name, const QString &text) {
        if (auto *found = findChild<QLabel *>(QLatin1StringView(name)))
            found->setText(text + u':');
    };
    label("lWHouse", lang(WaybillTexts, "WHouse"));
    label("lAmount", lang(InventoryTexts, "RealAmountShort"));
    label("lSummary", lang(WaybillTexts, "Total"));
    label("lPrice", lang(InventoryTexts, "CalcPriceShort"));
    label("lRealPrice", lang(InventoryTexts, "RealPriceShort"));
    label("lDiffSum", lang(InventoryTexts, "DiffSum"));
    label("lRemain", lang(InventoryTexts, "AmountShort"));
    label("lDiff", lang(InventoryTexts, "Diff"));
    label("lSum", lang(InventoryTexts, "Sum"));
    label("lRealSum", lang(InventoryTexts, "RealSum"));
    label("lSummDiff", lang(InventoryTexts, "DiffSumShort"));
}
