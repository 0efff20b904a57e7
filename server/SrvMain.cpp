/*
 * Starts the server, runs it until the event loop ends and shuts it down again. run() fixes the
 * order: log files first, since the later steps report into them, then the runtime, the data
 * module and the optional main window, then the command line, and the network port last. A fatal
 * step logs and shows its own error or returns false, and run() makes an exit code of it. The
 * sessions work through pointers into m_runtime and m_maintenance, so both have to stay in place
 * while the server is running.
 */
#include "server/SrvMain.h"

#include "common/BrandingBundle.h"
#include "common/RegistryValues.h"
#include "platform/fb/FbMaster.h"
#include "platform/rpc/Fingerprint.h"
#include "platform/rpc/RpcServer.h"
#include "server/PrivateFiles.h"
#include "server/SrvLog.h"
#include "server/SrvMessage.h"
#include "server/SrvStartup.h"
#include "server/SrvTransport.h"
#include "server/TerminationSignals.h"
#include "server/session/TvtSrv.h"

#include <QCoreApplication>
#include <QDir>
#include <iostream>

namespace {

const QString AppTitle = QStringLiteral("Velto-Server");
constexpr unsigned EngineShutdownMs = 10000;

// The slash at the end lets callers append a file name directly, as in m_serverFolder +
// "messages.log". A relative folder is resolved against the current directory.
QString folderWithSlash(const QString &folder)
{
    return QDir(folder).absolutePath() + u'/';
}

// Below the installation's root when the computer's settings name one.
QString extFolderOf(const QString &serverFolder)
{
    QString root;
    // A blank setting counts as none. With Path set to "/srv/app" the result is
    // "/srv/app/server/ext/", otherwise "ext/" below the server's own folder.
    if (ReadFromRegStr(SrvMain::ServerKey, QStringLiteral("Path"), root, RegRoot::HKLM) && !root.trimmed().isEmpty())
        return folderWithSlash(QDir(root.trimmed()).filePath(QStringLiteral("server/ext")));
    return serverFolder + QStringLiteral("ext/");
}

QString banner()
{
    return QString(31, u'*') + QStringLiteral(" Starting ") + QString(38, u'*');
}

void showError(const QString &text)
{
    ShowSrvMessage(text, AppTitle, SrvMessageKind::Error);
}

} // namespace

SrvMain::SrvMain(const ServerCommandLine &line, SrvMainFormFactory mainFormFactory)
    : m_line(line)
    , m_mainFormFactory(std::move(mainFormFactory))
    , m_serverFolder(folderWithSlash(line.home.isEmpty() ? QCoreApplication::applicationDirPath() : line.home))
{
}

SrvMain::~SrvMain() = default;

int SrvMain::run()
{
    bindLogFiles();
    createExtFolder();
    loadBranding();
    WriteSrvLog(QStringLiteral("+ providers init"), 0);
    if (!initRuntime())
        return ExitFailure;
    WriteSrvLog(QStringLiteral("+ dmData"), 0);
    if (!createDataModule())
        return ExitFailure;
    createMainForm();
    // From here on only level 0 reaches the file, until the command line or the stored setting
    // raises the level.
    SetSrvDebugLevel(0);
    // Tests whether there is an exit code, not its value: a code of 0 ends the program as well.
    if (const std::optional<int> exitCode = applyCommandLine())
        return *exitCode;
    applyStoredDebugLevel();
    quitOnTerminationSignals(*QCoreApplication::instance());
    if (!startListening())
        return ExitFailure;
    WriteSrvLog(QStringLiteral("* ") + BrandProductName() + QStringLiteral(" Server ") + m_dmData->GetVersionText()
                    + QStringLiteral(" Started"),
                0);
    if (m_mainForm)
        m_mainForm->AddTrayIcon();
    return serve();
}

// The trace starts on "messages.log"; the server log then takes over.
// Both files are the server account's alone: they name clients and databases.
void SrvMain::bindLogFiles()
{
    const QString messages = m_serverFolder + QStringLiteral("messages.log");
    const QString serverLog = m_serverFolder + QStringLiteral("vt-server.log");
    CreatePrivateFile(messages);
    CreatePrivateFile(serverLog);
    SetLogFile(messages);
    SetSrvLogFile(serverLog);
    RotateServerLog();
    WriteSrvLog(banner(), 0);
}

