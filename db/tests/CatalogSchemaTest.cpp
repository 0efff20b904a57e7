// Behaviour of the reference books, the goods catalogue and the partner tables of the
// business database: trees that refuse cycles, rows kept while other rows name them,
// details that go with their owner, and the rows a new database starts with.

#include "TemplateDatabase.h"

#include "platform/fb/FbError.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <utility>

namespace {

// Passes when the database's answer names the expected error.
::testing::AssertionResult mentions(const QString &answer, const QString &expected)
{
    // The match is by substring, because the database wraps the error or constraint name in a
    // longer message. An accepted statement gives an empty answer, so it fails here for any
    // non-empty `expected`.
    if (answer.contains(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "answer \"" << answer.toStdString() << "\" does not name "
                                         << expected.toStdString();
}

// Builds named parameters for run() and value(). Names are written without the colon that marks
// them in the SQL.
TParams paramsOf(std::initializer_list<std::pair<QString, QVariant>> values)
{
    TParams params;
    for (const auto &[name, value] : values)
        params.createParam(TFieldType::Unknown, name).setValue(value);
    return params;
}

// A measure, a supplier and a goods item that most cases build on.
class CatalogSchemaTest : public TemplateDatabase
{
protected:
    // The base SetUp comes first because the seed is written to the database it prepares. The
    // three rows have id 1, and the SQL texts below refer to them by that number, so changing an
    // id here means changing those texts too.
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        SeedBuilder seed;
        seed.measure(1, "piece", "pc");
        seed.supplier(1, "Supplier");
        seed.goods(1, "Nails");
        run(seed);
    }

    // Writes the rows that `rows` adds to a seed.
    void runSeed(void (*rows)(SeedBuilder &))
    {
        // `rows` is a plain function pointer so that the static case tables below can hold it;
        // lambdas put in those tables must therefore capture nothing.
        SeedBuilder seed;
        rows(seed);
        run(seed);
    }

    // The error text of a statement the database refuses; empty when it is accepted.
    QString refusal(const QString &sql, const TParams &values = {})
    {
        // Turns the exception into text, so that one comparison covers both outcomes: tests
        // compare with QString() for acceptance and look for a name in the text for refusal. Other
        // exception types pass through and fail the test.
        try {
            run(sql, values);
        } catch (const fb::Error &error) {
            return error.message();
        }
        return {};
    }

    qlonglong count(const QString &sql) { return value(sql).toLongLong(); }
};

// A table whose rows form a tree through a parent column.
struct Hierarchy
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    QString insertNode;     // :id, :parent
    QString moveNode;       // :id, :parent
    QString deleteNode;     // :id
    // Name expected in the answer when a move or an insert would close a loop.
    QString cycleError;
    // Name expected when a node with children is deleted. For card groups it is the foreign key
    // that answers, for the other trees a named error.
    QString inUseError;
    // With true, top node 1 is stored with parent 1; with false, its parent is null. This also
    // decides whether naming a node as its own parent is legal.
    bool topStoresOwnKey;   // else the top has no parent
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const Hierarchy &hierarchy, std::ostream *out)
{
    *out << hierarchy.name;
}

// CopiedHierarchyTest picks its rows from this array by index, so insert new trees at the end or
// adjust the indexes there.
const Hierarchy hierarchies[] = {
    {"GoodsGroups", QStringLiteral("insert into matgroup (grpid, pid, name) values (:id, :parent, 'group')"),
     QStringLiteral("update matgroup set pid = :parent where grpid = :id"),
     QStringLiteral("delete from matgroup where grpid = :id"), QStringLiteral("E_MATGROUP_CYCLE"),
     QStringLiteral("E_MATGROUP_IN_USE"), true},
    {"ServiceGroups",
     QStringLiteral("insert into services (svcid, pid, isgrp, name) values (:id, :parent, 1, 'group')"),
     QStringLiteral("update services set pid = :parent where svcid = :id"),
     QStringLiteral("delete from services where svcid = :id"), QStringLiteral("E_SERVICES_CYCLE"),
     QStringLiteral("E_SERVICES_IN_USE"), true},
    {"CardGroups", QStringLiteral("insert into disccardgrp (grpid, pid, name) values (:id, :parent, 'group')"),
     QStringLiteral("update disccardgrp set pid = :parent where grpid = :id"),
     QStringLiteral("delete from disccardgrp where grpid = :id"), QStringLiteral("E_DISCCARDGRP_CYCLE"),
     QStringLiteral("FOREIGN KEY"), true},
    {"PriceTypes", QStringLiteral("insert into pricetypes (ptypeid, pptypeid, name) values (:id, :parent, 'type')"),
     QStringLiteral("update pricetypes set pptypeid = :parent where ptypeid = :id"),
     QStringLiteral("delete from pricetypes where ptypeid = :id"), QStringLiteral("E_PRICETYPES_CYCLE"),
     QStringLiteral("E_PRICETYPES_IN_USE"), false},
};

// Runs the same tree cases against each table of `hierarchies`; the helpers hide how a table
// spells its statements and its top.
class HierarchyTest : public CatalogSchemaTest, public ::testing::WithParamInterface<Hierarchy>
{
protected:
    // Marks "no parent" in calls to the helpers. It is not stored: parentValue replaces it, so 0
    // cannot serve as a node id here.
    static constexpr int top = 0;

