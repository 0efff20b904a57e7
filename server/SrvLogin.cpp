/*
 * Takes a session from its first contact to a logged-in user: it registers the client, opens the
 * database, checks the password and tells the database who is working. CheckLogin runs the central
 * path, calling Connect, then findUser, then tellDatabaseTheUser. The session's user and database
 * ids are -1 while there is none, and m_srvDB is told of changes so that the server-wide tables
 * follow the session. Database errors met in Connect, GetDBVersion and findUser end in the last
 * error and a failure code instead of reaching the client as exceptions.
 */
#include "server/SrvData.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "server/SrvLog.h"
#include "server/TxMaintenance.h"
#include "server/dnSrvDB.h"

#include <QFileInfo>

namespace {

// Answers of CheckLogin besides a user id.
enum CheckLoginCode { LoginError = -1, ExclusiveElsewhere = -3, LoginRefused = -5, ConnectFailed = -6 };

} // namespace

// Answers the session id, or an invalid QVariant when the client list could not be locked. The
// host name is kept in the session even then.
QVariant TvtSrv::SetClientInfo(const QString &ip, const QString &host)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("SetClientInfo"), 10);
    ClearLastError();
    // The address is the socket's; what the client says of itself is only a label.
    Q_UNUSED(ip);
    m_clientHost = host;
    int count = 0;
    {
        TxMutexLocker lock(m_srvDB.mtxClients);
        if (!lock.acquired()) {
            LogError(QStringLiteral("setclientinfo: mtxClients timed out!"), true);
            return QVariant();
        }
        // One record per session: a repeated call only changes the host of the existing record, so
        // the connect time stays that of the first call.
        if (!m_clientRegistered) {
            const QDateTime now = QDateTime::currentDateTime();
            TxClientInfo client;
            client.session = m_sessionId;
            client.ip = m_clientIp;
            client.host = host;
            client.connectTime = now;
            client.checkTime = now;
            m_srvDB.clients().add(client);
            m_clientRegistered = true;
            WriteSrvLog(QStringLiteral("= (%1) Client record created: IP: %2; Name: %3").arg(m_sessionId).arg(m_clientIp, host), 0);
        } else if (TxClientInfo *client = m_srvDB.clients().GetClientByAddr(m_sessionId)) {
            client->host = host;
        }
        // Read while the list is still locked, so that the trace below does not need the mutex.
        count = m_srvDB.clients().count();
    }
    Trace(QStringLiteral(">"), QStringLiteral("SetClientInfo Host: %1; #%2; connected: %3").arg(host).arg(count).arg(m_sessionId), 4);
    return m_sessionId;
}

// Answers 0 when connected and the version could be read, -1 otherwise. The steps go from cheap to
// costly: look up the path, check the file and the maintenance state, and only then take the
// database lock and connect.
int TvtSrv::Connect(int dbid)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("Connect"), 10);
    ClearLastError();
    if (m_connection->connected()) {
        // A dbid of -1 asks for the default database, which has to be looked up again, so it never
        // takes this short way.
        if (dbid != -1 && dbid == m_dbId) {
            Trace(QStringLiteral("?"), QStringLiteral("TvtSrv.Connect: Already connected"), 9);
            return 0;
        }
        Disconnect();
    }
    DatabaseRef ref;
    {
        TxMutexLocker lock(m_srvDB.mtxDB);
        ref = m_srvDB.GetConnString(dbid);
    }
    m_dbId = ref.dbid;
    m_dbPath = ref.path;
    if (m_dbId == -1) {
        LogError(QStringLiteral("TvtSrv.Connect: no default db or invalid id: %1").arg(dbid), true);
        return -1;
    }
    if (!QFileInfo::exists(m_dbPath)) {
        LogError(QStringLiteral("TvtSrv.Connect: Missing database file. ID: %1, path: %2").arg(m_dbId).arg(m_dbPath), true);
        m_dbId = -1;
        return -1;
    }
    // Tested before connecting, so that this session does not open a database another session has
    // taken for maintenance.
    if (m_context.maintenance->isHeldByOther(m_dbId, m_sessionId)) {
        LogError(QStringLiteral("TvtSrv.Connect: database %1 is under maintenance").arg(m_dbId), true);
        m_dbId = -1;
        return -1;
    }
    Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: locking"), 10);
    if (!lockDB())
        return -1;
    int answer = -1;
    // The exceptions are caught inside the locked stretch, so that unlockDB is reached on failure
    // too.
    try {
        Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: dis"), 10);
        if (m_connection->connected())
            m_connection->disconnect();
        Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: db path set to ") + m_dbPath, 10);
        m_connection->setDatabase(m_dbPath);
        Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: connect"), 10);
        m_connection->connect();
        Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: get db version"), 10);
        m_dbVersion = GetDBVersion();
        // GetDBVersion catches its own errors and answers an empty text. The connection then stays
        // open, but Connect answers -1.
        if (!m_dbVersion.isEmpty())
            answer = 0;
        // The user id is kept in the database connection's own context, so a session that is
        // logged in already must set it again on the new connection.
        if (isLoggedIn())
            tellDatabaseTheUser();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const fb::Error *>(&e);
        LogError(QStringLiteral("TvtSrv.Connect: ") + (db ? db->message() : QString::fromStdString(e.what())), true);
    }
    unlockDB();
    // Goes by the real state of the connection, not by answer: a database opened without a
    // readable version is still recorded as in use.
    m_srvDB.setSessionDatabase(m_sessionId, m_connection->connected() ? m_dbId : -1);
    if (answer == 0)
        Trace(QStringLiteral("*"), QStringLiteral("TvtSrv.Connect: Connected to: \"%1\", DB Ver: %2").arg(m_dbPath, m_dbVersion), 4);
    return answer;
}

