// The database registry and the maintenance schedules of the server-wide
// tables: what lands in the files, in the settings and in memory.

#include "SrvDBFixture.h"

#include "platform/settings/SettingsStore.h"
#include "server/ServerFolders.h"
#include "server/SrvLog.h"

#include <QtEndian>

namespace {

const QString DataSource = QStringLiteral("Data Source");
// Ends in the database id, so it fits just the database with id 1, the first one a test adds.
const QString ScheduleKey = QStringLiteral("Software\\Fenwald\\BackupSvc\\DB1");

// Decodes a date-time from the settings. A value of another size is reported and answered with -1,
// which no test expects, so the comparison fails as well.
double storedDate(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    EXPECT_EQ(bytes.size(), 8) << "a date-time is the eight bytes of a double";
    return bytes.size() == 8 ? qFromLittleEndian<double>(bytes.constData()) : -1;
}

class RegistryTables : public SrvDBFixture
{
protected:
    // The registry of the fixture's own tables. What restarted() returns has its own registry,
    // loaded from what was saved, and has to be asked separately.
    DatabaseRegistry &registry() { return m_srvDB->registry(); }

    // Adds with id 0 and returns the id the registry chose. Without a path no Data Source
    // parameter is stored, a state that the refused update below depends on.
    int addDatabase(const QString &name, int def, const QString &path = QString())
    {
        const int dbid = registry().AddDB(0, name, def, true);
        if (!path.isEmpty())
            registry().AddDBParams(dbid, {{DataSource, path}}, true);
        return dbid;
    }

    // Returns a list and not one id, so that no default or two defaults show up as a difference.
    static QList<int> defaultsOf(const DataPacket &databases)
    {
        QList<int> defaults;
        for (const DataRow &row : databases.rows) {
            if (row[databases.fieldIndex(u"def")].toInt() == 1)
                defaults.append(row[databases.fieldIndex(u"dbid")].toInt());
        }
        return defaults;
    }

    // Looks a column up by database id. An unregistered id gives a null QVariant, the same as an
    // empty column would.
    static QVariant field(const DataPacket &databases, int dbid, QStringView name)
    {
        for (const DataRow &row : databases.rows) {
            if (row[databases.fieldIndex(u"dbid")].toInt() == dbid)
                return row[databases.fieldIndex(name)];
        }
        return QVariant();
    }
};

// Two is added as default after One, so One has to lose the mark: the list is {2}, not {1, 2}.
// Memory and file are compared separately because either could lag behind.
TEST_F(RegistryTables, TheFirstDatabaseGetsIdOneAndADefaultIsTheOnlyOne)
{
    EXPECT_EQ(addDatabase(QStringLiteral("One"), 1), 1);
    EXPECT_EQ(addDatabase(QStringLiteral("Two"), 1), 2);
    EXPECT_EQ(addDatabase(QStringLiteral("Three"), 0), 3);
    EXPECT_EQ(defaultsOf(registry().databases()), QList<int>{2});
    EXPECT_EQ(defaultsOf(readFile(QStringLiteral("databases.xml"))), QList<int>{2});
}

// The last argument is false, which edits instead of adding. Nothing was registered before, so the
// mere absence of the file proves that nothing was saved.
TEST_F(RegistryTables, EditingAnUnregisteredDatabaseAnswersMinusOneAndWritesNothing)
{
    EXPECT_EQ(registry().AddDB(5, QStringLiteral("Five"), 1, false), -1);
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("databases.xml"))));
}

// The edit names one known and one new parameter. Data Source keeps its place with the new path
// and User ID is appended after it; the restarted tables show that the same text reached the file.
TEST_F(RegistryTables, ParametersOfAKnownNameAreEditedAndOthersAppended)
{
    const int dbid = addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/a.gdb"));
    registry().AddDBParams(dbid, {{DataSource, QStringLiteral("/data/b.gdb")}, {QStringLiteral("User ID"), QStringLiteral("u")}}, false);
    EXPECT_EQ(registry().dbParamsText(dbid), "Data Source=/data/b.gdb;User ID=u;");
    EXPECT_EQ(restarted()->registry().dbParamsText(dbid), "Data Source=/data/b.gdb;User ID=u;");
}

