#include "documents/journal/BaseWBDoc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/DocKinds.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPosition.h"
#include "documents/journal/LinkedDocs.h"
#include "documents/rules/DocNumberKey.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnDataSource.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Waybill = QStringLiteral("fmWaybill");
const QString Common = QStringLiteral("Common");
const QString ActivePageValue = QStringLiteral("ActivePage");
constexpr int ImageColumnWidth = 22;
// The details table's rows, in their order.
const QStringList DetailRows{"irNum",  "irKAgent", "irKAFullName", "irKAPhone", "irFax",    "irEmail", "irWWW",
                                "irKAAdress", "irCurr", "irReason", "irAmount", "irPerson", "irStatus", "irNotes"};

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

QString money(double value)
{
    return formatNumber(RoundToDigits(-2, value), CurrentDisplayFormats().PriceFormat);
}

QString shownDate(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QString();
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    return label;
}

QLabel *totalBox(QWidget *parent, const char *name)
{
    QLabel *box = namedLabel(parent, name);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(110);
    return box;
}

// The widgets in one row, from the right edge of `panel`.
void alignRight(QFrame *panel, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 8, 2);
    row->addStretch(1);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
}

PosFigures figuresOf(const TDataSet &row)
{
    PosFigures pos;
    pos.amount = row.fieldByName(u"amount")->asFloat();
    pos.norm = row.fieldByName(u"norm")->asFloat();
    pos.price = row.fieldByName(u"price")->asFloat();
    pos.nds = row.fieldByName(u"nds")->asFloat();
    pos.onvalue = row.fieldByName(u"onvalue")->isNull() ? 1 : row.fieldByName(u"onvalue")->asFloat();
    return pos;
}

} // namespace

TfmBaseWBDoc::TfmBaseWBDoc(QWidget *parent)
    : TfmBaseRef(parent), cdsKAgent(new TdnClientDataSet(this)), cdsDetail(new TdnClientDataSet(this)),
      cdsRel(new TdnClientDataSet(this))
{
    cdsKAgent->setObjectName(QStringLiteral("cdsKAgent"));
    cdsKAgent->setProviderName(QStringLiteral("p_KAgentList"));
    cdsDetail->setObjectName(QStringLiteral("cdsDetail"));
    cdsDetail->setProviderName(QStringLiteral("pWaybillDet_Get"));
    for (const char *name : {"pricewithnds", "pricewonds", "sumwithnds", "sumnds", "sumwonds", "sumcurr"})
        cdsDetail->addCalculatedField(QLatin1StringView(name), TFieldType::Float);
    cdsDetail->onCalcFields = [this](TDataSet &row) { CalcDetailFields(row); };
    cdsRel->setObjectName(QStringLiteral("cdsRel"));
    cdsRel->setProviderName(QStringLiteral("pWaybill_RelList"));
    cdsRel->addCalculatedField(QStringLiteral("typename"), TFieldType::String, 64);
    cdsRel->onCalcFields = [](TDataSet &row) {
        row.fieldByName(u"typename")->setValue(LinkedDocName(row.fieldByName(u"doctype")->asInteger()));
    };
    cdsMain->addCalculatedField(QStringLiteral("docsaldo"), TFieldType::Float);
    cdsMain->onCalcFields = [this](TDataSet &row) {
        CalcFields(row);
        fillNumberKey(row);
    };
    cdsMain->beforeOpen = [this](TDataSet &) { cdsMainBeforeOpen(); };
    grdMain->setKeyFieldName(QStringLiteral("wbillid"));
    buildFilterPanel();
    buildLowerPart();
    buildFooter();
    createActions();
    connectSignals();
}

TfmBaseWBDoc::~TfmBaseWBDoc() = default;

QAction *TfmBaseWBDoc::frameAction(QWidget *owner, const char *name)
{
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

QVariant TfmBaseWBDoc::rowValue(const TDataSet &rows, int row, QStringView field)
{
    const TField *found = rows.findField(field);
    return found && row >= 0 ? rows.valueAt(row, found->index()) : QVariant();
}

// ---- building -------------------------------------------------------------------

void TfmBaseWBDoc::buildFilterPanel()
{
    panFilter = new QFrame(this);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    prdMain = new TvtPeriod(panFilter);
    prdMain->setObjectName(QStringLiteral("prdMain"));
    prdMain->setViewType(vtShort);
    lKAgent = namedLabel(panFilter, "lKAgent");
    lcbKAgent = new TdnDBLookupCombo(panFilter);
    lcbKAgent->setObjectName(QStringLiteral("lcbKAgent"));
    auto *partners = new TDataSource(this);
    partners->setDataSet(cdsKAgent);
    lcbKAgent->setListSource(partners);
    lcbKAgent->setKeyField(QStringLiteral("kaid"));
    lcbKAgent->setListField(QStringLiteral("name"));
    lcbKAgent->setEmptyValue(0);
    btnKagent = new QToolButton(panFilter);
    btnKagent->setObjectName(QStringLiteral("btnKagent"));
    btnKagent->setText(QStringLiteral("..."));
    lStatus = namedLabel(panFilter, "lStatus");
    cbChecked = new QComboBox(panFilter);
    cbChecked->setObjectName(QStringLiteral("cbChecked"));
    cbChecked->addItems({QString(), QString(), QString()});
    auto *row = new QHBoxLayout(panFilter);
    row->setContentsMargins(4, 2, 6, 2);
    row->addWidget(prdMain);
    row->addSpacing(5);
    row->addWidget(lKAgent);
    row->addWidget(lcbKAgent, 1);
    row->addWidget(btnKagent);
    row->addSpacing(8);
    // The status keeps to the right edge also where a journal hides the partner.
    row->addStretch();
    row->addWidget(lStatus);
    row->addWidget(cbChecked);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, panFilter);
}

void TfmBaseWBDoc::buildFooter()
{
    panFooter = new QFrame(tsMainList);
    panFooter->setObjectName(QStringLiteral("panFooter"));
    lDocsCount = namedLabel(panFooter, "lDocsCount");
    stCount = totalBox(panFooter, "stCount");
    lDocsSumm = namedLabel(panFooter, "lDocsSumm");
    stTotal = totalBox(panFooter, "stTotal");
    alignRight(panFooter, {lDocsCount, stCount, lDocsSumm, stTotal});
    static_cast<QGridLayout *>(tsMainList->layout())->addWidget(panFooter, 3, 0, 1, 3);
}

// The list above, the pages of the current document below, split as the user
// leaves them.
void TfmBaseWBDoc::buildLowerPart()
{
    splMain = new QSplitter(Qt::Vertical, panClient);
    splMain->setObjectName(QStringLiteral("splMain"));
    auto *pages = static_cast<QVBoxLayout *>(panClient->layout());
    pages->removeWidget(pcMainList);
    splMain->addWidget(pcMainList);
    pcMain = new TdnPageControl(splMain);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    splMain->addWidget(pcMain);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 2);
    pages->addWidget(splMain);
    tsInfo = new QWidget;
    tsInfo->setObjectName(QStringLiteral("tsInfo"));
    inspMain = NewDetailsTable(tsInfo, "inspMain", DetailRows);
    inspMain->setRowHidden(DetailsTableRow(*inspMain, QStringLiteral("irAmount")), true);
    pcMain->addTab(tsInfo, QString());
    buildPositionsPage();
    buildLinksPage();
}

