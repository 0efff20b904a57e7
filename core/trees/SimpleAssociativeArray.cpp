/*
 * Keeps name and value pairs in a plain list searched from the front. GetValue answers 0 both for
 * a missing name and for a stored 0, and SetValue on a known name keeps its first spelling.
 */
#include "core/trees/SimpleAssociativeArray.h"

qint64 TSimpleAssociativeArray::GetValue(const QString &name) const
{
    const qsizetype index = indexOf(name);
    return index < 0 ? 0 : m_entries[index].value;
}

void TSimpleAssociativeArray::SetValue(const QString &name, qint64 value)
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        m_entries.append({name, value});
    else
        m_entries[index].value = value;
}

qsizetype TSimpleAssociativeArray::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
