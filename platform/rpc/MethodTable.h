#pragma once

#include "platform/rpc/Message.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace rpc {

// The kind an argument must have. Int takes CBOR integers; Double takes integers
// and doubles; DateTime takes dates and date-times; Any takes everything, null too.
enum class ArgKind { Any, Int, Double, Text, Bool, Bytes, DateTime, Params, Packet };

// One call as a handler sees it: checked arguments in, result and out values back.
class Call
{
public:
    explicit Call(const Request &request) : m_request(request) {}

    const QString &method() const { return m_request.method; }
    const QVariantList &args() const { return m_request.args; }
    int intArg(int i) const;
    double doubleArg(int i) const;
    QString textArg(int i) const;
    bool boolArg(int i) const;
    const QVariant &arg(int i) const { return m_request.args.at(i); }
    // Sends rows of the data packet that answers the call ahead of the answer; none
    // when the call is not run by a connection.
    const RowsAheadSender &rowsAheadSender() const { return m_request.sendRowsAhead; }

    QVariant result;
    QVariantList out;

private:
    const Request &m_request;
};

using Handler = std::function<void(Call &)>;

// Methods by name. Dispatch checks the argument count and kinds before the
// handler runs; every failure becomes an error answer, never an escaped exception.
class MethodTable
{
public:
    void add(const QString &name, QList<ArgKind> args, Handler handler);
    bool contains(const QString &name) const { return m_methods.contains(name); }
    // Nothing for a method the table does not hold.
    std::optional<qsizetype> argumentCount(const QString &name) const;
    Answer dispatch(const Request &request) const;

private:
    struct Method
    {
        QList<ArgKind> args;
        Handler handler;
    };
    QHash<QString, Method> m_methods;
};

} // namespace rpc
