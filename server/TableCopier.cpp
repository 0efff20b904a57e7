#include "server/TableCopier.h"

#include "platform/data/DataPacketBuilder.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/fb/SqlLexer.h"

#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

constexpr qsizetype MaxIdentifierLength = 31;
const QString Partners = QStringLiteral("KAGENT");

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.size() <= MaxIdentifierLength && plain.match(name).hasMatch();
}

// A failure while writing the target, told apart from one while reading the source.
struct TargetWriteError
{
    QString message;
};

// Hands each fetched row to a function as soon as it is complete.
class RowForwarder final : public RowSink
{
public:
    explicit RowForwarder(std::function<void(const DataRow &)> handle) : m_handle(std::move(handle)) {}

    void begin(const FieldDefs &fields) override { m_fields = fields; }
    void beginRow() override
    {
        m_row.begin(m_fields);
        m_row.beginRow();
    }
    void addNull() override { m_row.addNull(); }
    void addBool(bool value) override { m_row.addBool(value); }
    void addInteger(qint64 value) override { m_row.addInteger(value); }
    void addDouble(double value) override { m_row.addDouble(value); }
    void addDecimal(qint64 mantissa, int scale) override { m_row.addDecimal(mantissa, scale); }
    void addText(QByteArrayView utf8) override { m_row.addText(utf8); }
    void addBytes(QByteArrayView bytes) override { m_row.addBytes(bytes); }
    void addDate(qint64 days) override { m_row.addDate(days); }
    void addTime(int msecs) override { m_row.addTime(msecs); }
    void addDateTime(qint64 days, int msecs) override { m_row.addDateTime(days, msecs); }
    void endRow() override { m_handle(m_row.take().rows.constFirst()); }
    void end(qsizetype) override {}

private:
    std::function<void(const DataRow &)> m_handle;
    FieldDefs m_fields;
    DataPacketBuilder m_row;
};

// The select that reads the table's rows from the source, with its parameters.
struct SourceQuery
{
    QString sql;
    TParams values;
};

// A table that holds a tree: its column naming the parent row and the key it names.
struct ParentLink
{
    QString parent;
    QString key;
};

// The one-column foreign key of `relation` to itself, when it has one.
std::optional<ParentLink> parentLinkOf(fb::Transaction &transaction, const QString &relation)
{
    fb::Statement query(transaction,
                        QStringLiteral("select trim(cs.rdb$field_name), trim(ks.rdb$field_name)"
                                       " from rdb$relation_constraints c"
                                       " join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name"
                                       " join rdb$relation_constraints k on k.rdb$constraint_name = r.rdb$const_name_uq"
                                       " join rdb$index_segments cs on cs.rdb$index_name = c.rdb$index_name"
                                       " join rdb$index_segments ks on ks.rdb$index_name = k.rdb$index_name"
                                       " where c.rdb$constraint_type = 'FOREIGN KEY' and c.rdb$relation_name = :relation"
                                       " and k.rdb$relation_name = :relation"
                                       " and (select count(*) from rdb$index_segments s"
                                       "      where s.rdb$index_name = c.rdb$index_name) = 1"));
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("relation")).setValue(relation);
    const DataPacket link = query.execute(values, 1);
    if (link.rows.isEmpty())
        return std::nullopt;
    return ParentLink{link.rows[0][0].toString(), link.rows[0][1].toString()};
}

// The levels of the tree, the roots' 0: reading the rows by their level gives
// parents before their children, whatever order they were written or moved in.
QString treeLevels(const QString &relation, const ParentLink &link)
{
    return QStringLiteral("with recursive levels (node, depth) as ("
                          "select r.%1, 0 from %3 r where r.%2 is null "
                          "union all "
                          "select r.%1, l.depth + 1 from %3 r join levels l on r.%2 = l.node) ")
        .arg(fb::quotedIdentifier(link.key), fb::quotedIdentifier(link.parent), fb::quotedIdentifier(relation));
}

SourceQuery sourceQuery(const QString &relation, const QStringList &columns, TableCopyKind kind, const QDate &onDate,
                        const std::optional<ParentLink> &tree)
{
    SourceQuery query;
    const bool partners = relation == Partners;
    QStringList expressions;
    for (const QString &column : columns) {
        if (kind == TableCopyKind::PartnersWithBalances && partners && column == u"STARTSALDO")
            expressions.append(QStringLiteral("(select first 1 k.saldo from kagentsaldo k where k.kaid = a.kaid"
                                              " and k.ondate <= :balancemoment order by k.ondate desc)"));
        else if (kind == TableCopyKind::PartnersWithBalances && partners && column == u"STARTSALDODATE")
            expressions.append(QStringLiteral("cast(:balancedate as date)"));
        else
            expressions.append(QStringLiteral("a.") + fb::quotedIdentifier(column));
    }
    query.sql = QStringLiteral("select %1 from %2 a")
                    .arg(expressions.join(QStringLiteral(", ")), fb::quotedIdentifier(relation));
    if (tree)
        query.sql = treeLevels(relation, *tree) + query.sql
                    + QStringLiteral(" join levels tree on tree.node = a.") + fb::quotedIdentifier(tree->key);
    if (kind == TableCopyKind::OwnEnterprisesOnly)
        query.sql += partners ? QStringLiteral(" where a.ktype = 3")
                              : QStringLiteral(" join kagent ka on ka.kaid = a.kaid where ka.ktype = 3");
    if (tree)
        query.sql += QStringLiteral(" order by tree.depth");
    // The balance at the copy's date is the one its day starts with.
    if (kind == TableCopyKind::PartnersWithBalances && partners) {
        query.values.createParam(TFieldType::DateTime, QStringLiteral("balancemoment"))
            .setValue(QDateTime(onDate, QTime(0, 0)));
        query.values.createParam(TFieldType::Date, QStringLiteral("balancedate")).setValue(onDate);
    }
    return query;
}

