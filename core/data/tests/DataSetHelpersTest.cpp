// Walks, sums and conversions over the rows of a dataset.

#include "core/data/DataSetHelpers.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/TMemoryDataSet.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// An invalid QVariant, used both as a NULL field in the rows and as the filter value that looks
// for NULL.
const QVariant null;

QVariant t(const char *text)
{
    return QString::fromUtf8(text);
}

QVariant dec(const char *text)
{
    // The text must be a valid decimal, because the parse result is dereferenced directly. Going
    // through text keeps values such as 0.00005 exact, with no double in between.
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(text)));
}

// A table of rows (id, kind, amount, price, name, qty), ids from 1.
std::unique_ptr<TMemoryDataSet> table(const QList<DataRow> &rows)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    const FieldDefs fields{
        {QStringLiteral("id"), TFieldType::Integer},
        {QStringLiteral("kind"), TFieldType::Integer},
        {QStringLiteral("amount"), TFieldType::Float},
        {QStringLiteral("price"), TFieldType::Decimal, 0, 18, 6},
        {QStringLiteral("name"), TFieldType::String, 40},
        {QStringLiteral("qty"), TFieldType::Integer},
    };
    // Callers give five values per row, in the order kind, amount, price, name, qty. The id is put
    // in front here, so the row at index 0 becomes id 1 and every row lines up with the six fields
    // above.
    QList<DataRow> numbered;
    for (qsizetype i = 0; i < rows.size(); ++i)
        numbered.append(DataRow{int(i + 1)} + rows[i]);
    dataSet->loadPacket(DataPacket{fields, numbered});
    return dataSet;
}

// Tells rows apart by id, not by record number, because a record number names a different row once
// a sort order is set.
int currentId(const TDataSet &dataSet)
{
    return dataSet.fieldByName(u"id")->asInteger();
}

// ---- the text of a column

TEST(GetDSStr, JoinsTheValuesWithAnEmptyItemForANull)
{
    EXPECT_EQ(GetDSStr(*table({}), QStringLiteral("qty")), QString());
    // Row 2 is NULL in both columns read below. It still takes its place between the commas, so
    // the items of two columns stay aligned row by row.
    const auto dataSet = table({{1, 0.5, null, t("a"), 1}, {1, null, null, null, null}, {2, -3.25, null, t("c"), 3}});
    EXPECT_EQ(GetDSStr(*dataSet, QStringLiteral("qty")), QStringLiteral("1,,3"));
    EXPECT_EQ(GetDSStr(*dataSet, QStringLiteral("name")), QStringLiteral("a,,c"));
}

TEST(GetDSStr, TakesOnlyTheRowsTheFilterShows)
{
    const auto dataSet = table({{1, 0, null, t("a"), 1}, {2, 0, null, t("b"), 2}, {1, 0, null, t("c"), 3}});
    // Rows 1 and 3 have kind 1, which leaves "a,c". The filter is set first and then switched on
    // by setFiltered.
    dataSet->setFilter([](const TDataSet &ds) { return ds.fieldByName(u"kind")->asInteger() == 1; });
    dataSet->setFiltered(true);
    EXPECT_EQ(GetDSStr(*dataSet, QStringLiteral("name")), QStringLiteral("a,c"));
}

TEST(GetDSStr, BoundControlsSeeNothingOfTheWalk)
{
    const auto dataSet = table({{1, 0, null, t("a"), 1}, {1, 0, null, t("b"), 2}, {1, 0, null, t("c"), 3}});
    // Starting in the middle means that the walk has to leave this row and come back to it, which
    // would show up as scrolling if it were not hidden.
    dataSet->setRecNo(2);
    int scrolls = 0;
    int changes = 0;
    QObject::connect(dataSet.get(), &TDataSet::afterScroll, [&] { ++scrolls; });
    QObject::connect(dataSet.get(), &TDataSet::dataChanged, [&] { ++changes; });
    GetDSStr(*dataSet, QStringLiteral("name"));
    EXPECT_EQ(scrolls, 0);
    // One notice for the whole walk is accepted. Notices sent for each of the three rows would
    // exceed it.
    EXPECT_LE(changes, 1);
    // A walk that disables the controls has to enable them again, or bound views would stop
    // following the dataset.
    EXPECT_FALSE(dataSet->controlsDisabled());
}

