// Reading rows apart from the cursor, calculated fields, the row signals that
// views follow, read-only datasets and what fields show.

#include "DataSetFixture.h"

#include <QLocale>
#include <QScopeGuard>

namespace {

// ---- reading any row

TEST_F(DataSetTest, ReadingAnyRowMovesNothingAndPostsNothing)
{
    addGoods();
    // Record numbers start at 1 and rows at 0, so record 2 is row 1 in the calls below.
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName(u"name")->setAsString(QStringLiteral("pending"));
    // Attached after the edit, so that the zero expected below speaks for the reads alone.
    SignalCounts counts(ds);

    EXPECT_EQ(ds.valueAt(0, 1), QVariant(QStringLiteral("Anvil")));
    EXPECT_EQ(ds.valueAt(1, 1), QVariant(QStringLiteral("pending"))) << "the current row shows its pending edit";
    {
        // While a RowReader lives, the fields and recNo() answer for its row, here row 3 with id
        // 4. Its end brings back the row that was current before, which lets an inner reader give
        // way to the outer one.
        const TDataSet::RowReader last(ds, 3);
        EXPECT_EQ(currentId(), 4);
        EXPECT_EQ(ds.recNo(), 4);
        {
            const TDataSet::RowReader first(ds, 0);
            EXPECT_EQ(ds.fieldByName(u"price")->asDecimal(), money("12.50"));
        }
        EXPECT_EQ(ds.fieldByName(u"qty")->asFloat(), 2.0) << "readers nest";
    }

    EXPECT_EQ(ds.state(), TDataSetState::Edit);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldByName(u"name")->asString(), u"pending");
    EXPECT_EQ(counts.scrolled + counts.posted + counts.stateChanged + counts.dataChanged, 0);
    ds.cancel();
    EXPECT_EQ(ds.valueAt(1, 1), QVariant(QStringLiteral("anvil box")));
}

TEST_F(DataSetTest, ReadingOutsideTheRowsOrAClosedDataSetThrows)
{
    addGoods();
    // Four rows and five fields: rows 0 to 3 and fields 0 to 4 are valid.
    EXPECT_EQ(errorOf([&] { ds.valueAt(4, 0); }), u"Row 4 is out of range");
    EXPECT_EQ(errorOf([&] { ds.valueAt(-1, 0); }), u"Row -1 is out of range");
    EXPECT_EQ(errorOf([&] { ds.valueAt(0, 5); }), u"Field 5 is out of range");
    ds.close();
    EXPECT_EQ(errorOf([&] { TDataSet::RowReader reader(ds, 0); }),
              u"Cannot perform this operation on a closed dataset");
}

// ---- calculated fields

// The goods with two calculated fields: total := price × qty (null when either
// is), number := the row's record number. `calls` counts the handler's runs.
class CalculatedFields : public DataSetTest
{
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        // The base SetUp leaves the dataset open, and fields can be added just while it is closed.
        ds.close();
        ds.addCalculatedField(QStringLiteral("total"), TFieldType::Decimal, 0, 15, 2);
        ds.addCalculatedField(QStringLiteral("number"), TFieldType::Integer);
        ds.onCalcFields = [this](TDataSet &d) {
            ++calls;
            const TField *price = d.fieldByName(u"price");
            const TField *qty = d.fieldByName(u"qty");
            // With either factor null nothing is written, and total stays null. Row 0 gives 12.50
            // × 3 = 37.50.
            if (!price->isNull() && !qty->isNull())
                d.fieldByName(u"total")->setAsFloat(price->asFloat() * qty->asFloat());
            // Inside the handler recNo() is the number of the row being worked out, not of the
            // cursor's row.
            d.fieldByName(u"number")->setAsInteger(d.recNo());
        };
        ds.createDataSet();
        addGoods();
    }

    QVariant totalAt(int row) const { return ds.valueAt(row, Total); }
    QVariant numberAt(int row) const { return ds.valueAt(row, Number); }

    // The five stored fields take indexes 0 to 4, and the calculated ones follow in the order they
    // were added.
    static constexpr int Total = 5;
    static constexpr int Number = 6;
    int calls = 0;
};

