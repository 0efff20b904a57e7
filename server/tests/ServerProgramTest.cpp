// The server program itself, started headless on a temporary server folder
// with settings files of its own: its start-up, its command line and the
// country and language it settles on.

#include "common/RegistryValues.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/TestServer.h"
#include "VtVersion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Starts the real server as a separate process and judges it by exit code, output, log and the
// settings it leaves behind. store() and writeIni() prepare the settings, run() starts the program
// and waits for its end, and stored() reads the settings back. Many tests pass -regsvr, which goes
// through the start-up steps and then ends with code 0 instead of serving. Tests that need a
// serving instance use start() and stop() of the TestServer.
const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");
const QString Banner = QString(31, u'*') + QStringLiteral(" Starting ") + QString(38, u'*');

struct ProgramRun
{
    // Stays at -1 for a run that did not end normally, so it cannot be confused with the exit
    // codes 0, 1 and 2 expected here.
    int exitCode = -1;
    QString standardOutput;
    QString errorOutput;
    QString log;
};

// Each test gets a TestServer of its own, with its own home folder and settings files, so nothing
// stored by one test reaches the next.
class ServerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // store() and stored() run in the test process, which therefore has to be pointed at the
        // same settings files as the server. This must happen before the first SettingsStore is
        // made.
        qputenv("VT_SYSTEM_SETTINGS", m_server.systemSettingsPath().toLocal8Bit());
        qputenv("VT_USER_SETTINGS", m_server.userSettingsPath().toLocal8Bit());
    }

    void TearDown() override
    {
        // The variables belong to the whole test process and would otherwise still name this
        // server's files in later tests.
        qunsetenv("VT_SYSTEM_SETTINGS");
        qunsetenv("VT_USER_SETTINGS");
    }

    // Suits only starts that end by themselves; a server that goes on to serve would run into the
    // time limit.
    ProgramRun run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VT_SYSTEM_SETTINGS"), m_server.systemSettingsPath());
        environment.insert(QStringLiteral("VT_USER_SETTINGS"), m_server.userSettingsPath());
        process.setProcessEnvironment(environment);
        process.start(TestServer::serverProgram(),
                      QStringList{QStringLiteral("--home"), m_server.home(), QStringLiteral("--headless")} + arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            // The second wait lets the killed process finish before its status and output are
            // read. The failure is recorded without leaving the function, so the caller still gets
            // the log along with exit code -1.
            process.waitForFinished();
            ADD_FAILURE() << "the server did not end";
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError()), m_server.log()};
    }

    static void store(SettingsScope scope, const QString &key, const QString &name, const QVariant &value)
    {
        SettingsStore settings(scope);
        settings.setValue(key, name, value);
        // The server reads the values in another process, so they must have reached the file
        // before it starts.
        ASSERT_TRUE(settings.sync());
    }

    static QVariant stored(SettingsScope scope, const QString &key, const QString &name)
    {
        // A new store for each read picks up what the server has written in the meantime. A value
        // that is not there comes back as an invalid QVariant, which the tests compare with
        // QVariant().
        return SettingsStore(scope).value(key, name);
    }

    // Replaces the whole file. It is closed when the function returns, so the text is complete
    // before the server starts.
    void writeIni(const QByteArray &text)
    {
        QFile ini(QDir(m_server.home()).filePath(QStringLiteral("vt_server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

    TestServer m_server;
};

struct SwitchCase
{
    QStringList arguments;
    int exitCode;
    QString message;  // on stderr; empty: none
    // Without a value, DebugLevel must still be absent from the user's settings after the run.
    std::optional<int> storedLevel;
};

class SwitchThatEndsTheProgram : public ServerProgram, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SwitchThatEndsTheProgram, EndsWithItsMessageAndExitCode)
{
    const SwitchCase &c = GetParam();
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errorOutput.toStdString();
    if (c.message.isEmpty())
        EXPECT_TRUE(result.errorOutput.isEmpty()) << result.errorOutput.toStdString();
    else
        EXPECT_TRUE(result.errorOutput.contains(c.message)) << result.errorOutput.toStdString();
    // Checked for every case, so a switch that should not touch the level is caught if it stores
    // one.
    EXPECT_EQ(stored(SettingsScope::User, ServerKey, QStringLiteral("DebugLevel")),
              c.storedLevel ? QVariant(*c.storedLevel) : QVariant());
    // The start-up steps ran, but the server never served.
    EXPECT_TRUE(result.log.contains(QStringLiteral("+ dmData")));
    // The blank before Started belongs to the line logged at the end of a normal start, which
    // these runs must not reach.
    EXPECT_FALSE(result.log.contains(QStringLiteral(" Started")));
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("listening")));
}

