/*
 * Runs the card that creates, edits, copies or shows a goods item, a bundle or a goods group.
 * setid opens the lookup lists once, loads the record and its price rules, and ends by clearing
 * Modified. The price editor shows the current row of mdPrices and writes changes back into it;
 * m_priceLock, m_priceReady and m_loading keep filling by code from counting as user edits.
 * FormCloseQuery starts a save, in which CheckInput, TakeNewID and WriteRecord do the card's part
 * and afterSave prepares the next one. Pages made by factories are called at the same stages.
 */
#include "catalog/card/EditMaterials.h"

#include "catalog/card/MatPriceRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientShell.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/FocusMoves.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The language section that Section falls back to when the opener leaves ParentName empty. The
// constructor also sets it as the starting ParentName, so the first captions come from here.
const QString DefaultSection = QStringLiteral("fmMaterials");
// Holds a node's MatCardPageIndex as an int on the caption column. PageOf reads it back, and a
// node without it reads as page 0.
constexpr int PageRole = Qt::UserRole + 1;
// Set by ShowNode on the top-level nodes; nodes made by AddNode, such as the price types, do not
// carry it.
constexpr int NodeKindRole = Qt::UserRole + 2;

// The frame kinds and view types of the lists the reference buttons open.
struct RefList
{
    // Goes out through ShowModalRef and comes back as the second argument of WMRefresh, where it
    // is a case label. The values must therefore differ from each other and stay compile-time
    // constants.
    int frameKind;
    int viewType;
    const char *className;
};
constexpr RefList WarehouseList{fkWarehouses, 7, "TfmWHouse"};
constexpr RefList MeasureList{fkMeasures, 9, "TfmMeasures"};
constexpr RefList GroupList{fkGoodsGroups, 12, "TfmMatGroup"};
constexpr RefList CountryList{fkCountries, 14, "TfmCountries"};

// Ties a top-level tree node to its caption and to the page it opens. ShowNode builds nodes from
// these rows and retitleNodes renames them.
struct TopNode
{
    MatCardNode node;
    // A key in the card's language section, looked up again at each change of captions.
    const char *captionKey;
    MatCardPageIndex page;
};
// The rows must stand in the order of the MatCardNode values, because ShowNode takes
// TopNodes[int(node)]. A row out of place would give a node the caption and page of another one.
// The order is also the order of the nodes in the tree.
constexpr TopNode TopNodes[] = {
    {MatCardNode::Main, "PageMain", MatCardPageIndex::tsMain},
    {MatCardNode::Prices, "PageCena", MatCardPageIndex::tsPrices},
    {MatCardNode::Taxes, "Tax", MatCardPageIndex::tsTax},
    {MatCardNode::Analogues, "MatChange", MatCardPageIndex::tsMatChangeList},
    {MatCardNode::Notes, "Notes", MatCardPageIndex::tsNotes},
    {MatCardNode::Images, "Images", MatCardPageIndex::tsImages},
    {MatCardNode::Web, "WWW", MatCardPageIndex::tsWWW},
    {MatCardNode::Bundle, "Bundle", MatCardPageIndex::tsBundle},
};

// The position of a name here is its page index: the constructor adds the pages to pcMain and
// m_pageWidgets in this order, and both are later indexed by MatCardPageIndex. A new page needs
// the same place in the enum and in this list.
const char *const PageNames[] = {"tsMain",  "tsPrice", "tsPrices", "tsNotes",     "tsMatChangeList", "tsMatChange",
                                 "tsTax",   "tsImages", "tsWWW",   "tsGoldProps", "tsBundle"};

// Makes a list that is not yet usable: it has a provider but no connection. openLists supplies the
// connection and opens it. The parent owns the dataset.
TdnClientDataSet *newList(QObject *parent, const char *name, const QString &provider)
{
    auto *list = named(new TdnClientDataSet(parent), name);
    list->setProviderName(provider);
    return list;
}

TDataSource *sourceOf(QObject *parent, TDataSet *dataSet)
{
    auto *source = new TDataSource(parent);
    source->setDataSet(dataSet);
    return source;
}

// Key 0 stands for "nothing chosen" in these lookups. Loading turns a null key into 0, and
// goodsParams turns 0 back into null for the country and the warehouse.
TdnDBLookupCombo *newLookup(QWidget *parent, const char *name, const QString &key, const QString &list, TDataSource *source)
{
    auto *lookup = named(new TdnDBLookupCombo(parent), name);
    lookup->setKeyField(key);
    lookup->setListField(list);
    lookup->setEmptyValue(0);
    lookup->setListSource(source);
    return lookup;
}

// Both group trees of the card are built here over one data source, so a reread of cdsParent
// serves them together. The tree is formed from grpid and pid; a top-level group is saved with its
// own id as pid.
TdnPopupTreeEdit *newGroupTree(QWidget *parent, const char *name, TDataSource *groups)
{
    auto *tree = named(new TdnPopupTreeEdit(parent), name);
    tree->setKeyField(QStringLiteral("grpid"));
    tree->setParentField(QStringLiteral("pid"));
    tree->setDisplayField(QStringLiteral("name"));
    tree->setListSource(groups);
    return tree;
}

TdnCalcEdit *newNumber(QWidget *parent, const char *name, int decimals)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(decimals);
    return edit;
}

// Without a focus policy a click leaves the focus in the input beside the button. Otherwise the
// input's FocusOut would clear m_refButton and Ctrl+Ins would lose its target after a click.
QToolButton *newRefButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A null that still carries the integer type, unlike a plain QVariant(), which has no type at all.
QVariant noInteger()
{
    return QVariant(QMetaType::fromType<int>());
}

// Gives null both for key 0 and for an input that shows no text. With key 5 and a visible text the
// result is 5; with key 5 left over behind an emptied text it is null.
QVariant keyOrNull(int key, bool shown)
{
    return shown && key != 0 ? QVariant(key) : noInteger();
}

// A group box's caption, framed by a blank on each side.
QString framed(const QString &text)
{
    return u' ' + text + u' ';
}

// Draws the rules that come from the group or the price type in grey, unless
// the row is selected.
class InheritedRuleDelegate : public GridItemDelegate
{
public:
    // Only a reference is kept, so the dataset has to live as long as the grid paints. Here both
    // belong to the card.
    InheritedRuleDelegate(const TDataSet &prices, QObject *parent) : GridItemDelegate(parent), m_prices(prices) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the style first; the grey set below would be overwritten if the order
        // were reversed.
        GridItemDelegate::initStyleOption(option, index);
        const int row = DataSetRowOf(index);
        if (row < 0 || (option->state & QStyle::State_Selected))
            return;
        // Directs the field reads below to the painted row while it exists. Moving the dataset's
        // current row instead would emit afterScroll and refill the price editor during painting.
        const TDataSet::RowReader reader(m_prices, row);
        // Def is 1 for a rule the record has not set itself. writePriceRow and chbDefineExtraClick
        // set it to 0, which turns the row to the normal colour.
        if (m_prices.fieldByName(u"Def")->asInteger() == 1)
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }

private:
    const TDataSet &m_prices;
};

} // namespace

// Keeps the price editor from writing into mdPrices while code fills either.
class TfrmEditMaterials::PriceLock
{
public:
    // A counter rather than a flag, so that the end of an inner scope does not open the editor
    // while an outer one, such as loadRecord, still needs it closed.
    explicit PriceLock(TfrmEditMaterials &card) : m_card(card) { ++m_card.m_priceLock; }
    ~PriceLock() { --m_card.m_priceLock; }
    // A copy would lower the counter on destruction without having raised it.
    PriceLock(const PriceLock &) = delete;
    PriceLock &operator=(const PriceLock &) = delete;

private:
    TfrmEditMaterials &m_card;
};

// Builds the card without touching the server: the lists get their connection in openLists. The
// order of the steps matters, since widgets bind to the datasets, the wiring needs the widgets,
// and SetCaptions needs the pages made by the factories.
TfrmEditMaterials::TfrmEditMaterials(QWidget *parent)
    : TBaseDlg(parent),
      tvMain(named(new QTreeWidget(panMain), "tvMain")),
      pcMain(named(new QStackedWidget(panMain), "pcMain")),
      aMIns(NewFormAction(this, QStringLiteral("aMIns"), QString())),
      aMatMove(NewFormAction(this, QStringLiteral("aMatMove"), QString())),
      aMatRsv(NewFormAction(this, QStringLiteral("aMatRsv"), QString())),
      cdsMeasures(newList(this, "cdsMeasures", QStringLiteral("pMeasures_List"))),
      cdsCurrency(newList(this, "cdsCurrency", QStringLiteral("pCurrency_List"))),
      cdsWarehouse(newList(this, "cdsWarehouse", QStringLiteral("pWHouse_List"))),
      cdsParent(newList(this, "cdsParent", QStringLiteral("pMatGroup_List"))),
      cdsPriceType(newList(this, "cdsPriceType", QStringLiteral("pPriceTypes_List"))),
      cdsPriceTypes(newList(this, "cdsPriceTypes", QStringLiteral("pPriceTypes_List"))),
      cdsCountries(newList(this, "cdsCountries", QStringLiteral("pCountries_List"))),
      mdPrices(named(new TMemoryDataSet(this), "mdPrices"))
{
    setObjectName(QStringLiteral("frmEditMaterials"));
    AsksToSaveChanges = true;
    ParentName = DefaultSection;
    // The fields must exist before buildPricePages ties the grid to the table and before GetPrices
    // appends rows.
    MatPriceRules::CreateTable(*mdPrices);

    // Creates the pages empty, so that the build methods and the factory pages can fetch them
    // through Page.
    for (const char *name : PageNames) {
        auto *page = named(new QWidget(pcMain), name);
        pcMain->addWidget(page);
        m_pageWidgets.push_back(page);
    }
    tvMain->setColumnCount(3);
    // The two hidden columns are storage: ncID holds the price type's id and ncThird a "0" or "1"
    // mark of the node.
    tvMain->setColumnHidden(ncID, true);
    tvMain->setColumnHidden(ncThird, true);
    tvMain->header()->hide();
    tvMain->setFixedWidth(190);
    auto *body = new QHBoxLayout(panMain);
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(tvMain);
    body->addWidget(pcMain, 1);

    // Building comes before wiring, because the connections use widgets of these pages.
    buildMainPage();
    buildNotesPage();
    buildPricePages();
    wireMainPage();
    wirePricePages();

    aMIns->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aMatMove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    aMatRsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(aMIns, &QAction::triggered, this, &TfrmEditMaterials::aMInsExecute);
    connect(aMatMove, &QAction::triggered, this, [this] { openItemDialog(QStringLiteral("TfrmMatMove")); });
    connect(aMatRsv, &QAction::triggered, this, [this] { openItemDialog(QStringLiteral("TfrmMatRsv")); });
    connect(tvMain, &QTreeWidget::currentItemChanged, this, &TfrmEditMaterials::tvMainSelectionChanged);
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmEditMaterials::afterSave);

    // The factory pages must exist before SetCaptions, which passes the captions on to them.
    makePages();
    SetCaptions();
    // fillItems chose the first kind with the signals of cbType blocked, so the rows and nodes
    // that depend on the kind are set up here by hand.
    cbTypeChange();
    resize(760, 560);
}

TfrmEditMaterials::~TfrmEditMaterials() = default;