void TfmBaseWBDoc::buildPositionsPage()
{
    tsPositions = new QWidget;
    tsPositions->setObjectName(QStringLiteral("tsPositions"));
    grdDet = new TdnDBGrid(tsPositions);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    grdDet->setKeyFieldName(QStringLiteral("posid"));
    grdDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdDet->setColumns(positionColumns());
    grdDet->setDataSet(cdsDetail);
    PanDetFooter = new QFrame(tsPositions);
    PanDetFooter->setObjectName(QStringLiteral("PanDetFooter"));
    lTotalCurr = namedLabel(PanDetFooter, "lTotalCurr");
    stSummCurr = totalBox(PanDetFooter, "stSummCurr");
    lTotNDSOut = namedLabel(PanDetFooter, "lTotNDSOut");
    stSummDefNoNDS = totalBox(PanDetFooter, "stSummDefNoNDS");
    lTotNDS = namedLabel(PanDetFooter, "lTotNDS");
    stSummDefNDS = totalBox(PanDetFooter, "stSummDefNDS");
    lTot = namedLabel(PanDetFooter, "lTot");
    stSummDef = totalBox(PanDetFooter, "stSummDef");
    alignRight(PanDetFooter, {lTotalCurr, stSummCurr, lTotNDSOut, stSummDefNoNDS, lTotNDS, stSummDefNDS, lTot, stSummDef});
    auto *column = new QVBoxLayout(tsPositions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(grdDet, 1);
    column->addWidget(PanDetFooter);
    pcMain->addTab(tsPositions, QString());
}

void TfmBaseWBDoc::buildLinksPage()
{
    tsDocRel = new QWidget;
    tsDocRel->setObjectName(QStringLiteral("tsDocRel"));
    grdDocRel = new TdnDBGrid(tsDocRel);
    grdDocRel->setObjectName(QStringLiteral("grdDocRel"));
    grdDocRel->setKeyFieldName(QStringLiteral("docid"));
    grdDocRel->setColumns(linkColumns());
    grdDocRel->setDataSet(cdsRel);
    cdsRel->setIndexFieldNames(QStringLiteral("num"));
    FillPage(tsDocRel, grdDocRel);
    pcMain->addTab(tsDocRel, QString());
}

QList<GridColumn> TfmBaseWBDoc::ListColumns() const
{
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    const auto sum = [](const QVariant &value, int) { return value.isNull() ? QString() : money(value.toDouble()); };
    return {
        {.name = QStringLiteral("colChecked"), .fieldName = QStringLiteral("checked"), .tag = 2, .width = ImageColumnWidth,
         .icon = [](const QVariant &checked) { return checked.toInt() == 1 ? ProgramIcon(piPost) : QIcon(); }},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 80},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &date, int) { return shownDate(date); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("kaname"), .width = 200},
        {.name = QStringLiteral("colSummAll"), .fieldName = QStringLiteral("summall"), .width = 100, .getText = sum},
        {.name = QStringLiteral("colSummPay"), .fieldName = QStringLiteral("summpay"), .visible = false,
         .getText = sum},
        {.name = QStringLiteral("colDocSaldo"), .fieldName = QStringLiteral("docsaldo"), .visible = false,
         .getText = sum},
        hidden("colNotes", "notes"),
        hidden("colCurrName", "currname"),
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("wbillid"), .tag = 0, .visible = false},
    };
}

QList<GridColumn> TfmBaseWBDoc::positionColumns() const
{
    const auto price = [](const QVariant &value, int) {
        return value.isNull() ? QString()
                              : formatNumber(RoundToDigits(-6, value.toDouble()), CurrentDisplayFormats().PriceFormat);
    };
    const auto sum = [](const QVariant &value, int) { return value.isNull() ? QString() : money(value.toDouble()); };
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    return {
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 220},
        hidden("colArtikul", "artikul"),
        hidden("colBarCode", "barcode"),
        {.name = QStringLiteral("colWHouseName"), .fieldName = QStringLiteral("whname"), .width = 110},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 70,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
         }},
        {.name = QStringLiteral("colMeasureName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colPriceWONDS"), .fieldName = QStringLiteral("pricewonds"), .width = 90,
         .getText = price},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("pricewithnds"), .width = 90, .getText = price},
        {.name = QStringLiteral("colPriceInCurr"), .fieldName = QStringLiteral("price"), .visible = false,
         .getText = price},
        {.name = QStringLiteral("colSummDefWONDS"), .fieldName = QStringLiteral("sumwonds"), .width = 90,
         .getText = sum},
        {.name = QStringLiteral("colNDS"), .fieldName = QStringLiteral("nds"), .width = 50,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : QLocale().toString(value.toDouble()) + QStringLiteral(" %");
         }},
        {.name = QStringLiteral("colDetNDS"), .fieldName = QStringLiteral("sumnds"), .width = 80, .getText = sum},
        {.name = QStringLiteral("colSummDef"), .fieldName = QStringLiteral("sumwithnds"), .width = 90, .getText = sum},
        {.name = QStringLiteral("colSummCurr"), .fieldName = QStringLiteral("sumcurr"), .visible = false,
         .getText = sum},
        hidden("colNorm", "norm"),
        hidden("colRate", "onvalue"),
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
    };
}

