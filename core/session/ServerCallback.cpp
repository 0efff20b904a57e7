/*
 * Passes a notification on to the data module's queue; without a data module it is dropped, and a
 * std::exception ends in the log.
 */
#include "core/session/ServerCallback.h"

#include "common/Trace.h"
#include "core/session/ClientData.h"

int TIdnClntCallback::ExecCommand(int cType, int cParam, int sourceAddr)
{
    try {
        if (TdmData *dataModule = dmData())
            dataModule->q_Add(cType, cParam, sourceAddr);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TIdnClntCallback.ExecCommand: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
