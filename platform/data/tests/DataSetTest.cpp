/*
 * Pins down the behaviour of an in-memory dataset: its structure, cursor, edit states, deletes,
 * searches, filters, sorting, bookmarks, sums and signals. Tests start from the fixture's open
 * dataset, which has five fields and no rows, and mostly call addGoods for rows with ids 1 to 4,
 * where row 4 has a null name and price. Writes go through edit or append into a buffer, and post
 * stores that buffer and places the row in the filtered, sorted view. Hence two readings of the
 * data recur: storedIds gives storage order, visibleIds what the cursor can reach. GoogleTest
 * builds a new fixture for each test, so no rows, hooks or filters carry over.
 */
#include "DataSetFixture.h"
#include "platform/data/TDataSource.h"

namespace {

// ---- structure and life

TEST_F(DataSetTest, FieldByNameIgnoresCaseAndNamesAMissingField)
{
    EXPECT_EQ(ds.fieldByName(u"PRICE"), ds.field(2));
    EXPECT_EQ(ds.fieldByName(u"Price")->scale(), 2);
    EXPECT_EQ(ds.findField(u"nope"), nullptr);
    EXPECT_EQ(errorOf([&] { ds.fieldByName(u"nope"); }), u"Field 'nope' not found");
}

TEST_F(DataSetTest, FieldsSurviveReopenWhileTheStructureStays)
{
    addGoods();
    // The pointer is kept across close and open on purpose: callers may hold a TField for as long
    // as the structure is unchanged. While the dataset is closed the field object still exists,
    // but reading it throws.
    TField *price = ds.fieldByName(u"price");
    ds.close();
    EXPECT_EQ(errorOf([&] { price->value(); }), u"Cannot perform this operation on a closed dataset");
    ds.open();
    EXPECT_EQ(ds.fieldByName(u"price"), price);
    EXPECT_TRUE(ds.isEmpty()) << "a memory dataset opens empty";
}

TEST_F(DataSetTest, StructureIsFixedWhileOpen)
{
    EXPECT_THROW(ds.addField(QStringLiteral("extra"), TFieldType::Integer), EDatabaseError);
    // Closing first unlocks the structure, so the next refusal comes from the name check alone.
    // That check ignores case: 'NAME' collides with the existing 'name', and the message quotes
    // the name as it was passed.
    ds.close();
    EXPECT_EQ(errorOf([&] { ds.addField(QStringLiteral("NAME"), TFieldType::String); }),
              u"Duplicate field name 'NAME'");
    ds.addField(QStringLiteral("extra"), TFieldType::Integer);
    ds.createDataSet();
    // Five fixture fields plus 'extra'; the refused duplicate left nothing behind.
    EXPECT_EQ(ds.fieldCount(), 6);
}

TEST_F(DataSetTest, LoadPacketConvertsValuesToTheFieldTypes)
{
    DataPacket packet{ds.fieldDefs(), {}};
    // The values differ in type from their fields, so each one has to be converted on load. The
    // double 1.005 lies slightly below 1.005 in binary, so rounding it directly to two places
    // would give 1.00; the expected 1.01 needs a conversion through its shortest decimal, 1.005,
    // followed by rounding the half up.
    packet.rows.append({QStringLiteral("7"), 5, 1.005, QStringLiteral("2"), QStringLiteral("2024-03-05")});
    packet.rows.append(DataRow{8});
    ds.loadPacket(packet);
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName(u"id")->value(), QVariant(7));
    EXPECT_EQ(ds.fieldByName(u"name")->value(), QVariant(QStringLiteral("5")));
    EXPECT_EQ(ds.fieldByName(u"price")->asDecimal(), money("1.01"));
    EXPECT_EQ(ds.fieldByName(u"qty")->value(), QVariant(2.0));
    EXPECT_EQ(ds.fieldByName(u"day")->asDate(), QDate(2024, 3, 5));
    ds.next();
    EXPECT_TRUE(ds.fieldByName(u"price")->isNull()) << "short rows are padded with nulls";
    EXPECT_EQ(ds.toPacket().rows.size(), 2);
}

TEST_F(DataSetTest, CopyFromTakesTheVisibleRowsInCursorOrder)
{
    addGoods();
    // Sort and filter are both active, so the copy must follow the view and not the storage: row 4
    // has no price and drops out, and the others come from the highest price down. The field
    // definitions are copied as well.
    ds.setIndexFieldNames(QStringLiteral("price DESC"));
    ds.setFilter([](const TDataSet &d) { return !d.fieldByName(u"price")->isNull(); });
    ds.setFiltered(true);
    TMemoryDataSet copy;
    copy.copyFrom(ds);
    EXPECT_EQ(copy.fieldDefs(), ds.fieldDefs());
    QList<int> ids;
    for (const DataRow &row : copy.toPacket().rows)
        ids.append(row[0].toInt());
    EXPECT_EQ(ids, QList<int>({1, 2, 3}));
}

