#include "server/SrvLog.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <atomic>

namespace {

QMutex logMutex;
QString logPath;
std::atomic<int> debugLevel{0};
std::atomic<bool> provExecLogging{false};

void appendLine(const QString &msg)
{
    if (logPath.isEmpty())
        return;
    QFile file(logPath);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    file.write((now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(": ") + msg + u'\n').toUtf8());
}

} // namespace

void SetSrvLogFile(const QString &path)
{
    QMutexLocker lock(&logMutex);
    logPath = path;
}

void SetSrvDebugLevel(int level) { debugLevel = level; }
int SrvDebugLevel() { return debugLevel; }

void WriteSrvLog(const QString &msg, int level)
{
    if (debugLevel < level)
        return;
    QMutexLocker lock(&logMutex);
    appendLine(msg.trimmed());
}

void WriteSrvError(const QString &msg)
{
    QMutexLocker lock(&logMutex);
    appendLine(QString());
    appendLine(QStringLiteral("! ERROR: ") + msg.trimmed());
    appendLine(QString());
}

void SetProvExecLogging(bool on) { provExecLogging = on; }
bool ProvExecLogging() { return provExecLogging; }
