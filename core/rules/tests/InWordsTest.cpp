// Numbers, money, dates and durations in words in the four report languages.

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/rules/InWords.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "testsupport/client/WithClientSession.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A value and its expected spelling as UTF-8 bytes, which wordsOf turns into a QString for the
// comparison.
struct NumberCase
{
    qint64 value;
    const char *words;
};

// Prints the number in place of the raw bytes of the struct, which would include a pointer.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.value;
}

QString wordsOf(const NumberCase &c)
{
    return QString::fromUtf8(c.words);
}

class EnglishNumbers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(EnglishNumbers, AreSpelledWithScaleNamesInTheSingular)
{
    // The expected words end in a space, so a caller can append the next word directly. The
    // comparison is exact, and dropping that space would fail each row.
    EXPECT_EQ(NumInWordsENG(GetParam().value), wordsOf(GetParam()));
}

// Scale names keep the singular after any count, as in "two million ". The last row is the lowest
// qint64: its magnitude, 9223372036854775808, does not fit into a qint64, so negating the value
// before spelling it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, EnglishNumbers,
    ::testing::Values(
        NumberCase{0, "zero "}, NumberCase{1, "one "}, NumberCase{2, "two "}, NumberCase{5, "five "},
        NumberCase{11, "eleven "}, NumberCase{21, "twenty-one "}, NumberCase{40, "forty "},
        NumberCase{100, "one hundred "}, NumberCase{101, "one hundred one "}, NumberCase{105, "one hundred five "},
        NumberCase{1000, "one thousand "}, NumberCase{1001, "one thousand one "}, NumberCase{2000, "two thousand "},
        NumberCase{21000, "twenty-one thousand "}, NumberCase{1000000, "one million "},
        NumberCase{2000000, "two million "}, NumberCase{1000000000, "one billion "},
        NumberCase{999999999999, "nine hundred ninety-nine billion nine hundred ninety-nine million nine hundred "
                                 "ninety-nine thousand nine hundred ninety-nine "},
        NumberCase{1000000000000, "one trillion "}, NumberCase{-5, "minus five "},
        NumberCase{std::numeric_limits<qint64>::min(),
                   "minus nine quintillion two hundred twenty-three quadrillion three hundred seventy-two trillion "
                   "thirty-six billion eight hundred fifty-four million seven hundred seventy-five thousand eight "
                   "hundred eight "}));

// One call of PropisRus: gender takes an rg constant, and locative chooses the prepositional case
// over the nominative.
struct RussianCase
{
    qint64 value;
    int gender;
    bool locative;
    const char *words;
};

// Names case and gender next to the value, since the same number occurs in several rows with
// different forms.
void PrintTo(const RussianCase &c, std::ostream *os)
{
    *os << c.value << (c.locative ? " prepositional" : " nominative") << " gender " << c.gender;
}

class RussianNumbers : public WithClientSession<::testing::TestWithParam<RussianCase>>
{
protected:
    // PropisRus reads this setting: with "ESP" it answers in Spanish, as a later test shows. It is
    // set here so that the Russian tables do not depend on the session's default.
    void SetUp() override { Profile().InWordsRepLang = QStringLiteral("RUS"); }

};

TEST_P(RussianNumbers, AgreeInGenderAndCase)
{
    const RussianCase &c = GetParam();
    EXPECT_EQ(PropisRus(c.value, c.gender, c.locative), QString::fromUtf8(c.words));
}

