// Choosing the server: this computer always, the hosts used before, and the
// servers that answer the discovery probe, one of which the user then logs in
// to; a server whose discovery is switched off is not found.

#include "shell/tests/ShellFixture.h"

#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "platform/settings/SettingsStore.h"
#include "shell/SelectHost.h"
#include "shell/ServerDiscovery.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QListWidget>
#include <QToolButton>
#include <QUdpSocket>

namespace {

// Runs the host selection against a real test server that answers discovery on a port private to
// the test. Binding to port 0 lets the system pick a free one, which is released again when the
// socket goes out of scope. The server gets that number through its ini value and the client
// through useDiscoveryPort(), and the two meet only when both are the same. The dialog is then
// read through hostsListed() or played from within a login.
quint16 freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

// Call it only after VT_USER_SETTINGS points to the test's file, or the user's own settings are
// changed. sync() writes the value out for the stores that are opened later.
void useDiscoveryPort(quint16 port)
{
    SettingsStore settings(SettingsScope::User);
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("DiscoveryPort"), int(port));
    ASSERT_TRUE(settings.sync());
}

// Keeps the order of the list, which the tests compare.
QStringList hostsListed(const TfrmSelectHost &select)
{
    QStringList hosts;
    for (int i = 0; i < select.lvMain->count(); ++i)
        hosts.append(select.lvMain->item(i)->text());
    return hosts;
}

class HostSelection : public WithSharedTestServer<ShellRuntime>
{
protected:
    static void SetUpTestSuite()
    {
        discoveryPort = freeUdpPort();
        server = new TestServer;
        // Written before start(), so the server has the port when it comes up.
        server->setIniValue(QStringLiteral("DiscoveryPort"), QString::number(discoveryPort));
        server->start();
    }

    QString discoveredHost() const { return QStringLiteral("localhost:%1").arg(server->port()); }

    // Static because SetUpTestSuite() runs before any fixture object exists.
    static inline quint16 discoveryPort = 0;
};

TEST_F(HostSelection, OffersThisComputerTheHostsUsedBeforeAndTheServersThatAnswer)
{
    useDiscoveryPort(discoveryPort);
    TfrmSelectHost select({QStringLiteral("store-1:21100"), QStringLiteral("localhost")});
    const QStringList hosts = hostsListed(select);
    // "localhost" was passed as the second used host, yet it is listed first and only once;
    // store-1 follows, then the server found. The list is complete before show(), so the
    // constructor has already waited for the answers.
    EXPECT_EQ(hosts.mid(0, 3), (QStringList{QStringLiteral("localhost"), QStringLiteral("store-1:21100"),
                                            discoveredHost()}));
    // The same server may answer once more through this computer's network.
    for (const QString &other : hosts.mid(3))
        EXPECT_TRUE(other.endsWith(QStringLiteral(":%1").arg(server->port()))) << other.toStdString();
    const QListWidgetItem *found = select.lvMain->item(2);
    EXPECT_FALSE(found->toolTip().isEmpty()) << "the server's name";
    select.show();
    EXPECT_FALSE(select.aOK->isEnabled()) << "nothing is selected yet";
    select.lvMain->setCurrentRow(2);
    // The button may follow the selection only after some events have run, hence the wait of up to
    // a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return select.aOK->isEnabled(); }, 1000));
    EXPECT_EQ(select.SelectedHost(), discoveredHost());
}

TEST_F(HostSelection, WhereNoServerAnswersOnlyThisComputerIsOffered)
{
    // A port just released, with no server told to use it, so the probe stays unanswered.
    useDiscoveryPort(freeUdpPort());
    const TfrmSelectHost select({});
    EXPECT_EQ(hostsListed(select), QStringList{QStringLiteral("localhost")});
}

TEST_F(HostSelection, TheUserLogsInToADiscoveredServer)
{
    useDiscoveryPort(discoveryPort);
    // Makes another address the default, so that a login to the test server can only come from the
    // host picked in the dialog.
    rememberHost(QStringLiteral("127.0.0.1:1"));
    PlayedUser user;
    user.atOther = [this](QDialog &dialog) {
        auto &select = static_cast<TfrmSelectHost &>(dialog);
        const QList<QListWidgetItem *> items = select.lvMain->findItems(discoveredHost(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // The rectangle is in viewport coordinates, so the clicks have to go to the viewport and
        // not to the list widget.
        const QRect place = select.lvMain->visualItemRect(items.first());
        QTest::mouseClick(select.lvMain->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(select.lvMain->viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_FALSE(select.isVisible()) << "a double click confirms";
    };
    user.atLogin = [&](TfrmLogin &login) {
        user.messages.clear();
        QTest::mouseClick(login.btnParams, Qt::LeftButton);
        // Opens the host selection, which atOther plays to its end before the next line reads the
        // host.
        QTest::mouseClick(login.btnHost, Qt::LeftButton);
        EXPECT_EQ(login.edHost->currentText(), discoveredHost());
        PlayedUser::typeLogin(login, TestServer::AdminLogin, TestServer::AdminPassword);
        EXPECT_FALSE(login.isVisible());
    };
    // The answerer keeps a pointer to user. Declared after it, this scope is destroyed first and
    // never calls a dead object.
    const ModalAnswererScope answering(user.answerer());
    ASSERT_TRUE(CheckLogin(connection(), ltUser));
    EXPECT_EQ(connection().Port(), server->port());
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(RememberedLogin::read().defaultHost, discoveredHost());
}

// Client and server share the port, so the silence comes from the Discovery switch and not from a
// mismatch. The log check adds that the server never announced it was answering.
TEST(ServerDiscovery, AServerWithDiscoverySwitchedOffDoesNotAnswer)
{
    const quint16 port = freeUdpPort();
    TestServer silent;
    silent.setIniValue(QStringLiteral("Discovery"), QStringLiteral("0"));
    silent.setIniValue(QStringLiteral("DiscoveryPort"), QString::number(port));
    silent.start();
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    useDiscoveryPort(port);
    EXPECT_FALSE(LocalServerHostText(500));
    EXPECT_FALSE(silent.log().contains(u"Discovery: answering"));
    // There is no fixture here to clear the variable for the tests that follow.
    qunsetenv("VT_USER_SETTINGS");
}

} // namespace
