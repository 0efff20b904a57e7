/*
 * Fills the navigation tree level by level and finds nodes in it. RefreshTree reads the node rows
 * into m_rows; GetLevel then builds one level, either from those rows or, for goods, warehouses,
 * partners and the like, from providers of their own. A level not read yet is marked by an empty
 * child, which is replaced when the node is expanded or a search passes through it. Each real node
 * owns a TTreeItemInfo, and the tree keeps pointers to some nodes that must be cleared when these
 * go. Selection changes pass a check and are announced by nodeSelected unless the change lock is
 * held.
 */
#include "shell/navtree/NavigationTree.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "core/trees/TreeList.h"
#include "core/trees/WebTrees.h"
#include "core/trees/kxTree.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/UpdateBlock.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

bool treeTrace = false;
const int TreeUnit = RegisterUnit(QStringLiteral("NavigationTree"), treeTrace,
                                    QStringLiteral("the navigation tree: its levels and locating its nodes"));

// ItemInfo relies on this type before it casts to NodeItem, so no other item class put into this
// tree may use the value.
constexpr int NodeItemType = QTreeWidgetItem::UserType + 208;

// A node with its record; the placeholder of a pending level is a plain item.
class NodeItem : public QTreeWidgetItem
{
public:
    explicit NodeItem(QTreeWidgetItem *parent) : QTreeWidgetItem(parent, NodeItemType) {}
    explicit NodeItem(QTreeWidget *tree) : QTreeWidgetItem(tree, NodeItemType) {}

    // Owned by the node. DeleteTreeItemInfo can release it before the item itself is deleted, so
    // even a NodeItem may have no record.
    std::unique_ptr<TTreeItemInfo> info;
};

// Fixed function ids of the generated levels.
constexpr int CurrencyFunction = 3;
constexpr int GoodsFunction = 6;
constexpr int PartnersFunction = 10;
constexpr int ServicesFunction = 38;
constexpr int CardsFunction = 66;

// Pictures of the generated levels.
constexpr int GroupImage = 14;
constexpr int WebShopImage = 210;
constexpr int WebCatalogImage = 45;
constexpr int WarehouseImage = 50;
constexpr int CardGroupImage = 185;
constexpr int AccountImage = 23;

const QString WebShopTreePrefix = QStringLiteral("WebShop_Groups_");

QString functionClassName(int funid)
{
    // Until the user access table is loaded, each function gives an empty class name.
    if (!IsUserAccessLoaded())
        return {};
    return UserAccess().lookup(QStringLiteral("funid"), {funid}, QStringLiteral("classname")).toString();
}

bool canViewFunction(const std::optional<int> &funid)
{
    // A row without a function has no right to ask for and counts as viewable.
    return !funid || GetUserAccessByFunID(*funid, arView);
}

// The caption of the extra main root of the row `id`.
QString extraMainRootCaption(int id)
{
    return GetLangText(QStringLiteral("Tree"), QStringLiteral("main") + QString::number(id));
}

bool isServerNode(const TTreeItemInfo &info)
{
    // These kinds come from the rows of m_rows; the generated levels set kinds of their own. The
    // distinction matters wherever ids are compared, since ids of generated nodes come from other
    // tables.
    return info.Kind == nkFunction || info.Kind == nkGroup || info.Kind == nkFunctionOnce;
}

// Counts a change lock for a scope.
class ChangeLockScope
{
public:
    // Scopes may nest, because the tree counts: RefreshTree takes one lock and GetLevel a second.
    // The destructor gives the lock back even when a provider call throws.
    explicit ChangeLockScope(NavigationTree &tree) : m_tree(tree) { m_tree.setChangeLock(true); }
    ~ChangeLockScope() { m_tree.setChangeLock(false); }
    ChangeLockScope(const ChangeLockScope &) = delete;
    ChangeLockScope &operator=(const ChangeLockScope &) = delete;

private:
    NavigationTree &m_tree;
};

} // namespace

// The group tables goods, service and card groups are located in.
struct NavigationTree::GroupTable
{
    // The node kind to look for, the provider that lists the whole table with each group's parent
    // in "pid", and the field that holds the group's id.
    int kind;
    QString listProvider;
    QString idField;
};

NavigationTree::NavigationTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tlMain"));
    setColumnCount(1);
    header()->hide();
    // A node's whole name shows: the tree scrolls sideways where its panel is narrower.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QTreeWidget::itemExpanded, this, &NavigationTree::tlMainExpanding);
    connect(this, &QTreeWidget::itemCollapsed, this, &NavigationTree::nodeCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &NavigationTree::currentNodeChanged);
    connect(this, &QTreeWidget::itemChanged, this, &NavigationTree::commitEdit);
    createActions();
}

NavigationTree::~NavigationTree()
{
    // Destroying the items would otherwise still report selection changes to whatever is
    // connected.
    blockSignals(true);
}

void NavigationTree::setConnection(TdnSocketConnection *connection)
{
    m_connection = connection;
}

TdnSocketConnection &NavigationTree::connection() const
{
    return m_connection ? *m_connection : ClientSession::current().connection();
}

void NavigationTree::setViewType(quint8 viewType)
{
    m_viewType = viewType;
}

void NavigationTree::setPicker(bool picker)
{
    m_picker = picker;
}

void NavigationTree::setPickMode(int pickMode)
{
    m_pickMode = pickMode;
}

void NavigationTree::setWindowParam(int param)
{
    m_windowParam = param;
}

void NavigationTree::setImages(ImageList *images)
{
    m_images = images;
    if (m_images)
        setIconSize(QSize(m_images->width(), m_images->height()));
    // Nodes built before the images arrived have no icon yet, so those already in the tree are
    // gone through again.
    for (QTreeWidgetItem *node : NodesInIndexOrder())
        updateNodeLook(node);
}

