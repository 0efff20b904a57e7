/*
 * Without a form kind the action is off but keeps `toolTip`; a kind that lacks a printer changes
 * the tooltip.
 */
#include "kit/forms/PrintCommand.h"

#include "core/session/DocumentPrint.h"

#include <QAction>

void EnablePrintCommand(QAction &action, bool enabled, std::optional<int> repKind, const QString &toolTip)
{
    const bool printable = !repKind || HasKindPrinter(*repKind);
    action.setEnabled(enabled && repKind && printable);
    action.setToolTip(printable ? toolTip : DocumentPrinterMissingText());
}
