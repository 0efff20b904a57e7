/*
 * Keeps three nested states, the socket, the database session and the client transaction, and
 * turns provider calls into named calls over the link. Calls that wait go through callServer or
 * callServerEach, those that don't through sendServer, and these three through onLink, which
 * demands an open socket, closes a session that lost its server and rewords refusals. A session
 * begins with DBConnect, which opens the socket itself, or with login, which needs it open
 * already. TrStart and TrCommit count levels, so that only the outermost pair talks to the server.
 */
#include "core/data/dnSocketConnection.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "core/data/DbRefusalText.h"
#include "core/data/DeferredCall.h"
#include "core/data/KnownServers.h"
#include "platform/rpc/Fingerprint.h"
#include "platform/rpc/RpcError.h"

#include <QHostInfo>
#include <QMetaMethod>

namespace {

const QString ClientKey = QStringLiteral("Software\\Fenwald\\Dorna");
// Gives a server left for another a moment to see the socket go.
constexpr int HostChangePauseMs = 1000;

// Calls that run a database maintenance task on the server, which may take hours.
bool isLongCall(const QString &method)
{
    namespace M = ServerMethods;
    // A method listed here gets the long limit from timeOutOf, any other one the ordinary limit,
    // two minutes by default. A new server method that may run longer has to be added, or its call
    // ends as a lost connection.
    static const QList<QLatin1StringView> longCalls{M::db_Backup, M::db_Restore,    M::db_Repair,     M::db_UpdateStat,
                                                    M::db_Copy,   M::db_DoUpdate,   M::db_ExecScript, M::NewDB,
                                                    M::db_Create, M::db_SetDialect, M::sql_Script};
    return longCalls.contains(method);
}

QString commonText(const char *name)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(name));
}

} // namespace

TdnSocketConnection::TdnSocketConnection(QObject *parent) : QObject(parent)
{
    m_link.setCertificateCheck([this](const QSslCertificate &certificate) { checkServerCertificate(certificate); });
    // A loss the link reports takes the same two steps as a failed call in onLink: close now, tell
    // on a later turn.
    connect(&m_link, &ServerLink::lost, this, [this] {
        connectionLost();
        tellLossLater();
    });
    readSelfAddress();
    readCallTimeOuts();
}

TdnSocketConnection::~TdnSocketConnection()
{
    // A virtual call made from a destructor stays in this class, so a subclass's own DoDisconnect
    // is not run here.
    if (Connected())
        DoDisconnect();
}

void TdnSocketConnection::readSelfAddress()
{
    m_selfName = QHostInfo::localHostName();
    // The lookup blocks until it is answered. The first IPv4 address wins; without one m_selfIp
    // stays empty.
    const QHostInfo info = QHostInfo::fromName(m_selfName);
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            m_selfIp = address.toString();
            return;
        }
    }
}

void TdnSocketConnection::readCallTimeOuts()
{
    int ms = 0;
    // A missing, zero or negative setting leaves the default. The && also keeps a failed second
    // read from using what the first one left in ms.
    if (ReadFromRegInt(ClientKey, QStringLiteral("CallTimeOut"), ms, RegRoot::HKCU) && ms > 0)
        m_callTimeOutMs = ms;
    if (ReadFromRegInt(ClientKey, QStringLiteral("LongCallTimeOut"), ms, RegRoot::HKCU) && ms > 0)
        m_longCallTimeOutMs = ms;
}

void TdnSocketConnection::setEncryptLoopback(bool encrypt)
{
    m_link.setEncryptLoopback(encrypt);
}

// As SSH does with host keys: the first certificate of a server is the one it
// keeps, and another one later is taken for somebody posing as the server.
void TdnSocketConnection::checkServerCertificate(const QSslCertificate &certificate)
{
    // Returning accepts the certificate, throwing refuses it. The name holds the port too, so two
    // servers on one host are remembered apart.
    const QString server = KnownServers::serverName(m_host, m_port);
    const QString fingerprint = rpc::certificateFingerprint(certificate);
    const QString known = KnownServers::fingerprintOf(server);
    if (known == fingerprint)
        return;
    // An empty fingerprint means a server not met before. A different one is refused without
    // asking the user.
    if (!known.isEmpty())
        throw rpc::TransportError(commonText("ServerCertChanged").arg(server, known, fingerprint));
    if (!m_newServerQuestion || !m_newServerQuestion(server, fingerprint))
        throw rpc::TransportError(commonText("ServerCertNotTrusted").arg(server, fingerprint));
    // Reached only after a yes, so a server the user turned down is asked about again at the next
    // connect.
    KnownServers::remember(server, fingerprint);
}

