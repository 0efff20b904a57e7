/*
 * Answers the calls by which sessions keep out of each other's way: reservations of stock, locks
 * on documents and blocks of new keys. The tables behind them belong to m_state.srvDB and are
 * shared by sessions, while the database is read for free stock, stored keys and rights. The
 * single calls are thin forms of the list calls: Rsv_Add leads through Rsv_AddScoped to
 * Rsv_AddScopedList, and GetMaxID to GetMaxIDs. Refusals are mostly told by a special return
 * value, with the reason logged for the client to ask for. releaseSessionRows gives back what a
 * session still holds.
 */
#include "server/session/LockCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcError.h"
#include "db/tables/TableKeys.h"
#include "server/IdCounterSource.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

using rpc::ArgKind;

namespace {

// Answers of doclck_Add.
enum DocLockCode { DocLockTaken = 0, LockTableBusy = -1, DocumentHeld = -2 };

// The reservations a list call asks for, packed.
QList<ReservationRequest> requestsOf(const rpc::Call &call, int index)
{
    // The bytes come from the client and may not unpack. That gives no list at all, which is an
    // error, unlike a list with no entries.
    std::optional<QList<ReservationRequest>> requests = unpackReservations(call.arg(index).toByteArray());
    if (!requests)
        throw rpc::RemoteError(rpc::ErrorCategory::BadArguments,
                               QStringLiteral("%1: argument %2 is no list of reservations").arg(call.method()).arg(index + 1));
    return *std::move(requests);
}

// What the database holds free of batches, read in one transaction of its
// own opened at the first read: the running figures as committed, what
// other sessions stored included. A batch at a warehouse not open to the
// session's user holds nothing free for him.
class StoredStockReader
{
public:
    explicit StoredStockReader(SessionState &state) : m_state(state) {}

    // 0 without a database.
    double operator()(int posId)
    {
        if (!m_state.connection->connected())
            return 0;
        // Prepared at the first batch and reused for the following ones, so one call reads all its
        // batches in the same transaction. Without a batch to look up, the database is not
        // touched.
        if (!m_statement) {
            m_transaction.emplace(m_state.connection->attachment());
            // Column 0 is the free amount: 10 arrived, 5 expected, 3 issued and 4 reserved leave
            // 8. Column 1 is 1 if the user may see the warehouse; user id 0 may see them all.
            m_statement.emplace(*m_transaction,
                                QStringLiteral("select b.arrived + b.expected - b.issued - b.reserved, "
                                               "iif(:userid = 0 or exists (select 1 from useraccesswh p "
                                               "where p.userid = :userid and p.wid = b.wid), 1, 0) "
                                               "from wmatbatch b where b.posid = :posid"));
            m_values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(m_state.userId);
            m_values.createParam(TFieldType::Integer, QStringLiteral("posid"));
        }
        m_values.paramByName(u"posid").setValue(posId);
        const DataPacket rows = m_statement->execute(m_values, 1);
        // An unknown batch has nothing free, which makes a claim on it fall short instead of
        // raising an error.
        if (rows.rows.isEmpty())
            return 0;
        if (rows.rows.first().value(1).toInt() == 0) {
            // Remembered because the 0 returned next looks the same as an empty batch. isClosed
            // lets the caller tell the two apart afterwards.
            m_closedBatches.insert(posId);
            return 0;
        }
        return rows.rows.first().value(0).toDouble();
    }

