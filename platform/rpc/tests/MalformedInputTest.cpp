/*
 * Feeds broken CBOR to the decoders of values, requests and answers and expects a protocol error
 * that says what was wrong. Each table function returns named cases; a parameterized test passes
 * the bytes of one case to its decoder through expectProtocolError, which compares category and
 * message. Small builders start from a valid packet field, parameter, request or answer and spoil
 * one part of it, while hex strings supply bytes that Qt's own encoder would not write. Two plain
 * tests at the end cover the deepest nesting allowed and requests cut short at each length.
 */
#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/Message.h"
#include "platform/rpc/ValueCodec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace rpc;

namespace {

struct MalformedCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    std::string name;
    QByteArray cbor;
    // Compared without regard to case, so it may quote a word from the middle or the start of a
    // message.
    QString mentions;  // a part of the error message that says what was wrong
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const MalformedCase &c, std::ostream *os) { *os << c.name; }

// fromHex skips characters that are not hex digits without reporting them, so a typing slip
// changes the case silently.
QByteArray hex(const char *digits) { return QByteArray::fromHex(digits); }

// Encodes with Qt's CBOR classes and not with the codec under test, so a mistake in our encoder
// cannot hide one in the decoder.
QByteArray tagged(quint64 tag, const QCborValue &value) { return QCborValue(QCborTag(tag), value).toCbor(); }

QByteArray nestedArrays(int depth)
{
    // 0x81 opens an array of one item, and the final zero byte is the integer 0. Depth 2 gives 81
    // 81 00, which is [[0]].
    return QByteArray(depth, '\x81') + '\x00';
}

// One field description of a packet: six items in fixed order, starting with name, type and size
// and ending with the flags. The cases change an argument, or append a seventh item with <<.
QCborArray field(const QString &type = QStringLiteral("integer"), qint64 size = 0, qint64 flags = 0)
{
    return QCborArray{QStringLiteral("ID"), type, size, 0, 0, flags};
}

QCborArray arrayOf(const QList<QCborValue> &items)
{
    QCborArray array;
    for (const QCborValue &item : items)
        array.append(item);
    return array;
}

// Tag 61020 is 0xee5c, so the hand-written packets in the table below start with d9 ee 5c.
QByteArray packet(const QList<QCborValue> &fields, const QList<QCborValue> &rows)
{
    return tagged(61020, QCborMap{{QStringLiteral("fields"), arrayOf(fields)}, {QStringLiteral("rows"), arrayOf(rows)}});
}

// A complete parameter with its seven keys. The cases derive from it, so that one changed key is
// the only thing wrong.
QCborMap param()
{
    return QCborMap{{QStringLiteral("name"), QStringLiteral("P")}, {QStringLiteral("type"), QStringLiteral("integer")},
                    {QStringLiteral("dir"), QStringLiteral("input")}, {QStringLiteral("size"), 0},
                    {QStringLiteral("precision"), 0}, {QStringLiteral("scale"), 0},
                    {QStringLiteral("value"), 1}};
}

QCborMap paramWith(const QString &key, const QCborValue &value)
{
    // insert() replaces the value of a key that exists and adds one that does not, so this serves
    // both for wrong values and for unknown keys.
    QCborMap map = param();
    map.insert(key, value);
    return map;
}

QCborMap paramWithout(const QString &key)
{
    QCborMap map = param();
    map.remove(key);
    return map;
}

