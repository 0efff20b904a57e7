#include "server/dnSrvDB.h"

#include "platform/data/DataError.h"
#include "platform/data/XmlPacket.h"
#include "server/SrvLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

constexpr int LockListWaitMs = 2000;

FieldDefs databaseFields()
{
    return {
        {QStringLiteral("dbid"), TFieldType::Integer},
        {QStringLiteral("desc"), TFieldType::String, 128},
        {QStringLiteral("def"), TFieldType::Integer},
        {QStringLiteral("fbackupdir"), TFieldType::String, 128},
        {QStringLiteral("fintervalvalue"), TFieldType::Integer},
        {QStringLiteral("fintervaltype"), TFieldType::String, 1},
        {QStringLiteral("fbackuptime"), TFieldType::DateTime},
        {QStringLiteral("fupdintervalvalue"), TFieldType::Integer},
        {QStringLiteral("fupdintervaltype"), TFieldType::String, 1},
        {QStringLiteral("fupdtime"), TFieldType::DateTime},
    };
}

FieldDefs reservationFields()
{
    return {
        {QStringLiteral("id"), TFieldType::Integer},      {QStringLiteral("addr"), TFieldType::Integer},
        {QStringLiteral("posid"), TFieldType::Integer},   {QStringLiteral("matid"), TFieldType::Integer},
        {QStringLiteral("wid"), TFieldType::Integer},     {QStringLiteral("amount"), TFieldType::Float},
        {QStringLiteral("at_time"), TFieldType::DateTime}, {QStringLiteral("visible"), TFieldType::Integer},
    };
}

FieldDefs dbParamFields()
{
    return {
        {QStringLiteral("dbid"), TFieldType::Integer},
        {QStringLiteral("parname"), TFieldType::String, 64},
        {QStringLiteral("parvalue"), TFieldType::String, 255},
    };
}

DataPacket readPacketFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()).toStdString());
    try {
        return readXmlPacket(file.readAll());
    } catch (const EDatabaseError &e) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, e.message()).toStdString());
    }
}

// A registry file that does not exist yet starts empty (first start of a server).
DataPacket readRegistryFile(const QString &path, const FieldDefs &fields)
{
    if (!QFile::exists(path))
        return DataPacket{fields, {}};
    // The server defines the structure; values are taken over by field name.
    const DataPacket stored = readPacketFile(path);
    DataPacket packet{fields, {}};
    for (const DataRow &storedRow : stored.rows) {
        DataRow row(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const qsizetype from = stored.fieldIndex(fields[i].name);
            if (from >= 0)
                row[i] = coerceValue(storedRow.value(from), fields[i].type);
        }
        packet.rows.append(row);
    }
    return packet;
}

void writePacketFile(const QString &path, const DataPacket &packet)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeXmlPacket(packet)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QVariant cell(const DataPacket &packet, const DataRow &row, QStringView field)
{
    return row.value(packet.fieldIndex(field));
}

} // namespace

TxSrvDB::TxSrvDB(const TxSrvDBStartup &startup) : m_startup(startup)
{
    m_provTree = readPacketFile(filePath(startup.provGroupsFile));
    m_provText = readPacketFile(filePath(startup.provTextFile));
    m_databases = readRegistryFile(filePath(startup.databasesFile), databaseFields());
    m_dbParams = readRegistryFile(filePath(startup.dbParamsFile), dbParamFields());
    if (QFile::exists(filePath(startup.usersFile)))
        m_users = readPacketFile(filePath(startup.usersFile));
    m_reservations.fields = reservationFields();
}

TxSrvDB::~TxSrvDB()
{
    WriteSrvLog(QStringLiteral("********************************* Server shutdown ********************************"), 0);
}

QString TxSrvDB::filePath(const QString &name) const
{
    return QDir(m_startup.sysDir).filePath(name);
}

DataPacket TxSrvDB::provTree() const
{
    return m_provTree;
}

DataPacket TxSrvDB::provText() const
{
    return m_provText;
}

DatabaseRef TxSrvDB::GetConnString(int dbid) const
{
    DatabaseRef ref;
    for (const DataRow &row : m_databases.rows) {
        const int id = cell(m_databases, row, u"dbid").toInt();
        if ((dbid == -1 && cell(m_databases, row, u"def").toInt() == 1) || (dbid != -1 && id == dbid)) {
            ref.dbid = id;
            break;
        }
    }
    if (ref.dbid == -1)
        return ref;
    for (const DataRow &row : m_dbParams.rows) {
        if (cell(m_dbParams, row, u"dbid").toInt() == ref.dbid
            && cell(m_dbParams, row, u"parname").toString() == u"Data Source") {
            ref.path = cell(m_dbParams, row, u"parvalue").toString().remove(u'\n').remove(u'\r');
            break;
        }
    }
    return ref;
}

int TxSrvDB::registerDatabase(const QString &desc, const QString &path, bool isDefault)
{
    int dbid = 0;
    for (const DataRow &row : m_databases.rows)
        dbid = std::max(dbid, cell(m_databases, row, u"dbid").toInt());
    ++dbid;
    const qsizetype defIndex = m_databases.fieldIndex(u"def");
    if (isDefault) {
        for (DataRow &row : m_databases.rows)
            row[defIndex] = 0;
    }
    DataRow row(m_databases.fields.size());
    row[m_databases.fieldIndex(u"dbid")] = dbid;
    row[m_databases.fieldIndex(u"desc")] = desc;
    row[defIndex] = isDefault ? 1 : 0;
    m_databases.rows.append(row);
    m_dbParams.rows.append(DataRow{dbid, QStringLiteral("Data Source"), path});
    saveRegistry();
    return dbid;
}

