/*
 * Edits one inventory document: a header, a commission of four people and a table of goods with
 * book and counted figures. setid loads it all into the widgets and the in-memory table mdDet,
 * with m_loaded off so that filling the fields doesn't count as editing. After that, header edits
 * raise Modified and row changes raise PosModified, and fillFromStock can replace all rows with
 * the stock of the chosen warehouse. Saving passes through CheckInput and WriteRecord, which hands
 * the gathered values to InventorySave and includes the rows only when PosModified is set.
 */
#include "documents/inventory/EditInventory.h"

#include "common/RegistryValues.h"
#include "documents/inventory/EditInvPos.h"
#include "documents/inventory/InventoryFigures.h"
#include "documents/inventory/InventoryPrint.h"
#include "documents/inventory/InventorySave.h"
#include "documents/rules/DocTexts.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/InputValues.h"
#include "kit/search/SlotErrors.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/StripeColor.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/style/TColor.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int GoodsColumnWidth = 160;
// The refresh codes of the position editor.
constexpr int PositionWritten = 9;
// Makes WMRefresh recompute the totals and leave the grid's selection alone.
constexpr int TotalsOnly = -1;

QString inventoryEditorText(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

QString amountText(double value)
{
    return formatNumber(value, CurrentDisplayFormats().AmountFormat);
}

// Prices keep up to six decimals whatever the session's price format is, unlike the sums in
// moneyText.
QString inventoryPriceText(double value)
{
    return formatNumber(value, QStringLiteral(",0.######"));
}

QString moneyText(double value)
{
    return formatNumber(value, CurrentDisplayFormats().PriceFormat);
}

// The caller decides how a zero difference looks: the grid passes an invalid colour, which sets
// none of its own, and the total box passes dark red.
QColor diffColor(double diff, const QColor &none)
{
    if (diff < 0)
        return Qt::red;
    return diff > 0 ? QColor(Qt::blue) : none;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

QLabel *totalBox(QWidget *parent, const char *name)
{
    QLabel *box = namedLabel(parent, name);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(110);
    return box;
}

// Only names the provider. The list can't be opened until setid gives it a connection.
TdnClientDataSet *listOf(QObject *owner, const char *name, const char *provider)
{
    auto *list = new TdnClientDataSet(owner);
    list->setObjectName(QLatin1StringView(name));
    list->setProviderName(QLatin1StringView(provider));
    return list;
}

// The data source belongs to the combo, while the list belongs to the dialog and is refreshed
// there. An empty choice has the key 0, which is why the rest of the dialog tests keys with "> 0".
TdnDBLookupCombo *lookupOf(QWidget *parent, const char *name, TdnClientDataSet *list, const char *key)
{
    auto *combo = named(new TdnDBLookupCombo(parent), name);
    auto *source = new TDataSource(combo);
    source->setDataSet(list);
    combo->setListSource(source);
    combo->setKeyField(QLatin1StringView(key));
    combo->setListField(QStringLiteral("name"));
    combo->setEmptyValue(0);
    combo->setMinimumWidth(180);
    return combo;
}

// Only the counted amount and the real price are edited in the grid.
class CountDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

    // Returning no editor is how a Qt delegate makes a cell read-only. The column is recognised by
    // its name and not its position, so the rule holds in whatever order the columns stand.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
        if (column != u"colRealAmount" && column != u"colRealPrice")
            return nullptr;
        return GridItemDelegate::createEditor(parent, option, index);
    }
};

} // namespace

TfrmEditInventory::TfrmEditInventory(QWidget *parent)
    : TBaseDlg(parent), cdsWhouse(listOf(this, "cdsWhouse", "pWHouse_List")),
      cdsChairman(listOf(this, "cdsChairman", "p_Persons_List")),
      cdsPerson1(listOf(this, "cdsPerson1", "p_Persons_List")),
      cdsPerson2(listOf(this, "cdsPerson2", "p_Persons_List")),
      cdsPerson3(listOf(this, "cdsPerson3", "p_Persons_List")), mdDet(std::make_unique<TMemoryDataSet>())
{
    // The build order matters: the table comes first because the grid is attached to it, and the
    // actions come before the buttons and menus that show them. The group boxes must exist before
    // they are placed in the layout.
    setObjectName(QStringLiteral("frmEditInventory"));
    AsksToSaveChanges = true;
    WritesOwnTransaction = true;
    RefreshClassName = QStringLiteral("TfmInventory");
    FormStorage.Active = true;
    createPositionsTable();
    buildActions();
    buildHeader();
    buildCommission();
    buildPositions();
    auto *body = new QVBoxLayout(panMain);
    body->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(gbHeader, 3);
    top->addWidget(gbComm, 2);
    body->addLayout(top);
    body->addWidget(gbPos, 1);
    btnMatInfo = NewActionToolButton(panToolBar, QStringLiteral("btnMatInfo"), *aMatInfo);
    btnPrint = NewActionToolButton(panToolBar, QStringLiteral("btnPrint"), *aPrint);
    // Both buttons are inserted at position 0, so the one inserted last, btnMatInfo, ends up
    // leftmost with btnPrint next to it.
    if (auto *bar = qobject_cast<QHBoxLayout *>(panToolBar->layout())) {
        bar->insertWidget(0, btnPrint);
        bar->insertWidget(0, btnMatInfo);
    }
    edFind->LoadFromRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
    resize(900, 600);
}

// The grid and the search box are child widgets, which Qt deletes only after this body has run, so
// their settings can still be read here. The search box uses the same registry key as in the
// constructor.
TfrmEditInventory::~TfrmEditInventory()
{
    dbgWaybillDet->saveLayout();
    edFind->SaveToRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
}

// The table has the general fields of document positions, and an inventory gives some of them its
// own use: amount and price are the book figures, discount is the counted amount and nds the real
// price. Every reader and writer of the rows in this dialog depends on that mapping.
void TfrmEditInventory::createPositionsTable()
{
    mdDet->setObjectName(QStringLiteral("mdDet"));
    for (const char *name : {"posid", "wbillid", "matid", "wid", "currid", "ptypeid", "num", "checked"})
        mdDet->addField(QLatin1StringView(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "discount", "nds", "onvalue"})
        mdDet->addField(QLatin1StringView(name), TFieldType::Float);
    mdDet->addField(QStringLiteral("ondate"), TFieldType::DateTime);
    for (const char *name : {"matname", "artikul", "barcode", "grpname"})
        mdDet->addField(QLatin1StringView(name), TFieldType::String, 255);
    mdDet->addField(QStringLiteral("msrname"), TFieldType::String, 20);
    mdDet->addField(QStringLiteral("whname"), TFieldType::String, 64);
    mdDet->addField(QStringLiteral("currname"), TFieldType::String, 10);
    for (const char *name : {"diff", "diffsum", "summcurr", "summdef"})
        mdDet->addCalculatedField(QLatin1StringView(name), TFieldType::Float);
    // Derives the four figures from the row's own fields, so they are never entered by hand. A
    // counted amount that is null is passed on as "no count", which is not the same as a count of
    // 0.
    mdDet->onCalcFields = [](TDataSet &row) {
        const QVariant counted = row.fieldByName(u"discount")->value();
        const InvPosition pos{.book = row.fieldByName(u"amount")->asFloat(),
                              .bookPrice = row.fieldByName(u"price")->asFloat(),
                              .counted = counted.isNull() ? std::nullopt : std::optional<double>(counted.toDouble()),
                              .realPrice = row.fieldByName(u"nds")->asFloat()};
        row.fieldByName(u"diff")->setAsFloat(InvDiff(pos));
        row.fieldByName(u"diffsum")->setAsFloat(InvShownDiffSum(pos));
        row.fieldByName(u"summcurr")->setAsFloat(InvRealSum(pos));
        row.fieldByName(u"summdef")->setAsFloat(InvBookSum(pos));
    };
    mdDet->createDataSet();
    // Runs for every post: a cell edited in the grid, a row written by the position editor, or a
    // mark set by markSelected. Even a changed mark therefore makes the next save write the
    // positions again.
    connect(mdDet.get(), &TDataSet::afterPost, this, [this] {
        PosModified = true;
        GetSummAll();
        ActionListUpdate();
    });
    // The totals are not recomputed here; deleteSelected does that once, after its last row is
    // gone.
    connect(mdDet.get(), &TDataSet::afterDelete, this, [this] {
        PosModified = true;
        ActionListUpdate();
    });
    // recNo counts from 1 while valueAt counts from 0, so record 1 is read as row 0. With no
    // current record the row is -1, nothing is read and the action offers to mark.
    connect(mdDet.get(), &TDataSet::afterScroll, this, [this] {
        const int row = mdDet->recNo() - 1;
        const bool marked = row >= 0 && mdDet->valueAt(row, mdDet->fieldByName(u"checked")->index()).toInt() == 1;
        aCheck->setText(inventoryEditorText(QStringLiteral("fmInventory"), marked ? "Unmark" : "Mark"));
    });
}