    // Translates the parent into what the table stores. For example, parentValue(1, top) is 1 for
    // goods groups and null for price types, while parentValue(2, 1) is 1 for both.
    QVariant parentValue(int id, int parent) const
    {
        if (parent != top)
            return parent;
        return GetParam().topStoresOwnKey ? QVariant(id) : QVariant();
    }

    // Insert and move statements use the same two names, :id and :parent, so one parameter set
    // fits both.
    TParams node(int id, int parent) const
    {
        return paramsOf({{QStringLiteral("id"), id}, {QStringLiteral("parent"), parentValue(id, parent)}});
    }

    // These three return the database's error text, empty when the change went through.
    QString insert(int id, int parent) { return refusal(GetParam().insertNode, node(id, parent)); }
    QString move(int id, int parent) { return refusal(GetParam().moveNode, node(id, parent)); }
    QString remove(int id) { return refusal(GetParam().deleteNode, paramsOf({{QStringLiteral("id"), id}})); }

    // 1 at the top, 2 under 1, 3 under 2, 4 under 1.
    void buildTree()
    {
        // Parents come before their children, so building the tree does not depend on a table
        // accepting orphans. The ASSERT leaves buildTree alone, which is why callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        const std::pair<int, int> tree[] = {{1, top}, {2, 1}, {3, 2}, {4, 1}};
        for (const auto &[id, parent] : tree)
            ASSERT_EQ(insert(id, parent), QString());
    }
};

TEST_P(HierarchyTest, MovingANodeUnderItsOwnDescendantIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    // The chain is 3 under 2 under 1, so putting 1 under 3 closes a loop of three nodes, and
    // putting 2 under 3 a loop of two. A refused move leaves the tree as it was, so the second
    // check starts from the same tree.
    EXPECT_TRUE(mentions(move(1, 3), GetParam().cycleError));
    EXPECT_TRUE(mentions(move(2, 3), GetParam().cycleError));
}

TEST_P(HierarchyTest, MovingANodeUnderItselfIsRefusedUnlessThatMarksTheTop)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    // Parent 3 for node 3 means "move to the top" where the top stores its own key, and a loop of
    // one node where the top is null. The cycle error is thus expected for price types and must be
    // absent for the other trees.
    const QString answer =
        refusal(GetParam().moveNode, paramsOf({{QStringLiteral("id"), 3}, {QStringLiteral("parent"), 3}}));
    EXPECT_EQ(answer.contains(GetParam().cycleError), !GetParam().topStoresOwnKey) << answer.toStdString();
}

TEST_P(HierarchyTest, MovingANodeIntoAnotherBranchOrToTheTopIsAccepted)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    // The order matters. Node 3 goes from 2 to 4, then 2 leaves the subtree of 1 and becomes a
    // top, and only then can 1 go under 2 without closing a loop.
    EXPECT_EQ(move(3, 4), QString());
    EXPECT_EQ(move(2, top), QString());
    EXPECT_EQ(move(1, 2), QString());
}

TEST_P(HierarchyTest, DeletingANodeWithChildrenIsRefusedAndALeafIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    // Node 2 still holds 3, so it is refused. Once 3, a leaf, is gone, the same deletion of 2 must
    // succeed.
    EXPECT_TRUE(mentions(remove(2), GetParam().inUseError));
    EXPECT_EQ(remove(3), QString());
    EXPECT_EQ(remove(2), QString());
}

