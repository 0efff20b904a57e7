// The advertising panel: asked for only with the maker's host set, the user's
// agreement and HTTPS, at most every five minutes; the page shown as rich text
// that loads nothing more; failures leave the panel as it was.

#include "common/RegistryValues.h"
#include "shell/AdPanel.h"
#include "testsupport/client/CannedNetwork.h"
#include "testsupport/client/WebTestSettings.h"

#include <QImage>
#include <QTcpServer>
#include <QTest>
#include <QTextDocument>

namespace {

// Puts an advertising panel in front of a recording transport, so the tests can count the
// requests, inspect them and choose the answers without a network. A request depends on the web
// host, the agreement in the registry and the time in LastAdTime(), which the tests set before
// calling showAd(). That time is kept outside the panel and is moved back whenever the five-minute
// limit is not what is being tested.
class AdvertisingPanel : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        LastAdTime() = QDateTime::currentDateTime().addMonths(-1);
        transport.answer = "<p>Spring <b>sale</b></p>";
    }

    // Writes the user's answer: 1 agrees and 0 declines. Not calling it leaves the question
    // unanswered.
    static void agree(int answer) { WriteToRegInt(DornaKey, QStringLiteral("MakerWeb"), answer, RegRoot::HKCU); }

    // Asks for the advertisement and lets its answer, if asked, arrive.
    void showAd(AdPanel &panel, const QString &url = QString())
    {
        // The wait is made only if a new request was recorded, because a refused one has no answer
        // to wait for. A reply that is already gone counts as arrived.
        const qsizetype before = transport.sent.size();
        panel.ShowAd(url);
        if (transport.sent.size() > before)
            EXPECT_TRUE(QTest::qWaitFor([this] { return !transport.lastReply || transport.lastReply->isFinished(); }));
    }

    // Panels are given this object's address. They are locals of the test body, so they are
    // destroyed before the fixture and its transport.
    RecordingTransport transport;
};

struct RefusalCase
{
    const char *name;
    const char *webHost;
    // Without a value nothing is written to the registry, which is a different case from a stored
    // 0.
    std::optional<int> agreed;
};

class AdRefusals : public AdvertisingPanel, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(AdRefusals, AskNothingAndShowNothing)
{
    const RefusalCase &c = GetParam();
    setWebHost(QString::fromUtf8(c.webHost));
    if (c.agreed)
        agree(*c.agreed);
    AdPanel panel(nullptr, &transport);
    showAd(panel);
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(m_messages.isEmpty()) << "the agreement is never asked here";
}

