#include "kit/widgets/ScreenLock.h"

#include "common/Trace.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

bool lockTrace = false;
const int LockUnit = RegisterUnit(QStringLiteral("ScreenLock"), lockTrace, QStringLiteral("the screen lock"));

// A modal dialog stays: hiding one that runs its own loop would end it as
// cancelled and lose what the user typed. The lock dialog covers it.
QList<QPointer<QWidget>> hideVisibleWindows()
{
    QList<QPointer<QWidget>> hidden;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isModal()) {
            window->hide();
            hidden.append(window);
        }
    }
    return hidden;
}

void showAgain(const QList<QPointer<QWidget>> &windows)
{
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it)
            (*it)->show();
    }
}

} // namespace

void LockScreen(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(lockTrace, LockUnit, "ScreenLock.LockScreen");
    const QList<QPointer<QWidget>> hidden = hideVisibleWindows();
    const bool unlocked = clientShell().execLockDialog(
        [&connection](const QString &password) { return ConfirmUserPassword(connection, password); });
    if (!unlocked) {
        clientShell().terminate();
        return;
    }
    showAgain(hidden);
}