// A factory may return null, and then the card goes without that page. The order of the factories
// is kept in m_pages and decides who comes first where one page's answer ends the search, as in
// WMRefresh and WriteRecord.
void TfrmEditMaterials::makePages()
{
    for (const MatCardPageFactory &make : MatCardPageFactories()) {
        if (std::unique_ptr<MatCardPage> page = make(*this))
            m_pages.push_back(std::move(page));
    }
}

// Building the pages ---------------------------------------------------------

QLabel *TfrmEditMaterials::label(QWidget *parent, const char *name, const QString &key, bool colon)
{
    // Records the label with its key, so that SetCaptions can set the text again later. A label
    // with an empty key, such as lDiscText, is skipped there and gets its text separately.
    auto *text = named(new QLabel(parent), name);
    m_labels.append({text, key, colon});
    return text;
}

// Lays out the inputs of items and groups together in one form. cbTypeChange later hides the rows
// that do not fit the chosen kind, so each such row needs a member to be addressed by.
void TfrmEditMaterials::buildMainPage()
{
    QWidget *page = Page(MatCardPageIndex::tsMain);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    gbMainInfo = named(new QGroupBox(page), "gbMainInfo");
    cbType = named(new QComboBox(gbMainInfo), "cbType");
    edName = named(new QLineEdit(gbMainInfo), "edName");
    edName->setMaxLength(255);
    btnCopyArtikul = newRefButton(gbMainInfo, "btnCopyArtikul");
    edArtikul = named(new QLineEdit(gbMainInfo), "edArtikul");
    edArtikul->setMaxLength(255);
    btnCopyName = newRefButton(gbMainInfo, "btnCopyName");
    m_sources.measures = sourceOf(this, cdsMeasures);
    lcbMeasure = newLookup(gbMainInfo, "lcbMeasure", QStringLiteral("mid"), QStringLiteral("shortname"), m_sources.measures);
    btnMeasure = newRefButton(gbMainInfo, "btnMeasure");
    m_sources.warehouses = sourceOf(this, cdsWarehouse);
    lcbWarehouse = newLookup(gbMainInfo, "lcbWarehouse", QStringLiteral("wid"), QStringLiteral("name"), m_sources.warehouses);
    btnWarehouse = newRefButton(gbMainInfo, "btnWarehouse");
    btnMatMove = named(new QToolButton(gbMainInfo), "btnMatMove");
    btnMatRsv = named(new QToolButton(gbMainInfo), "btnMatRsv");
    btnMatMove->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnMatRsv->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    LinkButtonToAction(*btnMatMove, *aMatMove);
    LinkButtonToAction(*btnMatRsv, *aMatRsv);

    auto *main = NewGrowingForm(gbMainInfo);
    main->addRow(label(gbMainInfo, "lType", QStringLiteral("Type")),
                 NewRow(gbMainInfo, {cbType, btnMatMove, btnMatRsv}));
    // The button beside the name appends the article to the name, and the one beside the article
    // copies the name into it. Each stands next to the input it changes.
    main->addRow(label(gbMainInfo, "lName", QStringLiteral("Name")), NewRow(gbMainInfo, {edName, btnCopyArtikul}));
    lArtikul = label(gbMainInfo, "lArtikul", QStringLiteral("Artikul"));
    main->addRow(lArtikul, NewRow(gbMainInfo, {edArtikul, btnCopyName}));
    lMeasure = label(gbMainInfo, "lMeasure", QStringLiteral("Measure"));
    main->addRow(lMeasure, NewRow(gbMainInfo, {lcbMeasure, btnMeasure}));
    lWarehouse = label(gbMainInfo, "lWarehouse", QStringLiteral("Warehouse"));
    main->addRow(lWarehouse, NewRow(gbMainInfo, {lcbWarehouse, btnWarehouse}));

    // The lower rows: the goods group of an item, or the parent of a group.
    m_sources.groups = sourceOf(this, cdsParent);
    lcbParent = newGroupTree(gbMainInfo, "lcbParent", m_sources.groups);
    btnGrp = newRefButton(gbMainInfo, "btnGrp");
    // The row widget itself is kept as tsMat, because cbTypeChange hides the group row of an item
    // through it.
    tsMat = NewRow(gbMainInfo, {lcbParent, btnGrp});
    tsMat->setObjectName(QStringLiteral("tsMat"));
    main->addRow(label(gbMainInfo, "lParent", QStringLiteral("Group"), false), tsMat);
    // The two radio buttons exclude each other by sharing this parent; no button group is needed.
    tsGrp = named(new QWidget(gbMainInfo), "tsGrp");
    rbtNoParent = named(new QRadioButton(tsGrp), "rbtNoParent");
    rbtParent = named(new QRadioButton(tsGrp), "rbtParent");
    auto *parentChoice = new QVBoxLayout(tsGrp);
    parentChoice->setContentsMargins(0, 0, 0, 0);
    parentChoice->addWidget(rbtNoParent);
    parentChoice->addWidget(rbtParent);
    main->addRow(tsGrp);
    lGrpParent = label(gbMainInfo, "lGrpParent", QStringLiteral("SubordToGrp"));
    lcbGrpParent = newGroupTree(gbMainInfo, "lcbGrpParent", m_sources.groups);
    btnGrpParent = newRefButton(gbMainInfo, "btnGrpParent");
    main->addRow(lGrpParent, NewRow(gbMainInfo, {lcbGrpParent, btnGrpParent}));
    // Kept so that cbTypeChange can hide whole rows, the label together with its field.
    m_mainForm = main;
    layout->addWidget(gbMainInfo);

    gbAddInfo = named(new QGroupBox(page), "gbAddInfo");
    m_sources.countries = sourceOf(this, cdsCountries);
    lcbCountries = newLookup(gbAddInfo, "lcbCountries", QStringLiteral("cid"), QStringLiteral("name"), m_sources.countries);
    btnCountry = newRefButton(gbAddInfo, "btnCountry");
    cbProducer = named(new QComboBox(gbAddInfo), "cbProducer");
    // The producer is free text: what is typed is saved as it stands, and NoInsert keeps Enter
    // from adding it to the drop-down list.
    cbProducer->setEditable(true);
    cbProducer->setInsertPolicy(QComboBox::NoInsert);
    edWeight = newNumber(gbAddInfo, "edWeight", 5);
    edSize = newNumber(gbAddInfo, "edSize", 5);
    edBarCode = named(new QLineEdit(gbAddInfo), "edBarCode");
    edBarCode->setMaxLength(64);
    panBarCode = named(new QWidget(gbAddInfo), "panBarCode");
    new QHBoxLayout(panBarCode);
    panBarCode->layout()->setContentsMargins(0, 0, 0, 0);
    // Three decimals are the starting state. Ticking chbSerials reduces them to none.
    edMinReserv = newNumber(gbAddInfo, "edMinReserv", 3);
    // Repeats the short name of the chosen measure beside the minimum reserve; measureChange keeps
    // it current.
    lMinReservMsr = named(new QLabel(gbAddInfo), "lMinReservMsr");
    lMinReservMsr->setMinimumWidth(40);
    chbSerials = named(new QCheckBox(gbAddInfo), "chbSerials");
    cbDemandCat = named(new QComboBox(gbAddInfo), "cbDemandCat");
    edLabelDescr = named(new QLineEdit(gbAddInfo), "edLabelDescr");
    edLabelDescr->setMaxLength(255);

    auto *extra = NewGrowingForm(gbAddInfo);
    extra->addRow(label(gbAddInfo, "lCountry", QStringLiteral("Country")),
                  NewRow(gbAddInfo, {lcbCountries, btnCountry}));
    extra->addRow(label(gbAddInfo, "lProducer", QStringLiteral("Producer")), cbProducer);
    extra->addRow(label(gbAddInfo, "lWeight", QStringLiteral("Weight")),
                  NewRow(gbAddInfo, {edWeight, label(gbAddInfo, "lWeightM", QStringLiteral("WeightM"), false)}));
    extra->addRow(label(gbAddInfo, "lSize", QStringLiteral("Size")),
                  NewRow(gbAddInfo, {edSize, label(gbAddInfo, "lSizeM", QStringLiteral("SizeM"), false)}));
    extra->addRow(label(gbAddInfo, "lBarCode", QStringLiteral("BarCode")), NewRow(gbAddInfo, {edBarCode, panBarCode}));
    extra->addRow(label(gbAddInfo, "lMinReserv", QStringLiteral("MinReserv")),
                  NewRow(gbAddInfo, {edMinReserv, lMinReservMsr, chbSerials}));
    extra->addRow(label(gbAddInfo, "lDemandCat", QStringLiteral("DemandCat")), cbDemandCat);
    extra->addRow(label(gbAddInfo, "lLabelDescr", QStringLiteral("LabelDescr")), edLabelDescr);
    layout->addWidget(gbAddInfo);
    layout->addStretch();
}

void TfrmEditMaterials::buildNotesPage()
{
    QWidget *page = Page(MatCardPageIndex::tsNotes);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    gbNotes = named(new QGroupBox(page), "gbNotes");
    edNotes = named(new QPlainTextEdit(gbNotes), "edNotes");
    auto *inner = new QVBoxLayout(gbNotes);
    inner->addWidget(edNotes);
    layout->addWidget(gbNotes);
}

