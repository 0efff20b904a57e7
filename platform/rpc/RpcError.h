#pragma once

#include <QString>
#include <stdexcept>

namespace rpc {

// What kind of failure an error answer reports, so that a client can react
// without reading message texts.
enum class ErrorCategory {
    Protocol,      // malformed frame or request
    UnknownMethod,
    BadArguments,  // wrong count or types
    NotLoggedIn,
    AccessDenied,
    Database,      // any other database error
    ForeignKey,    // a row that others refer to, or a reference to a missing row
    UniqueKey,
    LockConflict,
    Corrupt,       // the database is damaged
    Server,        // anything else that failed on the server
};

QString errorCategoryName(ErrorCategory category);
ErrorCategory errorCategoryFromName(QStringView name);  // unknown names give Server

// An error answer: thrown by a method handler on the server to answer it, and
// raised by the client when an answer carries it.
class RemoteError : public std::runtime_error
{
public:
    RemoteError(ErrorCategory category, const QString &message);
    ErrorCategory category() const { return m_category; }
    const QString &message() const { return m_message; }

private:
    ErrorCategory m_category;
    QString m_message;
};

// The connection failed: refused, closed, timed out, or the peer broke the protocol.
class TransportError : public std::runtime_error
{
public:
    explicit TransportError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rpc