// Creates the actions without texts, which SetCaptions fills in later. Handlers that can reach the
// server or change rows go through runReporting; those that only touch the grid or the time fields
// are called directly.
void TfrmEditInventory::buildActions()
{
    const auto action = [this](const char *name, const QIcon &icon = {}) {
        return NewFormAction(this, QLatin1StringView(name), QString(), icon);
    };
    aCIns = action("aCIns", ProgramIcon(piAddLine));
    aCUpd = action("aCUpd", ProgramIcon(piLineProperties));
    aCDel = action("aCDel", ProgramIcon(piDeleteLine));
    aGetRestsFromWH = action("aGetRestsFromWH", ProgramIcon(piStock));
    aCheck = action("aCheck");
    aSelectAll = action("aSelectAll");
    aSelectAll->setShortcut(QKeySequence::SelectAll);
    aMatInfo = action("aMatInfo", ProgramIcon(piGoods));
    aMatMove = action("aMatMove");
    aMatRsv = action("aMatRsv");
    aMCList = action("aMCList");
    aPrint = action("aPrint", ProgramIcon(piPrint));
    aShowRealPrice = action("aShowRealPrice");
    aShowRealPrice->setCheckable(true);
    aColParams = action("aColParams");
    aSetTime = action("aSetTime");
    aPersonsOut = action("aPersonsOut");
    aCIns->setShortcut(Qt::Key_Insert);
    aCDel->setShortcut(Qt::CTRL | Qt::Key_Delete);
    connect(aCIns, &QAction::triggered, this, [this] { runReporting(this, [this] { editPosition(true); }); });
    connect(aCUpd, &QAction::triggered, this, [this] { runReporting(this, [this] { editPosition(false); }); });
    connect(aCDel, &QAction::triggered, this, [this] { runReporting(this, [this] { deleteSelected(); }); });
    connect(aGetRestsFromWH, &QAction::triggered, this, [this] { runReporting(this, [this] { fillFromStock(); }); });
    connect(aCheck, &QAction::triggered, this, [this] { runReporting(this, [this] { markSelected(); }); });
    connect(aSelectAll, &QAction::triggered, this, [this] { dbgWaybillDet->selectAll(); });
    connect(aMatInfo, &QAction::triggered, this, [this] {
        runReporting(this, [this] { showGoods(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), true); });
    });
    connect(aMatMove, &QAction::triggered, this, [this] {
        runReporting(this, [this] { showGoods(QStringLiteral("TfrmMatMove"), QString(), false); });
    });
    connect(aMatRsv, &QAction::triggered, this, [this] {
        runReporting(this, [this] { showGoods(QStringLiteral("TfrmMatRsv"), QString(), false); });
    });
    connect(aMCList, &QAction::triggered, this, [this] {
        runReporting(this, [this] { showGoods(QStringLiteral("TfrmMCList"), QStringLiteral("fmWMat"), true); });
    });
    connect(aPrint, &QAction::triggered, this, [this] { runReporting(this, [this] { printSheet(); }); });
    // The sum columns read this action's checked state while they are drawn, so repainting the
    // viewport is enough to switch their format.
    connect(aShowRealPrice, &QAction::triggered, this, [this] {
        GetSummAll();
        dbgWaybillDet->viewport()->update();
    });
    connect(aColParams, &QAction::triggered, this, [this] { dbgWaybillDet->ShowColOptions(); });
    connect(aSetTime, &QAction::triggered, this, [this] {
        // The clock is read once, so the date and the time belong to the same moment even around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        edDate->setDate(now.date());
        edTime->setTime(now.time());
    });
    // One action serves all five lookups. It works on m_pickCombo, which is set by the button
    // pressed or by the lookup that last got the focus.
    connect(aPersonsOut, &QAction::triggered, this, [this] { runReporting(this, [this] { pickFor(m_pickCombo); }); });
}

