#include "server/ConsoleStatements.h"

#include "platform/fb/SqlLexer.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString DefaultTerminator = QStringLiteral(";");

bool hasCode(const QString &statement)
{
    bool found = false;
    fb::forEachCodeChar(statement, [&](qsizetype i) {
        if (!statement[i].isSpace())
            found = true;
        return found ? statement.size() : i + 1;
    });
    return found;
}

bool isCodeAt(const QString &text, qsizetype index)
{
    bool code = false;
    fb::forEachCodeChar(text, [&](qsizetype i) {
        code = code || i == index;
        return i + 1;
    });
    return code;
}

// The terminator a "set term <t>" statement sets; nothing for other statements.
std::optional<QString> setTermOf(const QString &statement)
{
    static const QRegularExpression setTerm(QStringLiteral("^set\\s+term\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(statement);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

// The first word of code, lower-cased.
QString firstWord(const QString &statement)
{
    QString word;
    fb::forEachCodeChar(statement, [&](qsizetype i) {
        const QChar c = statement[i];
        if (c.isLetter() || c == u'_') {
            word.append(c.toLower());
            return i + 1;
        }
        if (word.isEmpty() && c.isSpace())
            return i + 1;
        return statement.size();
    });
    return word;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Calls `word` with each word of code as written and the index after it, in
// order, and `quotedName` with each quoted name.
void forEachCodeWord(const QString &statement, const std::function<void(const QString &, qsizetype)> &word,
                     const std::function<void(const QString &)> &quotedName = {})
{
    fb::forEachCodeChar(
        statement,
        [&](qsizetype i) {
            if (!isWordChar(statement[i]))
                return i + 1;
            qsizetype end = i;
            while (end < statement.size() && isWordChar(statement[end]))
                ++end;
            word(statement.mid(i, end - i), end);
            return end;
        },
        quotedName);
}

// The words of code, lower-cased, in order: literals, quoted names and
// comments only part them.
QStringList codeWords(const QString &statement)
{
    QStringList words;
    forEachCodeWord(statement, [&](const QString &word, qsizetype) { words.append(word.toLower()); });
    return words;
}

// Whether `phrase` stands in `words` as consecutive words.
bool holdsPhrase(const QStringList &words, const QStringList &phrase)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.mid(i, phrase.size()) == phrase)
            return true;
    }
    return false;
}

bool holdsSequenceCall(const QStringList &words)
{
    static const QStringList genId{QStringLiteral("gen_id")};
    static const QStringList nextValueFor{QStringLiteral("next"), QStringLiteral("value"), QStringLiteral("for")};
    return holdsPhrase(words, genId) || holdsPhrase(words, nextValueFor);
}

// A statement built at run time may do anything, a sequence call included.
bool movesSequenceItself(const QString &source)
{
    static const QStringList executeStatement{QStringLiteral("execute"), QStringLiteral("statement")};
    const QStringList words = codeWords(source);
    return holdsSequenceCall(words) || holdsPhrase(words, executeStatement);
}

// Whether some rdb$set_context of the statement's code has a namespace or a
// name that is not a plain literal.
bool setsContextOfUnreadName(const QString &statement)
{
    static const QRegularExpression literalArguments(QStringLiteral("\\s*\\(\\s*'[^']*'\\s*,\\s*'[^']*'\\s*,"));
    bool unread = false;
    forEachCodeWord(statement, [&](const QString &word, qsizetype end) {
        unread = unread
                 || (word.compare(u"rdb$set_context", Qt::CaseInsensitive) == 0
                     && !literalArguments
                             .match(statement, end, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption)
                             .hasMatch());
    });
    return unread;
}

// Whether every "execute statement" of the code runs one plain literal; the
// texts those literals hold are added to `executed`. A text joined or taken
// from a variable is built at run time and could hold anything.
bool plainExecutedStatements(const QString &statement, QStringList &executed)
{
    static const QRegularExpression literalText(QStringLiteral("\\s*\\(?\\s*'((?:[^']|'')*)'\\s*(\\|\\|)?"));
    bool plain = true;
    QString previous;
    forEachCodeWord(statement, [&](const QString &word, qsizetype end) {
        const QString lowered = word.toLower();
        if (previous == u"execute" && lowered == u"statement") {
            const QRegularExpressionMatch text = literalText.match(
                statement, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!text.hasMatch() || text.hasCaptured(2))
                plain = false;
            else
                executed.append(text.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
        }
        previous = lowered;
    });
    return plain;
}

// Whether the code runs a statement on another attachment: "execute
// statement" on an external source, or as another user or role, opens one,
// which carries none of the marks of the attachment it came from.
bool runsOnAnotherAttachment(const QString &source)
{
    static const QStringList executeStatement{QStringLiteral("execute"), QStringLiteral("statement")};
    static const QList<QStringList> otherAttachment{{QStringLiteral("on"), QStringLiteral("external")},
                                                    {QStringLiteral("as"), QStringLiteral("user")},
                                                    {QStringLiteral("password")},
                                                    {QStringLiteral("role")}};
    const QStringList words = codeWords(source);
    return holdsPhrase(words, executeStatement)
           && std::any_of(otherAttachment.cbegin(), otherAttachment.cend(),
                          [&](const QStringList &phrase) { return holdsPhrase(words, phrase); });
}

// A routine whose code sets a context of an unread name, runs a statement
// built at run time or runs one on another attachment may set any.
bool setsAnyContextItself(const QString &source)
{
    QStringList executed;
    return setsContextOfUnreadName(source) || !plainExecutedStatements(source, executed)
           || runsOnAnotherAttachment(source);
}

// The names of code, in order, as the engine sees them.
QStringList codeNames(const QString &statement)
{
    QStringList names;
    forEachCodeWord(
        statement, [&](const QString &word, qsizetype) { names.append(word.toUpper()); },
        [&](const QString &quoted) { names.append(quoted); });
    return names;
}

QSet<QString> namesOf(const QString &source)
{
    const QStringList names = codeNames(source);
    return QSet<QString>(names.begin(), names.end());
}

// The routines of `routines` that do something themselves, and those that
// name one that does, however indirectly.
QSet<QString> routinesThat(const QList<RoutineSource> &routines, const std::function<bool(const QString &)> &does)
{
    QSet<QString> doers;
    QList<std::pair<QString, QSet<QString>>> undecided;
    for (const RoutineSource &routine : routines) {
        if (does(routine.source))
            doers.insert(routine.name);
        else
            undecided.append({routine.name, namesOf(routine.source)});
    }
    // Each pass marks the routines that call one marked before; none marked ends it.
    for (qsizetype before = -1; before != doers.size();) {
        before = doers.size();
        for (const auto &[name, called] : std::as_const(undecided)) {
            if (called.intersects(doers))
                doers.insert(name);
        }
    }
    return doers;
}

enum class CodeVerb { Make, Drop };
enum class CodeKind { Routine, Trigger };

struct ChangedCode
{
    CodeVerb verb;
    CodeKind kind;
    QString name;
};

// The routine, package or trigger that the statement makes, changes or drops.
std::optional<ChangedCode> changedCode(const QString &statement)
{
    struct Start
    {
        QStringList words;
        CodeVerb verb;
        CodeKind kind;
    };
    static const QList<Start> starts = [] {
        QList<Start> list;
        const QList<std::pair<QStringList, CodeVerb>> verbs{
            {{"CREATE"}, CodeVerb::Make}, {{"CREATE", "OR", "ALTER"}, CodeVerb::Make},
            {{"RECREATE"}, CodeVerb::Make}, {{"ALTER"}, CodeVerb::Make}, {{"DROP"}, CodeVerb::Drop}};
        // "package body" before "package", so that a body is not taken for a package named BODY
        const QList<std::pair<QStringList, CodeKind>> kinds{
            {{"PROCEDURE"}, CodeKind::Routine}, {{"FUNCTION"}, CodeKind::Routine},
            {{"PACKAGE", "BODY"}, CodeKind::Routine}, {{"PACKAGE"}, CodeKind::Routine},
            {{"TRIGGER"}, CodeKind::Trigger}};
        for (const auto &[verb, verbKind] : verbs) {
            for (const auto &[kind, codeKind] : kinds)
                list.append({verb + kind, verbKind, codeKind});
        }
        return list;
    }();
    const QStringList names = codeNames(statement);
    for (const Start &start : starts) {
        if (names.size() > start.words.size() && names.mid(0, start.words.size()) == start.words)
            return ChangedCode{start.verb, start.kind, names.at(start.words.size())};
    }
    return std::nullopt;
}

} // namespace

QStringList consoleStatements(const QString &text)
{
    QStringList statements;
    QString terminator = DefaultTerminator;
    qsizetype start = 0;
    const auto endStatement = [&](qsizetype end) {
        const QString statement = text.mid(start, end - start).trimmed();
        if (const std::optional<QString> term = setTermOf(statement))
            terminator = *term;
        else if (hasCode(statement))
            statements.append(statement);
    };
    fb::forEachCodeChar(text, [&](qsizetype i) {
        if (!QStringView(text).mid(i).startsWith(terminator))
            return i + 1;
        endStatement(i);
        start = i + terminator.size();
        return start;
    });
    endStatement(text.size());
    return statements;
}

std::optional<QString> consoleQuery(const QString &text)
{
    const QStringList statements = consoleStatements(text);
    if (statements.size() != 1)
        return std::nullopt;
    QString query = statements.first();
    const QString word = firstWord(query);
    if (word != u"select" && word != u"with")
        return std::nullopt;
    if (query.endsWith(u'^') && isCodeAt(query, query.size() - 1))
        query.chop(1);
    return query.trimmed();
}

bool callsSequence(const QString &statement)
{
    return holdsSequenceCall(codeWords(statement));
}

QSet<QString> sequenceMovers(const QList<RoutineSource> &routines)
{
    return routinesThat(routines, movesSequenceItself);
}

QSet<QString> contextSetters(const QList<RoutineSource> &routines)
{
    return routinesThat(routines, setsAnyContextItself);
}

bool maySetAnyContext(const RoutineSource &routine, const QSet<QString> &setters)
{
    return setsAnyContextItself(routine.source) || namesOf(routine.source).intersects(setters);
}

std::optional<RoutineSource> routineDefinition(const QString &statement)
{
    const std::optional<ChangedCode> code = changedCode(statement);
    if (!code || code->verb == CodeVerb::Drop || code->kind == CodeKind::Trigger)
        return std::nullopt;
    return RoutineSource{code->name, statement};
}

QString codeChangedBy(const QString &statement)
{
    const std::optional<ChangedCode> code = changedCode(statement);
    return code ? code->name : QString();
}

QSet<QString> guardedCode(const QList<RoutineSource> &code, const QSet<QString> &trustedNames)
{
    QSet<QString> guarded;
    QSet<QString> called;
    const auto guard = [&](const RoutineSource &item) {
        guarded.insert(item.name);
        called.unite(namesOf(item.source));
    };
    for (const RoutineSource &item : code) {
        if (std::any_of(trustedNames.cbegin(), trustedNames.cend(),
                        [&](const QString &name) { return item.source.contains(name, Qt::CaseInsensitive); }))
            guard(item);
    }
    // Each pass takes in what the code guarded so far calls; nothing new ends it.
    for (qsizetype before = -1; before != guarded.size();) {
        before = guarded.size();
        for (const RoutineSource &item : code) {
            if (!guarded.contains(item.name) && called.contains(item.name))
                guard(item);
        }
    }
    return guarded;
}

QSet<QString> trustedContextNames(const QStringList &sources)
{
    static const QRegularExpression read(
        QStringLiteral("rdb\\$get_context\\s*\\(\\s*'(?:USER_SESSION|USER_TRANSACTION)'\\s*,\\s*'([^']+)'\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (const QString &source : sources) {
        for (const QRegularExpressionMatch &match : read.globalMatch(source))
            names.insert(match.captured(1));
    }
    return names;
}

bool mayOpenAGuard(const QString &statement, const QSet<QString> &trustedNames)
{
    const bool namesOne = std::any_of(trustedNames.cbegin(), trustedNames.cend(), [&](const QString &name) {
        return statement.contains(name, Qt::CaseInsensitive);
    });
    if (namesOne || setsContextOfUnreadName(statement) || runsOnAnotherAttachment(statement))
        return true;
    QStringList executed;
    if (!plainExecutedStatements(statement, executed) && !routineDefinition(statement))
        return true;
    return std::any_of(executed.cbegin(), executed.cend(),
                       [&](const QString &inner) { return mayOpenAGuard(inner, trustedNames); });
}

QString firstNameAmong(const QString &statement, const QSet<QString> &names)
{
    for (const QString &name : codeNames(statement)) {
        if (names.contains(name))
            return name;
    }
    return {};
}

bool isTriggerDefinition(const QString &statement)
{
    const std::optional<ChangedCode> code = changedCode(statement);
    return code && code->kind == CodeKind::Trigger;
}