// The lambda names the cases after the table row, as in Trees/HierarchyTest.<case>/GoodsGroups,
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Trees, HierarchyTest, ::testing::ValuesIn(hierarchies),
                         [](const auto &info) { return std::string(info.param.name); });

// The data move loads these tables in stored order, so a child may arrive before its parent.
class CopiedHierarchyTest : public HierarchyTest
{
};

// Node 2 names parent 1 before that row exists, so these tables must not demand the parent at
// insert time.
TEST_P(CopiedHierarchyTest, AChildLoadedBeforeItsParentIsAccepted)
{
    EXPECT_EQ(insert(2, 1), QString());
    EXPECT_EQ(insert(1, top), QString());
}

TEST_P(CopiedHierarchyTest, AParentLoadedLaterThatClosesACycleIsRefused)
{
    // Node 2 already waits for parent 1, so inserting 1 under 2 closes the loop 1, 2, 1. The cycle
    // check therefore has to work on inserts and not just on moves.
    ASSERT_EQ(insert(2, 1), QString());
    EXPECT_TRUE(mentions(insert(1, 2), GetParam().cycleError));
}

// Takes goods groups, service groups and price types, leaving card groups out. As a suite of its
// own it runs just the two cases above, not those inherited from HierarchyTest.
INSTANTIATE_TEST_SUITE_P(Trees, CopiedHierarchyTest,
                         ::testing::Values(hierarchies[0], hierarchies[1], hierarchies[3]),
                         [](const auto &info) { return std::string(info.param.name); });

// A row that other rows name, and the statement that tries to delete it.
struct ReferencedRow
{
    const char *name;
    // Seeds the rows that hold the reference, on top of what SetUp wrote.
    void (*references)(SeedBuilder &);
    // Has to aim at the row being named, not at the one that names it.
    QString deletion;
};

void PrintTo(const ReferencedRow &row, std::ostream *out)
{
    *out << row.name;
}

// Partner 1, goods item 1 and measure 1 in these cases come from SetUp.
const ReferencedRow referencedRows[] = {
    {"PartnerHoldingADiscountCard", [](SeedBuilder &s) { s.discountCard(1, "A-1", 1); },
     QStringLiteral("delete from kagent where kaid = 1")},
    {"GoodsItemWithAPartnerDiscount", [](SeedBuilder &s) { s.goodsDiscount(1, 1, 5); },
     QStringLiteral("delete from materials where matid = 1")},
    {"GoodsItemInABundle",
     [](SeedBuilder &s) {
         // Goods item 2 is the bundle and item 1 its part. Deleting the part is refused; deleting
         // the bundle takes its part rows along, as the GoodsItem case of ownedDetails shows.
         s.goods(2, "Tool kit").with("typeid", 1);
         s.bundlePart(2, 1, 1, 3);
     },
     QStringLiteral("delete from materials where matid = 1")},
    {"GoodsGroupHoldingGoods",
     [](SeedBuilder &s) {
         // A new item is put in the group because the one from SetUp is seeded without a group.
         s.goodsGroup(1, "Hardware");
         s.goods(2, "Screws", 1);
     },
     QStringLiteral("delete from matgroup where grpid = 1")},
    {"MeasureOfAGoodsItem", [](SeedBuilder &) {}, QStringLiteral("delete from measures where mid = 1")},
    {"PriceTypeOfAPriceRule",
     [](SeedBuilder &s) {
         // The currency and the price type go in ahead of the price rule that names them.
         s.baseCurrency(1, "Base", "BAS");
         s.priceType(1, "Retail", 0);
         s.fixedPrice(1, 1, 10, 1);
     },
     QStringLiteral("delete from pricetypes where ptypeid = 1")},
    {"BankOfAnAccount",
     [](SeedBuilder &s) {
         s.bank(1, "First bank", "300001");
         s.account(1, 1, 1, "2600");
     },
     QStringLiteral("delete from banks where bankid = 1")},
    {"CardGroupHoldingACard",
     [](SeedBuilder &s) {
         // A card keeps its group alive, whereas the group's own thresholds go with it, as the
         // CardGroup case of ownedDetails checks.
         s.cardGroup(1, "Retail");
         s.discountCard(1, "A-1", 1).with("grpid", 1);
     },
     QStringLiteral("delete from disccardgrp where grpid = 1")},
};

class ReferencedRowTest : public CatalogSchemaTest, public ::testing::WithParamInterface<ReferencedRow>
{
};

