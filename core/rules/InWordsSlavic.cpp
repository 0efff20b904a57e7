/*
 * Spells whole numbers in Russian and Ukrainian with one algorithm and a NumberWords table for
 * each language or case. numberInWords walks the scales from the largest down, writes each count
 * in the gender of its scale noun, picks that noun's form with nounFormOf, and writes the last
 * group in the caller's gender. The text starts with a capital and ends with a blank. PropisRus
 * chooses between the two Russian tables, or leaves the number to the Spanish speller when the
 * profile asks for it.
 */
#include "core/rules/InWords.h"

#include "core/session/ProfileValues.h"

#include <array>

namespace {

// Scale nouns agree with the last part of their count: 1, 2 to 4, other (and 11 to 19).
using NounForms = std::array<const char16_t *, 3>;

// countGender is the gender of the scale noun, not of the thing counted in the end: Russian 2'000
// is "две тысячи", but 2'000'000 is "два миллиона". `forms` is indexed by the result of
// nounFormOf.
struct SlavicScale
{
    quint64 value;
    int countGender;
    NounForms forms;
};

// The words of Russian (one case) or Ukrainian. Genders index rgMasculine,
// rgFeminine, rgNeuter; 1 and 2 change by gender, the others do not.
struct NumberWords
{
    const char16_t *zero;
    const char16_t *minus;
    // Indexed by gender, so a gender passed to appendGroup must be one of the three constants.
    std::array<const char16_t *, 3> one;
    std::array<const char16_t *, 3> two;
    // Indexed by the number itself. Places 0 to 2 are blank fillers: zero adds no word inside a
    // number, and 1 and 2 come from `one` and `two`.
    std::array<const char16_t *, 20> units; // 3 to 19
    std::array<const char16_t *, 10> tens;  // 2 to 9
    // Indexed by the hundreds digit; place 0 is a filler, as appendGroup looks here only from 100
    // on.
    std::array<const char16_t *, 10> hundreds;
    // The order matters: numberInWords takes the scales as they stand, and a smaller one placed
    // first would get a count above 999, beyond the end of `hundreds`.
    std::array<SlavicScale, 6> scales; // largest first
};

const NumberWords russianNominative{
    u"ноль",
    u"минус",
    {u"один", u"одна", u"одно"},
    {u"два", u"две", u"два"},
    {u"",
     u"",
     u"",
     u"три",
     u"четыре",
     u"пять",
     u"шесть",
     u"семь",
     u"восемь",
     u"девять",
     u"десять",
     u"одиннадцать",
     u"двенадцать",
     u"тринадцать",
     u"четырнадцать",
     u"пятнадцать",
     u"шестнадцать",
     u"семнадцать",
     u"восемнадцать",
     u"девятнадцать"},
    {u"", u"", u"двадцать", u"тридцать", u"сорок", u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят",
     u"девяносто"},
    {u"", u"сто", u"двести", u"триста", u"четыреста", u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"},
    {{{1'000'000'000'000'000'000ULL, rgMasculine, {u"квинтиллион", u"квинтиллиона", u"квинтиллионов"}},
      {1'000'000'000'000'000ULL, rgMasculine, {u"квадриллион", u"квадриллиона", u"квадриллионов"}},
      {1'000'000'000'000ULL, rgMasculine, {u"триллион", u"триллиона", u"триллионов"}},
      {1'000'000'000ULL, rgMasculine, {u"миллиард", u"миллиарда", u"миллиардов"}},
      {1'000'000ULL, rgMasculine, {u"миллион", u"миллиона", u"миллионов"}},
      {1'000ULL, rgFeminine, {u"тысяча", u"тысячи", u"тысяч"}}}}};

// After a count ending in 1 the scale noun stays singular ("в двадцати одной тысяче").
const NumberWords russianPrepositional{
    u"ноле",
    u"минус",
    {u"одном", u"одной", u"одном"},
    {u"двух", u"двух", u"двух"},
    {u"",
     u"",
     u"",
     u"трёх",
     u"четырёх",
     u"пяти",
     u"шести",
     u"семи",
     u"восьми",
     u"девяти",
     u"десяти",
     u"одиннадцати",
     u"двенадцати",
     u"тринадцати",
     u"четырнадцати",
     u"пятнадцати",
     u"шестнадцати",
     u"семнадцати",
     u"восемнадцати",
     u"девятнадцати"},
    {u"", u"", u"двадцати", u"тридцати", u"сорока", u"пятидесяти", u"шестидесяти", u"семидесяти", u"восьмидесяти",
     u"девяноста"},
    {u"", u"ста", u"двухстах", u"трёхстах", u"четырёхстах", u"пятистах", u"шестистах", u"семистах", u"восьмистах",
     u"девятистах"},
    {{{1'000'000'000'000'000'000ULL, rgMasculine, {u"квинтиллионе", u"квинтиллионах", u"квинтиллионах"}},
      {1'000'000'000'000'000ULL, rgMasculine, {u"квадриллионе", u"квадриллионах", u"квадриллионах"}},
      {1'000'000'000'000ULL, rgMasculine, {u"триллионе", u"триллионах", u"триллионах"}},
      {1'000'000'000ULL, rgMasculine, {u"миллиарде", u"миллиардах", u"миллиардах"}},
      {1'000'000ULL, rgMasculine, {u"миллионе", u"миллионах", u"миллионах"}},
      {1'000ULL, rgFeminine, {u"тысяче", u"тысячах", u"тысячах"}}}}};

// Same layout as the Russian tables, so numberInWords needs no branch for the language.
const NumberWords ukrainian{
    u"нуль",
    u"мінус",
    {u"один", u"одна", u"одне"},
    {u"два", u"дві", u"два"},
    {u"",
     u"",
     u"",
     u"три",
     u"чотири",
     u"п'ять",
     u"шість",
     u"сім",
     u"вісім",
     u"дев'ять",
     u"десять",
     u"одинадцять",
     u"дванадцять",
     u"тринадцять",
     u"чотирнадцять",
     u"п'ятнадцять",
     u"шістнадцять",
     u"сімнадцять",
     u"вісімнадцять",
     u"дев'ятнадцять"},
    {u"", u"", u"двадцять", u"тридцять", u"сорок", u"п'ятдесят", u"шістдесят", u"сімдесят", u"вісімдесят",
     u"дев'яносто"},
    {u"", u"сто", u"двісті", u"триста", u"чотириста", u"п'ятсот", u"шістсот", u"сімсот", u"вісімсот", u"дев'ятсот"},
    {{{1'000'000'000'000'000'000ULL, rgMasculine, {u"квінтильйон", u"квінтильйони", u"квінтильйонів"}},
      {1'000'000'000'000'000ULL, rgMasculine, {u"квадрильйон", u"квадрильйони", u"квадрильйонів"}},
      {1'000'000'000'000ULL, rgMasculine, {u"трильйон", u"трильйони", u"трильйонів"}},
      {1'000'000'000ULL, rgMasculine, {u"мільярд", u"мільярди", u"мільярдів"}},
      {1'000'000ULL, rgMasculine, {u"мільйон", u"мільйони", u"мільйонів"}},
      {1'000ULL, rgFeminine, {u"тисяча", u"тисячі", u"тисяч"}}}}};

void appendWord(QString &text, const char16_t *word)
{
    // The blank after each word is the only separator, so a caller can append the next word
    // without looking at what is there.
    text += QString::fromUtf16(word) + u' ';
}

// Words of 1 to 999 in the gender of what they count.
void appendGroup(QString &text, unsigned group, int gender, const NumberWords &words)
{
    // A group of 0 passes all the tests below and appends nothing. The group must stay below 1000
    // to keep this index inside the table.
    if (group >= 100)
        appendWord(text, words.hundreds[group / 100]);
    unsigned rest = group % 100;
    if (rest >= 20) {
        appendWord(text, words.tens[rest / 10]);
        // After a tens word only the unit is left, so 42 adds the words for 40 and 2, while 12
        // skips this step and is read whole from `units`.
        rest %= 10;
    }
    if (rest == 1)
        appendWord(text, words.one[gender]);
    else if (rest == 2)
        appendWord(text, words.two[gender]);
    else if (rest > 2)
        appendWord(text, words.units[rest]);
}

int nounFormOf(quint64 count)
{
    // 11 to 19 are tested first because their last digit would mislead: 21 takes form 0 and 23
    // form 1, but 11 and 112 take form 2.
    const quint64 lastTwo = count % 100;
    const quint64 last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 19)
        return 2;
    if (last == 1)
        return 0;
    return last >= 2 && last <= 4 ? 1 : 2;
}

QString numberInWords(qint64 value, int gender, const NumberWords &words)
{
    QString text;
    if (value < 0)
        appendWord(text, words.minus);
    // Negating as unsigned covers the lowest qint64 too, whose magnitude does not fit the signed
    // type.
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    // Zero needs its own word, as neither the loop nor the last group writes anything for it.
    if (rest == 0)
        appendWord(text, words.zero);
    for (const SlavicScale &scale : words.scales) {
        if (rest >= scale.value) {
            // With 21'005 in Russian and a masculine noun, the count is 21: the feminine "двадцать
            // одна", then form 0, "тысяча". The remainder 5 is left for the last group, and the
            // result is "Двадцать одна тысяча пять ".
            const quint64 count = rest / scale.value;
            appendGroup(text, unsigned(count), scale.countGender, words);
            appendWord(text, scale.forms[nounFormOf(count)]);
            rest %= scale.value;
        }
    }
    appendGroup(text, unsigned(rest), gender, words);
    // The text has at least one word by now, since zero was written above, so the first character
    // exists. In a negative number the capital falls on the minus word.
    text[0] = text[0].toUpper();
    return text;
}

int genderOf(int gender)
{
    // An unknown gender counts as masculine, which keeps the index into `one` and `two` valid.
    return gender == rgFeminine || gender == rgNeuter ? gender : rgMasculine;
}

} // namespace

QString PropisRus(qint64 value, int gender, bool locative)
{
    // The Spanish text ignores gender and locative and starts in lower case; the blank is added so
    // that it ends like the other results.
    if (Profile().InWordsRepLang == u"ESP")
        return NumInWordsESP(value, true) + u' ';
    return numberInWords(value, genderOf(gender), locative ? russianPrepositional : russianNominative);
}

QString PropisUKR(qint64 value, bool masculine)
{
    return numberInWords(value, masculine ? rgMasculine : rgFeminine, ukrainian);
}
