/*
 * Guards the list of client records with mtxClients and reads the client check settings once, at
 * construction. A change to one record goes through changeClient, which takes the mutex, finds the
 * record by its session and runs the caller's function on it. A wait for the mutex that fails is
 * answered through the return value, and nothing is changed then.
 */
#include "server/tables/ClientTable.h"

#include "platform/settings/SettingsStore.h"
#include "server/SrvLog.h"

namespace {

const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");

// A value that does not read as an integer leaves `target` as it was, so the defaults of
// ClientCheckSettings stay in force.
void readSetting(const SettingsStore &settings, const QString &name, int &target)
{
    bool isNumber = false;
    const int value = settings.value(ServerKey, name).toInt(&isNumber);
    if (isNumber)
        target = value;
}

} // namespace

ClientTable::ClientTable()
{
    const SettingsStore settings(SettingsScope::System);
    readSetting(settings, QStringLiteral("ClientCheckInterval"), m_clientCheck.interval);
    readSetting(settings, QStringLiteral("ClientCheckTimeOut"), m_clientCheck.timeout);
    int checkForDead = m_clientCheck.checkForDeadConnections ? 1 : 0;
    readSetting(settings, QStringLiteral("CheckForDeadConnections"), checkForDead);
    // Only 1 switches the check on: a stored 0 or 2 switches it off, while an unreadable value
    // keeps the default carried in above.
    m_clientCheck.checkForDeadConnections = checkForDead == 1;
}

TableResult ClientTable::changeClient(int session, const std::function<void(TxClientInfo &)> &change)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    TxClientInfo *client = m_clients.GetClientByAddr(session);
    if (!client)
        return TableResult::NotFound;
    // Runs with mtxClients held; the reference must not be kept, since the record may be deleted
    // once the lock is gone.
    change(*client);
    return TableResult::Done;
}

TableResult ClientTable::TouchClient(int session)
{
    return changeClient(session, [](TxClientInfo &client) { client.checkTime = QDateTime::currentDateTime(); });
}

TableResult ClientTable::DeleteClient(int session)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    // Built before the delete, because host and address go with the record. clientText takes
    // mtxClients a second time on this thread, so the mutex has to let its holder in again.
    const QString text = clientText(session);
    if (!m_clients.Delete(session)) {
        WriteSrvLog(QStringLiteral("! Warning: TxClient.Delete for missing client: %1").arg(session), 0);
        return TableResult::NotFound;
    }
    WriteSrvLog(QStringLiteral("= TxClients.Delete: Client is being deleted: ") + text, 0);
    return TableResult::Done;
}

TableResult ClientTable::SetclientActivity(int funId, int session)
{
    return changeClient(session, [funId](TxClientInfo &client) {
        client.funId = funId;
        client.activityTime = QDateTime::currentDateTime();
    });
}

TableResult ClientTable::CopyClients(TxClients &target)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    target = m_clients;
    return TableResult::Done;
}

bool ClientTable::hasClient(int session)
{
    TxMutexLocker lock(mtxClients);
    // A failed wait also answers false, so false alone does not prove that the record is missing.
    return lock.acquired() && m_clients.GetClientByAddr(session) != nullptr;
}

bool ClientTable::setClientUser(int session, int userId, const QString &userName, const QString &login)
{
    const auto setUser = [&](TxClientInfo &client) {
        client.userId = userId;
        client.userName = userName;
        client.login = login;
    };
    return changeClient(session, setUser) == TableResult::Done;
}

QString ClientTable::clientText(int session)
{
    TxMutexLocker lock(mtxClients);
    const TxClientInfo *client = lock.acquired() ? m_clients.GetClientByAddr(session) : nullptr;
    if (!client)
        return QStringLiteral(" [no client info (nil)]");
    return QStringLiteral(" [%1] %2/%3").arg(session).arg(client->host, client->ip);
}
