/*
 * Implements a tree node that owns its child nodes and its values per owner, and carries them
 * between memory and the server's tree tables. Edits happen in memory and are reported through
 * Changed(); Save and SaveData pass a worker to the tree's runSave, which supplies the
 * transaction, and the node writes go through stored procedures on the tree's dataset. Before such
 * a write the node keeps its state as snapshot lines, so that a rollback can put it back. Nodes
 * have to be stored before their values, and parents before their children, because each needs the
 * id the server gave the other. Deleted and blank nodes stay in the list until a sweep detaches
 * them.
 */
#include "core/trees/kxTreeNode.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/trees/kxTree.h"

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

namespace {

// The integer of a field, or `fallback` when it is null.
int intOrDefault(const TDataSet &row, QStringView name, int fallback)
{
    const TField *field = row.fieldByName(name);
    return field->isNull() ? fallback : field->asInteger();
}

// Leaves the created parameter without a value when `value` equals `none`: a node at position 3
// sends 3, one at position -1 sends `pos` unset.
void setOptionalInt(TParam &param, int value, int none)
{
    if (value != none)
        param.setValue(value);
}

} // namespace

// The cast gives null in a program that runs without a QGuiApplication, where there is no cursor
// to set. Qt stacks override cursors, so nested saves may each show one, and m_shown makes the
// destructor take off exactly what was put on.
TkxTreeNode::BusyCursor::BusyCursor()
    : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TkxTreeNode::BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

TkxTreeNode::TkxTreeNode(TkxTree *tree)
    : m_tree(tree)
{
}

TkxTreeNode::~TkxTreeNode() = default;

QString TkxTreeNode::ClassName() const
{
    return QStringLiteral("TkxTreeNode");
}

bool TkxTreeNode::isTree() const
{
    return static_cast<const TkxTreeNode *>(m_tree) == this;
}

// The load state goes back to lsNone together with the values; if it stayed lsAll, LoadData would
// return early and the node would remain without values.
void TkxTreeNode::Clear()
{
    m_data.clear();
    m_pos = -1;
    m_nodeData = 0;
    m_loadedState = lsNone;
    m_findKey = QVariant();
    m_nameMap.Clear();
    TMetaClassList::Clear();
}

void TkxTreeNode::setName(const QString &name)
{
    // Setting the present value reports no change; setPos and setNodeData keep the same rule.
    if (name == m_name)
        return;
    m_name = name;
    Changed();
}

void TkxTreeNode::setPos(int pos)
{
    if (pos == m_pos)
        return;
    m_pos = pos;
    Changed();
}

void TkxTreeNode::setNodeData(int nodeData)
{
    if (nodeData == m_nodeData)
        return;
    m_nodeData = nodeData;
    Changed();
}

// The walk starts at `node` itself, so a node counts as its own ancestor; setParentNode and
// moveWhileLoading rely on this to refuse a node as its own parent. A null `node` gives false.
bool TkxTreeNode::isAncestorOf(const TkxTreeNode *node) const
{
    // Moves never make a cycle, so the walk up ends at the top.
    for (const TkxTreeNode *up = node; up; up = up->Parent()) {
        if (up == this)
            return true;
    }
    return false;
}

bool TkxTreeNode::setParentNode(TkxTreeNode *parent)
{
    if (parent == Parent())
        return true;
    // Refuses a missing target, the tree itself, a node that hangs nowhere, a target in another
    // tree, and a target inside the node's own subtree. With A above B, moving A under B fails
    // because A is an ancestor of B; nothing has been changed by then.
    if (!parent || isTree() || !Parent() || parent->Tree() != m_tree || isAncestorOf(parent)) {
        SetError(errMove);
        return false;
    }
    // Fetched before the move, because detach() clears the node's link to its parent.
    TkxTreeNode *oldParent = Parent();
    parent->attach(oldParent->detach(this));
    oldParent->Changed();
    parent->Changed();
    // A new node sends its current parent id with its insert, so only a stored node has to report
    // the move itself.
    if (!m_new)
        Changed();
    return true;
}

