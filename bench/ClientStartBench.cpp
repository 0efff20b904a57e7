// Measures the client's start: from the start of the Velto_Dorna program body's
// process to its main window shown, after a login that a script plays, on a
// real server over the test database. Each run is a process of its own (this
// program started again as the client); the median of the runs is the figure.

#include "core/session/ClientSession.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/xButton.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/settings/SettingsStore.h"
#include "shell/DornaApplication.h"
#include "shell/DornaProgram.h"
#include "shell/Login.h"
#include "shell/LoginSettings.h"
#include "shell/frmMain.h"
#include "shell/navigation/Register.h"
#include "testsupport/TestServer.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 15;
const QString ChildSwitch = QStringLiteral("--client");
const QByteArray ShownLine = "shown";

// The client's part: logs in as the administrator and tells when the main
// window is on the screen.
int runClient(int argc, char **argv)
{
    DornaApplication app(argc, argv);
    InstallNavigationWindow();
    SetModalAnswerer([](QDialog &dialog) {
        if (auto *login = qobject_cast<TfrmLogin *>(&dialog)) {
            login->edUser->setEditText(TestServer::AdminLogin);
            login->edPass->setText(TestServer::AdminPassword);
            login->btnOK->click();
        } else {
            dialog.reject();
        }
    });
    DornaProgram program(app.arguments().value(2));
    if (!program.start({}))
        return 1;
    QWindow *window = program.mainWindow()->windowHandle();
    while (!window->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    return 0;
}

QString makeProgramFolder(const QString &parent)
{
    const QDir staged(QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    const QDir folder(QDir(parent).filePath(QStringLiteral("client")));
    QDir().mkpath(folder.filePath(QStringLiteral("LNG")));
    for (const QString &name : staged.entryList({QStringLiteral("*.rcc")}, QDir::Files))
        QFile::copy(staged.filePath(name), folder.filePath(name));
    const QDir languages(staged.filePath(QStringLiteral("LNG")));
    for (const QString &name : languages.entryList(QDir::Files))
        QFile::copy(languages.filePath(name), folder.filePath(QStringLiteral("LNG/") + name));
    return folder.path();
}

// The settings of a client that ran before: its language, and the server.
void prepareSettings(const TestServer &server)
{
    SettingsStore user(SettingsScope::User);
    const QString dorna = QStringLiteral("Software\\Fenwald\\Dorna");
    user.setValue(dorna, QStringLiteral("CountryID"), 0);
    user.setValue(dorna, QStringLiteral("AccRules"), -1);
    user.setValue(dorna, QStringLiteral("Lang"), QStringLiteral("ENG"));
    user.setValue(dorna, QStringLiteral("RepLang"), QStringLiteral("ENG"));
    user.sync();
    RememberedLogin remembered;
    remembered.hosts = {QStringLiteral("127.0.0.1:%1").arg(server.port())};
    remembered.defaultHost = remembered.hosts.first();
    remembered.write();
}

// Milliseconds from the process start to its line, or -1 when it failed.
qint64 timeOneStart(const QString &programFolder)
{
    QProcess client;
    client.setProgram(QCoreApplication::applicationFilePath());
    client.setArguments({ChildSwitch, programFolder});
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    client.start();
    while (client.waitForReadyRead(30000)) {
        if (client.readAll().contains(ShownLine)) {
            const qint64 elapsed = timer.elapsed();
            client.waitForFinished(30000);
            return elapsed;
        }
    }
    client.kill();
    client.waitForFinished();
    return -1;
}

int runBench(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    qputenv("VT_SYSTEM_SETTINGS", home.filePath(QStringLiteral("system.ini")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestServer server;
    server.hashPasswordsAsInUse();
    server.start(0);
    prepareSettings(server);
    const QString programFolder = makeProgramFolder(home.path());
    QList<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        const qint64 elapsed = timeOneStart(programFolder);
        if (elapsed < 0) {
            std::fprintf(stderr, "run %d: the client did not show its main window\n", run + 1);
            return 1;
        }
        times.append(elapsed);
    }
    std::sort(times.begin(), times.end());
    std::printf("Client start to the main window after a login, %d runs on %s: median %lld ms (min %lld, max %lld); "
                "target under 1500 ms\n",
                Runs, qgetenv("QT_QPA_PLATFORM").constData(), times.at(Runs / 2), times.first(), times.last());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == ChildSwitch)
        return runClient(argc, argv);
    return runBench(argc, argv);
}
