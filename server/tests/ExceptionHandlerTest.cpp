// What the server does with an exception no code of a call expected.

#include "server/ExceptionHandler.h"

#include "platform/settings/SettingsStore.h"
#include "server/SrvLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps the log and the user settings in a temporary directory, so a test neither reads nor
// changes those of the account it runs under.
class UnexpectedException : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before the handler counts; with a new directory per test the count starts
        // from nothing.
        qputenv("VT_USER_SETTINGS", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
        SetSrvLogFile(logPath());
    }
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    QString logPath() const { return m_dir.filePath(QStringLiteral("vt-server.log")); }
    // A log that cannot be opened reads as empty, so the checks for its text fail.
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A value not yet written converts to 0.
    static int counted()
    {
        return SettingsStore(SettingsScope::User)
            .value(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("Exceptions"))
            .toInt();
    }

    QTemporaryDir m_dir;
};

// The line feed in the message must appear in the log as a backslash and an n. Two exceptions give
// two dumps; if the second repeated the first, the start line would be found more than twice.
TEST_F(UnexpectedException, IsLoggedWithTheTraceDumpAndCounted)
{
    ApplicationEvents1Exception(QStringLiteral("TvtSrv"), QStringLiteral("Rollback: lost\nthe attachment"));
    EXPECT_EQ(counted(), 1);
    ApplicationEvents1Exception(QStringLiteral("TvtSrv"), QStringLiteral("again"));
    EXPECT_EQ(counted(), 2);
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("! Exception in TvtSrv: Rollback: lost\\nthe attachment")))
        << "what a client sent cannot break the line: " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Debug dump ends here"))) << "the trace dump follows";
    EXPECT_EQ(text.count(QStringLiteral("Debug dump starts here")), 2) << "a dump does not hold the dump before it";
}

TEST_F(UnexpectedException, AnAccessViolationNamesTheRoutineOfItsAddress)
{
    // A real address inside this program, written in hex as such a message has it, so that it can
    // be resolved. The expected text includes the program's name and depends on it.
    const QString address = QString::number(quintptr(&ApplicationEvents1Exception), 16);
    ApplicationEvents1Exception(QStringLiteral("TvtSrv"),
                                QStringLiteral("Access violation at address %1 in module x").arg(address));
    EXPECT_TRUE(log().contains(QStringLiteral("in module x (apparently in \"server_log_tests+0x"))) << log().toStdString();
}

} // namespace
