/*
 * Pins down how values are turned into CBOR and back, from single numbers to packets of 20001
 * rows. Round-trip tests encode a value, decode it and compare with expectSameValue(), so that a
 * changed type fails as well as a changed value; the wire suite compares exact bytes instead.
 * Other tests feed the decoder forms that other encoders may choose, or expect a RemoteError for
 * values that can't be sent. Long packets come from generator functions whose row rules later
 * tests depend on, and are decoded both by decodeValue() and in row order, which must agree on
 * values and on errors.
 */
#include "ValueAssertions.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/ValueCodec.h"
#include "platform/rpc/ValueReader.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace rpc;

namespace {

struct RoundTripCase
{
    std::string name;
    QVariant sent;
    QVariant received;  // as the peer decodes it
};

void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.name; }

RoundTripCase same(std::string name, const QVariant &value)
{
    return {std::move(name), value, value};
}

QVariant decimal(qint64 mantissa, int scale)
{
    return QVariant::fromValue(Decimal(mantissa, scale));
}

std::vector<RoundTripCase> roundTripCases()
{
    constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
    constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
    // Both moments are given in a zone of their own, because a date-time is expected back as the
    // local clock time of the same moment: 01:15 at UTC+5 is 20:15 UTC of the day before, then
    // shifted to the local zone.
    const QDateTime utcMoment(QDate(2024, 7, 1), QTime(22, 30, 0, 5), Qt::UTC);
    const QDateTime offsetMoment(QDate(2024, 1, 1), QTime(1, 15), Qt::OffsetFromUTC, 5 * 3600);
    // Nulls lose their type: a null int and an invalid date both come back as an invalid variant.
    // Integers come back as int when they fit and as qlonglong otherwise, so 42 sent as qlonglong
    // returns as int, while 4000000000 is above 2147483647 and returns as qlonglong. Doubles stay
    // doubles even when whole, and decimals keep their scale, so 1500 at scale 3 is not cut to
    // 1.5.
    std::vector<RoundTripCase> cases{
        {"InvalidVariantIsNull", QVariant(), QVariant()},
        {"NullIntIsNull", QVariant(QMetaType::fromType<int>()), QVariant()},
        {"InvalidDateIsNull", QDate(), QVariant()},
        {"InvalidDateTimeIsNull", QDateTime(), QVariant()},
        same("True", true),
        same("False", false),
        same("Zero", 0),
        same("MinusOne", -1),
        same("IntMax", std::numeric_limits<int>::max()),
        same("IntMin", std::numeric_limits<int>::min()),
        {"SmallLongLongComesBackAsInt", qlonglong(42), 42},
        same("LongLongJustAboveInt", qlonglong(std::numeric_limits<int>::max()) + 1),
        same("LongLongJustBelowInt", qlonglong(std::numeric_limits<int>::min()) - 1),
        same("LongLongMax", qlonglong(int64Max)),
        same("LongLongMin", qlonglong(int64Min)),
        {"SmallUIntComesBackAsInt", 7u, 7},
        {"LargeUIntComesBackAsLongLong", 4000000000u, qlonglong(4000000000)},
        same("WholeDoubleStaysDouble", 1.0),
        same("Double", 0.1),
        same("NegativeHugeDouble", -2.5e300),
        same("Infinity", std::numeric_limits<double>::infinity()),
        same("EmptyText", QString()),
        same("TextStartingWithAByteOrderMark", QStringLiteral("\uFEFFx")),
        same("Cyrillic", QStringLiteral("Привет, склад")),
        same("AccentsAndEuro", QStringLiteral("Ñandú über 5 €")),
        same("OutsideTheBasicPlane", QStringLiteral("nota \U0001D11E")),
        same("TextThatLooksLikeADate", QStringLiteral("2024-03-15")),
        same("EmptyBytes", QByteArray()),
        same("BytesWithZeros", QByteArray("\0a\0\xff\0", 5)),
        same("FirstDate", QDate(1, 1, 1)),
        same("DayBeforeTheEpoch", QDate(1969, 12, 31)),
        same("EpochDay", QDate(1970, 1, 1)),
        same("ZeroOfOldDateArithmetic", QDate(1899, 12, 30)),
        same("LastDate", QDate(9999, 12, 31)),
        same("LeapDay", QDate(2024, 2, 29)),
        same("Midnight", QTime(0, 0)),
        same("LastMillisecond", QTime(23, 59, 59, 999)),
        same("TimeWithMilliseconds", QTime(12, 34, 56, 7)),
        same("DateTime", QDateTime(QDate(2024, 3, 15), QTime(8, 30, 0, 125))),
        same("FirstDateTime", QDateTime(QDate(1, 1, 1), QTime(0, 0))),
        same("LastDateTime", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))),
        same("LastMillisecondBeforeTheEpoch", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999))),
        same("AfternoonBeforeTheEpoch", QDateTime(QDate(1900, 3, 1), QTime(12, 0, 0, 1))),
        {"UtcDateTimeArrivesAsLocalWallTime", utcMoment, utcMoment.toLocalTime()},
        {"OffsetDateTimeArrivesAsLocalWallTime", offsetMoment, offsetMoment.toLocalTime()},
        same("EmptyList", QVariantList()),
        same("NestedLists", QVariantList{1, QStringLiteral("a"), QVariantList{QDate(2020, 1, 2), QVariant(), QVariantList{}},
                                         decimal(-5, 2), QTime(1, 2, 3, 4)}),
        {"NullsInAList", QVariantList{QVariant(), QDate()}, QVariantList{QVariant(), QVariant()}},
        same("DecimalLargest", decimal(int64Max, 8)),
        same("DecimalSmallest", decimal(int64Min, 4)),
        same("DecimalZeroKeepsScale", decimal(0, 2)),
        same("DecimalTrailingZerosKeepScale", decimal(1500, 3)),
    };
    // 123456789 goes from a whole number at scale 0 to 1.23456789 at scale 8. The scale in the
    // name keeps the test names unique.
    for (int scale = 0; scale <= 8; ++scale) {
        cases.push_back(same("DecimalScale" + std::to_string(scale), decimal(123456789, scale)));
        cases.push_back(same("NegativeDecimalScale" + std::to_string(scale), decimal(-987654321, scale)));
    }
    return cases;
}

class ValueRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(ValueRoundTrip, DecodesToTheSentValueWithItsType)
{
    const RoundTripCase &c = GetParam();
    // QVariant's == can treat numbers of different types as equal, so it would let an int pass for
    // a qlonglong; expectSameValue() does not.
    expectSameValue(decodeValue(encodeValue(c.sent)), c.received);
}

INSTANTIATE_TEST_SUITE_P(EveryValueType, ValueRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto &info) { return info.param.name; });

// A peer writes these bytes from the protocol note alone, so they are pinned here.
struct WireCase
{
    std::string name;
    QVariant value;
    std::string hex;
};

std::string hexOf(const QByteArray &bytes)
{
    return bytes.toHex().toStdString();
}

void PrintTo(const WireCase &c, std::ostream *os) { *os << c.name; }

QVariant onePacket()
{
    DataPacket packet;
    packet.fields.append(FieldDef{QStringLiteral("ID"), TFieldType::Integer, 0, 0, 0, true, false});
    packet.rows.append(DataRow{5});
    return QVariant::fromValue(packet);
}

QVariant oneParam()
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("ID")).setValue(5);
    return QVariant::fromValue(params);
}

class WireForm : public ::testing::TestWithParam<WireCase>
{
};

TEST_P(WireForm, IsTheDocumentedCbor)
{
    EXPECT_EQ(hexOf(encodeValue(GetParam().value)), GetParam().hex);
}

