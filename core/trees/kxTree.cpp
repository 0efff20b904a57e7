/*
 * Loads a tree of nodes and their values from the server, and saves it inside a transaction so
 * that memory and server agree afterwards. The named constructor looks the tree up, LoadTree reads
 * the nodes and LoadData the values. The saves go through runSave, which opens a transaction or
 * joins the caller's and watches for its end: a commit runs the queued sweeps, a rollback reads
 * the snapshots back. The server calls made here share one dataset, so a result must be read and
 * closed before the next call.
 */
#include "core/trees/kxTree.h"

#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

// The local static registers the unit once, at the first call, whatever the order in which source
// files are initialised.
TkxTreeTraceUnit &kxTreeTraceUnit()
{
    static TkxTreeTraceUnit unit = [] {
        TkxTreeTraceUnit registered;
        registered.index = RegisterUnit(QStringLiteral("kxTree"), registered.on, QStringLiteral("server-stored trees"));
        registered.on = false;
        return registered;
    }();
    return unit;
}

namespace {

// Initialising this reference makes the first call at program start, so the unit is registered
// before anything is traced.
[[maybe_unused]] const TkxTreeTraceUnit &registeredAtStart = kxTreeTraceUnit();

} // namespace

void kxTreeShowError(const QString &message)
{
    WriteToLog(message);
    ShowMessageDlg(message, mdkError, mdbOk, QString(), false, true);
}

// The tree is its own root node. The members of TkxTree do not exist yet while the base
// constructor runs, so that constructor may store the pointer but not use the tree through it.
// m_dataSet borrows from m_ownDataSet, which must be initialised first.
TkxTree::TkxTree(TdnSocketConnection &connection)
    : TkxTreeNode(this)
    , m_connection(connection)
    , m_ownDataSet(NewDS(connection))
    , m_dataSet(m_ownDataSet.get())
{
}

TkxTree::TkxTree(TdnSocketConnection &connection, const QString &name, int ownerType, int ownerID)
    : TkxTree(connection)
{
    m_ownerType = ownerType;
    setName(name);
    lookUp(name);
    // Without a stored tree there is nothing to load and the object stays as made. A failed load
    // is not raised; it remains in the error fields.
    if (m_id > 0)
        LoadTree(ownerID);
}

TkxTree::~TkxTree()
{
    // The watch calls a lambda that holds `this`, and the connection may outlive the tree, so a
    // later end of transaction would reach a destroyed object.
    QObject::disconnect(m_transactionWatch);
}

QString TkxTree::ClassName() const
{
    return QStringLiteral("TkxTree");
}

// An empty answer leaves both ids untouched, which is how the constructor tells that the tree is
// not stored.
void TkxTree::lookUp(const QString &name)
{
    KXTREE_SCOPE("TkxTree.Create");
    TdnClientDataSet &dataSet = callDataSet(QStringLiteral("pCT_Tree_GetID"));
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ownertype")).setValue(m_ownerType);
    dataSet.params().createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
    dataSet.open();
    if (!dataSet.isEmpty()) {
        m_id = dataSet.fieldByName(u"id")->asInteger();
        m_treeID = dataSet.fieldByName(u"treeid")->asInteger();
    }
    dataSet.close();
}

// The walk starts at the tree itself, so the root becomes a new copy along with the nodes below
// it.
void TkxTree::setTreeID(int treeID)
{
    m_treeID = treeID;
    for (TkxTreeNode *node = this; node; node = node->NextNode())
        node->setNewCopy();
}

void TkxTree::setDataSet(TdnClientDataSet *dataSet)
{
    // Giving back the dataset in use must end here: if it is the tree's own, the reset below would
    // free it. Null asks for an own dataset, so nothing changes when there is one.
    if (dataSet == m_dataSet || (!dataSet && m_ownDataSet))
        return;
    if (m_dataSet)
        m_dataSet->close();
    if (dataSet) {
        m_ownDataSet.reset();
        m_dataSet = dataSet;
    } else {
        m_ownDataSet.reset(NewDS(m_connection));
        m_dataSet = m_ownDataSet.get();
    }
}

// The dataset's connection comes first, so that with a dataset set from outside the transaction
// runs where the calls go.
TdnSocketConnection &TkxTree::connection() const
{
    return m_dataSet && m_dataSet->connection() ? *m_dataSet->connection() : m_connection;
}

// Parameters and macros left from the previous call would otherwise go out with the next one.
void TkxTree::prepareCall(TdnClientDataSet &dataSet, const QString &provider)
{
    dataSet.close();
    dataSet.setProviderName(provider);
    dataSet.params().clear();
    dataSet.Macros().clear();
}

