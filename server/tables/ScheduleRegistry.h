#pragma once

#include "platform/settings/SettingsStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A schedule of the maintenance service for one database: its backups, or its
// statistics updates (which have no folder).
struct MaintenanceSchedule
{
    QString backupDir;
    int intervalValue = 0;  // 0: nothing scheduled
    QString intervalType;   // "D" days, "W" weeks, "M" months
    double time = 0;        // time of day as a day count since 1899-12-30
};

// The schedules where the maintenance service reads them: the system settings,
// key Software\Fenwald\BackupSvc\DB<dbid>, date-times as 8-byte doubles.
class ScheduleRegistry
{
public:
    enum Kind { Backup, Statistics };

    ScheduleRegistry();

    static QString keyOf(int dbid);
    bool exists(int dbid) const;
    // Resets the time of the last run, so that the service follows the new
    // schedule at its next matching time. False when the settings cannot be written.
    bool write(Kind kind, int dbid, const MaintenanceSchedule &schedule);
    // Nothing when a value is missing; `error` then names it.
    std::optional<MaintenanceSchedule> read(Kind kind, int dbid, QString &error) const;
    bool remove(int dbid);
    QString lastError() const { return m_store.lastError(); }

private:
    SettingsStore m_store{SettingsScope::System};
};

// Date-times as day counts since 1899-12-30, the time of day as the fraction.
double toOleDate(const QDateTime &dateTime);
QDateTime fromOleDate(double days);
