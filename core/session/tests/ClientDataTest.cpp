// The data module: what it makes program-wide, the version check after a
// login, the change notifications it queues, and the texts and reactions of
// errors nobody handled.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/CountryRules.h"
#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "core/session/ServerCallback.h"
#include "platform/data/DataError.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/seed/SeedBuilder.h"
#include "VtVersion.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// --- Version decisions ---

struct VersionCase
{
    const char *client;
    const char *database;
    VersionCheck expected;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of VersionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.client << " on " << c.database;
}

class VersionDecisions : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(VersionDecisions, CompareTheProgramWithTheDatabase)
{
    EXPECT_EQ(CheckVersions(QString::fromUtf8(GetParam().client), QString::fromUtf8(GetParam().database)),
              GetParam().expected);
}

// The first part that differs decides, so 3.0.0 is newer than 2.50.50 in spite of the smaller
// parts behind it. A missing last part counts as zero, which makes 2.1 equal to 2.1.0. An empty or
// unreadable database version gives CannotCheck and never counts as older.
INSTANTIATE_TEST_SUITE_P(Cases, VersionDecisions,
                         ::testing::Values(VersionCase{"2.1.4", "2.1.4", VersionCheck::Equal},
                                           VersionCase{"2.1.5", "2.1.4", VersionCheck::ClientNewer},
                                           VersionCase{"2.1.3", "2.1.4", VersionCheck::ClientOlder},
                                           VersionCase{"3.0.0", "2.50.50", VersionCheck::ClientNewer},
                                           VersionCase{"2.1", "2.1.0", VersionCheck::Equal},
                                           VersionCase{"2.1.4", "", VersionCheck::CannotCheck},
                                           VersionCase{"2.1.4", "abc", VersionCheck::CannotCheck}));

// --- Texts of errors nobody handled ---

struct ErrorCase
{
    const char *description;
    // Throws the error when called. The cases need different exception types, and keeping them as
    // std::exception values would slice them down to the base class.
    std::function<void()> raise;
    // Handed to DescribeUnhandledError as its second argument. It can supply the whole text, as in
    // the first case, where the leading blank is dropped from the result, or only the hint that
    // selects a text.
    const char *serverLastError;
    const char *text;
    // True where the message is the error's raw text, and also for the access violation, although
    // that one has a text of its own.
    bool withErrorTools;
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.description;
}

// Takes WithParamInterface and not TestWithParam, because ClientRuntimeTest already brings the
// GoogleTest base class and a second one would make it ambiguous.
class UnhandledErrors : public ClientRuntimeTest, public ::testing::WithParamInterface<ErrorCase>
{
protected:
    // The expected sentences come from the language files, so these are loaded for each case,
    // after the base fixture has been set up.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
    }
};

TEST_P(UnhandledErrors, AreToldByCategoryOrElseByText)
{
    const ErrorCase &c = GetParam();
    try {
        c.raise();
        FAIL() << "nothing raised";
    } catch (const std::exception &e) {
        // The reference keeps the dynamic type of the error, so the description can still tell a
        // RemoteError with a category from a plain runtime_error that has only its text.
        const UnhandledErrorText described = DescribeUnhandledError(e, QString::fromUtf8(c.serverLastError));
        EXPECT_EQ(described.text, QString::fromUtf8(c.text));
        EXPECT_EQ(described.withErrorTools, c.withErrorTools);
        // An error taken for a lost connection would start the reconnect and show no message, so
        // none of the cases described here may count as one.
        EXPECT_FALSE(IsLostConnectionError(e));
    }
}

// The template parameter keeps the concrete type: the lambda holds a copy and throws it as Error,
// so the handlers see the same class that the case was built with.
template <typename Error>
std::function<void()> raising(Error error)
{
    return [error] { throw error; };
}

rpc::RemoteError remote(rpc::ErrorCategory category, const char *message)
{
    return rpc::RemoteError(category, QString::fromUtf8(message));
}

// Must match the text in the language files word for word, as the cases compare whole strings.
const char *const invalidPacket =
    "The server sent invalid data. The database may be damaged; please contact your administrator.";
const char *const referencedItem = "The record cannot be deleted because other records refer to it.";

