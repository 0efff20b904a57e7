// What the goods list shows of its current row below the grid (main and
// further data, prices per price type, analogues, notes), its price columns,
// the analogues' commands and the export list.

#include "catalog/goods/fMaterials.h"

#include "catalog/lists/ListInParts.h"

#include "catalog/goods/GoodsFormats.h"
#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/ClientShell.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/ExportDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableWidget>
#include <algorithm>

namespace {

// Section of the language texts that the one-argument detailsText reads. Captions shared with
// other frames pass their own section to the two-argument form.
const QString MaterialsDetailsSection = QStringLiteral("fmMaterials");
// Ends in a separator so that a column name can be appended directly, as in "...\colPT5" for price
// type 5. SavePTColumns writes under this key, and applyStoredPriceColumns and
// storedPriceColumnShown read from it, so the three must keep building the key alike.
const QString PriceColumnsKey = QStringLiteral("Software\\Fenwald\\Dorna\\fmMaterials\\");
// Dynamic property on the page widgets. srcMaterialsDelayedDataChange sets it when the current row
// changes, and RefreshDetail clears it once the page shows that row.
const char *const StaleMark = "stale";

QString detailsText(const QString &key)
{
    return GetLangText(MaterialsDetailsSection, key);
}

QString detailsText(const QString &section, const QString &key)
{
    return GetLangText(section, key);
}

// The rows of the two details tables, by page.
const QStringList MainRows{QStringLiteral("irName"), QStringLiteral("irArtikul"), QStringLiteral("irMeasure"),
                           QStringLiteral("irMatGroup"), QStringLiteral("irWH")};
// setDetailCaptions sends a row that is not in MainRows to this table, so a new row name has to be
// added to one of the two lists and to the caption list there.
const QStringList AddInfoRows{QStringLiteral("irProducer"), QStringLiteral("irCountry"),
                              QStringLiteral("irDemandCat"),  QStringLiteral("irBarCode"),
                              QStringLiteral("irMinReserv"), QStringLiteral("irWeight"), QStringLiteral("irSize")};

// A field the dataset lacks reads as empty text, so callers need not know which columns the query
// returned.
QString textOf(const TDataSet &rows, QStringView field)
{
    const TField *value = rows.findField(field);
    return value ? value->asString() : QString();
}

// The name of the row whose `keyField` is `key` in an open lookup dataset,
// without moving its cursor; empty when there is none.
QString lookupName(const TDataSet &rows, const QString &keyField, const QVariant &key)
{
    // A null key has to stop here: toInt would turn it into 0 and could match a row whose id is 0.
    if (!rows.isActive() || key.isNull())
        return QString();
    const TField *keyOf = rows.findField(keyField);
    const TField *name = rows.findField(u"name");
    if (!keyOf || !name)
        return QString();
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (rows.valueAt(row, keyOf->index()).toInt() == key.toInt())
            return rows.valueAt(row, name->index()).toString();
    }
    return QString();
}

// Finds the tag in the declared columns, so it also answers for a column that has no section in
// the grid's header. An unknown name gives 0, which RebuildExportList takes as "not for export".
int declaredTag(const GridView &grid, const QString &name)
{
    for (const GridColumn &column : grid.gridColumns().declared()) {
        if (column.name == name)
            return column.tag;
    }
    return 0;
}

// The price page reads as text: every cell to the left.
class LeftAlignedDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option first; the alignment is set afterwards so that it
        // replaces whatever the base chose for the value.
        GridItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
};

} // namespace

// ---- the pages

void TfmMaterials::createDetailPages()
{
    tsMain = new QWidget(pcMain);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    // The details tables are built from the row name lists. Column 0 of a row takes its caption
    // from setDetailCaptions, column 1 its value from fillDetailTables.
    inspMain = NewDetailsTable(tsMain, "inspMain", MainRows);
    tsAddInfo = new QWidget(pcMain);
    tsAddInfo->setObjectName(QStringLiteral("tsAddInfo"));
    inspAddInfo = NewDetailsTable(tsAddInfo, "inspAddInfo", AddInfoRows);
    tsPrice = new QWidget(pcMain);
    tsPrice->setObjectName(QStringLiteral("tsPrice"));
    grdPrices = new TdnDBGrid(tsPrice);
    grdPrices->setObjectName(QStringLiteral("grdPrices"));
    FillPage(tsPrice, grdPrices);
    tsMC = new QWidget(pcMain);
    tsMC->setObjectName(QStringLiteral("tsMC"));
    grdMC = new TdnDBGrid(tsMC);
    grdMC->setObjectName(QStringLiteral("grdMC"));
    FillPage(tsMC, grdMC);
    tsNotes = new QWidget(pcMain);
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    memNotes = new QPlainTextEdit(tsNotes);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    FillPage(tsNotes, memNotes);
    tsAdd = new QWidget(pcMain);
    tsAdd->setObjectName(QStringLiteral("tsAdd"));
    // The order here fixes the tab indices: tsMain 0, tsAddInfo 1, tsPrice 2, tsMC 3, tsNotes 4,
    // tsAdd 5. createAnalogueMenu reads the caption of the analogue page by the literal index 3,
    // so a page inserted before tsMC would change that title. The tabs get their texts later, in
    // setDetailCaptions.
    for (QWidget *page : {tsMain, tsAddInfo, tsPrice, tsMC, tsNotes, tsAdd})
        pcMain->addTab(page, QString());
    // Only the tab is hidden. The page stays in the control and keeps its index, so indexOf(tsAdd)
    // remains valid for setting its caption or showing it.
    pcMain->setTabVisible(pcMain->indexOf(tsAdd), false);
    setUpPriceGrid();
    setUpAnalogueGrid();
    // Connected only after the pages are added and both grids are set up. Adding the first page to
    // a QTabWidget already changes the current tab and would otherwise run this handler in the
    // middle of the set-up.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        runReporting([this] {
            RefreshDetail();
            // On the pick-list page the paste action of the goods list gives up Ctrl+V; going to
            // another page gives it back.
            aPaste->setShortcut(pcMain->currentWidget() == tsAdd ? QKeySequence()
                                                                 : QKeySequence(Qt::CTRL | Qt::Key_V));
        });
    });
}

