/*
 * Lists the lines of orders for a period, narrowed by partner, kind, state and goods, with totals
 * below and printing of the order under the cursor. The opener calls SetParentName first, which
 * gives both datasets their connection, and SetOnDate last, which restores the period and starts
 * the first read. After that a changed filter goes through filterChanged to a refresh. Opening the
 * dataset gathers the parameters from the filter widgets, fills the calculated fields for its
 * lines, and then updates the page shown, the totals and the print action. The choices of period,
 * layout and grouping are saved on closing.
 */
#include "sales/dialogs/OrdersInfo.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/TDataSource.h"
#include "sales/dialogs/OrdersSummary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both for the saved period and for the grouping flag, so the two lie under one key.
const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmOrdersInfo");
const QString GroupedValue = QStringLiteral("GrpByOrders");
const QColor KindColor(128, 0, 0);
// The two kinds differ only in sign. These values are the data of the kind box, go to the provider
// as wtype and match the entries in kindKey.
constexpr int SupplierOrder = 16;
constexpr int CustomerOrder = -16;

QString textOf(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

// The key (section Common) of the name of documents of kind `wtype`; empty for others.
const char *kindKey(int wtype)
{
    static const std::pair<int, const char *> keys[]{
        {1, "DocWBIn"},      {-1, "DocWBOut"},      {4, "DocWBMove"},     {5, "DocWBRest"},         {6, "DocWBRetIn"},
        {-6, "DocWBRetOut"}, {-5, "DocWriteOff"}, {16, "DocOrderIn"}, {-16, "DocOrderOut"},
    };
    for (const auto &[kind, key] : keys) {
        if (kind == wtype)
            return key;
    }
    // An empty string and not a null pointer, so that calcLineFields can test the first character
    // without a check.
    return "";
}

// The band of a column: 0 the order, 1 the goods, 2 the price; -1 none.
int bandOfColumn(const QString &column)
{
    static const QStringList order{QStringLiteral("colDocType"), QStringLiteral("colType"),
                                   QStringLiteral("colChecked"), QStringLiteral("colNum"),
                                   QStringLiteral("colOnDate"),  QStringLiteral("colKAgent")};
    static const QStringList goods{QStringLiteral("colMatName"), QStringLiteral("colArtikul"),
                                   QStringLiteral("colAmount"), QStringLiteral("colMeasure")};
    static const QStringList price{QStringLiteral("colPrice"), QStringLiteral("colCurrency"), QStringLiteral("colRate"),
                                   QStringLiteral("colNPrice"), QStringLiteral("colNCurrency")};
    // Columns in none of the lists, such as colWHouse or colID, get -1 and stand under no band. A
    // new column has to be added to a list here to get one.
    return order.contains(column) ? 0 : goods.contains(column) ? 1 : price.contains(column) ? 2 : -1;
}

// A price withheld from the user reads "not available".
QString priceText(const QVariant &price)
{
    return price.isNull() ? textOf("Common", "NA")
                          : formatNumber(price.toDouble(), CurrentDisplayFormats().PriceTrimFormat);
}

// A line's kind of document in words, and its price in the base currency
// (none while the price is withheld).
void calcLineFields(TDataSet &row)
{
    const char *key = kindKey(row.fieldByName(u"wtype")->asInteger());
    row.fieldByName(u"typename")->setValue(*key ? textOf("Common", key) : QString());
    // With a null price nprice is left null as well, and priceText then shows both columns as not
    // available instead of as zero.
    if (const TField *price = row.fieldByName(u"price"); !price->isNull()) {
        // The precision is passed negated, as a power of ten: price 10.126 at rate 2 gives 20.252,
        // and with a precision of 2 the call gets -2 and returns 20.25.
        row.fieldByName(u"nprice")->setAsFloat(
            RoundToDigits(-Profile().PricePrecision, price->asFloat() * row.fieldByName(u"onvalue")->asFloat()));
    }
    row.fieldByName(u"ncurrency")->setValue(Profile().BaseCurrShortName);
}

} // namespace