// A category goes before the words of the message: a Database error that merely mentions FOREIGN
// KEY keeps its text and its tools. Errors without a category are recognized by their words, in
// either letter case, and the server's last error is searched too, so "commit failed" still
// becomes the sentence about referenced records. A RefusalError keeps its own words even where its
// category has a general sentence, as "used by 2 goods" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnhandledErrors,
    ::testing::Values(
        ErrorCase{"a broken answer with the server's error", raising(remote(rpc::ErrorCategory::Protocol, "bad frame")),
                  " Server error: no packet", "Server error: no packet", false},
        ErrorCase{"a broken answer alone", raising(remote(rpc::ErrorCategory::Protocol, "bad frame")), "",
                  invalidPacket, false},
        ErrorCase{"a damaged database", raising(remote(rpc::ErrorCategory::Corrupt, "checksum")), "", invalidPacket,
                  false},
        ErrorCase{"a referenced row", raising(remote(rpc::ErrorCategory::ForeignKey, "violation")), "", referencedItem,
                  false},
        ErrorCase{"a referenced row the server described",
                  raising(RefusalError(rpc::ErrorCategory::ForeignKey, QStringLiteral("The record is used by 2 goods"))),
                  "", "The record is used by 2 goods", false},
        ErrorCase{"an exception of a procedure in words",
                  raising(RefusalError(rpc::ErrorCategory::Database, QStringLiteral("A goods group cannot lie under"))),
                  "", "A goods group cannot lie under", false},
        ErrorCase{"another database error", raising(remote(rpc::ErrorCategory::Database, "FOREIGN KEY in a name")), "",
                  "FOREIGN KEY in a name", true},
        ErrorCase{"a refused right", raising(remote(rpc::ErrorCategory::AccessDenied, "no view right on TfmX")), "",
                  "no view right on TfmX", true},
        ErrorCase{"an invalid packet named in a message", raising(std::runtime_error("Invalid data packet")), "",
                  invalidPacket, false},
        ErrorCase{"a consistency check", raising(std::runtime_error("internal gds software consistency check (x)")), "",
                  invalidPacket, false},
        ErrorCase{"a field of another type", raising(EDatabaseError(QStringLiteral("Field type mismatch for 'x'"))), "",
                  "The database structure does not match the program. The database needs to be repaired.", false},
        ErrorCase{"an access violation", raising(std::runtime_error("Access violation at address 0")), "",
                  "The program tried to use memory that it may not access.", true},
        ErrorCase{"a foreign key in lower case", raising(std::runtime_error("violation of foreign key constraint")), "",
                  referencedItem, false},
        ErrorCase{"a foreign key told by the server", raising(std::runtime_error("Server error: commit failed")),
                  " Server error: violation of FOREIGN KEY constraint", referencedItem, false},
        ErrorCase{"anything else", raising(std::runtime_error("boom")), "", "boom", true}));

TEST(LostConnectionErrors, AreTransportFailuresOrSocketErrorsWithoutCategory)
{
    EXPECT_TRUE(IsLostConnectionError(rpc::TransportError(QStringLiteral("connection closed"))));
    EXPECT_TRUE(IsLostConnectionError(std::runtime_error("Windows Socket Error: (10054)")));
    // An error with a category is an answer from the server, so the connection still works. The
    // word "socket" in its text must not start a reconnect.
    EXPECT_FALSE(IsLostConnectionError(rpc::RemoteError(rpc::ErrorCategory::Server, QStringLiteral("socket error"))));
    EXPECT_FALSE(IsLostConnectionError(std::runtime_error("boom")));
}

// --- The data module ---

class DataModule : public ClientRuntimeTest
{};

TEST_F(DataModule, WithoutItsLanguageFilesTheProgramDoesNotStart)
{
    // The constructor throws, so no destructor of TdmData runs afterwards. The null check below
    // makes sure that the failed object does not stay behind as the program-wide data module.
    EXPECT_THROW(TdmData(*session, homePath()), std::runtime_error);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unable to load language resource file!")});
    EXPECT_EQ(dmData(), nullptr);
}

