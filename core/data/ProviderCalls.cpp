/*
 * Makes the client's calls to the application server and handles their failures. Named parameters
 * become TParams; a dataset carries them for calls that wait, while the Send functions hand them
 * straight to the connection. A transaction goes from TrStart through its calls to TrCommit, which
 * turns a failure into an exception, a dialog or a plain false. Keys, deletes and the server's
 * last error are asked for over the same connection, and DSRefresh re-reads a dataset in place.
 */
#include "core/data/ProviderCalls.h"

#include "common/DbRefusal.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/DbRefusalText.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "platform/data/DataPacket.h"

#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

// "val" is the id the caller passed, so it reads 0 where the current row's key was wanted.
QString refreshFailure(const QString &step, const std::exception &e, const TDataSet *dataSet, const QString &keyField, int id)
{
    return QStringLiteral("DSrefresh: %1%2 for DS: \"%3\" key: \"%4\" val: %5")
        .arg(step, QString::fromStdString(e.what()), dataSet->objectName(), keyField)
        .arg(id);
}

// The server's generic delete of a reference book's row.
const QString DeleteDataProvider = QStringLiteral("pDeleteData");

bool isPlainIdentifier(const QString &name)
{
    // The pattern must cover the whole name, so an empty name, a blank or a dot makes it fail, as
    // do letters outside ASCII.
    static const QRegularExpression identifier(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    return identifier.match(name).hasMatch();
}

TParams paramsOf(const ProviderParams &params)
{
    TParams values;
    for (const auto &[name, value] : params)
        values.createParam(TFieldType::Unknown, name).setValue(value);
    return values;
}

// Passes on a positive key. Zero, a negative number or an answer that is no number (toInt gives 0)
// throws, with the server's last error, fetched by a further call, in the message.
int checkedId(TdnSocketConnection &connection, const QString &tableName, const QString &keyField, const QVariant &answer)
{
    const int id = answer.toInt();
    if (id <= 0) {
        throw std::runtime_error(
            (QStringLiteral("GetMaxID(%1, %2):").arg(tableName, keyField) + GetServerLastError(connection))
                .toStdString());
    }
    return id;
}

} // namespace

TdnClientDataSet *NewDS(TdnSocketConnection &connection)
{
    auto *dataSet = new TdnClientDataSet;
    dataSet->setConnection(&connection);
    return dataSet;
}

std::unique_ptr<TdnClientDataSet> ProviderDataSet(TdnSocketConnection &connection, const QString &provider,
                                                  const ProviderParams &params)
{
    // Owned from the start, so an exception in the lines below does not leak the dataset.
    std::unique_ptr<TdnClientDataSet> dataSet(NewDS(connection));
    dataSet->setProviderName(provider);
    dataSet->params() = paramsOf(params);
    return dataSet;
}


std::unique_ptr<TdnClientDataSet> OpenProvider(TdnSocketConnection &connection, const QString &provider,
                                               const ProviderParams &params)
{
    std::unique_ptr<TdnClientDataSet> dataSet = ProviderDataSet(connection, provider, params);
    dataSet->open();
    return dataSet;
}

void ExecuteProvider(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params)
{
    ProviderDataSet(connection, provider, params)->execute();
}

void SendProvider(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params)
{
    connection.AS_ExecuteSent(provider, paramsOf(params));
}

void SendProviderRows(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params,
                      const DataPacket &rows)
{
    const TParams values = paramsOf(params);
    // With 7 fields a call takes 2048 / 8 = 256 rows, so 600 rows go as 256, 256 and 88. No rows
    // means no call at all.
    const qsizetype rowsPerCall = providerRowsPerCall(rows.fields.size());
    for (qsizetype first = 0; first < rows.rows.size(); first += rowsPerCall) {
        const DataPacket part{rows.fields, rows.rows.mid(first, rowsPerCall)};
        connection.sendServer(ServerMethods::AS_ExecuteRows,
                              {provider, QVariant::fromValue(values), QVariant::fromValue(part)});
    }
}

