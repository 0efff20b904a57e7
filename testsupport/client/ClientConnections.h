#pragma once

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "platform/data/TField.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/TestServer.h"

#include <gtest/gtest.h>

#include <memory>

// A client connection to a test server, registered and logged in as a user.
inline std::unique_ptr<TdnSocketConnection> connectTo(const TestServer &server,
                                                     const QString &host = QStringLiteral("127.0.0.1"))
{
    auto connection = std::make_unique<TdnSocketConnection>();
    connection->setObjectName(QStringLiteral("SConnection"));
    connection->setHost(host);
    connection->setPort(server.port());
    connection->setDBConnectAtOnce(false);
    connection->setConnected(true);
    connection->callServer(ServerMethods::SetClientInfo,
                           {connection->SelfIP(), QStringLiteral("test-client"), QVariant()});
    return connection;
}

// On database `dbid`, the default one when -1.
inline std::unique_ptr<TdnSocketConnection> logIn(const TestServer &server, const QString &login,
                                                  const QString &password, int dbid = -1)
{
    auto connection = connectTo(server);
    const int userId = connection->login(login, password, dbid, 0);
    if (userId < 0)
        throw std::runtime_error(QStringLiteral("login of %1 failed: %2").arg(login).arg(userId).toStdString());
    return connection;
}

inline std::unique_ptr<TdnClientDataSet> dataSet(TdnSocketConnection &connection, const QString &provider)
{
    auto ds = std::make_unique<TdnClientDataSet>();
    ds->setConnection(&connection);
    ds->setProviderName(provider);
    return ds;
}

// The rows of a statement that an administrator's connection runs (pSQL),
// each value as text.
inline QList<QStringList> adminRows(TdnSocketConnection &admin, const QString &sql)
{
    auto query = ProviderDataSet(admin, QStringLiteral("pSQL"));
    query->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
    query->open();
    QList<QStringList> result;
    for (query->first(); !query->eof(); query->next()) {
        QStringList row;
        for (TField *field : query->fields())
            row << field->asString();
        result << row;
    }
    return result;
}

// Runs a statement that answers no rows on an administrator's connection (pSQL).
inline void adminExecute(TdnSocketConnection &admin, const QString &sql)
{
    auto statement = ProviderDataSet(admin, QStringLiteral("pSQL"));
    statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
    statement->execute();
}

// The ids of the rows of the test table, in order, as another session sees them.
inline QList<int> itemIds(TdnSocketConnection &connection)
{
    auto list = dataSet(connection, QStringLiteral("pTestItems_List"));
    list->open();
    QList<int> ids;
    for (list->first(); !list->eof(); list->next())
        ids.append(list->fieldByName(u"id")->asInteger());
    return ids;
}

// The error category of the server's refusal of `call`; a failure of the test
// when the call succeeds.
template<typename Call>
rpc::ErrorCategory categoryOfFailure(Call call)
{
    try {
        call();
    } catch (const rpc::RemoteError &e) {
        return e.category();
    }
    ADD_FAILURE() << "the call did not fail";
    return rpc::ErrorCategory::Server;
}