// Takes over the child, which must already be detached from its former parent; otherwise two lists
// would own it.
void TkxTreeNode::attach(std::unique_ptr<TkxTreeNode> child)
{
    child->setNode(this);
    appendItem(std::move(child));
}

// Hands the child over to the caller: a caller that drops the result, as the sweeps do, destroys
// the node with its subtree. `child` has to be one of this node's items.
std::unique_ptr<TkxTreeNode> TkxTreeNode::detach(const TkxTreeNode *child)
{
    std::unique_ptr<TMetaClass> item = takeItem(child);
    auto *node = static_cast<TkxTreeNode *>(item.release());
    node->setNode(nullptr);
    return std::unique_ptr<TkxTreeNode>(node);
}

// The flag goes to all values and descendants in both directions, so setDeleted(false) also
// revives nodes below that had been deleted on their own.
void TkxTreeNode::setDeleted(bool deleted)
{
    m_deleted = deleted;
    for (const auto &value : m_data)
        value->setDeleted(deleted);
    for (int i = 0; i < getItemsCount(); ++i)
        getItems(i)->setDeleted(deleted);
}

TkxTreeNode *TkxTreeNode::AddChild(const QString &name, int nodeData)
{
    auto child = std::unique_ptr<TkxTreeNode>(new TkxTreeNode(m_tree));
    child->m_name = name.trimmed();
    // A child whose name is blank after trimming reports no change for it, so unless its node data
    // differs from the initial value it stays a blank node that a sweep may remove.
    if (!child->m_name.isEmpty())
        child->Changed();
    child->setNodeData(nodeData);
    // Taken before the move, which leaves `child` empty.
    TkxTreeNode *added = child.get();
    attach(std::move(child));
    return added;
}

// Appends without looking for an existing value of the same owner and column; FindData with
// `create` does look. The returned pointer survives later additions, since the vector holds
// pointers and not the values themselves.
TkxTreeNodeData *TkxTreeNode::AddData(int ownerID, int cid)
{
    m_data.push_back(std::make_unique<TkxTreeNodeData>(this, ownerID));
    TkxTreeNodeData *value = m_data.back().get();
    value->setCID(cid);
    return value;
}

TkxTreeNodeData *TkxTreeNode::FindData(int ownerID, int cid, bool create)
{
    for (const auto &value : m_data) {
        // A `cid` of -1 accepts any column and gives the first value of the owner: with columns 1
        // and 2 stored in that order for owner 7, FindData(7, -1) returns column 1.
        if (value->OwnerID() == ownerID && (cid == -1 || value->CID() == cid))
            return value.get();
    }
    return create ? AddData(ownerID, cid) : nullptr;
}

// Matches the column exactly: -1 is no wildcard here, unlike in FindData.
TkxTreeNodeData *TkxTreeNode::dataInColumn(int ownerID, int cid) const
{
    for (const auto &value : m_data) {
        if (value->OwnerID() == ownerID && value->CID() == cid)
            return value.get();
    }
    return nullptr;
}

void TkxTreeNode::MakeData(int ownerID, int cid)
{
    FindData(ownerID, cid, true);
    for (int i = 0; i < getItemsCount(); ++i)
        getItems(i)->MakeData(ownerID, cid);
}

// Frees values in memory only; the server keeps its rows. A negative owner frees the values of all
// owners.
void TkxTreeNode::ClearData(int ownerID, bool recursive)
{
    bool freedStored = false;
    std::erase_if(m_data, [&](const std::unique_ptr<TkxTreeNodeData> &value) {
        const bool freed = ownerID < 0 || value->OwnerID() == ownerID;
        freedStored = freedStored || (freed && !value->isNew());
        return freed;
    });
    // The server still has the freed value, so the node no longer holds everything and LoadData
    // must be able to read again. Freeing values that were never stored takes nothing away from
    // lsAll, unless the list ends up empty.
    if (freedStored && m_loadedState == lsAll)
        m_loadedState = lsSome;
    if (m_data.empty())
        m_loadedState = lsNone;
    if (recursive) {
        for (int i = 0; i < getItemsCount(); ++i)
            getItems(i)->ClearData(ownerID, true);
    }
}

