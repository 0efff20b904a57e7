// The application server: serves one session per client connection over the
// network on its business databases.

#include "platform/data/LocalTimeZone.h"
#include "platform/rpc/RpcServer.h"
#include "server/SrvData.h"
#include "server/SrvLog.h"
#include "server/SrvRuntime.h"
#include "server/SrvStartup.h"
#include "server/TxMaintenance.h"
#include "server/dnSrvDB.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2];

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that sessions close cleanly.
void quitOnTerminationSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onTerminationSignal);
    std::signal(SIGINT, onTerminationSignal);
}

struct CommandLine
{
    QString home;
    std::optional<int> debugLevel;
    std::optional<quint16> port;
    QString listen;
};

CommandLine parseCommandLine(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velto application server"));
    parser.addHelpOption();
    const QCommandLineOption debug(QStringLiteral("d"), QStringLiteral("Debug level of the log."), QStringLiteral("level"));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Server folder (default: the program's)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default: setting Port, 211)."),
                                  QStringLiteral("port"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default: all)."),
                                    QStringLiteral("address"));
    parser.addOptions({debug, home, port, listen});
    parser.process(app);
    CommandLine line;
    line.home = parser.isSet(home) ? parser.value(home) : QCoreApplication::applicationDirPath();
    if (parser.isSet(debug))
        line.debugLevel = parser.value(debug).toInt();
    if (parser.isSet(port))
        line.port = quint16(parser.value(port).toUInt());
    line.listen = parser.value(listen);
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velto_Server"));
    const CommandLine line = parseCommandLine(app);

    ServerRuntime runtime = InitServerRuntime(line.home);
    if (line.debugLevel)
        runtime.debugLevel = *line.debugLevel;
    if (line.port)
        runtime.port = *line.port;
    if (!line.listen.isEmpty())
        runtime.listenAddress = line.listen;
    SetSrvLogFile(QDir(runtime.serverDir).filePath(QStringLiteral("vt-server.log")));
    SetSrvDebugLevel(runtime.debugLevel);
    WriteSrvLog(QStringLiteral("********************************* Server start *********************************"), 0);

    std::unique_ptr<TxSrvDB> srvDB;
    try {
        srvDB = std::make_unique<TxSrvDB>(TxSrvDBStartup{runtime.sysProvDir});
        createFirstDatabase(*srvDB, runtime);
    } catch (const std::exception &e) {
        WriteSrvError(QString::fromStdString(e.what()));
        std::cerr << "Velto_Server: " << e.what() << std::endl;
        return 1;
    }

    TxMaintenance maintenance;
    const SessionContext context{srvDB.get(), &maintenance, runtime.dbAccount};
    rpc::Server server([&context](const rpc::PeerInfo &peer) { return std::make_unique<TvtSrv>(context, peer); });
    const QHostAddress address = runtime.listenAddress.isEmpty() ? QHostAddress(QHostAddress::Any)
                                                                 : QHostAddress(runtime.listenAddress);
    if (!server.listen(address, runtime.port)) {
        std::cerr << "Velto_Server: cannot listen on port " << runtime.port << ": " << server.errorString().toStdString()
                  << ". Choose another port with the setting Port in vt_server.ini or with --port." << std::endl;
        return 1;
    }
    std::cout << "Velto_Server listening on " << server.serverAddress().toString().toStdString() << ':'
              << server.serverPort() << std::endl;

    quitOnTerminationSignals(app);
    const int result = app.exec();
    server.shutdown();
    return result;
}
