#include "common/StringUtils.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

const QString crlf = QStringLiteral("\r\n");

TEST(Words, RunsOfDelimitersSeparateOnce)
{
    const QString text = QStringLiteral(";;a;;b;");
    const QString delims = QStringLiteral(";");
    EXPECT_EQ(CountWords(text, delims), 2);
    EXPECT_EQ(GetWord(2, text, delims), QStringLiteral("b"));
    EXPECT_EQ(WordStart(1, text, delims), 3);
    EXPECT_EQ(WordStart(2, text, delims), 6);
    EXPECT_EQ(WordStart(3, text, delims), 0);
    EXPECT_EQ(WordStart(0, text, delims), 0);
    EXPECT_EQ(GetWord(3, text, delims), QString());
    EXPECT_EQ(CountWords(QString(), delims), 0);
}

TEST(Words, AnyCharacterOfTheSetSeparates)
{
    const QString text = QStringLiteral("Київ, склад  №2");
    EXPECT_EQ(CountWords(text, QStringLiteral(" ,")), 3);
    EXPECT_EQ(GetWord(3, text, QStringLiteral(" ,")), QStringLiteral("№2"));
}

TEST(Words, IndexOfComparesTrimmedWordsWithCase)
{
    const QString text = QStringLiteral("alpha; beta ;gamma");
    EXPECT_EQ(WordIndexOf(QStringLiteral("beta"), text, QStringLiteral(";")), 2);
    EXPECT_EQ(WordIndexOf(QStringLiteral("Beta"), text, QStringLiteral(";")), -1);
    EXPECT_EQ(WordIndexOf(QStringLiteral("delta"), text, QStringLiteral(";")), -1);
}

struct SplitCase
{
    const char *text;
    const char *delims;
    bool skipEmpty;
    QStringList parts;
};

class SplitByCases : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitByCases, GivesTheParts)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(SplitBy(QString::fromUtf8(c.text), QString::fromUtf8(c.delims), c.skipEmpty), c.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitByCases,
    ::testing::Values(SplitCase{"a;b;", ";", false, {QStringLiteral("a"), QStringLiteral("b"), QString()}},
                      SplitCase{"a;b;", ";", true, {QStringLiteral("a"), QStringLiteral("b")}},
                      SplitCase{"", ";", false, {}}, SplitCase{";", ";", false, {QString(), QString()}},
                      SplitCase{";", ";", true, {}},
                      SplitCase{"a,b;c", ",;", false, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                      SplitCase{"abc", ";", false, {QStringLiteral("abc")}}));

struct FieldCase
{
    int n;
    const char *text;
    const char *field;
};

class GetFieldCases : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(GetFieldCases, GivesTheField)
{
    const FieldCase &c = GetParam();
    EXPECT_EQ(GetField(c.n, QString::fromUtf8(c.text), QStringLiteral(",")), QString::fromUtf8(c.field));
}

INSTANTIATE_TEST_SUITE_P(Table, GetFieldCases,
                         ::testing::Values(FieldCase{2, "a,,b", ""}, FieldCase{3, "a,,b", "b"},
                                           FieldCase{1, "a,,b", "a"}, FieldCase{7, "a,b", "b"},
                                           FieldCase{0, "a,b", "b"}, FieldCase{-1, "a,b", "b"},
                                           FieldCase{1, "", ""}, FieldCase{2, "a,", ""}));

TEST(Fields, EveryDelimiterCountsAField)
{
    EXPECT_EQ(CountFields(QStringLiteral("a,,b"), QStringLiteral(",")), 3);
    EXPECT_EQ(CountFields(QString(), QStringLiteral(",")), 1);
    EXPECT_EQ(CountFields(QStringLiteral("a;b,c"), QStringLiteral(",;")), 3);
}

struct ReplaceCase
{
    const char *text;
    const char *find;
    const char *replace;
    const char *result;
};

class ReplaceAllCases : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAllCases, ReplacesLeftToRight)
{
    const ReplaceCase &c = GetParam();
    EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replace)),
              QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceAllCases,
                         ::testing::Values(ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"abc", "", "x", "abc"},
                                           ReplaceCase{"aXbX", "X", "XX", "aXXbXX"},
                                           ReplaceCase{"ABC", "b", "x", "ABC"},
                                           ReplaceCase{"склад склад", "склад", "бак", "бак бак"}));

