/*
 * Feeds packets cell by cell to a DataPacketEncoder, as a source of rows would, and holds the
 * result to what encodeValue() writes for the same DataPacket. Builder functions supply packets at
 * the edges of the wire form; encoded() runs begin, rows, end and take in that order, and
 * encodedInParts() joins rows from several encoders. EncodedPacket tries a packet whole, inside an
 * answer, split over frames and in parts, comparing bytes or decoded values. RawText hands raw
 * bytes straight to addText() instead.
 */
#include "ValueAssertions.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/rpc/DataPacketEncoder.h"
#include "platform/rpc/Message.h"
#include "platform/rpc/ValueCodec.h"

#include <QByteArrayList>
#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace rpc;

namespace {

// Day zero of the sink's dates; days before it are negative, so 1899-12-30 goes out as -25569.
const QDate epoch(1970, 1, 1);

// Picks the sink's call by the type the cell holds, not by the type of its field. An empty or null
// QString still goes out as a text; a QVariant of no type falls through the switch to addNull().
void feedCell(const QVariant &cell, RowSink &sink)
{
    switch (cell.typeId()) {
    case QMetaType::Bool:
        return sink.addBool(cell.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sink.addInteger(cell.toLongLong());
    case QMetaType::Double:
        return sink.addDouble(cell.toDouble());
    case QMetaType::QString:
        return sink.addText(cell.toString().toUtf8());
    case QMetaType::QByteArray:
        return sink.addBytes(cell.toByteArray());
    case QMetaType::QDate:
        return sink.addDate(epoch.daysTo(cell.toDate()));
    case QMetaType::QTime:
        return sink.addTime(cell.toTime().msecsSinceStartOfDay());
    case QMetaType::QDateTime:
        return sink.addDateTime(epoch.daysTo(cell.toDateTime().date()), cell.toDateTime().time().msecsSinceStartOfDay());
    }
    // Decimal gets its type id at run time, so it cannot be a case label above.
    if (cell.metaType() == QMetaType::fromType<Decimal>())
        return sink.addDecimal(cell.value<Decimal>().mantissa(), cell.value<Decimal>().scale());
    // A type not handled above fails the test instead of passing for a null; ASSERT also returns
    // here, before addNull().
    ASSERT_FALSE(cell.isValid()) << qPrintable(describeValue(cell));
    sink.addNull();
}

// Hands the packet's cells to the sink as a database reader would; full pieces
// of rows go to `sendAhead` when one is given.
void feedRows(const DataPacket &packet, qsizetype from, qsizetype to, DataPacketEncoder &encoder)
{
    for (const DataRow &row : packet.rows.sliced(from, to - from)) {
        encoder.beginRow();
        for (const QVariant &cell : row)
            feedCell(cell, encoder);
        encoder.endRow();
    }
}

EncodedDataPacket encoded(const DataPacket &packet, RowsAheadSender sendAhead = {})
{
    DataPacketEncoder encoder;
    encoder.sendRowsAhead(std::move(sendAhead));
    encoder.begin(packet.fields);
    feedRows(packet, 0, packet.rows.size(), encoder);
    // The count is given after the rows, although on the wire the array head that holds it stands
    // before them.
    encoder.end(packet.rows.size());
    return encoder.take();
}

// The rows encoded as a list read side by side is: the first third by the
// packet's own encoder and ended, the rest in two parts of encoders of their own.
EncodedDataPacket encodedInParts(const DataPacket &packet, RowsAheadSender sendAhead = {})
{
    const qsizetype count = packet.rows.size();
    DataPacketEncoder encoder;
    encoder.sendRowsAhead(std::move(sendAhead));
    encoder.begin(packet.fields);
    feedRows(packet, 0, count / 3, encoder);
    encoder.end(count / 3);
    // Integer division keeps the ranges adjoining: 7 rows split into 0-2, 2-4 and 4-7, that is
    // two, two and three rows. With no rows the parts are empty. They are appended in row order,
    // and the end() after them replaces the first third's count with the total.
    for (const auto &[from, to] : {std::pair{count / 3, count * 2 / 3}, std::pair{count * 2 / 3, count}}) {
        DataPacketEncoder part;
        part.begin(packet.fields);
        feedRows(packet, from, to, part);
        part.end(to - from);
        encoder.appendRowsOf(part);
    }
    encoder.end(count);
    return encoder.take();
}

QVariant decimalValue(qint64 mantissa, int scale)
{
    return QVariant::fromValue(Decimal(mantissa, scale));
}

FieldDef field(const QString &name, TFieldType type)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    return def;
}

DataPacket everyFieldType()
{
    DataPacket packet;
    const QList<TFieldType> types{TFieldType::Unknown,  TFieldType::Boolean, TFieldType::Integer, TFieldType::LargeInt,
                                  TFieldType::Float,    TFieldType::Decimal, TFieldType::String,  TFieldType::Memo,
                                  TFieldType::Blob,     TFieldType::Date,    TFieldType::Time,    TFieldType::DateTime};
    for (const TFieldType type : types)
        packet.fields.append(field(QStringLiteral("F_") + fieldTypeName(type).toUpper(), type));
    // The indexes follow the list of types: 2 is Integer, 3 LargeInt, 5 Decimal, 6 String and 7
    // Memo. A type put in before them moves these settings to other fields.
    packet.fields[2].required = true;
    packet.fields[3].readOnly = true;
    packet.fields[5].precision = 15;
    packet.fields[5].scale = 4;
    packet.fields[6].size = 80;
    packet.fields[7].name = QStringLiteral("Примечание");
    packet.rows.append(DataRow{QVariant(), true, 12, qlonglong(1) << 40, 2.25, decimalValue(-12345, 4),
                               QStringLiteral("Молоко 3,2%"), QStringLiteral("line 1\nline 2"), QByteArray("\x00\x01", 2),
                               QDate(1899, 12, 30), QTime(23, 0, 0, 5), QDateTime(QDate(2024, 1, 31), QTime(9, 0))});
    // Parentheses make twelve cells without a value, a row of nulls; braces would make one cell
    // holding the number 12.
    packet.rows.append(DataRow(types.size()));
    // Values easily lost on the way: the sign of -0.0, empty texts and bytes as opposed to nulls,
    // and both ends of the range of years.
    packet.rows.append(DataRow{QVariant(), false, -1, qlonglong(-1), -0.0, decimalValue(0, 4), QString(), QString(),
                               QByteArray(), QDate(9999, 12, 31), QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0))});
    return packet;
}

