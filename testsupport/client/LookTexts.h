#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"

// The staged client's texts in the language VT_LOOK_LANG picks by its index
// in lng.ini (0 English), for a look program that needs no server. Create it
// after the QApplication; it serves the texts while it lives.
class LookTexts
{
public:
    LookTexts()
    {
        m_texts.setCfgFile(QDir(stagedClientFolder()).filePath(QStringLiteral("LNG/lng.ini")));
        m_texts.setActive(true);
        m_texts.setDefaultSection(QStringLiteral("Common"));
        m_texts.setActiveLngIndex(qEnvironmentVariableIntValue("VT_LOOK_LANG"));
        SetLangManager(&m_texts);
    }
    ~LookTexts() { SetLangManager(nullptr); }
    LookTexts(const LookTexts &) = delete;
    LookTexts &operator=(const LookTexts &) = delete;

    TxLngManager &manager() { return m_texts; }

private:
    TxLngManager m_texts;
};
