#pragma once

#include "common/MessageDlg.h"
#include "kit/forms/frmBaseSkin.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

// The program's message box: a picture by the message kind, the text (a
// backslash and "n" in it start a new line), the buttons the request asks
// for laid out from the right (Cancel, No, Yes for all, Skip, Yes, OK), the
// "do not show again" check box, and the error tools: a button that copies
// the error with the technical information and the trace to the clipboard,
// and the trace itself when the program runs at debug level 10 or more; and,
// while the maker's web host is set, the two buttons that open the error
// report with the shown text (without a host nothing could be sent, so they
// are not offered).
//
// The text widens the box by at most 400 pixels of text and heightens it by at
// most 800; a longer text scrolls. Esc, Del and the window's close button
// answer Cancel; Enter the cautious answer (Cancel, No, or OK).
class TfrmMessageDlg : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TfrmMessageDlg(const MessageDlgRequest &request, QWidget *parent = nullptr);

    QLabel *imgMain;
    QScrollArea *scrText;
    QLabel *bvlText;
    QToolButton *btnCopy;
    QToolButton *btnSendErrMsg;
    QFrame *panCheck;
    QCheckBox *chbDontShow;
    QPlainTextEdit *memoLog;
    QFrame *panButtons;
    QPushButton *btnOK;
    QPushButton *btnYes;
    QPushButton *btnSkip;
    QPushButton *btnYesForAll;
    QPushButton *btnNo;
    QPushButton *btnCancel;
    QPushButton *btnBigSend;
    QAction *aClose;

    void SetCaptions() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(const char *name, int button, int answer);
    QPushButton *defaultButtonOf(int answer) const;
    void setText(const QString &text);
    void copyErrorToClipboard();
    void sendErrorReport();

    MessageDlgRequest m_request;
};

// The picture a message kind shows: 0 confirmation, 1 error, 2 information,
// 3 warning; a kind outside the four shows the information picture.
int MessagePictureIndex(int kind);

// Shows the message box modally, unless the user asked not to see it again
// (DontShowStore), and answers the button chosen (MsgDlgResult).
int ExecMessageDlg(const MessageDlgRequest &request);