void TfrmEditInventory::buildHeader()
{
    gbHeader = named(new QGroupBox(panMain), "gbHeader");
    edNum1 = named(new QLineEdit(gbHeader), "edNum1");
    edNum1->setMaxLength(20);
    edDate = named(new QDateEdit(gbHeader), "edDate");
    edDate->setCalendarPopup(true);
    edTime = named(new QTimeEdit(gbHeader), "edTime");
    edTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnSetTime = NewActionToolButton(gbHeader, QStringLiteral("btnSetTime"), *aSetTime);
    btnSetTime->setText(QStringLiteral("..."));
    edReason = named(new QLineEdit(gbHeader), "edReason");
    edReason->setMaxLength(255);
    chbPosting = named(new QCheckBox(gbHeader), "chbPosting");
    lcbWHouseOut = lookupOf(gbHeader, "lcbWHouseOut", cdsWhouse, "wid");
    btnWHouseOut = named(new QToolButton(gbHeader), "btnWHouseOut");
    btnWHouseOut->setIcon(ProgramIcon(piWarehouse));
    auto *grid = new QGridLayout(gbHeader);
    grid->addWidget(namedLabel(gbHeader, "lNum"), 0, 0);
    grid->addWidget(edNum1, 0, 1);
    grid->addWidget(namedLabel(gbHeader, "lOndate"), 0, 2);
    grid->addWidget(NewRow(gbHeader, {edDate, edTime, btnSetTime}), 0, 3);
    grid->addWidget(namedLabel(gbHeader, "lWhouseOut"), 1, 0);
    grid->addWidget(NewRow(gbHeader, {lcbWHouseOut, btnWHouseOut}), 1, 1, 1, 3);
    grid->addWidget(namedLabel(gbHeader, "lReason"), 2, 0);
    grid->addWidget(edReason, 2, 1, 1, 3);
    grid->addWidget(chbPosting, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // textEdited fires only for the user's typing, whereas the date, time and check box signals
    // below also fire when code sets a value. For those it is m_loaded, tested in headerChanged,
    // that keeps loading from counting as a change.
    for (QLineEdit *edit : {edNum1, edReason})
        connect(edit, &QLineEdit::textEdited, this, &TfrmEditInventory::headerChanged);
    connect(edDate, &QDateEdit::dateChanged, this, &TfrmEditInventory::headerChanged);
    connect(edTime, &QTimeEdit::timeChanged, this, &TfrmEditInventory::headerChanged);
    connect(chbPosting, &QCheckBox::toggled, this, &TfrmEditInventory::headerChanged);
    // The warehouse has its own handler because a new choice also offers to refill the positions.
    // The commission's lookups go straight to headerChanged.
    connect(lcbWHouseOut, &TdnDBLookupCombo::OnChange, this, [this] { runReporting(this, [this] { warehouseChanged(); }); });
    connect(btnWHouseOut, &QToolButton::clicked, this, [this] {
        m_pickCombo = lcbWHouseOut;
        aPersonsOut->trigger();
    });
    // The event filter records this lookup in m_pickCombo when it gets the focus.
    lcbWHouseOut->installEventFilter(this);
}

void TfrmEditInventory::buildCommission()
{
    gbComm = named(new QGroupBox(panMain), "gbComm");
    auto *grid = new QGridLayout(gbComm);
    // The second element is a reference to the dialog's own pointer, so the assignment in the loop
    // sets lcbChairman and the three person members. Until this loop has run, those pointers must
    // not be used.
    const std::tuple<const char *, TdnDBLookupCombo *&, TdnClientDataSet *, const char *, const char *> rows[]{
        {"lChairman", lcbChairman, cdsChairman, "lcbChairman", "btnChairman"},
        {"lPerson1", lcbPerson1, cdsPerson1, "lcbPerson1", "btnPerson1"},
        {"lPerson2", lcbPerson2, cdsPerson2, "lcbPerson2", "btnPerson2"},
        {"lPerson3", lcbPerson3, cdsPerson3, "lcbPerson3", "btnPerson3"},
    };
    int line = 0;
    for (const auto &[label, combo, list, comboName, buttonName] : rows) {
        combo = lookupOf(gbComm, comboName, list, "kaid");
        combo->installEventFilter(this);
        auto *button = named(new QToolButton(gbComm), buttonName);
        button->setIcon(ProgramIcon(piPerson));
        // The button's handler outlives the loop, so it captures a plain copy of the pointer and
        // not the loop's binding.
        TdnDBLookupCombo *target = combo;
        connect(button, &QToolButton::clicked, this, [this, target] {
            m_pickCombo = target;
            aPersonsOut->trigger();
        });
        connect(combo, &TdnDBLookupCombo::OnChange, this, &TfrmEditInventory::headerChanged);
        grid->addWidget(namedLabel(gbComm, label), line, 0);
        grid->addWidget(NewRow(gbComm, {combo, button}), line, 1);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(line, 1);
}

// Sets up the grid over mdDet, its toolbar, its menu and the totals below it. Each column ties a
// stable name, used for captions, layout and the delegate, to a field of the table.
void TfrmEditInventory::buildPositions()
{
    gbPos = named(new QGroupBox(panMain), "gbPos");
    btnNew = NewActionToolButton(gbPos, QStringLiteral("btnNew"), *aCIns);
    btnProps = NewActionToolButton(gbPos, QStringLiteral("btnProps"), *aCUpd);
    btnDel = NewActionToolButton(gbPos, QStringLiteral("btnDel"), *aCDel);
    btnGetRestsFromWH = NewActionToolButton(gbPos, QStringLiteral("btnGetRestsFromWH"), *aGetRestsFromWH);
    btnGetRestsFromWH->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnGetRestsFromWH->setMinimumSize(0, 0);
    btnGetRestsFromWH->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    edFind = named(new TvtGridSearchEdit(gbPos), "edFind");
    dbgWaybillDet = named(new TdnDBGrid(gbPos), "dbgWaybillDet");
    dbgWaybillDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgWaybillDet->setAllowSorting(false);
    // The whole row takes its text colour from the sign of the amount difference: red for a
    // shortage, blue for a surplus.
    const auto colour = [this](int row) {
        return diffColor(InvDiff(PositionAt(row)), QColor());
    };
    // A missing amount is shown as 0, and text that isn't a number is shown as it stands. A
    // missing price, by contrast, gives an empty cell in the next helper.
    const auto amount = [](const QVariant &value, int) {
        bool readable = false;
        const double number = value.toDouble(&readable);
        return value.isNull() ? QStringLiteral("0") : readable ? amountText(number) : value.toString();
    };
    const auto price = [](const QVariant &value, int) {
        return value.isNull() ? QString() : inventoryPriceText(value.toDouble());
    };
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    // With aShowRealPrice checked, the value is shown unformatted and followed by the base
    // currency's short name; otherwise it is formatted as money.
    const auto sumInCurrency = [this](const QVariant &value, int) {
        return aShowRealPrice->isChecked() ? value.toString() + u' ' + Profile().BaseCurrShortName
                                           : moneyText(value.toDouble());
    };
    // colRecNo shows the row's place in the table plus one and ignores the stored num, so the
    // numbers stay consecutive after a deletion. colDiff and colDiffSum ignore the calculated
    // field's value too and compute theirs from PositionAt.
    QList<GridColumn> columns{
        {.name = QStringLiteral("colFlag"), .fieldName = QStringLiteral("checked"), .tag = 2, .width = 22,
         .icon = [](const QVariant &value) { return value.toInt() == 1 ? ProgramIcon(piPost) : QIcon(); }},
        {.name = QStringLiteral("colRecNo"), .fieldName = QStringLiteral("num"), .tag = 2, .width = 40,
         .getText = [](const QVariant &, int row) { return QString::number(row + 1); }},
        {.name = QStringLiteral("colGrpName"), .fieldName = QStringLiteral("grpname"), .width = 120},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 220},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 80},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("barcode"), .width = 100},
        {.name = QStringLiteral("colMeasureName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 90, .getText = price},
        {.name = QStringLiteral("colRealAmount"), .fieldName = QStringLiteral("discount"), .width = 80,
         .getText = amount},
        {.name = QStringLiteral("colRealPrice"), .fieldName = QStringLiteral("nds"), .width = 90, .getText = price},
        {.name = QStringLiteral("colDiff"), .fieldName = QStringLiteral("diff"), .width = 80,
         .getText = [this](const QVariant &, int row) { return amountText(InvDiff(PositionAt(row))); }},
        {.name = QStringLiteral("colDiffSum"), .fieldName = QStringLiteral("diffsum"), .width = 90,
         .getText = [this](const QVariant &, int row) { return moneyText(InvShownDiffSum(PositionAt(row))); }},
        hidden("colPosId", "posid"),
        hidden("colWHouseName", "whname"),
        hidden("colCurrName", "currname"),
        hidden("colRate", "onvalue"),
        {.name = QStringLiteral("colSummCurr"), .fieldName = QStringLiteral("summcurr"), .visible = false,
         .getText = sumInCurrency},
        {.name = QStringLiteral("colSummDef"), .fieldName = QStringLiteral("summdef"), .visible = false,
         .getText = sumInCurrency},
        hidden("colMatID", "matid"),
    };
    for (GridColumn &column : columns)
        column.rowTextColor = colour;
    // loadLayout comes after the columns and the layout owner have been set, since the layout
    // belongs to that owner and applies to those columns.
    dbgWaybillDet->setColumns(columns);
    dbgWaybillDet->setLayoutOwner(objectName());
    dbgWaybillDet->setDataSet(mdDet.get());
    dbgWaybillDet->setKeyFieldName(QStringLiteral("posid"));
    dbgWaybillDet->loadLayout();
    dbgWaybillDet->setItemDelegate(new CountDelegate(dbgWaybillDet));
    // A double click is deliberately absent from the triggers: it opens the position editor
    // through the connection below and must not open a cell editor as well.
    dbgWaybillDet->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                   | QAbstractItemView::SelectedClicked);
    SetStripeColor(*dbgWaybillDet, fromTColor(TColor(Profile().OddColor)));
    dbgWaybillDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = inventoryEditorText(WaybillTexts, "DocInv");
        picture = ProgramIcon(piInventory).pixmap(16);
    };
    dbgWaybillDet->installEventFilter(this);
    connect(dbgWaybillDet, &QAbstractItemView::doubleClicked, this, [this] {
        if (aCUpd->isEnabled())
            aCUpd->trigger();
    });
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmDet"));
    menu->addActions({aCIns, aCDel});
    menu->addSeparator();
    menu->addActions({aSelectAll, aCheck});
    menu->addSeparator();
    menu->addActions({aMatMove, aMatRsv, aMatInfo, aMCList});
    menu->addSeparator();
    menu->addAction(aShowRealPrice);
    menu->addSeparator();
    menu->addActions({aColParams, aCUpd});
    dbgWaybillDet->setPopupMenu(menu);
    edFind->setGrid(dbgWaybillDet);
    connect(dbgWaybillDet, &GridView::needAdjust, this, &TfrmEditInventory::fitGoodsColumn);
    // Connected after the grid has its data set, because a Qt view gets a new selection model
    // along with a new model, and a connection to the old one would no longer report anything.
    connect(dbgWaybillDet->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmEditInventory::ActionListUpdate);

    txtSum = totalBox(gbPos, "txtSum");
    txtSumReal = totalBox(gbPos, "txtSumReal");
    txtDiffSum = totalBox(gbPos, "txtDiffSum");
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnNew);
    bar->addWidget(btnProps);
    bar->addWidget(btnDel);
    bar->addWidget(btnGetRestsFromWH);
    bar->addWidget(edFind, 1);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(namedLabel(gbPos, "lSum"));
    footer->addWidget(txtSum);
    footer->addWidget(namedLabel(gbPos, "lRealSum"));
    footer->addWidget(txtSumReal);
    footer->addWidget(namedLabel(gbPos, "lSummDiff"));
    footer->addWidget(txtDiffSum);
    auto *column = new QVBoxLayout(gbPos);
    column->addLayout(bar);
    column->addWidget(dbgWaybillDet, 1);
    column->addLayout(footer);
}

