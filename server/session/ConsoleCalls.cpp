/*
 * Runs an administrator's SQL: sql_Select takes a text that is one query, sql_Script one or more
 * statements. Both read the guards of the database's code on the session's own attachment, refuse
 * statements that could open them and log the rest, before the statements run on the console's
 * attachment. The log entry has its own transaction, so it outlasts a failed statement. While
 * statements run, runningCall is armed with the console's attachment, so that a stop reaches the
 * right one.
 */
#include "server/session/ConsoleCalls.h"

#include "common/ServerMethods.h"
#include "platform/data/DataPacketBuilder.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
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
    // The thread keeps a reference to the attachment, so the attachment must outlive this object.
    CancelAfter(fb::Attachment &attachment, std::chrono::seconds limit)
        : m_thread([this, &attachment, limit] { watch(attachment, limit); })
    {
    }
    ~CancelAfter()
    {
        {
            // The flag changes under the mutex; otherwise the watcher could test it, miss the
            // notification and sleep on until the limit.
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        // Once joined, no cancel is still under way that could hit a later statement on the same
        // attachment.
        m_thread.join();
    }
    CancelAfter(const CancelAfter &) = delete;
    CancelAfter &operator=(const CancelAfter &) = delete;

private:
    void watch(fb::Attachment &attachment, std::chrono::seconds limit)
    {
        std::unique_lock lock(m_mutex);
        // True means the scope ended in time, false that the limit passed; a spurious wake just
        // tests the flag again. The lock stays held during the cancel, so a destructor that starts
        // meanwhile waits for it.
        if (m_wake.wait_for(lock, limit, [this] { return m_ended; }))
            return;
        try {
            attachment.cancelRunning();
        } catch (const fb::Error &) {
            // The attachment failed meanwhile: nothing runs on it any more.
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    // Declared last, so that the mutex, the condition and the flag exist before the thread starts
    // to use them.
    std::thread m_thread;
};

// The rows of a query until they would hold more than `limit` bytes: the row
// that would pass it is left out and the fetch stops there.
class ByteCappedPacket final : public RowSink
{
public:
    explicit ByteCappedPacket(qint64 limit) : m_limit(limit) {}

    void begin(const FieldDefs &fields) override { m_rows.begin(fields); }
    void beginRow() override { m_rows.beginRow(); }
    // Nulls and values of fixed size cost the flat cell charge; texts and byte values add their
    // length.
    void addNull() override { count(0); m_rows.addNull(); }
    void addBool(bool value) override { count(0); m_rows.addBool(value); }
    void addInteger(qint64 value) override { count(0); m_rows.addInteger(value); }
    void addDouble(double value) override { count(0); m_rows.addDouble(value); }
    void addDecimal(qint64 mantissa, int scale) override { count(0); m_rows.addDecimal(mantissa, scale); }
    void addText(QByteArrayView utf8) override { count(utf8.size()); m_rows.addText(utf8); }
    void addBytes(QByteArrayView bytes) override { count(bytes.size()); m_rows.addBytes(bytes); }
    void addDate(qint64 days) override { count(0); m_rows.addDate(days); }
    void addTime(int msecs) override { count(0); m_rows.addTime(msecs); }
    void addDateTime(qint64 days, int msecs) override { count(0); m_rows.addDateTime(days, msecs); }
    // Judged when the row is complete, so rows are kept or dropped whole. With a limit of 100 and
    // rows of 35 bytes, the third brings the sum to 105 and sets the flag; a sum of exactly 100
    // would not.
    void endRow() override { m_isFull = m_bytes > m_limit; }
    void end(qsizetype) override {}
    bool isFull() const override { return m_isFull; }

    DataPacket take()
    {
        DataPacket packet = m_rows.take();
        // The row that passed the limit is already in the builder and is taken out here. If the
        // first row alone passes it, the packet is empty.
        if (m_isFull)
            packet.rows.removeLast();
        return packet;
    }

private:
    // What a cell costs besides its bytes.
    static constexpr qint64 CellBytes = 16;

    // A row of one 3-byte text and one integer counts (16 + 3) + 16 = 35 bytes.
    void count(qint64 bytes) { m_bytes += CellBytes + bytes; }

    const qint64 m_limit;
    qint64 m_bytes = 0;
    bool m_isFull = false;
    DataPacketBuilder m_rows;
};

void refuseLongText(const QString &method, const QString &text)
{
    if (text.size() > MaxConsoleTextLength)
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("%1: the text is %2 characters long, at most %3 are taken")
                              .arg(method)
                              .arg(text.size())
                              .arg(MaxConsoleTextLength));
}

// Every stored routine and package body the transaction sees; a package
// stands for its routines, which a statement can reach only through its name.
QList<RoutineSource> routineSources(fb::Transaction &transaction)
{
    static const QString sql = QStringLiteral(
        "select trim(rdb$procedure_name), rdb$procedure_source from rdb$procedures where rdb$package_name is null "
        "union all select trim(rdb$function_name), rdb$function_source from rdb$functions "
        "where rdb$package_name is null "
        "union all select trim(rdb$package_name), rdb$package_body_source from rdb$packages");
    QList<RoutineSource> routines;
    // A routine stored without source gives a null, which becomes an empty text; the routine still
    // joins the list under its name.
    for (const DataRow &row : fb::Statement(transaction, sql).execute({}).rows)
        routines.append({row.value(0).toString(), row.value(1).toString()});
    return routines;
}

// Every trigger the database's code has, with its source.
QList<RoutineSource> triggerSources(fb::Transaction &transaction)
{
    static const QString sql = QStringLiteral(
        "select trim(rdb$trigger_name), rdb$trigger_source from rdb$triggers where coalesce(rdb$system_flag, 0) = 0");
    QList<RoutineSource> triggers;
    for (const DataRow &row : fb::Statement(transaction, sql).execute({}).rows)
        triggers.append({row.value(0).toString(), row.value(1).toString()});
    return triggers;
}

// The code that guards the database or runs while a guard is open, as the
// engine names it.
QSet<QString> guardedCodeOf(fb::Attachment &database, const QSet<QString> &trustedNames)
{
    // The sources are read anew for each check, so code committed after the guards were read is
    // counted too.
    fb::Transaction transaction(database, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
    return guardedCode(routineSources(transaction) + triggerSources(transaction), trustedNames);
}

// Reads the routines on each call, so that a schema changed by an upgrade is
// seen at once.
void refuseSequenceMovers(fb::Transaction &transaction, const QString &query)
{
    // Read in the transaction the query will use, so the check and the query share one snapshot of
    // the system tables.
    const QString routine = firstNameAmong(query, sequenceMovers(routineSources(transaction)));
    if (!routine.isEmpty())
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("sql_Select: the console does not run %1, which may move a sequence")
                              .arg(routine));
}

// The stock's triggers (those on its tables, or whose source names one of
// its tables, procedures or its writer) and its tables, as the engine names them.
QSet<QString> stockNames(fb::Attachment &database)
{
    // In Firebird "containing" ignores case and "starting with" does not. That suits the two
    // tests: sources are written in any case, while unquoted names are stored in upper case.
    static const QString sql = QStringLiteral(
        "select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
        "and (rdb$relation_name starting with 'WMAT' or rdb$trigger_source containing 'WMAT') "
        "union select trim(rdb$relation_name) from rdb$relations where rdb$relation_name starting with 'WMAT'");
    fb::Transaction transaction(database, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
    QSet<QString> names;
    for (const DataRow &row : fb::Statement(transaction, sql).execute({}).rows)
        names.insert(row.value(0).toString());
    return names;
}

} // namespace

DatabaseGuards readDatabaseGuards(fb::Attachment &database)
{
    fb::Transaction transaction(database, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
    const QList<RoutineSource> routines = routineSources(transaction);
    QStringList sources;
    for (const RoutineSource &code : routines + triggerSources(transaction))
        sources.append(code.source);
    // Trigger sources add to the trusted names but not to the setters: a statement can run a
    // routine by name, but not a trigger.
    return {trustedContextNames(sources), contextSetters(routines)};
}

void refuseGuardBypass(fb::Attachment &database, DatabaseGuards &guards, const QString &statement,
                       const QString &method)
{
    // The tests that need just the text and the guards come first; those that query the database
    // run only for statements that change code or define a trigger.
    if (mayOpenAGuard(statement, guards.trustedContextNames))
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("%1: the console does not set the context names the database's code "
                                         "trusts").arg(method));
    if (const QString setter = firstNameAmong(statement, guards.contextSetters); !setter.isEmpty())
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("%1: the console does not run %2, which may set any context name")
                              .arg(method, setter));
    // The && keeps guardedCodeOf, which reads every source again, from running when the statement
    // changes no code.
    if (const QString changed = codeChangedBy(statement);
        !changed.isEmpty() && guardedCodeOf(database, guards.trustedContextNames).contains(changed))
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("%1: the console does not change %2, which guards the database or runs "
                                         "while a guard is open").arg(method, changed));
    // Statements must come here in script order. If the first creates a procedure P that may set
    // any context name and the second runs P, the second is refused, although P is not in the
    // database yet.
    if (const std::optional<RoutineSource> routine = routineDefinition(statement);
        routine && maySetAnyContext(*routine, guards.contextSetters))
        guards.contextSetters.insert(routine->name);
    if (!isTriggerDefinition(statement))
        return;
    // Any stock name in the statement counts: a new trigger is caught by the table it is put on,
    // an existing one by its own name.
    const QString name = firstNameAmong(statement, stockNames(database));
    if (!name.isEmpty())
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("%1: the console does not change the stock's triggers (%2)").arg(method, name));
}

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
    // An open connection is not enough: the session must also have a database path, or the guards
    // and the log would have nothing to work on.
    if (!m_state.connection->connected() || m_state.dbPath.isEmpty())
        throw RemoteError(ErrorCategory::Database, method + QStringLiteral(": no database connected"));
}