DataPacket emptyWithFields()
{
    DataPacket packet = everyFieldType();
    packet.rows.clear();
    return packet;
}

DataPacket oneColumn(TFieldType type, const QVariantList &values)
{
    DataPacket packet;
    packet.fields.append(field(QStringLiteral("V"), type));
    for (const QVariant &value : values)
        packet.rows.append(DataRow{value});
    return packet;
}

// Texts around the steps of the CBOR length head, which counts bytes: 23 of `a` still fit a
// one-byte head, 12 Cyrillic letters make 24 bytes and need two, 200 times ñ makes 400 and needs
// three, 30000 times € makes 90000 and needs five. Counting characters would give a shorter head
// for the last three.
DataPacket nonAsciiTexts()
{
    return oneColumn(TFieldType::String,
                     {QStringLiteral("Привет, склад"), QStringLiteral("Ñandú über 5 €"), QStringLiteral("倉庫の在庫"),
                      QStringLiteral("nota \U0001D11E"), QStringLiteral("smile \U0001F600"), QString(),
                      QString(23, u'a'), QString(12, QChar(0x0416)), QStringLiteral("ñ").repeated(200),
                      QStringLiteral("€").repeated(30000), QStringLiteral("zero\0inside"), QStringLiteral("x\uFEFF")});
}