TEST_P(ReferencedRowTest, IsKeptWithAForeignKeyError)
{
    runSeed(GetParam().references);
    // The text must name a foreign key. A goods group that holds goods is thus stopped by the
    // constraint, while one that holds child groups is stopped by E_MATGROUP_IN_USE.
    EXPECT_TRUE(mentions(refusal(GetParam().deletion), QStringLiteral("FOREIGN KEY")));
}

INSTANTIATE_TEST_SUITE_P(Catalog, ReferencedRowTest, ::testing::ValuesIn(referencedRows),
                         [](const auto &info) { return std::string(info.param.name); });

// An owner with its details, its deletion, and counts of what must not be left.
struct OwnedDetails
{
    const char *name;
    // Must write at least one row into each table that `leftovers` counts; a count of 0 proves
    // nothing for a table that was empty from the start.
    void (*rows)(SeedBuilder &);
    QString deletion;
    // Queries that return one number each, expected to be 0 after the deletion.
    QStringList leftovers;
};

void PrintTo(const OwnedDetails &owner, std::ostream *out)
{
    *out << owner.name;
}

const OwnedDetails ownedDetails[] = {
    {"Partner",
     [](SeedBuilder &s) {
         // The bank and the goods group are there for the account and the group discount to name.
         // The owner under test is enterprise 2, so partner 1 from SetUp stays out of it.
         s.bank(1, "First bank", "300001");
         s.goodsGroup(1, "Hardware");
         s.ownEnterprise(2, "Own firm");
         s.address(1, 2, SeedBuilder::LegalAddress, "Kyiv", "Main st 1");
         s.address(2, 2, SeedBuilder::ActualAddress, "Lviv", "Market sq 2");
         s.contactPerson(1, 2, "Director").with("jobtype", 0);
         s.contactPerson(2, 2, "Clerk").with("post", "Sales");
         s.account(1, 2, 1, "2600");
         s.identityDocument(2, "AB", "123456");
         s.partnerDiscount(2, 5);
         s.goodsDiscount(2, 1, 7);
         s.groupDiscount(2, 1, 3);
         s.enterpriseNumbering(2, SeedBuilder::Outgoing, "gen_ent_wbout2", "", "");
         s.row("kagentsaldo").with({{"kaid", 2}, {"ondate", "2024-01-31 23:59:59"}, {"saldo", 100}});
     },
     QStringLiteral("delete from kagent where kaid = 2"),
     {QStringLiteral("select count(*) from kaaddr where kaid = 2"),
      QStringLiteral("select count(*) from agentpersons where kaid = 2"),
      QStringLiteral("select count(*) from agentaccount where kaid = 2"),
      QStringLiteral("select count(*) from agentdoc where kaid = 2"),
      QStringLiteral("select count(*) from kadiscount where kaid = 2"),
      QStringLiteral("select count(*) from kamatdiscount where kaid = 2"),
      QStringLiteral("select count(*) from kamatgroupdiscount where kaid = 2"),
      QStringLiteral("select count(*) from entexparams where kaid = 2"),
      QStringLiteral("select count(*) from kagentsaldo where kaid = 2")}},
    {"GoodsItem",
     [](SeedBuilder &s) {
         s.baseCurrency(1, "Base", "BAS");
         s.priceType(1, "Retail", 0);
         s.tax(1, "Excise", 5);
         s.goods(2, "Tool kit").with("typeid", 1);
         s.fixedPrice(2, 1, 99, 1);
         s.row("mattaxes").with({{"matid", 2}, {"taxid", 1}, {"onvalue", 5}});
         // Item 2 appears on both sides, once as the item replaced and once as the replacement,
         // and the leftover query looks for it in both columns.
         s.row("matchange").with({{"matid", 2}, {"changeid", 1}, {"notes", "cheaper"}});
         s.row("matchange").with({{"matid", 1}, {"changeid", 2}});
         // Item 2 is the bundle here, so this row belongs to it and does not block the deletion.
         s.bundlePart(2, 1, 1, 50);
     },
     QStringLiteral("delete from materials where matid = 2"),
     {QStringLiteral("select count(*) from matprices where matid = 2"),
      QStringLiteral("select count(*) from mattaxes where matid = 2"),
      QStringLiteral("select count(*) from matchange where matid = 2 or changeid = 2"),
      QStringLiteral("select count(*) from matkits where bundleid = 2")}},
    {"GoodsGroup",
     [](SeedBuilder &s) {
         s.priceType(1, "Retail", 0);
         s.tax(1, "Excise", 5);
         s.goodsGroup(1, "Hardware");
         s.row("matgroupprices").with({{"grpid", 1}, {"ptypeid", 1}, {"onvalue", 20}});
         s.row("matgrouptaxes").with({{"grpid", 1}, {"taxid", 1}, {"onvalue", 5}});
     },
     QStringLiteral("delete from matgroup where grpid = 1"),
     {QStringLiteral("select count(*) from matgroupprices where grpid = 1"),
      QStringLiteral("select count(*) from matgrouptaxes where grpid = 1")}},
    {"Currency",
     [](SeedBuilder &s) {
         s.currency(2, "Euro", "EUR");
         // The two rates fall on different days, since a currency takes one rate per day.
         s.rate(2, "2024-01-01", 40.5);
         s.rate(2, "2024-02-01", 41);
     },
     QStringLiteral("delete from currency where currid = 2"),
     {QStringLiteral("select count(*) from currencyrate where currid = 2")}},
    {"Bank",
     [](SeedBuilder &s) {
         s.bank(1, "First bank", "300001");
         s.row("bankspersons").with({{"personid", 1}, {"bankid", 1}, {"name", "Manager"}});
     },
     QStringLiteral("delete from banks where bankid = 1"),
     {QStringLiteral("select count(*) from bankspersons where bankid = 1")}},
    {"DiscountCard",
     [](SeedBuilder &s) {
         s.discountCard(1, "A-1", 1).with("disctype", 1);
         // Two thresholds, from 0 and from 1000, show that the whole scale goes and not just its
         // first step.
         s.cardThreshold(1, 0, 3);
         s.cardThreshold(1, 1000, 5);
         s.row("dcstat").with({{"cardid", 1}, {"poscount", 0}, {"total", 0}});
     },
     QStringLiteral("delete from disccards where cardid = 1"),
     {QStringLiteral("select count(*) from dcaccum where cardid = 1"),
      QStringLiteral("select count(*) from dcstat where cardid = 1")}},
    {"CardGroup",
     [](SeedBuilder &s) {
         s.cardGroup(1, "Club").with("disctype", 1);
         s.row("dcgaccum").with({{"grpid", 1}, {"treshold", 0}, {"onvalue", 2}});
     },
     QStringLiteral("delete from disccardgrp where grpid = 1"),
     {QStringLiteral("select count(*) from dcgaccum where grpid = 1")}},
    {"UserWithWarehousePermissions",
     [](SeedBuilder &s) {
         s.user(5, "clerk");
         // Warehouse 1 is not seeded here; it is among the rows a new database starts with, which
         // the last test checks.
         s.allowWarehouses(5, {1});
     },
     QStringLiteral("delete from users where userid = 5"),
     {QStringLiteral("select count(*) from useraccesswh where userid = 5")}},
    {"WarehouseWithPermissions",
     [](SeedBuilder &s) {
         s.warehouse(2, "Shop");
         // The same permission table as in the case before, emptied this time from the warehouse's
         // side.
         s.allowWarehouses(0, {2});
     },
     QStringLiteral("delete from warehouse where wid = 2"),
     {QStringLiteral("select count(*) from useraccesswh where wid = 2")}},
};

