/*
 * Tests how the interface language, the report language, the country and the accounting rules are
 * loaded, repaired, applied and stored. A test writes settings for the user or the computer into
 * temporary files, calls LoadLangInfo, ApplyLangInfo or SaveLangInfo, and then compares the
 * selection in the session, the country rules, the language manager, the stored values, the log
 * and the recorded dialogs. The fixture installs its objects program-wide before each test and
 * removes them afterwards, so the tests depend on that setup and cannot share a process in
 * parallel.
 */
#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/TxLngManager.h"
#include "common/TxLog.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/LangSettings.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Writes what it is asked into lists and counters of the fixture. Both pointers are used without a
// null check, so they must be set before the shell is installed.
class RecordingShell : public ClientShell
{
public:
    int messageDlg(const MessageDlgRequest &request) override
    {
        *messages << request;
        return mrOk;
    }
    // Counts the call and changes no settings. What a test finds after LoadLangInfo is therefore
    // the work of LoadLangInfo and not of a dialog.
    void execInitialSettings() override { ++*initialDialogs; }

    QList<MessageDlgRequest> *messages = nullptr;
    int *initialDialogs = nullptr;
};

// A session of its own, settings files of both scopes in a temporary folder,
// the country rules and the shipped client languages installed program-wide,
// message boxes and first-run dialogs recorded.
class LangSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Comes before anything that could read or write settings, so the tests never touch the
        // real settings of the user or the computer.
        useSettingsFiles(m_dir.filePath(QStringLiteral("user.ini")), m_dir.filePath(QStringLiteral("system.ini")));
        SetCountryRules(&m_countries);
        m_log.setFileName(m_dir.filePath(QStringLiteral("client.log")));
        m_manager.setLog(&m_log);
        // The shipped language files are found through VT_STAGE_DIR, which the environment of the
        // test run has to provide. The file must be set before setActive, which reads the
        // configuration and fails without a valid one.
        m_manager.setCfgFile(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/LNG/lng.ini")));
        m_manager.setDefaultSection(QStringLiteral("Common"));
        m_manager.setActive(true);
        SetLangManager(&m_manager);
        m_shell.messages = &m_messages;
        m_shell.initialDialogs = &m_initialDialogs;
        SetClientShell(&m_shell);
    }
    // The program-wide pointers lead to members of this fixture, so they are cleared before these
    // are destroyed. The variables are unset because the files they name vanish with the temporary
    // folder.
    void TearDown() override
    {
        SetClientShell(nullptr);
        SetLangManager(nullptr);
        SetCountryRules(nullptr);
        qunsetenv("VT_USER_SETTINGS");
        qunsetenv("VT_SYSTEM_SETTINGS");
    }

    // The settings files are chosen by environment variables, so a test can call this again after
    // SetUp to send one scope to another file.
    static void useSettingsFiles(const QString &user, const QString &system)
    {
        qputenv("VT_USER_SETTINGS", user.toLocal8Bit());
        qputenv("VT_SYSTEM_SETTINGS", system.toLocal8Bit());
    }

    // A path whose folder is a plain file, so nothing can be written there.
    QString unwritablePath(const QString &name)
    {
        // Creates an ordinary file and returns a path below it, as in "blocker/user.ini". Since a
        // file cannot serve as a folder, creating that path fails whatever rights the user has.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return blocker.fileName() + u'/' + name;
    }

    static void store(SettingsScope scope, const QString &name, const QVariant &value)
    {
        SettingsStore settings(scope);
        settings.setValue(DornaKey, name, value);
        // Writes the value to the file, so that the separate store opened by the code under test
        // can read it. The assertion leaves only this helper; the test itself goes on.
        ASSERT_TRUE(settings.sync());
    }
    // Opens a new store for each read, so the value comes from the file. A missing name gives an
    // invalid QVariant.
    static QVariant stored(SettingsScope scope, const QString &name)
    {
        return SettingsStore(scope).value(DornaKey, name);
    }

    // Declared first and so destroyed last: the current language selection belongs to the session
    // and is there as long as the other members.
    ClientSession m_session;
    RecordingShell m_shell;
    QTemporaryDir m_dir;
    TCountryRules m_countries{QString()};
    TxLngManager m_manager;
    QList<MessageDlgRequest> m_messages;
    TxLog m_log;
    int m_initialDialogs = 0;
};

