/*
 * Keeps the program's folders and a description of the computer in one object for the whole
 * process. The getters return references into it, which are empty until SetProgramPaths or
 * CollectClientSysInfo has run, so the program start must call these before other code reads the
 * values.
 */
#include "shell/ProgramValues.h"

#include "common/RegistryValues.h"

#include <QDir>
#include <QSysInfo>
#include <QThread>

namespace {

struct ProgramValues
{
    QString clientPath;
    QString serverPath;
    QStringList sysInfo;
};

ProgramValues &values()
{
    static ProgramValues program;
    return program;
}

QString withSlash(const QString &folder)
{
    // Callers can append a file name directly; a path that ends with a slash, such as the root,
    // does not get a second one.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

const QString &ClientPath()
{
    return values().clientPath;
}

const QString &ServerPath()
{
    return values().serverPath;
}

void SetProgramPaths(const QString &programFolder)
{
    const QDir program(QDir::cleanPath(QDir(programFolder).absolutePath()));
    values().clientPath = withSlash(program.path());
    QDir parent = program;
    // From "/opt/dorna/client" the client path is "/opt/dorna/client/" and the server path
    // "/opt/dorna/server/". The server folder itself need not exist. If cdUp fails, the server
    // path is empty and is stored so.
    values().serverPath = parent.cdUp() ? withSlash(parent.filePath(QStringLiteral("server"))) : QString();
    WriteToRegStr(DornaKey, QStringLiteral("ClientPath"), values().clientPath, RegRoot::HKCU);
    WriteToRegStr(DornaKey, QStringLiteral("ServerPath"), values().serverPath, RegRoot::HKCU);
}

const QStringList &ClientSysInfo()
{
    return values().sysInfo;
}

void CollectClientSysInfo()
{
    // Replaces the whole list, so a second call adds no duplicates. qVersion tells the Qt library
    // loaded at run time, not the one compiled against.
    values().sysInfo = {
        QStringLiteral("ComputerName=") + QSysInfo::machineHostName(),
        QStringLiteral("OS=") + QSysInfo::prettyProductName(),
        QStringLiteral("Kernel=") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
        QStringLiteral("CPU=%1, %2 threads").arg(QSysInfo::currentCpuArchitecture()).arg(QThread::idealThreadCount()),
        QStringLiteral("Qt=") + QString::fromLatin1(qVersion()),
    };
}