class OwnedDetailsTest : public CatalogSchemaTest, public ::testing::WithParamInterface<OwnedDetails>
{
};

TEST_P(OwnedDetailsTest, GoWithTheirOwner)
{
    runSeed(GetParam().rows);
    // An ASSERT, because the counts below mean nothing if the owner is still there.
    ASSERT_EQ(refusal(GetParam().deletion), QString());
    for (const QString &leftover : GetParam().leftovers)
        EXPECT_EQ(count(leftover), 0) << leftover.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Catalog, OwnedDetailsTest, ::testing::ValuesIn(ownedDetails),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CatalogSchemaTest, DeletingAWarehouseClearsItAsTheGoodsDefault)
{
    run(QStringLiteral("insert into warehouse (wid, name) values (2, 'Shop')"));
    run(QStringLiteral("update materials set wid = 2 where matid = 1"));
    run(QStringLiteral("delete from warehouse where wid = 2"));
    // A null column comes back as an invalid QVariant. The reference is cleared, so a default
    // warehouse does not block the deletion.
    EXPECT_FALSE(value(QStringLiteral("select wid from materials where matid = 1")).isValid());
}

// A partner's category gives way to the deletion, unlike a price rule, which blocks it in
// referencedRows.
TEST_F(CatalogSchemaTest, DeletingAPriceTypeClearsItAsThePartnersCategory)
{
    run(QStringLiteral("insert into pricetypes (ptypeid, name) values (3, 'Wholesale')"));
    run(QStringLiteral("update kagent set ptypeid = 3 where kaid = 1"));
    run(QStringLiteral("delete from pricetypes where ptypeid = 3"));
    EXPECT_FALSE(value(QStringLiteral("select ptypeid from kagent where kaid = 1")).isValid());
}