void NavigationTree::setWebTrees(TkxWoods *webTrees)
{
    m_webTrees = webTrees;
}

void NavigationTree::setCurrentFrameClass(std::function<QString()> currentFrameClass)
{
    m_currentFrameClass = std::move(currentFrameClass);
}

void NavigationTree::setSelectionGuard(std::function<bool(QTreeWidgetItem *)> guard)
{
    m_selectionGuard = std::move(guard);
}

void NavigationTree::setChangeLock(bool locked)
{
    // Held at zero: if a surplus unlock took the count to -1, the next lock would bring it only to
    // 0 and lock nothing.
    m_changeLock = locked ? m_changeLock + 1 : std::max(0, m_changeLock - 1);
}

TTreeItemInfo *NavigationTree::ItemInfo(const QTreeWidgetItem *node)
{
    // A placeholder is a plain item without a record, so the type has to be checked before the
    // cast.
    if (!node || node->type() != NodeItemType)
        return nullptr;
    return static_cast<const NodeItem *>(node)->info.get();
}

QString NavigationTree::interfaceLanguage() const
{
    const QString lang = CurrentLangSelection().Lang;
    return lang.isEmpty() ? QStringLiteral("ENG") : lang;
}

// --- building ---------------------------------------------------------------

void NavigationTree::RefreshTree(int treeId)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.RefreshTree");
    ChangeLockScope lock(*this);
    removeChildren(nullptr);
    // The old rows are dropped before the provider is opened, so a failing read leaves an empty
    // tree and not one that could still grow from outdated rows.
    m_rows.clear();
    m_cdsTree = ProviderDataSet(connection(), QStringLiteral("pCC_TreeList"),
                                {{QStringLiteral("treeid"), treeId}, {QStringLiteral("shortname"), interfaceLanguage()}});
    m_cdsTree->setObjectName(QStringLiteral("cdsTree"));
    m_cdsTree->open();
    m_rows = ReadNodeRows(*m_cdsTree);
    GetLevel(nullptr);
}

// Builds the children of `node` anew, or the roots when it is null. The present children are
// deleted first, so a caller must not keep pointers to them across the call. buildGeneratedLevel
// is asked first; only where it declines are the rows of m_rows used.
void NavigationTree::GetLevel(QTreeWidgetItem *node)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.GetLevel");
    ChangeLockScope lock(*this);
    UpdateBlock block(*this);
    removeChildren(node);
    if (node && buildGeneratedLevel(node))
        return;
    if (node)
        buildServerLevel(node);
    else
        buildRootLevel();
}

void NavigationTree::DeleteTreeItemInfo(QTreeWidgetItem *node)
{
    // Releases the records below the node but not the node's own. The function captures itself by
    // reference so that it can recurse, and it handles the deeper levels first.
    std::function<void(QTreeWidgetItem *)> freeBelow = [&freeBelow](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem *child = item->child(i);
            freeBelow(child);
            if (child->type() == NodeItemType)
                static_cast<NodeItem *>(child)->info.reset();
        }
    };
    try {
        freeBelow(node ? node : invisibleRootItem());
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("!ERROR TfrmCCMain.DeleteTreeItemInfo: except: ") + QString::fromUtf8(e.what()));
    }
}

bool NavigationTree::HasPendingLevel(const QTreeWidgetItem *node)
{
    // The mark is a first child without a caption. A node with no children is not pending; it is
    // either a leaf or a level that turned out empty.
    return node && node->childCount() > 0 && node->child(0)->text(0).isEmpty();
}

void NavigationTree::BuildPendingLevel(QTreeWidgetItem *node)
{
    if (HasPendingLevel(node))
        GetLevel(node);
}

void NavigationTree::RefreshNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Only the node's own open state is carried over; the branches below start as the builders
    // leave them.
    const bool expanded = node->isExpanded();
    GetLevel(node);
    if (expanded)
        node->setExpanded(true);
}

void NavigationTree::RefreshCashDesks()
{
    // The pointer is set when buildServerLevel meets the row and cleared by forgetNode, so there
    // is nothing to refresh while that part of the tree has not been built.
    if (m_viewType == 18 && m_cashDesksNode)
        RefreshNode(m_cashDesksNode);
}

void NavigationTree::RefreshEntAccounts()
{
    if (m_viewType == 18 && m_entAccountsNode)
        RefreshNode(m_entAccountsNode);
}

void NavigationTree::RefreshWebShop(int shopId)
{
    for (QTreeWidgetItem *node : std::as_const(m_webShopNodes)) {
        if (ItemInfo(node) && ItemInfo(node)->ID == shopId) {
            // Returning straight after the refresh matters: it goes through forgetNode, which
            // edits m_webShopNodes, the list this loop runs over.
            RefreshNode(node);
            return;
        }
    }
}

void NavigationTree::addPlaceholder(QTreeWidgetItem *node)
{
    // Empty text and the lack of a record make this the mark HasPendingLevel looks for. As a child
    // it also gives the node its expand arrow. The parent item owns it.
    new QTreeWidgetItem(node);
}

QTreeWidgetItem *NavigationTree::AddNode(QTreeWidgetItem *parent, const QString &caption, const TTreeItemInfo &info,
                                         bool placeholder)
{
    // The constructors append the item to its parent or to the tree, so the order of the calls is
    // the order shown.
    NodeItem *node = parent ? new NodeItem(parent) : new NodeItem(this);
    node->info = std::make_unique<TTreeItemInfo>(info);
    node->setText(0, caption);
    if (placeholder)
        addPlaceholder(node);
    // Comes after the record is attached, because the icon and the colour are both taken from it.
    updateNodeLook(node);
    return node;
}

