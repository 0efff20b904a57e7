#pragma once

#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

class ClientSession;
class DornaShell;
class TdmData;
class TfrmMain;

// The body of the client program: from the start of the program until its
// main window is shown. It binds the client log, stores where the program and
// its server live, creates the session and the data module, applies the
// command line, loads the language settings and the branding, installs the
// shell, runs the login loop, loads the user's profile and shows the main
// window in the section the user worked in last. The program then runs its event loop; destroying the body closes
// the main window, the data module and the session, in that order.
class DornaProgram
{
public:
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailure = 1;

    explicit DornaProgram(const QString &programFolder = QCoreApplication::applicationDirPath());
    ~DornaProgram();
    DornaProgram(const DornaProgram &) = delete;
    DornaProgram &operator=(const DornaProgram &) = delete;

    // `arguments` without the program's name. False when the program ends
    // before its main window: the help box, an unknown country code, a login
    // cancelled, or a failure the user was told of; exitCode() says how.
    bool start(const QStringList &arguments);
    int exitCode() const { return m_exitCode; }

    TfrmMain *mainWindow() const { return m_mainWindow.get(); }

private:
    bool createDataModule();
    // False when a switch ends the program.
    bool applyCommandLine(const QList<CommandLineSwitch> &switches);
    void clearRegistry();
    bool selectCountry(const CommandLineSwitch &countrySwitch);
    bool logIn();
    bool loadProfile();
    void showMainWindow();
    bool end(int exitCode);

    QString m_programFolder;
    int m_exitCode = ExitSuccess;
    std::unique_ptr<ClientSession> m_session;
    std::unique_ptr<TdmData> m_dmData;
    std::unique_ptr<DornaShell> m_shell;
    std::unique_ptr<TfrmMain> m_mainWindow;
};
