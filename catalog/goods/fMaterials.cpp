// The goods list: making it, loading and refreshing its rows, moving through
// the groups and the states of its actions.

#include "catalog/goods/fMaterials.h"

#include "catalog/goods/GoodsFormats.h"
#include "catalog/goods/MaterialsGridDelegate.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "catalog/lists/ListInParts.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/session/ClientShell.h"
#include "core/session/SessionProfile.h"
#include "core/trees/kxTreeNode.h"
#include "core/trees/kxTreeNodeData.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Has to stand before GoodsUnit, whose registration receives it. The TDEBUG_SCOPE lines below are
// given both.
bool goodsTrace = false;
const int GoodsUnit = RegisterUnit(QStringLiteral("fMaterials"), goodsTrace, QStringLiteral("the goods list"));

// Serves as the section of the language texts and as the object name of the frame, so a change
// here affects both.
const QString Section = QStringLiteral("fmMaterials");
const QString KeyField = QStringLiteral("MATID");
const QString ListProvider = QStringLiteral("pMaterials_ListEx");
const QString WebCatalogProvider = QStringLiteral("pMaterials_list");
// Normal and pick windows keep separate pane heights, so resizing the pane in one does not change
// the other. paneHeightValue() picks the name.
const QString PaneHeightNormal = QStringLiteral("pcMain.Height.Normal");
const QString PaneHeightModal = QStringLiteral("pcMain.Height.Modal");
// The main window's history kind of a list.
constexpr quint8 ListHistoryKind = 1;

// Returns the pointer it was given with its own type, so that an object can be created, named and
// stored in one expression.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1StringView(name));
    return object;
}

QString lang(const QString &key)
{
    return GetLangText(Section, key);
}

QString commonText(const QString &key)
{
    return GetLangText(CommonTexts, key);
}

} // namespace

TfmMaterials::TfmMaterials(QWidget *parent)
    : TdnBaseFrame(parent)
{
    setObjectName(Section);
    // The host is looked up on each call and not now, because the frame may get it later. The
    // function is replaceable; without a host it gives null, which webCatalogIds() treats as an
    // empty group.
    WebNodeResolver = [this](int nodeId) { return Host() ? Host()->WebCatalogGroup(nodeId) : nullptr; };
    // The data sets come first: createLayout() binds the grid to cdsMaterials and to m_listParts,
    // which are both made here.
    createDataSets();
    createLayout();
    createDetailPages();
    createActions();
    setUpEditing();
    setUpPickList();
}

TfmMaterials::~TfmMaterials() = default;

void TfmMaterials::createDataSets()
{
    cdsMaterials = named(new TdnClientDataSet(this), "cdsMaterials");
    cdsMaterials->setProviderName(ListProvider);
    // The field is not sent by the provider; cdsMaterialsCalcFields() fills it with the position
    // of the row for the colNum column.
    cdsMaterials->addCalculatedField(QStringLiteral("numex"), TFieldType::Integer);
    cdsMaterials->onCalcFields = [this](TDataSet &row) { cdsMaterialsCalcFields(row); };
    connect(cdsMaterials, &TDataSet::afterOpen, this, &TfmMaterials::cdsMaterialsAfterOpen);
    m_listParts = new ListInParts(*cdsMaterials, KeyField, this);
    m_listParts->setRunner([this](const std::function<void()> &work) { runReporting(work); });
    cdsMatGroup = named(new TdnClientDataSet(this), "cdsMatGroup");
    cdsMatGroup->setProviderName(QStringLiteral("pMatGroup_List"));
    cdsWHouse = named(new TdnClientDataSet(this), "cdsWHouse");
    cdsWHouse->setProviderName(QStringLiteral("pWHouse_List"));
    // The macro is created once here because cdsMaterialsAfterOpen() looks it up by name and sets
    // its value before each refresh of cdsWHouse.
    cdsWHouse->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    cdsFind = named(new TdnClientDataSet(this), "cdsFind");
    cdsFind->setProviderName(QStringLiteral("pMaterials_Find"));
    cdsPriceTypes = named(new TdnClientDataSet(this), "cdsPriceTypes");
    cdsPriceTypes->setProviderName(QStringLiteral("pPriceTypes_List"));
    cdsMC = named(new TdnClientDataSet(this), "cdsMC");
    cdsMC->setProviderName(QStringLiteral("pMatChange_Get"));
    cdsMC->params().createParam(TFieldType::Integer, QStringLiteral("matid"));
    cdsMC->Macros().createParam(TFieldType::String, QStringLiteral("grp"));
    // Whether aGotoAnalog is enabled depends on cdsMC having rows, so the actions are worked out
    // again when it opens.
    connect(cdsMC, &TDataSet::afterOpen, this, [this] { UpdateActionList(); });
    mdPrices = named(new TMemoryDataSet(this), "mdPrices");
    srcMaterials = named(new TdnDataSource(this), "srcMaterials");
    // The detail work is tied to the delayed signal, so that running through the rows with the
    // arrow keys does not start it for every row passed.
    srcMaterials->SetChangeDelay(250);
    srcMaterials->setDataSet(cdsMaterials);
    connect(srcMaterials, &TdnDataSource::OnDelayedDataChange, this,
            [this] { runReporting([this] { srcMaterialsDelayedDataChange(); }); });
}