int TkxTreeNode::ChangeOID(int oldOwnerID, int newOwnerID)
{
    int changed = 0;
    for (const auto &value : m_data) {
        if (value->OwnerID() == oldOwnerID) {
            value->setOwnerID(newOwnerID);
            ++changed;
        }
    }
    for (int i = 0; i < getItemsCount(); ++i)
        changed += getItems(i)->ChangeOID(oldOwnerID, newOwnerID);
    return changed;
}

TkxTreeNode *TkxTreeNode::NodeByID(int id)
{
    if (m_id == id)
        return this;
    for (int i = 0; i < getItemsCount(); ++i) {
        if (TkxTreeNode *found = getItems(i)->NodeByID(id))
            return found;
    }
    return nullptr;
}

void TkxTreeNode::FindClear()
{
    if (!m_findKey.isValid())
        return;
    m_findKey = QVariant();
    for (int i = 0; i < getItemsCount(); ++i)
        getItems(i)->FindClear();
}

// Searches depth first, in list order. A deleted child is passed over with its whole subtree, so
// live nodes below it are not found either.
TkxTreeNode *TkxTreeNode::findBelow(const std::function<bool(const TkxTreeNode &)> &matches, bool recursive) const
{
    for (int i = 0; i < getItemsCount(); ++i) {
        TkxTreeNode *child = getItems(i);
        if (child->isDeleted())
            continue;
        if (matches(*child))
            return child;
        if (recursive) {
            if (TkxTreeNode *found = child->findBelow(matches, true))
                return found;
        }
    }
    return nullptr;
}

// Tests this node before those below, and without regard to its deleted flag. The comparison
// ignores case.
TkxTreeNode *TkxTreeNode::FindFirst(const QString &name, bool recursive, bool createIfMissing)
{
    FindClear();
    m_findKey = name;
    const auto sameName = [&name](const TkxTreeNode &node) {
        return node.Name().compare(name, Qt::CaseInsensitive) == 0;
    };
    if (sameName(*this))
        return this;
    if (TkxTreeNode *found = findBelow(sameName, recursive))
        return found;
    // A recursive search creates nothing, even with `createIfMissing`; otherwise the new node
    // becomes a direct child of this one.
    return createIfMissing && !recursive ? AddChild(name) : nullptr;
}

TkxTreeNode *TkxTreeNode::FindFirst(int nodeData, bool recursive)
{
    FindClear();
    m_findKey = nodeData;
    const auto sameData = [nodeData](const TkxTreeNode &node) { return node.NodeData() == nodeData; };
    return sameData(*this) ? this : findBelow(sameData, recursive);
}

// A node without children answers itself and not null, so the result does not tell whether there
// are any.
TkxTreeNode *TkxTreeNode::FirstNode()
{
    return getItemsCount() > 0 ? getItems(0) : this;
}

// One step of a walk in which parents come before their children. With A over A1 and A2, and B
// beside A, it goes A, A1, A2, B and then null. The climb goes on up to the root, so the walk
// leaves the subtree it started in, and it does not skip deleted nodes.
TkxTreeNode *TkxTreeNode::NextNode() const
{
    if (getItemsCount() > 0)
        return getItems(0);
    for (const TkxTreeNode *up = this; up; up = up->Parent()) {
        if (TkxTreeNode *sibling = up->NextSibling())
            return sibling;
    }
    return nullptr;
}

TkxTreeNode *TkxTreeNode::NextSibling() const
{
    const TkxTreeNode *parent = Parent();
    // For the last child the index is one past the end; NextNode counts on getting null there.
    return parent ? parent->getItems(parent->indexOfItem(this) + 1) : nullptr;
}

