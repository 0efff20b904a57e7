/*
 * Lets a client administer the provider tables by remote calls. The registered handlers unpack the
 * arguments and pass them to the methods below, which clear the last error, ask for the
 * administrator and then work on m_srvDB inside withProviderTables, so that one edit at a time
 * holds the busy mark. Each method sets its answer to failure or empty beforehand, and that answer
 * stands when the tables are busy. A successful AddProvider also updates the session's own tree,
 * from which the list of provider names is rebuilt.
 */
#include "server/SrvData.h"

#include "server/SrvErrorText.h"
#include "server/SrvRuntime.h"
#include "server/dnSrvDB.h"

#include <QScopeGuard>

using rpc::ArgKind;

namespace {

// Answers of the provider administration.
enum ProviderAdminCode { ProviderDone = 0, ProviderFailed = -1, ProviderNameTaken = -2 };

} // namespace

void TvtSrv::registerProviderAdminMethods()
{
    // The id goes back through the out list rather than as the result, and a missing id becomes a
    // null QVariant, not 0.
    m_methods.add(QStringLiteral("GetMaxProvID"), {}, [this](rpc::Call &c) {
        const std::optional<int> id = GetMaxProvID();
        c.out = {id ? QVariant(*id) : QVariant()};
    });
    // The argument kinds stand in the order in which the handler reads them by index, so a change
    // to one needs the same change to the other.
    m_methods.add(QStringLiteral("AddProvider"), {ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::Int},
                  [this](rpc::Call &c) {
                      c.result = AddProvider(c.intArg(0), c.textArg(1), c.intArg(2), c.intArg(3), c.intArg(4));
                  });
    m_methods.add(QStringLiteral("DropProvider"), {ArgKind::Int}, [this](rpc::Call &c) { c.result = DropProvider(c.intArg(0)); });
    m_methods.add(QStringLiteral("ModifyProvText"), {ArgKind::Int, ArgKind::Text},
                  [this](rpc::Call &c) { c.result = ModifyProvText(c.intArg(0), c.textArg(1)); });
    m_methods.add(QStringLiteral("GetProvText"), {ArgKind::Int}, [this](rpc::Call &c) { c.result = GetProvText(c.intArg(0)); });
}

// Runs work only once the busy mark is claimed. Otherwise it logs and returns normally, so the
// caller sees no exception, just the answer it had set before.
void TvtSrv::withProviderTables(const QString &method, const std::function<void()> &work)
{
    if (!SetProvEditBusy(TxSrvDB::MutexWaitMs)) {
        LogError(method + QStringLiteral(": the provider tables are busy"), true);
        return;
    }
    // Created after the claim has succeeded, so a refused call never clears the mark of another
    // edit. It also clears the mark when work throws.
    const auto clearBusy = qScopeGuard(ClearProvEditBusy);
    work();
}

// The session goes on with its own copy of the tree, changed as the server's.
void TvtSrv::copyToOwnTree(int id, const QString &name, int pid, int isGroup)
{
    // Without a loaded tree there is nothing to change: the first later use takes the whole tree
    // from m_srvDB.
    if (!m_providersLoaded)
        return;
    const qsizetype idCol = m_provTree.fieldIndex(u"id");
    auto row = std::find_if(m_provTree.rows.begin(), m_provTree.rows.end(),
                            [&](const DataRow &r) { return r.value(idCol).toInt() == id; });
    // An existing row keeps its isgroup value, and only pid and name change. A new row gets all
    // four.
    if (row == m_provTree.rows.end()) {
        m_provTree.rows.append(DataRow(m_provTree.fields.size()));
        // Appending can move the rows in memory, so the iterator is taken anew.
        row = m_provTree.rows.end() - 1;
        (*row)[idCol] = id;
        (*row)[m_provTree.fieldIndex(u"isgroup")] = isGroup;
    }
    (*row)[m_provTree.fieldIndex(u"pid")] = pid;
    (*row)[m_provTree.fieldIndex(u"name")] = name;
    // m_provList is derived from the tree, so a new or renamed provider appears there only after
    // this.
    getProvList();
}

std::optional<int> TvtSrv::GetMaxProvID()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("GetMaxProvID"), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("GetMaxProvID"));
    std::optional<int> id;
    withProviderTables(QStringLiteral("GetMaxProvId"), [&] { id = m_srvDB.GetMaxProvID(); });
    return id;
}

int TvtSrv::AddProvider(int id, const QString &name, int pid, int isGroup, int isNew)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AddProvider"), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("AddProvider"));
    int answer = ProviderFailed;
    withProviderTables(QStringLiteral("AddProvider"), [&] {
        try {
            // Only 1 asks for a new provider. Any other number, such as 0 or 2, is passed on as
            // false.
            switch (m_srvDB.AddProvider(id, name, pid, isGroup, isNew == 1)) {
            case TxSrvDB::ProviderChange::Done:
                // The own tree follows only after the server's change is done, so a refused change
                // leaves it as it was.
                copyToOwnTree(id, name, pid, isGroup);
                answer = ProviderDone;
                break;
            case TxSrvDB::ProviderChange::NameTaken:
                answer = ProviderNameTaken;
                break;
            // This case and IdTaken keep the preset -1, so the log text is what tells them apart.
            // A taken name has its own code, -2.
            case TxSrvDB::ProviderChange::NoSuchProvider:
                LogError(QStringLiteral("AddProvider; Prov: %1; err: no provider %2").arg(name).arg(id), false);
                break;
            case TxSrvDB::ProviderChange::IdTaken:
                LogError(QStringLiteral("AddProvider; Prov: %1; err: id %2 is taken").arg(name).arg(id), false);
                break;
            }
        } catch (const std::exception &e) {
            LogError(QStringLiteral("AddProvider; Prov: %1; err: %2").arg(name, exceptionText(e)), true);
        }
    });
    return answer;
}

int TvtSrv::DropProvider(int id)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("DropProvider"), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("DropProvider"));
    int answer = ProviderFailed;
    withProviderTables(QStringLiteral("DropProvider"), [&] {
        try {
            if (m_srvDB.DropProvider(id))
                answer = ProviderDone;
            else
                LogError(QStringLiteral("DropProvider; err: no provider %1").arg(id), false);
        } catch (const std::exception &e) {
            LogError(QStringLiteral("DropProvider; err: ") + exceptionText(e), true);
        }
    });
    return answer;
}

int TvtSrv::ModifyProvText(int id, const QString &text)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("ModifyProvText"), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("ModifyProvText"));
    int answer = ProviderFailed;
    try {
        // The server runs no provider without its header: none is stored either.
        parseProviderHeader(text);
        // The tables are claimed only after the header has parsed. A text that fails to parse goes
        // straight to the catch, stores nothing and answers -1.
        withProviderTables(QStringLiteral("ModifyProvText"), [&] {
            m_srvDB.ModifyProvText(id, text);
            answer = ProviderDone;
        });
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ModifyProvText err: ") + exceptionText(e), true);
    }
    return answer;
}

QString TvtSrv::GetProvText(int id)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("GetProvText"), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("GetProvText"));
    QString text;
    // Busy tables leave the text empty. An exception from the read is not caught here and reaches
    // the caller after the busy mark is cleared.
    withProviderTables(QStringLiteral("GetProvText"), [&] { text = m_srvDB.GetProvText(id); });
    return text;
}
