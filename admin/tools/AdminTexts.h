#pragma once

#include <QString>

// The code of the interface language ("ENG"), which providers take as shortname.
QString InterfaceLanguageCode();
// A text of section `section`, key `key` of the language files.
QString AdminText(const QString &section, const char *key);