TkxTreeNode *TkxTreeNode::getItems(int index) const
{
    return static_cast<TkxTreeNode *>(item(index));
}

TkxTreeNodeData *TkxTreeNode::getData(int index) const
{
    return index >= 0 && index < getDataCount() ? m_data[std::size_t(index)].get() : nullptr;
}

int TkxTreeNode::ChildrenLoadedState(bool withSelf) const
{
    // Without the node itself the start is lsAll, so the answer can only be lsAll or lsSome: a
    // leaf gives lsAll, and children that are all lsNone give lsSome. With the node itself, a
    // subtree that is lsNone throughout gives lsNone.
    int answer = withSelf ? m_loadedState : lsAll;
    for (int i = 0; i < getItemsCount() && answer != lsSome; ++i) {
        // A subtree that is only partly loaded makes the whole partly loaded.
        if (getItems(i)->ChildrenLoadedState(true) != answer)
            answer = lsSome;
    }
    return answer;
}

// A negative owner stands for all owners. Reading a single owner raises the state to lsSome at
// most and never lowers lsAll.
void TkxTreeNode::markLoaded(int ownerID)
{
    if (ownerID < 0)
        m_loadedState = lsAll;
    else if (m_loadedState != lsAll)
        m_loadedState = lsSome;
}

// Fills the node from the current row and does not advance the dataset. A node other than the tree
// must already hang somewhere in it, because moving it to its parent starts with detaching it.
bool TkxTreeNode::Load(TDataSet &dataSet)
{
    KXTREE_SCOPE("TkxTreeNode.Load");
    // Runs before the end-of-data test, so a failed call leaves an emptied node too.
    Clear();
    if (dataSet.eof()) {
        SetError(errLoadEOF);
        return false;
    }
    try {
        m_id = dataSet.fieldByName(u"id")->asInteger();
        m_name = dataSet.fieldByName(u"name")->asString();
        if (!isTree())
            moveWhileLoading(intOrDefault(dataSet, u"ParentID", 0));
        m_pos = intOrDefault(dataSet, u"pos", -1);
        m_nodeData = intOrDefault(dataSet, u"data", 0);
        // Reached only when all fields were read, so a row that throws halfway is not marked as
        // stored here.
        m_new = false;
        m_modified = false;
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        SetError(errLoadGeneral, QString(), false, message);
        ShowError(QStringLiteral("Load"), message);
        return false;
    }
}

// Finds the parent only if it is in the tree already: a child row that comes before its parent's
// row puts the node at the top, and nothing here moves it later.
void TkxTreeNode::moveWhileLoading(int parentID)
{
    // A node whose parent is not there hangs at the top rather than nowhere.
    TkxTreeNode *parent = parentID > 0 ? m_tree->NodeByID(parentID) : nullptr;
    if (!parent)
        parent = m_tree;
    // A row with id 5 and parent 5 ends up here as well, since m_id is set by now and the lookup
    // can find the node itself. Load turns the exception into errLoadGeneral.
    if (isAncestorOf(parent))
        throw std::runtime_error(QStringLiteral("node %1 would be its own ancestor").arg(m_id).toStdString());
    if (parent != Parent())
        parent->attach(Parent()->detach(this));
}

// Asks runSave for no sweep, so nodes deleted by this save stay in memory until Sweep is called.
bool TkxTreeNode::Save(bool recursive)
{
    KXTREE_SCOPE("TkxTreeNode.Save");
    const BusyCursor busy;
    return m_tree->runSave(*this, errSaveGeneral, [this, recursive] { return saveNode(recursive); });
}

bool TkxTreeNode::saveNode(bool recursive)
{
    if (!recursive)
        return m_deleted ? saveDeletion() : saveChange();
    // Inserts and moves go first: a node moved out of a deleted subtree has to
    // have left it on the server before the delete takes the subtree along.
    return saveChanges() && saveDeletions();
}

