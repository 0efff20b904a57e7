#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The statements of a text typed into the SQL console, in order: the text is
// cut at its terminator, ";" until a "set term <t>" statement makes it <t>;
// only terminators in code count, never those inside literals, quoted names
// or comments. Statements are trimmed; those without code (blank, or only
// comments) and the "set term" statements themselves are left out.
QStringList consoleStatements(const QString &text);

// The one query of the text: exactly one statement, whose first word of code
// is "select" or "with" (any case), without its terminator and without a "^"
// that ends it. Nothing when the text is anything else.
std::optional<QString> consoleQuery(const QString &text);

// A console text is at most this long before it is cut into statements; each
// statement then keeps within what the engine takes.
constexpr qsizetype MaxConsoleTextLength = 1024 * 1024;

// Whether the statement moves a sequence: gen_id(...) or next value for,
// in any case, with any spaces or comments between the words. Literals,
// quoted names and comments that merely hold those words do not count.
bool callsSequence(const QString &statement);
