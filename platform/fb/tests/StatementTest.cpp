/*
 * Runs fb::Statement against a goods table that has a column for each mapped type, checking how
 * parameters are bound, how values and field descriptions come back, and which inputs are refused.
 * The fixture gives each test a new database, and run executes one statement in its own committed
 * transaction; tests that look at parameters, fields or affected rows hold the transaction and
 * statement themselves. The last part fetches through a RowSink instead: RecordingSink keeps the
 * calls it gets, and they are compared with the DataPacket of the same query or with expected row
 * counts.
 */
#include "ScratchDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/data/RowSink.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <gtest/gtest.h>

namespace {

// The procedures contain semicolons, hence the change of terminator around them. add_goods has no
// suspend and is run with execute procedure for its single output row, while numbers suspends once
// per value and is selected from: n = 3 gives 1, 2, 3 and n = 0 gives no row.
const QString goodsSchema = QStringLiteral(R"sql(
-- every type the layer maps
create table goods (
  id integer not null primary key,
  name varchar(200) not null,
  code char(10),
  pieces smallint,
  stock bigint,
  price numeric(15,4),
  rate numeric(18,8),
  discount numeric(4,2),
  share numeric(9,3),
  weight double precision,
  ratio float,
  made date,
  opened time,
  changed timestamp,
  active boolean,
  note blob sub_type text,
  picture blob sub_type binary,
  tag char(4) character set octets
);
create generator gen_goods;
set term ^ ;
create procedure add_goods (name varchar(200)) returns (new_id integer) as
begin
  new_id = gen_id(gen_goods, 1);
  insert into goods (id, name) values (:new_id, :name);
end^
create procedure numbers (n integer) returns (i integer) as
begin
  i = 1;
  while (i <= n) do
  begin
    suspend;
    i = i + 1;
  end
end^
set term ; ^
)sql");

// A test may leave out values: names without one are bound as null, so id and name, the two not
// null columns, are enough.
const QString insertGoods = QStringLiteral(
    "insert into goods (id, name, code, pieces, stock, price, rate, discount, share, weight, ratio, made, opened, "
    "changed, active, note, picture, tag) values (:id, :name, :code, :pieces, :stock, :price, :rate, :discount, "
    ":share, :weight, :ratio, :made, :opened, :changed, :active, :note, :picture, :tag)");

// id and name come first because the null test skips the first two columns. A new column has to be
// added here, in insertGoods and in the tests that expect 18 fields.
const QString selectGoods = QStringLiteral(
    "select id, name, code, pieces, stock, price, rate, discount, share, weight, ratio, made, opened, changed, "
    "active, note, picture, tag from goods where id = :id");

QString longText()
{
    const QString phrase = QStringLiteral("Склад №7 — añadir cañón, pingüino; ");
    // The phrase has 35 characters, so this gives 105000, and more bytes in UTF-8. That exceeds
    // the 65535 bytes a blob segment can hold, so the text has to travel in several segments, and
    // a multi-byte character may be split between two of them.
    return phrase.repeated(3000);
}

QByteArray binaryWithZeros()
{
    QByteArray data;
    // A zero at each seventh position, starting with the first byte, would cut the data short if
    // it were handled as a C string. The length again needs more than one blob segment.
    for (int i = 0; i < 200000; ++i)
        data.append(char(i % 7 == 0 ? 0 : i % 251));
    return data;
}

class StatementTest : public ::testing::Test
{
protected:
    StatementTest() : database(goodsSchema) {}

    // A negative maxRows means no limit. The packet is complete before the commit, so it can
    // outlive the statement and the transaction. If execute throws, the commit is skipped and the
    // transaction rolls back.
    DataPacket run(const QString &sql, const TParams &values = {}, int maxRows = -1)
    {
        fb::Transaction transaction(database.attachment());
        fb::Statement statement(transaction, sql);
        DataPacket packet = statement.execute(values, maxRows);
        transaction.commit();
        return packet;
    }

    DataRow goodsRow(int id)
    {
        const DataPacket packet = run(selectGoods, valuesOf({{"id", id}}));
        // An ASSERT cannot be used in a function that returns a value, so a missing row is
        // reported here and an empty DataRow is returned.
        EXPECT_EQ(packet.rows.size(), 1);
        return packet.rows.value(0);
    }

    // GoogleTest constructs a new fixture for each test, so generator values and rows from one
    // test do not reach another.
    ScratchDatabase database;
};

// Used for both the stored and the expected value; the leap day and the 987 milliseconds would
// expose a shifted day or a lost fraction.
QDateTime everyTypeChanged()
{
    return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 987));
}