TEST_F(CalculatedFields, FollowTheStoredFieldsAndRefuseWritesOutsideTheHandler)
{
    ASSERT_EQ(ds.fieldCount(), 7);
    EXPECT_EQ(ds.fieldDefs().size(), 5) << "the structure a packet carries";
    EXPECT_TRUE(ds.field(Total)->calculated());
    EXPECT_FALSE(ds.field(0)->calculated());
    ds.edit();
    // Being in edit state does not help: a calculated field takes its value from within the
    // handler.
    EXPECT_EQ(errorOf([&] { ds.fieldByName(u"total")->setAsFloat(1); }), u"Field 'total' cannot be modified");
    ds.cancel();
    EXPECT_EQ(errorOf([&] { ds.addCalculatedField(QStringLiteral("x"), TFieldType::Integer); }),
              u"Cannot change the structure of an open dataset");
    ds.close();
    // Names clash without regard to case, and in both directions: a calculated field against a
    // stored one here, a stored against a calculated one below.
    EXPECT_EQ(errorOf([&] { ds.addCalculatedField(QStringLiteral("PRICE"), TFieldType::Integer); }),
              u"Duplicate field name 'PRICE'");
    EXPECT_EQ(errorOf([&] { ds.addField(QStringLiteral("Total"), TFieldType::Integer); }),
              u"Duplicate field name 'Total'");
}

TEST_F(CalculatedFields, AreWorkedOutOnFirstReadAndKeptUntilTheRowChanges)
{
    EXPECT_EQ(calls, 0) << "appending and moving calculate nothing";
    EXPECT_EQ(totalAt(0), QVariant::fromValue(money("37.50")));
    EXPECT_EQ(ds.fieldByName(u"total")->asDecimal(), money("37.50")) << "the cursor reads the same values";
    // valueAt and the cursor share the kept values, so the two reads cost one run.
    EXPECT_EQ(calls, 1);

    ds.edit();
    ds.fieldByName(u"qty")->setAsFloat(4);
    // The total follows the unposted qty: 12.50 × 4 = 50.00. After cancel the stored qty 3 gives
    // 37.50 again.
    EXPECT_EQ(ds.fieldByName(u"total")->asDecimal(), money("50.00")) << "the edit buffer is worked out anew";
    EXPECT_EQ(totalAt(0), QVariant::fromValue(money("50.00")));
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(u"total")->asDecimal(), money("37.50"));
    const int callsBeforePost = calls;

    ds.edit();
    ds.fieldByName(u"qty")->setAsFloat(2);
    ds.post();
    EXPECT_EQ(totalAt(0), QVariant::fromValue(money("25.00")));
    EXPECT_EQ(totalAt(0), QVariant::fromValue(money("25.00")));
    EXPECT_EQ(calls, callsBeforePost + 1) << "the posted row once";
    EXPECT_FALSE(totalAt(2).isValid()) << "a row without qty";
}

TEST_F(CalculatedFields, RecordNumberIsTheRowsOwnAndFollowsSortsAndDeletes)
{
    const auto numbers = [this] {
        QList<int> result;
        for (int row = 0; row < ds.recordCount(); ++row)
            result << numberAt(row).toInt();
        return result;
    };
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4}));
    // A sort gives the rows new positions, and the numbers are worked out again to match: still 1
    // to 4 from top to bottom.
    ds.setIndexFieldNames(QStringLiteral("name DESC"));
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4}));
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName(u"number")->asInteger(), 3);
    ds.first();
    // The three rows left move up, so a number kept from before the delete would be wrong.
    ds.deleteRecord();
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
}