    bool isClosed(int posId) const { return m_closedBatches.contains(posId); }

private:
    SessionState &m_state;
    std::optional<fb::Transaction> m_transaction;
    std::optional<fb::Statement> m_statement;
    TParams m_values;
    QSet<int> m_closedBatches;
};

// A reservation claims a finite amount; a negative one gives back to its own
// session's view only, so one that every session sees must claim.
bool isRealClaim(const ReservationRequest &request)
{
    // An amount of -2 passes with visible 0 and is refused with visible 1. Infinity and NaN are
    // refused either way, as comparisons with them would upset the sums.
    return std::isfinite(request.amount) && (request.visible != 1 || request.amount >= 0);
}

// Finds where a counter has to start. The statement comes from the source, not from the client's
// words, and a result without rows counts as 0.
qint64 greatestStoredKey(fb::Attachment &attachment, const IdCounterSource &source)
{
    fb::Transaction transaction(attachment);
    const DataPacket rows = fb::Statement(transaction, source.greatestKeyStatement()).execute({}, 1);
    return rows.rows.isEmpty() ? 0 : rows.rows.first().value(0).toLongLong();
}

// Whether user `userId` may insert or change anything at all. Which journal a
// document key serves is known only when its rows are written, so the right
// of any function counts.
bool mayWriteRows(fb::Attachment &attachment, int userId)
{
    fb::Transaction transaction(attachment);
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userId);
    const DataPacket rows = fb::Statement(transaction, QStringLiteral("select first 1 1 from useraccess ua "
                                                                      "where ua.userid = :userid "
                                                                      "and (ua.caninsert = 1 or ua.canmodify = 1)"))
                                .execute(values, 1);
    return !rows.rows.isEmpty();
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
    methods.add(M::Rsv_AddScopedList, Access::LoggedIn, {ArgKind::Int, ArgKind::Bytes},
                [this](rpc::Call &c) {
                    // Stays -1 unless AddReservations names the entry it refused. It is sent back
                    // beside the ids, so it must be read after the call.
                    qsizetype refused = -1;
                    c.result = Rsv_AddScopedList(c.intArg(0), requestsOf(c, 1), refused);
                    c.out = {refused};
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

// For the end of a session. The -1 stands where Rsv_Delete passes the id of one reservation. The
// document locks are released even if the reservation table was busy.
void LockCalls::releaseSessionRows()
{
    m_state.reportBusy(m_state.srvDB.reservations().DeleteReservation(-1, m_state.sessionId),
                       QStringLiteral("RemoteDataModuleDestroy: mtxReserved "));
    m_state.releaseDocumentLocks(QStringLiteral("RemoteDataModuleDestroy: mtxDocLocked "));
}

// A reservation without a scope of its own goes under scope 0.
int LockCalls::Rsv_Add(int posId, int matId, int wid, int visible, double amount)
{
    return Rsv_AddScoped(0, {posId, matId, wid, visible, amount});
}

// Wraps the one request in a list and answers its id, or -1 if the list came back empty. The index
// of the refused entry is of no use here, as there is only one.
int LockCalls::Rsv_AddScoped(int scope, const ReservationRequest &request)
{
    qsizetype refused = -1;
    const QVariantList ids = Rsv_AddScopedList(scope, {request}, refused);
    return ids.isEmpty() ? -1 : ids.first().toInt();
}

// Returns one id per reservation made, or an empty list if the request was refused. The reason is
// then in the session's last error, and for a shortage refused holds the index of the entry
// concerned.
QVariantList LockCalls::Rsv_AddScopedList(int scope, const QList<ReservationRequest> &requests, qsizetype &refused)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Add"), 10);
    m_state.ClearLastError();
    // Checks the whole list before the table is touched, so one bad amount does not leave the
    // entries before it reserved.
    if (const auto unreal = std::find_if_not(requests.cbegin(), requests.cend(), isRealClaim); unreal != requests.cend())
        throw rpc::RemoteError(rpc::ErrorCategory::BadArguments,
                               QStringLiteral("Rsv_Add: %1 is no amount to reserve").arg(unreal->amount));
    QList<int> ids;
    StoredStockReader stored(m_state);
    // The table gets a function to ask for the stored stock instead of ready figures.
    // StoredStockReader therefore reads only the batches the table really asks about.
    const TableResult result = m_state.srvDB.reservations().AddReservations(
        m_state.reservationOwner(scope), requests, [&stored](int posId) { return stored(posId); }, ids, refused);
    if (result == TableResult::LimitReached) {
        m_state.LogError(QStringLiteral("Rsv_Add: the session holds %1 reservations already")
                             .arg(ReservationTable::MaxReservationsPerSession),
                         true);
        return {};
    }
    // Must come before the general shortage below: a closed batch reads as 0 free, so it would be
    // reported as merely short of stock.
    if (result == TableResult::Short && stored.isClosed(requests.at(refused).posId)) {
        const QString closedText = QStringLiteral("Rsv_Add: batch %1 lies in a warehouse not open to this user");
        m_state.LogError(closedText.arg(requests.at(refused).posId), false);
        return {};
    }
    if (result == TableResult::Short) {
        const ReservationRequest &request = requests.at(refused);
        const QString shortText = QStringLiteral("Rsv_Add: batch %1 has less than %2 free");
        m_state.LogError(shortText.arg(request.posId).arg(request.amount), false);
        return {};
    }
    if (m_state.reportBusy(result, QStringLiteral("Rsv_Add: mtxReserved ")))
        return {};
    QVariantList answer;
    answer.reserve(ids.size());
    for (int id : std::as_const(ids))
        answer.append(id);
    return answer;
}

void LockCalls::Rsv_Delete(int id)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Delete"), 10);
    m_state.ClearLastError();
    m_state.reportBusy(m_state.srvDB.reservations().DeleteReservation(id, m_state.sessionId),
                       QStringLiteral("Rsv_Delete: mtxReserved "));
}

// Removes the session's reservations of one scope and leaves its other scopes alone. A busy table
// is only logged, since the call has no result.
void LockCalls::Rsv_DeleteScope(int scope)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_DeleteScope"), 10);
    m_state.ClearLastError();
    m_state.reportBusy(m_state.srvDB.reservations().DeleteScope(m_state.sessionId, scope),
                       QStringLiteral("Rsv_DeleteScope: mtxReserved "));
}