TEST_F(DataSetTest, EmptyDataSetKeepsTheStructure)
{
    addGoods();
    // Emptying in the middle of an edit must drop the pending buffer too; otherwise the dataset
    // would stay in Edit state with no row behind it.
    ds.edit();
    ds.emptyDataSet();
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.toPacket().rows.isEmpty());
    // Adding a row straight away shows that the dataset is still open and its fields still usable.
    add(9, QStringLiteral("again"));
    EXPECT_EQ(ds.recordCount(), 1);
}

// ---- cursor

TEST_F(DataSetTest, NextPastTheLastRowSetsEofAndStaysOnIt)
{
    addGoods();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    // From row 1, three steps land exactly on row 4. Eof reports a failed attempt to go further,
    // not the position, which is why a loop testing eof still gets to handle the last row.
    ds.moveBy(3);
    EXPECT_FALSE(ds.eof()) << "standing on the last row is not eof yet";
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(currentId(), 4);
    // Prior from eof goes to row 3: the cursor was already on row 4, so leaving eof does not use
    // up a step.
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(DataSetTest, PriorBeforeTheFirstRowSetsBof)
{
    addGoods();
    ds.setRecNo(2);
    EXPECT_FALSE(ds.bof());
    // This step reaches row 1 and succeeds, so bof stays false; the second prior has nowhere to go
    // and sets it. It mirrors the eof rule at the other end.
    ds.prior();
    EXPECT_FALSE(ds.bof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(currentId(), 1);
}

TEST_F(DataSetTest, MoveByStopsAtTheEndsAndAnswersTheDistanceMoved)
{
    addGoods();
    ds.setRecNo(2);
    // Row 2 of 4 has two rows after it, so 10 is cut to 2; from row 4 there are three rows before
    // it, so -10 is cut to -3. Being cut short also sets eof or bof.
    EXPECT_EQ(ds.moveBy(10), 2);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.moveBy(-10), -3);
    EXPECT_TRUE(ds.bof());
    ds.setRecNo(9);
    EXPECT_EQ(ds.recNo(), 1) << "an out-of-range number leaves the cursor";
}

TEST_F(DataSetTest, EmptyDataSetIsAtBothEndsAndReadsNulls)
{
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    // Record numbers start at 1, so 0 means there is no current row.
    EXPECT_EQ(ds.recNo(), 0);
    ds.next();
    EXPECT_TRUE(ds.eof());
    TField *price = ds.fieldByName(u"price");
    // An open dataset without rows answers nulls and each type's empty value instead of throwing,
    // unlike a closed one. Code that reads fields therefore need not test isEmpty first.
    EXPECT_TRUE(price->isNull());
    EXPECT_EQ(price->asFloat(), 0.0);
    EXPECT_EQ(price->asDecimal(), Decimal());
    EXPECT_TRUE(ds.fieldByName(u"name")->asString().isEmpty());
    EXPECT_FALSE(ds.fieldByName(u"day")->asDate().isValid());
}

TEST_F(DataSetTest, FieldReadsConvertTheStoredValue)
{
    // Each stored type is read as another one. The quantity 0.1 must come back as the decimal 0.1
    // and not as the long binary expansion of the double.
    add(1, QStringLiteral("12"), QStringLiteral("2.50"), 0.1);
    EXPECT_EQ(ds.fieldByName(u"name")->asInteger(), 12);
    EXPECT_EQ(ds.fieldByName(u"price")->asString(), u"2.50");
    EXPECT_EQ(ds.fieldByName(u"price")->asFloat(), 2.5);
    EXPECT_EQ(ds.fieldByName(u"qty")->asDecimal(), money("0.1")) << "a float reads as its shortest decimal";
    EXPECT_EQ(ds.fieldByName(u"id")->asLargeInt(), 1);
    EXPECT_TRUE(ds.fieldByName(u"id")->asBoolean());
}

// ---- editing

TEST_F(DataSetTest, WritingNeedsEditOrInsertState)
{
    addGoods();
    EXPECT_EQ(errorOf([&] { ds.fieldByName(u"name")->setAsString(QStringLiteral("x")); }),
              u"Dataset not in edit or insert mode");
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("x"));
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
}