// The requested gender affects the units group; thousands stay feminine and millions masculine. So
// 1001 in the masculine is "Одна тысяча один ". A group ending in 11 or 12 takes the plural
// "тысяч" in spite of its last digit, as 11000 and 112000 show. Just the first letter is a
// capital, also after "Минус".
INSTANTIATE_TEST_SUITE_P(
    Nominative, RussianNumbers,
    ::testing::Values(
        RussianCase{0, rgMasculine, false, "Ноль "}, RussianCase{1, rgMasculine, false, "Один "},
        RussianCase{1, rgFeminine, false, "Одна "}, RussianCase{1, rgNeuter, false, "Одно "},
        RussianCase{2, rgMasculine, false, "Два "}, RussianCase{2, rgFeminine, false, "Две "},
        RussianCase{2, rgNeuter, false, "Два "}, RussianCase{5, rgMasculine, false, "Пять "},
        RussianCase{11, rgMasculine, false, "Одиннадцать "}, RussianCase{21, rgMasculine, false, "Двадцать один "},
        RussianCase{21, rgFeminine, false, "Двадцать одна "}, RussianCase{100, rgMasculine, false, "Сто "},
        RussianCase{101, rgNeuter, false, "Сто одно "}, RussianCase{1000, rgMasculine, false, "Одна тысяча "},
        RussianCase{1001, rgMasculine, false, "Одна тысяча один "},
        RussianCase{2000, rgMasculine, false, "Две тысячи "}, RussianCase{5000, rgMasculine, false, "Пять тысяч "},
        RussianCase{11000, rgMasculine, false, "Одиннадцать тысяч "},
        RussianCase{21000, rgMasculine, false, "Двадцать одна тысяча "},
        RussianCase{112000, rgMasculine, false, "Сто двенадцать тысяч "},
        RussianCase{1000000, rgMasculine, false, "Один миллион "},
        RussianCase{2000000, rgMasculine, false, "Два миллиона "},
        RussianCase{1000000000, rgMasculine, false, "Один миллиард "},
        RussianCase{999999999999, rgMasculine, false,
                    "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто "
                    "девять тысяч девятьсот девяносто девять "},
        RussianCase{1000000000000, rgMasculine, false, "Один триллион "},
        RussianCase{-3, rgMasculine, false, "Минус три "}));

// Every part of the number is declined, not just the last word: 21 becomes "Двадцати одной ". 40,
// 90 and 100 end in "а", unlike 20, and hundreds change inside, as in "Двухстах ". The scale name
// follows its own count: "Одной тысяче " for 1000 but "Двух тысячах " for 2000.
INSTANTIATE_TEST_SUITE_P(
    Prepositional, RussianNumbers,
    ::testing::Values(RussianCase{0, rgMasculine, true, "Ноле "}, RussianCase{1, rgMasculine, true, "Одном "},
                      RussianCase{1, rgFeminine, true, "Одной "}, RussianCase{1, rgNeuter, true, "Одном "},
                      RussianCase{2, rgFeminine, true, "Двух "}, RussianCase{5, rgMasculine, true, "Пяти "},
                      RussianCase{21, rgFeminine, true, "Двадцати одной "},
                      RussianCase{21, rgMasculine, true, "Двадцати одном "},
                      RussianCase{11, rgMasculine, true, "Одиннадцати "},
                      RussianCase{101, rgMasculine, true, "Ста одном "},
                      RussianCase{1001, rgMasculine, true, "Одной тысяче одном "},
                      RussianCase{40, rgMasculine, true, "Сорока "}, RussianCase{90, rgMasculine, true, "Девяноста "},
                      RussianCase{100, rgMasculine, true, "Ста "}, RussianCase{200, rgMasculine, true, "Двухстах "},
                      RussianCase{500, rgMasculine, true, "Пятистах "},
                      RussianCase{1000, rgMasculine, true, "Одной тысяче "},
                      RussianCase{2000, rgMasculine, true, "Двух тысячах "},
                      RussianCase{21000, rgMasculine, true, "Двадцати одной тысяче "},
                      RussianCase{1000000, rgMasculine, true, "Одном миллионе "},
                      RussianCase{5000000, rgMasculine, true, "Пяти миллионах "},
                      RussianCase{1000000000, rgMasculine, true, "Одном миллиарде "}));

// Here the gender is a flag with two values, where PropisRus takes one of three codes.
struct UkrainianCase
{
    qint64 value;
    bool masculine;
    const char *words;
};