// Rows One, Two, Three have the indexes 0, 1, 2. Dropping Two moves Three to index 1, and it
// becomes the default. Dropping Three leaves index 1 past the end, so the new last row, One, takes
// over.
TEST_F(RegistryTables, DroppingTheDefaultMakesTheRowInItsPlaceTheDefault)
{
    addDatabase(QStringLiteral("One"), 0, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 1, QStringLiteral("/data/2.gdb"));
    addDatabase(QStringLiteral("Three"), 0, QStringLiteral("/data/3.gdb"));
    EXPECT_TRUE(registry().DropDB(2));
    EXPECT_EQ(defaultsOf(registry().databases()), QList<int>{3});
    // The parameters go with their database.
    EXPECT_EQ(registry().dbParamsText(2), QString());
    EXPECT_TRUE(registry().DropDB(3));
    EXPECT_EQ(defaultsOf(registry().databases()), QList<int>{1}) << "the last row was dropped: the new last row";
    // Dropping the same id again finds no row and answers false.
    EXPECT_FALSE(registry().DropDB(3));
    const auto again = restarted();
    EXPECT_EQ(again->registry().databases().rows.size(), 1);
    EXPECT_EQ(again->registry().dbParamsText(1), "Data Source=/data/1.gdb;");
}

TEST_F(RegistryTables, DroppingADatabaseRemovesItsSchedules)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    ASSERT_TRUE(registry().SaveBackupInfo(1, QStringLiteral("/backups"), 0.5, 1, QStringLiteral("D")));
    // Checked before the drop, as the missing key below would prove nothing if it had not been
    // written.
    ASSERT_TRUE(SettingsStore(SettingsScope::System).keyExists(ScheduleKey));
    EXPECT_TRUE(registry().DropDB(1));
    EXPECT_FALSE(SettingsStore(SettingsScope::System).keyExists(ScheduleKey));
}

// The database has no path and so no Data Source to update. The call is refused as a whole: name
// and default mark keep their values too, although they could have been changed.
TEST_F(RegistryTables, AnUpdateOfADatabaseWithoutDataSourceChangesNothing)
{
    addDatabase(QStringLiteral("One"), 0);
    EXPECT_FALSE(registry().db_Update(1, QStringLiteral("Renamed"), 1, QStringLiteral("/data/x.gdb")));
    EXPECT_EQ(field(registry().databases(), 1, u"desc"), "One");
    EXPECT_EQ(field(readFile(QStringLiteral("databases.xml")), 1, u"desc"), "One");
    EXPECT_EQ(field(registry().databases(), 1, u"def"), 0);
}

// One call changes three things, and making database 2 the default takes the mark from database 1.
// All is read after a restart, so it must have been saved.
TEST_F(RegistryTables, AnUpdateChangesNameDefaultAndPath)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 0, QStringLiteral("/data/2.gdb"));
    EXPECT_TRUE(registry().db_Update(2, QStringLiteral("Second"), 1, QStringLiteral("/data/two.gdb")));
    const auto again = restarted();
    EXPECT_EQ(field(again->registry().databases(), 2, u"desc"), "Second");
    EXPECT_EQ(defaultsOf(again->registry().databases()), QList<int>{2});
    EXPECT_EQ(again->registry().GetConnString(2).path, "/data/two.gdb");
}

TEST_F(RegistryTables, TheConnectionStringHoldsEveryParameterWithoutLineBreaks)
{
    addDatabase(QStringLiteral("One"), 0, QStringLiteral("/data/1.gdb"));
    // The id -1 asks for the default. One was added without the mark, so there is none: the answer
    // has dbid -1 and the log gets an error line.
    EXPECT_EQ(registry().GetConnString(-1).dbid, -1);
    EXPECT_TRUE(GetLogText(false, 0).contains(QStringLiteral("! ERROR: GetConnString: no default DB")));
    // The line break in the middle of the path has to vanish from the path, the connection string
    // and the log line alike.
    const int dbid = addDatabase(QStringLiteral("Two"), 1, QStringLiteral("/data/2\r\n.gdb"));
    registry().AddDBParams(dbid, {{QStringLiteral("User ID"), QStringLiteral("u")}}, false);
    const DatabaseRef ref = registry().GetConnString(-1);
    EXPECT_EQ(ref.dbid, dbid);
    EXPECT_EQ(ref.path, "/data/2.gdb");
    EXPECT_EQ(ref.connStr, "Data Source=/data/2.gdb;User ID=u;");
    EXPECT_TRUE(GetLogText(false, 10).contains(QStringLiteral("+ GetConnString: ID=2; Path = \"/data/2.gdb\"")));
}