void DSRefresh(TDataSet *dataSet, const QString &keyField, int id, bool hourglass, bool reopen)
{
    const BusyCursor cursor(hourglass);
    // With id 0 the key is read before the dataset is closed, while there is still a current row.
    // On a closed dataset it stays 0.
    int key = id;
    if (id == 0 && dataSet->isActive()) {
        try {
            key = dataSet->fieldByName(keyField)->asInteger();
        } catch (const std::exception &e) {
            WriteToLog(refreshFailure(QStringLiteral("gettin current id "), e, dataSet, keyField, id));
            // The refresh goes on after a failed read, and locate() then searches for -1.
            key = -1;
        }
    }
    auto *clientDataSet = qobject_cast<TdnClientDataSet *>(dataSet);
    // A copy taken before close() and put back after it, so the dataset reopens with the same
    // parameters whatever closing does to them.
    std::optional<TParams> params;
    if (dataSet->isActive() && clientDataSet && !clientDataSet->params().isEmpty())
        params = clientDataSet->params();
    try {
        // An active dataset is closed and opened again whatever `reopen` says; the flag matters
        // only for one that is not active.
        if (reopen || dataSet->isActive()) {
            dataSet->close();
            if (params)
                clientDataSet->params() = *params;
        }
        dataSet->open();
    } catch (const std::exception &e) {
        WriteToLog(refreshFailure(QStringLiteral("Close/Open/Refresh: "), e, dataSet, keyField, id));
    }
    // Has its own try block, so the cursor is still moved after a failed step above, and each
    // failure is logged under its own step.
    try {
        dataSet->locate(keyField, {key});
    } catch (const std::exception &e) {
        WriteToLog(refreshFailure(QStringLiteral("locate() "), e, dataSet, keyField, id));
    }
}

void TrStart(TdnSocketConnection &connection)
{
    connection.TrStart();
}

void TrRollback(TdnSocketConnection &connection)
{
    connection.TrRollback();
}

void RunInTransaction(TdnSocketConnection &connection, const std::function<void()> &work)
{
    // Stands outside the try block: a start that fails has nothing to roll back.
    TrStart(connection);
    try {
        work();
        // raiseErr makes a failed commit throw, so it takes the same way through the rollback as a
        // failure of `work`.
        TrCommit(connection, false, true);
    } catch (...) {
        TrRollback(connection);
        throw;
    }
}

bool TrCommit(TdnSocketConnection &connection, bool showMsg, bool raiseErr)
{
    // Without an open transaction the answer is false even with raiseErr; only the log tells of
    // it.
    if (!connection.InTransaction()) {
        WriteToLog(QStringLiteral("! TrCommint W/O transaction"));
        return false;
    }
    bool committed = false;
    try {
        committed = connection.TrCommit();
    } catch (const std::exception &e) {
        // A commit can fail by answering false or by throwing. Storing the exception's text in
        // TrLastError lets both go through the same code below.
        connection.TrLastError = QString::fromStdString(e.what());
        connection.TrLastErrorInWords = dynamic_cast<const RefusalError *>(&e) != nullptr;
    }
    if (committed)
        return true;
    // What the database refused at the commit itself comes described: the
    // user reads it in words, without the server's error tools beside them.
    // A refusal of a call sent inside the transaction is in words already.
    const std::optional<DbRefusal> refusal = DbRefusal::fromMessage(connection.TrLastError);
    // Replaces the stored text as well, so whoever reads TrLastError later finds the user's words.
    if (refusal)
        connection.TrLastError = DbRefusalText(*refusal);
    if (refusal || connection.TrLastErrorInWords) {
        // Raising comes before showing: with raiseErr no dialog appears here, whatever showMsg
        // says.
        if (raiseErr)
            throw RefusalError(rpc::ErrorCategory::Database, connection.TrLastError);
        if (showMsg)
            ShowMessageDlg(connection.TrLastError, mdkError, mdbOk);
        return false;
    }
    // Any other failure is the server's raw text, so it gets the "last error" heading in front.
    const QString message = GetLangText(QStringLiteral("Common"), QStringLiteral("Server_LastError")) + u' '
                            + connection.TrLastError;
    if (raiseErr)
        throw std::runtime_error(message.toStdString());
    if (showMsg)
        ShowMessageDlg(message, mdkError, mdbOk);
    return false;
}

