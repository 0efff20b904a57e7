/*
 * Reads the settings into an OptionsState, saves an edited copy of it and puts that copy in force
 * in the running program. ReadOptionsState() takes the snapshot from the session and the server;
 * SaveOptions() and ApplyOptions() both receive that snapshot as `shown` next to the `edited`
 * copy, and compare the two to decide what needs doing. SaveOptions() sends its writes to the
 * server inside one transaction. ApplyOptions() replaces the session's profile, writes the
 * switches and fonts of this computer and refreshes what is on screen.
 */
#include "shell/settings/OptionsState.h"

#include "common/CountryRules.h"
#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/DocNumbering.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "shell/settings/OptionsDocKinds.h"

#include <QSettings>
#include <algorithm>
#include <stdexcept>

namespace {

// The tree level of the own enterprise's accounts, rebuilt after a save.
constexpr int EntAccountsLevel = 30;

using ProfileRead = QVariant (*)(const ProfileValues &);

// Pairs the name a parameter is stored under with the function that reads its value from a
// profile. The lambdas in the table capture nothing, which is what lets them convert to the plain
// pointer ProfileRead.
struct PrgParam
{
    const char *name;
    ProfileRead read;
};

// In the order the dialog stores them; the quantity precision is kept negated
// in the session and stored as the box shows it.
const PrgParam prgParams[] = {
    {"WBInDefAction", [](const ProfileValues &p) -> QVariant { return p.WBInDefAction; }},
    {"WBInAutoPrice", [](const ProfileValues &p) -> QVariant { return p.WBInAutoPrice; }},
    {"WBInAutoPriceType", [](const ProfileValues &p) -> QVariant { return p.WBInAutoPriceType; }},
    {"WBInPriceType", [](const ProfileValues &p) -> QVariant { return p.WBInPriceType; }},
    {"WBOutDefAction", [](const ProfileValues &p) -> QVariant { return p.WBOutDefAction; }},
    {"WBOutCheckDC", [](const ProfileValues &p) -> QVariant { return p.WBOutCheckDC; }},
    {"WBOutPriceType", [](const ProfileValues &p) -> QVariant { return p.WBOutPriceType; }},
    {"WBOutAutoPrice", [](const ProfileValues &p) -> QVariant { return p.WBOutAutoPrice; }},
    {"PricePrecision", [](const ProfileValues &p) -> QVariant { return p.PricePrecision; }},
    {"MatPrecision", [](const ProfileValues &p) -> QVariant { return -p.MatPrecision; }},
    {"Torg13PriceType", [](const ProfileValues &p) -> QVariant { return p.Torg13PriceType; }},
    {"CheckMoney", [](const ProfileValues &p) -> QVariant { return p.CheckMoney; }},
    {"WMatHLNeeded", [](const ProfileValues &p) -> QVariant { return p.WMatHLNeeded; }},
    {"WMatHLColor", [](const ProfileValues &p) -> QVariant { return p.WMatHLColor; }},
    {"PriceRoundFrac", [](const ProfileValues &p) -> QVariant { return p.PriceRoundFrac; }},
    {"PriceRoundInt", [](const ProfileValues &p) -> QVariant { return p.PriceRoundInt; }},
    {"BC_Enabled", [](const ProfileValues &p) -> QVariant { return p.BC_Enabled; }},
    {"BC_CodeFrom", [](const ProfileValues &p) -> QVariant { return p.BC_CodeFrom; }},
    {"BC_CodeTo", [](const ProfileValues &p) -> QVariant { return p.BC_CodeTo; }},
    {"BC_Weight_IntFrom", [](const ProfileValues &p) -> QVariant { return p.BC_Weight_IntFrom; }},
    {"BC_Weight_IntTo", [](const ProfileValues &p) -> QVariant { return p.BC_Weight_IntTo; }},
    {"BC_Weight_FracFrom", [](const ProfileValues &p) -> QVariant { return p.BC_Weight_FracFrom; }},
    {"BC_Weight_FracTo", [](const ProfileValues &p) -> QVariant { return p.BC_Weight_FracTo; }},
    {"WMatShowAll", [](const ProfileValues &p) -> QVariant { return p.WMatShowAll; }},
    {"AONPColor", [](const ProfileValues &p) -> QVariant { return p.AONPColor; }},
    {"AOSelectNP", [](const ProfileValues &p) -> QVariant { return p.AOSelectNP; }},
    {"OONPColor", [](const ProfileValues &p) -> QVariant { return p.OONPColor; }},
    {"OOSelectNP", [](const ProfileValues &p) -> QVariant { return p.OOSelectNP; }},
    {"OINPColor", [](const ProfileValues &p) -> QVariant { return p.OINPColor; }},
    {"OISelectNP", [](const ProfileValues &p) -> QVariant { return p.OISelectNP; }},
    {"MEViewType", [](const ProfileValues &p) -> QVariant { return p.MEViewType; }},
    {"WBInShowModel", [](const ProfileValues &p) -> QVariant { return p.WBInShowModel; }},
    {"WBOutShowModel", [](const ProfileValues &p) -> QVariant { return p.WBOutShowModel; }},
    {"WBMoveShowModel", [](const ProfileValues &p) -> QVariant { return p.WBMoveShowModel; }},
    {"WBInRepSortField", [](const ProfileValues &p) -> QVariant { return p.WBInRepSortField; }},
    {"WBInRepSortDesc", [](const ProfileValues &p) -> QVariant { return p.WBInRepSortDesc; }},
    {"WBOutRepSortField", [](const ProfileValues &p) -> QVariant { return p.WBOutRepSortField; }},
    {"WBOutRepSortDesc", [](const ProfileValues &p) -> QVariant { return p.WBOutRepSortDesc; }},
    {"OptMultiCurrency", [](const ProfileValues &p) -> QVariant { return p.OptMultiCurrency; }},
};

// Gives the server a number, 1 or 0, in place of a boolean.
QVariant flag(bool on)
{
    return on ? 1 : 0;
}

// --- Reading ---

void readCommonParams(TdnSocketConnection &connection, OptionsState &state)
{
    const auto params = OpenProvider(connection, QStringLiteral("pCommonParams_Get"));
    // With no row the rate already copied from the session's profile stays, so the profile has to
    // be in the state before this runs.
    if (!params->isEmpty())
        state.profile.NDS = params->fieldByName(u"nds")->asFloat();
}

// Without a row the enterprise keeps its default values. Both the snapshot and the edited copy
// then start from those defaults, so nothing is saved until the user enters something.
void readEnterprise(TdnSocketConnection &connection, OptionsState &state)
{
    const auto row = OpenProvider(connection, QStringLiteral("pEntParams_Get"));
    if (row->isEmpty())
        return;
    EnterpriseParams &ent = state.enterprise;
    ent.name = row->fieldByName(u"name")->asString();
    ent.fullName = row->fieldByName(u"fullname")->asString();
    ent.addr = row->fieldByName(u"addr")->asString();
    ent.phone = row->fieldByName(u"phone")->asString();
    ent.inn = row->fieldByName(u"inn")->asString();
    ent.kpp = row->fieldByName(u"kpp")->asString();
    ent.okpo = row->fieldByName(u"okpo")->asString();
    ent.certNum = row->fieldByName(u"certnum")->asString();
    ent.ndsPayer = row->fieldByName(u"ndspayer")->asInteger() == 1;
    ent.logo = row->fieldByName(u"logo")->asBytes();
}

// --- Writing ---

void saveProfile(TdnSocketConnection &connection, const OptionsState &edited)
{
    const ProfileValues &p = edited.profile;
    // Languages are counted from 0 in the program and from 1 in the stored profile: index 0 is
    // sent as 1.
    ExecuteProvider(connection, QStringLiteral("pProfiles_Upd"),
                    {{QStringLiteral("lang"), edited.langIndex + 1}, {QStringLiteral("runcc"), 1}});
    ExecuteProvider(connection, QStringLiteral("pProfIntf_Upd"),
                    {{QStringLiteral("istyle"), p.IStyle}, {QStringLiteral("oddcolor"), p.OddColor}});
}

// Replaces the whole record by deleting and inserting it, so each field must be passed even if one
// alone changed. The two calls belong in the transaction of SaveOptions(): on their own, a failed
// insert would leave no record. An empty logo is sent as a null value, not as empty bytes.
void saveEnterprise(TdnSocketConnection &connection, const EnterpriseParams &ent)
{
    ExecuteProvider(connection, QStringLiteral("pEntParams_Del"));
    ExecuteProvider(connection, QStringLiteral("pEntParams_Ins"),
                    {{QStringLiteral("name"), ent.name},
                     {QStringLiteral("fullname"), ent.fullName},
                     {QStringLiteral("addr"), ent.addr},
                     {QStringLiteral("phone"), ent.phone},
                     {QStringLiteral("inn"), ent.inn},
                     {QStringLiteral("okpo"), ent.okpo},
                     {QStringLiteral("certnum"), ent.certNum},
                     {QStringLiteral("ndspayer"), flag(ent.ndsPayer)},
                     {QStringLiteral("kpp"), ent.kpp},
                     {QStringLiteral("logo"), ent.logo.isEmpty() ? QVariant() : QVariant(ent.logo)}});
}

// Compares the same five fields that saveCommonParams() sends. A field added there must be added
// here too, or a change to it alone would not be saved.
bool commonParamsDiffer(const ProfileValues &a, const ProfileValues &b)
{
    return a.NDS != b.NDS || a.ChargeType != b.ChargeType || a.POType != b.POType || a.PrintType != b.PrintType
           || a.DelToBin != b.DelToBin;
}

// One call sends all five values, so those the user left alone are written back as the edited
// profile holds them.
void saveCommonParams(TdnSocketConnection &connection, const ProfileValues &p)
{
    ExecuteProvider(connection, QStringLiteral("pCommonParams_Upd"),
                    {{QStringLiteral("nds"), p.NDS},
                     {QStringLiteral("chargetype"), p.ChargeType},
                     {QStringLiteral("potype"), p.POType},
                     {QStringLiteral("printtype"), p.PrintType},
                     {QStringLiteral("deltobin"), flag(p.DelToBin)}});
}

// Unlike the common parameters, these are replaced at each save without a comparison; the delete
// comes first so that the insert does not add a second set.
void saveProfCommon(TdnSocketConnection &connection, const ProfileValues &p)
{
    ExecuteProvider(connection, QStringLiteral("pProfCommon_Del"));
    ExecuteProvider(connection, QStringLiteral("pProfCommon_Ins"),
                    {{QStringLiteral("checkcurrency"), flag(p.CheckCurrency)},
                     {QStringLiteral("wboutautowh"), flag(p.WBOutAutoWH)},
                     {QStringLiteral("accoutautowh"), flag(p.AccOutAutoWH)},
                     {QStringLiteral("rptype"), p.RPType}});
}

// Decides per document kind what a column receives: the user's value, a fixed 0, or nothing.
// StoredEmpty leaves the switch and ends in the invalid variant below, which stands for no value.
QVariant storedField(OptionsDocKind::Field field, const QVariant &edited)
{
    switch (field) {
    case OptionsDocKind::Edited: return edited;
    case OptionsDocKind::StoredZero: return 0;
    case OptionsDocKind::StoredEmpty: break;
    }
    return {};
}

// Clears the stored rows once, before the loop, and then inserts one row per entry of
// OptionsDocKinds. Moving the delete into the loop would remove the rows just written.
void saveDocParams(TdnSocketConnection &connection, const ProfileValues &p)
{
    ExecuteProvider(connection, QStringLiteral("pProfDocParams_Del"));
    for (const OptionsDocKind &kind : OptionsDocKinds) {
        // Document types count from 1 and the settings from 0: type 1 uses element 0. A type of 0
        // in the table would give an index far out of range.
        const ProfileDocSettings &doc = p.DocSettings.at(std::size_t(kind.profDocType - 1));
        // Prefix and suffix belong to automatic numbering only.
        const QVariant prefix = doc.AutoNum ? QVariant(doc.Prefix) : QVariant();
        // With automatic numbering off, the texts are sent as null even if the profile still holds
        // some.
        const QVariant suffix = doc.AutoNum ? QVariant(doc.Suffix) : QVariant();
        ExecuteProvider(connection, QStringLiteral("pProfDocParams_Ins"),
                        {{QStringLiteral("doctype"), kind.profDocType},
                         {QStringLiteral("allowzero"), flag(doc.AllowZero)},
                         {QStringLiteral("defamount"), storedField(kind.defAmount, doc.DefAmount)},
                         {QStringLiteral("checked"), storedField(kind.checked, flag(doc.Checked))},
                         {QStringLiteral("autonum"), flag(doc.AutoNum)},
                         {QStringLiteral("prefix"), prefix},
                         {QStringLiteral("suffix"), suffix}});
    }
}

// Both lists come from the same table, so they have equal length and position i is the same
// parameter in each. Parameters the user left alone are not written, which keeps values stored
// meanwhile from elsewhere.
void saveChangedPrgParams(TdnSocketConnection &connection, const ProfileValues &shown, const ProfileValues &edited)
{
    const QList<PrgParamValue> before = PrgParamValues(shown);
    const QList<PrgParamValue> after = PrgParamValues(edited);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) != before.at(i))
            SavePrgParam(connection, after.at(i).name, after.at(i).value);
    }
}

