/*
 * Passes refresh requests to the main window's ExecRefresh, which does the work. Lists are
 * addressed by class name and object id with 0 as the last argument, a navigation item by its id
 * alone with NavigationItemRefresh there.
 */
#include "core/session/ListRefresh.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ClientShell.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

bool refreshTrace = false;
const int RefreshUnit = RegisterUnit(QStringLiteral("ListRefresh"), refreshTrace, QStringLiteral("list refresh"));

// The refresh of one navigation item, by its id.
constexpr int NavigationItemRefresh = 48;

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
    // Checked before params.first(), which must not be called on an empty list.
    if (params.isEmpty())
        throw std::invalid_argument("processCommand(0): the navigation item id is missing");
    clientShell().ExecRefresh(QString(), params.first().toInt(), NavigationItemRefresh);
}
