// A client that logs in, opens a client transaction, inserts a row and then
// waits to be killed, so that a test can see what the server does with the
// half-done transaction of a vanished client.

#include "common/ServerMethods.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"

#include <QCoreApplication>
#include <QThread>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::cerr << "usage: vt_crash_client <port> <login> <password> <item id>" << std::endl;
        return 2;
    }
    try {
        rpc::Client client;
        client.connectToHost(QStringLiteral("127.0.0.1"), quint16(args[1].toUInt()));
        client.call(ServerMethods::SetClientInfo, {QString(), QStringLiteral("crash-client"), QVariant()});
        if (client.call(ServerMethods::CheckLogin, {args[2], args[3], -1, 0}).result.toInt() < 0)
            return 3;
        client.call(ServerMethods::Start);
        TParams params;
        params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(args[4].toInt());
        params.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("half-done"));
        client.call(ServerMethods::AS_Execute,
                    {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(params), QVariant()});
        std::cout << "inserted" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "vt_crash_client: " << e.what() << std::endl;
        return 1;
    }
    for (;;)
        QThread::sleep(60);
}
