/*
 * Adds up order lines in one pass over the rows, addressing each row by number.
 */
#include "sales/dialogs/OrdersSummary.h"

#include "core/rules/Rounding.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QSet>

OrdersSummary SummarizeOrderLines(const TDataSet &lines)
{
    OrdersSummary summary;
    if (!lines.isActive())
        return summary;
    const auto valueAt = [&lines](int row, QStringView field) {
        return lines.valueAt(row, lines.fieldByName(field)->index());
    };
    // A set, so lines sharing a wbillid count once: ids 7, 7 and 9 make 2 orders.
    QSet<int> orders;
    for (int row = 0; row < lines.recordCount(); ++row) {
        orders.insert(valueAt(row, u"wbillid").toInt());
        const double amount = valueAt(row, u"amount").toDouble();
        summary.amount += amount;
        // Price 0.333, amount 2 and onvalue 1 give 0.666, added as 0.67.
        summary.sum +=
            RoundToDigits(-2, valueAt(row, u"price").toDouble() * amount * valueAt(row, u"onvalue").toDouble());
    }
    summary.orders = int(orders.size());
    return summary;
}
