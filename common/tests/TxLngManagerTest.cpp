#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "common/TxLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QString &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.toUtf8());
}

const QString EnglishOnly = QStringLiteral("[ENG]\nFileName=eng.lng\nLangName=English\n");

// A language configuration in a temporary folder; message boxes are recorded
// and answered with `answer`.
class LngManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            m_questions << request;
            return m_answer;
        });
        m_log.setFileName(m_dir.filePath(QStringLiteral("client.log")));
        m_manager.setLog(&m_log);
    }
    void TearDown() override
    {
        SetMessageDlgHandler(nullptr);
        SetLangManager(nullptr);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    void writeConfig(const QString &content) { writeFile(path(QStringLiteral("lng.ini")), content); }

    // One language, English, with the given text file and default section "common".
    void activateEnglish(const QString &texts)
    {
        writeConfig(EnglishOnly);
        writeFile(path(QStringLiteral("eng.lng")), texts);
        m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
        m_manager.setDefaultSection(QStringLiteral("Common"));
        m_manager.setActive(true);
    }

    QTemporaryDir m_dir;
    TxLngManager m_manager;
    QList<MessageDlgRequest> m_questions;
    TxLog m_log;
    int m_answer = mrYes;
};

struct LookupCase
{
    const char *name;
    const char *texts;
    const char *section;
    const char *key;
    const char *expected;
};

void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextFileLookup : public LngManagerTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(TextFileLookup, FindsTheExpectedText)
{
    const LookupCase &c = GetParam();
    activateEnglish(QString::fromUtf8(c.texts));
    EXPECT_EQ(m_manager.GetText(QString::fromUtf8(c.section), QString::fromUtf8(c.key), false),
              QString::fromUtf8(c.expected));
}

const LookupCase lookupCases[] = {
    {"SectionAndNameIgnoreLetterCase", "[FrmLogin]\nTitle=Login\n", "frmlogin", "TITLE", "Login"},
    {"SectionIsTrimmed", "[frmLogin]\nTitle=Login\n", "  frmLogin ", "Title", "Login"},
    {"LinesAreTrimmed", "   [frmLogin]   \n   Title=Login   \n", "frmLogin", "Title", "Login"},
    {"CommentsAreSkipped", "[frmLogin]\n;Title=Commented\nTitle=Login\n", "frmLogin", "Title", "Login"},
    {"CommentedSectionOpensNothing", "[frmLogin]\n; [other]\nTitle=Login\n", "frmLogin", "Title", "Login"},
    {"ValueKeepsLaterEqualSigns", "[calc]\nFormula=a=b+c\n", "calc", "Formula", "a=b+c"},
    {"FirstDuplicateWins", "[s]\nKey=first\nKey=second\n", "s", "Key", "first"},
    {"HeadersDifferingInCaseAreOneSection", "[Sec]\nA=1\n[SEC]\nA=2\nB=3\n", "sec", "B", "3"},
    {"EmptyValueCountsAsMissing", "[s]\nKey=\nKey=second\n", "s", "Key", "second"},
    {"EmptyValueFallsBackToDefault", "[s]\nKey=\n[Common]\nKey=common\n", "s", "Key", "common"},
    {"MissingFallsBackToDefault", "[common]\nErr_InvalidUser=Invalid user\n[frmLogin]\nTitle=Login\n", "frmLogin",
     "Err_InvalidUser", "Invalid user"},
    {"BlankBeforeEqualsStaysInName", "[s]\nKey =value\n", "s", "Key", "Key of s missing!"},
    {"NameWithItsBlankIsFound", "[s]\nKey =value\n", "s", "Key ", "value"},
    {"EntriesBeforeFirstSectionAreNeverFound", "Key=orphan\n[s]\nOther=1\n", "s", "Key", "Key of s missing!"},
    {"LinesWithoutEqualsAreIgnored", "[s]\njust a line\nKey=value\n", "s", "Key", "value"},
    {"MissingTextKeepsArgumentsAsGiven", "[s]\nKey=value\n", "frmLogin", "Err_Unknown",
     "Err_Unknown of frmLogin missing!"},
    {"EmptySectionUsesDefaultSection", "[Common]\nKey=common\n", "", "Key", "common"},
    {"TextsAreUtf8", "[s]\nKey=Привіт, España\n", "s", "Key", "Привіт, España"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextFileLookup, ::testing::ValuesIn(lookupCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LngManagerTest, ValueIsCutAt999Characters)
{
    const QString longValue(1200, u'x');
    activateEnglish(QStringLiteral("[s]\nKey=") + longValue + u'\n');
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false), QString(999, u'x'));
}

TEST_F(LngManagerTest, EmptySectionWithoutDefaultGivesTheName)
{
    activateEnglish(QStringLiteral("[s]\nKey=value\n"));
    m_manager.setDefaultSection(QString());
    EXPECT_EQ(m_manager.GetText(QString(), QStringLiteral("Key"), false), QStringLiteral("Key"));
    EXPECT_TRUE(m_log.RecentLines().isEmpty());
}