// Writes a node before its children, since a child's insert needs the parent's id: when new node A
// is answered id 41, its new child B is sent with parent 41. A deleted node is skipped with all
// that hangs below it, and the first failure ends the walk.
bool TkxTreeNode::saveChanges()
{
    if (m_deleted)
        return true;
    if (!saveChange())
        return false;
    for (int i = 0; i < getItemsCount(); ++i) {
        TkxTreeNode *child = getItems(i);
        if (!child->saveChanges()) {
            SetError(errSaveChildren, QString(), false, child->GetErrorInfo());
            return false;
        }
    }
    return true;
}

// Stops at the topmost deleted node of a branch: its delete covers the subtree, so the nodes below
// get no calls of their own.
bool TkxTreeNode::saveDeletions()
{
    if (m_deleted)
        return saveDeletion();
    for (int i = 0; i < getItemsCount(); ++i) {
        TkxTreeNode *child = getItems(i);
        if (!child->saveDeletions()) {
            SetError(errSaveChildren, QString(), false, child->GetErrorInfo());
            return false;
        }
    }
    return true;
}

bool TkxTreeNode::saveDeletion()
{
    // A node that was never stored has nothing to delete on the server. For a stored one the
    // server call comes first, so a failure returns before the node is emptied in memory.
    if (!m_new) {
        try {
            deleteOnServer();
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            SetError(errSaveDelete, QString(), false, message);
            ShowError(QStringLiteral("deletion"), message);
            return false;
        }
    }
    // The emptied node waits for the next sweep.
    Clear();
    // Set after Clear(), so the node ends up deleted whatever the base class resets.
    setDeleted(true);
    return true;
}

bool TkxTreeNode::saveChange()
{
    if (!m_modified)
        return true;
    TkxTreeNode *parent = Parent();
    // The child needs a parent id, so a new parent is marked modified to force its insert even if
    // it is blank. The call climbs on through further new ancestors until it meets a stored node
    // or the root.
    if (parent && parent->isNew()) {
        parent->setModified(true);
        if (!parent->saveChange()) {
            SetError(errSaveParent, QString(), false, parent->GetErrorInfo());
            return false;
        }
    }
    const bool inserting = m_new;
    try {
        if (inserting)
            insertOnServer();
        else
            updateOnServer();
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        SetError(inserting ? errSaveGeneral : errSaveUpdate, QString(), false, message);
        ShowError(inserting ? QStringLiteral("inserting") : QStringLiteral("update"), message);
        return false;
    }
}

void TkxTreeNode::insertOnServer()
{
    keepStateBeforeWrite();
    // Has to come before callDataSet: the tree's calls share one dataset, and fetching the id
    // later would disturb the call being prepared.
    if (m_tree->TreeID() < 0)
        m_tree->fetchNewTreeID();
    TdnClientDataSet &dataSet = m_tree->callDataSet(QStringLiteral("pCT_Tree_Ins"));
    TParams &params = dataSet.params();
    params.createParam(TFieldType::Integer, QStringLiteral("treeid")).setValue(m_tree->TreeID());
    params.createParam(TFieldType::Integer, QStringLiteral("ownertype")).setValue(m_tree->OwnerType());
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(m_name);
    params.createParam(TFieldType::Integer, QStringLiteral("parentid")).setValue(Parent() ? Parent()->ID() : 0);
    params.createParam(TFieldType::Integer, QStringLiteral("data")).setValue(m_nodeData);
    setOptionalInt(params.createParam(TFieldType::Integer, QStringLiteral("pos")), m_pos, -1);
    // The insert answers the new id itself: no other session's insert can come between.
    dataSet.open();
    // The id is copied before close() ends the result, and the exception waits until after it, so
    // a missing id does not leave the shared dataset open.
    const bool answered = !dataSet.isEmpty() && !dataSet.fieldByName(u"id")->isNull();
    const int id = answered ? dataSet.fieldByName(u"id")->asInteger() : -1;
    dataSet.close();
    if (!answered)
        throw std::runtime_error("the server answered no id for the node");
    // Changed only once the id has arrived; after a failed insert the node is still new and
    // modified, and a later save inserts it again.
    m_id = id;
    m_new = false;
    m_modified = false;
}

