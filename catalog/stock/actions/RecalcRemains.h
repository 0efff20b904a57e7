#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class TdnSocketConnection;

// Lets the server rebuild the kept stock figures of each goods item from its
// stock turns, in the order given; `step` hears each item's name first.
// A server error stops the run and reaches the caller.
struct RecalcItem
{
    int matid = 0;
    QString matname;
};
void RecalcRemains(TdnSocketConnection &connection, const QList<RecalcItem> &items, const QDateTime &onDate,
                   const std::function<void(const QString &matname)> &step = {});
