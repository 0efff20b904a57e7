/*
 * Turns raw field values into the text and icons that journals show. Nulls need no check by the
 * caller: a null date gives empty text, and a null checked reads as 0 and gives no icon.
 */
#include "documents/journal/JournalFormats.h"

#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "kit/widgets/ProgramImages.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

QString JournalMoney(double value)
{
    return formatNumber(RoundToDigits(-2, value), CurrentDisplayFormats().PriceFormat);
}

QString JournalDate(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QString();
}

QIcon JournalPostedIcon(const QVariant &checked)
{
    return checked.toInt() == 1 ? ProgramIcon(piPost) : QIcon();
}