void TkxTreeNode::updateOnServer()
{
    keepStateBeforeWrite();
    TdnClientDataSet &dataSet = m_tree->callDataSet(QStringLiteral("pCT_Tree_Upd"));
    TParams &params = dataSet.params();
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(m_id);
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(m_name);
    params.createParam(TFieldType::Integer, QStringLiteral("parentid")).setValue(Parent() ? Parent()->ID() : 0);
    params.createParam(TFieldType::Integer, QStringLiteral("data")).setValue(m_nodeData);
    setOptionalInt(params.createParam(TFieldType::Integer, QStringLiteral("pos")), m_pos, -1);
    dataSet.execute();
    // Not reached when execute() throws, so a failed update stays pending.
    m_modified = false;
}

// Needs m_id, so saveDeletion calls it before clearing the node. Only this node's id is sent; no
// calls follow for its children.
void TkxTreeNode::deleteOnServer()
{
    keepStateBeforeWrite();
    TdnClientDataSet &dataSet = m_tree->callDataSet(QStringLiteral("pCT_Node_Del"));
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("nodeid")).setValue(m_id);
    dataSet.execute();
}

bool TkxTreeNode::LoadData(int ownerID, bool recursive, TdnClientDataSet *dataSet)
{
    KXTREE_SCOPE("TkxTreeNode.LoadData");
    ClearError();
    // New nodes have no rows to read, deleted ones need none, and lsAll means that everything is
    // here already. All three count as success.
    if (m_deleted || m_new || m_loadedState == lsAll)
        return true;
    // Without a dataset from the caller, a temporary one serves this node and is passed down to
    // the children, so a recursive load creates one dataset and not one per node.
    std::unique_ptr<TdnClientDataSet> ownDataSet;
    if (!dataSet) {
        ownDataSet.reset(NewDS(m_tree->connection()));
        dataSet = ownDataSet.get();
    }
    try {
        return loadValues(ownerID, recursive, *dataSet);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        SetError(errLoadNodeData, QString(), false, message);
        ShowError(QStringLiteral("data load"), message);
        return false;
    }
}

bool TkxTreeNode::loadValues(int ownerID, bool recursive, TdnClientDataSet &dataSet)
{
    bool loaded = true;
    // The test comes last because this method opens no query itself: the first Load has to bring
    // in the rows, and the loop then runs while any remain.
    do {
        auto value = std::make_unique<TkxTreeNodeData>(this, ownerID);
        // An errLoadEOF only means that there was no row to read, so a node without values still
        // loads successfully. Another failure is recorded, and the loop carries on while rows are
        // left.
        if (value->Load(dataSet, ownerID)) {
            m_data.push_back(std::move(value));
        } else if (value->ErrorCode() != TkxTreeNodeData::errLoadEOF) {
            SetError(errLoadNodeData, QString(), false, value->GetErrorInfo());
            loaded = false;
        }
    } while (dataSet.isActive() && !dataSet.eof());
    // The children use the same dataset for their own rows, so it must be closed before they
    // start.
    dataSet.close();
    if (recursive) {
        for (int i = 0; i < getItemsCount(); ++i) {
            TkxTreeNode *child = getItems(i);
            // A failing child does not stop its siblings, unlike in the save methods: what can be
            // read is read, and the result reports the failure.
            if (!child->LoadData(ownerID, true, &dataSet)) {
                SetError(errLoadChildren, QString(), true, child->GetErrorInfo());
                loaded = false;
            }
        }
    }
    markLoaded(ownerID);
    return loaded;
}

