/*
 * Checks the country table, the selection of a country by ID or code, the accounting rules and
 * their override, the language index and the flag pictures. Each test builds its own
 * TCountryRules, so no selection or override passes from one to another. The parameterized tests
 * run one body over a list of expected values. The flag tests read a staged bundle, a path that
 * does not exist, and a small bundle made on the spot with the rcc tool.
 */
#include "common/CountryRules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString stagedBundle()
{
    // The stage directory comes from the environment when the test runs, not from the build.
    return QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/CountryFlags.rcc"));
}

TCountryInfo itemWithId(const TCountryRules &rules, int id)
{
    // getItems takes a position in the list, which is not the ID: Afghanistan is at position 0 and
    // has ID 6. Hence the search.
    for (int i = 0; i < rules.GetCount(); ++i) {
        if (rules.getItems(i).ID == id)
            return rules.getItems(i);
    }
    return {};
}

struct CountryCase
{
    int id;
    const char *alpha2;
    const char *alpha3;
    const char *name;
    int langIndex;
    AccRulesCode defAccRules;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CountryCase. It makes a failing case show its country code.
void PrintTo(const CountryCase &c, std::ostream *os)
{
    *os << c.alpha2;
}

class CountryById : public ::testing::TestWithParam<CountryCase>
{
};

TEST_P(CountryById, HasItsCodesNameLanguageAndRules)
{
    const CountryCase &c = GetParam();
    TCountryRules rules{QString()};
    // An assertion that ends the test, since the checks below would otherwise describe no selected
    // country.
    ASSERT_TRUE(rules.SelectByID(c.id));
    EXPECT_EQ(rules.GetCountryID(), c.id);
    EXPECT_EQ(rules.GetAlpha3(), QString::fromLatin1(c.alpha3));
    EXPECT_EQ(rules.GetCountryName(), QString::fromLatin1(c.name));
    EXPECT_EQ(rules.GetDefLangIndex(), c.langIndex);
    EXPECT_EQ(rules.GetDefAccRules(), c.defAccRules);
    // Without an override the rules in force are the country's default ones.
    EXPECT_EQ(rules.GetAccRules(), c.defAccRules);

    // A fresh object, so that the ID found can come just from the code and not from the selection
    // above.
    TCountryRules byCode{QString()};
    ASSERT_TRUE(byCode.SelectByCode(QString::fromLatin1(c.alpha2)));
    EXPECT_EQ(byCode.GetCountryID(), c.id);
}

// The rows include the lowest and the highest ID, 0 and 242, names with an apostrophe, a comma or
// brackets, and several countries that share the rules of another, such as UM and VI with arcUSA.
INSTANTIATE_TEST_SUITE_P(Cases, CountryById,
                         ::testing::Values(CountryCase{0, "US", "USA", "United States", 0, arcUSA},
                                           CountryCase{1, "RU", "RUS", "Russia", 1, arcRussia},
                                           CountryCase{2, "UA", "UKR", "Ukraine", 1, arcUkraine},
                                           CountryCase{3, "ES", "ESP", "Spain", 0, arcSpain},
                                           CountryCase{33, "BR", "BRA", "Brazil", 3, arcGeneral},
                                           CountryCase{123, "KZ", "KAZ", "Kazakhstan", 1, arcGeneral},
                                           CountryCase{226, "UM", "UMI", "U.S. Minor Outlying Isl", 0, arcUSA},
                                           CountryCase{233, "VI", "VIR", "Virgin Islands, U.S.", 0, arcUSA},
                                           CountryCase{205, "SU", "SUN", "USSR", 1, arcGeneral},
                                           CountryCase{46, "CI", "CIV", "Cote d'Ivoire", 0, arcGeneral},
                                           CountryCase{119, "KP", "PRK", "Korea, Democr People's Rep", 0, arcGeneral},
                                           CountryCase{53, "CS", "SCG", "Serbia(SCG)", 0, arcGeneral},
                                           CountryCase{6, "AF", "AFG", "Afghanistan", 0, arcGeneral},
                                           CountryCase{242, "ZW", "ZWE", "Zimbabwe", 0, arcGeneral}));

TEST(CountryRules, TableHoldsEveryIdAndCodeOnceInPickerOrder)
{
    const TCountryRules rules{QString()};
    // The loop and the fixed positions below rely on this count, so a mismatch ends the test.
    ASSERT_EQ(rules.GetCount(), 243);
    QSet<int> ids;
    QSet<QString> alpha2, alpha3;
    for (int i = 0; i < rules.GetCount(); ++i) {
        const TCountryInfo item = rules.getItems(i);
        ids.insert(item.ID);
        alpha2.insert(item.Alpha2);
        alpha3.insert(item.Alpha3);
        // In a fresh table no country has its rules overridden.
        EXPECT_EQ(item.AccRules, item.DefAccRules) << item.Name.toStdString();
        // An apostrophe must stand once, as in "Cote d'Ivoire", and not doubled.
        EXPECT_FALSE(item.Name.contains(QStringLiteral("''"))) << item.Name.toStdString();
    }
    EXPECT_EQ(ids.size(), 243);
    // 243 different IDs between 0 and 242 leave no gap, so the three checks together prove that
    // each ID occurs exactly once.
    EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), 0);
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 242);
    EXPECT_EQ(alpha2.size(), 243);
    EXPECT_EQ(alpha3.size(), 243);
    // The list goes by name and not by ID: ID 0, the United States, is not at the front. The two
    // first places and the last one stand for the order.
    EXPECT_EQ(rules.getItems(0).Name, QStringLiteral("Afghanistan"));
    EXPECT_EQ(rules.getItems(1).Name, QStringLiteral("Aland Islands"));
    EXPECT_EQ(rules.getItems(242).Name, QStringLiteral("Zimbabwe"));
}

