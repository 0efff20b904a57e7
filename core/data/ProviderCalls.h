#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

struct DataPacket;
class TDataSet;
class TdnClientDataSet;
class TdnSocketConnection;

// Provider calls and client transactions on a connection to the application
// server; the program's own connection is its session's
// (ClientSession::current().connection()).

// A dataset bound to the connection, owned by the caller.
TdnClientDataSet *NewDS(TdnSocketConnection &connection);

// Named parameters of a provider call, set in the order given.
using ProviderParams = QList<std::pair<QString, QVariant>>;

// A dataset of `provider` on the connection with `params` set, owned by the caller.
std::unique_ptr<TdnClientDataSet> ProviderDataSet(TdnSocketConnection &connection, const QString &provider,
                                                  const ProviderParams &params = {});
// The same, opened: its rows read.
std::unique_ptr<TdnClientDataSet> OpenProvider(TdnSocketConnection &connection, const QString &provider,
                                               const ProviderParams &params = {});
// The same, executed: a provider that answers no rows.
void ExecuteProvider(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params = {});

// The same inside the open client transaction, without waiting for the
// answer: the calls after it run after it, and its failure fails the
// transaction, which TrCommit then reports (the first failure). A save of
// many rows sends its writes so instead of waiting for each.
void SendProvider(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params = {});
// The same provider sent for every row of `rows`, providerRowsPerCall() rows
// a call: a column of a row gives the parameter of its name, `params` the
// others. The server checks the provider's right once and runs the rows in
// the transaction.
// A request may carry only so many values (4,096 however small it is), so a
// call takes as many rows of `fieldCount` columns as fill half of that.
constexpr qsizetype providerRowsPerCall(qsizetype fieldCount)
{
    return std::max<qsizetype>(1, 2048 / (fieldCount + 1));
}
void SendProviderRows(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params,
                      const DataPacket &rows);

// Re-reads a dataset and puts the cursor back on the row whose `keyField` is
// `id` (0: the current row's key). Never throws; failures go to the trace log.
void DSRefresh(TDataSet *dataSet, const QString &keyField, int id = 0, bool hourglass = true, bool reopen = false);

void TrStart(TdnSocketConnection &connection);
void TrRollback(TdnSocketConnection &connection);
// Runs `work` in a client transaction that nests in the caller's: only the
// outermost level reaches the server. A failure rolls back and passes on.
void RunInTransaction(TdnSocketConnection &connection, const std::function<void()> &work);

// Commits the client transaction. On failure the message is the server's
// transaction errors: raised with raiseErr, else shown with showMsg.
bool TrCommit(TdnSocketConnection &connection, bool showMsg = true, bool raiseErr = false);

// The next free key of `keyField` in `tableName`, from the server's id
// counter. Throws when the server gives none (-1: a table it gives no keys
// for, or its table of ids busy), so that no row is ever stored under -1.
int GetMaxID(TdnSocketConnection &connection, const QString &tableName, const QString &keyField);

// `count` keys of the same, asked in one round trip; throws as GetMaxID.
QList<int> GetMaxIDs(TdnSocketConnection &connection, const QString &tableName, const QString &keyField, int count);

// Deletes the row `id` of a reference book through the server's generic
// delete, which knows the table's key and the right it needs. False on any
// failure (a row others refer to), which is not shown; its reason goes to
// `reason` when given.
bool DeleteData(TdnSocketConnection &connection, const QString &tableName, int id, QString *reason = nullptr);
// The same, naming the key field: both names must be plain identifiers
// (letters, digits, "_", not led by a digit), else it throws before any call.
// A failure of the server is raised again with the server's message.
bool DeleteDataEx(TdnSocketConnection &connection, const QString &tableName, const QString &keyField, int id);
// The hook of list frames for the recycle bin, which this system keeps off:
// nothing is put into it, and the answer is false.
bool AddToRecycleBin(TdnSocketConnection &connection, const QString &className, int id, const QString &caption,
                     bool flag, int objType);

// The suffix that messages add after a failed server call on the connection,
// led by a blank; with quiet, empty when the server has no error to tell.
QString GetServerLastError(TdnSocketConnection &connection, bool quiet = false);

// The operating system's text for an error number (0: the last error).
QString SysErrorText(int code);
