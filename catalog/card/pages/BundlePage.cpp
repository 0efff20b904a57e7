/*
 * Shows a bundle's components as a tree with a goods root and a services root, where rows can be
 * added, deleted, dragged and given quantities. The BundleComposition holds the data; the tree is
 * a view that showComposition rebuilds from it, each row carrying its component's index. A pick, a
 * confirmed deletion or an accepted drop changes the composition first, then rebuilds the tree and
 * emits modified. A quantity edit goes from the cell straight into the composition. load fills the
 * composition from provider rows, and save replaces the stored rows with it.
 */
#include "catalog/card/pages/BundlePage.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/search/fmTreeSelector.h"

#include <QDoubleSpinBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The order must match the header labels in SetCaptions and the text list each row is made from in
// showComposition.
enum Column { ColName, ColModel, ColQuantity, ColMeasure };
// Holds a row's index in the composition, or -1 on a kind's root. The index is valid only until
// the composition changes, hence the rebuild after each change of order or number.
constexpr int ComponentRole = Qt::UserRole + 1;
// Row types of the pick window. They differ from the stored itemtype, which is the BundleItemKind
// value 0 or 1.
constexpr int GoodsType = 14;
constexpr int ServiceType = 15;

// Quantities are typed with the decimals of amounts and may be large.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QDoubleSpinBox(parent);
        editor->setObjectName(QStringLiteral("edQuantity"));
        editor->setDecimals(4);
        // The lower bound also keeps negative quantities from being typed.
        editor->setRange(0, 1e9);
        return editor;
    }
};

} // namespace

// ---- BundleTree

BundleTree::BundleTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Both no item and a kind's root answer -1, so a drop on a root reaches BundleComposition::move as
// onto -1, meaning the end of that kind.
int BundleTree::componentIndexOf(const QTreeWidgetItem *item)
{
    return item ? item->data(ColName, ComponentRole).toInt() : -1;
}

bool BundleTree::acceptsDropOn(const QTreeWidgetItem *target) const
{
    // The dragged row is taken to be the current one, which single selection makes true. The kind
    // roots have index -1 and can't be dragged.
    const QTreeWidgetItem *dragged = currentItem();
    if (!target || !dragged || target == dragged || componentIndexOf(dragged) < 0)
        return false;
    // Only the row's own root or a sibling under it will do, so goods can't land among services.
    // Empty space gives a null target, refused above.
    const QTreeWidgetItem *kindRoot = dragged->parent();
    return target == kindRoot || target->parent() == kindRoot;
}

void BundleTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this && acceptsDropOn(itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BundleTree::dropEvent(QDropEvent *event)
{
    const QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (event->source() != this || !acceptsDropOn(target)) {
        event->ignore();
        return;
    }
    // After a drop that ends as a move, QAbstractItemView removes the dragged row itself. Here the
    // page reorders the composition and rebuilds the tree, so the view must not remove anything,
    // and the base class handler isn't called.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit componentDropped(componentIndexOf(currentItem()), componentIndexOf(target));
}

// ---- BundlePage

BundlePage::BundlePage(QWidget *parent)
    : QWidget(parent)
    , gbBundle(new QGroupBox(this))
    , tvBundles(new BundleTree(gbBundle))
    , btnBundleAdd(new QPushButton(gbBundle))
    , btnBundleEdit(new QPushButton(gbBundle))
    , btnBundleDel(new QPushButton(gbBundle))
{
    gbBundle->setObjectName(QStringLiteral("gbBundle"));
    tvBundles->setObjectName(QStringLiteral("tvBundles"));
    btnBundleAdd->setObjectName(QStringLiteral("btnBundleAdd"));
    btnBundleEdit->setObjectName(QStringLiteral("btnBundleEdit"));
    btnBundleDel->setObjectName(QStringLiteral("btnBundleDel"));
    btnBundleEdit->setEnabled(false);
    tvBundles->setColumnCount(4);
    tvBundles->header()->setSectionResizeMode(QHeaderView::Stretch);
    tvBundles->setItemDelegateForColumn(ColQuantity, new QuantityDelegate(tvBundles));
    tvBundles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::SelectedClicked);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBundleAdd);
    buttons->addWidget(btnBundleEdit);
    buttons->addWidget(btnBundleDel);
    buttons->addStretch();
    auto *inner = new QVBoxLayout(gbBundle);
    inner->addLayout(buttons);
    inner->addWidget(tvBundles);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbBundle);

    connect(btnBundleAdd, &QPushButton::clicked, this, &BundlePage::aBundleAddExecute);
    connect(btnBundleDel, &QPushButton::clicked, this, &BundlePage::aBundleDelExecute);
    // itemChanged also fires when the program fills the rows; quantityEdited tells the two apart
    // by m_showing.
    connect(tvBundles, &QTreeWidget::itemChanged, this, &BundlePage::quantityEdited);
    connect(tvBundles, &BundleTree::componentDropped, this, &BundlePage::componentDropped);
    showComposition();
}

