/*
 * Writes a supply request line for each goods item that falls short of its minimum reserve.
 * OrderMinRsv filters the rows through NeedsOrdering and runs orderItem in a transaction per item;
 * orderItem makes sure the request's header exists, then inserts the line, its additional record
 * and a stock turn, tied together by one posid.
 */
#include "catalog/stock/actions/OrderMinRsv.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QDateTime>

namespace {

constexpr int SupplierOrderKind = 16;
constexpr int ExpectedArrival = 3;

void ensureSupplyRequest(TdnSocketConnection &connection)
{
    // The header has a fixed id, so it is looked up first and inserted just when absent; later
    // items then find the one already there.
    const auto header =
        OpenProvider(connection, QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), SupplyRequestID}});
    if (!header->isEmpty())
        return;
    ExecuteProvider(connection, QStringLiteral("pWaybill_InsS"),
                    {{QStringLiteral("wbillid"), SupplyRequestID},
                     {QStringLiteral("num"), QStringLiteral("System")},
                     {QStringLiteral("ondate"), QDateTime(QDate::currentDate(), QTime())},
                     {QStringLiteral("checked"), 0},
                     {QStringLiteral("deleted"), 1},
                     {QStringLiteral("defnum"), 0},
                     {QStringLiteral("wtype"), SupplierOrderKind}});
}

void orderItem(TdnSocketConnection &connection, const ShortfallRow &row, const SupplyRequestLine &line)
{
    // This id serves as the line's key and its num, and as both posid and sourceid of the turn, so
    // the three inserts below must use the same value.
    const int posid = GetMaxID(connection, QStringLiteral("waybilldet"), QStringLiteral("posid"));
    ensureSupplyRequest(connection);
    // Taken once, so that the line and its turn carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    ExecuteProvider(connection, QStringLiteral("pWaybillDet_InsS"),
                    {{QStringLiteral("posid"), posid},
                     {QStringLiteral("matid"), row.matid},
                     {QStringLiteral("wbillid"), SupplyRequestID},
                     {QStringLiteral("num"), posid},
                     {QStringLiteral("wid"), line.wid},
                     {QStringLiteral("amount"), row.minRsvNeeded},
                     {QStringLiteral("nds"), line.nds},
                     {QStringLiteral("ondate"), now}});
    ExecuteProvider(connection, QStringLiteral("pWaybillDetAP_InsS"),
                    {{QStringLiteral("posid"), posid},
                     {QStringLiteral("notes"), line.notes},
                     {QStringLiteral("certnum"), line.certnum}});
    // The turn repeats the line's amount and warehouse: a shortfall of 4 gives a line of 4 and an
    // expected arrival of 4. Change one and the other has to follow.
    ExecuteProvider(connection, QStringLiteral("pWMatTurnOut_Ins"),
                    {{QStringLiteral("posid"), posid},
                     {QStringLiteral("matid"), row.matid},
                     {QStringLiteral("wid"), line.wid},
                     {QStringLiteral("sourceid"), posid},
                     {QStringLiteral("turntype"), ExpectedArrival},
                     {QStringLiteral("ondate"), now},
                     {QStringLiteral("amount"), row.minRsvNeeded}});
}

} // namespace

bool NeedsOrdering(const ShortfallRow &row)
{
    return !row.isSerial && row.minRsvNeeded > 0;
}

int OrderMinRsv(TdnSocketConnection &connection, const QList<ShortfallRow> &rows, const SupplyRequestLine &line,
                const std::function<void(const QString &matname)> &step)
{
    int ordered = 0;
    for (const ShortfallRow &row : rows) {
        // Skipped rows are announced too, so a caller can size its progress by the number of rows.
        if (step)
            step(row.matname);
        if (!NeedsOrdering(row))
            continue;
        // The count rises after the transaction has returned; an exception leaves the loop before
        // that.
        RunInTransaction(connection, [&] { orderItem(connection, row, line); });
        ++ordered;
    }
    return ordered;
}