void PrintTo(const UkrainianCase &c, std::ostream *os)
{
    *os << c.value << (c.masculine ? " masculine" : " feminine");
}

// A plain parameterised test without a client session, as the call gets number and gender from its
// arguments.
class UkrainianNumbers : public ::testing::TestWithParam<UkrainianCase>
{
};

TEST_P(UkrainianNumbers, AgreeInGenderAndNumber)
{
    EXPECT_EQ(PropisUKR(GetParam().value, GetParam().masculine), QString::fromUtf8(GetParam().words));
}

// The flag affects the units group alone: 1000 with masculine set is still "Одна тисяча ", and
// 1001 with it cleared is "Одна тисяча одна ". Millions and above are masculine. The apostrophe in
// words such as "П'ять " is the plain ASCII one, and a typographic one would not compare equal.
INSTANTIATE_TEST_SUITE_P(
    Table, UkrainianNumbers,
    ::testing::Values(UkrainianCase{0, true, "Нуль "}, UkrainianCase{1, false, "Одна "},
                      UkrainianCase{1, true, "Один "}, UkrainianCase{2, true, "Два "}, UkrainianCase{2, false, "Дві "},
                      UkrainianCase{5, true, "П'ять "}, UkrainianCase{11, true, "Одинадцять "},
                      UkrainianCase{21, false, "Двадцять одна "}, UkrainianCase{100, true, "Сто "},
                      UkrainianCase{101, true, "Сто один "}, UkrainianCase{1000, true, "Одна тисяча "},
                      UkrainianCase{1001, false, "Одна тисяча одна "}, UkrainianCase{2000, true, "Дві тисячі "},
                      UkrainianCase{5000, true, "П'ять тисяч "}, UkrainianCase{21000, true, "Двадцять одна тисяча "},
                      UkrainianCase{1000000, true, "Один мільйон "}, UkrainianCase{2000000, true, "Два мільйони "},
                      UkrainianCase{5000000, true, "П'ять мільйонів "},
                      UkrainianCase{1000000000, true, "Один мільярд "},
                      UkrainianCase{3000000000, true, "Три мільярди "},
                      UkrainianCase{999999999999, true,
                                    "Дев'ятсот дев'яносто дев'ять мільярдів дев'ятсот дев'яносто дев'ять мільйонів "
                                    "дев'ятсот дев'яносто дев'ять тисяч дев'ятсот дев'яносто дев'ять "}));

// beforeNoun asks for the shortened form, which turns a final "uno" into "un".
struct SpanishCase
{
    qint64 value;
    bool beforeNoun;
    const char *words;
};

void PrintTo(const SpanishCase &c, std::ostream *os)
{
    *os << c.value << (c.beforeNoun ? " before a noun" : "");
}

class SpanishNumbers : public ::testing::TestWithParam<SpanishCase>
{
};

TEST_P(SpanishNumbers, AreSpelledWithAccentsAndShortenedBeforeNouns)
{
    // Unlike the other three spellers this one returns no trailing space; NumInWords gives the
    // Spanish words with one.
    EXPECT_EQ(NumInWordsESP(GetParam().value, GetParam().beforeNoun), QString::fromUtf8(GetParam().words));
}

