#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/TestServer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The server's methods called over a bare connection, as the administration
// tests call them, without the client's runtime.
namespace wire {

// A connection registered as `clientName` and logged in to database `dbid`; a
// failure of the test when the login is refused.
inline std::unique_ptr<rpc::Client> logIn(const TestServer &server, const QString &login, const QString &password,
                                          int dbid, const QString &clientName)
{
    auto c = std::make_unique<rpc::Client>();
    c->connectToHost(QStringLiteral("127.0.0.1"), server.port());
    c->call(QStringLiteral("SetClientInfo"), {QString(), clientName, QVariant()});
    EXPECT_GE(c->call(QStringLiteral("CheckLogin"), {login, password, dbid, 0}).result.toInt(), 0);
    return c;
}

// The arguments of AS_GetRecords on the test provider whose procedure loops
// for `ms` milliseconds and answers 1: a statement that runs as long as asked.
inline QVariantList slowRecordsArgs(int ms)
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("ms")).setValue(ms);
    params.createParam(TFieldType::Integer, QStringLiteral("answer")).setValue(1);
    return {QStringLiteral("pTestWait_Get"), -1, 0, QString(), QVariant::fromValue(params), QVariant()};
}

inline QVariant call(rpc::Client &c, const QString &method, const QVariantList &args = {})
{
    return c.call(method, args).result;
}

// The error the call is answered with; nothing when it succeeds.
inline std::optional<rpc::RemoteError> refusal(rpc::Client &c, const QString &method, const QVariantList &args = {})
{
    try {
        c.call(method, args);
        return std::nullopt;
    } catch (const rpc::RemoteError &e) {
        return e;
    }
}

inline QString lastError(rpc::Client &c)
{
    return call(c, QStringLiteral("stat_lastError")).toString();
}

// The rows of a statement, run by the administrator's provider pSQL.
inline DataPacket select(rpc::Client &c, const QString &sql)
{
    TParams macros;
    macros.createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
    call(c, QStringLiteral("AS_SetMacros"), {QStringLiteral("pSQL"), QVariant::fromValue(macros)});
    return call(c, QStringLiteral("AS_GetRecords"),
                {QStringLiteral("pSQL"), -1, 0, QString(), QVariant::fromValue(TParams()), QVariant()})
        .value<DataPacket>();
}

inline QVariant scalar(rpc::Client &c, const QString &sql)
{
    return select(c, sql).rows.value(0).value(0);
}

// Runs a script of the server's form; a failure of the test when any statement fails.
inline void script(rpc::Client &c, const QString &text)
{
    EXPECT_EQ(call(c, QStringLiteral("db_ExecScript"), {text}).toString(), QString()) << text.toStdString();
}

// The text of a script file, to run or to stage for the server.
inline QString scriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace wire