TEST_F(CalculatedFields, SortFilterLocateAndAggregatesSeeThem)
{
    // Ids 3 and 4 have no total and nulls sort first; between those two the descending id puts 4
    // before 3. Then come 3.50 and 37.50.
    ds.setIndexFieldNames(QStringLiteral("total;id DESC"));
    EXPECT_EQ(visibleIds(), QList<int>({4, 3, 2, 1}));
    ASSERT_TRUE(ds.locate(QStringLiteral("total"), {QStringLiteral("3.50")}));
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(ds.lookup(QStringLiteral("total"), {37.5}, QStringLiteral("name")), QVariant(QStringLiteral("Anvil")));
    // 37.50 + 3.50 = 41.00; the two null totals are left out of the sum and of the count.
    EXPECT_EQ(ds.sumDecimal(u"total"), money("41.00"));
    EXPECT_EQ(ds.count(u"total"), 2);

    ds.setFilter([](const TDataSet &d) { return !d.fieldByName(u"total")->isNull(); });
    ds.setFiltered(true);
    EXPECT_EQ(visibleIds(), QList<int>({2, 1}));
    // Its total is 1.00 × 10 = 10.00, which lies between 3.50 and 37.50, so id 5 lands between 2
    // and 1.
    add(5, QStringLiteral("Nut"), QStringLiteral("1.00"), 10);
    EXPECT_EQ(visibleIds(), QList<int>({2, 5, 1})) << "a posted row takes its place by its calculated value";
}

TEST_F(CalculatedFields, HandlerThatWritesAStoredFieldFailsTheReadUntilItIsFixed)
{
    ds.onCalcFields = [](TDataSet &d) { d.fieldByName(u"name")->setAsString(QStringLiteral("x")); };
    EXPECT_EQ(errorOf([&] { totalAt(1); }), u"Field 'name' cannot be modified");
    // With a working handler the same row is calculated anew; the integer 7 comes out as 7.00 at
    // the field's scale of 2.
    ds.onCalcFields = [](TDataSet &d) { d.fieldByName(u"total")->setAsInteger(7); };
    EXPECT_EQ(totalAt(1), QVariant::fromValue(money("7.00"))) << "a failed run leaves nothing kept";
    EXPECT_EQ(ds.valueAt(1, 1), QVariant(QStringLiteral("anvil box")));
}

TEST_F(CalculatedFields, RefreshWorksThemOutAgainWithWhatTheHandlerReadsBesidesTheRow)
{
    // Held outside the dataset and read by the handler through a reference, so a change to it goes
    // unnoticed until refreshCalculatedFields drops the kept values.
    QString suffix = QStringLiteral(" pcs");
    ds.close();
    ds.addCalculatedField(QStringLiteral("label"), TFieldType::String, 40);
    ds.onCalcFields = [&suffix](TDataSet &d) {
        d.fieldByName(u"label")->setAsString(d.fieldByName(u"name")->asString() + suffix);
    };
    ds.createDataSet();
    add(1, QStringLiteral("Anvil"));
    const int label = ds.fieldByName(u"label")->index();
    EXPECT_EQ(ds.valueAt(0, label), QVariant(QStringLiteral("Anvil pcs")));
    suffix = QStringLiteral(" kg");
    EXPECT_EQ(ds.valueAt(0, label), QVariant(QStringLiteral("Anvil pcs")));
    SignalCounts counts(ds);
    ds.refreshCalculatedFields();
    EXPECT_EQ(counts.dataChanged, 1) << "bound controls repaint";
    EXPECT_EQ(ds.valueAt(0, label), QVariant(QStringLiteral("Anvil kg")));
}

TEST_F(CalculatedFields, PacketsNeverCarryThem)
{
    const DataPacket packet = ds.toPacket();
    EXPECT_EQ(packet.fields, ds.fieldDefs());
    EXPECT_EQ(packet.rows.at(0).size(), 5);
    TMemoryDataSet copy;
    copy.copyFrom(ds);
    EXPECT_EQ(copy.fieldCount(), 5);

    DataPacket clashing = packet;
    // TOTAL is a stored field in this packet and differs from the calculated total by case alone,
    // which counts as a clash.
    clashing.fields.append(FieldDef{QStringLiteral("TOTAL"), TFieldType::Integer});
    EXPECT_EQ(errorOf([&] { ds.loadPacket(clashing); }), u"Duplicate field name 'TOTAL'");
    DataPacket carrying = packet;
    carrying.fields[1].calculated = true;
    EXPECT_EQ(errorOf([&] { ds.loadPacket(carrying); }), u"A data packet cannot carry the calculated field 'name'");
    ds.loadPacket(packet);
    EXPECT_EQ(totalAt(0), QVariant::fromValue(money("37.50")));
}

