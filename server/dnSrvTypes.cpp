/*
 * Wraps one Firebird attachment with at most one open transaction, and turns the provider tables
 * into parsed providers kept in a cache. InitConnection builds the connection and, if asked,
 * attaches it; work then runs between startTransaction and commit or rollback, and a call out of
 * that order throws std::logic_error. For providers, add_provider has providerText assemble the
 * text from the two tables, parses its header and stores the result, which get_provider then finds
 * by name. A cached provider does not follow later changes of the tables: it has to be dropped and
 * added again.
 */
#include "server/dnSrvTypes.h"

#include "platform/fb/FbError.h"
#include "server/SrvLog.h"

#include <algorithm>
#include <stdexcept>

void TxConnection::connect()
{
    fb::ConnectParams params;
    params.database = m_database;
    params.user = m_account.user;
    params.password = m_account.password;
    m_attachment = fb::Attachment::attach(params);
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
        // The transaction was built on the attachment, so its object goes before the detach.
        m_transaction.reset();
    }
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
    // Moving out of an optional leaves it engaged; without this reset m_transaction would still
    // count as open and the next startTransaction would throw.
    m_transaction.reset();
    if (commit)
        transaction->commit();
    else
        transaction->rollback();
    report(QStringLiteral("Transaction"), commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
}

// The reference holds only until the next commit, rollback or disconnect, each of which empties
// m_transaction.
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

// Null means that an exception was caught and logged, so callers test for it. A non-null result
// may still be unattached, when the path is empty or connectNow is false.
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

// An unknown name gives nullopt, while a known provider without text lines gives an empty string.
// Rows (2, "b") and (1, "a") become "a", CR LF, "b", CR LF.
std::optional<QString> providerText(const QString &name, const DataPacket &provTree, const DataPacket &provText)
{
    const qsizetype nameCol = provTree.fieldIndex(u"name");
    const qsizetype idCol = provTree.fieldIndex(u"id");
    const auto row = std::find_if(provTree.rows.begin(), provTree.rows.end(),
                                  [&](const DataRow &r) { return r.value(nameCol).toString() == name; });
    if (row == provTree.rows.end())
        return std::nullopt;
    const int id = row->value(idCol).toInt();

    const qsizetype textIdCol = provText.fieldIndex(u"id");
    const qsizetype lineCol = provText.fieldIndex(u"lineid");
    const qsizetype textCol = provText.fieldIndex(u"textstr");
    QList<std::pair<int, QString>> lines;
    for (const DataRow &r : provText.rows) {
        if (r.value(textIdCol).toInt() == id)
            lines.append({r.value(lineCol).toInt(), r.value(textCol).toString()});
    }
    // Stable, so lines with the same lineid keep their table order.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text;
    for (const auto &line : lines)
        text += line.second + QStringLiteral("\r\n");
    return text;
}

TProvInfo *TProvCache::get_provider(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name == name)
            return item.get();
    }
    return nullptr;
}

// Does not look for an entry of the same name, so callers try get_provider first. The cache keeps
// ownership of the returned object.
TProvInfo *TProvCache::add_provider(const QString &name, const DataPacket &provTree, const DataPacket &provText)
{
    const std::optional<QString> text = providerText(name, provTree, provText);
    if (!text)
        throw std::runtime_error(QStringLiteral("Provider %1 not found").arg(name).toStdString());
    auto info = std::make_unique<TProvInfo>();
    info->name = name;
    try {
        info->header = parseProviderHeader(*text);
    } catch (const ProviderFormatError &e) {
        throw std::runtime_error(QStringLiteral("Provider %1: %2").arg(name, e.message()).toStdString());
    }
    info->query.setSQLText(*text);
    // Stored only after the header has parsed, so a failed load leaves the cache as it was.
    m_items.push_back(std::move(info));
    return m_items.back().get();
}

// Compares addresses only: null counts as dropped, and a pointer this cache does not hold gives
// false. After a successful drop the caller's pointer dangles.
bool TProvCache::drop_provider(const TProvInfo *info)
{
    if (!info)
        return true;
    const auto it = std::find_if(m_items.begin(), m_items.end(), [info](const auto &item) { return item.get() == info; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}
