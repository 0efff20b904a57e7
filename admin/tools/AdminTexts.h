#pragma once

#include "common/LangText.h"

#include <QString>

// A text of section `section`, key `key` of the language files.
QString AdminText(const QString &section, const char *key);