TfrmOrdersInfo::TfrmOrdersInfo(QWidget *parent)
    : TBaseDlg(parent), prdMain(named(new TvtPeriod(panMain), "prdMain")),
      lKAgentF(named(new QLabel(panMain), "lKAgentF")), lcbKAgent(named(new TdnDBLookupCombo(panMain), "lcbKAgent")),
      btnKagent(named(new QToolButton(panMain), "btnKagent")), lDocType(named(new QLabel(panMain), "lDocType")),
      cbDocType(named(new QComboBox(panMain), "cbDocType")), lDocStatus(named(new QLabel(panMain), "lDocStatus")),
      cbDocStatus(named(new QComboBox(panMain), "cbDocStatus")), lMat(named(new QLabel(panMain), "lMat")),
      edMat(named(new TvtMatSearchEdit(panMain), "edMat")), chbGrp(named(new QCheckBox(panMain), "chbGrp")),
      grdMain(named(new TdnDBGrid(panMain), "grdMain")), panEmpty(named(new QLabel(panMain), "panEmpty")),
      lTotalDocs(named(new QLabel(panMain), "lTotalDocs")), txtTotalDocs(named(new QLabel(panMain), "txtTotalDocs")),
      lTotalAmount(named(new QLabel(panMain), "lTotalAmount")),
      txtTotalAmount(named(new QLabel(panMain), "txtTotalAmount")), lTotalSum(named(new QLabel(panMain), "lTotalSum")),
      txtTotalSum(named(new QLabel(panMain), "txtTotalSum")),
      aRefresh(NewFormAction(this, QStringLiteral("aRefresh"), QString())),
      aColOptions(NewFormAction(this, QStringLiteral("aColOptions"), QString())),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString())),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      cdsView(std::make_unique<TdnClientDataSet>()), cdsKAgent(std::make_unique<TdnClientDataSet>())
{
    setObjectName(QStringLiteral("frmOrdersInfo"));
    FormStorage.Active = true;
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsView->setProviderName(QStringLiteral("pOrders_GetInfo"));
    // The parameters are read from the filters at each opening, so no filter has to write to the
    // dataset when it changes.
    cdsView->beforeOpen = [this](TDataSet &) { cdsViewBeforeOpen(); };
    // These fields are not among the provider's own. They are added before buildGrid, whose
    // columns refer to them by name.
    cdsView->addCalculatedField(QStringLiteral("typename"), TFieldType::String, 64);
    cdsView->addCalculatedField(QStringLiteral("nprice"), TFieldType::Float);
    cdsView->addCalculatedField(QStringLiteral("ncurrency"), TFieldType::String, 10);
    cdsView->onCalcFields = [](TDataSet &row) { calcLineFields(row); };
    connect(cdsView.get(), &TDataSet::afterOpen, this, &TfrmOrdersInfo::cdsViewAfterOpen);
    cdsKAgent->setObjectName(QStringLiteral("cdsKAgent"));
    cdsKAgent->setProviderName(QStringLiteral("p_KAgentList"));
    // The order matters: buildGrid creates the band header that layOut places, and buildFilters
    // restores the grouping box before there is a grid to group.
    buildFilters();
    buildGrid();
    buildActions();
    layOut();
    // The dialog only shows orders and edits nothing, so there is nothing to apply.
    btnApply->hide();
    resize(900, 540);
}

TfrmOrdersInfo::~TfrmOrdersInfo() = default;

