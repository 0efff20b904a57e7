#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

namespace fb {
class Attachment;
}
class SessionMethods;
class SessionState;

// What of the database's own code a console statement must leave alone: the
// context names its triggers and routines trust, and the routines that may
// set a context of any name.
struct DatabaseGuards
{
    QSet<QString> trustedContextNames;
    QSet<QString> contextSetters;
};
DatabaseGuards readDatabaseGuards(fb::Attachment &database);

// Refuses (access denied, after `method`) an administrator's statement that
// could open a guard of the database's code: one that could set a context
// name the code trusts (the kept stock figures' writer, the inventory's
// checked positions, the session's user), that runs a routine which may set
// any, that makes, changes or drops a trigger of the stock or of its tables,
// or that changes or drops the code that guards (or runs while a guard is
// open). `database` tells the stock's triggers and that code. A routine the
// statement defines that may set any context name joins `guards`, so that
// the statements after it in a script may not run it either.
void refuseGuardBypass(fb::Attachment &database, DatabaseGuards &guards, const QString &statement,
                       const QString &method);

// The administrator's SQL console on the session's database, on the console's
// attachment of the session. A text that is one query runs read-only, reading
// at most the row limit and cancelled at the time limit of the server's
// settings; any other text runs as a script, its statements in one
// transaction. Every statement is written to the operation log, under the
// session's user, before it runs.
class ConsoleCalls
{
public:
    explicit ConsoleCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    // The rows of the query as a DataPacket, cut at the row limit (`capped`
    // tells); null, and nothing run, when the text is not one query.
    QVariant sql_Select(const QString &text, bool &capped);
    // The empty text when every statement ran and was committed, else the error.
    QString sql_Script(const QString &text);

    void requireDatabase(const QString &method) const;
    void noteStatement(const QString &kind, const QString &statement);
    QString failure(const QString &text);

    SessionState &m_state;
};