void TfmMaterials::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splMain = named(new QSplitter(Qt::Vertical, this), "splMain");
    // Keeps the user from dragging either part down to nothing, which would otherwise be stored as
    // the pane height by DoClose().
    splMain->setChildrenCollapsible(false);
    dbgMaterials = named(new TdnDBGrid(splMain), "dbgMaterials");
    m_listParts->setGrid(dbgMaterials);
    pcMain = named(new TdnPageControl(splMain), "pcMain");
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 1);
    layout->addWidget(splMain, 1);
    panFooter = named(new QFrame(this), "panFooter");
    panFooter->setAutoFillBackground(true);
    auto *footer = new QHBoxLayout(panFooter);
    footer->setContentsMargins(6, 2, 6, 2);
    stCount = named(new QLabel(panFooter), "stCount");
    footer->addWidget(stCount);
    footer->addStretch();
    layout->addWidget(panFooter);
    setUpListGrid();
}

void TfmMaterials::setUpListGrid()
{
    dbgMaterials->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgMaterials->setKeyFieldName(KeyField);
    dbgMaterials->setLayoutOwner(QStringLiteral("TfmMaterials"));
    dbgMaterials->setItemDelegate(new MaterialsGridDelegate(*this, dbgMaterials));
    dbgMaterials->setColumns(listColumns());
    dbgMaterials->setDataSet(cdsMaterials);
    connect(dbgMaterials, &QAbstractItemView::doubleClicked, this,
            [this] { runReporting([this] { dbgMaterialsDblClick(); }); });
    dbgMaterials->setPopupMenu(pmMain);
    // Has to come after setDataSet(), because a Qt view gets a new selection model together with
    // its model, and a connection made to an earlier one would be lost.
    connect(dbgMaterials->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int count = int(dbgMaterials->selectionModel()->selectedRows().size());
        // The states of the actions depend on how much is selected, not on which rows. Moving from
        // one single row to another keeps the count at 1 and skips the work.
        if (count == m_selectedCount)
            return;
        m_selectedCount = count;
        UpdateActionList();
    });
    connect(dbgMaterials, &GridView::needAdjust, this, [this] { dbgMaterialsNeedAdjust(); });
    // Two filters are needed: key presses arrive at the grid itself, while drag and resize events
    // arrive at its viewport.
    dbgMaterials->installEventFilter(this);
    dbgMaterials->viewport()->installEventFilter(this);
    dbgMaterials->viewport()->setAcceptDrops(true);
}

