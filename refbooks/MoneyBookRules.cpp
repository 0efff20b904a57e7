/*
 * Converts rates between typed text and numbers in the C locale, so the result does not depend on
 * the user's regional settings, and builds the captions around them.
 */
#include "refbooks/MoneyBookRules.h"

#include <QLocale>

namespace {

const QString NoShortName = QStringLiteral("___");

constexpr int RateDecimals = 8;
constexpr int AccRulesUkraine = 3;

QString orPlaceholder(const QString &shortName)
{
    return shortName.trimmed().isEmpty() ? NoShortName : shortName;
}

} // namespace

std::optional<double> parseRate(const QString &text)
{
    QString number = text.trimmed();
    number.replace(u',', u'.');
    bool isNumber = false;
    const double rate = QLocale::c().toDouble(number, &isNumber);
    // Written as !(rate > 0) so that NaN is refused too; rate <= 0 would let it through.
    if (!isNumber || !(rate > 0))
        return std::nullopt;
    return rate;
}

QString rateText(double rate)
{
    return QLocale::c().toString(rate, 'f', RateDecimals);
}

std::optional<QString> inverseRateText(const QString &text)
{
    const std::optional<double> rate = parseRate(text);
    if (!rate)
        return std::nullopt;
    // parseRate lets only values above 0 through, so the division is defined: "4" gives
    // "0.25000000".
    return rateText(1.0 / *rate);
}

QString rateCaption(const QString &shortName)
{
    return QStringLiteral("1 %1 =").arg(orPlaceholder(shortName));
}

QString rateUnitCaption(const QString &shortName)
{
    return orPlaceholder(shortName);
}

int bankCodeLength(int accRulesCode)
{
    return accRulesCode == AccRulesUkraine ? 6 : 10;
}
