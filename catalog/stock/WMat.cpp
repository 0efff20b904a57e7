/*
 * Runs the stock view: a main list of goods with amounts and prices, detail pages below it, a
 * supplier filter and a footer of totals. A refresh goes through DoRefresh, RefreshView and
 * openView, which sets the query parameters and has ListInParts read the rows in portions.
 * Calculated fields are filled row by row from ComputeStockRow, and mainListOpened then adjusts
 * columns, actions and footer. Shown and Activated decide whether a request reads at once, is only
 * remembered or waits for activation. Price types must be loaded before the list opens, because
 * they add fields and columns to it.
 */
#include "catalog/stock/WMat.h"

#include "kit/grid/GridBandHeader.h"
#include "catalog/stock/WMatGridLook.h"
#include "catalog/stock/WMatText.h"
#include "catalog/lists/ListInParts.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/TreeLinks.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/objects/vtFunctionBuffer.h"
#include "kit/style/TColor.h"
#include "shell/frmMain.h"
#include "kit/grid/StripeColor.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool wmatTrace = false;
const int WMatUnit = RegisterUnit(QStringLiteral("WMat"), wmatTrace, QStringLiteral("the stock view"));

using WMatText::text;
using WMatText::langText;
const QString FrameKey = QStringLiteral("Software\\Fenwald\\Dorna\\fmWMat");
const QString ShowEmptyPosValue = QStringLiteral("ShowEmptyPos");
const QString ShowNullPosValue = QStringLiteral("ShowNullPos");
const QString ActivePageValue = QStringLiteral("ActivePage");
constexpr int StockViewType = 5;
constexpr int DefaultPriceColumnWidth = 70;
constexpr int ShowModalNoteDelay = 250;
// Goods looked up one by one for the first rows (about a millisecond each): a
// warehouse that holds few of many goods shows the few it holds among them
// first, and the others come with the rest.
constexpr int GoodsLookedAtFirst = 300;

// A static inside the function is built on first use, so code that registers an extension during
// static initialisation finds a ready list, whatever the order in which the units start.
std::vector<TfmWMat::Extension> &extensions()
{
    static std::vector<TfmWMat::Extension> registered;
    return registered;
}

QString notAvailable()
{
    return langText("Common", "NA");
}

// The action is also added to the frame, not just owned by it: Qt fires a
// WidgetWithChildrenShortcut only for an action that sits on a widget, and only while the focus is
// in that widget or one of its children. Two open frames therefore don't compete for Ctrl+M.
QAction *frameAction(TdnBaseFrame &frame, const char *name)
{
    auto *action = new QAction(&frame);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    frame.addAction(action);
    return action;
}

// A field that is absent and one that is null both give an empty value, so an unknown amount stays
// apart from a real 0. ComputeStockRow relies on this: without `ordered` it leaves ofree empty.
std::optional<double> optionalFloat(const TDataSet &row, QStringView name)
{
    const TField *field = row.findField(name);
    if (!field || field->isNull())
        return std::nullopt;
    return field->asFloat();
}

// An empty value clears the field instead of writing 0, and amountText then shows a blank cell.
void setOptional(TDataSet &row, QStringView name, const std::optional<double> &value)
{
    TField *field = row.fieldByName(name);
    if (value)
        field->setAsFloat(*value);
    else
        field->clear();
}

// The bands of the main list's columns, in order: goods, remains at the
// warehouse, minimum reserve, ordered, remains with ordered.
const QList<QStringList> &bandColumns()
{
    static const QList<QStringList> bands{
        {QStringLiteral("colNum"), QStringLiteral("colName"), QStringLiteral("colID"), QStringLiteral("colArtikul"),
         QStringLiteral("colBarCode"), QStringLiteral("colProducer"), QStringLiteral("colCountry"),
         QStringLiteral("colMeasure")},
        {QStringLiteral("colRemain"), QStringLiteral("colAtWH"), QStringLiteral("colFree"), QStringLiteral("colReserved"),
         QStringLiteral("colInWay"), QStringLiteral("colAvgPrice")},
        {QStringLiteral("colMinReserv"), QStringLiteral("colMinRsvNeeded")},
        {QStringLiteral("colOrdered"), QStringLiteral("colOrdRsv"), QStringLiteral("colOrdFree")},
        {QStringLiteral("colTRemain"), QStringLiteral("colTFree"), QStringLiteral("colTRsv")},
    };
    return bands;
}

// The price columns are goods columns.
int bandOfColumn(const QString &column)
{
    // Price column names end in the id of a price type, which is known only at run time, so they
    // are matched by prefix and can't stand in the fixed lists.
    if (column.startsWith(u"colPT") || column.startsWith(u"colCurrPT"))
        return 0;
    const QList<QStringList> &bands = bandColumns();
    for (qsizetype band = 0; band < bands.size(); ++band) {
        if (bands[band].contains(column))
            return int(band);
    }
    // Helper columns such as colRSV, colPrices and colIsSerial belong to no band and end here. A
    // new column has to be added to bandColumns, or it gets -1 as well.
    return -1;
}

// Each price type has a key of its own below the frame's key, holding Width, Index and Visible.
// Price type 3 uses the subkey colPT3. buildPriceColumns, restorePriceColumnPositions and
// writePriceColumns must all go through here to meet the same values.
QString priceColumnKey(const QString &ptypeID)
{
    return FrameKey + QStringLiteral("\\colPT") + ptypeID;
}

} // namespace

// The constructor runs the registered extensions once, so one added later reaches only the frames
// built after it.
void TfmWMat::AddExtension(Extension extension)
{
    extensions().push_back(std::move(extension));
}

TfmWMat::TfmWMat(QWidget *parent)
    : TfmBaseRef(parent),
      cdsView(cdsMain),
      cdsRsv_Temp(std::make_unique<TdnClientDataSet>()),
      cdsPT(std::make_unique<TdnClientDataSet>()),
      cdsKAgent(std::make_unique<TdnClientDataSet>()),
      cdsWHouse(std::make_unique<TdnClientDataSet>()),
      cdsPrice(std::make_unique<TdnClientDataSet>()),
      cdsOrdered(std::make_unique<TdnClientDataSet>()),
      mdMC(std::make_unique<TMemoryDataSet>()),
      cdsPriceTypes(std::make_unique<TdnClientDataSet>()),
      cdsWH(std::make_unique<TdnClientDataSet>()),
      mdMats(std::make_unique<TMemoryDataSet>())
{
    setObjectName(QStringLiteral("fmWMat"));
    setWindowTitle(QStringLiteral("Stock"));
    // Set ahead of buildData and buildMainGrid, which hand KeyField on to ListInParts and to the
    // grid.
    KeyField = QStringLiteral("MATID");
    buildActions();
    buildData();
    buildMainGrid();
    hdrBands = addBandHeader(bandOfColumn);
    buildFilterPanel();
    buildFooter();
    buildPages();
    connectSignals();
    // Extensions come last because they get the whole frame: the actions, data sets, grids, pages
    // and connections are in place by now.
    for (const Extension &extension : extensions())
        extension(*this);
}