// The editor has two levels of choice. rbtKoef or rbtPrice decides between a computed and a fixed
// price; within the computed one, rbtExtra or rbtDisc decides between a mark-up and a discount.
// Each pair has its own button group, so a choice on one level leaves the other alone.
void TfrmEditMaterials::buildPricePages()
{
    QWidget *page = Page(MatCardPageIndex::tsPrice);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    gbExtra = named(new QGroupBox(page), "gbExtra");
    chbDefineExtra = named(new QCheckBox(gbExtra), "chbDefineExtra");
    rbtKoef = named(new QRadioButton(gbExtra), "rbtKoef");
    rbtPrice = named(new QRadioButton(gbExtra), "rbtPrice");
    auto *mode = new QButtonGroup(gbExtra);
    mode->addButton(rbtKoef);
    mode->addButton(rbtPrice);

    auto *panKoef = named(new QWidget(gbExtra), "panKoef");
    rbtExtra = named(new QRadioButton(panKoef), "rbtExtra");
    rbtDisc = named(new QRadioButton(panKoef), "rbtDisc");
    auto *computed = new QButtonGroup(panKoef);
    computed->addButton(rbtExtra);
    computed->addButton(rbtDisc);
    edKoef = newNumber(panKoef, "edKoef", 2);
    cbExtra = named(new QComboBox(panKoef), "cbExtra");
    // Both price type lookups of the editor share this source over cdsPriceType. Names for the
    // grid are looked up in the separate list cdsPriceTypes.
    m_sources.priceTypes = sourceOf(this, cdsPriceType);
    lcbPTExtra = newLookup(panKoef, "lcbPTExtra", QStringLiteral("ptypeid"), QStringLiteral("name"), m_sources.priceTypes);
    lDiscText = label(panKoef, "lDiscText", QString());
    edDisc = newNumber(panKoef, "edDisc", 2);
    lcbPriceTypes = newLookup(panKoef, "lcbPriceTypes", QStringLiteral("ptypeid"), QStringLiteral("name"), m_sources.priceTypes);
    auto *koef = new QGridLayout(panKoef);
    koef->setContentsMargins(20, 0, 0, 0);
    koef->addWidget(rbtExtra, 0, 0);
    koef->addWidget(edKoef, 0, 1);
    koef->addWidget(new QLabel(QStringLiteral("%"), panKoef), 0, 2);
    koef->addWidget(cbExtra, 0, 3);
    koef->addWidget(lcbPTExtra, 0, 4);
    koef->addWidget(rbtDisc, 1, 0);
    koef->addWidget(edDisc, 1, 1);
    koef->addWidget(new QLabel(QStringLiteral("%"), panKoef), 1, 2);
    koef->addWidget(lDiscText, 1, 3);
    koef->addWidget(lcbPriceTypes, 1, 4);
    koef->setColumnStretch(4, 1);

    auto *panPrice = named(new QWidget(gbExtra), "panPrice");
    lPrice = label(panPrice, "lPrice", QStringLiteral("Price"), false);
    edPrice = newNumber(panPrice, "edPrice", 6);
    m_sources.currencies = sourceOf(this, cdsCurrency);
    lcbCurrency = newLookup(panPrice, "lcbCurrency", QStringLiteral("currid"), QStringLiteral("shortname"), m_sources.currencies);
    chbWithNDS = named(new QCheckBox(panPrice), "chbWithNDS");
    auto *price = new QHBoxLayout(panPrice);
    price->setContentsMargins(20, 0, 0, 0);
    price->addWidget(lPrice);
    price->addWidget(edPrice, 1);
    price->addWidget(lcbCurrency);
    price->addWidget(chbWithNDS);

    lPriceNotes = named(new QLabel(gbExtra), "lPriceNotes");
    auto *extra = new QVBoxLayout(gbExtra);
    extra->addWidget(chbDefineExtra);
    extra->addWidget(rbtKoef);
    extra->addWidget(panKoef);
    extra->addWidget(rbtPrice);
    extra->addWidget(panPrice);
    extra->addStretch();
    extra->addWidget(lPriceNotes);
    layout->addWidget(gbExtra);

    QWidget *grid = Page(MatCardPageIndex::tsPrices);
    auto *gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gbExtras = named(new QGroupBox(grid), "gbExtras");
    grdPrices = named(new TdnDBGrid(gbExtras), "grdPrices");
    grdPrices->setAllowSorting(false);
    // The value column has no plain field text: priceRuleText composes it from several fields of
    // the row.
    grdPrices->setColumns({
        GridColumn{QStringLiteral("colName"), QStringLiteral("Name"), 1, {}, true, 200},
        GridColumn{QStringLiteral("colOnValue"), QStringLiteral("OnValue"), 1, {}, true, 260,
                   [this](const QVariant &, int row) { return priceRuleText(row); }},
    });
    grdPrices->setDataSet(mdPrices);
    grdPrices->setItemDelegate(new InheritedRuleDelegate(*mdPrices, grdPrices));
    auto *inner = new QVBoxLayout(gbExtras);
    inner->addWidget(grdPrices);
    gridLayout->addWidget(gbExtras);
}

// Lists -----------------------------------------------------------------------

void TfrmEditMaterials::openLists()
{
    // setid runs for each record, but the lists and the defaults chosen below belong to the first
    // call.
    if (m_listsOpen)
        return;
    m_listsOpen = true;
    const BusyCursor busy;
    for (TdnClientDataSet *list : {cdsMeasures, cdsCurrency, cdsWarehouse, cdsParent, cdsPriceType, cdsPriceTypes,
                                   cdsCountries})
        list->setConnection(&Connection());
    // The empty item lets the user take the country off again.
    lcbCountries->setDisplayEmpty(QStringLiteral(" "));
    // The filter is put into the macro before the list is opened, since it has to be part of the
    // request that reads the warehouses.
    cdsWarehouse->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(GetWHFilter(QStringLiteral("wid")));
    for (TdnClientDataSet *list : {cdsMeasures, cdsCurrency, cdsWarehouse, cdsParent, cdsPriceType, cdsPriceTypes,
                                   cdsCountries})
        list->open();
    // These are proposals for a new record. loadGoods replaces the measure and the warehouse when
    // a stored item is read.
    lcbMeasure->SetKeyValue(defaultKey(*cdsMeasures, QStringLiteral("mid")));
    lcbCurrency->SetKeyValue(defaultKey(*cdsCurrency, QStringLiteral("currid")));
    lcbWarehouse->SetKeyValue(defaultKey(*cdsWarehouse, QStringLiteral("wid")));
    // The first group in the list is proposed for want of a better one; showOpenerGroup at the end
    // replaces it when the opener gave a group.
    cdsParent->first();
    if (!cdsParent->isEmpty())
        lcbParent->SetKeyValue(cdsParent->fieldByName(u"grpid")->asInteger());
    lcbCountries->SetKeyValue(0);
    // The call made while the tree was first built returned at once, because the price types were
    // not open yet. Now the price rows and their nodes can be filled.
    GetPrices();
    showOpenerGroup();
}

// Finds the row marked with def = 1. Without such a row the lookup yields a null, which becomes 0,
// the key for nothing chosen.
int TfrmEditMaterials::defaultKey(const TDataSet &list, const QString &key)
{
    return list.lookup(QStringLiteral("def"), {1}, key).toInt();
}

// The producers in use are many reads of the whole goods table: they are read
// when the user first goes to the producer, not with every card.
void TfrmEditMaterials::GetProducers()
{
    // Without open lists the card may have no connection yet, so the request waits for a later
    // focus, click or key.
    if (m_producersRead || !m_listsOpen)
        return;
    m_producersRead = true;
    const auto producers = OpenProvider(Connection(), QStringLiteral("pMat_GetProducers"));
    // Clearing and refilling the combo changes the text in its editor, so the loaded or typed
    // producer is saved here and put back at the end.
    const QString typed = cbProducer->currentText();
    cbProducer->clear();
    for (producers->first(); !producers->eof(); producers->next()) {
        const QString producer = producers->fieldByName(u"producer")->asString();
        if (!producer.isEmpty())
            cbProducer->addItem(producer);
    }
    cbProducer->setEditText(typed);
}

// Card state -------------------------------------------------------------------

QString TfrmEditMaterials::Section() const
{
    return ParentName.isEmpty() ? DefaultSection : ParentName;
}

QString TfrmEditMaterials::text(const QString &key) const
{
    return GetLangText(Section(), key);
}

// A bundle counts as goods: it is stored in the same table and differs only by its typeid.
bool TfrmEditMaterials::IsGoods() const
{
    return cbType->currentIndex() != mkGroup;
}

// The route for user changes: setting Modified alone would leave OK and Apply in their old state
// until the next update.
void TfrmEditMaterials::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

// The index is checked by at(), which throws for a value beyond the pages created in the
// constructor.
QWidget *TfrmEditMaterials::Page(MatCardPageIndex index) const
{
    return m_pageWidgets.at(size_t(index));
}

MatCardPageIndex TfrmEditMaterials::PageOf(const QTreeWidgetItem *node) const
{
    return MatCardPageIndex(node ? node->data(ncCaption, PageRole).toInt() : 0);
}

// Null while the node is hidden, so callers have to test the result.
QTreeWidgetItem *TfrmEditMaterials::Node(MatCardNode node) const
{
    return m_nodes[int(node)];
}

// Appends the node as the last child of its parent. The id is stored as display data in the hidden
// column, which is why readers take it back with text(ncID).toInt().
QTreeWidgetItem *TfrmEditMaterials::AddNode(QTreeWidgetItem *parent, const QString &caption, const QVariant &id,
                                            MatCardPageIndex page, int third)
{
    auto *node = new QTreeWidgetItem(parent);
    node->setText(ncCaption, caption);
    node->setData(ncID, Qt::DisplayRole, id);
    node->setText(ncThird, QString::number(third));
    node->setData(ncCaption, PageRole, int(page));
    return node;
}

// Creates or deletes a top-level node and keeps m_nodes in step. A call that asks for the present
// state does nothing, so callers need not check first.
void TfrmEditMaterials::ShowNode(MatCardNode node, bool shown)
{
    // A reference to the slot, not a copy of the pointer: the assignments below must reach
    // m_nodes.
    QTreeWidgetItem *&item = m_nodes[int(node)];
    if (shown == (item != nullptr))
        return;
    if (!shown) {
        // The selection leaves the node and its direct children before they are deleted, so the
        // card lands on the main page and not on whichever neighbour the tree would pick.
        if (tvMain->currentItem() && (tvMain->currentItem() == item || tvMain->currentItem()->parent() == item))
            tvMain->setCurrentItem(m_nodes[int(MatCardNode::Main)]);
        // Deleting the item also takes it out of the tree and deletes its children. The slot must
        // be cleared with it, or Node would return a dangling pointer.
        delete item;
        item = nullptr;
        return;
    }
    const TopNode &top = TopNodes[int(node)];
    // Counts the shown nodes that come earlier in the fixed order. With Main, Prices and Taxes
    // shown and Analogues hidden, Notes has index 4 but is inserted at position 3.
    int position = 0;
    for (int before = 0; before < int(node); ++before)
        position += m_nodes[before] ? 1 : 0;
    item = new QTreeWidgetItem;
    item->setText(ncCaption, text(QString::fromLatin1(top.captionKey)));
    item->setData(ncCaption, PageRole, int(top.page));
    item->setData(ncCaption, NodeKindRole, int(node));
    tvMain->insertTopLevelItem(position, item);
}

// Without a progress bar this does nothing. The bar exists from FormCloseQuery until afterSave or
// the end of the closing query.
void TfrmEditMaterials::SaveProgress(const QString &stage)
{
    if (m_saveProgress)
        m_saveProgress->step(stage);
}

// Captions ----------------------------------------------------------------------

void TfrmEditMaterials::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // Covers the labels made by label(); the widgets below are set one by one because their texts
    // come from other sections or are not labels.
    for (const LabelText &labelText : std::as_const(m_labels)) {
        if (!labelText.key.isEmpty())
            labelText.label->setText(text(labelText.key) + (labelText.colon ? QStringLiteral(":") : QString()));
    }
    aMatMove->setToolTip(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("MoveInfo")));
    aMatRsv->setToolTip(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("RsvInfo")));
    chbWithNDS->setText(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("withNDS")));
    lDiscText->setText(GetLangText(QStringLiteral("fmPriceTypes"), QStringLiteral("DiscText")) + u':');
    rbtDisc->setText(GetLangText(QStringLiteral("fmPriceTypes"), QStringLiteral("Discount")));
    btnCopyArtikul->setToolTip(text(QStringLiteral("CopyArtikulToName")));
    btnCopyName->setToolTip(text(QStringLiteral("CopyName")));
    btnCountry->setToolTip(text(QStringLiteral("CountryRef")));
    btnGrp->setToolTip(text(QStringLiteral("RefMatGroup")));
    btnGrpParent->setToolTip(text(QStringLiteral("RefMatGroup")));
    btnMeasure->setToolTip(text(QStringLiteral("RefMeasures")));
    btnWarehouse->setToolTip(text(QStringLiteral("RefWHouse")));
    // The order of the items is the meaning: the index is compared with mkGoods, mkGroup and
    // mkBundle throughout the card.
    fillItems(cbType, {QStringLiteral("Mat"), QStringLiteral("MatGroup"), QStringLiteral("Bundle")});
    // The index is stored as demandcat, so average, high and low demand are saved as 0, 1 and 2.
    // Reordering the items would change what stored records show.
    fillItems(cbDemandCat, {QStringLiteral("AverageDemand"), QStringLiteral("HighDemand"), QStringLiteral("LowDemand")});
    // Index 1 means a mark-up over another price type; the editor tests for this number when it
    // shows lcbPTExtra and when it writes a rule.
    fillItems(cbExtra, {QStringLiteral("ExtraIn"), QStringLiteral("ExtraPT")});
    chbDefineExtra->setText(text(QStringLiteral("DefineExtra")));
    chbSerials->setText(text(QStringLiteral("Serials")));
    grdPrices->setColumnCaption(QStringLiteral("colName"), text(QStringLiteral("PriceType")));
    grdPrices->setColumnCaption(QStringLiteral("colOnValue"), text(QStringLiteral("ExtraDiscPrice")));
    gbAddInfo->setTitle(framed(text(QStringLiteral("AddInfo"))));
    gbNotes->setTitle(framed(text(QStringLiteral("Notes"))));
    rbtExtra->setText(text(QStringLiteral("Extra")));
    rbtKoef->setText(text(QStringLiteral("AutoExtra")));
    rbtNoParent->setText(text(QStringLiteral("NoDepend")));
    rbtParent->setText(text(QStringLiteral("GrpDepend")));
    rbtPrice->setText(text(QStringLiteral("ManualExtra")));
    // The tree is built once; later the texts change (the kit sets the
    // captions again when the card shows, after the record is loaded).
    if (m_treeBuilt)
        retitleNodes();
    else
        rebuildTree();
    for (const auto &page : m_pages)
        page->SetCaptions();
    updateTitle();
}