void TxSrvDB::saveRegistry()
{
    writePacketFile(filePath(m_startup.databasesFile), m_databases);
    writePacketFile(filePath(m_startup.dbParamsFile), m_dbParams);
}

int TxSrvDB::newSessionId()
{
    return m_nextSessionId++;
}

int TxSrvDB::TouchClient(int session)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return lock.result() == TxMutex::Abandoned ? 1 : 2;
    TxClientInfo *client = m_clients.GetClientByAddr(session);
    if (!client)
        return 3;
    client->checkTime = QDateTime::currentDateTime();
    return 0;
}

int TxSrvDB::DeleteClient(int session)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return lock.result() == TxMutex::Abandoned ? 1 : 2;
    const QString text = clientText(session);
    if (!m_clients.Delete(session)) {
        WriteSrvLog(QStringLiteral("! Warning: TxClient.Delete for missing client: %1").arg(session), 0);
        return 3;
    }
    WriteSrvLog(QStringLiteral("= TxClients.Delete: Client is beind deleted: ") + text, 0);
    return 0;
}

bool TxSrvDB::hasClient(int session)
{
    TxMutexLocker lock(mtxClients);
    return lock.acquired() && m_clients.GetClientByAddr(session) != nullptr;
}

void TxSrvDB::setSessionDatabase(int session, int dbid)
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    if (dbid < 0)
        m_sessionDatabases.remove(session);
    else
        m_sessionDatabases.insert(session, dbid);
}

int TxSrvDB::sessionsOn(int dbid, int exceptSession) const
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    int count = 0;
    for (auto it = m_sessionDatabases.constBegin(); it != m_sessionDatabases.constEnd(); ++it) {
        if (it.value() == dbid && it.key() != exceptSession)
            ++count;
    }
    return count;
}

bool TxSrvDB::setClientUser(int session, int userId, const QString &userName, const QString &login)
{
    TxMutexLocker lock(mtxClients);
    TxClientInfo *client = lock.acquired() ? m_clients.GetClientByAddr(session) : nullptr;
    if (!client)
        return false;
    client->userId = userId;
    client->userName = userName;
    client->login = login;
    return true;
}

QString TxSrvDB::clientText(int session)
{
    TxMutexLocker lock(mtxClients);
    const TxClientInfo *client = lock.acquired() ? m_clients.GetClientByAddr(session) : nullptr;
    if (!client)
        return QStringLiteral(" [no client info (nil)]");
    return QStringLiteral(" [%1] %2/%3").arg(session).arg(client->host, client->ip);
}

void TxSrvDB::CheckDBLocks()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_dbLocks.removeIf([&](const DbLock &lock) {
        if (!hasClient(lock.session))
            return true;
        if (lock.time.msecsTo(now) > DbLockTimeoutMs) {
            WriteSrvLog(QStringLiteral("? TxSrvDB.CheckDBLocks: DB lock of %1 timed out").arg(clientText(lock.session)), 10);
            return true;
        }
        return false;
    });
}

bool TxSrvDB::lockDB(int dbid, int session)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.lockDB: WaitForLock timeout"));
        return false;
    }
    CheckDBLocks();
    for (DbLock &lock : m_dbLocks) {
        if (lock.dbid != dbid)
            continue;
        if (lock.session == session) {
            lock.time = QDateTime::currentDateTime();
            return true;
        }
        WriteSrvLog(QStringLiteral("TxSrvDB.lockDB: DB %1 is still locked by %2").arg(dbid).arg(clientText(lock.session)), 0);
        return false;
    }
    m_dbLocks.append({dbid, session, QDateTime::currentDateTime()});
    WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.lockDB: id: %2%3").arg(session).arg(dbid).arg(clientText(session)), 15);
    return true;
}

bool TxSrvDB::unlockDB(int dbid, int session)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.unLockDB: WaitForLock timeout"));
        return false;
    }
    CheckDBLocks();
    const QString text = clientText(session);
    if (!hasClient(session)) {
        WriteSrvLog(QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 locked by dead client. Overrided").arg(session).arg(dbid), 5);
        return true;
    }
    bool removed = false;
    m_dbLocks.removeIf([&](const DbLock &lock) {
        if (lock.dbid != dbid)
            return false;
        if (lock.session == session) {
            removed = true;
            return true;
        }
        WriteSrvError(QStringLiteral("TxSrvDB.unlockDB: non-owner: %1 tried to unlock DB id: %2").arg(text).arg(dbid));
        return false;
    });
    busy.unlock();
    if (removed) {
        WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.unlockDB: DB id: %2 UN-locked%3").arg(session).arg(dbid).arg(text), 15);
        QMutexLocker signal(&m_unlockSignalMutex);
        m_unlocked.wakeAll();
    } else {
        WriteSrvError(QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 UN-lock fails%3").arg(session).arg(dbid).arg(text));
    }
    return removed;
}

void TxSrvDB::waitForUnlock(int ms)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    m_unlocked.wait(&m_unlockSignalMutex, ms);
}

int TxSrvDB::SetExclusiveSession(int session, bool take)
{
    QMutexLocker lock(&m_exclusiveMutex);
    if (m_exclusiveSession != 0 && m_exclusiveSession != session)
        return 1;
    if (take) {
        TxMutexLocker clients(mtxClients);
        if (!clients.acquired() || m_clients.count() != 1)
            return 2;
    }
    m_exclusiveSession = take ? session : 0;
    return 0;
}

int TxSrvDB::exclusiveSession() const
{
    QMutexLocker lock(&m_exclusiveMutex);
    return m_exclusiveSession;
}
