#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

// An append-only text log: one line per entry, after a time prefix (the
// locale's short date and long time, then ":  "). The first line of a run is
// preceded by a marker line and "Log Started" with dashes. A text equal to
// the line written just before it is not written again. Safe to use from
// several threads; a writer that cannot have the log within Timeout
// milliseconds drops its line.
class TxLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int RecentCapacity = 100;

    explicit TxLog(QObject *parent = nullptr);

    bool BeginStrWithTime() const;
    void setBeginStrWithTime(bool withTime);
    // An empty file name switches the log off.
    QString FileName() const;
    void setFileName(const QString &fileName);
    int Timeout() const { return m_timeout; }
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // 0 when the line was written or was a repeat, -1 when it was not written
    // (no file name, or the log was busy for longer than Timeout). Throws
    // std::runtime_error when the file cannot be written.
    int Add(const QString &text);
    // The last lines written in this run, oldest first, at most RecentCapacity.
    QStringList RecentLines() const;

private:
    QByteArray lineOf(const QString &text) const;
    void append(const QByteArray &lines) const;

    mutable std::timed_mutex m_mutex;
    std::atomic<int> m_timeout = 1000;
    bool m_beginStrWithTime = true;
    QString m_fileName;
    QStringList m_recentLines;
};
