#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class TDataSet;
class TdnClientDataSet;
class TdnSocketConnection;

// The connection that helpers use when none is given: the data module's.
void SetSConnection(TdnSocketConnection *connection);
TdnSocketConnection *SConnection();

// A dataset bound to the connection (nullptr: SConnection()), owned by the
// caller; nullptr when it cannot be made.
TdnClientDataSet *NewDS(TdnSocketConnection *connection = nullptr);

// Named parameters of a provider call, set in the order given.
using ProviderParams = QList<std::pair<QString, QVariant>>;

// A dataset of `provider` on the connection (nullptr: SConnection()) with
// `params` set, owned by the caller; throws when there is no connection.
std::unique_ptr<TdnClientDataSet> ProviderDataSet(TdnSocketConnection *connection, const QString &provider,
                                                  const ProviderParams &params = {});
// The same, opened: its rows read.
std::unique_ptr<TdnClientDataSet> OpenProvider(TdnSocketConnection *connection, const QString &provider,
                                               const ProviderParams &params = {});
// The same, executed: a provider that answers no rows.
void ExecuteProvider(TdnSocketConnection *connection, const QString &provider, const ProviderParams &params = {});

// Re-reads a dataset and puts the cursor back on the row whose `keyField` is
// `id` (0: the current row's key). Never throws; failures go to the trace log.
void DSRefresh(TDataSet *dataSet, const QString &keyField, int id = 0, bool hourglass = true, bool reopen = false);

void TrStart(TdnSocketConnection *connection = nullptr);
void TrRollback(TdnSocketConnection *connection = nullptr);
// Runs `work` in a client transaction that nests in the caller's: only the
// outermost level reaches the server. A failure rolls back and passes on.
void RunInTransaction(TdnSocketConnection *connection, const std::function<void()> &work);

// Commits the client transaction. On failure the message is the server's
// transaction errors: raised with raiseErr, else shown with showMsg.
bool TrCommit(bool showMsg = true, bool raiseErr = false, TdnSocketConnection *connection = nullptr);

// The suffix that messages add after a failed server call, led by a blank;
// with quiet, empty when the server has no error to tell.
QString GetServerLastError(bool quiet = false);

// The operating system's text for an error number (0: the last error).
QString SysErrorText(int code);
