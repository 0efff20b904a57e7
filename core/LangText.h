#pragma once

#include <QString>
#include <functional>

// Where the client's language texts come from: the data module installs its
// language manager's lookup. Without one, every text reads as missing.
using LangTextSource = std::function<QString(const QString &section, const QString &key)>;
void SetLangTextSource(LangTextSource source);

// The text of `key` in `section` (falling back to the section Common);
// "<key> of <section> missing!" when there is none. Flags bit 1 puts a blank
// before the text, bit 0 one after it.
QString GetLangText(const QString &section, const QString &key, quint8 flags = 0);