void TfrmOrdersInfo::buildFilters()
{
    prdMain->setViewType(vtShort);
    prdMain->setRegistryPath(SettingsKey);
    auto *partners = new TDataSource(this);
    partners->setDataSet(cdsKAgent.get());
    lcbKAgent->setListSource(partners);
    lcbKAgent->setKeyField(QStringLiteral("kaid"));
    lcbKAgent->setListField(QStringLiteral("name"));
    // 0 stands for all partners: it is what the box gives when nothing is chosen, and it goes to
    // the provider unchanged.
    lcbKAgent->setEmptyValue(0);
    btnKagent->setText(QStringLiteral("..."));
    // The texts are empty until SetCaptions fills them in by position, so the order here (all,
    // supplier, customer) must match its list. The kind itself is kept as item data.
    for (const int kind : {0, SupplierOrder, CustomerOrder})
        cbDocType->addItem(QString(), kind);
    // For this box the index is itself the value sent as "checked": 0 for all orders, 1 for the
    // active ones. Reordering the items would change the query.
    cbDocStatus->addItems({QString(), QString()});
    edMat->setShowButtons(sbtOnlyRef);
    edMat->setAllowZeroRest(true);
    int grouped = 0;
    ReadFromRegInt(SettingsKey, GroupedValue, grouped, RegRoot::HKCU);
    // Set before the signal is connected below, so restoring the flag does not call GroupData
    // while the grid has no columns.
    chbGrp->setChecked(grouped == 1);
    connect(prdMain, &TdnPeriod::OnChange, this, &TfrmOrdersInfo::filterChanged);
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, &TfrmOrdersInfo::filterChanged);
    connect(cbDocType, &QComboBox::currentIndexChanged, this, &TfrmOrdersInfo::filterChanged);
    connect(cbDocStatus, &QComboBox::currentIndexChanged, this, &TfrmOrdersInfo::filterChanged);
    connect(edMat, &TvtSearchEdit::OnChange, this, &TfrmOrdersInfo::filterChanged);
    connect(edMat, &TvtSearchEdit::OnRefButtonClick, this, [this] { pickGoods(); });
    connect(btnKagent, &QToolButton::clicked, this, [this] { pickPartner(); });
    connect(chbGrp, &QCheckBox::toggled, this, &TfrmOrdersInfo::GroupData);
}

void TfrmOrdersInfo::buildGrid()
{
    const auto amountText = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
    };
    // Reads another field of the given row without moving the dataset's current record, which
    // printing relies on.
    const auto valueOf = [this](int row, QStringView field) {
        return cdsView->valueAt(row, cdsView->fieldByName(field)->index());
    };
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    // Built apart from the list because hidden() sets only name and field, and this column also
    // needs the text for a withheld price.
    GridColumn nationalPrice = hidden("colNPrice", "nprice");
    nationalPrice.getText = [](const QVariant &price, int) { return priceText(price); };
    grdMain->setDataSet(cdsView.get());
    grdMain->setKeyFieldName(QStringLiteral("posid"));
    grdMain->setLayoutOwner(QStringLiteral("frmOrdersInfo"));
    grdMain->setAllowGrouping(true);
    // The names are the link to the rest of the code: bandOfColumn sorts columns into bands by
    // them and SetCaptions sets the titles by them. A renamed column has to be changed there too.
    grdMain->setColumns({
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("wtype"), .tag = 2, .caption = QStringLiteral("*"),
         .width = 24,
         .icon = [](const QVariant &wtype) {
             // A kind that is not known gives a null pointer, and the cell then gets an empty
             // icon.
             const DocKindInfo *kind = FindDocKind(wtype.toInt());
             return kind ? ProgramIcon(kind->picture) : QIcon();
         }},
        {.name = QStringLiteral("colType"), .fieldName = QStringLiteral("typename"), .caption = QStringLiteral(" "),
         .width = 130, .textColor = KindColor},
        {.name = QStringLiteral("colChecked"), .fieldName = QStringLiteral("checked"), .tag = 2,
         .caption = QStringLiteral(" "),
         .width = 24,
         .icon = [](const QVariant &checked) {
             // 1 shows the posted mark and 2 the outgoing waybill; any other value leaves the cell
             // empty.
             return checked.toInt() == 1 ? ProgramIcon(piPost)
                    : checked.toInt() == 2 ? ProgramIcon(piWaybillOut)
                                            : QIcon();
         }},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 80},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 80,
         .getText = [](const QVariant &date, int) {
             // Only the day is shown, in the short form of the user's locale; the time is dropped.
             return date.isNull() ? QString() : QLocale().toString(date.toDateTime().date(), QLocale::ShortFormat);
         }},
        {.name = QStringLiteral("colKAgent"), .fieldName = QStringLiteral("kaname"), .width = 150},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 200},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 80},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 70, .getText = amountText},
        {.name = QStringLiteral("colMeasure"), .fieldName = QStringLiteral("measure"), .width = 50},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 90,
         .getText = [](const QVariant &price, int) { return priceText(price); }},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("shortname"), .width = 50,
         .getText = [valueOf](const QVariant &currency, int row) {
             // Beside a withheld price the currency is left blank, since it would label nothing. A
             // negative row has no line in the dataset to look up, so its text is shown as it is.
             return row >= 0 && valueOf(row, u"price").isNull() ? QString() : currency.toString();
         }},
        hidden("colRate", "onvalue"),
        nationalPrice,
        hidden("colNCurrency", "ncurrency"),
        hidden("colWHouse", "whname"),
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colWID"), .fieldName = QStringLiteral("wid"), .tag = 0, .visible = false},
    });
    hdrBands = new GridBandHeader(*grdMain, bandOfColumn, panMain);
    // The saved layout is applied after the columns are set, so that there are columns for it to
    // act on.
    grdMain->loadLayout();
    // A double click goes through the same action as the button and the menu.
    connect(grdMain, &QAbstractItemView::doubleClicked, aPrintDoc, &QAction::trigger);
}