// Before the epoch the day is negative while the time of day still counts forward from midnight:
// 1969-12-31 23:59:59.999 is day -1 plus 86399999 ms, which is -1 ms on the wire. The first and
// last rows hold the ends of the supported range, days -719162 and 2932896.
DataPacket datesAroundTheEpoch()
{
    DataPacket packet;
    packet.fields = {field(QStringLiteral("D"), TFieldType::Date), field(QStringLiteral("T"), TFieldType::Time),
                     field(QStringLiteral("DT"), TFieldType::DateTime)};
    packet.rows = {
        {QDate(1, 1, 1), QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {QDate(1858, 11, 17), QTime(12, 0, 0, 1), QDateTime(QDate(1858, 11, 17), QTime(6, 30, 15, 500))},
        {QDate(1899, 12, 30), QTime(23, 59, 59, 999), QDateTime(QDate(1900, 3, 1), QTime(12, 0, 0, 1))},
        {QDate(1969, 12, 31), QTime(0, 0, 0, 1), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999))},
        {QDate(1970, 1, 1), QTime(8, 5, 9, 30), QDateTime(QDate(1970, 1, 1), QTime(0, 0))},
        {QDate(2024, 2, 29), QTime(13, 45, 12, 345), QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9, 30))},
        {QDate(9999, 12, 31), QTime(23, 59, 59, 999), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
    };
    return packet;
}

DataPacket decimalsOfSeveralScales()
{
    QVariantList values;
    for (const int scale : {0, 1, 2, 3, 4, 8, 18}) {
        values += decimalValue(123456789, scale);
        values += decimalValue(-987654321, scale);
        values += decimalValue(0, scale);
    }
    values += decimalValue(std::numeric_limits<qint64>::max(), 8);
    // CBOR stores a negative n as -1 - n, so the smallest qint64 becomes 2^63 - 1 and fits, while
    // plain negation would overflow.
    values += decimalValue(std::numeric_limits<qint64>::min(), 4);
    return oneColumn(TFieldType::Decimal, values);
}

// Values on both sides of the steps in CBOR's integer length: 23 fits the head byte and 24 takes
// one more, and the length grows again from 255 to 256 and from 65535 to 65536. Negative ones step
// between -24 and -25, stored as 23 and 24.
DataPacket integersOfEveryLength()
{
    DataPacket packet;
    packet.fields = {field(QStringLiteral("I"), TFieldType::Integer), field(QStringLiteral("L"), TFieldType::LargeInt)};
    packet.rows = {
        {0, qlonglong(0)},
        {23, qlonglong(24)},
        {255, qlonglong(256)},
        {65535, qlonglong(65536)},
        {-24, qlonglong(-25)},
        {std::numeric_limits<int>::max(), qlonglong(1) << 32},
        {std::numeric_limits<int>::min(), std::numeric_limits<qlonglong>::max()},
        {QVariant(), std::numeric_limits<qlonglong>::min()},
    };
    return packet;
}

DataPacket doublesAndBytes()
{
    DataPacket packet;
    packet.fields = {field(QStringLiteral("F"), TFieldType::Float), field(QStringLiteral("B"), TFieldType::Blob)};
    // The explicit size keeps the zero bytes; built from the bare literal, the array would end at
    // the first one. The blobs of 300 and 70000 bytes need length heads of three and five bytes.
    packet.rows = {
        {0.1, QByteArray("\0a\0\xff\0", 5)},
        {std::numeric_limits<double>::infinity(), QByteArray(300, '\x7f')},
        {-2.5e300, QByteArray(70000, '\0')},
    };
    return packet;
}

// Rows of long texts, over several pieces of the encoder.
DataPacket rowsOverSeveralPieces()
{
    QVariantList values;
    // Texts grow from 500 bytes at 0 to 1250 at 2999, about 3.5 MB together. The split test needs
    // two frames or more from this packet, so a larger PieceBytes may call for more rows.
    for (int i = 0; i < 3000; ++i)
        values += QStringLiteral("%1 ").arg(i).repeated(250);
    return oneColumn(TFieldType::String, values);
}

// Row counts whose heads take one, two, three and five bytes.
DataPacket rows(int count)
{
    QVariantList values;
    for (int i = 0; i < count; ++i)
        values += i;
    return oneColumn(TFieldType::Integer, values);
}

struct PacketCase
{
    std::string name;
    DataPacket packet;
};

void PrintTo(const PacketCase &c, std::ostream *os) { *os << c.name; }

class EncodedPacket : public ::testing::TestWithParam<PacketCase>
{
};

