/*
 * Turns a value into display text, choosing the route by the value's type and then by whether the
 * format suits that type. Numbers go through a parsed pattern when the format has one and through
 * a general form otherwise; dates use the format or the locale's short form. A format that does
 * not fit is ignored rather than reported, so one format can serve values of mixed types.
 * Separators and signs come from the locale, not from the pattern.
 */
#include "platform/data/Decimal.h"
#include "platform/data/FieldType.h"
#include "platform/report/Expression.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {

namespace {

// A number pattern such as ",0.00", "#,##0.###" or "0.", with literal text
// around it.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    // Digits between the minimum and this limit are shown only as far as they are not trailing
    // zeros.
    int maxFractionDigits = 0;
};

bool isPatternCharacter(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Reads the first unbroken run of pattern characters and keeps the text on both sides as literals.
// "$#,##0.00 net" gives the prefix "$", the suffix " net", grouping, one integer digit and two
// fraction digits.
std::optional<NumberPattern> numberPattern(const QString &format)
{
    qsizetype start = 0;
    while (start < format.size() && !isPatternCharacter(format.at(start)))
        ++start;
    qsizetype end = start;
    while (end < format.size() && isPatternCharacter(format.at(end)))
        ++end;
    const QString body = format.mid(start, end - start);
    // Without a digit place there is no pattern, and formatValue falls back to generalNumber.
    if (!body.contains(u'0') && !body.contains(u'#'))
        return std::nullopt;
    NumberPattern pattern;
    pattern.prefix = format.left(start);
    pattern.suffix = format.mid(end);
    const qsizetype point = body.indexOf(u'.');
    const QString integerPart = point < 0 ? body : body.left(point);
    const QString fractionPart = point < 0 ? QString() : body.mid(point + 1);
    // A comma anywhere in the run turns grouping on; its place does not matter, as groups are
    // always three digits.
    pattern.grouping = integerPart.contains(u',') || fractionPart.contains(u',');
    pattern.minIntegerDigits = int(integerPart.count(u'0'));
    pattern.minFractionDigits = int(fractionPart.count(u'0'));
    // "0.0##" gives a minimum of 1 and a maximum of 3.
    pattern.maxFractionDigits = pattern.minFractionDigits + int(fractionPart.count(u'#'));
    return pattern;
}

// Expects bare digits, without sign or fraction. For 1234567 the count is 7, so separators go in
// before indexes 1 and 4.
QString groupedDigits(const QString &digits, const QLocale &locale)
{
    const QString separator = locale.groupSeparator();
    QString result;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            result += separator;
        result += digits.at(i);
    }
    return result;
}

// Rounded on the decimal the double stands for, half away from zero.
QString formatNumber(double value, const NumberPattern &pattern, const QLocale &locale)
{
    const QString exact = Decimal::fromDouble(value, pattern.maxFractionDigits).toString();
    const bool negative = exact.startsWith(u'-');
    const QString unsignedText = negative ? exact.mid(1) : exact;
    const qsizetype point = unsignedText.indexOf(u'.');
    QString integerDigits = point < 0 ? unsignedText : unsignedText.left(point);
    QString fraction = point < 0 ? QString() : unsignedText.mid(point + 1);
    // Pads to the maximum, then trims zeros back to the minimum: 2.5 under "0.00##" becomes "5000"
    // and then "50".
    fraction = fraction.leftJustified(pattern.maxFractionDigits, u'0');
    while (fraction.size() > pattern.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no 0 before the point, 0.5 under "#.##" prints as ".5". A plain zero keeps its digit,
    // or nothing would be left.
    if (integerDigits == u"0" && pattern.minIntegerDigits == 0 && !fraction.isEmpty())
        integerDigits.clear();
    // Padding comes before grouping, so that added zeros are grouped as well; "000" turns 7 into
    // "007".
    integerDigits = integerDigits.rightJustified(pattern.minIntegerDigits, u'0');
    QString text = pattern.grouping ? groupedDigits(integerDigits, locale) : integerDigits;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    // Looks at the finished digits, so a small negative value that rounds to "0.00" carries no
    // minus sign.
    const bool showsZero = std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (negative && !showsZero)
        text.prepend(locale.negativeSign());
    return pattern.prefix + text + pattern.suffix;
}

QString generalNumber(const QVariant &value, const QLocale &locale)
{
    // A Decimal prints with its own digits, without a detour through double; just the point and
    // the sign are swapped for the locale's.
    if (value.userType() == qMetaTypeId<Decimal>()) {
        QString text = value.value<Decimal>().toString();
        return text.replace(u'.', locale.decimalPoint()).replace(u'-', locale.negativeSign());
    }
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return locale.toString(value.toLongLong());
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary noise: the sum of 0.1 and 0.2 prints as 0.3.
    return plain.toString(value.toDouble(), 'g', 15);
}

bool isDateFormat(const QString &format)
{
    return format.contains(u'd') || format.contains(u'M') || format.contains(u'y') || format.contains(u'h')
           || format.contains(u'H') || format.contains(u'm') || format.contains(u's');
}

QString formatDate(const QVariant &value, const QString &format, const QLocale &locale)
{
    const bool dateOnly = value.typeId() == QMetaType::QDate;
    // A number pattern such as "0.00" holds none of the date letters, so a date given one falls
    // back to the short form.
    const QString usable = isDateFormat(format) ? format : QString();
    if (dateOnly)
        return usable.isEmpty() ? locale.toString(value.toDate(), QLocale::ShortFormat)
                                : locale.toString(value.toDate(), usable);
    return usable.isEmpty() ? locale.toString(value.toDateTime(), QLocale::ShortFormat)
                            : locale.toString(value.toDateTime(), usable);
}

} // namespace

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (value.isNull())
        return QString();
    if (isDateValue(value))
        return formatDate(value, format, locale);
    if (isNumericValue(value)) {
        const std::optional<NumberPattern> pattern = numberPattern(format);
        const double number = toNumber(value);
        // Infinities and NaN have no digits to lay out in a pattern, so they take the general
        // route.
        if (pattern && std::isfinite(number))
            return formatNumber(number, *pattern, locale);
        return generalNumber(value, locale);
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace report