TEST_F(LngManagerTest, DefaultSectionIsStoredTrimmedInLowerCase)
{
    m_manager.setDefaultSection(QStringLiteral("  Common "));
    EXPECT_EQ(m_manager.DefaultSection(), QStringLiteral("common"));
}

TEST_F(LngManagerTest, MissingTextIsLoggedOrEmptyWhenAsked)
{
    activateEnglish(QStringLiteral("[s]\nKey=value\n"));
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Other"), true), QString());
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Other"), false),
              QStringLiteral("Other of s missing!"));
    EXPECT_EQ(m_log.RecentLines(),
              QStringList({QStringLiteral("langman: "), QStringLiteral("langman: Other of s missing!")}));
}

TEST_F(LngManagerTest, InactiveManagerAnswersMissingWithoutLogging)
{
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false),
              QStringLiteral("Key of s missing!"));
    EXPECT_TRUE(m_log.RecentLines().isEmpty());
}

TEST_F(LngManagerTest, LanguagesFollowTheConfigurationOrder)
{
    writeConfig(QStringLiteral("; languages\n[UKR]\nFileName=u.lng\nLangName=Українська\n"
                               "[ENG]\nfilename=e.lng\nLANGNAME=English\n[[ESP]]\nFileName=s.lng\n"));
    for (const char *name : {"u.lng", "e.lng", "s.lng"})
        writeFile(path(QString::fromLatin1(name)), QStringLiteral("[s]\nWho=%1\n").arg(QString::fromLatin1(name)));
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    m_manager.setActive(true);

    ASSERT_EQ(m_manager.GetLngCount(), 3);
    EXPECT_EQ(m_manager.GetLngFile(0)->Name(), QStringLiteral("UKR"));
    EXPECT_EQ(m_manager.GetLngFile(0)->LangName(), QStringLiteral("Українська"));
    EXPECT_EQ(m_manager.GetLngFile(1)->LangName(), QStringLiteral("English"));
    EXPECT_EQ(m_manager.GetLngFile(2)->Name(), QStringLiteral("ESP"));
    EXPECT_EQ(m_manager.ActiveLngIndex(), 0);
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Who"), false), QStringLiteral("u.lng"));
}

TEST_F(LngManagerTest, ActiveLanguageIsChosenByExactCodeOrValidIndex)
{
    writeConfig(QStringLiteral("[ENG]\nFileName=e.lng\n[RUS]\nFileName=r.lng\n"));
    writeFile(path(QStringLiteral("e.lng")), QStringLiteral("[s]\nHello=Hello\n"));
    writeFile(path(QStringLiteral("r.lng")), QStringLiteral("[s]\nHello=Привет\n"));
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    m_manager.setActive(true);

    m_manager.setActiveLngDesc(QStringLiteral("RUS"));
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Hello"), false), QStringLiteral("Привет"));
    m_manager.setActiveLngDesc(QStringLiteral("eng"));
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("RUS"));
    m_manager.setActiveLngIndex(0);
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("ENG"));
    m_manager.setActiveLngIndex(2);
    EXPECT_EQ(m_manager.ActiveLngIndex(), -1);
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("<not defined>"));
}

TEST_F(LngManagerTest, RelativeFileNamesLiveBesideTheConfiguration)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("cfg/texts")));
    const QString absoluteText = path(QStringLiteral("elsewhere.lng"));
    writeFile(path(QStringLiteral("cfg/lng.ini")),
              QStringLiteral("[ENG]\nFileName=texts/e.lng\n[RUS]\nFileName=%1\n").arg(absoluteText));
    writeFile(path(QStringLiteral("cfg/texts/e.lng")), QStringLiteral("[s]\nKey=relative\n"));
    writeFile(absoluteText, QStringLiteral("[s]\nKey=absolute\n"));
    m_manager.setCfgFile(path(QStringLiteral("cfg/lng.ini")));
    m_manager.setActive(true);

    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false), QStringLiteral("relative"));
    m_manager.setActiveLngIndex(1);
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false), QStringLiteral("absolute"));
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_F(LngManagerTest, MissingConfigurationRefusesActivation)
{
    const QString cfgFile = path(QStringLiteral("none.ini"));
    m_manager.setCfgFile(cfgFile);
    try {
        m_manager.setActive(true);
        FAIL() << "activation succeeded";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("TxLngManager.SetActive: Invalid configuration file: \"%1\"! Check CfgFile property.")
                      .arg(cfgFile));
    }
    EXPECT_FALSE(m_manager.Active());
    EXPECT_EQ(m_manager.ActiveLngIndex(), -1);
}

TEST_F(LngManagerTest, SectionWithoutFileNameInvalidatesTheConfiguration)
{
    writeConfig(QStringLiteral("[ENG]\nFileName=e.lng\n[RUS]\nLangName=Русский\n"));
    writeFile(path(QStringLiteral("e.lng")), QStringLiteral("[s]\nKey=value\n"));
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    EXPECT_THROW(m_manager.setActive(true), std::runtime_error);
    EXPECT_FALSE(m_manager.Active());
    EXPECT_EQ(m_manager.GetLngCount(), 0);
    EXPECT_EQ(m_manager.ActiveLngIndex(), -1);
}

