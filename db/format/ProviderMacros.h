#pragma once

#include "platform/data/TParams.h"

#include <QString>
#include <QStringList>

// The name of every macro reference ("%name") in `text`, in order, once per
// occurrence. A name is the whole run of letters, digits and underscores after
// the macro character; references inside literals and comments do not count.
QStringList scanMacroNames(QStringView text, QChar macroChar);

// `text` with every macro reference replaced by the value of the first item of
// that name in `macros` (empty text when the item has no value or is missing).
QString substituteMacros(QStringView text, QChar macroChar, const TParams &macros);
