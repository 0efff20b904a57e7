#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <memory>

class RunningCall;

// The tickets with which clients stop their sessions' calls from other
// connections. A ticket is a random secret that a session hands its own
// client over its connection; whoever shows it may stop that session's calls
// and nothing else.
class CancelTickets
{
public:
    static constexpr qsizetype TicketBytes = 32;

    // A new ticket for the calls of a session.
    QByteArray issue(const std::shared_ptr<RunningCall> &calls);
    void withdraw(const QByteArray &ticket);
    // The calls of the ticket's session; none for an unknown ticket.
    std::shared_ptr<RunningCall> callsOf(const QByteArray &ticket) const;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, std::weak_ptr<RunningCall>> m_tickets;
};
