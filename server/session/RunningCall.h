#pragma once

#include <QtGlobal>
#include <mutex>
#include <vector>

namespace fb {
class Attachment;
}

// The call a session runs, for its client to stop from another connection
// (CancelCall), since the session's own connection waits for the call. The
// statements a call may run long run on attachments armed for their scope;
// a stop cancels what runs on them, and refuses any armed later in the same
// call. Shared by the session's thread and the threads of other connections.
class RunningCall
{
public:
    // An attachment armed for the life of the scope; on the session's thread.
    class Armed
    {
    public:
        Armed(RunningCall &call, fb::Attachment &attachment);
        ~Armed();
        Armed(const Armed &) = delete;
        Armed &operator=(const Armed &) = delete;

    private:
        RunningCall &m_call;
        fb::Attachment &m_attachment;
    };

    // On the session's thread, around each of its calls.
    void begin(quint64 requestId);
    void end();
    // Throws the engine's "operation was cancelled" when the call was stopped already.
    [[nodiscard]] Armed arm(fb::Attachment &attachment) { return Armed(*this, attachment); }

    // From any thread: stops the call with `requestId` when it runs, or when
    // it begins, since a client's requests count up; false when it has ended.
    // A stop that comes between two requests of the engine waits for the next.
    bool stop(quint64 requestId);

private:
    struct Target
    {
        fb::Attachment *attachment = nullptr;
        bool isCancelled = false;
    };
    enum class StopOutcome { NotRunning, Stopped, TryAgain };

    StopOutcome tryStop(quint64 requestId);
    void add(fb::Attachment &attachment);
    void remove(fb::Attachment &attachment);

    std::mutex m_mutex;
    quint64 m_requestId = 0;  // of the call running; 0 between calls
    quint64 m_lastBegun = 0;
    quint64 m_stopAhead = 0;  // the request to stop as it begins
    bool m_isStopped = false;
    std::vector<Target> m_armed;
};
