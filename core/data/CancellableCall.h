#pragma once

#include "core/data/CallStop.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class TdnSocketConnection;

// One long call of the server (a report, a maintenance run) that its caller
// may stop while it waits. The windows paint during the wait as during any
// call, and cancel(), from a button of a window that takes input meanwhile,
// asks the server on a connection of its own to stop it: the server cancels
// the statement the call runs, the call fails as cancelled, and the session
// goes on.
class CancellableCall
{
public:
    explicit CancellableCall(TdnSocketConnection &connection) : m_connection(connection) {}

    // As TdnSocketConnection::callServer, once per object. Throws
    // CallCancelled when the call was stopped before it went out or failed
    // once it was asked to stop; a call done before the stop reached it
    // answers as usual.
    QVariant call(const QString &method, const QVariantList &args = {}, QVariantList *out = nullptr);
    // Returns at once; a second stop changes nothing.
    void cancel();
    bool isCancelled() const { return m_stop.isStopped(); }

private:
    TdnSocketConnection &m_connection;
    QByteArray m_ticket;
    CallStop m_stop;
};
