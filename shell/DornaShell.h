#pragma once

#include "shell/InputHold.h"
#include "shell/MainWindowShell.h"
#include "shell/Progress.h"
#include "shell/ProgressRuns.h"

// The shell's answers to what the client's core asks of its windows, installed
// by the program body (SetClientShell) for the program's life: the login
// dialog, the password of a user who logs in again and the first password of
// an account that has none, the question whether to trust a server met for the
// first time, the program's message box and the progress window; and, through
// MainWindowShell, the main window's answers (refreshes, caption, history).
// One method per question; what the shell does not answer yet keeps the
// core's cautious default. It owns the program's one progress window, and
// for its life holds the windows' input back while a call waits for the
// server (InputHold), but for the progress window's.
class DornaShell : public MainWindowShell
{
public:
    explicit DornaShell(const QString &programFolder);
    ~DornaShell() override;

    // The login dialog on `connection`, once; mrOk after a login.
    int execLoginDialog(TdnSocketConnection &connection, int loginType) override;
    // Shows `question` and the user and asks for the password; nothing when
    // the user gives up.
    std::optional<QString> askReconnect(const QString &question, const QString &userLogin) override;
    // The first password of `userLogin`, typed twice; nothing when cancelled.
    std::optional<QString> askNewPassword(const QString &userLogin) override;
    // Shows the server's name and the certificate's fingerprint and asks; the
    // default answer is no.
    bool trustNewServer(const QString &server, const QString &fingerprint) override;
    int messageDlg(const MessageDlgRequest &request) override;
    // The lock screen, the first-run settings and the error report, as
    // installed with SetSessionDialogs.
    bool execLockDialog(const std::function<bool(const QString &password)> &unlock) override;
    void execInitialSettings() override;
    void showSendMessage(const QString &text) override;
    void beginProgress(const QString &caption, int steps, ProgressCancel cancel) override;
    void stepProgress(const QString &text) override;
    bool isProgressCancelled() override;
    void setProgressCancelAction(std::function<void()> action) override;
    void endProgress() override;

private:
    QString m_programFolder;
    TfrmProgress m_progress;
    ProgressRuns m_progressRuns{m_progress};
    InputHold m_inputHold{&m_progress};
};
