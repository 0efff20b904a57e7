#include "documents/tests/walk/WalkDialogs.h"

#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkUser.h"

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/MessageDlg.h"

#include <QDialog>
#include <QPushButton>

namespace {

QString kindOf(const MessageDlgRequest &request)
{
    switch (request.kind) {
    case mdkError:
        return QStringLiteral("error");
    case mdkWarning:
        return QStringLiteral("warning");
    case mdkConfirmation:
        return QStringLiteral("question");
    default:
        return QStringLiteral("information");
    }
}

} // namespace

WalkDialogs::WalkDialogs(WalkRecord &record, WalkUser &user) : m_record(record), m_user(user)
{
    SetModalAnswerer([this](QDialog &dialog) { answer(dialog); });
    SetMessageDlgHandler([this](const MessageDlgRequest &request) { return showMessage(request); });
}

WalkDialogs::~WalkDialogs()
{
    SetMessageDlgHandler(nullptr);
    SetModalAnswerer(nullptr);
}

void WalkDialogs::on(const QString &objectName, Handler handler)
{
    m_handlers.insert(objectName, std::move(handler));
}

// Nothing may leave a modal run but its result: the program's code around it
// would be left half done.
void WalkDialogs::answer(QDialog &dialog)
{
    try {
        WalkUser::settle();
        if (dialog.objectName() == u"frmMessageDlg") {
            answerMessage(dialog);
            return;
        }
        const auto handler = m_handlers.constFind(dialog.objectName());
        if (handler == m_handlers.constEnd()) {
            m_record.picture(dialog, QStringLiteral("unexpected"));
            m_user.stop(QStringLiteral("an unexpected window opened: %1 \"%2\"")
                            .arg(dialog.objectName(), dialog.windowTitle()));
        }
        (*handler)(dialog);
    } catch (const WalkStopped &stopped) {
        m_user.hold(stopped);
    } catch (const std::exception &error) {
        m_user.hold(WalkStopped(m_record.step(), QString::fromStdString(error.what())));
    }
}

// The box is only looked at: it is answered even after the walk stopped, so
// that the program can finish what asked.
void WalkDialogs::answerMessage(QDialog &box)
{
    m_record.picture(box, QStringLiteral("message"));
    QPushButton *button = nullptr;
    for (const QString &name : {m_questionAnswer.isEmpty() ? QStringLiteral("btnYes") : m_questionAnswer,
                                QStringLiteral("btnOK")}) {
        button = box.findChild<QPushButton *>(name);
        if (button && button->isVisibleTo(&box))
            break;
        button = nullptr;
    }
    if (button)
        button->click();
}

int WalkDialogs::showMessage(const MessageDlgRequest &request)
{
    m_record.figure(QStringLiteral("message (%1): %2").arg(kindOf(request), request.text));
    if (request.kind == mdkError)
        m_user.hold(WalkStopped(m_record.step(), QStringLiteral("the program said: ") + request.text));
    return ExecMessageDlg(request);
}