TEST_F(DataModule, MakesItsPartsProgramWideWhileItExists)
{
    {
        // The inner block ends the life of the data module before the last three checks. They
        // would fail if its destructor left a program-wide pointer to one of its parts in place.
        TdmData dataModule(*session, stagedClientFolder());
        EXPECT_EQ(dmData(), &dataModule);
        EXPECT_EQ(&dataModule.SConnection(), &session->connection());
        EXPECT_EQ(LangManager(), &dataModule.Lng());
        ASSERT_NE(CountryRules(), nullptr);
        EXPECT_GT(CountryRules()->GetCount(), 200);
        EXPECT_EQ(ClientVersion(), QStringLiteral(VT_VERSION));
        // VT_VERSION is a string literal, so the compiler joins it with ".0" into one literal. The
        // full version is the short one with a fourth part of zero.
        EXPECT_EQ(ClientVersionFull(), QStringLiteral(VT_VERSION ".0"));
        EXPECT_EQ(GetLangText(QStringLiteral("frmLogin"), QStringLiteral("Err_InvalidUser")),
                  u"Unknown user or wrong password.");
        EXPECT_EQ(dataModule.reportDictionary().Ents().connection(), &dataModule.SConnection());
        EXPECT_EQ(dataModule.cdsEnt().providerName(), u"pKAgent_EntsList");
    }
    EXPECT_EQ(dmData(), nullptr);
    EXPECT_EQ(LangManager(), nullptr);
    EXPECT_EQ(CountryRules(), nullptr);
}

TEST_F(DataModule, AChangeNotificationReachesTheMainWindowAtTheNextTick)
{
    TdmData dataModule(*session, stagedClientFolder());
    // The notification waits in the queue until the next check, so a short interval keeps the test
    // quick.
    dataModule.ActionQueue().setCheckInterval(10);
    QList<std::pair<int, int>> actions;
    QEventLoop loop;
    QObject::connect(&dataModule, &TdmData::DoAction, &loop, [&](int sourceAddr, int param) {
        actions.append({sourceAddr, param});
        loop.quit();
    });
    // Ends the loop after two seconds if no notification arrives. The comparison of the actions
    // then fails, where the test would otherwise hang.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    // The call only queues the action and answers 0 at once; DoAction is emitted later, while the
    // loop runs. The 5 passed here arrives as param, with a source address of 0.
    EXPECT_EQ(TIdnClntCallback().ExecCommand(1, 5, 0), 0);
    loop.exec();
    EXPECT_EQ(actions, (QList<std::pair<int, int>>{{0, 5}}));
}

TEST_F(DataModule, ACallbackWithoutDataModuleAnswersZeroAndDoesNotFail)
{
    // The same 0 comes back as when a data module exists, so the caller cannot tell from the
    // answer whether the notification was queued.
    EXPECT_EQ(TIdnClntCallback().ExecCommand(1, 5, 0), 0);
}

int storedExceptionCount()
{
    // Starts at -1, which is no possible count, so a read that leaves the variable untouched
    // cannot pass for a stored number.
    int count = -1;
    ReadFromRegInt(QStringLiteral("Software\\Fenwald\\Dorna\\Stat"), QStringLiteral("Exceptions"), count, RegRoot::HKCU);
    return count;
}

TEST_F(DataModule, AnErrorIsCountedAcrossRunsAndShownWithItsTools)
{
    const QObject sender;
    {
        // The first data module is destroyed before the second one is made, as between two runs of
        // the program. The second has to go on from the stored 1, which gives 2 below.
        TdmData dataModule(*session, stagedClientFolder());
        dataModule.ApplicationEvents1Exception(&sender, std::runtime_error("boom"));
    }
    TdmData nextRun(*session, stagedClientFolder());
    nextRun.ApplicationEvents1Exception(&sender, rpc::RemoteError(rpc::ErrorCategory::ForeignKey, QStringLiteral("x")));
    // The data module of the second run still exists here, so the count has to be stored while the
    // error is handled and not at shutdown. The foreign key error counts as well, though it is
    // shown without tools.
    EXPECT_EQ(storedExceptionCount(), 2);
    ASSERT_EQ(messages.size(), 2);
    // The two blanks after the colon belong to the expected text.
    EXPECT_EQ(messages[0].text, u"An error occurred:  boom");
    EXPECT_TRUE(messages[0].showErrorTools);
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_EQ(messages[1].text, u"An error occurred:  The record cannot be deleted because other records refer to it.");
    EXPECT_FALSE(messages[1].showErrorTools);
}