TfmWMat::~TfmWMat() = default;

// ---- construction -------------------------------------------------------------

void TfmWMat::buildActions()
{
    aShowNull = frameAction(*this, "aShowNull");
    aShowNull->setCheckable(true);
    aShowNullPos = frameAction(*this, "aShowNullPos");
    aShowNullPos->setCheckable(true);
    aDetColParams = frameAction(*this, "aDetColParams");
    aOColOptions = frameAction(*this, "aOColOptions");
    aMCColOptions = frameAction(*this, "aMCColOptions");
    aMCJump = frameAction(*this, "aMCJump");
    aGotoDoc = frameAction(*this, "aGotoDoc");
    aGotoOrder = frameAction(*this, "aGotoOrder");
    aMatMove = frameAction(*this, "aMatMove");
    aMatMove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    aMatRsv = frameAction(*this, "aMatRsv");
    aMatRsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    aMatInfo = frameAction(*this, "aMatInfo");
    aMatInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    aShowMCList = frameAction(*this, "aShowMCList");
    aShowMCList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    aRecalc = frameAction(*this, "aRecalc");
    aRecalcAll = frameAction(*this, "aRecalcAll");
    aCreateAccOut = frameAction(*this, "aCreateAccOut");
    aCreateWBOut = frameAction(*this, "aCreateWBOut");
    aCreateWBMove = frameAction(*this, "aCreateWBMove");
    aCreateWriteOff = frameAction(*this, "aCreateWriteOff");
    aWriteOffAll = frameAction(*this, "aWriteOffAll");
    aRePosting = frameAction(*this, "aRePosting");
    aOrderMinRsv = frameAction(*this, "aOrderMinRsv");
    aOrder = frameAction(*this, "aOrder");
    aMatsDel = frameAction(*this, "aMatsDel");
    aMatsDel->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    aMatsSelectAll = frameAction(*this, "aMatsSelectAll");
    aMatsColOptions = frameAction(*this, "aMatsColOptions");

    // The menus share the action objects with one another and with the frame. Disabling or hiding
    // an action such as aMatMove therefore changes it in the main, price and analogue menus at
    // once, and its shortcut too.
    itmAddFunctions = new QMenu(this);
    itmAddFunctions->setObjectName(QStringLiteral("itmAddFunctions"));
    itmAddFunctions->addActions({aWriteOffAll, aRePosting, aOrderMinRsv});
    aRePosting->setVisible(false);
    itmDefPT = new QMenu(this);
    itmDefPT->setObjectName(QStringLiteral("itmDefPT"));
    pmMain->addSeparator();
    pmMain->addActions({aMatMove, aMatRsv, aMatInfo, aShowMCList});
    pmMain->addSeparator();
    pmMain->addActions({aShowNull, aRecalc, aRecalcAll, aColParams});
    pmMain->addMenu(itmAddFunctions);

    const auto popup = [this](const char *name, std::initializer_list<QAction *> actions) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1StringView(name));
        menu->addActions(actions);
        // A command whose window this build lacks says so in its tooltip.
        menu->setToolTipsVisible(true);
        return menu;
    };
    pmPrice = popup("pmPrice", {aMatMove, aMatRsv, aMatInfo, aGotoDoc, aCreateAccOut, aCreateWBOut, aCreateWBMove,
                                aCreateWriteOff, aShowNullPos, aDetColParams});
    pmOrdered = popup("pmOrdered", {aGotoOrder, aOrder, aOColOptions});
    pmMC = popup("pmMC", {aMatMove, aMatRsv, aMatInfo, aMCJump, aMCColOptions});
    pmMats = popup("pmMats", {aMatsDel, aMatsSelectAll, aMatsColOptions});
    pmMats->addMenu(itmDefPT);
}

