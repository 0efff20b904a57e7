/*
 * Helpers around a default server connection: creating datasets, refreshing one while keeping its
 * row, transactions, and error texts. A null connection argument falls back on the one given to
 * SetSConnection, which therefore has to be set before the transaction functions are called
 * without their own. DSRefresh logs the exceptions of its steps and carries on, while TrCommit
 * lets the caller choose between an exception, a dialog and a plain false.
 */
#include "core/qmFun.h"

#include "core/LangText.h"
#include "core/UDebug.h"
#include "core/dnClientDataSet.h"
#include "core/dnSocketConnection.h"
#include "core/fMessageDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

TdnSocketConnection *defaultConnection = nullptr;

TdnSocketConnection *resolved(TdnSocketConnection *connection)
{
    return connection ? connection : defaultConnection;
}

// The busy cursor for a scope, where there is a screen to show it on.
class BusyCursor
{
public:
    // In a program without a GUI the application object is no QGuiApplication, so the cast gives
    // null and no cursor is touched.
    explicit BusyCursor(bool wanted) : m_shown(wanted && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    // Remembers whether a cursor was pushed, so the destructor pops exactly that one from Qt's
    // stack of override cursors.
    bool m_shown;
};

QString refreshFailure(const QString &step, const std::exception &e, const TDataSet *dataSet, const QString &keyField, int id)
{
    return QStringLiteral("DSrefresh: %1%2 for DS: \"%3\" key: \"%4\" val: %5")
        .arg(step, QString::fromStdString(e.what()), dataSet->objectName(), keyField)
        .arg(id);
}

} // namespace

void SetSConnection(TdnSocketConnection *connection)
{
    defaultConnection = connection;
}

TdnSocketConnection *SConnection()
{
    return defaultConnection;
}

TdnClientDataSet *NewDS(TdnSocketConnection *connection)
{
    // Created without a parent, so the caller has to delete it.
    auto *dataSet = new TdnClientDataSet;
    dataSet->setConnection(resolved(connection));
    return dataSet;
}

void DSRefresh(TDataSet *dataSet, const QString &keyField, int id, bool hourglass, bool reopen)
{
    const BusyCursor cursor(hourglass);
    int key = id;
    // An id of 0 stands for the current row, whose key has to be read before the dataset is
    // closed. If the dataset is closed already, the key stays 0.
    if (id == 0 && dataSet->isActive()) {
        try {
            key = dataSet->fieldByName(keyField)->asInteger();
        } catch (const std::exception &e) {
            WriteToLog(refreshFailure(QStringLiteral("gettin current id "), e, dataSet, keyField, id));
            key = -1;
        }
    }
    auto *clientDataSet = qobject_cast<TdnClientDataSet *>(dataSet);
    // A copy taken before close() and put back before open(), so the same rows are asked for
    // whatever closing does to the parameters.
    std::optional<TParams> params;
    if (dataSet->isActive() && clientDataSet && !clientDataSet->params().isEmpty())
        params = clientDataSet->params();
    try {
        // An active dataset is closed and opened again whatever reopen says.
        if (reopen || dataSet->isActive()) {
            dataSet->close();
            if (params)
                clientDataSet->params() = *params;
        }
        dataSet->open();
    } catch (const std::exception &e) {
        WriteToLog(refreshFailure(QStringLiteral("Close/Open/Refresh: "), e, dataSet, keyField, id));
    }
    // Runs even when opening failed, so one call can log several steps.
    try {
        dataSet->locate(keyField, {key});
    } catch (const std::exception &e) {
        WriteToLog(refreshFailure(QStringLiteral("locate() "), e, dataSet, keyField, id));
    }
}

void TrStart(TdnSocketConnection *connection)
{
    resolved(connection)->TrStart();
}

void TrRollback(TdnSocketConnection *connection)
{
    resolved(connection)->TrRollback();
}

bool TrCommit(bool showMsg, bool raiseErr, TdnSocketConnection *connection)
{
    TdnSocketConnection *conn = resolved(connection);
    // Neither raiseErr nor showMsg applies here: a commit without a transaction is only logged.
    if (!conn->InTransaction()) {
        WriteToLog(QStringLiteral("! TrCommint W/O transaction"));
        return false;
    }
    bool committed = false;
    try {
        committed = conn->TrCommit();
    } catch (const std::exception &e) {
        // Puts a thrown failure on the same path as a returned false, where the message is built
        // from TrLastError.
        conn->TrLastError = QString::fromStdString(e.what());
    }
    if (committed)
        return true;
    const QString message = GetLangText(QStringLiteral("Common"), QStringLiteral("Server_LastError")) + u' '
                            + conn->TrLastError;
    // Comes before showMsg, so with both set the caller gets the exception and no dialog.
    if (raiseErr)
        throw std::runtime_error(message.toStdString());
    if (showMsg)
        ShowMessageDlg(message, mdkError, mdbOk);
    return false;
}

QString GetServerLastError(bool quiet)
{
    const QString common = QStringLiteral("Common");
    TdnSocketConnection *conn = defaultConnection;
    if (!conn || !conn->Connected())
        return u' ' + GetLangText(common, QStringLiteral("Server_LastErrorNotConn"));
    try {
        const QString answer = conn->callServer(QStringLiteral("stat_lastError")).toString();
        if (!answer.isEmpty())
            return u' ' + GetLangText(common, QStringLiteral("Server_LastError")) + u' ' + answer;
        // quiet drops only the "no errors" text; a missing connection or a failed call is still
        // reported. Each non-empty result starts with a blank, ready to be appended to other text.
        return quiet ? QString() : u' ' + GetLangText(common, QStringLiteral("Server_NoErrors"));
    } catch (const std::exception &) {
        return u' ' + GetLangText(common, QStringLiteral("Server_LastErrorFailed"));
    }
}

QString SysErrorText(int code)
{
    // errno is taken before any other call can change it. If it is 0 as well, there is no error
    // and the text is empty.
    const int number = code == 0 ? errno : code;
    return number == 0 ? QString() : QString::fromLocal8Bit(std::strerror(number));
}