QList<GridColumn> TfmBaseWBDoc::linkColumns() const
{
    return {
        {.name = QStringLiteral("colDRType"), .fieldName = QStringLiteral("doctype"), .tag = 2, .width = ImageColumnWidth,
         .icon = [](const QVariant &kind) { return LinkedDocIcon(kind.toInt()); }},
        {.name = QStringLiteral("colRChecked"), .fieldName = QStringLiteral("checked"), .tag = 2, .width = ImageColumnWidth,
         .icon = [](const QVariant &checked) { return checked.toInt() == 1 ? ProgramIcon(piPost) : QIcon(); }},
        {.name = QStringLiteral("colDRNum"), .fieldName = QStringLiteral("num"), .width = 90},
        {.name = QStringLiteral("colDROnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &date, int) { return shownDate(date); }},
        {.name = QStringLiteral("colDRTypeName"), .fieldName = QStringLiteral("typename"), .width = 200},
        {.name = QStringLiteral("colDRSummAll"), .fieldName = QStringLiteral("summ"), .width = 120,
         .getText = [this](const QVariant &summ, int row) {
             if (summ.isNull())
                 return QString();
             const QString currency = rowValue(*cdsRel, row, u"shortname").toString();
             return money(summ.toDouble()) + u' ' + (currency.isEmpty() ? Profile().BaseCurrShortName : currency);
         }},
        {.name = QStringLiteral("colDRID"), .fieldName = QStringLiteral("docid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colDRShortName"), .fieldName = QStringLiteral("shortname"), .tag = 0,
         .visible = false},
    };
}

void TfmBaseWBDoc::createActions()
{
    aMatInfo = frameAction(this, "aMatInfo");
    aSvcInfo = frameAction(this, "aSvcInfo");
    aMatMove = frameAction(this, "aMatMove");
    aMatRsv = frameAction(this, "aMatRsv");
    aMC = frameAction(this, "aMC");
    aFindAtWH = frameAction(this, "aFindAtWH");
    aFindAtMats = frameAction(this, "aFindAtMats");
    aFindAtSvc = frameAction(this, "aFindAtSvc");
    aGotoDoc = frameAction(this, "aGotoDoc");
    aDRPrint = frameAction(this, "aDRPrint");
    aDetColParams = frameAction(this, "aDetColParams");
    aDetExcel = frameAction(this, "aDetExcel");
    aShowNullBallance = frameAction(this, "aShowNullBallance");
    aShowNullBallance->setCheckable(true);
    aShowNullBallance->setChecked(true);
    aKATurnover = frameAction(this, "aKATurnover");

    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aSelectAll);
    pmMain->addSeparator();
    pmMain->addAction(aShowNullBallance);
    pmMain->addAction(aExcel);
    pmMain->addAction(aColParams);
    pmDet = new QMenu(this);
    pmDet->setObjectName(QStringLiteral("pmDet"));
    pmDet->addActions({aMatInfo, aSvcInfo, aMatMove, aMatRsv, aMC});
    pmDet->addSeparator();
    pmDet->addActions({aFindAtWH, aFindAtMats, aFindAtSvc});
    pmDet->addSeparator();
    pmDet->addActions({aCopy, aDetExcel, aDetColParams});
    grdDet->setPopupMenu(pmDet);
    pmRel = new QMenu(this);
    pmRel->setObjectName(QStringLiteral("pmRel"));
    pmRel->addActions({aGotoDoc, aDRPrint});
    grdDocRel->setPopupMenu(pmRel);
    inspMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    inspMain->addAction(aKATurnover);
}

void TfmBaseWBDoc::connectSignals()
{
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work] { runFromRow(work); });
    };
    const auto readOnly = [this](const char *className, const char *parentName) {
        ShowReadOnlyByClass(QLatin1StringView(className), QLatin1StringView(parentName),
                            currentPosValue(u"matid").toInt(), OnDate, &Connection());
    };
    on(aMatInfo, [readOnly] { readOnly("TfrmEditMaterials", "fmMaterials"); });
    on(aSvcInfo, [readOnly] { readOnly("TfrmEditServices", "fmServices"); });
    on(aMatMove, [this] {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), currentPosValue(u"matid").toInt(), 0, OnDate, &Connection());
    });
    on(aMatRsv, [this] {
        ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), currentPosValue(u"matid").toInt(), 0, OnDate, &Connection());
    });
    on(aMC, [readOnly] { readOnly("TfrmMCList", "fmWMat"); });
    on(aFindAtWH, [this] {
        clientShell().ExecLocate(5, QStringLiteral("TfmWMat"), currentPosValue(u"matid").toInt(), PositionBatch());
    });
    on(aFindAtMats, [this] {
        clientShell().ExecLocate(1, QStringLiteral("TfmMaterials"), currentPosValue(u"matid").toInt(),
                                 currentPosValue(u"grpid").toInt());
    });
    on(aFindAtSvc, [this] {
        clientShell().ExecLocate(1, QStringLiteral("TfmServices"), currentPosValue(u"matid").toInt(),
                                 currentPosValue(u"grpid").toInt());
    });
    on(aGotoDoc, [this] { gotoLinkedDoc(); });
    on(aDRPrint, [this] { printLinkedDoc(); });
    on(aDetColParams, [this] { grdDet->ShowColOptions(); });
    on(aDetExcel, [this] { DoExcel(grdDet); });
    on(aKATurnover, [this] { showTurnover(); });
    on(aShowNullBallance, [this] { filterChanged(); });
    connect(grdDocRel, &QAbstractItemView::doubleClicked, this, [this] { aGotoDoc->trigger(); });
    connect(inspMain, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row == DetailsTableRow(*inspMain, QStringLiteral("irKAgent")))
            aKATurnover->trigger();
    });
    connect(cdsMain, &TDataSet::afterOpen, this, [this] { runReporting([this] { cdsMainAfterOpen(); }); });
    connect(cdsDetail, &TDataSet::afterOpen, this, [this] { runReporting([this] { cdsDetailAfterOpen(); }); });
    connect(cdsDetail, &TDataSet::afterScroll, this, &TfmBaseWBDoc::UpdateActionList);
    connect(cdsRel, &TDataSet::afterOpen, this, &TfmBaseWBDoc::UpdateActionList);
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this,
            [this] { runReporting([this] { currentDocumentChanged(); }); });
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { runReporting([this] { RefreshDetail(); }); });
    connect(prdMain, &TdnPeriod::OnChange, this, &TfmBaseWBDoc::filterChanged);
    connect(cbChecked, &QComboBox::currentIndexChanged, this, &TfmBaseWBDoc::filterChanged);
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, &TfmBaseWBDoc::filterChanged);
    connect(btnKagent, &QToolButton::clicked, this, [this] { runReporting([this] { pickPartner(); }); });
    connect(grdDet, &GridView::needAdjust, this, [this] { grdDet->FitColumn(QStringLiteral("colMatName")); });
    // After the base's own fitting, which widens the first column: the image's.
    connect(grdMain, &GridView::needAdjust, this, &TfmBaseWBDoc::fitColumns);
    grdMain->viewport()->installEventFilter(this);
}

// The free width goes to the partner, the posting mark keeps its own.
void TfmBaseWBDoc::fitColumns()
{
    grdMain->header()->resizeSection(grdMain->sectionOf(QStringLiteral("colChecked")), ImageColumnWidth);
    grdMain->FitColumn(QStringLiteral("colName"));
}

bool TfmBaseWBDoc::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

// ---- opening and closing --------------------------------------------------------

