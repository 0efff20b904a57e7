/*
 * Lets the client's core run with or without windows. The base methods answer at once with a
 * refusal, nothing or no action, and the texts of messages and error reports go to the log.
 * SetClientShell switches the implementation and the message box handler together, and
 * clientShell() chooses between the installed shell and a shared default at each call. The two
 * task functions hold a progress scope open around a blocking server call.
 */
#include "core/session/ClientShell.h"

#include "common/Trace.h"
#include "core/data/CancellableCall.h"
#include "core/data/dnSocketConnection.h"

#include <QCoreApplication>

namespace {

ClientShell *installed = nullptr;

} // namespace

int ClientShell::execLoginDialog(TdnSocketConnection &, int)
{
    return mrCancel;
}

std::optional<QString> ClientShell::askReconnect(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> ClientShell::askNewPassword(const QString &)
{
    return std::nullopt;
}

bool ClientShell::trustNewServer(const QString &, const QString &)
{
    return false;
}

bool ClientShell::confirmUpgrade(const QString &)
{
    return false;
}

std::optional<QString> ClientShell::askBackupFileName(const QString &)
{
    return std::nullopt;
}

bool ClientShell::execLockDialog(const std::function<bool(const QString &)> &)
{
    return false;
}

void ClientShell::execInitialSettings() {}

void ClientShell::showSendMessage(const QString &text)
{
    WriteToLog(QStringLiteral("error report without its dialog: ") + text);
}

int ClientShell::messageDlg(const MessageDlgRequest &request)
{
    WriteToLog(QStringLiteral("message: ") + request.text);
    return CautiousAnswer(request.buttons);
}

std::unique_ptr<IPickWindow> ClientShell::createPicker(int, const QString &)
{
    return nullptr;
}

void ClientShell::beginProgress(const QString &, int, ProgressCancel) {}

void ClientShell::stepProgress(const QString &) {}

bool ClientShell::isProgressCancelled()
{
    return false;
}

void ClientShell::setProgressCancelAction(std::function<void()>) {}

void ClientShell::endProgress() {}

void ClientShell::ExecRefresh(const QString &, int, int) {}

void ClientShell::ExecLocate(quint8, const QString &, int, int) {}

void ClientShell::reloadSession() {}

void ClientShell::setMainCaption(const QString &) {}

TvtFunctionBuffer *ClientShell::historyBuffer()
{
    return nullptr;
}

bool ClientShell::isReplayingHistory()
{
    return false;
}

void ClientShell::terminate()
{
    // Only asks the event loop to end and then returns, so the caller's remaining code still runs.
    QCoreApplication::exit(1);
}

QVariant CallServerTask(TdnSocketConnection &connection, const QString &progressText, const QString &method,
                        const QVariantList &args)
{
    // Needs its name: an unnamed temporary would be destroyed before the server call even starts.
    const ProgressScope progress(progressText, ProgressScope::Uncounted);
    return connection.callServer(method, args);
}

QVariant CallStoppableTask(TdnSocketConnection &connection, const QString &progressText, const QString &method,
                           const QVariantList &args, QVariantList *out)
{
    // Declared before the progress scope and so destroyed after it, because the cancel action
    // holds a reference to this object.
    CancellableCall call(connection);
    ProgressScope progress(progressText, ProgressScope::Uncounted, ProgressCancel::Offered);
    progress.whenCancelled([&call] { call.cancel(); });
    return call.call(method, args, out);
}

void SetClientShell(ClientShell *shell)
{
    installed = shell;
    // The handler captures this shell's pointer, so it must change together with `installed`;
    // otherwise message boxes would still go to the former shell.
    if (shell)
        SetMessageDlgHandler([shell](const MessageDlgRequest &request) { return shell->messageDlg(request); });
    else
        SetMessageDlgHandler(nullptr);
}

ClientShell &clientShell()
{
    static ClientShell defaults;
    return installed ? *installed : defaults;
}