// The level may be joined to -d or follow it, and -D works as well. An unknown switch ends with
// code 2. -dx, -reg and -embedding are passed over without a message until -regsvr ends the run.
// The first switch that ends the program wins: after -regsvr, -d5 is not carried out and no level
// is stored.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchThatEndsTheProgram,
    ::testing::Values(
        SwitchCase{{QStringLiteral("-d5")}, 0, QStringLiteral("Debug level set to 5. Exitting succefully"), 5},
        SwitchCase{{QStringLiteral("-d"), QStringLiteral("5")}, 0, QStringLiteral("Debug level set to 5. Exitting succefully"), 5},
        SwitchCase{{QStringLiteral("-D12")}, 0, QStringLiteral("Debug level set to 12. Exitting succefully"), 12},
        SwitchCase{{QStringLiteral("-x")}, 2, QStringLiteral("Invalid command line switch: -x"), std::nullopt},
        SwitchCase{{QStringLiteral("-regsvr")}, 0, QString(), std::nullopt},
        SwitchCase{{QStringLiteral("-dx"), QStringLiteral("-reg"), QStringLiteral("-embedding"), QStringLiteral("-regsvr")},
                   0, QString(), std::nullopt},
        SwitchCase{{QStringLiteral("-regsvr"), QStringLiteral("-d5")}, 0, QString(), std::nullopt}));

struct CountryCase
{
    const char *name;
    std::optional<int> systemCountry;
    std::optional<int> userCountry;
    QString systemLang;
    QString userLang;
    // The number expected in the log, which is 0 when no usable country was found.
    int countryUsed;
    bool countryUnset;
    // An invalid QVariant means that the start must not have written a country for the computer.
    QVariant systemCountryAfter;
    QString systemLangAfter;
    QString userLangAfter;
};

class CountryAndLanguage : public ServerProgram, public ::testing::WithParamInterface<CountryCase>
{
};

TEST_P(CountryAndLanguage, AreSettledAtStartUp)
{
    const CountryCase &c = GetParam();
    // Values left out are not written at all, so the server meets a setting that is missing and
    // not one that is empty.
    if (c.systemCountry)
        store(SettingsScope::System, DornaKey, QStringLiteral("CountryID"), *c.systemCountry);
    if (c.userCountry)
        store(SettingsScope::User, DornaKey, QStringLiteral("CountryID"), *c.userCountry);
    if (!c.systemLang.isEmpty())
        store(SettingsScope::System, DornaKey, QStringLiteral("Lang"), c.systemLang);
    if (!c.userLang.isEmpty())
        store(SettingsScope::User, DornaKey, QStringLiteral("Lang"), c.userLang);

    // The settling is part of the start-up steps, so the short run with -regsvr is enough to see
    // its results.
    const ProgramRun result = run({QStringLiteral("-regsvr")});

    ASSERT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    EXPECT_TRUE(result.log.contains(QStringLiteral("+ CountryID: %1").arg(c.countryUsed))) << result.log.toStdString();
    // Compared as a flag, so the warning must also be missing whenever a country is set.
    EXPECT_EQ(result.log.contains(QStringLiteral("! CountryID is not set")), c.countryUnset);
    EXPECT_EQ(stored(SettingsScope::System, DornaKey, QStringLiteral("CountryID")), c.systemCountryAfter);
    EXPECT_EQ(stored(SettingsScope::System, DornaKey, QStringLiteral("Lang")).toString(), c.systemLangAfter);
    EXPECT_EQ(stored(SettingsScope::User, DornaKey, QStringLiteral("Lang")).toString(), c.userLangAfter);
}

// The computer's country goes before the user's: 2 wins over 1, and the user's 12 is copied only
// because the computer has none. 243 counts as no country but stays stored, while a stored 0 is a
// valid choice and gives no warning. A missing language follows the country, RUS for 1 and 2 and
// ENG for 3 and 12. The names become part of the test names, so they must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Settings, CountryAndLanguage,
    ::testing::Values(
        CountryCase{"UsersCountryCopiedToTheComputer", std::nullopt, 12, {}, {}, 12, false, 12, "ENG", "ENG"},
        CountryCase{"ComputersCountryFirst", 2, 1, {}, {}, 2, false, 2, "RUS", "RUS"},
        CountryCase{"OutOfRangeCountryIsNoCountry", 243, std::nullopt, {}, {}, 0, true, 243, "ENG", "ENG"},
        CountryCase{"NoCountry", std::nullopt, std::nullopt, {}, {}, 0, true, QVariant(), "ENG", "ENG"},
        CountryCase{"CountrysLanguageForBoth", 3, std::nullopt, {}, {}, 3, false, 3, "ENG", "ENG"},
        CountryCase{"RussiasLanguageForBoth", 1, std::nullopt, {}, {}, 1, false, 1, "RUS", "RUS"},
        CountryCase{"UsersLanguageKeptAsItIs", 1, std::nullopt, "ESP", "ukr", 1, false, 1, "ESP", "ukr"},
        CountryCase{"ComputersLanguageCopiedToTheUser", 0, std::nullopt, "UKR", "DEU", 0, false, 0, "UKR", "UKR"}),
    [](const ::testing::TestParamInfo<CountryCase> &info) { return std::string(info.param.name); });

