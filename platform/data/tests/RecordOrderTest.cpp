/*
 * Checks that sorting rows through RecordOrder::sortedPositions gives the same order as a stable
 * sort that calls RecordOrder::compare on pairs of rows. One set of mixed rows feeds most of the
 * comparisons, once as it is and once repeated many times, under a list of key specifications.
 * Further tests use literal positions, single characters, and input without rows or keys. Results
 * are positions in the input, so the place of tied rows shows as well.
 */
#include "platform/data/Decimal.h"
#include "platform/data/RecordOrder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// The text must be one that Decimal::fromString accepts, as the result is dereferenced without a
// check.
Decimal amount(const char *text) { return *Decimal::fromString(QString::fromLatin1(text)); }

// The code points must end with a zero, which marks the length.
QString text(const char32_t *codePoints) { return QString::fromUcs4(codePoints); }

// The order of the fields is the order of the cells in mixedRows; change both together.
FieldDefs mixedFields()
{
    FieldDefs fields;
    fields.append({QStringLiteral("name"), TFieldType::String, 40});
    fields.append({QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2});
    fields.append({QStringLiteral("qty"), TFieldType::Float});
    fields.append({QStringLiteral("day"), TFieldType::Date});
    fields.append({QStringLiteral("id"), TFieldType::Integer});
    fields.append({QStringLiteral("serial"), TFieldType::LargeInt});
    fields.append({QStringLiteral("stamp"), TFieldType::DateTime});
    fields.append({QStringLiteral("note"), TFieldType::Memo});
    return fields;
}

// Ties on every key, nulls in every column, texts that differ only in case
// (ASCII, Latin, Greek, Cyrillic, outside the basic plane) and texts that full
// folding would join but the compare keeps apart.
QList<DataRow> mixedRows()
{
    const QVariant null;
    const QDate day(2024, 3, 1);
    const QDateTime stamp(day, QTime(9, 30));
    const QStringList names = {
        QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("APPLE"), text(U"\u00c4pfel"),
        text(U"\u00e4pfel"), text(U"\u00c9clair"), text(U"\u00e9clair"), text(U"Stra\u00dfe"),
        QStringLiteral("STRASSE"), text(U"\u03a9mega"), text(U"\u03c9mega"), text(U"\u0416\u0443\u043a"),
        text(U"\u0436\u0443\u043a"), text(U"\U00010400x"), text(U"\U00010428X"), text(U"\u0130"), text(U"\u0131"),
        QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("zebra"), QStringLiteral("Zebra"), QString(),
        QStringLiteral("10"), QStringLiteral("9"), text(U"\uffe0"), QStringLiteral("apples")};
    QList<DataRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Nulls price and serial together in rows 3, 10, 17 and 24, so a key on either has several
        // nulls to keep in input order.
        const bool isNullRow = i % 7 == 3;
        // The short cycles of different lengths make ties in one column fall on different values
        // in another, which gives second and third keys work to do. The serials 0, 2^40 and 2^41
        // share their low 32 bits, so cutting them to int would make them equal. The last cell
        // walks the names backwards, so a name nulled in the first column still takes part through
        // note.
        rows.append({i % 5 == 4 ? null : QVariant(names[i]),
                     isNullRow ? null : QVariant::fromValue(amount(i % 3 == 0 ? "1.50" : "-2.25")),
                     i % 4 == 1 ? null : QVariant(double(i % 3) / 4),
                     i % 6 == 2 ? null : QVariant(day.addDays(i % 4)),
                     QVariant(int(i % 5) - 2),
                     isNullRow ? null : QVariant(qlonglong(i % 3) << 40),
                     i % 5 == 0 ? null : QVariant(stamp.addSecs(60 * (i % 3))),
                     QVariant(names[names.size() - 1 - i])});
    }
    return rows;
}

// The pointers refer into the caller's list, which must outlive them and stay unchanged.
std::vector<const DataRow *> pointersTo(const QList<DataRow> &rows)
{
    std::vector<const DataRow *> pointers;
    for (const DataRow &row : rows)
        pointers.push_back(&row);
    return pointers;
}

// The order the row-by-row compare gives, equal rows in input order.
std::vector<qsizetype> pairwiseOrder(const RecordOrder &order, const QList<DataRow> &rows)
{
    std::vector<qsizetype> positions(size_t(rows.size()));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    // The lambda gets row numbers, not places in the vector, and the stable sort leaves rows that
    // compare equal in ascending number.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](qsizetype a, qsizetype b) { return order.compare(rows[a], rows[b]) < 0; });
    return positions;
}