void TfmBaseWBDoc::DoOpen(const QVariant &param)
{
    if (const DocKindInfo *kind = ownKind()) {
        FrameKind = kind->frameKind;
        if (const QString editor = QString::fromLatin1(kind->editorClass); Forms().find(editor))
            DlgClass = dialogClassOf(editor);
    }
    m_shown = false;
    markPagesStale();
    cdsKAgent->setConnection(&Connection());
    cdsDetail->setConnection(&Connection());
    cdsRel->setConnection(&Connection());
    prdMain->setRegistryPath(SettingsKey());
    prdMain->OnDate = OnDate;
    int height = 0;
    int page = 0;
    ReadFromRegInt(SettingsKey() + QStringLiteral("\\panClient"), QStringLiteral("Height"), height, RegRoot::HKCU);
    ReadFromRegInt(SettingsKey(), ActivePageValue, page, RegRoot::HKCU);
    if (height > 0)
        splMain->setSizes({std::max(splMain->height() - height, 100), height});
    pcMain->setCurrentIndex(page >= 0 && page < pcMain->count() ? page : pgInfo);
    grdMain->setColumns(withNumberKey(ListColumns()));
    if (const QList<int> kinds = LinkKindsShownIn(FrameKind); !kinds.isEmpty()) {
        cdsRel->setFilter([kinds](const TDataSet &row) { return kinds.contains(row.fieldByName(u"doctype")->asInteger()); });
        cdsRel->setFiltered(true);
    }
    TfmBaseRef::DoOpen(param);
    prdMain->LoadFromRegistry();
}

void TfmBaseWBDoc::DoShow()
{
    DoShowFilter();
    m_shown = true;
    TfmBaseRef::DoShow();
}

void TfmBaseWBDoc::DoShowFilter()
{
    TfmBaseRef::DoShowFilter();
    panFilter->setVisible(aShowFilter->isChecked());
    if (m_shown)
        DoRefresh(0, rmLocate);
}

void TfmBaseWBDoc::DoClose()
{
    if (!PickMode)
        WriteToRegInt(SettingsKey() + QStringLiteral("\\panClient"), QStringLiteral("Height"), pcMain->height(),
                      RegRoot::HKCU);
    prdMain->SaveToRegistry();
    WriteToRegInt(SettingsKey(), ActivePageValue, pcMain->currentIndex(), RegRoot::HKCU);
    cdsDetail->close();
    cdsRel->close();
    TfmBaseRef::DoClose();
}

void TfmBaseWBDoc::SetOnDate(const QDateTime &date)
{
    TfmBaseRef::SetOnDate(date);
    prdMain->OnDate = date;
}

// ---- the list ---------------------------------------------------------------------

void TfmBaseWBDoc::cdsMainBeforeOpen()
{
    const bool filtered = panFilter->isVisibleTo(this);
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("in_wtype")).setValue(listedKind());
    params.createParam(TFieldType::DateTime, QStringLiteral("in_fromdate")).setValue(ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("in_todate")).setValue(ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_kaid")).setValue(filtered ? lcbKAgent->KeyValue() : 0);
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(ListChecked());
    params.createParam(TFieldType::Integer, QStringLiteral("in_entid"))
        .setValue(Profile().MEViewType == 1 && dmData() ? dmData()->CurrentEnt().ID() : 0);
    params.createParam(TFieldType::Integer, QStringLiteral("shownullbalance"))
        .setValue(aShowNullBallance->isChecked() ? 1 : 0);
}

int TfmBaseWBDoc::ListChecked() const
{
    static const int checkedOf[] = {-1, 1, 0};
    return checkedOf[std::clamp(cbChecked->currentIndex(), 0, 2)];
}

QDateTime TfmBaseWBDoc::ListFromDate() const
{
    const bool filtered = panFilter->isVisibleTo(this);
    return filtered && prdMain->FromDate.isValid() ? prdMain->FromDate : TdnPeriod::smallestDate();
}

QDateTime TfmBaseWBDoc::ListToDate() const
{
    const bool filtered = panFilter->isVisibleTo(this);
    return filtered && prdMain->ToDate.isValid() ? DayEnd(prdMain->ToDate.date()) : TdnPeriod::largestDate();
}

void TfmBaseWBDoc::cdsMainAfterOpen()
{
    double total = 0;
    // The field is found once: a journal may list a hundred thousand documents.
    if (const TField *summall = cdsMain->findField(u"summall")) {
        for (int row = 0; row < cdsMain->recordCount(); ++row)
            total += RoundToDigits(-2, cdsMain->valueAt(row, summall->index()).toDouble());
    }
    stTotal->setText(money(total) + u' ' + Profile().BaseCurrShortName);
    stCount->setText(QString::number(cdsMain->recordCount()));
}

void TfmBaseWBDoc::filterChanged()
{
    if (m_shown)
        runReporting([this] { DoRefresh(0, rmLocate); });
}

void TfmBaseWBDoc::DoRefresh(int id, int param)
{
    if (param == rmPartnerPick) {
        partnerPicked(id);
        return;
    }
    const bool wasOpen = cdsMain->isActive();
    TfmBaseRef::DoRefresh(param == rmKeepCurrent ? 0 : id, rmLocate);
    if (!wasOpen && cdsMain->isActive())
        cdsMain->first();
    markPagesStale();
    UpdateActionList();
}

void TfmBaseWBDoc::pickPartner()
{
    if (!cdsKAgent->isActive())
        cdsKAgent->open();
    ShowModalRef(this, fkPartners, 8, QStringLiteral("TfmKAgent"), OnDate, lcbKAgent->KeyValue(), 0);
}

void TfmBaseWBDoc::partnerPicked(int kaid)
{
    DSRefresh(cdsKAgent, QStringLiteral("kaid"), kaid, false, true);
    lcbKAgent->SetKeyValue(kaid);
}

// ---- the current document ---------------------------------------------------------

QVariant TfmBaseWBDoc::currentValue(QStringView field) const
{
    if (!cdsMain->isActive() || cdsMain->isEmpty() || cdsMain->recNo() < 1)
        return {};
    return rowValue(*cdsMain, cdsMain->recNo() - 1, field);
}

QVariant TfmBaseWBDoc::currentPosValue(QStringView field) const
{
    if (!cdsDetail->isActive() || cdsDetail->isEmpty() || cdsDetail->recNo() < 1)
        return {};
    return rowValue(*cdsDetail, cdsDetail->recNo() - 1, field);
}

quint8 TfmBaseWBDoc::HistoryViewType() const
{
    return quint8(Kind() ? Kind()->section : DocSection::Documents);
}

const DocKindInfo *TfmBaseWBDoc::ownKind() const
{
    const DocKindInfo *kind = Kind();
    return kind && ClassName() == QLatin1StringView(kind->journalClass) ? kind : nullptr;
}

int TfmBaseWBDoc::listedKind() const
{
    return Kind() ? wtypeOf(Kind()->kind) : 0;
}

int TfmBaseWBDoc::PrintKind() const
{
    return Kind() && Kind()->print ? int(*Kind()->print) : -1;
}

int TfmBaseWBDoc::CurrentDocID() const
{
    return currentValue(u"docid").toInt();
}

bool TfmBaseWBDoc::IsCurrentPosted() const
{
    return currentValue(u"checked").toInt() == 1;
}

void TfmBaseWBDoc::markPagesStale()
{
    std::fill(std::begin(m_stale), std::end(m_stale), true);
}

