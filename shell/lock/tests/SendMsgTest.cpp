// The error report dialog: when sending is possible, the report the user
// reads before it goes, what reaches the maker's host, and what an ordinary
// user's report never carries.

#include "common/RegistryValues.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/LoginSession.h"
#include "platform/settings/SettingsStore.h"
#include "shell/Progress.h"
#include "shell/lock/ErrorReport.h"
#include "shell/lock/ReportPreview.h"
#include "shell/lock/SendMsg.h"
#include "shell/lock/tests/LockFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/WebTestSettings.h"

#include <QBuffer>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

namespace {

// A reply that answers or fails once the event loop runs.
class CannedReply : public QNetworkReply
{
public:
    // The outcome is put off to a zero timer because a signal emitted in the constructor would
    // come before the caller could connect to it. With `this` as the context, the timer does
    // nothing if the reply is deleted first.
    CannedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation, NetworkError error,
                QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        // Opened for reading so that code asking the reply for its body finds an open device.
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this, error] {
            if (error != NoError) {
                // The error is stored before the signals go out, so a slot that reads error() or
                // errorString() already sees it.
                setError(error, QStringLiteral("canned failure"));
                emit errorOccurred(error);
            } else {
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            }
            // Set before finished() is emitted, so that isFinished() is true inside the slots.
            setFinished(true);
            emit finished();
        });
    }
    // The base class leaves this pure virtual; there is no transfer to stop.
    void abort() override {}

protected:
    // The reply has no body: -1 tells the reader that nothing more will come.
    qint64 readData(char *, qint64) override { return -1; }
};

// The maker's host as the test plays it: records what it is sent.
class MakerHost : public QNetworkAccessManager
{
public:
    struct Sent
    {
        QUrl url;
        QByteArray body;
    };
    QList<Sent> sent;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    // The decoded value of a form field of the last request; nothing when absent.
    std::optional<QString> field(const QString &name) const
    {
        // Undoes the form's two layers: percent encoding first, so that %2B and %3D become + and =
        // again, then Base64 of UTF-8 text. A value of YWJj gives "abc". At least one request must
        // have been recorded, as last() needs a non-empty list.
        const QUrlQuery form(QString::fromLatin1(sent.last().body));
        if (!form.hasQueryItem(name))
            return std::nullopt;
        const QString base64 = form.queryItemValue(name, QUrl::FullyDecoded);
        return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
    }

protected:
    // No network is touched. The body is read here, while the device is at hand, and a request
    // without one is recorded with an empty body. `error` is read for each new reply, so a test
    // can change it between two sends.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        sent.append({request.url(), outgoing ? outgoing->readAll() : QByteArray()});
        return new CannedReply(request, operation, error, this);
    }
};

// The report dialog with both of its partners played: the preview is answered by the fixture as
// `previewAgrees` says and its text kept in `previews`, while requests end in `host`. Message
// boxes are collected by the base fixture in m_messages.
class SendingAReport : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        // In place before anything can be sent, because the preview is modal and would otherwise
        // wait for a user.
        m_answerer = std::make_unique<ModalAnswererScope>(
            [this](QDialog &dialog) {
                // The cast is unchecked: the preview is the one dialog these tests expect to be
                // opened modally.
                auto &preview = static_cast<TfrmReportPreview &>(dialog);
                previews.append(preview.memReport->toPlainText());
                QTest::mouseClick(previewAgrees ? preview.btnOK : preview.btnCancel, Qt::LeftButton);
            },
            ModalAnswererScope::Expect::MaybeDialog);
        dialog = std::make_unique<TfrmSendMsg>(progress, &host);
        dialog->show();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the dialog is gone before the answerer and
        // the settings it was made under.
        dialog.reset();
        m_answerer.reset();
        WebTestSettings::TearDown();
    }

    // Keys are added to what the fields already hold; an empty text types nothing and leaves a
    // remembered address in place.
    void write(const QString &subject, const QString &message, const QString &email = QString())
    {
        QTest::keyClicks(dialog->edSubject, subject);
        QTest::keyClicks(dialog->edMsg, message);
        QTest::keyClicks(dialog->edEmail, email);
    }
    // The tests look at `host.sent` and the last message right after this, without waiting.
    // CannedReply finishes only in the event loop, so the dialog has to run one inside the click
    // until the answer is there.
    void send() { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }
    QString lastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }

    TfrmProgress progress;
    MakerHost host;
    std::unique_ptr<TfrmSendMsg> dialog;
    QStringList previews;
    bool previewAgrees = true;

