/*
 * Hands a message to the installed handler, or logs it and answers for the user when there is
 * none.
 */
#include "common/MessageDlg.h"

#include "common/Trace.h"

namespace {

MessageDlgHandler &handler()
{
    static MessageDlgHandler installed;
    return installed;
}

} // namespace

int CautiousAnswer(int buttons)
{
    // The order decides: Yes, No and Cancel together (14) give mrCancel, Yes and No (12) give
    // mrNo, and Yes alone falls through to mrCancel.
    if (buttons & mdbCancel)
        return mrCancel;
    if (buttons & mdbNo)
        return mrNo;
    if (buttons & mdbOk)
        return mrOk;
    return mrCancel;
}

void SetMessageDlgHandler(MessageDlgHandler newHandler)
{
    handler() = std::move(newHandler);
}

int ShowMessageDlg(const QString &text, MsgDlgKind kind, int buttons, const QString &dontShowValue, bool showDontShow,
                   bool showErrorTools)
{
    if (handler())
        return handler()({text, kind, buttons, dontShowValue, showDontShow, showErrorTools});
    WriteToLog(QStringLiteral("message: ") + text);
    return CautiousAnswer(buttons);
}
