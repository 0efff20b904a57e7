#pragma once

// What the benches of client windows share: the administrator logged in
// through a data module, and their main() around the measuring run.

#include "bench/BenchDatabase.h"
#include "bench/ClientSessionBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "platform/data/LocalTimeZone.h"
#include "testsupport/TestServer.h"
#include "testsupport/client/AdminLogin.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

// Logs the administrator in through `data` on `server` and loads the
// profile; false when the login fails.
inline bool logInWithProfile(TdmData &data, const TestServer &server)
{
    data.SConnection().setPort(server.port());
    if (logInAsAdmin(data.SConnection()) != lrDone)
        return false;
    InitProfile(data.SConnection());
    return true;
}

// A server on a database that `fill` made, and the administrator logged in
// to it through a data module with his profile loaded.
class BenchClient
{
public:
    explicit BenchClient(const std::function<void(const QString &path)> &fill)
    {
        prepareDatabase(m_server.databasePath(), fill);
        m_server.start(0);
        if (!logInWithProfile(m_data, m_server))
            throw std::runtime_error("login failed");
    }

    TdmData &data() { return m_data; }

private:
    TestServer m_server;
    ClientSession m_session;
    TdmData m_data{m_session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client"))};
};

// One line of a bench's figures: what was measured, its median, its target.
inline void printFigure(const QString &what, double ms, double target)
{
    std::printf("  %-58s %9.1f ms   (target < %.0f ms)\n", qPrintable(what), ms, target);
}

// Runs `runBench` in the application of a client with the staged client
// files and the bench's own user settings, offscreen unless a platform is
// named, as many runs as the first argument says (`defaultRuns` without one).
// An error ends the run there, so that the server stops with it.
inline int clientBenchMain(int argc, char **argv, int defaultRuns, const std::function<int(int runs)> &runBench)
{
    fixLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : defaultRuns;
    QTemporaryDir home;
    keepBenchSettingsApart(home);
    try {
        return runBench(runs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
