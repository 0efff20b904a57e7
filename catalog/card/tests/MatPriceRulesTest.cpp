// The goods card's price table: the rule in force per price type merged from
// the price type, the item's group and the item itself, and the price types
// that would be computed from themselves.

#include "catalog/card/MatPriceRules.h"

#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Ids of the three rows that SetUp loads. The tests also use 9 and -1, which must stay without a
// row in the price table.
constexpr int Retail = 1;
constexpr int Wholesale = 2;
constexpr int Dealer = 3;

// A price type as pPriceTypes_List answers it.
struct PriceTypeRow
{
    int ptypeid;
    const char *name;
    double onvalue;
    int extratype;
    // Left empty, the field is never assigned in the data set; only Dealer names a base here.
    std::optional<int> pptypeid;
};

// A rule as pMatPrices_Get(FromGroup) answers it; dis and withnds only for the item's own.
struct RuleRow
{
    int ptypeid;
    double onvalue;
    int extratype;
    std::optional<int> pptypeid;
    // Three states matter: 1 switches the item's rule off, 0 leaves it on, and an empty value
    // leaves the field unassigned, which must also count as on.
    std::optional<int> dis;
    int withnds = 0;
};

// Defines the fields and opens the data set before filling it, so `types` has to be a fresh one.
// The returned reference is the caller's own object.
TMemoryDataSet &priceTypes(TMemoryDataSet &types, std::initializer_list<PriceTypeRow> rows)
{
    types.addField(QStringLiteral("ptypeid"), TFieldType::Integer);
    types.addField(QStringLiteral("name"), TFieldType::String, 64);
    types.addField(QStringLiteral("onvalue"), TFieldType::Float);
    types.addField(QStringLiteral("extratype"), TFieldType::Integer);
    types.addField(QStringLiteral("pptypeid"), TFieldType::Integer);
    types.createDataSet();
    for (const PriceTypeRow &row : rows) {
        types.append();
        types.fieldByName(u"ptypeid")->setAsInteger(row.ptypeid);
        types.fieldByName(u"name")->setAsString(QString::fromLatin1(row.name));
        types.fieldByName(u"onvalue")->setAsFloat(row.onvalue);
        types.fieldByName(u"extratype")->setAsInteger(row.extratype);
        if (row.pptypeid)
            types.fieldByName(u"pptypeid")->setAsInteger(*row.pptypeid);
        types.post();
    }
    return types;
}

// Builds either a group's or an item's rule set from the same fields, so one helper feeds both
// ApplyGroupRules and ApplyOwnRules. `table` must be new, as its fields are added here.
TMemoryDataSet &rules(TMemoryDataSet &table, const std::vector<RuleRow> &rows)
{
    for (const char *name : {"ptypeid", "currid", "extratype", "pptypeid", "dis", "withnds"})
        table.addField(QString::fromLatin1(name), TFieldType::Integer);
    table.addField(QStringLiteral("onvalue"), TFieldType::Float);
    table.addField(QStringLiteral("shortname"), TFieldType::String, 24);
    table.createDataSet();
    for (const RuleRow &row : rows) {
        table.append();
        table.fieldByName(u"ptypeid")->setAsInteger(row.ptypeid);
        table.fieldByName(u"onvalue")->setAsFloat(row.onvalue);
        table.fieldByName(u"extratype")->setAsInteger(row.extratype);
        if (row.pptypeid)
            table.fieldByName(u"pptypeid")->setAsInteger(*row.pptypeid);
        if (row.dis)
            table.fieldByName(u"dis")->setAsInteger(*row.dis);
        table.fieldByName(u"withnds")->setAsInteger(row.withnds);
        // Only a fixed price carries a currency, which is how EUR gets into CurrName in the group
        // test.
        if (row.extratype == petFixed) {
            table.fieldByName(u"currid")->setAsInteger(7);
            table.fieldByName(u"shortname")->setAsString(QStringLiteral("EUR"));
        }
        table.post();
    }
    return table;
}

// The row of `ptypeid` as "OnValue|ExtraType|pptypeid|Def|Src|en|CurrName".
QString rowOf(TMemoryDataSet &table, int ptypeid)
{
    // A successful locate moves the table's cursor to the row, and the values are then read from
    // there. An absent id gives a text that can't match any expected row.
    if (!table.locate(QStringLiteral("PTypeID"), {ptypeid}))
        return QStringLiteral("missing");
    QStringList values;
    for (const char *name : {"OnValue", "ExtraType", "pptypeid", "Def", "Src", "en", "CurrName"})
        values.append(table.fieldByName(QString::fromLatin1(name))->asString());
    return values.join(u'|');
}

// GoogleTest builds a new fixture for each test, so rules applied in one test don't reach the
// next.
class PriceTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MatPriceRules::CreateTable(table);
        // Dealer is computed over Wholesale, while Retail and Wholesale have no base. This one
        // link is what the cycle cases close or extend.
        priceTypes(types, {{Retail, "Retail", 30, 0, {}}, {Wholesale, "Wholesale", 10, 0, {}},
                           {Dealer, "Dealer", 5, 2, Wholesale}});
        // Filling leaves the cursor on the last appended row, so the loop has to rewind first.
        // Each pass hands over the data set positioned on one price type.
        for (types.first(); !types.eof(); types.next())
            MatPriceRules::AppendPriceType(table, types);
    }

    TMemoryDataSet types;
    TMemoryDataSet table;
};