BundlePage::~BundlePage() = default;

void BundlePage::SetCaptions(const QString &section)
{
    m_section = section;
    gbBundle->setTitle(u' ' + GetLangText(section, QStringLiteral("gbBundle")) + u' ');
    btnBundleAdd->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Add")));
    btnBundleEdit->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Properties")));
    btnBundleDel->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Del")));
    tvBundles->setHeaderLabels({GetLangText(section, QStringLiteral("Name")), GetLangText(section, QStringLiteral("Artikul")),
                                GetLangText(section, QStringLiteral("Quantity")),
                                GetLangText(section, QStringLiteral("Measure"))});
    // The titles of the two roots are language texts as well, and they are set only while the tree
    // is being built.
    showComposition();
}

void BundlePage::setCanModify(bool canModify)
{
    // Kept as well as applied to the widgets, because aBundleDelExecute and componentDropped check
    // it themselves.
    m_canModify = canModify;
    btnBundleAdd->setEnabled(canModify);
    btnBundleDel->setEnabled(canModify);
    tvBundles->setDragEnabled(canModify);
    tvBundles->setEditTriggers(canModify ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                               | QAbstractItemView::SelectedClicked
                                         : QAbstractItemView::NoEditTriggers);
}

void BundlePage::load(TdnSocketConnection &connection, int bundleid)
{
    auto rows = OpenProvider(connection, QStringLiteral("pBundle_Get"), {{QStringLiteral("bundleid"), bundleid}});
    // Rows are gathered apart and assigned at the end, so a failed read leaves the shown bundle as
    // it was. The values below follow the field order of BundleComponent, and any itemtype other
    // than 0 counts as a service.
    QList<BundleComponent> components;
    for (rows->first(); !rows->eof(); rows->next())
        components.append({rows->fieldByName(u"itemtype")->asInteger() == 0 ? BundleItemKind::Goods
                                                                              : BundleItemKind::Service,
                           rows->fieldByName(u"itemid")->asInteger(), rows->fieldByName(u"name")->asString(),
                           rows->fieldByName(u"model")->asString(), rows->fieldByName(u"msrname")->asString(),
                           rows->fieldByName(u"quantity")->asFloat(), rows->fieldByName(u"pos")->asInteger()});
    m_composition.assign(components);
    showComposition();
}

void BundlePage::clear()
{
    m_composition.clear();
    showComposition();
}

void BundlePage::save(TdnSocketConnection &connection, int bundleid, bool isNew) const
{
    // Stored rows are dropped and written anew, which covers removed, moved and edited components
    // alike. A failure part-way leaves the old rows deleted unless the caller's transaction rolls
    // back.
    if (!isNew)
        ExecuteProvider(connection, QStringLiteral("pBundle_Del"), {{QStringLiteral("bundleid"), bundleid}});
    for (const BundleComponent &component : m_composition.components())
        ExecuteProvider(connection, QStringLiteral("pBundle_Ins"),
                        {{QStringLiteral("bundleid"), bundleid},
                         {QStringLiteral("itemtype"), int(component.kind)},
                         {QStringLiteral("itemid"), component.itemId},
                         {QStringLiteral("pos"), component.pos},
                         {QStringLiteral("quantity"), component.quantity}});
}

void BundlePage::createPicker()
{
    // m_connection must be set before the first Add. The column titles are read once here, in the
    // language section known at that moment.
    m_picker = new TfmTreeSelector(*m_connection, window());
    m_picker->SetProviderName(QStringLiteral("pMat_getBundleable"));
    m_picker->SetContextID(-1);
    m_picker->SetTreeMode(true);
    m_picker->AddSelectableType(GoodsType);
    m_picker->AddSelectableType(ServiceType);
    m_picker->AddColumn(QStringLiteral("name"), GetLangText(m_section, QStringLiteral("Name")), 100, true);
    m_picker->AddColumn(QStringLiteral("model"), GetLangText(m_section, QStringLiteral("Artikul")), 100, true);
    m_picker->AddColumn(QStringLiteral("msrname"), GetLangText(m_section, QStringLiteral("Measure")), 100, true);
    // Connected here and not at each Add, since the window is reused; a second connection would
    // append every pick twice.
    connect(m_picker, &TfmTreeSelector::WMTreeSelect, this, &BundlePage::WMTreeSelect);
}

