/*
 * Fills the shared Profile() and UserAccess() for a login and answers rights questions from them.
 * InitProfile runs the load steps in a fixed order: loadUserProfile supplies the ProfID with which
 * the common and document settings are queried, and InitUserAccess opens the rights rows before it
 * looks up the price and balance rights. GetWHFilter and the GetUserAccess functions then work
 * from that loaded state. SavePrgParam writes one parameter to the database, and InitRes applies
 * the ini file's fonts and language without needing a connection.
 */
#include "core/session/SessionProfile.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

bool profileTrace = false;
const int ProfileUnit = RegisterUnit(QStringLiteral("SessionProfile"), profileTrace, QStringLiteral("session profile and rights"));

// The field of each AccessRight.
const QStringList RightFields{QStringLiteral("canview"), QStringLiteral("caninsert"), QStringLiteral("canmodify"),
                              QStringLiteral("candelete"), QStringLiteral("canpost")};

bool isOne(const TDataSet &rows, QStringView field)
{
    return rows.fieldByName(field)->asInteger() == 1;
}

// --- Program parameters ---

struct IntParam
{
    const char *name;
    // A pointer to member lets a table row name the field it fills, so LoadPrgParams needs no code
    // per parameter.
    int ProfileValues::*member;
    // Assigned when the parameter has no usable row. Without it the field keeps the value it had,
    // which on a second load is the one from the load before.
    std::optional<int> whenAbsent = std::nullopt;
};

struct SwitchParam
{
    const char *name;
    bool ProfileValues::*member;
    std::optional<bool> whenAbsent = std::nullopt;
};

// A new integer parameter needs just a row here. The lookup is case-sensitive, so the name must
// match the stored parname letter for letter.
const IntParam intParams[] = {
    {"WBOutDefAction", &ProfileValues::WBOutDefAction},
    {"WBInDefAction", &ProfileValues::WBInDefAction},
    {"WBInAutoPriceType", &ProfileValues::WBInAutoPriceType},
    {"WBInPriceType", &ProfileValues::WBInPriceType},
    {"WBOutPriceType", &ProfileValues::WBOutPriceType},
    {"WBOutAutoPrice", &ProfileValues::WBOutAutoPrice, 0},
    {"Torg13PriceType", &ProfileValues::Torg13PriceType},
    {"PricePrecision", &ProfileValues::PricePrecision},
    {"WMatHLColor", &ProfileValues::WMatHLColor},
    {"AONPColor", &ProfileValues::AONPColor},
    {"OONPColor", &ProfileValues::OONPColor},
    {"OINPColor", &ProfileValues::OINPColor},
    {"MEViewType", &ProfileValues::MEViewType},
    {"BC_CodeFrom", &ProfileValues::BC_CodeFrom},
    {"BC_CodeTo", &ProfileValues::BC_CodeTo},
    {"BC_Weight_IntFrom", &ProfileValues::BC_Weight_IntFrom},
    {"BC_Weight_IntTo", &ProfileValues::BC_Weight_IntTo},
    {"BC_Weight_FracFrom", &ProfileValues::BC_Weight_FracFrom},
    {"BC_Weight_FracTo", &ProfileValues::BC_Weight_FracTo},
    {"PriceRoundFrac", &ProfileValues::PriceRoundFrac},
    {"PriceRoundInt", &ProfileValues::PriceRoundInt},
    {"WBInShowModel", &ProfileValues::WBInShowModel, 0},
    {"WBOutShowModel", &ProfileValues::WBOutShowModel, 0},
    {"WBMoveShowModel", &ProfileValues::WBMoveShowModel, 0},
    {"WBInRepSortField", &ProfileValues::WBInRepSortField, 1},
    {"WBOutRepSortField", &ProfileValues::WBOutRepSortField, 1},
};

// The same table for Booleans: a stored 1 is true and any other integer is false.
const SwitchParam switchParams[] = {
    {"WBInAutoPrice", &ProfileValues::WBInAutoPrice},
    {"WBOutCheckDC", &ProfileValues::WBOutCheckDC},
    {"CheckMoney", &ProfileValues::CheckMoney},
    {"WMatHLNeeded", &ProfileValues::WMatHLNeeded},
    {"WMatShowAll", &ProfileValues::WMatShowAll},
    {"AOSelectNP", &ProfileValues::AOSelectNP},
    {"OOSelectNP", &ProfileValues::OOSelectNP},
    {"OISelectNP", &ProfileValues::OISelectNP},
    {"BC_Enabled", &ProfileValues::BC_Enabled},
    {"WBInRepSortDesc", &ProfileValues::WBInRepSortDesc, false},
    {"WBOutRepSortDesc", &ProfileValues::WBOutRepSortDesc, false},
    {"OptMultiCurrency", &ProfileValues::OptMultiCurrency, true},
};

