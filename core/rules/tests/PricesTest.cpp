// The prices that goods lists compute from price types, number formats, and
// the conversion rules that need no server.

#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/Prices.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/WithClientSession.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One row of the price type table that the fixture loads. pptypeid is a QVariant so that a row can
// carry a null parent, which an int could not tell apart from an id.
struct PriceTypeRow
{
    int ptypeid;
    QVariant pptypeid;
    int extratype;
    double onvalue;
};

// Price types as the server stores them: a discount from a parent keeps code 0.
const QList<PriceTypeRow> storedPriceTypes{
    {1, QVariant(), ptMarkUpOnBasePrice, 25}, // retail: 25 % on the base price
    {2, 1, ptMarkUpOnBasePrice, 10},          // wholesale: 10 % off retail
    {3, 2, ptMarkUpOnParent, 5},              // 5 % over wholesale
    {4, 1, ptDiscountFromParent, 10},         // 10 % off retail, written with code 3
    {5, QVariant(), ptBasePrice, 0},          // the base price itself
    {6, 7, ptMarkUpOnParent, 1},              // 6 and 7 derive from each other
    {7, 6, ptMarkUpOnParent, 1},
    {8, 99, ptMarkUpOnParent, 5}, // a parent that does not exist
};

// Holds the price type table in memory, so the parent chains can be walked without a server. The
// fixtures for percentage prices and for goods rows both build on it, and their expected numbers
// depend on the rows of storedPriceTypes: changing one percentage there moves the results of the
// types derived from it.
class PriceTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_priceTypes.addField(QStringLiteral("ptypeid"), TFieldType::Integer);
        m_priceTypes.addField(QStringLiteral("pptypeid"), TFieldType::Integer);
        m_priceTypes.addField(QStringLiteral("extratype"), TFieldType::Integer);
        m_priceTypes.addField(QStringLiteral("onvalue"), TFieldType::Float);
        // The fields have to be defined before this call, and rows can be appended only after it.
        m_priceTypes.createDataSet();
        for (const PriceTypeRow &row : storedPriceTypes) {
            m_priceTypes.append();
            m_priceTypes.fieldByName(u"ptypeid")->setValue(row.ptypeid);
            m_priceTypes.fieldByName(u"pptypeid")->setValue(row.pptypeid);
            m_priceTypes.fieldByName(u"extratype")->setValue(row.extratype);
            m_priceTypes.fieldByName(u"onvalue")->setValue(row.onvalue);
            m_priceTypes.post();
        }
    }

    TMemoryDataSet m_priceTypes;
};

// One call of CalcPercentPrice: the type, parent and percentage of the price asked for, which need
// not be a stored row, and the base price that the chain starts from. A parent of 0 means that
// there is none.
struct PercentPriceCase
{
    int extraType;
    int parent;
    double percent;
    double basePrice;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const PercentPriceCase &c, std::ostream *os)
{
    *os << "type " << c.extraType << " parent " << c.parent << " percent " << c.percent << " base " << c.basePrice;
}

// Takes WithParamInterface instead of TestWithParam because the test base class already comes in
// through PriceTypes.
class PercentPrices : public PriceTypes, public ::testing::WithParamInterface<PercentPriceCase>
{
};

TEST_P(PercentPrices, FollowTheParentChain)
{
    const PercentPriceCase &c = GetParam();
    // The comparison allows a few units in the last place, since percentages applied along a chain
    // pick up binary rounding. It also needs NoPrice to be an ordinary number, as a NaN would not
    // equal itself.
    EXPECT_DOUBLE_EQ(CalcPercentPrice(m_priceTypes, c.extraType, c.parent, c.percent, c.basePrice), c.expected);
}

