#pragma once

#include "common/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/MethodTable.h"
#include "platform/rpc/RpcServer.h"
#include "server/dnSrvTypes.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <memory>

class RowSink;
class TxMaintenance;
class TxSrvDB;

namespace fb {
class Error;
}

// What every session needs from the server that runs it.
struct SessionContext
{
    TxSrvDB *srvDB = nullptr;
    TxMaintenance *maintenance = nullptr;
    DbAccount dbAccount;
};

// The session object: one per connected client, living on the connection's own
// thread. It owns the session's database connection, provider cache, login data
// and transaction state, and answers the IvtSrv methods by name.
class TvtSrv : public rpc::Service
{
public:
    TvtSrv(const SessionContext &context, const rpc::PeerInfo &peer);
    ~TvtSrv() override;

    rpc::Answer handle(const rpc::Request &request) override;

    int sessionId() const { return m_sessionId; }

private:
    // Session life and the methods of the session object.
    void RemoteDataModuleCreate();
    void RemoteDataModuleDestroy();
    void registerMethods();
    // Each area registers its own methods; see the area sections below.
    void registerLockMethods();
    void registerRegistryMethods();
    void registerAdminMethods();
    void registerUpgradeMethods();
    void registerProviderAdminMethods();
    void registerCommandMethods();
    // Throws RemoteError(AccessDenied) unless the session's user is the administrator.
    void requireAdmin(const QString &method) const;
    bool isAllowedBeforeLogin(const rpc::Request &request) const;

    // Trace and error lines, transaction bookkeeping.
    void Trace(const QString &tag, const QString &text, int level) const;
    void LogError(const QString &text, bool toFile);
    void ClearLastError();
    QString TrStateText() const;
    bool inAnyTransaction() const;
    bool lockDB();
    void unlockDB();
    void InternalTrStart(const QString &name);
    void InternalTrCommit();
    void InternalTrRollback();
    [[noreturn]] void answerFailure(const std::exception &error);

    // Client transaction and error texts.
    void Start();
    void Commit();
    void Rollback();
    QString stat_lastError() const;
    QString stat_lastTrErrors() const;

    // Provider calls.
    // A DataPacket from a built-in provider, an rpc::EncodedDataPacket from any other.
    QVariant AS_GetRecords(const QString &providerName, int count, int &recsOut, const QString &commandText,
                           TParams &params);
    void AS_Execute(const QString &providerName, const QString &commandText, TParams &params);
    TParams AS_GetParams(const QString &providerName);
    QStringList AS_GetProviderNames();
    [[noreturn]] void refuseCachedProviderCall(const QString &call, const QString &providerName, bool toFile);
    QVariant AS_GetMacros(const QString &providerName);
    void AS_SetMacros(const QString &providerName, const TParams &macros);
    void loadProviders();
    void getProvList();
    TProvInfo *findOrBuildProvider(const QString &providerName);
    bool isBuiltInProvider(const QString &providerName) const;
    DataPacket builtInProvider(const QString &providerName);
    DataPacket guardedTable(TxMutex &mutex, const QString &mutexName, const std::function<DataPacket()> &read);
    DataPacket databaseList();
    DataPacket activeUsers();
    DataPacket usersTable();
    void checkRight(const ProviderRight &right);
    void checkMacros(const TProvInfo &info);
    void runProvider(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink);
    TParams bindValues(const ProviderHeader &header, const TParams &statementParams, const TParams &given) const;
    TParams describeParams(const TProvInfo &info);
    bool isLoggedIn() const { return m_userId >= 0; }
    bool isAdmin() const { return m_userId == 0; }

    // Login and database connection.
    QVariant SetClientInfo(const QString &ip, const QString &host);
    int Connect(int dbid);
    void Disconnect();
    int CheckLogin(const QString &login, const QString &pass, int dbid, int smode);
    // Whether `pass` is the logged-in user's password (1) or not (0); the
    // session stays as it was either way. The client's lock screen asks it.
    int ConfirmPassword(const QString &pass);
    void Clnt_Check();
    QString GetDBVersion();
    int findUser(const QString &login, const QString &pass);
    // Database triggers that record who changed what read the user from the attachment.
    void tellDatabaseTheUser();

    // --- Reservations, document locks, id counters (SrvLocks.cpp) ---
    int Rsv_Add(int posId, int matId, int wid, int visible, double amount);
    void Rsv_Delete(int id);
    // 0 taken, -1 the lock table is busy, -2 held by `heldBy` (this session or another).
    int doclck_Add(int id, int docType, QString &heldBy);
    int doclck_Delete(int id, int docType);
    QString doclck_Check(int id, int docType);
    int GetMaxID(const QString &tableName, const QString &keyName);
    // "<login> (<full name>)": how others see who holds a document.
    QString holderText() const;
    // What a session holds in the server-wide tables ends with it.
    void releaseSessionRows();
    // Records a failed wait for a server-wide table as `name` + "abandoned!" or
    // "timed out!"; true when the wait failed.
    bool reportBusy(int result, const QString &name);