// Parameters whose value is an integer, by their exact names; any other value counts as absent.
QHash<QString, int> integerParams(TDataSet &rows)
{
    QHash<QString, int> params;
    // For a repeated parname the later row wins, since insert replaces the earlier entry. " 12 "
    // is read as 12, while "1.5", "abc" and an empty text are left out, so LoadPrgParams treats
    // them as absent.
    for (rows.first(); !rows.eof(); rows.next()) {
        bool isNumber = false;
        const int value = rows.fieldByName(u"parvalue")->asString().trimmed().toInt(&isNumber);
        if (isNumber)
            params.insert(rows.fieldByName(u"parname")->asString(), value);
    }
    return params;
}

// --- Document settings ---

enum DocField { dfAllowZero = 1, dfDefAmount = 2, dfChecked = 4 };

// The settings each ProfDocType loads besides numbering (AutoNum, Prefix, Suffix).
constexpr std::array<int, ProfileValues::ProfDocTypeCount> docFields{
    dfAllowZero | dfDefAmount | dfChecked,  // 1 incoming waybill
    dfAllowZero | dfDefAmount | dfChecked,  // 2 outgoing waybill
    dfDefAmount,                            // 3 account to customer
    dfDefAmount | dfChecked,                // 4 movement
    dfDefAmount,                            // 5 tax waybill
    dfChecked,                              // 6 incoming payment
    dfChecked,                              // 7 outgoing payment
    dfAllowZero | dfDefAmount | dfChecked,  // 8 opening balances
    dfDefAmount | dfChecked,                // 9 write-off
    dfChecked,                              // 10 charge payment
    dfChecked,                              // 11 inventory
    dfChecked,                              // 12 return to supplier
    dfChecked,                              // 13 return from customer
    dfDefAmount,                            // 14 invoice
    dfDefAmount,                            // 15 supplier order
    dfDefAmount,                            // 16 customer order
};

// Copies the settings whose bits are set in `fields`, and the numbering in any case. Type 4 has 2
// | 4 = 6, so DefAmount and Checked are read and AllowZero keeps its value; type 1 has 1 | 2 | 4 =
// 7 and reads all three.
void loadDocSettings(const TDataSet &row, int fields, ProfileDocSettings &settings)
{
    if (fields & dfAllowZero)
        settings.AllowZero = isOne(row, u"allowzero");
    if (fields & dfDefAmount)
        settings.DefAmount = row.fieldByName(u"defamount")->asFloat();
    if (fields & dfChecked)
        settings.Checked = isOne(row, u"checked");
    settings.AutoNum = isOne(row, u"autonum");
    settings.Prefix = row.fieldByName(u"prefix")->asString();
    settings.Suffix = row.fieldByName(u"suffix")->asString();
}

// --- Steps of the profile load ---

void loadUserProfile(TdnSocketConnection &connection, ProfileValues &values)
{
    const auto profile = OpenProvider(connection, QStringLiteral("pProfiles_GetByUser"));
    if (profile->isEmpty())
        return;
    // Later steps query by this ProfID, so this function has to run before them. When the user has
    // no profile row, the return above leaves the previous ProfID in use.
    values.ProfID = profile->fieldByName(u"profid")->asInteger();
    values.TreeID = profile->fieldByName(u"treeid")->asInteger();
    values.IStyle = profile->fieldByName(u"istyle")->asInteger();
    values.OddColor = profile->fieldByName(u"oddcolor")->asInteger();
}

// A switch of this computer is on unless a readable value says 0.
bool computerSwitch(const QString &name)
{
    int value = 0;
    // A failed read ends the test at once with "on". A stored 0 gives off, and a stored 1 or 5
    // gives on.
    return !ReadFromRegInt(DornaKey, name, value, RegRoot::HKCU) || value != 0;
}