// Sets the items of `combo` to the texts of `keys`, keeping the chosen index.
void TfrmEditMaterials::fillItems(QComboBox *combo, const QStringList &keys)
{
    // Clearing the combo drops its index to -1 and refilling changes it again. With signals on,
    // cbType would run cbTypeChange in the middle of this.
    const QSignalBlocker quiet(combo);
    const int chosen = combo->currentIndex();
    combo->clear();
    for (const QString &key : keys)
        combo->addItem(text(key));
    // Qt selects the first item added to a read-only combo, so "nothing chosen" has to be restored
    // as -1. cbType is the exception: a card must have a kind, and -1 becomes 0 there.
    combo->setCurrentIndex(combo == cbType ? std::max(0, chosen) : chosen);
}

void TfrmEditMaterials::retitleNodes()
{
    // Renames the nodes in place, which keeps the selection and the price types below Prices.
    // Hidden nodes get their caption when ShowNode creates them.
    for (const TopNode &top : TopNodes) {
        if (QTreeWidgetItem *node = Node(top.node))
            node->setText(ncCaption, text(QString::fromLatin1(top.captionKey)));
    }
}

void TfrmEditMaterials::rebuildTree()
{
    m_treeBuilt = true;
    // Clearing and selecting would otherwise run tvMainSelectionChanged on a half-built tree.
    // Since that handler stays silent, the page is switched by hand at the end.
    const QSignalBlocker quiet(tvMain);
    tvMain->clear();
    // clear() has deleted the items. ShowNode takes a non-null slot for a shown node, so stale
    // pointers would keep it from creating new ones.
    std::fill(std::begin(m_nodes), std::end(m_nodes), nullptr);
    for (const TopNode &top : TopNodes) {
        if (top.node != MatCardNode::Bundle)
            ShowNode(top.node, true);
    }
    ShowNode(MatCardNode::Bundle, cbType->currentIndex() == mkBundle);
    GetPrices();
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
    pcMain->setCurrentIndex(int(MatCardPageIndex::tsMain));
}

void TfrmEditMaterials::updateTitle()
{
    // When several items are edited at once there is no single name to show, and the title is left
    // as it is.
    if (!IsMultiEdit())
        setWindowTitle(cbType->currentText() + QStringLiteral(": ") + edName->text());
}

// Kind ---------------------------------------------------------------------------

void TfrmEditMaterials::cbTypeChange()
{
    // With no kind chosen, selecting goods changes the index, and the signal calls this method
    // again to do the real work.
    if (cbType->currentIndex() < 0) {
        cbType->setCurrentIndex(mkGoods);
        return;
    }
    const bool goods = IsGoods();
    // A row can be addressed by its label or by its field, hence the mixture of label members and
    // tsMat in these lists.
    for (QWidget *goodsRow : std::initializer_list<QWidget *>{lArtikul, lMeasure, lWarehouse, tsMat})
        m_mainForm->setRowVisible(goodsRow, goods);
    for (QWidget *groupRow : std::initializer_list<QWidget *>{tsGrp, lGrpParent})
        m_mainForm->setRowVisible(groupRow, !goods);
    for (QWidget *goodsOnly : std::initializer_list<QWidget *>{btnCopyArtikul, btnMatMove, btnMatRsv, gbAddInfo})
        goodsOnly->setVisible(goods);
    chbDefineExtra->setEnabled(CanModify);
    pageCaptions();
    updateTitle();
    const int kind = cbType->currentIndex();
    // The value written as typeid: 1 for a bundle, 0 otherwise. Pages receive it too, through
    // MatCardLoad and MatCardSave.
    m_storedKind = kind == mkBundle ? 1 : 0;
    ShowNode(MatCardNode::Bundle, kind == mkBundle);
    // Before the card is shown this node is left alone; showEvent removes it for a stored group.
    if (isVisible())
        ShowNode(MatCardNode::Analogues, kind != mkGroup);
    // While a record loads the lock is held, so a kind taken from the record does not alter the
    // price row. Otherwise the current row is switched on.
    if (!mdPrices->isEmpty() && !m_priceLock) {
        const PriceLock lock(*this);
        mdPrices->edit();
        mdPrices->fieldByName(u"en")->setAsInteger(1);
        mdPrices->post();
    }
    for (const auto &page : m_pages)
        page->KindChanged();
    ActionListUpdate();
}

// Navigation --------------------------------------------------------------------

void TfrmEditMaterials::tvMainSelectionChanged(QTreeWidgetItem *node)
{
    // The tree reports a null item when it loses its current one.
    if (!node)
        return;
    pcMain->setCurrentIndex(int(PageOf(node)));
    pageCaptions();
    QTreeWidgetItem *parent = node->parent();
    // Moves mdPrices to the price type of the node. The scroll signal then has srcPricesDataChange
    // fill the editor, so the tree and the grid share one current row.
    if (parent && parent == Node(MatCardNode::Prices) && !node->text(ncID).isEmpty())
        mdPrices->locate(QStringLiteral("PTypeID"), {node->text(ncID).toInt()});
    for (const auto &page : m_pages)
        page->NodeSelected();
}

// Takes the caption of the price pages from the current node, so the single page tsPrice is headed
// by whichever price type is selected. The main page is headed by the kind.
void TfrmEditMaterials::pageCaptions()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    switch (PageOf(node)) {
    case MatCardPageIndex::tsPrice:
        gbExtra->setTitle(framed(node->text(ncCaption)));
        break;
    case MatCardPageIndex::tsPrices:
        gbExtras->setTitle(framed(node->text(ncCaption)));
        break;
    case MatCardPageIndex::tsMain:
        gbMainInfo->setTitle(framed(text(QStringLiteral("MainInfo"))) + u' '
                             + text(IsGoods() ? QStringLiteral("AboutMat") : QStringLiteral("AboutGrp")));
        break;
    default:
        break;
    }
}

// Follows the order seen on screen, including the price types of an expanded node. At either end
// there is no neighbour and the selection stays.
void TfrmEditMaterials::focusNeighbourNode(bool next)
{
    QTreeWidgetItem *current = tvMain->currentItem();
    QTreeWidgetItem *target = next ? tvMain->itemBelow(current) : tvMain->itemAbove(current);
    if (target)
        tvMain->setCurrentItem(target);
}

// Loading ------------------------------------------------------------------------

// The opener may give the group before the connection: the lists open, and
// show it, when the record loads.
void TfrmEditMaterials::SetGrpID(int groupId)
{
    TBaseDlg::SetGrpID(groupId);
    if (m_listsOpen)
        showOpenerGroup();
}

void TfrmEditMaterials::showOpenerGroup()
{
    (GrpID != 0 ? rbtParent : rbtNoParent)->setChecked(true);
    // Both trees take the group, since the card may be for an item or for a group. The text is
    // also kept in m_parentText, from which groupParentChange restores it after the user switches
    // to "no parent" and back.
    if (GrpID != 0) {
        lcbParent->SetKeyValue(GrpID);
        lcbGrpParent->SetKeyValue(GrpID);
        m_parentText = lcbGrpParent->text();
    }
}

// The entry point for showing a record; 0 means a new one. The lists open first, since the lookups
// can show a key only from their rows. Modified is cleared last, after the steps that may set it.
void TfrmEditMaterials::setid(int id)
{
    openLists();
    cbTypeChange();
    // When copying, id names the original and is used for reading only. Storing it in ID would
    // make the save address the original.
    if (!CopyMode)
        ID = id;
    loadRecord(id);
    // The kind of a stored record is fixed, because items and groups live in different tables with
    // different keys. A copy becomes a new record and may still change it.
    if (id != 0) {
        aApply->setEnabled(false);
        if (!CopyMode)
            cbType->setEnabled(false);
    }
    // Remembered so that writeGoods can tell whether the item has moved to another group.
    m_loadedGroup = lcbParent->KeyValue();
    // During loading the lock turned away the refills of the price editor, so the current row is
    // shown now.
    srcPricesDataChange();
    updateTitle();
    Modified = false;
    ActionListUpdate();
}

// Reads record `id` (nothing for 0) with the price editor locked.
void TfrmEditMaterials::loadRecord(int id)
{
    const BusyCursor busy;
    // Keeps the text and check box handlers from marking the card as modified while the inputs are
    // filled. The old value returns on leaving, also after an exception.
    const QScopedValueRollback loading(m_loading, true);
    const PriceLock lock(*this);
    // The kind is read from cbType before the request, so it must already say goods or group when
    // setid is called. loadGoods may still refine goods to a bundle.
    const bool goods = IsGoods();
    if (!goods) {
        ShowNode(MatCardNode::Images, false);
        ShowNode(MatCardNode::Web, false);
    }
    if (id != 0) {
        if (goods)
            loadGoods(id);
        else
            loadGroup(id);
    }
    // Made after the main data, because loadGoods sets m_storedKind from the record.
    const MatCardLoad load{id, CopyMode, goods, m_storedKind};
    for (const auto &page : m_pages)
        page->Load(load);
    // A new record keeps the rows that GetPrices made from the price types alone.
    if (id != 0)
        loadPriceRules(id, goods);
}

void TfrmEditMaterials::loadGroup(int id)
{
    const auto record = OpenProvider(Connection(), QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), id}});
    if (record->isEmpty())
        return;
    edName->setText(record->fieldByName(u"name")->asString());
    const TField *pid = record->fieldByName(u"pid");
    // A group at the top level has either no pid or its own id there. Group 7 with pid 7 stands at
    // the top; with pid 3 it lies under group 3.
    const bool underAnother = !pid->isNull() && pid->asInteger() != id;
    if (underAnother) {
        lcbGrpParent->SetKeyValue(pid->asInteger());
        m_parentText = lcbGrpParent->text();
    }
    (underAnother ? rbtParent : rbtNoParent)->setChecked(true);
    // Setting the radio button in code does not emit clicked, so the dependent inputs are brought
    // in line by this call. For a top-level group it also empties the parent tree.
    groupParentChange();
    // Held as read and written back by writeGroup; loadGoods and goodsParams do the same for an
    // item.
    m_loadedNds = record->fieldByName(u"nds")->value();
}