// The reference is to the shared dataset: another callDataSet() closes it and drops the rows still
// unread.
TdnClientDataSet &TkxTree::callDataSet(const QString &provider)
{
    if (!m_dataSet)
        throw std::runtime_error("the tree has no dataset");
    prepareCall(*m_dataSet, provider);
    return *m_dataSet;
}

bool TkxTree::LoadTree(int ownerID)
{
    KXTREE_SCOPE("TkxTree.LoadTree");
    const BusyCursor busy;
    TdnClientDataSet &dataSet = callDataSet(QStringLiteral("pCT_Tree_Get"));
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ownertype")).setValue(m_ownerType);
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("treeid")).setValue(m_treeID);
    dataSet.open();
    if (!Load(dataSet)) {
        dataSet.close();
        return false;
    }
    // The first row belongs to the root and was taken by Load() above, so the loop begins with the
    // second.
    for (dataSet.next(); !dataSet.eof(); dataSet.next()) {
        // The tree holds the node while it loads, so that a failure frees it.
        auto owned = std::unique_ptr<TkxTreeNode>(new TkxTreeNode(this));
        TkxTreeNode *node = owned.get();
        attach(std::move(owned));
        if (!node->Load(dataSet)) {
            // The error text is copied from the node before detach() gives the node up. Nodes
            // loaded earlier stay in the tree.
            setOwnError(errLoad, node->GetErrorInfo());
            node->Parent()->detach(node);
            dataSet.close();
            return false;
        }
    }
    // LoadData() uses the same dataset, so the node rows must be finished with before it starts.
    dataSet.close();
    return ownerID == NodesOnly || LoadData(ownerID);
}

bool TkxTree::LoadData(int ownerID)
{
    KXTREE_SCOPE("TkxTree.LoadData");
    const BusyCursor busy;
    ClearError();
    // Once the whole tree counts as loaded no call is made, whatever ownerID is asked for.
    if (ChildrenLoadedState(true) == lsAll)
        return true;
    try {
        // The index saves a walk through the tree for each row. Of nodes that share an id, as
        // unsaved ones may, the first in tree order is kept.
        QHash<int, TkxTreeNode *> nodes;
        for (TkxTreeNode *node = this; node; node = node->NextNode()) {
            if (!nodes.contains(node->ID()))
                nodes.insert(node->ID(), node);
        }
        TdnClientDataSet &dataSet = callDataSet(QStringLiteral("pCT_Data_ListByTree"));
        dataSet.params().createParam(TFieldType::Integer, QStringLiteral("treeid")).setValue(m_treeID);
        dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ownerid")).setValue(ownerID);
        dataSet.open();
        for (; !dataSet.eof(); dataSet.next()) {
            // A row whose node is not in memory gives null here and is skipped.
            TkxTreeNode *node = nodes.value(dataSet.fieldByName(u"nodeid")->asInteger());
            if (!node)
                continue;
            node->markLoaded(ownerID);
            const int owner = dataSet.fieldByName(u"fownerid")->asInteger();
            const TField *cid = dataSet.fieldByName(u"fcid");
            const int column = cid->isNull() ? -1 : cid->asInteger();
            TkxTreeNodeData *value = node->dataInColumn(owner, column);
            if (!value)
                value = node->AddData(owner, column);
            // A value that is no longer new keeps what it holds, including edits not saved yet. A
            // new one takes the row, and its flags are then reset so that the loaded row does not
            // pass for a change.
            if (value->isNew()) {
                value->takeRow(dataSet);
                value->m_new = false;
                value->m_modified = false;
            }
        }
        dataSet.close();
        // The tree is marked even when no row named its root, so an empty answer counts as loaded
        // too.
        markLoaded(ownerID);
        return true;
    } catch (const std::exception &e) {
        if (m_dataSet)
            m_dataSet->close();
        setOwnError(errLoad, QString::fromUtf8(e.what()));
        return false;
    }
}

void TkxTree::fetchNewTreeID()
{
    // The state is kept before m_treeID changes, so that a rollback can bring the old id back.
    keepStateBeforeWrite();
    TdnClientDataSet &dataSet = callDataSet(QStringLiteral("pCT_Tree_NewID"));
    dataSet.open();
    const bool answered = !dataSet.isEmpty() && !dataSet.fieldByName(u"treeid")->isNull();
    const int treeID = answered ? dataSet.fieldByName(u"treeid")->asInteger() : -1;
    dataSet.close();
    // Thrown after the dataset is closed and before m_treeID is touched, so a failure leaves the
    // old id.
    if (!answered)
        throw std::runtime_error("the server answered no tree id");
    m_treeID = treeID;
}