TEST_F(DataModule, ALostConnectionErrorStartsTheReconnectInsteadOfAMessage)
{
    TdmData dataModule(*session, stagedClientFolder());
    const QObject sender;
    // What fails while the question is open is neither counted nor shown.
    shell.duringReconnectQuestion = [&] {
        // Runs inside the handling of the lost connection, so the handler is entered a second time
        // before the first call has returned.
        dataModule.ApplicationEvents1Exception(&sender, std::runtime_error("boom"));
    };
    dataModule.ApplicationEvents1Exception(&sender, rpc::TransportError(QStringLiteral("connection reset")));
    EXPECT_EQ(shell.reconnectQuestions, 1);
    EXPECT_TRUE(messages.isEmpty());
    // The one counted error is the lost connection itself. A 2 would mean that the error raised
    // during the question had been counted too.
    EXPECT_EQ(storedExceptionCount(), 1);
}

// --- The version check after a login ---

class DataModuleOnServer : public ClientRuntimeTest
{
protected:
    // The order matters: the statements go straight into the database file before the server opens
    // it, and the data module is made for a server that is already running.
    void startWith(const QStringList &statements)
    {
        executeOn(server.databasePath(), statements);
        server.start();
        dataModule = dataModuleFor(server);
    }
    void startWithDatabaseVersion(const char *version)
    {
        startWith({QStringLiteral("update commonparams set ver = '%1'").arg(QString::fromUtf8(version))});
    }

    // Logs in over the connection of the data module, because the version check hangs on that
    // login. One of the start methods must have run before, as dataModule is null until then.
    LoginResult logIn(const QString &login, const QString &password)
    {
        return Login(dataModule->SConnection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false);
    }

    // Asks the server again, so a test sees the version the database really has and not one the
    // client remembers from the login.
    QString databaseVersion()
    {
        return dataModule->SConnection().callServer(ServerMethods::db_CheckVersion, {ClientVersion()}).toString();
    }

    // Declared before dataModule, so it is destroyed after it: the data module goes away while its
    // server still exists.
    TestServer server;
    std::unique_ptr<TdmData> dataModule;
};

using VersionCheckOnServer = DataModuleOnServer;

TEST_F(VersionCheckOnServer, AnEqualVersionSaysNothing)
{
    startWithDatabaseVersion(VT_VERSION);
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(shell.upgradeQuestions.isEmpty());
    EXPECT_TRUE(IsUserAccessLoaded()) << "the rights of the user who logged in";
}

TEST_F(VersionCheckOnServer, AnOlderProgramIsToldAndGoesOn)
{
    // Has to stay above VT_VERSION. Once the program reaches 3.2.0 itself, this test needs a
    // higher number.
    startWithDatabaseVersion("3.2.0");
    EXPECT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The database (version 3.2.0) is newer than this program. "
                                                         "Please install the new version of the program.")});
    EXPECT_TRUE(shell.upgradeQuestions.isEmpty());
}

TEST_F(VersionCheckOnServer, AVersionThatCannotBeReadAsksNothing)
{
    // The check ends as CannotCheck, which must neither stop the login nor bother the user, not
    // even the administrator.
    startWithDatabaseVersion("abc");
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(shell.upgradeQuestions.isEmpty());
}

TEST_F(VersionCheckOnServer, OnlyTheAdministratorIsOfferedTheUpgrade)
{
    // Has to stay below VT_VERSION. The user without administrator rights gets a warning in place
    // of the question, and the database keeps its version.
    startWithDatabaseVersion("2.50.50");
    EXPECT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    EXPECT_TRUE(shell.upgradeQuestions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().kind, mdkWarning);
    EXPECT_TRUE(messages.first().text.startsWith(u"The database (version 2.50.50) is older than this program"));
    EXPECT_EQ(databaseVersion(), u"2.50.50");
}

TEST_F(VersionCheckOnServer, DecliningTheUpgradeGoesOnWithTheOlderDatabase)
{
    startWithDatabaseVersion("2.50.50");
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    EXPECT_EQ(shell.upgradeQuestions,
              QStringList{QStringLiteral("This program (version %1) is newer than the database. Upgrade the "
                                         "database now?")
                              .arg(QStringLiteral(VT_VERSION))});
    // The question takes the place of the warning that other users get, so the administrator does
    // not see both. Declining also leaves the program running.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_EQ(databaseVersion(), u"2.50.50");
}