int GetMaxID(TdnSocketConnection &connection, const QString &tableName, const QString &keyField)
{
    return checkedId(connection, tableName, keyField,
                     connection.callServer(ServerMethods::GetMaxID, {tableName, keyField}));
}

QList<int> GetMaxIDs(TdnSocketConnection &connection, const QString &tableName, const QString &keyField, int count)
{
    QList<int> ids;
    ids.reserve(std::max(count, 0));
    // Asks in blocks of at most MaxIDsPerCall; were that 100, 250 keys would take calls for 100,
    // 100 and 50. A count of zero or less gives an empty list without a call. A block that fails
    // throws, and the keys already collected are dropped.
    while (ids.size() < count) {
        const int block = std::min(count - int(ids.size()), ServerMethods::MaxIDsPerCall);
        const int first = checkedId(connection, tableName, keyField,
                                    connection.callServer(ServerMethods::GetMaxIDs, {tableName, keyField, block}));
        // The server answers only the first key of a block, and the rest follow it: 501 for a
        // block of 3 stands for 501, 502 and 503.
        for (int i = 0; i < block; ++i)
            ids.append(first + i);
    }
    return ids;
}

bool DeleteData(TdnSocketConnection &connection, const QString &tableName, int id, QString *reason)
{
    try {
        ExecuteProvider(connection, DeleteDataProvider,
                        {{QStringLiteral("tablename"), tableName}, {QStringLiteral("id"), id}});
        return true;
    } catch (const std::exception &e) {
        // The reason is written only on failure; after a success `reason` keeps what it held.
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
}

bool DeleteDataEx(TdnSocketConnection &connection, const QString &tableName, const QString &keyField, int id)
{
    // Both names are checked before anything is sent, so a bad one throws std::invalid_argument
    // and deletes nothing.
    for (const QString &name : {tableName, keyField}) {
        if (!isPlainIdentifier(name))
            throw std::invalid_argument(
                QStringLiteral("DeleteDataEx: \"%1\" is no plain name").arg(name).toStdString());
    }
    try {
        ExecuteProvider(connection, DeleteDataProvider,
                        {{QStringLiteral("tablename"), tableName}, {QStringLiteral("keyname"), keyField},
                         {QStringLiteral("id"), id}});
        return true;
    } catch (const std::exception &e) {
        // Callers get a std::runtime_error with the same text, whatever type the call threw. This
        // function therefore returns true or throws, unlike DeleteData.
        throw std::runtime_error(e.what());
    }
}

bool AddToRecycleBin(TdnSocketConnection &, const QString &, int, const QString &, bool, int)
{
    return false;
}

QString GetServerLastError(TdnSocketConnection &connection, bool quiet)
{
    const QString common = QStringLiteral("Common");
    // Answered without a call, since there is no server to ask.
    if (!connection.Connected())
        return u' ' + GetLangText(common, QStringLiteral("Server_LastErrorNotConn"));
    try {
        const QString answer = connection.callServer(ServerMethods::stat_lastError).toString();
        if (!answer.isEmpty())
            return u' ' + GetLangText(common, QStringLiteral("Server_LastError")) + u' ' + answer;
        // `quiet` silences only this case; a missing connection or a failed query still gives a
        // text.
        return quiet ? QString() : u' ' + GetLangText(common, QStringLiteral("Server_NoErrors"));
    } catch (const std::exception &) {
        // Callers are already building an error message, so a failure of this query becomes part
        // of the text instead of a second exception.
        return u' ' + GetLangText(common, QStringLiteral("Server_LastErrorFailed"));
    }
}

QString SysErrorText(int code)
{
    // errno is read first, before another library call can change it. If it is 0 as well, there is
    // no error and the text is empty.
    const int number = code == 0 ? errno : code;
    return number == 0 ? QString() : QString::fromLocal8Bit(std::strerror(number));
}