// Turns the exception into false, so that runSave() does not replace errNewTreeID with its general
// failure code.
bool TkxTree::takeNewTreeID()
{
    try {
        fetchNewTreeID();
        return true;
    } catch (const std::exception &e) {
        setOwnError(errNewTreeID, QString::fromUtf8(e.what()));
        return false;
    }
}

bool TkxTree::Save(bool recursive)
{
    KXTREE_SCOPE("TkxTree.Save");
    const BusyCursor busy;
    // A tree id of 0 or more is used as it is; a negative one is first exchanged for an id from
    // the server. If that fails, no node is written.
    return runSave(
        *this, errSaveGeneral,
        [this, recursive] { return (m_treeID >= 0 || takeNewTreeID()) && saveNode(recursive); },
        SweepRequest{true, false});
}

// Deletes by the root's stored id, so it has to run before setTreeID() turns the nodes into new
// copies.
void TkxTree::deleteStoredTree()
{
    TdnClientDataSet &dataSet = callDataSet(QStringLiteral("pCT_Node_Del"));
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("nodeid")).setValue(m_id);
    dataSet.execute();
}

bool TkxTree::SaveAs(bool deleteOld, int newTreeID)
{
    KXTREE_SCOPE("TkxTree.SaveAs");
    const BusyCursor busy;
    const auto saveCopy = [this, deleteOld, newTreeID] {
        // The copy changes every object in memory before anything is written, and
        // deleted items stay until the commit: a rollback brings the tree back whole.
        keepWholeTreeBeforeWrite();
        if (!m_new && deleteOld) {
            try {
                deleteStoredTree();
            } catch (const std::exception &e) {
                setOwnError(errDeleteTree, QString::fromUtf8(e.what()));
                return false;
            }
        }
        setTreeID(newTreeID);
        // With newTreeID 12 the copy is saved under 12; with -1 an id is fetched first.
        return (m_treeID >= 0 || takeNewTreeID()) && saveNode(true);
    };
    return runSave(*this, errSaveGeneral, saveCopy, SweepRequest{true, true});
}

bool TkxTree::SaveData(int ownerID, bool recursive)
{
    KXTREE_SCOPE("TkxTree.SaveData");
    const BusyCursor busy;
    return runSave(
        *this, errSaveData, [this, ownerID, recursive] { return saveValues(ownerID, recursive); },
        SweepRequest{false, true});
}

// The starter receives the error when the transaction or the save throws or the commit is refused.
// When `save` merely answers false, it must have set its own error, as none is added or shown
// here.
bool TkxTree::runSave(TMetaClass &starter, int failureCode, const std::function<bool()> &save,
                      std::optional<SweepRequest> sweepAtCommit)
{
    TdnSocketConnection &conn = connection();
    // Asked before TrStart(), after which the connection would be in a transaction either way.
    const bool ownTransaction = !conn.InTransaction();
    try {
        TrStart(conn);
    } catch (const std::exception &e) {
        starter.SetError(failureCode, QString(), false, QString::fromUtf8(e.what()));
        kxTreeShowError(starter.GetErrorInfo());
        // The connection counts the level even when the server never started it.
        if (ownTransaction)
            rollBack(conn);
        return false;
    }
    // Must come before save(): it frees old snapshots and would otherwise free those the save has
    // just taken.
    watchTransaction(conn);
    bool saved = false;
    try {
        saved = save();
    } catch (const std::exception &e) {
        starter.SetError(failureCode, QString(), false, QString::fromUtf8(e.what()));
        kxTreeShowError(starter.GetErrorInfo());
    }
    // Queued before TrCommit(), because the end of the transaction is what runs the queue.
    if (saved && sweepAtCommit)
        sweepAtCommitOnce(*sweepAtCommit);
    if (!ownTransaction) {
        // Only the caller's commit reaches the server; its failed call rolls it back there.
        TrCommit(conn, false, false);
        return saved;
    }
    if (saved && TrCommit(conn, false, false))
        return true;
    if (saved) {
        starter.SetError(failureCode, QString(), false, conn.TrLastError);
        kxTreeShowError(starter.GetErrorInfo());
    }
    // A refused commit has ended the transaction already; the end puts the tree back.
    rollBack(conn);
    return false;
}

// A failing rollback is logged and not raised, since the callers are already on their way to
// answering false.
void TkxTree::rollBack(TdnSocketConnection &connection)
{
    try {
        TrRollback(connection);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("TkxTree: rollback failed: ") + QString::fromUtf8(e.what()));
    }
}

