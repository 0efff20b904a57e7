/*
 * Rewrites parameters such as :id into the ? marks the engine takes. Their names are kept in order
 * of appearance, repeats included, so that name i belongs to input column i.
 */
#include "platform/fb/FbStatement.h"

#include "platform/fb/SqlLexer.h"

namespace fb {

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

NamedSql parseNamedParameters(const QString &text)
{
    const QStringView view(text);
    NamedSql result;
    result.sql.reserve(text.size());
    qsizetype copiedTo = 0;
    forEachCodeChar(view, [&](qsizetype i) {
        if (view[i] != u':' || i + 1 == view.size() || !startsName(view[i + 1]))
            return i + 1;
        // With ":p1" at index 4, end stops at 7 and the name is the two characters from 5.
        qsizetype end = i + 2;
        while (end < view.size() && continuesName(view[end]))
            ++end;
        result.sql.append(view.sliced(copiedTo, i - copiedTo)).append(u'?');
        result.positions.append(view.sliced(i + 1, end - i - 1).toString());
        copiedTo = end;
        return end;
    });
    result.sql.append(view.sliced(copiedTo));
    return result;
}

} // namespace fb