TEST_F(CatalogSchemaTest, PartnersCanBeLoadedBeforeTheirUsersAndPriceTypes)
{
    // Neither user 17 nor price type 4 is seeded, so the insert passes only while these two
    // columns do not demand an existing row.
    EXPECT_EQ(refusal(QStringLiteral("insert into kagent (kaid, ktype, name, userid, ptypeid) "
                                     "values (2, 2, 'Employee', 17, 4)")),
              QString());
}

TEST_F(CatalogSchemaTest, ARowKeyedByTheIdCounterFailureValueIsRefused)
{
    // Apart from the key -1 the rows are valid, naming measure 1 and partner 1 from SetUp, so the
    // CHECK is what has to refuse them.
    const QString rows[] = {
        QStringLiteral("insert into kagent (kaid, ktype, name) values (-1, 0, 'Lost')"),
        QStringLiteral("insert into materials (matid, name, mid) values (-1, 'Lost', 1)"),
        QStringLiteral("insert into kaaddr (addrid, kaid, addrtype) values (-1, 1, 0)"),
    };
    for (const QString &row : rows)
        EXPECT_TRUE(mentions(refusal(row), QStringLiteral("CHECK")));
}

TEST_F(CatalogSchemaTest, APartnerHasOneAddressOfEachKind)
{
    run(QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (1, 1, 0, 'Kyiv')"));
    // A second address of another kind is accepted, so the limit is on partner and kind together.
    EXPECT_EQ(refusal(QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (2, 1, 1, 'Lviv')")),
              QString());
    // It has a fresh addrid, 3. Firebird uses one message for primary and unique keys, so a reused
    // id would pass the check for the wrong reason.
    const QString secondLegalAddress =
        QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (3, 1, 0, 'Odesa')");
    EXPECT_TRUE(mentions(refusal(secondLegalAddress), QStringLiteral("UNIQUE KEY")));
}

TEST_F(CatalogSchemaTest, ACurrencyHasOneRatePerDay)
{
    run(QStringLiteral("insert into currency (currid, name, shortname) values (2, 'Euro', 'EUR')"));
    run(QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (1, 2, '2024-03-01', 40)"));
    // Again a new rateid, so that the clash can come from the currency and the day alone.
    const QString secondRateOfTheDay = QStringLiteral(
        "insert into currencyrate (rateid, currid, ondate, onvalue) values (2, 2, '2024-03-01', 41)");
    EXPECT_TRUE(mentions(refusal(secondRateOfTheDay), QStringLiteral("UNIQUE KEY")));
}

TEST_F(CatalogSchemaTest, APictureGetsItsIdFromTheDatabase)
{
    // The insert leaves out the id and reads back the one the database gave. Running it twice adds
    // two pictures, whose ids must rise.
    const QString insertPicture = QStringLiteral(
        "insert into blobs (ownerid, ownertype, userdata) values (1, 1000, 2) returning id");
    const int first = value(insertPicture).toInt();
    const int second = value(insertPicture).toInt();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(CatalogSchemaTest, ACardGroupNamesItsSequenceAfterItsKey)
{
    // The insert gives no genname; the database builds it from the key, here "gen_dcg" and 7.
    run(QStringLiteral("insert into disccardgrp (grpid, pid, name) values (7, 7, 'Club')"));
    EXPECT_EQ(value(QStringLiteral("select genname from disccardgrp where grpid = 7")).toString(),
              QStringLiteral("gen_dcg7"));
}

TEST_F(CatalogSchemaTest, ANewDatabaseHoldsTheRowsTheProgramsRelyOn)
{
    // Fixed ids that are written into code: the finance tests, for instance, store payments with
    // ctypeid 1 and ptypeid 1 or 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from chargetype where ctypeid = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paytype where ptypeid in (1, 2)")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounttype where typeid = 1 and def = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from warehouse where wid = 1 and def = 1")), 1);
}

} // namespace