void TfrmOrdersInfo::buildActions()
{
    aRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    SetActionProgramImage(aRefresh, piRefresh);
    SetActionProgramImage(aPrintDoc, piDocuments);
    // The cast is unchecked, so the tool bar's layout must remain a horizontal box. Index 0 puts
    // the print button before what the base has placed there.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnPrintDoc);
    connect(aRefresh, &QAction::triggered, this, [this] { refreshList(); });
    connect(aColOptions, &QAction::triggered, grdMain, &GridView::ShowColOptions);
    connect(aPrintDoc, &QAction::triggered, this, [this] { aPrintDocExecute(); });
    auto *popup = new QMenu(grdMain);
    popup->addActions({aPrintDoc, aRefresh, aColOptions});
    grdMain->setPopupMenu(popup);
}

void TfrmOrdersInfo::layOut()
{
    auto *filters = new QGridLayout;
    filters->addWidget(prdMain, 0, 0, 1, 2);
    filters->addWidget(lKAgentF, 0, 2);
    auto *partner = new QHBoxLayout;
    partner->setSpacing(0);
    partner->addWidget(lcbKAgent, 1);
    partner->addWidget(btnKagent);
    filters->addLayout(partner, 0, 3);
    filters->addWidget(lMat, 1, 0);
    filters->addWidget(edMat, 1, 1);
    filters->addWidget(lDocType, 1, 2);
    filters->addWidget(cbDocType, 1, 3);
    filters->addWidget(chbGrp, 2, 1);
    filters->addWidget(lDocStatus, 2, 2);
    filters->addWidget(cbDocStatus, 2, 3);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    lKAgentF->setBuddy(lcbKAgent);
    lDocType->setBuddy(cbDocType);
    lDocStatus->setBuddy(cbDocStatus);
    lcbKAgent->setMinimumWidth(200);
    panEmpty->setAlignment(Qt::AlignCenter);
    panEmpty->setFrameShape(QFrame::StyledPanel);
    // The bands and the grid share one widget without a gap between them, so the bands sit right
    // on the columns and both give way together to the empty notice.
    auto *banded = new QWidget(panMain);
    auto *gridWithBands = new QVBoxLayout(banded);
    gridWithBands->setContentsMargins(0, 0, 0, 0);
    gridWithBands->setSpacing(0);
    gridWithBands->addWidget(hdrBands);
    gridWithBands->addWidget(grdMain, 1);
    // The order of the pages is relied on in cdsViewAfterOpen: 0 is the list, 1 the notice that
    // there are no orders.
    m_listPages = new QStackedLayout;
    m_listPages->addWidget(banded);
    m_listPages->addWidget(panEmpty);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    for (const auto &[label, total] :
         {std::pair{lTotalDocs, txtTotalDocs}, {lTotalAmount, txtTotalAmount}, {lTotalSum, txtTotalSum}}) {
        total->setFrameShape(QFrame::StyledPanel);
        total->setMinimumWidth(90);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->addWidget(label);
        footer->addWidget(total);
        footer->addSpacing(8);
    }
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(filters);
    layout->addLayout(m_listPages, 1);
    layout->addLayout(footer);
    // Tab goes row by row through the filters as they are laid out, left to right, and ends in the
    // list.
    setTabOrder(prdMain, lcbKAgent);
    setTabOrder(lcbKAgent, btnKagent);
    setTabOrder(btnKagent, edMat);
    setTabOrder(edMat, cbDocType);
    setTabOrder(cbDocType, chbGrp);
    setTabOrder(chbGrp, cbDocStatus);
    setTabOrder(cbDocStatus, grdMain);
}

