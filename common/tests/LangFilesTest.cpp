#include "common/CountryRules.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The language configurations as the build stages them beside the programs.
struct ShippedConfig
{
    const char *program;
    const char *cfgFile;
};

void PrintTo(const ShippedConfig &c, std::ostream *os)
{
    *os << c.program;
}

QString stagedPath(const ShippedConfig &config)
{
    return QDir(qEnvironmentVariable("VT_STAGE_DIR"))
        .filePath(
            QStringLiteral("%1/LNG/%2").arg(QString::fromLatin1(config.program), QString::fromLatin1(config.cfgFile)));
}

QSet<QString> sectionKeys(const TxLngFile &language)
{
    QSet<QString> keys;
    for (int i = 0; i < language.GetCount(); ++i) {
        const TxLngManItem &item = language.GetItem(i);
        if (item.Section >= 0)
            keys.insert(language.GetItem(item.Section).Name + u'/' + item.Name);
    }
    return keys;
}

class ShippedLanguages : public ::testing::TestWithParam<ShippedConfig>
{
protected:
    void SetUp() override
    {
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            m_messages << request.text;
            return mrNo;
        });
        m_manager.setCfgFile(stagedPath(GetParam()));
        m_manager.setActive(true);
    }
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    TxLngManager m_manager;
    QStringList m_messages;
};

TEST_P(ShippedLanguages, ListTheFourLanguagesInIndexOrder)
{
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    ASSERT_EQ(m_manager.GetLngCount(), int(LangCodes.size()));
    const QStringList names{QStringLiteral("English"), QStringLiteral("Русский"), QStringLiteral("Українська"),
                            QStringLiteral("Español")};
    for (int i = 0; i < m_manager.GetLngCount(); ++i) {
        EXPECT_EQ(m_manager.GetLngFile(i)->Name(), LangCodes[std::size_t(i)]);
        EXPECT_EQ(m_manager.GetLngFile(i)->LangName(), names[i]);
    }
}

TEST_P(ShippedLanguages, EveryLanguageHasTheKeysOfTheEnglishFile)
{
    ASSERT_GT(m_manager.GetLngCount(), 0);
    const QSet<QString> english = sectionKeys(*m_manager.GetLngFile(0));
    ASSERT_FALSE(english.isEmpty());
    for (int i = 1; i < m_manager.GetLngCount(); ++i) {
        const QSet<QString> keys = sectionKeys(*m_manager.GetLngFile(i));
        const QString language = m_manager.GetLngFile(i)->Name();
        for (const QString &key : english - keys)
            ADD_FAILURE() << language.toStdString() << " misses " << key.toStdString();
        for (const QString &key : keys - english)
            ADD_FAILURE() << language.toStdString() << " has the unknown " << key.toStdString();
    }
}