// Logging is done by triggers, and the server is told whether they are inactive, the reverse of
// the switch shown. A table switched on is sent as 0, one switched off as 1. With the whole log
// off, a single call covers the triggers and the table switches are not sent.
void saveOperLog(TdnSocketConnection &connection, const OptionsState &edited)
{
    if (!edited.operLogOn) {
        ExecuteProvider(connection, QStringLiteral("pParams_SetAllTriggers"), {{QStringLiteral("ainactive"), 1}});
        return;
    }
    for (const QString &table : OperLogTables()) {
        ExecuteProvider(connection, QStringLiteral("pParams_SetTriggers"),
                        {{QStringLiteral("atable"), table},
                         {QStringLiteral("ainactive"), flag(!edited.operLog.value(table))}});
    }
}

// The table switches count only while the edited log is on. If it is off before and after, a
// change to one table makes no difference; if it goes from on to off, the first comparison already
// reports it.
bool operLogDiffers(const OptionsState &a, const OptionsState &b)
{
    return a.operLogOn != b.operLogOn || (b.operLogOn && a.operLog != b.operLog);
}

// Numbers are not transactional: only a number the user changed is set, so
// numbers others took meanwhile are never moved back.
void saveChangedDocNums(TdnSocketConnection &connection, const OptionsState &shown, const OptionsState &edited)
{
    for (const OptionsDocKind &kind : OptionsDocKinds) {
        // A kind missing from either map counts as 0, so one missing from both is not seen as
        // changed.
        const int number = edited.docNums.value(kind.docNumKind);
        if (number != shown.docNums.value(kind.docNumKind))
            SetDocNum(connection, kind.docNumKind, number);
    }
}

