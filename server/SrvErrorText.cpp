/*
 * Turns exceptions into text. For a client, the error code decides the path: a broken check, a
 * raised exception and a refused key each become a DbRefusal message, and other errors keep the
 * engine's own text. Constraint names and key values are parsed out of the engine's message; what
 * it lacks, such as the count of referring records, is queried in a separate read-only transaction
 * on the given attachment. When those queries fail, the refusal still goes out with less detail.
 */
#include "server/SrvErrorText.h"

#include "common/DbRefusal.h"
#include "db/format/ProviderHeader.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcError.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <ibase.h>

namespace {

// The columns that may name a record for the user, the first one a table has.
const QStringList NamingColumns{QStringLiteral("NAME"), QStringLiteral("DOCNUM"), QStringLiteral("NUM")};

// What the engine's message of a refused constraint tells: the constraint and
// its table ("... constraint "X" on table "T""), and the key's columns and
// values ("Problematic key value is ("A" = 1, "B" = 'text')").
struct ConstraintHit
{
    QString constraint;
    QString table;
    // Columns and values run in parallel: values[i] was written for columns[i]. Parts the message
    // does not contain stay empty.
    QStringList columns;
    QStringList values;
};

// Text values lose their quotes and their doubled inner ones, so 'O''Neil' becomes O'Neil; a value
// without quotes, such as 12, comes back as written.
QString unquotedValue(const QString &written)
{
    if (written.size() >= 2 && written.startsWith(u'\'') && written.endsWith(u'\''))
        return written.mid(1, written.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return written;
}

ConstraintHit constraintHitOf(const QString &message)
{
    static const QRegularExpression head(QStringLiteral(R"re(constraint "([^"]+)" on table "([^"]+)")re"));
    static const QRegularExpression key(QStringLiteral(R"re(Problematic key value is \((.*)\))re"));
    // The quoted form is tried first so that a comma inside a text does not end the value: "A" =
    // 1, "B" = 'x, y' gives 1 and 'x, y'. An unquoted value runs up to the next comma.
    static const QRegularExpression pair(QStringLiteral(R"re("([^"]+)" = ('(?:[^']|'')*'|[^,]*))re"));
    ConstraintHit hit;
    const QRegularExpressionMatch named = head.match(message);
    if (named.hasMatch()) {
        hit.constraint = named.captured(1);
        hit.table = named.captured(2);
    }
    const QRegularExpressionMatch keyText = key.match(message);
    // Without a key part in the message the captured text is empty, the loop does not run and both
    // lists stay empty.
    for (auto pairs = pair.globalMatch(keyText.captured(1)); pairs.hasNext();) {
        const QRegularExpressionMatch one = pairs.next();
        hit.columns.append(one.captured(1));
        hit.values.append(unquotedValue(one.captured(2).trimmed()));
    }
    return hit;
}

QStringList lowerCased(const QStringList &names)
{
    QStringList lower;
    for (const QString &name : names)
        lower.append(name.toLower());
    return lower;
}

// Identifiers cannot be bound as parameters, so they go into the SQL quoted, with inner quotes
// doubled.
QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Values are bound by position under the names p0, p1 and so on, so the SQL has to use exactly
// these names in the order of the list.
DataPacket rowsOf(fb::Transaction &transaction, const QString &sql, const QVariantList &values = {})
{
    TParams params;
    for (qsizetype i = 0; i < values.size(); ++i)
        params.createParam(TFieldType::Unknown, QStringLiteral("p%1").arg(i)).setValue(values.at(i));
    return fb::Statement(transaction, sql).execute(params);
}

// Trimming matters for names from the system tables, which Firebird may pad with blanks;
// namingColumnOf compares them exactly.
QStringList firstColumn(const DataPacket &packet)
{
    QStringList texts;
    for (const DataRow &row : packet.rows)
        texts.append(row.value(0).toString().trimmed());
    return texts;
}

// The columns of a foreign key, in the order of the key it refers to.
QStringList foreignKeyColumns(fb::Transaction &transaction, const QString &constraint)
{
    return firstColumn(rowsOf(transaction,
                              QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c "
                                             "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                             "where c.rdb$constraint_name = :p0 order by s.rdb$field_position"),
                              {constraint}));
}

// The order of NamingColumns decides, not the order in the table: with both NUM and DOCNUM
// present, DOCNUM is taken. Empty when the table has none of them.
QString namingColumnOf(fb::Transaction &transaction, const QString &table)
{
    const QStringList columns = firstColumn(
        rowsOf(transaction, QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = :p0"),
               {table}));
    for (const QString &column : NamingColumns) {
        if (columns.contains(column))
            return column;
    }
    return {};
}

// One viewable function on the table is enough. Only the stored table name is put in upper case,
// so the name passed in has to be in upper case already to match.
bool mayName(fb::Transaction &transaction, const QString &table, const RefusalAudience &audience)
{
    if (audience.isAdmin)
        return true;
    const QString sql = QStringLiteral("select first 1 1 from functions f join useraccess ua on ua.funid = f.funid "
                                       "where upper(f.tablename) = :p0 and ua.userid = :p1 and ua.canview = 1");
    return !rowsOf(transaction, sql, {table, audience.userId}).rows.isEmpty();
}

// The records of the hit's table whose foreign key holds the refused key:
// how many, and the name of the one when there is one and the user may see it.
void countReferences(DbRefusal &refusal, const ConstraintHit &hit, fb::Attachment &attachment,
                     const RefusalAudience &audience)
{
    // Being a separate transaction, it does not see changes the failed call's transaction has not
    // committed.
    fb::Transaction transaction(attachment, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
    const QStringList columns = foreignKeyColumns(transaction, hit.constraint);
    // With fewer values than columns the condition would cover only part of the key and count
    // unrelated records, so nothing is counted then.
    if (columns.isEmpty() || columns.size() != hit.values.size())
        return;
    QStringList conditions;
    QVariantList values;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // For key columns ORG and ID this builds "ORG" = :p0 and "ID" = :p1. The names are those
        // of the referring table; the values come from the refused key.
        conditions.append(QStringLiteral("%1 = :p%2").arg(quotedName(columns.at(i)), QString::number(i)));
        values.append(hit.values.at(i));
    }
    const QString from =
        QStringLiteral(" from %1 where %2").arg(quotedName(hit.table), conditions.join(QStringLiteral(" and ")));
    refusal.count = rowsOf(transaction, QStringLiteral("select count(*)") + from, values).rows.value(0).value(0).toInt();
    const QString naming = namingColumnOf(transaction, hit.table);
    // The name is read with the same condition as the count, so it belongs to the one record
    // counted. The rights query runs last, only when there is a name to show.
    if (refusal.count == 1 && !naming.isEmpty() && mayName(transaction, hit.table, audience)) {
        const QString name = QStringLiteral("select ") + quotedName(naming) + from;
        refusal.example = firstColumn(rowsOf(transaction, name, values)).value(0);
    }
}

// Expects a unique or foreign key violation: whatever is not recognised as unique or as a missing
// target is reported as a record in use. Only that last case queries the database.
DbRefusal refusalOf(const fb::Error &error, fb::Attachment &attachment, const RefusalAudience &audience)
{
    const ConstraintHit hit = constraintHitOf(error.message());
    if (error.isUniqueViolation()) {
        return {.kind = DbRefusal::Kind::Duplicate,
                .table = hit.table.toLower(),
                .columns = lowerCased(hit.columns),
                .values = hit.values};
    }
    if (error.hasCode(isc_foreign_key_target_doesnt_exist))
        return {.kind = DbRefusal::Kind::MissingReference};
    DbRefusal refusal{.kind = DbRefusal::Kind::InUse, .table = hit.table.toLower()};
    // The refusal is filled in place and the count is written before the name is looked for, so a
    // failure in the later queries leaves the count standing.
    try {
        countReferences(refusal, hit, attachment, audience);
    } catch (const std::exception &) {
        // The refusal stands without its count.
    }
    return refusal;
}

// A check constraint's message: "Operation violates CHECK constraint C on
// view or table T".
DbRefusal brokenRuleOf(const QString &message)
{
    // The quotes around the name are optional in the pattern. Without a match the captured text,
    // and so the rule's name, is empty.
    static const QRegularExpression rule(QStringLiteral(R"re(CHECK constraint "?([^" ]+))re"));
    return {.kind = DbRefusal::Kind::BrokenRule, .name = rule.match(message).captured(1).toLower()};
}

// An exception's message: "exception N", its name, the text raised, then where
// it was raised ("At procedure ..."), one line each behind a "-".
struct RaisedException
{
    QString name;
    QString text;
};

// The lines "exception 5", "-E_STOCK", "-Only 3 left", "-At procedure P" give the name E_STOCK and
// the text "Only 3 left". A text of several lines is joined again with its line breaks, and a
// message of one line gives an empty name and text.
RaisedException raisedOf(const QString &message)
{
    const QStringList lines = message.split(u'\n');
    const auto body = [](const QString &line) { return line.startsWith(u'-') ? line.mid(1) : line; };
    RaisedException raised{.name = body(lines.value(1)).trimmed()};
    QStringList text;
    for (qsizetype i = 2; i < lines.size() && !body(lines.at(i)).startsWith(QStringLiteral("At ")); ++i)
        text.append(body(lines.at(i)));
    raised.text = text.join(u'\n');
    return raised;
}

// The parameters of an exception's message read against its declared message,
// whose @1, @2... stand for them; nothing when the text is not the declared
// message (a procedure may raise an exception with a text of its own).
std::optional<QStringList> parametersOf(const QString &declared, const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("@([1-9])"));
    QString pattern;
    int count = 0;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(declared); it.hasNext();) {
        const QRegularExpressionMatch one = it.next();
        const int number = one.captured(1).toInt();
        // Literal parts are escaped so that dots or brackets in the message match themselves.
        // Escaping aside, "Only @1 of @2 left" becomes "Only (?<p1>.*?) of (?<p2>.*?) left", and
        // "Only 3 of 10 left" then yields 3 and 10.
        pattern += QRegularExpression::escape(declared.mid(from, one.capturedStart() - from));
        // A parameter named twice holds the same text both times.
        pattern += pattern.contains(QStringLiteral("(?<p%1>").arg(number))
                       ? QStringLiteral("\\k<p%1>").arg(number)
                       : QStringLiteral("(?<p%1>.*?)").arg(number);
        count = std::max(count, number);
        from = one.capturedEnd();
    }
    pattern += QRegularExpression::escape(declared.mid(from));
    // Anchoring makes the pattern cover the whole text, which also forces a lazy group at the end
    // to take all that remains. The dot has to match line breaks because raisedOf keeps them in
    // the text.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList values;
    // The count is the highest number used, not how many there are. A number the message skips
    // gives an empty text, so the value of @n stays at index n - 1.
    for (int number = 1; number <= count; ++number)
        values.append(match.captured(QStringLiteral("p%1").arg(number)));
    return values;
}

DbRefusal raisedRefusalOf(const fb::Error &error, fb::Attachment &attachment)
{
    const RaisedException raised = raisedOf(error.message());
    DbRefusal refusal{.kind = DbRefusal::Kind::Raised, .text = raised.text};
    try {
        fb::Transaction transaction(attachment, fb::Isolation::ReadCommitted, 0, fb::TransactionAccess::ReadOnly);
        const QString declared = firstColumn(rowsOf(
            transaction, QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = :p0"),
            {raised.name})).value(0);
        // Name and values are set together, only when the text fits the declared message. An
        // exception that is not found has an empty declared message, which no raised text but an
        // empty one fits.
        if (const std::optional<QStringList> values = parametersOf(declared, raised.text)) {
            refusal.name = raised.name.toLower();
            refusal.values = *values;
        }
    } catch (const std::exception &) {
        // The text stands as it was raised.
    }
    return refusal;
}

bool isRaised(const fb::Error &error)
{
    return error.hasCode(isc_except) || error.hasCode(isc_except2);
}

} // namespace

// The pointer form of dynamic_cast gives null for another type instead of throwing, so the types
// can be tried in turn; what() is the fallback, read as UTF-8.
QString exceptionText(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const fb::Error *>(&error))
        return db->message();
    if (const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error))
        return remote->message();
    if (const auto *format = dynamic_cast<const ProviderFormatError *>(&error))
        return format->message();
    return QString::fromStdString(error.what());
}

QString clientErrorText(const fb::Error &error, fb::Attachment &attachment, const RefusalAudience &audience)
{
    if (error.hasCode(isc_check_constraint))
        return brokenRuleOf(error.message()).toMessage();
    if (isRaised(error))
        return raisedRefusalOf(error, attachment).toMessage();
    // This has to come before refusalOf, which would report an unrelated error as a record in use.
    if (!error.isUniqueViolation() && !error.isForeignKeyViolation())
        return error.message();
    return refusalOf(error, attachment, audience).toMessage();
}