// The parameter is a list of key fields separated by semicolons, a field being followed by DESC
// for descending order.
class SortedPositionsTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SortedPositionsTest, SortingAllRowsGivesThePairwiseOrder)
{
    const QList<DataRow> rows = mixedRows();
    const RecordOrder order(QString::fromLatin1(GetParam()), mixedFields());
    // Both sides use the same RecordOrder, so this proves that the two ways of sorting agree, not
    // that the keys were read as meant; the literal positions further down check that for one
    // field.
    EXPECT_EQ(order.sortedPositions(pointersTo(rows)), pairwiseOrder(order, rows));
}

// Enough rows for a sort in runs merged afterwards, with every tie repeated
// across the runs: the order must still be the stable one.
TEST_P(SortedPositionsTest, SortingManyRowsInRunsGivesThePairwiseOrder)
{
    QList<DataRow> rows;
    // 26 rows taken 1500 times make 39000, each tied with its 1499 copies.
    for (int copy = 0; copy < 1500; ++copy)
        rows += mixedRows();
    const RecordOrder order(QString::fromLatin1(GetParam()), mixedFields());
    EXPECT_EQ(order.sortedPositions(pointersTo(rows)), pairwiseOrder(order, rows));
}

INSTANTIATE_TEST_SUITE_P(IndexFieldNames, SortedPositionsTest,
                         ::testing::Values("name", "name DESC", "note", "price;name", "day DESC;name", "qty",
                                           "id DESC", "name;day;qty DESC", "stamp;id", "serial DESC;note",
                                           "id;price DESC;name DESC"));

// Ascending, the nulls 1 and 4 lead, then "a" at 3, then "b" and "B" at 0 and 2. Descending
// reverses the key but not the ties: 0 still precedes 2 and 1 precedes 4, where reversing the
// finished list would give 2, 0, 3, 4, 1.
TEST(SortedPositions, NullsComeFirstAndEqualTextsKeepTheirInputOrder)
{
    FieldDefs fields;
    fields.append({QStringLiteral("name"), TFieldType::String, 10});
    const QList<DataRow> rows = {{QStringLiteral("b")}, {QVariant()}, {QStringLiteral("B")}, {QStringLiteral("a")},
                                 {QVariant()}};
    EXPECT_EQ(RecordOrder(QStringLiteral("name"), fields).sortedPositions(pointersTo(rows)),
              (std::vector<qsizetype>{1, 4, 3, 0, 2}));
    EXPECT_EQ(RecordOrder(QStringLiteral("name DESC"), fields).sortedPositions(pointersTo(rows)),
              (std::vector<qsizetype>{0, 2, 3, 1, 4}));
}

// Every character of the basic plane, lone surrogates included, and a few pairs
// from outside it: the folding done once per row must match the compare's own.
TEST(SortedPositions, EveryCharacterSortsAsTheCaseInsensitiveCompareDoes)
{
    FieldDefs fields;
    fields.append({QStringLiteral("name"), TFieldType::String, 4});
    QList<DataRow> rows;
    // Counts down so that the input is not already in code order. Building from a single QChar
    // lets a lone surrogate stand as a one-unit string.
    for (char32_t c = 0xffff; c > 0; --c)
        rows.append({QString(QChar(char16_t(c)))});
    for (const char32_t c : {U'\U00010400', U'\U00010428', U'\U0001e900', U'\U0001e922', U'\U0001f600'}) {
        // The length is passed because a single character has no terminating zero.
        rows.append({QString::fromUcs4(&c, 1)});
        rows.append({QString::fromUcs4(&c, 1) + QChar(u'a')});
    }
    const RecordOrder order(QStringLiteral("name"), fields);
    EXPECT_EQ(order.sortedPositions(pointersTo(rows)), pairwiseOrder(order, rows));
}

TEST(SortedPositions, NoRowsOrNoKeysLeaveTheInputOrder)
{
    const QList<DataRow> rows = mixedRows();
    EXPECT_TRUE(RecordOrder(QStringLiteral("name"), mixedFields()).sortedPositions({}).empty());
    std::vector<qsizetype> inputOrder(size_t(rows.size()));
    std::iota(inputOrder.begin(), inputOrder.end(), qsizetype(0));
    // Without keys all rows compare equal, so stability alone fixes the result.
    EXPECT_EQ(RecordOrder().sortedPositions(pointersTo(rows)), inputOrder);
}

} // namespace
