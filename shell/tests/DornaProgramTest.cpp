// The client program from its start to its main window on a real server, as
// a user starts it: a login, a cancelled login, and the switches of its
// command line.

#include "shell/tests/ShellFixture.h"

#include "common/RegistryValues.h"
#include "core/session/ProfileValues.h"
#include "shell/About.h"
#include "shell/DornaProgram.h"
#include "shell/ProgramValues.h"
#include "shell/frmMain.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QLabel>

namespace {

// A program folder of the test's own, with what the build stages beside the client.
QString makeProgramFolder(const QString &parent)
{
    // Copies the resource files and the languages instead of starting in the staged folder,
    // because the program writes its log into the folder it is given.
    const QDir staged(stagedClientFolder());
    const QDir folder(QDir(parent).filePath(QStringLiteral("client")));
    // Creates the program folder along with its LNG subfolder. It has to come before the copying,
    // since QFile::copy does not create missing folders.
    QDir().mkpath(folder.filePath(QStringLiteral("LNG")));
    for (const QString &name : staged.entryList({QStringLiteral("*.rcc")}, QDir::Files))
        QFile::copy(staged.filePath(name), folder.filePath(name));
    const QDir languages(staged.filePath(QStringLiteral("LNG")));
    for (const QString &name : languages.entryList(QDir::Files))
        QFile::copy(languages.filePath(name), folder.filePath(QStringLiteral("LNG/") + name));
    return folder.path();
}

// Gives each test a program that is made but not yet started. A test first sets what the played
// user does, then calls start(), and afterwards reads the exit code, the main window, the log and
// the stored settings.
class ProgramStart : public WithSharedTestServer<ShellSettings>
{
protected:
    void SetUp() override
    {
        WithSharedTestServer<ShellSettings>::SetUp();
        programFolder = makeProgramFolder(homePath());
        // The played user types only a name and a password, so the address of the test server has
        // to be remembered before the program starts.
        rememberHost(hostOf(*server));
        program = std::make_unique<DornaProgram>(programFolder);
    }
    void TearDown() override
    {
        // The program goes before the settings it works with are torn down; left to the member's
        // destructor, it would outlive them.
        program.reset();
        WithSharedTestServer<ShellSettings>::TearDown();
    }

    // The dialogs are answered only while start() runs. A test that opens a dialog afterwards
    // needs an answering scope of its own.
    bool start(const QStringList &arguments)
    {
        const ModalAnswererScope answering(user.answerer());
        return program->start(arguments);
    }