// A count before "mil" or "millones" is shortened even when beforeNoun is false: 21000 is
// "veintiún mil". A single thousand is "mil" without "un". 100 is "cien" alone and before a scale
// name, but "ciento" before a smaller number. The scale is the long one, so 1000000000 is "mil
// millones" and "billón" starts at 1000000000000. Accents belong to the result, as in "dieciséis"
// and "veintidós".
INSTANTIATE_TEST_SUITE_P(
    Table, SpanishNumbers,
    ::testing::Values(
        SpanishCase{0, false, "cero"}, SpanishCase{1, false, "uno"}, SpanishCase{2, false, "dos"},
        SpanishCase{5, false, "cinco"}, SpanishCase{11, false, "once"}, SpanishCase{16, false, "dieciséis"},
        SpanishCase{21, false, "veintiuno"}, SpanishCase{22, false, "veintidós"},
        SpanishCase{31, false, "treinta y uno"}, SpanishCase{100, false, "cien"}, SpanishCase{101, false, "ciento uno"},
        SpanishCase{115, false, "ciento quince"}, SpanishCase{200, false, "doscientos"},
        SpanishCase{500, false, "quinientos"}, SpanishCase{1000, false, "mil"}, SpanishCase{1001, false, "mil uno"},
        SpanishCase{2000, false, "dos mil"}, SpanishCase{21000, false, "veintiún mil"},
        SpanishCase{31000, false, "treinta y un mil"}, SpanishCase{100000, false, "cien mil"},
        SpanishCase{101000, false, "ciento un mil"}, SpanishCase{1000000, false, "un millón"},
        SpanishCase{2000000, false, "dos millones"}, SpanishCase{21000000, false, "veintiún millones"},
        SpanishCase{1234567, false, "un millón doscientos treinta y cuatro mil quinientos sesenta y siete"},
        SpanishCase{1000000000, false, "mil millones"}, SpanishCase{2500000000, false, "dos mil quinientos millones"},
        SpanishCase{1000000000000, false, "un billón"},
        SpanishCase{
            999999999999, false,
            "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y nueve mil "
            "novecientos noventa y nueve"},
        SpanishCase{-7, false, "menos siete"}, SpanishCase{1, true, "un"}, SpanishCase{21, true, "veintiún"},
        SpanishCase{31, true, "treinta y un"}, SpanishCase{101, true, "ciento un"}, SpanishCase{1000, true, "mil"},
        SpanishCase{1000000, true, "un millón"}));

// A session of its own, a language manager with the Period texts of one
// language, the report language, and the base currency's report names.
class WordsInLanguage : public WithClientSession<>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its language files.
        ASSERT_TRUE(m_dir.isValid());
        writeFile(QStringLiteral("lng.ini"), "[RUS]\nFileName=rus.lng\nLangName=Russian\n");
        // Holds just the texts these tests ask for, so a date in another month needs its monthpp
        // key added. Each declension list has eleven forms, which fit the counts 1 to 11: one
        // "час", three "часа" and seven "часов".
        writeFile(QStringLiteral("rus.lng"),
                  "[Period]\n"
                  "monthpp3=марта\n"
                  "monthpp12=декабря\n"
                  "timeHourDeclensions=час,часа,часа,часа,часов,часов,часов,часов,часов,часов,часов\n"
                  "timeMinDeclensions=минута,минуты,минуты,минуты,минут,минут,минут,минут,минут,минут,минут\n"
                  "timeLessMin=меньше минуты\n");
        // The language files are written above, before the manager is given its configuration and
        // activated.
        m_manager.setCfgFile(m_dir.filePath(QStringLiteral("lng.ini")));
        m_manager.setActive(true);
        // Registers a pointer to a member of this fixture, so the registration must not outlast
        // the fixture; TearDown clears it.
        SetLangManager(&m_manager);
        // MoneyToStrShort takes its decimal separator from the default locale. The C locale gives
        // a point whatever the machine's settings are.
        QLocale::setDefault(QLocale::c());
        Profile().BaseCurrRepShortName = QStringLiteral("руб.");
        Profile().BaseCurrRepFracName = QStringLiteral("коп.");
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the global pointer is
        // cleared while m_manager still exists.
        SetLangManager(nullptr);
        QLocale::setDefault(m_savedLocale);
    }

    // The ASSERT leaves this helper alone, not SetUp, but the recorded failure still keeps the
    // test body from running. The QFile closes on return, which puts the text on disk before the
    // manager is activated.
    void writeFile(const QString &name, const char *text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Sets both indexes of the shared language selection on each call, so a test that switches
    // languages carries no LangIndex over from its previous step.
    static void reportIn(int repLangIndex, int langIndex = 0)
    {
        CurrentLangSelection().RepLangIndex = repLangIndex;
        CurrentLangSelection().LangIndex = langIndex;
    }
    // Replaces the names from SetUp. They are decoded as UTF-8 because some are Cyrillic or
    // accented.
    static void currencyNames(const char *shortName, const char *fracName)
    {
        Profile().BaseCurrRepShortName = QString::fromUtf8(shortName);
        Profile().BaseCurrRepFracName = QString::fromUtf8(fracName);
    }

    // Declared before m_manager and so destroyed after it: the files remain in place for the
    // manager's whole life.
    QTemporaryDir m_dir;
    TxLngManager m_manager;
    // A default-constructed QLocale takes the current default. As a member it is initialised
    // before SetUp changes that default, so it holds the value TearDown has to restore.
    const QLocale m_savedLocale;
};

