// The live sessions of the server-wide tables.

#include "SrvDBFixture.h"

namespace {

using Sessions = SrvDBFixture;

TEST_F(Sessions, TheExclusiveModeNeedsASingleClientAndOneHolder)
{
    registerClient(1);
    registerClient(2);
    SessionTable &sessions = m_srvDB->sessions();
    EXPECT_EQ(sessions.SetExclusiveSession(1, true), 2);
    // Client 2 leaves first, because the request that answered 2 with both registered must answer
    // 0 once client 1 is alone.
    EXPECT_EQ(m_srvDB->clients().DeleteClient(2), TableResult::Done);
    EXPECT_EQ(sessions.SetExclusiveSession(1, true), 0);
    // Client 2 holds nothing, so its release is refused and client 1 can still release.
    EXPECT_EQ(sessions.SetExclusiveSession(2, false), 1);
    EXPECT_EQ(sessions.SetExclusiveSession(1, false), 0);
    EXPECT_EQ(sessions.exclusiveSession(), 0);
}

} // namespace
