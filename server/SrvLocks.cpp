/*
 * Answers a session's remote calls for reservations, document locks and new record ids. The
 * handlers clear the last error, pass the work to m_srvDB and let reportBusy turn a mutex that
 * could not be had into a logged error, for which the caller then gives a fixed answer. A document
 * lock carries the holder's login and name, so that a refused client can be told who has the
 * document. Ids come from a counter in m_srvDB, which is seeded from the database when no counter
 * is found.
 */
#include "server/SrvData.h"

#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/IdCounterSource.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/dnSrvDB.h"

using rpc::ArgKind;

namespace {

// Answers of doclck_Add.
enum DocLockCode { DocLockTaken = 0, LockTableBusy = -1, DocumentHeld = -2 };

// Reads in a transaction of its own that ends with the function. A table without rows gives 0,
// whether the query answers no row or a null, since toLongLong makes 0 of a null.
qint64 greatestStoredKey(fb::Attachment &attachment, const IdCounterSource &source)
{
    fb::Transaction transaction(attachment);
    const DataPacket rows = fb::Statement(transaction, source.greatestKeyStatement()).execute({}, 1);
    return rows.rows.isEmpty() ? 0 : rows.rows.first().value(0).toLongLong();
}

} // namespace

void TvtSrv::registerLockMethods()
{
    // The kinds must match, in number and order, what the lambda reads: four Int for intArg(0) to
    // intArg(3), then Double for doubleArg(4).
    m_methods.add(QStringLiteral("Rsv_Add"), {ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Int, ArgKind::Double},
                  [this](rpc::Call &c) {
                      c.result = Rsv_Add(c.intArg(0), c.intArg(1), c.intArg(2), c.intArg(3), c.doubleArg(4));
                  });
    m_methods.add(QStringLiteral("Rsv_Delete"), {ArgKind::Int}, [this](rpc::Call &c) { Rsv_Delete(c.intArg(0)); });
    m_methods.add(QStringLiteral("doclck_Add"), {ArgKind::Int, ArgKind::Int}, [this](rpc::Call &c) {
        // Goes back as an out value beside the result code, whatever that code is; it stays empty
        // unless AddDocLock fills it.
        QString heldBy;
        c.result = doclck_Add(c.intArg(0), c.intArg(1), heldBy);
        c.out = {heldBy};
    });
    m_methods.add(QStringLiteral("doclck_Delete"), {ArgKind::Int, ArgKind::Int},
                  [this](rpc::Call &c) { c.result = doclck_Delete(c.intArg(0), c.intArg(1)); });
    m_methods.add(QStringLiteral("doclck_Check"), {ArgKind::Int, ArgKind::Int},
                  [this](rpc::Call &c) { c.result = doclck_Check(c.intArg(0), c.intArg(1)); });
    m_methods.add(QStringLiteral("GetMaxID"), {ArgKind::Text, ArgKind::Text},
                  [this](rpc::Call &c) { c.result = GetMaxID(c.textArg(0), c.textArg(1)); });
}

// True means the work was not done and the error is logged, so the caller must not use what the
// call left behind. The name is joined without a separator and has to bring its own blank:
// "Rsv_Add: mtxReserved " becomes "Rsv_Add: mtxReserved timed out!".
bool TvtSrv::reportBusy(int result, const QString &name)
{
    if (result == TxSrvDB::MutexAbandoned)
        LogError(name + QStringLiteral("abandoned!"), true);
    else if (result == TxSrvDB::MutexTimedOut)
        LogError(name + QStringLiteral("timed out!"), true);
    else
        return false;
    return true;
}

QString TvtSrv::holderText() const
{
    return m_userLogin + QStringLiteral(" (") + m_userName + u')';
}

void TvtSrv::releaseSessionRows()
{
    // The -1 stands where the id of a single row would be. A busy mutex is only logged here, so
    // the document locks are still tried when the reservations could not be reached.
    reportBusy(m_srvDB.DeleteReservation(-1, m_sessionId), QStringLiteral("RemoteDataModuleDestroy: mtxReserved "));
    reportBusy(m_srvDB.DeleteDocLock(m_sessionId, -1, 0), QStringLiteral("RemoteDataModuleDestroy: mtxDocLocked "));
}