void TfmBaseWBDoc::currentDocumentChanged()
{
    markPagesStale();
    fillDetails();
    RefreshDetail();
    showTotals(GetSummAll());
    SetCurrIDToBuffer(CurrentDocID(), currentPosValue(u"posid").toInt());
    UpdateActionList();
}

void TfmBaseWBDoc::fillDetails()
{
    const auto set = [this](const char *row, const QString &text) {
        SetDetailsText(*inspMain, QLatin1StringView(row), text, 1);
    };
    if (currentValue(KeyField).isNull()) {
        for (int row = 0; row < inspMain->rowCount(); ++row)
            inspMain->item(row, 1)->setText(QString());
        cdsDetail->close();
        cdsRel->close();
        return;
    }
    const QDateTime onDate = currentValue(u"ondate").toDateTime();
    set("irNum", currentValue(u"num").toString() + u' ' + lang(Waybill, "From") + u' ' + DateInWords(onDate.date())
                     + u' ' + QLocale().toString(onDate.time(), QLocale::ShortFormat));
    set("irKAgent", currentValue(u"kaname").toString());
    set("irKAFullName", currentValue(u"kafullname").toString());
    set("irKAPhone", currentValue(u"kaphone").toString());
    set("irFax", currentValue(u"fax").toString());
    const QString email = currentValue(u"email").toString().trimmed();
    set("irEmail", email.isEmpty() ? QString() : QStringLiteral("mailto:") + email);
    set("irWWW", currentValue(u"www").toString());
    QStringList address;
    for (const char16_t *part : {u"address", u"city", u"district", u"country", u"postindex"}) {
        if (const QString text = currentValue(part).toString().trimmed(); !text.isEmpty())
            address.append(text);
    }
    set("irKAAdress", address.join(QStringLiteral(", ")));
    CurRate = currentValue(u"currrate").isNull() ? 1 : currentValue(u"currrate").toDouble();
    set("irReason", currentValue(u"reason").toString());
    set("irNotes", currentValue(u"notes").toString());
    set("irPerson", currentValue(u"personname").toString());
    set("irStatus", lang(Waybill, IsCurrentPosted() ? "DocChecked" : "DocUnChecked"));
    const QString currency = currentValue(u"currname").toString();
    grdDet->setColumnCaption(QStringLiteral("colSummCurr"), lang(Waybill, "SummCurr") + QStringLiteral(", ") + currency);
    grdDet->setColumnCaption(QStringLiteral("colPriceInCurr"),
                             lang(Waybill, "PriceInCurr") + QStringLiteral(", ") + currency);
    lTotalCurr->setText(lang(Waybill, "TotalIn") + u' ' + currency + u':');
    showCurrencyRow();
    RefreshInfo();
}

void TfmBaseWBDoc::RefreshInfo() {}

int TfmBaseWBDoc::PositionBatch() const
{
    return currentPosValue(u"posid").toInt();
}

void TfmBaseWBDoc::RefreshDetail()
{
    const int page = pcMain->currentIndex();
    if (!pcMain->isVisible() || !cdsMain->isActive() || page < 0 || !m_stale[page])
        return;
    m_stale[page] = false;
    if (currentValue(KeyField).isNull())
        return;
    if (page == pgLinks) {
        cdsRel->params().clear();
        cdsRel->params().createParam(TFieldType::Integer, QStringLiteral("docid")).setValue(CurrentDocID());
        DSRefresh(cdsRel, QStringLiteral("docid"), 0, false, true);
        grdDocRel->FitColumn(QStringLiteral("colDRTypeName"));
        return;
    }
    LoadPositions();
}

void TfmBaseWBDoc::LoadPositions()
{
    cdsDetail->params().clear();
    cdsDetail->params().createParam(TFieldType::Integer, QStringLiteral("wbillid")).setValue(currentValue(u"wbillid"));
    DSRefresh(cdsDetail, QStringLiteral("posid"), 0, false, true);
}

void TfmBaseWBDoc::cdsDetailAfterOpen()
{
    showTotals(GetSummAll());
    showCurrencyRow();
    showTotalAmountRow();
    UpdateActionList();
}

DocTotals TfmBaseWBDoc::GetSummAll()
{
    QList<TotalsRow> rows;
    if (cdsDetail->isActive()) {
        for (int row = 0; row < cdsDetail->recordCount(); ++row)
            rows.append(TotalsRowAt(row));
    }
    return ::GetSummAll(rows, CurRate);
}

std::optional<double> TfmBaseWBDoc::detailNumber(int row, QStringView field) const
{
    const QVariant value = rowValue(*cdsDetail, row, field);
    bool readable = false;
    const double read = value.toDouble(&readable);
    return value.isNull() || !readable ? std::nullopt : std::optional<double>(read);
}

TotalsRow TfmBaseWBDoc::TotalsRowAt(int row) const
{
    return {.amount = detailNumber(row, u"amount"), .norm = detailNumber(row, u"norm"),
            .price = detailNumber(row, u"price"), .nds = detailNumber(row, u"nds"),
            .postype = rowValue(*cdsDetail, row, u"postype").toInt()};
}

void TfmBaseWBDoc::showTotals(const DocTotals &totals)
{
    stSummCurr->setText(money(totals.SummCurr));
    stSummDefNoNDS->setText(money(totals.SummNoNDS));
    stSummDefNDS->setText(money(totals.SummNDS));
    stSummDef->setText(money(totals.SummAll));
}

void TfmBaseWBDoc::showCurrencyRow()
{
    const double summall = currentValue(u"summall").toDouble();
    const QString base = Profile().BaseCurrShortName;
    const QString currency = currentValue(u"currname").toString();
    QString text = money(summall) + u' ' + base;
    if (!currency.isEmpty() && currency != base) {
        text = money(GetSummAll().SummCurr) + u' ' + currency + QStringLiteral(" = ") + text + QStringLiteral(" (")
               + lang(Waybill, "Kurs") + QStringLiteral(": ") + QLocale().toString(CurRate) + u' ' + base + u')';
    }
    SetDetailsText(*inspMain, QStringLiteral("irCurr"), currentValue(KeyField).isNull() ? QString() : text, 1);
}

// One measure for every position: the details table shows their total amount.
void TfmBaseWBDoc::showTotalAmountRow()
{
    const int row = DetailsTableRow(*inspMain, QStringLiteral("irAmount"));
    const bool oneMeasure = cdsDetail->isActive() && !cdsDetail->isEmpty()
                            && cdsDetail->min(u"msrname") == cdsDetail->max(u"msrname");
    inspMain->setRowHidden(row, !oneMeasure);
    if (oneMeasure) {
        inspMain->item(row, 1)->setText(formatNumber(cdsDetail->sum(u"amount"), CurrentDisplayFormats().AmountFormat)
                                        + u' ' + cdsDetail->min(u"msrname").toString());
    }
}

PosFigures TfmBaseWBDoc::DetailFigures(const TDataSet &row) const
{
    return figuresOf(row);
}

