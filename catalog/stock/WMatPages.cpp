// The detail pages of the stock view, its captions and the state of its
// commands.
#include "catalog/stock/WMat.h"

#include "kit/grid/GridBandHeader.h"
#include "catalog/stock/WMatGridLook.h"
#include "catalog/stock/WMatText.h"
#include "catalog/stock/actions/DocFromBatches.h"
#include "catalog/stock/pick/PickListLook.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/rules/DocKinds.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using WMatText::text;
using WMatText::langText;

// The widgets arrive without a parent; adding them to the page's layout makes the page their
// parent, and addTab later does the same for the page. The object name matters because other code
// can look a widget up by it.
QWidget *newPage(const char *name, QWidget *content, QWidget *below = nullptr)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1StringView(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    if (below)
        layout->addWidget(below);
    return page;
}

TdnDBGrid *newGrid(const char *name, const QString &keyField)
{
    // The grid is created without a parent and gets one when newPage lays it out. keyField names
    // the column that identifies a row, such as POSID for batches. The layout owner is the same
    // for each grid made here, and a page that wants none clears it afterwards, as buildWHousePage
    // does.
    auto *grid = new TdnDBGrid;
    grid->setObjectName(QLatin1StringView(name));
    grid->setKeyFieldName(keyField);
    grid->setLayoutOwner(QStringLiteral("TfmWMat"));
    grid->setFrameShape(QFrame::NoFrame);
    return grid;
}

// A row with nothing left in it is written grey; its reserved part red.
void lookOfDetailRow(const TDataSet &rows, int row, const QString &column, QStyleOptionViewItem &option,
                     QStringView amountField)
{
    // A selected row keeps the colours of the highlight, so neither the grey nor the red below
    // applies to it.
    if (option.state & QStyle::State_Selected)
        return;
    // Amounts are doubles, so a used-up row may hold a tiny remainder instead of an exact 0. With
    // this limit 0.0000004 counts as nothing left, while 0.001 is still an amount.
    constexpr double NothingLeft = 0.000001;
    const double reserved = RowFloat(rows, row, u"reserved");
    // Both figures have to be below the limit. A row with amount 0 and reserved 2 keeps its normal
    // colour, because something in it is still spoken for.
    if (RowFloat(rows, row, amountField) < NothingLeft && reserved < NothingLeft)
        option.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
    // This comes after the grey so that a reserved amount wins in its own column; the other cells
    // of the row are not touched by it.
    if (column == u"colReserved" && reserved > 0)
        option.palette.setColor(QPalette::Text, Qt::red);
}

// The journals that a batch's document kind opens: view type and class.
struct Journal
{
    int viewType;
    // Not owned: it points at the class name kept in the document kind's entry, so that entry has
    // to outlive this value.
    const char *className;
};

// A batch arrives with a document that brings goods in or moves them.
std::optional<Journal> journalOfBatch(int wtype)
{
    // An unknown kind gives null here and is treated like a kind with another stock effect: there
    // is no journal to open, and gotoDoc then does nothing.
    const DocKindInfo *kind = FindDocKind(wtype);
    if (!kind || (kind->stock != StockEffect::Arrival && kind->stock != StockEffect::Movement))
        return std::nullopt;
    return Journal{int(kind->section), kind->journalClass};
}

// Jumps are made by the main window; without one there is nowhere to go.
void locateInJournal(int viewType, const QString &className, int id, int param)
{
    // The view type is narrowed to eight bits for the shell, so only values from 0 to 255 arrive
    // unchanged.
    clientShell().ExecLocate(quint8(viewType), className, id, param);
}

} // namespace

// Builds each page before the tabs are filled, since the loop below uses the ts pointers that the
// build methods set. The tabs start with empty titles, which SetCaptions writes later. Afterwards
// the main list and these pages are put into one splitter that takes the list's former place in
// the client panel.
void TfmWMat::buildPages()
{
    pcMain = new TdnPageControl;
    pcMain->setObjectName(QStringLiteral("pcMain"));
    buildWHousePage();
    buildPricePage();
    buildOrderedPage();
    buildMCPage();
    buildPickPage();
    for (QWidget *page : {tsWHouse, tsPrice, tsOrdered, tsMC, tsAdd})
        pcMain->addTab(page, QString());
    // The pick page is built and added like the others but starts hidden. It keeps its index while
    // hidden, so SetCaptions can set its title regardless.
    pcMain->setTabVisible(pcMain->indexOf(tsAdd), false);

    QLayout *pages = panClient->layout();
    // The list leaves the panel's layout before the splitter adopts it, so the layout no longer
    // manages a widget that belongs to another parent.
    pages->removeWidget(pcMainList);
    splMain = new QSplitter(Qt::Vertical, panClient);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->addWidget(pcMainList);
    splMain->addWidget(pcMain);
    // Spare height is shared 3 to 2 between the main list and the detail pages: of 100 extra
    // pixels the list gets about 60 and the pages about 40, as far as their size limits allow.
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 2);
    pages->addWidget(splMain);
}

