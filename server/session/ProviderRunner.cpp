#include "server/session/ProviderRunner.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcError.h"
#include "server/PasswordHash.h"
#include "server/SecretBox.h"
#include "server/SrvLog.h"
#include "server/session/ConsoleCalls.h"
#include "server/session/ForwardingRowSink.h"
#include "server/session/LookupColumnsSink.h"
#include "server/session/PurchasePricesSink.h"
#include "server/session/ReadBeside.h"
#include "server/session/ReservedStockSink.h"
#include "server/session/SecretColumnsSink.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QThread>
#include <algorithm>

using rpc::ErrorCategory;
using rpc::RemoteError;

// A lookup's statement with its values, `key` among them.
struct LookupStatement
{
    fb::Statement statement;
    TParams values;
    TParam *key = nullptr;
};

namespace {

const QString SessionParamPrefix = QStringLiteral("session_");

const QStringList rightColumns{QStringLiteral("canview"), QStringLiteral("caninsert"), QStringLiteral("canmodify"),
                               QStringLiteral("candelete"), QStringLiteral("canpost")};

// A password is stored only as its hash; an empty one is no password (null),
// which the providers take as "keep the stored one".
QVariant passwordValue(const TParam &given)
{
    const QString text = given.isNull() ? QString() : given.asString();
    if (text.isEmpty())
        return {};
    if (const QString refusal = passwordRefusal(text); !refusal.isEmpty())
        throw RemoteError(ErrorCategory::BadArguments, refusal);
    return hashPassword(text);
}

// Takes whatever a statement answers and keeps none of it.
class DiscardedRows final : public CellSink
{
public:
    void begin(const FieldDefs &) override {}
    void beginRow() override {}
    void endRow() override {}
    void end(qsizetype) override {}

protected:
    void take(const Cell &) override {}
};

// An empty list of integers lists nothing: "in (null)" matches no row, where
// "in ()" would not even prepare.
void listNothingForEmptyLists(TProvInfo &info)
{
    for (TParam &item : info.query.Macros()) {
        const MacroRule *rule = info.header.macro(item.name);
        if (rule && rule->kind == MacroRule::Ints && item.asString().trimmed().isEmpty())
            item.setValue(QStringLiteral("null"));
    }
}

// The one parameter of a lookup that is not the session's.
TParam *lookupKey(TParams &values, const QString &provider)
{
    TParam *key = nullptr;
    for (TParam &param : values) {
        if (param.name.startsWith(SessionParamPrefix, Qt::CaseInsensitive))
            continue;
        if (key)
            throw std::logic_error("a lookup provider takes one parameter: " + provider.toStdString());
        key = &param;
    }
    if (!key)
        throw std::logic_error("a lookup provider takes one parameter: " + provider.toStdString());
    return key;
}

// A lookup's columns under the names its user gives them, when it gives any.
FieldDefs renamedFields(FieldDefs fields, const QStringList &names, const QString &provider)
{
    if (names.isEmpty())
        return fields;
    if (names.size() != fields.size())
        throw std::logic_error("a lookup renames a number of columns its provider does not answer: "
                               + provider.toStdString());
    for (qsizetype column = 0; column < fields.size(); ++column)
        fields[column].name = names[column];
    return fields;
}

// Threads a long list is read on side by side: one per processor, four at most.
int threadsReadingBeside()
{
    return std::min(4, QThread::idealThreadCount());
}

constexpr qint64 RangesPerThread = 4;
// Fewer ids are read in one range: a small list gains nothing by ranges.
constexpr qint64 MinIdsPerRange = 1000;

} // namespace

void ProviderRunner::checkRight(const ProviderRight &right)
{
    if (right.kind == ProviderRight::Lookup)
        throw RemoteError(ErrorCategory::AccessDenied, refusalText(right));
    if (m_state.isAdmin() || right.kind == ProviderRight::Login)
        return;
    if (right.kind == ProviderRight::Admin || !hasRight(right))
        throw RemoteError(ErrorCategory::AccessDenied, refusalText(right));
}