// The rows go from the outside in: bytes that are not well-formed CBOR, simple values and integers
// out of range, unknown tags and nesting, then the contents of decimals, dates, times, packets and
// parameters. A row should break one rule only, because the decoder reports the first problem it
// meets and that message must contain the expected words. Truncated input, false lengths and
// duplicate keys are spelled out in hex. In PacketWithADuplicateKey, a3 announces three entries,
// 66 and 64 texts of six and four bytes, and 80 an empty array.
std::vector<MalformedCase> malformedValues()
{
    // Many rows sit one step past a limit. CBOR stores a negative number as -1 - n, so 3b with
    // 2^63 means -2^63 - 1, just below the 64-bit range, and 1b with 2^63 is just above it. Dates
    // count days from 1970-01-01: day -719162 is 0001-01-01 and day 2932896 is 9999-12-31, so
    // -719163 and 2932897 are refused. Times count milliseconds, the last of a day being 86399999.
    // Date-times multiply the day limits by 86400000. In the decimal rows, 01 is exponent 1 and 33
    // is exponent -20.
    return {
        {"EmptyInput", QByteArray(), "end of input"},
        {"TruncatedInteger", hex("1a0102"), "end of input"},
        {"TruncatedText", hex("6341"), "end of input"},
        {"TextLongerThanAnyInput", hex("7b3fffffffffffffff41"), "end of input"},
        {"ArrayLongerThanAnyInput", hex("9b7fffffffffffffff"), "Malformed"},
        {"MapLongerThanAnyInput", hex("d9ee5cbb7fffffffffffffff"), "Malformed"},
        {"MapOfMoreEntriesThanItsBytes", hex("d9ee5ca3616101"), "Malformed"},
        {"TruncatedArray", hex("8201"), "Malformed"},
        {"UnclosedIndefiniteArray", hex("9f01"), "Malformed"},
        {"InvalidUtf8", hex("62ff41"), "UTF-8"},
        {"ReservedLength", hex("1c"), "Malformed"},
        {"LoneBreak", hex("ff"), "Malformed"},
        {"BreakInADefiniteArray", hex("81ff"), "Malformed"},
        {"IndefiniteInteger", hex("1f"), "Malformed"},
        {"IndefiniteTag", hex("df"), "Malformed"},
        {"TruncatedTag", hex("d9ee"), "end of input"},
        {"TruncatedHalfFloat", hex("f93e"), "end of input"},
        {"UnclosedIndefiniteText", hex("7f6161"), "end of input"},
        {"BytesChunkInAText", hex("7f4161ff"), "Malformed"},
        {"IndefiniteChunkInAText", hex("7f7f6161ffff"), "Malformed"},
        {"TextChunkInBytes", hex("5f6161ff"), "Malformed"},
        {"InvalidUtf8InAChunk", hex("7f62ff41ff"), "UTF-8"},
        {"Utf8SplitBetweenChunks", hex("7f61c361a9ff"), "UTF-8"},
        {"Utf8OfASurrogate", hex("63eda080"), "UTF-8"},
        {"OverlongUtf8", hex("62c0af"), "UTF-8"},
        {"SimpleValueInTheWrongForm", hex("f814"), "Malformed"},
        {"SecondItem", hex("0102"), "after the end"},
        {"TrailingByte", hex("01ff"), "after the end"},
        {"Undefined", hex("f7"), "simple value"},
        {"UnassignedSimpleValue", hex("f0"), "simple value"},
        {"TwoByteSimpleValue", hex("f820"), "simple value 32"},
        {"MapAsValue", hex("a0"), "map"},
        {"MapInsideAList", hex("81a0"), "map"},
        {"UnsignedBeyondInt64", hex("1b8000000000000000"), "out of range"},
        {"NegativeBeyondInt64", hex("3b8000000000000000"), "out of range"},
        {"NegativeTwoToThe64", hex("3bffffffffffffffff"), "out of range"},
        {"UnknownTag", hex("c11a00000000"), "Unknown tag 1"},
        {"Bignum", hex("c2420100"), "Unknown tag 2"},
        {"NestedTooDeep", nestedArrays(33), "Nesting"},
        {"DecimalPositiveExponent", hex("c4820105"), "exponent"},
        {"DecimalExponentBeyondScale", hex("c4823305"), "exponent"},
        {"DecimalThreeItems", hex("c483210102"), "Too many items"},
        {"DecimalOneItem", hex("c48121"), "mantissa"},
        {"DecimalNotAnArray", hex("c401"), "array"},
        {"DecimalTextMantissa", hex("c482216131"), "mantissa"},
        {"DecimalFloatMantissa", hex("c48221f93c00"), "mantissa"},
        {"DecimalMantissaBeyondInt64", hex("c482211bffffffffffffffff"), "out of range"},
        {"DateAsText", tagged(100, QStringLiteral("2024-03-15")), "Expected an integer for a date"},
        {"DateInTheOldTextForm", tagged(1004, QStringLiteral("2024-03-15")), "Unknown tag 1004"},
        {"DateAsFloat", tagged(100, 19797.0), "Expected an integer for a date"},
        {"DateAsDecimal", tagged(100, QCborValue(QCborTag(4), QCborArray{0, 1})), "Expected an integer for a date"},
        {"DateBeforeTheFirstYear", tagged(100, -719163), "out of range"},
        {"DateAfterTheLastYear", tagged(100, 2932897), "out of range"},
        {"DateBeyondInt64", hex("d8641b8000000000000000"), "out of range"},
        {"DateWithoutContent", hex("d864"), "end of input"},
        {"TimeAsText", tagged(61001, QStringLiteral("12:00:00.000")), "Expected an integer for a time"},
        {"TimeAsFloat", tagged(61001, 1.5), "Expected an integer for a time"},
        {"TimeBeforeMidnight", tagged(61001, -1), "out of range"},
        {"TimeOfAWholeDay", tagged(61001, 86400000), "out of range"},
        {"DateTimeAsText", tagged(61002, QStringLiteral("2024-03-15T10:00:00.000")), "Expected an integer for a date-time"},
        {"DateTimeAsFloat", tagged(61002, 1710489909030.0), "Expected an integer for a date-time"},
        {"DateTimeBeforeTheFirstYear", tagged(61002, qint64(-719162) * 86400000 - 1), "out of range"},
        {"DateTimeAfterTheLastYear", tagged(61002, qint64(2932897) * 86400000), "out of range"},
        {"DateTimeAtTheSmallestInteger", tagged(61002, std::numeric_limits<qint64>::min()), "out of range"},
        {"DateTimeAtTheLargestInteger", tagged(61002, std::numeric_limits<qint64>::max()), "out of range"},
        {"PacketNotAMap", tagged(61020, QCborArray{}), "map"},
        {"PacketWithoutRows", tagged(61020, QCborMap{{QStringLiteral("fields"), QCborArray{}}}), "rows"},
        {"PacketWithoutFields", tagged(61020, QCborMap{{QStringLiteral("rows"), QCborArray{}}}), "fields"},
        {"PacketWithAnotherKey",
         tagged(61020, QCborMap{{QStringLiteral("fields"), QCborArray{}}, {QStringLiteral("rows"), QCborArray{}},
                                {QStringLiteral("x"), 1}}),
         "'x'"},
        {"PacketWithADuplicateKey", hex("d9ee5ca366") + "fields" + hex("8066") + "fields" + hex("8064") + "rows" + hex("80"),
         "Duplicate key 'fields'"},
        {"PacketWithAnIntegerKey", tagged(61020, QCborMap{{1, QCborArray{}}}), "key"},
        {"PacketRowTooShort", packet({field(), field()}, {QCborArray{1}}), "row of 1 values"},
        {"PacketRowTooLong", packet({field()}, {QCborArray{1, 2}}), "row of 2 values"},
        {"PacketRowNotAnArray", packet({field()}, {5}), "row"},
        {"PacketCellIsAMap", packet({field()}, {QCborArray{QCborMap{}}}), "map"},
        {"PacketUnknownFieldType", packet({field(QStringLiteral("money"))}, {}), "'money'"},
        {"PacketFieldNegativeSize", packet({field(QStringLiteral("string"), -1)}, {}), "out of range"},
        {"PacketFieldUnknownFlag", packet({field(QStringLiteral("integer"), 0, 4)}, {}), "out of range"},
        {"PacketFieldFiveItems", packet({QCborArray{QStringLiteral("ID"), QStringLiteral("integer"), 0, 0, 0}}, {}),
         "flags"},
        {"PacketFieldSevenItems", packet({field() << 0}, {}), "Too many items"},
        {"ParamsNotAnArray", tagged(61021, param()), "array"},
        {"ParamNotAMap", tagged(61021, QCborArray{1}), "map"},
        {"ParamWithoutValue", tagged(61021, QCborArray{paramWithout(QStringLiteral("value"))}), "'value'"},
        {"ParamWithoutDirection", tagged(61021, QCborArray{paramWithout(QStringLiteral("dir"))}), "'dir'"},
        {"ParamUnknownDirection", tagged(61021, QCborArray{paramWith(QStringLiteral("dir"), QStringLiteral("sideways"))}),
         "'sideways'"},
        {"ParamUnknownType", tagged(61021, QCborArray{paramWith(QStringLiteral("type"), QStringLiteral("money"))}),
         "'money'"},
        {"ParamSizeAsText", tagged(61021, QCborArray{paramWith(QStringLiteral("size"), QStringLiteral("10"))}), "size"},
        {"ParamWithAnotherKey", tagged(61021, QCborArray{paramWith(QStringLiteral("owner"), 1)}), "'owner'"},
    };
}

