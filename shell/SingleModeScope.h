#pragma once

class TdnSocketConnection;

// The exclusive (single-user) mode that a database command works in. When
// this client holds it already (its user logged in to work alone) it stays as
// it is. Otherwise the scope takes it from the server for the command and
// gives it back when the command ends, so that the other users are kept out
// no longer than the command takes. The server decides: only the
// administrator may take it, and only while no other client is connected;
// a refusal is told to the user and the command does not run.
class SingleModeScope
{
public:
    explicit SingleModeScope(TdnSocketConnection &connection);
    ~SingleModeScope();
    SingleModeScope(const SingleModeScope &) = delete;
    SingleModeScope &operator=(const SingleModeScope &) = delete;

    // Whether the command may run.
    bool isHeld() const { return m_held; }

private:
    bool take();
    void giveBack();

    TdnSocketConnection &m_connection;
    bool m_held = false;
    bool m_takenHere = false;
};
