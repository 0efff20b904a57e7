/*
 * Stores and reads the schedules as values under one settings key per database. Both kinds of
 * schedule share that key and differ in their value names, which namesOf picks. Times pass through
 * as day counts in eight bytes, and the two free functions at the end convert between such counts
 * and date-times. Writing and removing end with a sync, whose result is the answer.
 */
#include "server/tables/ScheduleRegistry.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace {

const QString ServiceKey = QStringLiteral("Software\\Fenwald\\BackupSvc");
// Day 0 of the count, so 1900-01-01 is day 2.
const QDate OleDateZero(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;

// The value names of one kind of schedule; the backup schedule alone has a folder.
struct ValueNames
{
    QString lastRun;
    QString backupDir;
    QString intervalType;
    QString intervalValue;
    QString time;
};

// The folder name is empty for statistics, so code that uses it has to look at the kind first.
const ValueNames &namesOf(ScheduleRegistry::Kind kind)
{
    static const ValueNames backup{QStringLiteral("LastBackupTime"), QStringLiteral("BackupDir"),
                                   QStringLiteral("IntervalType"), QStringLiteral("IntervalValue"),
                                   QStringLiteral("BackupTime")};
    static const ValueNames statistics{QStringLiteral("UpdLastTime"), QString(), QStringLiteral("UpdIntervalType"),
                                       QStringLiteral("UpdIntervalValue"), QStringLiteral("UpdTime")};
    return kind == ScheduleRegistry::Backup ? backup : statistics;
}

// The service reads date-times as the eight bytes of a little-endian double.
QByteArray dateBytes(double days)
{
    QByteArray bytes(sizeof(double), '\0');
    qToLittleEndian(days, bytes.data());
    return bytes;
}

std::optional<double> dateFromBytes(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    // The type is checked as well as the size, because toByteArray also converts text, and a
    // string of eight characters would pass by size alone.
    if (value.typeId() != QMetaType::QByteArray || bytes.size() != int(sizeof(double)))
        return std::nullopt;
    return qFromLittleEndian<double>(bytes.constData());
}

} // namespace

ScheduleRegistry::ScheduleRegistry() = default;

QString ScheduleRegistry::keyOf(int dbid)
{
    return ServiceKey + QStringLiteral("\\DB") + QString::number(dbid);
}

// Tells only that the key is there; read may still find values of a kind missing.
bool ScheduleRegistry::exists(int dbid) const
{
    return m_store.keyExists(keyOf(dbid));
}

bool ScheduleRegistry::write(Kind kind, int dbid, const MaintenanceSchedule &schedule)
{
    const ValueNames &names = namesOf(kind);
    const QString key = keyOf(dbid);
    // Day count 0 stands for no last run.
    m_store.setValue(key, names.lastRun, dateBytes(0));
    if (kind == Backup)
        m_store.setValue(key, names.backupDir, schedule.backupDir);
    m_store.setValue(key, names.intervalType, schedule.intervalType);
    m_store.setValue(key, names.intervalValue, schedule.intervalValue);
    m_store.setValue(key, names.time, dateBytes(schedule.time));
    return m_store.sync();
}

std::optional<MaintenanceSchedule> ScheduleRegistry::read(Kind kind, int dbid, QString &error) const
{
    const ValueNames &names = namesOf(kind);
    const QString key = keyOf(dbid);
    QStringList wanted{names.intervalValue, names.backupDir, names.intervalType, names.time};
    // Position 1 is the folder in the list above, so the two must change together.
    if (kind == Statistics)
        wanted.removeAt(1);
    // All names are checked before a value is read, so that the error can tell which one is
    // missing.
    for (const QString &name : wanted) {
        if (!m_store.valueExists(key, name)) {
            error = QStringLiteral("value %1 of %2 is missing").arg(name, key);
            return std::nullopt;
        }
    }
    MaintenanceSchedule schedule;
    bool isNumber = false;
    schedule.intervalValue = m_store.value(key, names.intervalValue).toInt(&isNumber);
    const std::optional<double> time = dateFromBytes(m_store.value(key, names.time));
    // A number or time that doesn't convert fails the whole read, so no half-filled schedule gets
    // out.
    if (!isNumber || !time) {
        error = QStringLiteral("a value of %1 has the wrong type").arg(key);
        return std::nullopt;
    }
    if (kind == Backup)
        schedule.backupDir = m_store.value(key, names.backupDir).toString();
    schedule.intervalType = m_store.value(key, names.intervalType).toString();
    schedule.time = *time;
    return schedule;
}

// Takes away the key that the backup and statistics schedules share, so both go.
bool ScheduleRegistry::remove(int dbid)
{
    m_store.removeKey(keyOf(dbid));
    return m_store.sync();
}

// 1900-01-01 06:00 becomes 2.25. 1899-12-29 06:00 becomes -1.25, not -0.75: the whole part names
// the day and the fraction is added to its size.
double toOleDate(const QDateTime &dateTime)
{
    const double days = double(OleDateZero.daysTo(dateTime.date()));
    const double timeOfDay = dateTime.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Before the zero day the time of day still counts forwards from midnight.
    return days < 0 ? days - timeOfDay : days + timeOfDay;
}

QDateTime fromOleDate(double days)
{
    // Cutting towards zero matches that form: -1.25 gives day -1 and 0.25 of a day, 06:00.
    // Rounding down would give day -2.
    const double wholeDays = std::trunc(days);
    const int msecs = int(std::llround(std::fabs(days - wholeDays) * MsecsPerDay));
    // The time is added to midnight because rounding can yield a full 86400000 ms, which is no
    // valid time of day but leads to the next midnight here.
    return QDateTime(OleDateZero.addDays(qint64(wholeDays)), QTime::fromMSecsSinceStartOfDay(0)).addMSecs(msecs);
}