int TdnSocketConnection::timeOutOf(const QString &method) const
{
    return isLongCall(method) ? m_longCallTimeOutMs : m_callTimeOutMs;
}

bool TdnSocketConnection::Connected() const
{
    return m_link.isConnected();
}

void TdnSocketConnection::setConnected(bool connected)
{
    // Asking for the present state emits nothing. With m_dbConnectAtOnce set, DoConnect connects
    // the database as well, so AfterDBConnect comes before AfterConnect.
    if (connected == Connected())
        return;
    if (!connected) {
        DoDisconnect();
        return;
    }
    DoConnect();
    emit AfterConnect();
}

void TdnSocketConnection::DoConnect()
{
    if (Connected())
        return;
    m_link.setKeepAlive({ServerMethods::Clnt_Check, KeepAliveMs, m_callTimeOutMs});
    // A ticket belongs to one connection; without this, cancelTicket would go on handing out that
    // of the former one.
    m_cancelTicket.clear();
    m_link.connectToHost(m_host, m_port);
    if (m_dbConnectAtOnce)
        setDBConnected(true);
}

void TdnSocketConnection::DoDisconnect()
{
    // The database goes first, because its Disconnect call still needs the socket.
    setDBConnected(false);
    LastConnectCode = 0;
    m_link.disconnectFromHost();
}

void TdnSocketConnection::setDBConnected(bool connected)
{
    if (connected == m_dbConnected)
        return;
    if (connected)
        DBConnect();
    else
        DBDisconnect();
}

void TdnSocketConnection::setDBID(int dbid)
{
    if (dbid == m_dbId)
        return;
    // The old database is left, but the new one is not connected here: its id waits for the next
    // DBConnect.
    if (m_dbConnected)
        DBDisconnect();
    m_dbId = dbid;
}

void TdnSocketConnection::setHost(const QString &host)
{
    // Host names ignore case: "SRV" after "srv" keeps the connection and the old spelling. A real
    // change closes the socket and leaves it to the caller to connect again.
    if (host.compare(m_host, Qt::CaseInsensitive) == 0)
        return;
    if (Connected()) {
        DoDisconnect();
        m_link.pause(HostChangePauseMs);
    }
    m_host = host;
}

void TdnSocketConnection::DBConnect()
{
    if (m_dbConnected)
        return;
    m_errorText.clear();
    try {
        const bool atOnce = m_dbConnectAtOnce;
        // DoConnect ends by connecting the database while this flag is set, which would lead back
        // here before m_dbConnected is true. The flag is lowered for that one call and put back on
        // both ways out. When DoConnect itself led here, the socket is open and the nested call
        // returns at once.
        m_dbConnectAtOnce = false;
        try {
            DoConnect();
        } catch (...) {
            m_dbConnectAtOnce = atOnce;
            throw;
        }
        m_dbConnectAtOnce = atOnce;
        LastConnectCode = callServer(ServerMethods::Connect, {m_dbId}).toInt();
    } catch (const std::exception &e) {
        // Whatever was thrown, by the socket or by the call, becomes this code, with its text kept
        // for the message below.
        LastConnectCode = ConnectRaised;
        m_errorText = QString::fromStdString(e.what());
    }
    m_dbConnected = LastConnectCode == 0;
    if (LastConnectCode != 0) {
        // With a receiver the method returns normally after a failure, so a caller has to look at
        // DBConnected or LastConnectCode. The text in the exception is empty when the server
        // itself answered a code other than 0.
        if (isSignalConnected(QMetaMethod::fromSignal(&TdnSocketConnection::ConnectionError))) {
            emit ConnectionError(LastConnectCode);
            return;
        }
        throw std::runtime_error(QStringLiteral("Database connection error: %1. code %2")
                                     .arg(m_errorText)
                                     .arg(LastConnectCode)
                                     .toStdString());
    }
    emit AfterDBConnect();
}

void TdnSocketConnection::DBDisconnect()
{
    if (m_dbConnected) {
        try {
            callServer(ServerMethods::Disconnect);
        } catch (const std::exception &) {
            // the database is left either way
        }
    }
    m_dbConnected = false;
}

int TdnSocketConnection::login(const QString &userName, const QString &password, int dbid, int mode)
{
    try {
        // Thrown inside the try on purpose of the result: a login without a socket answers
        // LoginRaised like any other failure here, and does not raise.
        if (!Connected())
            throw std::runtime_error("not connected on TdnSocketConnection.login");
        const int result = callServer(ServerMethods::CheckLogin, {userName, password, dbid, mode}).toInt();
        // User id 0 is a success too. The server has opened the database with the login, so the
        // state is set directly, without DBConnect. A negative code leaves m_dbId and
        // m_dbConnected as they were.
        if (result >= 0) {
            m_dbConnected = true;
            m_dbId = dbid;
        }
        return result;
    } catch (const std::exception &e) {
        m_errorText = QString::fromStdString(e.what());
        LastConnectCode = LoginRaised;
        setDBID(0);
        return LoginRaised;
    }
}

