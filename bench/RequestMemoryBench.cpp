// Measures how much a single large request raises Velto_Server's memory at its
// peak, against the size of the request's frame: a frame of one-byte items, a
// frame of short texts and a data packet of short texts, each sent after a login.

#include "common/ServerMethods.h"
#include "platform/data/DataPacket.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A line of the kernel's account of the process, in KiB.
qint64 statusKiB(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Starts the peak anew from what is resident now.
void resetPeak(qint64 pid)
{
    QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

std::unique_ptr<rpc::Client> logIn(const TestServer &server)
{
    auto client = std::make_unique<rpc::Client>();
    client->connectToHost(QStringLiteral("127.0.0.1"), server.port(), 60000);
    client->call(ServerMethods::SetClientInfo, {QString(), QStringLiteral("bench"), QVariant()});
    client->call(ServerMethods::CheckLogin, {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0});
    return client;
}

// The arguments of AS_Execute with `items` as its parameter list.
QVariantList executeWith(const QVariant &items)
{
    return {QStringLiteral("pTestItems_Ins"), QString(), items, QVariant()};
}

void measure(const TestServer &server, const char *name, qint64 frameBytes, const QVariantList &args)
{
    auto client = logIn(server);
    QThread::msleep(500);
    const qint64 pid = server.processId();
    const qint64 before = statusKiB(pid, "VmRSS:");
    resetPeak(pid);
    QString outcome = QStringLiteral("answered");
    try {
        client->call(ServerMethods::AS_Execute, args);
    } catch (const std::exception &e) {
        outcome = QString::fromUtf8(e.what()).left(100);
    }
    const qint64 peak = statusKiB(pid, "VmHWM:");
    const double raised = double(peak - before) / 1024;
    std::printf("%-22s frame %6.1f MiB  peak raise %7.1f MiB  (%.2fx the frame)  %s\n", name,
                double(frameBytes) / MiB, raised, raised * MiB / double(frameBytes), qPrintable(outcome));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    TestServer server;
    server.start(0);

    // 0..23 are one CBOR byte each.
    const qint64 oneByteItems = 16 * MiB - 64;
    QVariantList bytes;
    bytes.reserve(oneByteItems);
    for (qint64 i = 0; i < oneByteItems; ++i)
        bytes.append(int(i % 24));
    measure(server, "one-byte items", 16 * MiB, executeWith(bytes));
    bytes = QVariantList();

    // Ten characters and their one-byte head.
    const qint64 texts = 31 * MiB / 11;
    QVariantList shortTexts;
    shortTexts.reserve(texts);
    for (qint64 i = 0; i < texts; ++i)
        shortTexts.append(QStringLiteral("t%1").arg(i % 1000000000, 9, 10, QLatin1Char('0')));
    measure(server, "short texts", 31 * MiB, executeWith(shortTexts));

    // The same texts as the rows of a data packet, where values are not counted
    // but their memory is: each row is its head and one text.
    DataPacket packet;
    packet.fields.append(FieldDef{QStringLiteral("name"), TFieldType::String, 10});
    const qint64 rows = 31 * MiB / 12;
    packet.rows.reserve(rows);
    for (qint64 i = 0; i < rows; ++i)
        packet.rows.append(DataRow{shortTexts[i % texts]});
    shortTexts = QVariantList();
    measure(server, "short texts in a packet", 31 * MiB, executeWith(QVariant::fromValue(packet)));
    return 0;
}