TEST_F(DataSetTest, WritesAreConvertedToTheFieldType)
{
    addGoods();
    ds.edit();
    // 12.345 has more places than the field's scale of 2 and is rounded as it is written. The
    // expected 12.35 rules out rounding halves to even, which would give 12.34.
    ds.fieldByName(u"price")->setValue(QStringLiteral("12.345"));
    ds.fieldByName(u"id")->setAsString(QStringLiteral("70"));
    ds.fieldByName(u"qty")->setAsDecimal(money("1.5"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(u"price")->asDecimal(), money("12.35"));
    EXPECT_EQ(ds.fieldByName(u"id")->value(), QVariant(70));
    EXPECT_EQ(ds.fieldByName(u"qty")->value(), QVariant(1.5));
}

TEST_F(DataSetTest, RefusedConversionLeavesTheValue)
{
    addGoods();
    ds.edit();
    // The conversion has to succeed before the edit buffer is touched, so after the throw the
    // field still reads 1 and the edit can go on.
    EXPECT_THROW(ds.fieldByName(u"id")->setValue(QStringLiteral("abc")), EDatabaseError);
    EXPECT_EQ(currentId(), 1);
}

TEST_F(DataSetTest, EmptyTextClearsANumberButNotAText)
{
    addGoods();
    ds.edit();
    // For a number, empty text means no value and stores null. For a text field it is a value of
    // its own, so even a null QString is stored as non-null.
    ds.fieldByName(u"price")->setAsString(QString());
    ds.fieldByName(u"name")->setAsString(QString());
    EXPECT_TRUE(ds.fieldByName(u"price")->isNull());
    EXPECT_FALSE(ds.fieldByName(u"name")->isNull());
}

TEST_F(DataSetTest, ReadOnlyFieldRefusesWritesUntilOpenedLocally)
{
    FieldDefs defs = ds.fieldDefs();
    defs[1].readOnly = true;
    // Loading a packet is not a field write: the row gets its value although the definition marks
    // the field read-only.
    ds.loadPacket(DataPacket{defs, {{1, QStringLiteral("fixed")}}});
    TField *name = ds.fieldByName(u"name");
    ds.edit();
    EXPECT_EQ(errorOf([&] { name->setAsString(QStringLiteral("x")); }), u"Field 'name' cannot be modified");
    // Lifting the flag on the field object is enough; the dataset stays in Edit state throughout,
    // and the same edit then accepts the write.
    name->setReadOnly(false);
    name->setAsString(QStringLiteral("changed"));
    ds.post();
    EXPECT_EQ(name->asString(), u"changed");
}

TEST_F(DataSetTest, CancelRestoresTheStoredValues)
{
    addGoods();
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("changed"));
    EXPECT_EQ(ds.fieldByName(u"name")->asString(), u"changed") << "fields read the edit buffer";
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(u"name")->asString(), u"Anvil");
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
}

TEST_F(DataSetTest, MovingTheCursorPostsAPendingEdit)
{
    addGoods();
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("posted"));
    // Leaving the row stores the pending edit first, so moving the cursor can run the post hooks
    // and checks and fail for the same reasons as post.
    ds.next();
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    ds.first();
    EXPECT_EQ(ds.fieldByName(u"name")->asString(), u"posted");
}

TEST_F(DataSetTest, AppendAddsAtTheEndAndInsertBeforeTheCurrentRow)
{
    addGoods();
    ds.setRecNo(2);
    // The new row takes the place of the current one: inserted at row 2, id 10 becomes row 2 and
    // the old row 2 moves down. The later add appends, so 11 goes to the end.
    ds.insert();
    ds.fieldByName(u"id")->setAsInteger(10);
    ds.post();
    EXPECT_EQ(currentId(), 10);
    EXPECT_EQ(ds.recNo(), 2);
    add(11, QStringLiteral("last"));
    EXPECT_EQ(storedIds(), QList<int>({1, 10, 2, 3, 4, 11}));
    EXPECT_EQ(visibleIds(), storedIds());
    // Id 3 now sits one place further down in storage than when it was added. Deleting it checks
    // that the link from view to storage was updated by the insert; a stale link would remove a
    // neighbour.
    ASSERT_TRUE(ds.locate(QStringLiteral("id"), {3}));
    ds.deleteRecord();
    EXPECT_EQ(storedIds(), QList<int>({1, 10, 2, 4, 11})) << "rows after an inserted one are deleted by their place";
}

TEST_F(DataSetTest, NewRowStartsNullAndOnNewRecordFillsDefaults)
{
    // The hook runs on a row that is already blank and writable, so it sets just the fields that
    // need a default; id and name stay null.
    ds.onNewRecord = [](TDataSet &d) { d.fieldByName(u"qty")->setAsFloat(1); };
    ds.append();
    EXPECT_TRUE(ds.fieldByName(u"id")->isNull());
    EXPECT_TRUE(ds.fieldByName(u"name")->isNull());
    EXPECT_EQ(ds.fieldByName(u"qty")->asFloat(), 1.0);
}

TEST_F(DataSetTest, ThrowingHooksStopTheOperation)
{
    addGoods();
    ds.onNewRecord = [](TDataSet &) { throw EDatabaseError(QStringLiteral("no new rows")); };
    // A hook that throws while the row is being created undoes the append, so the dataset returns
    // to Browse and no half-made row remains.
    EXPECT_THROW(ds.append(), EDatabaseError);
    EXPECT_EQ(ds.state(), TDataSetState::Browse);

    ds.beforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("not now")); };
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("changed"));
    // Here the state stays Edit, so the typed values are kept and the caller can correct them and
    // post again, or cancel.
    EXPECT_THROW(ds.post(), EDatabaseError);
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
    // Ends the edit that the failed post left open. Without it the delete below would start in
    // Edit state, and the name would still read 'changed' from the buffer.
    ds.cancel();

    ds.beforeDelete = [](TDataSet &) { throw EDatabaseError(QStringLiteral("keep it")); };
    EXPECT_THROW(ds.deleteRecord(), EDatabaseError);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.fieldByName(u"name")->asString(), u"Anvil");
}