void TfrmEditMaterials::loadGoods(int id)
{
    const auto record = OpenProvider(Connection(), QStringLiteral("pMaterials_Get"), {{QStringLiteral("matid"), id}});
    if (record->isEmpty())
        return;
    const auto field = [&record](QStringView name) { return record->fieldByName(name); };
    // Turns a null key into 0, the empty value of the lookups.
    const auto keyOf = [&field](QStringView name) { return field(name)->isNull() ? 0 : field(name)->asInteger(); };
    edName->setText(field(u"name")->asString());
    edArtikul->setText(field(u"artikul")->asString());
    lcbMeasure->SetKeyValue(keyOf(u"mid"));
    edNotes->setPlainText(field(u"notes")->asString());
    lcbParent->SetKeyValue(keyOf(u"grpid"));
    // An item without a group must show an empty text, since ActionListUpdate tests the text to
    // demand a group.
    if (keyOf(u"grpid") == 0)
        lcbParent->clear();
    GrpID = lcbParent->KeyValue();
    lcbWarehouse->SetKeyValue(keyOf(u"wid"));
    // The item's place within its group. writeGoods keeps it, or puts a copy directly behind it.
    m_loadedNum = keyOf(u"num");
    if (!field(u"demandcat")->isNull())
        cbDemandCat->setCurrentIndex(field(u"demandcat")->asInteger());
    lcbCountries->SetKeyValue(0);
    const int typeId = keyOf(u"typeid");
    if (typeId == 0 || typeId == 1)
        cbType->setCurrentIndex(typeId == 1 ? mkBundle : mkGoods);
    // Set again after the combo, whose signal is not emitted when the index stays the same.
    m_storedKind = typeId == 1 ? 1 : 0;
    lcbCountries->SetKeyValue(keyOf(u"cid"));
    cbProducer->setEditText(field(u"producer")->asString());
    edWeight->setValue(field(u"weight")->asFloat());
    edSize->setValue(field(u"msize")->asFloat());
    edBarCode->setText(field(u"barcode")->asString());
    // Set before the minimum reserve: the toggle changes the number of decimals of that input, and
    // the value should meet the final setting.
    chbSerials->setChecked(field(u"serials")->asInteger() == 1);
    edMinReserv->setValue(field(u"minreserv")->asFloat());
    if (!field(u"labeldescr")->isNull())
        edLabelDescr->setText(field(u"labeldescr")->asString());
    const QDateTime now = QDateTime::currentDateTime();
    // A copy is added now, whenever its original was.
    m_dateAdded = field(u"dateadded")->isNull() || CopyMode ? now : field(u"dateadded")->asDateTime();
    m_loadedNds = field(u"nds")->value();
    // A snapshot of the record's own values, taken from its fields rather than from the inputs. An
    // absent demand category is -1 here, because 0 is a real one.
    Proposals = {keyOf(u"cid"),
                 field(u"producer")->asString(),
                 keyOf(u"mid"),
                 keyOf(u"grpid"),
                 keyOf(u"wid"),
                 field(u"demandcat")->isNull() ? -1 : field(u"demandcat")->asInteger(),
                 field(u"msize")->asFloat(),
                 field(u"weight")->asFloat(),
                 field(u"barcode")->asString(),
                 field(u"minreserv")->asFloat()};
}

// Builds the rules in layers. mdPrices already holds the rows of the price types; the rules of the
// item's group go over them, and the record's own rules go last so that they win. A group has no
// middle layer.
void TfrmEditMaterials::loadPriceRules(int id, bool goods)
{
    const QString key = goods ? QStringLiteral("matid") : QStringLiteral("grpid");
    if (goods) {
        const auto fromGroup = OpenProvider(Connection(), QStringLiteral("pMatPrices_GetFromGroup"), {{key, id}});
        MatPriceRules::ApplyGroupRules(*mdPrices, *fromGroup);
    }
    const auto own = OpenProvider(Connection(), goods ? QStringLiteral("pMatPrices_Get") : QStringLiteral("pMatGroupPrices_Get"),
                                  {{key, id}});
    MatPriceRules::ApplyOwnRules(*mdPrices, *own);
    showPriceNodeStates();
}

// The price-type nodes show which types are set on the item and which are off.
void TfrmEditMaterials::showPriceNodeStates()
{
    QTreeWidgetItem *prices = Node(MatCardNode::Prices);
    if (!prices)
        return;
    for (int child = 0; child < prices->childCount(); ++child) {
        QTreeWidgetItem *node = prices->child(child);
        // Both values are looked up by price type, which leaves the current row of mdPrices where
        // it is. A type without a row gives null and counts as 0.
        const QVariant def = mdPrices->lookup(QStringLiteral("PTypeID"), {node->text(ncID).toInt()}, QStringLiteral("Def"));
        const QVariant en = mdPrices->lookup(QStringLiteral("PTypeID"), {node->text(ncID).toInt()}, QStringLiteral("en"));
        if (def.toInt() == 0)
            node->setText(ncThird, QStringLiteral("0"));
        showPriceNodeIcon(node, en.toInt() == 1);
    }
}

