/*
 * Runs `work` at once within a try block and reports exceptions derived from std::exception, whose
 * what() is read as UTF-8 for the message box.
 */
#include "kit/search/SlotErrors.h"

#include "common/MessageDlg.h"
#include "core/session/ClientData.h"

#include <exception>

void runReporting(const QObject *sender, const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &error) {
        if (TdmData *dataModule = dmData())
            dataModule->ApplicationEvents1Exception(sender, error);
        else
            ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
    }
}