TEST(StripChars, RemovesEveryCharacterOfTheSet)
{
    EXPECT_EQ(StripChars(QStringLiteral("a-b_c-"), QStringLiteral("-_")), QStringLiteral("abc"));
    EXPECT_EQ(RemoveChars(QStringLiteral("12 345,00"), QStringLiteral(" ,")), QStringLiteral("1234500"));
    EXPECT_EQ(StripChars(QStringLiteral("ґанок"), QStringLiteral("ґ")), QStringLiteral("анок"));
}

TEST(LineBuilding, WrapAndLabelValueLines)
{
    EXPECT_EQ(WrapCRLF(QStringLiteral("x"), 0), QStringLiteral("x"));
    EXPECT_EQ(WrapCRLF(QStringLiteral("x"), 1), QStringLiteral("x") + crlf);
    EXPECT_EQ(WrapCRLF(QStringLiteral("x"), 2), crlf + QStringLiteral("x"));
    EXPECT_EQ(WrapCRLF(QStringLiteral("x"), 3), crlf + QStringLiteral("x") + crlf);
    EXPECT_EQ(LabelValueLine(QStringLiteral("Phone: "), QStringLiteral("  "), 1), QString());
    EXPECT_EQ(LabelValueLine(QStringLiteral("Phone: "), QStringLiteral("123"), 1), QStringLiteral("Phone: 123") + crlf);
}

TEST(LineBuilding, IndentingLeavesNoBlanksAfterAClosingBreak)
{
    EXPECT_EQ(IndentText(QStringLiteral("a\r\nb"), 2), QStringLiteral("  a\r\n  b"));
    EXPECT_EQ(IndentText(QStringLiteral("a\r\n"), 2), QStringLiteral("  a\r\n"));
    EXPECT_EQ(IndentText(QStringLiteral("a\r\nb"), 0), QStringLiteral("a\r\nb"));
    EXPECT_EQ(IndentLines({QStringLiteral("a"), QStringLiteral("b\r\nc")}, 1),
              QStringLiteral(" a\r\n b\r\n c\r\n"));
    EXPECT_EQ(Spaces(3), QStringLiteral("   "));
    EXPECT_EQ(Spaces(-1), QString());
}

struct PluralCase
{
    int n;
    const char *form;
};

class PluralFormCases : public ::testing::TestWithParam<PluralCase>
{
};

TEST_P(PluralFormCases, PicksTheFormOfTheNumber)
{
    const QString forms = QStringLiteral("f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11");
    EXPECT_EQ(PluralForm(GetParam().n, forms), QString::fromUtf8(GetParam().form));
}

INSTANTIATE_TEST_SUITE_P(Table, PluralFormCases,
                         ::testing::Values(PluralCase{1, "f1"}, PluralCase{21, "f1"}, PluralCase{2, "f2"},
                                           PluralCase{24, "f4"}, PluralCase{5, "f5"}, PluralCase{12, "f11"},
                                           PluralCase{10, "f11"}, PluralCase{20, "f11"}, PluralCase{0, "f11"},
                                           PluralCase{100, "f11"}, PluralCase{111, "f11"}, PluralCase{101, "f1"},
                                           PluralCase{-2, "f2"}));

TEST(PluralForm, RussianHoursReadRight)
{
    const QString hours = QStringLiteral("час,часа,часа,часа,часов,часов,часов,часов,часов,часов,часов");
    EXPECT_EQ(PluralForm(1, hours), QStringLiteral("час"));
    EXPECT_EQ(PluralForm(3, hours), QStringLiteral("часа"));
    EXPECT_EQ(PluralForm(20, hours), QStringLiteral("часов"));
    EXPECT_EQ(PluralForm(113, hours), QStringLiteral("часов"));
}

TEST(PluralForm, ShortListGivesNoWord)
{
    EXPECT_EQ(PluralForm(5, QStringLiteral("hour,hours")), QString());
}