// ---- what the opener sets --------------------------------------------------------------

// The opener calls it first, before the captions choose the partners' "all".
void TfrmOrdersInfo::SetParentName(const QString &name)
{
    // Both datasets need the connection before they are opened, and SetKAID may already open the
    // partners.
    cdsKAgent->setConnection(&Connection());
    cdsView->setConnection(&Connection());
    TBaseDlg::SetParentName(name);
}

// The partners are opened before the key is set, so that the box can find the name for it. Until
// SetOnDate has run, a change made here reaches the title but does not read the list.
void TfrmOrdersInfo::SetKAID(int kaID)
{
    if (kaID == lcbKAgent->KeyValue())
        return;
    openPartners();
    lcbKAgent->SetKeyValue(kaID);
}

// -16 selects item 2, the customer orders. A kind the box does not have leaves the selection as it
// is. Either way the box is locked, so the user cannot leave the kind the opener asked for.
void TfrmOrdersInfo::SetDocType(int docType)
{
    const int item = cbDocType->findData(docType);
    if (item >= 0)
        cbDocType->setCurrentIndex(item);
    cbDocType->setEnabled(false);
}

// The first read of the list.
void TfrmOrdersInfo::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    edMat->SetRemoteServer(&Connection());
    prdMain->OnDate = date;
    prdMain->LoadFromRegistry();
    // For a custom period the end comes from the opener's date and not from the saved one. The
    // largest date means no limit, and today is taken instead. An empty time gives midnight, which
    // does no harm, as the query extends the end to the close of the day.
    if (prdMain->PeriodType() == ptCustom)
        prdMain->SetToDate(date >= MaxDate() ? QDateTime(QDate::currentDate(), QTime()) : date);
    openPartners();
    // Raised only now, so that filter changes during the steps above do not each read the list;
    // the call below then reads it once.
    m_loaded = true;
    filterChanged();
}

int TfrmOrdersInfo::showModal()
{
    return RunModal(*this);
}

// Takes the choice made in the reference lists that pickGoods and pickPartner open, told apart by
// the same codes they pass. The partners are read again before the key is set, because the chosen
// one may be new. Other codes are ignored.
void TfrmOrdersInfo::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == fkGoods) {
        edMat->SetID(id);
    } else if (refreshCode == fkPartners) {
        DSRefresh(cdsKAgent.get(), QStringLiteral("kaid"), id, false, true);
        lcbKAgent->SetKeyValue(id);
    }
}

void TfrmOrdersInfo::openPartners()
{
    if (!cdsKAgent->isActive())
        cdsKAgent->open();
}

void TfrmOrdersInfo::pickPartner()
{
    openPartners();
    // The current partner is passed along with the code under which the choice is expected back in
    // WMRefresh.
    ShowModalRef(this, fkPartners, 8, QStringLiteral("TfmKAgent"), OnDate, lcbKAgent->KeyValue(), 0);
}

void TfrmOrdersInfo::pickGoods()
{
    edMat->setFocus();
    ShowModalRef(this, fkGoods, 6, QStringLiteral("TfmMaterials"), OnDate, edMat->GetID(), 0);
}

// ---- the list -------------------------------------------------------------------------

QString TfrmOrdersInfo::captionText() const
{
    return textOf("fmOrders", "OrdersInfoEx") + QStringLiteral(": ") + lcbKAgent->currentText();
}

// The title names the partner and is updated even before the first read; the list waits for
// m_loaded.
void TfrmOrdersInfo::filterChanged()
{
    setWindowTitle(captionText());
    if (m_loaded)
        refreshList();
}