// ---- loading ------------------------------------------------------------------------

void TfrmEditInventory::setid(int id)
{
    // While this is off, headerChanged doesn't raise Modified and warehouseChanged doesn't offer
    // to refill the rows. Without it, simply opening a stored inventory would ask whether to
    // replace its positions.
    m_loaded = false;
    for (TdnClientDataSet *list : {cdsWhouse, cdsChairman, cdsPerson1, cdsPerson2, cdsPerson3})
        list->setConnection(&Connection());
    // The lists of people are opened once and kept for later calls, since ClearInputs calls setid
    // again in the same dialog. The warehouses are refreshed on each call.
    for (TdnClientDataSet *list : {cdsChairman, cdsPerson1, cdsPerson2, cdsPerson3}) {
        if (!list->isActive())
            list->open();
    }
    DSRefresh(cdsWhouse, QStringLiteral("wid"), 0, false, true);
    // Emptied first, because loadDocument sets only the people and the warehouse it finds;
    // otherwise choices from the previous document would remain.
    for (TdnDBLookupCombo *combo : {lcbChairman, lcbPerson1, lcbPerson2, lcbPerson3, lcbWHouseOut})
        combo->SetKeyValue(0);
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    edReason->clear();
    edNum1->clear();
    ID = id;
    const ProfileDocSettings &settings = Profile().docSettings(pdtInventory);
    chbPosting->setChecked(settings.Checked);
    ReservedNum = 0;
    // Only a new document takes a number, and ReservedNum remembers it so that FormCloseQuery can
    // return it on cancel. With the prefix "A-", the number 12 and the suffix "/1" the field shows
    // "A-12/1", while ReservedNum holds the bare 12.
    if (id == 0 && settings.AutoNum) {
        ReservedNum = GetDocNum(Connection(), dnkInventory, 1);
        edNum1->setText(settings.Prefix + QString::number(ReservedNum) + settings.Suffix);
    }
    if (id != 0)
        loadDocument(id);
    setWindowTitle(inventoryEditorText(ParentName, id == 0 ? "TitleAdd" : "TitleEdit"));
    // Runs after loadDocument, because the warehouse found in the rows replaces the one read from
    // the document's move.
    loadPositions(id);
    GetSummAll();
    // The flags are cleared at the end, as the loading steps above may raise them. m_loaded comes
    // on before the last ActionListUpdate, so from there on each change counts as the user's.
    Modified = false;
    PosModified = false;
    m_loaded = true;
    ActionListUpdate();
}

// If the header request returns nothing, the fields keep the defaults that setid has just put
// there.
void TfrmEditInventory::loadDocument(int id)
{
    const auto header = OpenProvider(Connection(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), id}});
    if (!header->isEmpty()) {
        const QDateTime ondate = header->fieldByName(u"ondate")->asDateTime();
        edNum1->setText(header->fieldByName(u"num")->asString());
        edDate->setDate(ondate.date());
        edTime->setTime(ondate.time());
        edReason->setText(header->fieldByName(u"reason")->asString());
        chbPosting->setChecked(header->fieldByName(u"checked")->asInteger() == 1);
    }
    const auto commission = OpenProvider(Connection(), QStringLiteral("pWOCom_Get"), {{QStringLiteral("wbillid"), id}});
    // A commission row whose number is outside 0 to 3 has no lookup in the form and is skipped.
    for (commission->first(); !commission->eof(); commission->next()) {
        if (TdnDBLookupCombo *combo = personCombo(commission->fieldByName(u"num")->asInteger()))
            combo->SetKeyValue(commission->fieldByName(u"kaid")->asInteger());
    }
    const auto move = OpenProvider(Connection(), QStringLiteral("pWayBillMove_Get"), {{QStringLiteral("wbillid"), id}});
    if (!move->isEmpty())
        lcbWHouseOut->SetKeyValue(move->fieldByName(u"sourcewid")->asInteger());
}

void TfrmEditInventory::loadPositions(int id)
{
    // The scope guard switches the controls on again on every way out: the early return for a new
    // document, the normal end and an exception from the provider.
    mdDet->disableControls();
    const auto enable = qScopeGuard([this] { mdDet->enableControls(); });
    mdDet->emptyDataSet();
    if (id == 0)
        return;
    const auto rows = OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetInv"), {{QStringLiteral("wbillid"), id}});
    DataPacket packet = mdDet->toPacket();
    const DataPacket stored = rows->toPacket();
    // Maps each field of mdDet to its place in the server's rows by name, so the two may differ in
    // the order and number of fields. A field the server doesn't send has a negative index and
    // stays null in the copied row.
    QList<qsizetype> from;
    for (const FieldDef &field : packet.fields)
        from.append(stored.fieldIndex(field.name));
    for (const DataRow &source : stored.rows) {
        DataRow row(packet.fields.size());
        for (qsizetype field = 0; field < from.size(); ++field) {
            if (from[field] >= 0)
                row[field] = source[from[field]];
        }
        packet.rows.append(row);
    }
    loadSorted(std::move(packet));
    // The warehouse comes from the first row after sorting; with no rows, the one set by
    // loadDocument stays.
    if (!mdDet->isEmpty()) {
        mdDet->first();
        lcbWHouseOut->SetKeyValue(mdDet->fieldByName(u"wid")->asInteger());
    }
}

// The rows in the order the grid shows them: by book amount, smallest first.
void TfrmEditInventory::loadSorted(DataPacket packet)
{
    // The sort is stable, so rows of equal amount keep the order they came in. Amounts 5 (bolt), 0
    // (nut), 5 (washer) become nut, bolt, washer. GetRestsFromWH relies on this when it sorts by
    // name first. A null amount counts as 0.
    const qsizetype amount = packet.fieldIndex(u"amount");
    std::stable_sort(packet.rows.begin(), packet.rows.end(), [amount](const DataRow &a, const DataRow &b) {
        return a[amount].toDouble() < b[amount].toDouble();
    });
    mdDet->loadPacket(std::move(packet));
}

