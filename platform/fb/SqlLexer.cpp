#include "platform/fb/SqlLexer.h"

namespace fb {

namespace {

// Index just past the quoted run that starts at `i`; a doubled quote stays inside.
qsizetype quotedEnd(QStringView sql, qsizetype i)
{
    const QChar quote = sql[i];
    ++i;
    while (i < sql.size()) {
        if (sql[i] == quote) {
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

} // namespace

void forEachCodeChar(QStringView sql, const std::function<qsizetype(qsizetype)> &visit)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"')
            i = quotedEnd(sql, i);
        else if (c == u'-' && next == u'-')
            i = lineCommentEnd(sql, i);
        else if (c == u'/' && next == u'*')
            i = blockCommentEnd(sql, i);
        else
            i = std::max(visit(i), i + 1);
    }
}

} // namespace fb
