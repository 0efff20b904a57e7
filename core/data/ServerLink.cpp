#include "core/data/ServerLink.h"

#include "common/Trace.h"
#include "core/data/CallStop.h"
#include "core/data/CallWait.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslCertificate>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

// Set on the application by tests, so that every path that makes a call
// inside another's client transaction is found.
constexpr char AbortsNestedCalls[] = "abortsNestedCalls";

} // namespace

// A job and its outcome, shared by the caller and the link's thread.
struct ServerLink::Job
{
    std::function<void(rpc::Client &client)> work;
    std::exception_ptr error;
    // The caller's loop; touched on the caller's thread only.
    QEventLoop *loop = nullptr;

    bool isDone()
    {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }
    void markDone()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
    }
    void waitDone()
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
};

// Lives on the link's thread and owns the client there.
class ServerLink::Worker : public QObject
{
public:
    explicit Worker(ServerLink &link) : m_link(link)
    {
        connect(&m_keepAliveTimer, &QTimer::timeout, this, [this] { keepAlive(); });
    }

    void execute(const std::shared_ptr<Job> &job)
    {
        try {
            job->work(client());
        } catch (...) {
            job->error = std::current_exception();
        }
        jobDone();
        job->markDone();
        QMetaObject::invokeMethod(
            &m_link,
            [job] {
                if (job->loop)
                    job->loop->quit();
            },
            Qt::QueuedConnection);
    }

    // A job nobody waits for keeps its failure, the first one, for the next
    // job on the connection to raise.
    void executeUnwaited(const std::function<void(rpc::Client &client)> &work)
    {
        try {
            work(client());
        } catch (...) {
            if (!m_unwaitedFailure)
                m_unwaitedFailure = std::current_exception();
        }
        jobDone();
    }

    void raiseUnwaitedFailure()
    {
        if (m_unwaitedFailure)
            std::rethrow_exception(std::exchange(m_unwaitedFailure, nullptr));
    }

    // A new connection starts with none.
    void forgetUnwaitedFailure() { m_unwaitedFailure = nullptr; }

    void startKeepAlive(const KeepAlive &keepAlive, int connectionNumber)
    {
        m_keepAlive = keepAlive;
        m_connectionNumber = connectionNumber;
        m_keepAliveTimer.start(keepAlive.intervalMs);
    }

    void stopKeepAlive() { m_keepAliveTimer.stop(); }

private:
    // A call is as good a sign of life as the keep-alive.
    void jobDone()
    {
        if (!client().isConnected())
            m_keepAliveTimer.stop();
        else if (m_keepAliveTimer.isActive())
            m_keepAliveTimer.start();
    }

    // Made on this thread, where its socket must live.
    rpc::Client &client()
    {
        if (!m_client)
            m_client = std::make_unique<rpc::Client>();
        return *m_client;
    }

    // A connection that closed by itself between calls is as lost as one
    // whose server does not answer.
    void keepAlive()
    {
        try {
            if (!client().isConnected())
                throw rpc::TransportError(QStringLiteral("Not connected"));
            client().call(m_keepAlive.method, {}, m_keepAlive.timeoutMs);
        } catch (...) {
            client().disconnectFromHost();
            m_keepAliveTimer.stop();
            QMetaObject::invokeMethod(
                &m_link, [link = &m_link, number = m_connectionNumber] { link->serverLost(number); },
                Qt::QueuedConnection);
        }
    }

    ServerLink &m_link;
    std::unique_ptr<rpc::Client> m_client;
    QTimer m_keepAliveTimer{this};
    KeepAlive m_keepAlive;
    int m_connectionNumber = 0;
    std::exception_ptr m_unwaitedFailure;
};

ServerLink::ServerLink(QObject *parent) : QObject(parent), m_worker(new Worker(*this)), m_besideWorker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("ServerLink"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    m_besideThread.setObjectName(QStringLiteral("ServerLinkBeside"));
    m_besideWorker->moveToThread(&m_besideThread);
    connect(&m_besideThread, &QThread::finished, m_besideWorker, &QObject::deleteLater);
    m_besideThread.start();
}

ServerLink::~ServerLink()
{
    for (QThread *thread : {&m_thread, &m_besideThread}) {
        thread->quit();
        thread->wait();
    }
}

// The certificate is judged here, not on the link's thread, so that a question
// to the user never holds that thread; no call goes out before it is accepted.
void ServerLink::connectToHost(const QString &host, quint16 port)
{
    m_isConnected = false;
    const int number = ++m_connectionNumber;
    const bool encrypt = m_encryptLoopback;
    const bool hasCheck = bool(m_certificateCheck);
    QSslCertificate certificate;
    bool isEncrypted = false;
    Worker *worker = m_worker;
    run([&, worker](rpc::Client &client) {
        worker->stopKeepAlive();
        worker->forgetUnwaitedFailure();
        client.setEncryptLoopback(encrypt);
        client.setCertificateCheck(hasCheck ? rpc::Client::CertificateCheck(
                                                  [&certificate](const QSslCertificate &shown) { certificate = shown; })
                                            : rpc::Client::CertificateCheck());
        client.connectToHost(host, port);
        isEncrypted = client.isEncrypted();
    });
    if (isEncrypted) {
        try {
            m_certificateCheck(certificate);
        } catch (...) {
            disconnectFromHost();
            throw;
        }
    }
    m_peer = {host, port, encrypt, isEncrypted ? certificate : QSslCertificate()};
    m_isConnected = true;
    const KeepAlive keepAlive = m_keepAlive;
    run([worker, keepAlive, number](rpc::Client &) { worker->startKeepAlive(keepAlive, number); });
}

