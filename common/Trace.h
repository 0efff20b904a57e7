#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The program's method trace: a registry of its own units, a ring of the last
// 1000 events, the stack of the methods running now, an optional profiler with
// its top lists, and the program's message log file. Everything is shared by
// all threads of the process behind one mutex; an operation that cannot get it
// within a second is skipped, so tracing never stops the traced code.

// Enters a unit in the unit table and switches its tracing on. Answers the
// unit's index for its scopes, -1 when the trace was busy.
int RegisterUnit(const QString &unitName, bool &traceSwitch, const QString &comment);

class Tprofiler;

// The trace scope of one running method, named "Class.Method": opened when it
// is created, closed when it is destroyed (also when an exception leaves the
// method). The call stack is one for the process, so scopes belong on the
// thread that traces (the client's main thread).
class Tdebug
{
public:
    // `level` is accepted for the callers' sake and has no effect.
    Tdebug(int level, const QString &methodName, int unitIndex);
    ~Tdebug();
    Tdebug(const Tdebug &) = delete;
    Tdebug &operator=(const Tdebug &) = delete;

    // A numbered note shown under the scope's item in the call-stack text.
    void CheckPoint(const QString &text);

private:
    quint32 m_serial = 0;  // 0: the scope could not be opened
    QString m_methodName;
    QString m_unitName;
    std::unique_ptr<Tprofiler> m_profiler;
};

// Opens a trace scope for the rest of the block when the unit's switch is on;
// `methodName` is a string literal.
#define TDEBUG_SCOPE(traceSwitch, unitIndex, methodName)                                                               \
    std::optional<Tdebug> tdebugScope;                                                                                 \
    if (traceSwitch)                                                                                                   \
    tdebugScope.emplace(10, QStringLiteral(methodName), unitIndex)

// Messages into the trace ring; a message equal to the newest one only counts up.
void TraceMsg(const QString &text);
void TraceMsgEx(const QString &text, const QString &extra1, const QString &extra2);
// An eye-catching mark followed by the current call stack.
void MarkError();

// Level 15 and above write a log line for every scope opened and closed.
void SetTraceDebugLevel(int level);
int TraceDebugLevel();
// With profiling on, scopes measure their time and feed the top lists.
void SetTraceProfiling(bool on);
bool TraceProfiling();

// How a bound log file starts: emptied by the first line written to it (the
// client's log holds one run), or kept and appended to (the server's log,
// which its own rotation keeps small).
enum class LogFileStart { EmptiedByFirstWrite, KeepsEarlierRuns };

// Binds the message log to a file, creating it when missing. Until a file is
// bound, the log is "messages.log" in the program folder.
void SetLogFile(const QString &fileName, LogFileStart start = LogFileStart::EmptiedByFirstWrite);
// Appends "<date> <time>: <msg>" to the log file (opened and closed for every
// line, file errors ignored); with alsoTrace the message also goes to the ring.
void WriteToLog(const QString &msg, bool alsoTrace = true);

// The last `count` ring entries (at most 1000), oldest first, with nesting and
// durations, after the call stack.
QString GetTraceDump(bool asHtml, int count);
QString GetCallStack(bool asHtml);

// The profiler's top lists, largest first.
QString GetTopByTime();
QString GetTopByCalls();

// A duration as text: "zero time", "2 hours", "1 minute", "5 seconds", or
// "[hh:]mm:ss" with ".mmm" when asked for.
QString MSecsToStr(qint64 msecs, bool withMSecs);

// One of the profiler's top lists: at most `capacity` method names with a
// value each. A new name, when the list is full, takes the place of the
// smallest value (the least recently updated among equals) unless its own
// value is smaller still.
class TprofTopList
{
public:
    struct Entry
    {
        QString name;
        qint64 value = 0;
    };

    static constexpr int DefaultCapacity = 100;

    explicit TprofTopList(int capacity = DefaultCapacity);

    void add(const QString &name, qint64 value);
    // Largest value first; equal values in the order they entered.
    QList<Entry> byValue() const;

private:
    struct Slot
    {
        Entry entry;
        quint64 updated = 0;  // order of the last update
    };

    qsizetype indexOf(const QString &name) const;
    qsizetype smallestSlot() const;

    int m_capacity;
    QList<Slot> m_entries;
    quint64 m_clock = 0;
};
