/*
 * Prepares the process for running with a display, then hands control to SrvMain::run(), whose
 * result is returned. Both message handlers are installed before the server object is built, so
 * messages raised during its construction already appear in boxes.
 */
#include "server/forms/SrvWindowed.h"

#include "common/ui/MessageBoxDialog.h"
#include "server/SrvMain.h"
#include "server/SrvMessage.h"
#include "server/TerminationSignals.h"
#include "server/forms/TfrmMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

namespace {

void showMessageBox(const QString &text, const QString &caption, SrvMessageKind kind)
{
    if (kind == SrvMessageKind::Error)
        QMessageBox::critical(nullptr, caption, text);
    else
        QMessageBox::information(nullptr, caption, text);
}

} // namespace

int runServerWithWindow(int &argc, char **argv)
{
    // Comes before QApplication because a new thread inherits the signal mask of its creator, and
    // Qt can start threads of its own.
    blockTerminationSignals();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velto_Server"));
    // The window is normally hidden; closing a dialog must not end the server.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(app.style()->standardIcon(QStyle::SP_ComputerIcon));
    SetSrvMessageBox(showMessageBox);
    SetMessageDlgHandler(
        [](const MessageDlgRequest &request) { return execMessageBox(request, QStringLiteral("Velto-Server")); });
    SrvMain server(parseServerCommandLine(app.arguments().mid(1)),
                   [](const SrvMainFormContext &context) { return std::make_unique<TfrmMain>(context); });
    return server.run();
}