// The smallest request that still has its three keys; the cases below replace, add or remove one
// of them.
QCborMap request()
{
    return QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("Ping")},
                    {QStringLiteral("args"), QCborArray{}}};
}

QByteArray requestWith(const QString &key, const QCborValue &value)
{
    QCborMap map = request();
    map.insert(key, value);
    return map.toCborValue().toCbor();
}

// Removing a key leaves the other two valid, so the message has to name the missing one.
QByteArray requestWithout(const QString &key)
{
    QCborMap map = request();
    map.remove(key);
    return map.toCborValue().toCbor();
}

// DuplicateId is written in hex because a QCborMap keeps one value per key: a4 announces four
// entries, and the key 'id' (62 69 64) comes first with 1 and then with 2. ArgsNestedTooDeep uses
// 32 nested arrays, which are accepted as a bare value but make 33 levels together with the map of
// the request around them.
std::vector<MalformedCase> malformedRequests()
{
    return {
        {"NotAMap", QCborArray{1, QStringLiteral("Ping"), QCborArray{}}.toCborValue().toCbor(), "map"},
        {"WithoutId", requestWithout(QStringLiteral("id")), "'id'"},
        {"WithoutMethod", requestWithout(QStringLiteral("method")), "'method'"},
        {"WithoutArgs", requestWithout(QStringLiteral("args")), "'args'"},
        {"NegativeId", requestWith(QStringLiteral("id"), -1), "request id"},
        {"TextId", requestWith(QStringLiteral("id"), QStringLiteral("1")), "request id"},
        {"MethodNotAText", requestWith(QStringLiteral("method"), 5), "method name"},
        {"ArgsNotAnArray", requestWith(QStringLiteral("args"), QCborMap{}), "arguments"},
        {"ArgWithUnknownTag", requestWith(QStringLiteral("args"), QCborArray{QCborValue(QCborTag(99), 1)}), "tag 99"},
        {"AnotherKey", requestWith(QStringLiteral("session"), 1), "'session'"},
        {"DuplicateId", hex("a46269640162696402666d6574686f6464506f6e676461726773" "80"), "Duplicate key 'id'"},
        {"SecondItem", request().toCborValue().toCbor() + hex("00"), "after the end"},
        {"ArgsNestedTooDeep", requestWith(QStringLiteral("args"), QCborValue::fromCbor(nestedArrays(32))), "Nesting"},
    };
}

