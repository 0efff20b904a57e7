#pragma once

#include <QDateTime>
#include <QStringView>
#include <QVariant>
#include <functional>

class IPickCaller;
class QWidget;
class TdnSocketConnection;

// A document journal as its sections see it: the filter panel, the footer and
// the pages below the list. TfmBaseWBDoc implements it; a section never
// reaches the frame's list or another section.
class JournalHost
{
public:
    virtual ~JournalHost() = default;

    // The frame, which owns the sections' commands and menus: their keys work
    // while the focus is inside it.
    virtual QWidget &Frame() = 0;
    // The window that takes the answers of the pickers a section opens.
    virtual IPickCaller &PickCaller() = 0;
    virtual TdnSocketConnection &Connection() const = 0;
    // The frame's working date.
    virtual QDateTime WorkingDate() const = 0;

    // The value of `field` in the list's current document; null without one.
    virtual QVariant currentValue(QStringView field) const = 0;
    virtual bool HasCurrentDocument() const = 0;
    // Reads the current document's positions, which the positions page lists
    // and the information page sums up.
    virtual void LoadPositions() = 0;
    // The stock batch that the current position is, for finding it in stock.
    virtual int PositionBatch() const = 0;

    // Runs a section's work as a slot does: an error is shown, never thrown
    // into the event loop.
    virtual void RunReporting(const std::function<void()> &work) = 0;
    // The frame brings its commands up to date.
    virtual void UpdateActionList() = 0;

    // A command of a section: its work, then the frame's commands.
    void RunCommand(const std::function<void()> &work)
    {
        RunReporting(work);
        UpdateActionList();
    }
};
