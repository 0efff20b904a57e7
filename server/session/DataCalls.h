#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/Message.h"
#include "server/session/ProviderRunner.h"
#include "server/session/SystemProviders.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class SessionMethods;
class SessionState;

// The session's data calls: the client's transaction, the provider calls and
// the error texts of both.
class DataCalls
{
public:
    explicit DataCalls(SessionState &state);
    void registerMethods(SessionMethods &methods);

private:
    void Start();
    void Commit();
    void Rollback();
    QString stat_lastError() const;
    QString stat_lastTrErrors() const;

    // A DataPacket from a built-in provider, an rpc::EncodedDataPacket from any other.
    QVariant AS_GetRecords(const QString &providerName, int count, int &recsOut, const QString &commandText,
                           TParams &params);
    void AS_Execute(const QString &providerName, const QString &commandText, TParams &params);
    // Executes the provider once for every row of `rows`: a column of a row
    // gives the parameter of its name, `params` the others. All rows or none.
    void AS_ExecuteRows(const QString &providerName, const TParams &params, const DataPacket &rows);
    TParams AS_GetParams(const QString &providerName);
    QStringList AS_GetProviderNames();
    [[noreturn]] void refuseCachedProviderCall(const QString &call, const QString &providerName, bool toFile);
    QVariant AS_GetMacros(const QString &providerName);
    void AS_SetMacros(const QString &providerName, const TParams &macros);

    QVariant builtInRecords(const QString &providerName, int &recsOut);
    // Runs the provider in an internal transaction of its own.
    QVariant providerRecords(const QString &providerName, int count, const TParams &params, int &recsOut);
    // Runs the provider; the values of its password parameters are not answered back.
    void executeProvider(const QString &providerName, TParams &params);
    // A user's password changes only with the current one, except the first
    // of an account without one, which its login allowed from this computer only.
    void checkCurrentPassword(const TParams &params);

    SessionState &m_state;
    ProviderRunner m_runner;
    // Where the rows of the records call being answered may go ahead of its answer.
    rpc::RowsAheadSender m_rowsAhead;
    SystemProviders m_systemProviders;
};