// The values sit where a conversion could go wrong: -32768 is the smallest smallint,
// 9007199254740993 is 2^53 + 1 and would change if it passed through a double, and 17 November
// 1858 is day zero of the engine's date count. The length given for tag keeps its zero bytes,
// since a QByteArray built from the bare literal would be empty.
TParams everyTypeValues()
{
    return valuesOf({
        {"id", 1},
        {"name", longText().left(200)},
        {"code", QStringLiteral("ñ-7")},
        {"pieces", -32768},
        {"stock", Q_INT64_C(9007199254740993)},
        {"price", QVariant::fromValue(Decimal(1250, 2))},
        {"rate", QVariant::fromValue(Decimal(-125, 3))},
        {"discount", QStringLiteral("99.99")},
        {"share", 1234.5678},
        {"weight", 0.1},
        {"ratio", 0.5},
        {"made", QDate(1858, 11, 17)},
        {"opened", QTime(7, 5, 3, 21)},
        {"changed", everyTypeChanged()},
        {"active", true},
        {"note", longText()},
        {"picture", binaryWithZeros()},
        {"tag", QByteArray("\0a\0b", 4)},
    });
}

TEST_F(StatementTest, RowWithEveryTypeReadsBackExactly)
{
    run(insertGoods, everyTypeValues());

    const DataPacket packet = run(selectGoods, valuesOf({{"id", 1}}));
    ASSERT_EQ(packet.rows.size(), 1);
    // Columns are asked for in lower case although the engine reports ID, NAME and so on, so the
    // lookup must ignore case. An unknown name would give an invalid QVariant and fail the
    // comparison.
    const auto column = [&packet](const DataRow &row, const char *name) {
        return row.value(packet.fieldIndex(QString::fromLatin1(name)));
    };
    const DataRow &row = packet.rows[0];
    EXPECT_EQ(column(row, "id"), QVariant(1));
    EXPECT_EQ(column(row, "name"), QVariant(longText().left(200)));
    EXPECT_EQ(column(row, "code"), QVariant(QStringLiteral("ñ-7")));
    EXPECT_EQ(column(row, "pieces"), QVariant(-32768));
    EXPECT_EQ(column(row, "stock"), QVariant(Q_INT64_C(9007199254740993)));
    EXPECT_EQ(column(row, "price").value<Decimal>(), Decimal(125000, 4));
    // Decimals compare by value, whatever their scale, so the text is checked as well: 12.50 sent
    // with scale 2 must return with the four decimals of the column.
    EXPECT_EQ(column(row, "price").value<Decimal>().toString(), QStringLiteral("12.5000"));
    EXPECT_EQ(column(row, "rate").value<Decimal>().toString(), QStringLiteral("-0.12500000"));
    EXPECT_EQ(column(row, "discount").value<Decimal>().toString(), QStringLiteral("99.99"));
    // The double 1234.5678 is rounded to the three decimals of numeric(9,3).
    EXPECT_EQ(column(row, "share").value<Decimal>().toString(), QStringLiteral("1234.568"));
    EXPECT_EQ(column(row, "weight"), QVariant(0.1));
    EXPECT_EQ(column(row, "ratio"), QVariant(0.5));
    EXPECT_EQ(column(row, "made"), QVariant(QDate(1858, 11, 17)));
    EXPECT_EQ(column(row, "opened"), QVariant(QTime(7, 5, 3, 21)));
    EXPECT_EQ(column(row, "changed"), QVariant(everyTypeChanged()));
    EXPECT_EQ(column(row, "active"), QVariant(true));
    EXPECT_EQ(column(row, "note"), QVariant(longText()));
    EXPECT_EQ(column(row, "picture"), QVariant(binaryWithZeros()));
    EXPECT_EQ(column(row, "tag"), QVariant(QByteArray("\0a\0b", 4)));
}

TEST_F(StatementTest, ValuesComeAsTheVariantTypesOfTheirFields)
{
    run(insertGoods, valuesOf({{"id", 1}, {"name", "a"}, {"code", "c"}, {"pieces", 1}, {"stock", 1}, {"price", 1},
                               {"rate", 1}, {"discount", 1}, {"share", 1}, {"weight", 1}, {"ratio", 1},
                               {"made", QDate(2024, 1, 1)}, {"opened", QTime(1, 0)},
                               {"changed", QDateTime(QDate(2024, 1, 1), QTime(1, 0))}, {"active", false},
                               {"note", "n"}, {"picture", QByteArray("p")}, {"tag", QByteArray("t")}}));
    const DataPacket packet = run(selectGoods, valuesOf({{"id", 1}}));
    ASSERT_EQ(packet.rows.size(), 1);
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        const FieldDef &field = packet.fields[i];
        // QVariant compares numbers across types, so an int and a 64-bit integer of equal value
        // would pass for the same. Comparing the metatypes shows that the fetch already delivers
        // the type that coerceValue gives for the field.
        EXPECT_EQ(packet.rows[0][i].metaType(), coerceValue(packet.rows[0][i], field.type, field.scale).metaType())
            << field.name.toStdString();
    }
}