// The integer cases sit on the edges where CBOR needs a longer form: 23 is the last to fit in the
// first byte, 24 takes two, 256 three, 65536 five and 2^32 nine. A negative n is stored as -1-n,
// so -25 becomes 24 and is the first that takes two. Text length counts UTF-8 bytes: six Cyrillic
// letters and two exclamation marks make 14, not 8.
INSTANTIATE_TEST_SUITE_P(
    Values, WireForm,
    ::testing::Values(WireCase{"Null", QVariant(), "f6"}, WireCase{"False", false, "f4"}, WireCase{"True", true, "f5"},
                      WireCase{"NegativeInt", -10, "29"}, WireCase{"LargestOneByteInt", 23, "17"},
                      WireCase{"SmallestTwoByteInt", 24, "1818"}, WireCase{"LargestTwoByteInt", 255, "18ff"},
                      WireCase{"SmallestThreeByteInt", 256, "190100"},
                      WireCase{"SmallestFiveByteInt", 65536, "1a00010000"},
                      WireCase{"SmallestNineByteInt", qlonglong(1) << 32, "1b0000000100000000"},
                      WireCase{"SmallestTwoByteNegativeInt", -25, "3818"},
                      WireCase{"SmallestLongLong", std::numeric_limits<qlonglong>::min(), "3b7fffffffffffffff"},
                      WireCase{"LargeUInt", 4000000000u, "1aee6b2800"},
                      WireCase{"Double", 1.5, "fb3ff8000000000000"},
                      WireCase{"Decimal", decimal(-12345, 2), "c48221393038"},
                      WireCase{"Text", QStringLiteral("ok"), "626f6b"},
                      WireCase{"TextOfTwentyFourBytes", QString(24, u'a'), "7818" + hexOf(QByteArray(24, 'a'))},
                      WireCase{"NonAsciiTextShorterThanItsRoom", QStringLiteral("Привет!!"), "6e" + hexOf(QStringLiteral("Привет!!").toUtf8())},
                      WireCase{"Bytes", QByteArray("\x01\x02", 2), "420102"},
                      WireCase{"Date", QDate(2024, 3, 15), "d864194d55"},
                      WireCase{"DateBeforeTheEpoch", QDate(1969, 12, 31), "d86420"},
                      WireCase{"FirstDate", QDate(1, 1, 1), "d8643a000af939"},
                      WireCase{"Time", QTime(8, 5, 9, 30), "d9ee491a01bc2b26"},
                      WireCase{"Midnight", QTime(0, 0), "d9ee4900"},
                      WireCase{"DateTime", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9, 30)), "d9ee4a1b0000018e4124b726"},
                      WireCase{"DateTimeBeforeTheEpoch", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)),
                               "d9ee4a20"},
                      WireCase{"DataPacket", onePacket(),
                               "d9ee5ca2"
                               "666669656c6473"
                               "818662494467696e746567657200000001"
                               "64726f7773818105"},
                      WireCase{"Params", oneParam(),
                               "d9ee5d81a7"
                               "646e616d65624944"
                               "647479706567696e7465676572"
                               "6364697265696e707574"
                               "6473697a6500"
                               "69707265636973696f6e00"
                               "657363616c6500"
                               "6576616c756505"}),
    [](const auto &info) { return info.param.name; });

// CBOR leaves an encoder choices that the decoder must accept: lists, texts and byte strings of
// indefinite length sent in pieces, floats narrower than a double, and integers with more bytes
// than they need. The decoded value and its type must be the same as for the usual form.
TEST(ValueDecoding, ReadsWhatOtherEncodersMayWrite)
{
    expectSameValue(decodeValue(QByteArray::fromHex("9f0102ff")), QVariantList{1, 2});
    expectSameValue(decodeValue(QByteArray::fromHex("7f6161626263ff")), QStringLiteral("abc"));
    expectSameValue(decodeValue(QByteArray::fromHex("5f4101420203ff")), QByteArray("\x01\x02\x03"));
    expectSameValue(decodeValue(QByteArray::fromHex("f93e00")), 1.5);
    expectSameValue(decodeValue(QByteArray::fromHex("fa3fc00000")), 1.5);
    expectSameValue(decodeValue(QByteArray::fromHex("c482210a")), decimal(10, 2));
    expectSameValue(decodeValue(QByteArray::fromHex("190005")), 5);
    expectSameValue(decodeValue(QByteArray::fromHex("7f60ff")), QString());
    // A text of one byte order mark keeps its character instead of turning empty.
    expectSameValue(decodeValue(QByteArray::fromHex("63efbbbf")), QStringLiteral("\uFEFF"));
    expectSameValue(decodeValue(QByteArray::fromHex("d8641a00004d55")), QDate(2024, 3, 15));
    expectSameValue(decodeValue(QByteArray::fromHex("d9ee5cbf666669656c64739fff64726f77739fffff")),
                    QVariant::fromValue(DataPacket()));
}