void TfmWMat::buildWHousePage()
{
    grdWHouse = newGrid("grdWHouse", QStringLiteral("WID"));
    grdWHouse->setLayoutOwner(QString());  // keeps no layout
    // Amounts go through amountText, which is a member, so the formatter holds this form's
    // pointer. The form must therefore outlive any painting of the grid.
    const auto amount = [this](const QVariant &value, int) { return amountText(value); };
    grdWHouse->setColumns({
        {.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("NAME"), .width = 200,
         .getText = [](const QVariant &value, int) { return QStringLiteral(" ") + value.toString(); }},
        {.name = QStringLiteral("colRemain"), .fieldName = QStringLiteral("REMAIN"), .width = 90, .getText = amount},
        {.name = QStringLiteral("colFree"), .fieldName = QStringLiteral("free"), .width = 90, .getText = amount},
        {.name = QStringLiteral("colReserved"), .fieldName = QStringLiteral("reserved"), .width = 90,
         .getText = amount},
        {.name = QStringLiteral("colWID"), .fieldName = QStringLiteral("WID"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colRSV"), .fieldName = QStringLiteral("RSV"), .tag = 0, .visible = false},
    });
    grdWHouse->setDataSet(cdsWHouse.get());
    // The warehouse's whole remainder decides whether its row turns grey, so a row whose stock is
    // fully reserved stays in the normal colour.
    SetWMatGridLook(*grdWHouse, [](const TDataSet &rows, int row, const QString &column, QStyleOptionViewItem &option) {
        lookOfDetailRow(rows, row, column, option, u"REMAIN");
    });
    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("panWHFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch(1);
    // Makes one caption and one read-only, right-aligned figure and returns the figure's box. The
    // caption is not kept in a member: SetCaptions finds it by the object name given here, so the
    // two places have to use the same names.
    const auto box = [&](const char *name, const char *labelName) {
        auto *label = new QLabel(footer);
        label->setObjectName(QLatin1StringView(labelName));
        auto *edit = new QLineEdit(footer);
        edit->setObjectName(QLatin1StringView(name));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(120);
        row->addWidget(label);
        row->addWidget(edit);
        return edit;
    };
    edWHTotal = box("edWHTotal", "lWHTotal");
    edWHFree = box("edWHFree", "lWHFree");
    edWHReserved = box("edWHReserved", "lWHReserved");
    // The footer lies below the grid on the same page and is filled by showWHouseFooter each time
    // the warehouse data set has been opened.
    tsWHouse = newPage("tsWHouse", grdWHouse, footer);
}

void TfmWMat::buildPricePage()
{
    grdPrice = newGrid("grdPrice", QStringLiteral("POSID"));
    // Several batches can be marked at once; SelectedRows turns such a selection into dataset
    // rows.
    grdPrice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto amount = [this](const QVariant &value, int) { return amountText(value); };
    const auto dateOf = [](QLocale::FormatType) {
        return [](const QVariant &value, int) {
            return value.isNull() ? QString() : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
        };
    };
    grdPrice->setColumns({
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("POSID"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colWType"), .fieldName = QStringLiteral("WTYPE"), .tag = 2, .caption = QStringLiteral(" "),
         .width = 24, .getText = [](const QVariant &, int) { return QString(); }},
        {.name = QStringLiteral("colDocNum"), .fieldName = QStringLiteral("DOCNUM"), .width = 80},
        {.name = QStringLiteral("colDate"), .fieldName = QStringLiteral("ONDATE"), .width = 80,
         .getText = dateOf(QLocale::ShortFormat)},
        {.name = QStringLiteral("colTime"), .fieldName = QStringLiteral("ondatetime"), .width = 60},
        {.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("NAME"), .width = 120},
        // what the batch holds, its reserved part among it
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("REMAIN"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colReserved"), .fieldName = QStringLiteral("reserved"), .width = 80,
         .getText = amount},
        {.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("SN"), .width = 100},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("PRICE"), .width = 90,
         .getText = [this](const QVariant &value, int row) { return batchPriceText(value, row, false); }},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("pricebase"), .width = 90,
         .getText = [this](const QVariant &, int row) { return batchPriceText(QVariant(), row, true); }},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("SHORTNAME"), .width = 50},
        {.name = QStringLiteral("colOnValue"), .fieldName = QStringLiteral("ONVALUE"), .width = 60,
         .getText = [](const QVariant &value, int) { return value.isNull() ? QString() : QLocale().toString(value.toDouble()); }},
        {.name = QStringLiteral("colWID"), .fieldName = QStringLiteral("WID"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colGTD"), .fieldName = QStringLiteral("GTD"), .width = 100},
        {.name = QStringLiteral("colCertNum"), .fieldName = QStringLiteral("CERTNUM"), .width = 100},
        {.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("CERTDATE"), .width = 80,
         .getText = dateOf(QLocale::ShortFormat)},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("PRODUCER"), .width = 120},
    });
    // The time column and the base price column read these two calculated fields. calcReservedRow
    // looks for both by name and fills them where they exist, so it can serve the warehouse and
    // order data sets too. They are declared before the grid is given the data set, so the grid
    // meets a complete set of fields.
    cdsPrice->addCalculatedField(QStringLiteral("ondatetime"), TFieldType::String, 10);
    cdsPrice->addCalculatedField(QStringLiteral("pricebase"), TFieldType::Float);
    grdPrice->setDataSet(cdsPrice.get());
    SetWMatGridLook(*grdPrice, [](const TDataSet &rows, int row, const QString &column, QStyleOptionViewItem &option) {
        lookOfDetailRow(rows, row, column, option, u"REMAIN");
    });
    tsPrice = newPage("tsPrice", grdPrice);
}

void TfmWMat::buildOrderedPage()
{
    grdOrdered = newGrid("grdOrdered", QStringLiteral("POSID"));
    const auto amount = [this](const QVariant &value, int) { return amountText(value); };
    grdOrdered->setColumns({
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("POSID"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colWType"), .fieldName = QStringLiteral("WTYPE"), .tag = 2, .caption = QStringLiteral(" "),
         .width = 24, .getText = [](const QVariant &, int) { return QString(); }},
        {.name = QStringLiteral("colDocNum"), .fieldName = QStringLiteral("DOCNUM"), .width = 80,
         .getText = [this](const QVariant &value, int row) { return orderNumberText(value, row); }},
        {.name = QStringLiteral("colDate"), .fieldName = QStringLiteral("ONDATE"), .width = 80,
         .getText = [this](const QVariant &value, int row) { return orderDateText(value, row); }},
        {.name = QStringLiteral("colToDate"), .fieldName = QStringLiteral("TODATE"), .width = 80,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
         }},
        {.name = QStringLiteral("colKAName"), .fieldName = QStringLiteral("kaname"), .width = 150},
        {.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("NAME"), .width = 120},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("free"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colReserved"), .fieldName = QStringLiteral("reserved"), .width = 80,
         .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("PRICE"), .width = 90,
         .getText = [this](const QVariant &value, int row) { return orderPriceText(value, row); }},
        {.name = QStringLiteral("colWID"), .fieldName = QStringLiteral("WID"), .tag = 0, .visible = false},
    });
    grdOrdered->setDataSet(cdsOrdered.get());
    SetWMatGridLook(*grdOrdered, [this](const TDataSet &rows, int row, const QString &column,
                                        QStyleOptionViewItem &option) {
        // Grey depends on the whole ordered amount, while the amount column shows the free part.
        // With 5 ordered and 5 reserved that column shows 0, yet the row is not grey because the
        // order still stands.
        lookOfDetailRow(rows, row, column, option, u"ORDERED");
        const TField *toDate = rows.findField(u"TODATE");
        // An order is late once its due day lies before the view's day. Only dates are compared:
        // due on the 10th and viewed on the 10th is not red, whatever the hour, and viewed on the
        // 11th it is. The early return for selected rows ends only the helper, so this colour is
        // set for them as well.
        if (column == u"colToDate" && toDate) {
            const QVariant value = rows.valueAt(row, toDate->index());
            if (!value.isNull() && value.toDateTime().date() < OnDate.date())
                option.palette.setColor(QPalette::Text, Qt::red);
        }
    });
    tsOrdered = newPage("tsOrdered", grdOrdered);
}