TEST_F(WordsInLanguage, NumInWordsFollowsTheReportLanguage)
{
    // The report index chooses the language: 0 English, 1 Russian, 2 Ukrainian, 3 Spanish. The
    // second argument is a gender code, where 0 gives the masculine and 2 the feminine form;
    // English ignores it here.
    reportIn(0);
    EXPECT_EQ(NumInWords(21, 2, 1), "twenty-one ");
    reportIn(1);
    EXPECT_EQ(NumInWords(21, 2, 1), "Двадцать одна ");
    EXPECT_EQ(NumInWords(21, 0, 1), "Двадцать один ");
    EXPECT_EQ(NumInWords(21, 2, 0), "Двадцати одной ") << "any flag but 1 asks for the prepositional";
    reportIn(2);
    EXPECT_EQ(NumInWords(2, 2, 1), "Дві ");
    EXPECT_EQ(NumInWords(2, 1, 1), "Два ") << "gender codes mean the same in Russian and Ukrainian";
    reportIn(3);
    // The Spanish count comes in its form before a noun, "veintiún" and not "veintiuno", with the
    // space that NumInWordsESP itself leaves out.
    EXPECT_EQ(NumInWords(21, 1, 1), "veintiún ");
    reportIn(7);
    // An unknown index gives a readable text with the number in it, not an exception or an empty
    // string.
    EXPECT_EQ(NumInWords(21, 1, 1), "no NumInWords for lang: 7");
}

TEST_F(WordsInLanguage, SpanishAmountsOnRussianFormsEndInSpanishWords)
{
    // This setting overrides the language of the words while the report language stays Russian.
    Profile().InWordsRepLang = QStringLiteral("ESP");
    reportIn(1);
    EXPECT_EQ(NumInWords(21, 0, 1), "veintiún ");
    // The switch already takes place in PropisRus, which also adds the trailing space, so its
    // direct callers get Spanish too.
    EXPECT_EQ(PropisRus(1000000, rgMasculine, false), "un millón ");
    // The currency names come from the profile and are not translated, so just the count turns
    // Spanish.
    EXPECT_EQ(MoneyToStr(21), "veintiún руб. 00 коп.");
}

// A sum, the report language index and the full expected text, including the currency names the
// test sets for that language.
struct MoneyCase
{
    int repLangIndex;
    double sum;
    const char *words;
};

void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.sum << " in report language " << c.repLangIndex;
}

// WordsInLanguage already is a GoogleTest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class MoneyInWords : public WordsInLanguage, public ::testing::WithParamInterface<MoneyCase>
{
};