void TfrmOrdersInfo::refreshList()
{
    DSRefresh(cdsView.get(), QStringLiteral("posid"), 0, false, true);
}

void TfrmOrdersInfo::cdsViewBeforeOpen()
{
    const QDateTime &from = prdMain->FromDate;
    const QDateTime &to = prdMain->ToDate;
    TParams &params = cdsView->params();
    // The dataset is opened many times over the life of the dialog, so the old parameters are
    // removed before they are created again.
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(edMat->GetID());
    // A missing start, or one at or before the smallest date, becomes the smallest date, so the
    // provider always gets a lower limit.
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate"))
        .setValue(from.isValid() && from > TdnPeriod::smallestDate() ? from : TdnPeriod::smallestDate());
    // The end day counts in full: 5 March at midnight becomes the end of 5 March. A missing end or
    // the largest day becomes the period's largest date, that is, no upper limit.
    params.createParam(TFieldType::DateTime, QStringLiteral("todate"))
        .setValue(to.isValid() && to.date() < MaxDate().date() ? DayEnd(to.date()) : TdnPeriod::largestDate());
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(lcbKAgent->KeyValue());
    // Item 0, as well as no selection (-1), asks for both kinds.
    params.createParam(TFieldType::Integer, QStringLiteral("wtype"))
        .setValue(cbDocType->currentIndex() > 0 ? cbDocType->currentData().toInt() : 0);
    // With nothing selected the index is -1, which is raised to 0, all orders.
    params.createParam(TFieldType::Integer, QStringLiteral("checked")).setValue(std::max(cbDocStatus->currentIndex(), 0));
}

void TfrmOrdersInfo::cdsViewAfterOpen()
{
    m_listPages->setCurrentIndex(cdsView->isEmpty() ? 1 : 0);
    CalcSummary();
    // Reading the list again builds the groups anew, so they are opened to keep the lines in
    // sight.
    grdMain->expandAll();
    // Judged by the record that is current right after opening; aPrintDocExecute asks again for
    // the one current when it runs.
    aPrintDoc->setEnabled(currentPrintKind().has_value());
}

// The totals are worked out from the lines already loaded, without another query, so they always
// describe the list on screen.
void TfrmOrdersInfo::CalcSummary()
{
    const OrdersSummary summary = SummarizeOrderLines(*cdsView);
    txtTotalDocs->setText(QString::number(summary.orders));
    txtTotalAmount->setText(formatNumber(summary.amount, CurrentDisplayFormats().AmountFormat));
    txtTotalSum->setText(formatNumber(summary.sum, CurrentDisplayFormats().PriceFormat));
}

// Switching off removes the first grouping column, whichever it is, and does nothing when the grid
// is not grouped.
void TfrmOrdersInfo::GroupData(bool grouped)
{
    if (grouped) {
        grdMain->groupByColumn(QStringLiteral("colNum"));
        grdMain->expandAll();
    } else if (!grdMain->groupColumns().isEmpty()) {
        grdMain->ungroupColumn(grdMain->groupColumns().first());
    }
}

// ---- printing an order ------------------------------------------------------------------

std::optional<int> TfrmOrdersInfo::currentPrintKind() const
{
    // There are three ways to get no kind: no current line, a document type without a print kind,
    // and a print kind for which no printer has been registered.
    if (!cdsView->isActive() || cdsView->isEmpty())
        return std::nullopt;
    const std::optional<int> kind = WaybillPrintKind(cdsView->fieldByName(u"wtype")->asInteger());
    return kind && HasKindPrinter(*kind) ? kind : std::nullopt;
}

// Checks the current line itself and does nothing if it cannot be printed. The document is passed
// by wbillid, which belongs to the order, while posid is the key of the single line.
void TfrmOrdersInfo::aPrintDocExecute()
{
    if (const std::optional<int> kind = currentPrintKind())
        PrintDocument(*kind, cdsView->fieldByName(u"wbillid")->asInteger());
}

// ---- captions and closing ----------------------------------------------------------------