void BundlePage::aBundleAddExecute()
{
    if (!m_picker)
        createPicker();
    m_picker->ShowSelector(window(), QString(), false);
    emit modified();
}

void BundlePage::closePicker()
{
    if (m_picker)
        m_picker->hide();
}

void BundlePage::WMTreeSelect(int recNo)
{
    TDataSet &rows = m_picker->mdMain;
    // The pick arrives as a record number, so the window's table must stand on that record before
    // its fields are read.
    rows.setRecNo(recNo);
    // Quantity starts at 0 for the user to fill in, and append gives the real position. An item
    // already in the bundle gets another row, as nothing here looks for duplicates.
    const BundleComponent component{
        rows.fieldByName(u"type")->asInteger() == GoodsType ? BundleItemKind::Goods : BundleItemKind::Service,
        rows.fieldByName(u"itemid")->asInteger(),
        rows.fieldByName(u"name")->asString(),
        rows.fieldByName(u"model")->asString(),
        rows.fieldByName(u"msrname")->asString(),
        0,
        0};
    showComposition(m_composition.append(component));
    emit modified();
}

void BundlePage::aBundleDelExecute()
{
    const int index = BundleTree::componentIndexOf(tvBundles->currentItem());
    // The index is -1 with no current row or with a kind's root, which can't be deleted.
    if (index < 0 || !m_canModify)
        return;
    if (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")), mdkConfirmation,
                       mdbYes | mdbNo)
        != mrYes)
        return;
    m_composition.remove(index);
    // Selects the row that took the deleted one's place, or the new last one. Deleting index 2 of
    // three leaves two, so min(2, 1) selects 1; deleting the only component gives -1 and selects
    // none.
    showComposition(std::min(index, m_composition.count() - 1));
    emit modified();
}

void BundlePage::componentDropped(int from, int onto)
{
    if (!m_canModify)
        return;
    const int moved = m_composition.move(from, onto);
    // A refused move changed nothing, so the tree stays and modified isn't emitted.
    if (moved < 0)
        return;
    showComposition(moved);
    emit modified();
}

void BundlePage::quantityEdited(QTreeWidgetItem *item, int column)
{
    if (m_showing || column != ColQuantity)
        return;
    // The tree isn't rebuilt here: the cell shows the value already, and clearing the tree would
    // delete the very item whose change is being reported.
    m_composition.setQuantity(BundleTree::componentIndexOf(item), item->data(ColQuantity, Qt::EditRole).toDouble());
    emit modified();
}

void BundlePage::showComposition(int currentIndex)
{
    // Filling the cells fires itemChanged. Without this flag each row shown would come back
    // through quantityEdited and mark the card as modified. The former value returns on leaving,
    // even by an exception.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // This deletes the old roots too, so m_goodsRoot and m_servicesRoot must be set again before
    // use.
    tvBundles->clear();
    m_goodsRoot = new QTreeWidgetItem(tvBundles, {GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("Mat"))});
    m_servicesRoot =
        new QTreeWidgetItem(tvBundles, {GetLangText(QStringLiteral("fmServices"), QStringLiteral("Title"))});
    for (QTreeWidgetItem *root : {m_goodsRoot, m_servicesRoot}) {
        // The -1 has to be stored: a missing value would read as 0, the index of the first
        // component.
        root->setData(ColName, ComponentRole, -1);
        root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    }
    for (int index = 0; index < m_composition.count(); ++index) {
        const BundleComponent &component = m_composition.components().at(index);
        // The quantity text is left empty here and set below as a number, so the editor gets a
        // double and not a string.
        auto *item = new QTreeWidgetItem(component.kind == BundleItemKind::Goods ? m_goodsRoot : m_servicesRoot,
                                         {component.name, component.model, QString(), component.measure});
        item->setData(ColName, ComponentRole, index);
        item->setData(ColQuantity, Qt::EditRole, component.quantity);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                       | Qt::ItemIsEditable);
        // An index outside the list, such as -1, matches no row and leaves no component selected.
        if (index == currentIndex)
            tvBundles->setCurrentItem(item);
    }
    // Rebuilt roots start collapsed, so they're opened again each time.
    tvBundles->expandAll();
}
