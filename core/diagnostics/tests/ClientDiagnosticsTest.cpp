// The diagnostic texts of error and usage reports, with and without a server.

#include "common/CountryRules.h"
#include "core/data/ProviderCalls.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientData.h"
#include "core/session/ClientShell.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/WebTestSettings.h"
#include "VtVersion.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");
const QString CrLf = QStringLiteral("\r\n");

class Diagnostics : public WebTestSettings
{
protected:
    void TearDown() override
    {
        SetCountryRules(nullptr);
        SetClientShell(nullptr);
        WebTestSettings::TearDown();
    }

    // Nothing that names this computer or its user.
    static void expectNothingPersonal(const QString &text)
    {
        const QString host = QHostInfo::localHostName();
        if (!host.isEmpty()) {
            EXPECT_FALSE(text.contains(host, Qt::CaseInsensitive)) << "the host name";
        }
        const QString user = qEnvironmentVariable("USER");
        if (user.size() > 2) {
            EXPECT_FALSE(text.contains(user)) << "the user name";
        }
        EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1")));
    }

    TCountryRules m_countries{QString()};
};

TEST_F(Diagnostics, TheVersionLineNamesVersionBuildAndCountry)
{
    RunInfo().BuildStamp = QStringLiteral("2024-05-06 07:08");
    const QString label = GetLangText(QStringLiteral("Common"), QStringLiteral("Version"));
    EXPECT_FALSE(label.contains(QStringLiteral("missing!")));
    const QString versionAndBuild = label + u' ' + ClientVersionFull() + QStringLiteral(" [2024-05-06 07:08] {");
    const QString withoutCountry = label + u' ' + ClientVersionFull() + QStringLiteral(" [2024-05-06 07:08]. ");
    EXPECT_EQ(GetVersionText(), versionAndBuild + QStringLiteral("*UNDEF*}. ")) << "no country rules";
    EXPECT_EQ(GetShownVersionText(), withoutCountry) << "no country rules";

    SetCountryRules(&m_countries);
    EXPECT_EQ(GetVersionText(), versionAndBuild + QStringLiteral("*UNDEF*}. ")) << "no country chosen";
    EXPECT_EQ(GetShownVersionText(), withoutCountry) << "no country chosen";
    ASSERT_TRUE(m_countries.SelectByCode(QStringLiteral("UA")));
    EXPECT_EQ(GetVersionText(), versionAndBuild + m_countries.GetCountryName() + QStringLiteral("}. "));
    EXPECT_EQ(GetShownVersionText(), GetVersionText());
}

TEST_F(Diagnostics, WithoutAServerTheClientTellsItsOwnSystem)
{
    const QString text = GetTechInfo(m_session.connection());
    EXPECT_TRUE(text.startsWith(CrLf + QStringLiteral("Tech info: ") + CrLf + CrLf + QStringLiteral("Client {") + CrLf
                                + QStringLiteral("  Version: ") + GetVersionText() + CrLf + QStringLiteral("  SysInfo {")
                                + CrLf + QStringLiteral("    OS=")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("  } // client sysinfo") + CrLf + QStringLiteral("} // client") + CrLf
                              + CrLf + CrLf + QStringLiteral("Server {") + CrLf + QStringLiteral("} // server")))
        << qPrintable(text);
    expectNothingPersonal(text);
}

TEST_F(Diagnostics, UsageStatsTellTheStoredCountersAndThisRun)
{
    setUserValue(StatKey, QStringLiteral("RunCount"), 7);
    setUserValue(StatKey, QStringLiteral("Exceptions"), 2);
    setUserValue(StatKey, QStringLiteral("RunTimeCurVer"), 3600);
    setUserValue(StatKey, QStringLiteral("RunTime"), 7200);
    setUserValue(StatKey, QStringLiteral("LastVer"), ClientVersionFull());
    EXPECT_EQ(GetUsageStats(), QStringLiteral("Usage Stats:\r\n"
                                              "Run count: 7\r\n"
                                              "Exceptions caught: 2\r\n"
                                              "This instance run time: zero time\r\n"
                                              "This ver (%1) total run time: 1 hour\r\n"
                                              "Total run time: 2 hours\r\n")
                                   .arg(ClientVersionFull()))
        << "before the login dialog opened";

    RunInfo().SessionStart = QDateTime::currentDateTime().addSecs(-65);
    const QString stats = GetUsageStats();
    const QRegularExpression thisRun(QStringLiteral("This instance run time: 01:0\\d\r\n"
                                                    "This ver \\(%1\\) total run time: 01:01:0\\d\r\n"
                                                    "Total run time: 02:01:0\\d\r\n$")
                                         .arg(QRegularExpression::escape(ClientVersionFull())));
    EXPECT_TRUE(thisRun.match(stats).hasMatch()) << qPrintable(stats);
}

TEST_F(Diagnostics, UsageStatsRightAfterStartShowNoTimeOfAnotherVersion)
{
    RunInfo().SessionStart = QDateTime::currentDateTime();
    setUserValue(StatKey, QStringLiteral("RunTimeCurVer"), 3600);
    setUserValue(StatKey, QStringLiteral("LastVer"), QStringLiteral("an older version"));
    const QString stats = GetUsageStats();
    EXPECT_TRUE(stats.contains(QStringLiteral("Run count: 0\r\nExceptions caught: 0\r\n"))) << "nothing stored";
    static const QRegularExpression justStarted(
        QStringLiteral("This instance run time: (zero time|\\d seconds?)\r\n"
                       "This ver \\([^)]*\\) total run time: (zero time|\\d seconds?)\r\n"));
    EXPECT_TRUE(justStarted.match(stats).hasMatch()) << qPrintable(stats);
}

TEST_F(Diagnostics, TheErrorReportDialogGetsTheText)
{
    struct ReportShell : ClientShell
    {
        QStringList shown;
        void showSendMessage(const QString &text) override { shown << text; }
    } shell;
    ShowSendMsg(QStringLiteral("nobody listens"));
    SetClientShell(&shell);
    ShowSendMsg(QStringLiteral("it broke"));
    EXPECT_EQ(shell.shown, QStringList{QStringLiteral("it broke")});
}

using ServerDiagnostics = WithSharedTestServer<Diagnostics>;

TEST_F(ServerDiagnostics, ALoggedInServerTellsItsSystemAndNeverItsLog)
{
    const auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const QString text = GetTechInfo(*connection);
    EXPECT_TRUE(
        text.contains(CrLf + QStringLiteral("Server {") + CrLf + QStringLiteral("    Server " VT_VERSION " Sys Info:")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("SysInfo {"))) << "the server told its system";
    EXPECT_FALSE(text.contains(QStringLiteral("Server log")));
    EXPECT_TRUE(text.endsWith(CrLf + QStringLiteral("} // server")));
    expectNothingPersonal(text);
}

TEST_F(ServerDiagnostics, AServerThatRefusesIsToldInTheText)
{
    const auto connection = connectTo(*server);
    const QString text = GetTechInfo(*connection);
    EXPECT_TRUE(text.contains(CrLf + QStringLiteral("  ERROR: cmdGetServerSysInfo: "))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("  SysInfo {"))) << "the client tells its own system instead";
    EXPECT_TRUE(text.endsWith(CrLf + QStringLiteral("} // server")));
}

} // namespace