void ServerLink::disconnectFromHost()
{
    m_isConnected = false;
    Worker *worker = m_worker;
    run([worker](rpc::Client &client) {
        worker->stopKeepAlive();
        client.disconnectFromHost();
    });
}

rpc::Answer ServerLink::call(const QString &method, const QVariantList &args, int timeoutMs, CallStop *stop)
{
    refuseNestedCall(method);
    rpc::Answer answer;
    runConnected([&](rpc::Client &client) {
        if (stop && !stop->letsOut(client.nextRequestId()))
            throw CallCancelled(QStringLiteral("%1 was stopped before it went out").arg(method).toStdString());
        answer = client.call(method, args, timeoutMs);
    });
    return answer;
}

QList<rpc::Answer> ServerLink::callEach(const QString &method, const QList<QVariantList> &argsList, int timeoutMs)
{
    refuseNestedCall(method);
    QList<rpc::Answer> answers;
    runConnected([&](rpc::Client &client) { answers = client.callEach(method, argsList, timeoutMs); });
    return answers;
}

void ServerLink::send(const QString &method, const QVariantList &args, int timeoutMs)
{
    refuseNestedCall(method);
    if (!m_isConnected)
        throw rpc::TransportError(QStringLiteral("Not connected"));
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, method, args, timeoutMs] {
            worker->executeUnwaited([&](rpc::Client &client) { client.send(method, args, timeoutMs); });
        },
        Qt::QueuedConnection);
}

std::optional<rpc::ErrorInfo> ServerLink::takeSentError(int timeoutMs)
{
    refuseNestedCall(QStringLiteral("takeSentError"));
    std::optional<rpc::ErrorInfo> error;
    runConnected([&](rpc::Client &client) {
        client.readSentAnswers(timeoutMs);
        error = client.takeSentError();
    });
    return error;
}

void ServerLink::runConnected(const std::function<void(rpc::Client &client)> &work)
{
    if (!m_isConnected)
        throw rpc::TransportError(QStringLiteral("Not connected"));
    Worker *worker = m_worker;
    try {
        run([worker, &work](rpc::Client &client) {
            worker->raiseUnwaitedFailure();
            work(client);
        });
    } catch (const rpc::TransportError &) {
        m_isConnected = false;
        throw;
    }
}

void ServerLink::beginTransaction()
{
    m_transaction.emplace();
}

void ServerLink::endTransaction()
{
    m_transaction.reset();
}

// The transaction's owner waits below the call on the stack, so the call
// cannot wait for the transaction's end; refused, it never reaches it.
void ServerLink::refuseNestedCall(const QString &method) const
{
    if (!m_transaction || !m_transaction->isNestedNow())
        return;
    const QString message =
        QStringLiteral("%1 was called from a wait nested in an open client transaction, inside which it would run")
            .arg(method);
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && application->property(AbortsNestedCalls).toBool())
        qFatal("%s", qPrintable(message));
    throw std::logic_error(message.toStdString());
}

void ServerLink::pause(int ms)
{
    run([ms](rpc::Client &) { QThread::msleep(ms); });
}

void ServerLink::callBeside(const QString &method, const QVariantList &args, int timeoutMs)
{
    if (!m_isConnected)
        return;
    QMetaObject::invokeMethod(
        m_besideWorker,
        [peer = m_peer, method, args, timeoutMs] {
            try {
                rpc::Client client;
                client.setEncryptLoopback(peer.encryptLoopback);
                client.setCertificateCheck([&peer](const QSslCertificate &shown) {
                    if (shown != peer.certificate)
                        throw rpc::TransportError(QStringLiteral("the server shows another certificate than before"));
                });
                client.connectToHost(peer.host, peer.port);
                client.call(method, args, timeoutMs);
            } catch (const std::exception &error) {
                WriteToLog(QStringLiteral("%1 on a connection of its own failed: %2")
                               .arg(method, QString::fromUtf8(error.what())));
            }
        },
        Qt::QueuedConnection);
}

void ServerLink::run(std::function<void(rpc::Client &client)> work)
{
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, job] { worker->execute(job); }, Qt::QueuedConnection);
    waitFor(*job);
    if (job->error)
        std::rethrow_exception(job->error);
}

// A wait nested in another (a call made by a timer that ticked meanwhile)
// returns first; an outer wait whose answer came earlier returns once the
// inner ones have returned to it.
void ServerLink::waitFor(Job &job)
{
    const CallWaitScope waiting;
    if (!WaitsBlock()) {
        QEventLoop loop;
        job.loop = &loop;
        while (!job.isDone()) {
            // A loop that cannot run any more (the program is ending) answers -1.
            if (loop.exec() < 0)
                break;
        }
        job.loop = nullptr;
    }
    job.waitDone();
}

void ServerLink::serverLost(int connectionNumber)
{
    if (connectionNumber != m_connectionNumber || !m_isConnected)
        return;
    m_isConnected = false;
    emit lost();
}