DataPacket packetOfEveryFieldType()
{
    DataPacket packet;
    // The order fixes the column numbers used below and in longPacketOfEveryFieldType(): 5 is
    // Decimal, 6 String, 7 Memo and so on to 11, DateTime.
    const QList<TFieldType> types{TFieldType::Unknown,  TFieldType::Boolean, TFieldType::Integer, TFieldType::LargeInt,
                                  TFieldType::Float,    TFieldType::Decimal, TFieldType::String,  TFieldType::Memo,
                                  TFieldType::Blob,     TFieldType::Date,    TFieldType::Time,    TFieldType::DateTime};
    for (const TFieldType type : types) {
        FieldDef field;
        field.name = QStringLiteral("F_") + fieldTypeName(type).toUpper();
        field.type = type;
        packet.fields.append(field);
    }
    // One column has the first flag, one the other and one both, so that a swap of the two would
    // show.
    packet.fields[2].required = true;
    packet.fields[3].readOnly = true;
    packet.fields[5].required = true;
    packet.fields[5].readOnly = true;
    packet.fields[5].precision = 15;
    packet.fields[5].scale = 4;
    packet.fields[6].size = 80;
    packet.fields[7].name = QStringLiteral("Примечание");
    // Cells follow the order of the types. The large integer is 2^40, since a small qlonglong sent
    // by itself comes back as an int.
    packet.rows.append(DataRow{QStringLiteral("any"), true, 12, qlonglong(1) << 40, 2.25, decimal(-12345, 4),
                               QStringLiteral("Молоко 3,2%"), QStringLiteral("line 1\nline 2"), QByteArray("\x00\x01", 2),
                               QDate(1899, 12, 30), QTime(23, 0, 0, 5), QDateTime(QDate(2024, 1, 31), QTime(9, 0))});
    // Parentheses give a row of twelve null cells; braces would give a row with the number 12 in
    // one cell.
    packet.rows.append(DataRow(types.size()));
    return packet;
}

TEST(DataPacketCodec, KeepsFieldsAndTypedCellsOfEveryFieldType)
{
    const DataPacket packet = packetOfEveryFieldType();
    expectSameValue(decodeValue(encodeValue(QVariant::fromValue(packet))), QVariant::fromValue(packet));
}

TEST(DataPacketCodec, NullCellsStayNullWhateverTheColumnType)
{
    // The second row holds the nulls. An invalid cell has no type either, so the column's type
    // must not leak into it.
    const DataPacket decoded = decodeValue(encodeValue(QVariant::fromValue(packetOfEveryFieldType()))).value<DataPacket>();
    ASSERT_EQ(decoded.rows.size(), 2);
    for (const QVariant &cell : decoded.rows[1])
        EXPECT_FALSE(cell.isValid()) << qPrintable(describeValue(cell));
}

TEST(DataPacketCodec, KeepsTheFieldsOfAPacketWithoutRows)
{
    DataPacket packet = packetOfEveryFieldType();
    packet.rows.clear();
    expectSameValue(decodeValue(encodeValue(QVariant::fromValue(packet))), QVariant::fromValue(packet));
}

TEST(DataPacketCodec, TravelsInsideAList)
{
    // The 3 after the packet shows that reading stops exactly where the packet ends.
    const QVariant list = QVariantList{QVariant::fromValue(packetOfEveryFieldType()), 3};
    expectSameValue(decodeValue(encodeValue(list)), list);
}

