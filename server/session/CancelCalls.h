#pragma once

#include <QByteArray>

class SessionMethods;
class SessionState;

// The stop of a long call. The session's own connection waits for the call,
// so its client asks on another connection: the session hands its client a
// ticket, and a connection that shows it, logged in or not, stops the
// session's call of a request id, if that call still runs. A stopped call
// fails as cancelled; the session goes on.
class CancelCalls
{
public:
    explicit CancelCalls(SessionState &state) : m_state(state) {}
    // The ticket stops nothing once the session has ended.
    ~CancelCalls();
    CancelCalls(const CancelCalls &) = delete;
    CancelCalls &operator=(const CancelCalls &) = delete;

    void registerMethods(SessionMethods &methods);

private:
    // The same ticket for every call of the session.
    QByteArray CancelTicket();
    // Whether the call was running when the stop came.
    bool CancelCall(const QByteArray &ticket, quint64 requestId);

    SessionState &m_state;
    QByteArray m_ticket;
};
