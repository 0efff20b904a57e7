#include "server/session/LockCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/IdCounterSource.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

using rpc::ArgKind;

namespace {

// Answers of doclck_Add.
enum DocLockCode { DocLockTaken = 0, LockTableBusy = -1, DocumentHeld = -2 };

qint64 greatestStoredKey(fb::Attachment &attachment, const IdCounterSource &source)
{
    fb::Transaction transaction(attachment);
    const DataPacket rows = fb::Statement(transaction, source.greatestKeyStatement()).execute({}, 1);
    return rows.rows.isEmpty() ? 0 : rows.rows.first().value(0).toLongLong();
}

} // namespace

void LockCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(
        M::Rsv_Add, Access::LoggedIn, {ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Double},
        [this](rpc::Call &c) { c.result = Rsv_Add(c.intArg(0), c.intArg(1), c.intArg(2), c.intArg(3), c.doubleArg(4)); });
    methods.add(M::Rsv_AddScoped, Access::LoggedIn,
                {ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Double},
                [this](rpc::Call &c) {
                    c.result = Rsv_AddScoped(c.intArg(0),
                                             {c.intArg(1), c.intArg(2), c.intArg(3), c.intArg(4), c.doubleArg(5)});
                });
    methods.add(M::Rsv_Delete, Access::LoggedIn, {ArgKind::Int}, [this](rpc::Call &c) { Rsv_Delete(c.intArg(0)); });
    methods.add(M::Rsv_DeleteScope, Access::LoggedIn, {ArgKind::Int},
                [this](rpc::Call &c) { Rsv_DeleteScope(c.intArg(0)); });
    methods.add(M::doclck_Add, Access::LoggedIn, {ArgKind::Int, ArgKind::Int}, [this](rpc::Call &c) {
        QString heldBy;
        c.result = doclck_Add(c.intArg(0), c.intArg(1), heldBy);
        c.out = {heldBy};
    });
    methods.add(M::doclck_Delete, Access::LoggedIn, {ArgKind::Int, ArgKind::Int},
                [this](rpc::Call &c) { c.result = doclck_Delete(c.intArg(0), c.intArg(1)); });
    methods.add(M::doclck_Check, Access::LoggedIn, {ArgKind::Int, ArgKind::Int},
                [this](rpc::Call &c) { c.result = doclck_Check(c.intArg(0), c.intArg(1)); });
    methods.add(M::GetMaxID, Access::LoggedIn, {ArgKind::Text, ArgKind::Text},
                [this](rpc::Call &c) { c.result = GetMaxID(c.textArg(0), c.textArg(1)); });
    methods.add(M::GetMaxIDs, Access::LoggedIn, {ArgKind::Text, ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = GetMaxIDs(c.textArg(0), c.textArg(1), c.intArg(2)); });
}

QString LockCalls::holderText() const
{
    return m_state.userLogin + QStringLiteral(" (") + m_state.userName + u')';
}

void LockCalls::releaseSessionRows()
{
    m_state.reportBusy(m_state.srvDB.reservations().DeleteReservation(-1, m_state.sessionId),
                       QStringLiteral("RemoteDataModuleDestroy: mtxReserved "));
    m_state.reportBusy(m_state.srvDB.docLocks().DeleteDocLock(m_state.sessionId, -1, 0),
                       QStringLiteral("RemoteDataModuleDestroy: mtxDocLocked "));
}

int LockCalls::Rsv_Add(int posId, int matId, int wid, int visible, double amount)
{
    return Rsv_AddScoped(0, {posId, matId, wid, visible, amount});
}

int LockCalls::Rsv_AddScoped(int scope, const ReservationRequest &request)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Add"), 10);
    m_state.ClearLastError();
    int id = -1;
    const TableResult result = m_state.srvDB.reservations().AddReservation(
        m_state.reservationOwner(scope), request, [this](int posId) { return storedFreeStock(posId); }, id);
    if (result == TableResult::LimitReached) {
        m_state.LogError(QStringLiteral("Rsv_Add: the session holds %1 reservations already")
                             .arg(ReservationTable::MaxReservationsPerSession),
                         true);
        return -1;
    }
    if (result == TableResult::Short) {
        const QString shortText = QStringLiteral("Rsv_Add: batch %1 has less than %2 free");
        m_state.LogError(shortText.arg(request.posId).arg(request.amount), false);
        return -1;
    }
    return m_state.reportBusy(result, QStringLiteral("Rsv_Add: mtxReserved ")) ? -1 : id;
}

