/*
 * Turns the server's stock list into lines of text: for each warehouse in turn, one provider call
 * is read to its end, its rows are summed by goods name, and the sums are formatted.
 */
#include "documents/tests/walk/WarehouseStock.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "platform/data/TField.h"

#include <QMap>

namespace {

struct StockFigures
{
    // Zero is the start of the sums: the first row of a name adds to an entry the map has just
    // made.
    double remain = 0;
    double reserved = 0;
};

QMap<QString, StockFigures> stockAt(TdnSocketConnection &connection, int wid, const QDate &day)
{
    const auto list = OpenProvider(connection, QStringLiteral("pWMat_ListNew"),
                                   {{QStringLiteral("grpid"), 0},
                                    {QStringLiteral("wid"), wid},
                                    {QStringLiteral("kaid"), 0},
                                    {QStringLiteral("ondate"), DayEnd(day)},
                                    {QStringLiteral("getempty"), 1},
                                    {QStringLiteral("showallmats"), 1},
                                    {QStringLiteral("grp"), QString()}});
    QMap<QString, StockFigures> items;
    for (list->first(); !list->eof(); list->next()) {
        StockFigures &item = items[list->fieldByName(u"matname")->asString()];
        // Rows that share a name add up: remains of 5 and 3 give one item with 8.
        item.remain += list->fieldByName(u"remain")->asFloat();
        item.reserved += list->fieldByName(u"rsv")->asFloat();
    }
    return items;
}

} // namespace

QStringList warehouseStock(TdnSocketConnection &connection, const QList<Warehouse> &warehouses, const QDate &day)
{
    QStringList lines;
    for (const Warehouse &warehouse : warehouses) {
        const QMap<QString, StockFigures> items = stockAt(connection, warehouse.wid, day);
        // The map runs in key order, so the order of the server's rows does not show in the lines.
        // QString::number keeps six significant digits: 1234.5678 reads 1234.57.
        for (auto item = items.cbegin(); item != items.cend(); ++item) {
            lines.append(QStringLiteral("stock at %1: %2 remains %3, reserved %4")
                             .arg(warehouse.name, item.key(), QString::number(item->remain),
                                  QString::number(item->reserved)));
        }
    }
    return lines;
}
