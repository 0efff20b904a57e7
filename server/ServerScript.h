#pragma once

#include <QList>
#include <QString>

namespace fb {
class Attachment;
class Transaction;
}

// One statement of a server script, and whether its failure may be ignored.
struct ServerScriptStatement
{
    QString sql;
    bool mayFail = false;

    bool operator==(const ServerScriptStatement &) const = default;
};

// The statements of a server script: the text is cut at every ";" (literals
// included); in each part "^" stands for ";"; parts are trimmed and empty ones
// skipped; a part that begins with "!NOERR!" (any case) may fail.
QList<ServerScriptStatement> splitServerScript(const QString &script);

// Runs one statement as it stands, in `transaction`: ":name" in a procedure
// body is no parameter here. Throws fb::Error.
void executeDirectly(fb::Transaction &transaction, const QString &sql);

// Runs a server script on `database` in one transaction of its own. False when
// a statement that may not fail failed or the commit failed: nothing of the
// script stays then. `errText` collects the error texts, those of ignored
// failures too; `path` names the database in them.
bool ExecScript(fb::Attachment &database, const QString &path, const QString &script, QString &errText);
