// The client records of the server-wide tables.

#include "SrvDBFixture.h"

#include "platform/settings/SettingsStore.h"
#include "server/SrvLog.h"

namespace {

using Clients = SrvDBFixture;

// The leading space belongs to the text in both answers. Session 4 was not registered here, and
// asking for it gives a placeholder text instead of a failure.
TEST_F(Clients, ClientTextNamesSessionHostAndAddress)
{
    registerClient(3);
    EXPECT_EQ(m_srvDB->clients().clientText(3), " [3] host3/127.0.0.1");
    EXPECT_EQ(m_srvDB->clients().clientText(4), " [no client info (nil)]");
}

TEST_F(Clients, ActivityIsKeptWithTheClientRecordAndCopiedForTheWindow)
{
    registerClient(3);
    ClientTable &clients = m_srvDB->clients();
    EXPECT_EQ(clients.SetclientActivity(77, 3), TableResult::Done);
    // Setting the activity of an unknown session must not create a record for it: the copy taken
    // below still holds one client, session 3.
    EXPECT_EQ(clients.SetclientActivity(77, 4), TableResult::NotFound);
    TxClients copy;
    EXPECT_EQ(clients.CopyClients(copy), TableResult::Done);
    ASSERT_EQ(copy.all().size(), 1);
    EXPECT_EQ(copy.all().first().funId, 77);
    EXPECT_TRUE(copy.all().first().activityTime.isValid());
    EXPECT_EQ(copy.all().first().host, "host3");
}

TEST_F(Clients, ADeletedClientIsLoggedAndAMissingOneWarned)
{
    registerClient(3);
    EXPECT_EQ(m_srvDB->clients().DeleteClient(3), TableResult::Done);
    // The second delete finds nothing, since the first removed the record; this call is the source
    // of the warning looked for below.
    EXPECT_EQ(m_srvDB->clients().DeleteClient(3), TableResult::NotFound);
    const QString log = GetLogText(false, 0);
    // The two spaces before [3] are right: one ends the message, the other starts the client's
    // text.
    EXPECT_TRUE(log.contains(QStringLiteral("= TxClients.Delete: Client is being deleted:  [3] host3/127.0.0.1")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("! Warning: TxClient.Delete for missing client: 3"))) << log.toStdString();
}

TEST_F(Clients, CheckSettingsComeFromTheSystemSettings)
{
    EXPECT_EQ(m_srvDB->clients().clientCheckSettings().interval, 600000);
    EXPECT_EQ(m_srvDB->clients().clientCheckSettings().timeout, 60000);
    EXPECT_TRUE(m_srvDB->clients().clientCheckSettings().checkForDeadConnections);
    {
        // The store is synced before the next server is made, which then reads the new values. The
        // timeout is not written, so it must still be 60000, and the stored 0 must read as false.
        SettingsStore settings(SettingsScope::System);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("ClientCheckInterval"), 5000);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("CheckForDeadConnections"), 0);
        ASSERT_TRUE(settings.sync());
    }
    const auto again = restarted();
    EXPECT_EQ(again->clients().clientCheckSettings().interval, 5000);
    EXPECT_EQ(again->clients().clientCheckSettings().timeout, 60000);
    EXPECT_FALSE(again->clients().clientCheckSettings().checkForDeadConnections);
}

} // namespace
