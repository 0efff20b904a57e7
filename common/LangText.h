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

// The code of the interface language ("ENG"), which providers take as shortname.
QString InterfaceLanguageCode();
