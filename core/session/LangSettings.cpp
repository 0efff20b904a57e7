/*
 * Loads, repairs, applies and stores the country, the accounting rules and the interface and
 * report languages. Values come from the user's store, then the computer's, then defaults, and
 * land in the shared CurrentLangSelection() and CountryRules(). Applying them reloads the language
 * manager, sets the default QLocale and writes both stores. The country has to be selected before
 * the languages are read, because it supplies the default interface language, which in turn is the
 * default for reports.
 */
#include "core/session/LangSettings.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "common/TxLngManager.h"
#include "common/TxLog.h"
#include "core/session/ClientShell.h"
#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <optional>

namespace {

const QString CountryIDValue = QStringLiteral("CountryID");
const QString AccRulesValue = QStringLiteral("AccRules");
const QString LangValue = QStringLiteral("Lang");
const QString RepLangValue = QStringLiteral("RepLang");
// Highest stored country id that is accepted: 242 passes, 243 counts as invalid and is repaired.
constexpr int LastCountryID = 242;

// Guards every lookup in LangCodes by index; the -1 that a fresh LangSelection starts with is
// refused.
bool isLangIndex(int index)
{
    return index >= 0 && index < int(LangCodes.size());
}

// The data module gives its language manager the client log; every line is
// also traced.
void writeClientLog(const QString &line)
{
    const TxLngManager *manager = LangManager();
    if (manager && manager->Log())
        manager->Log()->Add(line);
    WriteToLog(line);
}

// A failed write is only traced: the values just read stay in use for this run, so loading goes
// on.
void syncOrTrace(SettingsStore &store)
{
    if (!store.sync())
        WriteToLog(QStringLiteral("LoadLangInfo: cannot store repaired values: ") + store.lastError());
}

// Answers nothing for a value that does not convert to an integer or lies outside the bounds,
// which are inclusive.
std::optional<int> storedInt(const SettingsStore &store, const QString &name, int lowest, int highest)
{
    bool isInt = false;
    const int value = store.value(DornaKey, name).toInt(&isInt);
    if (!isInt || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A code is valid when GetLangIndex finds it, which keeps the index read from it later from being
// negative.
std::optional<QString> storedLangCode(const SettingsStore &store, const QString &name)
{
    const QString code = store.value(DornaKey, name).toString();
    if (GetLangIndex(code) < 0)
        return std::nullopt;
    return code;
}

// The user's value when valid; else the computer's, copied to the user's;
// else `fallback`. A missing or invalid user's value is a problem.
int repairedInt(SettingsStore &user, const SettingsStore &machine, const QString &name, int lowest, int highest,
                int fallback, int &problems, int problem)
{
    if (const auto value = storedInt(user, name, lowest, highest))
        return *value;
    // The bit is set even when the computer's value fills the gap, so LoadLangInfo still treats
    // this as a repair.
    problems |= problem;
    const auto machineValue = storedInt(machine, name, lowest, highest);
    // The fallback is written to neither store, so the next load meets the same problem unless a
    // valid value has been stored meanwhile.
    if (!machineValue)
        return fallback;
    user.setValue(DornaKey, name, *machineValue);
    return *machineValue;
}

// The user's code when valid; else the computer's; else `fallback`, which is
// also stored for the computer. The result is stored for the user.
QString repairedLangCode(SettingsStore &user, SettingsStore &machine, const QString &name, const QString &fallback,
                         int &problems, int problem, int fallbackProblem)
{
    if (const auto code = storedLangCode(user, name))
        return *code;
    problems |= problem;
    QString code;
    if (const auto machineCode = storedLangCode(machine, name)) {
        code = *machineCode;
    } else {
        // Comes on top of `problem`: with no valid interface language in either store the bits are
        // lipLang and lipLangFromCountry, 4 + 8 = 12.
        problems |= fallbackProblem;
        code = fallback;
        machine.setValue(DornaKey, name, code);
    }
    user.setValue(DornaKey, name, code);
    return code;
}

void selectStoredCountry(SettingsStore &user, const SettingsStore &machine, int &problems)
{
    const int countryId = repairedInt(user, machine, CountryIDValue, 0, LastCountryID, -1, problems, lipCountryID);
    // An id within 0-242 can still be refused by SelectByID; that, or having no country table,
    // sets the same bit as a bad stored value.
    TCountryRules *countries = CountryRules();
    if (!countries || !countries->SelectByID(countryId))
        problems |= lipCountryID;
}

void applyStoredAccRules(SettingsStore &user, const SettingsStore &machine, int &problems)
{
    // -1 stands for the country's default rules, also in the country table.
    const int accRules = repairedInt(user, machine, AccRulesValue, -1, arcSpain, -1, problems, lipAccRules);
    // Runs after selectStoredCountry, so the rules are set with the stored country already
    // selected.
    if (TCountryRules *countries = CountryRules())
        countries->SetAccRules(accRules);
}

// Falls back to the first entry of LangCodes when there is no country table or its language index
// is out of range.
QString countryLangCode()
{
    const TCountryRules *countries = CountryRules();
    const int index = countries ? countries->GetDefLangIndex() : -1;
    return LangCodes[std::size_t(isLangIndex(index) ? index : 0)];
}

// Selects the stored country and rules and reads the stored languages,
// repairing what is missing or invalid; answers the problems found.
int readStoredLangInfo()
{
    SettingsStore user(SettingsScope::User);
    SettingsStore machine(SettingsScope::System);
    int problems = 0;
    selectStoredCountry(user, machine, problems);
    applyStoredAccRules(user, machine, problems);

    LangSelection &selection = CurrentLangSelection();
    // With no language stored anywhere and a country whose default index is 1, Lang becomes
    // LangCodes[1], RepLang below takes the same code, and the language bits add up to 4 + 8 + 16
    // + 32 = 60.
    selection.Lang =
        repairedLangCode(user, machine, LangValue, countryLangCode(), problems, lipLang, lipLangFromCountry);
    selection.LangIndex = GetLangIndex(selection.Lang);
    selection.RepLang =
        repairedLangCode(user, machine, RepLangValue, selection.Lang, problems, lipRepLang, lipRepLangFromLang);
    selection.RepLangIndex = GetLangIndex(selection.RepLang);
    syncOrTrace(user);
    syncOrTrace(machine);
    return problems;
}

// Texts come in the order of the table, whatever order the bits were set in; 12 gives the texts
// for lipLang and lipLangFromCountry.
QString problemList(int problems)
{
    static const std::pair<int, const char *> keys[] = {
        {lipCountryID, "RegProbl_cid"},   {lipAccRules, "RegProbl_AR"},
        {lipLang, "RegProbl_iflang"},     {lipLangFromCountry, "RegProbl_deflang"},
        {lipRepLang, "RegProbl_replang"}, {lipRepLangFromLang, "RegProbl_repldef"},
    };
    QStringList texts;
    for (const auto &[problem, key] : keys) {
        if (problems & problem)
            texts << GetLangText(QStringLiteral("qmFun"), QString::fromLatin1(key));
    }
    return texts.join(QStringLiteral(", "));
}

// A first start: the user never chose a country and its rules, so nothing was
// broken either. The interface language alone does not count: the application
// server stores its own under the same key, for the same user on one computer.
bool isFirstStart()
{
    const SettingsStore user(SettingsScope::User);
    // Both values must be absent: a user with only one of them stored is told of the repairs.
    return !user.valueExists(DornaKey, CountryIDValue) && !user.valueExists(DornaKey, AccRulesValue);
}

void reportRepairs(int problems)
{
    const QString list = problemList(problems);
    writeClientLog(QStringLiteral("# Fixed registry problems with ") + list);
    const QString section = QStringLiteral("qmFun");
    ShowMessageDlg(GetLangText(section, QStringLiteral("RegProbl_prefix")) + u'\n' + list + u'\n'
                       + GetLangText(section, QStringLiteral("RegProbl_suffix")),
                   mdkConfirmation, mdbOk);
    clientShell().execInitialSettings();
}

// Never lets a std::exception out: a failed switch is logged, and ApplyLangInfo still sets the
// locale and saves the choice.
void reloadLanguage(const QString &lang)
{
    TxLngManager *manager = LangManager();
    if (!manager)
        return;
    try {
        // Switching the manager off and on makes it read the language files again before the
        // language is chosen.
        manager->setActive(false);
        manager->setActive(true);
        manager->setActiveLngDesc(lang);
    } catch (const std::exception &e) {
        writeClientLog(QStringLiteral("cannot switch lang to: \"%1\", with error: %2")
                           .arg(lang, QString::fromLocal8Bit(e.what())));
    }
}

// Without a country table it stores -1, which the next load refuses as outside 0-242 and repairs.
// A language whose index is out of range is skipped, so the code already stored stays.
bool storeLangInfo(SettingsScope scope)
{
    const TCountryRules *countries = CountryRules();
    const LangSelection &selection = CurrentLangSelection();
    SettingsStore store(scope);
    store.setValue(DornaKey, CountryIDValue, countries ? countries->GetCountryID() : -1);
    store.setValue(DornaKey, AccRulesValue, int(countries ? countries->GetAccRules() : arcGeneral));
    if (isLangIndex(selection.LangIndex))
        store.setValue(DornaKey, LangValue, selection.Lang);
    if (isLangIndex(selection.RepLangIndex))
        store.setValue(DornaKey, RepLangValue, selection.RepLang);
    return store.sync();
}

} // namespace

QString GetLangTextDef(const QString &key, quint8 flags)
{
    return GetLangText(QString(), key, flags);
}

QString GetAmountPrefix(bool leadingBlank)
{
    return GetLangText(QStringLiteral("common"), QStringLiteral("amountPrefix"), leadingBlank ? 2 : 0);
}

// The comparison is case-sensitive: "RUS" gives Russian, "rus" gives English.
QLocale LocaleOfLanguage(const QString &code)
{
    if (code == u"RUS")
        return QLocale(QLocale::Russian, QLocale::Russia);
    if (code == u"UKR")
        return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    if (code == u"ESP")
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void ApplyLangInfo(int langIndex, int countryID)
{
    LangSelection &selection = CurrentLangSelection();
    selection.LangIndex = isLangIndex(langIndex) ? langIndex : 0;
    // A valid report language is kept; only an unset one follows the interface. With RepLangIndex
    // -1 and langIndex 2 both become 2.
    if (!isLangIndex(selection.RepLangIndex))
        selection.RepLangIndex = selection.LangIndex;
    selection.Lang = LangCodes[std::size_t(selection.LangIndex)];
    selection.RepLang = LangCodes[std::size_t(selection.RepLangIndex)];
    TCountryRules *countries = CountryRules();
    if (countries && countryID != -1 && countryID != countries->GetCountryID())
        countries->SelectByID(countryID);
    reloadLanguage(selection.Lang);
    QLocale::setDefault(LocaleOfLanguage(selection.Lang));
    // Must come last, since it stores the codes and the country set above. Its result is dropped;
    // a failure has been shown to the user by then.
    SaveLangInfo();
}

bool SaveLangInfo()
{
    // Writing the computer's section may need rights that an ordinary user lacks, so a failure is
    // only logged and does not affect the result.
    if (!storeLangInfo(SettingsScope::System))
        writeClientLog(QStringLiteral("SaveLangInfo: cannot store HKLM section!"));
    if (storeLangInfo(SettingsScope::User)) {
        // The path follows RepLang and is renewed only once the user's values are written.
        SetReportsPath();
        return true;
    }
    ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("Err_savelang")), mdkError, mdbOk);
    writeClientLog(QStringLiteral("SaveLangInfo: cannot store HKCU section"));
    return false;
}

int LoadLangInfo()
{
    // Has to be asked before readStoredLangInfo, which may copy the computer's country and rules
    // to the user's store and so hide that this is a first start.
    const bool firstStart = isFirstStart();
    const int problems = readStoredLangInfo();
    // The -1 keeps the country that readStoredLangInfo has just selected.
    if (problems == 0)
        ApplyLangInfo(CurrentLangSelection().LangIndex, -1);
    else if (firstStart)
        clientShell().execInitialSettings();
    else
        reportRepairs(problems);
    return problems;
}

// For a program in C:/App with RepLang "UKR" the path is C:/App/Reports/UKR/; the closing slash
// lets a file name be appended directly.
void SetReportsPath()
{
    LangSelection &selection = CurrentLangSelection();
    selection.ReportsPath =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports/") + selection.RepLang) + u'/';
}