void SrvMain::createExtFolder()
{
    m_extFolder = extFolderOf(m_serverFolder);
    // mkdir creates the last level only, so the parent folder must exist. A failure is logged and
    // the start goes on.
    if (!QDir(m_extFolder).exists() && !QDir().mkdir(m_extFolder))
        WriteSrvError(QStringLiteral("cannot create the folder ") + m_extFolder);
}

// The product texts and pictures; without them the server still runs.
void SrvMain::loadBranding()
{
    if (!BrandingBundle::load(m_serverFolder))
        WriteSrvError(QStringLiteral("cannot load the branding bundle ") + m_serverFolder + BrandingBundle::FileName);
}

bool SrvMain::initRuntime()
{
    m_runtime = InitServerRuntime(m_serverFolder);
    // An empty error text is the sign of success.
    if (m_runtime.errorText.isEmpty()) {
        // The context does not own what it points to. The secrets are optional, and sessions get a
        // null pointer when there are none.
        m_sessionContext = SessionContext{m_runtime.srvDB.get(), &m_maintenance, m_runtime.dbAccount,
                                          m_runtime.queue.get(), m_runtime.secrets ? &*m_runtime.secrets : nullptr,
                                          m_runtime.transactionLimits};
        return true;
    }
    WriteSrvError(m_runtime.errorText);
    showError(QStringLiteral("Velto-Server initialization error: \n") + m_runtime.errorText);
    return false;
}

bool SrvMain::createDataModule()
{
    m_dmData = std::make_unique<srv::TdmData>(m_serverFolder, m_runtime.serverVersion);
    return m_dmData->DataModuleCreate();
}

void SrvMain::createMainForm()
{
    // Without a factory there is no window and m_mainForm stays null, which run() checks before it
    // adds the tray icon.
    if (!m_mainFormFactory)
        return;
    WriteSrvLog(QStringLiteral("+ MainForm"), 0);
    // The window receives references, so the data module and the runtime must exist by now and
    // outlive it.
    m_mainForm = m_mainFormFactory({*m_dmData, *m_runtime.srvDB, m_runtime.dbAccount});
}

// No value means the server goes on to listen; a value is the exit code of a switch that ends the
// program.
std::optional<int> SrvMain::applyCommandLine()
{
    switch (m_line.ending) {
    case ServerCommandLine::Ending::None:
        return std::nullopt;
    case ServerCommandLine::Ending::StoreDebugLevel:
        return storeDebugLevel();
    case ServerCommandLine::Ending::InvalidSwitch:
        ShowSrvMessage(QStringLiteral("Invalid command line switch: ") + m_line.invalidArgument,
                       QStringLiteral("Cmd line switch error"), SrvMessageKind::Error);
        return ExitInvalidSwitch;
    // Ends only after the runtime and the data module were set up, so success shows that these
    // steps work, without a port being opened.
    case ServerCommandLine::Ending::AfterStartUp:
        return ExitSuccess;
    }
    // The switch has no default, which lets the compiler warn about an ending that is not handled;
    // this return only serves values outside the enumeration.
    return std::nullopt;
}

// Stores the level under the key that applyStoredDebugLevel reads at the next normal start, then
// ends the program.
int SrvMain::storeDebugLevel()
{
    SetSrvDebugLevel(m_line.debugLevel);
    if (!WriteToRegInt(ServerKey, QStringLiteral("DebugLevel"), m_line.debugLevel, RegRoot::HKCU)) {
        WriteSrvError(RegLastError());
        showError(RegLastError());
        return ExitFailure;
    }
    ShowSrvMessage(QStringLiteral("Debug level set to %1. Exitting succefully").arg(m_line.debugLevel),
                   QStringLiteral("Operation successful"), SrvMessageKind::Information);
    return ExitSuccess;
}

void SrvMain::applyStoredDebugLevel()
{
    int level = 0;
    // Without a stored value the level 0 set in run() stays.
    if (!ReadFromRegInt(ServerKey, QStringLiteral("DebugLevel"), level, RegRoot::HKCU))
        return;
    SetSrvDebugLevel(level);
    WriteSrvLog(QStringLiteral("* Debug Level: %1").arg(level), 0);
}