TEST_F(DataSetTest, RequiredFieldMustHaveAValueUnlessTheCheckIsOff)
{
    ds.append();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("no id"));
    EXPECT_EQ(errorOf([&] { ds.post(); }), u"Field 'id' must have a value");
    // The failed check keeps the new row pending, so the same row can be posted once the check is
    // turned off, this time with a null id.
    EXPECT_EQ(ds.state(), TDataSetState::Insert);
    ds.setRequiredFieldsChecked(false);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(DataSetTest, EditOnAnEmptyDataSetAppends)
{
    ds.edit();
    EXPECT_EQ(ds.state(), TDataSetState::Insert);
}

// ---- delete

TEST_F(DataSetTest, DeleteMovesToTheNextRow)
{
    addGoods();
    ds.setRecNo(2);
    ds.deleteRecord();
    // The following row moves up into the gap, so the cursor's number stays 2 while its row
    // changes from id 2 to id 3.
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(storedIds(), QList<int>({1, 3, 4}));
}

TEST_F(DataSetTest, DeletingTheLastRowMovesToTheNewLastAndSetsEof)
{
    addGoods();
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(currentId(), 3);
    // Eof is set although the cursor stands on a row. Delete loops depend on it: otherwise they
    // would visit the new last row a second time.
    EXPECT_TRUE(ds.eof());
}

TEST_F(DataSetTest, DeleteOrNextLoopVisitsEveryRowOnce)
{
    addGoods();
    QList<int> seen;
    ds.first();
    // Either delete or next, not both: a delete already brings up the next row, so an extra next
    // would skip one. Ids 1 and 3 are stepped over, 2 is deleted and brings up 3, and deleting 4
    // sets eof and ends the loop.
    while (!ds.eof()) {
        seen.append(currentId());
        if (currentId() % 2 == 0)
            ds.deleteRecord();
        else
            ds.next();
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(storedIds(), QList<int>({1, 3}));
}

TEST_F(DataSetTest, StorageOrderAndBookmarksHoldAfterDeletingMostRows)
{
    for (int id = 1; id <= 10; ++id)
        add(id, QStringLiteral("n%1").arg(id));
    ASSERT_TRUE(ds.locate(QStringLiteral("id"), {9}));
    // Taken before the deletes, so it must still find its row after seven of ten rows are gone and
    // another is inserted ahead of it.
    const TBookmark nine = ds.bookmark();
    ds.first();
    while (!ds.eof()) {
        if (currentId() % 3 != 0)
            ds.deleteRecord();
        else
            ds.next();
    }
    ASSERT_TRUE(ds.locate(QStringLiteral("id"), {6}));
    // Rows 3, 6 and 9 remain and the cursor is on 6, so 50 must land between 3 and 6 in storage as
    // well as in the view, however many deleted rows lay between them.
    ds.insert();
    ds.fieldByName(u"id")->setAsInteger(50);
    ds.post();
    EXPECT_EQ(storedIds(), QList<int>({3, 50, 6, 9}));
    EXPECT_EQ(visibleIds(), storedIds());
    ds.gotoBookmark(nine);
    EXPECT_EQ(currentId(), 9);
}

TEST_F(DataSetTest, DeleteOnEmptyThrowsAndInInsertStateCancels)
{
    EXPECT_EQ(errorOf([&] { ds.deleteRecord(); }), u"Cannot perform this operation on an empty dataset");
    ds.append();
    // In Insert state there is no stored row to remove, so delete just drops the pending one. The
    // same call threw a moment ago, when the dataset was empty and in Browse state.
    ds.deleteRecord();
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    EXPECT_TRUE(ds.isEmpty());
}

// ---- locate

struct LocateCase
{
    // Field names separated by semicolons; blanks after a semicolon and the case of a name do not
    // matter.
    const char *keys;
    // One value for each name in keys, in the same order.
    QVariantList values;
    // With no option set, text must match in full and in case.
    LocateOptions options;
    int foundId;  // 0: not found
};

// Joins the dataset fixture with the table, so one test body can use both ds and GetParam.
class DataSetLocate : public DataSetTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(DataSetLocate, FindsTheFirstMatchingRow)
{
    addGoods();
    // Starting on the last row shows two things: the search begins at the first row rather than at
    // the cursor, and a failed search leaves the cursor on id 4.
    ds.last();
    const LocateCase &c = GetParam();
    const bool found = ds.locate(QString::fromLatin1(c.keys), c.values, c.options);
    EXPECT_EQ(found, c.foundId != 0);
    EXPECT_EQ(currentId(), found ? c.foundId : 4) << "a failed locate leaves the cursor";
}

// Key values are converted to the field's type, so "2", 3.0 and a 64-bit 1 all match integers,
// while "abc" finds nothing rather than throwing. Decimals match by value whatever their scale:
// 3.5 finds 3.50. With several keys all must match in the same row, so Bolt with 12.50 fails.
// "ANV" with both options fits rows 1 and 2, and the first wins. A null value finds the null name
// in row 4.
INSTANTIATE_TEST_SUITE_P(Table, DataSetLocate, ::testing::Values(
    LocateCase{"id", {QStringLiteral("2")}, {}, 2},
    LocateCase{"id", {3.0}, {}, 3},
    LocateCase{"ID", {qlonglong(1)}, {}, 1},
    LocateCase{"id", {QStringLiteral("abc")}, {}, 0},
    LocateCase{"name", {QStringLiteral("ANVIL")}, {}, 0},
    LocateCase{"name", {QStringLiteral("ANVIL")}, LocateOption::CaseInsensitive, 1},
    LocateCase{"name", {QStringLiteral("anvil b")}, {}, 0},
    LocateCase{"name", {QStringLiteral("anvil b")}, LocateOption::PartialKey, 2},
    LocateCase{"name", {QStringLiteral("ANV")}, LocateOption::PartialKey, 0},
    LocateCase{"name", {QStringLiteral("ANV")}, LocateOption::PartialKey | LocateOption::CaseInsensitive, 1},
    LocateCase{"price", {3.5}, {}, 2},
    LocateCase{"price", {QStringLiteral("0.1")}, {}, 3},
    LocateCase{"name;price", {QStringLiteral("Bolt"), QStringLiteral("12.50")}, {}, 0},
    LocateCase{"name; price", {QStringLiteral("Bolt"), QVariant::fromValue(Decimal(1, 1))}, {}, 3},
    LocateCase{"name", {QVariant()}, {}, 4}));

TEST_F(DataSetTest, LocateRefusesUnknownFieldsAndMissingValues)
{
    addGoods();
    EXPECT_EQ(errorOf([&] { ds.locate(QStringLiteral("code"), {1}); }), u"Field 'code' not found");
    // Two names but one value: a count mismatch is an error, not a search on the first key alone.
    EXPECT_THROW(ds.locate(QStringLiteral("id;name"), {1}), EDatabaseError);
}

TEST_F(DataSetTest, LocateSearchesOnlyTheVisibleRows)
{
    addGoods();
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() != 2; });
    ds.setFiltered(true);
    EXPECT_FALSE(ds.locate(QStringLiteral("id"), {2}));
}

