/*
 * Stores the answers of message boxes in the registry and decides which of them may be given
 * without showing the box. Reading and writing pass the same test, mayAnswerUnseen, so a stored
 * value is checked again against the buttons and kind of the present request.
 */
#include "shell/DontShowStore.h"

#include "common/RegistryValues.h"

namespace {

int buttonOf(int answer)
{
    switch (answer) {
    case mrOk:
        return mdbOk;
    case mrCancel:
        return mdbCancel;
    case mrYes:
        return mdbYes;
    case mrNo:
        return mdbNo;
    case mrYesToAll:
        return mdbYesToAll;
    case mrSkip:
        return mdbSkip;
    default:
        // Zero stands for no button, so isOffered refuses an unknown number read from the
        // registry.
        return 0;
    }
}

bool isOffered(const MessageDlgRequest &request, int answer)
{
    const int button = buttonOf(answer);
    return button != 0 && (request.buttons & button) != 0;
}

bool mayAnswerUnseen(const MessageDlgRequest &request, int answer)
{
    const bool isYes = answer == mrYes || answer == mrYesToAll;
    return isOffered(request, answer) && !(isYes && request.kind != mdkInformation);
}

} // namespace

namespace DontShowStore {

std::optional<int> rememberedAnswer(const MessageDlgRequest &request)
{
    if (request.dontShowValue.isEmpty())
        return std::nullopt;
    int answer = 0;
    if (!ReadFromRegInt(Key, request.dontShowValue, answer, RegRoot::HKCU) || !mayAnswerUnseen(request, answer))
        return std::nullopt;
    return answer;
}

void remember(const MessageDlgRequest &request, int answer)
{
    if (request.dontShowValue.isEmpty())
        return;
    // A plain message closed in any way is acknowledged.
    const int remembered = request.buttons == mdbOk ? int(mrOk) : answer;
    // An OK-only box closed with mrCancel passes, because mrOk is tested and stored in its place.
    if (mayAnswerUnseen(request, remembered))
        WriteToRegInt(Key, request.dontShowValue, remembered, RegRoot::HKCU);
}

} // namespace DontShowStore
