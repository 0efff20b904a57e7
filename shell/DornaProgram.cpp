/*
 * Brings the client up step by step and takes it down again. start() runs the steps in a fixed
 * order, because later ones use what earlier ones set up: the log file, the session, the data
 * module, the shell, the language settings and the login. A step that ends the program stores the
 * exit code through end() and returns false, which start() passes on. The objects created on the
 * way are held by the members until the destructor releases them.
 */
#include "shell/DornaProgram.h"

#include "common/BrandingBundle.h"
#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/HelpWindow.h"
#include "kit/widgets/ReportWindow.h"
#include "shell/DornaShell.h"
#include "shell/LastView.h"
#include "shell/ProgramValues.h"
#include "shell/Register.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QMessageBox>

#ifndef VT_BUILD_STAMP
#error "VT_BUILD_STAMP, the time the build was configured, must be defined"
#endif

namespace {

bool programTrace = false;
const int ProgramUnit = RegisterUnit(QStringLiteral("Velto_Dorna"), programTrace, QStringLiteral("program body"));

// Before the main window exists the program speaks in plain boxes of the system.
void showSystemBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    RunModal(box);
}

} // namespace

DornaProgram::DornaProgram(const QString &programFolder) : m_programFolder(programFolder) {}

DornaProgram::~DornaProgram()
{
    // The order matters: the window goes while the shell, data module and session still exist. The
    // shell is uninstalled before it is deleted, so the installed pointer does not outlive it, and
    // the data module goes before the session it was given by reference.
    m_mainWindow.reset();
    SetClientShell(nullptr);
    m_shell.reset();
    m_dmData.reset();
    m_session.reset();
}

bool DornaProgram::start(const QStringList &arguments)
{
    TDEBUG_SCOPE(programTrace, ProgramUnit, "Velto_Dorna.start");
    RunInfo().BuildStamp = QStringLiteral(VT_BUILD_STAMP);
    // Set before the first WriteToLog of this function, so that the start is logged from its first
    // line.
    SetLogFile(QDir(m_programFolder).filePath(QStringLiteral("vt-client.log")));
    WriteToLog(QStringLiteral("Units initialized"));
    SetProgramPaths(m_programFolder);
    CollectClientSysInfo();
    WriteToLog(QStringLiteral("System: ") + ClientSysInfo().join(QStringLiteral("; ")));
    if (!createDataModule())
        return end(ExitFailure);
    // The shell shows the program's messages from the first language settings on.
    m_shell = std::make_unique<DornaShell>(m_programFolder);
    SetClientShell(m_shell.get());
    SetReportPreview(ShowReportWindow);
    SetHelpViewer(ShowHelpWindow);
    // The switches act before InitRes, so a country chosen with "--setcid=" is already saved when
    // the language settings are loaded there.
    if (!applyCommandLine(ParseCommandLine(arguments)))
        return false;
    // InitRes loads the language settings first: loading them a second time
    // would show their repairs a second time.
    InitRes(m_programFolder);
    WriteToLog(QStringLiteral("loading dlls"));
    BrandingBundle::load(m_programFolder);
    RunInfo().SessionStart = {};
    // The profile is loaded only after a successful login, as the second call is skipped when the
    // first returns false.
    if (!logIn() || !loadProfile())
        return false;
    showMainWindow();
    WriteToLog(QStringLiteral("Starting UI"));
    return true;
}

bool DornaProgram::createDataModule()
{
    WriteToLog(QStringLiteral("creating data form"));
    try {
        // The session comes first because the data module takes a reference to it. If the data
        // module throws, the session stays in its member until the destructor.
        m_session = std::make_unique<ClientSession>();
        m_dmData = std::make_unique<TdmData>(*m_session, m_programFolder);
        return true;
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! cannot create the data module: ") + QString::fromUtf8(e.what()));
        // The text is fixed and the box is the system's, since the shell that shows messages is
        // created only after this step.
        showSystemBox(QStringLiteral("Velto"), QStringLiteral("Unable to load language resource file!"));
        return false;
    }
}

