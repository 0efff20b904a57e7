// The lookup combos over a list dataset: the items and their ids, the empty
// item, refills when the dataset opens again, and the private copy.

#include "kit/search/dnDBComboBox.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The order of the members lets a test write {2, "Second Bank", 1} for the default row and leave
// the last value out for the others.
struct ListRow
{
    int id;
    QString name;
    int def = 0;
};

// A list dataset (wid, name, def) behind a data source.
class LookupList : public ::testing::Test
{
protected:
    // Only the fields are defined here. The list stays closed until a test calls load(), and some
    // tests need it closed when the combo is bound.
    void SetUp() override
    {
        list.addField(QStringLiteral("wid"), TFieldType::Integer);
        list.addField(QStringLiteral("name"), TFieldType::String, 40);
        list.addField(QStringLiteral("def"), TFieldType::Integer);
        source.setDataSet(&list);
    }

    // Opens the list with the given rows. The values of a row go in by position, so they must keep
    // the order of the fields added in SetUp: wid, name, def.
    void load(const QList<ListRow> &rows)
    {
        DataPacket packet{list.fieldDefs(), {}};
        for (const ListRow &row : rows)
            packet.rows.append({row.id, row.name, row.def});
        list.loadPacket(packet);
    }

    static QList<ListRow> tenStores()
    {
        QList<ListRow> rows;
        for (int id = 1; id <= 10; ++id)
            rows.append({id, QStringLiteral("Store %1").arg(id)});
        return rows;
    }

    // The source comes last, so that the combo knows both field names by the time it gets a list
    // to fill from.
    void bind(TdnDBLookupCombo &combo)
    {
        combo.setKeyField(QStringLiteral("wid"));
        combo.setListField(QStringLiteral("name"));
        combo.setListSource(&source);
    }

    // Writes each item as "text=id", for example "Main=1", so that one comparison covers the
    // texts, the ids and their order.
    static QStringList items(const QComboBox &combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << QStringLiteral("%1=%2").arg(combo.itemText(i)).arg(combo.itemData(i).toInt());
        return texts;
    }

    TMemoryDataSet list;
    TDataSource source;
};

// The empty name and the one made of spaces are left out, while " Side " keeps its spaces because
// it holds letters. The first remaining item is chosen at once, so the key is 1 without any
// SetKeyValue.
TEST_F(LookupList, RowsWithABlankNameGetNoItem)
{
    load({{1, "Main"}, {2, ""}, {3, "   "}, {4, " Side "}});
    TdnDBLookupCombo combo;
    bind(combo);
    EXPECT_EQ(items(combo), (QStringList{"Main=1", " Side =4"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.KeyValue(), 1);
}

TEST_F(LookupList, TheEmptyItemComesFirstAndStandsForAnIdNoItemCarries)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    combo.setDisplayEmpty(QStringLiteral("All"));
    combo.setEmptyValue(0);
    bind(combo);
    // Ten stores and the empty item, which takes index 0 and moves the stores to 1 to 10.
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("All"));
    EXPECT_EQ(combo.itemData(0).toInt(), 0);

    combo.SetKeyValue(7);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Store 7"));
    // The combo works on the shared list itself, so choosing an id also moves that list to the
    // row.
    EXPECT_EQ(list.fieldByName(u"wid")->asInteger(), 7);
    // No item has the id 999, so the empty item is shown, and KeyValue gives that item's id, 0,
    // not the number asked for.
    combo.SetKeyValue(999);
    EXPECT_EQ(combo.currentText(), QStringLiteral("All"));
    EXPECT_EQ(combo.KeyValue(), 0);
}

// Without an empty item to fall back on, an unknown id leaves no item chosen, and KeyValue then
// answers with the empty value, here -1.
TEST_F(LookupList, AnIdNoItemCarriesClearsAComboWithoutAnEmptyItem)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    combo.setEmptyValue(-1);
    bind(combo);
    combo.SetKeyValue(999);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.KeyValue(), -1);
}

TEST_F(LookupList, TheEmptyItemFollowsItsTextAndIdAndGoesWithAnEmptyText)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    combo.setDisplayEmpty(QStringLiteral("All"));
    bind(combo);
    // The combo is already filled at this point, so the new text and the new id must change the
    // existing first item. As it is the chosen one, KeyValue follows to -1.
    combo.setDisplayEmpty(QStringLiteral("*"));
    combo.setEmptyValue(-1);
    EXPECT_EQ(items(combo).first(), QStringLiteral("*=-1"));
    EXPECT_EQ(combo.KeyValue(), -1);
    // An empty text means that no empty item is wanted: it is taken out, and the count goes from
    // 11 back to 10.
    combo.setDisplayEmpty(QString());
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Store 1"));
}