TEST_F(ServerProgram, NormalStartLogsTheBannerTheLevelAndTheStartedLine)
{
    m_server.start(7);
    // The server is stopped first so that the log is read after the run has ended.
    m_server.stop();
    const QString log = m_server.log();
    EXPECT_TRUE(log.contains(Banner));
    EXPECT_TRUE(log.contains(QStringLiteral("* Debug Level: 7")));
    // Only %1 is replaced; the .0 after it is plain text that follows the version.
    EXPECT_TRUE(log.contains(QStringLiteral("* Velto Server Version %1.0 [").arg(QStringLiteral(VT_VERSION))));
    EXPECT_TRUE(log.contains(QStringLiteral("] {United States}.  Started"))) << log.toStdString();
    // The order matters as well as the presence: the providers come first, then dmData, and the
    // Started line closes the start.
    EXPECT_LT(log.indexOf(QStringLiteral("+ providers init")), log.indexOf(QStringLiteral("+ dmData")));
    EXPECT_LT(log.indexOf(QStringLiteral("+ dmData")), log.indexOf(QStringLiteral("Started")));
}

TEST_F(ServerProgram, ExtFolderLiesUnderTheInstallationPath)
{
    const QDir installation(QDir(m_server.home()).filePath(QStringLiteral("app")));
    ASSERT_TRUE(installation.mkpath(QStringLiteral("server")));
    // The blanks around the path check that it is trimmed before use. Only app/server is made
    // beforehand, so the ext folder below it has to come from the server.
    store(SettingsScope::System, ServerKey, QStringLiteral("Path"), QStringLiteral("  ") + installation.path() + u' ');
    ASSERT_EQ(run({QStringLiteral("-regsvr")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(installation.filePath(QStringLiteral("server/ext"))).isDir());
    // With an installation path set, no second ext folder may appear in the server folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_server.home()).filePath(QStringLiteral("ext"))));
}

TEST_F(ServerProgram, ExtFolderInTheServerFolderWithoutAnInstallationPath)
{
    ASSERT_EQ(run({QStringLiteral("-regsvr")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(QDir(m_server.home()).filePath(QStringLiteral("ext"))).isDir());
}

TEST_F(ServerProgram, UnknownDbDriverIsLoggedAndTheDefaultUsed)
{
    // A wrong driver name is not fatal: the run logs it, falls back to firebird-2.0 and still ends
    // with 0.
    writeIni("[main]\nDBdriver=firebird-3.0\n");
    const ProgramRun result = run({QStringLiteral("-regsvr")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.log.contains(QStringLiteral("! ERROR: invalid .ini DBDriver: firebird-3.0; using default")));
    EXPECT_TRUE(result.log.contains(QStringLiteral("Using DB driver: firebird-2.0")));
}

TEST_F(ServerProgram, IniDebugLevelThatIsNoNumberEndsTheStartWithTheStepName)
{
    writeIni("[main]\nDebugLevel=high\n");
    // No switch is given, so nothing but the error can end this run. The message names the step,
    // ini: debuglevel, and the log shows that dmData was not reached.
    const ProgramRun result = run({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("Velto-Server initialization error:")));
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("ini: debuglevel: 'high' is not a valid integer value")))
        << result.errorOutput.toStdString();
    EXPECT_FALSE(result.log.contains(QStringLiteral("+ dmData")));
}

TEST_F(ServerProgram, MissingLanguageFilesEndTheStart)
{
    // The language files lie in the server's own home folder, so removing them affects this test
    // alone.
    ASSERT_TRUE(QDir(QDir(m_server.home()).filePath(QStringLiteral("LNG"))).removeRecursively());
    const ProgramRun result = run({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("Language Manager error: Unable to load language resource file! Exitting.")))
        << result.errorOutput.toStdString();
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("listening")));
}

TEST_F(ServerProgram, MissingBrandingBundleIsLoggedAndTheServerGoesOn)
{
    // Unlike the language files, the bundle is optional: the error goes to the log and the exit
    // code stays 0.
    ASSERT_TRUE(QFile::remove(QDir(m_server.home()).filePath(QStringLiteral("soapmgr32.rcc"))));
    const ProgramRun result = run({QStringLiteral("-regsvr")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.log.contains(QStringLiteral("! ERROR: cannot load the branding bundle ")));
}

TEST_F(ServerProgram, PortInUseNamesTheSettingAndTheOption)
{
    // The first server keeps its port while the second process, run on the same home folder, asks
    // for it through --port.
    m_server.start(0);
    const ProgramRun result = run({QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                   QString::number(m_server.port())});
    // Stopped before the checks, so the first server is down whatever they find. Both processes
    // share a log, which is why the checks look at the second one's error output.
    m_server.stop();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("cannot listen on port %1").arg(m_server.port())));
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("Port of vt_server.ini")));
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("--port")));
}

} // namespace