TEST_P(MoneyInWords, ReadsTheSumRoundedToCents)
{
    const MoneyCase &c = GetParam();
    reportIn(c.repLangIndex);
    // Russian has no branch because it keeps the names SetUp stored.
    if (c.repLangIndex == 0)
        currencyNames("USD", "cents");
    else if (c.repLangIndex == 2)
        currencyNames("грн.", "коп.");
    else if (c.repLangIndex == 3)
        currencyNames("EUR", "céntimos");
    EXPECT_EQ(MoneyToStr(c.sum), QString::fromUtf8(c.words));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoneyInWords,
    ::testing::Values(
        MoneyCase{1, 12.5, "Двенадцать руб. 50 коп."}, MoneyCase{1, 12, "Двенадцать руб. 00 коп."},
        MoneyCase{1, 0.01, "Ноль руб. 01 коп."}, MoneyCase{1, 1.00, "Один руб. 00 коп."},
        MoneyCase{1, 2.05, "Два руб. 05 коп."}, MoneyCase{1, 1.005, "Один руб. 01 коп."},
        MoneyCase{1, 2.675, "Два руб. 68 коп."}, MoneyCase{1, 1.999, "Два руб. 00 коп."},
        MoneyCase{1, 1000000.99, "Один миллион руб. 99 коп."}, MoneyCase{0, 1000000.99, "one million USD 99 cents"},
        MoneyCase{0, 21.5, "twenty-one USD 50 cents"}, MoneyCase{2, 1, "Одна грн. 00 коп."},
        MoneyCase{2, 2.05, "Дві грн. 05 коп."}, MoneyCase{2, 21000.1, "Двадцять одна тисяча грн. 10 коп."},
        MoneyCase{3, 21, "veintiún EUR 00 céntimos"}, MoneyCase{3, 1000000.99, "un millón EUR 99 céntimos"},
        MoneyCase{1, -12.5, "Минус двенадцать руб. 50 коп."}, MoneyCase{1, -0.5, "Минус ноль руб. 50 коп."},
        MoneyCase{0, -12.5, "minus twelve USD 50 cents"}, MoneyCase{0, -0.5, "minus zero USD 50 cents"},
        MoneyCase{2, -0.5, "Мінус нуль грн. 50 коп."}, MoneyCase{2, -2.05, "Мінус дві грн. 05 коп."},
        MoneyCase{3, -0.5, "menos cero EUR 50 céntimos"}, MoneyCase{3, -21, "menos veintiún EUR 00 céntimos"}));

// The currency's report names typed as English words follow the count;
// abbreviations stay as they are.
TEST_F(WordsInLanguage, EnglishCurrencyWordsAgreeWithTheirCount)
{
    // Unit and fraction each agree with their own count: 1.01 gives "dollar" and "cent", 108 gives
    // "dollars" and, for a fraction of 00, "cents". The sign does not matter, so -1.5 keeps
    // "dollar". "penny" becomes "pennies". "USD", "ct." and the already plural "cents" stay
    // unchanged, while a capital first letter does not prevent the ending, as in "Dollars".
    const struct
    {
        const char *unit;
        const char *fraction;
        double sum;
        const char *words;
    } cases[] = {
        {"dollar", "cent", 108, "one hundred eight dollars 00 cents"},
        {"dollar", "cent", 1.01, "one dollar 01 cent"},
        {"dollar", "cent", -1.5, "minus one dollar 50 cents"},
        {"pound", "penny", 2.02, "two pounds 02 pennies"},
        {"USD", "cents", 108, "one hundred eight USD 00 cents"},
        {"Dollar", "ct.", 2, "two Dollars 00 ct."},
    };
    reportIn(0);
    for (const auto &c : cases) {
        currencyNames(c.unit, c.fraction);
        EXPECT_EQ(MoneyToStr(c.sum), QString::fromUtf8(c.words));
    }
}

TEST_F(WordsInLanguage, MoneyToStrNamesAnUnknownLanguage)
{
    // Report index -1 matches none of the four languages. The message then carries a language
    // code, where NumInWords puts the index.
    reportIn(-1, 1);
    EXPECT_EQ(MoneyToStr(5), "no MoneyToStr for lang: RUS");
}

