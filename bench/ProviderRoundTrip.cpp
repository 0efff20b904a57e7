// Measures a provider's round trip through Velto_Server over loopback, plain
// and over TLS, against the same query run in-process through the Firebird
// layer, for one row and for 10,000 rows of ten mixed columns, and prints the
// medians and their ratios.
// Then the model figure: 100,000 such rows from a second database opened into
// the dataset table model and shown in a table view (offscreen), round trip
// included.

#include "bench/BenchDatabase.h"
#include "ClientSessionBench.h"
#include "kit/model/DataSetTableModel.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int RowCount = 10000;
constexpr int Runs = 51;
constexpr int ModelRowCount = 100000;
constexpr int ModelRuns = 11;

const QString ListSql = QStringLiteral(
    "select id, code, name, amount, price, rate, ondate, created, flag, note from vt_bench_rows order by id");
const QString GetSql = QStringLiteral(
    "select id, code, name, amount, price, rate, ondate, created, flag, note from vt_bench_rows where id = :id");

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double elapsedMs(const std::function<int()> &run)
{
    QElapsedTimer timer;
    timer.start();
    if (run() == 0)
        std::fprintf(stderr, "the query returned no rows\n");
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs them in turn, so that whatever else the machine does weighs on all alike;
// answers the median of each.
std::vector<double> medianMs(const std::vector<std::function<int()>> &runs)
{
    std::vector<std::vector<double>> times(runs.size());
    for (int i = 0; i < Runs; ++i) {
        for (size_t r = 0; r < runs.size(); ++r)
            times[r].push_back(elapsedMs(runs[r]));
    }
    std::vector<double> medians;
    for (const std::vector<double> &each : times)
        medians.push_back(median(each));
    return medians;
}

int directQuery(fb::Attachment &db, const QString &sql, int id)
{
    fb::Transaction transaction(db);
    fb::Statement statement(transaction, sql);
    TParams values;
    if (id > 0)
        values.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    const int rows = int(statement.execute(values).rows.size());
    transaction.commit();
    return rows;
}

// Opens the provider into a dataset under a table model and shows it in a view,
// painted once.
int showInTableView(TdnSocketConnection &connection)
{
    TdnClientDataSet dataSet;
    dataSet.setConnection(&connection);
    dataSet.setProviderName(QStringLiteral("pTestBench_List"));
    DataSetTableModel model(&dataSet);
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 800);
    view.show();
    dataSet.open();
    view.repaint();
    return model.rowCount();
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-12s plain %9.3f ms   TLS %9.3f ms   direct %9.3f ms   plain/direct %.2f   TLS/plain %.3f\n", what,
                ms[0], ms[1], ms[2], ms[0] / ms[2], ms[1] / ms[0]);
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    const QTemporaryDir settings;
    keepBenchSettingsApart(settings);
    TestServer server;
    fillBenchRows(server.databasePath(), RowCount);
    const QString modelDatabase = QStringLiteral("model.gdb");
    const int modelDbid = server.addDatabase(modelDatabase, QStringLiteral("Model figure"));
    fillBenchRows(server.userDbPath(modelDatabase), ModelRowCount);
    // The engine opens a database file for one process at a time: the direct
    // queries read a copy.
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("direct.gdb"));
    QFile::copy(server.databasePath(), copy);
    fb::ConnectParams params;
    params.database = copy;
    fb::Attachment db = fb::Attachment::attach(params);

    server.start(0);
    auto connection = benchLogIn(server);
    auto encrypted = benchLogIn(server, -1, true);
    const std::vector<double> one =
        medianMs({[&] { return openProvider(*connection, QStringLiteral("pTestBench_Get"), 4242); },
                  [&] { return openProvider(*encrypted, QStringLiteral("pTestBench_Get"), 4242); },
                  [&] { return directQuery(db, GetSql, 4242); }});
    const std::vector<double> many =
        medianMs({[&] { return openProvider(*connection, QStringLiteral("pTestBench_List"), 0); },
                  [&] { return openProvider(*encrypted, QStringLiteral("pTestBench_List"), 0); },
                  [&] { return directQuery(db, ListSql, 0); }});

    std::printf("Provider round trip, median of %d runs, %d rows of 10 columns:\n", Runs, RowCount);
    report("1 row", one);
    report("10,000 rows", many);

    auto modelConnection = benchLogIn(server, modelDbid);
    std::vector<double> modelTimes;
    for (int i = 0; i < ModelRuns; ++i)
        modelTimes.push_back(elapsedMs([&] { return showInTableView(*modelConnection); }));
    std::printf("Table model, median of %d runs: %d rows of 10 columns opened and shown in a table view: %.1f ms\n",
                ModelRuns, ModelRowCount, median(modelTimes));
    return 0;
}
