#pragma once

#include "common/MessageDlg.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

class TdnSocketConnection;

// What the client's core asks of the shell's windows and dialogs: the login
// and lock dialogs, the questions of a lost connection and of an upgrade, the
// progress window and the main window. The shell installs its own; until it
// does, every question is answered no or cancel and nothing is shown.
class ClientShell
{
public:
    virtual ~ClientShell() = default;

    // Shows the login dialog once, modally; the dialog itself calls Login and
    // ShowLoginResult. Answers its modal result (mrOk when confirmed).
    virtual int execLoginDialog(TdnSocketConnection &connection, int loginType)
    {
        Q_UNUSED(connection);
        Q_UNUSED(loginType);
        return mrCancel;
    }
    // The connection was lost: asks `question` and, to log in again as
    // `userLogin`, the password. Nothing when the user does not want to.
    virtual std::optional<QString> askReconnect(const QString &question, const QString &userLogin)
    {
        Q_UNUSED(question);
        Q_UNUSED(userLogin);
        return std::nullopt;
    }
    // The database is older than the program: whether to upgrade it now.
    virtual bool confirmUpgrade(const QString &question)
    {
        Q_UNUSED(question);
        return false;
    }
    // The name of a backup file in the server's backup folder, made before the
    // upgrade; nothing when the user wants none.
    virtual std::optional<QString> askBackupFileName(const QString &title)
    {
        Q_UNUSED(title);
        return std::nullopt;
    }
    // The lock dialog, shown modally until `unlock` accepts a password (true)
    // or the user gives up (false).
    virtual bool execLockDialog(const std::function<bool(const QString &password)> &unlock)
    {
        Q_UNUSED(unlock);
        return false;
    }
    virtual void showProgress(const QString &text, int maximum)
    {
        Q_UNUSED(text);
        Q_UNUSED(maximum);
    }
    virtual void hideProgress() {}
    // The main window's refresh of lists of class `className` in every
    // navigation window ("WH": the warehouse trees), see RefreshFun.
    virtual void ExecRefresh(const QString &className, int wParam, int lParam)
    {
        Q_UNUSED(className);
        Q_UNUSED(wParam);
        Q_UNUSED(lParam);
    }
    virtual void setMainCaption(const QString &caption) { Q_UNUSED(caption); }
    // Ends the program: after a failed upgrade, or when the screen stays locked.
    virtual void terminate() { QCoreApplication::exit(1); }
};

namespace clientshell_detail {
inline ClientShell *&installed()
{
    static ClientShell *shell = nullptr;
    return shell;
}
} // namespace clientshell_detail

// The shell's own implementation; nullptr goes back to the defaults. The
// caller keeps it alive while it is installed.
inline void SetClientShell(ClientShell *shell)
{
    clientshell_detail::installed() = shell;
}

inline ClientShell &clientShell()
{
    static ClientShell defaults;
    ClientShell *shell = clientshell_detail::installed();
    return shell ? *shell : defaults;
}
