/*
 * Finds the number to sort by between prefix and suffix: with "A-" and "/24", "A-15/24" gives 15.
 */
#include "docs/rules/DocNumberKey.h"

int DocNumberKey(const QString &num, const QString &prefix, const QString &suffix)
{
    QString digits = num;
    if (!prefix.isEmpty() && num.startsWith(prefix))
        digits = num.mid(prefix.size(), num.size() - prefix.size() - suffix.size());
    bool isNumber = false;
    const int key = digits.trimmed().toInt(&isNumber);
    return isNumber ? key : 0;
}