double LockCalls::storedFreeStock(int posId)
{
    if (!m_state.connection->connected())
        return 0;
    // The batch's running figures as committed: its own transaction sees what others stored.
    fb::Transaction transaction(m_state.connection->attachment());
    fb::Statement statement(transaction, QStringLiteral("select b.arrived + b.expected - b.issued - b.reserved "
                                                        "from wmatbatch b where b.posid = :posid"));
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("posid")).setValue(posId);
    const DataPacket rows = statement.execute(values, 1);
    return rows.rows.isEmpty() ? 0 : rows.rows.first().value(0).toDouble();
}

void LockCalls::Rsv_Delete(int id)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Delete"), 10);
    m_state.ClearLastError();
    m_state.reportBusy(m_state.srvDB.reservations().DeleteReservation(id, m_state.sessionId),
                       QStringLiteral("Rsv_Delete: mtxReserved "));
}

void LockCalls::Rsv_DeleteScope(int scope)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_DeleteScope"), 10);
    m_state.ClearLastError();
    m_state.reportBusy(m_state.srvDB.reservations().DeleteScope(m_state.sessionId, scope),
                       QStringLiteral("Rsv_DeleteScope: mtxReserved "));
}

int LockCalls::doclck_Add(int id, int docType, QString &heldBy)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Add"), 10);
    m_state.ClearLastError();
    const TableResult result = m_state.srvDB.docLocks().AddDocLock(m_state.sessionId, id, docType, holderText(), heldBy);
    if (m_state.reportBusy(result, QStringLiteral("DocLck_Add: mtxDocLocked ")))
        return LockTableBusy;
    return result == TableResult::Held ? DocumentHeld : DocLockTaken;
}

int LockCalls::doclck_Delete(int id, int docType)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Delete"), 10);
    m_state.ClearLastError();
    const TableResult result = m_state.srvDB.docLocks().DeleteDocLock(m_state.sessionId, id, docType);
    return m_state.reportBusy(result, QStringLiteral("DocLck_Delete: mtxDocLocked ")) ? LockTableBusy : DocLockTaken;
}

QString LockCalls::doclck_Check(int id, int docType)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Check"), 10);
    m_state.ClearLastError();
    QString holder;
    const TableResult result = m_state.srvDB.docLocks().CheckDocLock(id, docType, holder);
    return m_state.reportBusy(result, QStringLiteral("DocLck_Check - ")) ? QStringLiteral("?") : holder;
}

int LockCalls::GetMaxID(const QString &tableName, const QString &keyName)
{
    return GetMaxIDs(tableName, keyName, 1);
}

int LockCalls::GetMaxIDs(const QString &tableName, const QString &keyName, int count)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetMaxID"), 10);
    m_state.ClearLastError();
    if (count < 1 || count > ServerMethods::MaxIDsPerCall) {
        m_state.LogError(QStringLiteral("getmaxid: %1 keys asked for").arg(count), true);
        return -1;
    }
    const std::optional<IdCounterSource> source = idCounterSource(tableName, keyName);
    if (!source) {
        m_state.LogError(
            QStringLiteral("getmaxid: the server gives no ids for table \"%1\", key \"%2\"").arg(tableName, keyName), true);
        return -1;
    }
    if (!m_state.connection->connected()) {
        m_state.LogError(QStringLiteral("getmaxid: no database connected"), true);
        return -1;
    }
    IdCounterTable &counters = m_state.srvDB.idCounters();
    const QString database = databaseKey(m_state.connection->database());
    int id = -1;
    TableResult result = counters.takeNextId(database, source->counter, id, count);
    if (result == TableResult::NotFound) {
        try {
            const qint64 greatest = greatestStoredKey(m_state.connection->attachment(), *source);
            result = counters.seedNextId(database, source->counter, greatest, id, count);
        } catch (const std::exception &e) {
            m_state.LogError(QStringLiteral("getmaxid: ") + exceptionText(e), true);
            return -1;
        }
    }
    if (m_state.reportBusy(result, QStringLiteral("getmaxid - ")))
        return -1;
    if (result == TableResult::NotFound) {
        m_state.LogError(QStringLiteral("getmaxid: the keys of %1 are used up").arg(source->counter), true);
        return -1;
    }
    return id;
}