// Each case breaks one condition and meets the other, so the refusal has a single cause. The names
// become part of the test names and must be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, AdRefusals,
    ::testing::Values(RefusalCase{"NoHost", "", 1}, RefusalCase{"NotAskedYet", "maker.example", std::nullopt},
                      RefusalCase{"Declined", "maker.example", 0},
                      RefusalCase{"PlainHttp", "http://maker.example", 1},
                      RefusalCase{"APathForAHost", "maker.example/ads", 1}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(AdvertisingPanel, APlainHttpHostIsNeverContacted)
{
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    setWebHost(QStringLiteral("http://127.0.0.1:%1").arg(host.serverPort()));
    agree(1);
    // No transport is passed, so a request would go out over the real network and reach the
    // listening socket. The half-second wait gives it time to arrive.
    AdPanel panel;
    panel.ShowAd(QString());
    EXPECT_FALSE(host.waitForNewConnection(500));
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(AdvertisingPanel, ShowsTheMakersPageOverHttpsAtMostEveryFiveMinutes)
{
    setWebHost(QStringLiteral("maker.example"));
    agree(1);
    AdPanel panel(nullptr, &transport);
    showAd(panel);
    ASSERT_EQ(transport.sent.size(), 1);
    // Refers into the list of sent requests, so it is used only before the next showAd() can add
    // to that list.
    const QNetworkRequest &request = transport.sent.first().request;
    EXPECT_EQ(request.url().toString(), QStringLiteral("https://maker.example/dv.php?op=getad"));
    EXPECT_EQ(transport.sent.first().operation, QNetworkAccessManager::GetOperation);
    EXPECT_FALSE(request.hasRawHeader("Cookie"));
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Spring sale"));

    showAd(panel);
    EXPECT_EQ(transport.sent.size(), 1) << "the same five minutes";
    showAd(panel, QStringLiteral("/dv.php?op=getad&page=2"));
    EXPECT_EQ(transport.sent.size(), 2) << "an address given is asked for at once";
    // Exactly five minutes back is already enough: the last request is at least 300 seconds old
    // when the panel checks.
    LastAdTime() = QDateTime::currentDateTime().addSecs(-5 * 60);
    showAd(panel);
    EXPECT_EQ(transport.sent.size(), 3) << "five minutes later";
}

TEST_F(AdvertisingPanel, AnAddressOffTheMakersHostIsRefused)
{
    setWebHost(QStringLiteral("maker.example"));
    agree(1);
    AdPanel panel(nullptr, &transport);
    // Host, agreement and time would all allow a request here, so the foreign address is what
    // stops it.
    showAd(panel, QStringLiteral("https://elsewhere.example/ad"));
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_TRUE(panel.isHidden());
}

struct FailureCase
{
    const char *name;
    QNetworkReply::NetworkError error;
    QByteArray answer;
};

class AdFailures : public AdvertisingPanel, public ::testing::WithParamInterface<FailureCase>
{};

// A good page is shown first, so there is something to keep when the second answer fails.
TEST_P(AdFailures, LeaveThePanelAsItWas)
{
    setWebHost(QStringLiteral("maker.example"));
    agree(1);
    AdPanel panel(nullptr, &transport);
    showAd(panel);
    ASSERT_FALSE(panel.isHidden());
    transport.error = GetParam().error;
    transport.answer = GetParam().answer;
    // The first request has just been made; without this the limit would hold back the second one
    // and no failure would be met.
    LastAdTime() = QDateTime::currentDateTime().addMonths(-1);
    showAd(panel);
    EXPECT_EQ(transport.sent.size(), 2);
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Spring sale"));
    EXPECT_TRUE(m_messages.isEmpty()) << "silently";
}

// NotFound brings a page of its own that must not be shown, Empty is white space only, and TooLong
// is 307200 bytes without any network error.
INSTANTIATE_TEST_SUITE_P(
    Answers, AdFailures,
    ::testing::Values(FailureCase{"Refused", QNetworkReply::ConnectionRefusedError, QByteArray()},
                      FailureCase{"NotFound", QNetworkReply::ContentNotFoundError, QByteArray("<p>Not found</p>")},
                      FailureCase{"Empty", QNetworkReply::NoError, QByteArray(" \r\n")},
                      FailureCase{"TooLong", QNetworkReply::NoError, QByteArray(300 * 1024, 'x')}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(AdvertisingPanel, ThePageLoadsNothingFromThisComputerAndRunsNoScript)
{
    const QString picture = m_dir.filePath(QStringLiteral("local.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture has to exist, or the missing resource below would prove nothing.
    ASSERT_TRUE(image.save(picture));
    const QUrl pictureUrl = QUrl::fromLocalFile(picture);
    setWebHost(QStringLiteral("maker.example"));
    agree(1);
    transport.answer = "<p>Sale<img src=\"" + pictureUrl.toEncoded() + "\"></p><script>document.write('run')</script>";
    AdPanel panel(nullptr, &transport);
    showAd(panel);
    ASSERT_FALSE(panel.isHidden());
    EXPECT_FALSE(panel.document()->resource(QTextDocument::ImageResource, pictureUrl).isValid());
    // The word would appear if the script ran, and also if its source were shown as text.
    EXPECT_FALSE(panel.toPlainText().contains(u"run"));
}

} // namespace