TEST_F(DataSetTest, LookupAnswersTheValueWithoutMoving)
{
    addGoods();
    ds.setRecNo(3);
    // The answer comes from row 2 while the cursor stays on row 3. When no row matches, the result
    // is an invalid QVariant.
    EXPECT_EQ(ds.lookup(QStringLiteral("name"), {QStringLiteral("anvil box")}, QStringLiteral("price")),
              QVariant::fromValue(money("3.50")));
    EXPECT_FALSE(ds.lookup(QStringLiteral("id"), {99}, QStringLiteral("price")).isValid());
    EXPECT_EQ(currentId(), 3);
}

// ---- filter and sort

TEST_F(DataSetTest, FilterPredicateReadsTheRowItJudges)
{
    addGoods();
    // The predicate reads through the dataset's own fields, so during filtering these must show
    // the row being judged and not the cursor's row. Row 3 has no quantity; it reads as 0 and
    // fails the test.
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"qty")->asFloat() >= 2; });
    EXPECT_EQ(ds.recordCount(), 4) << "the predicate waits for setFiltered";
    ds.setFiltered(true);
    EXPECT_EQ(visibleIds(), QList<int>({1, 4}));
    // Replacing the predicate while filtering is on rebuilds the view at once, without another
    // setFiltered.
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"qty")->isNull(); });
    EXPECT_EQ(visibleIds(), QList<int>({3}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(DataSetTest, FilterKeepsTheCurrentRowWhenItStaysVisible)
{
    addGoods();
    ds.setRecNo(4);
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() > 2; });
    ds.setFiltered(true);
    // The cursor follows the record, not its number: id 4 was row 4 and is now the second of two
    // visible rows.
    EXPECT_EQ(currentId(), 4);
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() < 4; });
    // The new filter hides id 4, so the cursor has no row to keep and goes back to the first
    // visible one.
    EXPECT_EQ(currentId(), 1);
    EXPECT_TRUE(ds.bof());
}

