/*
 * Builds the message box from a request, runs it modally and turns the way it was closed into an
 * answer. ExecMessageDlg is the entry: it looks for a remembered answer and creates the dialog
 * only without one. The constructor makes all buttons and tools and hides those the request does
 * not ask for, so their pointers are valid in every case. The answer buttons end the box through
 * done, while Esc, Del and the window's close button arrive at reject. The request is copied into
 * m_request, because it is still read when the box is shown and when the error is copied.
 */
#include "shell/MessageDlg.h"

#include "common/LangText.h"
#include "common/Trace.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/diagnostics/WebRequests.h"
#include "core/session/ClientSession.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/DontShowStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int PictureSize = 32;
constexpr int DesignTextWidth = 300;
constexpr int DesignTextHeight = 40;
constexpr int MaxTextWidth = 400;
constexpr int MaxTextHeight = 800;
constexpr int TraceEntries = 1000;
// The trace shows from this debug level on.
constexpr int TraceDebugLevelShown = 10;

const QString CrLf = QStringLiteral("\r\n");

QIcon pictureOf(int index)
{
    // The order is tied to MessagePictureIndex, whose results 0 to 3 are positions in this table;
    // the two must change together.
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxCritical,
                                                      QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning};
    return QApplication::style()->standardIcon(pictures[index]);
}

// Measures the text as it would stand without word wrap, broken only at its own line breaks.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString connectionTechInfo()
{
    // A message can come up while there is no session; current() is asked only when one exists,
    // and the text is empty otherwise.
    return ClientSession::exists() ? GetTechInfo(ClientSession::current().connection()) : QString();
}

} // namespace

int MessagePictureIndex(int kind)
{
    switch (kind) {
    case mdkError:
        return 1;
    case mdkWarning:
        return 3;
    case mdkConfirmation:
        return 0;
    default:
        return 2;
    }
}