    // --- Database registry and schedules (SrvRegistry.cpp) ---
    QString GetDBParams(int id);
    int AddDB(int id, const QString &name, int def, int isNew);
    int AddDBParams(int id, const QString &dbParams, int isNew);
    int DropDB(int id, int delFile);
    int NewDB(const QString &fileName, const QString &params);
    int CreateDBFile(const QString &fileName, const QString &params);
    QString GetDBFileName();
    int db_TestConnect(const QString &path);
    int db_Update(int id, const QString &name, int def, const QString &path);
    int db_SaveBackupInfo(int dbid, const QString &backupDir, int intervalValue, const QString &intervalType,
                          const QVariant &backupTime);
    int db_SaveUpdateStatInfo(int dbid, int intervalValue, const QString &intervalType, const QVariant &updTime);
    // Whether a client may have the server use `path` as a database: a file in
    // the userdb folder, or a database on a Firebird server.
    bool isAllowedDatabasePath(const QString &path, const QString &method);
    // The file of a database being dropped goes when it lies in the userdb
    // folder and no other database is registered on it: 0, or -3 when it stays.
    int deleteDatabaseFile(int id, const QString &path);
    // Runs `save` under mtxDB: 0 when it saved, -1 with the error recorded.
    int saveSchedule(const QString &method, int dbid, const std::function<bool()> &save);

    // --- Database administration: backup, restore, repair, statistics, copy, blobs (SrvAdmin.cpp) ---
    int db_Backup(const QString &backupFile, int dbid);
    int db_Restore(const QString &backupFile, int dbid);
    int db_Repair(int dbid);
    int db_UpdateStat(int dbid);
    QString db_Copy(int dbFrom, int dbTo, const QString &tables, int delData, int copyType, const QDate &onDate);
    void usr_WriteBlob(const QString &data, const QString &table, const QString &field, int id, const QString &keyField,
                       const QString &columns, const QString &values);
    // What every administration call starts with: its trace line, a clear last
    // error and the check that the session's user is the administrator.
    void beginAdminCall(const QString &method);
    // The path of registered database `dbid` (-1: the default, whose id it
    // takes), read under mtxDB; empty, with the error recorded, when the wait
    // fails (`mutexUser` names the caller in the busy text) or there is none.
    QString adminDatabasePath(int &dbid, const QString &mutexUser);
    // Runs a Firebird service task: 0, or the service's status code (-1 when it
    // gave none) with `errorPrefix` + the error recorded.
    int runServiceTask(const QString &errorPrefix, const std::function<void()> &task);
    // Backs the database at `path` up into `file` of the backup folder.
    int backupDatabase(const QString &path, const QString &file, const QString &errorPrefix);
    // Runs a task that needs the database to itself (restore, validation) under
    // its maintenance lock; the session's own connection to it is closed
    // meanwhile and opened again afterwards.
    int withDatabaseToItself(int dbid, const QString &errorPrefix, const std::function<int()> &task);
    void reopenConnection();
    // After rows were written behind the id counters' back: they are seeded
    // again at their next use.
    void forgetIdCountersOf(int dbid, const QString &method);
    // The text with the database administrator password masked, for logs and answers.
    QString hideDbPassword(const QString &text) const;

    // --- Upgrade and scripts (SrvUpgrade.cpp) ---
    QString db_CheckVersion();
    int db_DoUpdate(const QString &version);
    QString db_ExecScript(const QString &sql);
    int upgradeDatabase(const QString &version);
    bool backupBeforeUpgrade(const QString &storedVersion);
    bool runUpgradeStep(const QString &version, const QString &updDir);
    bool runUpgradeScript(const QString &script, const QString &failureText);

    // --- Provider administration (SrvProvAdmin.cpp) ---
    std::optional<int> GetMaxProvID();
    int AddProvider(int id, const QString &name, int pid, int isGroup, int isNew);
    int DropProvider(int id);
    int ModifyProvText(int id, const QString &text);
    QString GetProvText(int id);
    // Runs `work` while this session alone works on the provider tables; when
    // another session holds them too long, only records that.
    void withProviderTables(const QString &method, const std::function<void()> &work);
    void copyToOwnTree(int id, const QString &name, int pid, int isGroup);

    // --- Commands, status, callbacks, activity (SrvCommands.cpp) ---
    QVariant Command(int code, const QVariant &params, QVariant &output);
    QVariant listBackupFiles(const QString &mask, QVariant &output);
    QVariant setExclusiveMode(const QVariant &params);
    QVariant debugLevel(const QVariant &params);
    QString systemInformation() const;
    QString stat_GetLog();
    void q_Add();
    void usr_SetActivity(int funId);

    SessionContext m_context;
    TxSrvDB &m_srvDB;
    rpc::MethodTable m_methods;
    int m_sessionId;

    std::unique_ptr<TxConnection> m_connection;
    int m_dbId = -1;
    QString m_dbPath;
    QString m_dbVersion;

    QString m_clientIp;
    QString m_clientHost;
    bool m_clientRegistered = false;

    int m_userId = -1;
    QString m_userLogin;
    QString m_userName;

    bool m_clientTransaction = false;
    bool m_clientTransactionFailed = false;
    QString m_internalTrName;
    QString m_lastError;
    QString m_trErrors;

    bool m_providersLoaded = false;
    DataPacket m_provTree;
    DataPacket m_provText;
    QStringList m_provList;
    TProvCache m_provCache;
};
