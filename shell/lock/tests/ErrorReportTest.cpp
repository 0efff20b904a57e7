// What an error report says and how it travels: the order of its lines, the
// secrets taken out of it, the form fields, the progress line and the list of
// the open windows.

#include "kit/forms/vtFrameList.h"
#include "shell/NavigationWindow.h"
#include "shell/lock/ErrorReport.h"
#include "testsupport/client/WebTestSettings.h"
#include "testsupport/widgets/StandInListFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

struct ScrubCase
{
    const char *name;
    const char *text;
    const char *scrubbed;
};

class SecretsInReports : public ::testing::TestWithParam<ScrubCase>
{};

TEST_P(SecretsInReports, AreTakenOutAndTheRestIsKept)
{
    EXPECT_EQ(ScrubSecrets(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().scrubbed));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecretsInReports,
    ::testing::Values(
        ScrubCase{"PasswordValue", "login with Password=hunter2 failed", "login with Password=*** failed"},
        ScrubCase{"PassAfterAColon", "pass: s3cr3t; next", "pass: ***; next"},
        ScrubCase{"QuotedPassword", "pwd = \"two words\" end", "pwd = *** end"},
        ScrubCase{"ConnectionString",
                  "open Provider=LCPI.IBProvider;Data Source=srv:C:\\db\\shop.gdb;User ID=SYSDBA;Password=masterkey; done",
                  "open *** done"},
        ScrubCase{"DatabaseOnAHost", "I/O error for file \"db1/3050:/var/lib/velto/userdb/shop.fdb\"",
                  "I/O error for file \"***\""},
        ScrubCase{"LocalDatabaseFile", "cannot attach /srv/data/Main.FDB now", "cannot attach *** now"},
        ScrubCase{"BackupFile", "backup to /backup/monday.fbk failed", "backup to *** failed"},
        ScrubCase{"PasswordInAWebAddress", "get https://bob:pw@maker.example/x", "get https://bob:***@maker.example/x"},
        ScrubCase{"WordsThatOnlyLookAlike", "The passage of time; Compass: north; passwords are safe",
                  "The passage of time; Compass: north; passwords are safe"},
        ScrubCase{"ALabelAtTheEndOfALine", "Password:\r\nnext line", "Password:\r\nnext line"},
        ScrubCase{"NameValueLinesOfTheSystem", "OS=Debian 12\r\nKernel=linux 6.1", "OS=Debian 12\r\nKernel=linux 6.1"}),
    [](const ::testing::TestParamInfo<ScrubCase> &info) { return std::string(info.param.name); });

ErrorReportParts someReport()
{
    ErrorReportParts parts;
    parts.frames = QStringLiteral("TfrmMain, TfmMaterials");
    parts.subject = QStringLiteral("Crash");
    parts.message = QStringLiteral("It broke");
    parts.serverError = QStringLiteral("Server error: lock conflict");
    parts.usageStats = QStringLiteral("Usage Stats:\r\nRun count: 3\r\n");
    parts.techInfo = QStringLiteral("\r\nTech info: ...");
    parts.traceDump = QStringLiteral("\r\ntrace");
    return parts;
}

TEST(ErrorReportText, ListsItsPartsInOrder)
{
    ErrorReportParts parts = someReport();
    parts.email = QStringLiteral("  ann@example.org ");
    EXPECT_EQ(ErrorReportText(parts),
              QStringLiteral("From: ann@example.org\r\n"
                             "Frames: TfrmMain, TfmMaterials\r\n"
                             "\r\nMessage subject: Crash\r\n"
                             "Client's message: It broke\r\n"
                             "Server's error: Server error: lock conflict\r\n"
                             "\r\nUsage Stats:\r\nRun count: 3\r\n\r\n"
                             "------------------------------\r\n"
                             "\r\nTech info: ...\r\ntrace"));
}

TEST(ErrorReportText, LeavesOutTheBlankLinesAndTheSenderWithoutAnEmail)
{
    ErrorReportParts parts = someReport();
    parts.subject = QStringLiteral("  ");
    parts.serverError.clear();
    const QString text = ErrorReportText(parts);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Frames: TfrmMain, TfmMaterials\r\nClient's message: It broke\r\n\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("From: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Message subject: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Server's error: ")));
}

