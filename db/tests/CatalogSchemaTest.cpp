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
    if (answer.contains(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "answer \"" << answer.toStdString() << "\" does not name "
                                         << expected.toStdString();
}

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
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        run(QStringLiteral("insert into measures (mid, name, shortname) values (1, 'piece', 'pc')"));
        run(QStringLiteral("insert into kagent (kaid, ktype, name) values (1, 0, 'Supplier')"));
        run(QStringLiteral("insert into materials (matid, name, mid) values (1, 'Nails', 1)"));
    }

    void runAll(const QStringList &statements)
    {
        for (const QString &sql : statements)
            run(sql);
    }

    // The error text of a statement the database refuses; empty when it is accepted.
    QString refusal(const QString &sql, const TParams &values = {})
    {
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
    const char *name;
    QString insertNode;     // :id, :parent
    QString moveNode;       // :id, :parent
    QString deleteNode;     // :id
    QString cycleError;
    QString inUseError;
    bool topStoresOwnKey;   // else the top has no parent
};

void PrintTo(const Hierarchy &hierarchy, std::ostream *out)
{
    *out << hierarchy.name;
}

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

class HierarchyTest : public CatalogSchemaTest, public ::testing::WithParamInterface<Hierarchy>
{
protected:
    static constexpr int top = 0;

    QVariant parentValue(int id, int parent) const
    {
        if (parent != top)
            return parent;
        return GetParam().topStoresOwnKey ? QVariant(id) : QVariant();
    }

    TParams node(int id, int parent) const
    {
        return paramsOf({{QStringLiteral("id"), id}, {QStringLiteral("parent"), parentValue(id, parent)}});
    }

    QString insert(int id, int parent) { return refusal(GetParam().insertNode, node(id, parent)); }
    QString move(int id, int parent) { return refusal(GetParam().moveNode, node(id, parent)); }
    QString remove(int id) { return refusal(GetParam().deleteNode, paramsOf({{QStringLiteral("id"), id}})); }

    // 1 at the top, 2 under 1, 3 under 2, 4 under 1.
    void buildTree()
    {
        const std::pair<int, int> tree[] = {{1, top}, {2, 1}, {3, 2}, {4, 1}};
        for (const auto &[id, parent] : tree)
            ASSERT_EQ(insert(id, parent), QString());
    }
};

TEST_P(HierarchyTest, MovingANodeUnderItsOwnDescendantIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    EXPECT_TRUE(mentions(move(1, 3), GetParam().cycleError));
    EXPECT_TRUE(mentions(move(2, 3), GetParam().cycleError));
}

TEST_P(HierarchyTest, MovingANodeUnderItselfIsRefusedUnlessThatMarksTheTop)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    const QString answer =
        refusal(GetParam().moveNode, paramsOf({{QStringLiteral("id"), 3}, {QStringLiteral("parent"), 3}}));
    EXPECT_EQ(answer.contains(GetParam().cycleError), !GetParam().topStoresOwnKey) << answer.toStdString();
}

TEST_P(HierarchyTest, MovingANodeIntoAnotherBranchOrToTheTopIsAccepted)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    EXPECT_EQ(move(3, 4), QString());
    EXPECT_EQ(move(2, top), QString());
    EXPECT_EQ(move(1, 2), QString());
}

TEST_P(HierarchyTest, DeletingANodeWithChildrenIsRefusedAndALeafIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(buildTree());
    EXPECT_TRUE(mentions(remove(2), GetParam().inUseError));
    EXPECT_EQ(remove(3), QString());
    EXPECT_EQ(remove(2), QString());
}

INSTANTIATE_TEST_SUITE_P(Trees, HierarchyTest, ::testing::ValuesIn(hierarchies),
                         [](const auto &info) { return std::string(info.param.name); });

// The data move loads these tables in stored order, so a child may arrive before its parent.
class CopiedHierarchyTest : public HierarchyTest
{
};

TEST_P(CopiedHierarchyTest, AChildLoadedBeforeItsParentIsAccepted)
{
    EXPECT_EQ(insert(2, 1), QString());
    EXPECT_EQ(insert(1, top), QString());
}

TEST_P(CopiedHierarchyTest, AParentLoadedLaterThatClosesACycleIsRefused)
{
    ASSERT_EQ(insert(2, 1), QString());
    EXPECT_TRUE(mentions(insert(1, 2), GetParam().cycleError));
}

