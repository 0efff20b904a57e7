#include "server/forms/SrvWindowed.h"

#include "core/fMessageDlg.h"
#include "server/SrvMain.h"
#include "server/SrvMessage.h"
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

QMessageBox::StandardButtons standardButtons(int buttons)
{
    QMessageBox::StandardButtons result;
    if (buttons & mdbOk)
        result |= QMessageBox::Ok;
    if (buttons & mdbCancel)
        result |= QMessageBox::Cancel;
    if (buttons & mdbYes)
        result |= QMessageBox::Yes;
    if (buttons & mdbNo)
        result |= QMessageBox::No;
    return result ? result : QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgDlgKind kind)
{
    switch (kind) {
    case mdkError:
        return QMessageBox::Critical;
    case mdkWarning:
        return QMessageBox::Warning;
    case mdkConfirmation:
        return QMessageBox::Question;
    case mdkInformation:
        break;
    }
    return QMessageBox::Information;
}

// The questions of the shared units (the language manager's) as message boxes.
int askInMessageBox(const MessageDlgRequest &request)
{
    QMessageBox box(iconOf(request.kind), QStringLiteral("Velto-Server"), request.text, standardButtons(request.buttons));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrOk;
    }
}

} // namespace

int runServerWithWindow(int &argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velto_Server"));
    // The window is normally hidden; closing a dialog must not end the server.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(app.style()->standardIcon(QStyle::SP_ComputerIcon));
    SetSrvMessageBox(showMessageBox);
    SetMessageDlgHandler(askInMessageBox);
    SrvMain server(parseServerCommandLine(app.arguments().mid(1)),
                   [](const SrvMainFormContext &context) { return std::make_unique<TfrmMain>(context); });
    return server.run();
}