TEST(CalculatedFieldsOfManyRows, OnlyTheRowsReadAreWorkedOut)
{
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("id"), TFieldType::Integer);
    ds.addCalculatedField(QStringLiteral("twice"), TFieldType::Integer);
    int calls = 0;
    ds.onCalcFields = [&calls](TDataSet &d) {
        ++calls;
        d.fieldByName(u"twice")->setAsInteger(d.fieldByName(u"id")->asInteger() * 2);
    };
    DataPacket packet{ds.fieldDefs(), {}};
    for (int id = 1; id <= 100000; ++id)
        packet.rows.append(DataRow{id});
    ds.loadPacket(packet);
    ds.setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() % 2 == 0; });
    ds.setFiltered(true);
    ds.last();
    EXPECT_EQ(calls, 0);
    // Among the even ids, row r holds id (r + 1) * 2, and twice doubles that: row 25000 holds
    // 50002 and shows 100004.
    for (int row = 25000; row < 25030; ++row)
        EXPECT_EQ(ds.valueAt(row, 1), QVariant((row + 1) * 4));
    EXPECT_EQ(ds.fieldByName(u"twice")->asInteger(), 200000);
    // Thirty rows read in the loop and the cursor's last row, whose id is 100000.
    EXPECT_EQ(calls, 31);
}

// ---- row signals

// The control notifications of a dataset in order, each row signal with the
// cursor's record number at the time it arrives.
struct RowSignalLog
{
    explicit RowSignalLog(TDataSet &ds)
    {
        // Row arguments count from 0 and record numbers from 1, so an entry such as "inserted 4
        // @5" names the same row twice.
        const auto at = [&ds](const QString &text) { return text + QStringLiteral(" @%1").arg(ds.recNo()); };
        QObject::connect(&ds, &TDataSet::rowsReset, [this, at] { entries << at(QStringLiteral("reset")); });
        QObject::connect(&ds, &TDataSet::rowInserted,
                         [this, at](int row) { entries << at(QStringLiteral("inserted %1").arg(row)); });
        QObject::connect(&ds, &TDataSet::rowRemoved,
                         [this, at](int row) { entries << at(QStringLiteral("removed %1").arg(row)); });
        QObject::connect(&ds, &TDataSet::rowMoved, [this, at](int from, int to) {
            entries << at(QStringLiteral("moved %1 to %2").arg(from).arg(to));
        });
        QObject::connect(&ds, &TDataSet::recordChanged,
                         [this](int row) { entries << QStringLiteral("changed %1").arg(row); });
        QObject::connect(&ds, &TDataSet::dataChanged, [this] { entries << QStringLiteral("data"); });
        QObject::connect(&ds, &TDataSet::afterScroll, [this, &ds] {
            entries << QStringLiteral("scrolled @%1").arg(ds.recNo());
        });
    }
    QStringList entries;
};

// Needed ahead of its definition because the cases hold functions taking the fixture, while the
// fixture takes the case type as its parameter.
class DataSetRowSignals;

struct RowSignalCase
{
    const char *what;
    // Runs before the log is attached, so its signals are not expected; may be null.
    std::function<void(DataSetRowSignals &)> prepare;
    std::function<void(DataSetRowSignals &)> act;
    QStringList expected;
};

// GoogleTest finds this by argument type and prints the case's text instead of its raw bytes.
void PrintTo(const RowSignalCase &c, std::ostream *os) { *os << c.what; }

// WithParamInterface rather than TestWithParam, since DataSetTest already derives from
// ::testing::Test. The public members give the table's lambdas, which stand outside the class,
// access to the protected dataset.
class DataSetRowSignals : public DataSetTest, public ::testing::WithParamInterface<RowSignalCase>
{
public:
    TMemoryDataSet &dataSet() { return ds; }
    void addNut() { add(5, QStringLiteral("Nut")); }
    void editName(const QString &name)
    {
        ds.edit();
        ds.fieldByName(u"name")->setAsString(name);
        ds.post();
    }
    void filterBy(std::function<bool(const TDataSet &)> predicate)
    {
        ds.setFilter(std::move(predicate));
        ds.setFiltered(true);
    }
};

