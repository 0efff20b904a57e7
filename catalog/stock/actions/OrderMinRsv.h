#pragma once

#include <QList>
#include <QString>
#include <functional>

class TdnSocketConnection;

// Putting the goods that lack their minimum reserve on the supply request,
// the one pseudo-document that collects what is to be ordered from suppliers.

// A row of the stock view as the command reads it.
struct ShortfallRow
{
    int matid = 0;
    QString matname;
    bool isSerial = false;
    double minRsvNeeded = 0;  // 0 when nothing is missing or there is no minimum
};

struct SupplyRequestLine
{
    int wid = 0;
    QString notes;  // why the line was added
    QString certnum;  // who added it: the user's full name
    double nds = 0;  // the common VAT rate
};

// Adds a line of the shortfall, expected at warehouse line.wid, for every row
// that is not counted by serial numbers and misses something, each in a
// transaction of its own: an error stops the run and reaches the caller, the
// items ordered before stay. `step` hears each row's name before it is looked
// at. Answers how many items were ordered.
int OrderMinRsv(TdnSocketConnection &connection, const QList<ShortfallRow> &rows, const SupplyRequestLine &line,
                const std::function<void(const QString &matname)> &step = {});

// Whether the row goes on the supply request.
bool NeedsOrdering(const ShortfallRow &row);

// The supply request's document id.
constexpr int SupplyRequestID = -16;