// Defines the in-memory table behind the price page, one row per price type, which GetPrices
// fills. Src tells where the row's values come from: 0 the price type itself, 1 the goods group, 2
// the goods' own price. Def is 1 until an own price entry is found, and en is 0 when that entry is
// disabled.
void TfmMaterials::setUpPriceGrid()
{
    mdPrices->addField(QStringLiteral("PTypeID"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("Name"), TFieldType::String, 64);
    mdPrices->addField(QStringLiteral("OnValue"), TFieldType::Float);
    mdPrices->addField(QStringLiteral("CurrID"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("ExtraType"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("CurrName"), TFieldType::String, 24);
    mdPrices->addField(QStringLiteral("Def"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("Src"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("en"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("pptypeid"), TFieldType::Integer);
    mdPrices->addField(QStringLiteral("pname"), TFieldType::String, 64);
    mdPrices->addField(QStringLiteral("withnds"), TFieldType::Integer);
    mdPrices->createDataSet();
    // These columns are never shown at first and carry tag 0; they only make the further fields of
    // the price row available in the grid.
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .tag = 0,
                          .visible = false};
    };
    // The kind and value columns ignore the value of their cell and pass on the row number,
    // because their text depends on several fields of the row: ExtraType, pname, CurrName and
    // withnds.
    grdPrices->setColumns({
        GridColumn{.name = QStringLiteral("colPTypeName"), .fieldName = QStringLiteral("Name"), .tag = 2,
                   .width = 200,
                   .getText = [](const QVariant &value, int) { return QStringLiteral("    ") + value.toString(); }},
        GridColumn{.name = QStringLiteral("colPType"), .fieldName = QStringLiteral("ExtraType"), .width = 140,
                   .getText = [this](const QVariant &, int row) { return priceKindText(row); }},
        GridColumn{.name = QStringLiteral("colPTypeExtra"), .fieldName = QStringLiteral("OnValue"), .width = 260,
                   .getText = [this](const QVariant &, int row) { return priceValueText(row); }},
        hidden("colPTypeType", "Src"),
        hidden("colPTypeCurrName", "CurrName"),
        hidden("colPTypeDef", "Def"),
        hidden("colPName", "pname"),
        hidden("colPWithNDS", "withnds"),
    });
    grdPrices->setKeyFieldName(QStringLiteral("PTypeID"));
    // A view does not take ownership of its item delegate, so the grid is passed as the parent and
    // deletes it.
    grdPrices->setItemDelegate(new LeftAlignedDelegate(grdPrices));
    // The rows stay in the order in which GetPrices appended them, which is that of the price type
    // list.
    grdPrices->setAllowSorting(false);
    grdPrices->setDataSet(mdPrices);
}

void TfmMaterials::setUpAnalogueGrid()
{
    const auto column = [](const char *name, const char *field, bool visible = true) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = visible};
    };
    grdMC->setColumns({
        GridColumn{.name = QStringLiteral("colMCMatName"), .fieldName = QStringLiteral("name"), .tag = 2,
                   .width = 240,
                   .getText = [](const QVariant &value, int) { return QStringLiteral("    ") + value.toString(); }},
        GridColumn{.name = QStringLiteral("colMCArtikul"), .fieldName = QStringLiteral("artikul"),
                   .getText = [](const QVariant &value, int) { return value.toString().trimmed(); }},
        column("colMCBarCode", "barcode"),
        column("colMCGrpName", "grpname"),
        column("colMCProducer", "producer"),
        column("colMCCountry", "country"),
        column("colMCMsrName", "msrname"),
        column("colMCNotes", "notes"),
        GridColumn{.name = QStringLiteral("colMCRemain"), .fieldName = QStringLiteral("remain"), .visible = false,
                   .getText = [](const QVariant &value, int) {
                       // An unknown remainder stays blank instead of being shown as an amount of
                       // 0.
                       return value.isNull() ? QString() : AmountText(value.toDouble());
                   }},
    });
    grdMC->setKeyFieldName(QStringLiteral("id"));
    grdMC->setDataSet(cdsMC);
    // Goes through the action rather than calling gotoAnalog, so a double click follows the same
    // path as the menu, and a disabled action ignores it. The action is looked up at the click, so
    // it need not exist yet when this is connected.
    connect(grdMC, &QAbstractItemView::doubleClicked, this, [this] {
        if (cdsMC->isActive() && !cdsMC->isEmpty())
            aGotoAnalog->trigger();
    });
}

void TfmMaterials::createAnalogueMenu()
{
    pmMC = new QMenu(this);
    pmMC->setObjectName(QStringLiteral("pmMC"));
    pmMC->addAction(aMCMatInfo);
    pmMC->addAction(aMCMatMove);
    pmMC->addAction(aMCMatRsv);
    pmMC->addSeparator();
    pmMC->addAction(aGotoAnalog);
    pmMC->addSeparator();
    pmMC->addAction(aMCColParams);
    grdMC->setPopupMenu(pmMC);
    // Wraps the work of a menu action in runReporting, as the page change handler does. The
    // function is moved into the connection, so it outlives this call.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    on(aGotoAnalog, [this] { gotoAnalog(); });
    on(aMCMatInfo, [this] { showAnalogueCard(); });
    // Without a current analogue focusedAnalogue gives 0, which ShowGoodsHistory ignores, so
    // neither this command nor the next needs a check of its own.
    on(aMCMatMove, [this] { ShowGoodsHistory(QStringLiteral("TfrmMatMove"), focusedAnalogue()); });
    on(aMCMatRsv, [this] { ShowGoodsHistory(QStringLiteral("TfrmMatRsv"), focusedAnalogue()); });
    on(aMCColParams, [this] { grdMC->ShowColOptions(); });
    // The titles are read when the options are opened, not here, so they follow a later change of
    // the captions. Index 3 is the analogue page.
    grdMC->OnGetOptionsTitle = [this](GridView &, QString &title, QPixmap &) { title = pcMain->tabText(3); };
    dbgMaterials->OnGetOptionsTitle = [this](GridView &, QString &title, QPixmap &) { title = Caption(); };
}

// Sets texts only and leaves the values alone, so it can run again when the language changes
// without reloading the current row.
void TfmMaterials::setDetailCaptions()
{
    pcMain->setTabText(pcMain->indexOf(tsMain), detailsText(QStringLiteral("MainInfoEx")));
    pcMain->setTabText(pcMain->indexOf(tsAddInfo), detailsText(QStringLiteral("AddInfoEx")));
    pcMain->setTabText(pcMain->indexOf(tsPrice), detailsText(QStringLiteral("PageCena")));
    pcMain->setTabText(pcMain->indexOf(tsMC), detailsText(QStringLiteral("MatChange")));
    pcMain->setTabText(pcMain->indexOf(tsNotes), detailsText(QStringLiteral("Notes")) + u' ');
    pcMain->setTabText(pcMain->indexOf(tsAdd), u' ' + detailsText(QStringLiteral("MatList")) + u' ');
    const QList<std::pair<QString, const char *>> rows{
        {QStringLiteral("irName"), "Name"},         {QStringLiteral("irArtikul"), "Artikul"},
        {QStringLiteral("irMeasure"), "Measure"},   {QStringLiteral("irMatGroup"), "MatGroup"},
        {QStringLiteral("irWH"), "DefWHouse"},      {QStringLiteral("irProducer"), "Producer"},
        {QStringLiteral("irCountry"), "Country"},   {QStringLiteral("irDemandCat"), "DemandCat"},
        {QStringLiteral("irBarCode"), "BarCode"},   {QStringLiteral("irMinReserv"), "MinReserv"},
        {QStringLiteral("irWeight"), "Weight"},     {QStringLiteral("irSize"), "Size"}};
    // Captions go into column 0 of the table that holds the row; MainRows decides which of the two
    // it is. For example, "irArtikul" goes to inspMain and "irWeight" to inspAddInfo.
    for (const auto &[row, key] : rows) {
        QTableWidget &details = MainRows.contains(row) ? *inspMain : *inspAddInfo;
        SetDetailsText(details, row, detailsText(QLatin1StringView(key)), 0);
    }
    grdPrices->setColumnCaption(QStringLiteral("colPTypeName"), detailsText(QStringLiteral("Name")));
    grdPrices->setColumnCaption(QStringLiteral("colPType"), detailsText(QStringLiteral("PriceKind")));
    grdPrices->setColumnCaption(QStringLiteral("colPTypeExtra"), detailsText(QStringLiteral("PriceValue")));
    grdMC->setColumnCaption(QStringLiteral("colMCMatName"), detailsText(QStringLiteral("MCName")));
    grdMC->setColumnCaption(QStringLiteral("colMCArtikul"), detailsText(QStringLiteral("Artikul")));
    grdMC->setColumnCaption(QStringLiteral("colMCBarCode"), detailsText(QStringLiteral("BarCode")));
    grdMC->setColumnCaption(QStringLiteral("colMCGrpName"), detailsText(QStringLiteral("MatGroup")));
    grdMC->setColumnCaption(QStringLiteral("colMCProducer"), detailsText(QStringLiteral("Producer")));
    grdMC->setColumnCaption(QStringLiteral("colMCCountry"), detailsText(QStringLiteral("Country")));
    grdMC->setColumnCaption(QStringLiteral("colMCMsrName"), detailsText(QStringLiteral("Measure")));
    grdMC->setColumnCaption(QStringLiteral("colMCNotes"), detailsText(QStringLiteral("Notes")));
    grdMC->setColumnCaption(QStringLiteral("colMCRemain"), detailsText(QStringLiteral("fmWMat"), QStringLiteral("FreeAtWh")));
    aMCMatInfo->setText(detailsText(QStringLiteral("fmWaybill"), QStringLiteral("MatInfo")));
    aMCMatMove->setText(detailsText(QStringLiteral("fmWaybill"), QStringLiteral("MoveInfo")));
    aMCMatRsv->setText(detailsText(QStringLiteral("fmWaybill"), QStringLiteral("RsvInfo")));
    aGotoAnalog->setText(detailsText(QStringLiteral("GotoAnalog")));
    aMCColParams->setText(detailsText(CommonTexts, QStringLiteral("ColOptions")) + QStringLiteral("..."));
}

// ---- following the current row

void TfmMaterials::srcMaterialsDelayedDataChange()
{
    // The pages are marked before the early return below, so that a row change that happens while
    // they are hidden is not lost: RefreshDetail still finds the mark when a page is shown later.
    for (int page = 0; page < pcMain->count(); ++page)
        pcMain->widget(page)->setProperty(StaleMark, true);
    const std::optional<Row> row = FocusedRow();
    // The commands of the frame get an id only for goods that are not archived. With goods 12
    // focused CurrentID is 12; on a subgroup row, an archived row or an empty list it is -1.
    // During a pick for a document it is left as it was.
    if (!HasDocContext())
        CurrentID = row && row->isGoods() && !row->Archived ? row->MatID : -1;
    if (pcMain->isHidden() || HasDocContext())
        return;
    // The tables and notes come from the row already loaded and are filled at once. Prices and
    // analogues need a call to the server, so RefreshDetail reads them only for the page in front.
    fillDetailTables();
    RefreshDetail();
}

// Fills the main, further data and notes pages from the current record of cdsMaterials without
// asking the server. On a closed or empty list the texts become empty, so nothing of the previous
// row stays behind.
void TfmMaterials::fillDetailTables()
{
    const bool hasRow = cdsMaterials->isActive() && !cdsMaterials->isEmpty();
    const auto text = [this, hasRow](QStringView field) { return hasRow ? textOf(*cdsMaterials, field) : QString(); };
    SetDetailsText(*inspMain, QStringLiteral("irName"), text(u"NAME"), 1);
    SetDetailsText(*inspMain, QStringLiteral("irArtikul"), text(u"ARTIKUL"), 1);
    SetDetailsText(*inspMain, QStringLiteral("irMeasure"), text(u"SHORTNAME"), 1);
    // Trimmed, so notes made only of blanks count as none and disable the tab below.
    memNotes->setPlainText(text(u"NOTES").trimmed());
    pcMain->setTabEnabled(pcMain->indexOf(tsNotes), !memNotes->toPlainText().isEmpty());
    SetDetailsText(*inspAddInfo, QStringLiteral("irProducer"), text(u"PRODUCER"), 1);
    SetDetailsText(*inspAddInfo, QStringLiteral("irCountry"), text(u"CNAME"), 1);
    SetDetailsText(*inspAddInfo, QStringLiteral("irWeight"), text(u"WEIGHT"), 1);
    SetDetailsText(*inspAddInfo, QStringLiteral("irSize"), text(u"MSIZE"), 1);
    SetDetailsText(*inspAddInfo, QStringLiteral("irBarCode"), text(u"BARCODE"), 1);
    // The position in this list is the stored DEMANDCAT value: 0 average, 1 high, 2 low. The order
    // must not change.
    static const QStringList demandKeys{QStringLiteral("AverageDemand"), QStringLiteral("HighDemand"),
                                       QStringLiteral("LowDemand")};
    const TField *demand = hasRow ? cdsMaterials->findField(u"DEMANDCAT") : nullptr;
    if (!demand || demand->isNull())
        SetDetailsText(*inspAddInfo, QStringLiteral("irDemandCat"), QString(), 1);
    else if (demand->asInteger() >= 0 && demand->asInteger() < demandKeys.size())
        SetDetailsText(*inspAddInfo, QStringLiteral("irDemandCat"), detailsText(demandKeys[demand->asInteger()]), 1);
    const TField *reserve = hasRow ? cdsMaterials->findField(u"MINRESERV") : nullptr;
    // The amount is followed by the unit of the goods, so a reserve of 5 with the unit "kg" reads
    // "5 kg". A null reserve leaves the cell blank, without a lone unit.
    SetDetailsText(*inspAddInfo, QStringLiteral("irMinReserv"),
                    !reserve || reserve->isNull() ? QString()
                                                  : AmountText(reserve->asFloat()) + u' ' + text(u"SHORTNAME"),
                    1);
    // The row holds only ids, so the group here and the warehouse below are looked up by name in
    // their own datasets. The result is empty while the lookup dataset is closed or has no such
    // id. GRPID is read only when there is a row.
    SetDetailsText(*inspMain, QStringLiteral("irMatGroup"),
                    hasRow ? lookupName(*cdsMatGroup, QStringLiteral("grpid"),
                                        cdsMaterials->fieldByName(u"GRPID")->value())
                           : QString(),
                    1);
    SetDetailsText(*inspMain, QStringLiteral("irWH"),
                    hasRow ? lookupName(*cdsWHouse, QStringLiteral("wid"), cdsMaterials->fieldByName(u"WID")->value())
                           : QString(),
                    1);
}

// Runs both when the current row changes and when another tab is chosen. The mark on the page
// makes the second case cheap: going back and forth between tabs on the same row reads nothing
// again.
void TfmMaterials::RefreshDetail()
{
    QWidget *page = pcMain->currentWidget();
    if (!page || !page->property(StaleMark).toBool())
        return;
    if (page == tsPrice)
        GetPrices();
    else if (page == tsMC)
        refreshAnalogues();
    // Cleared only after the read has succeeded. If it throws, the page stays marked and is tried
    // again the next time it is shown. Pages without a read of their own merely lose the mark.
    page->setProperty(StaleMark, false);
}

void TfmMaterials::refreshAnalogues()
{
    const std::optional<Row> row = FocusedRow();
    // A subgroup row carries a group id in MatID, which must not be taken for a goods id, so it is
    // passed as -1, as is an empty list.
    cdsMC->params().paramByName(u"matid").setAsInteger(row && row->isGoods() ? row->MatID : -1);
    DSRefresh(cdsMC, QStringLiteral("id"), 0, true, true);
    grdMC->FitColumn(QStringLiteral("colMCMatName"));
}

// ---- the price page

void TfmMaterials::GetPrices()
{
    // Builds the page in three passes, each overriding the one before: the price types, then the
    // prices of the goods group, then those of the goods. If price type 3 has 20, the group gives
    // 15 and the goods 12, the row ends with OnValue 12 and Src 2; without an own entry it stays
    // at 15 with Src 1.
    const BusyCursor busy;
    // Keeps the grid from following each of the many row changes below; it is released once the
    // table is complete and stands on its first row.
    mdPrices->disableControls();
    mdPrices->emptyDataSet();
    const std::optional<Row> row = FocusedRow();
    const int matId = row && row->isGoods() ? row->MatID : -1;
    const auto set = [this](const char *field, const QVariant &value) {
        mdPrices->fieldByName(QString::fromLatin1(field))->setValue(value);
    };
    const auto priceTypes = OpenProvider(Connection(), QStringLiteral("pPriceTypes_List"));
    // Only this pass appends rows, so the page shows the price types of this list even when the
    // current row is a subgroup or has no price. ExtraType 0 makes the value a percentage until a
    // later pass says otherwise.
    for (priceTypes->first(); !priceTypes->eof(); priceTypes->next()) {
        mdPrices->append();
        set("Def", 1);
        set("PTypeID", priceTypes->fieldByName(u"ptypeid")->value());
        set("ExtraType", 0);
        set("Name", priceTypes->fieldByName(u"name")->value());
        set("OnValue", priceTypes->fieldByName(u"onvalue")->value());
        set("Src", 0);
        set("en", 1);
        set("pptypeid", priceTypes->fieldByName(u"pptypeid")->value());
        set("pname", priceTypes->fieldByName(u"pname")->value());
        mdPrices->post();
    }
    const auto fromGroup = OpenProvider(Connection(), QStringLiteral("pMatPrices_GetFromGroup"),
                                        {{QStringLiteral("matid"), matId}});
    for (fromGroup->first(); !fromGroup->eof(); fromGroup->next()) {
        // A price for a type that the first pass did not list has no row to go to and is skipped.
        // The locate also puts the cursor on the row that is edited next.
        if (!mdPrices->locate(QStringLiteral("PTypeID"), {fromGroup->fieldByName(u"ptypeid")->value()}))
            continue;
        mdPrices->edit();
        set("OnValue", fromGroup->fieldByName(u"onvalue")->value());
        set("CurrID", fromGroup->fieldByName(u"currid")->value());
        set("CurrName", fromGroup->fieldByName(u"shortname")->value());
        set("ExtraType", fromGroup->fieldByName(u"extratype")->value());
        set("Src", 1);
        set("pptypeid", fromGroup->fieldByName(u"pptypeid")->value());
        set("pname", fromGroup->fieldByName(u"pname")->value());
        mdPrices->post();
    }
    const auto own = OpenProvider(Connection(), QStringLiteral("pMatPrices_Get"), {{QStringLiteral("matid"), matId}});
    for (own->first(); !own->eof(); own->next()) {
        if (!mdPrices->locate(QStringLiteral("PTypeID"), {own->fieldByName(u"ptypeid")->value()}))
            continue;
        // A disabled own entry does not replace the amount: with 15 from the group, the row keeps
        // 15 and its currency and kind. It is still marked as the goods' own (Src 2, Def 0) with
        // en 0, and takes the parent price type of the own entry.
        const bool disabled = own->fieldByName(u"dis")->asInteger() == 1;
        mdPrices->edit();
        if (!disabled) {
            set("OnValue", own->fieldByName(u"onvalue")->value());
            set("withnds", own->fieldByName(u"withnds")->value());
            set("CurrID", own->fieldByName(u"currid")->value());
            set("CurrName", own->fieldByName(u"shortname")->value());
            set("ExtraType", own->fieldByName(u"extratype")->value());
        }
        set("Def", 0);
        set("Src", 2);
        set("en", disabled ? 0 : 1);
        set("pptypeid", own->fieldByName(u"pptypeid")->value());
        set("pname", own->fieldByName(u"pname")->value());
        mdPrices->post();
    }
    mdPrices->first();
    mdPrices->enableControls();
    grdPrices->FitColumn(QStringLiteral("colPTypeExtra"));
}

// Any ExtraType other than 1 is a percentage, named by its parent price type: without a pname it
// reads as the text "Extra", with one as the text "Disc".
QString TfmMaterials::priceKindText(int row) const
{
    const auto value = [this, row](const char *field) {
        // Reads by row number rather than through the cursor, because the grid asks for the text
        // of any visible row while the cursor stands on one of them.
        return mdPrices->valueAt(row, mdPrices->fieldByName(QString::fromLatin1(field))->index());
    };
    if (value("ExtraType").toInt() == 1)
        return detailsText(QStringLiteral("FixPrice"));
    return value("pname").toString().isEmpty() ? detailsText(QStringLiteral("fmPriceTypes"), QStringLiteral("Extra"))
                                               : detailsText(QStringLiteral("fmPriceTypes"), QStringLiteral("Disc"));
}

QString TfmMaterials::priceValueText(int row) const
{
    const auto value = [this, row](const char *field) {
        return mdPrices->valueAt(row, mdPrices->fieldByName(QString::fromLatin1(field))->index());
    };
    const QVariant onValue = value("OnValue");
    // A price type without a value shows a blank cell, not a percentage of 0.
    if (onValue.isNull())
        return QString();
    const QString number = formatNumber(onValue.toDouble(), QStringLiteral(",0.######"));
    const QString parent = value("pname").toString();
    // ExtraType chooses the wording. With OnValue 15, type 0 gives "15% " and the general extra
    // text, or the text "From" and the parent's name if there is one; type 2 gives "15% " with the
    // text "On" and the parent's name. Otherwise the value is an amount, as in "15 EUR (...)",
    // with the tax note in brackets.
    switch (value("ExtraType").toInt()) {
    case 0:
        return number + QStringLiteral("% ") +
               (parent.isEmpty() ? detailsText(QStringLiteral("fmPriceTypes"), QStringLiteral("ExtraText"))
                                 : detailsText(QStringLiteral("fmPriceTypes"), QStringLiteral("From")) + u' ' + parent);
    case 2:
        return number + QStringLiteral("% ") + detailsText(QStringLiteral("On")) + u' ' + parent;
    default:
        return number + u' ' + value("CurrName").toString() + QStringLiteral(" (") +
               detailsText(QStringLiteral("fmWaybill"),
                    value("withnds").toInt() == 1 ? QStringLiteral("withNDS") : QStringLiteral("outNDS")) +
               u')';
    }
}

// ---- price columns

QList<GridColumn> TfmMaterials::priceColumns() const
{
    // Two columns per price type. For id 5 they are colCurrPT5 on field CurrPT5, with tag 0 and so
    // kept out of the export list, and colPT5 on field PT5, with tag 1 and the type's name as its
    // caption. Both start hidden; applyStoredPriceColumns shows the price columns the user had
    // chosen.
    QList<GridColumn> columns;
    for (const auto &[id, name] : m_priceTypes) {
        columns.append(GridColumn{.name = QStringLiteral("colCurrPT%1").arg(id),
                                  .fieldName = QStringLiteral("CurrPT%1").arg(id), .tag = 0, .visible = false});
        columns.append(GridColumn{.name = QStringLiteral("colPT%1").arg(id),
                                  .fieldName = QStringLiteral("PT%1").arg(id), .tag = 1, .caption = name,
                                  .visible = false, .width = 70});
    }
    return columns;
}

// Rebuilds what depends on the set of price types, in this order: the type list, the calculated
// fields, the grid columns, the export list. The columns come from m_priceTypes and the export
// list from the columns, so the steps cannot be swapped.
void TfmMaterials::cdsPriceTypesAfterOpen()
{
    m_priceTypes.clear();
    for (cdsPriceTypes->first(); !cdsPriceTypes->eof(); cdsPriceTypes->next())
        m_priceTypes.append({cdsPriceTypes->fieldByName(u"ptypeid")->asInteger(),
                             cdsPriceTypes->fieldByName(u"name")->asString()});
    // The scratch row is made anew because its fields differ with the price types. Its field names
    // match those of the list, which lets calcPriceFields copy by name.
    m_priceRow = std::make_unique<TMemoryDataSet>();
    m_priceRow->addField(QStringLiteral("prices"), TFieldType::String, 2048);
    m_priceRow->addField(QStringLiteral("avgprice"), TFieldType::Float);
    for (const auto &[id, name] : m_priceTypes) {
        m_priceRow->addField(QStringLiteral("PT%1").arg(id), TFieldType::String, 64);
        m_priceRow->addField(QStringLiteral("CurrPT%1").arg(id), TFieldType::String, 24);
        // cdsMaterials keeps its calculated fields when the price types are read again, so a type
        // already known must not be added a second time. The check stands after the scratch
        // fields, since the new scratch row needs them in either case.
        if (m_priceFieldIds.contains(id))
            continue;
        cdsMaterials->addCalculatedField(QStringLiteral("PT%1").arg(id), TFieldType::String, 64);
        cdsMaterials->addCalculatedField(QStringLiteral("CurrPT%1").arg(id), TFieldType::String, 24);
        m_priceFieldIds.insert(id);
    }
    m_priceRow->createDataSet();
    // calcPriceFields edits this one row for each list row and never appends, so it has to exist
    // beforehand.
    m_priceRow->append();
    m_priceRow->post();
    dbgMaterials->setColumns(listColumns());
    // The columns just set are hidden and have their default width, so the stored settings have to
    // be applied once more.
    m_priceColumnsApplied = false;
    RebuildExportList();
}

// The price texts of a list row are worked out on a row of their own, so
// that the list's rows are never edited while the grid reads them.
void TfmMaterials::calcPriceFields(TDataSet &row)
{
    if (!m_priceRow || m_priceTypes.isEmpty())
        return;
    // Rows read without prices have no PRICES value; their price texts are then left alone and the
    // scratch row is not touched.
    const TField *prices = row.findField(u"PRICES");
    if (!prices || prices->isNull())
        return;
    m_priceRow->edit();
    // The scratch row still holds the result of the previous list row. Without clearing, a price
    // type missing from this row's prices could show the price of another.
    for (TField *field : m_priceRow->fields())
        field->clear();
    m_priceRow->fieldByName(u"prices")->setAsString(prices->asString());
    m_priceRow->fieldByName(u"avgprice")->setValue(row.fieldByName(u"AVGPRICE")->value());
    m_priceRow->post();
    // The shared price rule reads "prices" and "avgprice" and leaves its texts in the PT and
    // CurrPT fields of the scratch row, which are then copied to the list row. A field the list
    // row lacks is passed over.
    CalcPriceFields(*m_priceRow, *cdsPriceTypes);
    for (const auto &[id, name] : m_priceTypes) {
        for (const QString &field : {QStringLiteral("PT%1").arg(id), QStringLiteral("CurrPT%1").arg(id)}) {
            if (TField *target = row.findField(field))
                target->setValue(m_priceRow->fieldByName(field)->value());
        }
    }
}

void TfmMaterials::applyStoredPriceColumns()
{
    // Applied once per set of columns. Doing it again would throw away a width or place the user
    // has changed since.
    if (m_priceColumnsApplied)
        return;
    m_priceColumnsApplied = true;
    for (const auto &[id, name] : m_priceTypes) {
        const QString column = QStringLiteral("colPT%1").arg(id);
        const QString key = PriceColumnsKey + column;
        int width = 70;
        ReadFromRegInt(key, QStringLiteral("Width"), width, RegRoot::HKCU);
        int visible = 0;
        ReadFromRegInt(key, QStringLiteral("Visible"), visible, RegRoot::HKCU);
        dbgMaterials->setColumnShown(column, visible == 1);
        const int section = dbgMaterials->sectionOf(column);
        // A hidden header section reports a size of 0, and SavePTColumns stores what it reports.
        // The lower limit of 30 keeps such a column wide enough to be seen and dragged when it is
        // shown again.
        if (section >= 0)
            dbgMaterials->header()->resizeSection(section, std::max(width, 30));
        int position = 0;
        // The column is moved only when a place was stored; otherwise it stays where listColumns
        // put it.
        if (ReadFromRegInt(key, QStringLiteral("Index"), position, RegRoot::HKCU))
            dbgMaterials->setColumnPosition(column, position);
    }
}

void TfmMaterials::SavePTColumns()
{
    for (const auto &[id, name] : m_priceTypes) {
        const QString column = QStringLiteral("colPT%1").arg(id);
        const int section = dbgMaterials->sectionOf(column);
        // A column without a section has no width or place to store, so its earlier values are
        // left in the registry.
        if (section < 0)
            continue;
        const QString key = PriceColumnsKey + column;
        WriteToRegInt(key, QStringLiteral("Width"), dbgMaterials->header()->sectionSize(section), RegRoot::HKCU);
        WriteToRegInt(key, QStringLiteral("Index"), dbgMaterials->columnPosition(column), RegRoot::HKCU);
        WriteToRegInt(key, QStringLiteral("Visible"), dbgMaterials->isColumnShown(column) ? 1 : 0, RegRoot::HKCU);
    }
}

void TfmMaterials::dbgMaterialsNeedAdjust()
{
    FitNameColumn();
    SavePTColumns();
    // Rows may have been read without prices while no price column was shown. Once one is shown
    // they are read again; m_pricesLoaded prevents further reloads for later column changes.
    if (ShowsPrices() && !m_pricesLoaded && cdsMaterials->isActive())
        ReloadList();
}

// Asks the registry instead of the grid, so it can tell whether prices will be needed before
// applyStoredPriceColumns has shown the columns. ShowsPrices answers the same for the grid as it
// stands, and also counts the average price.
bool TfmMaterials::storedPriceColumnShown() const
{
    return std::any_of(m_priceTypes.cbegin(), m_priceTypes.cend(), [](const auto &type) {
        int visible = 0;
        ReadFromRegInt(PriceColumnsKey + QStringLiteral("colPT%1").arg(type.first), QStringLiteral("Visible"), visible,
                       RegRoot::HKCU);
        return visible == 1;
    });
}

bool TfmMaterials::ShowsPrices() const
{
    if (dbgMaterials->isColumnShown(QStringLiteral("colAvgPrice")))
        return true;
    return std::any_of(m_priceTypes.cbegin(), m_priceTypes.cend(), [this](const auto &type) {
        return dbgMaterials->isColumnShown(QStringLiteral("colPT%1").arg(type.first));
    });
}

void TfmMaterials::FitNameColumn()
{
    AdjustGrid(dbgMaterials, QStringLiteral("colName"));
}

// ---- analogues

int TfmMaterials::focusedAnalogue() const
{
    // 0 stands for "no analogue"; the callers test for it before they act.
    return cdsMC->isActive() && !cdsMC->isEmpty() ? cdsMC->fieldByName(u"id")->asInteger() : 0;
}

void TfmMaterials::gotoAnalog()
{
    // The id and group are read before the list moves: a new current row can make refreshAnalogues
    // reopen cdsMC, and this record would be gone.
    const int id = focusedAnalogue();
    if (id == 0)
        return;
    const TField *group = cdsMC->fieldByName(u"grpid");
    const int groupId = group->isNull() ? -1 : group->asInteger();
    // A GrpID of -1 means that the list is not limited to a group. If the list shows group 4 and
    // the analogue is in group 9, the frame switches to 9, tells the navigation tree and reloads
    // standing on the analogue. In the same group or without a limit the row is looked for first,
    // and the list is reloaded only if it is not found.
    if (GrpID != -1 && groupId != GrpID) {
        SetGrpID(groupId);
        // Sent after SetGrpID, so that the tree receives the new group.
        emit WMSetTreeItem(GrpID, 0);
        ReloadList(id);
    } else if (!LocateRow(id)) {
        ReloadList(id);
    }
    SelectFocusedRow();
}

void TfmMaterials::showAnalogueCard()
{
    const int id = focusedAnalogue();
    if (id != 0)
        ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), MaterialsDetailsSection, id, OnDate, &Connection());
}

