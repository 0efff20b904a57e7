#pragma once

#include "platform/fb/FbError.h"

#include <firebird/Interface.h>

namespace fb {

// The status passed to every Firebird call: a failed call throws fb::Error.
class Status : public Firebird::BaseStatusWrapper<Status>
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Called by the interfaces after each call.
    static void checkException(Status *wrapper);
    static Error errorOf(Firebird::IStatus *status);
};

} // namespace fb
