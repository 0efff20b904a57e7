#include "catalog/history/MatRsv.h"

#include "catalog/history/HistoryView.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString FormKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmMatRsv");
constexpr int KAgentFrameKind = 5;
constexpr int KAgentViewType = 8;
// A position inside a document group shows its kind's second picture.
constexpr int InGroupPicture = 1000;

struct MemoryField
{
    const char *name;
    TFieldType type;
    int size = 0;
};

const MemoryField TreeFields[] = {
    {"wtype", TFieldType::Integer},    {"wbillid", TFieldType::Integer},      {"ondate", TFieldType::DateTime},
    {"amount", TFieldType::Float},     {"num", TFieldType::String, 20},       {"name", TFieldType::String, 64},
    {"price", TFieldType::Float},      {"shortname", TFieldType::String, 10}, {"onvalue", TFieldType::Float},
    {"posid", TFieldType::Integer},    {"kaid", TFieldType::Integer},         {"pricein", TFieldType::Float},
    {"kagentname", TFieldType::String, 255}, {"pid", TFieldType::Integer},    {"rowid", TFieldType::Integer},
};

} // namespace

TfrmMatRsv::TfrmMatRsv(QWidget *parent)
    : TBaseDlg(parent), prdMain(named(new TvtPeriod(panMain), "prdMain")),
      lcbKAgent(named(new TdnDBLookupCombo(panMain), "lcbKAgent")),
      btnKagent(named(new QToolButton(panMain), "btnKagent")), cbDocType(named(new QComboBox(panMain), "cbDocType")),
      grdMain(named(new TdnDBTreeList(panMain), "grdMain")), panEmpty(named(new QLabel(panMain), "panEmpty")),
      aRefresh(NewFormAction(this, QStringLiteral("aRefresh"), QString())),
      aPrintMain(NewFormAction(this, QStringLiteral("aPrintMain"), QString(), PrintGlyph())),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString(), DocumentGlyph())),
      aColOptions(NewFormAction(this, QStringLiteral("aColOptions"), QString())),
      btnPrint(NewActionToolButton(panToolBar, QStringLiteral("btnPrint"), *aPrintMain)),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      cdsView(std::make_unique<TdnClientDataSet>()), cdsKAgent(std::make_unique<TdnClientDataSet>()),
      cdsWHouse(std::make_unique<TdnClientDataSet>()), mdMain(std::make_unique<TMemoryDataSet>()),
      m_kagentSource(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmMatRsv"));
    FormStorage.Active = true;
    m_setUp = true;
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsView->setProviderName(QStringLiteral("pWMat_GetRsv"));
    cdsKAgent->setObjectName(QStringLiteral("cdsKAgent"));
    cdsKAgent->setProviderName(QStringLiteral("p_KAgentList"));
    cdsWHouse->setObjectName(QStringLiteral("cdsWHouse"));
    cdsWHouse->setProviderName(QStringLiteral("pWHouse_List"));
    m_kagentSource->setDataSet(cdsKAgent.get());
    mdMain->setObjectName(QStringLiteral("mdMain"));
    for (const MemoryField &field : TreeFields)
        mdMain->addField(QString::fromLatin1(field.name), field.type, field.size);
    mdMain->addCalculatedField(QStringLiteral("doctype"), TFieldType::Integer);
    mdMain->addCalculatedField(QStringLiteral("doctypename"), TFieldType::String, 64);
    mdMain->addCalculatedField(QStringLiteral("nprice"), TFieldType::String, 32);
    mdMain->addCalculatedField(QStringLiteral("ncurrency"), TFieldType::String, 10);
    mdMain->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    mdMain->createDataSet();

    prdMain->setRegistryPath(FormKey);
    connect(prdMain, &TdnPeriod::OnChange, this, &TfrmMatRsv::filterChanged);
    SetUpPartnerLookup(*lcbKAgent, *m_kagentSource, GetLangText(QStringLiteral("Common"), QStringLiteral("All")));
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, &TfrmMatRsv::filterChanged);
    btnKagent->setText(QStringLiteral("..."));
    connect(btnKagent, &QToolButton::clicked, this,
            [this] { RunPartnerPicker(*this, KAgentFrameKind, KAgentViewType, lcbKAgent->KeyValue()); });
    for (int i = 0; i < 5; ++i)
        cbDocType->addItem(QString());
    connect(cbDocType, &QComboBox::currentIndexChanged, this, &TfrmMatRsv::filterChanged);
    buildTree();
    buildFooter();
    buildActions();

    panEmpty->setAlignment(Qt::AlignCenter);
    panEmpty->setWordWrap(true);
    panEmpty->hide();
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(HistoryFilterRow(*prdMain, *lcbKAgent, *btnKagent, *cbDocType, *panMain));
    layout->addWidget(grdMain, 1);
    layout->addWidget(panEmpty, 1);
    layout->addWidget(findChild<QWidget *>(QStringLiteral("panFooter")));
    btnApply->hide();
    resize(960, 540);
    SetCaptions();
    grdMain->loadLayout();
    updateActions();
}