void TfmMaterials::ShowGoodsHistory(const QString &dialogClass, int matId)
{
    if (matId > 0)
        ShowGoodsViewByClass(dialogClass, matId, 0, OnDate, &Connection());
}

// ---- export

void TfmMaterials::RebuildExportList()
{
    // The stored profile is loaded first and keeps its order and choices. Columns it does not
    // mention are then added at the end, marked for export.
    LoadExpParams();
    QStringList names = dbgMaterials->columnNames();
    // The grid may not have any named columns yet, for instance before its header is built; the
    // declared columns then serve instead.
    if (names.isEmpty()) {
        for (const GridColumn &column : dbgMaterials->gridColumns().declared())
            names.append(column.name);
    }
    for (const QString &name : names) {
        const bool listed = std::any_of(ExpFields.cbegin(), ExpFields.cend(),
                                        [&name](const ExportColumnItem &item) { return item.name == name; });
        const int tag = dbgMaterials->sectionOf(name) >= 0 ? dbgMaterials->columnTag(name) : declaredTag(*dbgMaterials, name);
        // Only columns with a tag above 0 can be exported: colPT5 with tag 1 is added, colCurrPT5
        // with tag 0 is not. A column already listed is not added twice.
        if (tag > 0 && !listed)
            ExpFields.append({name, true});
    }
}

