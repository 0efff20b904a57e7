#pragma once

#include "core/objects/vtFunctionItem.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// The back and forward history of the lists the main window opened.
class TvtFunctionBuffer : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultMaxCount = 10;

    explicit TvtFunctionBuffer(QObject *parent = nullptr);
    ~TvtFunctionBuffer() override;

    // Appends an entry and makes it current. An entry that was current before
    // the end first changes places with the last one; beyond MaxCount the oldest
    // entry goes.
    TvtFunctionItem *Add(quint8 kind, int funId, const QString &caption, const QString &className, int param, int id,
                         int posId);

    // nullptr when the buffer is empty.
    TvtFunctionItem *GetCurrent() const;
    // nullptr for an index out of range.
    TvtFunctionItem *GetItem(int index) const;
    int GetCount() const { return int(m_items.size()); }
    int Index() const { return m_index; }
    // 0 or less: no limit.
    int MaxCount() const { return m_maxCount; }
    void setMaxCount(int maxCount) { m_maxCount = maxCount; }

    // Nothing to go back to; nothing to go forward to.
    bool IsFirst() const { return m_index < 1; }
    bool IsLast() const { return m_index == -1 || m_index == GetCount() - 1; }

    // Move the current entry, then tell OnChange, also when it stayed.
    void GoBack();
    void GoForward();
    void GoToItem(int index);
    // Makes the nearest existing entry current; an empty buffer keeps none.
    void SetIndex(int index);

signals:
    void OnChange();

private:
    std::vector<std::unique_ptr<TvtFunctionItem>> m_items;
    int m_index = -1;
    int m_maxCount = DefaultMaxCount;
};