// Builds a schedule from the three columns named by the caller. The interval also says whether
// there is a schedule: 0 or less returns the default one, while 2 with type "W" gives an enabled
// schedule of every two weeks. The save functions keep to this by sending 0 for a disabled
// schedule.
MaintenanceSchedule scheduleOf(const TDataSet &row, QStringView value, QStringView type, QStringView time)
{
    MaintenanceSchedule schedule;
    const int interval = row.fieldByName(value)->asInteger();
    if (interval <= 0)
        return schedule;
    schedule.enabled = true;
    schedule.intervalValue = interval;
    schedule.intervalType = row.fieldByName(type)->asString();
    schedule.time = row.fieldByName(time)->asDateTime();
    return schedule;
}

// The database the session works on: the one it named, or the default.
bool isSessionDatabase(const TDataSet &row, int connectedId)
{
    // An identifier of -1 means that the connection named no database; the row marked as default
    // is then the one in use.
    return connectedId == -1 ? row.fieldByName(u"def")->asInteger() == 1
                             : row.fieldByName(u"dbid")->asInteger() == connectedId;
}

// An administrator schedules his own database only.
void readSchedules(TdnSocketConnection &connection, OptionsState &state)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pSysDB_List"));
    for (rows->first(); !rows->eof(); rows->next()) {
        if (!isSessionDatabase(*rows, connection.DBID()))
            continue;
        DatabaseSchedules database;
        database.dbid = rows->fieldByName(u"dbid")->asInteger();
        database.desc = rows->fieldByName(u"desc")->asString();
        database.backupDir = rows->fieldByName(u"fbackupdir")->asString();
        // One row holds both schedules in separate columns; the folder belongs to the backup
        // alone.
        database.backup = scheduleOf(*rows, u"fintervalvalue", u"fintervaltype", u"fbackuptime");
        database.updateStat = scheduleOf(*rows, u"fupdintervalvalue", u"fupdintervaltype", u"fupdtime");
        state.databases.append(database);
    }
}