TfrmMessageDlg::TfrmMessageDlg(const MessageDlgRequest &request, QWidget *parent)
    : TfrmBaseSkin(parent),
      imgMain(new QLabel(this)),
      scrText(new QScrollArea(this)),
      bvlText(new QLabel),
      btnCopy(new QToolButton(this)),
      btnSendErrMsg(new QToolButton(this)),
      panCheck(new QFrame(this)),
      chbDontShow(new QCheckBox(panCheck)),
      memoLog(new QPlainTextEdit(this)),
      panButtons(new QFrame(this)),
      aClose(new QAction(this)),
      m_request(request)
{
    setObjectName(QStringLiteral("frmMessageDlg"));
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setPixmap(pictureOf(MessagePictureIndex(request.kind)).pixmap(PictureSize, PictureSize));
    imgMain->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgMain->setFixedWidth(PictureSize + 16);

    bvlText->setObjectName(QStringLiteral("bvlText"));
    // Plain text keeps Qt from reading a message that contains tags as rich text.
    bvlText->setTextFormat(Qt::PlainText);
    bvlText->setWordWrap(true);
    bvlText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bvlText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scrText->setObjectName(QStringLiteral("scrText"));
    scrText->setFrameShape(QFrame::NoFrame);
    scrText->setWidgetResizable(true);
    scrText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // bvlText has no parent until here; the scroll area takes ownership of it.
    scrText->setWidget(bvlText);

    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnCopy->setAutoRaise(true);
    btnCopy->setVisible(request.showErrorTools);
    connect(btnCopy, &QToolButton::clicked, this, &TfrmMessageDlg::copyErrorToClipboard);
    // A report goes only to the maker's host: without one there is nothing to offer.
    const bool reportCanGo = request.showErrorTools && !MakerWebHost().isEmpty();
    btnSendErrMsg->setObjectName(QStringLiteral("btnSendErrMsg"));
    btnSendErrMsg->setIcon(SendErrMessageGlyph());
    btnSendErrMsg->setAutoRaise(true);
    btnSendErrMsg->setVisible(reportCanGo);
    connect(btnSendErrMsg, &QToolButton::clicked, this, &TfrmMessageDlg::sendErrorReport);

    panCheck->setObjectName(QStringLiteral("panCheck"));
    chbDontShow->setObjectName(QStringLiteral("chbDontShow"));
    auto *checkLayout = new QHBoxLayout(panCheck);
    // The margin of 32 + 16 = 48 pixels equals the width of the picture column, so the check box
    // stands under the text and not under the picture.
    checkLayout->setContentsMargins(PictureSize + 16, 0, 8, 0);
    checkLayout->addWidget(chbDontShow);
    panCheck->setVisible(request.showDontShow);

    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLog->setMinimumHeight(200);
    // The trace is taken while the box is built, so the log does not show what is traced
    // afterwards.
    if (request.showErrorTools)
        memoLog->setPlainText(GetTraceDump(false, TraceEntries));
    memoLog->hide();

    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setFixedHeight(40);
    // addButton appends to this layout through panButtons, so it must exist before the first of
    // those calls.
    auto *buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(5, 6, 5, 6);
    buttons->setSpacing(4);
    btnBigSend = new QPushButton(panButtons);
    btnBigSend->setObjectName(QStringLiteral("btnBigSend"));
    btnBigSend->setIcon(SendErrMessageGlyph());
    btnBigSend->setMinimumSize(75, 25);
    // A push button in a dialog is auto-default and would take over Enter once focused; this one
    // leaves Enter to the answers.
    btnBigSend->setAutoDefault(false);
    btnBigSend->setVisible(reportCanGo);
    connect(btnBigSend, &QPushButton::clicked, this, &TfrmMessageDlg::sendErrorReport);
    buttons->addWidget(btnBigSend);
    // The stretch keeps the report button at the left and pushes the answers to the right edge;
    // the calls below set their order from left to right.
    buttons->addStretch();
    btnOK = addButton("btnOK", mdbOk, mrOk);
    btnYes = addButton("btnYes", mdbYes, mrYes);
    btnSkip = addButton("btnSkip", mdbSkip, mrSkip);
    btnYesForAll = addButton("btnYesForAll", mdbYesToAll, mrYesToAll);
    btnNo = addButton("btnNo", mdbNo, mrNo);
    btnCancel = addButton("btnCancel", mdbCancel, mrCancel);

    aClose->setObjectName(QStringLiteral("aClose"));
    // QDialog closes on Esc by itself but not on Del, which works only through this action.
    aClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Delete)});
    addAction(aClose);
    connect(aClose, &QAction::triggered, this, &TfrmMessageDlg::reject);

    auto *textRow = new QHBoxLayout;
    textRow->setContentsMargins(0, 12, 8, 8);
    textRow->addWidget(imgMain);
    textRow->addWidget(scrText);
    textRow->addStretch();
    textRow->addWidget(btnCopy, 0, Qt::AlignTop);
    textRow->addWidget(btnSendErrMsg, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(textRow, 1);
    layout->addWidget(panCheck);
    layout->addWidget(memoLog);
    layout->addWidget(panButtons);
    // The box keeps to the size its layout asks for: it follows the text area and grows when the
    // trace is shown, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setText(request.text);
    // Has to follow the addButton calls, since it picks one of the buttons they return.
    defaultButtonOf(CautiousAnswer(request.buttons))->setDefault(true);
}

// Enter gives the cautious answer: Cancel, No, or the acknowledgement.
QPushButton *TfrmMessageDlg::defaultButtonOf(int answer) const
{
    switch (answer) {
    case mrNo:
        return btnNo;
    case mrOk:
        return btnOK;
    default:
        return btnCancel;
    }
}

// Creates the button even when its bit is missing from the request and then hides it; a hidden
// widget takes no room in the layout. A click closes the box with `answer` as its result.
QPushButton *TfrmMessageDlg::addButton(const char *name, int button, int answer)
{
    auto *pushButton = new QPushButton(panButtons);
    pushButton->setObjectName(QLatin1StringView(name));
    pushButton->setMinimumSize(75, 25);
    pushButton->setVisible((m_request.buttons & button) != 0);
    connect(pushButton, &QPushButton::clicked, this, [this, answer] { done(answer); });
    static_cast<QHBoxLayout *>(panButtons->layout())->addWidget(pushButton);
    return pushButton;
}