void readComputerSwitches(ProfileValues &values)
{
    values.FilterOnSearch = computerSwitch(QStringLiteral("FilterOnSearch"));
    values.NextCtrlOnEnter = computerSwitch(QStringLiteral("NextCtrlOnEnter"));
    values.ShowCalcOnKeyPress = computerSwitch(QStringLiteral("ShowCalcOnKeyPress"));
    values.ShowRetNDS = computerSwitch(QStringLiteral("ShowRetNDS"));
}

void loadCommonParams(TdnSocketConnection &connection, ProfileValues &values)
{
    const auto params = OpenProvider(connection, QStringLiteral("pCommonParams_Get"));
    if (!params->isEmpty()) {
        values.NDS = params->fieldByName(u"nds")->asFloat();
        values.ChargeType = params->fieldByName(u"chargetype")->asInteger();
        // A null here keeps the value already in the profile, unlike the two fields above, which
        // are taken as they come.
        if (!params->fieldByName(u"potype")->isNull())
            values.POType = params->fieldByName(u"potype")->asInteger();
        if (!params->fieldByName(u"printtype")->isNull())
            values.PrintType = params->fieldByName(u"printtype")->asInteger();
    }
    // Deleted records never go to a recycle bin in this system.
    values.DelToBin = false;
}

void loadProfCommon(TdnSocketConnection &connection, ProfileValues &values)
{
    // Needs the ProfID that loadUserProfile has stored; without a row the fields below stay as
    // they are.
    const auto common = OpenProvider(connection, QStringLiteral("pProfCommon_Get"), {{QStringLiteral("profid"), values.ProfID}});
    if (common->isEmpty())
        return;
    values.CheckCurrency = isOne(*common, u"checkcurrency");
    values.WBOutAutoWH = isOne(*common, u"wboutautowh");
    values.AccOutAutoWH = isOne(*common, u"accoutautowh");
    if (!common->fieldByName(u"rptype")->isNull())
        values.RPType = common->fieldByName(u"rptype")->asInteger();
}

void loadEntLogo(TdnSocketConnection &connection, ProfileValues &values)
{
    const auto params = OpenProvider(connection, QStringLiteral("pEntParams_Get"));
    // Without a row the logo is emptied rather than kept, so one from an earlier load does not
    // remain.
    values.EntLogo = params->isEmpty() ? QByteArray() : params->fieldByName(u"logo")->asBytes();
}

QList<WarehousePermission> warehousePermissions(TdnSocketConnection &connection, int userID)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pWHPerm_Get"), {{QStringLiteral("userid"), userID}});
    QList<WarehousePermission> permissions;
    // The permission lies in whether "allow" is filled: null means refused, and the value itself
    // is not looked at.
    for (rows->first(); !rows->eof(); rows->next())
        permissions.append({rows->fieldByName(u"wid")->asInteger(), !rows->fieldByName(u"allow")->isNull()});
    return permissions;
}

bool grants(TDataSet &access, const QString &className, AccessRight right)
{
    // locate moves the set to the row it finds and isOne reads that current row, so the two must
    // stay in this order. RightFields is indexed by the AccessRight number: arModify is 2 and
    // gives "canmodify".
    return access.locate(QStringLiteral("classname"), {className})
        && isOne(access, RightFields.at(right));
}

// The pseudo functions of prices and balances: only the administrator sees
// them without a row that grants it.
bool pseudoRight(int userID, const QString &className)
{
    // User 0 is answered without a lookup. For other users the rights rows have to be open
    // already, and a missing row means no.
    return userID == 0 || grants(UserAccess(), className, arView);
}

