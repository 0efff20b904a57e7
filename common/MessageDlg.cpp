#include "common/MessageDlg.h"

#include "common/Trace.h"

namespace {

MessageDlgHandler &handler()
{
    static MessageDlgHandler installed;
    return installed;
}

int defaultAnswer(int buttons)
{
    if (buttons & mdbOk)
        return mrOk;
    if (buttons & mdbYes)
        return mrYes;
    return mrCancel;
}

} // namespace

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
    return defaultAnswer(buttons);
}
