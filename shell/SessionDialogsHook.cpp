/*
 * Keeps one set of dialog callbacks for the process in a function-local static, created at first
 * use; installing replaces the whole set.
 */
#include "shell/SessionDialogsHook.h"

namespace {

SessionDialogs &installedDialogs()
{
    static SessionDialogs dialogs;
    return dialogs;
}

} // namespace

void SetSessionDialogs(SessionDialogs dialogs)
{
    installedDialogs() = std::move(dialogs);
}

const SessionDialogs &InstalledSessionDialogs()
{
    return installedDialogs();
}
