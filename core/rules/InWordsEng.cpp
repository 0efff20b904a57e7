/*
 * Spells a whole number in English and gives a noun the form its count calls for. NumInWordsENG
 * cuts the magnitude into groups below a thousand, from quintillions down, and groupInWords turns
 * each into words from the tables. Every piece ends in a blank, so pieces join without separators
 * and the result keeps one blank at its end. NounAfterCountENG works apart from this, by the count
 * and the noun's spelling.
 */
#include "core/rules/InWords.h"

#include <algorithm>
#include <array>

namespace {

const std::array<const char *, 20> englishUnits{
    "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const std::array<const char *, 10> englishTens{"",      "",      "twenty",  "thirty", "forty",
                                        "fifty", "sixty", "seventy", "eighty", "ninety"};

struct EnglishScale
{
    quint64 value;
    const char *name;
};
// Short scale, largest first; a count below a thousand comes before each name.
const std::array<EnglishScale, 6> englishScales{{{1'000'000'000'000'000'000ULL, "quintillion"},
                                   {1'000'000'000'000'000ULL, "quadrillion"},
                                   {1'000'000'000'000ULL, "trillion"},
                                   {1'000'000'000ULL, "billion"},
                                   {1'000'000ULL, "million"},
                                   {1'000ULL, "thousand"}}};

// Words of 1 to 999, each followed by a blank.
QString groupInWords(unsigned group)
{
    // Zero gives an empty string, so 5'000 ends right after its scale name. 342 takes
    // englishUnits[3], then englishTens[4] and englishUnits[2]: "three hundred forty-two ".
    QString text;
    if (group >= 100)
        text += QLatin1String(englishUnits[group / 100]) + QLatin1String(" hundred ");
    const unsigned rest = group % 100;
    if (rest >= 20) {
        text += QLatin1String(englishTens[rest / 10]);
        if (rest % 10 != 0)
            text += u'-' + QLatin1String(englishUnits[rest % 10]);
        text += u' ';
    } else if (rest > 0) {
        text += QLatin1String(englishUnits[rest]) + u' ';
    }
    return text;
}

} // namespace

QString NumInWordsENG(qint64 value)
{
    if (value == 0)
        return QStringLiteral("zero ");
    QString text = value < 0 ? QStringLiteral("minus ") : QString();
    // The magnitude of the lowest qint64 only fits unsigned.
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    for (const EnglishScale &scale : englishScales) {
        // Going from the largest scale down keeps each count below 1000, as groupInWords needs:
        // what a scale leaves is smaller than that scale, and the first count is at most 9.
        if (rest >= scale.value) {
            text += groupInWords(unsigned(rest / scale.value)) + QLatin1String(scale.name) + u' ';
            rest %= scale.value;
        }
    }
    return text + groupInWords(unsigned(rest));
}

QString NounAfterCountENG(qint64 count, const QString &noun)
{
    // Empty text, text with a dot, digit or blank, and text all in capitals ("KG") come back
    // unchanged.
    const bool isWord = !noun.isEmpty() && std::all_of(noun.begin(), noun.end(), [](QChar c) { return c.isLetter(); })
                        && noun != noun.toUpper();
    if (count == 1 || count == -1 || !isWord || noun.endsWith(u's'))
        return noun;
    // A vowel before the y keeps it: "day" gives "days", but "delivery" gives "deliveries".
    const QChar beforeY = noun.size() > 1 ? noun.at(noun.size() - 2) : QChar();
    if (noun.endsWith(u'y') && !QStringLiteral("aeiou").contains(beforeY))
        return noun.chopped(1) + QStringLiteral("ies");
    if (noun.endsWith(u'x') || noun.endsWith(QStringLiteral("ch")) || noun.endsWith(QStringLiteral("sh")))
        return noun + QStringLiteral("es");
    return noun + u's';
}
