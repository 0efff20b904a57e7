#pragma once

#include <QString>
#include <QVariant>

namespace fb {
class Attachment;
}
class SessionMethods;
class SessionState;

// Refuses (access denied, after `method`) an administrator's statement that
// could write the kept stock figures past the stock's own code: one that
// could make itself the stock's writer, or that makes, changes or drops a
// trigger of the stock or of its tables. `database` tells the stock's triggers.
void refuseStockBypass(fb::Attachment &database, const QString &statement, const QString &method);

// The administrator's SQL console on the session's database. A text that is
// one query runs read-only, on an attachment of its own, reading at most the
// row limit and cancelled at the time limit of the server's settings; any
// other text runs as a script, its statements in one transaction. Every
// statement is written to the operation log, under the session's user,
// before it runs.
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
