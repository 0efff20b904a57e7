/*
 * Estimates the room left for serial numbers in whole-number arithmetic.
 */
#include "documents/rules/SerialBudget.h"

#include <algorithm>

int FreeSlots(const QStringList &serials, int rowCount)
{
    qsizetype used = 0;
    qsizetype typed = 0;
    for (const QString &serial : serials) {
        const qsizetype length = serial.trimmed().size();
        if (length > 0) {
            used += length + 1;
            ++typed;
        }
    }
    if (used == 0)
        return rowCount;
    // Typed lengths 4 and 6 give used 12, average 6 and 243 / 6 = 40 more.
    return int(std::max<qsizetype>(0, (SerialTextLimit - used) / (used / typed)));
}