void TfmWMat::buildData()
{
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsView->setProviderName(QStringLiteral("pWMat_ListNew"));
    // inway: nothing is known of goods on their way; the column stays empty.
    for (const char *name : {"reserved", "free", "ofree", "tremain", "trsv", "tfree", "minrsvneeded", "atwh", "inway"})
        cdsView->addCalculatedField(QLatin1StringView(name), TFieldType::Float);
    cdsView->onCalcFields = [this](TDataSet &row) { calcViewRow(row); };
    // openView sets the parameters itself; this hook covers every direct open of the data set,
    // such as the reopening at the end of buildPriceColumns.
    cdsView->beforeOpen = [this](TDataSet &) { setViewParams(); };
    cdsView->setIndexFieldNames(QStringLiteral("MATNAME"));
    m_viewParts = new ListInParts(*cdsView, KeyField, this);
    m_viewParts->setGrid(grdMain);
    // Work that ListInParts starts by itself goes through runReporting, the same path as the
    // frame's own signal handlers.
    m_viewParts->setRunner([this](const std::function<void()> &work) { runReporting(work); });
    connect(m_viewParts, &ListInParts::completed, this, [this] {
        // Analogues that were not read yet get their figures.
        m_stalePages.insert(tsMC);
        RefreshDetail();
    });

    const auto provider = [](TdnClientDataSet &dataSet, const char *name, const char *provider) {
        dataSet.setObjectName(QLatin1StringView(name));
        dataSet.setProviderName(QLatin1StringView(provider));
    };
    // cdsPT and cdsPriceTypes read the same provider but are separate data sets. buildPriceColumns
    // walks cdsPT from end to end, and that leaves the current row of cdsPriceTypes alone.
    provider(*cdsRsv_Temp, "cdsRsv_Temp", "pSysRsv_List");
    provider(*cdsPT, "cdsPT", "pPriceTypes_List");
    provider(*cdsKAgent, "cdsKAgent", "p_KAgentList");
    provider(*cdsWHouse, "cdsWHouse", "pWMat_WHouseListNew");
    provider(*cdsPrice, "cdsPrice", "pWMat_PriceListNew");
    provider(*cdsOrdered, "cdsOrdered", "pWMat_Get_Ordered");
    provider(*cdsPriceTypes, "cdsPriceTypes", "pPriceTypes_List");
    provider(*cdsWH, "cdsWH", "pWHouse_List");
    // calcReservedRow serves all three detail lists, so each of them needs both fields before its
    // handler is set.
    for (TdnClientDataSet *detail : {cdsWHouse.get(), cdsPrice.get(), cdsOrdered.get()}) {
        detail->addCalculatedField(QStringLiteral("reserved"), TFieldType::Float);
        detail->addCalculatedField(QStringLiteral("free"), TFieldType::Float);
    }
    cdsWHouse->onCalcFields = [this](TDataSet &row) { calcReservedRow(row); };
    cdsPrice->onCalcFields = [this](TDataSet &row) { calcReservedRow(row); };
    cdsOrdered->onCalcFields = [this](TDataSet &row) { calcReservedRow(row); };

    // An in-memory set with no provider: its fields are declared here one by one, and
    // createDataSet then builds it with no rows.
    mdMC->setObjectName(QStringLiteral("mdMC"));
    mdMC->addField(QStringLiteral("matid"), TFieldType::Integer);
    for (const char *name : {"name", "artikul"})
        mdMC->addField(QLatin1StringView(name), TFieldType::String, 128);
    mdMC->addField(QStringLiteral("notes"), TFieldType::String, 255);
    for (const char *name : {"total", "free", "rsv"})
        mdMC->addField(QLatin1StringView(name), TFieldType::Float);
    mdMC->addField(QStringLiteral("currid"), TFieldType::Integer);
    mdMC->addField(QStringLiteral("onvalue"), TFieldType::Float);
    mdMC->addField(QStringLiteral("shortname"), TFieldType::String, 10);
    mdMC->addField(QStringLiteral("ondate"), TFieldType::DateTime);
    mdMC->addField(QStringLiteral("price"), TFieldType::Float);
    for (const char *name : {"barcode", "producer", "country"})
        mdMC->addField(QLatin1StringView(name), TFieldType::String, 255);
    mdMC->addField(QStringLiteral("msrname"), TFieldType::String, 10);
    mdMC->addField(QStringLiteral("grpname"), TFieldType::String, 255);
    mdMC->createDataSet();

    // The goods gathered for a pick. CanSelect looks at this set in the pick modes above
    // spmMovementPosition, and an empty set there means nothing can be selected.
    mdMats->setObjectName(QStringLiteral("mdMats"));
    mdMats->addField(QStringLiteral("matid"), TFieldType::Integer);
    mdMats->addField(QStringLiteral("name"), TFieldType::String, 255);
    mdMats->addField(QStringLiteral("amount"), TFieldType::Float);
    mdMats->addField(QStringLiteral("price"), TFieldType::Float);
    mdMats->addField(QStringLiteral("artikul"), TFieldType::String, 255);
    mdMats->addField(QStringLiteral("mid"), TFieldType::Integer);
    mdMats->addField(QStringLiteral("msrname"), TFieldType::String, 5);
    mdMats->addField(QStringLiteral("producer"), TFieldType::String, 255);
    mdMats->addField(QStringLiteral("barcode"), TFieldType::String, 64);
    mdMats->addField(QStringLiteral("posid"), TFieldType::Integer);
    mdMats->addField(QStringLiteral("ptypeid"), TFieldType::Integer);
    mdMats->addField(QStringLiteral("discount"), TFieldType::Float);
    mdMats->addField(QStringLiteral("wid"), TFieldType::Integer);
    mdMats->addField(QStringLiteral("fullprice"), TFieldType::Float);
    mdMats->addField(QStringLiteral("nds"), TFieldType::Float);
    mdMats->createDataSet();
}

void TfmWMat::buildMainGrid()
{
    // Rounds only the text on display; the value in the data set stays as it is.
    const auto amount = [this](const QVariant &value, int) { return amountText(value); };
    const auto padded = [](const QVariant &value, int) { return QStringLiteral(" ") + value.toString(); };
    const auto column = [&](const char *name, const char *field, bool visible, int width = 80) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = visible,
                          .width = width, .getText = amount};
    };
    // The order here is the grid's starting order, and buildPriceColumns later puts the price
    // columns right behind colMeasure. colNum ignores its field's value and numbers the rows by
    // position, so row 0 shows 1 and the numbers follow the current sorting; a negative row gives
    // no text.
    QList<GridColumn> columns{
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("NUM"), .tag = 2, .caption = QStringLiteral("#"),
         .visible = false, .width = 40,
         .getText = [](const QVariant &, int row) { return row < 0 ? QString() : QString::number(row + 1); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("MATNAME"), .width = 250, .getText = padded},
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("MATID"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("ARTIKUL"), .width = 100,
         .getText = padded},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("BARCODE"), .visible = false},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("PRODUCER"), .visible = false},
        {.name = QStringLiteral("colCountry"), .fieldName = QStringLiteral("COUNTRY"), .visible = false},
        {.name = QStringLiteral("colMeasure"), .fieldName = QStringLiteral("MSRNAME"), .width = 50},
        column("colRemain", "REMAIN", true),
        GridColumn{.name = QStringLiteral("colAtWH"), .fieldName = QStringLiteral("atwh"), .tag = 2,
                   .visible = false, .width = 80, .getText = amount},
        column("colFree", "free", true),
        GridColumn{.name = QStringLiteral("colInWay"), .fieldName = QStringLiteral("inway"), .tag = 2,
                   .visible = false, .width = 80, .getText = amount},
        column("colReserved", "reserved", true),
        {.name = QStringLiteral("colAvgPrice"), .fieldName = QStringLiteral("AVGPRICE"), .visible = false,
         .width = 80, .getText = [](const QVariant &value, int) {
             // Asked before the null check, so without the right to see prices a row that has no
             // price looks the same as one that has.
             if (!Profile().ShowPrices)
                 return notAvailable();
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceTrimFormat);
         }},
        column("colMinReserv", "minreserv", false),
        column("colMinRsvNeeded", "minrsvneeded", false),
        column("colOrdered", "ordered", false),
        column("colOrdRsv", "orsv", false),
        column("colOrdFree", "ofree", false),
        column("colTRemain", "tremain", false),
        column("colTFree", "tfree", false),
        column("colTRsv", "trsv", false),
        {.name = QStringLiteral("colRSV"), .fieldName = QStringLiteral("RSV"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colPrices"), .fieldName = QStringLiteral("prices"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colIsSerial"), .fieldName = QStringLiteral("isserial"), .tag = 0, .visible = false},
    };
    grdMain->setColumns(columns);
    grdMain->setKeyFieldName(KeyField);
    grdMain->setLayoutOwner(QStringLiteral("TfmWMat"));
    // Runs for each cell that is painted, so it only reads values already in the row. The order
    // matters: alignment is set before the return for selected rows and so holds for them too,
    // while the colours are left off there to keep the selection readable.
    SetWMatGridLook(*grdMain, [](const TDataSet &rows, int row, const QString &column, QStyleOptionViewItem &option) {
        // The prices come as text, and stand right as every figure does.
        if (column.startsWith(u"colPT"))
            option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        if (option.state & QStyle::State_Selected)
            return;
        // LookOfStockRow reads only remain and minrsvneeded, so the other figures stay at their
        // defaults instead of being computed again for each cell.
        StockRowFigures figures;
        figures.remain = RowFloat(rows, row, u"REMAIN");
        const double needed = RowFloat(rows, row, u"minrsvneeded");
        if (needed > 0)
            figures.minrsvneeded = needed;
        const StockRowLook look = LookOfStockRow(figures, Profile().WMatHLNeeded);
        if (look.highlight)
            option.backgroundBrush = fromTColor(TColor(Profile().WMatHLColor));
        if (look.grey)
            option.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
        static const QHash<QString, QString> redWhenReserved{{QStringLiteral("colReserved"), QStringLiteral("reserved")},
                                                             {QStringLiteral("colOrdRsv"), QStringLiteral("orsv")},
                                                             {QStringLiteral("colTRsv"), QStringLiteral("trsv")}};
        // Comes after the grey because both set the text colour and the later one wins. With
        // remain 0 and reserved 2 the row is grey, but its colReserved cell is red. Columns
        // outside the table get an empty name and keep their colour.
        const QString reservedField = redWhenReserved.value(column);
        if (!reservedField.isEmpty() && RowFloat(rows, row, reservedField) > 0)
            option.palette.setColor(QPalette::Text, Qt::red);
    });
}

