/*
 * Runs a server call that can be stopped from outside while it waits. call() hands its CallStop to
 * the connection, and cancel() marks that same object and, if a request is already out, has the
 * connection stop it.
 */
#include "core/data/CancellableCall.h"

#include "core/data/dnSocketConnection.h"
#include "platform/rpc/RpcError.h"

QVariant CancellableCall::call(const QString &method, const QVariantList &args, QVariantList *out)
{
    // Fetched before the call goes out, because cancel() needs it while call() is still waiting.
    m_ticket = m_connection.cancelTicket();
    try {
        return m_connection.callServer(method, args, out, &m_stop);
    } catch (const CallCancelled &) {
        throw;
    } catch (const rpc::TransportError &) {
        // A lost server is lost whether or not the call was stopped.
        throw;
    } catch (const std::exception &failure) {
        // A failure counts as a cancellation only once a stop was asked for; otherwise it is the
        // call's own error and passes unchanged.
        if (!m_stop.isStopped())
            throw;
        throw CallCancelled(QStringLiteral("%1 was stopped: %2").arg(method, QString::fromUtf8(failure.what())).toStdString());
    }
}

void CancellableCall::cancel()
{
    if (const std::optional<quint64> requestId = m_stop.stop())
        m_connection.stopCallBeside(m_ticket, *requestId);
}
