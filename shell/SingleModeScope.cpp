/*
 * Holds the server's exclusive mode for the lifetime of an object. The constructor takes the mode
 * unless the profile says it is held, and the destructor returns only what this object took.
 * Profile().SingleMode is the shared record of the state, changed after the server has agreed.
 */
#include "shell/SingleModeScope.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ProfileValues.h"
#include "platform/rpc/RpcError.h"

namespace {

// The server's Command that takes (non-empty parameter) or gives up the mode.
constexpr int ExclusiveModeCommand = 1;
enum ExclusiveModeAnswer { emTaken = 0, emHeldByOther = 1, emOthersConnected = 2 };

void refuse(const char *key)
{
    ShowMessageDlg(GetLangText(QStringLiteral("Common"), QLatin1StringView(key)), mdkError, mdbOk);
}

} // namespace

SingleModeScope::SingleModeScope(TdnSocketConnection &connection) : m_connection(connection)
{
    // When the profile already has the mode, take() is not called and m_takenHere stays false, so
    // the destructor leaves the mode alone. Nested scopes work the same way.
    m_held = Profile().SingleMode || take();
}

SingleModeScope::~SingleModeScope()
{
    if (m_takenHere)
        giveBack();
}

bool SingleModeScope::take()
{
    int answer = emHeldByOther;
    try {
        answer = m_connection.callServer(ServerMethods::Command, {ExclusiveModeCommand, QStringLiteral("1")}).toInt();
    } catch (const rpc::RemoteError &e) {
        // Only a denied access counts as a refusal. Other errors leave the constructor, so the
        // command does not start.
        if (e.category() != rpc::ErrorCategory::AccessDenied)
            throw;
        refuse("SModeOnly");
        return false;
    }
    switch (answer) {
    case emTaken:
        m_takenHere = true;
        Profile().SingleMode = true;
        return true;
    case emOthersConnected:
        refuse("SModeNotAlone");
        return false;
    // emHeldByOther and any answer not known here are treated as a refusal.
    default:
        refuse("SModeNotOwner");
        return false;
    }
}

void SingleModeScope::giveBack()
{
    // This runs in the destructor, where an escaping exception would end the program, so a failure
    // is only logged. SingleMode then stays set.
    try {
        if (m_connection.callServer(ServerMethods::Command, {ExclusiveModeCommand, QString()}).toInt() == emTaken)
            Profile().SingleMode = false;
    } catch (const std::exception &e) {
        // The server gives the mode up by itself when the session ends.
        WriteToLog(QStringLiteral("! SingleModeScope: the exclusive mode was not given back: ")
                   + QString::fromUtf8(e.what()));
    }
}