void NavigationTree::updateNodeLook(QTreeWidgetItem *node)
{
    const TTreeItemInfo *info = ItemInfo(node);
    if (!info)
        return;
    // Setting an icon or a colour emits itemChanged, which is connected to commitEdit; with
    // signals blocked it is not taken for an edit.
    const QSignalBlocker quiet(this);
    if (m_images)
        node->setIcon(0, QIcon(m_images->pixmap(NodeImageIndex(*info, node->isExpanded()))));
    node->setForeground(0, IsGreyNode(*info) ? palette().brush(QPalette::Disabled, QPalette::Text)
                                             : palette().brush(QPalette::Text));
}

// Takes `node`'s children (every node for null) out of the tree, forgetting
// the nodes the tree keeps among them.
void NavigationTree::removeChildren(QTreeWidgetItem *node)
{
    DeleteTreeItemInfo(node);
    // The items are first taken out of the tree, then forgotten, and deleted last: forgetNode
    // walks their children and must still find them alive.
    const QList<QTreeWidgetItem *> children = node ? node->takeChildren() : [this] {
        QList<QTreeWidgetItem *> tops;
        while (topLevelItemCount() > 0)
            tops.append(takeTopLevelItem(0));
        return tops;
    }();
    for (QTreeWidgetItem *child : children)
        forgetNode(child);
    qDeleteAll(children);
}

void NavigationTree::forgetNode(QTreeWidgetItem *node)
{
    // Each single node pointer the tree keeps has to be listed here. One left out would point to a
    // deleted item after the next rebuild.
    for (QTreeWidgetItem **kept : {&m_mainNode, &m_servicesNode, &m_cardsNode, &m_cashDesksNode,
                                   &m_entAccountsNode, &m_popupNode, &m_editingNode}) {
        if (*kept == node)
            *kept = nullptr;
    }
    m_webShopNodes.removeAll(node);
    for (int i = 0; i < node->childCount(); ++i)
        forgetNode(node->child(i));
}

void NavigationTree::fillServerRecord(TTreeItemInfo &info, const NodeRow &row) const
{
    info.ID = row.id;
    info.Name = row.name;
    info.FunID = row.funid.value_or(0);
    info.GType = row.gtype;
    info.ImageIndex = row.imageindex;
    info.DisabledIndex = row.disabledindex;
    // Without a function both class names stay empty, which getsPlaceholder reads as a plain
    // folder. OrigClassName keeps the name from the access table, while ClassName is the frame
    // class registered for it.
    if (row.funid) {
        info.OrigClassName = functionClassName(*row.funid);
        info.ClassName = Forms().frameClassOf(info.OrigClassName);
    }
    info.Kind = row.isgroup;
    info.ShowInTree = row.showintree;
    info.CanView = canViewFunction(row.funid);
}

namespace {

bool getsPlaceholder(const TTreeItemInfo &info)
{
    // A node without a class can always be opened. One with a class needs the right to view it and
    // a showintree of 1; with showintree 0 it gets no arrow, whatever the rights.
    return (info.CanView && !info.ClassName.isEmpty() && info.ShowInTree == 1) || info.ClassName.isEmpty();
}

} // namespace

void NavigationTree::buildServerLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo *parentInfo = ItemInfo(node);
    if (!parentInfo)
        return;
    const int parentId = parentInfo->ID;
    const NodeTableRules rules(m_rows, m_viewType, m_picker);
    // The rows are a flat list, so each level is found by scanning all of them for children of
    // this parent.
    for (const NodeRow &row : m_rows) {
        if (!rules.isChildOf(row, parentId, Profile().ShowPrices))
            continue;
        TTreeItemInfo info;
        fillServerRecord(info, row);
        if (row.gtype == gtStockRoot)
            info.GType = gtStockRoot;
        QTreeWidgetItem *child = AddNode(node, row.name, info, getsPlaceholder(info));
        if (row.id == tnCashDesks)
            m_cashDesksNode = child;
        if (row.id == tnEntAccounts)
            m_entAccountsNode = child;
        // Has to happen before the child is expanded below: expanding may build its level at once,
        // and the service and card builders compare the node with the pointers kept here to
        // recognise their root.
        keepLevelRoot(child, info);
        if (row.gtype == gtStockRoot)
            m_mainNode = child;
        // Expanding emits itemExpanded, so tlMainExpanding reads the child's level while this loop
        // is still running. That is possible because GetLevel leaves m_rows unchanged.
        if (row.showexpanded == 1 && info.CanView)
            child->setExpanded(true);
    }
}

void NavigationTree::buildRootLevel()
{
    const NodeTableRules rules(m_rows, m_viewType, m_picker);
    for (const NodeRow &row : m_rows) {
        if (!rules.isRoot(row))
            continue;
        TTreeItemInfo info;
        fillServerRecord(info, row);
        QTreeWidgetItem *root = AddNode(nullptr, row.name, info, getsPlaceholder(info));
        keepLevelRoot(root, info);
        if (rules.isMainRoot(row))
            m_mainNode = root;
        if (rules.expandsRoot(row, info.CanView))
            root->setExpanded(true);
        // Tested at the end of the pass, so the one root that is kept has already been recorded
        // and expanded.
        if (rules.stopsAfterFirstRoot())
            break;
    }
    if (!rules.hasExtraMainRoot())
        return;
    // Only the first row of this type is used, and its node is added after the ordinary roots.
    const auto extra = std::find_if(m_rows.begin(), m_rows.end(),
                                    [](const NodeRow &row) { return row.gtype == gtExtraMainRoot; });
    if (extra != m_rows.end())
        addExtraMainRoot(*extra);
}