TEST(ParamsCodec, KeepsEveryDirectionTypeAndValue)
{
    // The directions Input, InputOutput, Output, Result and Unknown all occur. NAME and M get no
    // value, so params without one must survive next to those that have one.
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("ID"), TParamType::Input).setValue(17);
    TParam &amount = params.createParam(TFieldType::Decimal, QStringLiteral("AMOUNT"), TParamType::InputOutput);
    amount.precision = 15;
    amount.scale = 2;
    amount.setValue(decimal(-1999, 2));
    params.createParam(TFieldType::String, QStringLiteral("NAME"), TParamType::Output).size = 100;
    params.createParam(TFieldType::Date, QStringLiteral("ONDATE"), TParamType::Result).setValue(QDate(2023, 12, 31));
    params.createParam(TFieldType::Unknown, QStringLiteral("M"), TParamType::Unknown);
    params.createParam(TFieldType::DateTime, QStringLiteral("STAMP")).setValue(QDateTime(QDate(2024, 5, 1), QTime(7, 0)));
    expectSameValue(decodeValue(encodeValue(QVariant::fromValue(params))), QVariant::fromValue(params));
}

TEST(ParamsCodec, KeepsAnUnknownTypeNextToAValue)
{
    TParams params;
    TParam &param = params.createParam(TFieldType::Unknown, QStringLiteral("P"));
    param.setValue(QStringLiteral("text"));
    // Put back after setValue(), so that the param goes out as Unknown beside a text whatever
    // setValue() made of its type.
    param.dataType = TFieldType::Unknown;
    const TParams decoded = decodeValue(encodeValue(QVariant::fromValue(params))).value<TParams>();
    ASSERT_EQ(decoded.count(), 1);
    EXPECT_EQ(decoded[0].dataType, TFieldType::Unknown);
    EXPECT_EQ(decoded[0].value(), QVariant(QStringLiteral("text")));
}

TEST(ValueEncoding, RefusesATypeWithoutAWireForm)
{
    try {
        // A QVariantList has a wire form, a QStringList has not; the error must name the type so
        // that the caller can find the value.
        encodeValue(QVariant::fromValue(QStringList{QStringLiteral("a")}));
        FAIL() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::Protocol);
        EXPECT_TRUE(error.message().contains(QLatin1StringView("QStringList"))) << qPrintable(error.message());
    }
}

class OutOfRangeEncoding : public ::testing::TestWithParam<QVariant>
{
};

TEST_P(OutOfRangeEncoding, IsRefusedNamingTheYears)
{
    try {
        encodeValue(GetParam());
        FAIL() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::Protocol);
        EXPECT_TRUE(error.message().contains(QLatin1StringView("1 to 9999"))) << qPrintable(error.message());
    }
}

// The nearest days outside the range that the round trip covers: QDate has no year 0, so 31
// December of year -1 is the day before 1 January of year 1.
INSTANTIATE_TEST_SUITE_P(DatesOutsideTheYears, OutOfRangeEncoding,
                         ::testing::Values(QDate(-1, 12, 31), QDate(10000, 1, 1),
                                           QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59, 999)),
                                           QDateTime(QDate(10000, 1, 1), QTime(0, 0))));

// ---- long packets, whose rows are read in runs by several threads

