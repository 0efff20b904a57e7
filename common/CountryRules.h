#pragma once

#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <array>
#include <vector>

// The accounting rules a country's firms keep; they decide which national
// print forms, requisites and texts the forms use.
enum AccRulesCode { arcGeneral = 0, arcUSA = 1, arcRussia = 2, arcUkraine = 3, arcSpain = 4 };

// How a bank code is labelled under accounting rules `accRulesCode`: the key
// of its caption in the language texts ("BIC", "MFO", else "ABA").
QString bankCodeKey(int accRulesCode);

// The interface and report languages, in LangIndex order.
inline constexpr std::array<QLatin1String, 4> LangCodes{QLatin1String("ENG"), QLatin1String("RUS"),
                                                        QLatin1String("UKR"), QLatin1String("ESP")};

// The position of `code` in LangCodes, ignoring letter case; -1 for any other text.
int GetLangIndex(const QString &code);

struct TCountryInfo
{
    int ID = -1; // stored as CountryID; not the ISO numeric code
    QString Alpha2;
    QString Alpha3;
    QString Name;
    int LangIndex = -1; // default interface language
    int AccRules = -1;  // in force; -1: DefAccRules applies
    int DefAccRules = -1;
    int FlagIndex = -1; // into Flags(); 0 is the generic flag
};

// The table of countries with their codes, default language and accounting
// rules, their flag pictures, and the country currently chosen.
class TCountryRules
{
public:
    // Flag pictures come from a Qt resource bundle holding "<Alpha2>.png" and
    // the generic "__.png"; a missing bundle or picture leaves the generic flag.
    explicit TCountryRules(const QString &flagsBundlePath);

    int GetCount() const { return int(m_items.size()); }
    // A copy of the entry, or of the undefined entry (ID -1) naming the bad index.
    TCountryInfo getItems(int index) const;

    bool SelectByID(int id);
    // Two letters compare with Alpha2, three with Alpha3, exactly.
    bool SelectByCode(const QString &code);

    int GetCountryID() const;
    QString GetAlpha3() const;
    QString GetCountryName() const;
    int GetDefLangIndex() const;
    AccRulesCode GetAccRules() const;
    // -1 restores the country's default rules.
    void SetAccRules(int value);
    AccRulesCode GetDefAccRules() const;

    // Picture 0 is the generic flag; a null image where a picture is missing.
    const QList<QImage> &Flags() const { return m_flags; }
    QImage Flag(int flagIndex) const;

private:
    void AddCountry(int id, const char *alpha2, const char *alpha3, const char *name, int langIndex, int accRules);
    const TCountryInfo *current() const;

    std::vector<TCountryInfo> m_items;
    QList<QImage> m_flags;
    int m_currentIndex = -1;
};

// The program's country rules, made program-wide by the data module.
void SetCountryRules(TCountryRules *rules);
TCountryRules *CountryRules();
