#include "server/ExceptionHandler.h"

#include "common/RegistryValues.h"
#include "server/SrvLog.h"

#include <QMutex>

namespace {

const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");
constexpr int TraceDumpEntries = 1000;

void countException()
{
    static QMutex counting;
    const QMutexLocker lock(&counting);
    int count = 0;
    if (!ReadFromRegInt(ServerKey, QStringLiteral("Exceptions"), count, RegRoot::HKCU))
        count = 0;
    WriteToRegInt(ServerKey, QStringLiteral("Exceptions"), count + 1, RegRoot::HKCU);
}

QString withFaultingRoutine(const QString &message)
{
    if (!message.contains(QStringLiteral("Access violation")))
        return message;
    const QString routine = LookupFaultAddress(QStringLiteral("borlfl32.dat"), message);
    return message + QStringLiteral(" (apparently in \"%1\")").arg(routine);
}

} // namespace

void ApplicationEvents1Exception(const QString &senderClass, const QString &message)
{
    MarkError();
    countException();
    // The message may quote what a client sent: escaped as every log line is.
    const QString line = QStringLiteral("! Exception in ") + senderClass + QStringLiteral(": ")
                         + EscapedForLog(withFaultingRoutine(message));
    // The ring keeps the line without its dump, so that later dumps do not hold earlier ones.
    TraceMsg(line);
    WriteToLog(line + u'\n' + GetTraceDump(false, TraceDumpEntries), false);
}