TEST_F(LngManagerTest, UnreadableTextFileFailsTheLoad)
{
    writeConfig(EnglishOnly);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("eng.lng")));
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    try {
        m_manager.setActive(true);
        FAIL() << "activation succeeded";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Error loading resource file!");
    }
    EXPECT_FALSE(m_manager.Active());
    EXPECT_EQ(m_manager.GetLngCount(), 0);
}

TEST_F(LngManagerTest, MissingTextFileIsCreatedWhenTheUserAgrees)
{
    writeConfig(EnglishOnly);
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    m_manager.setActive(true);

    const QString textFile = path(QStringLiteral("eng.lng"));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0].text, QStringLiteral("Resource file \"%1\" does not exist! Create it?").arg(textFile));
    EXPECT_EQ(m_questions[0].kind, mdkWarning);
    EXPECT_EQ(m_questions[0].buttons, mdbYes | mdbNo);
    EXPECT_TRUE(QFile::exists(textFile));
    EXPECT_TRUE(m_manager.Active());
}

TEST_F(LngManagerTest, MissingTextFileRefusedLeavesTheLanguageEmpty)
{
    m_answer = mrNo;
    writeConfig(EnglishOnly);
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    m_manager.setActive(true);

    EXPECT_FALSE(QFile::exists(path(QStringLiteral("eng.lng"))));
    EXPECT_TRUE(m_manager.Active());
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false),
              QStringLiteral("Key of s missing!"));
}

TEST_F(LngManagerTest, WithoutAMessageBoxNobodyAgreesToCreateTheMissingFile)
{
    SetMessageDlgHandler(nullptr);
    writeConfig(EnglishOnly);
    m_manager.setCfgFile(path(QStringLiteral("lng.ini")));
    m_manager.setActive(true);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("eng.lng"))));
}

TEST_F(LngManagerTest, ReactivationRereadsTheFilesAndNewConfigurationDeactivates)
{
    activateEnglish(QStringLiteral("[s]\nKey=old\n"));
    writeFile(path(QStringLiteral("eng.lng")), QStringLiteral("[s]\nKey=new\n"));
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false), QStringLiteral("old"));
    m_manager.setActive(false);
    EXPECT_EQ(m_manager.ActiveLngIndex(), -1);
    m_manager.setActive(true);
    EXPECT_EQ(m_manager.GetText(QStringLiteral("s"), QStringLiteral("Key"), false), QStringLiteral("new"));

    m_manager.setCfgFile(m_manager.CfgFile());
    EXPECT_FALSE(m_manager.Active());
    EXPECT_EQ(m_manager.GetLngCount(), 0);
}

TEST_F(LngManagerTest, FileKeepsSectionHeadersAsItems)
{
    activateEnglish(QStringLiteral("Orphan=1\n[First]\nA=1\n"));
    const TxLngFile &language = *m_manager.GetLngFile(0);
    ASSERT_EQ(language.GetCount(), 3);
    EXPECT_EQ(language.GetItem(0).Section, -1);
    EXPECT_EQ(language.GetItem(1).Name, QStringLiteral("first"));
    EXPECT_EQ(language.GetItem(1).Section, -1);
    EXPECT_EQ(language.GetItem(2).Name, QStringLiteral("a"));
    EXPECT_EQ(language.GetItem(2).Section, 1);
}

struct FlagCase
{
    quint8 flags;
    const char *expected;
};

void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << int(c.flags);
}

class LangTextFlags : public LngManagerTest, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(LangTextFlags, PutBlanksAroundTheText)
{
    activateEnglish(QStringLiteral("[Common]\nSave=Save\n"));
    SetLangManager(&m_manager);
    EXPECT_EQ(GetLangText(QStringLiteral("frmAny"), QStringLiteral("Save"), GetParam().flags),
              QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, LangTextFlags,
                         ::testing::Values(FlagCase{0, "Save"}, FlagCase{1, "Save "}, FlagCase{2, " Save"},
                                           FlagCase{3, " Save "}));

TEST(LangText, WithoutAManagerEveryTextIsMissing)
{
    SetLangManager(nullptr);
    EXPECT_EQ(GetLangText(QStringLiteral("Common"), QStringLiteral("Server_NoErrors")),
              QStringLiteral("Server_NoErrors of Common missing!"));
}

TEST_F(LngManagerTest, LangTextForgetsADestroyedManager)
{
    {
        TxLngManager shortLived;
        SetLangManager(&shortLived);
    }
    EXPECT_EQ(LangManager(), nullptr);
    EXPECT_EQ(GetLangText(QStringLiteral("s"), QStringLiteral("Key")), QStringLiteral("Key of s missing!"));
}

} // namespace