int TvtSrv::Rsv_Add(int posId, int matId, int wid, int visible, double amount)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Add"), 10);
    ClearLastError();
    int id = -1;
    const int result = m_srvDB.AddReservation(m_sessionId, posId, matId, wid, visible, amount, id);
    // A busy mutex answers -1 whatever id holds; otherwise id is what AddReservation put there, or
    // the -1 it started with.
    return reportBusy(result, QStringLiteral("Rsv_Add: mtxReserved ")) ? -1 : id;
}

void TvtSrv::Rsv_Delete(int id)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("Rsv_Delete"), 10);
    ClearLastError();
    reportBusy(m_srvDB.DeleteReservation(id, m_sessionId), QStringLiteral("Rsv_Delete: mtxReserved "));
}

int TvtSrv::doclck_Add(int id, int docType, QString &heldBy)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Add"), 10);
    ClearLastError();
    const int result = m_srvDB.AddDocLock(m_sessionId, id, docType, holderText(), heldBy);
    if (reportBusy(result, QStringLiteral("DocLck_Add: mtxDocLocked ")))
        return LockTableBusy;
    return result == TxSrvDB::Held ? DocumentHeld : DocLockTaken;
}

int TvtSrv::doclck_Delete(int id, int docType)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Delete"), 10);
    ClearLastError();
    const int result = m_srvDB.DeleteDocLock(m_sessionId, id, docType);
    return reportBusy(result, QStringLiteral("DocLck_Delete: mtxDocLocked ")) ? LockTableBusy : DocLockTaken;
}

QString TvtSrv::doclck_Check(int id, int docType)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("doclck_Check"), 10);
    ClearLastError();
    QString holder;
    const int result = m_srvDB.CheckDocLock(id, docType, holder);
    // "?" tells the client that the holder could not be found out, which differs from the empty
    // text left when CheckDocLock names nobody.
    return reportBusy(result, QStringLiteral("DocLck_Check - ")) ? QStringLiteral("?") : holder;
}

// Every failure answers -1 and logs its reason. The usual path is takeNextId alone; the database
// is read only when that finds no counter.
int TvtSrv::GetMaxID(const QString &tableName, const QString &keyName)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("GetMaxID"), 10);
    ClearLastError();
    const std::optional<IdCounterSource> source = idCounterSource(tableName, keyName);
    if (!source) {
        LogError(QStringLiteral("getmaxid: the server gives no ids for table \"%1\", key \"%2\"").arg(tableName, keyName), true);
        return -1;
    }
    if (!m_connection->connected()) {
        LogError(QStringLiteral("getmaxid: no database connected"), true);
        return -1;
    }
    // The database is part of the counter's address, because the same table can exist in several
    // databases.
    const QString database = databaseKey(m_connection->database());
    int id = -1;
    int result = m_srvDB.takeNextId(database, source->counter, id);
    if (result == TxSrvDB::NotFound) {
        try {
            const qint64 greatest = greatestStoredKey(m_connection->attachment(), *source);
            // Seeding also fills id, so takeNextId is not called again: with 41 as the greatest
            // stored key, 41 goes in and the id to hand out comes back.
            result = m_srvDB.seedNextId(database, source->counter, greatest, id);
        } catch (const std::exception &e) {
            LogError(QStringLiteral("getmaxid: ") + exceptionText(e), true);
            return -1;
        }
    }
    if (reportBusy(result, QStringLiteral("getmaxid - ")))
        return -1;
    // A NotFound from takeNextId was replaced by the seeding's result or left through the catch,
    // so one seen here comes from seedNextId.
    if (result == TxSrvDB::NotFound) {
        LogError(QStringLiteral("getmaxid: the keys of %1 are used up").arg(source->counter), true);
        return -1;
    }
    return id;
}
