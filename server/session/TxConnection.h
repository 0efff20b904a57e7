#pragma once

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbTransaction.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The account every session connection uses; a server setting, never a client's.
struct DbAccount
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // The console's user's, on a Firebird server; an embedded database asks none.
    QString consolePassword;
};

// An attachment of its own to the database `path` under `account`, for work
// beside the session's connection; throws fb::Error.
fb::Attachment attachAs(const DbAccount &account, const QString &path);

// A session's connection to one business database, with at most one open
// transaction (read committed). Statements report to `monitor` when it is set.
class TxConnection
{
public:
    using Monitor = std::function<void(const QString &category, const QString &message)>;

    explicit TxConnection(DbAccount account) : m_account(std::move(account)) {}

    void setDatabase(const QString &path) { m_database = path; }
    const QString &database() const { return m_database; }
    bool connected() const { return m_attachment.isOpen(); }
    fb::Attachment &attachment() { return m_attachment; }
    void connect();
    // Rolls back an open transaction first; closes the console's attachment.
    void disconnect();
    // The attachment of the administrator's console, under its own user
    // (ConsoleUser): made at its first use, once that user is ready.
    fb::Attachment &console();
    // The console's attachment goes; its next use makes it again.
    void closeConsole() { m_console.detach(); }

    bool inTransaction() const { return m_transaction.has_value(); }
    void startTransaction();
    void commit();
    void rollback();
    // Throws std::logic_error when no transaction is open.
    fb::Transaction &transaction();

    Monitor monitor;

private:
    void endTransaction(bool commit);
    void report(const QString &category, const QString &message) const;

    DbAccount m_account;
    QString m_database;
    fb::Attachment m_attachment;
    fb::Attachment m_console;
    std::optional<fb::Transaction> m_transaction;
};

// A connection on `path`, or nothing when it cannot be made; the failure is logged.
std::unique_ptr<TxConnection> InitConnection(const QString &path, bool connectNow, const DbAccount &account);
