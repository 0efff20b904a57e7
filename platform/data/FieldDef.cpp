/*
 * Looks a column up by a linear scan; the first match wins.
 */
#include "platform/data/FieldDef.h"

qsizetype indexOfField(const FieldDefs &fields, QStringView name)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (name.compare(fields[i].name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
