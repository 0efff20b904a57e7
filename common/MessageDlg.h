#pragma once

#include <QString>
#include <functional>

// The program-wide message box. The shell installs the dialog that shows it;
// until then the text goes to the trace log and the cautious answer is given.
enum MsgDlgKind { mdkError = 0, mdkWarning = 1, mdkConfirmation = 2, mdkInformation = 3 };
enum MsgDlgButton { mdbOk = 1, mdbCancel = 2, mdbYes = 4, mdbNo = 8, mdbYesToAll = 16, mdbSkip = 32 };
enum MsgDlgResult { mrOk = 1, mrCancel = 2, mrSkip = 5, mrYes = 6, mrNo = 7, mrYesToAll = 10 };

struct MessageDlgRequest
{
    QString text;
    MsgDlgKind kind = mdkError;
    int buttons = mdbOk;
    QString dontShowValue;
    bool showDontShow = false;
    bool showErrorTools = false;
};

// The answer nobody gave: OK for a plain message, otherwise cancel or no; never yes.
int CautiousAnswer(int buttons);

using MessageDlgHandler = std::function<int(const MessageDlgRequest &request)>;
void SetMessageDlgHandler(MessageDlgHandler handler);

int ShowMessageDlg(const QString &text, MsgDlgKind kind, int buttons, const QString &dontShowValue = QString(),
                   bool showDontShow = false, bool showErrorTools = false);