// Answers 0 if the lock was taken, -1 if the table was busy and -2 if the document is held, with
// heldBy naming the holder. The lock is kept per database, so equal ids in two databases do not
// collide.
int LockCalls::doclck_Add(int id, int docType, QString &heldBy)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Add"), 10);
    m_state.ClearLastError();
    const TableResult result = m_state.srvDB.docLocks().AddDocLock(m_state.sessionId, m_state.connectedDatabaseKey(),
                                                                   id, docType, holderText(), heldBy);
    if (m_state.reportBusy(result, QStringLiteral("DocLck_Add: mtxDocLocked ")))
        return LockTableBusy;
    return result == TableResult::Held ? DocumentHeld : DocLockTaken;
}

int LockCalls::doclck_Delete(int id, int docType)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Delete"), 10);
    m_state.ClearLastError();
    const TableResult result =
        m_state.srvDB.docLocks().DeleteDocLock(m_state.sessionId, m_state.connectedDatabaseKey(), id, docType);
    // Only a busy table is told apart; any other outcome answers 0.
    return m_state.reportBusy(result, QStringLiteral("DocLck_Delete: mtxDocLocked ")) ? LockTableBusy : DocLockTaken;
}

QString LockCalls::doclck_Check(int id, int docType)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Check"), 10);
    m_state.ClearLastError();
    QString holder;
    const TableResult result = m_state.srvDB.docLocks().CheckDocLock(m_state.connectedDatabaseKey(), id, docType, holder);
    // The question mark means that the table could not be asked. An empty text would look like a
    // document nobody holds.
    return m_state.reportBusy(result, QStringLiteral("DocLck_Check - ")) ? QStringLiteral("?") : holder;
}

int LockCalls::GetMaxID(const QString &tableName, const QString &keyName)
{
    return GetMaxIDs(tableName, keyName, 1);
}