// Rows enough for several runs, each row of every field type with values that
// vary from row to row: nulls, empty and long texts, non-Latin texts, negative
// numbers, extreme dates and blobs.
DataPacket longPacketOfEveryFieldType(int rowCount)
{
    DataPacket packet = packetOfEveryFieldType();
    packet.rows.clear();
    const QString longText = QString(3000, QChar(u'ж'));
    for (int row = 0; row < rowCount; ++row) {
        DataRow cells(packet.fields.size());
        // Every seventh row, row 0 included, keeps its twelve cells null.
        if (row % 7 != 0) {
            // Odd rows hold a text and even ones an int, so the untyped column changes type from
            // row to row. The damage test looks for these texts.
            cells[0] = row % 2 ? QVariant(QStringLiteral("any %1").arg(row)) : QVariant(row);
            cells[1] = row % 3 == 0;
            cells[2] = row % 5 ? -row : std::numeric_limits<int>::min();
            // A shift by 33 puts even row 1 at 8589934592, beyond int, so that the value returns
            // as a qlonglong.
            cells[3] = row % 11 ? qlonglong(row) << 33 : std::numeric_limits<qlonglong>::min();
            cells[4] = -row / 8.0;
            cells[5] = decimal(-qint64(row) * 12345, 4);
            cells[6] = row % 13 ? QStringLiteral("Молоко %1 № \U0001D11E").arg(row) : QString();
            cells[7] = row % 1000 == 1 ? longText : QStringLiteral("line %1\nline 2").arg(row);
            cells[8] = row % 17 ? QByteArray::number(row) + QByteArray("\x00\xff", 2) : QByteArray();
            // Odd rows count up from the first date and even ones down from the last, so both stay
            // within the years that can be sent.
            cells[9] = row % 2 ? QDate(1, 1, 1).addDays(row) : QDate(9999, 12, 31).addDays(-row);
            // Row 20000 comes to 19940000 ms, about five and a half hours, well inside a day.
            cells[10] = QTime::fromMSecsSinceStartOfDay(row * 997);
            cells[11] = QDateTime(QDate(1899, 12, 30).addDays(row), QTime(12 + row % 10, 59, 59, 999));
        }
        packet.rows.append(cells);
    }
    return packet;
}

// Items are counted while reading a request: such a reader reads rows in order.
QVariant readInOrder(const QByteArray &cbor)
{
    ValueReader reader(cbor);
    // The largest limit turns counting on, and with it row order, without a packet here ever
    // reaching it.
    reader.setMaxItems(std::numeric_limits<quint64>::max());
    const QVariant value = reader.readValue();
    reader.finish();
    return value;
}

