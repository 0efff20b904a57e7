/*
 * Spells a whole number in Spanish by recursion. spanishWords splits off the largest scale that
 * fits, spells its count, and passes the remainder through withRest back to itself until less than
 * a thousand is left for belowThousand and belowHundred. The beforeNoun flag travels down with the
 * remainder and decides between "uno" and "un" at the very end of the number. Words are joined by
 * single blanks with none at the end.
 */
#include "core/rules/InWords.h"

#include <array>

namespace {

// Zero to twenty-nine are single words; from thirty on tens and units join with " y ".
const std::array<const char16_t *, 30> belowThirty{
    u"cero",         u"uno",         u"dos",        u"tres",        u"cuatro",     u"cinco",
    u"seis",         u"siete",       u"ocho",       u"nueve",       u"diez",       u"once",
    u"doce",         u"trece",       u"catorce",    u"quince",      u"dieciséis",  u"diecisiete",
    u"dieciocho",    u"diecinueve",  u"veinte",     u"veintiuno",   u"veintidós",  u"veintitrés",
    u"veinticuatro", u"veinticinco", u"veintiséis", u"veintisiete", u"veintiocho", u"veintinueve"};
const std::array<const char16_t *, 10> spanishTens{u"",          u"",        u"",        u"treinta", u"cuarenta",
                                            u"cincuenta", u"sesenta", u"setenta", u"ochenta", u"noventa"};
const std::array<const char16_t *, 10> spanishHundreds{
    u"",           u"ciento",      u"doscientos",  u"trescientos", u"cuatrocientos",
    u"quinientos", u"seiscientos", u"setecientos", u"ochocientos", u"novecientos"};

// `one` is the whole phrase for a count of 1, with its "un"; `many` is the noun alone and follows
// the spelled count.
struct SpanishScale
{
    quint64 value;
    const char16_t *one;
    const char16_t *many;
};
// Long scale, largest first: a million millions is a billón.
const std::array<SpanishScale, 3> spanishScales{{{1'000'000'000'000'000'000ULL, u"un trillón", u"trillones"},
                                   {1'000'000'000'000ULL, u"un billón", u"billones"},
                                   {1'000'000ULL, u"un millón", u"millones"}}};

QString word(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Before a noun "uno" becomes "un", also at the end of "veintiuno" and "treinta y uno".
QString belowHundred(unsigned n, bool beforeNoun)
{
    if (beforeNoun && n == 1)
        return QStringLiteral("un");
    if (beforeNoun && n == 21)
        return QStringLiteral("veintiún");
    // Zero would give "cero" here, so the callers leave out a zero remainder: 200 is "doscientos"
    // and nothing more.
    if (n < 30)
        return word(belowThirty[n]);
    QString text = word(spanishTens[n / 10]);
    // The unit goes through this function again to get its short form: 31 before a noun is
    // "treinta y un".
    if (n % 10 != 0)
        text += QStringLiteral(" y ") + belowHundred(n % 10, beforeNoun);
    return text;
}

QString belowThousand(unsigned n, bool beforeNoun)
{
    // Exactly 100 has its own word; 101 to 199 take "ciento" from the table, as in "ciento uno".
    if (n == 100)
        return QStringLiteral("cien");
    if (n < 100)
        return belowHundred(n, beforeNoun);
    const unsigned rest = n % 100;
    return rest == 0 ? word(spanishHundreds[n / 100]) : word(spanishHundreds[n / 100]) + u' ' + belowHundred(rest, beforeNoun);
}

// Declared ahead because withRest and spanishWords call each other.
QString spanishWords(quint64 n, bool beforeNoun);

// The count of a scale stands before its noun; what follows keeps the caller's form.
QString withRest(const QString &counted, quint64 rest, bool beforeNoun)
{
    return rest == 0 ? counted : counted + u' ' + spanishWords(rest, beforeNoun);
}

QString spanishWords(quint64 n, bool beforeNoun)
{
    for (const SpanishScale &scale : spanishScales) {
        // Count and remainder are both smaller than n, so the recursion ends. 21'500'021 gives
        // "veintiún millones", then "quinientos mil", then "veintiuno" when no noun follows.
        if (n >= scale.value) {
            const quint64 count = n / scale.value;
            const QString counted = count == 1 ? word(scale.one) : spanishWords(count, true) + u' ' + word(scale.many);
            return withRest(counted, n % scale.value, beforeNoun);
        }
    }
    if (n >= 1000) {
        // Thousands stay out of the table: "mil" has no plural here and a count of 1 is not
        // spoken. A count of millions can itself reach this step: 1'000'000'000 is "mil millones".
        const quint64 count = n / 1000;
        const QString counted = count == 1 ? QStringLiteral("mil") : spanishWords(count, true) + QStringLiteral(" mil");
        return withRest(counted, n % 1000, beforeNoun);
    }
    return belowThousand(unsigned(n), beforeNoun);
}

} // namespace

QString NumInWordsESP(qint64 value, bool beforeNoun)
{
    if (value == 0)
        return word(belowThirty[0]);
    // Subtracting in unsigned arithmetic also gives the right magnitude for the lowest qint64,
    // which has no positive counterpart.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const QString words = spanishWords(magnitude, beforeNoun);
    return value < 0 ? QStringLiteral("menos ") + words : words;
}
