#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace fb {
class Attachment;
class Transaction;
}

// Which rows of the source a table copy takes.
enum class TableCopyKind {
    Plain = 0,
    // Partners start in the target with their balance at the copy's date.
    PartnersWithBalances = 1,
    // Only the own enterprises (kagent.ktype 3) and the rows that belong to them.
    OwnEnterprisesOnly = 2,
};

// Copies tables from one business database into another, row by row through
// the server: values keep their types, nulls and blobs, and no file is written.
// The source is read in one snapshot, so that the tables of a copy agree, and
// the target is written in one transaction that only commit() keeps: a copy
// that fails halfway leaves the target as it was.
class TableCopier
{
public:
    TableCopier(fb::Attachment &source, fb::Attachment &target);
    ~TableCopier();
    TableCopier(const TableCopier &) = delete;
    TableCopier &operator=(const TableCopier &) = delete;

    // The stored name of `table` when it is a plain identifier naming a table
    // (not a view, not a system table) of both databases; empty otherwise.
    QString storedName(const QString &table);

    // Copies the rows of `relation` (a name storedName answered), emptying the
    // target's table first when asked. Answers empty, or the text of what failed.
    QString copy(const QString &relation, TableCopyKind kind, bool emptyFirst, const QDate &onDate);
    // Keeps every table copied: empty, or the text of what failed.
    QString commit();

private:
    std::unique_ptr<fb::Transaction> m_sourceSnapshot;
    std::unique_ptr<fb::Transaction> m_target;
};
