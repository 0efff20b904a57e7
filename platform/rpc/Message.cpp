/*
 * Translates requests, answers and rows sent ahead between their structs and CBOR maps keyed by
 * text. The encoders write through a CborWriter; the decoders let a ValueReader walk the map and
 * hand each key to a lambda, which reads the value into the struct. Once the map is read, the
 * decoders check that the keys found form a valid message. Rows sent ahead are decoded as messages
 * of their own, and placeRowsAhead() later joins them to the data packet of the answer.
 */
#include "platform/rpc/Message.h"

#include "platform/data/DataPacket.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/ValueCodec.h"
#include "platform/rpc/ValueReader.h"

namespace rpc {

namespace {

constexpr quint64 RequestItemsBase = 4096;
constexpr quint64 RequestBytesPerExtraItem = 16;

void writeError(CborWriter &writer, const ErrorInfo &error)
{
    writer.startMap(2);
    writer.appendText(u"category");
    writer.appendText(errorCategoryName(error.category));
    writer.appendText(u"message");
    writer.appendText(error.message);
}

ErrorInfo readError(ValueReader &reader)
{
    ErrorInfo error;
    const QStringList keys = reader.readMap("an error", [&](const QString &key) {
        if (key == u"category")
            error.category = errorCategoryFromName(reader.readText("an error category"));
        else if (key == u"message")
            error.message = reader.readText("an error message");
        else
            return false;
        // True tells readMap() that the value was read here; an unknown key returns false with its
        // value untouched.
        return true;
    });
    reader.requireKeys(keys, {"category", "message"}, "an error");
    return error;
}

// The arguments of the request's method, once the method is known.
QVariantList readArguments(ValueReader &reader, const Request &request, const QStringList &keysSoFar,
                           const RequestLimits &limits)
{
    // Without a count lookup the arguments are read under the reader's own limits alone.
    if (!limits.argumentCount)
        return reader.readList("the arguments");
    // The lookup needs the method's name, so a request with "args" first is refused even though
    // CBOR maps have no fixed order; encodeRequest() writes the method first.
    if (!keysSoFar.contains(QStringLiteral("method")))
        reader.fail(QStringLiteral("The method must come before its arguments"));
    const std::optional<qsizetype> expected = limits.argumentCount(request.method);
    // Stepping over the value lets the rest of the request decode, id included, so that
    // MethodTable::dispatch() can still answer it with UnknownMethod.
    if (!expected) {
        reader.skipValue();
        return {};
    }
    // A wrong count ends the decoding before the list is read, so no memory goes into arguments
    // that would be refused anyway.
    const std::optional<quint64> given = reader.arrayLength();
    if (given && *given != quint64(*expected))
        throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("%1: expected %2 arguments, got %3")
                                                           .arg(request.method)
                                                           .arg(*expected)
                                                           .arg(*given));
    return reader.readList("the arguments");
}

} // namespace

Answer Answer::failure(quint64 id, ErrorCategory category, const QString &message)
{
    Answer answer;
    answer.id = id;
    answer.error = ErrorInfo{category, message};
    return answer;
}

QByteArray encodeRequest(const Request &request)
{
    CborWriter writer;
    writer.startMap(3);
    writer.appendText(u"id");
    writer.appendUnsigned(request.id);
    writer.appendText(u"method");
    writer.appendText(request.method);
    writer.appendText(u"args");
    writeValue(writer, QVariant(request.args));
    return writer.take();
}

quint64 maxRequestItems(qsizetype size)
{
    // A request of 1600 bytes may carry 4096 + 1600 / 16 = 4196 items; the base leaves room for
    // small requests made of many short items.
    return RequestItemsBase + quint64(size) / RequestBytesPerExtraItem;
}

Request decodeRequest(const QByteArray &cbor, const RequestLimits &limits)
{
    ValueReader reader(cbor);
    // Both limits must be set before readMap(), because the arguments are built while the map is
    // being read.
    reader.setMaxItems(maxRequestItems(cbor.size()));
    reader.setMemoryLimit(limits.memoryBytes, limits.valuesOutsidePackets);
    Request request;
    QStringList keysSoFar;
    const QStringList keys = reader.readMap("a request", [&](const QString &key) {
        if (key == u"id")
            request.id = reader.readUnsigned("the request id");
        else if (key == u"method")
            request.method = reader.readText("the method name");
        else if (key == u"args")
            request.args = readArguments(reader, request, keysSoFar, limits);
        else
            return false;
        // Added only after the value is read, so a "method" found in keysSoFar means that
        // request.method is already filled in.
        keysSoFar.append(key);
        return true;
    });
    reader.requireKeys(keys, {"id", "method", "args"}, "a request");
    reader.finish();
    return request;
}

