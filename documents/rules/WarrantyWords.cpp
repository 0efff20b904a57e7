/*
 * Turns a warranty's number and unit type into display text, and into its last day and state. The
 * text path asks WarrantyWordKey for a language key, picked from the list unitForms builds. The
 * date path is separate: WarrantyStatus compares today with the day WarrantyEnd works out.
 */
#include "documents/rules/WarrantyWords.h"

#include "common/LangText.h"
#include "common/StringUtils.h"

#include <QLocale>

namespace {

// Per form of PluralForm (1 to 9 by the last digit, then 10 to 19 and whole tens).
QString unitForms(const QString &unit)
{
    const QString one = unit;
    const QString few = unit + QStringLiteral("_R");
    const QString many = unit + QStringLiteral("_RM");
    // Eleven keys: one for last digit 1, three for 2 to 4, five for 5 to 9, then one for 10 to 19
    // and one for whole tens.
    return QStringList{one, few, few, few, many, many, many, many, many, many, many}.join(u',');
}

} // namespace

QString WarrantyWordKey(int period, int periodType)
{
    switch (periodType) {
    case 0:
        return PluralForm(period, unitForms(QStringLiteral("Year")));
    case 1:
        return PluralForm(period, unitForms(QStringLiteral("Month")));
    default:
        return {};
    }
}

QString WarrantyPeriodText(const QVariant &period, const QVariant &periodType)
{
    const QString text = period.toString();
    bool isNumber = false;
    const int count = text.toInt(&isNumber);
    // A period that is empty or no whole number, or has no type, comes back unchanged, without a
    // unit word.
    if (text.isEmpty() || !isNumber || periodType.isNull())
        return text;
    const QString key = WarrantyWordKey(count, periodType.toInt());
    return key.isEmpty() ? text : text + u' ' + GetLangText(QStringLiteral("Period"), key).toLower();
}

QDate WarrantyEnd(const QDate &sold, int period, int periodType)
{
    switch (periodType) {
    case 0:
        return sold.addYears(period);
    case 1:
        return sold.addMonths(period);
    default:
        return sold.addYears(99);
    }
}

WarrantyState WarrantyStatus(const QDate &sold, int period, int periodType, const QDate &today)
{
    const QDate end = WarrantyEnd(sold, period, periodType);
    // The last day still counts: one month from 10 March runs through 10 April and is expired on
    // 11 April.
    if (today > end)
        return {GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Expired")).toLower(), true};
    return {GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Till")) + u' '
                + QLocale().toString(end, QLocale::ShortFormat),
            false};
}
