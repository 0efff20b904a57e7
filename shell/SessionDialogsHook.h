#pragma once

#include <QString>
#include <functional>

class TfrmProgress;

// How the shell shows the lock screen, the first-run settings and the error
// report: the library that builds them installs them at start
// (SetSessionDialogs), and the shell's answers to the core (DornaShell) run
// them. Until then the core's cautious defaults stand.
struct SessionDialogs
{
    using Unlock = std::function<bool(const QString &password)>;

    // Modal until `unlock` accepts a password (true) or the user gives up.
    std::function<bool(const Unlock &unlock)> lock;
    // Modal until the user chose a country and the languages.
    std::function<void()> initialSettings;
    // The error report with `text` in its message field, modally; `progress`
    // is the program's progress window.
    std::function<void(const QString &text, TfrmProgress &progress)> sendMessage;
};

void SetSessionDialogs(SessionDialogs dialogs);
const SessionDialogs &InstalledSessionDialogs();