TEST_F(LookupList, ReopeningTheListKeepsTheShownItem)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    bind(combo);
    combo.SetKeyValue(4);
    list.close();
    QList<ListRow> rows = tenStores();
    // The new row in front moves "Store 4" from index 3 to index 4. A combo that kept its index
    // instead of its id would now show "Store 3".
    rows.prepend({11, "Annex"});
    load(rows);
    EXPECT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Store 4"));
    EXPECT_EQ(combo.KeyValue(), 4);
}

// Without the key field no item can get an id, so the combo stays empty altogether: not even "All"
// is added.
TEST_F(LookupList, AListWithoutTheKeyFieldStaysEmpty)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    combo.setDisplayEmpty(QStringLiteral("All"));
    combo.setKeyField(QStringLiteral("nokey"));
    combo.setListField(QStringLiteral("name"));
    combo.setListSource(&source);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(LookupList, ChoosingAnItemTakesItsIdAndMovesTheListThere)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    bind(combo);
    combo.show();
    // Connected after the binding, so the choice of the first item is not counted, only the two
    // key presses that lead from "Store 1" to "Store 3".
    QSignalSpy changes(&combo, &TdnDBLookupCombo::OnChange);
    QTest::keyClick(&combo, Qt::Key_Down);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Store 3"));
    EXPECT_EQ(combo.KeyValue(), 3);
    EXPECT_EQ(list.fieldByName(u"wid")->asInteger(), 3);
    EXPECT_EQ(changes.count(), 2);
}

// A list that reads its rows again each time it opens, as a provider's does.
class ReopenableList : public TMemoryDataSet
{
public:
    DataPacket rows;

protected:
    // Hands out a copy, so the list can be closed and opened again with the same rows.
    DataPacket openCursor() override { return rows; }
};

// A change handler that refuses the new item and goes back to the old one
// leaves the combo and its list on the old one.
TEST_F(LookupList, AChangeHandlerMayChooseAnotherItem)
{
    load(tenStores());
    TdnDBLookupCombo combo;
    bind(combo);
    combo.SetKeyValue(3);
    QObject::connect(&combo, &TdnDBLookupCombo::OnChange, [&combo] {
        // SetKeyValue runs here inside the OnChange of another SetKeyValue. Acting on 7 alone ends
        // it: the inner change to 3 finds nothing to refuse.
        if (combo.KeyValue() == 7)
            combo.SetKeyValue(3);
    });
    // When the handler returns, this outer call must not finish its own move to 7; the combo's
    // item, its key and the row of the list all have to stay on 3.
    combo.SetKeyValue(7);
    EXPECT_EQ(combo.KeyValue(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Store 3"));
    EXPECT_EQ(list.fieldByName(u"wid")->asInteger(), 3);
}

TEST_F(LookupList, TheDownArrowOpensAClosedList)
{
    ReopenableList closed;
    load(tenStores());
    // Takes fields and rows from the loaded list, but only stores them: the dataset itself is
    // still closed, so the combo has no items after the binding.
    closed.rows = list.toPacket();
    source.setDataSet(&closed);
    TdnDBLookupCombo combo;
    bind(combo);
    EXPECT_EQ(combo.count(), 0);
    combo.show();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_TRUE(closed.isActive());
    EXPECT_EQ(combo.count(), 10);
}

TEST_F(LookupList, ThePrivateCopyChoosesTheDefaultRowAndLeavesTheSharedListWhereItWas)
{
    load({{1, "First Bank"}, {2, "Second Bank", 1}, {3, "Third Bank"}});
    // Puts the shared list on row 3, which is neither the default row 2 nor the row 1 chosen
    // later, so any move of it would show.
    list.last();
    TdnDBComboBox combo;
    combo.setKeyField(QStringLiteral("wid"));
    combo.setListField(QStringLiteral("name"));
    combo.setDefFieldName(QStringLiteral("def"));
    combo.setListSource(&source);
    EXPECT_EQ(combo.count(), 3);
    // The row whose def is 1 is chosen in place of the first one.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Second Bank"));
    EXPECT_EQ(combo.KeyValue(), 2);

    // Moves only the combo's own copy. TdnDBLookupCombo would take the shared list along to row 1;
    // here it stays on 3.
    combo.SetKeyValue(1);
    EXPECT_EQ(combo.KeyValue(), 1);
    EXPECT_EQ(list.fieldByName(u"wid")->asInteger(), 3);
}

// The combo is bound while the list is closed and has nothing to copy. Loading the list opens it,
// and the combo must then fill itself and choose the default row, 3, without being bound again.
TEST_F(LookupList, ThePrivateCopyIsTakenAgainWhenTheListOpens)
{
    TdnDBComboBox combo;
    combo.setKeyField(QStringLiteral("wid"));
    combo.setListField(QStringLiteral("name"));
    combo.setDefFieldName(QStringLiteral("def"));
    combo.setListSource(&source);
    EXPECT_EQ(combo.count(), 0);
    load({{1, "First Bank"}, {2, "Second Bank"}, {3, "Third Bank", 1}});
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.KeyValue(), 3);
}

} // namespace