// Builds the full column set with captions in the current language. It is called when the grid is
// set up and again by SetCaptions(), which takes just the captions from it.
QList<GridColumn> TfmMaterials::listColumns() const
{
    const auto text = [](const QString &name, const QString &field, int tag = 1, bool visible = true,
                         const QString &caption = QString()) {
        return GridColumn{.name = name, .fieldName = field, .tag = tag, .caption = caption, .visible = visible};
    };
    // An unknown amount shows as an empty cell, so it can be told from a real zero.
    const auto amount = [](const QVariant &value, int) {
        return value.isNull() ? QString() : AmountText(value.toDouble());
    };
    // Made once: the style reads its picture files anew on every call, and
    // the column asks for a picture each time a row is painted or measured.
    const QIcon goodsIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    QList<GridColumn> columns{
        text(QStringLiteral("colID"), KeyField, 0, false),
        GridColumn{.name = QStringLiteral("colType"), .fieldName = QStringLiteral("MTYPE"), .tag = 0,
                   .caption = QStringLiteral(" "), .width = 24,
                   .icon = [goodsIcon, groupIcon](const QVariant &value) {
                       // Any type other than goods gets the folder picture, subgroup rows with
                       // MTYPE 0 among them.
                       return value.toInt() == GoodsRowType ? goodsIcon : groupIcon;
                   }},
        GridColumn{.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("numex"), .tag = 0,
                   .caption = commonText(QStringLiteral("Num")), .width = 40},
        GridColumn{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("NAME"), .tag = 2,
                   .caption = lang(QStringLiteral("Name")), .width = 260},
        GridColumn{.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("ARTIKUL"),
                   .caption = lang(QStringLiteral("Artikul")), .width = 100},
        text(QStringLiteral("colMeasure"), QStringLiteral("SHORTNAME"), 1, true, lang(QStringLiteral("Measure"))),
        text(QStringLiteral("colNotes"), QStringLiteral("NOTES"), 1, false, lang(QStringLiteral("Notes"))),
        text(QStringLiteral("colRealNum"), QStringLiteral("NUM"), 0, false),
        text(QStringLiteral("colCountry"), QStringLiteral("CNAME"), 1, false, lang(QStringLiteral("Country"))),
        text(QStringLiteral("colProducer"), QStringLiteral("PRODUCER"), 1, false, lang(QStringLiteral("Producer"))),
        GridColumn{.name = QStringLiteral("colWeight"), .fieldName = QStringLiteral("WEIGHT"),
                   .caption = lang(QStringLiteral("Weight")), .visible = false, .getText = amount},
        GridColumn{.name = QStringLiteral("colMSize"), .fieldName = QStringLiteral("MSIZE"),
                   .caption = lang(QStringLiteral("Size")), .visible = false, .getText = amount},
        text(QStringLiteral("colBarCode"), QStringLiteral("BARCODE"), 1, false, lang(QStringLiteral("BarCode"))),
        GridColumn{.name = QStringLiteral("colMinReserv"), .fieldName = QStringLiteral("MINRESERV"),
                   .caption = lang(QStringLiteral("MinReserv")), .visible = false, .getText = amount},
        text(QStringLiteral("colPrices"), QStringLiteral("PRICES"), 0, false),
        text(QStringLiteral("colArchived"), QStringLiteral("ARCHIVED"), 0, false),
        text(QStringLiteral("colMID"), QStringLiteral("MID"), 0, false),
        GridColumn{.name = QStringLiteral("colAvgPrice"), .fieldName = QStringLiteral("AVGPRICE"),
                   .caption = lang(QStringLiteral("avgPrice")), .visible = false,
                   .getText = [](const QVariant &value, int) {
                       return value.isNull() ? QString() : PriceText(value.toDouble());
                   }},
    };
    // The hidden columns colCF1 to colCF5 are bound to the fields CF1 to CF5, so the names and the
    // fields have to stay numbered alike.
    for (int index = 1; index <= 5; ++index) {
        columns.append(text(QStringLiteral("colCF%1").arg(index), QStringLiteral("CF%1").arg(index), 0, false));
    }
    columns.append(priceColumns());
    return columns;
}

void TfmMaterials::createActions()
{
    auto action = [this](const char *name) {
        // The action is also added to the frame itself, which Qt needs for a shortcut to work
        // while the action sits in no visible menu.
        QAction *made = named(new QAction(this), name);
        addAction(made);
        return made;
    };
    aNewEx = action("aNewEx");
    aNewGrp = action("aNewGrp");
    aMatMove = action("aMatMove");
    aMatRsv = action("aMatRsv");
    aFindAtWH = action("aFindAtWH");
    aGotoAnalog = action("aGotoAnalog");
    aMCMatInfo = action("aMCMatInfo");
    aMCMatMove = action("aMCMatMove");
    aMCMatRsv = action("aMCMatRsv");
    aMCColParams = action("aMCColParams");
    aMatsDel = action("aMatsDel");
    aMatsSelectAll = action("aMatsSelectAll");
    aMatsColOptions = action("aMatsColOptions");
    sepClip = action("sepClip");
    sepClip->setSeparator(true);
    WebShopMenu = named(new QMenu(this), "WebShopMenu");
    // Only a user's click or trigger() emits triggered. Code that calls setChecked() has to reload
    // the list itself.
    connect(aShowArchived, &QAction::triggered, this, [this] { aRefresh->trigger(); });
    createAnalogueMenu();
}

// ---- lifecycle

void TfmMaterials::DoOpen(const QVariant &param)
{
    TDEBUG_SCOPE(goodsTrace, GoodsUnit, "TfmMaterials.DoOpen");
    // The connection must reach the data sets before anything opens them; the first load in
    // DoShow() goes through most of them.
    for (TdnClientDataSet *dataSet : {cdsMaterials, cdsMatGroup, cdsWHouse, cdsFind, cdsPriceTypes, cdsMC})
        dataSet->setConnection(&Connection());
    DlgClass = dialogClassOf(QStringLiteral("TfrmEditMaterials"));
    TdnBaseFrame::DoOpen(param);
    dbgMaterials->setColumnShown(QStringLiteral("colNum"), ShowsOneGroup());
    int height = 0;
    // The height is only remembered here, because the splitter has no real size yet; DoShow()
    // applies it. PickMode must be set before this call, as it decides which value is read.
    if (ReadFromRegInt(SettingsKey(), paneHeightValue(), height, RegRoot::HKCU))
        m_storedPaneHeight = height;
}

