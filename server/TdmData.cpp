/*
 * Settles country and language from the registry at server start, fills in registry values that
 * were missing, and loads the server's texts. DataModuleCreate sets the order: the country comes
 * before the language, because the language may fall back on the country's default, and the
 * language manager becomes program-wide only after its files have loaded. A registry value that
 * cannot be written is logged and the start goes on; an exception from the language manager ends
 * it. The functions after the namespace read the branding bundle and use nothing of the class.
 */
#include "server/TdmData.h"

#include "common/BrandingBundle.h"
#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "server/BuildStamp.h"
#include "server/SrvLog.h"
#include "server/SrvMessage.h"

namespace {

const QString CountryIDValue = QStringLiteral("CountryID");
const QString LangValue = QStringLiteral("Lang");
constexpr int LastCountryID = 242;

// Both ends belong to the range: 0 and 242 pass, -1 and 243 do not.
bool isCountryId(int id)
{
    return id >= 0 && id <= LastCountryID;
}

bool readCountryId(RegRoot root, int &id)
{
    int stored = -1;
    // `id` changes only on success; a stored number out of range counts as not set.
    if (!ReadFromRegInt(srv::TdmData::DornaKey, CountryIDValue, stored, root) || !isCountryId(stored))
        return false;
    id = stored;
    return true;
}

bool readLangCode(RegRoot root, QString &code)
{
    // On false, `code` may still hold a stored text that GetLangIndex does not know.
    return ReadFromRegStr(srv::TdmData::DornaKey, LangValue, code, root) && GetLangIndex(code) >= 0;
}

void writeLangCode(RegRoot root, const QString &code)
{
    if (!WriteToRegStr(srv::TdmData::DornaKey, LangValue, code, root))
        WriteSrvError(RegLastError());
}

} // namespace

namespace srv {

TdmData::TdmData(const QString &serverFolder, const QString &serverVersion, QObject *parent)
    : QObject(parent), m_serverFolder(serverFolder), m_serverVersion(serverVersion)
{
}

TdmData::~TdmData()
{
    DataModuleDestroy();
    // The program-wide pointer is cleared only while it still points to this object's rules, and
    // before the member that owns them is destroyed.
    if (CountryRules() == m_countryRules.get())
        SetCountryRules(nullptr);
}

bool TdmData::DataModuleCreate()
{
    m_countryRules = std::make_unique<TCountryRules>(m_serverFolder + QStringLiteral("CountryFlags.rcc"));
    SetCountryRules(m_countryRules.get());
    selectCountry();
    const QString code = chosenLangCode();
    try {
        m_lng.setCfgFile(m_serverFolder + QStringLiteral("LNG/srvlng.ini"));
        m_lng.setDefaultSection(QStringLiteral("Common"));
        m_lng.setActive(false);
        m_lng.setActiveLngIndex(0);
        m_lng.setActive(true);
        // Comes after activation, since the index is checked against the number of languages the
        // manager has.
        activateLanguage(GetLangIndex(code));
    } catch (const std::exception &e) {
        WriteSrvError(QString::fromUtf8(e.what()));
        ShowSrvMessage(QStringLiteral("Unable to load language resource file! Exitting."),
                       QStringLiteral("Language Manager error"), SrvMessageKind::Error);
        return false;
    }
    SetLangManager(&m_lng);
    return true;
}

void TdmData::DataModuleDestroy()
{
    m_lng.setActive(false);
}

// The computer's country first; the user's is copied to the computer's.
void TdmData::selectCountry()
{
    int id = 0;
    if (!readCountryId(RegRoot::HKLM, id)) {
        if (readCountryId(RegRoot::HKCU, id)) {
            if (!WriteToRegInt(DornaKey, CountryIDValue, id, RegRoot::HKLM))
                WriteSrvError(RegLastError());
        } else {
            id = 0;
            WriteSrvLog(QStringLiteral("! CountryID is not set"), 0);
        }
    }
    // With no valid number in either place this selects 0, which is itself within the valid range.
    m_countryRules->SelectByID(id);
    WriteSrvLog(QStringLiteral("+ CountryID: %1").arg(m_countryRules->GetCountryID()), 0);
}

// The user's language first, then the computer's (copied to the user's), then
// the country's (stored for both).
QString TdmData::chosenLangCode() const
{
    QString code;
    if (readLangCode(RegRoot::HKCU, code))
        return code;
    QString machineCode;
    if (readLangCode(RegRoot::HKLM, machineCode)) {
        writeLangCode(RegRoot::HKCU, machineCode);
        return machineCode;
    }
    // An index outside LangCodes leaves the text read for the computer, which may be empty or
    // unknown; activateLanguage then falls back to language 0.
    const int countryLang = m_countryRules->GetDefLangIndex();
    if (countryLang >= 0 && countryLang < int(LangCodes.size()))
        code = LangCodes[std::size_t(countryLang)];
    else
        code = machineCode;
    writeLangCode(RegRoot::HKLM, code);
    writeLangCode(RegRoot::HKCU, code);
    return code;
}

void TdmData::activateLanguage(int index)
{
    // An index out of range, such as the -1 for an unknown code, becomes 0. Index and code are
    // then read back from the manager, so that both describe the language really active.
    m_lng.setActiveLngIndex(index >= 0 && index < m_lng.GetLngCount() ? index : 0);
    m_uiLangIndex = m_lng.ActiveLngIndex();
    m_uiLangCode = m_lng.ActiveLngDesc();
}

void TdmData::setUILanguage(int index)
{
    try {
        m_lng.setActive(false);
        m_lng.setActive(true);
        activateLanguage(index);
    } catch (const std::exception &e) {
        // When setActive throws, activateLanguage is not reached and the remembered index and code
        // stay as they were.
        WriteSrvError(QStringLiteral("cannot switch the language to %1: %2").arg(index).arg(QString::fromUtf8(e.what())));
    }
}

QString TdmData::GetVersionText() const
{
    QString text = m_lng.GetText(QStringLiteral("Common"), QStringLiteral("Version"), false) + u' ' + m_serverVersion
                   + QStringLiteral(" [") + BuildStamp() + u']';
    // Before DataModuleCreate there are no rules yet; -1 then leads to the "unset" text.
    const int countryId = m_countryRules ? m_countryRules->GetCountryID() : -1;
    if (isCountryId(countryId))
        return text + QStringLiteral(" {") + m_countryRules->GetCountryName() + QStringLiteral("}. ");
    return text + QStringLiteral(" {!cid unset!}. ");
}

} // namespace srv

QString BrandProductName()
{
    return BrandingBundle::text(BrandingBundle::ProductTitle);
}

QString BrandRightsLine()
{
    return BrandingBundle::text(BrandingBundle::RightsHolder);
}

QString BrandWebAddress()
{
    return BrandingBundle::text(BrandingBundle::WebAddress);
}
