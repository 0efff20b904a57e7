#include "server/session/LoginCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/TxMaintenance.h"
#include "server/session/PasswordProof.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QFileInfo>

using rpc::ArgKind;

// A row of the users table as a login reads it.
struct StoredUser
{
    int userId = -1;
    QString fullName;
    QString passwordHash;
};

namespace {

// Answers of CheckLogin besides a user id. PasswordNotSet: the account has no
// password yet, and the session may now set it (from this computer only).
enum CheckLoginCode {
    LoginError = -1,
    ExclusiveElsewhere = -3,
    LoginRefused = -5,
    ConnectFailed = -6,
    PasswordNotSet = -7
};

constexpr qsizetype MaxHostLength = 128;

// An empty password opens an account whose password was never set, or set empty.
bool acceptsEmptyPassword(const StoredUser &user)
{
    return user.passwordHash.isEmpty() || verifyPassword(user.passwordHash, QString());
}

} // namespace

void LoginCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::SetClientInfo, Access::BeforeLogin, {ArgKind::Text, ArgKind::Text, ArgKind::Any},
                [this](rpc::Call &c) { c.result = SetClientInfo(c.textArg(0), c.textArg(1)); });
    methods.add(M::Connect, Access::BeforeLogin, {ArgKind::Int}, [this](rpc::Call &c) {
        c.result = Connect(c.intArg(0));
        detachUntilLogin();
    });
    methods.add(M::Disconnect, Access::BeforeLogin, {}, [this](rpc::Call &) { Disconnect(); });
    methods.add(M::CheckLogin, Access::BeforeLogin, {ArgKind::Text, ArgKind::Text, ArgKind::Int, ArgKind::Int},
                [this](rpc::Call &c) { c.result = CheckLogin(c.textArg(0), c.textArg(1), c.intArg(2), c.intArg(3)); });
    methods.add(M::ConfirmPassword, Access::LoggedIn, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = ConfirmPassword(c.textArg(0)); });
    methods.add(M::Clnt_Check, Access::BeforeLogin, {}, [this](rpc::Call &) { Clnt_Check(); });
}

QVariant LoginCalls::SetClientInfo(const QString &ip, const QString &givenHost)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("SetClientInfo"), 10);
    m_state.ClearLastError();
    // The address is the socket's; what the client says of itself is only a
    // label, as long as the client list's column.
    Q_UNUSED(ip);
    const QString host = givenHost.left(MaxHostLength);
    m_state.clientHost = host;
    ClientTable &clients = m_state.srvDB.clients();
    int count = 0;
    {
        TxMutexLocker lock(clients.mtxClients);
        if (!lock.acquired()) {
            m_state.LogError(QStringLiteral("setclientinfo: mtxClients timed out!"), true);
            return QVariant();
        }
        if (!m_state.clientRegistered) {
            const QDateTime now = QDateTime::currentDateTime();
            TxClientInfo client;
            client.session = m_state.sessionId;
            client.ip = m_state.clientIp;
            client.host = host;
            client.connectTime = now;
            client.checkTime = now;
            clients.list().add(client);
            m_state.clientRegistered = true;
            WriteSrvLog(QStringLiteral("= (%1) Client record created: IP: %2; Name: %3")
                            .arg(m_state.sessionId)
                            .arg(m_state.clientIp, host),
                        0);
        } else if (TxClientInfo *client = clients.list().GetClientByAddr(m_state.sessionId)) {
            client->host = host;
        }
        count = clients.list().count();
    }
    m_state.Trace(QStringLiteral(">"),
                  QStringLiteral("SetClientInfo Host: %1; #%2; connected: %3").arg(host).arg(count).arg(m_state.sessionId),
                  4);
    return m_state.sessionId;
}