void ProviderRunner::checkAnyRight(const QList<ProviderRight> &rights)
{
    if (m_state.isAdmin())
        return;
    for (const ProviderRight &right : rights) {
        if (right.kind == ProviderRight::Login || (right.kind == ProviderRight::Function && hasRight(right)))
            return;
    }
    throw RemoteError(ErrorCategory::AccessDenied, rights.isEmpty() ? refusalText({ProviderRight::Admin, {}, {}})
                                                                    : refusalText(rights.first()));
}

QString ProviderRunner::refusalText(const ProviderRight &right)
{
    if (right.kind == ProviderRight::Lookup)
        return QStringLiteral("this is read only with the rows of another list");
    if (right.kind != ProviderRight::Function)
        return QStringLiteral("only the administrator may do this");
    return QStringLiteral("no %1 right on %2").arg(rightColumns.at(int(right.right)).mid(3), right.className);
}

// Read in the session's open transaction, or in one of its own.
bool ProviderRunner::hasRight(const ProviderRight &right)
{
    const QString sql = QStringLiteral("select ua.%1 from useraccess ua join functions f on f.funid = ua.funid "
                                       "where ua.userid = :userid and f.classname = :classname")
                            .arg(rightColumns.at(int(right.right)));
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(m_state.userId);
    values.createParam(TFieldType::String, QStringLiteral("classname")).setValue(right.className);
    TxConnection &connection = *m_state.connection;
    std::optional<fb::Transaction> own;
    if (!connection.inTransaction())
        own.emplace(connection.attachment());
    fb::Transaction &transaction = own ? *own : connection.transaction();
    const DataPacket rows = fb::Statement(transaction, sql).execute(values, 1);
    return !rows.rows.isEmpty() && rows.rows.first().value(0).toInt() == 1;
}

void ProviderRunner::checkMacros(const TProvInfo &info)
{
    for (const TParam &item : info.query.Macros()) {
        const QString value = item.asString();
        const MacroRule *rule = info.header.macro(item.name);
        if (!rule) {
            if (!value.trimmed().isEmpty())
                throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("macro %1 is not declared").arg(item.name));
            continue;
        }
        const QString fault = checkMacroValue(*rule, value);
        if (!fault.isEmpty())
            throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("macro %1: %2").arg(item.name, fault));
        if (rule->kind != MacroRule::Statement)
            continue;
        DatabaseGuards guards = readDatabaseGuards(m_state.connection->attachment());
        refuseGuardBypass(m_state.connection->attachment(), guards, value, info.name);
    }
}

void ProviderRunner::checkCall(const TProvInfo &info)
{
    checkRight(info.header.right);
    checkMacros(info);
}

void ProviderRunner::run(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink)
{
    if (info.header.runsAnyStatement()) {
        runOnConsole(info, params, maxRows, sink);
        return;
    }
    fb::Statement statement = prepare(info);
    const TParams values = bindValues(info.header, statement.params(), params);
    const RunningCall::Armed stoppable = m_state.runningCall->arm(m_state.connection->attachment());
    runPrepared(info.header, statement, values, {reservationsFor(info.header), withholdsPurchasePrices(info.header)},
                sink, maxRows);
}

void ProviderRunner::readAll(TProvInfo &info, const TParams &params, rpc::DataPacketEncoder &encoder)
{
    if (info.header.runsAnyStatement()) {
        runOnConsole(info, params, -1, encoder);
        return;
    }
    fb::Statement statement = prepare(info);
    const TParams values = bindValues(info.header, statement.params(), params);
    const SessionView view{reservationsFor(info.header), withholdsPurchasePrices(info.header)};
    const QList<TParams> ranges = rangesBeside(info.header, values);
    if (ranges.isEmpty()) {
        const RunningCall::Armed stoppable = m_state.runningCall->arm(m_state.connection->attachment());
        runPrepared(info.header, statement, values, view, encoder, -1);
        return;
    }
    std::vector<rpc::DataPacketEncoder> rows(std::size_t(ranges.size()));
    const QString sql = info.query.SQLText();
    const auto readerOn = [&](fb::Transaction &transaction) -> RangeReader {
        auto own = std::make_shared<fb::Statement>(transaction, sql);
        return [&, own](int range) { runPrepared(info.header, *own, ranges.at(range), view, rows[range], -1); };
    };
    qsizetype rowCount = 0;
    const auto whenRead = [&](int range) {
        if (range == 0)
            encoder.begin(rows.front().fields());
        rowCount += rows[range].rowCount();
        encoder.appendRowsOf(rows[range]);
    };
    readRangesBeside(m_state.dbAccount, m_state.connection->database(), threadsReadingBeside(), int(ranges.size()),
                     readerOn, whenRead);
    encoder.end(rowCount);
}

