#pragma once

#include "core/session/ProfileValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class TDataSet;
class TdnSocketConnection;

// Everything the settings dialog shows and saves, as one value: the dialog
// reads it once when it opens, its pages edit a copy, and the save compares
// the copy with what was shown. Colours are stored colour words (BGR).

// The requisites of the database's enterprise and its logo.
struct EnterpriseParams
{
    QString name;
    QString fullName;
    QString addr;
    QString phone;
    QString inn;
    QString kpp;
    QString okpo;
    QString certNum;
    bool ndsPayer = false;
    QByteArray logo;  // a picture file's bytes; empty: no logo

    bool operator==(const EnterpriseParams &) const = default;
};

// A maintenance schedule of a database: every `intervalValue` days ("D"),
// weeks ("W") or months ("M") from `time`; none while not enabled.
struct MaintenanceSchedule
{
    bool enabled = false;
    int intervalValue = 1;
    QString intervalType = QStringLiteral("D");
    QDateTime time;

    bool operator==(const MaintenanceSchedule &) const = default;
};

// A database of the application server with its backup and index-statistics
// schedules; `backupDir` is a folder of the server (empty: its backup folder).
struct DatabaseSchedules
{
    int dbid = 0;
    QString desc;
    QString backupDir;
    MaintenanceSchedule backup;
    MaintenanceSchedule updateStat;

    bool operator==(const DatabaseSchedules &) const = default;
};

// The tables whose changes the operation log records, in the order the
// dialog lists and stores them.
const QStringList &OperLogTables();

struct OptionsState
{
    // The session values the pages show; the save makes them the session's.
    ProfileValues profile;
    // Interface and report language (indexes of the language manager) and the
    // country of business.
    int langIndex = -1;
    int repLangIndex = -1;
    int countryID = -1;
    EnterpriseParams enterprise;
    // Logging on or off per table of OperLogTables(), and the master switch.
    QMap<QString, bool> operLog;
    bool operLogOn = false;
    // The current number of each numbering kind the pages show.
    QMap<int, int> docNums;
    // The schedules of the server's databases; the administrator's only.
    QList<DatabaseSchedules> databases;
    // The price types the pages offer: ptypeid and name.
    QList<std::pair<int, QString>> priceTypes;
};

// The state of the running session, completed from the server: the VAT rate,
// the enterprise, the operation-log switches, the current numbers and, for
// the administrator, the databases' schedules.
OptionsState ReadOptionsState(TdnSocketConnection &connection);

// The operation-log switches from rows of tablename and i_state (0: logging);
// names that are not logged tables are ignored, letter case is not.
void LoadOperLogSwitches(TDataSet &rows, OptionsState &state);

// A program parameter the dialog stores, by name, from the session values.
struct PrgParamValue
{
    QString name;
    QVariant value;
    bool operator==(const PrgParamValue &) const = default;
};
// Every program parameter of the dialog, in the order they are stored.
QList<PrgParamValue> PrgParamValues(const ProfileValues &values);

// Writes what `edited` changed against `shown` to the server in one client
// transaction: the user's own profile rows always, the database's values
// (enterprise, common and program parameters, operation log, current numbers,
// the databases' schedules) only where they differ. The numbers and the
// schedules are not transactional and come last. Any failure rolls the whole transaction back and
// reaches the caller; nothing of the session changes here.
void SaveOptions(TdnSocketConnection &connection, const OptionsState &shown, const OptionsState &edited);

// After a committed save: makes `edited` the session's values (languages,
// country, profile, computer switches, display formats) and stores the
// computer's switches, and the fonts in `clientIniFile` when they changed.
// Answers false when the ini file could not be written; everything else is
// applied regardless.
bool ApplyOptions(const OptionsState &shown, const OptionsState &edited, const QString &clientIniFile);