// ---- every walk comes back to the row it started on

struct Walk
{
    const char *name;
    // Runs one helper and drops its result, since these cases look only at where the cursor ends.
    // The dataset is not const because a walk moves its cursor.
    std::function<void(TDataSet &)> run;
};

class WalkKeepsTheRow : public ::testing::TestWithParam<Walk>
{
};

TEST_P(WalkKeepsTheRow, TheCursorStaysOnTheRowItStoodOn)
{
    const auto dataSet =
        table({{1, 1.0, dec("1"), t("a"), 4}, {2, 2.0, dec("2"), t("b"), -7}, {1, 3.0, dec("3"), t("c"), 2}});
    // The middle row is used because a walk that simply stopped at the first or the last row would
    // otherwise pass unnoticed.
    dataSet->setRecNo(2);
    GetParam().run(*dataSet);
    EXPECT_EQ(currentId(*dataSet), 2);
    // Reading all rows runs past the last one, so coming back has to clear the end-of-data state
    // as well.
    EXPECT_FALSE(dataSet->eof());

    // The quantities 4, -7 and 2 sort to the ids 1, 3, 2. Id 3 is therefore the middle row of this
    // order, and a helper that went back by id order or to an end would land elsewhere.
    dataSet->setIndexFieldNames(QStringLiteral("qty DESC"));
    dataSet->locate(QStringLiteral("id"), {3});
    GetParam().run(*dataSet);
    EXPECT_EQ(currentId(*dataSet), 3) << "under a sort order too";
}

TEST_P(WalkKeepsTheRow, WorksOnAnEmptyDataSet)
{
    // There is no row to remember or return to here. Each helper must finish without an exception
    // and leave the dataset at its end.
    const auto dataSet = table({});
    GetParam().run(*dataSet);
    EXPECT_TRUE(dataSet->isEmpty());
    EXPECT_TRUE(dataSet->eof());
}

// A new helper that walks a dataset belongs in this list, which runs it through both tests above.
// The last argument turns the name into part of the test's name, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkKeepsTheRow,
    ::testing::Values(Walk{"GetDSStr", [](TDataSet &ds) { GetDSStr(ds, QStringLiteral("name")); }},
                      Walk{"GetDSSummCurr",
                           [](TDataSet &ds) { GetDSSummCurr(ds, QStringLiteral("price"), QStringLiteral("kind"), 1); }},
                      Walk{"GetDSCount", [](TDataSet &ds) { GetDSCount(ds, QStringLiteral("kind"), 1); }},
                      Walk{"GetDSSumm", [](TDataSet &ds) { GetDSSumm(ds, QStringLiteral("amount")); }},
                      Walk{"GetMax", [](TDataSet &ds) { GetMax(ds, QStringLiteral("qty")); }},
                      Walk{"GetMaxAbs", [](TDataSet &ds) { GetMaxAbs(ds, QStringLiteral("qty")); }}),
    [](const ::testing::TestParamInfo<Walk> &info) { return std::string(info.param.name); });

TEST(Walks, ASumThatFailsStillReturnsToTheRow)
{
    // The sum runs over the text column, where "oops" in row 2 cannot be read as a number. The
    // exception leaves the walk halfway, and the cursor must still return to row 3.
    const auto dataSet = table({{1, 0, null, t("1.5"), 0}, {1, 0, null, t("oops"), 0}, {1, 0, null, t("2"), 0}});
    dataSet->setRecNo(3);
    EXPECT_THROW(GetDSSumm(*dataSet, QStringLiteral("name")), EDatabaseError);
    EXPECT_EQ(currentId(*dataSet), 3);
}

