#pragma once

#include "common/ServerMethods.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "testsupport/TestServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The user's settings of the bench in a file of their own (the servers it
// trusts among them), for as long as the bench runs.
inline void keepBenchSettingsApart(const QTemporaryDir &dir)
{
    qputenv("VT_USER_SETTINGS", QDir(dir.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
}

// Logs the administrator in on database `dbid` (-1: the default one), over
// TLS when `encrypted`, trusting the test server's certificate.
inline std::unique_ptr<TdnSocketConnection> benchLogIn(const TestServer &server, int dbid = -1, bool encrypted = false)
{
    auto connection = std::make_unique<TdnSocketConnection>();
    connection->setHost(QStringLiteral("127.0.0.1"));
    connection->setPort(server.port());
    connection->setEncryptLoopback(encrypted);
    connection->setNewServerQuestion([](const QString &, const QString &) { return true; });
    connection->setDBConnectAtOnce(false);
    connection->setConnected(true);
    connection->callServer(ServerMethods::SetClientInfo, {QString(), QStringLiteral("bench"), QVariant()});
    if (connection->login(TestServer::AdminLogin, TestServer::AdminPassword, dbid, 0) < 0)
        throw std::runtime_error("the benchmark cannot log in");
    return connection;
}

// Opens a provider as a form would and answers the number of rows.
inline int openProvider(TdnSocketConnection &connection, const QString &provider, int id)
{
    TdnClientDataSet dataSet;
    dataSet.setConnection(&connection);
    dataSet.setProviderName(provider);
    if (id > 0)
        dataSet.params().createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    dataSet.open();
    return dataSet.recordCount();
}
