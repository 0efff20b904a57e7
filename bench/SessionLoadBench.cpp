// Measures what sessions cost Velto_Server: the resident memory of idle
// sessions, logged in and not, against what a Firebird attachment of the same
// database costs a process; and the time for 500 sessions to connect and log
// in at once, over plain connections and over TLS.

#include "common/ServerMethods.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int IdleSessions = 200;
constexpr int LoginSessions = 500;
// Long enough for the bench's idle sessions, which send no keep-alive.
constexpr int ClientCheckTimeOutMs = 3600 * 1000;

// Resident memory in KiB, from the kernel's account of the process.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// What the server's resident memory does once it has settled.
qint64 settledResidentKiB(qint64 pid)
{
    QThread::msleep(1000);
    return residentKiB(pid);
}

std::unique_ptr<rpc::Client> connectClient(const TestServer &server, bool encrypted)
{
    auto client = std::make_unique<rpc::Client>();
    client->setEncryptLoopback(encrypted);
    client->setCertificateCheck([](const QSslCertificate &) {});
    client->connectToHost(QStringLiteral("127.0.0.1"), server.port(), 60000);
    client->call(ServerMethods::SetClientInfo, {QString(), QStringLiteral("bench"), QVariant()}, 60000);
    return client;
}

void logIn(rpc::Client &client)
{
    const int answer =
        client.call(ServerMethods::CheckLogin, {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}, 60000)
            .result.toInt();
    if (answer < 0) {
        const QString error = client.call(ServerMethods::stat_lastError, {}, 60000).result.toString();
        throw std::runtime_error(QStringLiteral("the login answered %1: %2").arg(answer).arg(error).toStdString());
    }
}

double perSessionKiB(qint64 before, qint64 after, int count)
{
    return double(after - before) / count;
}

// What a login reads and sets on its attachment, so that the attachment
// measured holds what a logged-in session's holds.
void readAsALoginDoes(fb::Attachment &attachment)
{
    fb::Transaction transaction(attachment);
    fb::Statement(transaction, QStringLiteral("select ver from commonparams")).execute({}, 1);
    TParams name;
    name.createParam(TFieldType::String, QStringLiteral("name")).setValue(TestServer::AdminLogin);
    fb::Statement(transaction, QStringLiteral("select userid, fullname, pass from users where name = :name"))
        .execute(name, 1);
    fb::Statement(transaction,
                  QStringLiteral("select rdb$set_context('USER_SESSION', 'VT_USERID', '0') from rdb$database"))
        .execute({});
    transaction.commit();
}

// Opens `count` attachments of a copy of the database in this process, each
// read as a login reads it.
double attachmentKiB(const QString &database, int count)
{
    QTemporaryDir dir;
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("attachments.gdb"));
    QFile::copy(database, copy);
    fb::ConnectParams params;
    params.database = copy;
    // The engine's own start costs once; it is not an attachment's.
    fb::Attachment first = fb::Attachment::attach(params);
    const qint64 before = residentKiB(QCoreApplication::applicationPid());
    std::vector<fb::Attachment> attachments;
    for (int i = 0; i < count; ++i) {
        attachments.push_back(fb::Attachment::attach(params));
        readAsALoginDoes(attachments.back());
    }
    const qint64 after = residentKiB(QCoreApplication::applicationPid());
    for (fb::Attachment &attachment : attachments)
        attachment.detach();
    first.detach();
    return perSessionKiB(before, after, count);
}

void measureIdleMemory(const TestServer &server, bool encrypted, double attachment)
{
    const qint64 pid = server.processId();
    const qint64 start = settledResidentKiB(pid);
    std::vector<std::unique_ptr<rpc::Client>> clients;
    for (int i = 0; i < IdleSessions; ++i)
        clients.push_back(connectClient(server, encrypted));
    const qint64 connected = settledResidentKiB(pid);
    for (const auto &client : clients)
        logIn(*client);
    const qint64 loggedIn = settledResidentKiB(pid);
    const double perLoggedIn = perSessionKiB(start, loggedIn, IdleSessions);
    std::printf("  %-6s connected %7.1f KiB   logged in %7.1f KiB   logged in beyond the attachment %7.1f KiB\n",
                encrypted ? "TLS" : "plain", perSessionKiB(start, connected, IdleSessions), perLoggedIn,
                perLoggedIn - attachment);
}

// All sessions connect and log in at the same moment; answers the milliseconds
// until the last one is logged in.
double timeLogins(const TestServer &server, bool encrypted, int &failures)
{
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::atomic<int> failed = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < LoginSessions; ++i) {
        threads.emplace_back(QThread::create([&] {
            ++ready;
            while (!go)
                QThread::msleep(1);
            try {
                const auto client = connectClient(server, encrypted);
                logIn(*client);
            } catch (const std::exception &e) {
                if (failed++ == 0)
                    std::fprintf(stderr, "a login failed: %s\n", e.what());
            }
        }));
        threads.back()->start();
    }
    while (ready < LoginSessions)
        QThread::msleep(1);
    QElapsedTimer timer;
    timer.start();
    go = true;
    for (const auto &thread : threads)
        thread->wait();
    failures = failed;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    TestServer server;
    server.setSystemSetting(QStringLiteral("ClientCheckTimeOut"), ClientCheckTimeOutMs);
    server.hashPasswordsAsInUse();
    server.start(0);

    const double attachment = attachmentKiB(server.databasePath(), IdleSessions);
    std::printf("The server's resident memory per idle session, %d sessions; a Firebird attachment read as a login "
                "reads it takes %.1f KiB (in the bench's own process):\n",
                IdleSessions, attachment);
    for (const bool encrypted : {false, true})
        measureIdleMemory(server, encrypted, attachment);
    std::printf("%d sessions connecting and logging in at once, %d cores:\n", LoginSessions, QThread::idealThreadCount());
    for (const bool encrypted : {false, true}) {
        int failures = 0;
        const double ms = timeLogins(server, encrypted, failures);
        std::printf("  %-6s %8.0f ms   failed %d\n", encrypted ? "TLS" : "plain", ms, failures);
    }
    return 0;
}