TEST_F(DataSetTest, FilterThatThrowsLeavesTheViewAndTheOldFilter)
{
    addGoods();
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() > 1; });
    ds.setFiltered(true);
    // The predicate throws when it is run on a row, as the field does not exist. The new view must
    // be complete before it replaces the old one, or a half-built view or the bad predicate would
    // remain.
    EXPECT_THROW(ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"missing")->isNull(); }),
                 EDatabaseError);
    EXPECT_EQ(visibleIds(), QList<int>({2, 3, 4}));
    // Id 5 passes the old test, id greater than 1, and makes the visible count 4.
    add(5, QStringLiteral("new"));
    EXPECT_EQ(ds.recordCount(), 4) << "the old predicate still judges posted rows";
}

TEST_F(DataSetTest, SortIsStableCaseInsensitiveWithNullsFirst)
{
    add(1, QStringLiteral("b"));
    add(2, QStringLiteral("B"));
    add(3, QStringLiteral("a"));
    add(4, QVariant());
    add(5, QStringLiteral("b"));
    ds.setIndexFieldNames(QStringLiteral("name"));
    // The null name comes first, then "a", then the three equal names in storage order 1, 2, 5.
    EXPECT_EQ(visibleIds(), QList<int>({4, 3, 1, 2, 5}));
    ds.setIndexFieldNames(QStringLiteral("NAME desc"));
    // Descending turns the keys around but not the ties: the equal names stay 1, 2, 5 instead of
    // becoming 5, 2, 1, and the null goes last.
    EXPECT_EQ(visibleIds(), QList<int>({1, 2, 5, 3, 4}));
    // An empty field list removes the sort and brings back storage order.
    ds.setIndexFieldNames(QString());
    EXPECT_EQ(visibleIds(), QList<int>({1, 2, 3, 4, 5}));
}

TEST_F(DataSetTest, SortComparesNumbersAndDatesByValue)
{
    // Chosen so that comparing as text would give the wrong order: "10" and "100" sort before "9",
    // and "10.00" before "9.50".
    add(10, QStringLiteral("x"), QStringLiteral("9.50"));
    add(9, QStringLiteral("x"), QStringLiteral("10.00"));
    add(100, QStringLiteral("y"), QStringLiteral("-1"));
    ds.setIndexFieldNames(QStringLiteral("id"));
    EXPECT_EQ(visibleIds(), QList<int>({9, 10, 100}));
    ds.setIndexFieldNames(QStringLiteral("name;price DESC"));
    // The price decides only inside equal names: both "x" rows come first, 10.00 before 9.50, then
    // "y" although it has the lowest price.
    EXPECT_EQ(visibleIds(), QList<int>({9, 10, 100}));
    ds.setIndexFieldNames(QStringLiteral("price"));
    EXPECT_EQ(visibleIds(), QList<int>({100, 10, 9}));

    const std::pair<int, QDate> days[] = {{9, QDate(2024, 2, 1)}, {10, QDate(2023, 12, 31)}, {100, QDate(2024, 1, 15)}};
    for (const auto &[id, day] : days) {
        // The rows are sorted by price at this point, so they are found by id rather than by
        // record number.
        ASSERT_TRUE(ds.locate(QStringLiteral("id"), {id}));
        ds.edit();
        ds.fieldByName(u"day")->setAsDate(day);
        ds.post();
    }
    ds.setIndexFieldNames(QStringLiteral("day"));
    EXPECT_EQ(visibleIds(), QList<int>({10, 100, 9}));
}

TEST_F(DataSetTest, UnknownIndexFieldThrowsAndKeepsTheOrder)
{
    addGoods();
    ds.setIndexFieldNames(QStringLiteral("price DESC"));
    // The first name is valid and the second is not. All names must be resolved before anything
    // changes, so neither the stored field list nor the row order is touched.
    EXPECT_EQ(errorOf([&] { ds.setIndexFieldNames(QStringLiteral("name;cost")); }), u"Field 'cost' not found");
    EXPECT_EQ(ds.indexFieldNames(), u"price DESC");
    EXPECT_EQ(visibleIds(), QList<int>({1, 2, 3, 4}));
}