void NavigationTree::addExtraMainRoot(const NodeRow &row)
{
    // Filled by hand instead of through fillServerRecord: the class name is taken as the access
    // table gives it, without frameClassOf, and the caption comes from the language texts and not
    // from the row. The node gets no placeholder.
    TTreeItemInfo info;
    info.ID = row.id;
    info.FunID = row.funid.value_or(0);
    info.ImageIndex = row.imageindex;
    info.DisabledIndex = row.disabledindex;
    info.Kind = row.isgroup;
    info.ShowInTree = row.showintree;
    info.GType = row.gtype;
    if (row.funid)
        info.ClassName = info.OrigClassName = functionClassName(*row.funid);
    info.CanView = canViewFunction(row.funid);
    info.Name = extraMainRootCaption(row.id);
    AddNode(nullptr, info.Name, info, false);
}

void NavigationTree::keepLevelRoot(QTreeWidgetItem *node, const TTreeItemInfo &info)
{
    // The kept node later tells GetSvcGroupLevel and GetDCGroupLevel whether to ask for the root
    // groups or for the children of a group. If several nodes match, the last one built is kept.
    const TreeLevel level = Forms().treeLevelOf(info.ClassName);
    if (level == TreeLevel::ServiceGroups)
        m_servicesNode = node;
    if (level == TreeLevel::CardGroups)
        m_cardsNode = node;
}

// True means the level is settled, possibly with no children; false sends GetLevel on to m_rows.
bool NavigationTree::buildGeneratedLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo *info = ItemInfo(node);
    if (!info)
        return false;
    // Shops and their groups carry the class of the goods node above them, so they must be caught
    // before the class is looked at; otherwise they would be filled with goods groups.
    if (info->Kind == nkWebShop || info->Kind == nkWebCatalogGroup) {
        GetWebCatalogLevel(node);
        return true;
    }
    switch (Forms().treeLevelOf(info->ClassName)) {
    case TreeLevel::Currencies:
        GetCurrencyLevel(node);
        return true;
    case TreeLevel::PartnerKinds:
        GetKAgentLevel(node);
        return true;
    case TreeLevel::GoodsGroups:
        GetMatGroupLevel(node, nkGoodsGroup);
        return true;
    case TreeLevel::ServiceGroups:
        GetSvcGroupLevel(node);
        return true;
    case TreeLevel::CardGroups:
        GetDCGroupLevel(node);
        return true;
    case TreeLevel::Stock:
        // Goods groups appear directly below the root in group mode, below a warehouse when that
        // is switched on, and below another group. In warehouse mode the root gets the warehouses.
        // A warehouse without groups falls through to the end and stays empty.
        if (m_stockMode == StockTreeMode::ByGroup || (m_groupsUnderWarehouses && info->Kind == nkWarehouse)
            || info->Kind == nkStockGoodsGroup) {
            GetMatGroupLevel(node, nkStockGoodsGroup);
            return true;
        }
        if (isServerNode(*info)) {
            GetWHouseLevel(node);
            return true;
        }
        break;
    case TreeLevel::None:
        break;
    }
    // The generated desks and accounts are not server nodes, so one whose id happens to equal that
    // of its root does not start another level.
    if (isServerNode(*info) && info->ID == tnCashDesks)
        GetCashDeskLevel(node);
    else if (isServerNode(*info) && info->ID == tnEntAccounts)
        GetEntAccLevel(node);
    else
        return !isServerNode(*info);
    return true;
}

void NavigationTree::GetCurrencyLevel(QTreeWidgetItem *node)
{
    // The parent's values are copied, so the loop does not depend on a pointer into the node's
    // record.
    const TTreeItemInfo parent = *ItemInfo(node);
    GetBaseCurrName(connection());
    const auto rows = OpenProvider(connection(), QStringLiteral("pCC_CurrencyList"));
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info;
        info.ID = rows->fieldByName(u"currid")->asInteger();
        info.Name = rows->fieldByName(u"shortname")->asString();
        info.Param = rows->fieldByName(u"name")->asString();
        info.FunID = CurrencyFunction;
        info.Kind = nkCurrency;
        info.ImageIndex = info.DisabledIndex = parent.ImageIndex;
        QTreeWidgetItem *child = AddNode(node, info.Name, info, false);
        // AddNode appends, so the default currency is taken out and put first. With B as the
        // default, the rows A, B, C end up as B, A, C; a default that is already first is left
        // alone.
        if (rows->fieldByName(u"def")->asInteger() == 1 && node->indexOfChild(child) > 0)
            node->insertChild(0, node->takeChild(node->indexOfChild(child)));
    }
}

void NavigationTree::GetKAgentLevel(QTreeWidgetItem *node)
{
    struct PartnerKind
    {
        int id;
        const char *key;
        int image;
    };
    // The order here is the order in the tree. The first number is the node id LocateKAgent
    // searches for, the text is the key of the caption, and the last number is the picture.
    static constexpr PartnerKind kinds[]{{2, "EntPersons", 18}, {3, "PhPersons", 67}, {4, "Workers", 70}, {5, "Ents", 18}};
    const TTreeItemInfo parent = *ItemInfo(node);
    for (const PartnerKind &kind : kinds) {
        TTreeItemInfo info;
        info.ID = kind.id;
        info.Name = info.Param = GetLangText(QStringLiteral("TfrmCCMain"), QString::fromLatin1(kind.key));
        info.FunID = PartnersFunction;
        info.Kind = nkPartnerKind;
        info.ImageIndex = kind.image;
        info.GType = parent.GType;
        AddNode(node, info.Name, info, false);
    }
}

void NavigationTree::addGroupLevel(QTreeWidgetItem *node, const QString &provider, const QString &idField, int pid,
                                   const TTreeItemInfo &pattern)
{
    ProviderParams params;
    // A pid of 0 stands for the top level, whose provider is called without the parameter.
    if (pid != 0)
        params.append({QStringLiteral("pid"), pid});
    const auto rows = OpenProvider(connection(), provider, params);
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info = pattern;
        info.ID = rows->fieldByName(idField)->asInteger();
        info.Name = rows->fieldByName(u"name")->asString();
        // Whether a group has subgroups is not known until its level is read, so each one gets a
        // placeholder; if nothing lies below, the arrow goes when the node is opened.
        AddNode(node, info.Name, info, true);
    }
}