    QString clientLog() const
    {
        QFile file(QDir(programFolder).filePath(QStringLiteral("vt-client.log")));
        // A log that cannot be opened reads as an empty text, so a search in it fails as an
        // ordinary expectation.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QString userValue(const QString &name)
    {
        QString value;
        ReadFromRegStr(DornaKey, name, value, RegRoot::HKCU);
        return value;
    }

    QString programFolder;
    std::unique_ptr<DornaProgram> program;
    PlayedUser user;
};

TEST_F(ProgramStart, LogsInAndShowsTheMainWindow)
{
    user.atLogin = [](TfrmLogin &login) {
        PlayedUser::typeLogin(login, TestServer::ViewerLogin, TestServer::ViewerPassword);
    };
    // Asserted, as is the window below, because the checks that follow use the main window.
    ASSERT_TRUE(start({}));
    ASSERT_NE(program->mainWindow(), nullptr);
    EXPECT_TRUE(program->mainWindow()->isVisible());
    EXPECT_EQ(frmMain(), program->mainWindow());
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
    EXPECT_EQ(user.logins, 1);
    const QString log = clientLog();
    qsizetype at = 0;
    for (const char *step : {"Units initialized", "creating data form", "loading dlls", "Logging in", "InitProfile",
                             "Creating Main form", "setting view", "Starting UI"}) {
        // Each step is searched from where the one before was found, which checks the order and
        // not just the presence. With at = 120 a missing step gives -1: the expectation fails, and
        // the maximum keeps at on 120, so the later steps are still checked from there.
        const qsizetype found = log.indexOf(QLatin1StringView(step), at);
        EXPECT_GE(found, at) << step << " in order";
        at = std::max(found, at);
    }
    EXPECT_EQ(userValue(QStringLiteral("ClientPath")), programFolder + u'/');
    EXPECT_EQ(userValue(QStringLiteral("ServerPath")), QDir(homePath()).filePath(QStringLiteral("server/")));
    EXPECT_EQ(ClientPath(), programFolder + u'/');
    EXPECT_TRUE(ClientSysInfo().first().startsWith(u"ComputerName="));
}

TEST_F(ProgramStart, TheMainWindowsHelpMenuOpensTheAboutBox)
{
    user.atLogin = [](TfrmLogin &login) {
        PlayedUser::typeLogin(login, TestServer::AdminLogin, TestServer::AdminPassword);
    };
    ASSERT_TRUE(start({}));
    int abouts = 0;
    // Set only after the start, so it answers the dialogs that the menu opens. The cast gives null
    // for a dialog of another class, and the assertion then leaves the lambda before the pointer
    // is used.
    user.atOther = [&](QDialog &dialog) {
        auto *about = qobject_cast<TfrmAbout *>(&dialog);
        ASSERT_NE(about, nullptr);
        ++abouts;
        EXPECT_FALSE(about->lVersion->text().isEmpty());
        // A click on the picture closes the box, and the menu action returns only after that.
        QTest::mouseClick(about->imgMain, Qt::LeftButton, {}, QPoint(10, 10));
    };
    // The scope inside start() ended with that call, so the box needs a new one.
    const ModalAnswererScope answering(user.answerer());
    program->mainWindow()->aAbout->trigger();
    EXPECT_EQ(abouts, 1);
}

TEST_F(ProgramStart, ACancelledLoginEndsWithoutAMainWindow)
{
    user.atLogin = [](TfrmLogin &login) { QTest::keyClick(&login, Qt::Key_Escape); };
    EXPECT_FALSE(start({}));
    // A cancelled login is no error. start() returns false here just as it does for a bad switch,
    // and the exit code is what tells them apart.
    EXPECT_EQ(program->exitCode(), DornaProgram::ExitSuccess);
    EXPECT_EQ(program->mainWindow(), nullptr);
    EXPECT_TRUE(clientLog().contains(u"Login failed"));
}

struct SwitchCase
{
    const char *name;
    QStringList arguments;
    int exitCode;
    const char *box; // caption|text of the system box shown
    const char *logged;
};

void PrintTo(const SwitchCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProgramSwitches : public ProgramStart, public ::testing::WithParamInterface<SwitchCase>
{};

TEST_P(ProgramSwitches, EndTheProgramBeforeTheLogin)
{
    EXPECT_FALSE(start(GetParam().arguments));
    EXPECT_EQ(program->exitCode(), GetParam().exitCode);
    EXPECT_EQ(user.logins, 0);
    // The entry has to match whole, with its caption, its text and the line ends between; the log
    // below only has to contain the given part. On failure all recorded boxes are printed.
    EXPECT_TRUE(user.messages.contains(QString::fromUtf8(GetParam().box))) << user.messages.join(u'\n').toStdString();
    EXPECT_TRUE(clientLog().contains(QString::fromUtf8(GetParam().logged)));
}

// The switches act one after another until one ends the program. In the first case "-d7" is logged
// and "--HELP" then ends with 0, so the invalid "--setcid=ZZ" behind it is never reached; in the
// second, "--resetcid" passes and the same bad code ends with 1. The code is not raised to
// capitals: "ua" is refused, while "UA" is accepted in the test below.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramSwitches,
    ::testing::Values(
        SwitchCase{"HelpAfterOtherSwitches", {"-d7", "--HELP", "--setcid=ZZ"}, 0,
                   "Das mnogopolesnische helpische|-h|--help - this text\r\n-d - debug ON\r\n--clearreg - clear our "
                   "registry tree\r\n--resetcid - resets languages and financial settings to the United "
                   "States-specific\r\n--setcid=CC - set languages and financial settings according to the two-letter "
                   "country code specified in place of CC",
                   "Debug level set to -d 7"},
        SwitchCase{"UnknownCountryAfterAKnownOne", {"--resetcid", "--setcid=ZZ"}, 1,
                   "Fantastische!|Invalid param value: --setcid=ZZ", "Invalid param value: --setcid=ZZ"},
        SwitchCase{"CountryCodeInSmallLetters", {"--setcid=ua"}, 1, "Fantastische!|Invalid param value: --setcid=ua",
                   "Invalid param value: --setcid=ua"}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });

TEST_F(ProgramStart, ACountryCodeSetsTheCountrysLanguages)
{
    user.atLogin = [](TfrmLogin &login) { QTest::mouseClick(login.btnCancel, Qt::LeftButton); };
    // A valid code does not end the program: it goes on to the login, which is cancelled because
    // the settings are already written by then. The switch itself is recognised in capitals too.
    EXPECT_FALSE(start({QStringLiteral("--SETCID=UA")}));
    int country = -1;
    ASSERT_TRUE(ReadFromRegInt(DornaKey, QStringLiteral("CountryID"), country, RegRoot::HKCU));
    EXPECT_EQ(country, 2) << "Ukraine";
    EXPECT_EQ(userValue(QStringLiteral("Lang")), u"RUS") << "its default language";
    EXPECT_EQ(userValue(QStringLiteral("RepLang")), u"RUS");
}

TEST_F(ProgramStart, ClearingTheSettingsStartsAfresh)
{
    // Plants one value in a subkey and one in the key itself, so the test sees that both levels
    // are cleared.
    ASSERT_TRUE(WriteToRegInt(DornaKey + QStringLiteral("\\Stat"), QStringLiteral("RunCount"), 41, RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegInt(DornaKey, QStringLiteral("TmpOrderNote"), 1, RegRoot::HKCU));
    user.atLogin = [](TfrmLogin &login) { QTest::mouseClick(login.btnCancel, Qt::LeftButton); };
    EXPECT_FALSE(start({QStringLiteral("--clearreg")}));
    // Whether the local server answers the cancelled login is not this case's concern.
    for (const QString &message : std::as_const(user.messages))
        EXPECT_FALSE(message.contains(u"settings were incomplete"))
            << "a start after clearing is a first start, with no repair to tell";
    int value = 0;
    EXPECT_FALSE(ReadFromRegInt(DornaKey, QStringLiteral("TmpOrderNote"), value, RegRoot::HKCU));
    // The start counts itself after the clearing, so the value exists again. Had the planted 41
    // survived, the count would now be 42 and not 1.
    ASSERT_TRUE(ReadFromRegInt(DornaKey + QStringLiteral("\\Stat"), QStringLiteral("RunCount"), value, RegRoot::HKCU));
    EXPECT_EQ(value, 1) << "this run is the first again";
}

} // namespace