// The grid passed in is ignored; the export is always that of the goods list, even when the focus
// is in a grid of the detail pages.
void TfmMaterials::DoExcel(QAbstractItemView *)
{
    std::unique_ptr<QDialog> dialog = Forms().create<QDialog>(IExportDialog::ClassName);
    auto *chooser = dynamic_cast<IExportDialog *>(dialog.get());
    if (!chooser)
        throw std::logic_error("the export dialog does not offer the export settings");
    chooser->SetFunID(FunctionID());
    chooser->SetGrid(dbgMaterials);
    chooser->SetCaption(Caption());
    // Has to come before SetFList: it reloads ExpFields, and the dialog is given a pointer to that
    // same list. The choices made there are read from it after the dialog closes.
    RebuildExportList();
    chooser->SetFList(&ExpFields);
    if (RunModal(*dialog) != mrOk)
        return;
    // chooser points into the dialog, so its answer is taken before the dialog is destroyed. The
    // dialog goes before the possibly long reading and writing begins.
    const bool showExcel = chooser->ShowExcel();
    dialog.reset();
    // The list may have been read without prices. They are fetched only if a price column was
    // chosen for export and the rows do not hold them yet, but not while a web-shop catalogue
    // group is shown.
    if (!m_pricesLoaded && !m_showsWebCatalog && exportsPrices())
        loadPrices();
    ExportToExcel(dbgMaterials, ExpFields, showExcel);
}

bool TfmMaterials::exportsPrices() const
{
    // The prefix matches the price columns such as colPT5 but not their currency columns, whose
    // names start with colCurrPT. Listed columns that are switched off do not count.
    return std::any_of(ExpFields.cbegin(), ExpFields.cend(), [](const ExportColumnItem &item) {
        return item.exported && (item.name.startsWith(u"colPT") || item.name == u"colAvgPrice");
    });
}

void TfmMaterials::loadPrices()
{
    m_pricesLoaded = true;
    // The rows still to come would lack the prices: all are read again.
    m_listParts->cancel();
    // With this parameter set the rows come with their prices, from which calcPriceFields works
    // out the column texts. It has to be set before the refresh that uses it.
    cdsMaterials->params().paramByName(u"getprices").setAsInteger(1);
    DSRefresh(cdsMaterials, QStringLiteral("MATID"), 0, true, true);
}

void TfmMaterials::DoColParams()
{
    dbgMaterials->ShowColOptions();
}
