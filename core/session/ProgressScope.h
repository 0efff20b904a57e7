#pragma once

#include <QString>
#include <functional>

class ClientShell;

// Whether a progress run offers the user a Cancel button.
enum class ProgressCancel { NotOffered, Offered };

// A run of the shell's progress window for a scope: begun with `caption` and
// its count of steps, stepped with the text of each step, ended when the scope
// ends, also when the work throws. A task whose steps cannot be counted, such
// as a long call of the server, runs Uncounted: the bar then follows the
// clock. A run begun inside another shows in the same window
// (ClientShell::beginProgress). Without the program's shell nothing shows.
class ProgressScope
{
public:
    // The count of a task whose steps cannot be counted.
    static constexpr int Uncounted = 0;

    ProgressScope(const QString &caption, int steps, ProgressCancel cancel = ProgressCancel::NotOffered);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // One more step; a non-empty `text` names what it works on.
    void step(const QString &text = QString());
    // Whether the user pressed the run's Cancel button.
    bool isCancelled() const;
    // What pressing it does at once, for work that waits for the server
    // meanwhile (ClientShell::setProgressCancelAction).
    void whenCancelled(std::function<void()> action);

private:
    // The shell the run began on ends it, should another be installed meanwhile.
    ClientShell &m_shell;
};
