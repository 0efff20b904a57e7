/*
 * Finds macro references in SQL text and replaces them with values. Both public functions give
 * fb::forEachCodeChar a callback that looks at one position and returns the position to go on
 * from, so a name is stepped over whole.
 */
#include "db/format/ProviderMacros.h"

#include "platform/fb/SqlLexer.h"

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

qsizetype nameEnd(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    return i;
}

const TParam *firstItemNamed(const TParams &macros, QStringView name)
{
    for (const TParam &item : macros) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

} // namespace

QStringList scanMacroNames(QStringView text, QChar macroChar)
{
    QStringList names;
    fb::forEachCodeChar(text, [&](qsizetype i) {
        if (text[i] != macroChar)
            return i + 1;
        const qsizetype end = nameEnd(text, i + 1);
        if (end > i + 1)
            names.append(text.mid(i + 1, end - i - 1).toString());
        return end;
    });
    return names;
}

QString substituteMacros(QStringView text, QChar macroChar, const TParams &macros)
{
    QString result;
    result.reserve(text.size());
    qsizetype copiedTo = 0;
    fb::forEachCodeChar(text, [&](qsizetype i) {
        if (text[i] != macroChar)
            return i + 1;
        const qsizetype end = nameEnd(text, i + 1);
        // A macro character with no name after it is ordinary text; copiedTo stays put, so the
        // character is copied with the next piece.
        if (end == i + 1)
            return end;
        result.append(text.mid(copiedTo, i - copiedTo));
        if (const TParam *item = firstItemNamed(macros, text.mid(i + 1, end - i - 1)))
            result.append(item->asString());
        copiedTo = end;
        return end;
    });
    // Copies what follows the last reference, or the whole text when there was none.
    result.append(text.mid(copiedTo));
    return result;
}