fb::Statement ProviderRunner::prepare(TProvInfo &info)
{
    return prepareIn(m_state.connection->transaction(), info);
}

fb::Statement ProviderRunner::prepareIn(fb::Transaction &transaction, TProvInfo &info)
{
    checkCall(info);
    listNothingForEmptyLists(info);
    info.query.applyMacros();
    if (SrvDebugLevel() > 10)
        m_state.Trace(QStringLiteral("&"), QStringLiteral("Execute, msg: ") + info.name, 11);
    return fb::Statement(transaction, info.query.SQLText());
}

// What an administrator types runs apart from the session's own work, on the
// console's attachment in a transaction of its own: committed when it ran,
// rolled back when it failed.
void ProviderRunner::runOnConsole(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink)
{
    fb::Attachment &console = m_state.connection->console();
    fb::Transaction transaction(console);
    {
        fb::Statement statement = prepareIn(transaction, info);
        const TParams values = bindValues(info.header, statement.params(), params);
        const RunningCall::Armed stoppable = m_state.runningCall->arm(console);
        runPrepared(info.header, statement, values, {reservationsFor(info.header), withholdsPurchasePrices(info.header)},
                    sink, maxRows);
    }
    transaction.commit();
}

HeldStock ProviderRunner::reservationsFor(const ProviderHeader &header) const
{
    return header.reservedColumns.isEmpty() ? HeldStock() : countedReservations();
}

bool ProviderRunner::withholdsPurchasePrices(const ProviderHeader &header)
{
    return !header.purchase.isEmpty() && !m_state.isAdmin()
           && !hasRight({ProviderRight::Function, QStringLiteral("f_ShowPrices"), AccessRight::View});
}

// The sinks the header asks for lie between the statement and `sink`. Only
// what the rows of a provider with parts need is safe on any thread.
void ProviderRunner::runPrepared(const ProviderHeader &header, fb::Statement &statement, const TParams &values,
                                 const SessionView &view, RowSink &sink, int maxRows)
{
    RowSink *target = &sink;
    std::optional<PurchasePricesSink> pricesWithheld;
    if (view.withholdsPurchasePrices)
        target = &pricesWithheld.emplace(*target, header.purchase);
    std::optional<ReservedStockSink> reservationsCounted;
    // With no reservation that counts, the rows pass as they are.
    if (!view.held.isEmpty()) {
        const QStringList &columns = header.reservedColumns;
        reservationsCounted.emplace(*target, view.held, columns.size() == 2 ? columns.first() : QString(),
                                    columns.last());
        target = &*reservationsCounted;
    }
    std::optional<SecretColumnsSink> secretsShown;
    if (!header.secretNames.isEmpty()) {
        secretsShown.emplace(
            *target, [&header](const QString &column) { return header.isSecret(column); },
            [this](const QString &sealed) { return revealedSecret(sealed); });
        target = &*secretsShown;
    }
    std::vector<std::unique_ptr<LookupStatement>> lookupStatements;
    std::optional<LookupColumnsSink> lookedUp;
    if (!header.lookups.isEmpty()) {
        std::vector<LookupColumnsSink::Lookup> lookups;
        for (const ProviderLookup &declared : header.lookups)
            lookups.push_back(prepareLookup(declared, lookupStatements.emplace_back()));
        target = &lookedUp.emplace(*target, std::move(lookups));
    }
    statement.execute(values, *target, maxRows);
}