void TfmMaterials::DoClose()
{
    TDEBUG_SCOPE(goodsTrace, GoodsUnit, "TfmMaterials.DoClose");
    cdsMaterials->close();
    // In a pick window the pane may have been hidden by DoSomething(). Its height then says
    // nothing about the user's choice and must not replace the stored one.
    if (!PickMode || pcMain->isVisible())
        WriteToRegInt(SettingsKey(), paneHeightValue(), pcMain->height(), RegRoot::HKCU);
    SavePTColumns();
    TdnBaseFrame::DoClose();
}

QString TfmMaterials::paneHeightValue() const
{
    return PickMode ? PaneHeightModal : PaneHeightNormal;
}

// The stored height is applied once the frame has its size.
void TfmMaterials::applyStoredPaneHeight()
{
    if (!m_storedPaneHeight)
        return;
    const QList<int> sizes = splMain->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // With parts of 300 and 100 and a stored height of 150, the split becomes 250 and 150. A
    // stored height of 400 or more would leave no room for the list and is not applied.
    if (total > *m_storedPaneHeight)
        splMain->setSizes({total - *m_storedPaneHeight, *m_storedPaneHeight});
    // Dropped even when it did not fit, so that showing the frame again does not undo what the
    // user has dragged since.
    m_storedPaneHeight.reset();
}

void TfmMaterials::DoSomething()
{
    pcMain->hide();
}

void TfmMaterials::DoShow()
{
    TDEBUG_SCOPE(goodsTrace, GoodsUnit, "TfmMaterials.DoShow");
    TdnBaseFrame::DoShow();
    // Must be set before DoRefresh() below, which reads rows only in an activated frame. Until
    // then, choosing a group just records it.
    Activated = true;
    UpdateActionList();
    pcMain->setCurrentIndex(0);
    RebuildWebShopMenu();
    // The frame gets its size from its window's layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Needs the layout requests delivered first; before that the splitter reports sizes that the
    // window is about to change.
    applyStoredPaneHeight();
    // Mode 0 with id 0 keeps the group or catalogue node chosen before the frame was shown and
    // loads it.
    DoRefresh(0, 0);
    SelectFocusedRow();
}

void TfmMaterials::SetCaptions()
{
    setWindowTitle(lang(QStringLiteral("TitleMaterials")));
    emit WMSetParentCaption(windowTitle());
    emit WMSetNewCaption(lang(QStringLiteral("Mat")), lang(QStringLiteral("MatGroupR")));
    FindFields = {{lang(QStringLiteral("NameD")), QStringLiteral("name"), 1},
                  {lang(QStringLiteral("ArtikulD")), QStringLiteral("artikul"), 2},
                  {lang(QStringLiteral("BarCodeD")), QStringLiteral("barcode"), 3}};
    // The columns are built anew just for their captions. Those without one keep what the grid
    // has.
    for (const GridColumn &column : listColumns()) {
        if (!column.caption.isEmpty())
            dbgMaterials->setColumnCaption(column.name, column.caption);
    }
    TdnBaseFrame::SetCaptions();
    aShowArchived->setText(lang(QStringLiteral("ShowArchivedMats")));
    aNew->setText(commonText(QStringLiteral("Add")));
    aNewEx->setText(commonText(QStringLiteral("Add")));
    aNewGrp->setText(lang(QStringLiteral("MatGroupR")));
    aSelectAll->setText(commonText(QStringLiteral("SelectAll")));
    setDetailCaptions();
    // The shown values hold words of the language too.
    if (cdsMaterials->isActive() && !HasDocContext())
        fillDetailTables();
    showCount();
}

// ---- loading

void TfmMaterials::DoFunctionNode(int, bool made)
{
    // A list that has just been made gets its rows from DoShow(), so only an existing one is
    // switched to all goods.
    if (!made)
        DoRefresh(0, 2);
}

// Mode 0 reloads and goes to row id, 1 opens group id, 2 shows all goods and 3 sets group -1. Mode
// -1 opens group id and moves the tree as well, and -2 shows catalogue node id. Any other mode
// carries a group: GroupSavedBase + 30 means group 30, with id as the row to go to.
void TfmMaterials::DoRefresh(int id, int mode)
{
    TDEBUG_SCOPE(goodsTrace, GoodsUnit, "TfmMaterials.DoRefresh");
    // Any mode but 0 chooses new contents, so the catalogue is left first; mode -2 turns it on
    // again below. Mode 0 must not do this, or a plain refresh would drop the catalogue.
    if (mode != 0)
        leaveWebCatalog();
    int locateId = 0;
    switch (mode) {
    case 0:
        locateId = id;
        break;
    case 1:
        SetGrpID(id);
        break;
    case 2:
        SetGrpID(0);
        break;
    case 3:
        SetGrpID(-1);
        break;
    case -2:
        m_showsWebCatalog = true;
        m_webNodeId = id;
        break;
    case -1:
        SetGrpID(id);
        emit WMSetTreeItem(id, -1);
        break;
    default:
        // The tree is told only when the group really changes; otherwise only the row is located.
        if (mode - GroupSavedBase != GrpID) {
            SetGrpID(mode - GroupSavedBase);
            emit WMSetTreeItem(GrpID, -1);
        }
        locateId = id;
        break;
    }
    if (Activated)
        ReloadList(locateId);
}