void TdnSocketConnection::TrStart()
{
    if (m_trLevel == 0) {
        // The link is told before Start goes out and told again if Start fails. The level rises
        // only after that, so a refused start leaves it at 0 and needs no rollback.
        m_link.beginTransaction();
        try {
            callServer(ServerMethods::Start);
            TrLastError.clear();
            // Drops a failure left from calls sent earlier, which TrCommit would otherwise report
            // as the first one of this transaction.
            takeSentError();
        } catch (...) {
            m_link.endTransaction();
            throw;
        }
    }
    ++m_trLevel;
}

bool TdnSocketConnection::TrCommit()
{
    if (m_trLevel == 0) {
        TrLastError = objectName() + QStringLiteral(": TrCommit W/O transaction");
        return false;
    }
    // After two TrStart calls the first commit goes from 2 to 1 and answers true with nothing
    // sent; the second reaches 0 and commits. True from an inner level therefore says nothing
    // about the outcome.
    if (--m_trLevel > 0)
        return true;
    return endTransaction([this] {
        callServer(ServerMethods::Commit);
        // Asked after the commit, whose failures it lists; an empty text is what counts as
        // committed.
        TrLastError = callServer(ServerMethods::stat_lastTrErrors).toString();
        TrLastErrorInWords = false;
        // The server lists every failure; the first call that failed is the cause.
        if (const std::optional<SentFailure> sentError = takeSentError()) {
            TrLastError = sentError->text;
            TrLastErrorInWords = sentError->inWords;
        }
        return TrLastError.isEmpty();
    });
}

void TdnSocketConnection::TrRollback()
{
    if (m_trLevel == 0)
        return;
    // One rollback ends all levels at once, from 3 to 0 with a single call. A TrCommit of an outer
    // level afterwards answers false, as without a transaction.
    m_trLevel = 0;
    endTransaction([this] {
        callServer(ServerMethods::Rollback);
        takeSentError();
        return false;
    });
}

bool TdnSocketConnection::endTransaction(const std::function<bool()> &calls)
{
    bool committed = false;
    std::exception_ptr failure;
    try {
        committed = calls();
    } catch (...) {
        // A commit whose answer never came is not known to have happened.
        failure = std::current_exception();
    }
    // Its errors are read after the commit; only then may others call.
    m_link.endTransaction();
    // The level is already 0 and the link released, so a receiver may start a new transaction. An
    // exception is passed on only after this, so receivers hear false even then.
    emit transactionEnded(committed);
    if (failure)
        std::rethrow_exception(failure);
    return committed;
}

void TdnSocketConnection::CheckConnection()
{
    if (!Connected())
        return;
    try {
        // Goes to the link directly, not through onLink: any failure counts as a loss, even an
        // error the server answered, and with no database connected.
        m_link.call(ServerMethods::Clnt_Check, {}, m_callTimeOutMs);
    } catch (const std::exception &) {
        connectionLost();
        emit LossConnect();
    }
}

// The reconnect it leads to never runs nested in a wait, nor inside a client
// transaction; a connection made again meanwhile has nothing to tell.
void TdnSocketConnection::tellLossLater()
{
    callLater(this, [this] {
        if (!Connected())
            emit LossConnect();
    });
}

QByteArray TdnSocketConnection::cancelTicket()
{
    // Kept until the next DoConnect clears it; an empty answer is not kept, so the next caller
    // asks again.
    if (m_cancelTicket.isEmpty())
        m_cancelTicket = callServer(ServerMethods::CancelTicket).toByteArray();
    return m_cancelTicket;
}

void TdnSocketConnection::stopCallBeside(const QByteArray &ticket, quint64 requestId)
{
    m_link.callBeside(ServerMethods::CancelCall, {ticket, qint64(requestId)}, m_callTimeOutMs);
}

void TdnSocketConnection::connectionLost()
{
    // The failed call may have closed the socket already; the rest of the
    // disconnect must happen all the same.
    DoDisconnect();
}

QVariant TdnSocketConnection::callServer(const QString &method, const QVariantList &args, QVariantList *out,
                                         CallStop *stop)
{
    rpc::Answer answer;
    onLink([&] { answer = m_link.call(method, args, timeOutOf(method), stop); });
    // Filled only after a success; when the call throws, the caller's list keeps what it had.
    if (out)
        *out = std::move(answer.out);
    return answer.result;
}