// The server answers -1 when it refuses a schedule (a folder outside its
// backup folder, a database gone), and keeps why.
void checkScheduleAnswer(TdnSocketConnection &connection, const QVariant &answer)
{
    // The exception leaves the saving of schedules at once, so those that follow are not sent, and
    // it carries the server's own text to the caller.
    if (answer.toInt() == -1)
        throw std::runtime_error(connection.callServer(ServerMethods::stat_lastError).toString().toStdString());
}

// The arguments go by position. A disabled schedule is sent as an empty folder, interval 0, an
// empty type and 0 for the time, whatever the controls still hold; scheduleOf() reads that
// interval back as no schedule.
void saveBackupSchedule(TdnSocketConnection &connection, const DatabaseSchedules &database)
{
    const MaintenanceSchedule &s = database.backup;
    checkScheduleAnswer(connection, connection.callServer(ServerMethods::db_SaveBackupInfo,
                                                          {database.dbid, s.enabled ? database.backupDir : QString(),
                                                           s.enabled ? s.intervalValue : 0,
                                                           s.enabled ? s.intervalType : QString(),
                                                           s.enabled ? QVariant(s.time) : QVariant(0)}));
}

// Same convention as for the backup, but this server method takes no folder.
void saveUpdateStatSchedule(TdnSocketConnection &connection, const DatabaseSchedules &database)
{
    const MaintenanceSchedule &s = database.updateStat;
    checkScheduleAnswer(connection, connection.callServer(ServerMethods::db_SaveUpdateStatInfo,
                                                          {database.dbid, s.enabled ? s.intervalValue : 0,
                                                           s.enabled ? s.intervalType : QString(),
                                                           s.enabled ? QVariant(s.time) : QVariant(0)}));
}

