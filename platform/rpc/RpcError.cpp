/*
 * Translates error categories to text names and back through one table, and builds the two
 * exception types. Each exception keeps its message twice, as a QString and as the UTF-8 text
 * behind what().
 */
#include "platform/rpc/RpcError.h"

#include <array>

namespace rpc {

namespace {

struct CategoryName
{
    ErrorCategory category;
    const char16_t *name;
};

// Both lookups search this table. A category without a row here would be named "server" and so
// read back as Server.
constexpr std::array<CategoryName, 11> categoryNames{{
    {ErrorCategory::Protocol, u"protocol"},
    {ErrorCategory::UnknownMethod, u"unknown-method"},
    {ErrorCategory::BadArguments, u"bad-arguments"},
    {ErrorCategory::NotLoggedIn, u"not-logged-in"},
    {ErrorCategory::AccessDenied, u"access-denied"},
    {ErrorCategory::Database, u"database"},
    {ErrorCategory::ForeignKey, u"foreign-key"},
    {ErrorCategory::UniqueKey, u"unique-key"},
    {ErrorCategory::LockConflict, u"lock-conflict"},
    {ErrorCategory::Corrupt, u"corrupt"},
    {ErrorCategory::Server, u"server"},
}};

} // namespace

QString errorCategoryName(ErrorCategory category)
{
    for (const CategoryName &c : categoryNames) {
        if (c.category == category)
            return QString::fromUtf16(c.name);
    }
    return QStringLiteral("server");
}

ErrorCategory errorCategoryFromName(QStringView name)
{
    // The match is exact, case included: "Database" is not found and gives Server.
    for (const CategoryName &c : categoryNames) {
        if (name == QStringView(c.name))
            return c.category;
    }
    return ErrorCategory::Server;
}

RemoteError::RemoteError(ErrorCategory category, const QString &message)
    : std::runtime_error(message.toStdString()), m_category(category), m_message(message)
{
}

TransportError::TransportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace rpc
