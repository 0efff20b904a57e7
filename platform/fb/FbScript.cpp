/*
 * Runs SQL scripts statement by statement. scriptStatements splits the text first and takes out
 * what only steers a script, SET TERM and COMMIT; both runScript forms then execute the remaining
 * list and stop at the first error, which inScript extends with the place in the script.
 */
#include "platform/fb/FbStatement.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbScriptReader.h"
#include "platform/fb/FbStatus.h"
#include "platform/fb/FbTransaction.h"

#include <QRegularExpression>

namespace fb {

namespace {

// The reader has already cut the old terminator off: "SET TERM ^ ;" arrives as "SET TERM ^" and
// gives "^".
std::optional<QString> newTerminator(const QString &statement)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Such statements are dropped, since the transactions are handled by runScript or its caller and
// not by the script.
bool isCommit(const QString &statement)
{
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return commit.match(statement).hasMatch();
}

void execute(Transaction &transaction, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    Status status;
    transaction.attachment().raw()->execute(&status, transaction.raw(), text.size(), text.constData(),
                                            SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
}

Error inScript(const Error &error, const ScriptStatement &statement)
{
    const QString firstLine = statement.text.section(u'\n', 0, 0).trimmed();
    // The last two texts go in with one call, so that a "%4" inside the statement is not taken for
    // a place to fill. The codes are passed on for callers that test them.
    return Error(QStringLiteral("Script statement %1 at line %2 failed: %3\n%4")
                     .arg(statement.number)
                     .arg(statement.line)
                     .arg(firstLine, error.message()),
                 error.gdsCodes(), error.sqlCode());
}

} // namespace

QList<ScriptStatement> scriptStatements(const QString &script)
{
    QList<ScriptStatement> statements;
    ScriptReader reader(script);
    while (const std::optional<ScriptStatement> statement = reader.next()) {
        // Has to happen before the next call of next(), which already searches for the new
        // terminator.
        if (const std::optional<QString> terminator = newTerminator(statement->text))
            reader.setTerminator(*terminator);
        else if (!isCommit(statement->text))
            statements.append(*statement);
    }
    return statements;
}

// Each statement is committed on its own, so that the DDL of one is visible to
// those after it.
void runScript(Attachment &attachment, const QString &script)
{
    for (const ScriptStatement &statement : scriptStatements(script)) {
        try {
            // A new transaction for each statement means that a failure leaves the earlier
            // statements committed.
            Transaction transaction(attachment);
            execute(transaction, statement.text);
            transaction.commit();
        } catch (const Error &error) {
            throw inScript(error, statement);
        }
    }
}

// Commits nothing: the caller decides about the script as a whole, also after an error.
void runScript(Transaction &transaction, const QString &script)
{
    for (const ScriptStatement &statement : scriptStatements(script)) {
        try {
            execute(transaction, statement.text);
        } catch (const Error &error) {
            throw inScript(error, statement);
        }
    }
}

} // namespace fb
