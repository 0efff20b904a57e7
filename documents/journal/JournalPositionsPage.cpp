/*
 * Fills a grid with a document's positions and runs commands on the position the dataset stands
 * on. Construction ties the dataset, columns, menu and actions together; Prepare then supplies the
 * connection that Load reads through, while Read only asks the host to load. Commands take their
 * ids from the current record through currentValue, and each move to another record asks the host
 * to update its action list, because goods and services allow different commands. Currency and
 * totals are handed in ready-made and only formatted here.
 */
#include "documents/journal/JournalPositionsPage.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalHost.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/RowValues.h"
#include "documents/rules/DocTotals.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

namespace {

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

QString waybillText(const char *key)
{
    return lang("fmWaybill", key);
}

} // namespace

// Members are initialised in the order the header declares them, so PanDetFooter exists before the
// labels that take it as parent. The actions and the menu get the host's frame as parent instead
// of this page, so the frame owns them and their shortcuts work throughout the frame.
JournalPositionsPage::JournalPositionsPage(JournalHost &host)
    : JournalPage(host), cdsDetail(new TdnClientDataSet(this)), grdDet(new TdnDBGrid(this)),
      PanDetFooter(new QFrame(this)), lTotalCurr(namedLabel(PanDetFooter, "lTotalCurr")),
      stSummCurr(totalBox(PanDetFooter, "stSummCurr")), lTotNDSOut(namedLabel(PanDetFooter, "lTotNDSOut")),
      stSummDefNoNDS(totalBox(PanDetFooter, "stSummDefNoNDS")), lTotNDS(namedLabel(PanDetFooter, "lTotNDS")),
      stSummDefNDS(totalBox(PanDetFooter, "stSummDefNDS")), lTot(namedLabel(PanDetFooter, "lTot")),
      stSummDef(totalBox(PanDetFooter, "stSummDef")), aMatInfo(frameAction(&host.Frame(), "aMatInfo")),
      aSvcInfo(frameAction(&host.Frame(), "aSvcInfo")), aMatMove(frameAction(&host.Frame(), "aMatMove")),
      aMatRsv(frameAction(&host.Frame(), "aMatRsv")), aMC(frameAction(&host.Frame(), "aMC")),
      aFindAtWH(frameAction(&host.Frame(), "aFindAtWH")), aFindAtMats(frameAction(&host.Frame(), "aFindAtMats")),
      aFindAtSvc(frameAction(&host.Frame(), "aFindAtSvc")),
      aDetColParams(frameAction(&host.Frame(), "aDetColParams")),
      aDetExcel(frameAction(&host.Frame(), "aDetExcel")), pmDet(new QMenu(&host.Frame()))
{
    setObjectName(QStringLiteral("tsPositions"));
    cdsDetail->setObjectName(QStringLiteral("cdsDetail"));
    cdsDetail->setProviderName(QStringLiteral("pWaybillDet_Get"));
    // The query does not have to deliver these: they are calculated fields of the dataset, and the
    // price and sum columns in positionColumns refer to them by exactly these names.
    for (const char *name : {"pricewithnds", "pricewonds", "sumwithnds", "sumnds", "sumwonds", "sumcurr"})
        cdsDetail->addCalculatedField(QLatin1StringView(name), TFieldType::Float);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    // The position id identifies a grid row; Locate searches by the same field.
    grdDet->setKeyFieldName(QStringLiteral("posid"));
    // Several rows can be selected at once, which CopySelected relies on; the commands still work
    // on the dataset's one current record.
    grdDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdDet->setColumns(positionColumns());
    grdDet->setDataSet(cdsDetail);
    PanDetFooter->setObjectName(QStringLiteral("PanDetFooter"));
    layOut();
    buildMenu();
    connectCommands();
}

// Stacks the grid above the footer without gaps. Only the grid has a stretch factor, so it takes
// the extra height when the page grows and the footer keeps its own.
void JournalPositionsPage::layOut()
{
    alignRight(PanDetFooter,
               {lTotalCurr, stSummCurr, lTotNDSOut, stSummDefNoNDS, lTotNDS, stSummDefNDS, lTot, stSummDef});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(grdDet, 1);
    column->addWidget(PanDetFooter);
}

