#pragma once

#include "common/CountryRules.h"
#include "common/TxLngManager.h"

#include <QObject>
#include <QString>
#include <memory>

// The client's data module has the same name: the server's keeps to a
// namespace of its own, so that the two never meet in one program.
namespace srv {

// The server's data module: the language manager Lng with the server's
// language files and the country rules, both made program-wide while it
// lives. Country and language are those of the client on the same computer,
// kept under Software\Fenwald\Dorna.
class TdmData : public QObject
{
    Q_OBJECT
public:
    static inline const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna");

    // `serverFolder` ends with "/"; `serverVersion` is shown in the version text.
    TdmData(const QString &serverFolder, const QString &serverVersion, QObject *parent = nullptr);
    ~TdmData() override;

    // Chooses country and language and loads the language files. False, after
    // telling the user, when the language files cannot be loaded: the server
    // then ends.
    bool DataModuleCreate();
    void DataModuleDestroy();

    TxLngManager &Lng() { return m_lng; }
    TCountryRules &countryRules() { return *m_countryRules; }
    int UILangIndex() const { return m_uiLangIndex; }
    const QString &UILangCode() const { return m_uiLangCode; }
    // Switches the interface language to the manager's language `index`,
    // reading the language files again.
    void setUILanguage(int index);

    // "Version 3.0.0.0 [<build stamp>] {<country>}. "
    QString GetVersionText() const;

private:
    void selectCountry();
    QString chosenLangCode() const;
    void activateLanguage(int index);

    QString m_serverFolder;
    QString m_serverVersion;
    TxLngManager m_lng;
    std::unique_ptr<TCountryRules> m_countryRules;
    int m_uiLangIndex = 0;
    QString m_uiLangCode;
};

} // namespace srv

// The product texts of the branding bundle: title, rights holder, web address.
QString BrandProductName();
QString BrandRightsLine();
QString BrandWebAddress();
