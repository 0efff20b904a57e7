#include "server/session/TxConnection.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "server/ServerFolders.h"
#include "server/session/ConsoleAccount.h"
#include "server/SrvLog.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace {

// Lists read in index order visit their pages at random: the engine's cache
// holds the whole file with room to grow, at least the engine's default and
// at most just under 512 MiB of 8 KiB pages, so that a server of several
// large databases stays within memory. From 65536 pages on (its
// FileSystemCacheThreshold) the engine reads and writes past the system's
// file cache: every page a commit writes, or a statement lacks, would go to
// the disk, and a save would slow down as the database grows.
int cachePagesFor(const QString &path)
{
    constexpr qint64 PageBytes = 8192;
    constexpr qint64 EngineDefault = 2048;
    constexpr qint64 Largest = 65535;
    const qint64 filePages = QFileInfo(path).size() / PageBytes;
    return int(std::clamp(filePages + filePages / 4, EngineDefault, Largest));
}

fb::Attachment attachAs(const QString &user, const QString &password, const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    params.user = user;
    params.password = password;
    params.cachePages = cachePagesFor(path);
    return fb::Attachment::attach(params);
}

} // namespace

fb::Attachment attachAs(const DbAccount &account, const QString &path)
{
    return attachAs(account.user, account.password, path);
}

fb::Attachment &TxConnection::console()
{
    if (m_console.isOpen())
        return m_console;
    prepareConsoleUser(m_attachment, isRemoteDatabase(m_database), m_account.consolePassword);
    fb::Attachment console = attachAs(ConsoleUser, m_account.consolePassword, m_database);
    fb::Transaction transaction(console, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
    const DataPacket user =
        fb::Statement(transaction, QStringLiteral("select current_user from rdb$database")).execute({}, 1);
    if (user.rows.isEmpty() || user.rows.first().value(0).toString().trimmed() != ConsoleUser)
        throw fb::Error(QStringLiteral("the console's attachment is not under its own user"));
    transaction.commit();
    m_console = std::move(console);
    report(QStringLiteral("Connect"), QStringLiteral("console: ") + m_database);
    return m_console;
}

void TxConnection::connect()
{
    // A console of another database, or of the attachment before, goes with it.
    closeConsole();
    m_attachment = attachAs(m_account, m_database);
    report(QStringLiteral("Connect"), m_database);
}

void TxConnection::disconnect()
{
    if (m_transaction) {
        try {
            m_transaction->rollback();
        } catch (const fb::Error &) {
            // the attachment goes anyway, and with it the transaction
        }
        m_transaction.reset();
    }
    closeConsole();
    m_attachment.detach();
    report(QStringLiteral("Disconnect"), m_database);
}

void TxConnection::startTransaction()
{
    if (m_transaction)
        throw std::logic_error("a transaction is already open");
    m_transaction.emplace(m_attachment, fb::Isolation::ReadCommitted);
    report(QStringLiteral("Transaction"), QStringLiteral("start"));
}

void TxConnection::commit()
{
    endTransaction(true);
}

void TxConnection::rollback()
{
    endTransaction(false);
}

void TxConnection::endTransaction(bool commit)
{
    if (!m_transaction)
        throw std::logic_error("no transaction is open");
    // The transaction is over whether ending it succeeds or not.
    std::optional<fb::Transaction> transaction = std::move(m_transaction);
    m_transaction.reset();
    if (commit)
        transaction->commit();
    else
        transaction->rollback();
    report(QStringLiteral("Transaction"), commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
}

fb::Transaction &TxConnection::transaction()
{
    if (!m_transaction)
        throw std::logic_error("no transaction is open");
    return *m_transaction;
}

void TxConnection::report(const QString &category, const QString &message) const
{
    if (monitor)
        monitor(category, message);
}

std::unique_ptr<TxConnection> InitConnection(const QString &path, bool connectNow, const DbAccount &account)
{
    if (!path.trimmed().isEmpty())
        WriteSrvLog(QStringLiteral("---trace--- InitConnection; DB: \"%1\"").arg(path), 10);
    try {
        auto connection = std::make_unique<TxConnection>(account);
        connection->setDatabase(path);
        if (!path.isEmpty() && connectNow) {
            WriteSrvLog(QStringLiteral("* InitConnection: Checking connection to SQL server via driver: firebird"), 10);
            connection->connect();
        }
        return connection;
    } catch (const std::exception &e) {
        WriteSrvLog(QStringLiteral("! InitConnection: ERROR: ") + QString::fromStdString(e.what()), 0);
        return nullptr;
    }
}
