#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbScriptReader.h"

#include <QString>
#include <QStringList>
#include <memory>

class RowSink;

namespace fb {

class Transaction;

// The SQL text with every ":name" outside literals, quoted identifiers and
// comments replaced by "?", and the name of each position in order.
struct NamedSql
{
    QString sql;
    QStringList positions;
};
NamedSql parseNamedParameters(const QString &text);

// A statement prepared on a transaction's attachment with ":name" parameters.
// A name used in several places is bound to one value in all of them. Move-only.
class Statement
{
public:
    Statement(Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;

    // One parameter per distinct name, in order of first appearance, typed from the
    // input metadata, with null values.
    const TParams &params() const;
    // The output columns; empty for a statement that returns nothing.
    const FieldDefs &fields() const;
    bool returnsRows() const;  // a select, or a selectable procedure

    // Binds the values by name (case ignored; a name not given is null), converts
    // them to the parameter types, runs the statement and fetches up to `maxRows`
    // rows (-1 = all). A statement without a cursor answers its single output row,
    // if it has outputs (execute procedure, returning).
    DataPacket execute(const TParams &values, int maxRows = -1);
    // The same, handing the fields and each fetched cell to `sink` as they come:
    // text blobs as text, binary blobs as bytes.
    void execute(const TParams &values, RowSink &sink, int maxRows = -1);
    // Rows inserted, updated or deleted by the last execute.
    qint64 affectedRows() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The statements of a script, ended by ";" (or the terminator that "SET TERM x ;"
// chooses), as the functions below run them: comments and literals are
// respected, and "COMMIT" statements are left out.
QList<ScriptStatement> scriptStatements(const QString &script);

// Runs a script's statements, each committed on its own.
void runScript(class Attachment &attachment, const QString &script);

// Runs a script's statements in `transaction`, which stays the caller's to
// commit or roll back.
void runScript(Transaction &transaction, const QString &script);

} // namespace fb