INSTANTIATE_TEST_SUITE_P(Trees, CopiedHierarchyTest,
                         ::testing::Values(hierarchies[0], hierarchies[1], hierarchies[3]),
                         [](const auto &info) { return std::string(info.param.name); });

// A row that other rows name, and the statement that tries to delete it.
struct ReferencedRow
{
    const char *name;
    QStringList references;
    QString deletion;
};

void PrintTo(const ReferencedRow &row, std::ostream *out)
{
    *out << row.name;
}

const ReferencedRow referencedRows[] = {
    {"PartnerHoldingADiscountCard",
     {QStringLiteral("insert into disccards (cardid, num, kaid) values (1, 'A-1', 1)")},
     QStringLiteral("delete from kagent where kaid = 1")},
    {"GoodsItemWithAPartnerDiscount",
     {QStringLiteral("insert into kamatdiscount (kaid, matid, onvalue) values (1, 1, 5)")},
     QStringLiteral("delete from materials where matid = 1")},
    {"GoodsItemInABundle",
     {QStringLiteral("insert into materials (matid, name, mid, typeid) values (2, 'Tool kit', 1, 1)"),
      QStringLiteral("insert into matkits (bundleid, pos, matid, quantity) values (2, 1, 1, 3)")},
     QStringLiteral("delete from materials where matid = 1")},
    {"GoodsGroupHoldingGoods",
     {QStringLiteral("insert into matgroup (grpid, pid, name) values (1, 1, 'Hardware')"),
      QStringLiteral("update materials set grpid = 1 where matid = 1")},
     QStringLiteral("delete from matgroup where grpid = 1")},
    {"MeasureOfAGoodsItem", {}, QStringLiteral("delete from measures where mid = 1")},
    {"PriceTypeOfAPriceRule",
     {QStringLiteral("insert into pricetypes (ptypeid, name) values (1, 'Retail')"),
      QStringLiteral("insert into matprices (matid, ptypeid, onvalue) values (1, 1, 10)")},
     QStringLiteral("delete from pricetypes where ptypeid = 1")},
    {"BankOfAnAccount",
     {QStringLiteral("insert into banks (bankid, name) values (1, 'First bank')"),
      QStringLiteral("insert into agentaccount (accid, kaid, bankid, typeid, accnum) values (1, 1, 1, 1, '2600')")},
     QStringLiteral("delete from banks where bankid = 1")},
    {"CardGroupHoldingACard",
     {QStringLiteral("insert into disccardgrp (grpid, pid, name) values (1, 1, 'Retail')"),
      QStringLiteral("insert into disccards (cardid, num, kaid, grpid) values (1, 'A-1', 1, 1)")},
     QStringLiteral("delete from disccardgrp where grpid = 1")},
};

class ReferencedRowTest : public CatalogSchemaTest, public ::testing::WithParamInterface<ReferencedRow>
{
};

TEST_P(ReferencedRowTest, IsKeptWithAForeignKeyError)
{
    runAll(GetParam().references);
    EXPECT_TRUE(mentions(refusal(GetParam().deletion), QStringLiteral("FOREIGN KEY")));
}

INSTANTIATE_TEST_SUITE_P(Catalog, ReferencedRowTest, ::testing::ValuesIn(referencedRows),
                         [](const auto &info) { return std::string(info.param.name); });

// An owner with its details, its deletion, and counts of what must not be left.
struct OwnedDetails
{
    const char *name;
    QStringList rows;
    QString deletion;
    QStringList leftovers;
};

void PrintTo(const OwnedDetails &owner, std::ostream *out)
{
    *out << owner.name;
}

