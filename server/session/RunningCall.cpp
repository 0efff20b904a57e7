#include "server/session/RunningCall.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// How soon a stop that came between two requests of the engine tries again.
constexpr std::chrono::milliseconds StopRetry{10};

} // namespace

RunningCall::Armed::Armed(RunningCall &call, fb::Attachment &attachment) : m_call(call), m_attachment(attachment)
{
    m_call.add(m_attachment);
}

RunningCall::Armed::~Armed()
{
    m_call.remove(m_attachment);
}

void RunningCall::begin(quint64 requestId)
{
    const std::lock_guard lock(m_mutex);
    m_requestId = requestId;
    m_lastBegun = requestId;
    m_isStopped = requestId == m_stopAhead;
}

void RunningCall::end()
{
    const std::lock_guard lock(m_mutex);
    m_requestId = 0;
    m_isStopped = false;
}

void RunningCall::add(fb::Attachment &attachment)
{
    const std::lock_guard lock(m_mutex);
    if (m_isStopped)
        throw fb::Error(QStringLiteral("operation was cancelled"), {isc_cancelled});
    m_armed.push_back({&attachment, false});
}

// A stop that reached the engine as the statement ended would stop the
// attachment's next one, of another call.
void RunningCall::remove(fb::Attachment &attachment)
{
    bool wasCancelled = false;
    {
        const std::lock_guard lock(m_mutex);
        const auto target = std::find_if(m_armed.begin(), m_armed.end(),
                                         [&](const Target &armed) { return armed.attachment == &attachment; });
        wasCancelled = target->isCancelled;
        m_armed.erase(target);
    }
    if (!wasCancelled)
        return;
    try {
        attachment.forgetCancel();
    } catch (const fb::Error &) {
        // An attachment that fails here fails its next statement as well.
    }
}

bool RunningCall::stop(quint64 requestId)
{
    for (;;) {
        switch (tryStop(requestId)) {
        case StopOutcome::NotRunning:
            return false;
        case StopOutcome::Stopped:
            return true;
        case StopOutcome::TryAgain:
            std::this_thread::sleep_for(StopRetry);
        }
    }
}

// With nothing armed the call runs no long statement now: the next it arms fails.
RunningCall::StopOutcome RunningCall::tryStop(quint64 requestId)
{
    const std::lock_guard lock(m_mutex);
    if (requestId > m_lastBegun) {
        m_stopAhead = requestId;
        return StopOutcome::Stopped;
    }
    if (requestId == 0 || requestId != m_requestId)
        return StopOutcome::NotRunning;
    m_isStopped = true;
    if (m_armed.empty())
        return StopOutcome::Stopped;
    bool cancelled = false;
    for (Target &target : m_armed) {
        try {
            target.isCancelled = target.attachment->cancelRunning() || target.isCancelled;
        } catch (const fb::Error &) {
            // The attachment failed meanwhile: its statement ends by itself.
        }
        cancelled = cancelled || target.isCancelled;
    }
    return cancelled ? StopOutcome::Stopped : StopOutcome::TryAgain;
}
