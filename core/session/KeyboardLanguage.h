#pragma once

#include <QLocale>
#include <QString>

// The two-letter code of the language of the active keyboard layout, which
// forms show as the keyboard indicator; "??" for a language without a code.
QString GetKbdLangCode();

// The code that keyboard layouts of `language` show.
QString KbdLangCodeOf(QLocale::Language language);

// Whether `code` names a language; "??" tells nothing, so indicators hide it.
bool IsKnownKbdLangCode(const QString &code);