TfrmMatRsv::~TfrmMatRsv() = default;

void TfrmMatRsv::buildTree()
{
    grdMain->setLayoutOwner(objectName());
    grdMain->setDataSet(mdMain.get(), QStringLiteral("rowid"), QStringLiteral("pid"));
    grdMain->setKeyFieldName(QStringLiteral("rowid"));
    const auto amount = [](const QVariant &value, int) { return ShownAmount(value); };
    grdMain->setColumns({
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("posid"), .visible = false},
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("doctype"), .caption = QStringLiteral(" "),
         .width = 50,
         .icon = [](const QVariant &value) {
             const int code = value.toInt();
             const bool inGroup = std::abs(code) >= InGroupPicture;
             return docKindIcon(inGroup ? (code > 0 ? code - InGroupPicture : code + InGroupPicture) : code, inGroup);
         }},
        {.name = QStringLiteral("colType"), .fieldName = QStringLiteral("doctypename"), .width = 150,
         .textColor = KindNameColor},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 70},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &value, int) { return ShownDate(value); }},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 90,
         .getText = [this](const QVariant &value, int row) {
             const int wtype = rowValue(row, u"wtype").toInt();
             const QVariant shown = wtype == dkWaybillOut || wtype == dkInvoice ? rowValue(row, u"pricein") : value;
             return shown.isNull() ? QString() : QString::number(shown.toDouble());
         }},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("shortname"), .width = 64},
        {.name = QStringLiteral("colRate"), .fieldName = QStringLiteral("onvalue"), .width = 50},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("nprice"), .width = 130},
        {.name = QStringLiteral("colNCurrency"), .fieldName = QStringLiteral("ncurrency"), .width = 64},
        {.name = QStringLiteral("colWHouse"), .fieldName = QStringLiteral("name"), .width = 150},
        {.name = QStringLiteral("colPriceIn"), .fieldName = QStringLiteral("pricein"), .visible = false},
        {.name = QStringLiteral("colKAName"), .fieldName = QStringLiteral("kagentname"), .visible = false},
    });
    // The branches are drawn beside the kind's name, the first column a user reads.
    grdMain->setTreePosition(grdMain->sectionOf(QStringLiteral("colType")));
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) {
        title = GetLangText(QStringLiteral("fmWMat"), QStringLiteral("MatRsv"));
    };
    connect(grdMain, &QAbstractItemView::doubleClicked, this, [this] {
        if (!mdMain->isEmpty())
            aPrintDoc->trigger();
    });
}

void TfrmMatRsv::buildFooter()
{
    auto *footer = named(new QFrame(panMain), "panFooter");
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(2, 4, 2, 2);
    lAmountAll = named(new QLabel(footer), "lAmountAll");
    stAmountAll = named(new QLabel(footer), "stAmountAll");
    lOnSum = named(new QLabel(footer), "lOnSum");
    stOnSum = named(new QLabel(footer), "stOnSum");
    for (QLabel *value : {stAmountAll, stOnSum}) {
        value->setMinimumWidth(120);
        value->setStyleSheet(QStringLiteral("color: maroon"));
    }
    row->addWidget(lAmountAll);
    row->addWidget(stAmountAll);
    row->addSpacing(16);
    row->addWidget(lOnSum);
    row->addWidget(stOnSum);
    row->addStretch(1);
}

void TfrmMatRsv::buildActions()
{
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnPrint);
    tools->insertWidget(1, btnPrintDoc);
    connect(aRefresh, &QAction::triggered, this, &TfrmMatRsv::refreshList);
    connect(aPrintMain, &QAction::triggered, this, &TfrmMatRsv::aPrintMainExecute);
    connect(aPrintDoc, &QAction::triggered, this, &TfrmMatRsv::aPrintDocExecute);
    connect(aColOptions, &QAction::triggered, grdMain, &GridView::ShowColOptions);
    auto *menu = new QMenu(grdMain);
    auto *print = menu->addMenu(QString());
    print->setObjectName(QStringLiteral("mnuPrint"));
    print->addAction(aPrintMain);
    print->addAction(aPrintDoc);
    menu->addAction(aRefresh);
    menu->addSeparator();
    menu->addAction(aColOptions);
    grdMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdMain, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(grdMain->viewport()->mapToGlobal(at)); });
}

