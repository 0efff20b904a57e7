/*
 * Walks SQL text and separates code from literals, quoted identifiers and comments.
 * forEachCodeChar is the centre: at each position it either jumps past a non-code run with one of
 * the end finders or hands the index to the visitor. The end finders return the index just past
 * their run, or the text's size when it is unclosed, so the walk always ends. The statement bounds
 * check uses this walk to count only parentheses that are code.
 */
#include "platform/fb/SqlLexer.h"

#include "platform/fb/FbError.h"

#include <algorithm>

namespace fb {

namespace {

// Index just past the quoted run that starts at `i`; a doubled quote stays inside.
qsizetype quotedEnd(QStringView sql, qsizetype i)
{
    const QChar quote = sql[i];
    ++i;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // In 'it''s' the two inner quotes are stepped over together, so the run ends only at
            // the last one.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// A literal written q'<open>...<close>', whose text may hold single quotes;
// the close of an opening bracket is its pair, of any other character itself.
bool isQuotedLiteralStart(QStringView sql, qsizetype i)
{
    // The q must begin a word: in freq'a' it is the end of a name, and an ordinary literal
    // follows.
    const bool startsWord = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'$');
    return startsWord && (sql[i] == u'q' || sql[i] == u'Q') && i + 2 < sql.size() && sql[i + 1] == u'\'';
}

qsizetype quotedLiteralEnd(QStringView sql, qsizetype i)
{
    // The two strings match by position, so the index of an opening bracket finds its pair.
    static const QString opening = QStringLiteral("([{<");
    static const QString closing = QStringLiteral(")]}>");
    const QChar open = sql[i + 2];
    const qsizetype pair = opening.indexOf(open);
    const QChar close = pair < 0 ? open : closing[pair];
    // Only the closing character directly followed by a quote ends the literal: in q'{it's}' the
    // quote after "it" is text.
    const qsizetype end = sql.indexOf(QString(close) + u'\'', i + 3);
    return end < 0 ? sql.size() : end + 2;
}

qsizetype lineCommentEnd(QStringView sql, qsizetype i)
{
    const qsizetype eol = sql.indexOf(u'\n', i);
    return eol < 0 ? sql.size() : eol + 1;
}

qsizetype blockCommentEnd(QStringView sql, qsizetype i)
{
    const qsizetype close = sql.indexOf(u"*/", i + 2);
    return close < 0 ? sql.size() : close + 2;
}

// Index just past the quoted identifier that starts at `i`, handing its name to
// `quotedName`; an unclosed one runs to the end of the text.
qsizetype quotedNameEnd(QStringView sql, qsizetype i, const std::function<void(const QString &)> &quotedName)
{
    const qsizetype end = quotedEnd(sql, i);
    if (quotedName) {
        // A lone quote at the end of the text is both first and last character, so at least two
        // are needed to count as closed.
        const bool closed = end - i >= 2 && sql[end - 1] == u'"';
        const QStringView name = sql.mid(i + 1, end - i - (closed ? 2 : 1));
        quotedName(name.toString().replace(QStringLiteral("\"\""), QStringLiteral("\"")));
    }
    return end;
}

} // namespace

void forEachCodeChar(QStringView sql, const std::function<qsizetype(qsizetype)> &visit,
                     const std::function<void(const QString &)> &quotedName)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        // Tested first, because the q would otherwise pass as code and its quote start an ordinary
        // literal.
        if (isQuotedLiteralStart(sql, i))
            i = quotedLiteralEnd(sql, i);
        else if (c == u'"')
            i = quotedNameEnd(sql, i, quotedName);
        else if (c == u'\'')
            i = quotedEnd(sql, i);
        else if (c == u'-' && next == u'-')
            i = lineCommentEnd(sql, i);
        else if (c == u'/' && next == u'*')
            i = blockCommentEnd(sql, i);
        else
            i = std::max(visit(i), i + 1);
    }
}

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString statementBoundsFault(QStringView sql)
{
    if (sql.size() > MaxStatementLength)
        return QStringLiteral("the statement is %1 characters long, at most %2 are taken")
            .arg(sql.size())
            .arg(MaxStatementLength);
    // The peak counts, not the total: "(a)(b)" is 1 deep, "((a))" is 2.
    int depth = 0;
    int deepest = 0;
    forEachCodeChar(sql, [&](qsizetype i) {
        if (sql[i] == u'(')
            deepest = std::max(deepest, ++depth);
        else if (sql[i] == u')')
            --depth;
        return i + 1;
    });
    if (deepest > MaxStatementNesting)
        return QStringLiteral("the statement nests parentheses %1 deep, at most %2 are taken")
            .arg(deepest)
            .arg(MaxStatementNesting);
    return {};
}

void checkStatementBounds(QStringView sql)
{
    if (const QString fault = statementBoundsFault(sql); !fault.isEmpty())
        throw Error(fault);
}

} // namespace fb
