/*
 * Keeps the opened lists in order with one current index. The moving methods go through SetIndex,
 * which holds the index in range, and then emit OnChange; Add sets the index itself and emits
 * nothing.
 */
#include "core/objects/vtFunctionBuffer.h"

#include <algorithm>

TvtFunctionBuffer::TvtFunctionBuffer(QObject *parent) : QObject(parent)
{
}

TvtFunctionBuffer::~TvtFunctionBuffer() = default;

TvtFunctionItem *TvtFunctionBuffer::Add(quint8 kind, int funId, const QString &caption, const QString &className,
                                        int param, int id, int posId)
{
    // An empty buffer counts as being at its last entry, so back() is not called on an empty
    // vector.
    if (!IsLast())
        std::swap(m_items[size_t(m_index)], m_items.back());
    m_items.push_back(std::make_unique<TvtFunctionItem>(this, kind, funId, caption, className, param, id, posId));
    m_index = GetCount() - 1;
    if (m_maxCount > 0 && GetCount() > m_maxCount) {
        m_items.erase(m_items.begin());
        --m_index;
    }
    return m_items.back().get();
}

TvtFunctionItem *TvtFunctionBuffer::GetCurrent() const
{
    return GetItem(m_index);
}

TvtFunctionItem *TvtFunctionBuffer::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].get() : nullptr;
}

void TvtFunctionBuffer::GoBack()
{
    SetIndex(m_index - 1);
    emit OnChange();
}

void TvtFunctionBuffer::GoForward()
{
    SetIndex(m_index + 1);
    emit OnChange();
}

void TvtFunctionBuffer::GoToItem(int index)
{
    SetIndex(index);
    emit OnChange();
}

void TvtFunctionBuffer::SetIndex(int index)
{
    // std::clamp needs a low bound no greater than the high one, and an empty buffer would give 0
    // and -1.
    m_index = m_items.empty() ? -1 : std::clamp(index, 0, GetCount() - 1);
}
