/*
 * Appends lines to a log file and remembers the latest ones in memory. Add does its whole work
 * under one lock, and the remembered lines also tell it whether the run has begun and whether a
 * text is a repeat. The helpers lineOf and append read guarded fields without locking, because Add
 * calls them while it holds the mutex, which is not recursive.
 */
#include "common/TxLog.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <chrono>
#include <stdexcept>

namespace {

const QByteArray runMarker("\n\r\n");
const QString runHeader = QStringLiteral("Log Started -------------------------------");

// The locale's long time without its time zone, which would only repeat itself on every line.
QString longTimeFormat(const QLocale &locale)
{
    // "HH:mm:ss t" becomes "HH:mm:ss" and "h:mm:ss AP (tttt)" becomes "h:mm:ss AP".
    static const QRegularExpression zone(QStringLiteral("\\s*[(\\[]?\\bt+\\b[)\\]]?"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone);
}

QString timePrefix()
{
    const QLocale locale = QLocale::system();
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
           + locale.toString(now.time(), longTimeFormat(locale)) + QStringLiteral(":  ");
}

} // namespace

TxLog::TxLog(QObject *parent) : QObject(parent)
{
}

bool TxLog::BeginStrWithTime() const
{
    const std::lock_guard lock(m_mutex);
    return m_beginStrWithTime;
}

void TxLog::setBeginStrWithTime(bool withTime)
{
    const std::lock_guard lock(m_mutex);
    m_beginStrWithTime = withTime;
}

QString TxLog::FileName() const
{
    const std::lock_guard lock(m_mutex);
    return m_fileName;
}

void TxLog::setFileName(const QString &fileName)
{
    const std::lock_guard lock(m_mutex);
    m_fileName = fileName;
}

int TxLog::Add(const QString &text)
{
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(m_timeout.load())))
        return -1;
    if (m_fileName.isEmpty())
        return -1;
    // The text is compared without its time prefix, and just with the last line: A, A, B, A is
    // written as A, B, A.
    if (!m_recentLines.isEmpty() && m_recentLines.constLast() == text)
        return 0;
    QByteArray lines;
    if (m_recentLines.isEmpty())
        lines = runMarker + lineOf(runHeader);
    // append throws before the text is remembered, so a failed line is not taken for a repeat
    // later, and a failed first line gets its header again.
    append(lines + lineOf(text));
    if (m_recentLines.size() == RecentCapacity)
        m_recentLines.removeFirst();
    m_recentLines.append(text);
    return 0;
}

QStringList TxLog::RecentLines() const
{
    const std::lock_guard lock(m_mutex);
    return m_recentLines;
}

QByteArray TxLog::lineOf(const QString &text) const
{
    return ((m_beginStrWithTime ? timePrefix() : QString()) + text + u'\n').toUtf8();
}

void TxLog::append(const QByteArray &lines) const
{
    QFile file(m_fileName);
    // The flush brings out errors of buffered writing while they can still be reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(lines) != lines.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("Cannot write the log file %1: %2").arg(m_fileName, file.errorString()).toStdString());
}
