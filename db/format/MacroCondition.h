#pragma once

#include <QString>

// Checks a condition that a client sends as a macro. The grammar admits column
// names (optionally qualified by an alias), number and string literals, the
// comparisons = <> != < > <= >=, like, containing, starting with, between,
// in (...), is [not] null, and, or, not and parentheses; the whole may begin with
// "and" or "or" so that it can extend a where clause. Nothing else — no
// functions, sub-queries, comments or statement separators — gets through.
// Answers an empty text when the condition is acceptable, else what is wrong.
QString checkMacroCondition(const QString &condition);