TEST_F(LangSettingsTest, ValidStoredValuesAreAppliedWithoutQuestions)
{
    store(SettingsScope::User, QStringLiteral("CountryID"), 1);
    // Here -1 is a valid choice and means the rules of the country. Country 1 turns it into
    // arcRussia, and no problem is reported.
    store(SettingsScope::User, QStringLiteral("AccRules"), -1);
    store(SettingsScope::User, QStringLiteral("Lang"), QStringLiteral("RUS"));
    store(SettingsScope::User, QStringLiteral("RepLang"), QStringLiteral("UKR"));

    EXPECT_EQ(LoadLangInfo(), 0);

    const LangSelection &selection = CurrentLangSelection();
    EXPECT_EQ(m_countries.GetCountryID(), 1);
    EXPECT_EQ(m_countries.GetAccRules(), arcRussia);
    EXPECT_EQ(selection.Lang, QStringLiteral("RUS"));
    // The indexes follow the order of the languages: ENG is 0, RUS 1, UKR 2 and ESP 3.
    EXPECT_EQ(selection.LangIndex, 1);
    EXPECT_EQ(selection.RepLang, QStringLiteral("UKR"));
    EXPECT_EQ(selection.RepLangIndex, 2);
    EXPECT_TRUE(selection.ReportsPath.endsWith(QStringLiteral("/Reports/UKR/"))) << selection.ReportsPath.toStdString();
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("RUS"));
    EXPECT_EQ(GetLangText(QStringLiteral("Common"), QStringLiteral("Server_LastError")),
              QStringLiteral("Ошибка сервера:"));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_initialDialogs, 0);
    // Nothing was stored for the computer before, so loading has copied the user's values there.
    // The accounting rules arrive as the resolved arcRussia and not as the -1 that was read.
    EXPECT_EQ(stored(SettingsScope::System, QStringLiteral("CountryID")), QVariant(1));
    EXPECT_EQ(stored(SettingsScope::System, QStringLiteral("AccRules")), QVariant(int(arcRussia)));
    EXPECT_EQ(stored(SettingsScope::System, QStringLiteral("Lang")), QVariant(QStringLiteral("RUS")));
}

// Stored values for one case: user's and computer's; an invalid QVariant is absent.
struct StoredLangInfo
{
    QVariant countryId;
    QVariant accRules;
    QVariant lang;
    QVariant repLang;
};

struct RepairCase
{
    const char *name;
    StoredLangInfo user;
    StoredLangInfo machine;
    // The exact result expected from LoadLangInfo, with the lip flags joined by a bitwise or. One
    // repair may set two flags: one for the value and one for where its replacement came from.
    int problems;
    int countryId;
    AccRulesCode accRules;
    const char *lang;
    const char *repLang;
    // Only the valid fields are compared. An empty entry means that the case makes no statement
    // about the value, not that it must be absent.
    StoredLangInfo userAfter;    // the values that must be stored for the user afterwards
    StoredLangInfo machineAfter; // the same for the computer
};

void PrintTo(const RepairCase &c, std::ostream *os)
{
    *os << c.name;
}

const QVariant None;
const QVariant RUS(QStringLiteral("RUS"));

