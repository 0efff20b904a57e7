#pragma once

#include <QString>

namespace fb {
class Attachment;
}

// The user the administrator's console runs under. The database grants it
// everything but the writes of the kept figures, which only the code that
// keeps them is granted, and the change of any code but its own; the
// inventory's freeze trusts no context it sets. No statement changes the
// user of an attachment.
inline const QString ConsoleUser = QStringLiteral("VT_CONSOLE");

// Readies the console's user on the database of `owner`, an attachment under
// the database's owner: on a Firebird server (`onServer`) the user is made, or
// given `password`, and the grants that the user and the code keeping the
// kept figures lack are made, so that objects made since (an upgrade makes the
// code again) are granted too. Throws fb::Error.
void prepareConsoleUser(fb::Attachment &owner, bool onServer, const QString &password);
