#pragma once

#include "platform/fb/FbError.h"

#include <QByteArray>
#include <QString>
#include <chrono>

namespace fb {

// As whom the service manager is reached, and how long one task may run.
struct ServiceParams
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
    std::chrono::seconds timeLimit{std::chrono::hours(6)};
};

// Where a task for `database` runs: the embedded engine's service manager for a
// file path, the server's for "host:path" or "host/port:path".
struct ServiceTarget
{
    QString serviceName;   // "service_mgr" or "host:service_mgr"
    QString databaseFile;  // the database as that service manager names it
};
ServiceTarget serviceTargetOf(const QString &database);

// A service task that failed, and the step it failed at.
class ServiceError : public Error
{
public:
    enum class Step { Attach, Start, Query, TimeLimit, Detach };

    ServiceError(Step step, const QString &message, QList<qint64> gdsCodes = {}, int sqlCode = 0)
        : Error(message, std::move(gdsCodes), sqlCode), m_step(step)
    {
    }

    Step step() const { return m_step; }

private:
    Step m_step;
};

// Backup, restore and validation through the Firebird service manager. Every
// task attaches, runs to its end and detaches. A task that cannot start, that
// ends with an error or that runs beyond the time limit throws ServiceError,
// whose first code is the service's status code when it gave one.
class Service
{
public:
    explicit Service(ServiceParams params);

    void backup(const QString &database, const QString &backupFile) const;
    // Creates the database from the backup, replacing an existing file.
    void restore(const QString &backupFile, const QString &database) const;
    // Full validation of every page and record: damage it finds is an error.
    void validate(const QString &database) const;
    // Runs a request block of the service API (the action and its clusters)
    // on the service manager `serviceName`; `task` names it in errors.
    void run(const QString &serviceName, const QByteArray &request, const QString &task) const;

private:
    ServiceParams m_params;
};

} // namespace fb