std::vector<RepairCase> repairCases()
{
    // The cases follow the order of the search: the user's value, then the computer's, then one
    // derived from another setting. "DEU" is no known language, so the computer's UKR takes its
    // place; with nothing there, country 1 gives RUS. A missing report language falls back to the
    // interface language in the same way. For the country, 243 and 244 are both out of range and
    // nothing can replace them, so it stays -1 with the general rules.
    const QVariant ukr(QStringLiteral("UKR"));
    const QVariant esp(QStringLiteral("ESP"));
    const QVariant eng(QStringLiteral("ENG"));
    return {
        {"CountryFromTheComputer",
         {None, -1, RUS, RUS},
         {12, None, None, None},
         lipCountryID,
         12,
         arcGeneral,
         "RUS",
         "RUS",
         {12, None, None, None},
         {}},
        {"CountryOutOfRange",
         {243, -1, RUS, RUS},
         {244, None, None, None},
         lipCountryID,
         -1,
         arcGeneral,
         "RUS",
         "RUS",
         {},
         {}},
        {"AccRulesFromTheComputer",
         {1, 7, RUS, RUS},
         {None, 3, None, None},
         lipAccRules,
         1,
         arcUkraine,
         "RUS",
         "RUS",
         {None, 3, None, None},
         {}},
        {"AccRulesMissingEverywhere", {1, None, RUS, RUS}, {}, lipAccRules, 1, arcRussia, "RUS", "RUS", {}, {}},
        {"LangFromTheComputer",
         {1, -1, QStringLiteral("DEU"), RUS},
         {None, None, ukr, None},
         lipLang,
         1,
         arcRussia,
         "UKR",
         "RUS",
         {None, None, ukr, None},
         {}},
        {"LangFromTheCountry",
         {1, -1, None, RUS},
         {},
         lipLang | lipLangFromCountry,
         1,
         arcRussia,
         "RUS",
         "RUS",
         {None, None, RUS, None},
         {None, None, RUS, None}},
        {"RepLangFromTheComputer",
         {1, -1, RUS, None},
         {None, None, None, esp},
         lipRepLang,
         1,
         arcRussia,
         "RUS",
         "ESP",
         {None, None, None, esp},
         {}},
        {"RepLangFromTheLang",
         {1, -1, RUS, QStringLiteral("xx")},
         {},
         lipRepLang | lipRepLangFromLang,
         1,
         arcRussia,
         "RUS",
         "RUS",
         {None, None, None, RUS},
         {None, None, None, RUS}},
        {"NothingStored", {}, {}, 63, -1, arcGeneral, "ENG", "ENG", {None, None, eng, eng}, {None, None, eng, eng}},
    };
}

// Runs each case in the full fixture, with fresh settings files, so a repair stored by one case
// cannot reach the next.
class LoadLangInfoRepairs : public LangSettingsTest, public ::testing::WithParamInterface<RepairCase>
{
protected:
    static void storeAll(SettingsScope scope, const StoredLangInfo &values)
    {
        const std::pair<const char *, QVariant> fields[] = {{"CountryID", values.countryId},
                                                            {"AccRules", values.accRules},
                                                            {"Lang", values.lang},
                                                            {"RepLang", values.repLang}};
        // Absent values are skipped and not written as empty ones, so the name is really missing
        // from the file.
        for (const auto &[name, value] : fields) {
            if (value.isValid())
                store(scope, QString::fromLatin1(name), value);
        }
    }
    static void expectStored(SettingsScope scope, const StoredLangInfo &values)
    {
        const std::pair<const char *, QVariant> fields[] = {{"CountryID", values.countryId},
                                                            {"AccRules", values.accRules},
                                                            {"Lang", values.lang},
                                                            {"RepLang", values.repLang}};
        for (const auto &[name, value] : fields) {
            if (value.isValid()) {
                EXPECT_EQ(stored(scope, QString::fromLatin1(name)), value) << name;
            }
        }
    }
};

TEST_P(LoadLangInfoRepairs, RepairTheStoredValuesAndSayWhich)
{
    const RepairCase &c = GetParam();
    storeAll(SettingsScope::User, c.user);
    storeAll(SettingsScope::System, c.machine);

    // Both scopes must be filled before this call, as it reads and repairs them in one go.
    EXPECT_EQ(LoadLangInfo(), c.problems);

    const LangSelection &selection = CurrentLangSelection();
    EXPECT_EQ(m_countries.GetCountryID(), c.countryId);
    EXPECT_EQ(m_countries.GetAccRules(), c.accRules);
    EXPECT_EQ(selection.Lang, QString::fromLatin1(c.lang));
    // The code and the index are kept side by side in the selection, so a repair that changed only
    // one of them would fail here.
    EXPECT_EQ(selection.LangIndex, GetLangIndex(QString::fromLatin1(c.lang)));
    EXPECT_EQ(selection.RepLang, QString::fromLatin1(c.repLang));
    expectStored(SettingsScope::User, c.userAfter);
    expectStored(SettingsScope::System, c.machineAfter);
    // A user counts as new when neither the country nor the accounting rules are stored; a stored
    // language makes no difference. Among the cases only NothingStored is such a start, so it
    // alone expects no message.
    const bool firstStart = !c.user.countryId.isValid() && !c.user.accRules.isValid();
    EXPECT_EQ(m_messages.size(), firstStart ? 0 : 1) << "a first start repairs nothing that was there";
    // The dialog opens after any problem, with or without the message before it.
    EXPECT_EQ(m_initialDialogs, 1);
}

