/*
 * Appends lines to a trace file that is opened anew for each one. A single mutex guards both the
 * path and the writing, so lines from several threads do not mix.
 */
#include "core/UDebug.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

namespace {

QMutex logMutex;
QString logFile;

} // namespace

void SetLogFile(const QString &path)
{
    QMutexLocker lock(&logMutex);
    logFile = path;
}

void WriteToLog(const QString &text)
{
    QMutexLocker lock(&logMutex);
    if (logFile.isEmpty())
        return;
    QFile file(logFile);
    // When the file cannot be opened, the line is dropped without an error.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(": ")
                    + text + u'\n').toUtf8());
}
