/*
 * Cuts a server script into statements and runs them one after another in a single transaction.
 * ExecScript starts the transaction, sends each part through executeDirectly and commits only when
 * no statement that had to succeed has failed.
 */
#include "server/ServerScript.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatus.h"
#include "platform/fb/FbTransaction.h"
#include "platform/fb/SqlLexer.h"
#include "server/SrvLog.h"

#include <optional>

namespace {

const QString MayFailMark = QStringLiteral("!NOERR!");

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString statementError(const ServerScriptStatement &statement, const QString &path, const QString &message)
{
    return QStringLiteral("ExecSript: ") + (statement.mayFail ? QStringLiteral("(! Ignored by request !): ") : QString())
        + QStringLiteral(" DB ") + quoted(path) + QStringLiteral(" SQL: ") + quoted(statement.sql)
        + QStringLiteral("\r\nError text is: ") + message + QStringLiteral("\r\n\r\n");
}

} // namespace

void executeDirectly(fb::Transaction &transaction, const QString &sql)
{
    fb::checkStatementBounds(sql);
    const QByteArray text = sql.toUtf8();
    fb::Status status;
    // The length counts UTF-8 bytes, which is more than sql.size() once the text has letters
    // beyond ASCII. The four nulls mean that no parameters go in and no row comes back.
    transaction.attachment().raw()->execute(&status, transaction.raw(), text.size(), text.constData(),
                                            SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
}

QList<ServerScriptStatement> splitServerScript(const QString &script)
{
    QList<ServerScriptStatement> statements;
    // Cutting comes before "^" is turned into ";", so "a^b;c" gives the two statements "a;b" and
    // "c". The other order would cut procedure bodies apart.
    for (const QString &part : script.split(u';')) {
        QString sql = QString(part).replace(u'^', u';').trimmed();
        const bool mayFail = sql.startsWith(MayFailMark, Qt::CaseInsensitive);
        if (mayFail)
            sql = sql.mid(MayFailMark.size()).trimmed();
        // Tested after the mark is removed, so a part holding nothing but the mark is dropped too.
        if (!sql.isEmpty())
            statements.append({sql, mayFail});
    }
    return statements;
}

bool ExecScript(fb::Attachment &database, const QString &path, const QString &script, QString &errText)
{
    errText.clear();
    // Optional, so that a failed start can be caught on its own while the transaction outlives
    // that try block.
    std::optional<fb::Transaction> transaction;
    try {
        transaction.emplace(database);
    } catch (const fb::Error &e) {
        errText = QStringLiteral("! Error: ExecSript: DB ") + quoted(path) + QStringLiteral(": connection error ") + e.message();
        WriteSrvLog(errText, 0);
        return false;
    }
    for (const ServerScriptStatement &statement : splitServerScript(script)) {
        try {
            executeDirectly(*transaction, statement.sql);
        } catch (const fb::Error &e) {
            errText += statementError(statement, path, e.message());
            if (!statement.mayFail)
                return false;  // the transaction rolls back as it goes
        }
    }
    try {
        transaction->commit();
    } catch (const fb::Error &e) {
        errText = QStringLiteral("! Error: ExecSript: DB ") + quoted(path) + QStringLiteral(": commit error ") + e.message();
        return false;
    }
    // True can come with a filled errText, when the failures were all in statements marked as
    // allowed to fail.
    return true;
}