TEST(Walks, AMaximumThatFailsLeavesTheCursorOnTheFailingRow)
{
    const auto dataSet = table({{1, 0, null, t("4"), 0}, {1, 0, null, t("oops"), 0}, {1, 0, null, t("2"), 0}});
    // Unlike the sum above, the two maximum helpers do not go back when a value cannot be
    // converted: the cursor ends on row 2, where "oops" stands, and not on row 3, where it
    // started.
    dataSet->setRecNo(3);
    EXPECT_THROW(GetMax(*dataSet, QStringLiteral("name")), EDatabaseError);
    EXPECT_EQ(currentId(*dataSet), 2);
    // The first failure moved the cursor to row 2, so it is put back. Otherwise the next check
    // could pass without GetMaxAbs moving at all.
    dataSet->setRecNo(3);
    EXPECT_THROW(GetMaxAbs(*dataSet, QStringLiteral("name")), EDatabaseError);
    EXPECT_EQ(currentId(*dataSet), 2);
}

// ---- sums and counts

TEST(GetDSSummCurr, AddsExactlyAtFourDecimals)
{
    const auto dataSet = table({{1, 0.1, null, null, 0}, {1, 0.2, null, null, 0}});
    // Confirms the premise: added as doubles, the two values miss 0.3. The exact comparison below
    // can then hold only if the helper does not add plain doubles.
    ASSERT_NE(0.1 + 0.2, 0.3);
    // An empty filter field means no filter, so the NULL after it is not compared with anything
    // and both rows count.
    EXPECT_EQ(GetDSSummCurr(*dataSet, QStringLiteral("amount"), QString(), null), 0.3);
}

TEST(GetDSSummCurr, TakesEveryValueAsCurrencyBeforeAdding)
{
    // Each value is rounded half away from zero to four decimals on its own.
    const auto dataSet = table({{1, 0.00005, dec("0.00005"), null, 0},
                                {1, 0.00005, dec("0.00005"), null, 0},
                                {1, -0.00005, dec("-0.00005"), null, 0}});
    // The values become 0.0001, 0.0001 and -0.0001, which add up to 0.0001. Rounding halves to
    // even would make each of them 0. The Float and the Decimal column must agree.
    EXPECT_EQ(GetDSSummCurr(*dataSet, QStringLiteral("amount"), QString(), null), 0.0001);
    EXPECT_EQ(GetDSSummCurr(*dataSet, QStringLiteral("price"), QString(), null), 0.0001);
}

struct FilteredSum
{
    // An empty name turns the filter off, and filterValue then has no effect.
    QString filterField;
    QVariant filterValue;
    double sum;
};

class GetDSSummCurrFilter : public ::testing::TestWithParam<FilteredSum>
{
};

TEST_P(GetDSSummCurrFilter, SumsTheRowsWhoseFilterFieldEqualsTheValue)
{
    // Rows 4 and 5 have a NULL kind, and row 4 has a NULL price too. The names "a" and "A" differ
    // only in case.
    const auto dataSet = table({{1, 0, dec("10.1"), t("a"), 0},
                                {2, 0, dec("-0.3"), t("b"), 0},
                                {1, 0, dec("0.2"), t("A"), 0},
                                {null, 0, null, null, 0},
                                {null, 0, dec("5"), t("a"), 0}});
    EXPECT_EQ(GetDSSummCurr(*dataSet, QStringLiteral("price"), GetParam().filterField, GetParam().filterValue),
              GetParam().sum);
}

// Without a filter the sum is 10.1 - 0.3 + 0.2 + 5 = 15.0. Numbers match by value whatever their
// type, so 1, 1.0 and the text "2" all work on an Integer field. A NULL value selects the rows
// whose field is NULL, where the NULL price adds nothing and 5.0 remains. Text is compared with
// case: "a" gives 10.1 + 5 = 15.1 and "A" gives 0.2. No matching row gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, GetDSSummCurrFilter,
                         ::testing::Values(FilteredSum{QString(), null, 15.0},
                                           FilteredSum{QStringLiteral("kind"), 1, 10.3},
                                           FilteredSum{QStringLiteral("kind"), 1.0, 10.3},
                                           FilteredSum{QStringLiteral("kind"), QStringLiteral("2"), -0.3},
                                           FilteredSum{QStringLiteral("kind"), null, 5.0},
                                           FilteredSum{QStringLiteral("kind"), 3, 0.0},
                                           FilteredSum{QStringLiteral("name"), QStringLiteral("a"), 15.1},
                                           FilteredSum{QStringLiteral("name"), QStringLiteral("A"), 0.2}));