TEST_P(ShippedLanguages, EveryEntryHasAText)
{
    for (int i = 0; i < m_manager.GetLngCount(); ++i) {
        const TxLngFile &language = *m_manager.GetLngFile(i);
        for (int k = 0; k < language.GetCount(); ++k) {
            const TxLngManItem &item = language.GetItem(k);
            if (item.Section >= 0) {
                EXPECT_FALSE(item.Value.isEmpty()) << language.Name().toStdString() << ' ' << item.Name.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShippedLanguages,
                         ::testing::Values(ShippedConfig{"client", "lng.ini"}, ShippedConfig{"server", "srvlng.ini"}),
                         [](const auto &info) { return std::string(info.param.program); });

struct UsedText
{
    const char *program;
    const char *section;
    const char *key;
};

void PrintTo(const UsedText &c, std::ostream *os)
{
    *os << c.program << ' ' << c.section << '/' << c.key;
}

class TextsThatTheProgramsLookUp : public ::testing::TestWithParam<UsedText>
{
};

TEST_P(TextsThatTheProgramsLookUp, ExistInEveryLanguage)
{
    const UsedText &used = GetParam();
    const bool isServer = QByteArray(used.program) == "server";
    TxLngManager manager;
    manager.setCfgFile(
        stagedPath(isServer ? ShippedConfig{"server", "srvlng.ini"} : ShippedConfig{"client", "lng.ini"}));
    manager.setActive(true);
    for (int i = 0; i < manager.GetLngCount(); ++i) {
        manager.setActiveLngIndex(i);
        EXPECT_FALSE(manager.GetText(QString::fromLatin1(used.section), QString::fromLatin1(used.key), true).isEmpty())
            << manager.ActiveLngDesc().toStdString();
    }
}

const UsedText usedTexts[] = {
    {"client", "Common", "Server_LastError"},
    {"client", "Common", "Server_LastErrorNotConn"},
    {"client", "Common", "Server_NoErrors"},
    {"client", "Common", "Server_LastErrorFailed"},
    {"client", "Common", "Err_savelang"},
    {"client", "common", "amountPrefix"},
    {"client", "qmFun", "RegProbl_cid"},
    {"client", "qmFun", "RegProbl_AR"},
    {"client", "qmFun", "RegProbl_iflang"},
    {"client", "qmFun", "RegProbl_deflang"},
    {"client", "qmFun", "RegProbl_replang"},
    {"client", "qmFun", "RegProbl_repldef"},
    {"client", "qmFun", "RegProbl_prefix"},
    {"client", "qmFun", "RegProbl_suffix"},
    {"client", "kxImgList", "Add"},
    {"client", "kxImgList", "Del"},
    {"client", "kxImgList", "Default"},
    {"client", "kxImgList", "DefaultHint"},
    {"client", "kxImgList", "NoImages"},
    {"client", "kxImgList", "PostToWebHint"},
    {"client", "kxImgList", "DeleteHint"},
    {"client", "kxImgList", "LoadError"},
    {"client", "kxImgList", "AllPictures"},
    {"server", "Common", "Version"},
    {"server", "frmMain", "rs_Clients"},
    {"server", "frmMain", "rs_Client"},
    {"server", "frmMain", "rs_ConnTime"},
    {"server", "frmMain", "rs_CheckTime"},
    {"server", "frmMain", "rs_Props"},
    {"server", "frmMain", "rs_Shutdown"},
    {"server", "frmMain", "rs_About"},
    {"server", "frmMain", "rs_mnuLog"},
    {"server", "frmProps", "rs_Title"},
    {"server", "frmProps", "rs_CheckingDeadConn"},
    {"server", "frmProps", "rs_LoggingProvExec"},
    {"server", "frmProps", "rs_DontCheckDC"},
    {"server", "frmProps", "rs_CheckDC"},
    {"server", "frmProps", "rs_Min"},
    {"server", "frmProps", "rs_DCTimeout"},
    {"server", "frmProps", "rs_Common"},
    {"server", "frmProps", "rs_MaxLogSize"},
    {"server", "frmProps", "lLogBackupQuantity"},
    {"server", "frmProps", "rs_InKB"},
    {"server", "frmProps", "rs_InMB"},
    {"server", "frmProps", "rs_LangLabel"},
    {"server", "frmProps", "gbDebug"},
    {"server", "frmProps", "lDebugLevel"},
    {"server", "frmProps", "dl0"},
    {"server", "frmProps", "dl3"},
    {"server", "frmProps", "dl5"},
    {"server", "frmProps", "dl10"},
    {"server", "frmProps", "dl11"},
    {"server", "frmLog", "Title"},
    {"server", "frmLog", "gbLog"},
    {"server", "frmLog", "btnOK"},
};

INSTANTIATE_TEST_SUITE_P(Keys, TextsThatTheProgramsLookUp, ::testing::ValuesIn(usedTexts), [](const auto &info) {
    return std::string(info.param.program) + '_' + info.param.section + '_' + info.param.key;
});

} // namespace
