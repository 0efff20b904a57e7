#pragma once

#include "kit/forms/DialogOpener.h"

#include <QDateTime>
#include <QString>

class TdnSocketConnection;

// Prints stored document `wbillid` as its edit dialog prints it: a dialog of
// `editor` on `connection` loads it, never shown, and runs its print command
// (aPrint). `parentName` and `onDate` are the opener's, as when it edits.
void PrintInEditor(const DialogClass &editor, TdnSocketConnection &connection, int wbillid, const QString &parentName,
                   const QDateTime &onDate);