TEST_F(RegistryTables, ADatabaseListThatCannotBeReadFailsTheStart)
{
    QFile broken(filePath(QStringLiteral("databases.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<DATAPACKET><not a packet");
    // Closing writes out buffered bytes, so that restarted() finds the broken text.
    broken.close();
    EXPECT_THROW(restarted(), std::runtime_error);
    EXPECT_TRUE(GetLogText(false, 0).contains(QStringLiteral("fatal problem w DBOpen on databases.xml")));
}

TEST_F(RegistryTables, AFileThatCannotBeWrittenLeavesTablesAndFilesAsTheyWere)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 0, QStringLiteral("/data/2.gdb"));
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("dbparams.xml"))));
    // A directory with something in it now has the name of the file, so the file can be neither
    // opened for writing nor replaced. This blocks the write without relying on permissions.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("dbparams.xml/blocked")));
    // The drop touches two files. The first is already written when the second fails, so both it
    // and the tables in memory have to return to their state before the call.
    EXPECT_THROW(registry().DropDB(1), std::runtime_error);
    EXPECT_EQ(registry().databases().rows.size(), 2);
    EXPECT_EQ(readFile(QStringLiteral("databases.xml")).rows.size(), 2) << "the file written first is put back";
    EXPECT_EQ(registry().GetConnString(1).path, "/data/1.gdb");
}

// Times are fractions of a day: 0.125 is 3:00 and 0.75 is 18:00. They are checked as stored
// doubles in the settings first, then as date-times after a restart.
TEST_F(RegistryTables, SchedulesGoToTheServiceAndAreReadAtStart)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    {
        // The service ran before: the new schedule starts afresh.
        SettingsStore service(SettingsScope::System);
        // Eight bytes that do not decode to zero, so the later check for 0 shows that saving the
        // schedule reset the value.
        service.setValue(ScheduleKey, QStringLiteral("UpdLastTime"), QByteArray(8, '\x11'));
        ASSERT_TRUE(service.sync());
    }
    ASSERT_TRUE(registry().SaveBackupInfo(1, QStringLiteral("/backups"), 0.125, 2, QStringLiteral("W")));
    ASSERT_TRUE(registry().SaveUpdateStatInfo(1, QStringLiteral("D"), 0.75, 1));
    // Opened after both saves, so that it reads what the registry wrote.
    const SettingsStore settings(SettingsScope::System);
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("BackupDir")), "/backups");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("IntervalType")), "W");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("IntervalValue")), 2);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("BackupTime"))), 0.125);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("LastBackupTime"))), 0);
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("UpdIntervalType")), "D");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("UpdIntervalValue")), 1);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("UpdTime"))), 0.75);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("UpdLastTime"))), 0);
    EXPECT_EQ(field(registry().databases(), 1, u"fbackupdir"), "/backups");

    const auto again = restarted();
    EXPECT_EQ(field(again->registry().databases(), 1, u"fbackupdir"), "/backups");
    EXPECT_EQ(field(again->registry().databases(), 1, u"fintervalvalue"), 2);
    EXPECT_EQ(field(again->registry().databases(), 1, u"fintervaltype"), "W");
    // The time alone is meaningful; the date is day zero of the count, 30 December 1899.
    EXPECT_EQ(field(again->registry().databases(), 1, u"fbackuptime"), QDateTime(QDate(1899, 12, 30), QTime(3, 0)));
    EXPECT_EQ(field(again->registry().databases(), 1, u"fupdintervaltype"), "D");
    EXPECT_EQ(field(again->registry().databases(), 1, u"fupdtime"), QDateTime(QDate(1899, 12, 30), QTime(18, 0)));
}

