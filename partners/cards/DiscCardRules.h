#pragma once

#include "core/rules/CardDiscounts.h"

#include <QList>
#include <QString>
#include <optional>

// The percent a new accumulative card starts with: that of its threshold 0,
// else 0.
double StartPercent(const QList<AccumThreshold> &thresholds);

// A card number drawn from a group's sequence: the prefix, the value in
// decimal without leading zeros, the suffix.
QString CardNumber(const QString &prefix, qint64 value, const QString &suffix);

// A row of a card's turnover: a sale (DocKind -1) or a return from a customer
// (6), hanging under the sale it returns when `pid` names that sale's row.
struct CardTurnoverRow
{
    int posid = 0;
    std::optional<int> pid;
    int wtype = 0;
    double total = 0;
};

struct CardTurnoverSummary
{
    int purchases = 0;  // the top-level rows
    double total = 0;   // sales less returns, rounded to cents

    bool operator==(const CardTurnoverSummary &) const = default;
};

// Top-level sales add, top-level rows of any other kind and every row hung
// under another subtract.
CardTurnoverSummary SummariseCardTurnover(const QList<CardTurnoverRow> &rows);
