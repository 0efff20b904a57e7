#pragma once

#include <QString>

struct DbRefusal;

// The words a user reads for a change the database refused (DbRefusal): what
// repeats for a duplicate, which kind of record holds a record that cannot be
// deleted, in the user's language and without a table's or a column's name.
QString DbRefusalText(const DbRefusal &refusal);

// The message of an error answer as the user is to read it: a refusal the
// server described, in words; any other message as it came.
QString UserErrorMessage(const QString &message);
