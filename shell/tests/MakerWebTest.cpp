// What reaches the maker's web host: nothing without a host and the user's
// agreement, asked once; and which answers of the update check are announced.

#include "common/RegistryValues.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/MakerWeb.h"
#include "shell/MessageDlg.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/WebTestSettings.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>

namespace {

struct UpdateCase
{
    const char *name;
    const char *answer;
    // Without a value nothing has been announced yet.
    std::optional<QString> lastAnnounced;
    // Empty when the answer holds no usable version.
    const char *remembered;
    const char *announced; // empty: no notice
};

class UpdateAnswers : public ::testing::TestWithParam<UpdateCase>
{};

TEST_P(UpdateAnswers, AnnounceOnlyANewerValidVersionOnce)
{
    const UpdateCase &c = GetParam();
    const UpdateCheck check = ReadUpdateAnswer(QString::fromUtf8(c.answer), c.lastAnnounced, QStringLiteral("3.0.0.0"));
    EXPECT_EQ(check.versionToRemember, QString::fromUtf8(c.remembered));
    EXPECT_EQ(check.notice ? check.notice->version : QString(), QString::fromUtf8(c.announced));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateAnswers,
    ::testing::Values(
        UpdateCase{"NewerThanTheClient", "ver=3.1.0.0\nbuilt=2026-12-01", std::nullopt, "3.1.0.0", "3.1.0.0"},
        UpdateCase{"AlreadyAnnounced", "ver=3.1.0.0", QStringLiteral("3.1.0.0"), "3.1.0.0", ""},
        UpdateCase{"NewerThanTheLastAnnounced", "ver=3.2.0.0", QStringLiteral("3.1.0.0"), "3.2.0.0", "3.2.0.0"},
        UpdateCase{"TheClientsOwn", "ver=3.0.0.0", std::nullopt, "3.0.0.0", ""},
        UpdateCase{"NoVersion", "built=2026-12-01", QStringLiteral("3.1.0.0"), "", ""},
        UpdateCase{"AFailedRequest", "Connection refused", std::nullopt, "", ""},
        UpdateCase{"NotAVersion", "ver=%1 <b>9.9</b>", std::nullopt, "", ""},
        UpdateCase{"LinesEndingInCrLf", "op=rep\r\nver=4.0\r\n", std::nullopt, "4.0", "4.0"}),
    [](const ::testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

TEST(UpdateAnswers, ABuiltTextThatIsNoDateIsLeftOut)
{
    EXPECT_EQ(ReadUpdateAnswer(QStringLiteral("ver=9.0\nbuilt=<a href=x>now</a>"), std::nullopt,
                               QStringLiteral("3.0.0.0"))
                  .notice->built,
              QString());
}

// A network that counts what it is asked to send and answers nothing.
class CountingNetwork : public QNetworkAccessManager
{
public:
    int requests = 0;

protected:
    // Counts the request and then sends it to about:blank in place of its own address, so no host
    // is contacted and the report meets a failure.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &, QIODevice *) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("about:blank"))));
    }
};

class MakerWebAgreement : public WebTestSettings
{
protected:
    // Runs the report after a login as the user who answers the question with
    // `button`; answers the questions asked, which the cases count.
    QStringList report(const char *button)
    {
        QStringList questions;
        // A dialog may or may not come, since some cases expect that nothing is asked.
        const ModalAnswererScope user(
            [&](QDialog &dialog) {
                questions.append(static_cast<TfrmMessageDlg &>(dialog).bvlText->text());
                QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromUtf8(button)), Qt::LeftButton);
            },
            ModalAnswererScope::Expect::MaybeDialog);
        SetClientShell(&m_shell);
        SetMessageDlgHandler(ExecMessageDlg);
        ReportUsageAndCheckUpdates(1, &m_network);
        // The shell belongs to this fixture, so the global pointer to it is cleared before the
        // fixture goes.
        SetClientShell(nullptr);
        return questions;
    }

    CountingNetwork m_network;
    ScriptedShell m_shell;
};

TEST_F(MakerWebAgreement, WithoutAHostNothingIsAskedOrSent)
{
    EXPECT_TRUE(report("btnYes").isEmpty());
    EXPECT_EQ(m_network.requests, 0);
    QString remembered;
    // The value must not exist at all; a report that was sent and failed leaves it there, but
    // empty.
    EXPECT_FALSE(ReadFromRegStr(DornaKey, QStringLiteral("dvphpLatestVer"), remembered, RegRoot::HKCU));
}

TEST_F(MakerWebAgreement, IsAskedOnceAndARefusalSendsNothing)
{
    setWebHost(QStringLiteral("maker.example"));
    const QStringList questions = report("btnNo");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(u"maker.example"));
    EXPECT_EQ(m_network.requests, 0);
    // This user would say Yes if asked, so no question and no request show that the earlier No
    // still counts.
    EXPECT_TRUE(report("btnYes").isEmpty()) << "the answer is kept";
    EXPECT_EQ(m_network.requests, 0);
    EXPECT_FALSE(MakerWebAgreed());
}

TEST_F(MakerWebAgreement, AnAgreedReportIsSentAndAFailureIsSilent)
{
    setWebHost(QStringLiteral("maker.example"));
    EXPECT_EQ(report("btnYes").size(), 1);
    EXPECT_EQ(m_network.requests, 1);
    EXPECT_EQ(m_shell.progress, (QStringList{QStringLiteral("begin Contacting maker.example /0"),
                                             QStringLiteral("step Please wait..."), QStringLiteral("end")}));
    // A starting text other than empty shows that the empty value below was really read.
    QString remembered = QStringLiteral("unset");
    EXPECT_TRUE(ReadFromRegStr(DornaKey, QStringLiteral("dvphpLatestVer"), remembered, RegRoot::HKCU));
    EXPECT_EQ(remembered, QString()) << "a failed request names no version";
    // This user would refuse if asked. The kept Yes lets the second report go out, and the count
    // rises from 1 to 2.
    EXPECT_TRUE(report("btnNo").isEmpty());
    EXPECT_EQ(m_network.requests, 2);
}

} // namespace