QVariantList TdnSocketConnection::callServerEach(const QString &method, const QList<QVariantList> &argsList)
{
    QList<rpc::Answer> answers;
    // One limit, that of the method, is handed over for the whole batch. Only the results are
    // returned; the out values of the answers are dropped.
    onLink([&] { answers = m_link.callEach(method, argsList, timeOutOf(method)); });
    QVariantList results;
    for (const rpc::Answer &answer : answers)
        results.append(answer.result);
    return results;
}

void TdnSocketConnection::sendServer(const QString &method, const QVariantList &args)
{
    if (!InTransaction())
        throw std::logic_error(QStringLiteral("%1 sent outside a client transaction").arg(method).toStdString());
    onLink([&] { m_link.send(method, args, timeOutOf(method)); });
}

void TdnSocketConnection::AS_ExecuteSent(const QString &providerName, const TParams &params)
{
    // Nobody waits for the answer, so the parameters the provider gives back are lost; that is why
    // params is const here and overwritten in AS_Execute.
    sendServer(ServerMethods::AS_Execute, {providerName, QString(), QVariant::fromValue(params), QVariant()});
}

std::optional<TdnSocketConnection::SentFailure> TdnSocketConnection::takeSentError()
{
    std::optional<rpc::ErrorInfo> error;
    onLink([&] { error = m_link.takeSentError(m_callTimeOutMs); });
    if (!error)
        return std::nullopt;
    try {
        // Thrown only to be caught below: RaiseInWords decides whether the error has a wording for
        // the user, and the catch that takes it sets inWords.
        RaiseInWords(rpc::RemoteError(error->category, error->message));
    } catch (const RefusalError &inWords) {
        return SentFailure{inWords.message(), true};
    } catch (const rpc::RemoteError &raw) {
        return SentFailure{raw.message(), false};
    }
}

void TdnSocketConnection::onLink(const std::function<void()> &call)
{
    // Stands outside the try, so a call on a closed connection tells no loss. The Disconnect call
    // made while a lost connection closes ends here too, and DBDisconnect swallows it.
    if (!Connected())
        throw rpc::TransportError(QStringLiteral("not connected to the application server"));
    try {
        call();
    } catch (const rpc::TransportError &) {
        // A session in use loses its server as the keep-alive would; the
        // caller hears of the failure first.
        if (m_dbConnected) {
            connectionLost();
            tellLossLater();
        }
        throw;
    } catch (const rpc::RemoteError &error) {
        // A change the database refused comes described; the user reads it in words.
        RaiseInWords(error);
    }
}

DataPacket TdnSocketConnection::AS_GetRecords(const QString &providerName, int count, int &recsOut, int options,
                                              const QString &commandText, TParams &params, QVariant &ownerData)
{
    QVariantList out;
    const QVariant result = callServer(ServerMethods::AS_GetRecords,
                                       {providerName, count, options, commandText, QVariant::fromValue(params), ownerData},
                                       &out);
    // The out values come by position: count, parameters, owner data. value() gives an empty
    // QVariant past the end, so a short list yields 0 and empty parameters instead of a failure.
    recsOut = out.value(0).toInt();
    params = out.value(1).value<TParams>();
    ownerData = out.value(2);
    return result.value<DataPacket>();
}

void TdnSocketConnection::AS_Execute(const QString &providerName, const QString &commandText, TParams &params,
                                     QVariant &ownerData)
{
    QVariantList out;
    callServer(ServerMethods::AS_Execute, {providerName, commandText, QVariant::fromValue(params), ownerData}, &out);
    // No record count comes here, so the parameters are at 0 and the owner data at 1.
    params = out.value(0).value<TParams>();
    ownerData = out.value(1);
}

TParams TdnSocketConnection::AS_GetParams(const QString &providerName, QVariant &ownerData)
{
    QVariantList out;
    const QVariant result = callServer(ServerMethods::AS_GetParams, {providerName, ownerData}, &out);
    ownerData = out.value(0);
    return result.value<TParams>();
}

QStringList TdnSocketConnection::AS_GetProviderNames()
{
    QStringList names;
    for (const QVariant &name : callServer(ServerMethods::AS_GetProviderNames).toList())
        names.append(name.toString());
    return names;
}

TParams TdnSocketConnection::AS_GetMacros(const QString &providerName, QVariant &ownerData)
{
    QVariantList out;
    const QVariant result = callServer(ServerMethods::AS_GetMacros, {providerName, ownerData}, &out);
    ownerData = out.value(0);
    return result.value<TParams>();
}

void TdnSocketConnection::AS_SetMacros(const QString &providerName, const TParams &macros)
{
    callServer(ServerMethods::AS_SetMacros, {providerName, QVariant::fromValue(macros)});
}