// Sessions can be served once the runtime and the data module exist; the port
// is bound only now, so that the switches that end the program never hold it.
bool SrvMain::startListening()
{
    try {
        // Comes before the server object exists, so no client can connect while the first database
        // is being made.
        createFirstDatabase(*m_runtime.srvDB, m_runtime);
    } catch (const std::exception &e) {
        WriteSrvError(QString::fromUtf8(e.what()));
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    // The lambda keeps its own copy, and each new connection gets a TvtSrv built from it. The
    // pointers inside still lead to m_runtime.
    const SessionContext context = *m_sessionContext;
    m_server = std::make_unique<rpc::Server>(
        [context](const rpc::PeerInfo &peer) { return std::make_unique<TvtSrv>(context, peer); });
    // The certificate and limits must be in place before listen, as clients can connect from that
    // moment.
    if (!configureTransport())
        return false;
    // The command line goes before the configured values, for the port as for the address. With no
    // address in either place the server listens on all interfaces.
    const quint16 port = m_line.port.value_or(m_runtime.port);
    const QString listenAddress = m_line.listenAddress.isEmpty() ? m_runtime.listenAddress : m_line.listenAddress;
    const QHostAddress address = listenAddress.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(listenAddress);
    if (!m_server->listen(address, port)) {
        const QString text = QStringLiteral("cannot listen on port %1: %2. Choose another port with the setting Port "
                                            "of vt_server.ini or with the option --port.")
                                 .arg(port)
                                 .arg(m_server->errorString());
        WriteSrvError(text);
        showError(text);
        return false;
    }
    // Takes the port actually bound rather than the one asked for; the two differ when port 0
    // leaves the choice to the system.
    m_discovery = std::make_unique<SrvDiscovery>(SrvDiscovery::Settings::of(m_serverFolder), m_server->serverPort());
    return true;
}

// The limits of the connections and the certificate that encrypts them; the
// fingerprint goes to the log, so that users can compare what their client shows.
bool SrvMain::configureTransport()
{
    const SrvTransportSettings settings =
        SrvTransportSettings::of(m_serverFolder, m_runtime.srvDB->clients().clientCheckSettings());
    rpc::ServerIdentity identity;
    // Without a certificate the start fails; there is no falling back to unencrypted connections.
    try {
        identity = loadServerIdentity(settings.certificateFiles);
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("cannot set up encrypted connections: ") + QString::fromUtf8(e.what());
        WriteSrvError(text);
        showError(text);
        return false;
    }
    // The first certificate in the chain is the server's own, the one whose fingerprint a client
    // can compare.
    WriteSrvLog(QStringLiteral("* Certificate %1, SHA-256 fingerprint %2")
                    .arg(settings.certificateFiles.certificate,
                         rpc::certificateFingerprint(identity.certificateChain.first())),
                0);
    m_server->setIdentity(identity);
    m_server->setLimits(settings.limits);
    m_server->setEventLog([](const QString &line) { WriteSrvLog(QStringLiteral("? ") + line, 0); });
    return true;
}

// The line that tells waiting programs the server is up comes last, once a
// termination signal would end it cleanly and the start is logged.
int SrvMain::serve()
{
    // std::endl flushes, so a program reading this through a pipe sees it at once. Address and
    // port are those really bound.
    std::cout << "Velto_Server listening on " << m_server->serverAddress().toString().toStdString() << ':'
              << m_server->serverPort() << std::endl;
    const int result = QCoreApplication::exec();
    WriteSrvLog(QStringLiteral("* Stopping: closing the sessions"), 0);
    // The sessions use database connections, so they are closed before the engine is stopped.
    m_server->shutdown();
    // The engine's threads must be gone before the process unloads it.
    if (!fb::shutdownEngine(EngineShutdownMs))
        WriteSrvError(QStringLiteral("the database engine did not stop in time"));
    // The event loop's code is returned even when the engine was slow to stop; that is only
    // logged.
    return result;
}

int runHeadlessServer(int &argc, char **argv)
{
    // Comes before QCoreApplication because a new thread inherits the signal mask of the thread
    // that starts it.
    blockTerminationSignals();
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velto_Server"));
    // mid(1) drops the program's name. The SrvMain object is a temporary that goes away before app
    // does, so its members can still use the application while they are destroyed.
    return SrvMain(parseServerCommandLine(app.arguments().mid(1))).run();
}