void TfrmEditMaterials::showPriceNodeIcon(QTreeWidgetItem *node, bool applies)
{
    node->setIcon(ncCaption, style()->standardIcon(applies ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
}

void TfrmEditMaterials::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // Only the first show finishes the setup. A card that is hidden and shown again keeps its
    // focus and its Modified flag.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    edName->setFocus();
    srcPricesDataChange();
    pageCaptions();
    updateTitle();
    // A disabled kind marks a stored record. cbTypeChange leaves this node alone while the card is
    // hidden, so it is removed here for a stored group.
    if (!IsGoods() && !cbType->isEnabled())
        ShowNode(MatCardNode::Analogues, false);
    // Setting captions and filling inputs before the first show are not changes by the user.
    Modified = false;
    ActionListUpdate();
}

// Prices ------------------------------------------------------------------------

void TfrmEditMaterials::GetPrices()
{
    // The tree is first built in the constructor, before the lists are open; openLists calls this
    // again.
    if (!cdsPriceType->isActive())
        return;
    // Emptying, appending and returning to the first row scroll the table, and each scroll would
    // otherwise refill the editor.
    const PriceLock lock(*this);
    QTreeWidgetItem *prices = Node(MatCardNode::Prices);
    if (prices)
        qDeleteAll(prices->takeChildren());
    mdPrices->emptyDataSet();
    const bool showPrices = Profile().ShowPrices;
    for (cdsPriceType->first(); !cdsPriceType->eof(); cdsPriceType->next()) {
        // A profile that may not see prices gets no nodes, but the rows are appended all the same,
        // since they are what the save writes.
        if (showPrices && prices) {
            QTreeWidgetItem *node = AddNode(prices, cdsPriceType->fieldByName(u"name")->asString(),
                                            cdsPriceType->fieldByName(u"ptypeid")->asInteger(), MatCardPageIndex::tsPrice, 1);
            showPriceNodeIcon(node, true);
        }
        MatPriceRules::AppendPriceType(*mdPrices, *cdsPriceType);
    }
    mdPrices->first();
    if (prices)
        prices->setExpanded(true);
}

// Shows the current price row in the editor, writing nothing back.
void TfrmEditMaterials::srcPricesDataChange()
{
    // A locked table is being changed by code. Whoever holds the lock calls this afterwards if the
    // editor needs the new row.
    if (m_priceLock > 0 || mdPrices->isEmpty())
        return;
    // The calls below go through SetPriceType and chbDefineExtraClick, which also serve the user.
    // With m_priceReady off they enable and disable inputs but write no row.
    const QScopedValueRollback notReady(m_priceReady, false);
    const auto value = [this](QStringView name) { return mdPrices->fieldByName(name); };
    chbDefineExtra->setChecked(value(u"en")->asInteger() == 1);
    // setChecked does not emit clicked, so the handler is called directly to enable the inputs.
    chbDefineExtraClick();
    // The rule is read from two fields. A fixed type holds a price in OnValue. A type over another
    // price type holds a mark-up on pptypeid. For the remaining type, pptypeid decides: 25 without
    // a parent is a mark-up of 25 %, while 10 with parent 3 is a discount of 10 % from price type
    // 3.
    const int extraType = value(u"ExtraType")->asInteger();
    const int parentType = value(u"pptypeid")->asInteger();
    if (extraType == petFixed) {
        edPrice->setValue(value(u"OnValue")->asFloat());
        chbWithNDS->setChecked(value(u"withnds")->asInteger() == 1);
        edKoef->setValue(0);
        rbtPrice->setChecked(true);
        lcbCurrency->SetKeyValue(value(u"CurrID")->asInteger());
        SetPriceType(false);
    } else {
        if (extraType == petOverPriceType) {
            edKoef->setValue(value(u"OnValue")->asFloat());
            edDisc->setValue(0);
            rbtExtra->setChecked(true);
            cbExtra->setCurrentIndex(1);
            lcbPTExtra->SetKeyValue(parentType);
        } else if (parentType == 0) {
            edKoef->setValue(value(u"OnValue")->asFloat());
            cbExtra->setCurrentIndex(0);
            rbtExtra->setChecked(true);
        } else {
            edDisc->setValue(value(u"OnValue")->asFloat());
            edKoef->setValue(0);
            rbtDisc->setChecked(true);
            lcbPriceTypes->SetKeyValue(parentType);
        }
        lcbPTExtra->setVisible(cbExtra->currentIndex() == 1);
        edPrice->setValue(0);
        // The radio buttons must be set before SetPriceType, which derives the enabled inputs from
        // them.
        rbtKoef->setChecked(true);
        SetPriceType(true);
    }
    // Comes last because the calls above have already written "defined here" into the note,
    // whatever the source of the rule is.
    showPriceSource();
}

void TfrmEditMaterials::showPriceSource()
{
    static const char *const SourceKeys[] = {"ExtraFromRef", "ExtraFromGrp", "ExtraFromHere"};
    const bool applies = mdPrices->fieldByName(u"en")->asInteger() == 1;
    // Src indexes the three texts: 0 for the price type, 1 for the group and 2 for the record
    // itself. The clamp keeps another value from reading past the array.
    const int source = std::clamp(mdPrices->fieldByName(u"Src")->asInteger(), 0, 2);
    lPriceNotes->setText(QStringLiteral("* ")
                         + text(applies ? QString::fromLatin1(SourceKeys[source]) : QStringLiteral("ExtraDisabled")));
}

// Serves the user's edits and srcPricesDataChange alike: it first sets which inputs are enabled,
// then writes the row if the editor is ready. A rule that is switched off, or a locked table, ends
// it at once.
void TfrmEditMaterials::SetPriceType(bool computed)
{
    if (!chbDefineExtra->isChecked() || m_priceLock > 0)
        return;
    // Posting the row may signal a change; without the lock that would lead back into the editor
    // while it is being read.
    const PriceLock lock(*this);
    enablePriceEditor(computed);
    lPriceNotes->setText(QStringLiteral("* ") + text(QStringLiteral("ExtraFromHere")));
    if (mdPrices->isEmpty() || !m_priceReady)
        return;
    writePriceRow(computed);
    DataModified();
}

// An input is enabled when each choice above it allows it. With a fixed price both computed
// choices are off, and so are their inputs. With a computed price and rbtDisc checked, the
// discount inputs are on, while the mark-up and price inputs are off.
void TfrmEditMaterials::enablePriceEditor(bool computed)
{
    rbtExtra->setEnabled(computed && CanModify);
    rbtDisc->setEnabled(computed && CanModify);
    const bool extra = rbtExtra->isChecked() && rbtExtra->isEnabled();
    for (QWidget *input : std::initializer_list<QWidget *>{cbExtra, lcbPTExtra, edKoef})
        input->setEnabled(extra);
    const bool discount = rbtDisc->isChecked() && rbtDisc->isEnabled();
    for (QWidget *input : std::initializer_list<QWidget *>{lDiscText, lcbPriceTypes, edDisc})
        input->setEnabled(discount);
    for (QWidget *input : std::initializer_list<QWidget *>{edPrice, lPrice, chbWithNDS, lcbCurrency})
        input->setEnabled(!computed && CanModify);
}

// The reverse of srcPricesDataChange: it reads the editor into the current row. The two must agree
// on how a rule is encoded, or a rule would come back as another kind.
void TfrmEditMaterials::writePriceRow(bool computed)
{
    const auto value = [this](QStringView name) { return mdPrices->fieldByName(name); };
    mdPrices->edit();
    // The rule now belongs to this record and is no longer inherited.
    value(u"Def")->setAsInteger(0);
    if (!computed) {
        value(u"OnValue")->setAsFloat(edPrice->Value());
        value(u"ExtraType")->setAsInteger(petFixed);
        value(u"CurrID")->setAsInteger(lcbCurrency->KeyValue());
        value(u"CurrName")->setAsString(lcbCurrency->currentText());
        value(u"withnds")->setAsInteger(chbWithNDS->isChecked() ? 1 : 0);
        // A fixed price has no base. Clearing the field drops the one left by an earlier discount
        // or mark-up.
        value(u"pptypeid")->setValue(QVariant());
    } else if (rbtExtra->isChecked()) {
        value(u"OnValue")->setAsFloat(edKoef->Value());
        const bool overType = cbExtra->currentIndex() == 1;
        value(u"ExtraType")->setAsInteger(overType ? petOverPriceType : petPercent);
        value(u"pptypeid")->setValue(overType ? QVariant(chosenBase(lcbPTExtra)) : QVariant());
    } else {
        // A discount is stored as a positive percentage; only the filled pptypeid tells it from a
        // mark-up on the same extra type.
        value(u"OnValue")->setAsFloat(edDisc->Value());
        value(u"ExtraType")->setAsInteger(petPercent);
        value(u"pptypeid")->setAsInteger(chosenBase(lcbPriceTypes));
    }
    mdPrices->post();
}

// The price type a rule is computed from; -1 while none is chosen, so that
// the rule is not stored as a mark-up over the base price.
int TfrmEditMaterials::chosenBase(const TdnDBLookupCombo *priceTypes)
{
    return priceTypes->KeyValue() > 0 ? priceTypes->KeyValue() : -1;
}

// Runs on the user's click and whenever a row is shown. Switching a rule on hands over to
// SetPriceType for the inputs; switching it off disables them all but leaves the stored values in
// the row.
void TfrmEditMaterials::chbDefineExtraClick()
{
    const bool applies = chbDefineExtra->isChecked();
    QTreeWidgetItem *node = tvMain->currentItem();
    // The current node changes its icon only if it is a price type. From the grid page the same
    // row may be shown with another node selected.
    const bool priceNode = node && node->parent() && node->parent() == Node(MatCardNode::Prices);
    if (applies) {
        rbtKoef->setEnabled(CanModify);
        rbtPrice->setEnabled(CanModify);
        lPriceNotes->setText(QStringLiteral("* ") + text(QStringLiteral("ExtraFromHere")));
        SetPriceType(rbtKoef->isChecked());
    } else {
        lPriceNotes->setText(QStringLiteral("* ") + text(QStringLiteral("ExtraDisabled")));
        for (QWidget *input : std::initializer_list<QWidget *>{rbtKoef, rbtPrice, rbtExtra, rbtDisc, cbExtra, lcbPTExtra,
                                                               edKoef, lDiscText, lcbPriceTypes, edDisc, edPrice, lPrice,
                                                               chbWithNDS, lcbCurrency})
            input->setEnabled(false);
    }
    if (priceNode) {
        showPriceNodeIcon(node, applies);
        node->setText(ncThird, applies ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // Writes only for a real click: m_priceReady is off while a row is being shown. SetPriceType
    // has released its own lock by now, so the counter is back at 0.
    if (m_priceReady && m_priceLock == 0 && !mdPrices->isEmpty()) {
        const PriceLock lock(*this);
        mdPrices->edit();
        mdPrices->fieldByName(u"Def")->setAsInteger(0);
        mdPrices->fieldByName(u"en")->setAsInteger(applies ? 1 : 0);
        mdPrices->post();
        DataModified();
    }
}

// The grid's text of a rule's value.
QString TfrmEditMaterials::priceRuleText(int row) const
{
    // Points the field reads at the row being painted, without moving the current one.
    const TDataSet::RowReader reader(*mdPrices, row);
    const auto value = [this](QStringView name) { return mdPrices->fieldByName(name); };
    const QString number = QString::number(value(u"OnValue")->asFloat(), 'f', 2);
    const QString notAllowed = GetLangText(CommonTexts, QStringLiteral("NA"));
    const bool showPrices = Profile().ShowPrices;
    switch (value(u"ExtraType")->asInteger()) {
    case petFixed:
        return number + QStringLiteral(" (") + text(QStringLiteral("FixPrice")) + u')';
    case petOverPriceType: {
        if (!showPrices)
            return notAllowed;
        // The base may not be in the list, for example while none is chosen and the key is -1. The
        // name is then shown as question marks.
        const QVariant name =
            cdsPriceTypes->lookup(QStringLiteral("ptypeid"), {value(u"pptypeid")->asInteger()}, QStringLiteral("name"));
        return number + QStringLiteral("% ") + text(QStringLiteral("ExtraPT")) + u' '
               + (name.isNull() ? QStringLiteral("???") : name.toString());
    }
    default:
        return showPrices ? number + QStringLiteral("% ") + text(QStringLiteral("ExtraIn")) : notAllowed;
    }
}

// Refuses a save with a rule whose base is not chosen, and then one whose price types depend on
// each other in a circle. Both searches answer an empty text when nothing is wrong; otherwise the
// text names the culprit for the message.
bool TfrmEditMaterials::CheckPrices()
{
    const QString unchosen = MatPriceRules::FindMissingBase(*mdPrices);
    if (!unchosen.isEmpty()) {
        ShowMessageDlg(GetLangText(QStringLiteral("fmPriceTypes"), QStringLiteral("NoParentType")) + QStringLiteral(" (")
                           + unchosen + u')',
                       mdkError, mdbOk);
        return false;
    }
    const QString cycle = MatPriceRules::FindCycle(*mdPrices);
    if (cycle.isEmpty())
        return true;
    ShowMessageDlg(text(QStringLiteral("WrongPType")).arg(cycle), mdkError, mdbOk);
    return false;
}

// Main page -----------------------------------------------------------------------

void TfrmEditMaterials::wireMainPage()
{
    // textEdited is emitted for typing but not for setText, so loading does not mark the card. The
    // casts give the number inputs the common type the loop needs.
    for (QLineEdit *edit : {edName, edArtikul, edBarCode, edLabelDescr, static_cast<QLineEdit *>(edWeight),
                            static_cast<QLineEdit *>(edSize), static_cast<QLineEdit *>(edMinReserv)})
        connect(edit, &QLineEdit::textEdited, this, &TfrmEditMaterials::DataModified);
    // This one uses textChanged, because the title must follow changes made by code too, such as
    // the copied article. Hence the check of m_loading.
    connect(edName, &QLineEdit::textChanged, this, [this] {
        updateTitle();
        if (!m_loading)
            DataModified();
    });
    // A group picked in the popup changes only the text; loading changes it too.
    for (TdnPopupTreeEdit *tree : {lcbParent, lcbGrpParent})
        connect(tree, &TdnPopupTreeEdit::textChanged, this, [this] {
            if (!m_loading)
                DataModified();
        });
    // activated is emitted when the user picks an item, not when code sets the key.
    for (TdnDBLookupCombo *lookup : {lcbMeasure, lcbWarehouse, lcbCountries})
        connect(lookup, &QComboBox::activated, this, &TfrmEditMaterials::DataModified);
    connect(lcbMeasure, &TdnDBLookupCombo::OnChange, this, &TfrmEditMaterials::measureChange);
    // The text also changes when code loads or refills the combo. The focus serves as the sign
    // that the user is typing.
    connect(cbProducer, &QComboBox::editTextChanged, this, [this] {
        if (cbProducer->hasFocus())
            DataModified();
    });
    connect(cbDemandCat, &QComboBox::activated, this, &TfrmEditMaterials::DataModified);
    // The two signals of cbType do different work: activated marks a choice of the user as a
    // change, while currentIndexChanged also follows code and adapts the card.
    connect(cbType, &QComboBox::activated, this, &TfrmEditMaterials::DataModified);
    connect(cbType, &QComboBox::currentIndexChanged, this, &TfrmEditMaterials::cbTypeChange);
    connect(chbSerials, &QCheckBox::toggled, this, [this](bool serials) {
        // Goods kept by serial number are reserved in whole units.
        edMinReserv->setDecimalPlaces(serials ? 0 : 3);
        if (!m_loading)
            DataModified();
    });
    connect(edNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (edNotes->hasFocus())
            DataModified();
    });
    connect(rbtParent, &QRadioButton::clicked, this, &TfrmEditMaterials::rbtParentClick);
    connect(rbtNoParent, &QRadioButton::clicked, this, &TfrmEditMaterials::rbtParentClick);
    connect(btnCopyName, &QToolButton::clicked, this, &TfrmEditMaterials::btnCopyNameClick);
    connect(btnCopyArtikul, &QToolButton::clicked, this, &TfrmEditMaterials::btnCopyArtikulClick);
    connect(btnMeasure, &QToolButton::clicked, this, [this] { pickFrom(btnMeasure); });
    connect(btnWarehouse, &QToolButton::clicked, this, [this] { pickFrom(btnWarehouse); });
    connect(btnGrp, &QToolButton::clicked, this, [this] { pickFrom(btnGrp); });
    connect(btnGrpParent, &QToolButton::clicked, this, [this] { pickFrom(btnGrpParent); });
    connect(btnCountry, &QToolButton::clicked, this, [this] { pickFrom(btnCountry); });
    // Entering an input records the reference button beside it for Ctrl+Ins.
    for (QWidget *input : std::initializer_list<QWidget *>{lcbMeasure, lcbWarehouse, lcbParent, lcbGrpParent, lcbCountries})
        input->installEventFilter(this);
    edNotes->installEventFilter(this);
    cbProducer->installEventFilter(this);
    // The editor inside the combo is watched as well, since clicks and keys go to it rather than
    // to the combo.
    cbProducer->lineEdit()->installEventFilter(this);
    // Gives the parent inputs their first state, as no click has happened yet.
    rbtGroupParentEnabling();
}

bool TfrmEditMaterials::eventFilter(QObject *watched, QEvent *event)
{
    // Whichever comes first, focus, click or key, makes the producer list available; GetProducers
    // itself sees to it that it is read once.
    const bool reachesProducer = event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress
                                 || event->type() == QEvent::KeyPress;
    if (reachesProducer && (watched == cbProducer || watched == cbProducer->lineEdit()))
        GetProducers();
    // Ctrl+Ins in an input with a reference button opens its list rather
    // than copying, which the line edits would take the key for.
    if (event->type() == QEvent::ShortcutOverride && refButtonOf(watched)
        && static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Insert)) {
        // The ignored event lets the key go on as the shortcut of aMIns, and returning true keeps
        // it from the input, which would accept it for copying.
        event->ignore();
        return true;
    }
    // The base watches every object of the program: only the inputs with a
    // reference button record it.
    QToolButton *button = refButtonOf(watched);
    if (button && event->type() == QEvent::FocusIn)
        m_refButton = button;
    else if (button && event->type() == QEvent::FocusOut && m_refButton == button)
        m_refButton = nullptr;
    else if (event->type() == QEvent::KeyPress && (watched == edNotes || watched == grdPrices)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool up = key->key() == Qt::Key_Up;
        // Ctrl+Up moves to the node above from the notes and from the grid, and Ctrl+Down to the
        // node below from the grid. In the notes Ctrl+Down goes to the next control instead, which
        // the following check handles.
        if (key->modifiers() == Qt::ControlModifier && (up || (key->key() == Qt::Key_Down && watched == grdPrices))) {
            focusNeighbourNode(!up);
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Down) {
            focusNextControl(edNotes);
            return true;
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

QToolButton *TfrmEditMaterials::refButtonOf(QObject *input) const
{
    // Both group trees answer with btnGrp. This is enough for Ctrl+Ins, as pickFrom treats the two
    // group buttons alike.
    if (input == lcbMeasure)
        return btnMeasure;
    if (input == lcbWarehouse)
        return btnWarehouse;
    if (input == lcbParent || input == lcbGrpParent)
        return btnGrp;
    if (input == lcbCountries)
        return btnCountry;
    return nullptr;
}

// The action takes Ctrl+Ins away from the editors, where it means copy. Outside the inputs with a
// reference button the copy is therefore made here by hand.
void TfrmEditMaterials::aMInsExecute()
{
    if (m_refButton) {
        pickFrom(m_refButton);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        edit->copy();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
        memo->copy();
}

// Opens the list of the reference button `button` in a pick window; the
// window answers with WMRefresh.
void TfrmEditMaterials::pickFrom(QToolButton *button)
{
    // The country is the starting choice, and the other buttons replace it. The current key goes
    // along to the list window.
    RefList list = CountryList;
    int current = lcbCountries->KeyValue();
    if (button == btnMeasure) {
        list = MeasureList;
        current = lcbMeasure->KeyValue();
    } else if (button == btnWarehouse) {
        list = WarehouseList;
        current = lcbWarehouse->KeyValue();
    } else if (button == btnGrp || button == btnGrpParent) {
        list = GroupList;
        current = lcbParent->KeyValue();
    }
    // This runs from a signal handler, and Qt does not support exceptions passing through signal
    // delivery. A failure to open the window becomes a message.
    try {
        ShowModalRef(this, list.frameKind, list.viewType, QString::fromLatin1(list.className), OnDate, current, 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// Takes the row picked in a reference window. The list is reread before the key is set, because
// the row may have been added in that window and the lookup could not show it yet.
void TfrmEditMaterials::WMRefresh(int id, int frameKind)
{
    const auto reread = [id](TDataSet *list, const QString &key) { DSRefresh(list, key, id, false, true); };
    switch (frameKind) {
    case WarehouseList.frameKind:
        reread(cdsWarehouse, QStringLiteral("wid"));
        lcbWarehouse->SetKeyValue(id);
        break;
    case MeasureList.frameKind:
        reread(cdsMeasures, QStringLiteral("mid"));
        lcbMeasure->SetKeyValue(id);
        break;
    case GroupList.frameKind:
        reread(cdsParent, QStringLiteral("grpid"));
        // Both trees follow the pick, whichever of them is visible for the current kind.
        lcbParent->SetKeyValue(id);
        lcbGrpParent->SetKeyValue(id);
        break;
    case CountryList.frameKind:
        reread(cdsCountries, QStringLiteral("cid"));
        lcbCountries->SetKeyValue(id);
        break;
    default:
        // An unknown kind is offered to the pages in order, and the first that accepts it ends the
        // search. The return skips DataModified, so marking the change is up to that page.
        for (const auto &page : m_pages) {
            if (page->PickAnswered(id, frameKind))
                return;
        }
        return;
    }
    DataModified();
}

void TfrmEditMaterials::btnCopyNameClick()
{
    const QString name = edName->text().trimmed();
    if (name.isEmpty())
        return;
    // Takes at most the first 64 characters. setText does not emit textEdited, hence the explicit
    // DataModified.
    edArtikul->setText(name.left(64));
    DataModified();
}

void TfrmEditMaterials::btnCopyArtikulClick()
{
    // Equal texts are left alone, so a name that is just the article does not get it twice.
    // Otherwise "Bolt" with article "M8" becomes "Bolt M8".
    if (edName->text() == edArtikul->text())
        return;
    edName->setText(edName->text() + u' ' + edArtikul->text());
    DataModified();
}

void TfrmEditMaterials::measureChange()
{
    lMinReservMsr->setText(lcbMeasure->currentText());
    ActionListUpdate();
}

// Reached by clicks only. Loading calls groupParentChange directly and so does not mark the card.
void TfrmEditMaterials::rbtParentClick()
{
    DataModified();
    groupParentChange();
}

// Lets the user switch between "no parent" and "under a group" without losing the group: its text
// is kept in m_parentText when the tree is emptied and put back when the choice returns.
void TfrmEditMaterials::groupParentChange()
{
    rbtGroupParentEnabling();
    if (rbtParent->isChecked()) {
        if (lcbGrpParent->text().isEmpty() && !m_parentText.isEmpty())
            lcbGrpParent->setText(m_parentText);
    } else {
        if (!lcbGrpParent->text().isEmpty())
            m_parentText = lcbGrpParent->text();
        // Emptying the tree is a consequence of the choice, not a change of its own, so its signal
        // is held back.
        const QSignalBlocker quiet(lcbGrpParent);
        lcbGrpParent->clear();
    }
}

void TfrmEditMaterials::rbtGroupParentEnabling()
{
    const bool underAnother = rbtParent->isChecked() && CanModify;
    lGrpParent->setEnabled(underAnother);
    lcbGrpParent->setEnabled(underAnother);
    btnGrpParent->setEnabled(underAnother && cbType->isEnabled());
}

// The parent a group is saved with: its own id at the top level.
int TfrmEditMaterials::parentOfGroup(int id) const
{
    return rbtParent->isChecked() && !lcbGrpParent->text().isEmpty() ? lcbGrpParent->KeyValue() : id;
}

void TfrmEditMaterials::openItemDialog(const QString &className)
{
    // Movements and reservations exist for a stored item only; a new record has no id to ask with.
    if (ID == 0 || !IsGoods())
        return;
    ShowModalByClass(*this, dialogClassOf(className), QStringLiteral("fmWMat"), ID, 0, 0);
}

// Actions and modes ---------------------------------------------------------------

void TfrmEditMaterials::ActionListUpdate()
{
    const bool modifiable = CanModify;
    const QString measure = lcbMeasure->currentText();
    bool ok;
    if (IsGoods()) {
        // Editing several items waives the required fields, since empty inputs are normal there.
        const bool complete = (!edName->text().trimmed().isEmpty() && !edArtikul->text().trimmed().isEmpty()
                               && !measure.isEmpty() && !lcbParent->text().trimmed().isEmpty())
                              || IsMultiEdit();
        const bool hasCurrency = !lcbCurrency->currentText().isEmpty();
        // A new item with a blank article is incomplete: OK stays off and the article is marked as
        // missing. Once it is filled, OK also needs a currency and a change.
        ok = (complete && hasCurrency && (Modified || !modifiable)) || !modifiable;
        // The currency sits on the prices page: the reason names the page too.
        ShowOKBlock(modifiable && !hasCurrency
                        ? MissingField(lcbCurrency, GetLangText(DefaultSection, QStringLiteral("PageCena")) + QStringLiteral(": ")
                                                        + GetLangText(DefaultSection, QStringLiteral("Currency")))
                        : OKBlock{});
        showMissing(edName, edName->text().trimmed().isEmpty());
        showMissing(edArtikul, edArtikul->text().trimmed().isEmpty());
        showMissing(lcbMeasure, measure.isEmpty());
        showMissing(lcbParent, lcbParent->text().trimmed().isEmpty());
    } else {
        ok = (!edName->text().trimmed().isEmpty() && Modified) || !modifiable;
        ShowOKBlock({});
        showMissing(edName, edName->text().trimmed().isEmpty());
    }
    aOK->setEnabled(ok);
    // Apply is stricter than OK: it also needs an actual change and the right to modify.
    aApply->setEnabled(ok && Modified && modifiable);
    aMatMove->setEnabled(ID != 0 && IsGoods());
    aMatRsv->setEnabled(ID != 0 && IsGoods());
}

void TfrmEditMaterials::SetCanModify(bool value)
{
    CanModify = value;
    for (QWidget *input : std::initializer_list<QWidget *>{
             btnCopyName, btnCopyArtikul, cbDemandCat, cbProducer, cbType, chbDefineExtra, chbSerials, chbWithNDS,
             edArtikul, edBarCode, cbExtra, edMinReserv, edName, edNotes, edPrice, edSize, edWeight, lcbCountries,
             lcbCurrency, lcbGrpParent, lcbMeasure, lcbParent, lcbWarehouse, lGrpParent, rbtKoef, rbtPrice, rbtParent,
             rbtNoParent, btnMeasure, btnWarehouse, btnGrp, btnGrpParent, btnCountry, edKoef, edDisc, rbtExtra, rbtDisc,
             lcbPTExtra, lcbPriceTypes})
        input->setEnabled(value);
    aMIns->setEnabled(value);
    btnApply->setVisible(value);
    btnCancel->setVisible(value);
    for (const auto &page : m_pages)
        page->SetCanModify(value);
    Modified = true;
    ActionListUpdate();
}

// An empty list means ordinary editing of one record, and the pages are not told.
void TfrmEditMaterials::SetIDs(const QString &ids)
{
    TBaseDlg::SetIDs(ids);
    if (ids.isEmpty())
        return;
    for (const auto &page : m_pages)
        page->IDsSet(ids);
    ActionListUpdate();
}

// Uses the signals that only the user's action emits: clicked, activated and textEdited.
// srcPricesDataChange can therefore fill the same widgets without setting off a write for each of
// them.
void TfrmEditMaterials::wirePricePages()
{
    // Joins the grid, the tree and the editor: whoever moves the current row of mdPrices, the
    // editor follows.
    connect(mdPrices, &TDataSet::afterScroll, this, &TfrmEditMaterials::srcPricesDataChange);
    connect(chbDefineExtra, &QCheckBox::clicked, this, &TfrmEditMaterials::chbDefineExtraClick);
    connect(rbtKoef, &QRadioButton::clicked, this, [this] { SetPriceType(true); });
    connect(rbtPrice, &QRadioButton::clicked, this, [this] { SetPriceType(false); });
    connect(lcbCurrency, &QComboBox::activated, this, [this] { SetPriceType(false); });
    connect(chbWithNDS, &QCheckBox::clicked, this, [this] { SetPriceType(false); });
    connect(edPrice, &QLineEdit::textEdited, this, [this] { SetPriceType(false); });
    for (QRadioButton *choice : {rbtExtra, rbtDisc})
        connect(choice, &QRadioButton::clicked, this, [this] { SetPriceType(true); });
    for (TdnDBLookupCombo *priceType : {lcbPTExtra, lcbPriceTypes})
        connect(priceType, &QComboBox::activated, this, [this] { SetPriceType(true); });
    for (TdnCalcEdit *percent : {edKoef, edDisc})
        connect(percent, &QLineEdit::textEdited, this, [this] { SetPriceType(true); });
    connect(cbExtra, &QComboBox::activated, this, [this] {
        lcbPTExtra->setVisible(cbExtra->currentIndex() == 1);
        DataModified();
        SetPriceType(true);
    });
    // Opens the price type of the clicked row by selecting its node, which switches the page and
    // the editor. Without the right to see prices there are no such nodes.
    connect(grdPrices, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Profile().ShowPrices || mdPrices->isEmpty() || !Node(MatCardNode::Prices))
            return;
        const int ptypeid = mdPrices->fieldByName(u"PTypeID")->asInteger();
        QTreeWidgetItem *prices = Node(MatCardNode::Prices);
        for (int child = 0; child < prices->childCount(); ++child) {
            if (prices->child(child)->text(ncID).toInt() == ptypeid)
                tvMain->setCurrentItem(prices->child(child));
        }
    });
    grdPrices->installEventFilter(this);
}

// Saving ---------------------------------------------------------------------------

bool TfrmEditMaterials::FormCloseQuery(int &modalResult)
{
    // Only OK and Yes save, and only on a card that may be modified.
    const bool saving = CanModify && (modalResult == mrOk || modalResult == mrYes);
    // The card closes without asking the base, after the pages have been told to drop their
    // pending work.
    if (!saving) {
        for (const auto &page : m_pages)
            page->Cancelled();
        return true;
    }
    // The three steps are the stages reported for an item: the main data, the web data and the
    // finish. The pages add their own, so a new SaveProgress call needs a matching step here.
    int steps = 3;
    for (const auto &page : m_pages)
        steps += page->SaveSteps();
    // The bar counts the stages of the save.
    m_saveProgress.emplace(QStringLiteral("Saving"), steps);
    // Removes the bar on each way out, also when the save fails or throws. After a successful save
    // afterSave has already removed it, and a second reset does no harm.
    const auto ended = qScopeGuard([this] { m_saveProgress.reset(); });
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    ActionListUpdate();
    return closes;
}

// Goes from the local checks to the one that asks the server and perhaps the user. The first
// refusal ends it, so at most one of them reports. Groups and several items have no article to
// compare.
bool TfrmEditMaterials::CheckInput()
{
    if (!CheckPrices())
        return false;
    for (const auto &page : m_pages) {
        if (!page->Check())
            return false;
    }
    return !IsGoods() || IsMultiEdit() || articleAccepted();
}

// Another goods item with the same article is a question, not an error.
bool TfrmEditMaterials::articleAccepted()
{
    // A new item or a copy has ID 0 and is compared with all items. A stored one passes its id to
    // the other request, so that it is not reported as its own double.
    const auto others = ID == 0 ? OpenProvider(Connection(), QStringLiteral("pMaterials_CheckArtikul"),
                                               {{QStringLiteral("artikul"), edArtikul->text()}})
                                : OpenProvider(Connection(), QStringLiteral("pMaterials_CheckArtikulEx"),
                                               {{QStringLiteral("artikul"), edArtikul->text()}, {QStringLiteral("matid"), ID}});
    if (others->isEmpty())
        return true;
    return ShowMessageDlg(text(QStringLiteral("CheckArtikul")).arg(others->field(0)->asString()), mdkConfirmation,
                          mdbYes | mdbNo)
           == mrYes;
}

// Items and groups take their ids from different tables, and the kind may change until the first
// save. The table and key are therefore set right before the base draws the id.
int TfrmEditMaterials::TakeNewID()
{
    KeyTable = IsGoods() ? QStringLiteral("materials") : QStringLiteral("matgroup");
    KeyField = IsGoods() ? QStringLiteral("matid") : QStringLiteral("grpid");
    return TBaseDlg::TakeNewID();
}

// Writes the record first and then what hangs on its id: the price rules and the pages' rules. It
// leaves RefreshCode and m_savingNew for the steps after the save.
void TfrmEditMaterials::WriteRecord(int id, bool isNew)
{
    const MatCardSave save{id, isNew, CopyMode, IsGoods(), m_storedKind};
    SaveProgress(QStringLiteral("Saving main data"));
    if (IsMultiEdit()) {
        // One page handles the change of several items; the first that reports having done so ends
        // the loop, and the single-record writes are skipped.
        for (const auto &page : m_pages) {
            if (page->SaveSeveral(save))
                break;
        }
        RefreshCode = 0;
    } else {
        if (save.isGoods)
            writeGoods(save);
        else
            writeGroup(save);
        MatPriceRules::Save(Connection(), save.isGoods, save.isNew, id, *mdPrices);
        for (const auto &page : m_pages)
            page->SaveRules(save);
        // For an item the code is its group's id plus 10, so group 7 gives 17; for a group it is
        // -1.
        RefreshCode = save.isGoods ? lcbParent->KeyValue() + 10 : -1;
    }
    SaveProgress(QStringLiteral("Finishing"));
    m_savingNew = isNew;
}

// Decides the item's place in its group, writes the main record and then lets the pages save their
// data, which needs the record to exist.
void TfrmEditMaterials::writeGoods(const MatCardSave &save)
{
    const int group = lcbParent->KeyValue();
    // A new item, or one moved to another group, goes to the end; a stored one that stays keeps
    // its number. With a highest number of 12 in the group, the new item gets 13.
    const bool movesToEnd = save.isNew || group != m_loadedGroup;
    const int position = movesToEnd ? maxNumIn(group) + 1 : m_loadedNum;
    // A copy goes directly behind its original instead. If the original has number 5, the numbers
    // are shifted from 6 on before the copy is written as 6.
    if (save.isCopy) {
        ExecuteProvider(Connection(), QStringLiteral("pMaterials_UpdNumUp"),
                        {{QStringLiteral("num"), m_loadedNum + 1}, {QStringLiteral("grpid"), group}});
    }
    ProviderParams params = goodsParams(save.id, save.isCopy ? m_loadedNum + 1 : position);
    // The pages see the parameters before they are sent and can put in their own values.
    for (const auto &page : m_pages)
        page->RecordParams(params);
    ExecuteProvider(Connection(), save.isNew ? QStringLiteral("pMaterials_Ins") : QStringLiteral("pMaterials_Upd"), params);
    m_savedNum = save.isCopy ? m_loadedNum + 1 : position;
    SaveProgress(QStringLiteral("Saving Main Web data"));
    for (const auto &page : m_pages)
        page->SaveItemData(save);
}

// An empty answer counts as 0, so the first item of a group gets number 1.
int TfrmEditMaterials::maxNumIn(int group)
{
    const auto highest = OpenProvider(Connection(), QStringLiteral("pMaterials_MaxNum"), {{QStringLiteral("grpid"), group}});
    return highest->isEmpty() ? 0 : highest->field(0)->asInteger();
}

ProviderParams TfrmEditMaterials::goodsParams(int id, int position) const
{
    const auto shows = [](const QComboBox *combo) { return !combo->currentText().isEmpty(); };
    // An unchosen country, warehouse or demand category is sent as a typed null rather than 0,
    // which would name a row that does not exist or a real category. The date added is kept from
    // the record, while the date modified is the moment of the save.
    return {{QStringLiteral("matid"), id},
            {QStringLiteral("mid"), lcbMeasure->KeyValue()},
            {QStringLiteral("name"), edName->text()},
            {QStringLiteral("notes"), edNotes->toPlainText()},
            {QStringLiteral("artikul"), edArtikul->text()},
            {QStringLiteral("def"), 0},
            {QStringLiteral("deleted"), 0},
            {QStringLiteral("weight"), edWeight->Value()},
            {QStringLiteral("msize"), edSize->Value()},
            {QStringLiteral("serials"), chbSerials->isChecked() ? 1 : 0},
            {QStringLiteral("nds"), m_loadedNds.isNull() ? QVariant(QMetaType::fromType<double>()) : m_loadedNds},
            {QStringLiteral("producer"), cbProducer->currentText()},
            {QStringLiteral("barcode"), edBarCode->text()},
            {QStringLiteral("minreserv"), edMinReserv->Value()},
            {QStringLiteral("demandcat"), shows(cbDemandCat) ? QVariant(cbDemandCat->currentIndex()) : noInteger()},
            {QStringLiteral("cid"), keyOrNull(lcbCountries->KeyValue(), !lcbCountries->currentText().trimmed().isEmpty())},
            {QStringLiteral("num"), position},
            {QStringLiteral("wid"), keyOrNull(lcbWarehouse->KeyValue(), shows(lcbWarehouse))},
            {QStringLiteral("grpid"), lcbParent->KeyValue()},
            {QStringLiteral("typeid"), m_storedKind},
            {QStringLiteral("labeldescr"), edLabelDescr->text()},
            {QStringLiteral("dateadded"), m_dateAdded.isValid() ? m_dateAdded : QDateTime::currentDateTime()},
            {QStringLiteral("datemodified"), QDateTime::currentDateTime()},
            {QStringLiteral("cf1"), noInteger()},
            {QStringLiteral("cf2"), noInteger()},
            {QStringLiteral("cf3"), noInteger()},
            {QStringLiteral("cf4"), noInteger()},
            {QStringLiteral("cf5"), noInteger()}};
}

void TfrmEditMaterials::writeGroup(const MatCardSave &save)
{
    // A top-level group is written with its own id as pid, which is the form loadGroup recognises.
    ProviderParams params{{QStringLiteral("grpid"), save.id},
                          {QStringLiteral("pid"), parentOfGroup(save.id)},
                          {QStringLiteral("name"), edName->text()},
                          {QStringLiteral("nds"), m_loadedNds.isNull() ? QVariant(QMetaType::fromType<double>()) : m_loadedNds}};
    for (const auto &page : m_pages)
        page->RecordParams(params);
    ExecuteProvider(Connection(), save.isNew ? QStringLiteral("pMatGroup_Ins") : QStringLiteral("pMatGroup_Upd"), params);
}

void TfrmEditMaterials::afterSave(int id)
{
    // The save is over, so the bar goes before the pages and the shell do their refreshing.
    m_saveProgress.reset();
    for (const auto &page : m_pages)
        page->Saved(id);
    if (IsGoods()) {
        // The saved group is the new point of comparison: a further save on the open card must not
        // take the item for moved again.
        m_loadedGroup = lcbParent->KeyValue();
        // The next copy goes after this one; a stored item keeps its new place.
        if (CopyMode || !m_savingNew)
            m_loadedNum = m_savedNum;
    } else {
        // Passes on the same parent that was written, so a top-level group reports its own id.
        emit GroupSaved(id, parentOfGroup(id));
        clientShell().ExecRefresh(QStringLiteral("WH"), 0, 0);
    }
}

// Prepares the card for the next new record. The measure, the warehouse and the group keep their
// values, as neighbouring items often share them; what identifies a single item is emptied.
void TfrmEditMaterials::ClearInputs()
{
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
    // When copying, the inputs stay filled, so the next copy starts from the same data.
    if (CopyMode)
        return;
    for (QLineEdit *edit : {edName, edArtikul, edBarCode})
        edit->clear();
    edNotes->clear();
    cbProducer->setEditText(QString());
    edWeight->setValue(0);
    edSize->setValue(0);
    lcbCountries->SetKeyValue(0);
    cbDemandCat->setCurrentIndex(-1);
    edMinReserv->setValue(0);
    for (const auto &page : m_pages)
        page->Clear();
    // Starts the rules again from the price types, which drops those entered for the previous
    // item. It works under the lock, so the editor has to be filled by the call after it.
    GetPrices();
    srcPricesDataChange();
    edName->setFocus();
    if (IsGoods())
        DSRefresh(cdsParent, QStringLiteral("grpid"), 0, false, true);
}
