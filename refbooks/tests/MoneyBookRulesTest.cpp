// The rules of the currency and bank books: a rate typed and its inverse, the
// captions around the rate edits, and how the bank code is labelled.

#include "common/CountryRules.h"
#include "refbooks/MoneyBookRules.h"

#include <gtest/gtest.h>

namespace {

// Checks the rate, caption and bank code functions directly, without a server or a form. Rates and
// bank codes run from tables of cases, while number format and captions have tests of their own.
// In a RateCase an empty optional means that the typed text must give no value at all, which is
// distinct from giving zero.
struct RateCase
{
    const char *typed;
    std::optional<double> rate;
    std::optional<const char *> inverse;
};

class RateTyped : public testing::TestWithParam<RateCase>
{
};

TEST_P(RateTyped, IsReadAndGivesItsInverseOrLeavesTheOtherEditAlone)
{
    const RateCase &c = GetParam();
    const std::optional<double> rate = parseRate(QString::fromUtf8(c.typed));
    // Stops the test on a mismatch, so that the expected optional is not dereferenced below when
    // it is empty.
    ASSERT_EQ(rate.has_value(), c.rate.has_value());
    if (rate) {
        EXPECT_DOUBLE_EQ(*rate, *c.rate);
    }
    const std::optional<QString> inverse = inverseRateText(QString::fromUtf8(c.typed));
    ASSERT_EQ(inverse.has_value(), c.inverse.has_value());
    if (inverse) {
        EXPECT_EQ(*inverse, QString::fromUtf8(*c.inverse));
    }
}

// Typing 40 gives 1/40 = 0.025, written with eight decimals as 0.02500000. A decimal comma and
// surrounding spaces are accepted. Zero has no inverse and, like a negative number, counts as no
// rate.
INSTANTIATE_TEST_SUITE_P(
    Rates, RateTyped,
    testing::Values(RateCase{"40", 40.0, "0.02500000"}, RateCase{"0.025", 0.025, "40.00000000"},
                    RateCase{"0,5", 0.5, "2.00000000"}, RateCase{" 3 ", 3.0, "0.33333333"},
                    RateCase{"0.00000001", 1e-8, "100000000.00000000"},
                    // No rate: the other edit keeps what it shows.
                    RateCase{"", std::nullopt, std::nullopt}, RateCase{"0", std::nullopt, std::nullopt},
                    RateCase{"0.000", std::nullopt, std::nullopt}, RateCase{"-2", std::nullopt, std::nullopt},
                    RateCase{"abc", std::nullopt, std::nullopt}, RateCase{"1.2.3", std::nullopt, std::nullopt}));

TEST(RateText, KeepsEightDecimalsWhateverTheProgramsLocale)
{
    // Holds the current default, which is shared by the whole process and has to be put back for
    // later tests. German writes a decimal comma, so a rate formatted by the default locale would
    // fail here.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(rateText(41.5), u"41.50000000");
    EXPECT_EQ(rateText(1.0 / 3), u"0.33333333");
    QLocale::setDefault(before);
}

TEST(RateCaptions, NameBothCurrenciesAndShowAMissingShortNameAsBlanks)
{
    EXPECT_EQ(rateCaption(QStringLiteral("USD")), u"1 USD =");
    EXPECT_EQ(rateUnitCaption(QStringLiteral("UAH")), u"UAH");
    EXPECT_EQ(rateCaption(QString()), u"1 ___ =");
    EXPECT_EQ(rateCaption(QStringLiteral("  ")), u"1 ___ =");
    EXPECT_EQ(rateUnitCaption(QString()), u"___");
}

struct BankCodeCase
{
    int accRules;
    const char *key;
    int length;
};

class BankCode : public testing::TestWithParam<BankCodeCase>
{
};

TEST_P(BankCode, IsLabelledAndLimitedByTheAccountingRules)
{
    EXPECT_EQ(bankCodeKey(GetParam().accRules), QLatin1StringView(GetParam().key));
    EXPECT_EQ(bankCodeLength(GetParam().accRules), GetParam().length);
}

// Only the Ukrainian rules shorten the code, to 6; the other four keep 10. Spain expects the same
// key as the general rules.
INSTANTIATE_TEST_SUITE_P(AccountingRules, BankCode,
                         testing::Values(BankCodeCase{arcGeneral, "ABA", 10}, BankCodeCase{arcUSA, "ABA", 10},
                                         BankCodeCase{arcRussia, "BIC", 10}, BankCodeCase{arcUkraine, "MFO", 6},
                                         BankCodeCase{arcSpain, "ABA", 10}));

} // namespace