TEST_P(DataSetRowSignals, TellTheChangeBeforeTheCursorMoves)
{
    addGoods();
    if (GetParam().prepare)
        GetParam().prepare(*this);
    RowSignalLog log(ds);
    GetParam().act(*this);
    EXPECT_EQ(log.entries, GetParam().expected);
}

// The row signal comes first, then data, and scrolled when the current record changes. A new row
// reports "changed -1" for each of the four field writes in add(), since it has no row yet. After
// a delete the next record moves up into the same number, hence "removed 1 @2". An edit in place
// reports its row twice, once for the write and once for the post. A sort gives one reset and no
// scrolled, as the first record stays current at its new number 4.
INSTANTIATE_TEST_SUITE_P(Table, DataSetRowSignals, ::testing::Values(
    RowSignalCase{"a posted new row appears",
        nullptr,
        [](DataSetRowSignals &t) { t.addNut(); },
        {"changed -1", "changed -1", "changed -1", "changed -1", "inserted 4 @5", "data", "scrolled @5"}},
    RowSignalCase{"a deleted row leaves",
        [](DataSetRowSignals &t) { t.dataSet().setRecNo(2); },
        [](DataSetRowSignals &t) { t.dataSet().deleteRecord(); },
        {"removed 1 @2", "data", "scrolled @2"}},
    RowSignalCase{"an edit in place",
        [](DataSetRowSignals &t) { t.dataSet().setRecNo(3); },
        [](DataSetRowSignals &t) { t.editName(QStringLiteral("Screw")); },
        {"changed 2", "changed 2"}},
    RowSignalCase{"an edit that sorts elsewhere",
        [](DataSetRowSignals &t) {
            t.dataSet().setIndexFieldNames(QStringLiteral("name"));
            // A sort keeps the current row, so first() is needed to begin at row 0. Zinc sorts
            // behind the other three rows, giving row 3; the cursor goes along, and no scrolled
            // follows.
            t.dataSet().first();
        },
        [](DataSetRowSignals &t) { t.editName(QStringLiteral("Zinc")); },
        {"changed 0", "moved 0 to 3 @4", "data"}},
    RowSignalCase{"an edit that the filter hides",
        [](DataSetRowSignals &t) {
            // The predicate lets the goods through until one is renamed to gone; the row then
            // leaves the view, and the next record takes its number 2.
            t.filterBy([](const TDataSet &d) { return d.fieldByName(u"name")->asString() != u"gone"; });
            t.dataSet().setRecNo(2);
        },
        [](DataSetRowSignals &t) { t.editName(QStringLiteral("gone")); },
        {"changed 1", "removed 1 @2", "data", "scrolled @2"}},
    RowSignalCase{"a sort keeps the current row",
        nullptr,
        [](DataSetRowSignals &t) { t.dataSet().setIndexFieldNames(QStringLiteral("id DESC")); },
        {"reset @4", "data"}},
    RowSignalCase{"a filter that hides the current row",
        [](DataSetRowSignals &t) {
            // Set but not yet switched on, so the reset comes from setFiltered. Ids 3 and 4
            // remain, and the cursor lands on the first of them.
            t.dataSet().setFilter([](const TDataSet &d) { return d.fieldByName(u"id")->asInteger() > 2; });
        },
        [](DataSetRowSignals &t) { t.dataSet().setFiltered(true); },
        {"reset @1", "data", "scrolled @1"}},
    RowSignalCase{"a reload",
        nullptr,
        [](DataSetRowSignals &t) { t.dataSet().loadPacket(t.dataSet().toPacket()); },
        {"reset @0", "data", "reset @1", "data", "scrolled @1"}},
    RowSignalCase{"emptying",
        nullptr,
        [](DataSetRowSignals &t) { t.dataSet().emptyDataSet(); },
        {"reset @0", "data", "scrolled @0"}},
    RowSignalCase{"rows added while controls are disabled",
        nullptr,
        [](DataSetRowSignals &t) {
            // Between the two calls the single signals are held back; enabling sends one reset in
            // place of them because a row was added.
            t.dataSet().disableControls();
            t.addNut();
            t.dataSet().enableControls();
        },
        {"reset @5", "data", "scrolled @5"}},
    RowSignalCase{"rows edited in place while controls are disabled",
        nullptr,
        [](DataSetRowSignals &t) {
            // No row comes, goes or moves here, so one data is enough and no reset is sent. The
            // cursor ends on the record it started from, and no scrolled follows.
            t.dataSet().disableControls();
            t.dataSet().setRecNo(2);
            t.editName(QStringLiteral("Screw"));
            t.dataSet().first();
            t.editName(QStringLiteral("Nail"));
            t.dataSet().enableControls();
        },
        {"data"}}),
    [](const ::testing::TestParamInfo<RowSignalCase> &info) {
        QString name = QString::fromLatin1(info.param.what);
        // GoogleTest allows letters, digits and underscores in these names, so the case texts have
        // to keep to letters, digits and spaces.
        name.replace(u' ', u'_');
        return name.toStdString();
    });