void TfmWMat::buildMCPage()
{
    // The analogues come from a memory data set that GetMCList fills row by row, so this page has
    // no query of its own to reopen.
    grdMC = newGrid("grdMC", QStringLiteral("matid"));
    const auto amount = [this](const QVariant &value, int) { return amountText(value); };
    const auto padded = [](const QVariant &value, int) { return QStringLiteral(" ") + value.toString(); };
    grdMC->setColumns({
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("matid"), .tag = 2, .caption = QStringLiteral("#"),
         .width = 40,
         .getText = [](const QVariant &, int row) { return row < 0 ? QString() : QString::number(row + 1); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 220, .getText = padded},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 100,
         .getText = padded},
        {.name = QStringLiteral("colTotal"), .fieldName = QStringLiteral("total"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colFree"), .fieldName = QStringLiteral("free"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colReserved"), .fieldName = QStringLiteral("rsv"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 100,
         .getText = [this](const QVariant &value, int row) {
             // The currency is read from the row being painted with valueAt, which takes the row
             // as an argument. Using the current record instead would give each line the currency
             // of the focused analogue.
             const TField *currency = mdMC->findField(u"shortname");
             return priceText(value, currency ? mdMC->valueAt(row, currency->index()).toString() : QString());
         }},
        {.name = QStringLiteral("colMeasure"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("barcode"), .visible = false},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"), .visible = false},
        {.name = QStringLiteral("colCountry"), .fieldName = QStringLiteral("country"), .visible = false},
        {.name = QStringLiteral("colGrpName"), .fieldName = QStringLiteral("grpname"), .visible = false},
        {.name = QStringLiteral("colNotes"), .fieldName = QStringLiteral("notes"), .width = 150},
    });
    grdMC->setDataSet(mdMC.get());
    SetWMatGridLook(*grdMC, [](const TDataSet &rows, int row, const QString &column, QStyleOptionViewItem &option) {
        const TField *total = rows.findField(u"total");
        // A null total means that GetMCList did not find the analogue in the main list; a 0 means
        // it was found but has no stock. Both are written in the muted colour, though mcJump
        // treats them differently.
        const bool nothing = !total || rows.valueAt(row, total->index()).isNull() || RowFloat(rows, row, u"total") == 0;
        if (nothing)
            option.palette.setColor(QPalette::Text, option.palette.color(QPalette::Dark));
        // Red comes after the muted colour and replaces it in the reserved column. Unlike the
        // muted colour it is held back for a selected row.
        if (!(option.state & QStyle::State_Selected) && column == u"colReserved" && RowFloat(rows, row, u"rsv") != 0)
            option.palette.setColor(QPalette::Text, Qt::red);
    });
    tsMC = newPage("tsMC", grdMC);
}

void TfmWMat::buildPickPage()
{
    grdMats = newGrid("grdMats", QStringLiteral("posid"));
    grdMats->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The # column shows the dataset row plus 1, so the first pick is 1. With sorting off the list
    // stays in the order of its data set and the numbers run on without jumps.
    grdMats->setAllowSorting(false);
    grdMats->setColumns({
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("posid"), .tag = 2, .caption = QStringLiteral("#"),
         .width = 40,
         .getText = [](const QVariant &, int row) { return row < 0 ? QString() : QString::number(row + 1); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 220},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 90},
        {.name = QStringLiteral("colMsrName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 100},
    });
    grdMats->setDataSet(mdMats.get());
    SetWMatGridLook(*grdMats, [](const TDataSet &, int, const QString &, QStyleOptionViewItem &option) {
        PickListCellLook(option);
    });
    tsAdd = newPage("tsAdd", grdMats);
}

// Has to run after buildPages and after the data sets and actions exist, because connect and
// setPopupMenu are called on them directly. Most handlers go through runReporting; those that only
// update commands or open column options are connected without it.
void TfmWMat::connectPages()
{
    // A page turned to right after a new row is chosen shows that row's figures,
    // and what is picked there stays picked when the row's countdown ends.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        runReporting([this] {
            // The pending row change is reported first because RefreshDetail works for the row
            // that is current and skips a page not marked stale. In the other order the page could
            // be read for the old row and then once more.
            srcMain->ReportPendingChange();
            RefreshDetail();
        });
    });
    connect(aShowNullPos, &QAction::triggered, this, [this] {
        runReporting([this] { DSRefresh(cdsPrice.get(), QStringLiteral("POSID"), 0, true, true); });
    });
    connect(aDetColParams, &QAction::triggered, grdPrice, &GridView::ShowColOptions);
    connect(aOColOptions, &QAction::triggered, grdOrdered, &GridView::ShowColOptions);
    connect(aMCColOptions, &QAction::triggered, grdMC, &GridView::ShowColOptions);
    connect(aMatsColOptions, &QAction::triggered, grdMats, &GridView::ShowColOptions);
    connect(aMCJump, &QAction::triggered, this, [this] { runReporting([this] { mcJump(); }); });
    // A double click on an analogue does the same as the jump command, and mcJump itself checks
    // whether a jump is possible, so the click needs no test here.
    connect(grdMC, &QAbstractItemView::doubleClicked, this, [this] { runReporting([this] { mcJump(); }); });
    connect(aGotoDoc, &QAction::triggered, this, [this] { runReporting([this] { gotoDoc(); }); });
    connect(aGotoOrder, &QAction::triggered, this, [this] { runReporting([this] { gotoOrder(); }); });
    // The footer depends on the opened rows as well as on the current article's figures, so it is
    // written after each opening. In reopenKeeping that happens inside open(), before the old row
    // is located again.
    connect(cdsWHouse.get(), &TDataSet::afterOpen, this, [this] { runReporting([this] { showWHouseFooter(); }); });
    // Whether the batch commands are enabled depends on this data set being open and not empty, so
    // their state is worked out again after each opening. The order data set below needs the same
    // for its jump.
    connect(cdsPrice.get(), &TDataSet::afterOpen, this, [this] { UpdateActionList(); });
    connect(cdsOrdered.get(), &TDataSet::afterOpen, this, [this] { UpdateActionList(); });
    grdPrice->setPopupMenu(pmPrice);
    grdOrdered->setPopupMenu(pmOrdered);
    grdMC->setPopupMenu(pmMC);
    grdMats->setPopupMenu(pmMats);
}