TEST_P(EncodedPacket, IsByteForByteTheEncodedDataPacket)
{
    const DataPacket &packet = GetParam().packet;
    const EncodedDataPacket result = encoded(packet);
    EXPECT_EQ(result.rowCount, packet.rows.size());
    EXPECT_TRUE(result.pieces.join() == encodeValue(QVariant::fromValue(packet)));
    // The first piece is left out of the check, and min() keeps sliced() within bounds on an empty
    // list. A piece may pass PieceBytes by the row that fills it; the 200000 covers the longest
    // row here, a text of 90000 bytes.
    for (const QByteArray &piece : result.pieces.sliced(std::min<qsizetype>(1, result.pieces.size())))
        EXPECT_LT(piece.size(), DataPacketEncoder::PieceBytes + 200000) << "a piece holds whole rows up to its size";
}

TEST_P(EncodedPacket, GoesOntoTheWireAsItIsAndArrivesAsADataPacket)
{
    const DataPacket &packet = GetParam().packet;
    Answer answer;
    answer.id = 7;
    answer.result = QVariant::fromValue(encoded(packet));
    answer.out = {int(packet.rows.size())};
    const QByteArray wire = encodeAnswer(answer);
    const QList<QByteArray> pieces = encodeAnswerPieces(answer);
    EXPECT_TRUE(pieces.join() == wire);
    // The rows go out as the encoder wrote them, never copied into the answer.
    for (const QByteArray &rows : answer.result.value<EncodedDataPacket>().pieces.sliced(1)) {
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                                [&rows](const QByteArray &piece) { return piece.constData() == rows.constData(); }));
    }
    answer.result = QVariant::fromValue(packet);
    EXPECT_TRUE(wire == encodeAnswer(answer));
    const QVariant received = decodeAnswer(wire).result;
    ASSERT_EQ(received.metaType(), QMetaType::fromType<DataPacket>());
    EXPECT_EQ(received.value<DataPacket>().rows.size(), packet.rows.size());
}

// Sent ahead piece by piece, as a server sends a provider's rows, the packet
// arrives as it would whole.
TEST_P(EncodedPacket, SplitOverFramesArrivesAsTheSamePacket)
{
    const DataPacket &packet = GetParam().packet;
    QList<QByteArray> framesAhead;
    Answer answer;
    answer.id = 7;
    // The sender runs while encoded() is still working, so framesAhead is complete before anything
    // is decoded. A frame is a head with the answer's id and its row count, followed by the rows'
    // bytes as they are.
    answer.result = QVariant::fromValue(encoded(packet, [&](const QList<QByteArray> &rows, qsizetype rowCount) {
        framesAhead.append(rowsAheadHead(7, rowCount) + QByteArrayList(rows).join());
    }));
    // The count covers the rows already sent ahead as well as those left in the result.
    EXPECT_EQ(answer.result.value<EncodedDataPacket>().rowCount, packet.rows.size());

    QList<DataRow> rowsAhead;
    for (const QByteArray &frame : framesAhead) {
        ServerMessage message = decodeServerMessage(frame);
        ASSERT_TRUE(message.rowsAhead);
        EXPECT_EQ(message.rowsAhead->id, 7u);
        rowsAhead.append(message.rowsAhead->rows);
    }
    Answer received = decodeAnswer(encodeAnswer(answer));
    placeRowsAhead(received, rowsAhead);
    // The expected side is decoded from the wire too, so what a round trip itself changes in a
    // value does not count as a difference.
    expectSameValue(received.result, decodeValue(encodeValue(QVariant::fromValue(packet))));
    // Without this the test could pass with nothing sent ahead and the rows all travelling in the
    // answer.
    if (GetParam().name == "RowsOverSeveralPieces")
        EXPECT_GE(framesAhead.size(), 2);
}