void TfmBaseWBDoc::CalcDetailFields(TDataSet &row)
{
    const PosSums sums = UpdatePos(DetailFigures(row));
    row.fieldByName(u"pricewithnds")->setAsFloat(sums.pricewithnds);
    row.fieldByName(u"pricewonds")->setAsFloat(sums.pricewonds);
    row.fieldByName(u"sumwithnds")->setAsFloat(sums.sumwithnds);
    row.fieldByName(u"sumnds")->setAsFloat(sums.sumnds);
    row.fieldByName(u"sumwonds")->setAsFloat(sums.sumwonds);
    row.fieldByName(u"sumcurr")->setAsFloat(sums.sumcurr);
}

void TfmBaseWBDoc::CalcFields(TDataSet &row)
{
    row.fieldByName(u"docsaldo")->setAsFloat(row.fieldByName(u"summall")->asFloat()
                                              - row.fieldByName(u"summpay")->asFloat());
}

void TfmBaseWBDoc::SortByNumberDigits()
{
    m_numberSettings = Kind()->settings;
    cdsMain->addCalculatedField(QStringLiteral("numex"), TFieldType::Integer);
}

void TfmBaseWBDoc::fillNumberKey(TDataSet &row) const
{
    if (!m_numberSettings)
        return;
    const ProfileDocSettings &numbering = Profile().docSettings(*m_numberSettings);
    row.fieldByName(u"numex")->setAsInteger(
        DocNumberKey(row.fieldByName(u"num")->asString(), numbering.Prefix, numbering.Suffix));
}

QList<GridColumn> TfmBaseWBDoc::withNumberKey(QList<GridColumn> columns) const
{
    if (!m_numberSettings)
        return columns;
    for (GridColumn &column : columns) {
        if (column.name == u"colNum") {
            column.fieldName = QStringLiteral("numex");
            column.getText = [this](const QVariant &, int row) { return rowValue(*cdsMain, row, u"num").toString(); };
        }
    }
    return columns;
}

// ---- locating ---------------------------------------------------------------------

void TfmBaseWBDoc::DoLocate(int docId)
{
    DoLocate(docId, 0);
}

void TfmBaseWBDoc::DoLocate(int docId, int posId)
{
    grdMain->clearSelection();
    srcMain->SetChangeDelay(0);
    if (!cdsMain->isActive() || !cdsMain->locate(QStringLiteral("docid"), {docId})) {
        const auto document =
            OpenProvider(Connection(), QStringLiteral("pWaybill_Get_Doc"), {{QStringLiteral("docid"), docId}});
        // A document of another kind is not in this journal either.
        if (document->isEmpty() || document->fieldByName(u"wtype")->asInteger() != listedKind()) {
            srcMain->SetChangeDelay(250);
            if (docId != 0)
                ShowMessageDlg(lang(Waybill, "DocNotFound"), mdkError, mdbOk);
            SelectFocusedNode();
            return;
        }
        m_shown = false;
        widenFiltersFor(*document);
        m_shown = true;
        TfmBaseRef::DoRefresh(document->fieldByName(u"wbillid")->asInteger(), rmLocate);
    }
    RefreshDetail();
    if (posId > 0 && cdsDetail->isActive())
        cdsDetail->locate(QStringLiteral("posid"), {posId});
    srcMain->SetChangeDelay(250);
    SelectFocusedNode();
    showTotals(GetSummAll());
}

// Makes the filters show `document`: its day as the period when it lies
// outside it, its partner when another is chosen, its posting state when only
// the other one is shown.
bool TfmBaseWBDoc::widenFiltersFor(const TDataSet &document)
{
    const QDateTime onDate = document.fieldByName(u"ondate")->asDateTime();
    const QDateTime from = prdMain->FromDate.isValid() ? prdMain->FromDate : TdnPeriod::smallestDate();
    const QDateTime to = prdMain->ToDate.isValid() ? DayEnd(prdMain->ToDate.date()) : TdnPeriod::largestDate();
    bool widened = false;
    if (onDate < from || onDate > to) {
        prdMain->setPeriodType(ptCustom);
        prdMain->SetFromDate(QDateTime(onDate.date(), QTime(0, 0)));
        prdMain->SetToDate(QDateTime(onDate.date(), QTime(0, 0)));
        widened = true;
    }
    if (lcbKAgent->KeyValue() != 0) {
        const int kaid = document.fieldByName(u"kaid")->asInteger();
        if (!cdsKAgent->isActive())
            cdsKAgent->open();
        lcbKAgent->SetKeyValue(kaid);
        widened = true;
    }
    if (cbChecked->currentIndex() != sfAll) {
        cbChecked->setCurrentIndex(document.fieldByName(u"checked")->asInteger() == 1 ? sfPosted : sfUnposted);
        widened = true;
    }
    return widened;
}

// ---- deleting ----------------------------------------------------------------------

QString TfmBaseWBDoc::DeleteQuestion()
{
    return lang(Common, "DelConfirm");
}