private:
    std::unique_ptr<ModalAnswererScope> m_answerer;
};

// One row of the table below; `name` becomes the end of the test's name, so it must be unique and
// made of letters and digits.
struct EnableCase
{
    const char *name;
    const char *subject;
    const char *message;
    bool enabled;
};

class SendButton : public SendingAReport, public ::testing::WithParamInterface<EnableCase>
{};

// The limit lies between three and four characters and holds for each field by itself: "abc" with
// "xyz" makes six characters and still leaves the button disabled.
TEST_P(SendButton, NeedsASubjectOrAMessageOfMoreThanThreeCharacters)
{
    write(QString::fromUtf8(GetParam().subject), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(dialog->btnOK->isEnabled(), GetParam().enabled);
}

// Without the name function the cases would be numbered, and a failure would not tell which text
// it was about.
INSTANTIATE_TEST_SUITE_P(Texts, SendButton,
                         ::testing::Values(EnableCase{"Nothing", "", "", false},
                                           EnableCase{"ThreeCharacters", "abc", "", false},
                                           EnableCase{"FourCharacterSubject", "abcd", "", true},
                                           EnableCase{"FourCharacterMessage", "", "abcd", true},
                                           EnableCase{"ThreeEach", "abc", "xyz", false}),
                         [](const ::testing::TestParamInfo<EnableCase> &info) {
                             return std::string(info.param.name);
                         });

// The missing address is noticed before the preview, so the user is not asked to read a report
// that cannot go anywhere.
TEST_F(SendingAReport, NothingIsSentWhileTheMakersHostIsNotSet)
{
    write(QStringLiteral("Crash"), QStringLiteral("It broke"));
    send();
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("The maker's web address is not set")));
    EXPECT_TRUE(dialog->isVisible());
}