int LoginCalls::Connect(int dbid)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Connect"), 10);
    m_state.ClearLastError();
    if (m_state.connection->connected()) {
        if (dbid != -1 && dbid == m_state.dbId) {
            m_state.Trace(QStringLiteral("?"), QStringLiteral("TvtSrv.Connect: Already connected"), 9);
            return 0;
        }
        // A login belongs to its database: it does not follow the session to another.
        Disconnect();
    }
    m_state.endLogin();
    if (!chooseDatabase(dbid))
        return -1;
    const int answer = openConnection();
    const bool isOnDatabase = m_state.connection->connected() && m_state.isLoggedIn();
    m_state.srvDB.sessions().setSessionDatabase(m_state.sessionId, isOnDatabase ? m_state.dbId : -1);
    if (answer == 0)
        m_state.Trace(
            QStringLiteral("*"),
            QStringLiteral("TvtSrv.Connect: Connected to: \"%1\", DB Ver: %2").arg(m_state.dbPath, m_state.dbVersion), 4);
    return answer;
}

// Before a login the database is attached only to answer Connect: a session
// nobody logged in on (not even to set a password) neither holds it open nor
// counts as a session on it.
void LoginCalls::detachUntilLogin()
{
    if (m_state.userId < 0 && m_state.connection->connected())
        m_state.connection->disconnect();
}

bool LoginCalls::chooseDatabase(int dbid)
{
    DatabaseRegistry &registry = m_state.srvDB.registry();
    DatabaseRef ref;
    {
        TxMutexLocker lock(registry.mtxDB);
        ref = registry.GetConnString(dbid);
    }
    m_state.dbId = ref.dbid;
    m_state.dbPath = ref.path;
    QString refusal;
    if (m_state.dbId == -1) {
        m_state.LogError(QStringLiteral("TvtSrv.Connect: no default db or invalid id: %1").arg(dbid), true);
        return false;
    }
    // A database on a Firebird server is no file here: that server says whether it exists.
    if (!isRemoteDatabase(m_state.dbPath) && !QFileInfo::exists(m_state.dbPath))
        refusal = QStringLiteral("TvtSrv.Connect: Missing database file. ID: %1, path: %2")
                      .arg(m_state.dbId)
                      .arg(m_state.dbPath);
    else if (m_state.maintenance.isHeldByOther(m_state.dbId, m_state.sessionId))
        refusal = QStringLiteral("TvtSrv.Connect: database %1 is under maintenance").arg(m_state.dbId);
    if (refusal.isEmpty())
        return true;
    m_state.LogError(refusal, true);
    m_state.dbId = -1;
    return false;
}

// Attaching takes no turn at the database lock: every session has an
// attachment of its own, and a maintenance task keeps sessions out through its
// own lock. Queued behind the lock, many sessions logging in at once ran out
// of its wait.
int LoginCalls::openConnection()
{
    TxConnection &connection = *m_state.connection;
    int answer = -1;
    try {
        m_state.Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: dis"), 10);
        if (connection.connected())
            connection.disconnect();
        m_state.Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: db path set to ") + m_state.dbPath, 10);
        connection.setDatabase(m_state.dbPath);
        m_state.Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: connect"), 10);
        connection.connect();
        m_state.Trace(QStringLiteral("."), QStringLiteral("TvtSrv.Connect: get db version"), 10);
        m_state.dbVersion = m_state.GetDBVersion();
        if (!m_state.dbVersion.isEmpty())
            answer = 0;
        if (m_state.isLoggedIn())
            m_state.tellDatabaseTheUser();
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("TvtSrv.Connect: ") + exceptionText(e), true);
    }
    return answer;
}

void LoginCalls::Disconnect()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Disconnect"), 10);
    m_state.ClearLastError();
    m_state.leaveDatabase();
}