// Describes the columns under the names that SetCaptions, ShowCurrency and FitColumn later use, so
// renaming one here means renaming it there too. Hidden columns are defined like the others, since
// they get captions as well and are copied or exported once shown.
QList<GridColumn> JournalPositionsPage::positionColumns() const
{
    // Prices are rounded before the display format is applied. A null price gives an empty cell,
    // so a missing value is not mistaken for a price of zero.
    const auto price = [](const QVariant &value, int) {
        return value.isNull() ? QString()
                              : formatNumber(RoundToDigits(-6, value.toDouble()), CurrentDisplayFormats().PriceFormat);
    };
    const auto sum = [](const QVariant &value, int) {
        return value.isNull() ? QString() : JournalMoney(value.toDouble());
    };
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
             // The rate is stored as a percentage, not a fraction: 20 shows as "20 %". The number
             // follows the default locale, so 7.5 may show with a decimal comma.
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

// The frame puts its copy command before the export.
void JournalPositionsPage::buildMenu()
{
    pmDet->setObjectName(QStringLiteral("pmDet"));
    pmDet->addActions({aMatInfo, aSvcInfo, aMatMove, aMatRsv, aMC});
    pmDet->addSeparator();
    pmDet->addActions({aFindAtWH, aFindAtMats, aFindAtSvc});
    pmDet->addSeparator();
    pmDet->addActions({aDetExcel, aDetColParams});
    grdDet->setPopupMenu(pmDet);
}

void JournalPositionsPage::connectCommands()
{
    // Every command goes through the host's RunCommand instead of running its work directly. The
    // work is captured by value because the connection outlives this call, and the page is the
    // connection's context, so the actions, which belong to the frame, stop calling it once the
    // page is gone.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work] { host().RunCommand(work); });
    };
    // Opens another list on the current position's goods or service. The last argument depends on
    // the target: the batch for stock, the group id for the goods and services lists. Without a
    // current position matid is null and goes out as 0.
    const auto locate = [this](quint8 viewType, const char *className, int param) {
        clientShell().ExecLocate(viewType, QLatin1StringView(className), currentValue(u"matid").toInt(), param);
    };
    on(aMatInfo, [this] { showReadOnly("TfrmEditMaterials", "fmMaterials"); });
    on(aSvcInfo, [this] { showReadOnly("TfrmEditServices", "fmServices"); });
    on(aMatMove, [this] { showGoodsView("TfrmMatMove"); });
    on(aMatRsv, [this] { showGoodsView("TfrmMatRsv"); });
    on(aMC, [this] { showReadOnly("TfrmMCList", "fmWMat"); });
    // The lambda keeps its own copy of locate, which is a local of this method and is gone by the
    // time the action is triggered.
    on(aFindAtWH, [this, locate] { locate(5, "TfmWMat", host().PositionBatch()); });
    on(aFindAtMats, [this, locate] { locate(1, "TfmMaterials", currentValue(u"grpid").toInt()); });
    on(aFindAtSvc, [this, locate] { locate(1, "TfmServices", currentValue(u"grpid").toInt()); });
    on(aDetColParams, [this] { grdDet->ShowColOptions(); });
    on(aDetExcel, [this] { Export(); });
    // The commands depend on the type of the current position, so each move to another record has
    // to bring them up to date.
    connect(cdsDetail, &TDataSet::afterScroll, this, [this] { host().UpdateActionList(); });
    // When the grid asks for an adjustment, the name column is the one fitted.
    connect(grdDet, &GridView::needAdjust, this, [this] { grdDet->FitColumn(QStringLiteral("colMatName")); });
}