void TfmWMat::buildFilterPanel()
{
    panFilter = new QFrame(this);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    lKAgent = new QLabel(panFilter);
    lKAgent->setObjectName(QStringLiteral("lKAgent"));
    lcbKAgent = new TdnDBLookupCombo(panFilter);
    lcbKAgent->setObjectName(QStringLiteral("lcbKAgent"));
    auto *kagents = new TDataSource(this);
    kagents->setDataSet(cdsKAgent.get());
    lcbKAgent->setListSource(kagents);
    lcbKAgent->setKeyField(QStringLiteral("kaid"));
    lcbKAgent->setListField(QStringLiteral("name"));
    // 0 stands for no supplier. It travels through filterSupplier into the kaid parameter, where 0
    // means every supplier.
    lcbKAgent->setEmptyValue(0);
    btnKagent = new QToolButton(panFilter);
    btnKagent->setObjectName(QStringLiteral("btnKagent"));
    btnKagent->setText(QStringLiteral("..."));
    edFromDate = new QLineEdit(panFilter);
    edFromDate->setObjectName(QStringLiteral("edFromDate"));
    edToDate = new QLineEdit(panFilter);
    edToDate->setObjectName(QStringLiteral("edToDate"));
    // The dates are for display only: showPeriod writes them, and the query takes its date from
    // OnDate.
    for (QLineEdit *date : {edFromDate, edToDate}) {
        date->setEnabled(false);
        date->setMaximumWidth(100);
    }
    auto *row = new QHBoxLayout(panFilter);
    row->setContentsMargins(4, 2, 6, 2);
    row->addWidget(edFromDate);
    row->addWidget(edToDate);
    row->addStretch(1);
    row->addWidget(lKAgent);
    row->addWidget(lcbKAgent, 1);
    row->addSpacing(2);
    row->addWidget(btnKagent);
    lcbKAgent->setMaximumWidth(200);
    panFilter->hide();
    panClient->layout()->addWidget(panFilter);
    // The filter stands above the lists.
    auto *pages = static_cast<QVBoxLayout *>(panClient->layout());
    // The casts here and in buildFooter aren't checked at run time. The base frame has to keep a
    // QVBoxLayout in panClient and a QGridLayout in tsMainList; with another layout type the
    // behaviour is undefined.
    pages->removeWidget(panFilter);
    pages->insertWidget(0, panFilter);
}

void TfmWMat::buildFooter()
{
    panFooter = new QFrame(tsMainList);
    panFooter->setObjectName(QStringLiteral("panFooter"));
    const auto box = [this](const char *name) {
        auto *edit = new QLineEdit(panFooter);
        edit->setObjectName(QLatin1StringView(name));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(120);
        return edit;
    };
    const auto label = [this](const char *name) {
        auto *caption = new QLabel(panFooter);
        caption->setObjectName(QLatin1StringView(name));
        return caption;
    };
    lCount = label("lCount");
    lTotal = label("lTotal");
    edTotal = box("edTotal");
    lFree = label("lFree");
    edFree = box("edFree");
    lReserved = label("lReserved");
    edReserved = box("edReserved");
    auto *row = new QHBoxLayout(panFooter);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(lCount);
    row->addStretch(1);
    for (QWidget *widget : std::initializer_list<QWidget *>{lTotal, edTotal, lFree, edFree, lReserved, edReserved})
        row->addWidget(widget);
    auto *framed = static_cast<QGridLayout *>(tsMainList->layout());
    // The footer takes row 3 of the page's grid layout and spans its three columns, so rows 0 to 2
    // remain for what stands above it.
    framed->addWidget(panFooter, 3, 0, 1, 3);
}

void TfmWMat::connectSignals()
{
    // Drops every connection from the grid to this frame, those made by the base class included,
    // so a double click isn't handled twice. It has to stay ahead of the connects below, or it
    // would remove them as well.
    grdMain->disconnect(this);
    // The flag tells listeners how the row was activated: false for a double click here, true for
    // the Enter key in eventFilter.
    connect(grdMain, &QAbstractItemView::doubleClicked, this, [this] { emit MainRowActivated(false); });
    grdMain->setPopupMenu(pmMain);
    connect(grdMain, &GridView::needAdjust, this, [this] { runReporting([this] { mainLayoutChanged(); }); });
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { runReporting([this] { mainRowChanged(); }); });
    connect(cdsView, &TDataSet::afterOpen, this, [this] { runReporting([this] { mainListOpened(); }); });
    // Bound to triggered, not toggled. restoreStoredState changes the check mark with setChecked,
    // which doesn't emit triggered, so restoring the stored state starts no refresh.
    connect(aShowNull, &QAction::triggered, this, [this] {
        runReporting([this] {
            DoRefresh(0, 0);
            FrameResize();
        });
    });
    connect(aColParams, &QAction::triggered, this, [this] { grdMain->ShowColOptions(); });
    // The combo also changes while the frame is being set up. Before the first show there is no
    // list to read again, and the first open takes the supplier through setViewParams anyway.
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, [this] {
        if (Shown)
            runReporting([this] { DoRefresh(0, 0); });
    });
    connect(btnKagent, &QToolButton::clicked, this, [this] { runReporting([this] { pickSupplier(); }); });
    connectPages();
}

// ---- the list frame -----------------------------------------------------------

void TfmWMat::DoOpen(const QVariant &param)
{
    TDEBUG_SCOPE(wmatTrace, WMatUnit, "TfmWMat.DoOpen");
    showPeriod();
    // The connection has to be there before any of these sets is opened; setViewParams opens cdsPT
    // as soon as the main list is first asked for.
    for (TdnClientDataSet *dataSet : {cdsRsv_Temp.get(), cdsPT.get(), cdsKAgent.get(), cdsWHouse.get(), cdsPrice.get(),
                                      cdsOrdered.get(), cdsPriceTypes.get(), cdsWH.get()})
        dataSet->setConnection(&Connection());
    MarkPagesStale();
    pcMain->setCurrentIndex(0);
    TfmBaseRef::DoOpen(param);
    // Comes after the switch to the first page and after the base class has opened, so the stored
    // page, check marks and splitter height have the last word.
    restoreStoredState();
    stripeGrids();
    FrameResize();
}