void NavigationTree::GetMatGroupLevel(QTreeWidgetItem *node, int kind)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    TTreeItemInfo pattern;
    pattern.FunID = GoodsFunction;
    pattern.Kind = kind;
    pattern.ClassName = parent.ClassName;
    pattern.ImageIndex = GroupImage;
    pattern.GType = kind == nkStockGoodsGroup ? gtStockRoot : parent.GType;
    // Only a parent of the same kind is itself a group whose id can serve as pid. Below group 82
    // the provider is asked for pid 82; below warehouse 72 the root groups are read, and 72 is not
    // sent.
    if (parent.Kind == kind)
        addGroupLevel(node, QStringLiteral("pMatGroup_GetLevel"), QStringLiteral("grpid"), parent.ID, pattern);
    else
        addGroupLevel(node, QStringLiteral("pMatGroup_GetRootLevel"), QStringLiteral("grpid"), 0, pattern);
    // Web shops follow the goods groups, and only at the top of the group tree.
    if (parent.Kind != kind)
        GetWebShopLevel(node);
}

TkxTree *NavigationTree::webTreeOf(int shopId, bool load) const
{
    if (!m_webTrees)
        return nullptr;
    // The tree of shop 7 is named "WebShop_Groups_7". Without `load` only a tree already held is
    // returned, otherwise null, so listing the shops does not add their catalogues.
    const QString name = WebShopTreePrefix + QString::number(shopId);
    if (TkxTree *tree = m_webTrees->byName(name))
        return tree;
    return load ? m_webTrees->Add(name, ctoWebShops, 0) : nullptr;
}

void NavigationTree::GetWebShopLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    const auto rows = OpenProvider(connection(), QStringLiteral("pWebShops_List"));
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info;
        info.ID = rows->fieldByName(u"id")->asInteger();
        info.Name = rows->fieldByName(u"name")->asString();
        info.FunID = GoodsFunction;
        info.Kind = nkWebShop;
        info.ClassName = parent.ClassName;
        info.ImageIndex = WebShopImage;
        info.GType = parent.GType;
        // May still be null here; GetWebCatalogLevel sets it when the shop is opened.
        info.WebNode = webTreeOf(info.ID, false);
        m_webShopNodes.append(AddNode(node, info.Name, info, true));
    }
}

// A repaired catalogue is shown repaired; the shop's caption tells how many
// of its nodes were damaged.
void NavigationTree::repairCatalogue(QTreeWidgetItem *shopNode, TkxTree &catalogue)
{
    // Opened for the first catalogue and kept in the tree for the following ones.
    if (!m_webShopLanguages)
        m_webShopLanguages = &OpenProgramWebShopLanguages(connection());
    const int repaired = RepairCatalogue(catalogue, *m_webShopLanguages);
    if (repaired == 0)
        return;
    // Built from the record's name and not from the text shown, so a second repair replaces the
    // notice instead of adding another. The chained arg calls put the count into the lowest
    // numbered place and the caption into the next.
    const QString caption = ItemInfo(shopNode)->Name;
    shopNode->setText(0, caption + QStringLiteral(". ")
                             + GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("err_bad_cats"))
                                   .arg(repaired)
                                   .arg(caption));
    // The tree is narrower than such a caption.
    shopNode->setToolTip(0, shopNode->text(0));
}

void NavigationTree::GetWebCatalogLevel(QTreeWidgetItem *node)
{
    // A reference, because the shop's WebNode is stored in the record below. It stays valid while
    // children are added, since each record is a separate allocation.
    TTreeItemInfo &shop = *ItemInfo(node);
    if (shop.Kind == nkWebShop) {
        TkxTree *catalogue = webTreeOf(shop.ID, true);
        if (catalogue)
            repairCatalogue(node, *catalogue);
        shop.WebNode = catalogue;
    }
    TkxTreeNode *catalog = shop.WebNode;
    if (!catalog)
        return;
    const bool topLevel = shop.Kind == nkWebShop;
    for (int i = 0; i < catalog->getItemsCount(); ++i) {
        TkxTreeNode *group = catalog->getItems(i);
        if (!group || group->isDeleted())
            continue;
        // The hidden mark is looked up only from the second level down; a group carrying it is
        // left out together with everything below it.
        if (!topLevel) {
            const TkxTreeNodeData *hidden = group->FindData(0, 0, false);
            if (hidden && hidden->getInt() != 0)
                continue;
        }
        TTreeItemInfo info;
        info.ID = group->ID();
        info.Name = group->Name();
        info.FunID = GoodsFunction;
        info.Kind = nkWebCatalogGroup;
        info.ClassName = shop.ClassName;
        info.ImageIndex = WebCatalogImage;
        info.GType = shop.GType;
        info.WebNode = group;
        QTreeWidgetItem *child = AddNode(node, info.Name, info, false);
        // The whole catalogue is built in one go from the tree in memory, which is why its nodes
        // are added without placeholders.
        GetWebCatalogLevel(child);
    }
}

void NavigationTree::GetWHouseLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    auto rows = ProviderDataSet(connection(), QStringLiteral("pWHouse_List"));
    // The filter macro is part of the query, so it is set before the data set is opened.
    rows->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(GetWHFilter(QStringLiteral("wid")));
    rows->open();
    // A window with view type 5 and parameter 72 lists warehouse 72 alone; with parameter 0 it
    // lists all the provider returns.
    const bool oneWarehouse = m_viewType == 5 && m_windowParam > 0;
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info;
        info.ID = rows->fieldByName(u"wid")->asInteger();
        if (oneWarehouse && info.ID != m_windowParam)
            continue;
        info.Name = rows->fieldByName(u"name")->asString();
        info.Kind = nkWarehouse;
        info.ClassName = parent.ClassName;
        info.ImageIndex = WarehouseImage;
        info.GType = gtStockRoot;
        // Warehouses can be opened only while goods groups are shown below them.
        AddNode(node, info.Name, info, m_groupsUnderWarehouses);
    }
}