struct CountCase
{
    const char *field;
    QVariant value;
    int count;
};

class GetDSCountCases : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(GetDSCountCases, CountsTheRowsWhoseFieldEqualsTheValue)
{
    // The rows hold near misses: 2.50 and 2.5 are equal as decimals while 2.5001 is not, 0.1 + 0.2
    // is not the double 0.3, and "x", "X" and "x " are three different texts.
    const auto dataSet = table({{1, 0.5, dec("2.50"), t("x"), 1},
                                {1, 0.1 + 0.2, dec("2.5"), t("X"), 2},
                                {2, null, null, null, 3},
                                {-1, 0.5, dec("2.5001"), t("x "), 4}});
    EXPECT_EQ(GetDSCount(*dataSet, QString::fromLatin1(GetParam().field), GetParam().value), GetParam().count);
}

// Matching is by value across types, but nothing is rounded to make it fit: 1.5 finds no kind, and
// 0.3 does not find 0.1 + 0.2. Text that is no number, such as "two", counts 0 on an Integer field
// and raises nothing. NULL matches only NULL, once in each column tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDSCountCases,
    ::testing::Values(CountCase{"kind", 1, 2}, CountCase{"kind", 1.0, 2}, CountCase{"kind", qlonglong(-1), 1},
                      CountCase{"kind", 1.5, 0}, CountCase{"kind", QStringLiteral("2"), 1},
                      CountCase{"kind", qulonglong(2), 1}, CountCase{"kind", QStringLiteral("two"), 0},
                      CountCase{"amount", 0.5, 2}, CountCase{"amount", 0.3, 0}, CountCase{"amount", null, 1},
                      CountCase{"price", dec("2.5"), 2}, CountCase{"price", 2.5, 2}, CountCase{"price", null, 1},
                      CountCase{"name", QStringLiteral("x"), 1}, CountCase{"name", null, 1}, CountCase{"qty", 7, 0}));

TEST(GetDSSumm, AddsTheVisibleRowsAsFloatsWithNullsAsZero)
{
    const auto dataSet = table({{1, 1.5, null, null, 0}, {2, null, null, null, 0}, {1, -4.25, null, null, 0}});
    // 1.5 + 0 - 4.25 = -2.75, with the NULL of row 2 adding nothing.
    EXPECT_DOUBLE_EQ(GetDSSumm(*dataSet, QStringLiteral("amount")), -2.75);
    // The NULL amount reads as 0 and so fails this test along with -4.25, which leaves only 1.5.
    dataSet->setFilter([](const TDataSet &ds) { return ds.fieldByName(u"amount")->asFloat() > 0; });
    dataSet->setFiltered(true);
    EXPECT_DOUBLE_EQ(GetDSSumm(*dataSet, QStringLiteral("amount")), 1.5);
}

struct MaxCase
{
    // The qty column from the first row down; an empty list makes an empty dataset.
    QList<QVariant> values;
    int max;
    int maxAbs;
};

class Maxima : public ::testing::TestWithParam<MaxCase>
{
};

TEST_P(Maxima, GetMaxStartsFromZeroAndGetMaxAbsIgnoresTheSign)
{
    QList<DataRow> rows;
    for (const QVariant &value : GetParam().values)
        rows.append({0, 0, null, null, value});
    const auto dataSet = table(rows);
    EXPECT_EQ(GetMax(*dataSet, QStringLiteral("qty")), GetParam().max);
    EXPECT_EQ(GetMaxAbs(*dataSet, QStringLiteral("qty")), GetParam().maxAbs);
}

