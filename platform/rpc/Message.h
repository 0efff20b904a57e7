#pragma once

#include "platform/rpc/RpcError.h"

#include <QByteArray>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>

namespace rpc {

// Sends whole rows of the data packet that a call answers, in wire form, ahead
// of the answer, while the call goes on reading the rest.
using RowsAheadSender = std::function<void(const QList<QByteArray> &rows, qsizetype rowCount)>;

struct Request
{
    quint64 id = 0;
    QString method;
    QVariantList args;
    // Given by the connection that runs the call; none elsewhere.
    RowsAheadSender sendRowsAhead = {};
};

struct ErrorInfo
{
    ErrorCategory category = ErrorCategory::Server;
    QString message;
};

// The answer to one request: a result and the values of var/out arguments, or an error.
struct Answer
{
    quint64 id = 0;
    QVariant result;
    QVariantList out;
    std::optional<ErrorInfo> error;

    static Answer failure(quint64 id, ErrorCategory category, const QString &message);
};

// The most items a request of `size` bytes may carry: what the server holds of
// a request in memory stays within a few times the request's own size.
quint64 maxRequestItems(qsizetype size);

// What a server checks of a request while it decodes it, before any argument
// is built: how much memory the arguments may take and how many values they
// may hold outside data packets, and how many arguments its method takes
// (nothing for a method it does not serve, whose arguments are stepped over).
// Passing them is answered RemoteError(BadArguments).
struct RequestLimits
{
    qint64 memoryBytes = std::numeric_limits<qint64>::max();
    quint64 valuesOutsidePackets = std::numeric_limits<quint64>::max();
    std::function<std::optional<qsizetype>(const QString &method)> argumentCount;
};

// One CBOR item each; decoding throws RemoteError(Protocol) on anything malformed,
// and on a request of more items than maxRequestItems allows.
QByteArray encodeRequest(const Request &request);
Request decodeRequest(const QByteArray &cbor, const RequestLimits &limits = {});
QByteArray encodeAnswer(const Answer &answer);
// The same bytes in the pieces they were written in: the data packets of the
// answer stay the pieces they came in, uncopied.
QList<QByteArray> encodeAnswerPieces(const Answer &answer);
Answer decodeAnswer(const QByteArray &cbor);

// Rows of the data packet that answers request `id`, sent ahead of the answer.
struct RowsAhead
{
    quint64 id = 0;
    QList<QVariantList> rows;
};

// What a server sends: rows ahead of an answer, or the answer.
struct ServerMessage
{
    std::optional<RowsAhead> rowsAhead;
    Answer answer;
};

// The head of a message of `rowCount` rows ahead of the answer to `id`; the rows
// follow it as they were encoded.
QByteArray rowsAheadHead(quint64 id, qsizetype rowCount);
ServerMessage decodeServerMessage(const QByteArray &cbor);
// Puts the rows sent ahead before the rows of the answer's data packet; throws
// RemoteError(Protocol) when the answer carries no packet or a row does not fit it.
void placeRowsAhead(Answer &answer, QList<QVariantList> rows);

} // namespace rpc
