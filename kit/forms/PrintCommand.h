#pragma once

#include <QString>
#include <optional>

class QAction;

// Enables `action`, a command that prints a document of printed form
// `repKind` (TxRepKind; nothing: the row holds no document that prints),
// while `enabled` and when this build prints documents of that form; a
// command whose printer is not built stays off and says why in its tooltip,
// otherwise its tooltip is `toolTip`.
void EnablePrintCommand(QAction &action, bool enabled, std::optional<int> repKind, const QString &toolTip);