// GetMax begins at 0, so -5 and -2 give 0 and not -2, while GetMaxAbs gives 5. A NULL never wins
// over 9, and no rows give 0 for both. The absolute value of the smallest int, 2147483648, does
// not fit in an int, so the largest int, 2147483647, is expected in its place.
INSTANTIATE_TEST_SUITE_P(Cases, Maxima,
                         ::testing::Values(MaxCase{{}, 0, 0}, MaxCase{{-5, -2}, 0, 5}, MaxCase{{-5, 2}, 2, 5},
                                           MaxCase{{3, null, 9, 1}, 9, 9},
                                           MaxCase{{std::numeric_limits<int>::min()}, 0,
                                                   std::numeric_limits<int>::max()}));

// ---- copying into memory

TEST(CopyDataSet, TakesStructureAndVisibleRowsWithEveryFieldWritable)
{
    TMemoryDataSet source;
    source.loadPacket(DataPacket{{{QStringLiteral("id"), TFieldType::Integer, 0, 0, 0, true, true},
                                  {QStringLiteral("sum"), TFieldType::Decimal, 0, 15, 2, false, true},
                                  {QStringLiteral("note"), TFieldType::String, 20}},
                                 {{1, dec("1.50"), t("one")}, {2, dec("2.25"), null}, {3, null, t("three")}}});
    // Hides row 2. With the descending order set below, the visible rows are id 3 and then id 1.
    source.setFilter([](const TDataSet &ds) { return ds.fieldByName(u"id")->asInteger() != 2; });
    source.setFiltered(true);
    source.setIndexFieldNames(QStringLiteral("id DESC"));
    // Leaves the source on id 1, the row it must still be on after the copy.
    source.last();

    TMemoryDataSet memData;
    // The target starts out open, with a field and a row of its own. The copy has to replace both,
    // not add to them.
    memData.addField(QStringLiteral("old"), TFieldType::String, 5);
    memData.createDataSet();
    memData.append();
    memData.fieldByName(u"old")->setValue(QStringLiteral("gone"));
    memData.post();

    CopyDataSet(memData, source);

    // The checks that follow reach for fields by index, so an unopened copy or a wrong field count
    // ends the test here.
    ASSERT_TRUE(memData.isActive());
    ASSERT_EQ(memData.fieldCount(), 3);
    EXPECT_EQ(memData.findField(u"old"), nullptr);
    EXPECT_EQ(memData.field(1)->dataType(), TFieldType::Decimal);
    EXPECT_EQ(memData.field(1)->scale(), 2);
    EXPECT_EQ(memData.field(2)->size(), 20);
    for (const TField *field : memData.fields())
        EXPECT_FALSE(field->readOnly()) << field->fieldName().toStdString();
    // The copy holds the source's visible rows in their sorted order, without the hidden row 2.
    EXPECT_EQ(GetDSStr(memData, QStringLiteral("id")), QStringLiteral("3,1"));
    // Id 3 comes first and has a NULL sum, hence the empty item before the comma. The trailing
    // zero of 1.50 shows that the scale of two survived.
    EXPECT_EQ(GetDSStr(memData, QStringLiteral("sum")), QStringLiteral(",1.50"));

    memData.first();
    // Changes id 3 to 30 in the copy, which needs the field to be writable and must not reach back
    // into the source.
    memData.edit();
    memData.fieldByName(u"id")->setValue(30);
    memData.post();
    EXPECT_EQ(memData.fieldByName(u"id")->asInteger(), 30);
    EXPECT_EQ(source.fieldByName(u"id")->asInteger(), 1) << "the source is untouched and keeps its row";
}

// ---- conversions that never fail

struct Conversion
{
    // Becomes part of the test's name, so it has to be unique in the list and free of spaces and
    // punctuation.
    const char *kind;
    QVariant value;
    double asFloat;
    int asInt;
};

class VariantConversions : public ::testing::TestWithParam<Conversion>
{
};

TEST_P(VariantConversions, GiveTheNumberOrZero)
{
    EXPECT_EQ(VarToFloatDef(GetParam().value), GetParam().asFloat);
    EXPECT_EQ(VarToIntDef(GetParam().value), GetParam().asInt);
}