void TfmBaseWBDoc::DoDelete()
{
    if (!GetUserAccessByClass(RightsClass(), arDelete)) {
        ShowMessageDlg(lang(Common, "CantDelete"), mdkError, mdbOk);
        return;
    }
    if (currentValue(KeyField).isNull() || ShowMessageDlg(DeleteQuestion(), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    try {
        deleteCurrent();
    } catch (const std::exception &error) {
        ShowMessageDlg(lang(Common, "NoDelete") + QStringLiteral("\n") + QString::fromUtf8(error.what()), mdkError,
                       mdbOk);
        UpdateActionList();
        return;
    }
    TfmBaseRef::DoDelete();
}

void TfmBaseWBDoc::deleteCurrent()
{
    const int wbillid = currentValue(u"wbillid").toInt();
    try {
        RunInTransaction(Connection(), [&] {
            ExecuteProvider(Connection(), QStringLiteral("pWaybill_Del"),
                            {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("wtype"), listedKind()}});
        });
    } catch (const rpc::RemoteError &error) {
        RaiseInWords(error);
    }
    LocateAfterDel();
    DoRefresh(0, rmLocate);
    AfterDelete();
    UpdateActionList();
}

void TfmBaseWBDoc::AfterDelete()
{
    RefreshFun(QStringLiteral("TfmWMat"), 0);
}

// ---- stored positions --------------------------------------------------------------

void TfmBaseWBDoc::CorrectCurrentPosition()
{
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditPosition"));
    request.action = faProperties;
    request.id = currentPosValue(u"posid").toInt();
    request.parentName = objectName();
    request.onDate = OnDate;
    request.connection = &Connection();
    request.beforeLoad = [](TBaseDlg &editor) {
        static_cast<TfrmEditPosition &>(editor).SetMode(TfrmEditPosition::ServerMode);
    };
    request.onSaved = [this](int, int) { DoRefresh(0, rmKeepCurrent); };
    OpenEditDialog(request);
}

bool TfmBaseWBDoc::IsCurrentPositionCorrectable() const
{
    return cdsDetail->isActive() && !cdsDetail->isEmpty() && currentPosValue(u"postype").toInt() == 0
           && currentPosValue(u"archived").toInt() != 1 && GetUserAccessByClass(RightsClass(), arModify);
}

// ---- finding on the server ---------------------------------------------------------

void TfmBaseWBDoc::FindOnServer(TdnClientDataSet &found, const QString &provider, const QString &text,
                                quint8 locateType)
{
    FindParams.NotFound = false;
    if (text != FindStr || found.providerName() != provider) {
        found.close();
        found.setConnection(&Connection());
        found.setProviderName(provider);
        found.Macros().clear();
        found.Macros().createParam(TFieldType::String, QStringLiteral("match")).setAsString(ServerMatchWord(locateType));
        found.params().clear();
        found.params().createParam(TFieldType::String, QStringLiteral("text")).setAsString(text);
        if (!text.isEmpty())
            found.open();
    }
    SetFindStr(text);
    if (text.isEmpty()) {
        FindParams.LastFound.clear();
    } else if (!found.isActive() || found.eof()) {
        FindParams.NotFound = true;
        emit WMSearchFailed();
    } else {
        pcMain->setCurrentIndex(pgPositions);
        const TField *posid = found.findField(u"posid");
        DoLocate(found.fieldByName(u"docid")->asInteger(), posid ? posid->asInteger() : 0);
        FindParams.LastFound = FindStr.left(FrameFindParams::MaxTextLength);
        found.next();
    }
    DoRefreshFindParams();
}

// ---- printing, linked documents, information -----------------------------------

void TfmBaseWBDoc::DoPrint(int)
{
    if (!currentValue(u"wbillid").isNull())
        PrintDocument(PrintKind(), currentValue(u"wbillid").toInt());
}

void TfmBaseWBDoc::PrintInEditor()
{
    if (currentValue(u"wbillid").isNull() || !DlgClass)
        return;
    const std::unique_ptr<TBaseDlg> editor = DlgClass();
    editor->setConnection(&Connection());
    editor->SetParentName(objectName());
    editor->SetOnDate(OnDate);
    editor->setid(currentValue(u"wbillid").toInt());
    if (QAction *print = editor->findChild<QAction *>(QStringLiteral("aPrint")))
        print->trigger();
}

void TfmBaseWBDoc::gotoLinkedDoc()
{
    const int row = cdsRel->recNo() - 1;
    const std::optional<LinkedDocJournal> journal = JournalOfLinkedDoc(rowValue(*cdsRel, row, u"doctype").toInt());
    if (journal)
        clientShell().ExecLocate(journal->viewType, journal->className, rowValue(*cdsRel, row, u"docid").toInt(),
                                 journal->param);
}

void TfmBaseWBDoc::printLinkedDoc()
{
    const int row = cdsRel->recNo() - 1;
    const std::optional<int> kind = PrintKindOfLinkedDoc(rowValue(*cdsRel, row, u"doctype").toInt());
    if (!kind)
        return;
    const auto document = OpenProvider(Connection(), QStringLiteral("pWaybill_GetByDocID"),
                                       {{QStringLiteral("docid"), rowValue(*cdsRel, row, u"docid")}});
    if (!document->isEmpty())
        PrintDocument(*kind, document->fieldByName(u"wbillid")->asInteger());
}

void TfmBaseWBDoc::showTurnover()
{
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
    turnover->setConnection(&Connection());
    turnover->SetParentName(QStringLiteral("fmKAgent"));
    turnover->SetOnDate(OnDate);
    turnover->setid(currentValue(u"kaid").toInt());
    RunModal(*turnover);
}

// ---- copying and exporting ----------------------------------------------------------

void TfmBaseWBDoc::DoColParams()
{
    grdMain->ShowColOptions();
}

// The selected positions as lines of tab-separated cells, as the grid shows them.
void TfmBaseWBDoc::DoCopy()
{
    QStringList lines;
    const QStringList columns = grdDet->columnNames();
    for (const QModelIndex &row : grdDet->selectionModel()->selectedRows()) {
        QStringList cells;
        for (const QString &column : columns) {
            if (grdDet->isColumnShown(column))
                cells.append(row.siblingAtColumn(grdDet->sectionOf(column)).data().toString());
        }
        lines.append(cells.join(u'\t'));
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// The positions are exported with the columns they show. The export profile
// and its chooser belong to the list: they would take the positions' columns
// for the list's.
void TfmBaseWBDoc::DoExcel(QAbstractItemView *grid)
{
    if (grid != grdDet) {
        TfmBaseRef::DoExcel(grid);
        return;
    }
    ExportColumnList columns;
    for (const QString &name : grdDet->columnNames()) {
        if (grdDet->isColumnShown(name) && grdDet->columnTag(name) == 1)
            columns.append({name, true});
    }
    ExportToExcel(grdDet, columns, false);
}

// ---- actions and captions ---------------------------------------------------------

void TfmBaseWBDoc::grdMainDblClick()
{
    if (PickMode) {
        TfmBaseRef::grdMainDblClick();
        return;
    }
    UpdateActionList();
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // Only a posted document is unposted first; an unposted one is never posted by it.
    if (!aProperties->isEnabled() && aCheck->isEnabled() && IsCurrentPosted()) {
        DoCheck(1);
        UpdateActionList();
    }
    DoProperties();
}

void TfmBaseWBDoc::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    const bool selected = hasRows && !grdMain->selectionModel()->selectedRows().isEmpty();
    if (!PickMode) {
        aNew->setEnabled(true);
        aPaste->setEnabled(true);
        aProperties->setEnabled(selected && !IsCurrentPosted());
        aDel->setEnabled(aProperties->isEnabled());
        aCheck->setEnabled(selected);
    }
    aRefresh->setEnabled(true);
    aPrint->setEnabled(selected);
    aPatternInsert->setEnabled(!PickMode && selected);
    const bool hasPositions = cdsDetail->isActive() && !cdsDetail->isEmpty();
    const bool isService = currentPosValue(u"postype").toInt() == 1;
    for (QAction *goods : {aMatInfo, aMatMove, aMatRsv, aMC, aFindAtWH, aFindAtMats})
        goods->setEnabled(hasPositions && !isService);
    for (QAction *service : {aSvcInfo, aFindAtSvc})
        service->setEnabled(hasPositions && isService);
    aCopy->setEnabled(hasPositions);
    aDetExcel->setEnabled(hasPositions);
    const bool hasLinks = cdsRel->isActive() && !cdsRel->isEmpty();
    aGotoDoc->setEnabled(hasLinks);
    aDRPrint->setEnabled(hasLinks && HasDocumentPrinter());
    EnableFormCommand(*aKATurnover, hasRows && currentValue(u"kaid").toInt() > 0, QStringLiteral("TfrmKATurnover"));
    aCheck->setText(lang(Common, !hasRows || IsCurrentPosted() ? "UnCheck" : "Check"));
    // An editor built apart: until this build has it, its commands stay off and say why.
    if (const DocKindInfo *kind = ownKind()) {
        for (QAction *editing : {aNew, aProperties, aPatternInsert})
            EnableFormCommand(*editing, editing->isEnabled(), QString::fromLatin1(kind->editorClass));
    }
    TfmBaseRef::UpdateActionList();
}

void TfmBaseWBDoc::SetCaptions()
{
    const auto text = [](QAction *action, const QString &caption) { action->setText(caption); };
    text(aDetColParams, lang(Common, "ColOptions") + QStringLiteral("..."));
    text(aDRPrint, lang(Common, "Print"));
    text(aFindAtMats, lang(Waybill, "FindAtMats") + QStringLiteral("..."));
    text(aFindAtSvc, lang(Waybill, "FindAtSvc") + QStringLiteral("..."));
    text(aFindAtWH, lang(Waybill, "FindAtWH") + QStringLiteral("..."));
    text(aGotoDoc, lang(Common, "Jump"));
    text(aMatInfo, lang(Waybill, "MatInfo"));
    text(aMatMove, lang(Waybill, "MoveInfo"));
    text(aMatRsv, lang(Waybill, "RsvInfo"));
    text(aMC, lang(QStringLiteral("fmWMat"), "ShowMCList"));
    text(aShowNullBallance, lang(Waybill, "ShowNullBallance"));
    text(aSvcInfo, lang(Waybill, "SvcInfo"));
    text(aDetExcel, lang(Waybill, "ExportPositions"));
    text(aKATurnover, lang(Waybill, "KABallance"));
    btnKagent->setToolTip(lang(Waybill, "KAAdd"));
    cbChecked->setItemText(sfAll, lang(Common, "All"));
    cbChecked->setItemText(sfPosted, lang(Waybill, "Checked"));
    cbChecked->setItemText(sfUnposted, lang(Waybill, "NoChecked"));
    lcbKAgent->setDisplayEmpty(lang(Common, "All"));
    const QString base = Profile().BaseCurrShortName;
    const auto caption = [](GridView *grid, const char *column, const QString &text) {
        grid->setColumnCaption(QLatin1StringView(column), text);
    };
    caption(grdMain, "colChecked", QStringLiteral(" "));
    caption(grdMain, "colNum", lang(Waybill, "Num"));
    caption(grdMain, "colOnDate", lang(Waybill, "OnDate"));
    caption(grdMain, "colName", lang(Waybill, "KAgent"));
    caption(grdMain, "colSummAll", lang(Waybill, "Summ") + QStringLiteral(", ") + base);
    caption(grdMain, "colSummPay", lang(Waybill, "PaySumm"));
    caption(grdMain, "colDocSaldo", lang(Waybill, "DocSaldo"));
    caption(grdMain, "colNotes", lang(Waybill, "Notes"));
    caption(grdMain, "colCurrName", lang(Waybill, "Curr"));
    caption(grdDet, "colMatName", lang(Waybill, "MatName"));
    caption(grdDet, "colArtikul", lang(Waybill, "Artikul"));
    caption(grdDet, "colBarCode", lang(QStringLiteral("fmMaterials"), "BarCode"));
    caption(grdDet, "colWHouseName", lang(Waybill, "WHouse"));
    caption(grdDet, "colAmount", lang(Waybill, "Amount"));
    caption(grdDet, "colMeasureName", lang(Waybill, "Measure"));
    caption(grdDet, "colPriceWONDS", lang(Waybill, "Price") + u' ' + lang(Waybill, "outNDS"));
    caption(grdDet, "colPrice", lang(Waybill, "PriceWithNDS"));
    caption(grdDet, "colPriceInCurr", lang(Waybill, "PriceInCurr"));
    caption(grdDet, "colSummDefWONDS", lang(Waybill, "Summ") + u' ' + lang(Waybill, "outNDS"));
    caption(grdDet, "colNDS", lang(QStringLiteral("fmMaterials"), "NDSRate"));
    caption(grdDet, "colDetNDS", lang(Waybill, "NDS") + QStringLiteral(", ") + base);
    caption(grdDet, "colSummDef", lang(Waybill, "Summ") + u' ' + lang(Waybill, "withNDS"));
    caption(grdDet, "colSummCurr", lang(Waybill, "SummCurr"));
    caption(grdDet, "colNorm", lang(Waybill, "Norm"));
    caption(grdDet, "colRate", lang(Waybill, "Kurs"));
    caption(grdDocRel, "colDRType", QStringLiteral(" "));
    caption(grdDocRel, "colRChecked", QStringLiteral(" "));
    caption(grdDocRel, "colDRNum", lang(Waybill, "Num"));
    caption(grdDocRel, "colDROnDate", lang(Waybill, "OnDate"));
    caption(grdDocRel, "colDRTypeName", lang(Waybill, "DocType"));
    caption(grdDocRel, "colDRSummAll", lang(Waybill, "Summ"));
    const std::pair<const char *, const char *> rows[]{
        {"irKAgent", "KAgent"},        {"irKAFullName", "KAFullName"},
        {"irKAPhone", "KAPhone"},      {"irFax", "KAFax"},     {"irEmail", "KAEmail"},
        {"irWWW", "KAWWW"},            {"irKAAdress", "KAadress"}, {"irCurr", "Summ"},
        {"irReason", "Reason"},        {"irAmount", "TotalAmount"}, {"irPerson", "PersonnameIn"},
        {"irStatus", "DocStatus"},     {"irNotes", "Notes"}};
    for (const auto &[row, key] : rows)
        SetDetailsText(*inspMain, QLatin1StringView(row), lang(Waybill, key), 0);
    SetDetailsText(*inspMain, QStringLiteral("irNum"), lang(Common, "amountPrefix"), 0);
    lDocsCount->setText(lang(Waybill, "DocsCount") + u':');
    lDocsSumm->setText(lang(Waybill, "DocsSumm") + u':');
    lKAgent->setText(lang(Waybill, "KAgent"));
    lStatus->setText(lang(Waybill, "Status"));
    lTot->setText(lang(Waybill, "withNDS") + u':');
    lTotNDS->setText(lang(Waybill, "NDS") + u':');
    lTotNDSOut->setText(lang(Waybill, "outNDS") + u':');
    prdMain->ApplyLang();
    pcMain->setTabText(pgInfo, lang(Waybill, "DocInfo"));
    pcMain->setTabText(pgPositions, lang(Waybill, "Positions"));
    pcMain->setTabText(pgLinks, lang(Waybill, "DocRel"));
    TfmBaseRef::SetCaptions();
}

// Runs an action of a row as a slot does, then brings the actions up to date.
void TfmBaseWBDoc::runFromRow(const std::function<void()> &work)
{
    runReporting(work);
    UpdateActionList();
}