bool DornaProgram::applyCommandLine(const QList<CommandLineSwitch> &switches)
{
    // Switches act one by one, and the first that ends the program stops the rest: "--clearreg -h"
    // clears the registry and then shows the help, while "-h --clearreg" shows only the help.
    for (const CommandLineSwitch &found : switches) {
        switch (found.kind) {
        case CommandLineSwitch::DebugLevel:
            SetTraceDebugLevel(found.level);
            WriteToLog(QStringLiteral("Debug level set to -d %1").arg(found.level));
            break;
        case CommandLineSwitch::Help:
            showSystemBox(CommandLineHelpCaption(), CommandLineHelpText());
            return end(ExitSuccess);
        case CommandLineSwitch::ClearRegistry:
            clearRegistry();
            break;
        case CommandLineSwitch::ResetCountry:
        case CommandLineSwitch::SetCountry:
            if (!selectCountry(found))
                return end(ExitFailure);
            break;
        }
    }
    return true;
}

void DornaProgram::clearRegistry()
{
    QString failed;
    // Both roots are tried even when the first fails, so one message can name them both, as " HKCU
    // HKLM".
    if (!DropRegKey(DornaKey, RegRoot::HKCU))
        failed += QStringLiteral(" HKCU");
    if (!DropRegKey(DornaKey, RegRoot::HKLM))
        failed += QStringLiteral(" HKLM");
    // With both branches gone the language settings are loaded again, so that memory does not keep
    // the deleted ones. A failure is told to the user but does not stop the start.
    if (failed.isEmpty())
        LoadLangInfo();
    else
        showSystemBox(QStringLiteral("Oj beda, beda!!!"), QStringLiteral("Error deleting registry branches:") + failed);
}

// A code that names no country ends the program, also when an earlier switch
// chose one.
bool DornaProgram::selectCountry(const CommandLineSwitch &countrySwitch)
{
    TCountryRules *countries = CountryRules();
    // ID 0 is the country the reset goes back to, which the help text calls United
    // States-specific.
    const bool selected = countrySwitch.kind == CommandLineSwitch::ResetCountry
                              ? countries->SelectByID(0)
                              : countries->SelectByCode(countrySwitch.countryCode);
    // A country ID of -1 is refused even when the selection itself returned true.
    if (!selected || countries->GetCountryID() == -1) {
        const QString text = QStringLiteral("Invalid param value: ") + countrySwitch.argument;
        WriteToLog(text);
        showSystemBox(QStringLiteral("Fantastische!"), text);
        return false;
    }
    const int language = countries->GetDefLangIndex();
    // This is a reference, so the assignments change the current selection itself, which
    // SaveLangInfo, taking no argument, then stores. Interface and reports both get the country's
    // default language.
    LangSelection &selection = CurrentLangSelection();
    selection.LangIndex = language;
    selection.RepLangIndex = language;
    selection.Lang = LangCodes.at(std::size_t(language));
    selection.RepLang = selection.Lang;
    SaveLangInfo();
    return true;
}

bool DornaProgram::logIn()
{
    WriteToLog(QStringLiteral("Logging in"));
    if (CheckLogin(m_session->connection(), ltUser))
        return true;
    WriteToLog(QStringLiteral("Login failed"));
    // A login that does not come about is an ordinary end of the program, hence the exit code for
    // success.
    return end(ExitSuccess);
}

bool DornaProgram::loadProfile()
{
    WriteToLog(QStringLiteral("InitProfile"));
    try {
        InitProfile(m_session->connection());
        return true;
    } catch (const std::exception &e) {
        // The error goes to the handler that DornaApplication::notify also uses; the receiver is
        // null because no event was being delivered to an object.
        m_dmData->ApplicationEvents1Exception(nullptr, e);
        return end(ExitFailure);
    }
}

// The main window opens in the section the user worked in last, or in the
// first one the user may still open.
void DornaProgram::showMainWindow()
{
    WriteToLog(QStringLiteral("Creating Main form"));
    // The forms are registered before the main window is created and a section is opened in it.
    RegisterShellForms(Forms());
    m_mainWindow = std::make_unique<TfrmMain>();
    m_mainWindow->show();
    WriteToLog(QStringLiteral("setting view"));
    // Has to come before LastViewType() is used below; GetEnabledView then turns that section into
    // one open to this user.
    ReadLastView();
    m_mainWindow->OpenSection(m_mainWindow->GetEnabledView(LastViewType()));
}

bool DornaProgram::end(int exitCode)
{
    // The result is always false, so a step can store its code and leave with a single return
    // statement.
    m_exitCode = exitCode;
    return false;
}
