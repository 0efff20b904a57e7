// The selling-price rules kept for the price types, the goods groups and the
// goods (wmat_grprules, wmat_matrules): after every kind of change to what the
// rules are made of, alone or several in one transaction, each kept row is
// what fn_mat_price_rules works out, and exactly the groups and goods with
// rules of their own have one.

#include "TemplateDatabase.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

namespace {

constexpr int Base = 1;
constexpr int Usd = 2;
constexpr int Retail = 1;
constexpr int Wholesale = 2;
constexpr int Dealer = 3;
constexpr int Staff = 4;
constexpr int Tools = 100;
constexpr int Paint = 200;
constexpr int Spare = 300;

enum Item { Hammer = 1, Pliers = 2, Brush = 3, Enamel = 4, Glue = 5 };

// Rules by the key of their group or goods item.
using Rules = std::map<int, std::string>;

// The rows of both tables, or what they must be.
struct RuleRows
{
    Rules groups;
    Rules goods;
    bool operator==(const RuleRows &) const = default;
};

void PrintTo(const RuleRows &rules, std::ostream *out)
{
    *out << "groups " << ::testing::PrintToString(rules.groups) << ", goods "
         << ::testing::PrintToString(rules.goods);
}

// Price types of every kind, one derived from another and one no rule names;
// Tools with rules of its own (a fixed price in dollars among them), Paint
// without, and Spare with rules and no goods; goods with and without rules of
// their own, one outside every group.
class PriceRulesKept : public TemplateDatabase
{
protected:
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        if (HasFatalFailure())
            return;
        SeedBuilder seed;
        seed.baseCurrency(Base, "Base", "BAS");
        seed.currency(Usd, "Dollar", "USD");
        seed.measure(1, "piece", "pc");
        seed.priceType(Retail, "Retail", 25);
        seed.priceType(Wholesale, "Wholesale", 10);
        seed.priceTypeBelow(Dealer, "Dealer", 5, Retail);
        seed.priceType(Staff, "Staff", 2);
        seed.goodsGroup(Tools, "Tools");
        seed.goodsGroup(Paint, "Paint");
        seed.goodsGroup(Spare, "Spare");
        groupRule(seed, Tools, Retail, 40);
        groupRule(seed, Tools, Wholesale, 3).with({{"extratype", 1}, {"currid", Usd}});
        groupRule(seed, Spare, Retail, 30);
        groupRule(seed, Spare, Dealer, 8);
        seed.goods(Hammer, "Hammer", Tools);
        seed.goods(Pliers, "Pliers", Tools);
        seed.goods(Brush, "Brush", Paint);
        seed.goods(Enamel, "Enamel", Paint);
        seed.goods(Glue, "Glue");
        ownRule(seed, Hammer, Retail, 15);
        seed.fixedPrice(Brush, Wholesale, 12.5, Usd);
        ownRule(seed, Brush, Dealer, 0).with("dis", 1);
        ownRule(seed, Glue, Retail, 20);
        run(seed);
    }

    static SeedRow &groupRule(SeedBuilder &seed, int grpid, int ptypeid, double onvalue)
    {
        return seed.row("matgroupprices")
            .with({{"grpid", grpid}, {"ptypeid", ptypeid}, {"onvalue", onvalue}, {"extratype", 0}});
    }

    static SeedRow &ownRule(SeedBuilder &seed, int matid, int ptypeid, double onvalue)
    {
        return seed.row("matprices")
            .with({{"matid", matid}, {"ptypeid", ptypeid}, {"onvalue", onvalue}, {"extratype", 0}});
    }

    static Rules rulesOf(fb::Transaction &t, const QString &sql)
    {
        Rules rules;
        for (const DataRow &row : run(t, sql).rows)
            rules[row.value(0).toInt()] = row.value(1).isNull() ? "(none)" : row.value(1).toString().toStdString();
        return rules;
    }

    static RuleRows keptRules(fb::Transaction &t)
    {
        return {rulesOf(t, QStringLiteral("select grpid, prices from wmat_grprules")),
                rulesOf(t, QStringLiteral("select matid, prices from wmat_matrules"))};
    }

    // What the kept rows must be: the price types' rules, and those of every
    // group and goods item with rules of its own.
    static RuleRows workedOutRules(fb::Transaction &t)
    {
        return {rulesOf(t, QStringLiteral("select 0, fn_mat_price_rules(0, 0) from rdb$database "
                                          "union all "
                                          "select g.grpid, fn_mat_price_rules(0, g.grpid) from matgroup g "
                                          "where exists (select 1 from matgroupprices gp where gp.grpid = g.grpid)")),
                rulesOf(t, QStringLiteral("select m.matid, fn_mat_price_rules(m.matid, m.grpid) from materials m "
                                          "where exists (select 1 from matprices p where p.matid = m.matid)"))};
    }

