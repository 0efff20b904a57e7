#pragma once

#include <QString>
#include <QVariantList>

// After a save, every open list of the changed kind is refreshed, whichever
// navigation window holds it. The main window does the refreshing (ClientShell).

// Refreshes, in every navigation window, the lists of class `className`
// ("WH": the warehouse trees); `id` is the saved object's.
void RefreshFun(const QString &className, int id);
// Refreshes the open operation-log lists.
void RefreshLog();
// Command 0 refreshes the navigation item whose id is params[0]; any other
// code throws std::invalid_argument "Unknown code for processCommand(): <code>",
// and command 0 without its id throws as well.
void processCommand(int code, const QVariantList &params);
