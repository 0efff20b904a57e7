// The database registry and the maintenance schedules of the server-wide
// table object: what lands in the files, in the settings and in memory.

#include "SrvDBFixture.h"

#include "platform/settings/SettingsStore.h"

#include <QtEndian>

namespace {

const QString DataSource = QStringLiteral("Data Source");
// Each database has one key, ending in its id. It holds both schedules: the values of the
// statistics update start with Upd, the rest belong to the backup.
const QString ScheduleKey = QStringLiteral("Software\\Fenwald\\BackupSvc\\DB1");

// Reads a date-time as the settings keep it, a little-endian double. For another size it gives -1,
// which none of the expected values equals, and doesn't read past the end of the bytes.
double storedDate(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    EXPECT_EQ(bytes.size(), 8) << "a date-time is the eight bytes of a double";
    return bytes.size() == 8 ? qFromLittleEndian<double>(bytes.constData()) : -1;
}

class RegistryTables : public SrvDBFixture
{
protected:
    // Registers a new database and gives back the id the table chose. Without a path no Data
    // Source is stored, a state that the test of the refused update needs.
    int addDatabase(const QString &name, int def, const QString &path = QString())
    {
        const int dbid = m_srvDB->AddDB(0, name, def, true);
        if (!path.isEmpty())
            m_srvDB->AddDBParams(dbid, {{DataSource, path}}, true);
        return dbid;
    }

    // Collects every row marked as default, so a list of one id shows both which database it is
    // and that there is no second.
    static QList<int> defaultsOf(const DataPacket &databases)
    {
        QList<int> defaults;
        for (const DataRow &row : databases.rows) {
            if (row[databases.fieldIndex(u"def")].toInt() == 1)
                defaults.append(row[databases.fieldIndex(u"dbid")].toInt());
        }
        return defaults;
    }

    // An unknown id gives an invalid value, which isNull() can't tell from an empty field; check
    // another field of the row first where that matters.
    static QVariant field(const DataPacket &databases, int dbid, QStringView name)
    {
        for (const DataRow &row : databases.rows) {
            if (row[databases.fieldIndex(u"dbid")].toInt() == dbid)
                return row[databases.fieldIndex(name)];
        }
        return QVariant();
    }
};

TEST_F(RegistryTables, TheFirstDatabaseGetsIdOneAndADefaultIsTheOnlyOne)
{
    EXPECT_EQ(addDatabase(QStringLiteral("One"), 1), 1);
    EXPECT_EQ(addDatabase(QStringLiteral("Two"), 1), 2);
    EXPECT_EQ(addDatabase(QStringLiteral("Three"), 0), 3);
    // The second database took the mark from the first, and the third, added with 0, left it where
    // it was.
    EXPECT_EQ(defaultsOf(m_srvDB->databases()), QList<int>{2});
    EXPECT_EQ(defaultsOf(readFile(QStringLiteral("databases.xml"))), QList<int>{2});
}

TEST_F(RegistryTables, EditingAnUnregisteredDatabaseAnswersMinusOneAndWritesNothing)
{
    EXPECT_EQ(m_srvDB->AddDB(5, QStringLiteral("Five"), 1, false), -1);
    // Nothing was registered before in this test, so a file here could only come from the refused
    // edit.
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("databases.xml"))));
}

TEST_F(RegistryTables, ParametersOfAKnownNameAreEditedAndOthersAppended)
{
    const int dbid = addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/a.gdb"));
    // Data Source is there already and gets the new value in its place; User ID is new and goes
    // after it.
    m_srvDB->AddDBParams(dbid, {{DataSource, QStringLiteral("/data/b.gdb")}, {QStringLiteral("User ID"), QStringLiteral("u")}}, false);
    EXPECT_EQ(m_srvDB->dbParamsText(dbid), "Data Source=/data/b.gdb;User ID=u;");
    EXPECT_EQ(restarted()->dbParamsText(dbid), "Data Source=/data/b.gdb;User ID=u;");
}

