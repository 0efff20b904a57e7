/*
 * Settles under one mutex which came first, the sending of a call or its stop, so that the later
 * side learns of the earlier.
 */
#include "core/data/CallStop.h"

#include <utility>

bool CallStop::letsOut(quint64 requestId)
{
    const std::lock_guard lock(m_mutex);
    if (!m_isStopped)
        m_requestId = requestId;
    return !m_isStopped;
}

std::optional<quint64> CallStop::stop()
{
    const std::lock_guard lock(m_mutex);
    // Only the first stop gets past here; its answer is still empty when no request went out.
    if (std::exchange(m_isStopped, true))
        return std::nullopt;
    return m_requestId;
}

bool CallStop::isStopped() const
{
    const std::lock_guard lock(m_mutex);
    return m_isStopped;
}