TEST_F(StatementTest, NullOfEveryTypeReadsBackAsNull)
{
    run(insertGoods, valuesOf({{"id", 2}, {"name", "only a name"}}));
    const DataRow row = goodsRow(2);
    ASSERT_EQ(row.size(), 18);
    // Starts after id and name, which were given values; a null arrives as an invalid QVariant.
    for (qsizetype i = 2; i < row.size(); ++i)
        EXPECT_FALSE(row[i].isValid()) << "column " << i;
}

TEST_F(StatementTest, FieldsDescribeTheColumns)
{
    fb::Transaction transaction(database.attachment());
    // The statement is prepared but not executed, so the field list must be ready once the
    // constructor returns.
    const fb::Statement statement(transaction, selectGoods);
    const FieldDefs &fields = statement.fields();
    ASSERT_EQ(fields.size(), 18);
    const auto field = [&](const char *name) { return fields.value(indexOfField(fields, QString::fromLatin1(name))); };
    // After name and type come size, precision and scale, then true for a column declared not
    // null.
    EXPECT_EQ(field("ID"), (FieldDef{"ID", TFieldType::Integer, 0, 0, 0, true}));
    EXPECT_EQ(field("NAME"), (FieldDef{"NAME", TFieldType::String, 200, 0, 0, true}));
    // Sizes count characters, not the bytes that UTF-8 needs for them.
    EXPECT_EQ(field("CODE"), (FieldDef{"CODE", TFieldType::String, 10}));
    EXPECT_EQ(field("PIECES").type, TFieldType::Integer);
    EXPECT_EQ(field("STOCK").type, TFieldType::LargeInt);
    // The precision is that of the storage, not of the declaration: numeric(15,4) is kept in 64
    // bits and reports 18. The smaller columns report 4 for 16 bits and 9 for 32 bits, which here
    // equals what they declare.
    EXPECT_EQ(field("PRICE"), (FieldDef{"PRICE", TFieldType::Decimal, 0, 18, 4}));
    EXPECT_EQ(field("RATE"), (FieldDef{"RATE", TFieldType::Decimal, 0, 18, 8}));
    EXPECT_EQ(field("DISCOUNT"), (FieldDef{"DISCOUNT", TFieldType::Decimal, 0, 4, 2}));
    EXPECT_EQ(field("SHARE"), (FieldDef{"SHARE", TFieldType::Decimal, 0, 9, 3}));
    EXPECT_EQ(field("WEIGHT").type, TFieldType::Float);
    EXPECT_EQ(field("RATIO").type, TFieldType::Float);
    EXPECT_EQ(field("MADE").type, TFieldType::Date);
    EXPECT_EQ(field("OPENED").type, TFieldType::Time);
    EXPECT_EQ(field("CHANGED").type, TFieldType::DateTime);
    EXPECT_EQ(field("ACTIVE").type, TFieldType::Boolean);
    EXPECT_EQ(field("NOTE").type, TFieldType::Memo);
    EXPECT_EQ(field("PICTURE").type, TFieldType::Blob);
    // A char column with character set octets holds bytes rather than text, so it is mapped like a
    // binary blob.
    EXPECT_EQ(field("TAG").type, TFieldType::Blob);
    EXPECT_TRUE(statement.returnsRows());
}

TEST_F(StatementTest, FieldsAreNamedByTheirAliases)
{
    const DataPacket packet =
        run(QStringLiteral("select id as \"Goods Id\", name as title, count(*) from goods group by id, name"));
    ASSERT_EQ(packet.fields.size(), 3);
    EXPECT_EQ(packet.fields[0].name, QStringLiteral("Goods Id"));
    EXPECT_EQ(packet.fields[1].name, QStringLiteral("TITLE"));
    EXPECT_EQ(packet.fields[2].name, QStringLiteral("COUNT"));
}

struct DecimalCase
{
    const char *column;
    QVariant value;
    // The text at the full scale of the column, trailing zeros included, so a value stored with
    // the wrong scale is noticed.
    const char *stored;
};

