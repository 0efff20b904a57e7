/*
 * Two single-shot timers bound a client transaction, one counted from its start and one from its
 * latest use; whichever runs out first stops both and then reports.
 */
#include "server/session/ClientTransactionWatch.h"

#include "server/SrvRuntime.h"

ClientTransactionLimits ClientTransactionLimits::fromIni(const QString &iniText)
{
    ClientTransactionLimits limits;
    readPositive(iniText, QStringLiteral("ClientTrTimeLimit"), limits.life);
    readPositive(iniText, QStringLiteral("ClientTrIdleTimeOut"), limits.idle);
    return limits;
}

ClientTransactionWatch::ClientTransactionWatch(const ClientTransactionLimits &limits, Expiry expire)
{
    m_life.setSingleShot(true);
    m_life.setInterval(limits.life);
    m_idle.setSingleShot(true);
    m_idle.setInterval(limits.idle);
    QObject::connect(&m_life, &QTimer::timeout, [this, expire, limit = limits.life] {
        // Both timers stop before the report, so one transaction reports one expiry even when both
        // bounds fall due together.
        ended();
        expire(Bound::Life, limit);
    });
    QObject::connect(&m_idle, &QTimer::timeout, [this, expire, limit = limits.idle] {
        ended();
        expire(Bound::Idle, limit);
    });
}

void ClientTransactionWatch::started()
{
    m_life.start();
    m_idle.start();
}

void ClientTransactionWatch::used()
{
    // A call may end after the transaction has closed; restarting the idle timer then would report
    // an expiry for no transaction.
    if (m_life.isActive())
        m_idle.start();
}

void ClientTransactionWatch::ended()
{
    m_life.stop();
    m_idle.stop();
}
