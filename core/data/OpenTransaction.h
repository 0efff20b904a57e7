#pragma once

// A client transaction of a connection, open for the life of this object,
// from the depth of call waits (CallWaitDepth) it was opened at. The calls of
// the transaction are made at that depth; whatever runs in the waits of those
// calls runs deeper, nested in them, and must not reach the server inside the
// transaction: its failure would fail the transaction, and its changes would
// be committed or rolled back with it. The waits nested deeper hold back the
// program's timers until the transaction ends (WaitHold).
class OpenTransaction
{
public:
    OpenTransaction();
    ~OpenTransaction();
    OpenTransaction(const OpenTransaction &) = delete;
    OpenTransaction &operator=(const OpenTransaction &) = delete;

    // Whether a call made now comes from a wait nested in the transaction's calls.
    bool isNestedNow() const;
    // Whether a transaction opened below the wait depth `depth` is open.
    static bool isOpenBelow(int depth);

private:
    const int m_depth;
};