// The chain is resolved from its root: parent 3 leads over 2 to 1, so 100 becomes 125, then 112.5,
// then 118.125, and 10 % more gives 129.9375. Code ptMarkUpOnBasePrice is a markup without a
// parent but a discount with one, hence 125 in the first case and 112.5 with parent 1. The NoPrice
// cases are an absent parent, a stored type whose own parent is absent, the loop between 6 and 7,
// which must end instead of running forever, and an unknown type code.
INSTANTIATE_TEST_SUITE_P(Chains, PercentPrices,
                         ::testing::Values(PercentPriceCase{ptMarkUpOnBasePrice, 0, 25, 100, 125},
                                           PercentPriceCase{ptBasePrice, 0, 0, 80, 80},
                                           PercentPriceCase{ptMarkUpOnParent, 1, 10, 100, 137.5},
                                           PercentPriceCase{ptDiscountFromParent, 1, 10, 100, 112.5},
                                           PercentPriceCase{ptMarkUpOnBasePrice, 1, 10, 100, 112.5},
                                           PercentPriceCase{ptMarkUpOnParent, 2, 5, 100, 118.125},
                                           PercentPriceCase{ptMarkUpOnParent, 3, 10, 100, 129.9375},
                                           PercentPriceCase{ptDiscountFromParent, 4, 50, 100, 56.25},
                                           PercentPriceCase{ptMarkUpOnParent, 5, 10, 80, 88},
                                           PercentPriceCase{ptMarkUpOnParent, 99, 5, 100, NoPrice},
                                           PercentPriceCase{ptMarkUpOnParent, 8, 5, 100, NoPrice},
                                           PercentPriceCase{ptMarkUpOnParent, 6, 1, 100, NoPrice},
                                           PercentPriceCase{7, 0, 1, 100, NoPrice}));

TEST_F(PriceTypes, CalcPercentPriceLeavesTheCursorWhereItWas)
{
    // Resolving parent 3 has to visit rows 2 and 1 as well, so the cursor must be put back
    // afterwards for callers that are working on a row.
    m_priceTypes.setRecNo(3);
    EXPECT_DOUBLE_EQ(CalcPercentPrice(m_priceTypes, ptMarkUpOnParent, 3, 10, 100), 129.9375);
    EXPECT_EQ(m_priceTypes.recNo(), 3);
}

TEST(CalcPercentPrice, AnswersNoPriceWhenThePriceTypesCannotBeOpened)
{
    TdnClientDataSet unreachable;
    unreachable.setProviderName(QStringLiteral("pPriceTypes_List"));
    // This type has no parent to look up, yet the answer is still NoPrice: a table that cannot be
    // opened fails the calculation even where its rows would not be needed.
    EXPECT_EQ(CalcPercentPrice(unreachable, ptMarkUpOnBasePrice, 0, 25, 100), NoPrice);
}