// Starts from the id alone, so whatever a case does not list is absent from the answer. A later
// entry with the same key replaces the earlier one.
QByteArray answerWith(std::initializer_list<std::pair<QString, QCborValue>> entries)
{
    QCborMap map{{QStringLiteral("id"), 1}};
    for (const auto &[key, value] : entries)
        map.insert(key, value);
    return map.toCborValue().toCbor();
}

// Has both category and message, so the ErrorAndResult case is wrong only because a result stands
// beside the error.
const QCborMap serverError{{QStringLiteral("category"), QStringLiteral("server")},
                           {QStringLiteral("message"), QStringLiteral("failed")}};

// An answer carries either an error or a result with out values. The cases leave out one part,
// combine the two forms, or give a part the wrong type. OutNotAnArray pairs its bad out values
// with a null result, which is a legal result.
std::vector<MalformedCase> malformedAnswers()
{
    return {
        {"WithoutResultOrError", answerWith({{QStringLiteral("out"), QCborArray{}}}), "'result'"},
        {"WithoutOut", answerWith({{QStringLiteral("result"), 1}}), "'out'"},
        {"ErrorAndResult", answerWith({{QStringLiteral("error"), serverError}, {QStringLiteral("result"), 1}}),
         "error answer"},
        {"ErrorWithoutMessage",
         answerWith({{QStringLiteral("error"), QCborMap{{QStringLiteral("category"), QStringLiteral("server")}}}}),
         "'message'"},
        {"ErrorAsText", answerWith({{QStringLiteral("error"), QStringLiteral("failed")}}), "map"},
        {"OutNotAnArray",
         answerWith({{QStringLiteral("result"), QCborValue::Null}, {QStringLiteral("out"), QCborValue::Null}}),
         "out values"},
    };
}