// Hands out count keys in a row and returns the first: 101 for a count of 5 means 101 to 105. On a
// refusal it returns -1 with the reason logged. The checks of names, connection, rights and share
// come before the counter is moved.
int LockCalls::GetMaxIDs(const QString &tableName, const QString &keyName, int count)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetMaxID"), 10);
    m_state.ClearLastError();
    if (count < 1 || count > ServerMethods::MaxIDsPerCall) {
        m_state.LogError(QStringLiteral("getmaxid: %1 keys asked for").arg(count), true);
        return -1;
    }
    // Only known pairs of table and key have a source. The client's names choose one and otherwise
    // appear just in messages.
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
    const QString database = m_state.connectedDatabaseKey();
    // Counted per database and counter, and a new entry starts at 0. The reference lets the
    // addition further down update the stored figure directly.
    qint64 &taken = m_keysTaken[{database, source->counter}];
    if (!mayTakeKeys(*source, tableName, keyName) || !withinSessionShare(*source, taken, count))
        return -1;
    IdCounterTable &counters = m_state.srvDB.idCounters();
    int id = -1;
    TableResult result = counters.takeNextId(database, source->counter, id, count);
    // The counter has no start value yet. It is seeded from the greatest key stored in the
    // database, and the same call takes the block.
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
    // After the seeding, NotFound can no longer mean a missing start: the block does not fit any
    // more.
    if (result == TableResult::NotFound) {
        m_state.LogError(QStringLiteral("getmaxid: the keys of %1 are used up").arg(source->counter), true);
        return -1;
    }
    // Counted as soon as the block is taken, even if telling the database fails next, because the
    // counter is not turned back.
    taken += count;
    if (!m_state.isAdmin() && !tellDatabaseTheBlock(source->counter, id, count))
        return -1;
    return id;
}

// Writes the block to the database so that it can check keys against it. False means that the
// block was not recorded, and the caller then gives no keys out.
bool LockCalls::tellDatabaseTheBlock(const QString &counter, int first, int count)
{
    try {
        fb::Transaction transaction(m_state.connection->attachment());
        // A database not yet upgraded to hold the blocks checks no keys.
        const DataPacket table =
            fb::Statement(transaction, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'KEYBLOCKS'"))
                .execute({}, 1);
        if (!table.rows.isEmpty()) {
            TParams block;
            block.createParam(TFieldType::String, QStringLiteral("counter")).setValue(counter);
            block.createParam(TFieldType::Integer, QStringLiteral("firstid")).setValue(first);
            // The brackets matter at the top of the range: first 2147483643 with count 5 ends at
            // 2147483647, while first + count would overflow before 1 is taken off.
            block.createParam(TFieldType::Integer, QStringLiteral("lastid")).setValue(first + (count - 1));
            fb::Statement(transaction, QStringLiteral("insert into keyblocks (counter, firstid, lastid) "
                                                      "values (:counter, :firstid, :lastid)"))
                .execute(block);
        }
        // Also ends the transaction when the table is missing and nothing was inserted; that case
        // counts as success.
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("getmaxid: ") + exceptionText(e), true);
        return false;
    }
}

// Goes from the cheap checks to the query: an administrator and keys of the User role pass without
// asking the database. If the rights cannot be read, the answer is no.
bool LockCalls::mayTakeKeys(const IdCounterSource &source, const QString &tableName, const QString &keyName)
{
    // The user's own settings are anyone's to write.
    const std::optional<TableKey> key = FindTableKey(tableName, keyName);
    if (m_state.isAdmin() || (key && key->role == TableKey::Role::User))
        return true;
    try {
        if (mayWriteRows(m_state.connection->attachment(), m_state.userId))
            return true;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("getmaxid: ") + exceptionText(e), true);
        return false;
    }
    const QString list = key ? key->className : QString();
    m_state.LogError(QStringLiteral("getmaxid: no insert right on %1 nor any other: a user who may insert nothing "
                                    "takes no keys of %2")
                         .arg(list, source.counter),
                     true);
    return false;
}

// Reaching the limit exactly is allowed: with 5 keys left, a count of 5 passes and 6 is refused
// whole. The sum is formed in 64 bits, so it cannot wrap for these values.
bool LockCalls::withinSessionShare(const IdCounterSource &source, qint64 taken, int count)
{
    if (taken + count <= MaxKeysPerSession)
        return true;
    m_state.LogError(QStringLiteral("getmaxid: the session has taken %1 keys of %2 already").arg(taken).arg(source.counter),
                     true);
    return false;
}