void TfrmOrdersInfo::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(captionText());
    aOK->setText(textOf("Common", "OK"));
    aCancel->setText(textOf("Common", "Cancel"));
    panEmpty->setText(textOf("fmOrders", "NoOrders"));
    const std::pair<const char *, const char *> kinds[]{
        {"Common", "All"}, {"frmOptions", "OrdersIn"}, {"frmOptions", "OrdersOut"}};
    // Captions are matched to items by position, so the list above needs an entry for every item
    // added in buildFilters; a longer box would read past its end.
    for (int item = 0; item < cbDocType->count(); ++item)
        cbDocType->setItemText(item, textOf(kinds[item].first, kinds[item].second));
    cbDocStatus->setItemText(0, textOf("fmOrders", "AllOrders"));
    cbDocStatus->setItemText(1, textOf("fmOrders", "OnlyActiveOrders"));
    lcbKAgent->setDisplayEmpty(textOf("Common", "All"));
    prdMain->ApplyLang();
    prdMain->setCapFrom(textOf("fmPayDoc", "FromDate") + u':');
    lKAgentF->setText(textOf("fmWaybill", "KAgent") + u':');
    lDocType->setText(textOf("fmWaybill", "DocType") + u':');
    lDocStatus->setText(textOf("fmOrders", "ToShow") + u':');
    lTotalSum->setText(textOf("fmWMat", "OnSum") + u':');
    lTotalDocs->setText(textOf("fmOrders", "TotalDocs") + u':');
    lTotalAmount->setText(textOf("fmOrders", "TotalMat") + u':');
    chbGrp->setText(textOf("fmOrders", "GrpByOrders"));
    aRefresh->setText(textOf("Common", "Refresh"));
    aColOptions->setText(textOf("Common", "ColOptions") + QStringLiteral("..."));
    aPrintDoc->setText(textOf("fmWMat", "Doc"));
    btnPrintDoc->setToolTip(textOf("fmWMat", "DocPreview"));
    btnKagent->setToolTip(textOf("fmWaybill", "KAAdd"));
    edMat->SetCaptions();
    lMat->setText(textOf("fmMaterials", "Mat") + u':');
    // The icon and kind columns are not listed and keep the marks given in buildGrid; the two id
    // columns have no caption at all.
    const std::pair<const char *, std::pair<const char *, const char *>> columns[]{
        {"colNum", {"fmOrders", "OrderNum"}},     {"colOnDate", {"fmWMat", "Date"}},
        {"colKAgent", {"fmWMat", "KAgent"}},      {"colMatName", {"fmMaterials", "Name"}},
        {"colArtikul", {"fmMaterials", "Artikul"}}, {"colAmount", {"fmWMat", "Amount"}},
        {"colMeasure", {"fmWaybill", "Measure"}}, {"colPrice", {"fmWMat", "InCurr"}},
        {"colCurrency", {"fmWMat", "Currency"}},  {"colRate", {"fmWMat", "Rate"}},
        {"colNPrice", {"fmWMat", "InNCurr"}},     {"colNCurrency", {"fmWMat", "Currency"}},
        {"colWHouse", {"fmWMat", "Title"}},
    };
    for (const auto &[column, text] : columns)
        grdMain->setColumnCaption(QLatin1StringView(column), textOf(text.first, text.second));
    // Three captions in the order of the numbers from bandOfColumn: order, goods, price.
    hdrBands->setCaptions({textOf("fmWMat", "Doc"), textOf("fmWMat", "Mat"), textOf("fmWMat", "PriceEx")});
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = textOf("fmOrders", "OrdersInfo");
        picture = ProgramIcon(piCustomerOrder).pixmap(16);
    };
}

// Qt brings OK, Cancel and closing the window through here, so the settings are saved whatever the
// result. The grouping is written as 1 or 0, and buildFilters checks the box only for 1.
void TfrmOrdersInfo::done(int modalResult)
{
    prdMain->SaveToRegistry();
    grdMain->saveLayout();
    WriteToRegInt(SettingsKey, GroupedValue, chbGrp->isChecked() ? 1 : 0, RegRoot::HKCU);
    TBaseDlg::done(modalResult);
}
