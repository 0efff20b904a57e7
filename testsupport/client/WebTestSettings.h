/*
 * Brackets each test with a SetUp that points process-wide state at this fixture's own members and
 * a TearDown that detaches it again. The VT_USER_SETTINGS variable, the language manager pointer,
 * the message handler and RunInfo() outlive a single test, so a derived fixture that overrides
 * either method has to call this one's as well, SetUp before it touches any settings.
 */
#pragma once

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A client session of its own, the user's settings in a temporary file, the
// shipped client languages with English active, message boxes recorded, and
// the run information reset.
class WebTestSettings : public ::testing::Test
{
protected:
    static inline const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VT_USER_SETTINGS", m_dir.filePath(QStringLiteral("user.ini")).toLocal8Bit());
        // VT_STAGE_DIR comes from the environment of the test run; when it is unset, the path is
        // relative to the working directory.
        m_languages.setCfgFile(
            QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/LNG/lng.ini")));
        m_languages.setDefaultSection(QStringLiteral("Common"));
        m_languages.setActive(true);
        SetLangManager(&m_languages);
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            m_messages << request;
            return mrOk;
        });
        RunInfo() = {};
    }
    void TearDown() override
    {
        RunInfo() = {};
        // The handler captures this, so it must be gone before the fixture is destroyed.
        SetMessageDlgHandler(nullptr);
        SetLangManager(nullptr);
        qunsetenv("VT_USER_SETTINGS");
    }

    static void setUserValue(const QString &key, const QString &name, const QVariant &value)
    {
        SettingsStore settings(SettingsScope::User);
        settings.setValue(key, name, value);
        // A failed ASSERT here ends only this helper; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(settings.sync());
    }
    static void setWebHost(const QString &host) { setUserValue(DornaKey, QStringLiteral("WebHost"), host); }

    // Built before SetUp runs, so its constructor cannot count on the temporary settings file or
    // the language manager.
    ClientSession m_session;
    QTemporaryDir m_dir;
    TxLngManager m_languages;
    QList<MessageDlgRequest> m_messages;
};
