#include "server/ConsoleStatements.h"

#include "platform/fb/SqlLexer.h"

#include <QRegularExpression>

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

// The words of code, lower-cased, in order: literals, quoted names and
// comments only part them.
QStringList codeWords(const QString &statement)
{
    QStringList words;
    fb::forEachCodeChar(statement, [&](qsizetype i) {
        if (!isWordChar(statement[i]))
            return i + 1;
        qsizetype end = i;
        while (end < statement.size() && isWordChar(statement[end]))
            ++end;
        words.append(statement.mid(i, end - i).toLower());
        return end;
    });
    return words;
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
    static const QStringList nextValueFor{QStringLiteral("next"), QStringLiteral("value"), QStringLiteral("for")};
    const QStringList words = codeWords(statement);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == u"gen_id" || words.mid(i, nextValueFor.size()) == nextValueFor)
            return true;
    }
    return false;
}
