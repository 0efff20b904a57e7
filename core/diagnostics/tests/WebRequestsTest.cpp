// Web requests to the maker's host: what is refused before anything is sent,
// and the exchange itself over a transport that answers in place of the network.

#include "common/LangText.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/diagnostics/WebRequests.h"
#include "testsupport/client/CannedNetwork.h"
#include "testsupport/client/WebTestSettings.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

class WebRequests : public WebTestSettings
{
protected:
    bool request(const QString &path, const QString &body = QString(), const HttpProgress &onWork = {})
    {
        return HttpRequest(path, body, onWork, 5000, m_answer, &m_transport);
    }

    RecordingTransport m_transport;
    QString m_answer;
};

TEST_F(WebRequests, NothingIsSentWhileTheHostIsNotSet)
{
    EXPECT_TRUE(MakerWebHost().isEmpty()) << "empty by default";
    EXPECT_FALSE(request(QStringLiteral("/dv.php"), QStringLiteral("op=rep")));
    EXPECT_EQ(m_answer, GetLangText(QStringLiteral("Common"), QStringLiteral("WebHostNotSet")));
    EXPECT_FALSE(m_answer.contains(QStringLiteral("missing!")));
    EXPECT_TRUE(m_transport.sent.isEmpty());

    setWebHost(QStringLiteral("   "));
    EXPECT_FALSE(request(QStringLiteral("/dv.php")));
    EXPECT_TRUE(m_transport.sent.isEmpty()) << "blanks are no host";
}

