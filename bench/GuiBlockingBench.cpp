// Measures how long the program's main thread (the windows' thread) is blocked
// while the client waits for the server: the largest gap between the ticks of
// a 1 ms timer on that thread, during a provider call of 10,000 rows opened
// into a dataset as a form opens it, and during a backup of the database
// (target: under 50 ms each). Each call's own duration is printed beside it:
// a client that waited on its socket on that thread was blocked as long. The
// same figure of the event loop without a call shows what the machine's own
// load makes of the gaps.
//
// A real server on a temporary database. Run by hand: bench_gui_blocking.

#include "ClientSessionBench.h"
#include "bench/BenchDatabase.h"
#include "platform/data/LocalTimeZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int RowCount = 10000;
constexpr int Runs = 11;
// As long as a large provider call takes: what the machine's load alone
// makes of the gaps between ticks.
constexpr int IdleMs = 300;

struct Figure
{
    double longestGapMs = 0;
    double callMs = 0;
};

// Runs `call` while a 1 ms timer ticks, and answers the longest time between
// two ticks (the start and the end of the call counting as ticks).
Figure measure(const std::function<void()> &call)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    QElapsedTimer whole;
    whole.start();
    sinceTick.start();
    ticks.start();
    call();
    longest = std::max(longest, sinceTick.elapsed());
    return {double(longest), double(whole.elapsed())};
}

void report(const char *what, const std::vector<Figure> &figures)
{
    std::vector<double> gaps;
    std::vector<double> calls;
    for (const Figure &figure : figures) {
        gaps.push_back(figure.longestGapMs);
        calls.push_back(figure.callMs);
    }
    std::printf("%-28s longest block: median %5.1f ms, worst %5.1f ms (target under 50 ms); the call itself: "
                "median %7.1f ms\n",
                what, medianOf(gaps), *std::max_element(gaps.begin(), gaps.end()), medianOf(calls));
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
    fillBenchRows(server.databasePath(), RowCount);
    server.start(0);
    auto connection = benchLogIn(server);

    std::vector<Figure> idle;
    std::vector<Figure> provider;
    std::vector<Figure> backup;
    for (int run = 0; run < Runs; ++run) {
        idle.push_back(measure([] {
            QEventLoop loop;
            QTimer::singleShot(IdleMs, &loop, &QEventLoop::quit);
            loop.exec();
        }));
        provider.push_back(measure([&] {
            if (openProvider(*connection, QStringLiteral("pTestBench_List"), 0) != RowCount)
                std::fprintf(stderr, "the provider did not answer %d rows\n", RowCount);
        }));
        backup.push_back(measure([&] {
            const QVariantList args{QStringLiteral("bench.fbk"), connection->DBID()};
            if (connection->callServer(ServerMethods::db_Backup, args).toInt() != 0)
                std::fprintf(stderr, "the backup failed\n");
        }));
    }
    std::printf("The main thread while the client waits for the server, %d runs each:\n", Runs);
    report("no call (the machine's own)", idle);
    report("provider call, 10,000 rows", provider);
    report("database backup", backup);
    return 0;
}
