// The pick list of the stock picker: rows keep their own running numbers,
// removing takes exactly the rows chosen, and each row's sum and names.

#include "catalog/stock/pick/PickList.h"

#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <gtest/gtest.h>

namespace {

// Exercises PickList on in-memory tables, without a server or a window. The fixture fills small
// name tables for price types and warehouses and hands them to the list together with mdMats, the
// table the list writes its rows to. The tests change the list through its own methods and read
// the outcome from mdMats. rowOf makes the rows, in warehouse 1 unless a test changes that.
PickList::Row rowOf(int matid, const QString &name, double amount = 1)
{
    PickList::Row row;
    row.matid = matid;
    row.name = name;
    row.amount = amount;
    row.wid = 1;
    return row;
}

class PickListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        priceTypes.addField(QStringLiteral("ptypeid"), TFieldType::Integer);
        priceTypes.addField(QStringLiteral("name"), TFieldType::String, 64);
        priceTypes.createDataSet();
        // Id 0 is the price typed by hand; it has a name in the table like the others, so such a
        // row can show one.
        addName(priceTypes, 0, QStringLiteral("By hand"));
        addName(priceTypes, 2, QStringLiteral("Retail"));
        warehouses.addField(QStringLiteral("WID"), TFieldType::Integer);
        warehouses.addField(QStringLiteral("NAME"), TFieldType::String, 64);
        warehouses.createDataSet();
        addName(warehouses, 1, QStringLiteral("Main"));
        list.create();
    }

    // Writes by position, so both tables must have the id as their first field and the name as
    // their second.
    static void addName(TMemoryDataSet &names, int id, const QString &name)
    {
        names.append();
        names.field(0)->setAsInteger(id);
        names.field(1)->setValue(name);
        names.post();
    }

    // Goods and running number of every row, in list order.
    QList<std::pair<QString, int>> shown()
    {
        QList<std::pair<QString, int>> rows;
        for (mdMats.first(); !mdMats.eof(); mdMats.next())
            rows.append({mdMats.fieldByName(u"name")->asString(), mdMats.fieldByName(u"posid")->asInteger()});
        return rows;
    }

    // The list is built on these tables, so they stand before it: members are constructed in this
    // order and destroyed in reverse, and the list never outlives a table it uses.
    TMemoryDataSet priceTypes;
    TMemoryDataSet warehouses;
    TMemoryDataSet mdMats;
    PickList list{mdMats, &priceTypes, &warehouses};
};

TEST_F(PickListTest, RemovingTakesTheRowsChosenEvenWhenTheirGoodsAreListedTwice)
{
    // Bolts sit on the list twice, under the running numbers 1 and 3. Removing by goods id would
    // take both, so the first two cases pass only if the running number decides. Number 9 matches
    // nothing and must leave the list as it is.
    const struct
    {
        const char *name;
        QList<int> removed;
        QList<std::pair<QString, int>> left;
    } cases[] = {
        {"the second of two bolts", {3}, {{"Bolt", 1}, {"Nut", 2}, {"Washer", 4}}},
        {"the first of two bolts", {1}, {{"Nut", 2}, {"Bolt", 3}, {"Washer", 4}}},
        {"both bolts and the washer", {1, 3, 4}, {{"Nut", 2}}},
        {"a row no longer there", {9}, {{"Bolt", 1}, {"Nut", 2}, {"Bolt", 3}, {"Washer", 4}}},
    };
    for (const auto &c : cases) {
        // Starts the list afresh, numbering included; the expected numbers begin at 1 in every
        // case.
        list.create();
        list.append(rowOf(1, QStringLiteral("Bolt")));
        list.append(rowOf(2, QStringLiteral("Nut")));
        list.append(rowOf(1, QStringLiteral("Bolt"), 5));
        list.append(rowOf(3, QStringLiteral("Washer")));
        list.remove(c.removed);
        EXPECT_EQ(shown(), c.left) << c.name;
    }
}

TEST_F(PickListTest, ARowAddedAfterARemovalGetsANumberNoOtherRowHas)
{
    list.append(rowOf(1, QStringLiteral("Bolt")));
    list.append(rowOf(2, QStringLiteral("Nut")));
    list.remove({1});
    // One row is left at this point, so a number made from the row count would be 2 and collide
    // with the nut. The next number has to be 3.
    EXPECT_EQ(list.append(rowOf(3, QStringLiteral("Washer"))), 3);
    // With a shared number this would have removed the washer too.
    list.remove({2});
    EXPECT_EQ(shown(), (QList<std::pair<QString, int>>{{"Washer", 3}}));
}

TEST_F(PickListTest, ARowShowsItsSumWithVATAndTheNamesOfItsPriceTypeAndWarehouse)
{
    PickList::Row row = rowOf(1, QStringLiteral("Bolt"), 3);
    row.ptypeid = 2;
    row.price = 90;
    // Price and full price differ so that the sum shows which was used: 3 * 100 = 300, against 270
    // at the discounted price. The VAT of 20 % is not added on top.
    row.fullprice = 100;
    row.discount = 10;
    row.nds = 20;
    list.append(row);
    EXPECT_DOUBLE_EQ(mdMats.fieldByName(u"summ")->asFloat(), 300);
    EXPECT_EQ(mdMats.fieldByName(u"ptypename")->asString(), QStringLiteral("Retail"));
    EXPECT_EQ(mdMats.fieldByName(u"whname")->asString(), QStringLiteral("Main"));

    // Addresses the row by its running number 1; price type 0 has to bring its name along with the
    // new price.
    list.setPrice(1, 0, 95);
    EXPECT_EQ(mdMats.fieldByName(u"ptypename")->asString(), QStringLiteral("By hand"));
    EXPECT_DOUBLE_EQ(mdMats.fieldByName(u"price")->asFloat(), 95);
}

TEST(PickRowSum, IsTheAmountAtTheFullPriceWithVATRoundedToCents)
{
    // 0.333 * 3 = 0.999 becomes 1, and the half cent in 10.005 goes up to 10.01. A full price of 0
    // gives 0 even with a VAT rate.
    const struct
    {
        double amount;
        double fullprice;
        double nds;
        double sum;
    } cases[] = {{3, 100, 20, 300}, {1, 10.005, 0, 10.01}, {0.333, 3, 20, 1}, {2, 0, 20, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PickRowSum(c.amount, c.fullprice, c.nds), c.sum) << c.amount << " x " << c.fullprice;
}

} // namespace
