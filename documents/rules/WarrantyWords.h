#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The warranty period as the positions grid shows it: the number and the
// lower-cased word of its unit (type 0 years, 1 months; other types no word)
// in the form that goes with the number, by the program's plural rule.
QString WarrantyPeriodText(const QVariant &period, const QVariant &periodType);

// The language key of that word, in section "Period": "Year", "Year_R" or
// "Year_RM" (and the same of "Month"); empty for another type.
QString WarrantyWordKey(int period, int periodType);

// The last day of a warranty given on `sold` for `period` units of type
// `periodType` (0 years, 1 months; any other type 99 years).
QDate WarrantyEnd(const QDate &sold, int period, int periodType);

// The state of that warranty on `today`: till when it runs, or that it has
// expired (the day after its last day).
struct WarrantyState
{
    QString text;
    bool expired = false;
};
WarrantyState WarrantyStatus(const QDate &sold, int period, int periodType, const QDate &today);