const OwnedDetails ownedDetails[] = {
    {"Partner",
     {QStringLiteral("insert into banks (bankid, name) values (1, 'First bank')"),
      QStringLiteral("insert into matgroup (grpid, pid, name) values (1, 1, 'Hardware')"),
      QStringLiteral("insert into kagent (kaid, ktype, name) values (2, 3, 'Own firm')"),
      QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (1, 2, 0, 'Kyiv')"),
      QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (2, 2, 1, 'Lviv')"),
      QStringLiteral("insert into agentpersons (personid, kaid, name, jobtype) values (1, 2, 'Director', 0)"),
      QStringLiteral("insert into agentpersons (personid, kaid, name, post) values (2, 2, 'Clerk', 'Sales')"),
      QStringLiteral("insert into agentaccount (accid, kaid, bankid, typeid, accnum) values (1, 2, 1, 1, '2600')"),
      QStringLiteral("insert into agentdoc (kaid, docseries, docnum) values (2, 'AB', '123456')"),
      QStringLiteral("insert into kadiscount (kaid, discforall, onvalue) values (2, 1, 5)"),
      QStringLiteral("insert into kamatdiscount (kaid, matid, onvalue) values (2, 1, 7)"),
      QStringLiteral("insert into kamatgroupdiscount (kaid, grpid, onvalue) values (2, 1, 3)"),
      QStringLiteral("insert into entexparams (kaid, wtype, autonum, gen) values (2, -1, 1, 'gen_ent_wbout2')"),
      QStringLiteral("insert into kagentsaldo (kaid, ondate, saldo) values (2, '2024-01-31 23:59:59', 100)")},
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
     {QStringLiteral("insert into pricetypes (ptypeid, name) values (1, 'Retail')"),
      QStringLiteral("insert into taxes (taxid, name, onvalue) values (1, 'Excise', 5)"),
      QStringLiteral("insert into materials (matid, name, mid, typeid) values (2, 'Tool kit', 1, 1)"),
      QStringLiteral("insert into matprices (matid, ptypeid, onvalue, extratype) values (2, 1, 99, 1)"),
      QStringLiteral("insert into mattaxes (matid, taxid, onvalue) values (2, 1, 5)"),
      QStringLiteral("insert into matchange (matid, changeid, notes) values (2, 1, 'cheaper')"),
      QStringLiteral("insert into matchange (matid, changeid) values (1, 2)"),
      QStringLiteral("insert into matkits (bundleid, pos, matid, quantity) values (2, 1, 1, 50)")},
     QStringLiteral("delete from materials where matid = 2"),
     {QStringLiteral("select count(*) from matprices where matid = 2"),
      QStringLiteral("select count(*) from mattaxes where matid = 2"),
      QStringLiteral("select count(*) from matchange where matid = 2 or changeid = 2"),
      QStringLiteral("select count(*) from matkits where bundleid = 2")}},
    {"GoodsGroup",
     {QStringLiteral("insert into pricetypes (ptypeid, name) values (1, 'Retail')"),
      QStringLiteral("insert into taxes (taxid, name, onvalue) values (1, 'Excise', 5)"),
      QStringLiteral("insert into matgroup (grpid, pid, name) values (1, 1, 'Hardware')"),
      QStringLiteral("insert into matgroupprices (grpid, ptypeid, onvalue) values (1, 1, 20)"),
      QStringLiteral("insert into matgrouptaxes (grpid, taxid, onvalue) values (1, 1, 5)")},
     QStringLiteral("delete from matgroup where grpid = 1"),
     {QStringLiteral("select count(*) from matgroupprices where grpid = 1"),
      QStringLiteral("select count(*) from matgrouptaxes where grpid = 1")}},
    {"Currency",
     {QStringLiteral("insert into currency (currid, name, shortname) values (2, 'Euro', 'EUR')"),
      QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (1, 2, '2024-01-01', 40.5)"),
      QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (2, 2, '2024-02-01', 41)")},
     QStringLiteral("delete from currency where currid = 2"),
     {QStringLiteral("select count(*) from currencyrate where currid = 2")}},
    {"Bank",
     {QStringLiteral("insert into banks (bankid, name) values (1, 'First bank')"),
      QStringLiteral("insert into bankspersons (personid, bankid, name) values (1, 1, 'Manager')")},
     QStringLiteral("delete from banks where bankid = 1"),
     {QStringLiteral("select count(*) from bankspersons where bankid = 1")}},
    {"DiscountCard",
     {QStringLiteral("insert into disccards (cardid, num, kaid, disctype) values (1, 'A-1', 1, 1)"),
      QStringLiteral("insert into dcaccum (cardid, treshold, onvalue) values (1, 0, 3)"),
      QStringLiteral("insert into dcaccum (cardid, treshold, onvalue) values (1, 1000, 5)"),
      QStringLiteral("insert into dcstat (cardid, poscount, total) values (1, 0, 0)")},
     QStringLiteral("delete from disccards where cardid = 1"),
     {QStringLiteral("select count(*) from dcaccum where cardid = 1"),
      QStringLiteral("select count(*) from dcstat where cardid = 1")}},
    {"CardGroup",
     {QStringLiteral("insert into disccardgrp (grpid, pid, name, disctype) values (1, 1, 'Club', 1)"),
      QStringLiteral("insert into dcgaccum (grpid, treshold, onvalue) values (1, 0, 2)")},
     QStringLiteral("delete from disccardgrp where grpid = 1"),
     {QStringLiteral("select count(*) from dcgaccum where grpid = 1")}},
    {"UserWithWarehousePermissions",
     {QStringLiteral("insert into users (userid, name) values (5, 'clerk')"),
      QStringLiteral("insert into useraccesswh (userid, wid) values (5, 1)")},
     QStringLiteral("delete from users where userid = 5"),
     {QStringLiteral("select count(*) from useraccesswh where userid = 5")}},
    {"WarehouseWithPermissions",
     {QStringLiteral("insert into warehouse (wid, name) values (2, 'Shop')"),
      QStringLiteral("insert into useraccesswh (userid, wid) values (0, 2)")},
     QStringLiteral("delete from warehouse where wid = 2"),
     {QStringLiteral("select count(*) from useraccesswh where wid = 2")}},
};

class OwnedDetailsTest : public CatalogSchemaTest, public ::testing::WithParamInterface<OwnedDetails>
{
};

TEST_P(OwnedDetailsTest, GoWithTheirOwner)
{
    runAll(GetParam().rows);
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
    EXPECT_FALSE(value(QStringLiteral("select wid from materials where matid = 1")).isValid());
}

TEST_F(CatalogSchemaTest, DeletingAPriceTypeClearsItAsThePartnersCategory)
{
    run(QStringLiteral("insert into pricetypes (ptypeid, name) values (3, 'Wholesale')"));
    run(QStringLiteral("update kagent set ptypeid = 3 where kaid = 1"));
    run(QStringLiteral("delete from pricetypes where ptypeid = 3"));
    EXPECT_FALSE(value(QStringLiteral("select ptypeid from kagent where kaid = 1")).isValid());
}

TEST_F(CatalogSchemaTest, PartnersCanBeLoadedBeforeTheirUsersAndPriceTypes)
{
    EXPECT_EQ(refusal(QStringLiteral("insert into kagent (kaid, ktype, name, userid, ptypeid) "
                                     "values (2, 2, 'Employee', 17, 4)")),
              QString());
}

TEST_F(CatalogSchemaTest, ARowKeyedByTheIdCounterFailureValueIsRefused)
{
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
    EXPECT_EQ(refusal(QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (2, 1, 1, 'Lviv')")),
              QString());
    const QString secondLegalAddress =
        QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city) values (3, 1, 0, 'Odesa')");
    EXPECT_TRUE(mentions(refusal(secondLegalAddress), QStringLiteral("UNIQUE KEY")));
}

TEST_F(CatalogSchemaTest, ACurrencyHasOneRatePerDay)
{
    run(QStringLiteral("insert into currency (currid, name, shortname) values (2, 'Euro', 'EUR')"));
    run(QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (1, 2, '2024-03-01', 40)"));
    const QString secondRateOfTheDay = QStringLiteral(
        "insert into currencyrate (rateid, currid, ondate, onvalue) values (2, 2, '2024-03-01', 41)");
    EXPECT_TRUE(mentions(refusal(secondRateOfTheDay), QStringLiteral("UNIQUE KEY")));
}

TEST_F(CatalogSchemaTest, APictureGetsItsIdFromTheDatabase)
{
    const QString insertPicture = QStringLiteral(
        "insert into blobs (ownerid, ownertype, userdata) values (1, 1000, 2) returning id");
    const int first = value(insertPicture).toInt();
    const int second = value(insertPicture).toInt();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(CatalogSchemaTest, ACardGroupNamesItsSequenceAfterItsKey)
{
    run(QStringLiteral("insert into disccardgrp (grpid, pid, name) values (7, 7, 'Club')"));
    EXPECT_EQ(value(QStringLiteral("select genname from disccardgrp where grpid = 7")).toString(),
              QStringLiteral("gen_dcg7"));
}

TEST_F(CatalogSchemaTest, ANewDatabaseHoldsTheRowsTheProgramsRelyOn)
{
    EXPECT_EQ(count(QStringLiteral("select count(*) from chargetype where ctypeid = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paytype where ptypeid in (1, 2)")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounttype where typeid = 1 and def = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from warehouse where wid = 1 and def = 1")), 1);
}

} // namespace