// ---- following the current row --------------------------------------------------

void TfmWMat::mainRowChanged()
{
    // Takes over the newly chosen article: first the members that describe it, then the pages, and
    // last the signal. Listeners of MainRowChanged thus find CurrentID, PickResult and FreeTotal
    // set and the visible page read again. The article id is 0 when no row is current.
    const int matID = CurrentMatID();
    // In the later pick modes the result is the pick list and not the article, so CurrentID is
    // left alone here; UpdateActionList sets it from whether that list is empty.
    if (StockPickMode <= spmMovementPosition)
        CurrentID = matID;
    // The position part starts at 0 because a new article has no chosen batch yet. A FrameWID of 0
    // or below is handed on as 0, so a reader of the result does not meet a negative warehouse.
    PickResult = {0, matID, FrameWID > 0 ? FrameWID : 0};
    FreeTotal = CurrentFigures().freeTotal;
    m_title = matID == 0 ? QString() : cdsView->fieldByName(u"MATNAME")->asString();
    if (IsPickerWindow())
        emit WMSetParentCaption(text("Title") + QStringLiteral(": ") + m_title);
    // All pages that depend on the article become stale, but only the visible one is read now. The
    // others wait until their tab is turned to, which saves their queries while the user moves
    // through the list.
    MarkPagesStale();
    RefreshDetail();
    emit MainRowChanged();
}

void TfmWMat::MarkPagesStale()
{
    // The pick page is left out since its rows do not depend on the current article, and
    // refreshPage has no branch for it.
    for (QWidget *page : {tsWHouse, tsPrice, tsOrdered, tsMC})
        m_stalePages.insert(page);
}

void TfmWMat::RefreshDetail()
{
    // Reads the visible page if its figures belong to an earlier row, and otherwise returns
    // without a query, so it can be called freely. While the main list is closed the page stays
    // stale and is read on a later call.
    QWidget *page = pcMain->currentWidget();
    if (!m_stalePages.contains(page) || !cdsView->isActive())
        return;
    refreshPage(page);
    // The mark goes only after the reading has succeeded. If refreshPage throws, the page is still
    // stale and the next call tries again.
    m_stalePages.remove(page);
}

void TfmWMat::refreshPage(QWidget *page)
{
    // The pages have nothing in common but their widget pointer, so the branch is chosen by
    // comparing it. A page without a branch, such as the pick page, is left as it is.
    if (page == tsPrice)
        refreshPrice();
    else if (page == tsMC)
        GetMCList();
    else if (page == tsWHouse)
        refreshWHouse();
    else if (page == tsOrdered)
        refreshOrdered();
}

void TfmWMat::setDetailParams(TdnClientDataSet &dataSet, int wid, std::optional<int> getEmpty)
{
    // The parameters are rebuilt from nothing, so a value from an earlier reading cannot linger.
    // They take effect when the data set is next opened, which is why the callers go on to
    // reopenKeeping.
    const int matID = CurrentMatID();
    TParams &params = dataSet.params();
    params.clear();
    // With no current article the query asks for -1 instead of 0, so that it looks for an article
    // id that CurrentMatID does not use for a real row.
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(matID == 0 ? -1 : matID);
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(wid);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(filterSupplier());
    // The day's end is passed so that documents entered at any hour of the chosen day count; its
    // bare date would mean midnight at its start.
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(DayEnd(OnDate.date()));
    // The warehouse query passes no value and so gets no such parameter at all. Batches pass 0 or
    // 1 and orders pass 0.
    if (getEmpty)
        params.createParam(TFieldType::Integer, QStringLiteral("getempty")).setValue(*getEmpty);
}

void TfmWMat::refreshWHouse()
{
    // In the pick modes after spmMovementPosition the warehouse id is passed as 0 instead of the
    // view's own; in the earlier ones FrameWID narrows the page like the others.
    setDetailParams(*cdsWHouse, StockPickMode > spmMovementPosition ? 0 : FrameWID, std::nullopt);
    reopenKeeping(*cdsWHouse, QStringLiteral("WID"));
    grdWHouse->FitColumn(QStringLiteral("colWHName"));
}

void TfmWMat::refreshPrice()
{
    // Used-up batches are asked for when the user has switched them on, and in customer order mode
    // even when the switch is off.
    const bool withEmpty = aShowNullPos->isChecked() || StockPickMode == spmCustomerOrder;
    setDetailParams(*cdsPrice, FrameWID, withEmpty ? 1 : 0);
    reopenKeeping(*cdsPrice, QStringLiteral("POSID"));
}

void TfmWMat::refreshOrdered()
{
    setDetailParams(*cdsOrdered, FrameWID, 0);
    reopenKeeping(*cdsOrdered, QStringLiteral("POSID"));
}

// Reads `dataSet` again with the parameters just set, staying on the row it
// stood on.
void TfmWMat::reopenKeeping(TdnClientDataSet &dataSet, const QString &keyField)
{
    // The key has to be taken before close(), while there is still a current row. A closed or
    // empty data set gives an invalid variant, and then nothing is located after opening. If the
    // old row is gone from the new result, the result of locate is ignored and no message appears.
    const QVariant key = dataSet.isActive() && !dataSet.isEmpty() ? dataSet.fieldByName(keyField)->value() : QVariant();
    const BusyCursor busy(true);
    dataSet.close();
    dataSet.open();
    if (key.isValid())
        dataSet.locate(keyField, {key});
}

