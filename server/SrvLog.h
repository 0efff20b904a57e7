#pragma once

// The server log is written through the trace facility: its users reach
// MarkError, GetTraceDump and MSecsToStr through this header too.
#include "common/Trace.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <mutex>

// A ring of a fixed number of entries, each a value and a tag. A reader calls
// First, reads CurrentValue and CurrentTag and calls Next until Eof: it sees
// every stored entry once, oldest first.
class TLoopedList
{
public:
    explicit TLoopedList(int size);

    void Add(const QVariant &value, const QVariant &tag);
    void First();
    bool Eof() const;
    void Next();
    QVariant CurrentValue() const;
    QVariant CurrentTag() const;

private:
    int lastIndex() const { return int(m_values.size()) - 1; }

    QList<QVariant> m_values;
    QList<QVariant> m_tags;
    int m_newest = -1;
    int m_cursor = -1;
    bool m_wrapped = false;
    bool m_pastNewest = false;
};

// The server's log "vt-server.log": every line goes into a ring of the last
// 1000 lines, and into the file when the server's debug level is at least the
// line's level. The same line repeated within 10 ms is folded into one line
// that counts the repetitions. Control characters in a line (what clients
// send among them) are written as escapes, and a very long line is cut, so
// that no line can be forged or grow the log without bound. Safe to call from
// every session thread.
void SetSrvLogFile(const QString &path);
void SetSrvDebugLevel(int level);
int SrvDebugLevel();

void WriteSrvLog(const QString &msg, int level);
// The text with every control character (a line break among them) written as
// a visible escape ("\n", "\x{1b}"), so that it cannot forge a line of its own.
QString EscapedForLog(const QString &text);
// An error: an empty line, "! ERROR: " + msg at level 0, another empty line.
void WriteSrvError(const QString &msg);

// The ring's lines of at least `minLevel`, oldest first: as text, each line
// ended by CR LF; as HTML, the items of one list.
QString GetLogText(bool asHtml, int minLevel);

// Keeps the log file small: a file larger than `maxLogSize` × 1000 bytes
// becomes "<log>bak1", older backups move up to "<log>bak<maxLogBackups>", and
// a new empty log file follows. Done at start-up, and from then on whenever a
// line makes the file larger. The first form reads both limits from the system
// settings (MaxLogSize 100, MaxLogBackups 5 when not set).
void RotateServerLog();
void RotateServerLog(int maxLogSize, int maxLogBackups);

// Takes `flag` within `timeout` milliseconds (a value under 100 counts as
// seconds); the lock answered owns the flag when it was taken in time.
std::unique_lock<std::timed_mutex> WaitBusyFlag(std::timed_mutex &flag, int timeout);

// The routine that holds the address named in a fault message ("... at address
// 7F3A2B3C4D5E ..."), as "function+0xoffset (module)", or "module+0xoffset"
// where the module has no symbol for it; empty when the message names no
// address or no loaded module holds it. The name comes from the program's own
// symbol tables through backtrace_symbols (execinfo.h), so no map file is read:
// `mapFile` is kept for the callers' sake.
QString LookupFaultAddress(const QString &mapFile, const QString &message);

// Lines about every provider's start and end, switched from the server window.
void SetProvExecLogging(bool on);
bool ProvExecLogging();

// Milliseconds of a steady clock that time the repeat folding; tests put their
// own clock in place, nullptr restores the steady one.
using SrvLogClock = qint64 (*)();
void SetSrvLogClock(SrvLogClock clock);
