// InitServerRuntime step by step: what each step reads, and the step's name in
// the error text of a step that fails.

#include "server/SrvLog.h"
#include "server/SrvRuntime.h"
#include "VtVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a test a server folder of its own, holding the xml system files but no vt_server.ini. A
// test adds that file with writeIni when it needs one and then hands the folder to
// InitServerRuntime.
class RuntimeSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the test body runs, so a start reads the settings path inside the temporary
        // folder. TearDown removes the variable before m_dir is destroyed, so it never names a
        // deleted folder.
        qputenv("VT_SYSTEM_SETTINGS", path(QStringLiteral("system-settings.ini")).toLocal8Bit());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("xml")));
        const QDir staged(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("testdata/xml")));
        for (const QString &name : {QStringLiteral("provgroups.xml"), QStringLiteral("provtext.xml")})
            ASSERT_TRUE(QFile::copy(staged.filePath(name), path(QStringLiteral("xml/") + name)));
        // The debug level belongs to the process, not to the fixture. The test with DebugLevel=9
        // leaves it raised, and this reset keeps the next test independent of the order.
        SetSrvDebugLevel(0);
    }

    void TearDown() override { qunsetenv("VT_SYSTEM_SETTINGS"); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // The QFile closes when the function returns, which flushes the text to disk before
    // InitServerRuntime opens the file.
    void writeIni(const QByteArray &text)
    {
        QFile ini(path(QStringLiteral("vt_server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

    QTemporaryDir m_dir;
};

TEST_F(RuntimeSteps, AllStepsGiveTheSystemTablesAndTheQueue)
{
    // No ini was written, so the driver and the check interval expected below are the values used
    // without a settings file.
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.isEmpty()) << runtime.errorText.toStdString();
    EXPECT_EQ(runtime.serverVersion, QStringLiteral(VT_VERSION) + QStringLiteral(".0"));
    EXPECT_EQ(runtime.dbDriver, "firebird-2.0");
    ASSERT_TRUE(runtime.srvDB);
    EXPECT_FALSE(runtime.srvDB->providers().provTree().rows.isEmpty());
    ASSERT_TRUE(runtime.queue);
    EXPECT_EQ(runtime.queue->CheckInterval(), 2000);
    const QString log = GetLogText(false, 0);
    // The log can still hold lines of an earlier start in the same process. lastIndexOf takes the
    // newest ones, and comparing positions checks the order: driver, then ini, then success.
    EXPECT_LT(log.lastIndexOf(QStringLiteral("Using DB driver: firebird-2.0")),
              log.lastIndexOf(QStringLiteral(".ini read and understood")));
    EXPECT_LT(log.lastIndexOf(QStringLiteral(".ini read and understood")),
              log.lastIndexOf(QStringLiteral("Server Initialized Successfully")));
}

TEST_F(RuntimeSteps, IniDebugLevelAppliesToTheLogAtOnce)
{
    writeIni("[main]\nDebugLevel=9\n");
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.isEmpty());
    EXPECT_EQ(runtime.debugLevel, 9);
    // The level must reach the logger itself and not just the returned struct.
    EXPECT_EQ(SrvDebugLevel(), 9);
}

TEST_F(RuntimeSteps, KnownDriversAreKept)
{
    writeIni("[main]\nDBdriver=firebird-2.1\n");
    EXPECT_EQ(InitServerRuntime(m_dir.path()).dbDriver, "firebird-2.1");
}

TEST_F(RuntimeSteps, SysProvDirThatIsNoFolderFallsBackToXml)
{
    // A wrong folder is no failed step: errorText stays empty, the log gets the complaint, and
    // sysProvDir ends up as the xml folder beside the ini.
    writeIni("[main]\nSysProvDir=/no/such/folder\n");
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.isEmpty()) << runtime.errorText.toStdString();
    EXPECT_EQ(runtime.sysProvDir, path(QStringLiteral("xml")));
    EXPECT_TRUE(GetLogText(false, 0).contains(QStringLiteral("! ERROR: invalid .ini xml dir: /no/such/folder")));
}

TEST_F(RuntimeSteps, SysProvDirThatIsAFolderIsUsed)
{
    // After the rename there is no xml folder to fall back to, so an empty errorText means the
    // system files came from the folder named in the ini.
    ASSERT_TRUE(QDir(m_dir.path()).rename(QStringLiteral("xml"), QStringLiteral("system")));
    writeIni("[main]\nSysProvDir=" + path(QStringLiteral("system")).toUtf8() + "\n");
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.isEmpty()) << runtime.errorText.toStdString();
    EXPECT_EQ(runtime.sysProvDir, path(QStringLiteral("system")));
}

// One way to make a start fail. The ini text and the removed file cause the failure, and
// errorStart is compared as a prefix, so the rest of the message may differ.
struct FailedStep
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    QByteArray ini;
    // Relative to the server folder; empty when the ini alone causes the failure.
    QString removedFile;
    QString errorStart;
};

class RuntimeStepFailure : public RuntimeSteps, public ::testing::WithParamInterface<FailedStep>
{
};

TEST_P(RuntimeStepFailure, NamesTheStepAndKeepsWhatCameBefore)
{
    writeIni(GetParam().ini);
    if (!GetParam().removedFile.isEmpty()) {
        ASSERT_TRUE(QFile::remove(path(GetParam().removedFile)));
    }
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.startsWith(GetParam().errorStart)) << runtime.errorText.toStdString();
    // Both failures come after the folder is settled and before a table object or queue is handed
    // out, so the first is filled and the other two stay null.
    EXPECT_EQ(runtime.sysProvDir, path(QStringLiteral("xml")));
    EXPECT_FALSE(runtime.srvDB);
    EXPECT_FALSE(runtime.queue);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RuntimeStepFailure,
    ::testing::Values(FailedStep{"DebugLevelNoNumber", "[main]\nDebugLevel=high\n", QString(),
                                 QStringLiteral("ini: debuglevel: 'high' is not a valid integer value")},
                      FailedStep{"SystemFilesMissing", "[main]\n", QStringLiteral("xml/provgroups.xml"),
                                 QStringLiteral("srvDB: ")}),
    [](const ::testing::TestParamInfo<FailedStep> &info) { return std::string(info.param.name); });

// A settings file that cannot be read is no missing file.
TEST_F(RuntimeSteps, UnreadableSettingsFileFailsTheFirstStep)
{
    // A folder with the ini's name exists but cannot be opened for reading as a file. Unlike
    // permission bits, this also works when the tests run as root.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("vt_server.ini")));
    const ServerRuntime runtime = InitServerRuntime(m_dir.path());
    EXPECT_TRUE(runtime.errorText.startsWith(QStringLiteral("Opening ") + path(QStringLiteral("vt_server.ini")) + u':'))
        << runtime.errorText.toStdString();
    EXPECT_FALSE(runtime.srvDB);
}

} // namespace