// A goods row with its prices text and the fields of price types 3, 4 and 5.
class PriceFields : public WithClientSession<PriceTypes>
{
protected:
    // Sets the profile and the locale afresh for each test, so a test may change them without
    // affecting the next one of this fixture. The US locale fixes the separators that the expected
    // texts contain.
    void SetUp() override
    {
        PriceTypes::SetUp();
        m_goods.addField(QStringLiteral("prices"), TFieldType::String, 255);
        m_goods.addField(QStringLiteral("avgprice"), TFieldType::Float);
        // A goods row shows a price type through a pair of text fields named after its id, PT for
        // the price and CurrPT for its currency. Other ids, such as 9, have no field here and
        // count as failures.
        for (const char *id : {"3", "4", "5"}) {
            m_goods.addField(QStringLiteral("PT") + QLatin1String(id), TFieldType::String, 24);
            m_goods.addField(QStringLiteral("CurrPT") + QLatin1String(id), TFieldType::String, 24);
        }
        m_goods.createDataSet();
        Profile().ShowPrices = true;
        Profile().BaseCurrShortName = QStringLiteral("UAH");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    // Appends and posts a new goods row, then computes its price fields. The new row stays
    // current, so field() reads the results of the latest call. The default average price of 100
    // lets percentages be read straight off the result.
    bool calc(const QString &prices, double avgPrice = 100)
    {
        m_goods.append();
        m_goods.fieldByName(u"prices")->setAsString(prices);
        m_goods.fieldByName(u"avgprice")->setAsFloat(avgPrice);
        m_goods.post();
        return CalcPriceFields(m_goods, m_priceTypes);
    }
    QString field(const QString &name) const { return m_goods.fieldByName(name)->asString(); }

    TMemoryDataSet m_goods;
    // Initialised when the fixture is constructed, before SetUp replaces the default locale, so it
    // holds the locale to restore.
    const QLocale m_savedLocale;
};

TEST_F(PriceFields, FixedPricesShowTheirForeignCurrency)
{
    // The text is a list of triples of id, number and currency. With a currency the number is a
    // fixed price; with an empty one it is a percentage on the average price, so 20 on 100 gives
    // 120.00. The last semicolon matters, since it supplies the empty third part.
    EXPECT_TRUE(calc(QStringLiteral("3;12.5;USD;4;20;")));
    EXPECT_EQ(field(QStringLiteral("PT3")), "12.50 USD");
    EXPECT_EQ(field(QStringLiteral("CurrPT3")), "USD");
    EXPECT_EQ(field(QStringLiteral("PT4")), "120.00") << "the average price plus 20 %";
    EXPECT_EQ(field(QStringLiteral("CurrPT4")), "");
    EXPECT_EQ(m_goods.state(), TDataSetState::Browse);
}

TEST_F(PriceFields, ThePriceInTheBaseCurrencyNamesNoCurrency)
{
    // Lower case on purpose: the base currency is matched without regard to case. The price text
    // then drops the currency name, while CurrPT3 still holds it as written.
    Profile().BaseCurrShortName = QStringLiteral("usd");
    EXPECT_TRUE(calc(QStringLiteral("3;1234567.891;USD")));
    EXPECT_EQ(field(QStringLiteral("PT3")), "1,234,567.89");
    EXPECT_EQ(field(QStringLiteral("CurrPT3")), "USD");
}

TEST_F(PriceFields, ComputedPricesNeedTheRightToSeePrices)
{
    Profile().ShowPrices = false;
    // The fixed price is still filled in; the percentage price stays empty and makes the whole
    // call return false.
    EXPECT_FALSE(calc(QStringLiteral("3;12.5;USD;4;20;")));
    EXPECT_EQ(field(QStringLiteral("PT3")), "12.50 USD");
    EXPECT_EQ(field(QStringLiteral("PT4")), "");
}

TEST_F(PriceFields, DerivedPricesFollowThePriceTypes)
{
    // A third part of the form PPTYPE:type/parent derives the price from the parent's, and blanks
    // around the parts are ignored. For type 4 the parent 2 costs 112.50, and 112.50 * (1 -
    // 0.12345) = 98.611875, shown as 98.61.
    EXPECT_TRUE(calc(QStringLiteral(" 5 ; 10 ; PPTYPE:3/1 ; 4;12.345;PPTYPE:0/2")));
    EXPECT_EQ(field(QStringLiteral("PT5")), "112.50") << "10 % off retail (125)";
    EXPECT_EQ(field(QStringLiteral("CurrPT5")), "");
    EXPECT_EQ(field(QStringLiteral("PT4")), "98.61") << "a stored discount code 0 with a parent: 12.345 % off 112.50";
}

TEST_F(PriceFields, AnUnknownParentFailsItsTripleOnly)
{
    // The failed triple comes first, which shows that the later ones are still worked out although
    // the result is false.
    EXPECT_FALSE(calc(QStringLiteral("5;10;PPTYPE:2/99;3;1;EUR")));
    EXPECT_EQ(field(QStringLiteral("PT5")), "");
    EXPECT_EQ(field(QStringLiteral("PT3")), "1.00 EUR");
}

TEST_F(PriceFields, RepeatedIdsKeepTheFirstTriple)
{
    // A repeated id is skipped silently and is no failure, unlike a malformed triple.
    EXPECT_TRUE(calc(QStringLiteral("3;12.5;USD;3;99;EUR")));
    EXPECT_EQ(field(QStringLiteral("PT3")), "12.50 USD");
}

TEST_F(PriceFields, AnEmptyIdEndsTheList)
{
    // The second triple has an empty id, so reading stops there: the triple for 4 is not reached,
    // and the call still succeeds.
    EXPECT_TRUE(calc(QStringLiteral("3;1;USD;;5;EUR;4;20;")));
    EXPECT_EQ(field(QStringLiteral("PT4")), "");
}

TEST_F(PriceFields, NumbersAlwaysUseThePoint)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Input is parsed with a point whatever the locale is, while the output follows the locale.
    // Parsing by locale would let the same stored text mean different prices.
    EXPECT_TRUE(calc(QStringLiteral("3;1234.5;USD")));
    EXPECT_EQ(field(QStringLiteral("PT3")), "1.234,50 USD");
}

TEST_F(PriceFields, RecomputingARowGivesTheSameText)
{
    EXPECT_TRUE(calc(QStringLiteral("3;12.5;USD")));
    // Calls the function directly because calc() would append another row. The second run
    // overwrites the fields from the prices text and must not add to what the first one wrote.
    EXPECT_TRUE(CalcPriceFields(m_goods, m_priceTypes));
    EXPECT_EQ(field(QStringLiteral("PT3")), "12.50 USD");
}

struct MalformedCase
{
    const char *prices;
};

void PrintTo(const MalformedCase &c, std::ostream *os)
{
    *os << '"' << c.prices << '"';
}

