#pragma once

#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

// How long a client transaction may stay open, and how long it may wait for
// the next call that uses its database: ClientTrTimeLimit and
// ClientTrIdleTimeOut (milliseconds) in section [main] of vt_server.ini.
struct ClientTransactionLimits
{
    std::chrono::milliseconds life{300000};
    std::chrono::milliseconds idle{10000};

    static ClientTransactionLimits fromIni(const QString &iniText);
};

// Tells when a client transaction has passed either bound. It runs on the
// session's own thread, so the expiry comes between two calls of the session,
// never during one.
class ClientTransactionWatch
{
public:
    enum class Bound { Life, Idle };
    using Expiry = std::function<void(Bound bound, std::chrono::milliseconds limit)>;

    ClientTransactionWatch(const ClientTransactionLimits &limits, Expiry expire);

    void started();
    // A call that used the transaction's database has ended.
    void used();
    void ended();

private:
    QTimer m_life;
    QTimer m_idle;
};
