/*
 * Checks what a server start reads from its folder, what it leaves there and what it sets for the
 * process. InitServerRuntime is run over temporary folders, in some tests after a vt_server.ini or
 * dbadmin.conf was put there, and its result is compared with the expected port, folders and
 * account. It also sets the folders behind serverFolders() and the cost used by hashPassword, so
 * these are looked at only after the call. As the cost outlasts a test, its fixture sets it back.
 */
#include "server/SrvRuntime.h"

#include "server/PasswordHash.h"
#include "server/ServerFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Used as a mask: the result of & is false only if not one of these six rights is set.
const QFile::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST(IniValue, TakesTheTextBetweenTheFirstAndTheNextEqualsSignInMain)
{
    // Section and key are found whatever their case, and blanks around key and value are dropped.
    // "DebugLevel=12=x" gives "12", because the value ends at the next equals sign. Port stands
    // only under [other], so asking for it gives an empty text.
    const QString ini = QStringLiteral("[other]\nPort=1\n[MAIN]\n SysProvDir = /srv/xml \nDebugLevel=12=x\n");
    EXPECT_EQ(iniValue(ini, QStringLiteral("sysprovdir")), "/srv/xml");
    EXPECT_EQ(iniValue(ini, QStringLiteral("DebugLevel")), "12");
    EXPECT_EQ(iniValue(ini, QStringLiteral("Port")), QString());
}

TEST(ServerRuntimeSettings, DefaultsAndTheAccountFileOnlyTheOwnerReads)
{
    QTemporaryDir dir;
    // The folder is empty, so the port and the XML folder are defaults and dbadmin.conf is made by
    // this call.
    const ServerRuntime runtime = InitServerRuntime(dir.path());
    EXPECT_EQ(runtime.port, ServerRuntime::DefaultPort);
    EXPECT_EQ(runtime.sysProvDir, dir.filePath(QStringLiteral("xml")));
    const QFile::Permissions permissions = QFile::permissions(dir.filePath(QStringLiteral("dbadmin.conf")));
    EXPECT_FALSE(permissions & othersAccess) << "nobody but the owner may read or write it";
}

TEST(ServerRuntimeSettings, TheDatabasePasswordIsMadeAtRandomOnTheFirstStartAndKept)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString password = InitServerRuntime(first.path()).dbAccount.password;
    EXPECT_GE(password.size(), 20);
    EXPECT_NE(InitServerRuntime(second.path()).dbAccount.password, password) << "no two installations share one";
    // Asked after a start over the second folder, so the password must come from the first
    // folder's own file and not from something the process remembers.
    EXPECT_EQ(InitServerRuntime(first.path()).dbAccount.password, password) << "a later start keeps it";
}

TEST(ServerRuntimeSettings, AnAccountFileOthersCouldReadIsMadeTheOwnersAlone)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("dbadmin.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[database]\nUser=SYSDBA\nPassword=given-by-the-administrator\n");
    // Puts the content on disk before the start reads the file. The access is then opened to
    // others, so that the start has something to narrow, while the given password must survive.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(InitServerRuntime(dir.path()).dbAccount.password, "given-by-the-administrator");
    EXPECT_FALSE(QFile::permissions(file.fileName()) & othersAccess);
}

TEST(ServerRuntimeSettings, PortFromTheIniFile)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("vt_server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[main]\nPort=21100\nDebugLevel=5\n");
    ini.close();
    const ServerRuntime runtime = InitServerRuntime(dir.path());
    EXPECT_EQ(runtime.port, 21100);
    EXPECT_EQ(runtime.debugLevel, 5);
}

TEST(ServerRuntimeSettings, TheServerFoldersHangOffTheServerFolder)
{
    QTemporaryDir dir;
    InitServerRuntime(dir.path());
    EXPECT_EQ(serverFolders().userDb, dir.filePath(QStringLiteral("userdb")));
    EXPECT_EQ(serverFolders().backup, dir.filePath(QStringLiteral("backup")));
    EXPECT_EQ(serverFolders().templateDatabase(), dir.filePath(QStringLiteral("emptydb.gdb")));
    QFile ini(dir.filePath(QStringLiteral("vt_server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[main]\nBackupDir=/srv/velto-backups\n");
    ini.close();
    // The second start replaces the folders set by the first. A folder the ini file names is taken
    // as it stands; one it does not name still lies under the server folder.
    InitServerRuntime(dir.path());
    EXPECT_EQ(serverFolders().backup, "/srv/velto-backups");
    EXPECT_EQ(serverFolders().userDb, dir.filePath(QStringLiteral("userdb")));
}

struct HashCostCase
{
    const char *name;
    QByteArray ini;
    QString madeAt;
};

class PasswordHashCostSetting : public ::testing::TestWithParam<HashCostCase>
{
protected:
    // The cost holds for the whole process, so without this the light one would stay in force for
    // later tests.
    void TearDown() override { setPasswordHashCost(PasswordHashCost::Interactive); }
};

TEST_P(PasswordHashCostSetting, ChoosesTheCostOfTheHashesTheServerMakes)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("vt_server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(GetParam().ini);
    ini.close();
    // Starts from the light cost so that the start has to set the interactive one itself; a cost
    // merely left as it was would fail those cases.
    setPasswordHashCost(PasswordHashCost::Least);
    InitServerRuntime(dir.path());
    // The hash text carries its own cost parameters, so the cost that was used can be read from
    // it.
    EXPECT_TRUE(hashPassword(QStringLiteral("any-pw")).contains(GetParam().madeAt));
}

// Only a test server asks for light hashes; every other one stays at the interactive cost.
const QString Interactive = QStringLiteral("$m=65536,t=2,p=1$");
const QString Least = QStringLiteral("$m=8,t=1,p=1$");
// Only a 1 under [main] gives the light cost. An empty file, a missing key, a 0 and a 1 in another
// section all give the interactive one.
INSTANTIATE_TEST_SUITE_P(Table, PasswordHashCostSetting,
                         ::testing::Values(HashCostCase{"EmptyIniFile", QByteArray(), Interactive},
                                           HashCostCase{"NotSet", "[main]\nPort=21100\n", Interactive},
                                           HashCostCase{"SwitchedOff", "[main]\nLightPasswordHashes=0\n", Interactive},
                                           HashCostCase{"InAnotherSection", "[other]\nLightPasswordHashes=1\n", Interactive},
                                           HashCostCase{"ForATestServer", "[main]\nLightPasswordHashes=1\n", Least}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