bool TkxTreeNode::SaveData(int ownerID, bool recursive)
{
    KXTREE_SCOPE("TkxTreeNode.SaveData");
    const BusyCursor busy;
    return m_tree->runSave(*this, errSaveData, [this, ownerID, recursive] { return saveValues(ownerID, recursive); });
}

bool TkxTreeNode::saveValues(int ownerID, bool recursive)
{
    ClearError();
    if (m_new && m_deleted)
        return true;  // removed already or never stored: no values to write
    // Values belong to a stored node. In a recursive call one live child that is still new fails
    // the whole save, so Save has to come before SaveData.
    if (m_new) {
        SetError(errSaveData, QString(), false, QStringLiteral("the node is not stored yet"));
        return false;
    }
    // A negative owner writes the values of all owners. The first failure ends the loop and makes
    // runSave treat the whole save as failed.
    for (const auto &value : m_data) {
        if ((ownerID < 0 || value->OwnerID() == ownerID) && !value->saveValue()) {
            SetError(errSaveData, QString(), false, value->GetErrorInfo());
            return false;
        }
    }
    if (recursive) {
        for (int i = 0; i < getItemsCount(); ++i) {
            TkxTreeNode *child = getItems(i);
            if (!child->saveValues(ownerID, true)) {
                SetError(errSaveChildData, QString(), false, child->GetErrorInfo());
                return false;
            }
        }
    }
    return true;
}

// Picks nodes that exist only in memory and hold nothing to keep: new and deleted, or new and
// untouched. A stored node marked as deleted does not qualify, because its delete has yet to reach
// the server.
bool TkxTreeNode::isSweepable() const
{
    return m_new && (m_deleted || !m_modified);
}

// Returns true when this node itself was removed; it is destroyed by then and the caller must not
// use its pointer again. The root has no parent and is never removed.
bool TkxTreeNode::Sweep(bool recursive, bool data, bool self)
{
    sweepContent(recursive, data);
    if (!self || !isSweepable() || !Parent())
        return false;
    // The returned owner is dropped at once, which destroys this object, so no member may be
    // touched after this line.
    Parent()->detach(this);
    return true;
}

void TkxTreeNode::sweepContent(bool recursive, bool data)
{
    if (recursive) {
        // The index moves on only past a child that stays. When the child at 1 is detached, the
        // one from 2 takes its place and is looked at next.
        for (int i = 0; i < getItemsCount();) {
            TkxTreeNode *child = getItems(i);
            child->sweepContent(true, data);
            if (child->isSweepable())
                detach(child);
            else
                ++i;
        }
    }
    if (data) {
        // Values go by the same rule as nodes in isSweepable.
        std::erase_if(m_data, [](const std::unique_ptr<TkxTreeNodeData> &value) {
            return value->isNew() && (value->isDeleted() || !value->isModified());
        });
    }
}

// Live nodes and values become new and modified, so the next save inserts them; deleted ones
// become new and unmodified, which leaves them to the sweep. Children are not touched, so a copy
// of a subtree needs a call for each node.
void TkxTreeNode::setNewCopy()
{
    m_id = -1;
    m_new = true;
    m_modified = !m_deleted;
    for (const auto &value : m_data) {
        value->m_id = -1;
        value->m_new = true;
        value->m_modified = !value->m_deleted;
    }
}