// The role numbers are those stored with the commission. saveValues walks them from 0 to 3 when it
// writes the people back, so both have to change together.
TdnDBLookupCombo *TfrmEditInventory::personCombo(int role) const
{
    switch (role) {
    case 0:
        return lcbChairman;
    case 1:
        return lcbPerson1;
    case 2:
        return lcbPerson2;
    case 3:
        return lcbPerson3;
    default:
        return nullptr;
    }
}

// ---- filling from stock ------------------------------------------------------------

void TfrmEditInventory::fillFromStock()
{
    // Both refusals come before anything is touched: without a warehouse there is no stock to ask
    // for, and any answer but yes leaves the rows as they are.
    if (WarehouseID() <= 0) {
        ShowMessageDlg(inventoryEditorText(ParentName, "NoWHSelected"), mdkError, mdbOk);
        return;
    }
    if (ShowMessageDlg(inventoryEditorText(ParentName, "GetRestsConfirm"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    GetRestsFromWH();
    // The old rows are gone, so their selection is dropped and the cursor is put on the counted
    // amount of the first row, ready for typing.
    dbgWaybillDet->clearSelection();
    if (!mdDet->isEmpty()) {
        mdDet->first();
        const QModelIndex first = dbgWaybillDet->model()->index(0, dbgWaybillDet->sectionOf(QStringLiteral("colRealAmount")));
        dbgWaybillDet->setCurrentIndex(first);
        dbgWaybillDet->setFocus();
    }
    GetSummAll();
}

// Replaces all rows with the warehouse's stock at the end of the document's day. It works on
// packets: the stock is sorted by name, turned into rows of mdDet's shape and loaded in one step,
// so no row is posted singly.
void TfrmEditInventory::GetRestsFromWH()
{
    mdDet->disableControls();
    // As a scope guard this runs even when the request throws, so the grid is never left with its
    // controls disabled.
    const auto done = qScopeGuard([this] {
        mdDet->enableControls();
        if (mdDet->isActive() && !mdDet->isEmpty())
            mdDet->first();
        fitGoodsColumn();
    });
    const ProgressScope progress(inventoryEditorText(CommonTexts, "Processing") + QStringLiteral("..."), ProgressScope::Uncounted);
    mdDet->emptyDataSet();
    const auto rests = OpenProvider(Connection(), QStringLiteral("pInv_GetRests"),
                                    {{QStringLiteral("wid"), WarehouseID()},
                                     {QStringLiteral("ondate"), DayEnd(edDate->date())}});
    DataPacket stock = rests->toPacket();
    DataPacket packet = mdDet->toPacket();
    const auto index = [](const DataPacket &of, const char *name) { return of.fieldIndex(QString::fromLatin1(name)); };
    const qsizetype posid = index(packet, "posid"), matid = index(packet, "matid"), wid = index(packet, "wid"),
                    amount = index(packet, "amount"), price = index(packet, "price"),
                    discount = index(packet, "discount"), nds = index(packet, "nds"), checked = index(packet, "checked");
    // Pairs of target and source columns for the texts that are copied unchanged. Looking the
    // indexes up once, outside the loop, spares a search by name for each row.
    const std::pair<qsizetype, qsizetype> names[]{
        {index(packet, "matname"), index(stock, "matname")}, {index(packet, "grpname"), index(stock, "grpname")},
        {index(packet, "artikul"), index(stock, "artikul")}, {index(packet, "barcode"), index(stock, "barcode")},
        {index(packet, "msrname"), index(stock, "msrname")}};
    const qsizetype sMatid = index(stock, "matid"), sRemain = index(stock, "remain"),
                    sAvgPrice = index(stock, "avgprice"), sName = index(stock, "matname");
    // The stock comes unsorted: sorting it here is far cheaper than sorting its wide rows on the
    // server. Rows of one amount keep the goods' name order.
    std::sort(stock.rows.begin(), stock.rows.end(), [sName, sMatid](const DataRow &a, const DataRow &b) {
        // std::sort doesn't keep the order of equal elements, so goods with the same name are
        // ordered by id to give the same result each time.
        const int byName = QString::compare(a[sName].toString(), b[sName].toString());
        return byName != 0 ? byName < 0 : a[sMatid].toInt() < b[sMatid].toInt();
    });
    const int precision = Profile().MatPrecision;
    packet.rows.reserve(stock.rows.size());
    int k = 0;
    for (const DataRow &source : stock.rows) {
        DataRow row(packet.fields.size());
        const double book = InvStoredAmount(source[sRemain].toDouble(), precision);
        // Rows from the stock are numbered 1, 2, 3 and so on. The position editor numbers its new
        // rows from the largest absolute id, so after three rows the next one added gets -4 and
        // can't clash.
        row[posid] = ++k;
        row[matid] = source[sMatid];
        row[wid] = WarehouseID();
        row[amount] = book;
        // The count starts out equal to the book amount, so the user only changes the rows where
        // the shelf differs.
        row[discount] = book;
        // Goods without an average price get 0 and not null, and the real price starts from that
        // same value.
        row[price] = source[sAvgPrice].isNull() ? QVariant(0.0) : source[sAvgPrice];
        row[nds] = row[price];
        row[checked] = 0;
        for (const auto &[to, from] : names)
            row[to] = source[from];
        packet.rows.append(row);
    }
    loadSorted(std::move(packet));
    // The rows arrived as a packet and not through posts, so the flag that afterPost would raise
    // is set here.
    PosModified = true;
}

int TfrmEditInventory::WarehouseID() const
{
    return lcbWHouseOut->KeyValue();
}

QDateTime TfrmEditInventory::DocDateTime() const
{
    return QDateTime(edDate->date(), edTime->time());
}

// The refill is offered only for a warehouse that was really chosen after loading; clearing the
// lookup to 0 only counts as a header change.
void TfrmEditInventory::warehouseChanged()
{
    headerChanged();
    if (m_loaded && WarehouseID() > 0)
        fillFromStock();
}

// The actions are updated even during loading, but Modified isn't raised then.
void TfrmEditInventory::headerChanged()
{
    if (m_loaded)
        Modified = true;
    ActionListUpdate();
}

// ---- figures -------------------------------------------------------------------------

InvPosition TfrmEditInventory::PositionAt(int row) const
{
    // Reads by row number without moving the table's cursor, so the grid can call this for any row
    // while it paints. As in onCalcFields, a null count stays "no count" and doesn't become 0.
    const auto value = [this, row](QStringView field) {
        return mdDet->valueAt(row, mdDet->fieldByName(field)->index());
    };
    const QVariant counted = value(u"discount");
    return {.book = value(u"amount").toDouble(),
            .bookPrice = value(u"price").toDouble(),
            .counted = counted.isNull() ? std::nullopt : std::optional<double>(counted.toDouble()),
            .realPrice = value(u"nds").toDouble()};
}

// Recomputes the totals from all rows each time instead of adjusting them, so no caller needs to
// know what has changed. If the table is empty or not yet active, the list of positions stays
// empty.
InvTotals TfrmEditInventory::GetSummAll()
{
    QList<InvPosition> positions;
    for (int row = 0; mdDet->isActive() && row < mdDet->recordCount(); ++row)
        positions.append(PositionAt(row));
    const InvTotals totals = InvTotalsOf(positions);
    txtSum->setText(moneyText(totals.book));
    txtSumReal->setText(moneyText(totals.real));
    txtDiffSum->setText(moneyText(totals.diff()));
    // The colour is chosen from the rounded difference, so the small remainder left by adding many
    // floating-point sums doesn't turn a balanced total red or blue.
    QPalette palette = txtDiffSum->palette();
    palette.setColor(QPalette::WindowText, diffColor(RoundToDigits(-2, totals.diff()), QColor(Qt::darkRed)));
    txtDiffSum->setPalette(palette);
    return totals;
}

// ---- positions -------------------------------------------------------------------------

QList<int> TfrmEditInventory::selectedRows() const
{
    // Grid rows and table rows can differ because of the grouping model, so each index is
    // translated, and one with no table row behind it is left out. The result is sorted, as a
    // selection needn't come in row order.
    QList<int> rows;
    for (const QModelIndex &index : dbgWaybillDet->selectionModel()->selectedRows()) {
        const int row = dbgWaybillDet->groupingModel()->dataSetRow(index);
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmEditInventory::deleteSelected()
{
    // With nothing selected, the current row is deleted. recNo is 0 when there is none, and then
    // nothing happens.
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && mdDet->recNo() > 0)
        rows.append(mdDet->recNo() - 1);
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1 ? inventoryEditorText(CommonTexts, "DelConfirm")
                                              : inventoryEditorText(CommonTexts, "DelConfirmEx").arg(rows.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    // The ids are collected first, because each deletion shifts the numbers of the rows after it.
    QList<int> posids;
    for (int row : rows)
        posids.append(mdDet->valueAt(row, mdDet->fieldByName(u"posid")->index()).toInt());
    // Decides where the cursor lands. Deleting the last of 5 rows gives next = 4; 4 rows remain,
    // so min(4, 3) + 1 selects record 4, the new last one. After deleting several rows the cursor
    // goes to the first.
    const int next = rows.size() == 1 ? rows.first() : 0;
    mdDet->disableControls();
    const auto enable = qScopeGuard([this] {
        mdDet->enableControls();
        dbgWaybillDet->clearSelection();
    });
    for (int posid : posids) {
        if (mdDet->locate(QStringLiteral("posid"), {posid}))
            mdDet->deleteRecord();
    }
    if (!mdDet->isEmpty())
        mdDet->setRecNo(std::min(next, mdDet->recordCount() - 1) + 1);
    GetSummAll();
}

void TfrmEditInventory::markSelected()
{
    if (mdDet->isEmpty())
        return;
    QList<int> rows = selectedRows();
    if (rows.isEmpty())
        rows.append(mdDet->recNo() - 1);
    // The current row decides for all: if it is marked (1), every selected row becomes 0, even
    // those that were unmarked. The rows aren't flipped one by one.
    const int mark = 1 - mdDet->fieldByName(u"checked")->asInteger();
    QList<int> posids;
    for (int row : rows)
        posids.append(mdDet->valueAt(row, mdDet->fieldByName(u"posid")->index()).toInt());
    // The loop below moves the cursor from row to row, so the current id is kept, and the guard
    // returns to it before the controls are switched on again.
    const int current = mdDet->fieldByName(u"posid")->asInteger();
    mdDet->disableControls();
    const auto enable = qScopeGuard([this, current] {
        mdDet->locate(QStringLiteral("posid"), {current});
        mdDet->enableControls();
    });
    for (int posid : posids) {
        if (!mdDet->locate(QStringLiteral("posid"), {posid}))
            continue;
        mdDet->edit();
        mdDet->fieldByName(u"checked")->setAsInteger(mark);
        mdDet->post();
    }
}

// Opens the position editor on mdDet itself: it writes the row straight into the table, so nothing
// has to be copied back when it closes. When editing, it works on the table's current row, which
// must not move while the editor is open.
void TfrmEditInventory::editPosition(bool adding)
{
    if (!adding)
        dbgWaybillDet->setFocus();
    TfrmEditInvPos editor(this);
    editor.setConnection(&Connection());
    editor.setTable(mdDet.get());
    editor.SetOnDate(adding ? OnDate : DocDateTime());
    editor.SetWarehouse(WarehouseID(), lcbWHouseOut->currentText());
    editor.SetParentName(QStringLiteral("fmInventory"));
    // Each row the editor writes is reported at once, so the selection and the totals are up to
    // date while the editor is still open for the next position.
    connect(&editor, &TfrmEditInvPos::PositionWritten, this, [this] { WMRefresh(0, PositionWritten); });
    if (adding) {
        editor.setWindowTitle(inventoryEditorText(WaybillTexts, "PosAdd"));
        editor.setid(0);
    } else {
        editor.setWindowTitle(inventoryEditorText(WaybillTexts, "PosEdit"));
        // The goods come first because choosing them loads the book figures and resets the real
        // price. setid follows the count, since it clears the editor's Modified flag. It is given
        // the goods id, which serves only as a nonzero sign that the row exists.
        editor.SetMatID(mdDet->fieldByName(u"matid")->asInteger());
        editor.SetCounted(mdDet->fieldByName(u"discount")->asFloat());
        editor.setid(mdDet->fieldByName(u"matid")->asInteger());
        editor.SetRealPrice(mdDet->fieldByName(u"nds")->asFloat());
    }
    RunModal(editor);
    if (!mdDet->isEmpty())
        dbgWaybillDet->setFocus();
}

// Receives results from other windows: a row written by the position editor, or an entry picked in
// a reference window. The code tells which it is, and for picks m_pickCombo tells which lookup
// asked.
void TfrmEditInventory::WMRefresh(int id, int refreshCode)
{
    switch (refreshCode) {
    case PositionWritten:
        dbgWaybillDet->clearSelection();
        // Selects the row just written, so that the selection and the table's current row agree.
        if (mdDet->recNo() > 0)
            dbgWaybillDet->selectionModel()->select(dbgWaybillDet->currentIndex(),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        GetSummAll();
        break;
    case TotalsOnly:
        GetSummAll();
        break;
    case fkWarehouses:
        // A warehouse result is ignored if the last pick was started from another lookup.
        if (m_pickCombo != lcbWHouseOut)
            break;
        // The key is cleared silently and then set with m_loaded on, so the choice is heard once
        // and offers the refill. With warehouse 2 picked again, the key goes from 2 to 0 unheard
        // and then from 0 to 2 as a change.
        m_loaded = false;
        DSRefresh(cdsWhouse, QStringLiteral("wid"), id, false, true);
        lcbWHouseOut->SetKeyValue(0);
        m_loaded = true;
        lcbWHouseOut->SetKeyValue(id);
        break;
    case fkEmployees:
        // Each lookup has a list of its own, and only the one that asked is refreshed and set. The
        // cast holds because lookupOf gives every lookup a TdnClientDataSet as its list.
        for (TdnDBLookupCombo *combo : {lcbChairman, lcbPerson1, lcbPerson2, lcbPerson3}) {
            if (combo != m_pickCombo)
                continue;
            auto *list = static_cast<TdnClientDataSet *>(combo->ListSource()->dataSet());
            DSRefresh(list, QStringLiteral("kaid"), id, false, true);
            combo->SetKeyValue(id);
        }
        break;
    default:
        break;
    }
}

// Opens the reference window for the lookup's kind, with its present key as the starting entry.
// The answer arrives in WMRefresh, which finds the lookup through m_pickCombo, so that must be set
// before the window opens. With no lookup given, nothing opens.
void TfrmEditInventory::pickFor(TdnDBLookupCombo *combo)
{
    if (!combo)
        return;
    m_pickCombo = combo;
    combo->setFocus();
    if (combo == lcbWHouseOut)
        ShowModalRef(this, fkWarehouses, 7, QStringLiteral("TfmWHouse"), OnDate, combo->KeyValue(), 0);
    else
        ShowModalRef(this, fkEmployees, 8, QStringLiteral("TfmKAgent"), OnDate, combo->KeyValue(), 0);
}

void TfrmEditInventory::showGoods(const QString &className, const QString &parentName, bool readOnly)
{
    // The goods windows show a single item, so nothing opens when several rows are selected or
    // there is no current row. With no selection the current row is used.
    if (selectedRows().size() > 1 || mdDet->recNo() < 1)
        return;
    const int matid = mdDet->fieldByName(u"matid")->asInteger();
    if (readOnly)
        ShowReadOnlyByClass(className, parentName, matid, className == u"TfrmEditMaterials" ? OnDate : DocDateTime(),
                            &Connection());
    else
        ShowGoodsViewByClass(className, matid, 0, DocDateTime(), &Connection());
}

// The goods name takes the width the other columns leave, but never less than
// a name needs to be read: with long captions the grid scrolls instead.
void TfrmEditInventory::fitGoodsColumn()
{
    const QString goods = QStringLiteral("colMatName");
    // The fit runs first and the minimum is applied to its result: a fitted width of 120 is raised
    // to 160, while 200 stays.
    dbgWaybillDet->FitColumn(goods);
    const int section = dbgWaybillDet->sectionOf(goods);
    if (section >= 0 && dbgWaybillDet->columnWidth(section) < GoodsColumnWidth)
        dbgWaybillDet->setColumnWidth(section, GoodsColumnWidth);
}

// Prints what the dialog shows at this moment, including changes not yet saved; an empty table
// prints nothing.
void TfrmEditInventory::printSheet()
{
    if (mdDet->isEmpty())
        return;
    InventorySheet sheet{.num = edNum1->text(),
                         .date = edDate->text(),
                         .reason = edReason->text(),
                         .warehouse = lcbWHouseOut->currentText(),
                         .commission = {lcbChairman->currentText(), lcbPerson1->currentText(),
                                        lcbPerson2->currentText(), lcbPerson3->currentText()}};
    PrintInventorySheet(sheet, *mdDet);
}

// ---- enabling -------------------------------------------------------------------------------

bool TfrmEditInventory::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers the lookup that got the focus, so that aPersonsOut knows which one to fill. The
    // event isn't consumed and goes on to the checks below.
    if (event->type() == QEvent::FocusIn) {
        for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbChairman, lcbPerson1, lcbPerson2, lcbPerson3}) {
            if (watched == combo)
                m_pickCombo = combo;
        }
    }
    if (watched == dbgWaybillDet && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return && dbgWaybillDet->currentIndex().isValid()
        && QApplication::focusWidget() == dbgWaybillDet) {
        // Enter in an open cell editor reaches the grid too: it only closes the editor.
        dbgWaybillDet->edit(dbgWaybillDet->currentIndex());
        return true;
    }
    // Enter in the last lookup of the commission jumps to the counted amount of the current row
    // and opens it for typing. In an empty table the row is taken as 0, the index is invalid and
    // only the focus moves; the key is consumed either way.
    if (watched == lcbPerson3 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        dbgWaybillDet->setFocus();
        const QModelIndex cell = dbgWaybillDet->model()->index(std::max(mdDet->recNo() - 1, 0),
                                                               dbgWaybillDet->sectionOf(QStringLiteral("colRealAmount")));
        if (cell.isValid()) {
            dbgWaybillDet->setCurrentIndex(cell);
            dbgWaybillDet->edit(cell);
        }
        return true;
    }
    return TBaseDlg::eventFilter(watched, event);
}

// Confirming needs a number that isn't blank, a valid date and a warehouse, and applying also
// needs a change. Editing a position allows no more than one selected row, since it works on the
// current one, whereas deleting takes any number.
void TfrmEditInventory::ActionListUpdate()
{
    const bool hasRows = mdDet->isActive() && !mdDet->isEmpty();
    const int selected = int(dbgWaybillDet->selectionModel()->selectedRows().size());
    aOK->setEnabled(!edNum1->text().trimmed().isEmpty() && edDate->date().isValid() && WarehouseID() > 0);
    aApply->setEnabled(aOK->isEnabled() && (Modified || PosModified));
    aCIns->setEnabled(WarehouseID() > 0);
    aCUpd->setEnabled(hasRows && selected <= 1);
    aCDel->setEnabled(hasRows);
    TBaseDlg::ActionListUpdate();
}

// ---- saving -------------------------------------------------------------------------------

bool TfrmEditInventory::CheckInput()
{
    // Settles a row still being edited before PosModified is looked at, as it is the post that
    // raises this flag. The server is asked about documents made from the inventory only if it is
    // already stored and its positions have changed, so a change to the header alone is not held
    // up.
    mdDet->checkBrowseMode();
    if (!aOK->isEnabled())
        return false;
    // The write-off and opening balance made from a stored inventory took their figures from its positions.
    if (PosModified && ID > 0
        && !OpenProvider(Connection(), QStringLiteral("pInv_MadeDocs"), {{QStringLiteral("wbillid"), ID}})->isEmpty()) {
        ShowMessageDlg(inventoryEditorText(InventoryTexts, "PosDocRelExist"), mdkError, mdbOk);
        return false;
    }
    return true;
}

// The save runs in its own transaction; the dialog takes the stored id once it committed.
void TfrmEditInventory::WriteRecord(int, bool)
{
    mdDet->checkBrowseMode();
    InventoryValues values = saveValues();
    InventorySave(Connection(), values).run();
    // Reached only when run() has returned. If it throws, the id and PosModified keep their
    // values, so a second attempt still sends the positions.
    ID = values.header.wbillid;
    PosModified = false;
}

// Collects the widgets' contents without changing them. A reason of blanks only is passed as no
// value, while any other text is kept as typed, outer spaces included.
InventoryValues TfrmEditInventory::saveValues() const
{
    const QString reason = edReason->text();
    InventoryValues values{.header = {.wbillid = ID,
                                      .kind = DocKind::Inventory,
                                      .num = edNum1->text(),
                                      .ondate = DocDateTime(),
                                      .reason = reason.trimmed().isEmpty() ? std::nullopt : std::optional(reason),
                                      .checked = chbPosting->isChecked()},
                           .wid = WarehouseID()};
    // The people are appended in role order, so the place in the list is the role. An unfilled
    // lookup gives 0, so the list has four entries in every case.
    for (int role = 0; role < 4; ++role)
        values.commission.append(std::max(personCombo(role)->KeyValue(), 0));
    // Rows are added only if they have changed; after an edit of the header alone, the positions
    // stay as the structure was created.
    if (PosModified)
        values.positions = positionRows();
    return values;
}

// Every position is written again under a new id; the counted amount keeps
// the goods' precision.
QList<GoodsRow> TfrmEditInventory::positionRows() const
{
    // The warehouse, currency and date come from the document and the session, not from the row,
    // so all rows agree with the header. num is assigned anew from the row order, which closes the
    // gaps left by deletions. Both amounts are brought to the goods' precision, while the prices
    // are passed unrounded.
    const int precision = Profile().MatPrecision;
    const auto column = [this](const char *name) { return mdDet->fieldByName(QString::fromLatin1(name))->index(); };
    const int matid = column("matid"), amount = column("amount"), price = column("price"),
              discount = column("discount"), nds = column("nds"), checked = column("checked");
    QList<GoodsRow> rows;
    rows.reserve(mdDet->recordCount());
    for (int row = 0; row < mdDet->recordCount(); ++row) {
        const auto value = [this, row](int field) { return mdDet->valueAt(row, field); };
        rows.append({.matid = value(matid).toInt(),
                     .wid = WarehouseID(),
                     .amount = InvStoredAmount(value(amount).toDouble(), precision),
                     .price = value(price).toDouble(),
                     .discount = InvStoredAmount(value(discount).toDouble(), precision),
                     .nds = value(nds).toDouble(),
                     .currid = Profile().BaseCurrID,
                     .ondate = DocDateTime(),
                     .num = row + 1,
                     .checked = value(checked).toInt()});
    }
    return rows;
}

// The base dialog doesn't know mdDet, so the row values are added to its content for a change in a
// row to show up there.
QVariantList TfrmEditInventory::EditedContent() const
{
    return TBaseDlg::EditedContent() + RowValues(*mdDet);
}

bool TfrmEditInventory::FormCloseQuery(int &modalResult)
{
    // The base class gets modalResult by reference and may change it, and saving changes ID, so
    // the button pressed and whether the document was new are noted beforehand.
    const int asked = modalResult;
    const bool wasNew = ID == 0;
    m_saved = false;
    // Leaving without saving returns the reserved number, but only while it is still the counter's
    // current one. If 12 was reserved and the counter has since moved on to 13, then 12 isn't
    // given back, as that would disturb the later number.
    if (asked != mrOk && asked != mrYes) {
        if (ReservedNum != 0 && GetDocNum(Connection(), dnkInventory, 0) == ReservedNum)
            GiveBackDocNum(Connection(), dnkInventory, QString(), ReservedNum);
        return true;
    }
    // Read before the base call, which can lead to ClearInputs; setid then resets this check box
    // to the profile's default.
    const bool posting = chbPosting->isChecked();
    bool close = TBaseDlg::FormCloseQuery(modalResult);
    // m_saved was cleared above and ClearInputs raises it. In that case an existing inventory
    // confirmed with mrYes and with posting checked closes the dialog instead of leaving it open
    // on a new document.
    if (m_saved) {
        PosModified = false;
        if (asked == mrYes && !wasNew && posting)
            close = true;
    }
    return close;
}

// Starts a fresh inventory in the same dialog, which also reserves a new number if automatic
// numbering is on. m_saved tells FormCloseQuery that this has happened.
void TfrmEditInventory::ClearInputs()
{
    m_saved = true;
    setid(0);
}

void TfrmEditInventory::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // Captions may be requested before an opener has set ParentName; the inventory section is used
    // then.
    const QString &p = ParentName.isEmpty() ? QStringLiteral("fmInventory") : ParentName;
    const QString base = Profile().BaseCurrShortName;
    // Labels were created with names only and are found by them here, so a name that doesn't match
    // leaves its label empty without an error.
    const auto label = [this](const char *name, const QString &text) {
        if (auto *found = findChild<QLabel *>(QLatin1StringView(name)))
            found->setText(text);
    };
    aSelectAll->setText(inventoryEditorText(CommonTexts, "SelectAll"));
    aGetRestsFromWH->setText(inventoryEditorText(p, "GetRestsFromWH"));
    btnGetRestsFromWH->setText(aGetRestsFromWH->text());
    label("lRealSum", inventoryEditorText(p, "RealSum") + QStringLiteral(" (") + base + QStringLiteral("):"));
    label("lSum", inventoryEditorText(p, "Sum") + QStringLiteral(" (") + base + QStringLiteral("):"));
    label("lSummDiff", inventoryEditorText(p, "DiffSum") + u':');
    aPrint->setText(inventoryEditorText(CommonTexts, "Print"));
    aPrint->setToolTip(inventoryEditorText(WaybillTexts, "PrintWB"));
    aMatInfo->setText(inventoryEditorText(WaybillTexts, "MatInfo"));
    aMatInfo->setToolTip(inventoryEditorText(WaybillTexts, "MatInfo"));
    aCIns->setText(inventoryEditorText(CommonTexts, "Add"));
    aCUpd->setText(inventoryEditorText(CommonTexts, "Properties"));
    aCDel->setText(inventoryEditorText(CommonTexts, "Del"));
    aCIns->setToolTip(inventoryEditorText(WaybillTexts, "NewPos"));
    aCUpd->setToolTip(inventoryEditorText(WaybillTexts, "EditPos"));
    aCDel->setToolTip(inventoryEditorText(WaybillTexts, "PosDel"));
    aShowRealPrice->setText(inventoryEditorText(WaybillTexts, "ShowRealPrice"));
    aSetTime->setToolTip(inventoryEditorText(WaybillTexts, "EditTime"));
    aPersonsOut->setToolTip(inventoryEditorText(WaybillTexts, "aPersons"));
    btnWHouseOut->setToolTip(inventoryEditorText(WaybillTexts, "WHouseRef"));
    // The result of the search isn't tested, so these names must stay equal to the ones
    // buildCommission gives its buttons.
    for (const char *name : {"btnChairman", "btnPerson1", "btnPerson2", "btnPerson3"})
        findChild<QToolButton *>(QLatin1StringView(name))->setToolTip(inventoryEditorText(WaybillTexts, "aPersons"));
    label("lNum", inventoryEditorText(WaybillTexts, "Num") + u':');
    label("lOndate", inventoryEditorText(WaybillTexts, "OnDate") + u':');
    label("lWhouseOut", inventoryEditorText(WaybillTexts, "WHouse") + u':');
    label("lReason", inventoryEditorText(WaybillTexts, "Reason") + u':');
    label("lChairman", inventoryEditorText(p, "Chairman") + u':');
    label("lPerson1", inventoryEditorText(p, "Person1") + u':');
    label("lPerson2", inventoryEditorText(p, "Person2") + u':');
    label("lPerson3", inventoryEditorText(p, "Person3") + u':');
    chbPosting->setText(inventoryEditorText(WaybillTexts, "Posting"));
    const auto caption = [this](const char *column, const QString &text) {
        dbgWaybillDet->setColumnCaption(QLatin1StringView(column), text);
    };
    caption("colFlag", QStringLiteral(" "));
    caption("colRecNo", inventoryEditorText(WaybillTexts, "NumEx"));
    caption("colMatName", inventoryEditorText(WaybillTexts, "MatName"));
    caption("colMeasureName", inventoryEditorText(WaybillTexts, "Measure"));
    caption("colWHouseName", inventoryEditorText(WaybillTexts, "WHouse"));
    caption("colArtikul", inventoryEditorText(WaybillTexts, "Artikul"));
    caption("colBarCode", inventoryEditorText(QStringLiteral("fmMaterials"), "BarCode"));
    caption("colGrpName", inventoryEditorText(QStringLiteral("fmMaterials"), "MatGroup"));
    caption("colDiff", inventoryEditorText(p, "Diff"));
    caption("colRealAmount", inventoryEditorText(p, "RealAmount"));
    caption("colAmount", inventoryEditorText(p, "Amount"));
    caption("colRealPrice", inventoryEditorText(p, "RealPrice"));
    caption("colDiffSum", inventoryEditorText(p, "DiffSum"));
    caption("colPrice", inventoryEditorText(p, "CalcPrice") + QStringLiteral(" (") + inventoryEditorText(p, "AvgPrice") + u')');
    caption("colSummCurr", inventoryEditorText(WaybillTexts, "Summ"));
    caption("colSummDef", inventoryEditorText(WaybillTexts, "Summ"));
    aColParams->setText(inventoryEditorText(CommonTexts, "ColOptions") + QStringLiteral("..."));
    aMatRsv->setText(inventoryEditorText(WaybillTexts, "RsvInfo"));
    aMatMove->setText(inventoryEditorText(WaybillTexts, "MoveInfo"));
    aMCList->setText(inventoryEditorText(QStringLiteral("fmWMat"), "ShowMCList"));
    // Only the starting text: as the cursor moves, the afterScroll handler switches it between
    // marking and unmarking.
    aCheck->setText(inventoryEditorText(p, "Mark"));
    gbComm->setTitle(u' ' + inventoryEditorText(p, "CommissionEx") + u' ');
    gbHeader->setTitle(u' ' + inventoryEditorText(p, "MainInfo") + u' ');
    gbPos->setTitle(u' ' + inventoryEditorText(p, "Positions") + u' ');
    edFind->SetCaptions();
}
