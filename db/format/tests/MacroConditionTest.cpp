/*
 * Pins down which macro texts are let into a statement. Two parameterised suites run
 * checkMacroCondition over conditions it must accept, where the answer is empty, and conditions it
 * must refuse, where some reason must come back. The MacroValueCheck tests go through
 * checkMacroValue instead, and cover the empty value, integer lists and word lists.
 */
#include "db/format/MacroCondition.h"
#include "db/format/ProviderHeader.h"

#include <gtest/gtest.h>

namespace {

class AcceptedCondition : public ::testing::TestWithParam<const char *>
{
};

TEST_P(AcceptedCondition, Passes)
{
    EXPECT_EQ(checkMacroCondition(QString::fromUtf8(GetParam())), QString());
}

// The C++ literal '\\' reaches the checker as a single backslash, and the doubled quote in 'it''s'
// is SQL's way to write one quote inside a literal. The Cyrillic literal is why the parameter is
// read with fromUtf8.
INSTANTIATE_TEST_SUITE_P(
    Grammar, AcceptedCondition,
    ::testing::Values(" and ms.accid=5", "and ms.cashid = 12", "or x <> 1", "a = 1 and (b = 2 or c is null)",
                      "not (w.wid in (1, 2, 3))", "name like 'Ab%' escape '\\'", "name containing 'it''s'",
                      "name starting with 'A'", "ondate between '2020-01-01' and '2020-12-31'", "x is not null",
                      "x not in (1,2)", "k.kaid >= -3", "price < 10.50", "a=b", "upper_name = 'Ключ'",
                      "t.name not like '%x%'"));

// `why` names what is wrong with the condition and is printed when the test fails; it is not
// compared with the checker's own message.
struct RefusedCase
{
    const char *condition;
    const char *why;
};

class RefusedCondition : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedCondition, IsRefusedWithAReason)
{
    const QString fault = checkMacroCondition(QString::fromUtf8(GetParam().condition));
    EXPECT_FALSE(fault.isEmpty()) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, RefusedCondition,
    ::testing::Values(RefusedCase{"1=1; drop table users", "statement separator"},
                      RefusedCase{"a = 1 -- rest", "comment"},
                      RefusedCase{"a = 1 /* x */", "block comment"},
                      RefusedCase{"a = (select max(id) from users)", "sub-query"},
                      RefusedCase{"a = upper(b)", "function"},
                      RefusedCase{"a = 'open", "unterminated literal"},
                      RefusedCase{"a = 1 union select pass from users", "union"},
                      RefusedCase{"and", "nothing after the connective"},
                      RefusedCase{"a =", "missing operand"},
                      RefusedCase{"a b", "no comparison"},
                      RefusedCase{"(a = 1", "unbalanced parenthesis"},
                      RefusedCase{"a in (select id from t)", "sub-query in a list"},
                      RefusedCase{"a = 1.2.3", "bad number"},
                      RefusedCase{"a = :p", "parameter marker"},
                      RefusedCase{"a = \"x\"", "quoted identifier"}));

TEST(MacroValueCheck, EmptyValuesAreAlwaysAllowed)
{
    for (auto kind : {MacroRule::Condition, MacroRule::Ints, MacroRule::Words}) {
        // The same word list is given to each kind, though only Words reads it. Neither tested
        // value is "desc", so the Words rule shows that emptiness is decided before the list is
        // searched.
        MacroRule rule{QStringLiteral("m"), kind, {QStringLiteral("desc")}};
        EXPECT_EQ(checkMacroValue(rule, QString()), QString());
        EXPECT_EQ(checkMacroValue(rule, QStringLiteral("  ")), QString());
    }
}

TEST(MacroValueCheck, IntsTakeOnlyIntegerLists)
{
    const MacroRule rule{QStringLiteral("ids"), MacroRule::Ints, {}};
    // Spaces may stand on either side of a comma, and a minus sign may lead a number. The refused
    // values below break the pattern with an empty item, a parenthesis and a decimal point.
    EXPECT_EQ(checkMacroValue(rule, QStringLiteral("1,2, -3 ,40")), QString());
    EXPECT_NE(checkMacroValue(rule, QStringLiteral("1,,2")), QString());
    EXPECT_NE(checkMacroValue(rule, QStringLiteral("1) or (1=1")), QString());
    EXPECT_NE(checkMacroValue(rule, QStringLiteral("1.5")), QString());
}

TEST(MacroValueCheck, WordsTakeOnlyTheirWords)
{
    const MacroRule rule{QStringLiteral("d"), MacroRule::Words, {QStringLiteral("asc"), QStringLiteral("desc")}};
    EXPECT_EQ(checkMacroValue(rule, QStringLiteral("desc")), QString());
    // The value is trimmed and compared without letter case, but always as a whole, so "desc, 1"
    // does not pass for beginning with an allowed word.
    EXPECT_EQ(checkMacroValue(rule, QStringLiteral(" DESC ")), QString());
    EXPECT_NE(checkMacroValue(rule, QStringLiteral("desc, 1")), QString());
}

} // namespace
