#pragma once

#include <QString>

class TxLngManager;

// Where the program's language texts come from: the data module installs its
// language manager. Without one, every text reads as missing.
void SetLangManager(TxLngManager *manager);
TxLngManager *LangManager();

// The text of `key` in `section`, falling back to the manager's default
// section; "<key> of <section> missing!" when there is none. Flags bit 1 puts
// a blank before the text, bit 0 one after it.
QString GetLangText(const QString &section, const QString &key, quint8 flags = 0);

// The section of the texts that every window shares.
inline const QString CommonTexts = QStringLiteral("Common");

// The question asked before a deletion that is stored at once and that no
// recycle bin keeps: `question`, then the language's warning that it cannot
// be undone.
QString FinalDeleteQuestion(const QString &question);

// The code of the interface language ("ENG"), which providers take as shortname.
QString InterfaceLanguageCode();