TEST_F(RegistryTables, DroppingTheDefaultMakesTheRowInItsPlaceTheDefault)
{
    addDatabase(QStringLiteral("One"), 0, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 1, QStringLiteral("/data/2.gdb"));
    addDatabase(QStringLiteral("Three"), 0, QStringLiteral("/data/3.gdb"));
    // Of the rows 1, 2, 3 the middle one goes, and 3 moves up into its place and becomes the
    // default. When 3 is dropped in turn, no row is left in that place, so the mark goes to the
    // last row there is, id 1.
    EXPECT_TRUE(m_srvDB->DropDB(2));
    EXPECT_EQ(defaultsOf(m_srvDB->databases()), QList<int>{3});
    EXPECT_EQ(m_srvDB->dbParamsText(2), QString());
    EXPECT_TRUE(m_srvDB->DropDB(3));
    EXPECT_EQ(defaultsOf(m_srvDB->databases()), QList<int>{1}) << "the last row was dropped: the new last row";
    EXPECT_FALSE(m_srvDB->DropDB(3));
    const auto again = restarted();
    EXPECT_EQ(again->databases().rows.size(), 1);
    EXPECT_EQ(again->dbParamsText(1), "Data Source=/data/1.gdb;");
}

TEST_F(RegistryTables, DroppingADatabaseRemovesItsSchedules)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    ASSERT_TRUE(m_srvDB->SaveBackupInfo(1, QStringLiteral("/backups"), 0.5, 1, QStringLiteral("D")));
    // Makes sure the key was there, or its absence after the drop would prove nothing.
    ASSERT_TRUE(SettingsStore(SettingsScope::System).keyExists(ScheduleKey));
    EXPECT_TRUE(m_srvDB->DropDB(1));
    EXPECT_FALSE(SettingsStore(SettingsScope::System).keyExists(ScheduleKey));
}

TEST_F(RegistryTables, AnUpdateOfADatabaseWithoutDataSourceChangesNothing)
{
    addDatabase(QStringLiteral("One"), 0);
    // The new name, default and path are refused together: the row keeps "One" and 0, in memory
    // and in the file.
    EXPECT_FALSE(m_srvDB->db_Update(1, QStringLiteral("Renamed"), 1, QStringLiteral("/data/x.gdb")));
    EXPECT_EQ(field(m_srvDB->databases(), 1, u"desc"), "One");
    EXPECT_EQ(field(readFile(QStringLiteral("databases.xml")), 1, u"desc"), "One");
    EXPECT_EQ(field(m_srvDB->databases(), 1, u"def"), 0);
}

TEST_F(RegistryTables, AnUpdateChangesNameDefaultAndPath)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 0, QStringLiteral("/data/2.gdb"));
    EXPECT_TRUE(m_srvDB->db_Update(2, QStringLiteral("Second"), 1, QStringLiteral("/data/two.gdb")));
    // The values are asked of the restarted object, so they must have come from disk and not from
    // the memory of the first.
    const auto again = restarted();
    EXPECT_EQ(field(again->databases(), 2, u"desc"), "Second");
    EXPECT_EQ(defaultsOf(again->databases()), QList<int>{2});
    EXPECT_EQ(again->GetConnString(2).path, "/data/two.gdb");
}

TEST_F(RegistryTables, AFileThatCannotBeWrittenLeavesTablesAndFilesAsTheyWere)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    addDatabase(QStringLiteral("Two"), 0, QStringLiteral("/data/2.gdb"));
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("dbparams.xml"))));
    // A directory that isn't empty now stands where the file belongs, so neither writing nor
    // renaming a file onto that name can succeed. DropDB has written databases.xml by then and has
    // to undo that, and its rows in memory must stay as well.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("dbparams.xml/blocked")));
    EXPECT_THROW(m_srvDB->DropDB(1), std::runtime_error);
    EXPECT_EQ(m_srvDB->databases().rows.size(), 2);
    EXPECT_EQ(readFile(QStringLiteral("databases.xml")).rows.size(), 2) << "the file written first is put back";
    EXPECT_EQ(m_srvDB->GetConnString(1).path, "/data/1.gdb");
}