// Integers round half away from zero: 2.5 gives 3, -2.5 gives -3 and 7.49 gives 7. A number
// outside the int range gives 0 and is not clipped: 2 to the 40th is 1099511627776.0 as a float
// but 0 as an int. NaN and infinity give 0 both ways. Text may have blanks around it but must be a
// number as a whole, so " 17 " gives 17 and "5 kg" gives 0. Bytes are read like text, while dates
// and lists give 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantConversions,
    ::testing::Values(
        Conversion{"Invalid", QVariant(), 0, 0}, Conversion{"NullPointer", QVariant::fromValue(nullptr), 0, 0},
        Conversion{"True", true, 1, 1}, Conversion{"False", false, 0, 0}, Conversion{"Int", -42, -42, -42},
        Conversion{"UInt", 7u, 7, 7}, Conversion{"LargeIntOutOfRange", qlonglong(1) << 40, 1099511627776.0, 0},
        Conversion{"LargeInt", qlonglong(-123), -123, -123},
        Conversion{"ULongLongHuge", std::numeric_limits<qulonglong>::max(), 18446744073709551615.0, 0},
        Conversion{"DoubleHalfUp", 2.5, 2.5, 3}, Conversion{"DoubleHalfDown", -2.5, -2.5, -3},
        Conversion{"DoubleBelowHalf", 7.49, 7.49, 7}, Conversion{"DoubleHuge", 1e300, 1e300, 0},
        Conversion{"DoubleNaN", std::numeric_limits<double>::quiet_NaN(), 0, 0},
        Conversion{"DoubleInfinite", std::numeric_limits<double>::infinity(), 0, 0},
        Conversion{"Float", 0.5f, 0.5, 1}, Conversion{"Decimal", dec("-12.345"), -12.345, -12},
        Conversion{"DecimalHalf", dec("0.5"), 0.5, 1},
        Conversion{"DecimalHuge", dec("123456789012.5"), 123456789012.5, 0},
        Conversion{"TextInteger", QStringLiteral(" 17 "), 17, 17},
        Conversion{"TextWithPoint", QStringLiteral("3.75"), 3.75, 4},
        Conversion{"TextExponent", QStringLiteral("1e3"), 1000, 1000}, Conversion{"TextEmpty", QString(), 0, 0},
        Conversion{"TextBlank", QStringLiteral("  "), 0, 0}, Conversion{"TextWord", QStringLiteral("abc"), 0, 0},
        Conversion{"TextNumberAndUnit", QStringLiteral("5 kg"), 0, 0},
        Conversion{"TextInfinite", QStringLiteral("inf"), 0, 0}, Conversion{"Bytes", QByteArray("8.5"), 8.5, 9},
        Conversion{"Date", QDate(2024, 3, 1), 0, 0},
        Conversion{"DateTime", QDateTime(QDate(2024, 3, 1), QTime(12, 0)), 0, 0},
        Conversion{"List", QStringList{QStringLiteral("1")}, 0, 0}),
    [](const ::testing::TestParamInfo<Conversion> &info) { return std::string(info.param.kind); });

struct Doubling
{
    QString text;
    QChar ch;
    QString doubled;
};

class DoubleCharCases : public ::testing::TestWithParam<Doubling>
{
};

TEST_P(DoubleCharCases, DoublesEveryOccurrence)
{
    EXPECT_EQ(DoubleChar(GetParam().text, GetParam().ch), GetParam().doubled);
}

// Characters are doubled without regard to their neighbours, so a pair of quotes becomes four.
// Case matters: doubling "a" in "aAa" gives "aaAaa". Text without the character comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleCharCases,
                         ::testing::Values(Doubling{QString(), u'\'', QString()},
                                           Doubling{QStringLiteral("plain"), u'\'', QStringLiteral("plain")},
                                           Doubling{QStringLiteral("O'Neil's"), u'\'', QStringLiteral("O''Neil''s")},
                                           Doubling{QStringLiteral("''"), u'\'', QStringLiteral("''''")},
                                           Doubling{QStringLiteral("'edge'"), u'\'', QStringLiteral("''edge''")},
                                           Doubling{QStringLiteral("aAa"), u'a', QStringLiteral("aaAaa")},
                                           Doubling{QStringLiteral("ёлка"), u'ё', QStringLiteral("ёёлка")}));

} // namespace
