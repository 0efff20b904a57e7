// Measures how Velto_Server serves concurrent sessions over loopback with short
// provider reads: 1 and 8 sessions on one database, 8 sessions on 8 databases,
// each over plain connections and over TLS. Prints calls per second and the
// 99th-percentile latency of each run, and the latency of Clnt_Check from an
// idle ninth session meanwhile.

#include "ClientSessionBench.h"
#include "common/ServerMethods.h"
#include "platform/data/LocalTimeZone.h"
#include "testsupport/TestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace {

constexpr int RunSeconds = 5;
constexpr int CheckPauseMs = 20;

struct Latencies
{
    std::vector<double> ms;
    int failures = 0;

    void merge(const Latencies &other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        failures += other.failures;
    }

    double percentile(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

// Runs `call` until the deadline, timing each call; a call that throws counts as failed.
Latencies timeCalls(const std::function<void()> &call, const QDeadlineTimer &deadline, int pauseMs = 0)
{
    Latencies result;
    while (!deadline.hasExpired()) {
        QElapsedTimer timer;
        timer.start();
        try {
            call();
            result.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        } catch (const std::exception &e) {
            if (result.failures++ == 0)
                std::fprintf(stderr, "call failed: %s\n", e.what());
        }
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    return result;
}

// A session of its own on a thread of its own: the connection lives where it is used.
QThread *startSession(const std::function<void()> &body)
{
    QThread *thread = QThread::create(body);
    thread->start();
    return thread;
}

struct RunResult
{
    Latencies reads;
    Latencies checks;
};

// One measured run: a reading session per entry of `databases` (a database id
// each) and the idle session's Clnt_Check, all for RunSeconds.
RunResult measure(const TestServer &server, const std::vector<int> &databases, bool encrypted)
{
    RunResult result;
    std::mutex resultMutex;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    const auto waitForAll = [&] {
        ++ready;
        while (!go)
            QThread::msleep(1);
    };

    std::vector<QThread *> threads;
    for (const int dbid : databases) {
        threads.push_back(startSession([&, dbid] {
            auto connection = benchLogIn(server, dbid, encrypted);
            waitForAll();
            const Latencies reads = timeCalls([&] { openProvider(*connection, QStringLiteral("pTestItems_Get"), 1); },
                                              QDeadlineTimer(RunSeconds * 1000));
            const std::lock_guard lock(resultMutex);
            result.reads.merge(reads);
        }));
    }
    threads.push_back(startSession([&] {
        auto connection = benchLogIn(server, -1, encrypted);
        waitForAll();
        result.checks = timeCalls([&] { connection->callServer(ServerMethods::Clnt_Check); },
                                  QDeadlineTimer(RunSeconds * 1000), CheckPauseMs);
    }));

    while (ready < int(threads.size()))
        QThread::msleep(1);
    go = true;
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    return result;
}

void report(const QString &what, const RunResult &run)
{
    std::printf("%-34s %9.0f calls/s   p99 %7.2f ms   Clnt_Check p99 %6.2f ms   failed %d\n", qPrintable(what),
                double(run.reads.ms.size()) / RunSeconds, run.reads.percentile(0.99), run.checks.percentile(0.99),
                run.reads.failures + run.checks.failures);
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);

    const QTemporaryDir settings;
    keepBenchSettingsApart(settings);
    TestServer server;
    std::vector<int> eightDatabases{1};
    for (int i = 2; i <= 8; ++i)
        eightDatabases.push_back(server.addDatabase(QStringLiteral("bench%1.gdb").arg(i), QStringLiteral("Bench %1").arg(i)));
    server.start(0);
    // The server is trusted once, before the sessions log in side by side.
    benchLogIn(server, -1, true);

    std::printf("Short provider reads over loopback, %d s per run, %d cores:\n", RunSeconds, QThread::idealThreadCount());
    for (const bool encrypted : {false, true}) {
        const char *transport = encrypted ? "TLS" : "plain";
        const RunResult one = measure(server, {1}, encrypted);
        report(QStringLiteral("%1, 1 session, 1 database").arg(transport), one);
        const RunResult sharedDb = measure(server, std::vector<int>(8, 1), encrypted);
        report(QStringLiteral("%1, 8 sessions, 1 database").arg(transport), sharedDb);
        const RunResult ownDbs = measure(server, eightDatabases, encrypted);
        report(QStringLiteral("%1, 8 sessions, 8 databases").arg(transport), ownDbs);
        std::printf("%s: 8 sessions on 1 database / 1 session: %.2f; on 8 databases / 1 session: %.2f\n", transport,
                    double(sharedDb.reads.ms.size()) / double(one.reads.ms.size()),
                    double(ownDbs.reads.ms.size()) / double(one.reads.ms.size()));
    }
    return 0;
}
