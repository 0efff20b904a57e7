/*
 * Reads "id,rate" pairs parted by semicolons, skipping unusable ones silently.
 */
#include "documents/rules/TaxEntries.h"

QList<TaxEntry> ParseTaxEntries(const QString &text)
{
    QList<TaxEntry> entries;
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u',');
        bool isId = false;
        const int taxid = parts.value(0).trimmed().toInt(&isId);
        const double rate = parts.value(1).trimmed().toDouble();
        // "3,20;x,5;4" yields only {3, 20}: x is no id, and a missing rate reads as 0.
        if (isId && rate > 0)
            entries.append({taxid, rate});
    }
    return entries;
}
