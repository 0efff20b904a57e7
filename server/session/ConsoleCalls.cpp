#include "server/session/ConsoleCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbStatus.h"
#include "platform/fb/FbTransaction.h"
#include "server/ConsoleStatements.h"
#include "server/ServerScript.h"
#include "server/SrvAdminSettings.h"
#include "server/SrvErrorText.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using rpc::ArgKind;
using rpc::ErrorCategory;
using rpc::RemoteError;

namespace {

// The log keeps the start of a statement: its column's width.
constexpr qsizetype LoggedStatementLength = 255;

// Cancels what runs on the attachment once the limit has passed, unless the
// scope ended first.
class CancelAfter
{
public:
    CancelAfter(fb::Attachment &attachment, std::chrono::seconds limit)
        : m_thread([this, &attachment, limit] { watch(attachment, limit); })
    {
    }
    ~CancelAfter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CancelAfter(const CancelAfter &) = delete;
    CancelAfter &operator=(const CancelAfter &) = delete;

private:
    void watch(fb::Attachment &attachment, std::chrono::seconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_ended; }))
            return;
        try {
            fb::Status status;
            attachment.raw()->cancelOperation(&status, fb_cancel_raise);
        } catch (const fb::Error &) {
            // Nothing was running any more.
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::thread m_thread;
};

} // namespace

void ConsoleCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::sql_Select, Access::Admin, {ArgKind::Text}, [this](rpc::Call &c) {
        bool capped = false;
        c.result = sql_Select(c.textArg(0), capped);
        c.out = {capped};
    });
    methods.add(M::sql_Script, Access::Admin, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = sql_Script(c.textArg(0)); });
}

void ConsoleCalls::requireDatabase(const QString &method) const
{
    if (!m_state.connection->connected() || m_state.dbPath.isEmpty())
        throw RemoteError(ErrorCategory::Database, method + QStringLiteral(": no database connected"));
}

void ConsoleCalls::noteStatement(const QString &kind, const QString &statement)
{
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("kind")).setValue(kind);
    values.createParam(TFieldType::String, QStringLiteral("statement")).setValue(statement.left(LoggedStatementLength));
    fb::Transaction transaction(m_state.connection->attachment());
    fb::Statement(transaction,
                  QStringLiteral("execute procedure sp_operlog_note('S', 'TfmSQLEditor', :kind, :statement)"))
        .execute(values);
    transaction.commit();
}

QString ConsoleCalls::failure(const QString &text)
{
    m_state.LogError(m_state.hideDbPassword(text), true);
    return m_state.lastError;
}

QVariant ConsoleCalls::sql_Select(const QString &text, bool &capped)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("sql_Select"), 10);
    m_state.ClearLastError();
    const std::optional<QString> query = consoleQuery(text);
    if (!query)
        return QVariant();
    requireDatabase(QStringLiteral("sql_Select"));
    const SrvAdminSettings settings = currentAdminSettings();
    try {
        noteStatement(QStringLiteral("query"), *query);
        fb::ConnectParams params;
        params.database = m_state.dbPath;
        params.user = m_state.dbAccount.user;
        params.password = m_state.dbAccount.password;
        fb::Attachment database = fb::Attachment::attach(params);
        fb::Transaction transaction(database, fb::Isolation::Snapshot, 0, fb::TransactionAccess::ReadOnly);
        DataPacket packet;
        {
            const CancelAfter limit(database, settings.consoleTimeLimit);
            fb::Statement statement(transaction, *query);
            if (!statement.returnsRows())
                throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("the statement returns no rows"));
            packet = statement.execute({}, settings.consoleRowLimit + 1);
        }
        capped = packet.rows.size() > settings.consoleRowLimit;
        if (capped)
            packet.rows.resize(settings.consoleRowLimit);
        return QVariant::fromValue(packet);
    } catch (const std::exception &e) {
        failure(QStringLiteral("sql_Select: ") + exceptionText(e));
        answerFailure(e);
    }
}

QString ConsoleCalls::sql_Script(const QString &text)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("sql_Script"), 10);
    m_state.ClearLastError();
    requireDatabase(QStringLiteral("sql_Script"));
    if (m_state.clientTransaction)
        return failure(QStringLiteral("sql_Script: the session's transaction is still open"));
    const DbLockGuard lock = m_state.lockDB();
    if (!lock.isHeld())
        return m_state.lastError;
    const QStringList statements = consoleStatements(text);
    QString running;
    try {
        for (const QString &statement : statements)
            noteStatement(QStringLiteral("script"), statement);
        fb::Transaction transaction(m_state.connection->attachment());
        for (const QString &statement : statements) {
            running = statement;
            executeDirectly(transaction, statement);
        }
        running.clear();
        transaction.commit();
    } catch (const std::exception &e) {
        const QString where = running.isEmpty() ? QString() : QStringLiteral(" SQL: \"%1\"").arg(running);
        return failure(QStringLiteral("sql_Script:%1 %2").arg(where, exceptionText(e)));
    }
    m_state.forgetIdCountersOf(m_state.dbId, QStringLiteral("sql_Script"));
    return QString();
}
