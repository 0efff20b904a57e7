#pragma once

#include <QString>
#include <QVariant>

// The warranty period as the positions grid shows it: the number and the
// lower-cased word of its unit (type 0 years, 1 months; other types no word)
// in the form that goes with the number, by the program's plural rule.
QString WarrantyPeriodText(const QVariant &period, const QVariant &periodType);

// The language key of that word, in section "Period": "Year", "Year_R" or
// "Year_RM" (and the same of "Month"); empty for another type.
QString WarrantyWordKey(int period, int periodType);