bool isColumnName(const QString &name)
{
    // Accepts "wid" and "w.wid", but not "a.b.c", "1x" or "wid)". GetWHFilter puts the name
    // straight into query text, so an expression must not pass.
    static const QRegularExpression column(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    return column.match(name).hasMatch();
}

// The whole trimmed text has to be a number: " 12 " gives 12, while "12pt", an empty value and a
// missing key give the fallback.
int iniInt(const QSettings &ini, const QString &key, int fallback)
{
    bool isNumber = false;
    const int value = ini.value(key).toString().trimmed().toInt(&isNumber);
    return isNumber ? value : fallback;
}

// Overrides the parts of `font` that the file sets and keeps the others. The prefix "Main" reads
// the keys MainFont, MainFontSize and MainFontColor of the section "font".
void readIniFont(const QSettings &ini, const QString &prefix, ClientFont &font)
{
    const QString name = ini.value(QStringLiteral("font/%1Font").arg(prefix)).toString();
    if (!name.isEmpty())
        font.Name = name;
    // The fallback -1 fails the test below, so a missing or unreadable size changes nothing. The
    // smallest size accepted is 6.
    const int size = iniInt(ini, QStringLiteral("font/%1FontSize").arg(prefix), -1);
    if (size > 5)
        font.Size = size;
    const QString color = QStringLiteral("font/%1FontColor").arg(prefix);
    // Presence is tested by itself here: a missing key keeps the colour, while a key whose value
    // is not an integer sets 0.
    if (ini.contains(color))
        font.Color = iniInt(ini, color, 0);
}

} // namespace

void InitProfile(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(profileTrace, ProfileUnit, "SessionProfile.InitProfile");
    ProfileValues &values = Profile();
    // Called for the currency values it stores in the profile; the name it answers is not needed
    // here.
    GetBaseCurrName(connection);
    // The data module may not exist, and a set that is already active is not opened again.
    if (TdmData *dataModule = dmData(); dataModule && !dataModule->cdsEnt().isActive())
        dataModule->cdsEnt().open();
    loadUserProfile(connection, values);
    readComputerSwitches(values);
    loadCommonParams(connection, values);
    loadProfCommon(connection, values);
    // The query takes the ProfID from loadUserProfile, so this call cannot move above that step.
    LoadProfDocParams(*OpenProvider(connection, QStringLiteral("pProfDocParams_Get"),
                                    {{QStringLiteral("profid"), values.ProfID}}),
                      values);
    loadEntLogo(connection, values);
    GetCurrentEnt(connection);
    LoadPrgParams(*OpenProvider(connection, QStringLiteral("pPrgParams_List")), values);
    // The format calls get no values passed in, so whatever they take from the profile must be
    // loaded by now. That is why this one follows the program parameters and InitPriceFormats
    // follows the rights.
    InitAmountFormat();
    InitUserAccess(connection, values.UserID);
    InitPriceFormats();
    // Stays last: an exception in an earlier step leaves the function before this line, so
    // listeners do not hear of a half-loaded profile.
    ClientSession::current().announceProfileLoaded();
}

void InitUserAccess(TdnSocketConnection &connection, int userID)
{
    TDEBUG_SCOPE(profileTrace, ProfileUnit, "SessionProfile.InitUserAccess");
    ProfileValues &values = Profile();
    values.UserID = userID;
    // Until the rows are read, no warehouse is visible.
    values.WHFilter.clear();
    values.WHLimited = true;
    values.WHAllowedIDs.clear();
    // If this read throws, the values set above remain: limited, with no allowed warehouse.
    // GetWHFilter then answers a condition on -1 instead of leaving the query unlimited.
    ApplyWarehousePermissions(userID, warehousePermissions(connection, userID), values);
    TdnClientDataSet &access = UserAccess();
    // The set is shared and may still hold the previous user's rows. It is closed before its
    // provider changes, and its parameters are cleared so that an old userid is not carried into
    // the administrator's query, which gets none.
    access.close();
    access.setConnection(&connection);
    access.params().clear();
    if (userID == 0) {
        access.setProviderName(QStringLiteral("pUserAccess_GetAdmin"));
    } else {
        access.setProviderName(QStringLiteral("pUserAccess_Get"));
        access.params().createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userID);
    }
    access.open();
    // Both lookups search the rows just opened, so they cannot move above open().
    values.ShowPrices = pseudoRight(userID, QStringLiteral("f_ShowPrices"));
    values.ShowBalance = pseudoRight(userID, QStringLiteral("f_ShowBallance"));
}

bool IsUserAccessLoaded()
{
    return UserAccess().isActive();
}

