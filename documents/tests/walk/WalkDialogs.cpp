/*
 * Answers the program's modal dialogs in place of a user, through two hooks installed for the
 * object's lifetime. A message is first written to the record, and its box then comes to the same
 * answering routine as other dialogs, which are matched to handlers by object name. Failures met
 * inside a dialog are handed to the user object to hold, since they must not travel through the
 * program's own code.
 */
#include "documents/tests/walk/WalkDialogs.h"

#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkUser.h"

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/MessageDlg.h"

#include <QDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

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

// Both hooks capture this object, so they must be gone before it is.
WalkDialogs::~WalkDialogs()
{
    SetMessageDlgHandler(nullptr);
    SetModalAnswerer(nullptr);
}

// The stored handler refers to locals of this call, which is sound because it is taken out again
// before the call returns, even when the action throws.
bool WalkDialogs::playDuring(const QString &objectName, const Handler &handler, const std::function<void()> &action)
{
    bool opened = false;
    // Plays can nest under one name: the outer handler is kept here and comes back when the inner
    // play ends.
    const Handler previous = m_handlers.value(objectName);
    m_handlers.insert(objectName, [&opened, &handler](QDialog &dialog) {
        opened = true;
        handler(dialog);
    });
    const auto restore = qScopeGuard([this, &objectName, &previous] {
        if (previous)
            m_handlers.insert(objectName, previous);
        else
            m_handlers.remove(objectName);
    });
    action();
    return opened;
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
        // A copy: the handler may play dialogs of its own.
        const Handler handler = m_handlers.value(dialog.objectName());
        if (!handler)
            m_user.stop(dialog, QStringLiteral("an unexpected window opened: %1 \"%2\"")
                                    .arg(dialog.objectName(), dialog.windowTitle()));
        handler(dialog);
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
    // A button counts only if it would show within the box, so one that exists but is hidden for
    // this kind of message is passed over.
    const auto shown = [&box](const QString &name) -> QPushButton * {
        auto *button = box.findChild<QPushButton *>(name);
        return button && button->isVisibleTo(&box) ? button : nullptr;
    };
    // Yes is tried first, so a question that also offers OK is still agreed to. With neither
    // button showing, nothing is clicked.
    QPushButton *answer = shown(QStringLiteral("btnYes"));
    if (!answer)
        answer = shown(QStringLiteral("btnOK"));
    if (answer)
        QTest::mouseClick(answer, Qt::LeftButton);
}

// An error is held, not thrown, and the box still runs, so the calling code gets its result and
// can finish before the walk stops.
int WalkDialogs::showMessage(const MessageDlgRequest &request)
{
    m_record.figure(QStringLiteral("message (%1): %2").arg(kindOf(request), request.text));
    if (request.kind == mdkError)
        m_user.hold(WalkStopped(m_record.step(), QStringLiteral("the program said: ") + request.text));
    return ExecMessageDlg(request);
}