// Passes matid for goods and services alike: a service's id is held in the same field, and only
// the class name tells which editor opens.
void JournalPositionsPage::showReadOnly(const char *className, const char *parentName)
{
    ShowReadOnlyByClass(QLatin1StringView(className), QLatin1StringView(parentName), currentValue(u"matid").toInt(),
                        host().WorkingDate(), &host().Connection());
}

void JournalPositionsPage::showGoodsView(const char *className)
{
    ShowGoodsViewByClass(QLatin1StringView(className), currentValue(u"matid").toInt(), 0, host().WorkingDate(),
                         &host().Connection());
}

// ---- reading ----------------------------------------------------------------------------

void JournalPositionsPage::Prepare()
{
    cdsDetail->setConnection(&host().Connection());
}

// Leaves the loading to the host, because Load needs the provider's parameter, the key and the row
// key, and the page keeps none of them.
void JournalPositionsPage::Read()
{
    host().LoadPositions();
}

// The old parameters are cleared first, because the parameter name comes from the caller: without
// this, a load under another name would still send the previous one along. The refresh comes last,
// when the new key is in place.
void JournalPositionsPage::Load(const QString &param, const QVariant &key, const QString &rowKey)
{
    cdsDetail->params().clear();
    cdsDetail->params().createParam(TFieldType::Integer, param).setValue(key);
    DSRefresh(cdsDetail, rowKey, 0, false, true);
}

// An id of 0 or below means no position and leaves the current record as it is, as does a closed
// dataset.
void JournalPositionsPage::Locate(int posId)
{
    if (posId > 0 && cdsDetail->isActive())
        cdsDetail->locate(QStringLiteral("posid"), {posId});
}

// Once the dataset is closed HasPositions answers false, so currentValue gives null and
// UpdateCommands disables the position commands.
void JournalPositionsPage::Clear()
{
    cdsDetail->close();
}

bool JournalPositionsPage::HasPositions() const
{
    return cdsDetail->isActive() && !cdsDetail->isEmpty();
}

QVariant JournalPositionsPage::currentValue(QStringView field) const
{
    // An open dataset with rows may still have no current record; its number is then below 1 and
    // the answer is null.
    if (!HasPositions() || cdsDetail->recNo() < 1)
        return {};
    // Record numbers start at 1 and rows at 0, so record 3 is read as row 2.
    return rowValue(*cdsDetail, cdsDetail->recNo() - 1, field);
}

// Takes any row, not just the current one, so totals can be gathered row by row without moving the
// current record and setting off afterScroll.
std::optional<double> JournalPositionsPage::Number(int row, QStringView field) const
{
    return numberAt(*cdsDetail, row, field);
}

// ---- totals -------------------------------------------------------------------------------

void JournalPositionsPage::ShowCurrency(const QString &currency)
{
    grdDet->setColumnCaption(QStringLiteral("colSummCurr"), waybillText("SummCurr") + QStringLiteral(", ") + currency);
    grdDet->setColumnCaption(QStringLiteral("colPriceInCurr"),
                             waybillText("PriceInCurr") + QStringLiteral(", ") + currency);
    lTotalCurr->setText(waybillText("TotalIn") + u' ' + currency + u':');
}

// Puts the sums into the footer as money text. The first box is in the document's currency; the
// others hold the net sum, the tax and the two together.
void JournalPositionsPage::ShowTotals(const DocTotals &totals)
{
    stSummCurr->setText(JournalMoney(totals.SummCurr));
    stSummDefNoNDS->setText(JournalMoney(totals.SummNoNDS));
    stSummDefNDS->setText(JournalMoney(totals.SummNDS));
    stSummDef->setText(JournalMoney(totals.SummAll));
}

// ---- copying and exporting ------------------------------------------------------------------