// ---- read-only datasets

TEST_F(DataSetTest, ReadOnlyDataSetRefusesEveryChangeButReads)
{
    addGoods();
    ds.setReadOnly(true);
    const std::function<void()> changes[] = {
        [&] { ds.edit(); },
        [&] { ds.append(); },
        [&] { ds.insert(); },
        [&] { ds.deleteRecord(); },
    };
    for (const auto &change : changes)
        EXPECT_EQ(errorOf(change), u"Cannot modify a read-only dataset");
    // None of the refused calls may leave the dataset half in an edit.
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 4);
    ds.last();
    EXPECT_EQ(currentId(), 4);
    ds.setReadOnly(false);
    ds.edit();
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
}

// ---- what fields show

TEST_F(DataSetTest, DisplayTextWritesNumbersAndDatesAsTheLocaleDoes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Puts the former default back however the test ends, so that later tests do not run with
    // German formats.
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    ds.close();
    ds.addField(QStringLiteral("at"), TFieldType::DateTime);
    ds.addField(QStringLiteral("time"), TFieldType::Time);
    ds.addField(QStringLiteral("data"), TFieldType::Blob);
    ds.createDataSet();
    ds.append();
    ds.fieldByName(u"id")->setAsInteger(7);
    ds.fieldByName(u"price")->setAsString(QStringLiteral("1234.5"));
    ds.fieldByName(u"qty")->setAsFloat(0.25);
    ds.fieldByName(u"day")->setAsDate(QDate(2024, 3, 5));
    ds.fieldByName(u"at")->setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 5, 3)));
    ds.fieldByName(u"time")->setAsTime(QTime(17, 0, 9));
    ds.fieldByName(u"data")->setAsBytes(QByteArray("\x01\x02", 2));
    ds.post();

    // Taken from QLocale rather than spelled out, since the short date pattern comes from Qt's
    // locale data.
    const QString day = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    // The price is filled up to the field's two decimals and gets no group separator, while qty
    // shows the digits it has. Times keep their seconds. A null name and a blob both show nothing.
    const std::pair<const char16_t *, QString> cases[] = {
        {u"id", QStringLiteral("7")},
        {u"name", QString()},
        {u"price", QStringLiteral("1234,50")},
        {u"qty", QStringLiteral("0,25")},
        {u"day", day},
        {u"at", day + QStringLiteral(" 08:05:03")},
        {u"time", QStringLiteral("17:00:09")},
        {u"data", QString()},
    };
    for (const auto &[field, text] : cases)
        EXPECT_EQ(ds.fieldByName(field)->displayText(), text) << QString::fromUtf16(field).toStdString();
}

TEST_F(DataSetTest, DisplayLabelAndVisibilityTellTheDataSetAndSurviveAReopen)
{
    int told = 0;
    QObject::connect(&ds, &TDataSet::fieldsChanged, [&told] { ++told; });
    // The same pointer is used again after the reopen, so closing and opening have to leave the
    // field object alive.
    TField *price = ds.fieldByName(u"price");
    EXPECT_EQ(price->displayLabel(), u"price");
    EXPECT_TRUE(price->visible());
    price->setDisplayLabel(QStringLiteral("Price"));
    ds.fieldByName(u"qty")->setVisible(false);
    EXPECT_EQ(told, 2);
    ds.close();
    ds.open();
    EXPECT_EQ(price->displayLabel(), u"Price");
    EXPECT_FALSE(ds.fieldByName(u"qty")->visible());
}

} // namespace
