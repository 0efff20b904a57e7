#pragma once

#include "testsupport/client/AdminLogin.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/seed/SeedBuilder.h"

#include "core/session/LangSettings.h"
#include "core/session/SessionProfile.h"

#include <QApplication>

// What a look program needs before it shows its window: the staged client's
// texts, a test server over `rows` (or a script) and the administrator logged
// in to it with the profile read. Create it after the QApplication; a look
// program keeps only what it shows.
class LookSession
{
public:
    explicit LookSession(const SeedBuilder &rows) : LookSession(rows.script()) {}
    explicit LookSession(const QString &script)
    {
        m_server.runScript(script);
        m_server.start(0);
        m_dataModule = std::make_unique<TdmData>(m_session, stagedClientFolder());
        showLanguageAsked();
        connection().setPort(m_server.port());
        m_loggedIn = logInAsAdmin(connection()) == lrDone;
        if (m_loggedIn)
            InitProfile(connection());
    }
    LookSession(const LookSession &) = delete;
    LookSession &operator=(const LookSession &) = delete;

    bool isLoggedIn() const { return m_loggedIn; }
    TdnSocketConnection &connection() { return m_dataModule->SConnection(); }

private:
    // VT_LOOK_LANG picks the language by its index in lng.ini (0 English): the
    // client's texts, and the language the server names the navigation nodes
    // and functions in, as a user's stored choice does in the program.
    void showLanguageAsked()
    {
        bool isIndex = false;
        const int index = qEnvironmentVariableIntValue("VT_LOOK_LANG", &isIndex);
        if (!isIndex)
            return;
        TxLngManager &texts = m_dataModule->Lng();
        texts.setActiveLngIndex(index);
        LangSelection &selection = CurrentLangSelection();
        selection.LangIndex = texts.ActiveLngIndex();
        selection.Lang = texts.GetLngFile(selection.LangIndex)->Name();
    }

    ClientSession m_session;
    TestServer m_server;
    std::unique_ptr<TdmData> m_dataModule;
    bool m_loggedIn = false;
};