TEST_F(DataSetTest, PostedRowsTakePartInFilterAndSort)
{
    addGoods();
    ds.setIndexFieldNames(QStringLiteral("price"));
    ds.setFilter([](const TDataSet &d) { return !d.fieldByName(u"price")->isNull(); });
    ds.setFiltered(true);
    EXPECT_EQ(visibleIds(), QList<int>({3, 2, 1}));

    add(5, QStringLiteral("Nut"), QStringLiteral("1.00"));
    EXPECT_EQ(currentId(), 5) << "the cursor follows the posted row";
    // 1.00 belongs between 0.10 and 3.50, so the new row is second in the view although it is last
    // in storage.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(visibleIds(), QList<int>({3, 5, 2, 1}));

    ds.setRecNo(2);
    add(6, QStringLiteral("no price"));
    EXPECT_EQ(currentId(), 5) << "a filtered-out new row leaves the cursor";
    EXPECT_EQ(ds.recordCount(), 4);
    // The hidden row is still stored: the filter limits what the cursor sees, not what can be
    // posted.
    EXPECT_EQ(storedIds(), QList<int>({1, 2, 3, 4, 5, 6}));

    ASSERT_TRUE(ds.locate(QStringLiteral("id"), {3}));
    ds.edit();
    ds.fieldByName(u"price")->setAsString(QStringLiteral("20"));
    ds.post();
    // At price 20 the row goes from first to last, and the cursor goes with it.
    EXPECT_EQ(ds.recNo(), 4) << "an edited row moves to its sorted place";
    EXPECT_EQ(visibleIds(), QList<int>({5, 2, 1, 3}));

    ds.setRecNo(2);
    ds.edit();
    // Without a price the row fails the filter on post and leaves the view.
    ds.fieldByName(u"price")->clear();
    ds.post();
    EXPECT_EQ(visibleIds(), QList<int>({5, 1, 3}));
}

TEST_F(DataSetTest, EditFilteredOutMovesTheCursorToTheRowInItsPlace)
{
    addGoods();
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() < 10; });
    ds.setFiltered(true);
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName(u"id")->setAsInteger(20);
    ds.post();
    // Id 20 fails the filter, so the edited row disappears under the cursor. The row that moves up
    // takes its number, just as after a delete.
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(ds.recNo(), 2);
}

// ---- bookmarks

TEST_F(DataSetTest, BookmarkSurvivesAResortAndAFilter)
{
    addGoods();
    ASSERT_TRUE(ds.locate(QStringLiteral("id"), {3}));
    const TBookmark bolt = ds.bookmark();
    // Sorting and filtering both change row numbers, so a bookmark has to identify the record
    // itself and not its position.
    ds.setIndexFieldNames(QStringLiteral("name DESC"));
    ds.first();
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() != 1; });
    ds.setFiltered(true);
    ASSERT_TRUE(ds.bookmarkValid(bolt));
    ds.gotoBookmark(bolt);
    EXPECT_EQ(currentId(), 3);
}

TEST_F(DataSetTest, BookmarkOfADeletedOrHiddenRowIsInvalid)
{
    addGoods();
    const TBookmark anvil = ds.bookmark();
    ds.next();
    const TBookmark box = ds.bookmark();
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(box));
    EXPECT_EQ(errorOf([&] { ds.gotoBookmark(box); }), u"Record not found");
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() != 1; });
    ds.setFiltered(true);
    // A hidden row makes its bookmark invalid just for as long as the filter hides it; the check
    // with the filter off shows it valid again. For a deleted row, going to the bookmark throws.
    EXPECT_FALSE(ds.bookmarkValid(anvil));
    ds.setFiltered(false);
    EXPECT_TRUE(ds.bookmarkValid(anvil));
    EXPECT_FALSE(ds.bookmarkValid(TBookmark()));
}

// ---- aggregates

TEST_F(DataSetTest, AggregatesSkipNullsAndSumDecimalsExactly)
{
    for (int id = 1; id <= 10; ++id)
        add(id, QStringLiteral("n%1").arg(id), QStringLiteral("0.10"), id);
    // This row has a name but no price, quantity or day: it counts for name and must not affect
    // the other results.
    add(11, QStringLiteral("empty"));
    EXPECT_EQ(ds.sumDecimal(u"price"), money("1.00"));
    EXPECT_EQ(ds.sumDecimal(u"price").scale(), 2);
    // Adding the double 0.1 ten times gives 0.9999999999999999, so an exact 1.0 requires adding
    // the decimals first and converting the total.
    EXPECT_EQ(ds.sum(u"price"), 1.0);
    EXPECT_EQ(ds.sum(u"qty"), 55.0);
    EXPECT_EQ(ds.count(u"price"), 10);
    EXPECT_EQ(ds.count(u"name"), 11);
    EXPECT_EQ(ds.min(u"qty"), QVariant(1.0));
    // Names compare as text, so "n9" is above "n10". No row has a day, so its minimum is an
    // invalid QVariant rather than a default date.
    EXPECT_EQ(ds.max(u"name"), QVariant(QStringLiteral("n9")));
    EXPECT_FALSE(ds.min(u"day").isValid());
}

TEST_F(DataSetTest, AggregatesCoverOnlyTheVisibleRows)
{
    addGoods();
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() >= 2; });
    ds.setFiltered(true);
    // 3.50 plus 0.10; row 4 is visible but has no price. Row 3 has no quantity, which leaves two
    // for the count below.
    EXPECT_EQ(ds.sumDecimal(u"price"), money("3.60"));
    EXPECT_EQ(ds.max(u"price"), QVariant::fromValue(money("3.50")));
    EXPECT_EQ(ds.count(u"qty"), 2);
}