// GoogleTest builds the test names from these, so a case name must be unique and consist of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, LoadLangInfoRepairs, ::testing::ValuesIn(repairCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LangSettingsTest, RepairsAreLoggedAndShownBeforeTheFirstRunDialog)
{
    // A stored 0 is valid, so the accounting rules are missing from the expected problems. It also
    // keeps this from being a first start, which would suppress the message.
    store(SettingsScope::User, QStringLiteral("AccRules"), 0);
    store(SettingsScope::User, QStringLiteral("Lang"), QStringLiteral("DEU"));
    store(SettingsScope::User, QStringLiteral("RepLang"), QStringLiteral("ENG"));
    store(SettingsScope::System, QStringLiteral("CountryID"), 2);

    // The country is found at the computer as 2. DEU is unknown and the computer has no language
    // stored, so the country supplies it, which sets two flags for one value.
    EXPECT_EQ(LoadLangInfo(), lipCountryID | lipLang | lipLangFromCountry);

    // The same list must appear in the message and in the log line, in the order of the flags.
    const QString list = QStringLiteral("country, interface language, interface language taken from the country");
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("The stored language and country settings were incomplete and have been repaired:\n%1\n"
                             "Please check the language and country settings.")
                  .arg(list));
    EXPECT_EQ(m_messages[0].kind, mdkConfirmation);
    EXPECT_EQ(m_messages[0].buttons, mdbOk);
    EXPECT_TRUE(m_log.RecentLines().contains(QStringLiteral("# Fixed registry problems with ") + list));
    EXPECT_EQ(m_initialDialogs, 1);
    // Ukraine's default interface language is Russian; the repaired choice is
    // applied by the first-run dialog, not before.
    EXPECT_EQ(CurrentLangSelection().Lang, QStringLiteral("RUS"));
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("ENG"));
}

TEST_F(LangSettingsTest, AFirstStartOfAUserAsksTheSettingsWithTheComputersValuesAndNoRepairMessage)
{
    store(SettingsScope::System, QStringLiteral("CountryID"), 2);
    store(SettingsScope::System, QStringLiteral("Lang"), QStringLiteral("UKR"));
    // The application server of this computer keeps its own language there.
    store(SettingsScope::User, QStringLiteral("Lang"), QStringLiteral("UKR"));

    // The missing values are still reported to the caller. Only the message is left out.
    EXPECT_NE(LoadLangInfo(), 0);

    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_initialDialogs, 1);
    EXPECT_EQ(m_countries.GetCountryID(), 2);
    EXPECT_EQ(CurrentLangSelection().Lang, QStringLiteral("UKR"));
}

TEST_F(LangSettingsTest, ApplyingAnUnknownLanguageSelectsEnglish)
{
    // 7 lies beyond the last language, so index 0 is used. The report language has no valid choice
    // of its own yet and follows to ENG, and the result is stored in both scopes.
    ApplyLangInfo(7, -1);
    const LangSelection &selection = CurrentLangSelection();
    EXPECT_EQ(selection.LangIndex, 0);
    EXPECT_EQ(selection.Lang, QStringLiteral("ENG"));
    EXPECT_EQ(selection.RepLang, QStringLiteral("ENG"));
    EXPECT_EQ(m_manager.ActiveLngDesc(), QStringLiteral("ENG"));
    EXPECT_EQ(stored(SettingsScope::User, QStringLiteral("Lang")), QVariant(QStringLiteral("ENG")));
    EXPECT_EQ(stored(SettingsScope::System, QStringLiteral("Lang")), QVariant(QStringLiteral("ENG")));
}

TEST_F(LangSettingsTest, ApplyingSwitchesLanguageAndCountryAndStoresThem)
{
    // The first argument is the index of the language and the second the country. The accounting
    // rules are not passed: they follow from country 1 and are stored as arcRussia.
    ApplyLangInfo(2, 1);

    const LangSelection &selection = CurrentLangSelection();
    EXPECT_EQ(selection.Lang, QStringLiteral("UKR"));
    EXPECT_EQ(selection.RepLangIndex, 2);
    EXPECT_EQ(m_countries.GetCountryID(), 1);
    // Reads a text to prove that the language manager has switched too, and not only the
    // selection.
    EXPECT_EQ(GetLangText(QStringLiteral("Common"), QStringLiteral("Server_LastError")),
              QStringLiteral("Помилка сервера:"));
    EXPECT_TRUE(selection.ReportsPath.endsWith(QStringLiteral("/Reports/UKR/")));
    for (const SettingsScope scope : {SettingsScope::User, SettingsScope::System}) {
        EXPECT_EQ(stored(scope, QStringLiteral("CountryID")), QVariant(1));
        EXPECT_EQ(stored(scope, QStringLiteral("AccRules")), QVariant(int(arcRussia)));
        EXPECT_EQ(stored(scope, QStringLiteral("Lang")), QVariant(QStringLiteral("UKR")));
        EXPECT_EQ(stored(scope, QStringLiteral("RepLang")), QVariant(QStringLiteral("UKR")));
    }
}

