/*
 * Maps random tickets to weak references under one mutex, so a ticket keeps no calls alive by
 * itself.
 */
#include "server/tables/CancelTickets.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <array>

QByteArray CancelTickets::issue(const std::shared_ptr<RunningCall> &calls)
{
    std::array<quint32, TicketBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray ticket(reinterpret_cast<const char *>(words.data()), TicketBytes);
    const QMutexLocker lock(&m_mutex);
    m_tickets.insert(ticket, calls);
    return ticket;
}

void CancelTickets::withdraw(const QByteArray &ticket)
{
    const QMutexLocker lock(&m_mutex);
    m_tickets.remove(ticket);
}

std::shared_ptr<RunningCall> CancelTickets::callsOf(const QByteArray &ticket) const
{
    const QMutexLocker lock(&m_mutex);
    // An unknown ticket gives an empty weak pointer, so it answers null just like a ticket whose
    // calls are gone.
    return m_tickets.value(ticket).lock();
}