TEST_F(DataSetTest, SumsRefuseFieldsThatAreNotNumbers)
{
    addGoods();
    EXPECT_EQ(errorOf([&] { ds.sum(u"name"); }), u"Field 'name' is not numeric");
    // The quantity is numeric but a float, so sum accepts it and sumDecimal does not: an exact
    // total needs a decimal field.
    EXPECT_EQ(errorOf([&] { ds.sumDecimal(u"qty"); }), u"Field 'qty' is not a decimal field");
}

// ---- notifications

TEST_F(DataSetTest, DisableControlsHoldsBackNotificationsUntilTheOutermostEnable)
{
    addGoods();
    // Connected after addGoods, so the signals from filling the dataset are not counted.
    SignalCounts counts(ds);
    ds.disableControls();
    // The calls nest: two disables need two enables, and the first enable below must still send
    // nothing.
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(u"qty")->setAsFloat(0);
        ds.post();
    }
    add(5, QStringLiteral("new"));
    ds.enableControls();
    EXPECT_EQ(counts.dataChanged + counts.stateChanged + counts.scrolled + counts.changedRows.size(), 0);
    // Four edits in the loop and one added row.
    EXPECT_EQ(counts.posted, 5) << "operation events are not held back";
    ds.enableControls();
    // Everything held back is merged into one dataChanged and one scrolled. The separate row
    // reports are dropped, as dataChanged already covers them.
    EXPECT_EQ(counts.dataChanged, 1);
    EXPECT_EQ(counts.scrolled, 1);
    EXPECT_EQ(counts.stateChanged, 0) << "the state is the same as before";
    EXPECT_TRUE(counts.changedRows.isEmpty());
}

TEST_F(DataSetTest, EnablingWithNothingHeldSendsNothing)
{
    addGoods();
    SignalCounts counts(ds);
    ds.disableControls();
    ds.enableControls();
    // One enable more than there were disables; it has nothing to release and sends nothing.
    ds.enableControls();
    EXPECT_EQ(counts.dataChanged + counts.stateChanged + counts.scrolled, 0);
}

TEST_F(DataSetTest, PostInPlaceReportsTheChangedRow)
{
    addGoods();
    ds.setRecNo(3);
    SignalCounts counts(ds);
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("Screw"));
    ds.post();
    // Rows in this signal count from 0, so record 3 is reported as 2.
    EXPECT_EQ(counts.changedRows, QList<int>({2, 2}));
    EXPECT_EQ(counts.dataChanged, 0);
    // Browse to Edit, then back to Browse. The row keeps its place, so listeners get row reports
    // instead of a full refresh.
    EXPECT_EQ(counts.stateChanged, 2);
    EXPECT_EQ(counts.scrolled, 0);
}

TEST_F(DataSetTest, OpenCloseAndDeleteSendTheirEvents)
{
    addGoods();
    int opened = 0, closed = 0, deleted = 0, cancelled = 0;
    QObject::connect(&ds, &TDataSet::afterOpen, [&] { ++opened; });
    QObject::connect(&ds, &TDataSet::afterClose, [&] { ++closed; });
    QObject::connect(&ds, &TDataSet::afterDelete, [&] { ++deleted; });
    QObject::connect(&ds, &TDataSet::afterCancel, [&] { ++cancelled; });
    SignalCounts counts(ds);
    ds.deleteRecord();
    EXPECT_EQ(counts.scrolled, 1);
    ds.edit();
    ds.cancel();
    ds.close();
    ds.open();
    // The dataset was already open when the counters were connected, so just the reopening counts.
    EXPECT_EQ(std::tuple(opened, closed, deleted, cancelled), std::tuple(1, 1, 1, 1));
}

TEST_F(DataSetTest, DataSourcePassesChangesOnAndForgetsADestroyedDataSet)
{
    // Held by a unique_ptr so that the test can destroy the dataset while the source is still
    // attached to it.
    auto owned = std::make_unique<TMemoryDataSet>();
    owned->addField(QStringLiteral("id"), TFieldType::Integer);
    owned->createDataSet();
    TDataSource source;
    int data = 0, state = 0, scrolled = 0;
    QObject::connect(&source, &TDataSource::dataChanged, [&] { ++data; });
    QObject::connect(&source, &TDataSource::stateChanged, [&] { ++state; });
    QObject::connect(&source, &TDataSource::scrolled, [&] { ++scrolled; });
    source.setDataSet(owned.get());
    // Attaching a dataset sends a change at once, so listeners can show its contents without
    // waiting for an edit.
    EXPECT_EQ(data, 1);
    owned->append();
    owned->fieldByName(u"id")->setAsInteger(1);
    owned->post();
    // Append enters Insert state and post returns to Browse.
    EXPECT_EQ(state, 2);
    EXPECT_EQ(scrolled, 1);
    // The source holds the dataset without owning it. When the dataset goes away, the source must
    // drop its pointer, or dataSet() would hand out a dangling one.
    owned.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(data, 3);
}

} // namespace
