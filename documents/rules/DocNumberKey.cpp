/*
 * Strips the prefix, then the suffix from what is left, and reads the rest as an int; text beyond
 * the int range also gives 0.
 */
#include "documents/rules/DocNumberKey.h"

int DocNumberKey(const QString &num, const QString &prefix, const QString &suffix)
{
    QStringView digits(num);
    if (!prefix.isEmpty() && digits.startsWith(prefix))
        digits = digits.mid(prefix.size());
    if (!suffix.isEmpty() && digits.endsWith(suffix))
        digits.chop(suffix.size());
    bool isNumber = false;
    const int key = digits.trimmed().toInt(&isNumber);
    return isNumber ? key : 0;
}