void PrintTo(const DecimalCase &c, std::ostream *os)
{
    *os << c.column << " <- " << c.value.toString().toStdString();
}

// WithParamInterface adds the parameter to the existing fixture, so each case gets its own goods
// table and id 1 can be used again.
class DecimalParameters : public StatementTest, public ::testing::WithParamInterface<DecimalCase>
{
};

TEST_P(DecimalParameters, AreStoredExactly)
{
    const DecimalCase &c = GetParam();
    const QString column = QString::fromLatin1(c.column);
    // A column name cannot be a parameter, so it is put into the SQL text; the value still goes
    // through :v, which is what the test is about.
    run(QStringLiteral("insert into goods (id, name, %1) values (1, 'x', :v)").arg(column), valuesOf({{"v", c.value}}));
    const QVariant stored = database.scalar(QStringLiteral("select %1 from goods").arg(column));
    EXPECT_EQ(stored.value<Decimal>().toString(), QString::fromLatin1(c.stored));
}

// The same amounts are sent as Decimal, double, integer and text. 0.1 has no exact binary form and
// must still be stored as 0.1000, and 1.00005 must round up to 1.0001. The text
// -1234567890.12345678 has 18 digits, more than a double can carry, so it would lose its last ones
// if it were converted through one.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecimalParameters,
    ::testing::Values(DecimalCase{"price", QVariant::fromValue(Decimal(1250, 2)), "12.5000"},
                      DecimalCase{"price", QVariant::fromValue(Decimal(-125, 3)), "-0.1250"},
                      DecimalCase{"price", 12.5, "12.5000"}, DecimalCase{"price", -0.125, "-0.1250"},
                      DecimalCase{"price", 0.1, "0.1000"}, DecimalCase{"price", 7, "7.0000"},
                      DecimalCase{"price", Q_INT64_C(99999999999), "99999999999.0000"},
                      DecimalCase{"price", QStringLiteral("12.50"), "12.5000"},
                      DecimalCase{"price", QStringLiteral("-0.125"), "-0.1250"},
                      DecimalCase{"price", 1.00005, "1.0001"},
                      DecimalCase{"rate", QVariant::fromValue(Decimal(1250, 2)), "12.50000000"},
                      DecimalCase{"rate", -0.125, "-0.12500000"},
                      DecimalCase{"rate", QStringLiteral("-1234567890.12345678"), "-1234567890.12345678"},
                      DecimalCase{"discount", QStringLiteral("-99.99"), "-99.99"},
                      DecimalCase{"share", 0.001, "0.001"}));

TEST_F(StatementTest, DecimalOutOfItsColumnRangeIsRefused)
{
    try {
        // numeric(4,2) is a 16-bit integer scaled by 100, so 400 would become 40000, above the
        // limit of 32767. The value 99.99 used elsewhere becomes 9999 and fits.
        run(QStringLiteral("insert into goods (id, name, discount) values (1, 'x', :v)"), valuesOf({{"v", 400}}));
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'v'"))) << e.what();
    }
}

TEST_F(StatementTest, DatesAndTimesKeepTheirMilliseconds)
{
    // Two moments lie before 1970, and the one in 1601 also precedes the engine's day zero. Their
    // day counts are negative while the time of day still counts forward, so a wrong split would
    // move them by a day. The 999 milliseconds check that nothing rounds up into the next day.
    const QList<QDateTime> moments{QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(1899, 12, 30), QTime(12, 0, 0, 1)),
                                   QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999)),
                                   QDateTime(QDate(1601, 1, 1), QTime(6, 30, 15, 500))};
    for (int i = 0; i < moments.size(); ++i) {
        const QDateTime &m = moments[i];
        run(QStringLiteral("insert into goods (id, name, made, opened, changed) values (:id, 'x', :d, :t, :ts)"),
            valuesOf({{"id", i}, {"d", m.date()}, {"t", m.time()}, {"ts", m}}));
        const DataRow row = run(QStringLiteral("select made, opened, changed from goods where id = :id"),
                                valuesOf({{"id", i}}))
                                .rows.value(0);
        EXPECT_EQ(row.value(0), QVariant(m.date()));
        EXPECT_EQ(row.value(1), QVariant(m.time()));
        EXPECT_EQ(row.value(2), QVariant(m));
    }
}

