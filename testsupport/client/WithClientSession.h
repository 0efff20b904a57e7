#pragma once

#include "core/session/ClientSession.h"

#include <gtest/gtest.h>

// A test with a client session of its own: the values of a program just
// started (profile, rights, languages, display formats), no server.
template<typename Base = ::testing::Test>
class WithClientSession : public Base
{
protected:
    ClientSession session;
};