void NavigationTree::GetSvcGroupLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    TTreeItemInfo pattern;
    pattern.FunID = ServicesFunction;
    pattern.Kind = nkServiceGroup;
    pattern.ClassName = parent.ClassName;
    pattern.ImageIndex = GroupImage;
    pattern.GType = parent.GType;
    // The root is recognised by its pointer. Its own id belongs to the table of tree nodes and not
    // to the service groups, so it must not be sent as pid.
    if (node == m_servicesNode)
        addGroupLevel(node, QStringLiteral("pSvcGroup_GetRootLevel"), QStringLiteral("svcid"), 0, pattern);
    else
        addGroupLevel(node, QStringLiteral("pSvcGroup_GetLevel"), QStringLiteral("svcid"), parent.ID, pattern);
}

void NavigationTree::GetDCGroupLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    TTreeItemInfo pattern;
    pattern.FunID = CardsFunction;
    pattern.Kind = nkCardGroup;
    pattern.ClassName = parent.ClassName;
    pattern.ImageIndex = CardGroupImage;
    // The same distinction as for services: the kept root reads the top groups, and any other node
    // passes its id as the parent.
    if (node == m_cardsNode)
        addGroupLevel(node, QStringLiteral("pDCGroup_GetRootLevel"), QStringLiteral("grpid"), 0, pattern);
    else
        addGroupLevel(node, QStringLiteral("pDCGroup_GetLevel"), QStringLiteral("grpid"), parent.ID, pattern);
}

void NavigationTree::GetCashDeskLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    const auto rows = OpenProvider(connection(), QStringLiteral("pCashDesks_List"));
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info;
        info.ID = rows->fieldByName(u"cashid")->asInteger();
        info.Name = rows->fieldByName(u"name")->asString();
        info.Kind = nkCashDesk;
        info.ClassName = parent.ClassName;
        // Cash desks take the picture of the node above them, whereas the accounts have one of
        // their own.
        info.ImageIndex = parent.ImageIndex;
        info.GType = gtFinanceRoot;
        AddNode(node, info.Name, info, false);
    }
}

void NavigationTree::GetEntAccLevel(QTreeWidgetItem *node)
{
    const TTreeItemInfo parent = *ItemInfo(node);
    const auto rows = OpenProvider(connection(), QStringLiteral("p_EntAccounts_List"));
    for (rows->first(); !rows->eof(); rows->next()) {
        TTreeItemInfo info;
        info.ID = rows->fieldByName(u"accid")->asInteger();
        // The caption is the account number, not a name.
        info.Name = rows->fieldByName(u"accnum")->asString();
        info.Kind = nkEntAccount;
        info.ClassName = parent.ClassName;
        info.ImageIndex = AccountImage;
        info.GType = gtFinanceRoot;
        AddNode(node, info.Name, info, false);
    }
}

void NavigationTree::SetTreeLng()
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.SetTreeLng");
    if (!m_cdsTree)
        return;
    const auto names = OpenProvider(connection(), QStringLiteral("pViewLng_Get"),
                                    {{QStringLiteral("shortname"), interfaceLanguage()}});
    QHash<int, QString> captions;
    for (names->first(); !names->eof(); names->next())
        captions.insert(names->fieldByName(u"id")->asInteger(), names->fieldByName(u"name")->asString());
    // The stored rows are renamed too, since levels not opened yet are built from them later. A
    // row without a translation keeps its present name.
    for (NodeRow &row : m_rows)
        row.name = captions.value(row.id, row.name);
    const bool extraRootView = NodeTableRules(m_rows, m_viewType, m_picker).hasExtraMainRoot();
    // setText emits itemChanged as well, and renaming must not look like the user's edits.
    const QSignalBlocker quiet(this);
    for (QTreeWidgetItem *node : NodesInIndexOrder()) {
        TTreeItemInfo *info = ItemInfo(node);
        // Generated nodes are skipped because their ids come from other tables: a warehouse 72
        // must not take the caption of tree row 72.
        if (!info || !isServerNode(*info))
            continue;
        if (extraRootView && info->GType == gtExtraMainRoot && !node->parent())
            info->Name = extraMainRootCaption(info->ID);
        else if (captions.contains(info->ID))
            info->Name = captions.value(info->ID);
        node->setText(0, info->Name);
    }
}

// Opening a node by hand: a level that cannot be read stays pending, closed.
void NavigationTree::tlMainExpanding(QTreeWidgetItem *node)
{
    try {
        if (node->childCount() == 1 && HasPendingLevel(node))
            GetLevel(node);
    } catch (const std::exception &e) {
        // GetLevel clears the children before it reads, so a failed read can leave none. The
        // placeholder is put back so that the node can be opened again.
        if (node->childCount() == 0)
            addPlaceholder(node);
        node->setExpanded(false);
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    updateNodeLook(node);
}

void NavigationTree::nodeCollapsed(QTreeWidgetItem *node)
{
    updateNodeLook(node);
}

// --- selection ----------------------------------------------------------------

void NavigationTree::currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Restoring the former node below calls this slot again; the flag keeps that inner call from
    // being checked or announced.
    if (m_revertingSelection || !current)
        return;
    const TTreeItemInfo *info = ItemInfo(current);
    // The check applies even under the change lock, which only withholds the signal further down.
    // Nodes without a record are judged by the guard alone.
    const bool refused = (info && !info->CanView) || (m_selectionGuard && !m_selectionGuard(current));
    if (refused) {
        m_revertingSelection = true;
        setCurrentItem(previous);
        m_revertingSelection = false;
        return;
    }
    if (!ChangeLock())
        emit nodeSelected(current);
}