// Lines of tab-separated cells.
void JournalPositionsPage::CopySelected()
{
    QStringList lines;
    const QStringList columns = grdDet->columnNames();
    // The selection model gives one index per selected row, in its first column, so each cell is
    // reached as a sibling of that index. With nothing selected, the clipboard receives an empty
    // text.
    for (const QModelIndex &row : grdDet->selectionModel()->selectedRows()) {
        QStringList cells;
        for (const QString &column : columns) {
            // Hidden columns are skipped, and a cell gives its display text, so prices and sums
            // are copied as formatted rather than as raw numbers.
            if (grdDet->isColumnShown(column))
                cells.append(row.siblingAtColumn(grdDet->sectionOf(column)).data().toString());
        }
        lines.append(cells.join(u'\t'));
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// The export profile and its chooser belong to the list: they would take the
// positions' columns for the list's.
void JournalPositionsPage::Export()
{
    ExportColumnList columns;
    for (const QString &name : grdDet->columnNames()) {
        // A column is exported only if it is shown and has tag 1. The position id column has tag 0
        // and so stays out even when it is shown.
        if (grdDet->isColumnShown(name) && grdDet->columnTag(name) == 1)
            columns.append({name, true});
    }
    ExportToExcel(grdDet, columns, false);
}

// ---- commands and captions ------------------------------------------------------------------

void JournalPositionsPage::UpdateCommands()
{
    const bool hasPositions = HasPositions();
    // Type 1 is a service. Without a position the value is null and becomes 0, which would count
    // as goods, so both groups below also test hasPositions.
    const bool isService = currentValue(u"postype").toInt() == 1;
    for (QAction *goods : {aMatInfo, aMatMove, aMatRsv, aMC, aFindAtWH, aFindAtMats})
        goods->setEnabled(hasPositions && !isService);
    for (QAction *service : {aSvcInfo, aFindAtSvc})
        service->setEnabled(hasPositions && isService);
    aDetExcel->setEnabled(hasPositions);
}

void JournalPositionsPage::SetCaptions()
{
    aDetColParams->setText(lang("Common", "ColOptions") + QStringLiteral("..."));
    aFindAtMats->setText(waybillText("FindAtMats") + QStringLiteral("..."));
    aFindAtSvc->setText(waybillText("FindAtSvc") + QStringLiteral("..."));
    aFindAtWH->setText(waybillText("FindAtWH") + QStringLiteral("..."));
    aMatInfo->setText(waybillText("MatInfo"));
    aMatMove->setText(waybillText("MoveInfo"));
    aMatRsv->setText(waybillText("RsvInfo"));
    aMC->setText(lang("fmWMat", "ShowMCList"));
    aSvcInfo->setText(waybillText("SvcInfo"));
    aDetExcel->setText(waybillText("ExportPositions"));
    // The VAT sum is in the base currency and its caption names it; the currency of the document
    // comes only through ShowCurrency.
    const QString base = Profile().BaseCurrShortName;
    const auto caption = [this](const char *column, const QString &text) {
        grdDet->setColumnCaption(QLatin1StringView(column), text);
    };
    caption("colMatName", waybillText("MatName"));
    caption("colArtikul", waybillText("Artikul"));
    caption("colBarCode", lang("fmMaterials", "BarCode"));
    caption("colWHouseName", waybillText("WHouse"));
    caption("colAmount", waybillText("Amount"));
    caption("colMeasureName", waybillText("Measure"));
    caption("colPriceWONDS", waybillText("Price") + u' ' + waybillText("outNDS"));
    caption("colPrice", waybillText("PriceWithNDS"));
    caption("colPriceInCurr", waybillText("PriceInCurr"));
    caption("colSummDefWONDS", waybillText("Summ") + u' ' + waybillText("outNDS"));
    caption("colNDS", lang("fmMaterials", "NDSRate"));
    caption("colDetNDS", waybillText("NDS") + QStringLiteral(", ") + base);
    caption("colSummDef", waybillText("Summ") + u' ' + waybillText("withNDS"));
    caption("colSummCurr", waybillText("SummCurr"));
    caption("colNorm", waybillText("Norm"));
    caption("colRate", waybillText("Kurs"));
    lTot->setText(waybillText("withNDS") + u':');
    lTotNDS->setText(waybillText("NDS") + u':');
    lTotNDSOut->setText(waybillText("outNDS") + u':');
}