QString TfrmMatRsv::text(const char *key) const
{
    return GetLangText(ParentName, QString::fromLatin1(key));
}

void TfrmMatRsv::SetCaptions()
{
    TBaseDlg::SetCaptions();
    const auto common = [](const char *key) { return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key)); };
    setWindowTitle(m_caption.isEmpty() ? text("MatRsv") : m_caption);
    aRefresh->setText(common("Refresh"));
    aColOptions->setText(common("ColOptions") + QStringLiteral("..."));
    if (auto *print = findChild<QMenu *>(QStringLiteral("mnuPrint")))
        print->setTitle(common("Print"));
    aPrintMain->setText(text("PrintRsv"));
    aPrintMain->setToolTip(common("PrintMain"));
    aPrintDoc->setText(text("Doc"));
    aPrintDoc->setToolTip(text("DocPreview"));
    const QList<std::pair<QString, QVariant>> kinds{{common("All"), QVariant()},
                                                    {text("DocOut"), dkWaybillOut},
                                                    {text("MoveMat"), dkMovement},
                                                    {text("TempRsv"), dkTempReservation},
                                                    {text("DocBill"), dkInvoice}};
    for (int i = 0; i < kinds.size(); ++i) {
        cbDocType->setItemText(i, kinds[i].first);
        cbDocType->setItemData(i, kinds[i].second);
    }
    lcbKAgent->setDisplayEmpty(common("All"));
    prdMain->ApplyLang();
    prdMain->setCapFrom(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("FromDate")) + u':');
    SetFilterCaptions(*panMain, text("KAgent"), text("DocType"));
    lOnSum->setText(text("OnSum") + u':');
    lAmountAll->setText(text("AmountAll") + u':');
    grdMain->setColumnCaption(QStringLiteral("colType"), text("Doc"));
    grdMain->setColumnCaption(QStringLiteral("colNum"), text("Num"));
    grdMain->setColumnCaption(QStringLiteral("colOnDate"), text("Date"));
    grdMain->setColumnCaption(QStringLiteral("colAmount"), text("Amount"));
    grdMain->setColumnCaption(QStringLiteral("colWHouse"), text("Title"));
    grdMain->setColumnCaption(QStringLiteral("colPrice"), text("InCurr"));
    grdMain->setColumnCaption(QStringLiteral("colCurrency"), text("Currency"));
    grdMain->setColumnCaption(QStringLiteral("colNCurrency"), text("Currency"));
    grdMain->setColumnCaption(QStringLiteral("colRate"), text("Rate"));
    grdMain->setColumnCaption(QStringLiteral("colKAName"), GetLangText(QStringLiteral("fmWMat"), QStringLiteral("KAgent")));
    grdMain->setColumnCaption(QStringLiteral("colNPrice"), text("InNCurr"));
    panEmpty->setText(text(m_neverInStock ? "NoMat" : "EmptyRsv") + QStringLiteral("\r\n\r\n"));
    m_setUp = true;
}

void TfrmMatRsv::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    cdsKAgent->setConnection(&Connection());
    TakeWorkingDate(*prdMain, date);
}

void TfrmMatRsv::setid(int id)
{
    ID = id;
    showEmptyState(id);
    m_warehouseName.clear();
    QString warehouseText;
    if (FilterWID > 0) {
        m_warehouseName = WHName(Connection(), FilterWID);
        warehouseText = text("Title") + QStringLiteral(":  ") + m_warehouseName;
    }
    const std::optional<GoodsTitle> goods = ReadGoodsTitle(Connection(), ID);
    if (!goods)
        return;
    m_caption = text("MatRsv") + QStringLiteral(":  ") + goods->name + QStringLiteral(" (") + goods->measure
                + QStringLiteral(")   ") + warehouseText;
    setWindowTitle(m_caption);
    m_matName = goods->name;
    m_measure = goods->measure;
    refreshList();
}

// Whether the goods are reserved at all, and else whether they were ever in
// stock (in the warehouse shown), decides what the empty panel says.
void TfrmMatRsv::showEmptyState(int matId)
{
    const std::unique_ptr<TdnClientDataSet> reserved =
        OpenProvider(Connection(), QStringLiteral("pWMat_GetAllRsv"), {{QStringLiteral("matid"), matId}});
    const bool notReserved = reserved->isEmpty() || reserved->field(0)->asInteger() == 0;
    panEmpty->setVisible(notReserved);
    m_neverInStock = false;
    if (notReserved) {
        const std::unique_ptr<TdnClientDataSet> arrivals =
            OpenProvider(Connection(), QStringLiteral("pWMat_GetTurn"),
                         {{QStringLiteral("matid"), matId}, {QStringLiteral("wid"), FilterWID > 0 ? FilterWID : 0}});
        m_neverInStock = arrivals->isEmpty() || arrivals->field(0)->asInteger() == 0;
    }
    panEmpty->setText(text(m_neverInStock ? "NoMat" : "EmptyRsv") + QStringLiteral("\r\n\r\n"));
}

