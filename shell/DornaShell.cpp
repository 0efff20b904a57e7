/*
 * Answers the core's requests for windows with the program's own dialogs. Both password questions
 * share askPassword, and messages and the server question go through ExecMessageDlg. The lock
 * screen, first settings and error report are looked up in InstalledSessionDialogs at each call,
 * so they may be installed after the shell is made. Progress calls are passed to m_progressRuns,
 * which works on the one window m_progress.
 */
#include "shell/DornaShell.h"

#include "common/LangText.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/Login.h"
#include "shell/MessageDlg.h"
#include "shell/PasswordDialog.h"
#include "shell/SessionDialogsHook.h"

namespace {

std::optional<QString> askPassword(PasswordDialog::Purpose purpose, const QString &userLogin, const QString &question)
{
    PasswordDialog dialog(purpose, userLogin, question);
    // Giving up returns nothing rather than an empty string, so a caller can tell the two apart.
    if (RunModal(dialog) != mrOk)
        return std::nullopt;
    return dialog.Password();
}

} // namespace

DornaShell::DornaShell(const QString &programFolder) : m_programFolder(programFolder)
{
    // The watcher is registered by address, so the shell must stay where it is; the destructor
    // withdraws it before m_inputHold is destroyed.
    SetCallWaitWatcher(&m_inputHold);
}

DornaShell::~DornaShell()
{
    SetCallWaitWatcher(nullptr);
}

int DornaShell::execLoginDialog(TdnSocketConnection &connection, int loginType)
{
    TfrmLogin login(connection, m_programFolder);
    login.SetLoginType(loginType);
    return RunModal(login);
}

std::optional<QString> DornaShell::askNewPassword(const QString &userLogin)
{
    return askPassword(PasswordDialog::NewPassword, userLogin, QString());
}

std::optional<QString> DornaShell::askReconnect(const QString &question, const QString &userLogin)
{
    return askPassword(PasswordDialog::LogInAgain, userLogin, question);
}

bool DornaShell::trustNewServer(const QString &server, const QString &fingerprint)
{
    // Both values are filled in by one arg() call, so a "%2" within the server's name is not
    // replaced by the fingerprint.
    const QString question =
        GetLangText(QStringLiteral("Common"), QStringLiteral("TrustNewServer")).arg(server, fingerprint);
    MessageDlgRequest request;
    request.text = question;
    request.kind = mdkWarning;
    request.buttons = mdbYes | mdbNo;
    // Anything but Yes, such as closing the box, leaves the server untrusted.
    return ExecMessageDlg(request) == mrYes;
}

int DornaShell::messageDlg(const MessageDlgRequest &request)
{
    return ExecMessageDlg(request);
}

bool DornaShell::execLockDialog(const std::function<bool(const QString &)> &unlock)
{
    const SessionDialogs &dialogs = InstalledSessionDialogs();
    // Without an installed lock dialog the base class answers.
    return dialogs.lock ? dialogs.lock(unlock) : MainWindowShell::execLockDialog(unlock);
}

void DornaShell::execInitialSettings()
{
    const SessionDialogs &dialogs = InstalledSessionDialogs();
    // There is no fallback here: with nothing installed the call does nothing.
    if (dialogs.initialSettings)
        dialogs.initialSettings();
}

void DornaShell::showSendMessage(const QString &text)
{
    const SessionDialogs &dialogs = InstalledSessionDialogs();
    if (dialogs.sendMessage)
        dialogs.sendMessage(text, m_progress);
    else
        MainWindowShell::showSendMessage(text);
}

void DornaShell::beginProgress(const QString &caption, int steps, ProgressCancel cancel)
{
    m_progressRuns.begin(caption, steps, cancel);
}

void DornaShell::stepProgress(const QString &text)
{
    m_progressRuns.step(text);
}

bool DornaShell::isProgressCancelled()
{
    return m_progressRuns.isCancelled();
}

void DornaShell::setProgressCancelAction(std::function<void()> action)
{
    m_progressRuns.setCancelAction(std::move(action));
}

void DornaShell::endProgress()
{
    m_progressRuns.end();
}
