#pragma once

#include "platform/data/TDataSet.h"

// Keeps the current row and holds the bound controls' notices while it lives.
class KeptCursor
{
public:
    explicit KeptCursor(TDataSet &table) : m_table(table), m_bookmark(table.bookmark()) { m_table.disableControls(); }
    ~KeptCursor()
    {
        if (m_table.bookmarkValid(m_bookmark))
            m_table.gotoBookmark(m_bookmark);
        m_table.enableControls();
    }
    KeptCursor(const KeptCursor &) = delete;
    KeptCursor &operator=(const KeptCursor &) = delete;

private:
    TDataSet &m_table;
    const TBookmark m_bookmark;
};