// The values of each range a list is read in side by side: none when its
// provider declares no parts, when no bound of a range is given (a part of
// a long list has one; a short list, such as a group's, has none), when it
// runs in the client's transaction (whose own changes only its connection
// sees), or when it spans too few ids to gain by it. The ranges are more
// than the threads, so that the first are sent while the last are read.
QList<TParams> ProviderRunner::rangesBeside(const ProviderHeader &header, const TParams &values)
{
    const int threads = threadsReadingBeside();
    if (!header.parts || threads < 2 || m_state.clientTransaction || !header.lookups.isEmpty()
        || !header.secretNames.isEmpty())
        return {};
    const TParam *from = values.findParam(header.parts->fromParam);
    const TParam *to = values.findParam(header.parts->toParam);
    if (!from || !to || (from->isNull() && to->isNull()))
        return {};
    // The ranges divide the ids there are, however wide the bounds given.
    const std::optional<std::pair<qint64, qint64>> bounds = idBounds(header.parts->boundsProvider);
    if (!bounds)
        return {};
    const qint64 lowest = from->isNull() ? bounds->first : std::max(from->value().toLongLong(), bounds->first);
    const qint64 highest = to->isNull() ? bounds->second : std::min(to->value().toLongLong(), bounds->second);
    const qint64 span = highest - lowest + 1;
    const qint64 count = std::min<qint64>(threads * RangesPerThread, span / MinIdsPerRange);
    if (count < 2)
        return {};
    QList<TParams> ranges;
    for (qint64 range = 0; range < count; ++range) {
        TParams rangeValues = values;
        // The first and the last range keep the bounds given, open or not.
        if (range > 0)
            rangeValues.findParam(header.parts->fromParam)->setValue(lowest + span * range / count);
        if (range < count - 1)
            rangeValues.findParam(header.parts->toParam)->setValue(lowest + span * (range + 1) / count - 1);
        ranges.append(rangeValues);
    }
    return ranges;
}

// The least and the greatest id, from the provider that answers them; none
// when there are no rows.
std::optional<std::pair<qint64, qint64>> ProviderRunner::idBounds(const QString &boundsProvider)
{
    TProvInfo info = buildProvider(boundsProvider, m_state.provTree, m_state.provText);
    fb::Statement statement = prepare(info);
    const DataPacket rows = statement.execute(bindValues(info.header, statement.params(), {}), 1);
    if (rows.rows.isEmpty() || rows.fields.size() < 2 || rows.rows.first().value(0).isNull()
        || rows.rows.first().value(1).isNull())
        return std::nullopt;
    return std::pair{rows.rows.first().value(0).toLongLong(), rows.rows.first().value(1).toLongLong()};
}

// A lookup is read under the right of the provider whose rows it adds to,
// prepared once in their transaction; its one parameter takes the key.
LookupColumnsSink::Lookup ProviderRunner::prepareLookup(const ProviderLookup &declared,
                                                        std::unique_ptr<LookupStatement> &prepared)
{
    const TProvInfo info = buildProvider(declared.provider, m_state.provTree, m_state.provText);
    if (info.header.right.kind != ProviderRight::Lookup)
        throw std::logic_error("a lookup names a provider that is not a lookup: " + info.name.toStdString());
    if (!info.header.lookups.isEmpty())
        throw std::logic_error("a lookup provider looks up nothing itself: " + info.name.toStdString());
    prepared = std::make_unique<LookupStatement>(
        LookupStatement{fb::Statement(m_state.connection->transaction(), info.query.SQLText()), {}, nullptr});
    prepared->values = bindValues(info.header, prepared->statement.params(), {});
    prepared->key = lookupKey(prepared->values, info.name);
    const FieldDefs fields = renamedFields(prepared->statement.fields(), declared.names, info.name);
    LookupStatement *lookup = prepared.get();
    return {declared.keyColumn, fields, [lookup](std::optional<qint64> key, RowSink &row) {
                lookup->key->setValue(key ? QVariant(*key) : QVariant());
                lookup->statement.execute(lookup->values, row, 1);
            }};
}

