/*
 * Holds the arithmetic of discount cards: the starting percent, the text of a card number and the
 * summary of a turnover, whose rows may come in any order.
 */
#include "partners/cards/DiscCardRules.h"

#include "core/rules/Rounding.h"

#include <QSet>

namespace {

constexpr int SaleKind = -1;

} // namespace

double StartPercent(const QList<AccumThreshold> &thresholds)
{
    for (const AccumThreshold &row : thresholds) {
        if (row.threshold == 0)
            return row.percent;
    }
    return 0;
}

QString CardNumber(const QString &prefix, qint64 value, const QString &suffix)
{
    return prefix + QString::number(value) + suffix;
}

CardTurnoverSummary SummariseCardTurnover(const QList<CardTurnoverRow> &rows)
{
    QSet<int> keys;
    for (const CardTurnoverRow &row : rows)
        keys.insert(row.posid);
    CardTurnoverSummary summary;
    for (const CardTurnoverRow &row : rows) {
        // Sale 1 of 100 with return 2 of 30 under it gives one purchase and a total of 70. A row
        // naming itself or an unlisted row as its parent stays on top.
        const bool topLevel = !row.pid || *row.pid == row.posid || !keys.contains(*row.pid);
        if (topLevel)
            ++summary.purchases;
        summary.total += topLevel && row.wtype == SaleKind ? row.total : -row.total;
    }
    summary.total = RoundToDigits(-2, summary.total);
    return summary;
}
