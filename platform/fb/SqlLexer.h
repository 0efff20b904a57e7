#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace fb {

// Calls `visit(i)` for each character of `sql` that is code: outside '...'
// literals, q'{...}' literals, "..." quoted identifiers, -- line comments and
// /* */ comments.
// `visit` answers the index to go on from (at least i + 1), so that it can
// consume a whole token it recognises.
// `quotedName`, when given, is called with the text of each quoted identifier,
// its doubled quotes undone.
void forEachCodeChar(QStringView sql, const std::function<qsizetype(qsizetype)> &visit,
                     const std::function<void(const QString &)> &quotedName = {});

// `name` as a "..." quoted identifier, its quotes doubled: it then stands for
// exactly that name as stored, whatever its case or characters.
QString quotedIdentifier(const QString &name);

// The engine compiles a statement recursively, a level for each operator of a
// chain and each parenthesis, on the stack of the thread that prepares it: a
// longer or deeper text could exhaust that stack and end the process.
constexpr qsizetype MaxStatementLength = 20 * 1024;
constexpr int MaxStatementNesting = 200;

// Empty when the statement keeps within those bounds; else what is wrong.
QString statementBoundsFault(QStringView sql);
// Throws fb::Error with that fault, before the engine sees the statement.
void checkStatementBounds(QStringView sql);

} // namespace fb