TEST_F(StatementTest, DateParametersAreEncodedAsTheEngineReadsThem)
{
    run(QStringLiteral("insert into goods (id, name, made, opened, changed) values (1, 'x', :d, :t, :ts)"),
        valuesOf({{"d", QDate(2024, 3, 5)},
                  {"t", QTime(13, 45, 12, 345)},
                  {"ts", QDateTime(QDate(2024, 3, 5), QTime(13, 45, 12, 345))}}));
    // The engine formats the values itself, because an encoding error mirrored in the decoding
    // would cancel out in a plain round trip. It prints ten-thousandths of a second, so 345
    // milliseconds appear as .3450.
    EXPECT_EQ(database.scalar(QStringLiteral("select cast(made as varchar(10)) || ' ' || cast(opened as varchar(13)) "
                                             "|| ' ' || cast(changed as varchar(24)) from goods")),
              QVariant(QStringLiteral("2024-03-05 13:45:12.3450 2024-03-05 13:45:12.3450")));
}

TEST_F(StatementTest, CharValuesLoseTheirPadding)
{
    run(QStringLiteral("insert into goods (id, name, code) values (1, 'x', 'ab ')"));
    // The blank that was part of the inserted text goes together with the padding, as char storage
    // cannot tell them apart.
    EXPECT_EQ(database.scalar(QStringLiteral("select code from goods")), QVariant(QStringLiteral("ab")));
    // Ten bytes in the column show that the value is stored padded and is trimmed on reading.
    EXPECT_EQ(database.scalar(QStringLiteral("select octet_length(code) from goods")), QVariant(10));
}

TEST_F(StatementTest, CharParameterMatchesItsColumn)
{
    run(QStringLiteral("insert into goods (id, name, code) values (1, 'x', :code)"), valuesOf({{"code", "añ"}}));
    // The value is two characters but three bytes in UTF-8, and the column holds it padded to ten
    // characters; the comparison must find it all the same.
    const DataPacket hit = run(QStringLiteral("select id from goods where code = :code"), valuesOf({{"code", "añ"}}));
    EXPECT_EQ(hit.rows.size(), 1);
}

TEST_F(StatementTest, RepeatedNameIsOneParameterBoundEverywhere)
{
    fb::Transaction transaction(database.attachment());
    fb::Statement insert(transaction,
                         QStringLiteral("insert into goods (id, name, code, pieces) values (:id, :Text, :TEXT, :id)"));
    // Four placeholders make two parameters, since names are matched without regard to case. The
    // spelling of the first use is kept, so :Text and :TEXT appear as Text.
    ASSERT_EQ(insert.params().count(), 2);
    EXPECT_EQ(insert.params()[0].name, QStringLiteral("id"));
    EXPECT_EQ(insert.params()[0].dataType, TFieldType::Integer);
    EXPECT_EQ(insert.params()[1].name, QStringLiteral("Text"));
    EXPECT_EQ(insert.params()[1].dataType, TFieldType::String);
    // The size is that of name, the first column the parameter is bound to, not the 10 of code.
    EXPECT_EQ(insert.params()[1].size, 200);
    EXPECT_TRUE(insert.params()[1].isNull());
    // Values are matched to parameters without regard to case as well: ID fills :id, and text
    // fills :Text and :TEXT.
    insert.execute(valuesOf({{"ID", 5}, {"text", "same"}}));
    fb::Statement select(transaction, QStringLiteral("select name, code, pieces from goods where id = 5"));
    EXPECT_EQ(select.execute({}).rows.value(0), (DataRow{QStringLiteral("same"), QStringLiteral("same"), 5}));
}

TEST_F(StatementTest, NameTestedForNullTakesItsTypeFromItsOtherUse)
{
    run(QStringLiteral("insert into goods (id, name) values (1, 'x')"));
    // The null test says nothing about the type of :name, so the type has to come from the
    // comparison with the column.
    const QString sql = QStringLiteral("select id from goods where (:name is null or name = :name)");
    fb::Transaction transaction(database.attachment());
    fb::Statement select(transaction, sql);
    EXPECT_EQ(select.params()[0].dataType, TFieldType::String);
    // Without a value :name is null, the first condition holds and the row is found whatever its
    // name is.
    EXPECT_EQ(select.execute({}).rows.size(), 1);
    EXPECT_EQ(select.execute(valuesOf({{"name", "x"}})).rows.size(), 1);
    EXPECT_EQ(select.execute(valuesOf({{"name", "y"}})).rows.size(), 0);
}