TEST(UpperCaseForSearch, KeepsTheThreeUkrainianLetters)
{
    EXPECT_EQ(UpperCaseForSearch(QStringLiteral("їжак і єнот")), QStringLiteral("їЖАК і єНОТ"));
    EXPECT_EQ(UpperCaseForSearch(QStringLiteral("склад abc")), QStringLiteral("СКЛАД ABC"));
    EXPECT_EQ(UpperCaseForSearch(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    EXPECT_EQ(UpperCaseForSearch(QStringLiteral("ІЇЄ")), QStringLiteral("ІЇЄ"));
}

TEST(HexKey, EmptyKeyGivesPlainHex)
{
    EXPECT_EQ(HexKeyEncode(QString(), QStringLiteral("abc")), QStringLiteral("616263"));
    EXPECT_EQ(HexKeyDecode(QString(), QStringLiteral("6162zz")), QStringLiteral("ab "));
    EXPECT_EQ(HexKeyDecode(QString(), QStringLiteral("616")), QStringLiteral("a"));
}

TEST(HexKey, KeyedTextComesBack)
{
    const QString key = QStringLiteral("k3y");
    const QString text = QStringLiteral("Склад №1, ряд 4");
    const QString encoded = HexKeyEncode(key, text);
    EXPECT_NE(encoded, HexKeyEncode(QString(), text));
    EXPECT_EQ(encoded, encoded.toLower());
    EXPECT_EQ(HexKeyDecode(key, encoded), text);
    EXPECT_EQ(HexKeyEncode(QStringLiteral("A"), QStringLiteral("a")), QStringLiteral("20"));
}

TEST(StreamToHex, ReadsTheWholeStreamFromItsStart)
{
    QByteArray bytes("\x00\xff\x10", 3);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(2);
    EXPECT_EQ(StreamToHex(buffer), QStringLiteral("00FF10"));
}

struct FloatCase
{
    const char *text;
    double defaultValue;
    double result;
};

class StrToFloatCases : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(StrToFloatCases, ReadsTheNumber)
{
    const FloatCase &c = GetParam();
    EXPECT_DOUBLE_EQ(dnStrToFloat(QString::fromUtf8(c.text), c.defaultValue), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, StrToFloatCases,
                         ::testing::Values(FloatCase{"1 234,5 kg", 0, 1234.5}, FloatCase{"abc", 0, 0},
                                           FloatCase{"1.2.3", 0, 1.2}, FloatCase{"-0,5", 0, -0.5},
                                           FloatCase{"price: +12", 0, 12}, FloatCase{"1\u00a0000.25", 0, 1000.25},
                                           FloatCase{"-", 7, 7}, FloatCase{"", 3, 3}, FloatCase{"5.", 0, 5},
                                           FloatCase{"12x34", 0, 12}));

TEST(StrToFloat, NaNDefaultMakesBadInputThrow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(dnStrToFloat(QStringLiteral("12,5"), nan), 12.5);
    try {
        dnStrToFloat(QStringLiteral("abc"), nan);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "dnStrToFloat: crappy input: abc");
    }
    EXPECT_THROW(dnStrToFloat(QStringLiteral("1.2.3"), nan), std::invalid_argument);
    EXPECT_THROW(dnStrToFloat(QStringLiteral("+"), nan), std::invalid_argument);
}

struct VersionTextCase
{
    const char *text;
    std::array<int, 4> parts;
};

class ParseVersionCases : public ::testing::TestWithParam<VersionTextCase>
{
};

TEST_P(ParseVersionCases, GivesFourNumbers)
{
    EXPECT_EQ(ParseVersionString(QString::fromUtf8(GetParam().text)), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseVersionCases,
                         ::testing::Values(VersionTextCase{"2.1.10", {2, 1, 10, 0}},
                                           VersionTextCase{"x.1", {-1, 1, 0, 0}},
                                           VersionTextCase{"1.y.3", {1, 0, 3, 0}},
                                           VersionTextCase{"3.0.0.17 beta", {3, 0, 0, 17}},
                                           VersionTextCase{"2_1-3/4 5", {2, 1, 3, 4}},
                                           VersionTextCase{"2..1", {2, 0, 1, 0}}, VersionTextCase{"", {0, 0, 0, 0}}));

struct VersionOrderCase
{
    const char *v1;
    const char *v2;
    int result;
};

class CompareVersionStringsCases : public ::testing::TestWithParam<VersionOrderCase>
{
};

TEST_P(CompareVersionStringsCases, OrdersByTheFourParts)
{
    const VersionOrderCase &c = GetParam();
    EXPECT_EQ(CompareVersionStrings(QString::fromUtf8(c.v1), QString::fromUtf8(c.v2)), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, CompareVersionStringsCases,
                         ::testing::Values(VersionOrderCase{"2.1.10", "2.1.9", 1},
                                           VersionOrderCase{"2.1", "2.1.0.0", 0},
                                           VersionOrderCase{"x.1", "0.1", -1},
                                           VersionOrderCase{"2.0", "2.0.0.1", -1},
                                           VersionOrderCase{"3.0", "2.99.99.99", 1}));

} // namespace
