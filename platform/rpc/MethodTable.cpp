/*
 * Looks up the method a request names, checks its arguments against the kinds given to add(), runs
 * the handler and wraps the outcome in an Answer. The handler reads its arguments through a Call
 * and leaves its result and out values there, from where dispatch() moves them into the answer.
 * Failures are reported by throwing: the checks and the typed getters throw BadArguments, and
 * dispatch() turns whatever is thrown while the call runs into an error answer with the request's
 * id.
 */
#include "platform/rpc/MethodTable.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"

#include <limits>

namespace rpc {

namespace {

bool isInteger(const QVariant &value)
{
    // Both widths count as integers, so a value that does not fit an int passes this check and is
    // caught by Call::intArg().
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

// Only the type of the value decides and nothing is converted: the text "5" is not accepted as an
// integer. A value without a type fits Any alone.
bool accepts(ArgKind kind, const QVariant &value)
{
    switch (kind) {
    case ArgKind::Any: return true;
    case ArgKind::Int: return isInteger(value);
    case ArgKind::Double: return isInteger(value) || value.typeId() == QMetaType::Double;
    case ArgKind::Text: return value.typeId() == QMetaType::QString;
    case ArgKind::Bool: return value.typeId() == QMetaType::Bool;
    case ArgKind::Bytes: return value.typeId() == QMetaType::QByteArray;
    case ArgKind::DateTime: return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
    case ArgKind::Params: return value.metaType() == QMetaType::fromType<TParams>();
    case ArgKind::Packet: return value.metaType() == QMetaType::fromType<DataPacket>();
    }
    // Reached only by a value outside the enumeration.
    return false;
}

QString kindName(ArgKind kind)
{
    switch (kind) {
    case ArgKind::Any: return QStringLiteral("any value");
    case ArgKind::Int: return QStringLiteral("an integer");
    case ArgKind::Double: return QStringLiteral("a number");
    case ArgKind::Text: return QStringLiteral("a text");
    case ArgKind::Bool: return QStringLiteral("a boolean");
    case ArgKind::Bytes: return QStringLiteral("bytes");
    case ArgKind::DateTime: return QStringLiteral("a date or date-time");
    case ArgKind::Params: return QStringLiteral("a parameter list");
    case ArgKind::Packet: return QStringLiteral("a data packet");
    }
    return {};
}

QString valueKindName(const QVariant &value)
{
    // A QVariant can be null and still have a type, so null is looked for before any type is
    // named.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    // These types have no constant QMetaType id that a switch could use, so they are compared one
    // by one.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return QStringLiteral("a decimal");
    if (value.metaType() == QMetaType::fromType<TParams>())
        return QStringLiteral("a parameter list");
    if (value.metaType() == QMetaType::fromType<DataPacket>())
        return QStringLiteral("a data packet");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return QStringLiteral("an integer");
    case QMetaType::Double: return QStringLiteral("a number");
    case QMetaType::QString: return QStringLiteral("a text");
    case QMetaType::Bool: return QStringLiteral("a boolean");
    case QMetaType::QByteArray: return QStringLiteral("bytes");
    case QMetaType::QDate: return QStringLiteral("a date");
    case QMetaType::QTime: return QStringLiteral("a time");
    case QMetaType::QDateTime: return QStringLiteral("a date-time");
    case QMetaType::QVariantList: return QStringLiteral("a list");
    }
    // Any other type goes by the name Qt has for it.
    return QString::fromLatin1(value.typeName());
}

// Arguments are numbered from 1 in messages, as a caller counts them.
[[noreturn]] void throwWrongKind(const QString &method, qsizetype index, ArgKind expected, const QVariant &value)
{
    throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("%1: argument %2 must be %3, got %4")
                                                       .arg(method)
                                                       .arg(index + 1)
                                                       .arg(kindName(expected), valueKindName(value)));
}

void checkArguments(const Request &request, const QList<ArgKind> &kinds)
{
    // decodeRequest() may already have compared the count, but only when it was given a lookup, so
    // it is checked here for every request. The loop below relies on both lists having the same
    // length.
    if (request.args.size() != kinds.size())
        throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("%1: expected %2 arguments, got %3")
                                                           .arg(request.method)
                                                           .arg(kinds.size())
                                                           .arg(request.args.size()));
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (!accepts(kinds[i], request.args[i]))
            throwWrongKind(request.method, i, kinds[i], request.args[i]);
    }
}

// Checks index and kind again for the typed getters, because a handler may ask for an argument its
// method does not have, or for a narrower kind than the one declared, such as an integer where Any
// was given. The reference returned points into the request's own arguments.
const QVariant &argOfKind(const Call &call, int i, ArgKind kind)
{
    if (i < 0 || i >= call.args().size())
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("%1: argument %2 is missing").arg(call.method()).arg(i + 1));
    const QVariant &value = call.args().at(i);
    if (!accepts(kind, value))
        throwWrongKind(call.method(), i, kind, value);
    return value;
}

} // namespace

int Call::intArg(int i) const
{
    const qlonglong value = argOfKind(*this, i, ArgKind::Int).toLongLong();
    // 3000000000 is a valid integer argument but lies above 2147483647, so it is refused here
    // instead of being cut down to another number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("%1: argument %2 is out of range").arg(method()).arg(i + 1));
    return int(value);
}

double Call::doubleArg(int i) const
{
    // An integer argument is converted, and beyond 2^53 it may be rounded.
    return argOfKind(*this, i, ArgKind::Double).toDouble();
}

QString Call::textArg(int i) const
{
    return argOfKind(*this, i, ArgKind::Text).toString();
}

bool Call::boolArg(int i) const
{
    return argOfKind(*this, i, ArgKind::Bool).toBool();
}

void MethodTable::add(const QString &name, QList<ArgKind> args, Handler handler)
{
    // Adding a name a second time replaces the earlier method.
    m_methods.insert(name, Method{std::move(args), std::move(handler)});
}

std::optional<qsizetype> MethodTable::argumentCount(const QString &name) const
{
    const auto method = m_methods.constFind(name);
    // A method without arguments gives 0, which differs from the empty result for an unknown name.
    return method == m_methods.cend() ? std::nullopt : std::optional<qsizetype>(method->args.size());
}

Answer MethodTable::dispatch(const Request &request) const
{
    const auto method = m_methods.constFind(request.method);
    if (method == m_methods.cend())
        return Answer::failure(request.id, ErrorCategory::UnknownMethod,
                               QStringLiteral("Unknown method: %1").arg(request.method));
    try {
        // Inside the try block, so that wrong arguments become an answer just as a failing handler
        // does.
        checkArguments(request, method->args);
        // The call only refers to the request, so a handler must not keep the Call for use after
        // it returns.
        Call call(request);
        method->handler(call);
        // Filled only after the handler has returned: when it throws, a result or out values it
        // had already set are dropped.
        Answer answer;
        answer.id = request.id;
        answer.result = std::move(call.result);
        answer.out = std::move(call.out);
        return answer;
    } catch (const RemoteError &error) {
        // A RemoteError keeps its own category, so a handler can choose what the client is told;
        // other exceptions are reported as Server.
        return Answer::failure(request.id, error.category(), error.message());
    } catch (const std::exception &error) {
        return Answer::failure(request.id, ErrorCategory::Server, QString::fromUtf8(error.what()));
    } catch (...) {
        return Answer::failure(request.id, ErrorCategory::Server,
                               QStringLiteral("%1 failed with an unknown exception").arg(request.method));
    }
}

} // namespace rpc