// The folder matters only while the edited backup is enabled, since a disabled one is sent with an
// empty folder anyway. Changing the folder of a disabled backup therefore causes no call.
bool backupDiffers(const DatabaseSchedules &a, const DatabaseSchedules &b)
{
    return a.backup != b.backup || (b.backup.enabled && a.backupDir != b.backupDir);
}

// Only a schedule the user changed is written: schedules others set while
// the dialog was open are kept.
void saveChangedSchedules(TdnSocketConnection &connection, const OptionsState &shown, const OptionsState &edited)
{
    for (const DatabaseSchedules &database : edited.databases) {
        // The earlier record is found by dbid and not by position, so the two lists need not have
        // the same order.
        const auto before = std::find_if(shown.databases.cbegin(), shown.databases.cend(),
                                         [&](const DatabaseSchedules &d) { return d.dbid == database.dbid; });
        // Without an earlier record there is nothing to compare with, and the database is passed
        // over.
        if (before == shown.databases.cend())
            continue;
        // The two schedules are compared and sent separately, so changing the backup does not
        // rewrite the statistics schedule.
        if (backupDiffers(*before, database))
            saveBackupSchedule(connection, database);
        if (before->updateStat != database.updateStat)
            saveUpdateStatSchedule(connection, database);
    }
}

// --- Applying ---

void applyLanguages(const OptionsState &shown, const OptionsState &edited)
{
    // The three choices are compared first, because saving unrelated options should not touch the
    // language settings.
    const bool langChanged = edited.langIndex != shown.langIndex;
    const bool countryChanged = edited.countryID != shown.countryID;
    if (!langChanged && !countryChanged && edited.repLangIndex == shown.repLangIndex)
        return;
    // This is a reference to the selection in use, so the assignments below take effect at once.
    LangSelection &selection = CurrentLangSelection();
    // An index outside LangCodes, such as -1 from a box with nothing chosen, keeps the report
    // language in use. Index and code are set together so that they stay a pair.
    if (edited.repLangIndex >= 0 && edited.repLangIndex < int(LangCodes.size())) {
        selection.RepLangIndex = edited.repLangIndex;
        selection.RepLang = LangCodes[std::size_t(edited.repLangIndex)];
    }
    // There may be no country rules; the country is then left alone. It is selected before the
    // language is applied or saved.
    if (TCountryRules *countries = CountryRules(); countries && countryChanged)
        countries->SelectByID(edited.countryID);
    // A new program language has to be applied. If only the report language or the country
    // changed, saving is enough.
    if (langChanged)
        ApplyLangInfo(edited.langIndex, -1);
    else
        SaveLangInfo();
}