// Decode may be a plain function or a lambda; what it returns is dropped, because returning at all
// is the failure. An exception other than RemoteError is not caught here and fails the test
// through GoogleTest.
template <typename Decode>
void expectProtocolError(const MalformedCase &c, Decode decode)
{
    try {
        decode(c.cbor);
        ADD_FAILURE() << "decoded without error";
    } catch (const RemoteError &error) {
        // The category is checked as well as the text, since a RemoteError can also stand for
        // failures that have nothing to do with the format.
        EXPECT_EQ(error.category(), ErrorCategory::Protocol);
        EXPECT_TRUE(error.message().contains(c.mentions, Qt::CaseInsensitive))
            << "message: " << qPrintable(error.message()) << "\nexpected to mention: " << qPrintable(c.mentions);
    }
}

// Empty on purpose: a parameterized suite needs a class of its own to be tied to its own table.
class MalformedValue : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedValue, IsAProtocolErrorSayingWhatIsWrong)
{
    expectProtocolError(GetParam(), decodeValue);
}

// The last argument names each test after its case, so a failure shows as Table/MalformedValue
// with the case name at its end, not an index.
INSTANTIATE_TEST_SUITE_P(Table, MalformedValue, ::testing::ValuesIn(malformedValues()),
                         [](const auto &info) { return info.param.name; });

class MalformedRequest : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedRequest, IsAProtocolErrorSayingWhatIsWrong)
{
    expectProtocolError(GetParam(), [](const QByteArray &cbor) { return decodeRequest(cbor); });
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedRequest, ::testing::ValuesIn(malformedRequests()),
                         [](const auto &info) { return info.param.name; });

class MalformedAnswer : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedAnswer, IsAProtocolErrorSayingWhatIsWrong)
{
    expectProtocolError(GetParam(), decodeAnswer);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedAnswer, ::testing::ValuesIn(malformedAnswers()),
                         [](const auto &info) { return info.param.name; });

// The accepting side of the limit; the NestedTooDeep row above, with 33 levels, is the refusing
// side.
TEST(NestingLimit, AcceptsThirtyTwoLevels)
{
    QVariant value = decodeValue(nestedArrays(32));
    for (int level = 0; level < 32; ++level) {
        ASSERT_EQ(value.typeId(), QMetaType::QVariantList) << "level " << level;
        // Peels off one array per round. value(0) gives an invalid QVariant for an empty list, so
        // a level lost in decoding fails the next type check or the final comparison with 0.
        value = value.toList().value(0);
    }
    EXPECT_EQ(value, QVariant(0));
}

TEST(TruncatedInput, EveryShortenedRequestIsAProtocolError)
{
    DataPacket packet;
    packet.fields.append(FieldDef{QStringLiteral("NAME"), TFieldType::String, 20, 0, 0, false, false});
    // Each of these Cyrillic letters takes two bytes in UTF-8, so some cuts fall in the middle of
    // a character.
    packet.rows.append(DataRow{QStringLiteral("Сыр")});
    TParams params;
    params.createParam(TFieldType::Decimal, QStringLiteral("SUM")).setValue(QVariant::fromValue(Decimal(1999, 2)));
    // The arguments mix a packet, parameters, a date-time, bytes and a list holding a null, so the
    // cuts fall inside each of these encodings.
    const QByteArray whole = encodeRequest(Request{
        7, QStringLiteral("Save"),
        {QVariant::fromValue(packet), QVariant::fromValue(params), QDateTime(QDate(2024, 1, 2), QTime(3, 4)),
         QByteArray("\0\1", 2), QVariantList{1.5, QVariant()}}});
    // Proves that the whole request decodes; without this, the shortened ones could fail for a
    // reason other than their length.
    ASSERT_NO_THROW(decodeRequest(whole));
    // Starts at the empty input and stops one byte short of the whole. A CBOR item is complete
    // only at its last byte, so no shorter part can pass.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const QByteArray part = whole.left(length);
        EXPECT_THROW(decodeRequest(part), RemoteError) << "length " << length;
    }
}

} // namespace