struct CodeCase
{
    const char *code;
    bool selects;
    // The country expected to be current afterwards; for a code that selects nothing it is the one
    // chosen before the call.
    int countryId;
};

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << '"' << c.code << '"';
}

class SelectByCode : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(SelectByCode, MatchesExactTwoOrThreeLetterCodes)
{
    TCountryRules rules{QString()};
    // Starts from a country that none of the codes selects, so a failed call that changed the
    // selection would show.
    ASSERT_TRUE(rules.SelectByID(76));
    EXPECT_EQ(rules.SelectByCode(QString::fromLatin1(GetParam().code)), GetParam().selects);
    EXPECT_EQ(rules.GetCountryID(), GetParam().countryId);
}

// Both codes of Ukraine lead to ID 2. The others differ in letter case, are too short or too long,
// are unknown, or are empty, and leave 76 in place.
INSTANTIATE_TEST_SUITE_P(Cases, SelectByCode,
                         ::testing::Values(CodeCase{"UA", true, 2}, CodeCase{"UKR", true, 2}, CodeCase{"ua", false, 76},
                                           CodeCase{"ukr", false, 76}, CodeCase{"U", false, 76},
                                           CodeCase{"UKRA", false, 76}, CodeCase{"XX", false, 76},
                                           CodeCase{"", false, 76}));

TEST(CountryRules, UnknownIdKeepsTheCurrentCountry)
{
    TCountryRules rules{QString()};
    ASSERT_TRUE(rules.SelectByID(2));
    // 243 is one above the highest ID. -1 is the ID reported when no country is selected, and it
    // must not be selectable either.
    EXPECT_FALSE(rules.SelectByID(243));
    EXPECT_FALSE(rules.SelectByID(-1));
    EXPECT_EQ(rules.GetCountryID(), 2);
}

TEST(CountryRules, AccountingRulesCanBeOverriddenAndRestored)
{
    TCountryRules rules{QString()};
    ASSERT_TRUE(rules.SelectByCode(QStringLiteral("RU")));
    EXPECT_EQ(rules.GetAccRules(), arcRussia);
    // The override changes the rules in force and leaves the default readable beside them.
    rules.SetAccRules(arcGeneral);
    EXPECT_EQ(rules.GetAccRules(), arcGeneral);
    EXPECT_EQ(rules.GetDefAccRules(), arcRussia);
    // -1 takes the override away, and GetAccRules answers the default again.
    rules.SetAccRules(-1);
    EXPECT_EQ(rules.GetAccRules(), arcRussia);
    // The item keeps the -1 itself, so code that reads AccRules from an item must be ready for it,
    // while GetAccRules turns it into the default.
    EXPECT_EQ(itemWithId(rules, 1).AccRules, -1);

    // Another country answers with its own rules, not with those last set.
    ASSERT_TRUE(rules.SelectByCode(QStringLiteral("UA")));
    EXPECT_EQ(rules.GetAccRules(), arcUkraine);
}

TEST(CountryRules, WithoutACurrentCountryAccessorsAnswerTheirDefaults)
{
    TCountryRules rules{QString()};
    // With no current country there is nothing to override: the rules stay arcGeneral below and do
    // not become arcSpain.
    rules.SetAccRules(arcSpain);
    EXPECT_EQ(rules.GetCountryID(), -1);
    EXPECT_EQ(rules.GetAlpha3(), QStringLiteral("---"));
    EXPECT_EQ(rules.GetCountryName(), QStringLiteral("*UNDEF*"));
    EXPECT_EQ(rules.GetDefLangIndex(), -1);
    EXPECT_EQ(rules.GetAccRules(), arcGeneral);
    EXPECT_EQ(rules.GetDefAccRules(), arcGeneral);
}