// Compares the decoded form field with the text of the preview, so nothing can be added to the
// report after the user has agreed to it.
TEST_F(SendingAReport, TheUserReadsExactlyWhatIsSentOverHttps)
{
    setWebHost(QStringLiteral("maker.example"));
    write(QStringLiteral("Crash"), QStringLiteral("my password=hunter22 stopped working"));
    send();
    ASSERT_EQ(previews.size(), 1);
    ASSERT_EQ(host.sent.size(), 1);
    // The setting holds a bare host name; the scheme and the path are added by the program.
    EXPECT_EQ(host.sent[0].url, QUrl(QStringLiteral("https://maker.example/error.php")));
    // The text box shows each CR LF of the report as one line break.
    EXPECT_EQ(host.field(QStringLiteral("error"))->replace(QStringLiteral("\r\n"), QStringLiteral("\n")), previews[0]);
    // With no address typed the field is left out of the form, not sent empty.
    EXPECT_EQ(host.field(QStringLiteral("email")), std::nullopt);
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("Frames: ")));
    // What follows "password=" is masked up to the next space, so "password=hunter22 stopped"
    // becomes "password=*** stopped".
    EXPECT_TRUE(previews[0].contains(QStringLiteral("Client's message: my password=*** stopped working")));
    EXPECT_FALSE(previews[0].contains(QStringLiteral("hunter22")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Your report has been sent. Thank you!"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(mrOk));
}

// Declining is the user's own choice, so no message follows and the dialog keeps the text for
// another try.
TEST_F(SendingAReport, DecliningThePreviewSendsNothing)
{
    setWebHost(QStringLiteral("maker.example"));
    previewAgrees = false;
    write(QStringLiteral("Crash"), QString());
    send();
    EXPECT_EQ(previews.size(), 1);
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// Goes through a failed and a repeated attempt in the same dialog. The address is stored trimmed
// even though the first attempt fails, and the second needs no new typing.
TEST_F(SendingAReport, AFailureIsToldAndTheDialogStaysToTryAgain)
{
    setWebHost(QStringLiteral("maker.example"));
    host.error = QNetworkReply::ConnectionRefusedError;
    write(QStringLiteral("Crash"), QString(), QStringLiteral(" ann@example.org "));
    send();
    EXPECT_EQ(lastMessage(), QStringLiteral("The report could not be sent:\r\ncanned failure"));
    EXPECT_TRUE(dialog->isVisible());
    QString remembered;
    ASSERT_TRUE(ReadFromRegStr(DornaKey, QStringLiteral("frmSendMsg"), remembered, RegRoot::HKCU))
        << "kept after an attempt";
    EXPECT_EQ(remembered, QStringLiteral("ann@example.org"));

    host.error = QNetworkReply::NoError;
    send();
    // Two, because the host also recorded the request it answered with an error.
    ASSERT_EQ(host.sent.size(), 2);
    EXPECT_EQ(host.field(QStringLiteral("email")), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(host.field(QStringLiteral("error"))->startsWith(QStringLiteral("From: ann@example.org\r\nFrames: ")));
    EXPECT_FALSE(dialog->isVisible());

    // A dialog made afterwards starts with the address stored by the first one.
    TfrmSendMsg next(progress, &host);
    EXPECT_EQ(next.edEmail->text(), QStringLiteral("ann@example.org"));
}

// The refusal comes before any request is made, so the report never travels unencrypted.
TEST_F(SendingAReport, ThePlainHttpAddressOfAHostIsRefused)
{
    setWebHost(QStringLiteral("http://maker.example"));
    write(QStringLiteral("Crash"), QString());
    send();
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("The report could not be sent:\r\n")));
    EXPECT_TRUE(dialog->isVisible());
}

class ProgramErrorReport : public SessionDialogsTest
{};

// ShowSendMsg returns only when its dialog closes, so `atDialog` must cancel it after reading the
// text.
TEST_F(ProgramErrorReport, OpensWithTheTextItIsGiven)
{
    QString shownMessage;
    atDialog = [&](QDialog &dialog) {
        auto &report = static_cast<TfrmSendMsg &>(dialog);
        shownMessage = report.edMsg->toPlainText();
        QTest::mouseClick(report.btnCancel, Qt::LeftButton);
    };
    ShowSendMsg(QStringLiteral("Access violation"));
    EXPECT_EQ(shownMessage, QStringLiteral("Access violation"));
}

TEST_F(ProgramErrorReport, TheMessageBoxOpensItWithTheErrorAsShown)
{
    SettingsStore settings(SettingsScope::User);
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("WebHost"),
                      QStringLiteral("maker.example"));
    // Written out at once, so that other readers of the user's settings find the host when the box
    // is made.
    ASSERT_TRUE(settings.sync());
    MessageDlgRequest error;
    // The text holds a backslash and the letter n, not a line break. The box shows a break there,
    // and the report has to start from the shown form.
    error.text = QStringLiteral("The document could not be saved.\\nThe period is closed.");
    error.showErrorTools = true;
    TfrmMessageDlg box(error);
    box.show();
    QStringList shownMessages;
    atDialog = [&](QDialog &dialog) {
        auto &report = static_cast<TfrmSendMsg &>(dialog);
        shownMessages.append(report.edMsg->toPlainText());
        QTest::mouseClick(report.btnCancel, Qt::LeftButton);
    };
    // Both buttons lead to the same report, hence two equal texts in `shownMessages`.
    QTest::mouseClick(box.btnBigSend, Qt::LeftButton);
    QTest::mouseClick(box.btnSendErrMsg, Qt::LeftButton);
    const QString shown = QStringLiteral("The document could not be saved.\nThe period is closed.");
    EXPECT_EQ(shownMessages, QStringList({shown, shown}));
    EXPECT_TRUE(box.isVisible()) << "the message stays until answered";
}

// Makes two events on the server, a wrong password that goes to its log and a failed query that
// comes back as an error, and then looks for each in the report text.
TEST_F(ProgramErrorReport, AnOrdinaryUsersReportCarriesTheServersErrorButNothingOfItsLog)
{
    TestServer server;
    server.start();
    auto connection = logIn(server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    EXPECT_EQ(connection->callServer(ServerMethods::ConfirmPassword, {QStringLiteral("guess")}).toInt(), 0);
    EXPECT_THROW(dataSet(*connection, QStringLiteral("pNoSuchProvider"))->open(), std::exception);
    // Makes sure the log really has the line; otherwise its absence from the report would prove
    // nothing.
    ASSERT_TRUE(server.log().contains(QStringLiteral("wrong password of")));

    const QString report = ErrorReportText(CollectErrorReport(*connection, nullptr));
    EXPECT_TRUE(report.contains(QStringLiteral("Server's error: ")));
    EXPECT_TRUE(report.contains(QStringLiteral("pNoSuchProvider")));
    EXPECT_FALSE(report.contains(QStringLiteral("wrong password of")));
    EXPECT_FALSE(report.contains(server.databasePath()));
}

} // namespace
