// The first-run settings: asked when the language settings are missing,
// stored only on OK (so the next start finds them), and a Cancel that leaves
// everything as it was.

#include "common/CountryRules.h"
#include "common/RegistryValues.h"
#include "common/TxLngManager.h"
#include "core/session/LangSettings.h"
#include "platform/settings/SettingsStore.h"
#include "shell/lock/InitialSettings.h"
#include "shell/lock/tests/LockFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int Usa = 0;
constexpr int Russia = 1;
constexpr int Ukraine = 2;
constexpr int Spain = 3;

// The user picks the country from the list.
void chooseCountry(TfrmInitialSettings &dialog, int countryId)
{
    const int index = dialog.cbCountryID->findData(countryId);
    ASSERT_GE(index, 0);
    dialog.cbCountryID->setCurrentIndex(index);
    emit dialog.cbCountryID->activated(index);
}

QVariant stored(SettingsScope scope, const char *name)
{
    return SettingsStore(scope).value(DornaKey, QLatin1StringView(name));
}

class FirstRun : public SessionDialogsTest
{};

TEST_F(FirstRun, AsksOnceAndTheNextStartFindsTheChoice)
{
    int dialogs = 0;
    atDialog = [&](QDialog &dialog) {
        ++dialogs;
        auto &settings = static_cast<TfrmInitialSettings &>(dialog);
        EXPECT_FALSE(settings.btnCancel->isVisible());
        EXPECT_FALSE(settings.btnOK->isEnabled()) << "no country yet";
        QTest::keyClick(&settings, Qt::Key_Escape);
        EXPECT_TRUE(settings.isVisible()) << "only OK leaves it";
        chooseCountry(settings, Russia);
        EXPECT_EQ(settings.windowTitle(), QStringLiteral("Начальные настройки")) << "the texts follow at once";
        EXPECT_EQ(settings.cbLang->currentIndex(), 1);
        EXPECT_FALSE(settings.cbAR->isEnabled());
        EXPECT_EQ(settings.cbAR->currentData().toInt(), int(arcRussia));
        QTest::mouseClick(settings.btnOK, Qt::LeftButton);
        EXPECT_FALSE(settings.isVisible());
    };
    EXPECT_NE(LoadLangInfo(), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.isEmpty()) << "a first start has nothing repaired to tell";
    for (SettingsScope scope : {SettingsScope::User, SettingsScope::System}) {
        EXPECT_EQ(stored(scope, "CountryID").toInt(), Russia);
        EXPECT_EQ(stored(scope, "AccRules").toInt(), int(arcRussia));
        EXPECT_EQ(stored(scope, "Lang").toString(), QStringLiteral("RUS"));
        EXPECT_EQ(stored(scope, "RepLang").toString(), QStringLiteral("RUS"));
    }
    EXPECT_EQ(CountryRules()->GetCountryID(), Russia);
    EXPECT_EQ(CurrentLangSelection().Lang, QStringLiteral("RUS"));

    EXPECT_EQ(LoadLangInfo(), 0) << "the next start";
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FirstRun, CancelStoresNothingAndLeavesTheLanguageAndCountryAsTheyWere)
{
    ASSERT_TRUE(CountryRules()->SelectByID(Usa));
    const int textsBefore = LangManager()->ActiveLngIndex();
    const LangSelection selectionBefore = CurrentLangSelection();
    TfrmInitialSettings settings;
    settings.show();
    chooseCountry(settings, Ukraine);
    EXPECT_EQ(LangManager()->ActiveLngIndex(), 1) << "Ukraine works in Russian by default";
    QTest::mouseClick(settings.btnCancel, Qt::LeftButton);
    EXPECT_EQ(settings.result(), int(mrCancel));
    EXPECT_FALSE(stored(SettingsScope::User, "CountryID").isValid());
    EXPECT_FALSE(stored(SettingsScope::System, "Lang").isValid());
    EXPECT_EQ(CountryRules()->GetCountryID(), Usa);
    EXPECT_EQ(LangManager()->ActiveLngIndex(), textsBefore);
    EXPECT_EQ(CurrentLangSelection().LangIndex, selectionBefore.LangIndex);
    EXPECT_EQ(CurrentLangSelection().RepLangIndex, selectionBefore.RepLangIndex);
}

TEST_F(FirstRun, AnInterfaceLanguagePickedIsStoredWithTheCountry)
{
    TfrmInitialSettings settings;
    settings.SetCanCancel(false);
    settings.show();
    chooseCountry(settings, Spain);
    settings.cbLang->setCurrentIndex(2);
    emit settings.cbLang->activated(2);
    EXPECT_EQ(settings.btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(settings.lblLang->text(), QStringLiteral("Мова інтерфейсу")) << "the texts follow the language";
    QTest::mouseClick(settings.btnOK, Qt::LeftButton);
    EXPECT_EQ(stored(SettingsScope::User, "CountryID").toInt(), Spain);
    EXPECT_EQ(stored(SettingsScope::User, "AccRules").toInt(), int(arcSpain));
    EXPECT_EQ(stored(SettingsScope::User, "Lang").toString(), QStringLiteral("UKR"));
    EXPECT_EQ(stored(SettingsScope::User, "RepLang").toString(), QStringLiteral("ENG")) << "Spain's own language";
}

// A user who types the name his country goes by finds it in the list.
TEST_F(FirstRun, TypingACountrysNameInTheListChoosesIt)
{
    const struct
    {
        const char *typed;
        int countryId;
    } cases[] = {{"United States", Usa}, {"Ukraine", Ukraine}, {"Spain", Spain}};
    for (const auto &c : cases) {
        TfrmInitialSettings settings;
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        settings.cbCountryID->setFocus();
        QTest::keyClicks(settings.cbCountryID, QString::fromLatin1(c.typed));
        EXPECT_EQ(settings.cbCountryID->currentData().toInt(), c.countryId) << c.typed;
    }
}

struct CountryCase
{
    const char *name;
    int countryId;
    int languagesListed;
    int langIndex;
    AccRulesCode accRules;
};

class CountryChoice : public SessionDialogsTest, public ::testing::WithParamInterface<CountryCase>
{};

TEST_P(CountryChoice, BringsItsLanguagesAndItsDefaultRules)
{
    TfrmInitialSettings settings;
    settings.show();
    chooseCountry(settings, GetParam().countryId);
    EXPECT_EQ(settings.cbLang->count(), GetParam().languagesListed);
    EXPECT_EQ(settings.cbRepLang->count(), GetParam().languagesListed);
    EXPECT_EQ(settings.cbLang->currentIndex(), GetParam().langIndex);
    EXPECT_EQ(settings.cbRepLang->currentIndex(), GetParam().langIndex);
    EXPECT_EQ(settings.cbAR->currentData().toInt(), int(GetParam().accRules));
    EXPECT_TRUE(settings.chbARdef->isChecked());
    EXPECT_FALSE(settings.chbARdef->isEnabled());
    EXPECT_TRUE(settings.btnOK->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Countries, CountryChoice,
                         ::testing::Values(CountryCase{"USA", Usa, 1, 0, arcUSA},
                                           CountryCase{"Russia", Russia, 4, 1, arcRussia},
                                           CountryCase{"Spain", Spain, 4, 0, arcSpain}),
                         [](const ::testing::TestParamInfo<CountryCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