// The rows of every list of the view are striped in the user's colour.
void TfmWMat::stripeGrids()
{
    const QColor stripe = fromTColor(TColor(Profile().OddColor));
    for (TdnDBGrid *grid : {grdMain, grdWHouse, grdPrice, grdOrdered, grdMC, grdMats})
        SetStripeColor(*grid, stripe);
}

void TfmWMat::DoShow()
{
    TDEBUG_SCOPE(wmatTrace, WMatUnit, "TfmWMat.DoShow");
    const BusyCursor busy(true);
    // Shown turns true only on leaving, and also when an exception ends the method. During the
    // first show it is still false, so DoShowFilter sets up the panel without a refresh, and the
    // list is read just once, by openView below.
    const auto shown = qScopeGuard([this] { Shown = true; });
    DoShowFilter();
    Activated = true;
    if (!cdsView->isActive())
        openView(0);
    FrameResize();
    if (IsPickerWindow())
        emit ShownInPicker();
}

void TfmWMat::WMVeltoShowModal()
{
    // The note waits a moment so that the window can appear first. The timer is bound to the
    // frame, so nothing runs if the frame is gone by then, and the pick mode is read when the
    // timer fires, not when the message arrives.
    QTimer::singleShot(ShowModalNoteDelay, this, [this] {
        if (StockPickMode > spmMovementPosition)
            ShowMessageDlg(langText("fmMaterials", "MatsNote"), mdkInformation, mdbOk, QStringLiteral("MatsNote"), true);
    });
}

// What `id` means depends on `kind`: a group, a supplier, or the goods to stand on. The state is
// stored even while the frame isn't shown, so the first open already uses the right node.
void TfmWMat::DoRefresh(int id, int kind)
{
    TDEBUG_SCOPE(wmatTrace, WMatUnit, "TfmWMat.DoRefresh");
    switch (kind) {
    case RefreshGroup:
        GrpID = id;
        break;
    case RefreshRoot:
        GrpID = 0;
        FrameWID = 0;
        break;
    case RefreshSupplier:
        DSRefresh(cdsKAgent.get(), QStringLiteral("kaid"), id, true, true);
        lcbKAgent->SetKeyValue(id);
        break;
    default:
        break;
    }
    if (!Shown)
        return;
    // For these kinds `id` isn't a goods id, and passing it on would move the list to some
    // unrelated row. With RefreshGroup and 57, GrpID becomes 57 and the list stays on its current
    // goods; with a kind not named here, 57 is the goods to stand on.
    const bool keepsRow = kind == RefreshReservations || kind == RefreshGroup || kind == RefreshRoot ||
                          kind == RefreshSupplier;
    RefreshView(keepsRow ? 0 : id);
}

// Resets the group and warehouse before activating. For a frame that isn't active yet, the refresh
// only leaves NeedRefresh set, so the activation has to come second.
void TfmWMat::DoFunctionNode(int, bool made)
{
    if (made)
        return;
    DoRefresh(0, RefreshRoot);
    DoActivate();
}

void TfmWMat::DoLevelNode(int id, GeneratedNode node, bool made)
{
    if (made)
        TfmBaseRef::DoLevelNode(id, node, made);
    else if (id < 1)
        DoRefresh(id, 3);
    else
        DoRefresh(node == GeneratedNode::Warehouse ? 0 : id, RefreshGroup);
}

