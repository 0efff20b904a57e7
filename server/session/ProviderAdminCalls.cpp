/*
 * Lets an administrator's client read and change the server's provider tables by remote call. Each
 * call clears the session's last error, then does its table work inside withProviderTables, which
 * takes the server-wide edit flag and gives it back. The answer starts as a failure, null or empty
 * text and changes only when the work runs, so busy tables need no handling in the single calls.
 * An added or changed provider is also written to the session's own tree, if that is loaded.
 */
#include "server/session/ProviderAdminCalls.h"

#include "common/ServerMethods.h"
#include "server/SrvErrorText.h"
#include "server/SrvRuntime.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QScopeGuard>
#include <algorithm>

using rpc::ArgKind;

namespace {

// Answers of the provider administration.
enum ProviderAdminCode { ProviderDone = 0, ProviderFailed = -1, ProviderNameTaken = -2 };

} // namespace

// The handlers keep `this`, so this object must live as long as they can be called. The argument
// kinds listed for a method must match the indexes and types its handler reads.
void ProviderAdminCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::GetMaxProvID, Access::Admin, {}, [this](rpc::Call &c) {
        // This is the one method that answers through `out` instead of `result`, so that it can
        // send null when no id was read.
        const std::optional<int> id = GetMaxProvID();
        c.out = {id ? QVariant(*id) : QVariant()};
    });
    methods.add(
        M::AddProvider, Access::Admin, {ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::Int},
        [this](rpc::Call &c) { c.result = AddProvider(c.intArg(0), c.textArg(1), c.intArg(2), c.intArg(3), c.intArg(4)); });
    methods.add(M::DropProvider, Access::Admin, {ArgKind::Int},
                [this](rpc::Call &c) { c.result = DropProvider(c.intArg(0)); });
    methods.add(M::ModifyProvText, Access::Admin, {ArgKind::Int, ArgKind::Text},
                [this](rpc::Call &c) { c.result = ModifyProvText(c.intArg(0), c.textArg(1)); });
    methods.add(M::GetProvText, Access::Admin, {ArgKind::Int},
                [this](rpc::Call &c) { c.result = GetProvText(c.intArg(0)); });
}

// Runs `work` before returning, which is why callers may capture their locals by reference. An
// exception from it passes on to the caller.
void ProviderAdminCalls::withProviderTables(const QString &method, const std::function<void()> &work)
{
    if (!SetProvEditBusy(TableMutexWaitMs)) {
        m_state.LogError(method + QStringLiteral(": the provider tables are busy"), true);
        return;
    }
    // Made only once the flag is ours, so a busy return never clears another session's flag. It
    // also clears the flag when `work` throws.
    const auto clearBusy = qScopeGuard(ClearProvEditBusy);
    work();
}

// The session goes on with its own copy of the tree, changed as the server's.
void ProviderAdminCalls::copyToOwnTree(int id, const QString &name, int pid, int isGroup)
{
    // A session that has not loaded the providers has no copy to keep in step.
    if (!m_state.providersLoaded)
        return;
    DataPacket &tree = m_state.provTree;
    const qsizetype idCol = tree.fieldIndex(u"id");
    auto row = std::find_if(tree.rows.begin(), tree.rows.end(),
                            [&](const DataRow &r) { return r.value(idCol).toInt() == id; });
    // A new row gets its id and isgroup here; a row already there keeps its isgroup and changes
    // only pid and name. The iterator is taken again because appending may move the rows.
    if (row == tree.rows.end()) {
        tree.rows.append(DataRow(tree.fields.size()));
        row = tree.rows.end() - 1;
        (*row)[idCol] = id;
        (*row)[tree.fieldIndex(u"isgroup")] = isGroup;
    }
    (*row)[tree.fieldIndex(u"pid")] = pid;
    (*row)[tree.fieldIndex(u"name")] = name;
    m_state.getProvList();
}

std::optional<int> ProviderAdminCalls::GetMaxProvID()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetMaxProvID"), 10);
    m_state.ClearLastError();
    std::optional<int> id;
    // Nothing is caught here: an exception releases the tables and leaves this method.
    withProviderTables(QStringLiteral("GetMaxProvId"), [&] { id = m_state.srvDB.providers().GetMaxProvID(); });
    return id;
}

int ProviderAdminCalls::AddProvider(int id, const QString &name, int pid, int isGroup, int isNew)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AddProvider"), 10);
    m_state.ClearLastError();
    int answer = ProviderFailed;
    withProviderTables(QStringLiteral("AddProvider"), [&] {
        try {
            // Only an isNew of exactly 1 asks for a new provider; 0 or 2 both pass false.
            switch (m_state.srvDB.providers().AddProvider(id, name, pid, isGroup, isNew == 1)) {
            case ProviderTables::Change::Done:
                // The own tree follows only after the server's tables took the change, so a
                // refused one leaves it as it was.
                copyToOwnTree(id, name, pid, isGroup);
                answer = ProviderDone;
                break;
            case ProviderTables::Change::NameTaken:
                // A taken name has its own answer, -2, and records no error. The other refusals
                // record one and answer -1.
                answer = ProviderNameTaken;
                break;
            case ProviderTables::Change::NoSuchProvider:
                m_state.LogError(QStringLiteral("AddProvider; Prov: %1; err: no provider %2").arg(name).arg(id), false);
                break;
            case ProviderTables::Change::IdTaken:
                m_state.LogError(QStringLiteral("AddProvider; Prov: %1; err: id %2 is taken").arg(name).arg(id), false);
                break;
            }
        } catch (const std::exception &e) {
            m_state.LogError(QStringLiteral("AddProvider; Prov: %1; err: %2").arg(name, exceptionText(e)), true);
        }
    });
    return answer;
}

int ProviderAdminCalls::DropProvider(int id)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("DropProvider"), 10);
    m_state.ClearLastError();
    int answer = ProviderFailed;
    withProviderTables(QStringLiteral("DropProvider"), [&] {
        try {
            // An id that is not there is a failure with a recorded error, so dropping the same
            // provider twice answers 0, then -1.
            if (m_state.srvDB.providers().DropProvider(id))
                answer = ProviderDone;
            else
                m_state.LogError(QStringLiteral("DropProvider; err: no provider %1").arg(id), false);
        } catch (const std::exception &e) {
            m_state.LogError(QStringLiteral("DropProvider; err: ") + exceptionText(e), true);
        }
    });
    return answer;
}

int ProviderAdminCalls::ModifyProvText(int id, const QString &text)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("ModifyProvText"), 10);
    m_state.ClearLastError();
    int answer = ProviderFailed;
    // The try encloses both steps, so a text whose header does not parse and a failed write both
    // end as -1 with the error recorded.
    try {
        // The server runs no provider without its header: none is stored either.
        parseProviderHeader(text);
        // Parsing came first, so a bad text is turned away without waiting for the tables or
        // holding them.
        withProviderTables(QStringLiteral("ModifyProvText"), [&] {
            m_state.srvDB.providers().ModifyProvText(id, text);
            answer = ProviderDone;
        });
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("ModifyProvText err: ") + exceptionText(e), true);
    }
    return answer;
}

QString ProviderAdminCalls::GetProvText(int id)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetProvText"), 10);
    m_state.ClearLastError();
    QString text;
    // Busy tables leave the text empty; the recorded error tells this from a provider whose text
    // is empty.
    withProviderTables(QStringLiteral("GetProvText"), [&] { text = m_state.srvDB.providers().GetProvText(id); });
    return text;
}