// Refused rows make the limit, not allowed ones. For user 7 with warehouses 1 allowed, 2 refused
// and 5 allowed, the result is limited, with the IDs 1 and 5 and the filter "1,5". A list without
// a refused row, an empty one included, gives "*".
void ApplyWarehousePermissions(int userID, const QList<WarehousePermission> &rows, ProfileValues &values)
{
    bool limited = false;
    QList<int> allowed;
    QStringList allowedText;
    for (const WarehousePermission &row : rows) {
        // For user 0 a refused row is taken like an allowed one, so its ID joins the list and
        // `limited` stays false.
        if (userID != 0 && !row.allowed) {
            limited = true;
            continue;
        }
        allowed.append(row.wid);
        allowedText.append(QString::number(row.wid));
    }
    values.WHLimited = limited;
    values.WHAllowedIDs = allowed;
    // "*" stands for no limit and "-1" for a limit that leaves no warehouse, so the text is not
    // empty in either case.
    if (!limited)
        values.WHFilter = QStringLiteral("*");
    else
        values.WHFilter = allowed.isEmpty() ? QStringLiteral("-1") : allowedText.join(u',');
}

// Builds the condition from WHAllowedIDs and not from the WHFilter text, which may be "*". With
// the IDs 1 and 5, "w.wid" gives " and w.wid in (1,5)". The leading " and " means the query must
// already have a condition before it.
QString GetWHFilter(const QString &fieldName)
{
    // Checked before the limit is looked at, so a wrong column name also shows up for users who
    // may see every warehouse.
    if (!isColumnName(fieldName))
        throw std::invalid_argument(("GetWHFilter: not a column name: " + fieldName).toStdString());
    const ProfileValues &values = Profile();
    if (!values.WHLimited)
        return {};
    QStringList ids;
    for (const int wid : values.WHAllowedIDs)
        ids.append(QString::number(wid));
    // An empty list would give "in ()", which is not valid SQL in general; -1 keeps the condition
    // valid.
    if (ids.isEmpty())
        ids.append(QStringLiteral("-1"));
    return QStringLiteral(" and %1 in (%2)").arg(fieldName, ids.join(u','));
}

bool GetUserAccessByClass(const QString &className, AccessRight right)
{
    TdnClientDataSet &access = UserAccess();
    if (access.isActive()) {
        // The name as given is tried first, then the one with "T" in front. The first row found
        // decides, even when it refuses the right.
        for (const QString &name : {className, u'T' + className}) {
            if (access.locate(QStringLiteral("classname"), {name}))
                return isOne(access, RightFields.at(right));
        }
    }
    // Also reached while the rights rows are not open, so the log can show this line for a class
    // that does have a row.
    WriteToLog(QStringLiteral("! ERROR: No such classname in \"functions\" table: ") + className);
    return false;
}

bool GetUserAccessByFunID(int funID, AccessRight right)
{
    TdnClientDataSet &access = UserAccess();
    // The set must be active before locate is called. An unknown funid is denied without a log
    // line, unlike an unknown class name.
    return access.isActive() && access.locate(QStringLiteral("funid"), {funID})
        && isOne(access, RightFields.at(right));
}

QString AccessDeniedText()
{
    const QString common = QStringLiteral("Common");
    return GetLangText(common, QStringLiteral("AccessDenied")) + u'\n'
           + GetLangText(common, QStringLiteral("ContactAdmin"));
}

void ShowAccessDenied()
{
    ShowMessageDlg(AccessDeniedText(), mdkError, mdbOk);
}

void LoadPrgParams(TDataSet &rows, ProfileValues &values)
{
    // The rows are read once into a hash, so their order does not matter to the tables below.
    const QHash<QString, int> params = integerParams(rows);
    for (const IntParam &param : intParams) {
        const auto found = params.constFind(QString::fromLatin1(param.name));
        // Three outcomes: a stored value is taken, else the table's default, else the field is
        // left alone. Without a row WBInRepSortField becomes 1, while PricePrecision keeps what it
        // had.
        if (found != params.constEnd())
            values.*param.member = *found;
        else if (param.whenAbsent)
            values.*param.member = *param.whenAbsent;
    }
    for (const SwitchParam &param : switchParams) {
        const auto found = params.constFind(QString::fromLatin1(param.name));
        if (found != params.constEnd())
            values.*param.member = *found == 1;
        else if (param.whenAbsent)
            values.*param.member = *param.whenAbsent;
    }
    // Amounts keep MatPrecision decimals: the rounding helpers take them negated.
    const auto matPrecision = params.constFind(QStringLiteral("MatPrecision"));
    // Kept out of the table because of the sign: a stored 3 becomes -3. Without a row the earlier
    // value stays and is not negated again.
    if (matPrecision != params.constEnd())
        values.MatPrecision = -*matPrecision;
}

