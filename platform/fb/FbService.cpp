#include "platform/fb/FbService.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbInterfacePtr.h"
#include "platform/fb/FbMaster.h"
#include "platform/fb/FbStatus.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <array>
#include <thread>
#include <vector>

namespace fb {

namespace {

const QString ServiceManager = QStringLiteral("service_mgr");
// The embedded engine can crash when a service is queried while its task's own
// attachment to the database is being refused (a backup of a missing file): the
// task is left alone for longer than an attachment takes before each query.
constexpr std::chrono::milliseconds QueryPause{200};
// How long one query waits for output, so that the time limit is looked at often.
constexpr unsigned char PollSeconds = 1;
constexpr unsigned OutputBufferSize = 64 * 1024;

// A service parameter block, built through the client library.
class ServiceBlock
{
public:
    explicit ServiceBlock(unsigned kind) : m_builder(util()->getXpbBuilder(&m_status, kind, nullptr, 0)) {}
    ~ServiceBlock() { m_builder->dispose(); }
    ServiceBlock(const ServiceBlock &) = delete;
    ServiceBlock &operator=(const ServiceBlock &) = delete;

    void addTag(unsigned char tag) { m_builder->insertTag(&m_status, tag); }
    void addInt(unsigned char tag, int value) { m_builder->insertInt(&m_status, tag, value); }
    void addString(unsigned char tag, const QString &value)
    {
        m_builder->insertString(&m_status, tag, value.toUtf8().constData());
    }
    unsigned length() { return m_builder->getBufferLength(&m_status); }
    const unsigned char *buffer() { return m_builder->getBuffer(&m_status); }

private:
    Status m_status;
    Firebird::IXpbBuilder *m_builder;
};

int littleEndian(const unsigned char *bytes, int count)
{
    int value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

ServiceError stepError(ServiceError::Step step, const QString &message, const Error &cause)
{
    return ServiceError(step, message + QStringLiteral(": ") + cause.message(), cause.gdsCodes(), cause.sqlCode());
}

// One attachment to a service manager running one task.
class ServiceRun
{
public:
    ServiceRun(const QString &serviceName, const ServiceParams &params)
        : m_timeLimit(params.timeLimit)
        , m_deadline(std::chrono::duration_cast<std::chrono::milliseconds>(params.timeLimit))
    {
        ServiceBlock spb(Firebird::IXpbBuilder::SPB_ATTACH);
        spb.addString(isc_spb_user_name, params.user);
        if (!params.password.isEmpty())
            spb.addString(isc_spb_password, params.password);
        spb.addTag(isc_spb_utf8_filename);
        InterfacePtr<Firebird::IProvider> provider(master()->getDispatcher());
        const QByteArray name = serviceName.toUtf8();
        try {
            m_service = InterfacePtr<Firebird::IService>(
                provider->attachServiceManager(&m_status, name.constData(), spb.length(), spb.buffer()));
        } catch (const Error &e) {
            throw stepError(ServiceError::Step::Attach, QStringLiteral("Cannot attach to %1").arg(serviceName), e);
        }
    }

    // Detaches quietly after a failure; detach() reports its own.
    ~ServiceRun()
    {
        if (!m_service.get())
            return;
        try {
            m_service->detach(&m_status);
            m_service.forgetReleased();
        } catch (const Error &) {
            // the reference is released all the same
        }
    }

    ServiceRun(const ServiceRun &) = delete;
    ServiceRun &operator=(const ServiceRun &) = delete;

    // Starts the task and waits for its end. The service reports the error of a
    // task that failed in its answer to a query; its output is read only so that
    // a full output buffer cannot hold the task up.
    void run(const QByteArray &request, const QString &task)
    {
        try {
            const auto *bytes = reinterpret_cast<const unsigned char *>(request.data());
            m_service->start(&m_status, unsigned(request.size()), bytes);
        } catch (const Error &e) {
            throw stepError(ServiceError::Step::Start, QStringLiteral("%1 failed").arg(task), e);
        }
        try {
            while (!m_deadline.hasExpired()) {
                std::this_thread::sleep_for(QueryPause);
                if (!readOutput() && !isRunning()) {
                    readOutput();
                    return;
                }
            }
        } catch (const Error &e) {
            throw stepError(ServiceError::Step::Query, QStringLiteral("%1 failed").arg(task), e);
        }
        const QString message = QStringLiteral("%1 did not finish within the time limit of %2 s");
        throw ServiceError(ServiceError::Step::TimeLimit, message.arg(task).arg(m_timeLimit.count()));
    }

    void detach()
    {
        try {
            m_service->detach(&m_status);
            m_service.forgetReleased();
        } catch (const Error &e) {
            throw stepError(ServiceError::Step::Detach, QStringLiteral("Cannot detach from the service manager"), e);
        }
    }

private:
    // Whether the task had something to say.
    bool readOutput()
    {
        const std::array<unsigned char, 7> send{isc_info_svc_timeout, 4, 0, PollSeconds, 0, 0, 0};
        const unsigned char receive = isc_info_svc_to_eof;
        std::vector<unsigned char> buffer(OutputBufferSize);
        m_service->query(&m_status, send.size(), send.data(), 1, &receive, buffer.size(), buffer.data());
        return buffer[0] == isc_info_svc_to_eof && littleEndian(&buffer[1], 2) > 0;
    }

    bool isRunning()
    {
        const unsigned char receive = isc_info_svc_running;
        std::array<unsigned char, 16> buffer{};
        m_service->query(&m_status, 0, nullptr, 1, &receive, buffer.size(), buffer.data());
        return buffer[0] == isc_info_svc_running && littleEndian(&buffer[1], 4) != 0;
    }

    const std::chrono::seconds m_timeLimit;
    QDeadlineTimer m_deadline;
    Status m_status;
    InterfacePtr<Firebird::IService> m_service;
};

QByteArray bytesOf(ServiceBlock &block)
{
    return QByteArray(reinterpret_cast<const char *>(block.buffer()), qsizetype(block.length()));
}

} // namespace

ServiceTarget serviceTargetOf(const QString &database)
{
    // "host:path" or "host/port:path"; a path of this system never holds a
    // colon before its first slash.
    static const QRegularExpression remote(QStringLiteral("^([^/:]+(?:/\\d+)?):(.+)$"));
    const QRegularExpressionMatch match = remote.match(database.trimmed());
    if (!match.hasMatch())
        return {ServiceManager, database.trimmed()};
    return {match.captured(1) + u':' + ServiceManager, match.captured(2)};
}

Service::Service(ServiceParams params) : m_params(std::move(params)) {}

void Service::backup(const QString &database, const QString &backupFile) const
{
    const ServiceTarget target = serviceTargetOf(database);
    ServiceBlock request(Firebird::IXpbBuilder::SPB_START);
    request.addTag(isc_action_svc_backup);
    request.addString(isc_spb_dbname, target.databaseFile);
    request.addString(isc_spb_bkp_file, backupFile.trimmed());
    run(target.serviceName, bytesOf(request), QStringLiteral("Backup of %1 to %2").arg(database, backupFile));
}

void Service::restore(const QString &backupFile, const QString &database) const
{
    const ServiceTarget target = serviceTargetOf(database);
    ServiceBlock request(Firebird::IXpbBuilder::SPB_START);
    request.addTag(isc_action_svc_restore);
    request.addInt(isc_spb_options, isc_spb_res_create | isc_spb_res_replace);
    request.addString(isc_spb_bkp_file, backupFile.trimmed());
    request.addString(isc_spb_dbname, target.databaseFile);
    run(target.serviceName, bytesOf(request), QStringLiteral("Restore of %1 from %2").arg(database, backupFile));
}

void Service::validate(const QString &database) const
{
    const ServiceTarget target = serviceTargetOf(database);
    ServiceBlock request(Firebird::IXpbBuilder::SPB_START);
    request.addTag(isc_action_svc_repair);
    request.addInt(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
    request.addString(isc_spb_dbname, target.databaseFile);
    run(target.serviceName, bytesOf(request), QStringLiteral("Validation of %1").arg(database));
}

void Service::run(const QString &serviceName, const QByteArray &request, const QString &task) const
{
    ServiceRun service(serviceName, m_params);
    service.run(request, task);
    service.detach();
}

} // namespace fb