TEST_F(WordsInLanguage, MoneyToStrShortWritesDigits)
{
    reportIn(1);
    // In Russian and Ukrainian the sum is split into whole units and two-digit hundredths, each
    // followed by its name. The digits are not grouped, and -0.5 keeps its sign as "-0".
    EXPECT_EQ(MoneyToStrShort(1000000.99), "1000000 руб. 99 коп.");
    EXPECT_EQ(MoneyToStrShort(0.01), "0 руб. 01 коп.");
    EXPECT_EQ(MoneyToStrShort(-0.5), "-0 руб. 50 коп.");
    reportIn(2);
    EXPECT_EQ(MoneyToStrShort(2.05), "2 руб. 05 коп.");
    currencyNames("USD", "cents");
    reportIn(0);
    // In English and Spanish the sum is one decimal number followed by the short name, and the
    // fraction name is not used. The rounding matches MoneyToStr: 1000000.995 carries up to
    // 1000001.00.
    EXPECT_EQ(MoneyToStrShort(12.5), "12.50 USD");
    EXPECT_EQ(MoneyToStrShort(1000000.995), "1000001.00 USD");
    reportIn(3);
    // The comma in the next result comes from this default locale, not from the report language.
    // TearDown puts the saved locale back.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(MoneyToStrShort(1.005), "1,01 USD");
    reportIn(9);
    // An unknown language gives an empty text here, unlike the message from MoneyToStr. A null and
    // an empty QString compare equal, so either passes.
    EXPECT_EQ(MoneyToStrShort(1), QString());
}

TEST_F(WordsInLanguage, DateInWordsNamesTheMonthInTheGenitive)
{
    // The month text comes from the monthpp3 key written in SetUp. The day has no leading zero.
    EXPECT_EQ(DateInWords(QDate(2024, 3, 5)), "5 марта 2024");
    EXPECT_EQ(DateInWords(QDate(1999, 12, 31)), "31 декабря 1999");
}

TEST_F(WordsInLanguage, HoursAndMinutesTakeTheirPluralForms)
{
    EXPECT_EQ(HoursInWords(1), "1 час");
    // 2 and 42 take the form for 2 to 4, and 21 takes the form for 1 by its last digit. 12 and 20
    // take the form for 5 and more. 111 does so as well: it ends in 11, which outweighs its last
    // digit.
    EXPECT_EQ(HoursInWords(2), "2 часа");
    EXPECT_EQ(HoursInWords(5), "5 часов");
    EXPECT_EQ(HoursInWords(12), "12 часов");
    EXPECT_EQ(HoursInWords(20), "20 часов");
    EXPECT_EQ(HoursInWords(21), "21 час");
    EXPECT_EQ(MinutesInWords(30), "30 минут");
    EXPECT_EQ(MinutesInWords(42), "42 минуты");
    EXPECT_EQ(MinutesInWords(111), "111 минут");
}

TEST_F(WordsInLanguage, DurationsNameHoursAndMinutesThatArePresent)
{
    // The argument is in seconds, and left-over seconds are dropped, not rounded: 59 is still
    // below a minute and 61 is one minute.
    EXPECT_EQ(DurationInWords(0), "меньше минуты");
    EXPECT_EQ(DurationInWords(59), "меньше минуты");
    EXPECT_EQ(DurationInWords(60), "1 минута");
    EXPECT_EQ(DurationInWords(61), "1 минута");
    // The space after the hours stays when no minutes follow, so full hours end in a space while
    // texts with minutes do not.
    EXPECT_EQ(DurationInWords(3600), "1 час ");
    EXPECT_EQ(DurationInWords(3660), "1 час 1 минута");
    // 2 * 3600 + 20 * 60 + 59 = 8459 seconds: two hours take 7200, and the remaining 1259 hold 20
    // full minutes. The last 59 seconds are dropped.
    EXPECT_EQ(DurationInWords(2 * 3600 + 20 * 60 + 59), "2 часа 20 минут");
    EXPECT_EQ(DurationInWords(20 * 3600), "20 часов ");
    // Hours are not turned into days: 90060 seconds give 25 hours and 1 minute, and 25 takes the
    // form for 5.
    EXPECT_EQ(SecondsToWords(25 * 3600 + 60), "25 часов 1 минута");
}

} // namespace
