#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/objects/vtFunctionBuffer.h"
#include "core/objects/vtFunctionItem.h"
#include "kit/forms/dnBaseFrame.h"

#include <optional>
#include <ostream>

// A shell with the main window's history of opened lists.
class HistoryShell : public ScriptedShell
{
public:
    TvtFunctionBuffer buffer;

    TvtFunctionBuffer *historyBuffer() override { return &buffer; }
};

// An entry of the history: the section it goes back to, the list and its record.
struct HistoryEntry
{
    int viewType = 0;
    QString className;
    int id = 0;
    bool operator==(const HistoryEntry &) const = default;
};

inline void PrintTo(const HistoryEntry &entry, std::ostream *os)
{
    *os << "section " << entry.viewType << ", " << entry.className.toStdString() << " on " << entry.id;
}

// The entry `frame` adds to the history when it tells that it changed, under
// a history shell; `shell` is installed again afterwards.
inline std::optional<HistoryEntry> HistoryEntryOf(TdnBaseFrame &frame, ClientShell &shell)
{
    HistoryShell history;
    SetClientShell(&history);
    frame.NotifyChanged();
    SetClientShell(&shell);
    const TvtFunctionItem *entry = history.buffer.GetCurrent();
    if (!entry)
        return std::nullopt;
    return HistoryEntry{entry->Kind(), entry->ClassName(), entry->ID()};
}