TEST(ErrorReportText, TakesSecretsOutOfEveryPart)
{
    ErrorReportParts parts = someReport();
    parts.message = QStringLiteral("my password=Sup3rS3cret does not work");
    parts.serverError = QStringLiteral("cannot open /data/userdb/shop.fdb");
    parts.traceDump = QStringLiteral("Connect host=db1;database=shop;user=sysdba;");
    const QString text = ErrorReportText(parts);
    for (const char *secret : {"Sup3rS3cret", "shop.fdb", "sysdba"})
        EXPECT_FALSE(text.contains(QLatin1StringView(secret))) << secret;
}

TEST(ErrorReportBody, CarriesTheReportAndTheTrimmedEmailInBase64)
{
    const QString report = QStringLiteral("Frames: TfrmMain\r\nClient's message: Ошибка");
    const QStringList withEmail = ErrorReportBody(QStringLiteral(" ann@example.org "), report).split(QStringLiteral("\r\n"));
    ASSERT_EQ(withEmail.size(), 2);
    EXPECT_EQ(withEmail[0], QStringLiteral("email=") + QString::fromLatin1(QByteArray("ann@example.org").toBase64()));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(withEmail[1].mid(6).toLatin1())), report);
    EXPECT_EQ(ErrorReportBody(QStringLiteral("  "), report),
              QStringLiteral("error=") + QString::fromLatin1(report.toUtf8().toBase64()));
}

struct ProgressCase
{
    const char *name;
    qint64 bytes;
    qint64 seconds;
    const char *text;
};

class SendingProgress : public WebTestSettings, public ::testing::WithParamInterface<ProgressCase>
{};

TEST_P(SendingProgress, ShowsTheSizeAndSpeedCutNotRounded)
{
    EXPECT_EQ(TransferProgressText(GetParam().bytes, GetParam().seconds), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SendingProgress,
    ::testing::Values(ProgressCase{"Bytes", 100, 1, "100 b sent (0 Kb/s)"},
                      ProgressCase{"AKilobyteIsStillBytes", 1024, 1, "1024 b sent (1 Kb/s)"},
                      ProgressCase{"Kilobytes", 1536, 1, "1.5 Kb sent (1.5 Kb/s)"},
                      ProgressCase{"KilobytesCut", 2047, 2, "1.99 Kb sent (0.9 Kb/s)"},
                      ProgressCase{"AMegabyteIsStillKilobytes", 1048576, 4, "1024 Kb sent (256 Kb/s)"},
                      ProgressCase{"MegabytesCut", 1153433, 1, "1.09 Mb sent (1126.3 Kb/s)"},
                      ProgressCase{"TheFirstSecond", 3072, 0, "3 Kb sent (3 Kb/s)"}),
    [](const ::testing::TestParamInfo<ProgressCase> &info) { return std::string(info.param.name); });

class TestNavigationWindow : public NavigationWindow
{
    Q_OBJECT
public:
    explicit TestNavigationWindow(const QString &frameClass) : m_frames(new TvtFrameList(this))
    {
        m_frames->AddFrame(new StandInListFrame(frameClass, this), true);
    }
    quint8 ViewType() const override { return 6; }
    void SetViewType(quint8) override {}
    void ExecRefresh(const QString &, int, int) override {}
    void RefreshWH() override {}
    void ExecLocate(const QString &, int, int) override {}
    void WMCallBack(int, int) override {}
    bool RefreshCurrentFrameOf(const QString &, int) override { return false; }
    void Reload(quint8) override {}
    void SetCaptions() override {}

private:
    TvtFrameList *m_frames;
};

class TestMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    TestMainWindow() : area(new QMdiArea(this)) { setCentralWidget(area); }
    QMdiArea *area;
};

class TestDialog : public QDialog
{
    Q_OBJECT
};

TEST(OpenWindowNames, NameANavigationWindowByItsFrameAndTheOthersByClass)
{
    TestMainWindow main;
    main.show();
    main.area->addSubWindow(new TestNavigationWindow(QStringLiteral("TfmMaterials")))->show();
    main.area->addSubWindow(new TestNavigationWindow(QStringLiteral("TfmWMat")))->show();
    TestDialog options;
    options.show();
    TestDialog reporting;
    reporting.show();
    QDialog neverShown;
    EXPECT_EQ(OpenWindowNames(&reporting), QStringLiteral("TestMainWindow, TfmMaterials, TfmWMat, TestDialog"));
}

TEST(OpenWindowNames, ANavigationWindowFirstStandsAlone)
{
    TestNavigationWindow window(QStringLiteral("TfmMaterials"));
    window.show();
    EXPECT_EQ(QStringLiteral("Frames: ") + OpenWindowNames(nullptr), QStringLiteral("Frames: TfmMaterials"));
}

} // namespace

#include "ErrorReportTest.moc"