void TfrmMatRsv::setViewParams()
{
    cdsView->setConnection(&Connection());
    TParams &params = cdsView->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(ID);
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(periodFromBound(prdMain->FromDate));
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(periodToBound(prdMain->ToDate));
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(lcbKAgent->KeyValue());
    const std::optional<int> kind = chosenKind();
    params.createParam(TFieldType::Integer, QStringLiteral("wtype")).setValue(kind ? QVariant(*kind) : QVariant());
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(FilterWID > 0 ? FilterWID : 0);
}

void TfrmMatRsv::refreshList()
{
    setViewParams();
    cdsView->close();
    cdsView->open();
    BuildRsv();
    CalcSummary();
    updateActions();
}

void TfrmMatRsv::filterChanged()
{
    if (m_setUp && ID != 0)
        refreshList();
}

std::optional<int> TfrmMatRsv::chosenKind() const
{
    const QVariant kind = cbDocType->currentData();
    return kind.isValid() ? std::optional<int>(kind.toInt()) : std::nullopt;
}

void TfrmMatRsv::BuildRsv()
{
    const QVariant focused = mdMain->isEmpty() ? QVariant() : mdMain->fieldByName(u"posid")->value();
    mdMain->disableControls();
    mdMain->setIndexFieldNames(QString());
    mdMain->emptyDataSet();
    cdsWHouse->setConnection(&Connection());
    cdsWHouse->close();
    cdsWHouse->open();
    copyDocumentRows();
    const std::optional<int> kind = chosenKind();
    if (!kind || *kind == dkTempReservation)
        appendTemporaryReservations();
    BuildReservationGroups(*mdMain);
    if (!focused.isNull())
        mdMain->locate(QStringLiteral("posid"), {focused});
    else
        mdMain->first();
    mdMain->enableControls();
    panEmpty->setVisible(mdMain->isEmpty());
    grdMain->setVisible(!mdMain->isEmpty());
    grdMain->expandAll();
}

void TfrmMatRsv::copyDocumentRows()
{
    for (cdsView->first(); !cdsView->eof(); cdsView->next()) {
        mdMain->append();
        for (const MemoryField &field : TreeFields) {
            const QString name = QString::fromLatin1(field.name);
            if (const TField *source = cdsView->findField(name))
                mdMain->fieldByName(name)->setValue(source->value());
        }
        mdMain->post();
    }
}

// Only those that count for this client (as the stock view counts them), and
// only at the warehouse shown when there is one.
void TfrmMatRsv::appendTemporaryReservations()
{
    for (const TempReservation &reservation : CountedReservations(Connection(), ID)) {
        if (FilterWID > 0 && reservation.wid != FilterWID)
            continue;
        mdMain->append();
        mdMain->fieldByName(u"name")->setValue(cdsWHouse->lookup(QStringLiteral("wid"), {reservation.wid},
                                                                 QStringLiteral("name")));
        mdMain->fieldByName(u"amount")->setValue(reservation.amount);
        mdMain->fieldByName(u"wtype")->setValue(int(dkTempReservation));
        mdMain->fieldByName(u"posid")->setValue(reservation.posid);
        const std::unique_ptr<TdnClientDataSet> position = OpenProvider(
            Connection(), QStringLiteral("pWMat_GetPosInfo"), {{QStringLiteral("posid"), reservation.posid}});
        if (!position->isEmpty()) {
            for (const char16_t *field : {u"price", u"onvalue", u"shortname"})
                mdMain->fieldByName(field)->setValue(position->fieldByName(field)->value());
        }
        mdMain->post();
    }
}

void TfrmMatRsv::calcFields(TDataSet &row)
{
    const int wtype = row.fieldByName(u"wtype")->asInteger();
    const bool inGroup = !row.fieldByName(u"pid")->isNull() && row.fieldByName(u"posid")->asInteger() > 0;
    row.fieldByName(u"doctype")->setValue(inGroup ? (wtype < 0 ? wtype - InGroupPicture : wtype + InGroupPicture)
                                                  : wtype);
    row.fieldByName(u"doctypename")->setValue(DocKindName(wtype));
    row.fieldByName(u"nprice")->setValue(QString::number(
        reservationBasePrice(wtype, row.fieldByName(u"price")->value(), row.fieldByName(u"pricein")->value(),
                             row.fieldByName(u"onvalue")->value())));
    row.fieldByName(u"ncurrency")->setValue(Profile().BaseCurrShortName);
}

