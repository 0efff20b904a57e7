#pragma once

#include <QtGlobal>
#include <mutex>
#include <optional>
#include <stdexcept>

// A call that its caller stopped: it did not go out, or the server answered
// it with the failure of its stop.
class CallCancelled : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the caller of a call wants it stopped, and the id of the request
// that carried the call: shared by the caller's thread, which asks for the
// stop while the call waits, and the link's, which sends the call.
class CallStop
{
public:
    // As the request goes out with `requestId`; false when the stop came
    // first and the call is not to go out.
    bool letsOut(quint64 requestId);
    // The call is to stop: the id of its request when it went out and this
    // is the first stop.
    std::optional<quint64> stop();
    bool isStopped() const;

private:
    mutable std::mutex m_mutex;
    std::optional<quint64> m_requestId;
    bool m_isStopped = false;
};