int LoginCalls::CheckLogin(const QString &login, const QString &pass, int dbid, int smode)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("CheckLogin"), 10);
    m_state.ClearLastError();
    SessionTable &sessions = m_state.srvDB.sessions();
    int answer = LoginError;
    const int holder = sessions.exclusiveSession();
    if (holder != 0 && holder != m_state.sessionId) {
        // While one session works alone, nobody else logs in.
        answer = ExclusiveElsewhere;
    } else if (Connect(dbid) != 0) {
        answer = ConnectFailed;
    } else {
        try {
            answer = checkPassword(login, pass);
        } catch (const std::exception &e) {
            m_state.LogError(QStringLiteral("CheckLogin: ") + exceptionText(e), true);
            answer = LoginError;
        }
    }
    // A session logged in only to set its password is on the database as well.
    if (answer >= 0 || answer == PasswordNotSet) {
        // Only the administrator may take the exclusive mode; a refusal is not an error of the login.
        if (answer >= 0)
            sessions.SetExclusiveSession(m_state.sessionId, smode == 1 && answer == 0);
        sessions.setSessionDatabase(m_state.sessionId, m_state.dbId);
        m_state.tellDatabaseTheUser();
    } else {
        m_state.endLogin();
        detachUntilLogin();
    }
    m_state.Trace(QStringLiteral("-"), QStringLiteral("CheckLogin: Result code: %1").arg(answer), 10);
    return answer;
}

int LoginCalls::checkPassword(const QString &login, const QString &pass)
{
    const LoginThrottle::Attempt attempt{m_state.clientIp, m_state.dbId, login};
    if (!PasswordProof(m_state).waitForTurn(attempt, QStringLiteral("CheckLogin")))
        return LoginRefused;
    const std::optional<StoredUser> user = login.size() <= MaxLoginLength ? readUser(login) : std::nullopt;
    if (user && isSetPassword(user->passwordHash, pass)) {
        m_state.srvDB.loginThrottle().succeeded(attempt);
        logIn(login, *user, false);
        return user->userId;
    }
    // An empty password never logs a user in fully: on this computer it lets
    // an account without a password set one, from elsewhere nothing.
    if (user && pass.isEmpty() && acceptsEmptyPassword(*user)) {
        if (m_state.isLoopbackClient()) {
            logIn(login, *user, true);
            WriteSrvLog(QStringLiteral("* (%1) CheckLogin: \"%2\" has no password yet; the session may only set one")
                            .arg(m_state.sessionId)
                            .arg(login),
                        0);
            return PasswordNotSet;
        }
        WriteSrvLog(QStringLiteral("! (%1) CheckLogin: \"%2\" has no password; a login without one is refused from %3%4")
                        .arg(m_state.sessionId)
                        .arg(login, m_state.clientIp, PasswordProof(m_state).countFailure(attempt)),
                    0);
    } else {
        WriteSrvLog(QStringLiteral("! (%1) CheckLogin: failed login of \"%2\" from %3%4")
                        .arg(m_state.sessionId)
                        .arg(login.left(MaxLoginLength), m_state.clientIp, PasswordProof(m_state).countFailure(attempt)),
                    0);
    }
    return LoginRefused;
}

std::optional<StoredUser> LoginCalls::readUser(const QString &login)
{
    fb::Transaction transaction(m_state.connection->attachment());
    fb::Statement query(transaction, QStringLiteral("select userid, fullname, pass from users "
                                                    "where name = cast(:name as varchar(128))"));
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("name")).setValue(login);
    const DataPacket rows = query.execute(values, 1);
    if (rows.rows.isEmpty())
        return std::nullopt;
    const DataRow &row = rows.rows.first();
    return StoredUser{row.value(0).toInt(), row.value(1).toString(), row.value(2).toString()};
}

void LoginCalls::logIn(const QString &login, const StoredUser &user, bool passwordChangeOnly)
{
    m_state.userId = user.userId;
    m_state.userLogin = login;
    m_state.userName = user.fullName;
    m_state.passwordChangeOnly = passwordChangeOnly;
    m_state.srvDB.clients().setClientUser(m_state.sessionId, m_state.userId, m_state.userName, m_state.userLogin);
}

int LoginCalls::ConfirmPassword(const QString &pass)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("ConfirmPassword"), 10);
    const bool matches = PasswordProof(m_state).provesUser(m_state.connection->attachment(), m_state.dbId,
                                                           m_state.userId, pass, QStringLiteral("ConfirmPassword"));
    return matches ? 1 : 0;
}

void LoginCalls::Clnt_Check()
{
    m_state.ClearLastError();
    m_state.reportBusy(m_state.srvDB.clients().TouchClient(m_state.sessionId), QStringLiteral("Clnt_Check: mtxClients "));
}