void NavigationTree::selectQuietly(QTreeWidgetItem *node)
{
    // Pairs with reselect: the move itself is silent, and the caller then decides whether to
    // announce it.
    ChangeLockScope lock(*this);
    setCurrentItem(node);
}

void NavigationTree::reselect(QTreeWidgetItem *node)
{
    // Emits directly, because setCurrentItem reports nothing for a node that is already current.
    // The frame can thus be told again about the same node.
    if (node)
        emit nodeSelected(node);
}

QList<QTreeWidgetItem *> NavigationTree::NodesInIndexOrder() const
{
    QList<QTreeWidgetItem *> nodes;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        // Placeholders are left out, so the list holds just the levels already built, each parent
        // before its children. Searches based on it do not find nodes inside a pending level.
        if (node->text(0).isEmpty() && !ItemInfo(node))
            return;
        nodes.append(node);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return nodes;
}

QTreeWidgetItem *NavigationTree::FindClassNode(const QString &className, int gtype) const
{
    for (QTreeWidgetItem *node : NodesInIndexOrder()) {
        const TTreeItemInfo *info = ItemInfo(node);
        // A gtype of 0 accepts any type. Of several matches, the first in index order is returned.
        if (info && !node->text(0).isEmpty() && info->ClassName == className && (gtype == 0 || info->GType == gtype))
            return node;
    }
    return nullptr;
}

// --- stock tree modes -----------------------------------------------------------

void NavigationTree::setStockMode(StockTreeMode mode, bool groupsUnderWarehouses)
{
    m_stockMode = mode;
    m_groupsUnderWarehouses = groupsUnderWarehouses;
}

void NavigationTree::aByGroupExecute()
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.aByGroupExecute");
    // Set before RefreshWH, which does nothing in any other mode.
    m_stockMode = StockTreeMode::ByGroup;
    RefreshWH();
    if (m_mainNode) {
        selectQuietly(m_mainNode);
        reselect(m_mainNode);
    }
}

void NavigationTree::aByWHouseExecute()
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.aByWHouseExecute");
    m_stockMode = StockTreeMode::ByWarehouse;
    if (!m_mainNode)
        return;
    // Built here directly, since RefreshWH serves group mode only.
    GetLevel(m_mainNode);
    m_mainNode->setExpanded(true);
    selectQuietly(m_mainNode);
    reselect(m_mainNode);
}

void NavigationTree::btnShowGrpClick(bool down)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.btnShowGrpClick");
    m_groupsUnderWarehouses = down;
    if (m_mainNode) {
        // Removing groups may move the selection off a deleted node; the lock keeps that quiet,
        // and the node that ends up current is announced once at the end.
        ChangeLockScope lock(*this);
        for (int i = 0; i < m_mainNode->childCount(); ++i) {
            QTreeWidgetItem *warehouse = m_mainNode->child(i);
            const TTreeItemInfo *info = ItemInfo(warehouse);
            if (!info || info->Kind != nkWarehouse)
                continue;
            // A warehouse that already has children keeps them, so pressing the button again does
            // not add a second placeholder.
            if (down && warehouse->childCount() == 0)
                addPlaceholder(warehouse);
            else if (!down)
                removeChildren(warehouse);
        }
    }
    reselect(currentItem());
}

void NavigationTree::RefreshWH()
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.RefreshWH");
    if (m_stockMode != StockTreeMode::ByGroup || !m_mainNode)
        return;
    GetLevel(m_mainNode);
    m_mainNode->setExpanded(true);
}

// --- locating -------------------------------------------------------------------

QTreeWidgetItem *NavigationTree::GetDetNode(QTreeWidgetItem *node, int id) const
{
    // Looks at direct children only and compares ids without the kind; the first match is
    // returned. A null node simply gives null.
    for (int i = 0; node && i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        const TTreeItemInfo *info = ItemInfo(child);
        if (!child->text(0).isEmpty() && info && info->ID == id)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem *NavigationTree::SetTreeItem(QTreeWidgetItem *node, int id, bool select)
{
    if (!node)
        return nullptr;
    // The children must exist before they can be searched. When the id is not among them, null is
    // returned and the node is not expanded.
    BuildPendingLevel(node);
    QTreeWidgetItem *child = GetDetNode(node, id);
    if (!child)
        return nullptr;
    if (!node->isExpanded())
        node->setExpanded(true);
    if (select)
        setCurrentItem(child);
    return child;
}

QTreeWidgetItem *NavigationTree::findGroupNode(int kind, int id) const
{
    // Ids are unique only within a kind, so both are compared.
    for (QTreeWidgetItem *candidate : NodesInIndexOrder()) {
        const TTreeItemInfo *info = ItemInfo(candidate);
        if (info && info->Kind == kind && info->ID == id)
            return candidate;
    }
    return nullptr;
}

int NavigationTree::goodsGroupKind() const
{
    // The frame on show decides which group tree is meant. A picker is judged by its view type
    // instead, and anything that is not the goods list is treated as stock.
    const bool goodsFrame =
        !m_picker && m_currentFrameClass && Forms().treeLevelOf(m_currentFrameClass()) == TreeLevel::GoodsGroups;
    return goodsFrame || (m_picker && m_viewType == 6) ? nkGoodsGroup : nkStockGoodsGroup;
}

QTreeWidgetItem *NavigationTree::groupRootOf(QTreeWidgetItem *node, int kind) const
{
    QTreeWidgetItem *root = node;
    // Climbs out of the groups to the first node of another kind. In Stock / South / Tools /
    // Hammers, starting from Hammers leads to South. If the groups reach up to the top, the
    // starting node is used.
    while (root && ItemInfo(root) && ItemInfo(root)->Kind == kind)
        root = root->parent();
    return root ? root : node;
}

void NavigationTree::LocateMatGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.LocateMatGroup");
    if (!node)
        return;
    const int kind = goodsGroupKind();
    locateGroup({kind, QStringLiteral("pMatGroup_List"), QStringLiteral("grpid")}, groupRootOf(node, kind), node,
                grpId, oldGrpId, reload);
}

void NavigationTree::LocateSvcGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.LocateSvcGroup");
    if (!node)
        return;
    locateGroup({nkServiceGroup, QStringLiteral("pSvcGroup_List"), QStringLiteral("svcid")},
                groupRootOf(node, nkServiceGroup), node, grpId, oldGrpId, reload);
}