// A second save in the same transaction finds the watch in place and returns. The snapshots from
// before the first write thus survive, and a rollback undoes both saves, not just the last.
void TkxTree::watchTransaction(TdnSocketConnection &connection)
{
    if (m_transactionWatch)
        return;
    // Lines from before belong to no write of this transaction.
    forgetStatesBeforeWrite();
    m_transactionWatch = QObject::connect(&connection, &TdnSocketConnection::transactionEnded,
                                          [this](bool committed) { transactionEnded(committed); });
}

// Three calls of Save() within one transaction queue a single sweep; requests that differ in a
// flag are both kept.
void TkxTree::sweepAtCommitOnce(const SweepRequest &sweep)
{
    if (std::find(m_sweepsAtCommit.begin(), m_sweepsAtCommit.end(), sweep) == m_sweepsAtCommit.end())
        m_sweepsAtCommit.push_back(sweep);
}

void TkxTree::transactionEnded(bool committed)
{
    // Disconnecting empties the handle as well, so the next save sets up a new watch. Below, the
    // snapshots are read back before they are freed; the other order would leave a rollback
    // nothing to restore.
    QObject::disconnect(m_transactionWatch);
    if (committed) {
        for (const SweepRequest &sweep : m_sweepsAtCommit)
            Sweep(sweep.recursive, sweep.data, false);
    } else {
        // What the rolled back calls wrote is not on the server any more.
        LoadFromStrings();
    }
    m_sweepsAtCommit.clear();
    forgetStatesBeforeWrite();
}

// Takes in the values as well as the nodes, since SaveAs() changes them in memory before the first
// write.
void TkxTree::keepWholeTreeBeforeWrite()
{
    for (TkxTreeNode *node = this; node; node = node->NextNode()) {
        node->keepStateBeforeWrite();
        for (const auto &value : node->m_data)
            value->keepStateBeforeWrite();
    }
}

void TkxTree::forgetStatesBeforeWrite()
{
    for (TkxTreeNode *node = this; node; node = node->NextNode()) {
        node->FreeStrings();
        for (const auto &value : node->m_data)
            value->FreeStrings();
    }
}

TkxTreeNode *TkxTree::FirstNode()
{
    return getItems(0);
}

// A lost connection or a failed call is answered with a sentence, so it can be used while another
// error is being reported.
QString TkxTree::GetServerError() const
{
    TdnSocketConnection &conn = connection();
    if (!conn.Connected())
        return QStringLiteral("Not connected to server.");
    QString text;
    try {
        text = conn.callServer(ServerMethods::stat_lastError).toString();
    } catch (const std::exception &) {
        return QStringLiteral("Failed to get last server error.");
    }
    return text.isEmpty() ? QStringLiteral("No Server-side errors reported.")
                          : QStringLiteral("Server reported the following error: ") + text;
}

// General errors of the tree use the language texts of the node class, though ClassName() is
// "TkxTree"; the tree's own codes go through setOwnError().
QString TkxTree::errorTextSection() const
{
    return TkxTreeNode::ClassName();
}

QString TkxTree::ownErrorText(int code)
{
    switch (code) {
    case errLoad:
        return QStringLiteral("TkxTree.Load error");
    case errNewTreeID:
        return QStringLiteral("TkxTree.Save: get new tree id error");
    case errDeleteTree:
        return QStringLiteral("TkxTree: Delete tree from DB error");
    default:
        return {};
    }
}

// Looks in the tree's own language section first, then in ownErrorText(). The text is passed
// ready-made, because SetError() without one would search the node's section.
void TkxTree::setOwnError(int code, const QString &extra)
{
    const QString translated = languageErrorText(ClassName(), code);
    SetError(code, translated.isEmpty() ? ownErrorText(code) : translated, false, extra);
}

// A tree with neither value set ends in ", no Tree Id, no OwnerType".
QString TkxTree::GetDescription() const
{
    QString text = TkxTreeNode::GetDescription();
    text += m_treeID == -1 ? QStringLiteral(", no Tree Id") : QStringLiteral(", Tree ID: %1").arg(m_treeID);
    text += m_ownerType == ctoNone ? QStringLiteral(", no OwnerType")
                                   : QStringLiteral(", OwnerType: %1").arg(m_ownerType);
    return text;
}

void TkxTree::saveOwnState()
{
    TkxTreeNode::saveOwnState();
    addStateLine(QStringLiteral("FTreeID"), QString::number(m_treeID));
    addStateLine(QStringLiteral("FOwnerType"), QString::number(m_ownerType));
}

// A second reader starts fresh here, so a bad line among the node's values does not keep these two
// from being read.
void TkxTree::LoadFromStrings()
{
    TkxTreeNode::LoadFromStrings();
    if (!Strings())
        return;
    StateReader reader(*this);
    reader.read(QStringLiteral("FTreeID"), m_treeID);
    reader.read(QStringLiteral("FOwnerType"), m_ownerType);
}
