#pragma once

#include <QString>
#include <functional>

enum class SrvMessageKind { Error, Information };

// How a message reaches the person who runs the server: a message box while it
// runs with its window (installed by the window), else a line on stderr and in
// the server log.
using SrvMessageBox = std::function<void(const QString &text, const QString &caption, SrvMessageKind kind)>;
void SetSrvMessageBox(SrvMessageBox box);

void ShowSrvMessage(const QString &text, const QString &caption, SrvMessageKind kind);