void ProviderRunner::runEachRow(TProvInfo &info, const TParams &params, const DataPacket &rows)
{
    if (info.header.runsAnyStatement())
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("%1 runs on the console's attachment, one statement at a time").arg(info.name));
    checkCall(info);
    listNothingForEmptyLists(info);
    info.query.applyMacros();
    fb::Statement statement(m_state.connection->transaction(), info.query.SQLText());
    TParams given = params;
    for (const FieldDef &field : rows.fields) {
        if (!given.findParam(field.name))
            given.createParam(field.type, field.name);
    }
    // Bound once: a row changes only the values its columns give, each as bindValues would bind it.
    TParams values = bindValues(info.header, statement.params(), given);
    struct ColumnTarget
    {
        qsizetype column;
        TParam *given;
        TParam *bound;
    };
    QList<ColumnTarget> targets;
    for (qsizetype column = 0; column < rows.fields.size(); ++column) {
        const QString &name = rows.fields.at(column).name;
        TParam *bound = values.findParam(name);
        if (bound && !name.startsWith(SessionParamPrefix, Qt::CaseInsensitive))
            targets.append({column, given.findParam(name), bound});
    }
    // A provider that answers rows does its work as they are read: each is read, none kept.
    DiscardedRows discarded;
    for (const DataRow &row : rows.rows) {
        for (const ColumnTarget &target : std::as_const(targets)) {
            target.given->setValue(row.value(target.column));
            target.bound->setValue(boundValue(info.header, *target.given));
        }
        statement.execute(values, discarded, -1);
    }
}

HeldStock ProviderRunner::countedReservations() const
{
    HeldStock held;
    if (m_state.reportBusy(m_state.srvDB.reservations().CountedFor(m_state.reservationOwner(0), held),
                           QStringLiteral("reserved stock: mtxReserved ")))
        throw RemoteError(ErrorCategory::Server, QStringLiteral("the temporary reservations cannot be read now"));
    return held;
}

const SecretBox &ProviderRunner::secretBox() const
{
    if (!m_state.secrets)
        throw RemoteError(ErrorCategory::Server, QStringLiteral("this server keeps no sealed secrets"));
    return *m_state.secrets;
}

// Secrets are written sealed; an empty one is none.
QVariant ProviderRunner::sealedValue(const TParam &given) const
{
    const QString text = given.isNull() ? QString() : given.asString();
    return text.isEmpty() ? QVariant() : QVariant(secretBox().seal(text));
}

// Only an administrator sees a secret; it is opened for nobody else.
std::optional<QString> ProviderRunner::revealedSecret(const QString &sealed) const
{
    if (!m_state.isAdmin())
        return std::nullopt;
    return secretBox().open(sealed);
}

TParams ProviderRunner::bindValues(const ProviderHeader &header, const TParams &statementParams, const TParams &given) const
{
    TParams values;
    for (const TParam &p : statementParams) {
        TParam &value = values.createParam(p.dataType, p.name);
        if (p.name.startsWith(SessionParamPrefix, Qt::CaseInsensitive)) {
            if (p.name.compare(SessionParamPrefix + QStringLiteral("userid"), Qt::CaseInsensitive) != 0)
                throw RemoteError(ErrorCategory::Server, QStringLiteral("unknown session parameter %1").arg(p.name));
            value.setValue(m_state.userId);
        } else if (const TParam *g = given.findParam(p.name)) {
            value.setValue(boundValue(header, *g));
        }
    }
    return values;
}

QVariant ProviderRunner::boundValue(const ProviderHeader &header, const TParam &given) const
{
    if (header.isPasswordParam(given.name))
        return passwordValue(given);
    if (header.isSecret(given.name))
        return sealedValue(given);
    return given.value();
}

TParams ProviderRunner::describeParams(const TProvInfo &info)
{
    // Preparing a text tells which tables and columns exist: only for those who may run it.
    checkCall(info);
    const QString sql = info.query.substitutedText();
    TParams described;
    try {
        // What an administrator types is not even prepared on the session's own attachment.
        fb::Transaction transaction(info.header.runsAnyStatement() ? m_state.connection->console()
                                                                   : m_state.connection->attachment());
        described = fb::Statement(transaction, sql).params();
    } catch (const fb::Error &) {
        // Some texts only prepare with their macros filled: name the parameters untyped.
        for (const QString &name : fb::parseNamedParameters(sql).positions) {
            if (!described.findParam(name))
                described.createParam(TFieldType::Unknown, name);
        }
    }
    TParams params;
    for (const TParam &p : described) {
        if (!p.name.startsWith(SessionParamPrefix, Qt::CaseInsensitive))
            params.add(p);
    }
    return params;
}
