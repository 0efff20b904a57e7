#pragma once

#include "common/MessageDlg.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProgressScope.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class TdnSocketConnection;
class TvtFunctionBuffer;

// Everything the client's core asks of the shell's windows: the login, lock,
// reconnect, upgrade, first-run settings and error-report dialogs, the program's
// message box, the pickers that lists open, the progress window and the main
// window. The shell installs one implementation with SetClientShell at start.
// Until it does (and in tests that install none) nothing is shown: every
// question is answered no or cancel, never yes, and every message box its most
// cautious button.
class ClientShell
{
public:
    virtual ~ClientShell() = default;

    // Shows the login dialog once, modally; the dialog itself calls Login and
    // ShowLoginResult. Answers its modal result (mrOk when confirmed).
    virtual int execLoginDialog(TdnSocketConnection &connection, int loginType);
    // The connection was lost: asks `question` and, to log in again as
    // `userLogin`, the password. Nothing when the user does not want to.
    virtual std::optional<QString> askReconnect(const QString &question, const QString &userLogin);
    // The account `userLogin` has no password yet: the password the user
    // chooses for it (typed twice). Nothing when the user does not set one.
    virtual std::optional<QString> askNewPassword(const QString &userLogin);
    // The server `server` ("host:port") is met for the first time: whether to
    // trust the certificate with the SHA-256 `fingerprint` from now on. The
    // login dialog asks it while it connects.
    virtual bool trustNewServer(const QString &server, const QString &fingerprint);
    // The database is older than the program: whether to upgrade it now.
    virtual bool confirmUpgrade(const QString &question);
    // The name of a backup file in the server's backup folder, made before the
    // upgrade; nothing when the user wants none.
    virtual std::optional<QString> askBackupFileName(const QString &title);
    // The lock dialog, shown modally until `unlock` accepts a password (true)
    // or the user gives up (false).
    virtual bool execLockDialog(const std::function<bool(const QString &password)> &unlock);
    // The first-run settings dialog (language and country), shown modally
    // after the stored language settings had to be repaired.
    virtual void execInitialSettings();
    // The error-report dialog with `text` in its message field, modally.
    virtual void showSendMessage(const QString &text);
    // The program's message box: every ShowMessageDlg of the client while the
    // shell is installed. Answers the button chosen (MsgDlgResult).
    virtual int messageDlg(const MessageDlgRequest &request);
    // A picker in the normal window state for lists of `frameKind`, keeping its
    // placement under `section`; nothing when the shell has none for them.
    virtual std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section);
    // The progress window of a run of `steps` steps under `caption`, with a
    // Cancel button when `cancel` offers one; a run of ProgressScope::Uncounted
    // steps has the bar follow the clock, a step a second up to a minute, and
    // the text line tell the time gone by. A run begun while another runs shows
    // in the same window: its caption on the text line and its steps on the
    // detail line. Runs end in the reverse order they began; the window hides
    // when the first ends. ProgressScope calls these.
    virtual void beginProgress(const QString &caption, int steps, ProgressCancel cancel);
    // One more step of the innermost run; a non-empty `text` names it.
    virtual void stepProgress(const QString &text);
    // Whether the user pressed Cancel since the outermost run began.
    virtual bool isProgressCancelled();
    // What pressing the outermost run's Cancel does at once, for work that
    // cannot ask meanwhile: a call that waits for the server is stopped so.
    // It holds until that run ends.
    virtual void setProgressCancelAction(std::function<void()> action);
    virtual void endProgress();
    // The main window's refresh of lists of class `className` in every
    // navigation window ("WH": the warehouse trees), see RefreshFun.
    virtual void ExecRefresh(const QString &className, int wParam, int lParam);
    // The main window goes to the section of `viewType` (when it is one) and
    // its navigation window to the node of `className` (of group type `param`
    // where that tells nodes apart), standing on record `id`.
    virtual void ExecLocate(quint8 viewType, const QString &className, int id, int param);
    // Once the current event is over, the main window reloads the profile and
    // its windows, as after a login to another database (which frees the
    // frames, the caller's too).
    virtual void reloadSession();
    virtual void setMainCaption(const QString &caption);
    // The main window's history of the lists opened; nullptr while there is
    // no main window.
    virtual TvtFunctionBuffer *historyBuffer();
    // True while the main window reopens a list from its history: the list
    // then adds no entry of its own.
    virtual bool isReplayingHistory();
    // Ends the program: after a failed upgrade, or when the screen stays locked.
    virtual void terminate();
};

// Calls `method`, a long task of the server (backup, restore, upgrade, a new
// database), with the progress window's clock running while it runs. Such a
// task cannot be stopped once sent, so the window offers no button.
QVariant CallServerTask(TdnSocketConnection &connection, const QString &progressText, const QString &method,
                        const QVariantList &args);
// The same for a task whose statements the server can stop (index
// statistics, the console's queries and scripts): the window offers Cancel,
// which stops it on the server (CancellableCall). Throws CallCancelled when
// the user stopped it.
QVariant CallStoppableTask(TdnSocketConnection &connection, const QString &progressText, const QString &method,
                           const QVariantList &args, QVariantList *out = nullptr);

// Installs the shell's implementation, which from then on also shows the
// program's message boxes; nullptr goes back to the defaults. The caller keeps
// it alive while it is installed.
void SetClientShell(ClientShell *shell);
ClientShell &clientShell();