void NavigationTree::LocateDiscGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.LocateDiscGroup");
    if (!node || !m_cardsNode)
        return;
    // The kept card root is used here, so the position of `node` does not matter for where the
    // search starts.
    locateGroup({nkCardGroup, QStringLiteral("pDCG_List"), QStringLiteral("grpid")}, m_cardsNode, node, grpId,
                oldGrpId, reload);
}

namespace {

// The parent of each group of an open group table.
QHash<int, int> parentLinks(TDataSet &groups, const QString &idField)
{
    // Maps each group to its parent, so a path can be followed without another request: group 9
    // with pid 5 and group 5 with pid 0 give 9 to 5 and 5 to 0.
    QHash<int, int> parentOf;
    for (groups.first(); !groups.eof(); groups.next())
        parentOf.insert(groups.fieldByName(idField)->asInteger(), groups.fieldByName(u"pid")->asInteger());
    return parentOf;
}

} // namespace

void NavigationTree::locateGroup(const GroupTable &table, QTreeWidgetItem *root, QTreeWidgetItem *node, int grpId,
                                 int oldGrpId, bool reload)
{
    // Group 0 stands for the root itself. This selection is made before the change lock is taken
    // here, so it is announced unless a caller holds one.
    if (grpId == 0) {
        setCurrentItem(root);
        return;
    }
    // The root is read if that has not happened yet, and read again on a reload that does not
    // involve two different groups.
    if (root->childCount() == 0 || HasPendingLevel(root) || (reload && (oldGrpId == 0 || oldGrpId == grpId)))
        GetLevel(root);
    ChangeLockScope lock(*this);
    UpdateBlock block(*this);
    if (oldGrpId != 0 && !reload)
        BuildPendingLevel(node);
    // Something moved from one group to another, so the old group is read again; the new one is
    // dealt with once it is found.
    if (reload && oldGrpId != 0 && oldGrpId != grpId) {
        if (QTreeWidgetItem *old = findGroupNode(table.kind, oldGrpId))
            RefreshNode(old);
    }
    if (QTreeWidgetItem *found = findGroupNode(table.kind, grpId)) {
        for (QTreeWidgetItem *up = found->parent(); up; up = up->parent())
            up->setExpanded(true);
        // Selected before its children are removed, so the current item is not among those
        // deleted. On a reload the group goes back to pending and is read again when opened.
        setCurrentItem(found);
        if (reload) {
            removeChildren(found);
            addPlaceholder(found);
        }
        return;
    }
    // Reached when the group lies in a level not built yet. The table supplies the path down to
    // it, and each step reads one more level; only the last step selects, and a missing group ends
    // the walk.
    const auto groups = OpenProvider(connection(), table.listProvider);
    const QList<int> path = GroupPath(parentLinks(*groups, table.idField), grpId);
    QTreeWidgetItem *level = root;
    for (int i = 0; level && i < path.size(); ++i)
        level = SetTreeItem(level, path[i], i == path.size() - 1);
}

void NavigationTree::LocateWHouse(QTreeWidgetItem *node, int wid)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.LocateWHouse");
    if (!node)
        return;
    ChangeLockScope lock(*this);
    const TTreeItemInfo *info = ItemInfo(node);
    // From a warehouse the search runs among its siblings; any other node is taken to be the one
    // the warehouses hang under.
    QTreeWidgetItem *parent = info && info->Kind == nkWarehouse && node->parent() ? node->parent() : node;
    if (!parent->isExpanded())
        parent->setExpanded(true);
    if (QTreeWidgetItem *warehouse = GetDetNode(parent, wid))
        setCurrentItem(warehouse);
}

void NavigationTree::LocateKAgent(QTreeWidgetItem *node, int id)
{
    TDEBUG_SCOPE(treeTrace, TreeUnit, "TfrmCCMain.LocateKAgent");
    if (!node || !node->parent())
        return;
    ChangeLockScope lock(*this);
    // The partner kinds share one parent, so the wanted one is a sibling of `node`.
    if (QTreeWidgetItem *kind = GetDetNode(node->parent(), id))
        setCurrentItem(kind);
}

int NavigationTree::GetWIDByNode(QTreeWidgetItem *node) const
{
    // The node itself counts too: Hammers under South and South itself both give South's id. 0
    // means there is no warehouse above, as in group mode.
    for (QTreeWidgetItem *up = node; up; up = up->parent()) {
        const TTreeItemInfo *info = ItemInfo(up);
        if (info && info->Kind == nkWarehouse)
            return info->ID;
    }
    return 0;
}

QTreeWidgetItem *NavigationTree::GetWHNode(QTreeWidgetItem *node) const
{
    for (QTreeWidgetItem *up = node; up; up = up->parent()) {
        // Goes by position and not by kind: it returns the node directly below the main root,
        // which in group mode is a top goods group. The main root itself gives null.
        if (up->parent() && up->parent() == m_mainNode)
            return up;
    }
    return nullptr;
}