struct AddressCase
{
    const char *name;
    const char *host;
    const char *path;
    const char *url; // nullptr: refused before anything is sent
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class WebAddresses : public WebRequests, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(WebAddresses, GoOnlyToTheMakersHostOverHttps)
{
    const AddressCase &c = GetParam();
    setWebHost(QString::fromLatin1(c.host));
    const bool answered = request(QString::fromLatin1(c.path));
    if (!c.url) {
        EXPECT_FALSE(answered);
        EXPECT_TRUE(m_transport.sent.isEmpty());
        EXPECT_FALSE(m_answer.isEmpty()) << "the reason";
        EXPECT_FALSE(m_answer.contains(QStringLiteral("missing!")));
        return;
    }
    EXPECT_TRUE(answered) << qPrintable(m_answer);
    ASSERT_EQ(m_transport.sent.size(), 1);
    EXPECT_EQ(m_transport.sent.first().request.url().toString(), QString::fromLatin1(c.url));
}

const AddressCase addressCases[] = {
    {"BareHostTakesHttps", "maker.example", "/dv.php", "https://maker.example/dv.php"},
    {"HttpsWithPort", "https://maker.example:8443", "/dv.php", "https://maker.example:8443/dv.php"},
    {"SchemeInCapitals", "HTTPS://Maker.Example/", "/error.php", "https://maker.example/error.php"},
    {"QueryOnThePath", "maker.example", "/ad.php?lang=ENG", "https://maker.example/ad.php?lang=ENG"},
    {"PlainHttpIsRefused", "http://maker.example", "/dv.php", nullptr},
    {"OtherSchemesAreRefused", "ftp://maker.example", "/dv.php", nullptr},
    {"LocalFilesAreRefused", "file:///etc/passwd", "/dv.php", nullptr},
    {"CredentialsInTheHostAreRefused", "https://user:secret@maker.example", "/dv.php", nullptr},
    {"AHostWithAPathIsRefused", "https://maker.example/base", "/dv.php", nullptr},
    {"AHostWithAQueryIsRefused", "https://maker.example?x=1", "/dv.php", nullptr},
    {"ARelativePathIsRefused", "maker.example", "dv.php", nullptr},
    {"APathNamingAnotherHostIsRefused", "maker.example", "//other.example/dv.php", nullptr},
    {"AFullAddressIsRefused", "maker.example", "https://other.example/dv.php", nullptr},
    {"AFragmentIsRefused", "maker.example", "/dv.php#top", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, WebAddresses, ::testing::ValuesIn(addressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WebRequests, ABodyIsPostedAsFormFieldsWithTheVersionLineAsUserAgent)
{
    setWebHost(QStringLiteral("maker.example"));
    RunInfo().BuildStamp = QStringLiteral("2024-05-06 07:08");
    EXPECT_TRUE(request(QStringLiteral("/dv.php"), QStringLiteral("op=rep\r\nrc=3\r\nversion=3.0.0.9")));
    EXPECT_EQ(m_answer, "ver=3.1.0.0");
    ASSERT_EQ(m_transport.sent.size(), 1);
    const RecordingTransport::Sent &sent = m_transport.sent.first();
    EXPECT_EQ(sent.operation, QNetworkAccessManager::PostOperation);
    EXPECT_EQ(sent.body, "op=rep&rc=3&version=3.0.0.9");
    EXPECT_EQ(sent.request.header(QNetworkRequest::ContentTypeHeader).toString(),
              "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.request.header(QNetworkRequest::UserAgentHeader).toString(), GetVersionText());
    EXPECT_EQ(sent.request.transferTimeout(), 5000);
    EXPECT_EQ(sent.request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::SameOriginRedirectPolicy));
}

TEST_F(WebRequests, FormValuesAreEncodedAndEmptyLinesSkipped)
{
    setWebHost(QStringLiteral("maker.example"));
    EXPECT_TRUE(request(QStringLiteral("/error.php"), QStringLiteral("text=a b&c\n\nnote=x=y+z\r\nflag\r\n")));
    ASSERT_EQ(m_transport.sent.size(), 1);
    EXPECT_EQ(m_transport.sent.first().body, "text=a%20b%26c&note=x%3Dy%2Bz&flag=");
}

TEST_F(WebRequests, ABlankBodyMakesAGet)
{
    setWebHost(QStringLiteral("maker.example"));
    EXPECT_TRUE(request(QStringLiteral("/dv.php"), QStringLiteral("  \r\n ")));
    ASSERT_EQ(m_transport.sent.size(), 1);
    EXPECT_EQ(m_transport.sent.first().operation, QNetworkAccessManager::GetOperation);
    EXPECT_TRUE(m_transport.sent.first().body.isEmpty());
}

TEST_F(WebRequests, AFailedExchangeAnswersFalseWithItsMessage)
{
    setWebHost(QStringLiteral("maker.example"));
    m_transport.error = QNetworkReply::ContentNotFoundError;
    EXPECT_FALSE(request(QStringLiteral("/dv.php")));
    EXPECT_EQ(m_answer, "canned failure");
}

TEST_F(WebRequests, ProgressReachesTheHandler)
{
    setWebHost(QStringLiteral("maker.example"));
    QList<qint64> received;
    EXPECT_TRUE(request(QStringLiteral("/dv.php"), QString(), [&](qint64 done, qint64 total) {
        received << done << total;
    }));
    EXPECT_EQ(received, (QList<qint64>{11, 11}));
}

// The real network on this computer: no certificate is needed to see a
// connection refused or a server that never answers the handshake.
TEST_F(WebRequests, AnUnreachableHostAnswersFalseWithTheReason)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    setWebHost(QStringLiteral("127.0.0.1:%1").arg(closedPort));
    QString answer;
    EXPECT_FALSE(HttpRequest(QStringLiteral("/dv.php"), QString(), {}, 2000, answer));
    EXPECT_FALSE(answer.isEmpty());
}

TEST_F(WebRequests, AServerThatNeverAnswersEndsAtTheReadTimeout)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    setWebHost(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    QString answer;
    EXPECT_FALSE(HttpRequest(QStringLiteral("/dv.php"), QStringLiteral("op=rep"), {}, 300, answer));
    EXPECT_FALSE(answer.isEmpty());
}

} // namespace