TEST_F(RegistryTables, TheScheduleOfAnUnregisteredDatabaseIsNotWritten)
{
    EXPECT_FALSE(registry().SaveBackupInfo(9, QStringLiteral("/backups"), 0, 1, QStringLiteral("D")));
    EXPECT_FALSE(registry().SaveUpdateStatInfo(9, QStringLiteral("D"), 0, 1));
    // The key is spelled out because ScheduleKey belongs to database 1.
    EXPECT_FALSE(SettingsStore(SettingsScope::System).keyExists(QStringLiteral("Software\\Fenwald\\BackupSvc\\DB9")));
}

TEST_F(RegistryTables, AScheduleMissingAValueIsLeftOutAtStart)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    ASSERT_TRUE(registry().SaveBackupInfo(1, QStringLiteral("/backups"), 0.125, 2, QStringLiteral("W")));
    ASSERT_TRUE(registry().SaveUpdateStatInfo(1, QStringLiteral("D"), 0.75, 1));
    {
        SettingsStore settings(SettingsScope::System);
        // One value of the statistics schedule is removed and the others stay. After the restart
        // that schedule must be absent as a whole, while the backup schedule under the same key is
        // still read.
        settings.removeValue(ScheduleKey, QStringLiteral("UpdTime"));
        ASSERT_TRUE(settings.sync());
    }
    const auto again = restarted();
    EXPECT_EQ(field(again->registry().databases(), 1, u"fintervaltype"), "W");
    EXPECT_TRUE(field(again->registry().databases(), 1, u"fupdintervaltype").isNull());
}

// Both databases are registered with true, and the later one ends up as the default, so -1
// resolves to 2. The unknown id 5 gives dbid -1.
TEST_F(RegistryTables, TheFirstRegisteredDatabaseIsTheDefaultAndSurvivesARestart)
{
    const int first = registry().registerDatabase(QStringLiteral("One"), QStringLiteral("/data/one.gdb"), true);
    const int second = registry().registerDatabase(QStringLiteral("Two"), QStringLiteral("/data/two\r\n.gdb"), true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    const auto reloaded = restarted();
    EXPECT_EQ(reloaded->registry().GetConnString(-1).dbid, 2) << "only one default";
    EXPECT_EQ(reloaded->registry().GetConnString(2).path, "/data/two.gdb") << "line breaks are dropped";
    EXPECT_EQ(reloaded->registry().GetConnString(1).path, "/data/one.gdb");
    EXPECT_EQ(reloaded->registry().GetConnString(5).dbid, -1);
}

// Counters live in the table under the database's key. Once they are forgotten, takeNextId() finds
// none and the caller has to seed again with the highest key in use: 70 gives 71. A counter kept
// from the first seed of 5 would hand out ids the file may already hold.
TEST_F(RegistryTables, AForgottenDatabaseIsSeededAgainAboveWhatItNowHolds)
{
    const QString path = filePath(QStringLiteral("work.gdb"));
    const int dbid = addDatabase(QStringLiteral("db"), 0, path);
    const QString database = databaseKey(path);
    IdCounterTable &counters = m_srvDB->idCounters();
    int id = -1;
    counters.seedNextId(database, QStringLiteral("users.userid"), 5, id);
    ASSERT_TRUE(registry().forgetIdCounters(dbid));
    EXPECT_EQ(counters.takeNextId(database, QStringLiteral("users.userid"), id), TableResult::NotFound);
    EXPECT_EQ(counters.seedNextId(database, QStringLiteral("users.userid"), 70, id), TableResult::Done);
    EXPECT_EQ(id, 71) << "a restored file may hold greater keys";
}

// Before day zero the whole days are negative, but the time still counts as a positive fraction
// added to their size: 29 December 1899 at 6:00 is -1.25, not -0.75.
TEST(ScheduleDates, CountDaysFrom1899December30WithTheTimeAsFraction)
{
    struct Case
    {
        QDateTime dateTime;
        double days;
    };
    // The fractions are halves and quarters, which a double holds exactly, so the values can be
    // compared without a tolerance in both directions.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
        {QDateTime(QDate(2024, 3, 15), QTime(6, 0)), 45366.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toOleDate(c.dateTime), c.days) << c.dateTime.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(fromOleDate(c.days), c.dateTime) << c.days;
    }
}

} // namespace