void TvtSrv::Disconnect()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("Disconnect"), 10);
    ClearLastError();
    if (m_connection->connected())
        m_connection->disconnect();
    // A transaction does not outlive its connection, so its state is cleared along with it.
    m_clientTransaction = false;
    m_clientTransactionFailed = false;
    m_dbId = -1;
    m_srvDB.setSessionDatabase(m_sessionId, -1);
}

// Empty when commonparams has no row and after any error; Connect takes an empty version as a
// failed connection.
QString TvtSrv::GetDBVersion()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("GetDBVersion"), 10);
    ClearLastError();
    try {
        fb::Transaction transaction(m_connection->attachment());
        const DataPacket rows = fb::Statement(transaction, QStringLiteral("select ver from commonparams")).execute({}, 1);
        return rows.rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const fb::Error *>(&e);
        LogError(QStringLiteral("GetDBVersion err: ") + (db ? db->message() : QString::fromStdString(e.what())), true);
        return QString();
    }
}

// Answers the user's id, from 0 up, or one of the negative codes. The exclusive session is checked
// first, so a session shut out by it does not even open the database.
int TvtSrv::CheckLogin(const QString &login, const QString &pass, int dbid, int smode)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("CheckLogin"), 10);
    ClearLastError();
    // Stays in force when findUser throws, so a database error is told apart from a refused
    // password.
    int answer = LoginError;
    const int holder = m_srvDB.exclusiveSession();
    if (holder != 0 && holder != m_sessionId) {
        // While one session works alone, nobody else logs in.
        answer = ExclusiveElsewhere;
    } else if (Connect(dbid) != 0) {
        answer = ConnectFailed;
    } else {
        try {
            answer = findUser(login, pass);
        } catch (const std::exception &e) {
            const auto *db = dynamic_cast<const fb::Error *>(&e);
            LogError(QStringLiteral("CheckLogin: ") + (db ? db->message() : QString::fromStdString(e.what())), true);
        }
    }
    // The sign alone separates success from failure, and 0 is a valid user, so testing for
    // non-zero would be wrong. With smode 1, user 0 passes true for the exclusive mode; user 7
    // passes false and still gets 7 as the answer.
    if (answer >= 0) {
        // Only the administrator may take the exclusive mode; a refusal is not an error of the login.
        m_srvDB.SetExclusiveSession(m_sessionId, smode == 1 && answer == 0);
        m_srvDB.setClientUser(m_sessionId, m_userId, m_userName, m_userLogin);
        // Needed although Connect may have done it already: Connect ran before findUser and could
        // only know an earlier user of this session.
        tellDatabaseTheUser();
    } else {
        // A failed attempt also ends an earlier login of this session.
        m_userId = -1;
    }
    Trace(QStringLiteral("-"), QStringLiteral("CheckLogin: Result code: %1").arg(answer), 10);
    return answer;
}

// Needs an open connection and leaves exceptions to CheckLogin. The session's user fields change
// only after the password has matched.
int TvtSrv::findUser(const QString &login, const QString &pass)
{
    fb::Transaction transaction(m_connection->attachment());
    fb::Statement query(transaction, QStringLiteral("select userid, fullname, pass from users where name = :name"));
    TParams values;
    // The login travels as a parameter, so quotes in it cannot change the statement.
    values.createParam(TFieldType::String, QStringLiteral("name")).setValue(login);
    const DataPacket rows = query.execute(values, 1);
    // An unknown name and a wrong password give the same answer, so a client does not learn which
    // names exist.
    if (rows.rows.isEmpty() || !verifyPassword(rows.rows.first().value(2).toString(), pass))
        return LoginRefused;
    const DataRow &user = rows.rows.first();
    m_userId = user.value(0).toInt();
    m_userLogin = login;
    m_userName = user.value(1).toString();
    return m_userId;
}

// Reads the stored password of the session's user again instead of relying on the login. Answers 1
// for a match, 0 for a mismatch or a user that is no longer there. Errors pass to the caller.
int TvtSrv::ConfirmPassword(const QString &pass)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("ConfirmPassword"), 10);
    fb::Transaction transaction(m_connection->attachment());
    fb::Statement query(transaction, QStringLiteral("select pass from users where userid = :userid"));
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(m_userId);
    const DataPacket rows = query.execute(values, 1);
    return !rows.rows.isEmpty() && verifyPassword(rows.rows.first().value(0).toString(), pass) ? 1 : 0;
}

// Firebird keeps USER_SESSION variables as long as the connection lasts, so the value outlives
// this transaction and SQL code can read it with rdb$get_context. It has to be set again after
// each connect and each login.
void TvtSrv::tellDatabaseTheUser()
{
    fb::Transaction transaction(m_connection->attachment());
    TParams values;
    // Sent as text, because Firebird's context variables hold strings.
    values.createParam(TFieldType::String, QStringLiteral("userid")).setValue(QString::number(m_userId));
    fb::Statement(transaction, QStringLiteral("select rdb$set_context('USER_SESSION', 'VT_USERID', :userid) "
                                              "from rdb$database"))
        .execute(values);
    transaction.commit();
}

// Answers nothing; a client learns of a failure only from the last error, which is cleared first.
void TvtSrv::Clnt_Check()
{
    ClearLastError();
    const int result = m_srvDB.TouchClient(m_sessionId);
    if (result == 1)
        LogError(QStringLiteral("Clnt_Check: mtxClients abandoned!"), true);
    else if (result == 2)
        LogError(QStringLiteral("Clnt_Check: mtxClients timed out!"), true);
}
