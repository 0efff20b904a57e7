// The keyboard indicator's codes for the languages of keyboard layouts.

#include "core/session/KeyboardLanguage.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCode
{
    QLocale::Language language;
    const char *code;
};

class KbdLangCodes : public ::testing::TestWithParam<LayoutCode>
{
};

// The language is passed in, so the whole table can be tested without touching the keyboard
// layouts of the machine.
TEST_P(KbdLangCodes, MapTheLanguageToItsTwoLetters)
{
    EXPECT_EQ(KbdLangCodeOf(GetParam().language), QString::fromLatin1(GetParam().code))
        << QLocale::languageToString(GetParam().language).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, KbdLangCodes,
    ::testing::Values(LayoutCode{QLocale::English, "EN"}, LayoutCode{QLocale::Russian, "RU"},
                      LayoutCode{QLocale::Ukrainian, "UK"}, LayoutCode{QLocale::Spanish, "SP"},
                      LayoutCode{QLocale::German, "GE"}, LayoutCode{QLocale::Dutch, "DU"},
                      LayoutCode{QLocale::Arabic, "AR"}, LayoutCode{QLocale::Chinese, "CH"},
                      // Languages that share a code.
                      LayoutCode{QLocale::Portuguese, "PO"}, LayoutCode{QLocale::Polish, "PO"},
                      LayoutCode{QLocale::Slovak, "SL"}, LayoutCode{QLocale::Slovenian, "SL"},
                      LayoutCode{QLocale::Persian, "FA"}, LayoutCode{QLocale::Faroese, "FA"},
                      LayoutCode{QLocale::Croatian, "CR"}, LayoutCode{QLocale::Serbian, "CR"},
                      LayoutCode{QLocale::Bosnian, "CR"}, LayoutCode{QLocale::NorwegianBokmal, "NO"},
                      LayoutCode{QLocale::NorwegianNynorsk, "NO"},
                      // Codes that are not the language's usual abbreviation.
                      LayoutCode{QLocale::Estonian, "ES"}, LayoutCode{QLocale::Bulgarian, "BU"},
                      LayoutCode{QLocale::Basque, "BA"}, LayoutCode{QLocale::Belarusian, "BE"},
                      LayoutCode{QLocale::Afrikaans, "AF"}, LayoutCode{QLocale::Azerbaijani, "AZ"},
                      LayoutCode{QLocale::Vietnamese, "VI"}, LayoutCode{QLocale::Indonesian, "IN"},
                      // Languages without a code.
                      LayoutCode{QLocale::Romansh, "??"}, LayoutCode{QLocale::Urdu, "??"},
                      LayoutCode{QLocale::Georgian, "??"}, LayoutCode{QLocale::Kazakh, "??"},
                      LayoutCode{QLocale::C, "??"}, LayoutCode{QLocale::AnyLanguage, "??"}));

TEST(GetKbdLangCode, AnswersTwoLettersOrTheUnknownMark)
{
    // Reads the layout in use on the machine that runs the test, so only the form of the answer
    // can be checked and not a certain code.
    const QString code = GetKbdLangCode();
    // Stops the test on a wrong length, because the next check reads the characters at 0 and 1.
    ASSERT_EQ(code.size(), 2);
    EXPECT_TRUE(code == QStringLiteral("??") || (code.at(0).isUpper() && code.at(1).isUpper())) << code.toStdString();
}

} // namespace