// Whether sent ahead or not, rows encoded in parts arrive as the packet.
TEST_P(EncodedPacket, EncodedInPartsArrivesAsTheSamePacket)
{
    const DataPacket &packet = GetParam().packet;
    const EncodedDataPacket whole = encodedInParts(packet);
    EXPECT_EQ(whole.rowCount, packet.rows.size());
    EXPECT_TRUE(whole.pieces.join() == encodeValue(QVariant::fromValue(packet)));

    QList<DataRow> rowsAhead;
    Answer answer;
    answer.id = 7;
    answer.result = QVariant::fromValue(encodedInParts(packet, [&](const QList<QByteArray> &rows, qsizetype rowCount) {
        ServerMessage message = decodeServerMessage(rowsAheadHead(7, rowCount) + QByteArrayList(rows).join());
        ASSERT_TRUE(message.rowsAhead);
        rowsAhead.append(message.rowsAhead->rows);
    }));
    Answer received = decodeAnswer(encodeAnswer(answer));
    placeRowsAhead(received, rowsAhead);
    expectSameValue(received.result, decodeValue(encodeValue(QVariant::fromValue(packet))));
}

// 24, 256 and 65536 are the smallest row counts whose array heads take two, three and five bytes;
// packets of fewer than 24 rows cover the one-byte head.
INSTANTIATE_TEST_SUITE_P(Packets, EncodedPacket,
                         ::testing::Values(PacketCase{"EveryFieldTypeAndNulls", everyFieldType()},
                                           PacketCase{"EmptyResultWithFields", emptyWithFields()},
                                           PacketCase{"NoFieldsAtAll", DataPacket()},
                                           PacketCase{"NonAsciiTexts", nonAsciiTexts()},
                                           PacketCase{"DatesAroundTheEpoch", datesAroundTheEpoch()},
                                           PacketCase{"DecimalsOfSeveralScales", decimalsOfSeveralScales()},
                                           PacketCase{"IntegersOfEveryLength", integersOfEveryLength()},
                                           PacketCase{"DoublesAndBytes", doublesAndBytes()},
                                           PacketCase{"TwentyFourRows", rows(24)},
                                           PacketCase{"TwoHundredFiftySixRows", rows(256)},
                                           PacketCase{"SixtyFiveThousandFiveHundredThirtySixRows", rows(65536)},
                                           PacketCase{"RowsOverSeveralPieces", rowsOverSeveralPieces()}),
                         [](const auto &info) { return info.param.name; });

struct RawTextCase
{
    std::string name;
    QByteArray utf8;
};

void PrintTo(const RawTextCase &c, std::ostream *os) { *os << c.name; }

class RawText : public ::testing::TestWithParam<RawTextCase>
{
};

// A database may hold bytes that are not UTF-8 (or start with a byte order mark):
// they must arrive as the DataPacket path gives them, and never as invalid text
// that the peer would refuse.
TEST_P(RawText, ArrivesAsQStringReadsIt)
{
    const QByteArray &utf8 = GetParam().utf8;
    // QString::fromUtf8() sets the expectation: it drops a leading byte order mark and puts U+FFFD
    // for bad bytes, so the four bytes of the Latin1Letter case are expected as six, the
    // replacement taking three.
    const DataPacket expected = oneColumn(TFieldType::String, {QString::fromUtf8(utf8)});
    // Fed directly, since feedCell() starts from a QString and would pass on what toUtf8() makes
    // of it, not these bytes.
    DataPacketEncoder encoder;
    encoder.begin(expected.fields);
    encoder.beginRow();
    encoder.addText(utf8);
    encoder.endRow();
    encoder.end(1);
    const QByteArray cbor = encoder.take().pieces.join();
    EXPECT_TRUE(cbor == encodeValue(QVariant::fromValue(expected)));
    expectSameValue(decodeValue(cbor), QVariant::fromValue(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, RawText,
    ::testing::Values(RawTextCase{"LeadingByteOrderMark", QByteArray("\xEF\xBB\xBFstock")},
                      RawTextCase{"ByteOrderMarkAlone", QByteArray("\xEF\xBB\xBF")},
                      RawTextCase{"Latin1Letter", QByteArray("ni\xF1o")},
                      RawTextCase{"OverlongSlash", QByteArray("a\xC0\xAFz")},
                      RawTextCase{"EncodedSurrogate", QByteArray("\xED\xA0\x80")},
                      RawTextCase{"AboveTheLastCodePoint", QByteArray("\xF4\x90\x80\x80")},
                      RawTextCase{"CutShort", QByteArray("\xD0\x9F\xD1")}),
    [](const auto &info) { return info.param.name; });

} // namespace
