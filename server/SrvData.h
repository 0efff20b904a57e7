#pragma once

#include "core/TxMutex.h"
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
    void Clnt_Check();
    QString GetDBVersion();
    int findUser(const QString &login, const QString &pass);
    // Database triggers that record who changed what read the user from the attachment.
    void tellDatabaseTheUser();

    // --- Reservations, document locks, id counters (SrvLocks.cpp) ---

    // --- Database registry and schedules (SrvRegistry.cpp) ---

    // --- Database administration: backup, restore, repair, statistics, copy, blobs (SrvAdmin.cpp) ---

    // --- Upgrade and scripts (SrvUpgrade.cpp) ---

    // --- Provider administration (SrvProvAdmin.cpp) ---

    // --- Commands, status, callbacks, activity (SrvCommands.cpp) ---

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