    void expectKeptAsWorkedOut(fb::Transaction &t) { EXPECT_EQ(keptRules(t), workedOutRules(t)); }

    void expectKeptAsWorkedOut()
    {
        fb::Transaction t(m_db);
        expectKeptAsWorkedOut(t);
    }

    RuleRows workedOutRules()
    {
        fb::Transaction t(m_db);
        return workedOutRules(t);
    }

    void commit(const QString &statement)
    {
        fb::Transaction t(m_db);
        run(t, statement);
        t.commit();
    }
};

// The seed must give the cases below rows of every kind to keep, or they prove little.
TEST_F(PriceRulesKept, TheSeedKeepsEveryKindOfRow)
{
    expectKeptAsWorkedOut();
    const RuleRows worked = workedOutRules();
    EXPECT_EQ(worked.groups.size(), 3u) << "the price types, Tools and Spare";
    EXPECT_EQ(worked.goods.size(), 3u) << "Hammer, Brush and Glue";
    EXPECT_NE(worked.goods.at(Hammer).find("USD"), std::string::npos) << "a group's fixed price";
    EXPECT_NE(worked.goods.at(Brush).find("USD"), std::string::npos) << "an item's own fixed price";
    EXPECT_NE(worked.groups.at(0).find("PPTYPE"), std::string::npos) << "a derived price type";
}

// A new database already keeps the price types' row, which the first price type fills.
class NewDatabase : public PriceRulesKept
{
protected:
    void SetUp() override { TemplateDatabase::SetUp(); }
};

TEST_F(NewDatabase, KeepsThePriceTypesRowForTheFirstPriceType)
{
    expectKeptAsWorkedOut();
    const RuleRows before = workedOutRules();
    commit(QStringLiteral("insert into pricetypes (ptypeid, name, onvalue) values (1, 'Retail', 25)"));
    expectKeptAsWorkedOut();
    EXPECT_NE(workedOutRules(), before);
}

// A statement with the keys it names put in for %1, %2...
QString sql(const char *text, std::initializer_list<int> keys = {})
{
    QString statement = QString::fromLatin1(text);
    for (const int key : keys)
        statement = statement.arg(key);
    return statement;
}

struct RuleChange
{
    const char *name;
    QString statement;
    // Whether the rules worked out differ afterwards; where they do not, the change must keep them as they were.
    bool changesRules = true;
};

void PrintTo(const RuleChange &change, std::ostream *out)
{
    *out << change.name;
}

const RuleChange ruleChanges[] = {
    {"ItemsFirstOwnRuleAdded",
     sql("insert into matprices (matid, ptypeid, onvalue, extratype) values (%1, %2, 30, 0)", {Pliers, Wholesale})},
    {"ItemsOtherOwnRuleAdded",
     sql("insert into matprices (matid, ptypeid, onvalue, extratype) values (%1, %2, 6, 0)", {Hammer, Dealer})},
    {"ItemsOwnRuleChanged", sql("update matprices set onvalue = 18 where matid = %1 and ptypeid = %2", {Hammer, Retail})},
    {"ItemsOwnRuleSwitchedOff", sql("update matprices set dis = 1 where matid = %1 and ptypeid = %2", {Hammer, Retail})},
    {"ItemsOwnRuleSwitchedOn", sql("update matprices set dis = 0 where matid = %1 and ptypeid = %2", {Brush, Dealer})},
    {"ItemsOwnRuleRemovedOthersLeft",
     sql("delete from matprices where matid = %1 and ptypeid = %2", {Brush, Wholesale})},
    {"ItemsLastOwnRuleRemoved", sql("delete from matprices where matid = %1", {Glue})},
    {"OwnRuleGivenToAnotherItem", sql("update matprices set matid = %1 where matid = %2", {Enamel, Glue})},
    {"GroupRuleAdded",
     sql("insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (%1, %2, 7, 0)", {Tools, Dealer})},
    {"GroupsFirstRuleAdded",
     sql("insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (%1, %2, 7, 0)", {Paint, Dealer})},
    {"GroupRuleChanged",
     sql("update matgroupprices set onvalue = 4 where grpid = %1 and ptypeid = %2", {Tools, Wholesale})},
    {"GroupRuleSwitchedOff",
     sql("update matgroupprices set dis = 1 where grpid = %1 and ptypeid = %2", {Tools, Wholesale})},
    {"GroupRuleRemovedOthersLeft",
     sql("delete from matgroupprices where grpid = %1 and ptypeid = %2", {Tools, Wholesale})},
    {"GroupsLastRuleRemoved", sql("delete from matgroupprices where grpid = %1", {Tools})},
    {"GroupRuleMovedToAnotherGroup",
     sql("update matgroupprices set grpid = %1 where grpid = %2 and ptypeid = %3", {Paint, Tools, Wholesale})},
    {"PriceTypeAdded", sql("insert into pricetypes (ptypeid, name, onvalue) values (5, 'Online', 12)")},
    {"PriceTypeChanged", sql("update pricetypes set onvalue = 30 where ptypeid = %1", {Wholesale})},
    {"PriceTypeDerivedFromAnother",
     sql("update pricetypes set pptypeid = %1, extratype = 2 where ptypeid = %2", {Wholesale, Staff})},
    {"PriceTypeMarkedDeleted", sql("update pricetypes set deleted = 1 where ptypeid = %1", {Retail})},
    {"PriceTypeDeleted", sql("delete from pricetypes where ptypeid = %1", {Staff})},
    {"PriceTypeRenamed", sql("update pricetypes set name = 'Trade', num = 9 where ptypeid = %1", {Wholesale}), false},
    {"CurrencysShortNameChanged", sql("update currency set shortname = 'US$' where currid = %1", {Usd})},
    {"ItemWithOwnRulesMovedToAnotherGroup", sql("update materials set grpid = %1 where matid = %2", {Spare, Hammer})},
    {"ItemWithOwnRulesMovedOutOfEveryGroup", sql("update materials set grpid = null where matid = %1", {Hammer})},
    {"ItemWithOwnRulesMovedIntoAGroup", sql("update materials set grpid = %1 where matid = %2", {Tools, Glue})},
    {"ItemWithoutOwnRulesMoved", sql("update materials set grpid = %1 where matid = %2", {Spare, Pliers}), false},
    {"ItemWithOwnRulesDeleted", sql("delete from materials where matid = %1", {Brush})},
    {"GroupWithRulesDeleted", sql("delete from matgroup where grpid = %1", {Spare})},
};

