/*
 * Ties a server-side document lock to the life of a C++ object. acquire returns that object or the
 * holder's text, and a non-null connection pointer marks the object that still has to release. The
 * connection must outlive it, because the destructor calls through it.
 */
#include "kit/forms/DocumentLock.h"

#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/dnSocketConnection.h"

#include <utility>

namespace {

// Answers of doclck_Add.
enum DocLockAnswer { DocLockTaken = 0, DocumentHeld = -2 };

const QString BusyHolder = QStringLiteral("?");

} // namespace

std::variant<DocumentLock, QString> DocumentLock::acquire(TdnSocketConnection &connection, int id, int docType)
{
    QVariantList out;
    const int answer = connection.callServer(ServerMethods::doclck_Add, {id, docType}, &out).toInt();
    if (answer == DocLockTaken)
        return DocumentLock(connection, id, docType);
    if (answer == DocumentHeld && !out.isEmpty())
        return out.first().toString();
    // Also reached by a held answer that names no holder.
    return BusyHolder;
}

DocumentLock::DocumentLock(TdnSocketConnection &connection, int id, int docType)
    : m_connection(&connection), m_id(id), m_docType(docType)
{
}

// acquire moves a temporary into the variant; had that temporary kept its connection, its
// destructor would release the lock just taken.
DocumentLock::DocumentLock(DocumentLock &&other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)), m_id(other.m_id), m_docType(other.m_docType)
{
}

DocumentLock::~DocumentLock()
{
    if (!m_connection)
        return;
    try {
        m_connection->callServer(ServerMethods::doclck_Delete, {m_id, m_docType});
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! doclck_Delete(%1, %2): %3")
                       .arg(m_id)
                       .arg(m_docType)
                       .arg(QString::fromStdString(e.what())));
    }
}
