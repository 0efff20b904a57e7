/*
 * Turns the profile's two precision numbers into format strings stored in the current session,
 * which must therefore exist first.
 */
#include "core/session/DisplayFormats.h"

#include "core/session/ClientSession.h"

#include <algorithm>

namespace {

// More decimals than a double holds are never shown.
constexpr int MaxShownDecimals = 15;

DisplayFormats &displayFormats()
{
    return ClientSession::current().displayFormats();
}

QString formatWithDecimals(QChar digit, int decimals)
{
    // With '0', 2 decimals give ",0.00"; zero or fewer give ",0".
    const int count = std::clamp(decimals, 0, MaxShownDecimals);
    return count == 0 ? QStringLiteral(",0") : QStringLiteral(",0.") + QString(count, digit);
}

} // namespace

void InitPriceFormats()
{
    const int decimals = Profile().PricePrecision;
    DisplayFormats &formats = displayFormats();
    formats.PriceFormat = formatWithDecimals(u'0', decimals);
    formats.PriceColumnFormat = formats.PriceFormat;
    formats.PriceTrimFormat = formatWithDecimals(u'#', decimals);
}

void InitAmountFormat()
{
    // The sign is reversed: a MatPrecision of -3 gives ",0.###", zero or above gives ",0".
    displayFormats().AmountFormat = formatWithDecimals(u'#', -Profile().MatPrecision);
}