TEST(CountryRules, BadIndexAnswersTheUndefinedEntry)
{
    const TCountryRules rules{QString()};
    // The first position past the end and the one before the start.
    for (const int index : {243, -1}) {
        const TCountryInfo item = rules.getItems(index);
        EXPECT_EQ(item.ID, -1);
        EXPECT_EQ(item.Alpha2, QStringLiteral("--"));
        EXPECT_EQ(item.Alpha3, QStringLiteral("---"));
        // A bad index does not throw; the returned entry carries the message in its name, and its
        // numbers are all -1.
        EXPECT_EQ(item.Name, QStringLiteral("TCountryRules.getItems: index %1 out of bounds").arg(index));
        EXPECT_EQ(item.LangIndex, -1);
        EXPECT_EQ(item.AccRules, -1);
        EXPECT_EQ(item.DefAccRules, -1);
        EXPECT_EQ(item.FlagIndex, -1);
    }
}

TEST(CountryRules, LangIndexIgnoresLetterCase)
{
    // Three letters match in upper, lower or mixed case. An unknown code, an empty one and the
    // two-letter "EN" give -1.
    const std::pair<const char *, int> cases[] = {{"ENG", 0},  {"rus", 1}, {"Ukr", 2}, {"esp", 3},
                                                  {"DEU", -1}, {"", -1},   {"EN", -1}};
    for (const auto &[code, index] : cases)
        EXPECT_EQ(GetLangIndex(QString::fromLatin1(code)), index) << code;
}

TEST(CountryFlags, StagedBundleGivesEveryCountryItsOwnPicture)
{
    const TCountryRules rules(stagedBundle());
    // Picture 0 is the generic one, shared by countries without a flag of their own.
    EXPECT_FALSE(rules.Flag(0).isNull());
    QSet<int> indexes;
    for (int i = 0; i < rules.GetCount(); ++i) {
        const TCountryInfo item = rules.getItems(i);
        // An index of 0 would mean the generic picture, so each country has to be above it.
        EXPECT_GT(item.FlagIndex, 0) << item.Alpha2.toStdString();
        EXPECT_FALSE(rules.Flag(item.FlagIndex).isNull()) << item.Alpha2.toStdString();
        indexes.insert(item.FlagIndex);
    }
    // As many different indexes as countries means that no two share a picture.
    EXPECT_EQ(indexes.size(), rules.GetCount());
    // Different indexes could still hold the same image, so two of the pictures are compared as
    // well.
    EXPECT_NE(rules.Flag(rules.getItems(0).FlagIndex), rules.Flag(rules.getItems(1).FlagIndex));
}

TEST(CountryFlags, MissingBundleLeavesEveryCountryTheEmptyGenericPicture)
{
    const TCountryRules rules(QStringLiteral("/nonexistent/CountryFlags.rcc"));
    // A bundle that cannot be found does not stop the construction; the countries fall back to
    // index 0, and even that picture is null.
    for (int i = 0; i < rules.GetCount(); ++i)
        EXPECT_EQ(rules.getItems(i).FlagIndex, 0);
    EXPECT_TRUE(rules.Flag(0).isNull());
    EXPECT_TRUE(rules.Flag(1).isNull());
    EXPECT_TRUE(rules.Flag(-1).isNull());
}

TEST(CountryFlags, CountryMissingFromTheBundleGetsTheGenericPicture)
{
    // Declared before the rules, so the directory is removed after they are gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // "__" is the name of the generic picture. Red for it and blue for Ukraine let one pixel tell
    // them apart, and PNG keeps the colours exactly.
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("__.png"))));
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("UA.png"))));
    QFile list(dir.filePath(QStringLiteral("flags.qrc")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("<RCC><qresource prefix=\"/\"><file>__.png</file><file>UA.png</file></qresource></RCC>");
    // Closing writes out the buffered list before the other process reads it.
    list.close();
    const QString bundle = dir.filePath(QStringLiteral("flags.rcc"));
    // execute waits for the tool to end. A tool that cannot be started gives a negative result, so
    // it fails here too.
    ASSERT_EQ(QProcess::execute(QStringLiteral(VT_RCC),
                                {QStringLiteral("--binary"), QStringLiteral("--output"), bundle, list.fileName()}),
              0);

    const TCountryRules rules(bundle);
    // Ukraine, ID 2, is the one country in the bundle and gets the first index after the generic
    // picture.
    EXPECT_EQ(itemWithId(rules, 2).FlagIndex, 1);
    EXPECT_EQ(rules.Flag(1).pixelColor(0, 0), QColor(Qt::blue));
    // Position 0 is Afghanistan, which has no picture in this bundle and so falls back to the red
    // one.
    EXPECT_EQ(rules.getItems(0).FlagIndex, 0);
    EXPECT_EQ(rules.Flag(0).pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