TEST_F(StatementTest, TooLongTextIsRefusedNamingTheParameter)
{
    // Ten times ñ takes 20 bytes in UTF-8 and must be accepted, which shows that the limit of
    // char(10) counts characters. The eleventh is refused below.
    run(QStringLiteral("insert into goods (id, name, code) values (1, 'x', :code)"),
        valuesOf({{"code", QString(10, QChar(0x00F1))}}));
    EXPECT_EQ(database.scalar(QStringLiteral("select code from goods")), QVariant(QString(10, QChar(0x00F1))));
    try {
        run(QStringLiteral("insert into goods (id, name, code) values (2, 'x', :code)"),
            valuesOf({{"code", QString(11, QChar(0x00F1))}}));
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'code'"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("11 characters"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("at most 10"))) << e.what();
    }
}

TEST_F(StatementTest, EmptyResultStillHasItsFields)
{
    const DataPacket packet = run(selectGoods, valuesOf({{"id", 404}}));
    EXPECT_TRUE(packet.rows.isEmpty());
    EXPECT_EQ(packet.fields.size(), 18);
}

TEST_F(StatementTest, MaxRowsLimitsTheFetch)
{
    const QString sql = QStringLiteral("select i from numbers(:n)");
    EXPECT_EQ(run(sql, valuesOf({{"n", 10}})).rows.size(), 10);
    // The procedure could supply ten rows; the fetch stops after three.
    EXPECT_EQ(run(sql, valuesOf({{"n", 10}}), 3).rows, (QList<DataRow>{{1}, {2}, {3}}));
    const DataPacket none = run(sql, valuesOf({{"n", 10}}), 0);
    EXPECT_TRUE(none.rows.isEmpty());
    // With a limit of zero nothing is fetched, but the packet still describes its column.
    EXPECT_EQ(none.fields.size(), 1);
}

TEST_F(StatementTest, StatementRunsAgainWithOtherValues)
{
    fb::Transaction transaction(database.attachment());
    fb::Statement insert(transaction, QStringLiteral("insert into goods (id, name, note) values (:id, :name, :note)"));
    for (int id = 1; id <= 3; ++id) {
        // The null for id 2 stands between two texts of different length, so a null flag or length
        // left over from the previous run would show in the rows read back.
        const QVariant note = id == 2 ? QVariant() : QVariant(QString(id, u'n'));
        const DataPacket packet = insert.execute(valuesOf({{"id", id}, {"name", QString::number(id)}, {"note", note}}));
        EXPECT_TRUE(packet.fields.isEmpty());
        EXPECT_TRUE(packet.rows.isEmpty());
        EXPECT_EQ(insert.affectedRows(), 1);
    }
    fb::Statement select(transaction, QStringLiteral("select id, name, note from goods order by id"));
    EXPECT_EQ(select.execute({}).rows,
              (QList<DataRow>{{1, QStringLiteral("1"), QStringLiteral("n")},
                              {2, QStringLiteral("2"), QVariant()},
                              {3, QStringLiteral("3"), QStringLiteral("nnn")}}));
    // The same statement is run a second time, so the cursor of the first run must have been
    // closed.
    EXPECT_EQ(select.execute({}, 1).rows.size(), 1);
}

TEST_F(StatementTest, UpdateReportsItsAffectedRows)
{
    run(QStringLiteral("execute procedure add_goods('a')"));
    run(QStringLiteral("execute procedure add_goods('b')"));
    fb::Transaction transaction(database.attachment());
    fb::Statement update(transaction, QStringLiteral("update goods set pieces = :p"));
    update.execute(valuesOf({{"p", 3}}));
    EXPECT_EQ(update.affectedRows(), 2);
}

TEST_F(StatementTest, ExecuteProcedureAnswersItsOutputRow)
{
    fb::Transaction transaction(database.attachment());
    fb::Statement add(transaction, QStringLiteral("execute procedure add_goods(:name)"));
    // The output values come with the execution itself and not through a cursor, so returnsRows is
    // false although the packet holds a row.
    EXPECT_FALSE(add.returnsRows());
    // The generator of a new database starts at zero, so the first call gets 1 and the second gets
    // 2.
    EXPECT_EQ(add.execute(valuesOf({{"name", "first"}})).rows, (QList<DataRow>{{1}}));
    const DataPacket second = add.execute(valuesOf({{"name", "second"}}));
    ASSERT_EQ(second.fields.size(), 1);
    EXPECT_EQ(second.fields[0].name, QStringLiteral("NEW_ID"));
    EXPECT_EQ(second.rows, (QList<DataRow>{{2}}));
}