// All four switches go to the registry of the current user as 1 or 0 at each call, changed or not.
void writeSwitches(const ProfileValues &p)
{
    // A switch that cannot be stored stays in force for this run.
    WriteToRegInt(DornaKey, QStringLiteral("NextCtrlOnEnter"), p.NextCtrlOnEnter ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(DornaKey, QStringLiteral("FilterOnSearch"), p.FilterOnSearch ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(DornaKey, QStringLiteral("ShowCalcOnKeyPress"), p.ShowCalcOnKeyPress ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(DornaKey, QStringLiteral("ShowRetNDS"), p.ShowRetNDS ? 1 : 0, RegRoot::HKCU);
}

bool sameFont(const ClientFont &a, const ClientFont &b)
{
    return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color && a.Charset == b.Charset;
}

// Looks at the fonts alone, so that other changes do not cause the client's file to be written.
bool fontsDiffer(const ProfileValues &a, const ProfileValues &b)
{
    return !sameFont(a.UserMainFont, b.UserMainFont) || !sameFont(a.UserGridFont, b.UserGridFont);
}

// The main font's name is stored under two keys, EditsFont and MainFont, and both must be set
// together. Returns false if the file could not be written.
bool writeFonts(const ProfileValues &p, const QString &clientIniFile)
{
    QSettings ini(clientIniFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("font"));
    ini.setValue(QStringLiteral("EditsFont"), p.UserMainFont.Name);
    ini.setValue(QStringLiteral("MainFont"), p.UserMainFont.Name);
    ini.setValue(QStringLiteral("MainFontSize"), p.UserMainFont.Size);
    ini.setValue(QStringLiteral("MainFontColor"), p.UserMainFont.Color);
    ini.setValue(QStringLiteral("GridsFont"), p.UserGridFont.Name);
    ini.setValue(QStringLiteral("GridsFontSize"), p.UserGridFont.Size);
    ini.setValue(QStringLiteral("GridsFontColor"), p.UserGridFont.Color);
    ini.setValue(QStringLiteral("MainCharset"), p.UserMainFont.Charset);
    ini.endGroup();
    // QSettings holds changes back and would otherwise write them in its destructor, after the
    // status was taken. sync() writes now, so the status below includes a read-only or unreachable
    // file.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

// The list is built at the first call and shared afterwards. The names must be in upper case,
// because LoadOperLogSwitches() converts the server's names to upper case before it looks them up.
const QStringList &OperLogTables()
{
    static const QStringList tables{
        QStringLiteral("WAYBILLLIST"), QStringLiteral("PAYDOC"),    QStringLiteral("TAXWB"),
        QStringLiteral("MATERIALS"),   QStringLiteral("KAGENT"),    QStringLiteral("CURRENCY"),
        QStringLiteral("BANKS"),       QStringLiteral("MEASURES"),  QStringLiteral("WAREHOUSE"),
        QStringLiteral("ACCOUNTTYPE"), QStringLiteral("COUNTRIES"), QStringLiteral("MATGROUP"),
        QStringLiteral("PRICETYPES")};
    return tables;
}

// Each known table starts as off, so one without a row stays off. The rows then set the switches:
// state 0 means that the trigger is active and the table is logged. If a table has several rows,
// the last one decides.
void LoadOperLogSwitches(TDataSet &rows, OptionsState &state)
{
    for (const QString &table : OperLogTables())
        state.operLog.insert(table, false);
    for (rows.first(); !rows.eof(); rows.next()) {
        // Padding and case are removed before the lookup: "paydoc  " becomes "PAYDOC" and matches.
        const QString table = rows.fieldByName(u"tablename")->asString().trimmed().toUpper();
        // Rows of other tables are skipped, so the map holds exactly the names of OperLogTables().
        if (state.operLog.contains(table))
            state.operLog[table] = rows.fieldByName(u"i_state")->asInteger() == 0;
    }
    // The main switch is not stored by itself: it is on if at least one table is.
    state.operLogOn = state.operLog.values().contains(true);
}

// Collects the snapshot that the dialog shows and later compares with. It starts from the
// session's profile and then overlays what the server returns, so the order of the first steps
// matters.
OptionsState ReadOptionsState(TdnSocketConnection &connection)
{
    OptionsState state;
    // Copied before readCommonParams(), which replaces the VAT rate in it with the server's; the
    // other way round the session's older rate would win.
    state.profile = Profile();
    const LangSelection &selection = CurrentLangSelection();
    state.langIndex = selection.LangIndex;
    state.repLangIndex = selection.RepLangIndex;
    if (const TCountryRules *countries = CountryRules())
        state.countryID = countries->GetCountryID();
    readCommonParams(connection, state);
    readEnterprise(connection, state);
    LoadOperLogSwitches(*OpenProvider(connection, QStringLiteral("pParams_GetTriggers")), state);
    // These are the numbers as the dialog first shows them; saveChangedDocNums() needs them to
    // tell which ones the user changed.
    for (const OptionsDocKind &kind : OptionsDocKinds)
        state.docNums.insert(kind.docNumKind, GetDocNum(connection, kind.docNumKind, 0));
    // For users with another identifier the list of databases stays empty, so
    // saveChangedSchedules() has nothing to send.
    if (state.profile.UserID == 0)
        readSchedules(connection, state);
    // The price types are kept in the order the server returns them.
    const auto priceTypes = OpenProvider(connection, QStringLiteral("pPriceTypes_MatList"));
    for (priceTypes->first(); !priceTypes->eof(); priceTypes->next()) {
        state.priceTypes.append(
            {priceTypes->fieldByName(u"ptypeid")->asInteger(), priceTypes->fieldByName(u"name")->asString()});
    }
    return state;
}

// Gives one entry per row of prgParams, in its order, which saveChangedPrgParams() relies on.
// Values come out as stored, not as the session holds them: a MatPrecision of -3 is returned as 3.
QList<PrgParamValue> PrgParamValues(const ProfileValues &values)
{
    QList<PrgParamValue> params;
    for (const PrgParam &param : prgParams)
        params.append({QString::fromLatin1(param.name), param.read(values)});
    return params;
}

// The user's profile, its common settings and the document parameters are written at each save;
// the other parts only where `edited` differs from `shown`. Both arguments must come from the same
// reading, or differences would be found that the user did not make.
void SaveOptions(TdnSocketConnection &connection, const OptionsState &shown, const OptionsState &edited)
{
    RunInTransaction(connection, [&] {
        saveProfile(connection, edited);
        if (edited.enterprise != shown.enterprise)
            saveEnterprise(connection, edited.enterprise);
        if (commonParamsDiffer(shown.profile, edited.profile))
            saveCommonParams(connection, edited.profile);
        saveProfCommon(connection, edited.profile);
        saveDocParams(connection, edited.profile);
        saveChangedPrgParams(connection, shown.profile, edited.profile);
        if (operLogDiffers(shown, edited))
            saveOperLog(connection, edited);
        // Numbers cannot be taken back, so they come after the profile and parameter writes: an
        // exception from one of those leaves the numbers as they were.
        saveChangedDocNums(connection, shown, edited);
        saveChangedSchedules(connection, shown, edited);
    });
}

// Changes the running program to match `edited`. The result concerns only the font file: false
// means that the fonts changed but could not be stored, while all the other steps have been
// carried out.
bool ApplyOptions(const OptionsState &shown, const OptionsState &edited, const QString &clientIniFile)
{
    applyLanguages(shown, edited);
    ProfileValues &session = Profile();
    // The multi-currency switch takes effect at the next login.
    const bool multiCurrency = session.OptMultiCurrency;
    // `session` refers to the live profile, so this overwrites it as a whole. Anything that must
    // outlive the assignment, like the multi-currency switch, has to be read before it and put
    // back after it.
    session = edited.profile;
    session.OptMultiCurrency = multiCurrency;
    // The logo is edited as part of the enterprise, so the copy in the edited profile may be out
    // of date; it is replaced after the assignment.
    session.EntLogo = edited.enterprise.logo;
    writeSwitches(session);
    // The format functions take no arguments, so the edited profile must already be in the session
    // when they run, and the refreshes below come after them to show the new formats.
    InitAmountFormat();
    InitPriceFormats();
    clientShell().ExecRefresh(QString(), 0, EntAccountsLevel);
    // The forms to refresh are those registered for this notice, so a new form joins by
    // registration and not by a change here.
    for (const auto &[className, tag] : Forms().refreshedAfter(ClientNotice::OptionsSaved))
        clientShell().ExecRefresh(className, 0, 0);
    // The program folder may be read-only: the file is written only for a change.
    return !fontsDiffer(shown.profile, edited.profile) || writeFonts(session, clientIniFile);
}