class PriceRuleChange : public PriceRulesKept, public ::testing::WithParamInterface<RuleChange>
{
};

TEST_P(PriceRuleChange, KeepsTheRulesAsWorkedOut)
{
    const RuleRows before = workedOutRules();
    commit(GetParam().statement);
    expectKeptAsWorkedOut();
    EXPECT_EQ(workedOutRules() != before, GetParam().changesRules);
}

INSTANTIATE_TEST_SUITE_P(Changes, PriceRuleChange, ::testing::ValuesIn(ruleChanges),
                         [](const auto &info) { return std::string(info.param.name); });

// Changes that touch one another's rows in one transaction: it sees its own
// kept rules right before the commit, and everyone sees them after.
TEST_F(PriceRulesKept, SeveralChangesInOneTransaction)
{
    fb::Transaction t(m_db);
    for (const QString &statement :
         {sql("insert into matprices (matid, ptypeid, onvalue, extratype) values (%1, %2, 30, 0)", {Pliers, Wholesale}),
          sql("update matgroupprices set onvalue = 4 where grpid = %1 and ptypeid = %2", {Tools, Wholesale}),
          sql("update currency set shortname = 'US$' where currid = %1", {Usd}),
          sql("insert into pricetypes (ptypeid, name, onvalue) values (5, 'Online', 12)"),
          sql("update materials set grpid = %1 where matid = %2", {Paint, Hammer}),
          sql("insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (%1, %2, 7, 0)", {Paint, Dealer}),
          sql("delete from matprices where matid = %1", {Glue}),
          sql("delete from matgroup where grpid = %1", {Spare})})
        run(t, statement);
    expectKeptAsWorkedOut(t);
    t.commit();
    expectKeptAsWorkedOut();
}

// Two sessions, one giving an item of a group its first rule of its own, the
// other changing the group's rules: neither sees the other's change before it
// commits, so each commit works its rows out again seeing the commits before
// it. Whichever commits first, the item's rules end up as worked out.
TEST_F(PriceRulesKept, ChangesOfTwoSessionsMeetAtTheirCommits)
{
    const QString itemRule = sql("insert into matprices (matid, ptypeid, onvalue, extratype) values (%1, %2, 30, 0)",
                                 {Pliers, Wholesale});
    const QString groupRule = sql("update matgroupprices set onvalue = 45 where grpid = %1 and ptypeid = %2",
                                  {Tools, Retail});
    for (const bool itemFirst : {true, false}) {
        SCOPED_TRACE(itemFirst ? "the item's rule committed first" : "the group's rule committed first");
        fb::Attachment otherDb = attach();
        fb::Transaction item(m_db, fb::Isolation::ReadCommitted, 20);
        fb::Transaction group(otherDb, fb::Isolation::ReadCommitted, 20);
        run(item, itemRule);
        run(group, groupRule);
        (itemFirst ? item : group).commit();
        (itemFirst ? group : item).commit();
        expectKeptAsWorkedOut();
        commit(sql("delete from matprices where matid = %1", {Pliers}));
        commit(sql("update matgroupprices set onvalue = 40 where grpid = %1 and ptypeid = %2", {Tools, Retail}));
    }
}

} // namespace