void TfrmMatRsv::CalcSummary()
{
    const TBookmark place = mdMain->bookmark();
    mdMain->disableControls();
    m_totals = CalcReservationTotals(*mdMain, Profile().MatPrecision);
    if (mdMain->bookmarkValid(place))
        mdMain->gotoBookmark(place);
    mdMain->enableControls();
    stAmountAll->setText(amountText(m_totals.amount));
    stOnSum->setText(formatNumber(m_totals.value, QStringLiteral(",0.00")) + QStringLiteral(" ")
                     + Profile().BaseCurrShortName);
}

void TfrmMatRsv::updateActions()
{
    const bool hasRows = !mdMain->isEmpty();
    aPrintMain->setEnabled(hasRows);
    aPrintDoc->setEnabled(hasRows);
}

QString TfrmMatRsv::amountText(double amount) const
{
    return ShownAmount(amount) + QStringLiteral(" ") + m_measure;
}

QVariant TfrmMatRsv::rowValue(int row, QStringView field) const
{
    const TField *found = mdMain->findField(field);
    return found ? mdMain->valueAt(row, found->index()) : QVariant();
}

void TfrmMatRsv::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == KAgentFrameKind)
        SelectPartner(*lcbKAgent, *cdsKAgent, Connection(), id);
}

void TfrmMatRsv::aPrintMainExecute()
{
    if (mdMain->isEmpty())
        return;
    report::Report report;
    bindReport(report);
    const TBookmark place = mdMain->bookmark();
    ShowRep(report, QStringLiteral("MatRsv.frf"), true, true);
    if (mdMain->bookmarkValid(place))
        mdMain->gotoBookmark(place);
}

void TfrmMatRsv::bindReport(report::Report &report)
{
    report.setMainDataSet(mdMain.get());
    report.setValueCallback([this](const QString &name) -> std::optional<QVariant> {
        QVariant value = reportValue(name.toLower());
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    });
}

QVariant TfrmMatRsv::reportValue(const QString &name) const
{
    const EntRequisites &ent = Profile().CurrentEntInfo;
    const QHash<QString, QString> values{
        {QStringLiteral("entname"), ent.ShortName},
        {QStringLiteral("entaddr"), ent.Address},
        {QStringLiteral("entphone"), ent.Phone},
        {QStringLiteral("entaccount"), ent.AccountNumber},
        {QStringLiteral("entbank"), ent.BankName},
        {QStringLiteral("entmfo"), ent.BankCode},
        {QStringLiteral("entokpo"), ent.OKPO},
        {QStringLiteral("docsumm"), MoneyToStr(0)},
        {QStringLiteral("basecurrname"), Profile().BaseCurrShortName},
        {QStringLiteral("wname"),
         FilterWID != 0 ? m_warehouseName : GetLangText(QStringLiteral("Common"), QStringLiteral("All"))},
        {QStringLiteral("matname"), m_matName},
        {QStringLiteral("measure"), m_measure},
        {QStringLiteral("fromdate"), printedDate(prdMain->FromDate, true)},
        {QStringLiteral("todate"), printedDate(prdMain->ToDate, false)},
        {QStringLiteral("amountin"), stAmountAll->text().trimmed()},
        {QStringLiteral("totalin"), stOnSum->text().trimmed()},
    };
    if (const auto found = values.constFind(name); found != values.constEnd())
        return *found;
    static const QStringList empty{QStringLiteral("kaphone"),   QStringLiteral("kaaddr"),   QStringLiteral("docnum"),
                                   QStringLiteral("whouseout"), QStringLiteral("whousein"), QStringLiteral("personout"),
                                   QStringLiteral("personin"),  QStringLiteral("personname"), QStringLiteral("received"),
                                   QStringLiteral("att"),       QStringLiteral("docdate")};
    return empty.contains(name) ? QVariant(QString()) : QVariant();
}

void TfrmMatRsv::aPrintDocExecute()
{
    if (mdMain->isEmpty())
        return;
    const std::optional<int> kind = reservationReportKind(mdMain->fieldByName(u"wtype")->asInteger());
    if (kind)
        PrintDocument(*kind, mdMain->fieldByName(u"wbillid")->asInteger());
}

void TfrmMatRsv::done(int modalResult)
{
    prdMain->SaveToRegistry();
    grdMain->saveLayout();
    TBaseDlg::done(modalResult);
}