// Subgroups first, then the goods by position in one group, else by name;
// all goods and the goods outside every group come without subgroup rows.
QString TfmMaterials::listOrder() const
{
    // Group -1 counts as one group too. MATID comes last in every order, so rows that are equal
    // otherwise keep a fixed sequence.
    if (ShowsOneGroup())
        return QStringLiteral("MTYPE;NUM;NAME;MATID");
    // Group 30 with drill-down on sorts by MTYPE first, which puts the subgroups on top. In the
    // catalogue and for group 0 the name decides.
    return GrpID > 0 && !m_showsWebCatalog ? QStringLiteral("MTYPE;NAME;MATID") : QStringLiteral("NAME;MATID");
}

void TfmMaterials::leaveWebCatalog()
{
    m_showsWebCatalog = false;
}

TkxTreeNode *TfmMaterials::WebCatalogNode() const
{
    // The flag is tested first because m_webNodeId keeps its old value after the catalogue has
    // been left.
    return m_showsWebCatalog && WebNodeResolver ? WebNodeResolver(m_webNodeId) : nullptr;
}

void TfmMaterials::ReloadList(int id)
{
    // Taken before the rows go away. An empty grid gives -1, which restoreTopRow() ignores.
    const int top = dbgMaterials->indexAt(QPoint(0, 0)).row();
    // Id 0 means staying on the current row, whose key has to be read before close(). With no rows
    // to stay on, the 0 is passed on.
    const int stayOn = id != 0 || !cdsMaterials->isActive() || cdsMaterials->isEmpty()
                           ? id
                           : cdsMaterials->fieldByName(KeyField)->asInteger();
    // The query may change its provider, parameters and order, so the data set is closed before
    // prepareListQuery() touches them.
    cdsMaterials->close();
    prepareListQuery();
    // Stops reading the parts of the previous list, which must not end up among the rows of the
    // new one.
    m_listParts->cancel();
    if (readsInParts())
        openInParts(stayOn);
    else
        DSRefresh(cdsMaterials, KeyField, stayOn, true, true);
    // The layout that came with the first rows may show prices they lack.
    if (!m_pricesLoaded && !m_showsWebCatalog && ShowsPrices())
        loadPrices();
    // The scroll position comes back before the selection. SelectFocusedRow() then selects the
    // current row, since the reload may have left another selection or none.
    restoreTopRow(top);
    UpdateActionList();
    SelectFocusedRow();
    dbgMaterials->viewport()->update();
}

// All goods without prices: the one long list, which a name index serves.
bool TfmMaterials::readsInParts() const
{
    // Depends on m_pricesLoaded, which prepareListQuery() sets, so the answer holds for the coming
    // load only after that call.
    return GrpID == 0 && !m_showsWebCatalog && !m_pricesLoaded;
}