// Returns a marker text when nothing is thrown, so two readers can be compared by text alone;
// exceptions of other types pass through.
QString errorOf(const std::function<QVariant()> &read)
{
    try {
        read();
    } catch (const RemoteError &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

TEST(DataPacketCodec, ALongPacketComesBackRowForRowWithItsTypes)
{
    for (const int rowCount : {8191, 8192, 20001}) {
        const QVariant packet = QVariant::fromValue(longPacketOfEveryFieldType(rowCount));
        const QByteArray cbor = encodeValue(packet);
        const QVariant decoded = decodeValue(cbor);
        ASSERT_EQ(decoded.value<DataPacket>().rows.size(), rowCount);
        expectSameValue(decoded, packet);
        expectSameValue(decoded, readInOrder(cbor));
    }
}

// Columns whose texts and date-times repeat down the rows, next to columns whose
// values all differ, nulls and cells of another type among them.
DataPacket longPacketOfRepeatedValues(int rowCount)
{
    DataPacket packet;
    packet.fields = {{QStringLiteral("name"), TFieldType::String, 40},
                     {QStringLiteral("num"), TFieldType::String, 20},
                     {QStringLiteral("moment"), TFieldType::DateTime},
                     {QStringLiteral("mixed"), TFieldType::Unknown},
                     {QStringLiteral("tags"), TFieldType::Unknown}};
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int row = 0; row < rowCount; ++row) {
        DataRow cells(packet.fields.size());
        if (row % 50 != 0)
            cells[0] = QStringLiteral("Покупатель %1").arg(row % 300);
        cells[1] = QStringLiteral("WB-%1").arg(row);
        // Ten neighbouring rows share a moment, an hour apart from the next ten; every fortieth
        // row is null.
        cells[2] = row % 40 == 0 ? QVariant() : QVariant(start.addSecs(3600 * (row / 10)));
        // Texts worded like those of the first column stand between ints, so values that look
        // alike in two columns must not get mixed up.
        cells[3] = row % 3 == 0 ? QVariant(row % 7) : QVariant(QStringLiteral("Покупатель %1").arg(row % 7));
        // Texts inside a list are no column's values.
        cells[4] = QVariantList{QStringLiteral("Покупатель %1").arg(row % 300), start.addSecs(3600 * (row / 10))};
        packet.rows.append(cells);
    }
    return packet;
}

// A repeated value comes back as sent whichever way the rows are read, and
// its copies within a run of rows share their characters.
TEST(DataPacketCodec, RepeatedTextsAndDateTimesComeBackAsSentAndShared)
{
    for (const int rowCount : {10, 5000, 20001}) {
        const QVariant packet = QVariant::fromValue(longPacketOfRepeatedValues(rowCount));
        const QByteArray cbor = encodeValue(packet);
        for (const QVariant &decoded : {decodeValue(cbor), readInOrder(cbor)}) {
            expectSameValue(decoded, packet);
            const QList<DataRow> rows = decoded.value<DataPacket>().rows;
            // Rows 1 and 301 hold the same name, since 301 % 300 is 1, and neither is a multiple
            // of 50. toString() of a stored text shares its characters, so equal pointers mean one
            // buffer. The packet of 10 rows has no row 301.
            if (rows.size() > 301)
                EXPECT_EQ(rows[1][0].toString().constData(), rows[301][0].toString().constData()) << rowCount;
        }
    }
}

// Every damaged packet fails with the error that reading the rows in order
// meets first, wherever the damage lies among the runs.
TEST(DataPacketCodec, ADamagedLongPacketFailsWithTheFirstErrorInRowOrder)
{
    const QByteArray cbor = encodeValue(QVariant::fromValue(longPacketOfEveryFieldType(20000)));
    // Finds the memo text of a row. The row must not be a multiple of 7, whose cells are null, nor
    // 1 modulo 1000, whose text is the long one. The line break keeps row 3 from matching row 30.
    const auto textOfRow = [&](int row) { return cbor.indexOf(QStringLiteral("line %1\n").arg(row).toUtf8()); };
    // A byte that no UTF-8 text may hold.
    const auto withBadText = [&](QByteArray bytes, QList<int> rows) {
        // Overwriting the first letter leaves all lengths as they were, so the text is the one
        // thing wrong.
        for (const int row : rows)
            bytes[textOfRow(row)] = char(0xff);
        return bytes;
    };
    // A row of eleven cells in place of twelve: the array head of the row is changed.
    const auto withShortRow = [&](QByteArray bytes, int row) {
        // The text is the row's first cell, so the nearest 0x8c before it is the head of that row.
        // It needs an odd row, as even ones hold an int there.
        const qsizetype text = bytes.lastIndexOf(QStringLiteral("any %1").arg(row).toUtf8());
        const qsizetype head = bytes.lastIndexOf(char(0x8c), text);
        bytes[head] = char(0x8b);
        return bytes;
    };
    // The helpers take the bytes by value, so cbor stays intact. In the cases with two faults the
    // first in row order decides: row 6004 before 16003, the bad text in row 9005 before the cut,
    // and row 2006 before the short row 15003.
    const QList<std::pair<const char *, QByteArray>> damaged{
        {"bad text in one run", withBadText(cbor, {12002})},
        {"bad texts in the first and the last run", withBadText(cbor, {3, 19998})},
        {"bad texts in two runs, later first", withBadText(cbor, {16003, 6004})},
        {"cut short", cbor.first(cbor.size() - 10)},
        {"cut short after a bad text", withBadText(cbor, {9005}).first(cbor.size() - 10)},
        {"a short row", withShortRow(cbor, 15003)},
        {"a short row after a bad text", withShortRow(withBadText(cbor, {2006}), 15003)},
    };
    for (const auto &[name, bytes] : damaged) {
        const QString inOrder = errorOf([&] { return readInOrder(bytes); });
        // Guards the comparison below: if the damage went unnoticed by both readers, their marker
        // texts would match.
        ASSERT_NE(inOrder, QStringLiteral("no error")) << name;
        EXPECT_EQ(errorOf([&] { return decodeValue(bytes); }), inOrder) << name;
    }
}

} // namespace