void TfmWMat::RefreshView(int matID)
{
    // A hidden frame reads again once it is the current one.
    if (!Activated) {
        NeedRefresh = true;
        return;
    }
    // Taken before the list is read again, since the current row is lost with the old rows. 0 as
    // `matID` means to stay where the user is.
    const int stayOn = matID != 0 ? matID : CurrentMatID();
    try {
        openView(stayOn);
    } catch (const std::exception &e) {
        // As every list's refresh: the failure goes to the log, the list stays.
        WriteToLog(QStringLiteral("TfmWMat.RefreshView: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    SelectFocusedNode();
}

// Reads the list in portions: the first comes from its own provider and is limited by `look`, the
// rest from the two providers named after it. A `stayOn` of 0 becomes an invalid QVariant, that
// is, no row to return to.
void TfmWMat::openView(int stayOn)
{
    setViewParams();
    TParams first;
    first.createParam(TFieldType::Integer, QStringLiteral("look")).setValue(GoodsLookedAtFirst);
    m_viewParts->open(QStringLiteral("pWMat_ListFirst"), first,
                      {QStringLiteral("pWMat_ListNew"), QStringLiteral("pMaterials_IdRange")},
                      stayOn == 0 ? QVariant() : QVariant(stayOn));
}

bool TfmWMat::LocateMat(int matID)
{
    return m_viewParts->locate(matID);
}

// Waits for the remaining portions. Code that needs the whole list, such as a search, calls this
// first; IsLoading tells whether portions are still to come.
void TfmWMat::LoadAllRows()
{
    m_viewParts->finish();
}

bool TfmWMat::IsLoading() const
{
    return m_viewParts->isLoading();
}

void TfmWMat::DoDrillDown()
{
    TfmBaseRef::DoDrillDown();
    // DrillDown decides whether the query gets one group or a list of its subgroups, so the rows
    // on display no longer fit.
    DoRefresh(0, 0);
}

void TfmWMat::DoShowFilter()
{
    TfmBaseRef::DoShowFilter();
    panFilter->setVisible(aShowFilter->isChecked());
    // Hiding the panel switches the filter off although the combo keeps its supplier, because
    // filterSupplier then returns 0. The list has to be read again in both directions.
    if (Shown)
        DoRefresh(0, 0);
}

void TfmWMat::DoSetFocus()
{
    if (grdMain->isVisible())
        grdMain->setFocus();
}

void TfmWMat::SetCurrentID(int id)
{
    TfmBaseRef::SetCurrentID(id);
    if (id > 0 && cdsView->isActive())
        LocateMat(id);
}

void TfmWMat::SetOnDate(const QDateTime &date)
{
    TfmBaseRef::SetOnDate(date);
    // Both boxes are updated before the refresh, which sends the new date in setViewParams.
    showPeriod();
    aRefresh->trigger();
}

void TfmWMat::showPeriod()
{
    // The open-ended date MaxDate and an invalid date are shown as blanks, not as a date far in
    // the future. Both boxes always get the same text.
    const bool openEnd = OnDate.isValid() && OnDate.date() == MaxDate().date();
    const QString shown = (openEnd || !OnDate.isValid()) ? QString() : QLocale().toString(OnDate.date(), QLocale::ShortFormat);
    edFromDate->setText(shown);
    edToDate->setText(shown);
}

// The sign carries the meaning: a positive value hides the tsWHouse page, a negative one is a
// goods id, so -57 asks for goods 57. If the list isn't open yet, KeptParam holds the value until
// mainListOpened uses it on the first open.
void TfmWMat::SetParam(int param)
{
    KeptParam = param;
    pcMain->setTabVisible(pcMain->indexOf(tsWHouse), param <= 0);
    if (cdsView->isActive())
        LocateMat(-param);
}

void TfmWMat::NotifyChanged()
{
    ClientShell &shell = clientShell();
    // Going back through the history must not write new entries into it, and a picker window isn't
    // a place to return to.
    if (IsPickerWindow() || shell.isReplayingHistory())
        return;
    if (TvtFunctionBuffer *history = shell.historyBuffer())
        history->Add(StockViewType, FunID, Caption(), ClassName(), Tag(), CurrentMatID(), 0);
}

void TfmWMat::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    // A search through a list that is only partly read would miss goods in the portions still to
    // come.
    LoadAllRows();
    TfmBaseRef::DoFind(fieldName, text, locateType, forward);
}

void TfmWMat::DoAfterFind()
{
    TfmBaseRef::DoAfterFind();
    // In a picker with the tsAdd page on show, the listener of FoundForPickList decides what comes
    // next, so the grid doesn't take the focus.
    if (IsPickerWindow() && pcMain->isTabVisible(pcMain->indexOf(tsAdd))) {
        emit FoundForPickList();
        return;
    }
    grdMain->setFocus();
}

void TfmWMat::DoClose()
{
    // The state is read from live widgets, so it has to be written before the base class closes
    // the frame.
    writeStoredState();
    TfmBaseRef::DoClose();
}

// Layouts are kept by object name. A picker window renames its grid for the moment of loading, so
// it has a layout of its own and leaves the one of the normal view alone. The real name is put
// back at once, and SaveGrids must use the same suffix, or a picker would never find what it
// stored.
void TfmWMat::LoadGrids()
{
    const QString mainGrid = grdMain->objectName();
    if (IsPickerWindow())
        grdMain->setObjectName(mainGrid + QStringLiteral("Modal"));
    grdMain->loadLayout();
    grdMain->setObjectName(mainGrid);
    for (TdnDBGrid *grid : {grdPrice, grdOrdered, grdMC, grdMats})
        grid->loadLayout();
}

void TfmWMat::SaveGrids()
{
    const QString mainGrid = grdMain->objectName();
    if (IsPickerWindow())
        grdMain->setObjectName(mainGrid + QStringLiteral("Modal"));
    grdMain->saveLayout();
    grdMain->setObjectName(mainGrid);
    for (TdnDBGrid *grid : {grdPrice, grdOrdered, grdMC, grdMats})
        grid->saveLayout();
}

void TfmWMat::SetGrdMainWidth()
{
    grdMain->FitColumn(QStringLiteral("colName"));
}

// ---- the main list's data -----------------------------------------------------

void TfmWMat::setViewParams()
{
    // Done once, before the list opens. cdsPT is already active when buildPriceColumns runs; if
    // that reopens cdsView, beforeOpen calls this method again, and the nested call skips this
    // block instead of recursing.
    if (!cdsPT->isActive()) {
        cdsPT->open();
        buildPriceColumns();
    }
    const ProfileValues &profile = Profile();
    WMatListState state;
    state.groupID = GrpID;
    state.byWHouse = ByWHouse;
    state.groupsUnderWH = GroupsUnderWH;
    state.drillDown = DrillDown;
    state.frameWID = FrameWID;
    state.showNull = aShowNull->isChecked();
    state.showAllProgram = profile.WMatShowAll;
    state.pickMode = StockPickMode;
    state.supplier = filterSupplier();
    const WMatListParams list = MakeWMatListParams(state);
    TParams &params = cdsView->params();
    // The set is rebuilt from nothing each time, so parameters of the previous node don't pile up.
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("grpid")).setValue(list.grpid);
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(list.wid);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(list.kaid);
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(DayEnd(OnDate.date()));
    params.createParam(TFieldType::Integer, QStringLiteral("getempty")).setValue(list.getempty);
    params.createParam(TFieldType::Integer, QStringLiteral("showallmats")).setValue(list.showallmats);
    // The group tree is read only when a node is shown with its subgroups; otherwise `grp` is
    // empty and grpid or wid does the narrowing.
    const QString drillDownList = list.drillDownGroup == 0
                                      ? QString()
                                      : GetDrillDownList(Connection(), QStringLiteral("matgroup"),
                                                         QStringLiteral("grpid"), QStringLiteral("pid"),
                                                         list.drillDownGroup);
    params.createParam(TFieldType::String, QStringLiteral("grp")).setValue(drillDownList);
    // Kept for mainListOpened, which shows or hides colNum once the rows are there.
    m_showNumbers = list.showNumbers;
}

int TfmWMat::filterSupplier() const
{
    // Qt reports a panel as not visible while any parent is hidden, so the check mark is asked as
    // well. Without it, a list read before the window appears would ignore the supplier.
    return panFilter->isVisible() || aShowFilter->isChecked() ? lcbKAgent->KeyValue() : 0;
}

// Shared by calcViewRow and CurrentFigures, so the figures used for the current goods match those
// in the grid. minreserv and ordered are passed as optional values because empty and 0 lead to
// different results there.
StockRowFigures TfmWMat::figuresOf(const TDataSet &row) const
{
    StockRowInput input;
    input.remain = FieldFloat(row, u"REMAIN");
    input.rsv = FieldFloat(row, u"RSV");
    input.minreserv = optionalFloat(row, u"minreserv");
    input.ordered = optionalFloat(row, u"ordered");
    input.orsv = FieldFloat(row, u"orsv");
    input.tempReserved = FieldFloat(row, u"TMPRSV");
    return ComputeStockRow(input, Profile().MatPrecision);
}

void TfmWMat::calcViewRow(TDataSet &row)
{
    // An error stays within its row: it is traced, and the list goes on loading. Prices come last,
    // so a failure in them leaves the amounts already written.
    try {
        const StockRowFigures figures = figuresOf(row);
        row.fieldByName(u"reserved")->setAsFloat(figures.reserved);
        row.fieldByName(u"free")->setAsFloat(figures.free);
        setOptional(row, u"ofree", figures.ofree);
        setOptional(row, u"minrsvneeded", figures.minrsvneeded);
        row.fieldByName(u"tremain")->setAsFloat(figures.tremain);
        row.fieldByName(u"trsv")->setAsFloat(figures.trsv);
        row.fieldByName(u"tfree")->setAsFloat(figures.tfree);
        row.fieldByName(u"atwh")->setAsFloat(figures.atWH);
        calcPriceFields(row);
    } catch (const std::exception &e) {
        TraceMsg(QStringLiteral("TfmWMat.calcViewRow: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Computes the figures afresh from the current row. With no row at all they are the defaults: 0
// for plain amounts, empty for optional ones.
StockRowFigures TfmWMat::CurrentFigures() const
{
    if (!cdsView->isActive() || cdsView->isEmpty())
        return {};
    return figuresOf(*cdsView);
}

// 0 means that there is no current goods; RefreshView and openView read it the same way.
int TfmWMat::CurrentMatID() const
{
    if (!cdsView->isActive() || cdsView->isEmpty())
        return 0;
    return cdsView->fieldByName(KeyField)->asInteger();
}

// ---- price columns ------------------------------------------------------------

// CalcPriceFields fills a row of its own; the figures of a grid row are
// calculated, so they are taken from that row.
void TfmWMat::calcPriceFields(TDataSet &row)
{
    if (m_priceTypeIDs.isEmpty())
        return;
    // One scratch row serves all rows of the list, so it is emptied first and no price of the
    // previous goods can remain. It must be posted with its prices and average price before
    // CalcPriceFields works on it.
    m_priceRow.emptyDataSet();
    m_priceRow.append();
    m_priceRow.fieldByName(u"prices")->setAsString(row.fieldByName(u"prices")->asString());
    m_priceRow.fieldByName(u"avgprice")->setValue(row.fieldByName(u"AVGPRICE")->value());
    m_priceRow.post();
    CalcPriceFields(m_priceRow, *cdsPT);
    // Copies the results back by name: price type 3 fills PT3 and CurrPT3, the fields that
    // buildPriceColumns has added to both sets.
    for (const QString &id : std::as_const(m_priceTypeIDs)) {
        for (const QString &prefix : {QStringLiteral("PT"), QStringLiteral("CurrPT")})
            row.fieldByName(prefix + id)->setValue(m_priceRow.fieldByName(prefix + id)->value());
    }
}

void TfmWMat::buildPriceColumns()
{
    QList<GridColumn> columns;
    // Starts from the declared columns without the price ones, so a second run replaces the price
    // columns instead of doubling them.
    for (const GridColumn &column : grdMain->gridColumns().declared()) {
        if (!column.name.startsWith(u"colPT") && !column.name.startsWith(u"colCurrPT"))
            columns.append(column);
    }
    m_priceTypeIDs.clear();
    m_priceRow.close();
    m_priceRow.setFieldDefs({});
    m_priceRow.addField(QStringLiteral("prices"), TFieldType::String, 255);
    m_priceRow.addField(QStringLiteral("avgprice"), TFieldType::Float);
    const bool wasOpen = cdsView->isActive();
    // The list is closed while calculated fields are added to it, and is opened again at the end
    // only if it was open before.
    cdsView->close();
    QList<GridColumn> prices;
    for (cdsPT->first(); !cdsPT->eof(); cdsPT->next()) {
        const QString id = QString::number(cdsPT->fieldByName(u"ptypeid")->asInteger());
        m_priceTypeIDs.append(id);
        for (const QString &prefix : {QStringLiteral("PT"), QStringLiteral("CurrPT")}) {
            m_priceRow.addField(prefix + id, TFieldType::String, 24);
            // The list keeps its fields from an earlier run, so only the missing ones are added;
            // m_priceRow was reset above and needs them all.
            if (!cdsView->findField(prefix + id))
                cdsView->addCalculatedField(prefix + id, TFieldType::String, 24);
        }
        prices.append({.name = QStringLiteral("colCurrPT") + id, .fieldName = QStringLiteral("CurrPT") + id,
                        .tag = 0, .visible = false});
        int width = DefaultPriceColumnWidth;
        // Without a stored value a price column stays hidden until the user turns it on.
        int visible = 0;
        // A width of 0 is a hidden column's, never one the user chose.
        if (!ReadFromRegInt(priceColumnKey(id), QStringLiteral("Width"), width, RegRoot::HKCU) || width <= 0)
            width = DefaultPriceColumnWidth;
        ReadFromRegInt(priceColumnKey(id), QStringLiteral("Visible"), visible, RegRoot::HKCU);
        // A stored width of 12 is raised to 30, so the column can still be grabbed, while a stored
        // 0 has already become the default of 70.
        prices.append({.name = QStringLiteral("colPT") + id, .fieldName = QStringLiteral("PT") + id,
                        .caption = cdsPT->fieldByName(u"name")->asString(), .visible = visible == 1,
                        .width = std::max(width, 30), .getText = [](const QVariant &value, int) {
                            return Profile().ShowPrices ? value.toString() : notAvailable();
                        }});
    }
    m_priceRow.createDataSet();
    // The prices close the goods band, unless the user has put them elsewhere.
    const auto measure = std::find_if(columns.cbegin(), columns.cend(),
                                      [](const GridColumn &column) { return column.name == u"colMeasure"; });
    // One past colMeasure, or the end if that column is missing. Each insertion moves the place on
    // by one, which keeps the price types in the order of cdsPT.
    qsizetype place = measure == columns.cend() ? columns.size() : measure - columns.cbegin() + 1;
    for (const GridColumn &price : std::as_const(prices))
        columns.insert(place++, price);
    grdMain->setColumns(columns);
    if (wasOpen)
        cdsView->open();
}

// Needs the price columns to be in the grid already, so mainListOpened calls it on the first open.
// An index that was never stored stays at -1 and leaves the column where buildPriceColumns put it.
void TfmWMat::restorePriceColumnPositions()
{
    for (const QString &id : std::as_const(m_priceTypeIDs)) {
        int index = -1;
        if (ReadFromRegInt(priceColumnKey(id), QStringLiteral("Index"), index, RegRoot::HKCU) && index >= 0)
            grdMain->setColumnPosition(QStringLiteral("colPT") + id, index);
    }
}

// Example: a column 90 wide is hidden. Visible becomes 0 but Width stays at 90, so it comes back
// at 90 when it is shown again. A column the grid doesn't know is skipped, and its stored values
// stay.
void TfmWMat::writePriceColumns() const
{
    for (const QString &id : std::as_const(m_priceTypeIDs)) {
        const QString column = QStringLiteral("colPT") + id;
        const int section = grdMain->sectionOf(column);
        if (section < 0)
            continue;
        const bool shown = grdMain->isColumnShown(column);
        // A hidden column has no width: it keeps the one it was last shown at.
        if (shown)
            WriteToRegInt(priceColumnKey(id), QStringLiteral("Width"), grdMain->columnWidth(section), RegRoot::HKCU);
        WriteToRegInt(priceColumnKey(id), QStringLiteral("Index"), grdMain->columnPosition(column), RegRoot::HKCU);
        WriteToRegInt(priceColumnKey(id), QStringLiteral("Visible"), shown ? 1 : 0, RegRoot::HKCU);
    }
}

void TfmWMat::mainLayoutChanged()
{
    // The name column is fitted first, then the resulting layout is stored.
    SetGrdMainWidth();
    writePriceColumns();
}

// ---- after the main list opened -------------------------------------------------

void TfmWMat::mainListOpened()
{
    grdMain->setColumnShown(QStringLiteral("colNum"), m_showNumbers);
    // Only on the first open: later on the user may have moved the columns, and reading the list
    // again must not put them back.
    if (m_firstOpen)
        restorePriceColumnPositions();
    UpdateActionList();
    FrameResize();
    showFooter();
    // The exchange stands first so that the flag is cleared on every first open, with or without a
    // kept goods id. A later open then doesn't jump back to that goods.
    if (std::exchange(m_firstOpen, false) && KeptParam < 0)
        LocateMat(-KeptParam);
    SelectFocusedNode();
}

void TfmWMat::showFooter()
{
    // The figures of a part of the list would mislead: they wait for the rest.
    if (IsLoading()) {
        lCount->setText(text("MatCount") + QStringLiteral(": ..."));
        for (QLineEdit *box : {edTotal, edReserved, edFree}) {
            box->clear();
            box->setToolTip(QString());
        }
        return;
    }
    const int count = cdsView->recordCount();
    const double total = count == 0 ? 0 : RoundToDigits(Profile().MatPrecision, cdsView->sum(u"REMAIN"));
    // Temporary reservations count as reserved, as they do in each row. With a total of 10, 3
    // reserved by documents and 1 held temporarily, the footer shows 4 reserved and 6 free.
    const double reserved = RoundToDigits(Profile().MatPrecision, cdsView->sum(u"RSV") + cdsView->sum(u"TMPRSV"));
    lCount->setText(text("MatCount") + QStringLiteral(": ") + QString::number(count));
    const auto show = [](QLineEdit *box, double value) {
        box->setText(formatNumber(value, CurrentDisplayFormats().AmountFormat));
        box->setToolTip(box->text());
    };
    show(edTotal, total);
    show(edReserved, reserved);
    show(edFree, total - reserved);
}

QString TfmWMat::amountText(const QVariant &value) const
{
    // A null value stays blank, so an unknown amount isn't shown as 0.
    if (value.isNull())
        return QString();
    return formatNumber(RoundToDigits(Profile().MatPrecision, value.toDouble()), CurrentDisplayFormats().AmountFormat);
}

// ---- the supplier filter --------------------------------------------------------

void TfmWMat::pickSupplier()
{
    ShowModalRef(this, fkPartners, SupplierViewType, QStringLiteral("TfmKAgent"), OnDate, lcbKAgent->KeyValue(), 0);
}

// Fixes the list to one supplier. The supplier set is opened before the key is set, so the combo
// has rows to find the name in. The filter still works with its controls disabled, because
// filterSupplier asks only for the check mark and the key.
void TfmWMat::lockSupplierFilter(int supplierId)
{
    aShowFilter->setChecked(true);
    aShowFilter->setEnabled(false);
    panFilter->show();
    if (!cdsKAgent->isActive())
        cdsKAgent->open();
    lcbKAgent->SetKeyValue(supplierId);
    for (QWidget *control : std::initializer_list<QWidget *>{lcbKAgent, lKAgent, btnKagent})
        control->setEnabled(false);
}

// CurPTypeID repeats a value from the context, so both are set together here.
void TfmWMat::setDocContext(const DocContextRecord &context)
{
    DocPickContext = context;
    CurPTypeID = context.ptypeid;
}

bool TfmWMat::HasOwnSelectRule() const
{
    return true;
}

bool TfmWMat::CanSelect() const
{
    // Up to spmMovementPosition one goods is picked from the list, and it needs a free total above
    // 0. In the modes after it the choice is the pick list, where one row is enough. The result
    // depends on the order of the spm constants.
    if (StockPickMode <= spmMovementPosition)
        return FreeTotal > 0;
    return mdMats->isActive() && !mdMats->isEmpty();
}

bool TfmWMat::SendPickAnswer(IPickCaller *caller, int frameKind)
{
    // Without an answer handler the method returns false, so the caller learns that nothing was
    // sent.
    return PickAnswer ? PickAnswer(caller, frameKind) : false;
}

// ---- the stored layout ----------------------------------------------------------

void TfmWMat::restoreStoredState()
{
    int showEmpty = 0;
    int showNullPos = 0;
    int height = 0;
    int page = 0;
    ReadFromRegInt(FrameKey, ShowEmptyPosValue, showEmpty, RegRoot::HKCU);
    ReadFromRegInt(FrameKey, ShowNullPosValue, showNullPos, RegRoot::HKCU);
    ReadFromRegInt(FrameKey + QStringLiteral("\\pcMain"), QStringLiteral("Height"), height, RegRoot::HKCU);
    ReadFromRegInt(FrameKey, ActivePageValue, page, RegRoot::HKCU);
    aShowNull->setChecked(showEmpty == 1);
    aShowNullPos->setChecked(showNullPos == 1);
    // 0 means that no height was stored, and the splitter keeps its own. The splitter may not have
    // its final size yet, so the total leaves the upper part at least 100: with a stored height of
    // 200 and a splitter of 30, the sizes are 100 and 200.
    if (height > 0) {
        const int total = std::max(splMain->height(), height + 100);
        splMain->setSizes({total - height, height});
    }
    // The stored number may come from a frame with more pages, so it is checked against the
    // present count.
    if (page >= 0 && page < pcMain->count())
        pcMain->setCurrentIndex(page);
}

void TfmWMat::writeStoredState() const
{
    WriteToRegInt(FrameKey, ShowEmptyPosValue, aShowNull->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(FrameKey, ShowNullPosValue, aShowNullPos->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(FrameKey + QStringLiteral("\\pcMain"), QStringLiteral("Height"), pcMain->height(), RegRoot::HKCU);
    // A picker may open on the page stored by the normal view, but it doesn't overwrite that
    // choice.
    if (!IsPickerWindow())
        WriteToRegInt(FrameKey, ActivePageValue, pcMain->currentIndex(), RegRoot::HKCU);
}

// ---- keys ------------------------------------------------------------------------

bool TfmWMat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMain && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Enter activates the row. Returning true ends the event here, so the grid
        // doesn't act on the same key; other keys and Enter with a modifier go on to the base
        // class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            emit MainRowActivated(true);
            return true;
        }
    }
    return TfmBaseRef::eventFilter(watched, event);
}

void TfmWMat::resizeEvent(QResizeEvent *event)
{
    // The base class handles the new size first, then FrameResize adapts the frame's own parts to
    // it.
    TfmBaseRef::resizeEvent(event);
    FrameResize();
}