namespace {

void writeAnswer(CborWriter &writer, const Answer &answer)
{
    // The map size must match the pairs written below: id and error, or id, result and out.
    // decodeServerMessage() refuses an error answer that has anything more.
    writer.startMap(answer.error ? 2 : 3);
    writer.appendText(u"id");
    writer.appendUnsigned(answer.id);
    if (answer.error) {
        writer.appendText(u"error");
        writeError(writer, *answer.error);
    } else {
        writer.appendText(u"result");
        writeValue(writer, answer.result);
        writer.appendText(u"out");
        writeValue(writer, QVariant(answer.out));
    }
}

} // namespace

QByteArray encodeAnswer(const Answer &answer)
{
    CborWriter writer;
    writeAnswer(writer, answer);
    return writer.take();
}

QList<QByteArray> encodeAnswerPieces(const Answer &answer)
{
    CborWriter writer;
    writeAnswer(writer, answer);
    return writer.takePieces();
}

Answer decodeAnswer(const QByteArray &cbor)
{
    ServerMessage message = decodeServerMessage(cbor);
    if (message.rowsAhead)
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Rows sent ahead where an answer was expected"));
    return std::move(message.answer);
}

QByteArray rowsAheadHead(quint64 id, qsizetype rowCount)
{
    CborWriter writer;
    writer.startMap(2);
    writer.appendText(u"id");
    writer.appendUnsigned(id);
    writer.appendText(u"rows");
    // Only the array's start is written, so the bytes are not a complete CBOR item until exactly
    // rowCount encoded rows follow.
    writer.startArray(rowCount);
    return writer.take();
}

ServerMessage decodeServerMessage(const QByteArray &cbor)
{
    ValueReader reader(cbor);
    ServerMessage message;
    Answer &answer = message.answer;
    const QStringList keys = reader.readMap("an answer", [&](const QString &key) {
        if (key == u"id")
            answer.id = reader.readUnsigned("the answer id");
        else if (key == u"rows")
            message.rowsAhead = RowsAhead{0, reader.readRows()};
        else if (key == u"result")
            answer.result = reader.readValue();
        else if (key == u"out")
            answer.out = reader.readList("the out values");
        else if (key == u"error")
            answer.error = readError(reader);
        else
            return false;
        return true;
    });
    // Only the id is common to all messages; which other keys must be there depends on the kind of
    // message, known once the map is read.
    reader.requireKeys(keys, {"id"}, "an answer");
    if (message.rowsAhead) {
        if (keys.size() != 2)
            reader.fail(QStringLiteral("Rows sent ahead carry a result, out values or an error"));
        // The id may come after the rows in the map, so it is copied only now, in place of the 0
        // set while reading.
        message.rowsAhead->id = answer.id;
    } else if (answer.error) {
        if (keys.size() != 2)
            reader.fail(QStringLiteral("An error answer carries a result or out values"));
    } else {
        reader.requireKeys(keys, {"result", "out"}, "an answer");
    }
    reader.finish();
    return message;
}

void placeRowsAhead(Answer &answer, QList<QVariantList> rows)
{
    if (answer.result.metaType() != QMetaType::fromType<DataPacket>())
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Rows were sent ahead of an answer without a data packet"));
    // The work is done on a copy of the packet and every row is checked before the rows are
    // joined, so a throw leaves the answer as it was.
    DataPacket packet = answer.result.value<DataPacket>();
    for (const QVariantList &row : std::as_const(rows)) {
        if (row.size() != packet.fields.size())
            throw RemoteError(ErrorCategory::Protocol, QStringLiteral("A row of %1 values sent ahead of a data packet of %2 fields")
                                                           .arg(row.size())
                                                           .arg(packet.fields.size()));
    }
    // With 3 rows sent ahead and 2 in the packet, the result holds 5 rows, the 3 first.
    rows.append(std::move(packet.rows));
    packet.rows = std::move(rows);
    answer.result = QVariant::fromValue(std::move(packet));
}

} // namespace rpc