TEST_F(VersionCheckOnServer, AnAcceptedUpgradeBacksUpAndUpgradesOnTheServer)
{
    startWithDatabaseVersion("2.50.50");
    shell.upgradeAnswer = true;
    // The name is given without folder or extension. The server makes backup/before-upgrade.fbk of
    // it below its own home folder, which the last check looks for.
    shell.backupName = QStringLiteral("before-upgrade");
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    // The order of the messages shows that the backup was finished before the upgrade.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("The backup has been made."),
                                           QStringLiteral("The database has been upgraded to version %1.")
                                               .arg(QStringLiteral(VT_VERSION))}));
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_EQ(databaseVersion(), QStringLiteral(VT_VERSION));
    EXPECT_TRUE(QFile::exists(QDir(server.home()).filePath(QStringLiteral("backup/before-upgrade.fbk"))))
        << server.log().toStdString();
}

TEST_F(DataModuleOnServer, TheCurrentEnterpriseGivesItsRequisitesAndTheWindowCaption)
{
    // The requisites are spread over three tables: the names, numbers and phone come from the
    // enterprise, 300001 and 3010 from the bank, and 2600123 from the account that joins the two.
    SeedBuilder seed;
    seed.ownEnterprise(1, "Own")
        .with({{"fullname", "Own Enterprise Ltd"}, {"inn", "123"}, {"okpo", "456"}, {"kpp", "789"}, {"certnum", "C1"},
               {"ndspayer", 1}, {"phone", "555"}, {"def", 1}});
    seed.bank(1, "First Bank", "300001").with("coracc", "3010");
    seed.account(1, 1, 1, "2600123").with("def", 1);
    startWith(seed.statements());
    ASSERT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    // Enterprise 0 stands for no choice and gives a caption of its own. Loading 1 afterwards has
    // to replace that caption and fill the requisites in the profile.
    dataModule->CurrentEnt().Load(0);
    dataModule->CurrentEnt().Load(1);
    EXPECT_EQ(shell.captions, (QStringList{QStringLiteral("No enterprise selected"), QStringLiteral("Own")}));
    const EntRequisites &info = Profile().CurrentEntInfo;
    EXPECT_EQ(info.ShortName, u"Own");
    EXPECT_EQ(info.FullName, u"Own Enterprise Ltd");
    EXPECT_EQ(info.AccountNumber, u"2600123");
    EXPECT_EQ(info.BankCode, u"300001");
    EXPECT_EQ(info.CorrAccount, u"3010");
    EXPECT_EQ(info.BankName, u"First Bank");
    EXPECT_EQ(info.Phone, u"555");
    EXPECT_EQ(info.TaxNumber, u"123");
    EXPECT_EQ(info.OKPO, u"456");
    EXPECT_EQ(info.KPP, u"789");
    EXPECT_EQ(info.CertNum, u"C1");
    EXPECT_TRUE(info.VATPayer);
}

TEST_F(DataModuleOnServer, TheReportDictionaryIsTheAdministrators)
{
    startWithDatabaseVersion(VT_VERSION);
    ASSERT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    ReportDictionary &dictionary = dataModule->reportDictionary();
    // Each data set is opened over the administrator's login and must bring rows. They stay open,
    // which matters for the second login below.
    for (TdnClientDataSet *dataSet : {&dictionary.Ents(), &dictionary.EntRel(), &dictionary.Attrs()}) {
        dataSet->open();
        EXPECT_FALSE(dataSet->isEmpty()) << dataSet->providerName().toStdString();
    }
    // The field names are separated by semicolons, and the values follow in the same order.
    EXPECT_TRUE(dictionary.EntRel().locate(QStringLiteral("entname;refentname"),
                                           {QStringLiteral("VT_TEST_PARTS"), QStringLiteral("VT_TEST_ITEMS")}));
    EXPECT_TRUE(dictionary.Attrs().locate(QStringLiteral("entname;attrname"),
                                          {QStringLiteral("VT_TEST_ITEMS"), QStringLiteral("PRICE")}));

    dataModule->SConnection().setConnected(false);
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    // Still open from the administrator's login. It has to be closed first, so that opening it
    // sends a new request, which the server refuses under the viewer's rights.
    dictionary.Ents().close();
    EXPECT_THROW(dictionary.Ents().open(), rpc::RemoteError);
}

} // namespace
