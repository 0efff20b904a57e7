/*
 * Names the application and wraps Qt's event delivery, so that a std::exception leaving a handler
 * goes to the data module, or just to the log while there is none.
 */
#include "shell/DornaApplication.h"

#include "common/Trace.h"
#include "core/session/ClientData.h"

DornaApplication::DornaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velto_Dorna"));
}

bool DornaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (TdmData *dataModule = dmData())
            dataModule->ApplicationEvents1Exception(receiver, error);
        else
            WriteToLog(QStringLiteral("! unhandled: ") + QString::fromUtf8(error.what()));
    }
    // Reached only after a caught exception.
    return false;
}
