// The run-time counters kept at the end of every run.

#include "shell/RunTimeCounters.h"

#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds UpdateRunTimeCounters with made-up runs and reads the counters back from the user settings
// under StatKey. The fixture first points VT_USER_SETTINGS at a file in a temporary folder, so
// every test starts with no counters and leaves the real settings alone.
const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");
const QDateTime Start(QDate(2024, 3, 1), QTime(9, 0));

class RunTimeCounters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", QDir(m_home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
    }
    // The folder goes away with the fixture, so the variable must not keep pointing into it.
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    // Every run begins at the same Start; only its length counts, so runs of 90 and 30 seconds add
    // up to 120.
    static void run(int seconds, const QString &version)
    {
        UpdateRunTimeCounters(Start, Start.addSecs(seconds), version);
    }
    static QVariant stored(const QString &name) { return SettingsStore(SettingsScope::User).value(StatKey, name); }

private:
    QTemporaryDir m_home;
};

TEST_F(RunTimeCounters, AddUpTheRunsOfOneVersion)
{
    run(90, QStringLiteral("3.0.0.1"));
    run(30, QStringLiteral("3.0.0.1"));
    EXPECT_EQ(stored(QStringLiteral("RunTime")).toLongLong(), 120);
    EXPECT_EQ(stored(QStringLiteral("RunTimeCurVer")).toLongLong(), 120);
    EXPECT_EQ(stored(QStringLiteral("LastVer")).toString(), u"3.0.0.1");
}

// The changed version restarts RunTimeCurVer at the second run's 30, while RunTime goes on to 90 +
// 30 = 120.
TEST_F(RunTimeCounters, ANewVersionStartsItsOwnTimeButNotTheTotal)
{
    run(90, QStringLiteral("3.0.0.1"));
    run(30, QStringLiteral("3.0.0.2"));
    EXPECT_EQ(stored(QStringLiteral("RunTime")).toLongLong(), 120);
    EXPECT_EQ(stored(QStringLiteral("RunTimeCurVer")).toLongLong(), 30);
    EXPECT_EQ(stored(QStringLiteral("LastVer")).toString(), u"3.0.0.2");
}

TEST_F(RunTimeCounters, ARunThatNeverReachedTheLoginCountsNothing)
{
    // A null start time means no login. The invalid values show that nothing is written, not even
    // a zero.
    UpdateRunTimeCounters(QDateTime(), Start, QStringLiteral("3.0.0.1"));
    EXPECT_FALSE(stored(QStringLiteral("RunTime")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("LastVer")).isValid());
}

} // namespace