class MalformedPrices : public PriceFields, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedPrices, AreReportedAsFailures)
{
    EXPECT_FALSE(calc(QString::fromUtf8(GetParam().prices)));
    EXPECT_EQ(field(QStringLiteral("PT3")), "");
    EXPECT_EQ(field(QStringLiteral("PT5")), "");
}

// In order: no text, a triple without its third part, a number that is not one, a derivation
// without a parent, one with a non-numeric type, an id without fields in the goods row, and a
// decimal comma.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedPrices,
                         ::testing::Values(MalformedCase{""}, MalformedCase{"3;12.5"}, MalformedCase{"3;abc;USD"},
                                           MalformedCase{"5;10;PPTYPE:3"}, MalformedCase{"5;10;PPTYPE:x/1"},
                                           MalformedCase{"9;1;USD"}, MalformedCase{"3;1,5;USD"}));

TEST_F(PriceFields, AMissingPricesFieldIsAFailure)
{
    TMemoryDataSet bare;
    bare.addField(QStringLiteral("name"), TFieldType::String, 20);
    bare.createDataSet();
    bare.append();
    bare.post();
    EXPECT_FALSE(CalcPriceFields(bare, m_priceTypes));
    // The row must not be left in edit mode when the call fails.
    EXPECT_EQ(bare.state(), TDataSetState::Browse);
}

struct FormatCase
{
    const char *format;
    double value;
    const char *text;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.format << " " << c.value;
}

class NumberFormats : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    const QLocale m_savedLocale;
};

// In the format a 0 is a decimal that is always shown, a # one that is dropped when it is a
// trailing zero, and a leading comma turns on digit grouping.
TEST_P(NumberFormats, ShowRequiredAndOptionalDecimals)
{
    EXPECT_EQ(formatNumber(GetParam().value, QString::fromUtf8(GetParam().format)), GetParam().text);
}

// Halves round away from zero as the decimal text reads: 1.005 gives 1.01 although the nearest
// double lies slightly below it, and -1234.005 gives -1,234.01. A value that rounds to zero loses
// its minus sign, so -0.001 shows as 0.00.
INSTANTIATE_TEST_SUITE_P(Table, NumberFormats,
                         ::testing::Values(FormatCase{",0.00", 1234.5, "1,234.50"},
                                           FormatCase{",0.##", 1234.5, "1,234.5"}, FormatCase{",0.##", 1234, "1,234"},
                                           FormatCase{",0.00####", 1.23456789, "1.234568"},
                                           FormatCase{",0.00####", 2, "2.00"}, FormatCase{",0.####", 0.00005, "0.0001"},
                                           FormatCase{",0.####", 12.3, "12.3"}, FormatCase{"0.00", 1234.5, "1234.50"},
                                           FormatCase{",0.00", -0.001, "0.00"}, FormatCase{",0.00", 1.005, "1.01"},
                                           FormatCase{",0.00", -1234.005, "-1,234.01"},
                                           FormatCase{",0", 1234.5, "1,235"}));

TEST(NumberFormat, FollowsTheCurrentLocale)
{
    // A default-constructed QLocale copies the current default, so this has to come before
    // setDefault. The EXPECT macros do not leave the test on failure, so the restoring line at the
    // end is still reached.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatNumber(1234.5, QStringLiteral(",0.00")), "1.234,50");
    EXPECT_EQ(formatNumber(0.5, QStringLiteral(",0.##")), "0,5");
    QLocale::setDefault(saved);
}

TEST(CurrToCurr, TheSameCurrencyNeedsNoServer)
{
    TdnSocketConnection unconnected;
    // Equal currencies must be answered with 1 before the connection is used, as this one has no
    // server behind it.
    EXPECT_EQ(CurrToCurr(unconnected, 7, 7, QDate(2024, 3, 5)), 1);
}

TEST(CurrToCurr, AMissingRateIsReportedNotDividedBy)
{
    // The last two arguments hand over a currency and its already known rate. In the first call 8
    // is known and 7 would have to be read; in the others the rate handed over for 7 is itself
    // unusable.
    TdnSocketConnection unconnected;
    EXPECT_EQ(CurrToCurr(unconnected, 7, 8, QDate(2024, 3, 5), 8, 10), NoRate)
        << "the other rate cannot be read without a server";
    EXPECT_EQ(CurrToCurr(unconnected, 7, 8, QDate(2024, 3, 5), 7, 0), NoRate) << "a rate of 0 is no rate";
    EXPECT_EQ(CurrToCurr(unconnected, 7, 8, QDate(2024, 3, 5), 7, NoRate), NoRate);
}

} // namespace