TEST_F(StatementTest, InsertReturningAnswersTheInsertedRow)
{
    const DataPacket packet =
        run(QStringLiteral("insert into goods (id, name, price) values (7, :name, 1.5) returning id, price"),
            valuesOf({{"name", "x"}}));
    ASSERT_EQ(packet.rows.size(), 1);
    EXPECT_EQ(packet.rows[0][0], QVariant(7));
    // The column returns 1.5000 with scale 4, which equals Decimal(15, 1) because the comparison
    // is by value.
    EXPECT_EQ(packet.rows[0][1].value<Decimal>(), Decimal(15, 1));
}

TEST_F(StatementTest, QuestionMarkPlaceholdersAreRefused)
{
    fb::Transaction transaction(database.attachment());
    // A bare ? has no name under which a value could be supplied, so the constructor already
    // throws.
    EXPECT_THROW(fb::Statement(transaction, QStringLiteral("select id from goods where id = ?")), fb::Error);
}

TEST_F(StatementTest, ValueThatCannotBeConvertedNamesItsParameter)
{
    try {
        run(QStringLiteral("select id from goods where made = :day"), valuesOf({{"day", "yesterday"}}));
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'day'"))) << e.what();
    }
}

TEST_F(StatementTest, StatementNeedsAnActiveTransaction)
{
    fb::Transaction transaction(database.attachment());
    fb::Statement select(transaction, QStringLiteral("select id from goods"));
    // The statement was prepared while the transaction was active; after the commit, executing it
    // must throw.
    transaction.commit();
    EXPECT_THROW(select.execute({}), fb::Error);
}

// What a sink received for one cell: which call and the value it carried.
struct SentCell
{
    QString call;
    QVariant value;
};

// Keeps every call it receives, turning raw values into variants on its own terms.
class RecordingSink : public RowSink
{
public:
    void begin(const FieldDefs &f) override { fields = f; ++begins; }
    // The add calls append to the last row, so beginRow has to come first; without it there would
    // be no row to append to.
    void beginRow() override { rows.emplaceBack(); }
    void addNull() override { add("null", QVariant()); }
    void addBool(bool value) override { add("bool", value); }
    void addInteger(qint64 value) override { add("integer", qlonglong(value)); }
    void addDouble(double value) override { add("double", value); }
    void addDecimal(qint64 mantissa, int scale) override { add("decimal", QVariant::fromValue(Decimal(mantissa, scale))); }
    // fromUtf8 copies the text, so the view need not stay valid after the call.
    void addText(QByteArrayView utf8) override { add("text", QString::fromUtf8(utf8)); }
    void addBytes(QByteArrayView bytes) override { add("bytes", bytes.toByteArray()); }
    // Days count from 1 January 1970 and are negative before it: -1 is 31 December 1969.
    void addDate(qint64 days) override { add("date", epoch.addDays(days)); }
    // Milliseconds since midnight: 25503021 is 07:05:03.021.
    void addTime(int msecs) override { add("time", QTime(0, 0).addMSecs(msecs)); }
    void addDateTime(qint64 days, int msecs) override
    {
        // The time part counts forward from midnight even when the days are negative: 30 December
        // 1899 at 12:00:00.001 is day -25569 with 43200001 milliseconds.
        add("datetime", QDateTime(epoch.addDays(days), QTime(0, 0).addMSecs(msecs)));
    }
    void endRow() override { ++endedRows; }
    void end(qsizetype rowCount) override { endCount = rowCount; }

    FieldDefs fields;
    QList<QList<SentCell>> rows;
    int begins = 0;
    // Counted apart from rows, so a row that was begun but not ended makes the two numbers differ.
    int endedRows = 0;
    // Stays -1 until end is called, which tells a missing call from a result with no rows.
    qsizetype endCount = -1;

private:
    void add(const char *call, const QVariant &value) { rows.last().append({QString::fromLatin1(call), value}); }

    const QDate epoch{1970, 1, 1};
};

// Gives the name RecordingSink notes for a non-null cell of the type. Both integer types share one
// call because the sink takes 64-bit values, and Memo is sent as text like String. The switch has
// no default, so a compiler can warn when a new field type is not handled.
QString callFor(TFieldType type)
{
    switch (type) {
    case TFieldType::Boolean: return QStringLiteral("bool");
    case TFieldType::Integer:
    case TFieldType::LargeInt: return QStringLiteral("integer");
    case TFieldType::Float: return QStringLiteral("double");
    case TFieldType::Decimal: return QStringLiteral("decimal");
    case TFieldType::String:
    case TFieldType::Memo: return QStringLiteral("text");
    case TFieldType::Blob: return QStringLiteral("bytes");
    case TFieldType::Date: return QStringLiteral("date");
    case TFieldType::Time: return QStringLiteral("time");
    case TFieldType::DateTime: return QStringLiteral("datetime");
    case TFieldType::Unknown: break;
    }
    return QStringLiteral("null");
}