QString TkxTreeNode::GetErrorText(int code) const
{
    switch (code) {
    case errLoadGeneral:
        return QStringLiteral("TkxTreeNode.Load: general error");
    case errLoadNodeData:
        return QStringLiteral("TkxTreeNode.Load: node data load error");
    case errLoadChildren:
        return QStringLiteral("TkxTreeNode.Load: children data load error");
    case errLoadEOF:
        return QStringLiteral("TkxTreeNode.Load: EOF");
    case errSaveGeneral:
        return QStringLiteral("TkxTreeNode.Save: general error");
    case errSaveChildren:
        return QStringLiteral("TkxTreeNode.Save: children save error");
    case errSaveDelete:
        return QStringLiteral("TkxTreeNode.Save: delete error");
    case errSaveParent:
        return QStringLiteral("TkxTreeNode.Save: parent save error");
    case errSaveUpdate:
        return QStringLiteral("TkxTreeNode.Save: update error");
    case errSaveData:
        return QStringLiteral("TkxTreeNode.SaveData error");
    case errSaveChildData:
        return QStringLiteral("TkxTreeNode.SaveData: child node SaveData error");
    case errMove:
        return QStringLiteral("TkxTreeNode.setParentNode: a node moves only within its tree and never under itself");
    default:
        return TMetaClassList::GetErrorText(code);
    }
}

QString TkxTreeNode::GetDescription() const
{
    QString text = TMetaClassList::GetDescription();
    text += QStringLiteral(", Pos: %1, NodeData: %2").arg(m_pos).arg(m_nodeData);
    text += QStringLiteral(", Child nodes: %1").arg(getItemsCount());
    text += QStringLiteral(", Data nodes: %1").arg(getDataCount());
    text += Parent() ? QStringLiteral("; Parent: ") + Parent()->Name() : QStringLiteral("; *ROOT*");
    text += m_tree ? QStringLiteral("; Tree: ") + m_tree->Name() : QStringLiteral("; No tree.");
    return text;
}

// Writes this node's lines without its children or values. The names have to match those in
// LoadFromStrings: a field added here but not there would not come back after a rollback.
void TkxTreeNode::saveOwnState()
{
    TMetaClassList::SaveToStrings();
    addStateLine(QStringLiteral("FPos"), QString::number(m_pos));
    addStateLine(QStringLiteral("FNodeData"), QString::number(m_nodeData));
    addStateLine(QStringLiteral("FLoadedState"), QString::number(m_loadedState));
}

// When a node is inserted and then updated in one transaction, the second call changes nothing,
// and a rollback leads back to the state before the insert. Lines left over from an earlier
// transaction would be taken for this one's, so they must be gone by then.
void TkxTreeNode::keepStateBeforeWrite()
{
    // Lines that are there already hold the state from before the first write.
    if (!Strings())
        saveOwnState();
}

void TkxTreeNode::SaveToStrings()
{
    saveOwnState();
    for (int i = 0; i < getItemsCount(); ++i)
        getItems(i)->SaveToStrings();
    for (const auto &value : m_data)
        value->SaveToStrings();
}

void TkxTreeNode::LoadFromStrings()
{
    // A node without lines keeps its fields, but the walk still goes on below it, because a child
    // or value may have been written when its parent was not.
    if (Strings()) {
        TMetaClassList::LoadFromStrings();
        StateReader reader(*this);
        reader.read(QStringLiteral("FPos"), m_pos);
        reader.read(QStringLiteral("FNodeData"), m_nodeData);
        reader.read(QStringLiteral("FLoadedState"), m_loadedState);
    }
    for (int i = 0; i < getItemsCount(); ++i)
        getItems(i)->LoadFromStrings();
    for (const auto &value : m_data)
        value->LoadFromStrings();
}

// Joins the description, the server's last error if wanted, and the text, as in "description;
// server error: text".
QString TkxTreeNode::ExceptionMsg(const QString &text, bool withServerError) const
{
    QString message = GetDescription();
    if (withServerError && m_tree)
        message += QStringLiteral("; ") + m_tree->GetServerError();
    if (!text.isEmpty())
        message += QStringLiteral(": ") + text;
    return message;
}

void TkxTreeNode::ShowError(const QString &operation, const QString &message) const
{
    // Both texts go into one arg() call, which replaces the markers in a single pass; a "%1" or
    // "%2" inside a server message is therefore left as it is.
    kxTreeShowError(ExceptionMsg(QStringLiteral("%1 error \"%2\"").arg(operation, message), true));
}
