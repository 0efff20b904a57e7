#include "core/session/ListRefresh.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

namespace {

bool refreshTrace = false;
const int RefreshUnit = RegisterUnit(QStringLiteral("ListRefresh"), refreshTrace, QStringLiteral("list refresh and screen lock"));

// The refresh of one navigation item, by its id.
constexpr int NavigationItemRefresh = 48;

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

void RefreshFun(const QString &className, int id)
{
    TDEBUG_SCOPE(refreshTrace, RefreshUnit, "ListRefresh.RefreshFun");
    clientShell().ExecRefresh(className, id, 0);
}

void RefreshLog()
{
    clientShell().ExecRefresh(QStringLiteral("TfmOperLog"), 0, 0);
}

void processCommand(int code, const QVariantList &params)
{
    if (code != 0)
        throw std::invalid_argument(QStringLiteral("Unknown code for processCommand(): %1").arg(code).toStdString());
    if (params.isEmpty())
        throw std::invalid_argument("processCommand(0): the navigation item id is missing");
    clientShell().ExecRefresh(QString(), params.first().toInt(), NavigationItemRefresh);
}

void LockScreen(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(refreshTrace, RefreshUnit, "ListRefresh.LockScreen");
    const QList<QPointer<QWidget>> hidden = hideVisibleWindows();
    const bool unlocked = clientShell().execLockDialog(
        [&connection](const QString &password) { return ConfirmUserPassword(connection, password); });
    if (!unlocked) {
        clientShell().terminate();
        return;
    }
    showAgain(hidden);
}