void LoadProfDocParams(TDataSet &rows, ProfileValues &values)
{
    for (int docType = 1; docType <= ProfileValues::ProfDocTypeCount; ++docType) {
        // Document types count from 1 and the array from 0, so type 16 reads docFields[15]. A type
        // without a row keeps its settings. A higher ProfDocTypeCount needs a matching entry in
        // docFields, as an omitted one would be 0 and load just the numbering.
        if (rows.locate(QStringLiteral("doctype"), {docType}))
            loadDocSettings(rows, docFields.at(std::size_t(docType - 1)), values.docSettings(docType));
    }
}

QString PrgParamText(const QVariant &value)
{
    // QVariant would turn a Boolean into "true" or "false", which integerParams does not accept as
    // a number, so the saved switch would count as absent at the next load.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Changes the stored parameter alone: Profile() keeps its old value until it is loaded again or
// the caller sets it.
void SavePrgParam(TdnSocketConnection &connection, const QString &name, const QVariant &value)
{
    TDEBUG_SCOPE(profileTrace, ProfileUnit, "SessionProfile.SavePrgParam");
    // Delete and insert are one change: a failed insert keeps the old value.
    RunInTransaction(connection, [&] {
        // The old row goes first, so that the name does not end up with two rows, of which
        // integerParams would take the later one.
        ExecuteProvider(connection, QStringLiteral("pPrgParams_Del"), {{QStringLiteral("parname"), name}});
        ExecuteProvider(connection, QStringLiteral("pPrgParams_Ins"),
                        {{QStringLiteral("parname"), name}, {QStringLiteral("parvalue"), PrgParamText(value)}});
    });
}

void SetUserActivity(TdnSocketConnection &connection, int funID)
{
    connection.callServer(ServerMethods::usr_SetActivity, {funID});
}

QString GetBaseCurrName(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(profileTrace, ProfileUnit, "SessionProfile.GetBaseCurrName");
    ProfileValues &values = Profile();
    const auto currency = OpenProvider(connection, QStringLiteral("pCurrency_GetDef"));
    // Without a default currency the stored values stay, and the answer is the short name from
    // before.
    if (!currency->isEmpty()) {
        values.BaseCurrShortName = currency->fieldByName(u"shortname")->asString();
        values.BaseCurrID = currency->fieldByName(u"currid")->asInteger();
        values.BaseCurrRepShortName = currency->fieldByName(u"repshortname")->asString();
        values.BaseCurrRepFracName = currency->fieldByName(u"repfracname")->asString();
        values.BaseCurrType = currency->fieldByName(u"curtype")->asInteger();
    }
    return values.BaseCurrShortName;
}

// Overrides just what the file sets. A missing file reads as one without keys, so `values` then
// stays unchanged.
void ReadClientIni(const QString &fileName, ProfileValues &values)
{
    const QSettings ini(fileName, QSettings::IniFormat);
    const QString repLang = ini.value(QStringLiteral("lng/InWordsRepLang")).toString();
    if (!repLang.isEmpty())
        values.InWordsRepLang = repLang.toUpper();
    const QString editsFont = ini.value(QStringLiteral("font/EditsFont")).toString();
    if (!editsFont.isEmpty())
        values.EditsFont = editsFont;
    readIniFont(ini, QStringLiteral("Main"), values.UserMainFont);
    readIniFont(ini, QStringLiteral("Grids"), values.UserGridFont);
    // -1 marks a missing or unreadable charset. There is one key for both fonts, so the grid font
    // takes its charset from the main font's setting.
    const int charset = iniInt(ini, QStringLiteral("font/MainCharset"), -1);
    if (charset != -1) {
        values.UserMainFont.Charset = charset;
        values.UserGridFont.Charset = charset;
    }
}

void InitRes(const QString &programFolder)
{
    TDEBUG_SCOPE(profileTrace, ProfileUnit, "SessionProfile.InitRes");
    LoadLangInfo();
    // The default has to be set before the ini file is read: ReadClientIni replaces it when the
    // key has a value and otherwise leaves it.
    Profile().InWordsRepLang = QStringLiteral("RUS");
    ReadClientIni(QDir(programFolder).filePath(QStringLiteral("vt_client.ini")), Profile());
}