QString insertStatement(const QString &relation, const QStringList &columns)
{
    QStringList names;
    QStringList values;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names.append(fb::quotedIdentifier(columns[i]));
        values.append(QStringLiteral(":p%1").arg(i));
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(fb::quotedIdentifier(relation), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

void execute(fb::Transaction &transaction, const QString &sql)
{
    fb::Statement(transaction, sql).execute({});
}

// The stored name of a user table (not a view, not a system or external table).
QString relationIn(fb::Transaction &transaction, const QString &table)
{
    fb::Statement query(transaction, QStringLiteral("select trim(rdb$relation_name) from rdb$relations"
                                                    " where rdb$relation_name = upper(:name)"
                                                    " and coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"
                                                    " and rdb$external_file is null"));
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("name")).setValue(table);
    return query.execute(values, 1).rows.value(0).value(0).toString();
}

// The stored columns of a table, computed ones left out.
QStringList columnsOf(fb::Transaction &transaction, const QString &relation)
{
    fb::Statement query(transaction, QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf"
                                                    " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                                    " where rf.rdb$relation_name = :relation and f.rdb$computed_blr is null"
                                                    " order by rf.rdb$field_position"));
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("relation")).setValue(relation);
    QStringList columns;
    for (const DataRow &row : query.execute(values).rows)
        columns.append(row.value(0).toString());
    return columns;
}

// The target's columns that the source has too, in the target's order.
QStringList commonColumns(fb::Transaction &source, fb::Transaction &target, const QString &relation)
{
    const QStringList sourceColumns = columnsOf(source, relation);
    QStringList columns = columnsOf(target, relation);
    columns.removeIf([&](const QString &column) { return !sourceColumns.contains(column); });
    return columns;
}

void emptyTable(fb::Transaction &target, const QString &relation)
{
    // Rates belong to their currency: they go first.
    if (relation == u"CURRENCY")
        execute(target, QStringLiteral("delete from currencyrate"));
    execute(target, QStringLiteral("delete from ") + fb::quotedIdentifier(relation));
}

void writeTarget(const std::function<void()> &write)
{
    try {
        write();
    } catch (const fb::Error &e) {
        throw TargetWriteError{e.message()};
    }
}

// Inserts every row the source answers into the target; answers the copied
// values of the column `keep` (none when it is -1).
QVariantList loadRows(fb::Transaction &source, fb::Transaction &target, const QString &relation,
                      const QStringList &columns, const SourceQuery &query, qsizetype keep)
{
    std::optional<fb::Statement> insert;
    writeTarget([&] { insert.emplace(target, insertStatement(relation, columns)); });
    TParams values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values.createParam(TFieldType::Unknown, QStringLiteral("p%1").arg(i));
    QVariantList kept;
    RowForwarder forwarder([&](const DataRow &row) {
        for (qsizetype i = 0; i < row.size(); ++i)
            values[i].setValue(row[i]);
        writeTarget([&] { insert->execute(values); });
        if (keep >= 0)
            kept.append(row.value(keep));
    });
    fb::Statement(source, query.sql).execute(query.values, forwarder);
    return kept;
}

// The running balance of each partner starts from the start balance the copy gave it.
void startBalances(fb::Transaction &target, const QVariantList &partners)
{
    fb::Statement recalc(target, QStringLiteral("execute procedure sp_ka_recalc(:kaid, null)"));
    TParams partner;
    partner.createParam(TFieldType::Integer, QStringLiteral("kaid"));
    for (const QVariant &kaid : partners) {
        partner[0].setValue(kaid);
        recalc.execute(partner);
    }
}

} // namespace

TableCopier::TableCopier(fb::Attachment &source, fb::Attachment &target)
    : m_sourceSnapshot(std::make_unique<fb::Transaction>(source, fb::Isolation::Snapshot)),
      m_target(std::make_unique<fb::Transaction>(target))
{
}

TableCopier::~TableCopier() = default;

QString TableCopier::storedName(const QString &table)
{
    if (!isPlainIdentifier(table))
        return QString();
    const QString relation = relationIn(*m_sourceSnapshot, table);
    if (relation.isEmpty())
        return QString();
    return relationIn(*m_target, table) == relation ? relation : QString();
}

QString TableCopier::copy(const QString &relation, TableCopyKind kind, bool emptyFirst, const QDate &onDate)
{
    fb::Transaction &target = *m_target;
    const QStringList columns = commonColumns(*m_sourceSnapshot, target, relation);
    try {
        if (emptyFirst)
            emptyTable(target, relation);
    } catch (const fb::Error &e) {
        return QStringLiteral("db_Copy: delete from dest error: ") + e.message();
    }
    const bool withBalances = kind == TableCopyKind::PartnersWithBalances && relation == Partners;
    try {
        const QVariantList partners = loadRows(*m_sourceSnapshot, target, relation, columns,
                                               sourceQuery(relation, columns, kind, onDate,
                                                           parentLinkOf(*m_sourceSnapshot, relation)),
                                               withBalances ? columns.indexOf(QStringLiteral("KAID")) : -1);
        if (withBalances)
            writeTarget([&] { startBalances(target, partners); });
    } catch (const TargetWriteError &e) {
        return QStringLiteral("db_Copy: insert into dest error: ") + e.message;
    } catch (const fb::Error &e) {
        return QStringLiteral("db_Copy: read from source error: ") + e.message();
    }
    return QString();
}

QString TableCopier::commit()
{
    try {
        m_target->commit();
    } catch (const fb::Error &e) {
        return QStringLiteral("db_Copy: insert into dest error: ") + e.message();
    }
    return QString();
}
