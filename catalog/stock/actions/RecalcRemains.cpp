/*
 * Sends the server one recalculation call per goods item, with the same date for each; an
 * exception from a call ends the loop, so later items are not sent.
 */
#include "catalog/stock/actions/RecalcRemains.h"

#include "core/data/ProviderCalls.h"

void RecalcRemains(TdnSocketConnection &connection, const QList<RecalcItem> &items, const QDateTime &onDate,
                   const std::function<void(const QString &matname)> &step)
{
    for (const RecalcItem &item : items) {
        if (step)
            step(item.matname);
        ExecuteProvider(connection, QStringLiteral("pWMat_Recalc_Mat"),
                        {{QStringLiteral("matid"), item.matid}, {QStringLiteral("ondate"), onDate}});
    }
}