class StreamingTest : public StatementTest
{
protected:
    // The counterpart of run for the sink overload of execute. The sink owns copies of what it
    // received, so it can be returned after the statement and transaction are gone.
    RecordingSink stream(const QString &sql, const TParams &values = {}, int maxRows = -1)
    {
        fb::Transaction transaction(database.attachment());
        fb::Statement statement(transaction, sql);
        RecordingSink sink;
        statement.execute(values, sink, maxRows);
        transaction.commit();
        return sink;
    }
};

TEST_F(StreamingTest, SinkReceivesWhatThePacketHoldsForEveryType)
{
    run(insertGoods, everyTypeValues());
    run(insertGoods, valuesOf({{"id", 2}, {"name", "nulls"}}));
    // The third row adds the year 1, a moment before 1970, blanks around the code, and a note and
    // picture without content, beside the full row and the row of nulls.
    run(insertGoods, valuesOf({{"id", 3}, {"name", "before 1970"}, {"code", "  a  "}, {"made", QDate(1, 1, 1)},
                               {"opened", QTime(23, 59, 59, 999)},
                               {"changed", QDateTime(QDate(1899, 12, 30), QTime(12, 0, 0, 1))},
                               {"note", QString()}, {"picture", QByteArray()}}));
    const QString sql = QStringLiteral("select * from goods order by id");
    const DataPacket packet = run(sql);
    const RecordingSink sink = stream(sql);

    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.fields, packet.fields);
    ASSERT_EQ(sink.rows.size(), 3);
    ASSERT_EQ(packet.rows.size(), 3);
    EXPECT_EQ(sink.endedRows, 3);
    EXPECT_EQ(sink.endCount, 3);
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        // Stops the test here, as the loop below indexes both lists by the same column number.
        ASSERT_EQ(sink.rows[r].size(), packet.fields.size());
        for (qsizetype c = 0; c < packet.fields.size(); ++c) {
            const FieldDef &field = packet.fields[c];
            const QVariant &expected = packet.rows[r][c];
            const SentCell &sent = sink.rows[r][c];
            const std::string at = field.name.toStdString() + " of row " + std::to_string(r + 1);
            // A null must arrive through addNull and not as an empty text or a zero.
            EXPECT_EQ(sent.call, expected.isValid() ? callFor(field.type) : QStringLiteral("null")) << at;
            // The sink records integers as 64-bit values while an Integer field holds a smaller
            // type, so the value is converted to the field's type before comparing.
            EXPECT_EQ(coerceValue(sent.value, field.type, field.scale), expected) << at;
        }
    }
}

struct RowCountCase
{
    // Becomes the last part of the test name through the generator given below, so it must be
    // unique and contain only letters, digits or underscores.
    const char *name;
    const char *sql;
    int maxRows;
    int rows;
    int fields;
};

void PrintTo(const RowCountCase &c, std::ostream *os) { *os << c.name; }

class StreamedRowCount : public StreamingTest, public ::testing::WithParamInterface<RowCountCase>
{
};

TEST_P(StreamedRowCount, EndsWithTheRowsItSent)
{
    const RowCountCase &c = GetParam();
    const RecordingSink sink = stream(QString::fromLatin1(c.sql), {}, c.maxRows);
    // begin and end belong to a fetch without rows as well, so a receiver can rely on both.
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.fields.size(), c.fields);
    EXPECT_EQ(sink.rows.size(), c.rows);
    EXPECT_EQ(sink.endedRows, c.rows);
    EXPECT_EQ(sink.endCount, c.rows);
}

// No rows can have different causes: an empty select and a limit of zero still announce one field,
// while an insert without returning announces none. The procedure sends its single output row the
// same way a select would.
INSTANTIATE_TEST_SUITE_P(
    Statements, StreamedRowCount,
    ::testing::Values(RowCountCase{"AllRows", "select i from numbers(5)", -1, 5, 1},
                      RowCountCase{"UpToMaxRows", "select i from numbers(5)", 3, 3, 1},
                      RowCountCase{"NoRowsWanted", "select i from numbers(5)", 0, 0, 1},
                      RowCountCase{"EmptyResult", "select i from numbers(0)", -1, 0, 1},
                      RowCountCase{"ProcedureOutputs", "execute procedure add_goods('a')", -1, 1, 1},
                      RowCountCase{"NoOutputs", "insert into goods (id, name) values (1, 'a')", -1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
