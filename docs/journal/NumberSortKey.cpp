/*
 * Cuts the affixes case-sensitively, trims spaces and parses an int; a number too large for int
 * gives 0, as unreadable text does.
 */
#include "docs/journal/NumberSortKey.h"

int NumberSortKey(const QString &number, const QString &prefix, const QString &suffix)
{
    QStringView digits(number);
    if (!prefix.isEmpty() && digits.startsWith(prefix))
        digits = digits.mid(prefix.size());
    if (!suffix.isEmpty() && digits.endsWith(suffix))
        digits.chop(suffix.size());
    bool readable = false;
    const int value = digits.trimmed().toInt(&readable);
    return readable ? value : 0;
}
