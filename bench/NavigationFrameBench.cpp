// How long the navigation window takes to show a list again when the user
// comes back to its node: the frame is cached, so the second opening only
// shows it and lets it catch up (target: under 50 ms).
//
// A real server on a temporary database with a tree of two warehouse lists;
// the list is a reference list over the warehouses provider, as the
// warehouses book is. Run by hand: bench_navigation_frame [rounds].

#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/grid/dnDBGrid.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Opens two list nodes of a seeded navigation tree once each, then switches back and forth between
// them, timing every switch until the pending events are processed. Both nodes carry function
// 9801, whose seeded class name is the same string under which main registers this form, so the
// two must be changed together. The order in main matters: seed the database, start the server,
// log in, register the form, and only then build the window and select nodes. Because the class
// has Q_OBJECT in a source file, the generated .moc is included at the end.
class TfmWhouse : public TfmBaseRef
{
    Q_OBJECT
public:
    TfmWhouse()
    {
        setObjectName(QStringLiteral("fmWhouse"));
        KeyField = QStringLiteral("wid");
        cdsMain->setProviderName(QStringLiteral("pWHouse_List"));
        cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
        grdMain->setColumns({{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"),
                              .caption = QStringLiteral("Name")},
                             {.name = QStringLiteral("colId"), .fieldName = QStringLiteral("wid"),
                              .caption = QStringLiteral("Id")}});
    }
};

SeedBuilder benchSeed()
{
    SeedBuilder seed;
    seed.row(QStringLiteral("functions")).with({{"funid", 9801}, {"classname", QStringLiteral("TfmWhouse")}});
    // Node 2000 is the group: it has no function and, since every row gets pid 2000, names itself
    // as its parent. The two list nodes share function 9801 and differ in id, caption and num,
    // which counts 1, 2, 3 in this order.
    const QList<std::tuple<int, QVariant, int, int, const char *>> nodes{
        {2000, {}, 1, 1, "Books"}, {2001, 9801, 21, 0, "Warehouses A"}, {2002, 9801, 22, 0, "Warehouses B"}};
    int num = 0;
    for (const auto &[id, funid, gtype, isgroup, name] : nodes) {
        seed.row(QStringLiteral("usertree"))
            .with({{"treeid", 8}, {"id", id}, {"pid", 2000}, {"funid", funid}, {"gtype", gtype},
                   {"isgroup", isgroup}, {"showexpanded", 1}, {"visible", 1}, {"num", ++num}});
        seed.row(QStringLiteral("usertreenames"))
            .with({{"treeid", 8}, {"id", id}, {"langid", 1}, {"name", QString::fromLatin1(name)}});
    }
    // Ids 101 to 300 give each list 200 seeded warehouses to show.
    for (int wid = 101; wid <= 300; ++wid)
        seed.warehouse(wid, QStringLiteral("Warehouse %1").arg(wid));
    return seed;
}

// Compares the text of column 0 exactly and returns the first match in index order, or null when
// no node has the caption; main checks for that before timing.
QTreeWidgetItem *nodeOf(NavigationTree &tree, const QString &caption)
{
    for (QTreeWidgetItem *node : tree.NodesInIndexOrder()) {
        if (node->text(0) == caption)
            return node;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    // At least one round is run, since text that is not a number converts to 0 and is raised to 1.
    // The median and worst figures below rely on a list that is not empty.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTemporaryDir home;
    keepBenchSettingsApart(home);

    TestServer server;
    // The update has no condition, so every profile is pointed at tree 8, the one seeded above.
    server.runScript(benchSeed().script() + QStringLiteral("update profiles set treeid = 8;\n"));
    server.start();
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    if (!logInWithProfile(data, server)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    Forms().add(FormInfo::list<TfmWhouse>(QStringLiteral("TfmWhouse"), {.kind = fkWarehouses}));
    InstallNavigationWindow();

    TfrmCCMain window;
    window.resize(1000, 700);
    window.SetOnDate(QDateTime::currentDateTime());
    window.SetViewType(quint8(1));
    window.show();
    auto &tree = *window.findChild<NavigationTree *>(QStringLiteral("tlMain"));
    QTreeWidgetItem *first = nodeOf(tree, QStringLiteral("Warehouses A"));
    QTreeWidgetItem *second = nodeOf(tree, QStringLiteral("Warehouses B"));
    if (!first || !second) {
        std::fprintf(stderr, "the bench tree was not built\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    tree.setCurrentItem(first);
    // Events are processed inside the timed span so that work posted by the selection, such as
    // painting, counts too.
    QApplication::processEvents();
    const qint64 firstOpening = timer.nsecsElapsed();
    // Opened outside the measurement, so no timed round is a first opening. It also leaves the
    // second node current, so round 0 selects the first and each later round really changes the
    // node.
    tree.setCurrentItem(second);
    QApplication::processEvents();

    QList<qint64> again;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        tree.setCurrentItem(round % 2 == 0 ? first : second);
        QApplication::processEvents();
        again.append(timer.nsecsElapsed());
    }
    // Sorting puts the median at size / 2 and the worst last; with 50 rounds the median is index
    // 25, the upper of the two middle values.
    std::sort(again.begin(), again.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    QTextStream out(stdout);
    out << QStringLiteral("first opening of a list:             %1 ms\n").arg(ms(firstOpening), 0, 'f', 2);
    out << QStringLiteral("cached list shown again (median):    %1 ms\n").arg(ms(again.at(again.size() / 2)), 0, 'f', 2);
    out << QStringLiteral("cached list shown again (worst):     %1 ms over %2 rounds (target: under 50 ms)\n")
               .arg(ms(again.last()), 0, 'f', 2)
               .arg(rounds);
    // To look at the window (under Xvfb): VT_BENCH_SHOW_MS keeps it up that long.
    const int showMs = qEnvironmentVariableIntValue("VT_BENCH_SHOW_MS");
    // An unset or non-numeric variable reads as 0 and skips the wait.
    if (showMs > 0) {
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < showMs)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return 0;
}

#include "NavigationFrameBench.moc"