TEST_F(PriceTable, EachPriceTypeStartsWithItsOwnRuleNotSetOnTheItem)
{
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(rowOf(table, Retail), QStringLiteral("30|0|0|1|0|1|"));
    EXPECT_EQ(rowOf(table, Dealer), QStringLiteral("5|2|2|1|0|1|")) << "a mark-up over another type keeps its base";
}

TEST_F(PriceTable, TheGroupsRuleWinsOverTheTypesAndTheItemsOwnOverBoth)
{
    TMemoryDataSet fromGroup;
    TMemoryDataSet own;
    // Retail and Wholesale get a group rule, Dealer gets none, and 9 has no row to land on.
    rules(fromGroup, {{Retail, 25, 0, {}, {}}, {Wholesale, 12.5, petFixed, {}, {}}, {9, 1, 0, {}, {}}});
    rules(own, {{Wholesale, 8, petPercent, Retail, 0}, {Dealer, 0, petPercent, {}, 1}});
    MatPriceRules::ApplyGroupRules(table, fromGroup);
    EXPECT_EQ(rowOf(table, Retail), QStringLiteral("25|0|0|1|1|1|")) << "the group's rule, still not the item's";
    EXPECT_EQ(rowOf(table, Wholesale), QStringLiteral("12.5|1|0|1|1|1|EUR"));
    EXPECT_EQ(table.recordCount(), 3) << "a rule of a price type the table lacks adds no row";

    // Must follow the group's rules, since the item's rule replaces what they left. Wholesale goes
    // from 12.5 fixed in EUR to 8 with base 1: Src turns from 1 to 2, Def from 1 to 0, and the
    // currency name is cleared.
    MatPriceRules::ApplyOwnRules(table, own);
    EXPECT_EQ(rowOf(table, Retail), QStringLiteral("25|0|0|1|1|1|")) << "no own rule: the group's stays";
    EXPECT_EQ(rowOf(table, Wholesale), QStringLiteral("8|0|1|0|2|1|")) << "a discount from Retail, set on the item";
    EXPECT_EQ(rowOf(table, Dealer), QStringLiteral("0|0|0|0|2|0|")) << "switched off on the item";
}

TEST_F(PriceTable, AnOwnRuleWithoutADisValueApplies)
{
    TMemoryDataSet own;
    rules(own, {{Retail, 40, 0, {}, std::nullopt}});
    MatPriceRules::ApplyOwnRules(table, own);
    EXPECT_EQ(rowOf(table, Retail), QStringLiteral("40|0|0|0|2|1|"));
}

TEST_F(PriceTable, ARuleSetOnTheItemFromAnUnchosenPriceTypeIsFound)
{
    TMemoryDataSet own;
    rules(own, {{Wholesale, 5, petPercent, -1, 0}});
    // Checked before the own rule goes in: Dealer's base 2 has a row, and the base 0 of Retail and
    // Wholesale doesn't count as missing. Afterwards Wholesale's base of -1 does.
    EXPECT_EQ(MatPriceRules::FindMissingBase(table), QString()) << "the price types' own rules name their bases";
    MatPriceRules::ApplyOwnRules(table, own);
    EXPECT_EQ(MatPriceRules::FindMissingBase(table), QStringLiteral("Wholesale"));
    EXPECT_EQ(MatPriceRules::FindCycle(table), QString()) << "no base is no circle";
}

// Own rules put on the table, then the name FindCycle reports.
struct CycleCase
{
    const char *what;
    std::vector<RuleRow> own;
    // Name of the price type to be reported, or empty when every chain ends.
    const char *expected;
};

class PriceCycles : public PriceTable, public ::testing::WithParamInterface<CycleCase>
{};

// The fixture's rows are already in place when the own rules are applied, so a chain can run
// through both kinds of rule.
TEST_P(PriceCycles, OnlyARuleSetOnTheItemThatLeadsBackToItselfStopsTheSave)
{
    TMemoryDataSet own;
    rules(own, GetParam().own);
    MatPriceRules::ApplyOwnRules(table, own);
    EXPECT_EQ(MatPriceRules::FindCycle(table), QString::fromUtf8(GetParam().expected)) << GetParam().what;
}

// In the fourth case Wholesale leads to Dealer and Dealer's unchanged rule leads back; the name
// reported is Wholesale, whose rule was set on the item. In the fifth, Retail goes to Dealer, then
// Wholesale, and stops at base 0. Tests are named by index because GoogleTest allows only letters,
// digits and underscores there, and the descriptions hold spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceCycles,
    ::testing::Values(
        CycleCase{"the price types' own chain", {}, ""},
        CycleCase{"a type over itself", {{Retail, 5, petOverPriceType, Retail, 0}}, "Retail"},
        CycleCase{"a discount from itself", {{Wholesale, 5, petPercent, Wholesale, 0}}, "Wholesale"},
        CycleCase{"through the type's own rule: Wholesale over Dealer, Dealer over Wholesale",
                  {{Wholesale, 5, petOverPriceType, Dealer, 0}}, "Wholesale"},
        CycleCase{"a chain that ends at the base price", {{Retail, 5, petOverPriceType, Dealer, 0}}, ""},
        CycleCase{"a fixed price keeps no base", {{Wholesale, 5, petFixed, {}, 0}, {Retail, 3, petOverPriceType, Dealer, 0}},
                  ""}),
    [](const ::testing::TestParamInfo<CycleCase> &info) { return "Case" + std::to_string(info.index); });

} // namespace