TEST_F(LangSettingsTest, ApplyingKeepsAValidReportLanguage)
{
    // Only the index is set. ApplyLangInfo has to derive the code ESP from it and must not replace
    // it with the new interface language, which is index 1.
    CurrentLangSelection().RepLangIndex = 3;
    ApplyLangInfo(1, -1);
    EXPECT_EQ(CurrentLangSelection().RepLang, QStringLiteral("ESP"));
    EXPECT_EQ(stored(SettingsScope::User, QStringLiteral("RepLang")), QVariant(QStringLiteral("ESP")));
}

TEST_F(LangSettingsTest, LanguageThatCannotBeLoadedIsLoggedAndTheChoiceStillStored)
{
    // Replaces the valid file from SetUp, so the language manager fails when the new language is
    // to be loaded.
    m_manager.setCfgFile(m_dir.filePath(QStringLiteral("missing.ini")));
    ApplyLangInfo(1, -1);
    ASSERT_FALSE(m_log.RecentLines().isEmpty());
    EXPECT_TRUE(m_log.RecentLines().last().startsWith(QStringLiteral(
        "cannot switch lang to: \"RUS\", with error: TxLngManager.SetActive: Invalid configuration file")))
        << m_log.RecentLines().last().toStdString();
    EXPECT_TRUE(m_messages.isEmpty());
    // The failed switch ends in the log, without a message box, and does not undo the choice: RUS
    // is stored for the next start.
    EXPECT_EQ(stored(SettingsScope::User, QStringLiteral("Lang")), QVariant(QStringLiteral("RUS")));
}

TEST_F(LangSettingsTest, UserValuesThatCannotBeStoredAreReported)
{
    // Only the user's file is out of reach; the computer's stays writable. That is why the log
    // below holds the HKCU line alone.
    useSettingsFiles(unwritablePath(QStringLiteral("user.ini")), m_dir.filePath(QStringLiteral("system.ini")));
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().RepLangIndex = 0;

    EXPECT_FALSE(SaveLangInfo());

    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("The language and country settings could not be saved."));
    EXPECT_EQ(m_messages[0].kind, mdkError);
    EXPECT_EQ(m_messages[0].buttons, mdbOk);
    EXPECT_EQ(m_log.RecentLines(), QStringList{QStringLiteral("SaveLangInfo: cannot store HKCU section")});
    // The path of the reports is still empty, so a save that failed for the user has not set it.
    EXPECT_TRUE(CurrentLangSelection().ReportsPath.isEmpty());
}

TEST_F(LangSettingsTest, ComputerValuesThatCannotBeStoredAreOnlyLogged)
{
    useSettingsFiles(m_dir.filePath(QStringLiteral("user.ini")), unwritablePath(QStringLiteral("system.ini")));
    // A failure for the computer's scope does not change the result: the caller gets true, and
    // only the log tells of it.
    EXPECT_TRUE(SaveLangInfo());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_log.RecentLines(), QStringList{QStringLiteral("SaveLangInfo: cannot store HKLM section!")});
}

TEST_F(LangSettingsTest, DefaultSectionTextsAndTheAmountPrefix)
{
    EXPECT_EQ(GetLangTextDef(QStringLiteral("Server_NoErrors"), 1), QStringLiteral("The server reports no errors. "));
    EXPECT_EQ(GetAmountPrefix(false), QStringLiteral("#"));
    // With true the prefix starts with a blank, so it can be put straight behind another word.
    EXPECT_EQ(GetAmountPrefix(true), QStringLiteral(" #"));
    // The prefix is looked up on each call, so it changes from "#" to "№" as soon as the active
    // language does.
    m_manager.setActiveLngDesc(QStringLiteral("RUS"));
    EXPECT_EQ(GetAmountPrefix(true), QStringLiteral(" №"));
}

} // namespace
