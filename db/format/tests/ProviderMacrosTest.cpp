/*
 * Checks the finding and replacing of macro references, with '%' as the macro character
 * throughout. The MacroScan table pairs SQL texts with the names expected from scanMacroNames,
 * repeats included and in order; the MacroSubstitution tests build a parameter list with the
 * macros() helper and compare the complete text that substituteMacros returns.
 */
#include "db/format/ProviderMacros.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase
{
    const char *sql;
    QStringList names;
};

class MacroScan : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(MacroScan, FindsEveryReferenceOnceAndWhole)
{
    EXPECT_EQ(scanMacroNames(QString::fromUtf8(GetParam().sql), u'%'), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MacroScan,
    ::testing::Values(
        ScanCase{"select * from t where a = 1 %m", {"m"}},
        ScanCase{"select * from t where %m and %m", {"m", "m"}},
        ScanCase{"select %w from t %m order by x %d", {"w", "m", "d"}},
        // a name ends at anything that is not a letter, digit or underscore
        ScanCase{"where x=1 %m)", {"m"}},
        ScanCase{"where (%m,%n;%o=1", {"m", "n", "o"}},
        ScanCase{"where %m\t%n\r\n%o", {"m", "n", "o"}},
        ScanCase{"where %abc_1x", {"abc_1x"}},
        // a lone percent sign is no macro
        ScanCase{"select 5 % 2 from t", {}},
        // literals and comments are not scanned
        ScanCase{"where name like '%m%' %n", {"n"}},
        ScanCase{"-- uses %m\nselect 1 from t %k", {"k"}},
        ScanCase{"/* %m */ select \"%q\" from t", {}},
        ScanCase{"%m", {"m"}},
        ScanCase{"", {}}));

// Builds the parameters in the order given, which matters where a name occurs twice. An invalid
// QVariant stands for a macro without a value.
TParams macros(std::initializer_list<std::pair<QString, QVariant>> items)
{
    TParams params;
    for (const auto &[name, value] : items)
        params.createParam(TFieldType::String, name).setValue(value);
    return params;
}

TEST(MacroSubstitution, ReplacesEveryOccurrenceWithTheFirstItemsValue)
{
    const TParams values = macros({{"m", " and a = 1"}, {"m", " and b = 2"}});
    // Both references take " and a = 1". Its leading space joins the one already before %m, hence
    // the two spaces in the expected text.
    EXPECT_EQ(substituteMacros(u"select * from t where 1=1 %m union select * from u where 1=1 %m", u'%', values),
              "select * from t where 1=1  and a = 1 union select * from u where 1=1  and a = 1");
}

// The name is read to its end before it is looked up, so the order of the items does not matter
// here.
TEST(MacroSubstitution, AMacroNamedLikeTheBeginningOfAnotherLeavesItAlone)
{
    // "%m" must not eat the front of "%mm".
    const TParams values = macros({{"m", "X"}, {"mm", "Y"}});
    EXPECT_EQ(substituteMacros(u"%m %mm %m", u'%', values), "X Y X");
}

TEST(MacroSubstitution, MissingAndValuelessMacrosBecomeEmpty)
{
    TParams values = macros({{"m", QVariant()}});
    // "m" exists without a value and "n" is not in the list; both references vanish, and the text
    // around them is kept.
    EXPECT_EQ(substituteMacros(u"a%m b%n c", u'%', values), "a b c");
}

// The value goes straight to the result while scanning goes on in the original text, so the "%n"
// that came from "m" stays as it is, even though "n" has a value.
TEST(MacroSubstitution, InsertedTextIsNotScannedAgain)
{
    const TParams values = macros({{"m", "%n"}, {"n", "boom"}});
    EXPECT_EQ(substituteMacros(u"x %m", u'%', values), "x %n");
}

TEST(MacroSubstitution, LiteralsKeepTheirPercentSigns)
{
    const TParams values = macros({{"m", "and 1=1"}});
    // The quoted %m is copied unchanged; only the one outside the literal is replaced.
    EXPECT_EQ(substituteMacros(u"where a like '%m' %m", u'%', values), "where a like '%m' and 1=1");
}

} // namespace
