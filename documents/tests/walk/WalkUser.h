#pragma once

#include "documents/tests/walk/WalkStopped.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class WalkRecord;

// Plays the user on the program's windows: finds each control by its object
// name inside the window it belongs to, and types, clicks, ticks and chooses
// as a person does with the keyboard and the mouse. A control it cannot find
// or use stops the walk (WalkStopped, naming the step).
//
// A dialog the program runs modally is played inside that run (see
// WalkDialogs); what stops it there is held, and the next thing the user does
// after the run stops the walk with it.
class WalkUser
{
public:
    explicit WalkUser(WalkRecord &record) : m_record(record) {}

    // The control of `name` in `window` (not in a window it opened), a shown
    // one before a hidden one.
    template <class Control = QWidget>
    Control &find(QWidget &window, const QString &name) const
    {
        goOn();
        const QList<Control *> found = window.findChildren<Control *>(name);
        Control *hidden = nullptr;
        for (Control *control : found) {
            if (!belongsTo(*control, window))
                continue;
            if (control->isVisible())
                return *control;
            hidden = hidden ? hidden : control;
        }
        if (!hidden)
            stop(window, QStringLiteral("%1 has no control %2").arg(window.objectName(), name));
        return *hidden;
    }
    QAction &action(QWidget &window, const QString &name) const;

    // Clicks a button (a push, tool or speed button or a box), waiting until
    // it may be clicked.
    void click(QWidget &window, const QString &button) const;
    // Whether a button may be clicked now.
    bool isUsable(QWidget &window, const QString &button) const;
    // Waits until a button may be clicked, as the user waits for what its
    // window reads after the last input.
    void waitUntilUsable(QWidget &window, const QString &button) const;
    // Runs a command of the window as its menu item or shortcut does.
    void trigger(QWidget &window, const QString &action) const;
    // Types `text` over what the edit held.
    void type(QWidget &window, const QString &edit, const QString &text) const;
    // Types `text` into a search edit until it finds a record.
    void pick(QWidget &window, const QString &searchEdit, const QString &text) const;
    // Chooses the item that reads `item` in a drop-down list.
    void choose(QWidget &window, const QString &combo, const QString &item) const;
    // The same in the drop-down list of a search edit that shows its records
    // as a list (a warehouse edit).
    void chooseListed(QWidget &window, const QString &searchEdit, const QString &item) const;
    // Clicks the row of grid `grid` that shows `text` in one of its cells.
    void chooseRow(QWidget &window, const QString &grid, const QString &text) const;
    void tick(QWidget &window, const QString &box, bool ticked) const;
    // Sets a date or time edit as its calendar or arrows do.
    void setDate(QWidget &window, const QString &edit, const QDate &date) const;
    // Types `date` as the program shows dates into a date field that takes
    // it when the typing ends (Enter).
    void typeDate(QWidget &window, const QString &edit, const QDate &date) const;
    void setTime(QWidget &window, const QString &edit, const QTime &time) const;

    // Lets the program finish what the last input started: the answers of
    // the server, queued calls and the idle update of the commands.
    static void settle();

    // Keeps the first reason a dialog run stopped for.
    void hold(const WalkStopped &stopped);
    // Stops the walk with the reason held, if any.
    void goOn() const;
    [[noreturn]] void stop(const QString &reason) const;
    // The same, with a picture of `window` as it was left.
    [[noreturn]] void stop(QWidget &window, const QString &reason) const;

private:
    void chooseIn(QWidget &window, QComboBox &box, const QString &name, const QString &item) const;
    // Whether `control` lies in `window` and not in a window of its own
    // inside it (a dialog it owns); a section window in the main window's
    // work area is no window of its own.
    static bool belongsTo(const QWidget &control, const QWidget &window)
    {
        for (const QWidget *parent = control.parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent == &window)
                return true;
            if (parent->isWindow())
                return false;
        }
        return false;
    }
    void clickWidget(QWidget &window, QWidget &control, const QString &name) const;
    void waitUntilUsable(QWidget &window, QWidget &control, const QString &name) const;

    WalkRecord &m_record;
    std::optional<WalkStopped> m_held;
};