// Fills the calculated fields of one row for the warehouse, batch and order data sets alike,
// finding out from the fields present which kind it has. Failures are traced and not passed on, so
// one bad row does not stop the opening; the fields after the failing step then stay unset for
// that row.
void TfmWMat::calcReservedRow(TDataSet &row)
{
    try {
        const int digits = Profile().MatPrecision;
        // Stored and temporary reservations count together. With RSV 2 and TMPRSV 1 the reserved
        // amount is 3, and from a remainder of 10 the free amount is 7. Both results are rounded
        // to the profile's precision, so sums of doubles leave no stray digits.
        const double reserved = RoundToDigits(digits, FieldFloat(row, u"RSV") + FieldFloat(row, u"TMPRSV"));
        row.fieldByName(u"reserved")->setAsFloat(reserved);
        // Order rows carry ORDERED and take their amount from it; the other rows have no such
        // field and take REMAIN.
        const bool ordered = row.findField(u"ORDERED") != nullptr;
        const double amount = FieldFloat(row, ordered ? u"ORDERED" : u"REMAIN");
        row.fieldByName(u"free")->setAsFloat(RoundToDigits(digits, amount - reserved));
        if (TField *time = row.findField(u"ondatetime"))
            time->setAsString(QLocale().toString(row.fieldByName(u"ONDATE")->value().toDateTime().time(),
                                                 QLocale::ShortFormat));
        // The price times its rate gives the price in the base currency: 5 at a rate of 40 gives
        // 200. An unpriced row stays empty here, because a 0 would read as a real price. A null
        // rate counts as 0 by way of FieldFloat.
        if (TField *base = row.findField(u"pricebase")) {
            const TField *price = row.fieldByName(u"PRICE");
            if (price->isNull())
                base->clear();
            else
                base->setAsFloat(price->asFloat() * FieldFloat(row, u"ONVALUE"));
        }
    } catch (const std::exception &e) {
        TraceMsg(QStringLiteral("TfmWMat.calcReservedRow: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfmWMat::showWHouseFooter()
{
    // The totals come from the current row of the main list and not from adding up the warehouse
    // rows, so the footer agrees with the figures shown above.
    const StockRowFigures figures = CurrentFigures();
    const auto show = [this](QLineEdit *box, double value) {
        box->setText(amountText(value));
        // The tooltip repeats the number because the boxes have a limited width and may cut off a
        // long one.
        box->setToolTip(box->text());
    };
    show(edWHTotal, figures.remain);
    // Free is derived from the other two and so fits them: a remainder of 12 with 5 reserved shows
    // 7. It can go below 0 when more is reserved than is there.
    show(edWHFree, figures.remain - figures.reserved);
    show(edWHReserved, figures.reserved);
    QPalette colours = edWHReserved->palette();
    // Bright red marks a real reservation, while dark red is used for none. The colour is set in
    // both cases, as the box would otherwise keep the red of the previous article.
    colours.setColor(QPalette::Text, figures.reserved > 0 ? QColor(Qt::red) : QColor(0x80, 0, 0));
    edWHReserved->setPalette(colours);
    // Different warehouse ids are counted and not rows, so two rows of the same warehouse are
    // still one. No rows at all also sets SingleWH, since 0 is not more than 1.
    QSet<int> warehouses;
    const int wid = cdsWHouse->fieldByName(u"WID")->index();
    for (int row = 0; row < cdsWHouse->recordCount(); ++row)
        warehouses.insert(cdsWHouse->valueAt(row, wid).toInt());
    SingleWH = warehouses.size() <= 1;
}

QList<int> TfmWMat::SelectedRows(const TdnDBGrid &grid)
{
    // The model has to be a DataSetRows to translate view rows into dataset rows. With another
    // model, or none, the list comes back empty.
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    QList<int> selected;
    if (!rows)
        return selected;
    // The selection lists cells, so a marked row turns up once per column. Only the cell in column
    // 0 is used, and repeats are dropped. Rows without a dataset row give -1 and are skipped. The
    // result follows the selection's ranges and need not be in rising order.
    for (const QModelIndex &index : grid.selectionModel()->selection().indexes()) {
        const int row = index.column() == 0 ? rows->dataSetRow(index) : -1;
        if (row >= 0 && !selected.contains(row))
            selected.append(row);
    }
    return selected;
}

// ---- texts of the detail grids --------------------------------------------------

QString TfmWMat::priceText(const QVariant &price, const QString &currency) const
{
    // The right to see prices is tested before the null check, so a user without it gets the same
    // text for priced and unpriced rows and cannot tell them apart.
    if (!Profile().ShowPrices)
        return langText("Common", "NA");
    if (price.isNull())
        return QString();
    return formatNumber(price.toDouble(), CurrentDisplayFormats().PriceFormat) + u' ' + currency;
}

QString TfmWMat::batchPriceText(const QVariant &price, int row, bool inBase) const
{
    // Reads from the painted row without moving the data set's current record, which the jump
    // commands and the grid's focus rely on. A missing field gives an invalid variant, which turns
    // into empty text or 0.
    const auto value = [this, row](QStringView field) {
        const TField *found = cdsPrice->findField(field);
        return found ? cdsPrice->valueAt(row, found->index()) : QVariant();
    };
    if (!inBase)
        return priceText(price, value(u"SHORTNAME").toString());
    // In base currency the price argument is ignored and the amount is worked out from the row's
    // own PRICE and rate, as calcReservedRow does: 5 at 40 becomes 200. A null PRICE stays null,
    // so that priceText writes nothing instead of a zero.
    const QVariant own = value(u"PRICE");
    const QVariant base = own.isNull() ? QVariant() : QVariant(own.toDouble() * value(u"ONVALUE").toDouble());
    return priceText(base, Profile().BaseCurrShortName);
}

QString TfmWMat::orderPriceText(const QVariant &price, int row) const
{
    // The currency name belongs to the order row, so it is looked up for the row being painted;
    // without the field the price is written with no name.
    const TField *currency = cdsOrdered->findField(u"SHORTNAME");
    return priceText(price, currency ? cdsOrdered->valueAt(row, currency->index()).toString() : QString());
}

bool TfmWMat::isSupplyRequestRow(int row) const
{
    // A row is a supply request when its document id equals the fixed SupplyRequestID. If the
    // query brought no WBILLID field, no row counts as one and the number and date are shown as
    // usual.
    const TField *wbillid = cdsOrdered->findField(u"WBILLID");
    return wbillid && cdsOrdered->valueAt(row, wbillid->index()).toInt() == SupplyRequestID;
}

QString TfmWMat::orderNumberText(const QVariant &value, int row) const
{
    // A supply request has no number worth showing, so a fixed word stands in the column.
    return isSupplyRequestRow(row) ? langText("fmOrders", "Temp") : value.toString();
}

QString TfmWMat::orderDateText(const QVariant &value, int row) const
{
    // A supply request shows no order date even if the field holds one, in step with the word
    // shown for its number.
    if (isSupplyRequestRow(row) || value.isNull())
        return QString();
    return QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
}

// ---- analogues -------------------------------------------------------------------

void TfmWMat::GetMCList()
{
    const BusyCursor busy(true);
    // The list is emptied before anything can return, so an article without analogues, or no
    // article at all, does not keep the rows of the previous one.
    mdMC->emptyDataSet();
    const int matID = CurrentMatID();
    if (matID == 0)
        return;
    // The loop below moves the main data set from row to row to read figures. Blocking the
    // source's signals keeps those moves from being taken for a new choice by the user, which
    // would mark pages stale and read this page again from within.
    const QSignalBlocker quiet(srcMain);
    const TBookmark position = cdsView->bookmark();
    // Declared after the blocker, so it runs before it at the end: the main list returns to its
    // row while the signals are still off. It also runs when the query or the loop throws. The
    // bookmark is tested first because a row may no longer be there.
    const auto restore = qScopeGuard([&] {
        if (cdsView->bookmarkValid(position))
            cdsView->gotoBookmark(position);
    });
    const std::unique_ptr<TdnClientDataSet> analogues =
        OpenProvider(Connection(), QStringLiteral("pMatChange_GetWithPrice"),
                     {{QStringLiteral("matid"), matID}, {QStringLiteral("ondate"), OnDate}});
    for (analogues->first(); !analogues->eof(); analogues->next()) {
        mdMC->append();
        // The query calls the article's key id while the grid and mcJump expect matid, so this one
        // field is copied by hand; the rest have the same name on both sides.
        mdMC->fieldByName(u"matid")->setValue(analogues->fieldByName(u"id")->value());
        for (const char *name : {"name", "artikul", "country", "producer", "barcode", "msrname", "grpname", "notes",
                                 "currid", "shortname", "onvalue", "ondate", "price"})
        {
            const QString field = QString::fromLatin1(name);
            mdMC->fieldByName(field)->setValue(analogues->fieldByName(field)->value());
        }
        // CurrentFigures reads the row the main data set stands on, so the analogue is located
        // there first. One that the main list does not hold, for example because of a filter,
        // keeps null figures: it is shown muted and cannot be jumped to.
        if (cdsView->locate(KeyField, {analogues->fieldByName(u"id")->value()})) {
            const StockRowFigures figures = CurrentFigures();
            mdMC->fieldByName(u"total")->setAsFloat(figures.remain);
            mdMC->fieldByName(u"free")->setAsFloat(figures.free);
            mdMC->fieldByName(u"rsv")->setAsFloat(figures.reserved);
        }
        mdMC->post();
    }
    mdMC->first();
}

void TfmWMat::mcJump()
{
    // A null total means the analogue was not in the main list when this list was built, so there
    // would be no row to go to. A total of 0 does not prevent the jump.
    if (mdMC->isEmpty() || mdMC->fieldByName(u"total")->isNull())
        return;
    // The old selection is dropped before the move so that only the row arrived at ends up
    // selected.
    grdMain->clearSelection();
    LocateMat(mdMC->fieldByName(u"matid")->asInteger());
    SelectFocusedNode();
}

// ---- jumps and locate --------------------------------------------------------------

void TfmWMat::gotoDoc()
{
    if (!cdsPrice->isActive() || cdsPrice->isEmpty())
        return;
    // A batch belongs to the document that brought it in or moved it. For any other kind the
    // journal is empty and the command has no effect. The batch's position id goes along with the
    // document id, so the journal can find the line as well.
    const std::optional<Journal> journal = journalOfBatch(cdsPrice->fieldByName(u"WTYPE")->asInteger());
    if (!journal)
        return;
    locateInJournal(journal->viewType, QLatin1StringView(journal->className), cdsPrice->fieldByName(u"DOCID")->asInteger(),
                    cdsPrice->fieldByName(u"POSID")->asInteger());
}

void TfmWMat::gotoOrder()
{
    if (!cdsOrdered->isActive() || cdsOrdered->isEmpty())
        return;
    const int docID = cdsOrdered->fieldByName(u"DOCID")->asInteger();
    // The document type decides both the journal class and the last argument: type 1 passes the
    // row's position id, type 16 passes the number 16 itself. The fallback leaves other types
    // without a jump.
    switch (cdsOrdered->fieldByName(u"WTYPE")->asInteger()) {
    case 1:
        locateInJournal(2, QStringLiteral("TfmWaybill"), docID, cdsOrdered->fieldByName(u"POSID")->asInteger());
        break;
    case 16:
        locateInJournal(2, QStringLiteral("TfmOrders"), docID, 16);
        break;
    default:
        break;
    }
}

void TfmWMat::DoLocate(int id)
{
    // Without a position the other overload stops at the article and leaves the pages on their
    // current tab.
    DoLocate(id, 0);
}

void TfmWMat::DoLocate(int matID, int posID)
{
    // While the shell replays its history the request is dropped, so the view's current row and
    // page stay as they are.
    if (clientShell().isReplayingHistory())
        return;
    // The usual pause before a row change is reported is lifted, so that the steps below work with
    // the new article and not with the one before it. The guard puts 250 back on every way out,
    // including the return when the article is not found.
    srcMain->SetChangeDelay(0);
    const auto restoreDelay = qScopeGuard([this] { srcMain->SetChangeDelay(250); });
    grdMain->clearSelection();
    if (!LocateMat(matID)) {
        ShowMessageDlg(text("MatNotFoundEx"), mdkInformation, mdbOk);
        return;
    }
    if (posID > 0) {
        // The batch page is marked stale even if it already shows this article, so the position is
        // looked for in freshly read rows.
        m_stalePages.insert(tsPrice);
        if (pcMain->currentWidget() == tsPrice)
            RefreshDetail();
        else
            pcMain->setCurrentWidget(tsPrice);
        // By now the page has been read: directly if it was in front, otherwise by the tab change
        // handler from connectPages. Without that the search would run over the previous article's
        // batches. A batch that is missing, such as one hidden because it is used up, brings a
        // message, but the article stays chosen.
        if (!cdsPrice->locate(QStringLiteral("POSID"), {posID}))
            ShowMessageDlg(text("PosNotFound"), mdkInformation, mdbOk);
        grdPrice->clearSelection();
        // After clearing, the current row is selected in full. The index is invalid when the grid
        // has no row, and then there is nothing to select.
        if (grdPrice->currentIndex().isValid())
            grdPrice->selectionModel()->select(grdPrice->currentIndex(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    SelectFocusedNode();
}

// ---- layout -----------------------------------------------------------------------

void TfmWMat::FrameResize()
{
    // Fitting uses the width the grids have at this moment, so it is repeated on each resize;
    // refreshWHouse also fits its grid after new rows arrive.
    grdWHouse->FitColumn(QStringLiteral("colWHName"));
    grdPrice->FitColumn(QString(), {QStringLiteral("colWType")});
    grdOrdered->FitColumn(QString(), {QStringLiteral("colWType")});
    grdMC->FitColumn(QStringLiteral("colName"));
    SetGrdMainWidth();
    grdMats->FitColumn(QStringLiteral("colName"));
}

// ---- commands and captions ----------------------------------------------------------

void TfmWMat::UpdateActionList()
{
    // These commands have no use in the stock view and are switched off on every call, since the
    // same actions may have been enabled elsewhere.
    for (QAction *off : {aProperties, aDel, aDynamic, aNew, aPatternInsert, aPrint})
        off->setEnabled(false);
    aDrillDown->setEnabled(!ByWHouse);
    // Commands on an article need a current one, so they follow the main list being open and
    // having rows.
    const bool hasGoods = cdsView->isActive() && !cdsView->isEmpty();
    for (QAction *onGoods : {aMatMove, aMatRsv, aMatInfo, aShowMCList})
        onGoods->setEnabled(hasGoods);
    // A window opened to pick something offers no jumps and no new documents, even when batches
    // are shown.
    const bool hasBatches = cdsPrice->isActive() && !cdsPrice->isEmpty() && !IsPickerWindow();
    aGotoDoc->setEnabled(hasBatches);
    const std::pair<QAction *, BatchDocument> documents[]{{aCreateAccOut, BatchDocument::AccOut},
                                                          {aCreateWBOut, BatchDocument::WaybillOut},
                                                          {aCreateWBMove, BatchDocument::WaybillMove},
                                                          {aCreateWriteOff, BatchDocument::WriteOff}};
    // Each command for making a document from batches needs batches to work on, and its dialog
    // class is passed along so that the form's own conditions can be weighed too.
    for (const auto &[command, document] : documents)
        EnableFormCommand(*command, hasBatches, dialogOf(document).className);
    EnableFormCommand(*aOrder, true, orderDialogClass());
    aGotoOrder->setEnabled(cdsOrdered->isActive() && !cdsOrdered->isEmpty() && !IsPickerWindow());
    aMatsDel->setEnabled(!grdMats->selectionModel()->selectedRows().isEmpty());
    // In these modes CurrentID only says whether anything has been picked: -1 for an empty list
    // and 1 for any number of rows. mainRowChanged leaves it alone then, so the two do not
    // overwrite each other.
    if (StockPickMode > spmMovementPosition)
        CurrentID = mdMats->isEmpty() ? -1 : 1;
    // The same condition as in mcJump, taken for the analogue that is current now: it has to have
    // a total, and 0 is enough.
    aMCJump->setEnabled(!mdMC->isEmpty() && !mdMC->fieldByName(u"total")->isNull());
    TfmBaseRef::UpdateActionList();
}

void TfmWMat::SetCaptions()
{
    // Writes every text of the view and can be called again to replace them, since nothing is
    // created here. The order counts in one place: the tab titles are set before
    // setDetailGridCaptions, which reads two of them back.
    const auto caption = [](QAction *action, const QString &value) { action->setText(value); };
    setWindowTitle(text("Title"));
    emit WMSetParentCaption(text("Title"));
    caption(aShowNull, text("ShowNull"));
    caption(aShowNullPos, text("ShowNullPos"));
    const QString columnOptions = langText("Common", "ColOptions") + QStringLiteral("...");
    for (QAction *options : {aDetColParams, aOColOptions, aMCColOptions, aMatsColOptions})
        caption(options, columnOptions);
    caption(aMCJump, text("MCJump"));
    caption(aGotoDoc, langText("Common", "Jump"));
    caption(aGotoOrder, langText("Common", "Jump"));
    caption(aMatMove, text("MatMove"));
    caption(aMatRsv, text("MatRsv"));
    caption(aMatInfo, text("MatInfo"));
    caption(aShowMCList, text("ShowMCList"));
    caption(aRecalc, text("RecalcRemains"));
    caption(aRecalcAll, text("RecalcRemainsAll"));
    caption(aCreateAccOut, text("CreateAccOut") + QStringLiteral("..."));
    caption(aCreateWBOut, text("CreateWBOut") + QStringLiteral("..."));
    caption(aCreateWBMove, text("CreateWBMove") + QStringLiteral("..."));
    caption(aCreateWriteOff, text("CreateWriteOff") + QStringLiteral("..."));
    caption(aWriteOffAll, text("WriteOffAll"));
    caption(aRePosting, text("RePosting"));
    caption(aOrderMinRsv, text("OrderMinRsv"));
    caption(aOrder, langText("fmOrders", "ToOrder"));
    caption(aMatsDel, langText("Common", "Del"));
    caption(aMatsSelectAll, langText("Common", "SelectAll"));
    itmAddFunctions->setTitle(text("AddFunctions"));
    lKAgent->setText(langText("fmWaybill", "KANameIn"));
    btnKagent->setToolTip(langText("fmWaybill", "KAAdd"));
    lcbKAgent->setDisplayEmpty(langText("Common", "All"));
    lTotal->setText(text("AllRemain") + u':');
    lFree->setText(text("Free") + u':');
    lReserved->setText(text("Reserved") + u':');
    for (const char *name : {"lWHTotal", "lWHFree", "lWHReserved"}) {
        // Built once, on the first pass, and shared by later calls; it holds the keys of the texts
        // and not the texts, so a later call still fetches them anew.
        static const QHash<QString, const char *> keys{
            {QStringLiteral("lWHTotal"), "AllRemain"}, {QStringLiteral("lWHFree"), "Free"},
            {QStringLiteral("lWHReserved"), "Reserved"}};
        // The labels were made in buildWHousePage and are known only by their object name. One
        // that is not found is skipped, so a renamed label would silently stay without text.
        if (auto *label = findChild<QLabel *>(QLatin1StringView(name)))
            label->setText(text(keys.value(QLatin1StringView(name))) + u':');
    }
    // Tabs are addressed through their page and not by a fixed number, so their order in
    // buildPages can change without touching this. The blanks around the titles only widen the
    // tabs and are trimmed where a title is used again.
    pcMain->setTabText(pcMain->indexOf(tsWHouse), text("MatsAtWH") + u' ');
    pcMain->setTabText(pcMain->indexOf(tsPrice), langText("fmWaybill", "Partys") + QStringLiteral("    "));
    pcMain->setTabText(pcMain->indexOf(tsOrdered), text("Ordered") + u' ');
    pcMain->setTabText(pcMain->indexOf(tsMC), text("MC") + u' ');
    pcMain->setTabText(pcMain->indexOf(tsAdd), u' ' + langText("fmMaterials", "MatList") + u' ');
    setMainGridCaptions();
    setDetailGridCaptions();
    // Pairs the words a user can choose to search by with the field each one searches. The words
    // are translated, so the list is rebuilt with the other captions.
    FindFields = {{text("NameD"), QStringLiteral("MATNAME"), 1},
                  {text("ArtikulD"), QStringLiteral("ARTIKUL"), 2},
                  {langText("fmMaterials", "BarCodeD"), QStringLiteral("BARCODE"), 3}};
    TfmBaseRef::SetCaptions();
}

void TfmWMat::setMainGridCaptions()
{
    // The band captions go by position, so their order has to match the bands of the header.
    hdrBands->setCaptions({text("Mat"), text("Remain"), text("MatReserv"), text("Ordered"), text("RemOrd")});
    const std::initializer_list<std::pair<const char *, QString>> captions{
        {"colName", text("Name")},
        {"colArtikul", text("Artikul")},
        {"colBarCode", langText("fmMaterials", "BarCode")},
        {"colProducer", langText("fmMaterials", "Producer")},
        {"colCountry", langText("fmMaterials", "Country")},
        {"colMeasure", text("Measure")},
        {"colRemain", text("AllRemain")},
        {"colAtWH", text("RemainAtWH")},
        {"colFree", text("Free")},
        {"colReserved", text("Reserved")},
        {"colInWay", text("InWay")},
        {"colAvgPrice", text("AvgPrice")},
        {"colMinReserv", text("Minimum")},
        {"colMinRsvNeeded", text("NotEnough")},
        {"colOrdered", text("TotalOrdered")},
        {"colOrdRsv", text("RsvOrdered")},
        {"colOrdFree", text("FreeOrdered")},
        {"colTRemain", text("RemainEx")},
        {"colTFree", text("FreeAll")},
        {"colTRsv", text("RsvAll")},
    };
    // Columns are found by name, so the order of the pairs is free and a column may be moved in
    // the grid without changing this list.
    for (const auto &[name, caption] : captions)
        grdMain->setColumnCaption(QLatin1StringView(name), caption);
    // The title is fetched at the moment the options window asks for it, whereas the detail grids
    // below hold a title prepared in advance.
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) { title = text("Title"); };
}

void TfmWMat::setDetailGridCaptions()
{
    // Must run after buildPages, which creates the grids and their columns. Columns not named here
    // keep the caption given when they were defined, such as the # of the numbered lists.
    grdWHouse->setColumnCaption(QStringLiteral("colWHName"), text("Title"));
    grdWHouse->setColumnCaption(QStringLiteral("colRemain"), text("AllRemain"));
    grdWHouse->setColumnCaption(QStringLiteral("colFree"), text("Free"));
    grdWHouse->setColumnCaption(QStringLiteral("colReserved"), text("Reserved"));
    const std::initializer_list<std::pair<const char *, QString>> batches{
        {"colDocNum", text("DocNum")},
        {"colDate", text("InDate")},
        {"colTime", text("InTime")},
        {"colWHName", text("Title")},
        {"colAmount", langText("fmWaybill", "Amount")},
        {"colReserved", text("Reserved")},
        {"colSN", text("SN")},
        {"colPrice", text("Price")},
        {"colNPrice", text("NPrice")},
        {"colCurrency", text("Currency")},
        {"colOnValue", text("Rate")},
        {"colGTD", langText("fmWaybill", "GTD")},
        {"colCertNum", langText("fmWaybill", "CertNum")},
        {"colCertDate", langText("fmWaybill", "CertDate")},
        {"colProducer", langText("fmMaterials", "Producer")},
    };
    // The names repeat between the grids: colPrice is the batch's price here and the last purchase
    // price among the analogues. Each list is therefore applied to its own grid.
    for (const auto &[name, caption] : batches)
        grdPrice->setColumnCaption(QLatin1StringView(name), caption);
    const std::initializer_list<std::pair<const char *, QString>> orders{
        {"colDocNum", text("OrderNo")},
        {"colDate", text("OrderDate")},
        {"colToDate", text("OrderToDate")},
        {"colKAName", langText("fmWaybill", "Supplier")},
        {"colWHName", text("Title")},
        {"colAmount", langText("fmWaybill", "Amount")},
        {"colReserved", text("Reserved")},
        {"colPrice", text("Price")},
    };
    for (const auto &[name, caption] : orders)
        grdOrdered->setColumnCaption(QLatin1StringView(name), caption);
    const std::initializer_list<std::pair<const char *, QString>> analogues{
        {"colName", langText("fmMaterials", "MCName")},
        {"colArtikul", text("Artikul")},
        {"colTotal", text("AllRemain")},
        {"colFree", text("Free")},
        {"colReserved", text("Reserved")},
        {"colPrice", text("LastInPrice")},
        {"colMeasure", text("Measure")},
        {"colBarCode", langText("fmMaterials", "BarCode")},
        {"colProducer", langText("fmMaterials", "Producer")},
        {"colCountry", langText("fmMaterials", "Country")},
        {"colGrpName", langText("fmMaterials", "MatGroup")},
        {"colNotes", text("Notes")},
    };
    for (const auto &[name, caption] : analogues)
        grdMC->setColumnCaption(QLatin1StringView(name), caption);
    const auto optionsTitle = [](TdnDBGrid *grid, const QString &title) {
        // The title is captured by value because the handler is called long after this method has
        // returned. It stays the same until SetCaptions runs again and installs a new one.
        grid->OnGetOptionsTitle = [title](GridView &, QString &shown, QPixmap &) { shown = title; };
    };
    // Takes the tab's title so that both agree, without the blanks added to it. SetCaptions has to
    // have written the tab texts by now, or the title would be empty.
    optionsTitle(grdPrice, pcMain->tabText(pcMain->indexOf(tsPrice)).trimmed());
    optionsTitle(grdOrdered, text("Ordered"));
    optionsTitle(grdMC, pcMain->tabText(pcMain->indexOf(tsMC)).trimmed());
    optionsTitle(grdMats, langText("fmMaterials", "MatList"));
    grdMats->setColumnCaption(QStringLiteral("colName"), langText("fmMaterials", "Name"));
    grdMats->setColumnCaption(QStringLiteral("colAmount"), langText("fmWaybill", "Amount"));
    grdMats->setColumnCaption(QStringLiteral("colPrice"), langText("fmWaybill", "Price"));
}
