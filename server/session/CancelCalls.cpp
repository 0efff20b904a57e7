/*
 * Lets a running call be stopped from another connection. A logged-in session gets one ticket,
 * issued on first request, reused afterwards and withdrawn when this object goes; whoever presents
 * it can stop a call, even before login.
 */
#include "server/session/CancelCalls.h"

#include "common/ServerMethods.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

using rpc::ArgKind;

CancelCalls::~CancelCalls()
{
    if (!m_ticket.isEmpty())
        m_state.srvDB.cancelTickets().withdraw(m_ticket);
}

void CancelCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::CancelTicket, Access::LoggedIn, {}, [this](rpc::Call &c) { c.result = CancelTicket(); });
    methods.add(M::CancelCall, Access::BeforeLogin, {ArgKind::Bytes, ArgKind::Int}, [this](rpc::Call &c) {
        c.result = CancelCall(c.arg(0).toByteArray(), c.arg(1).toULongLong());
    });
}

QByteArray CancelCalls::CancelTicket()
{
    if (m_ticket.isEmpty())
        m_ticket = m_state.srvDB.cancelTickets().issue(m_state.runningCall);
    return m_ticket;
}

bool CancelCalls::CancelCall(const QByteArray &ticket, quint64 requestId)
{
    // The shared pointer keeps the call record alive during the stop, even if its session ends
    // meanwhile. An unknown ticket gives null and answers false.
    const std::shared_ptr<RunningCall> calls = m_state.srvDB.cancelTickets().callsOf(ticket);
    const bool stopped = calls && calls->stop(requestId);
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("CancelCall: %1").arg(stopped ? "stopped" : "nothing"), 10);
    return stopped;
}
