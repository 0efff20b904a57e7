#pragma once

#include "server/SrvCommandLine.h"
#include "server/SrvDiscovery.h"
#include "server/SrvMainForm.h"
#include "server/SrvRuntime.h"
#include "server/TdmData.h"
#include "server/TxMaintenance.h"
#include "server/session/SessionState.h"

#include <memory>
#include <optional>

namespace rpc {
class Server;
}

// The program body of the server: start-up in its fixed order, the command
// line, then serving sessions until the server is told to end. The
// application object (with or without widgets) exists before it runs.
class SrvMain
{
public:
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailure = 1;
    static constexpr int ExitInvalidSwitch = 2;
    static inline const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");

    // Without a main-form factory the server runs headless.
    explicit SrvMain(const ServerCommandLine &line, SrvMainFormFactory mainFormFactory = {});
    ~SrvMain();
    SrvMain(const SrvMain &) = delete;
    SrvMain &operator=(const SrvMain &) = delete;

    // Answers the program's exit code.
    int run();

    // The server's folder and the folder of external-table files, each ending with "/".
    const QString &ServerFolder() const { return m_serverFolder; }
    const QString &ExtFolder() const { return m_extFolder; }

private:
    void bindLogFiles();
    void createExtFolder();
    void loadBranding();
    bool initRuntime();
    bool createDataModule();
    void createMainForm();
    // The exit code when the command line ends the program here.
    std::optional<int> applyCommandLine();
    int storeDebugLevel();
    void applyStoredDebugLevel();
    bool startListening();
    bool configureTransport();
    int serve();

    ServerCommandLine m_line;
    SrvMainFormFactory m_mainFormFactory;
    QString m_serverFolder;
    QString m_extFolder;
    ServerRuntime m_runtime;
    TxMaintenance m_maintenance;
    std::optional<SessionContext> m_sessionContext;
    std::unique_ptr<srv::TdmData> m_dmData;
    std::unique_ptr<SrvMainForm> m_mainForm;
    std::unique_ptr<rpc::Server> m_server;
    std::unique_ptr<SrvDiscovery> m_discovery;
};

// Runs the server without widgets, as a service or another program starts it.
int runHeadlessServer(int &argc, char **argv);