void ConsoleCalls::noteStatement(const QString &kind, const QString &statement)
{
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("kind")).setValue(kind);
    values.createParam(TFieldType::String, QStringLiteral("statement")).setValue(statement.left(LoggedStatementLength));
    // Written on the session's own attachment and committed at once, so the entry stands even if
    // the console's transaction never commits.
    fb::Transaction transaction(m_state.connection->attachment());
    fb::Statement(transaction,
                  QStringLiteral("execute procedure sp_operlog_note('S', 'TfmSQLEditor', :kind, :statement)"))
        .execute(values);
    transaction.commit();
}

QString ConsoleCalls::failure(const QString &text)
{
    // The password is taken out before the text is logged. Callers get lastError rather than their
    // own text, so the answer is what the session has on record.
    m_state.LogError(m_state.hideDbPassword(text), true);
    return m_state.lastError;
}

QVariant ConsoleCalls::sql_Select(const QString &text, bool &capped)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("sql_Select"), 10);
    m_state.ClearLastError();
    refuseLongText(QStringLiteral("sql_Select"), text);
    const std::optional<QString> query = consoleQuery(text);
    if (!query)
        return QVariant();
    // A read-only transaction does not hold sequences back: Firebird moves them outside
    // transaction control, and no rollback returns the value. Hence this test of the text, and
    // refuseSequenceMovers for routines that would do it indirectly.
    if (callsSequence(*query))
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("sql_Select: the console does not move sequences"));
    requireDatabase(QStringLiteral("sql_Select"));
    fb::Attachment &own = m_state.connection->attachment();
    DatabaseGuards guards = readDatabaseGuards(own);
    refuseGuardBypass(own, guards, *query, QStringLiteral("sql_Select"));
    // Taken once, so that the byte, time and row limits of one call belong together even if the
    // settings change meanwhile.
    const SrvAdminSettings settings = currentAdminSettings();
    try {
        // Logged before the query runs; if the entry cannot be written, the query does not run.
        noteStatement(QStringLiteral("query"), *query);
        fb::Attachment &database = m_state.connection->console();
        // Read-only, so that a query which calls a writing procedure fails instead of changing
        // data.
        fb::Transaction transaction(database, fb::Isolation::Snapshot, 0, fb::TransactionAccess::ReadOnly);
        refuseSequenceMovers(transaction, *query);
        ByteCappedPacket rows(settings.consoleByteLimit);
        {
            // The time limit covers both preparing and fetching. The scope destroys the statement
            // first, then disarms the stop and ends the watcher, so neither can act on the
            // attachment while the packet is put together.
            const CancelAfter limit(database, settings.consoleTimeLimit);
            const RunningCall::Armed stoppable = m_state.runningCall->arm(database);
            fb::Statement statement(transaction, *query);
            if (!statement.returnsRows())
                throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("the statement returns no rows"));
            // One row beyond the limit shows whether there was more. With a limit of 1000, a query
            // of exactly 1000 rows is not capped; a longer one yields 1001 rows, is marked capped
            // and is cut back to 1000.
            statement.execute({}, rows, settings.consoleRowLimit + 1);
        }
        DataPacket packet = rows.take();
        // Either bound marks the result as cut: the bytes, where take has already dropped the last
        // row, or the rows, cut below.
        capped = rows.isFull() || packet.rows.size() > settings.consoleRowLimit;
        if (packet.rows.size() > settings.consoleRowLimit)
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
    refuseLongText(QStringLiteral("sql_Script"), text);
    requireDatabase(QStringLiteral("sql_Script"));
    // The script runs on another attachment, so it would not see that transaction's uncommitted
    // changes and could conflict with the rows it has changed.
    if (m_state.clientTransaction)
        return failure(QStringLiteral("sql_Script: the session's transaction is still open"));
    // Held until the function returns, so it also covers the commit and the reset of the id
    // counters.
    const DbLockGuard lock = m_state.lockDB();
    if (!lock.isHeld())
        return m_state.lastError;
    const QStringList statements = consoleStatements(text);
    // Names the statement under way for the error text. It is empty during the checks and the
    // commit, whose errors are reported without a statement.
    QString running;
    try {
        fb::Attachment &own = m_state.connection->attachment();
        DatabaseGuards guards = readDatabaseGuards(own);
        // The whole script is checked before any of it is logged or run, so one refused statement
        // stops them all.
        for (const QString &statement : statements)
            refuseGuardBypass(own, guards, statement, QStringLiteral("sql_Script"));
        // All entries are written before the first statement runs; a script that fails at its
        // second statement is still logged in full.
        for (const QString &statement : statements)
            noteStatement(QStringLiteral("script"), statement);
        fb::Attachment &console = m_state.connection->console();
        fb::Transaction transaction(console);
        {
            // Disarmed before the commit, so a stop reaches the statements but not the commit.
            // Unlike a query, a script has no time limit here.
            const RunningCall::Armed stoppable = m_state.runningCall->arm(console);
            for (const QString &statement : statements) {
                running = statement;
                executeDirectly(transaction, statement);
            }
        }
        running.clear();
        transaction.commit();
    } catch (const std::exception &e) {
        const QString where = running.isEmpty() ? QString() : QStringLiteral(" SQL: \"%1\"").arg(running);
        failure(QStringLiteral("sql_Script:%1 %2").arg(where, exceptionText(e)));
        // If this returns, the failure is answered as the error text rather than thrown.
        answerIfStopped(e);
        return m_state.lastError;
    }
    // The script may have added rows with ids of its own, so counters kept from before could hand
    // out an id already in use. A failed script has returned above and leaves them as they are.
    m_state.forgetIdCountersOf(m_state.dbId, QStringLiteral("sql_Script"));
    return QString();
}