void TfrmMessageDlg::setText(const QString &text)
{
    // A backslash followed by "n" arrives as two characters and has to become a real line break
    // before the text is measured, or the widest line would come out too long.
    const QString shown = QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    bvlText->setText(shown);
    // The widest line is held between 300 and 400 pixels: 250 gives 300, 350 stays 350, and 900
    // gives 400 and wraps.
    const int width = std::max(DesignTextWidth, std::min(widestLine(bvlText->fontMetrics(), shown), MaxTextWidth));
    // The height depends on the width just chosen and on the label already holding the text, so
    // the order of these steps matters.
    const int height = std::max(DesignTextHeight, bvlText->heightForWidth(width));
    const bool scrolls = height > MaxTextHeight;
    // The scroll bar takes its width out of the area, so that width is added; otherwise the text
    // would wrap more tightly than measured. A text 1200 pixels high gets an area of 800 with the
    // bar.
    const int scrollBar = scrolls ? scrText->verticalScrollBar()->sizeHint().width() : 0;
    scrText->setFixedSize(width + scrollBar, std::min(height, MaxTextHeight));
}

// Supplies the texts the constructor leaves blank. The message itself is not touched, as it comes
// from the request.
void TfrmMessageDlg::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    setWindowTitle(GetBrandTitle());
    const auto caption = [](QPushButton *button, const char *key) {
        button->setText(GetLangText(CommonTexts, QLatin1StringView(key)));
    };
    caption(btnOK, "OK");
    caption(btnYes, "Yes");
    caption(btnSkip, "Skip");
    caption(btnYesForAll, "YesForAll");
    caption(btnNo, "No");
    caption(btnCancel, "Cancel");
    btnCopy->setToolTip(GetLangText(CommonTexts, QStringLiteral("CopyErrToClipboard")));
    const QString sendHint = GetLangText(CommonTexts, QStringLiteral("SendErrMessage"));
    btnSendErrMsg->setToolTip(sendHint);
    btnBigSend->setToolTip(sendHint);
    btnBigSend->setText(GetLangText(CommonTexts, QStringLiteral("SendErrMsgShort")));
    chbDontShow->setText(GetLangText(CommonTexts, QStringLiteral("DontShowInFuture")));
}

void TfrmMessageDlg::reject()
{
    // QDialog's own reject would end with 0; this gives the same result as the Cancel button.
    done(mrCancel);
}

void TfrmMessageDlg::showEvent(QShowEvent *event)
{
    // Decided when the box is shown, with the debug level of that moment; a trace of nothing but
    // blanks keeps the log hidden.
    memoLog->setVisible(m_request.showErrorTools && TraceDebugLevel() >= TraceDebugLevelShown
                        && !memoLog->toPlainText().trimmed().isEmpty());
    TfrmBaseSkin::showEvent(event);
}

void TfrmMessageDlg::copyErrorToClipboard()
{
    // Takes the request's text as it came, with backslash and "n" not converted, and a new trace
    // dump made at the click, which can differ from the one in memoLog.
    QApplication::clipboard()->setText(QStringLiteral("<HTML><BODY>") + CrLf + QStringLiteral("Error Message: ")
                                       + m_request.text + CrLf + QStringLiteral("<P>") + CrLf + connectionTechInfo()
                                       + CrLf + QStringLiteral("<P>Debug Dump:<P>") + CrLf
                                       + GetTraceDump(false, TraceEntries) + CrLf + QStringLiteral("</HTML></BODY>"));
}

// The report dialog takes the text as the box shows it, lines broken.
void TfrmMessageDlg::sendErrorReport()
{
    ShowSendMsg(bvlText->text());
}

int ExecMessageDlg(const MessageDlgRequest &request)
{
    if (const std::optional<int> answer = DontShowStore::rememberedAnswer(request))
        return *answer;
    TfrmMessageDlg dialog(request);
    const int result = RunModal(dialog);
    // A modal run that ends with 0 came from none of the answer buttons and counts as Cancel.
    const int answer = result == 0 ? int(mrCancel) : result;
    // The dialog is a local object, so its check box can still be read after the box has closed.
    // Where the request does not offer the check box, it stays unticked and nothing is remembered.
    if (dialog.chbDontShow->isChecked())
        DontShowStore::remember(request, answer);
    return answer;
}