// As DSRefresh: a failure goes to the log and leaves the list as it is.
void TfmMaterials::openInParts(int stayOn)
{
    const BusyCursor busy(true);
    try {
        // The first provider brings the opening rows and the other two serve the rest. A stayOn of
        // 0 becomes an empty value, so no row is asked for.
        m_listParts->open(QStringLiteral("pMaterials_ListFirst"), {},
                          {QStringLiteral("pMaterials_ListAll"), QStringLiteral("pMaterials_IdRange")},
                          stayOn == 0 ? QVariant() : QVariant(stayOn));
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("TfmMaterials.openInParts: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfmMaterials::LoadAllRows()
{
    // Reads what is still outstanding, for callers that need the whole list and not just the parts
    // read so far.
    m_listParts->finish();
}

bool TfmMaterials::IsLoading() const
{
    return m_listParts->isLoading();
}

void TfmMaterials::restoreTopRow(int row)
{
    QAbstractItemModel *rows = dbgMaterials->model();
    // After a reload the list may be shorter than the old top row; the view then stays where it
    // is.
    if (row < 0 || !rows || row >= rows->rowCount())
        return;
    dbgMaterials->scrollTo(rows->index(row, 0), QAbstractItemView::PositionAtTop);
    // The first scroll may push the current row out of sight. With row 40 on top and 20 rows
    // visible, a current row 45 changes nothing, while a current row 70 moves the view until it
    // shows.
    dbgMaterials->scrollTo(dbgMaterials->currentIndex());
}

void TfmMaterials::prepareListQuery()
{
    // The price types are needed before the list is read. They stay open afterwards, so this
    // happens on the first load and not on each one.
    if (!cdsPriceTypes->isActive()) {
        cdsMaterials->close();
        cdsPriceTypes->open();
        cdsPriceTypesAfterOpen();
    }
    TParams &params = cdsMaterials->params();
    // The two providers take different input: the catalogue one a macro with ids, the list one
    // four integer parameters. Without clearing, values of the one would be left over for the
    // other.
    params.clear();
    cdsMaterials->Macros().clear();
    if (m_showsWebCatalog) {
        cdsMaterials->setProviderName(WebCatalogProvider);
        cdsMaterials->Macros().createParam(TFieldType::String, QStringLiteral("grp")).setAsString(webCatalogIds());
    } else {
        cdsMaterials->setProviderName(ListProvider);
        params.createParam(TFieldType::Integer, QStringLiteral("grpid")).setAsInteger(GrpID);
        params.createParam(TFieldType::Integer, QStringLiteral("drilldown")).setAsInteger(DrillDown ? 1 : 0);
        // Prices cost a rule merge and a purchase history per row: they are
        // read while a column shows them.
        m_pricesLoaded = ShowsPrices() || (!m_priceColumnsApplied && storedPriceColumnShown());
        // On the first load the stored columns are not applied yet; that happens in
        // cdsMaterialsAfterOpen(). The stored layout is therefore asked too, or the first rows
        // would come without the prices they are about to show.
        params.createParam(TFieldType::Integer, QStringLiteral("getprices")).setAsInteger(m_pricesLoaded ? 1 : 0);
        params.createParam(TFieldType::Integer, QStringLiteral("getarchived"))
            .setAsInteger(aShowArchived->isChecked() ? 1 : 0);
    }
    // The order depends on the group, on drill-down and on the catalogue, any of which may have
    // changed since the last load.
    cdsMaterials->setIndexFieldNames(listOrder());
    dbgMaterials->setColumnShown(QStringLiteral("colNum"), ShowsOneGroup());
}

// Lists the goods ids of the shown catalogue node as text for the grp macro, for example "1,2" for
// a node that holds goods 1 and 2.
QString TfmMaterials::webCatalogIds() const
{
    QStringList ids;
    TkxTreeNode *group = WebCatalogNode();
    if (group && group->LoadData(-1, false)) {
        for (int index = 0; index < group->getDataCount(); ++index) {
            const TkxTreeNodeData *value = group->getData(index);
            // Values marked as deleted, without an owner or set to false do not count as goods of
            // the group.
            if (!value->isDeleted() && value->OwnerID() > 0 && value->getBool())
                ids.append(QString::number(value->OwnerID()));
        }
    }
    // A missing node, a failed load and an empty group all end here. The id -1 keeps the list from
    // being empty text, and positive ids are all that the loop collects.
    return ids.isEmpty() ? QStringLiteral("-1") : ids.join(u',');
}

void TfmMaterials::cdsMaterialsAfterOpen()
{
    DSRefresh(cdsMatGroup, QStringLiteral("grpid"), 0, false);
    // The warehouse filter goes into the macro before the refresh, so the warehouses are read with
    // the current filter.
    cdsWHouse->Macros().paramByName(u"m").setAsString(GetWHFilter(QStringLiteral("w.wid")));
    DSRefresh(cdsWHouse, QStringLiteral("wid"), 0, false);
    showCount();
    applyStoredPriceColumns();
}

void TfmMaterials::cdsMaterialsCalcFields(TDataSet &row)
{
    // recNo() counts from 1, so the third row of the current order shows 3.
    row.fieldByName(u"numex")->setAsInteger(row.recNo());
    // The catalogue query is not given getprices, so there is nothing to work out for its rows.
    if (!m_showsWebCatalog)
        calcPriceFields(row);
}

void TfmMaterials::showCount()
{
    const int count = cdsMaterials->isActive() ? cdsMaterials->recordCount() : 0;
    // The count of a part of the list would mislead: it waits for the rest.
    stCount->setText(lang(QStringLiteral("TotalMat")) + QStringLiteral(": ")
                     + (IsLoading() ? QStringLiteral("...") : QString::number(count)));
}

// ---- rows and selection

QList<int> TfmMaterials::SelectedDataSetRows() const
{
    QList<int> rows;
    const auto *model = dynamic_cast<const DataSetRows *>(dbgMaterials->model());
    if (!model || !cdsMaterials->isActive())
        return rows;
    for (const QModelIndex &index : dbgMaterials->selectionModel()->selectedRows()) {
        // Selected indexes are rows of the grid and have to be translated into rows of the data
        // set; those without a counterpart come back negative and are left out.
        const int row = model->dataSetRow(index);
        if (row >= 0)
            rows.append(row);
    }
    return rows;
}

QList<TfmMaterials::Row> TfmMaterials::SelectedRows() const
{
    QList<Row> rows;
    for (const int row : SelectedDataSetRows())
        rows.append(rowAt(row));
    return rows;
}

// Reads the values by row number, counted from 0, without moving the cursor of the data set. Going
// through a selection thus leaves the focused row alone.
TfmMaterials::Row TfmMaterials::rowAt(int row) const
{
    const auto value = [this, row](QStringView field) {
        return cdsMaterials->valueAt(row, cdsMaterials->fieldByName(field)->index());
    };
    return Row{value(u"MATID").toInt(), value(u"MTYPE").toInt(), value(u"NAME").toString(),
               value(u"ARCHIVED").toInt() == 1};
}

// Subgroup rows are dropped, since their MATID is a group id. Selecting rows 31, 1 and 2, where 31
// is a subgroup, gives 1 and 2.
QList<int> TfmMaterials::SelectedGoodsIDs() const
{
    QList<int> ids;
    for (const Row &row : SelectedRows()) {
        if (row.isGoods())
            ids.append(row.MatID);
    }
    return ids;
}

std::optional<TfmMaterials::Row> TfmMaterials::FocusedRow() const
{
    if (!cdsMaterials->isActive() || cdsMaterials->isEmpty() || cdsMaterials->recNo() < 1)
        return std::nullopt;
    // recNo() counts from 1 and rowAt() from 0, so record 3 is row 2. A record number below 1 was
    // turned away above.
    return rowAt(cdsMaterials->recNo() - 1);
}

bool TfmMaterials::MayChangeGoods() const
{
    return GetUserAccessByClass(RightsClass(), arModify);
}

bool TfmMaterials::ShowsOneGroup() const
{
    // Decides on the number column, on the order by position and on pasting. Group -1 passes as
    // well; drill-down does not, because it mixes the goods of several groups.
    return GrpID != 0 && !DrillDown && !m_showsWebCatalog;
}

bool TfmMaterials::LocateRow(int id)
{
    // Goes through the part loader and not the data set, as the wanted row may not have been read
    // yet in a list that is still loading.
    return m_listParts->locate(id);
}

void TfmMaterials::SelectFocusedRow()
{
    // The current index is taken before clearing and then becomes the sole selection, as a full
    // row. Without a current row nothing is selected.
    const QModelIndex focused = dbgMaterials->currentIndex();
    dbgMaterials->clearSelection();
    if (focused.isValid())
        dbgMaterials->selectionModel()->select(focused, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfmMaterials::SetCurrentID(int id)
{
    TdnBaseFrame::SetCurrentID(id);
    // The base class keeps the id even while the list is closed; there are just no rows to move to
    // yet.
    if (!cdsMaterials->isActive())
        return;
    dbgMaterials->clearSelection();
    LocateRow(id);
    SelectFocusedRow();
}

int TfmMaterials::GetIDForUpdate()
{
    // An empty or closed list gives 0, so callers must not take the result for the id of a row
    // without checking.
    const std::optional<Row> row = FocusedRow();
    return row ? row->MatID : 0;
}

void TfmMaterials::WMLocateID(int id)
{
    LocateRow(id);
    SelectFocusedRow();
}

// ---- groups

void TfmMaterials::dbgMaterialsDblClick()
{
    // Enter in the grid comes here too, through eventFilter(). What happens depends on the row and
    // on the mode of the window.
    const std::optional<Row> row = FocusedRow();
    if (!row)
        return;
    // A subgroup row is opened: its MATID is the group id. The group has to be set before
    // DoDown(), which reloads the list.
    if (!row->isGoods()) {
        SetGrpID(row->MatID);
        DoDown();
        emit WMSetTreeItem(GrpID, 0);
        return;
    }
    // Archived goods can be seen in the list but not picked, and their card does not open this
    // way.
    if (row->Archived)
        return;
    // A pick for a document adds the goods to it, a plain pick reports the id through CurrentID,
    // and outside a pick window the card opens. CurrentID must be set before the signal, which
    // carries no id.
    if (PickMode && HasDocContext()) {
        AddMatToDoc();
    } else if (PickMode) {
        CurrentID = row->MatID;
        emit WMSelectItem();
    } else if (aProperties->isEnabled()) {
        DoProperties();
    }
}

void TfmMaterials::DoDown()
{
    aRefresh->trigger();
}

void TfmMaterials::DoUp()
{
    // All goods (0) and the goods outside every group (-1) have nothing above them.
    if (GrpID <= 0)
        return;
    const std::unique_ptr<TdnClientDataSet> group =
        OpenProvider(Connection(), QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), GrpID}});
    if (group->isEmpty())
        return;
    const int parent = group->fieldByName(u"pid")->asInteger();
    // A top group names itself as its parent and leads to 0, all goods. From group 31 with parent
    // 30 the list goes to 30.
    SetGrpID(parent == GrpID ? 0 : parent);
}

void TfmMaterials::DoDrillDown()
{
    TdnBaseFrame::DoDrillDown();
    DoRefresh(0, 0);
}

void TfmMaterials::DoLocate(int id)
{
    const std::unique_ptr<TdnClientDataSet> goods =
        OpenProvider(Connection(), QStringLiteral("pMaterials_GetName"), {{QStringLiteral("matid"), id}});
    // An id without a record keeps the present group, so the other overload still runs its search
    // and tells the user that nothing was found.
    DoLocate(id, goods->isEmpty() ? GrpID : goods->fieldByName(u"grpid")->asInteger());
}

void TfmMaterials::DoLocate(int id, int groupId)
{
    // While the history is replayed, the replay itself decides what is shown, so neither the group
    // nor the row is moved here.
    if (clientShell().isReplayingHistory())
        return;
    // A row that is already in the list needs no reload and leaves the group or catalogue as it
    // is. Otherwise the list moves to the group of the goods and reads it.
    if (!LocateRow(id)) {
        leaveWebCatalog();
        SetGrpID(groupId);
        emit WMSetTreeItem(GrpID, -1);
        ReloadList(id);
    }
    SelectFocusedRow();
    const std::optional<Row> row = FocusedRow();
    // Checks where the cursor really ended up, because even the right group may lack the row, for
    // instance when the goods are archived and archived ones are hidden.
    if (!row || row->MatID != id)
        ShowMessageDlg(lang(QStringLiteral("MatNotFound")), mdkInformation, mdbOk);
}

void TfmMaterials::NotifyChanged()
{
    ClientShell &shell = clientShell();
    // Steps made by the replay must not be recorded, or going through the history would add to it.
    if (shell.isReplayingHistory())
        return;
    if (TvtFunctionBuffer *history = shell.historyBuffer())
        history->Add(ListHistoryKind, FunID, Caption(), ClassName(), Tag(), CurrentID, 0);
}

// ---- action states

void TfmMaterials::UpdateActionList()
{
    const bool hasRows = cdsMaterials->isActive() && !cdsMaterials->isEmpty();
    const bool anySelected = !dbgMaterials->selectionModel()->selectedRows().isEmpty();
    aNew->setEnabled(true);
    aPatternInsert->setEnabled(true);
    aProperties->setEnabled(hasRows && anySelected);
    aDel->setEnabled(hasRows);
    aDrillDown->setEnabled(true);
    aMatsDel->setEnabled(PickListHasSelection());
    // With a document, CurrentID serves as a flag, -1 for an empty pick list and 1 otherwise. It
    // is set before the base class works out its own actions.
    if (HasDocContext())
        CurrentID = PickListCount() == 0 ? -1 : 1;
    TdnBaseFrame::UpdateActionList();
    const bool canCut = anySelected && MayChangeGoods();
    aCut->setVisible(canCut);
    aCut->setEnabled(canCut);
    // Pasting needs a definite target, so it is offered in one group or in the catalogue but not
    // for all goods or with drill-down on.
    const bool canPaste = !QApplication::clipboard()->text().isEmpty() && (ShowsOneGroup() || m_showsWebCatalog)
                          && MayChangeGoods();
    aPaste->setVisible(canPaste);
    aPaste->setEnabled(canPaste);
    sepClip->setVisible(canCut || canPaste);
    aGotoAnalog->setEnabled(cdsMC->isActive() && !cdsMC->isEmpty());
    aFindAtWH->setEnabled(hasRows);
    // Copies the state of aProperties as it stands at the end, after the base class has had its
    // say, so this line has to stay below that call.
    aArchive->setEnabled(aProperties->isEnabled());
}

// ---- focus, skin, keys

void TfmMaterials::DoSetFocus()
{
    if (dbgMaterials->isVisible())
        dbgMaterials->setFocus();
}

void TfmMaterials::LoadSkin()
{
    TdnBaseFrame::LoadSkin();
    // The palette is read after the base class has loaded the skin, so the footer takes the
    // alternate row colour of the new skin.
    QPalette palette = panFooter->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::AlternateBase));
    panFooter->setPalette(palette);
}

bool TfmMaterials::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgMaterials && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            runReporting([this] { dbgMaterialsDblClick(); });
            // Returning true ends the handling of the key here, so the grid does not act on it as
            // well.
            return true;
        }
    }
    // Drag events that were handled go no further. A resize only adjusts the name column and is
    // then passed on.
    if (watched == dbgMaterials->viewport() && handleGridDragEvent(event))
        return true;
    if (watched == dbgMaterials->viewport() && event->type() == QEvent::Resize)
        FitNameColumn();
    return TdnBaseFrame::eventFilter(watched, event);
}