TEST_F(RegistryTables, SchedulesGoToTheServiceAndAreReadAtStart)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    {
        // The service ran before: the new schedule starts afresh.
        SettingsStore service(SettingsScope::System);
        // Eight bytes have the size of a real date, but don't read as zero, so the zero expected
        // below can only come from saving the new schedule.
        service.setValue(ScheduleKey, QStringLiteral("UpdLastTime"), QByteArray(8, '\x11'));
        // The value has to be stored before the server saves its schedule through another settings
        // object.
        ASSERT_TRUE(service.sync());
    }
    ASSERT_TRUE(m_srvDB->SaveBackupInfo(1, QStringLiteral("/backups"), 0.125, 2, QStringLiteral("W")));
    ASSERT_TRUE(m_srvDB->SaveUpdateStatInfo(1, QStringLiteral("D"), 0.75, 1));
    const SettingsStore settings(SettingsScope::System);
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("BackupDir")), "/backups");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("IntervalType")), "W");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("IntervalValue")), 2);
    // Comparing doubles exactly works here because 0.125 and 0.75 are sums of powers of two.
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("BackupTime"))), 0.125);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("LastBackupTime"))), 0);
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("UpdIntervalType")), "D");
    EXPECT_EQ(settings.value(ScheduleKey, QStringLiteral("UpdIntervalValue")), 1);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("UpdTime"))), 0.75);
    EXPECT_EQ(storedDate(settings.value(ScheduleKey, QStringLiteral("UpdLastTime"))), 0);
    EXPECT_EQ(field(m_srvDB->databases(), 1, u"fbackupdir"), "/backups");

    const auto again = restarted();
    EXPECT_EQ(field(again->databases(), 1, u"fbackupdir"), "/backups");
    EXPECT_EQ(field(again->databases(), 1, u"fintervalvalue"), 2);
    EXPECT_EQ(field(again->databases(), 1, u"fintervaltype"), "W");
    // The time of day is kept as a fraction of a day: 0.125 of 24 hours is 3:00 and 0.75 is 18:00.
    // With no whole days it falls on day zero, 30 December 1899.
    EXPECT_EQ(field(again->databases(), 1, u"fbackuptime"), QDateTime(QDate(1899, 12, 30), QTime(3, 0)));
    EXPECT_EQ(field(again->databases(), 1, u"fupdintervaltype"), "D");
    EXPECT_EQ(field(again->databases(), 1, u"fupdtime"), QDateTime(QDate(1899, 12, 30), QTime(18, 0)));
}

TEST_F(RegistryTables, TheScheduleOfAnUnregisteredDatabaseIsNotWritten)
{
    EXPECT_FALSE(m_srvDB->SaveBackupInfo(9, QStringLiteral("/backups"), 0, 1, QStringLiteral("D")));
    EXPECT_FALSE(m_srvDB->SaveUpdateStatInfo(9, QStringLiteral("D"), 0, 1));
    // A refused save must not leave even an empty key for the service to find.
    EXPECT_FALSE(SettingsStore(SettingsScope::System).keyExists(QStringLiteral("Software\\Fenwald\\BackupSvc\\DB9")));
}

TEST_F(RegistryTables, AScheduleMissingAValueIsLeftOutAtStart)
{
    addDatabase(QStringLiteral("One"), 1, QStringLiteral("/data/1.gdb"));
    ASSERT_TRUE(m_srvDB->SaveBackupInfo(1, QStringLiteral("/backups"), 0.125, 2, QStringLiteral("W")));
    ASSERT_TRUE(m_srvDB->SaveUpdateStatInfo(1, QStringLiteral("D"), 0.75, 1));
    {
        SettingsStore settings(SettingsScope::System);
        // One value of the update schedule goes, while its interval type and the others stay in
        // the key.
        settings.removeValue(ScheduleKey, QStringLiteral("UpdTime"));
        ASSERT_TRUE(settings.sync());
    }
    const auto again = restarted();
    // The backup schedule in the same key is still read, which also shows that the row exists; the
    // null below therefore means that the update schedule was left out as a whole.
    EXPECT_EQ(field(again->databases(), 1, u"fintervaltype"), "W");
    EXPECT_TRUE(field(again->databases(), 1, u"fupdintervaltype").isNull());
}

TEST(ScheduleDates, CountDaysFrom1899December30WithTheTimeAsFraction)
{
    struct Case
    {
        QDateTime dateTime;
        double days;
    };
    // Before day zero the whole part counts backwards, but the fraction still counts forward from
    // midnight. 29 December is day -1, and 6:00 is a quarter of a day, so the number is -1.25 and
    // not -0.75.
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
