#pragma once

#include <QList>
#include <QSet>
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

// A stored routine (or package, or trigger) and the text of its body.
struct RoutineSource
{
    QString name;
    QString source;
};

// The names of the routines that may move a sequence when run: their source
// moves one, runs "execute statement" (whose text nobody can check
// beforehand), or names a routine that may, however indirectly.
QSet<QString> sequenceMovers(const QList<RoutineSource> &routines);

// The first name in the statement's code that is one of `names`, as the
// engine sees it: unquoted names upper-cased, quoted ones as written. Empty
// when none is; literals and comments never count.
QString firstNameAmong(const QString &statement, const QSet<QString> &names);

// The context names that the code of `sources` trusts: those it reads with
// rdb$get_context from the USER_SESSION or USER_TRANSACTION namespace, by a
// literal name, as written.
QSet<QString> trustedContextNames(const QStringList &sources);

// The names of the routines that may set a context of any name when run: they
// set one whose namespace or name is not a plain literal, run a statement
// built at run time or on another attachment (an external source, another
// user or role), or name a routine that may, however indirectly.
QSet<QString> contextSetters(const QList<RoutineSource> &routines);

// Whether the routine may set a context of any name when run, itself or
// through one of `setters`.
bool maySetAnyContext(const RoutineSource &routine, const QSet<QString> &setters);

// The procedure, function or package that the statement makes or changes
// ("create", "create or alter", "recreate" or "alter"), its name as the engine
// sees it and the statement as its source; nothing for any other statement.
std::optional<RoutineSource> routineDefinition(const QString &statement);

// The procedure, function, package or trigger that the statement makes,
// changes or drops, its name as the engine sees it; empty for any other
// statement.
QString codeChangedBy(const QString &statement);

// The code that guards the database or runs while a guard is open: every
// routine or trigger of `code` whose source names one of `trustedNames` (any
// case), and all that such code calls, however indirectly.
QSet<QString> guardedCode(const QList<RoutineSource> &code, const QSet<QString> &trustedNames);

// Whether the statement could open a guard of the database's code by setting
// one of the context names it trusts: it names one of `trustedNames` anywhere
// (code, literal or comment, any case), sets a context whose namespace or name
// is not a plain literal, runs a statement on another attachment (an external
// source, another user or role), or, unless it defines a routine (whose runs
// are refused by its name instead), runs a statement built at run time; a
// statement it runs from a plain literal is checked as it would be.
bool mayOpenAGuard(const QString &statement, const QSet<QString> &trustedNames);

// Whether the statement makes, changes or drops a trigger: "create",
// "create or alter", "recreate", "alter" or "drop" followed by "trigger".
bool isTriggerDefinition(const QString &statement);
