// The program's message box: its buttons and their answers, its text, its
// error tools, and the answers it gives unseen once the user asked not to see
// a message again.

#include "common/RegistryValues.h"
#include "platform/settings/SettingsStore.h"
#include "common/Trace.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/DontShowStore.h"
#include "shell/MessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Tests the message box in two ways. A TfrmMessageDlg made directly is read for its layout, text
// and tools, while ExecMessageDlg() under a ModalAnswererScope gives the answer that a played
// click or key leads to. Both take their question from request(), which offers the "do not show"
// tick only when there is a name to store the answer under. The fixtures that touch settings point
// VT_USER_SETTINGS at a temporary file first, so stored answers last for one test.
MessageDlgRequest request(MsgDlgKind kind, int buttons, const QString &dontShowValue = QString())
{
    MessageDlgRequest request;
    request.text = QStringLiteral("Delete the record?");
    request.kind = kind;
    request.buttons = buttons;
    request.dontShowValue = dontShowValue;
    request.showDontShow = !dontShowValue.isEmpty();
    return request;
}

// The names of the shown buttons from the right edge to the left.
QStringList buttonsFromTheRight(TfrmMessageDlg &dialog)
{
    QList<QPushButton *> shown;
    for (QPushButton *button : dialog.panButtons->findChildren<QPushButton *>()) {
        // A button counts as visible only once its dialog is shown, so the caller has to call
        // show() first.
        if (button->isVisible())
            shown.append(button);
    }
    // The children come in no order of position, so they are sorted by x, the largest first.
    std::sort(shown.begin(), shown.end(), [](QPushButton *a, QPushButton *b) { return a->x() > b->x(); });
    QStringList names;
    for (QPushButton *button : shown)
        names.append(button->objectName());
    return names;
}

struct LayoutCase
{
    int buttons;
    QStringList fromTheRight;
};

class MessageButtons : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(MessageButtons, LieFromTheRightEdge)
{
    TfrmMessageDlg dialog(request(mdkConfirmation, GetParam().buttons));
    dialog.show();
    EXPECT_EQ(buttonsFromTheRight(dialog), GetParam().fromTheRight);
}

// 63 brings up all six buttons and so fixes the whole order. The smaller sets keep that order:
// Yes, No and Skip lie as No, Skip, Yes from the right.
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageButtons,
    ::testing::Values(LayoutCase{mdbOk, {"btnOK"}}, LayoutCase{mdbYes | mdbNo, {"btnNo", "btnYes"}},
                      LayoutCase{mdbYes | mdbCancel, {"btnCancel", "btnYes"}},
                      LayoutCase{mdbYes | mdbNo | mdbYesToAll, {"btnNo", "btnYesForAll", "btnYes"}},
                      LayoutCase{mdbYes | mdbNo | mdbSkip, {"btnNo", "btnSkip", "btnYes"}},
                      LayoutCase{63, {"btnCancel", "btnNo", "btnYesForAll", "btnSkip", "btnYes", "btnOK"}}));

struct AnswerCase
{
    const char *button;
    int answer;
};

class MessageAnswers : public ::testing::TestWithParam<AnswerCase>
{};

TEST_P(MessageAnswers, AreTheResultCodesOfTheButtons)
{
    // Has to be in place before ExecMessageDlg(), which does not return until the box is answered.
    const ModalAnswererScope user([](QDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromUtf8(GetParam().button)), Qt::LeftButton);
    });
    EXPECT_EQ(ExecMessageDlg(request(mdkConfirmation, 63)), GetParam().answer);
}

// The codes are written as plain numbers, so a changed constant shows up here. Stored answers use
// the same codes, so a change would also give old settings another meaning.
INSTANTIATE_TEST_SUITE_P(Buttons, MessageAnswers,
                         ::testing::Values(AnswerCase{"btnOK", 1}, AnswerCase{"btnCancel", 2}, AnswerCase{"btnYes", 6},
                                           AnswerCase{"btnNo", 7}, AnswerCase{"btnYesForAll", 10},
                                           AnswerCase{"btnSkip", 5}));

TEST(MessageKeys, EscDelAndClosingAnswerCancelAndEnterTheCautiousAnswer)
{
    // The box offers only Yes and No, and still these keys answer mrCancel, as closing it does.
    // Callers must be ready for a Cancel they did not offer.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Delete}) {
        const ModalAnswererScope user([key](QDialog &dialog) { QTest::keyClick(&dialog, key); });
        EXPECT_EQ(ExecMessageDlg(request(mdkConfirmation, mdbYes | mdbNo)), mrCancel);
    }
    const ModalAnswererScope closing([](QDialog &dialog) { dialog.close(); });
    EXPECT_EQ(ExecMessageDlg(request(mdkConfirmation, mdbYes | mdbNo)), mrCancel);
    TfrmMessageDlg question(request(mdkConfirmation, mdbYes | mdbNo));
    // A question starts on No, so pressing Enter without reading does not agree to anything.
    EXPECT_TRUE(question.btnNo->isDefault()) << "Enter answers No to a question";
    TfrmMessageDlg note(request(mdkInformation, mdbOk));
    EXPECT_TRUE(note.btnOK->isDefault());
}

struct PictureCase
{
    int kind;
    int picture;
};

class MessagePictures : public ::testing::TestWithParam<PictureCase>
{};

TEST_P(MessagePictures, FollowTheKind)
{
    EXPECT_EQ(MessagePictureIndex(GetParam().kind), GetParam().picture);
}

// 7 and -1 are none of the four kinds; they get picture 2, the one for information.
INSTANTIATE_TEST_SUITE_P(Kinds, MessagePictures,
                         ::testing::Values(PictureCase{mdkError, 1}, PictureCase{mdkWarning, 3},
                                           PictureCase{mdkConfirmation, 0}, PictureCase{mdkInformation, 2},
                                           PictureCase{7, 2}, PictureCase{-1, 2}));

TEST(MessageText, BreaksLinesAtBackslashNAndGrowsTheBoxOnlySoFar)
{
    MessageDlgRequest twoLines = request(mdkInformation, mdbOk);
    // The doubled backslash puts two characters in the text, a backslash and an n. The box turns
    // the pair into a real line break.
    twoLines.text = QStringLiteral("Line one\\nLine two");
    TfrmMessageDlg split(twoLines);
    EXPECT_EQ(split.bvlText->text(), u"Line one\nLine two");

    MessageDlgRequest wide = request(mdkInformation, mdbOk);
    // One word of 2000 letters has no space to break at, so it tries the limit on the width.
    wide.text = QString(2000, u'w');
    TfrmMessageDlg wideBox(wide);
    MessageDlgRequest tall = request(mdkInformation, mdbOk);
    // 200 lines joined by the backslash and n try the limit on the height.
    tall.text = QStringList(200, QStringLiteral("line")).join(QStringLiteral("\\n"));
    TfrmMessageDlg tallBox(tall);
    // The width of a scroll bar depends on the style in use, so it is asked for and added to the
    // limit of 400.
    const int scrollBar = tallBox.scrText->verticalScrollBar()->sizeHint().width();
    EXPECT_LE(wideBox.scrText->width(), 400 + scrollBar);
    EXPECT_EQ(tallBox.scrText->height(), 800) << "a longer text scrolls";
    EXPECT_LT(split.scrText->height(), 800);
}

TEST(MessageErrorTools, ShowTheTraceOnlyFromDebugLevelTen)
{
    // Written before the boxes are made, so that the trace already holds the line they have to
    // show.
    TraceMsg(QStringLiteral("the step before the error"));
    MessageDlgRequest error = request(mdkError, mdbOk);
    error.text = QStringLiteral("The document could not be saved.");
    error.showErrorTools = true;
    // The debug level is shared by the whole program, so it is kept here and put back below.
    const int level = TraceDebugLevel();
    // Below ten the log stays hidden in the box, but the copied text carries the trace all the
    // same.
    SetTraceDebugLevel(5);
    {
        TfrmMessageDlg dialog(error);
        dialog.show();
        EXPECT_TRUE(dialog.btnCopy->isVisible());
        EXPECT_FALSE(dialog.memoLog->isVisible());
        QTest::mouseClick(dialog.btnCopy, Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(u"<HTML><BODY>\r\nError Message: The document could not be saved.\r\n"));
        EXPECT_TRUE(copied.contains(u"the step before the error"));
    }
    // Set before the next box is made, which then shows the log.
    SetTraceDebugLevel(10);
    TfrmMessageDlg traced(error);
    traced.show();
    EXPECT_TRUE(traced.memoLog->isVisible());
    EXPECT_TRUE(traced.memoLog->toPlainText().contains(u"the step before the error"));
    SetTraceDebugLevel(level);
    TfrmMessageDlg plain(request(mdkError, mdbOk));
    plain.show();
    // An error without showErrorTools has no copy button, and without a name to store under there
    // is no tick either.
    EXPECT_FALSE(plain.btnCopy->isVisible());
    EXPECT_FALSE(plain.panCheck->isVisible());
}

// --- The send-report buttons ---

struct SendOfferCase
{
    const char *name;
    bool errorTools;
    // An empty host and one of blanks alone both count as not set.
    const char *webHost;
    bool offered;
};

class SendReportOffer : public ::testing::TestWithParam<SendOfferCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Has to come before any SettingsStore is made in the test, so that the host is written to
        // the temporary file and not to the user's settings.
        qputenv("VT_USER_SETTINGS", m_home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    }
    // Runs before the members are destroyed, so the variable is gone before the directory it
    // points into.
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

private:
    QTemporaryDir m_home;
};

TEST_P(SendReportOffer, OnlyWithTheErrorToolsAndTheMakersHostSet)
{
    const SendOfferCase &c = GetParam();
    SettingsStore settings(SettingsScope::User);
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("WebHost"),
                      QString::fromUtf8(c.webHost));
    // Writes the host out before the box is made, so that the box finds it in the settings.
    ASSERT_TRUE(settings.sync());
    MessageDlgRequest error = request(mdkError, mdbOk);
    error.showErrorTools = c.errorTools;
    TfrmMessageDlg dialog(error);
    dialog.show();
    EXPECT_EQ(dialog.btnSendErrMsg->isVisible(), c.offered);
    EXPECT_EQ(dialog.btnBigSend->isVisible(), c.offered);
    // The send buttons must not push the answers aside: OK is still the first from the right when
    // they are shown.
    EXPECT_EQ(buttonsFromTheRight(dialog).first(), QStringLiteral("btnOK")) << "the answers keep the right edge";
    // Return goes to the dialog and not to a button, so it shows which button is the default one.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(mrOk)) << "Enter answers, it sends nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SendReportOffer,
    ::testing::Values(SendOfferCase{"HostAndTools", true, "maker.example", true},
                      SendOfferCase{"NoHost", true, "", false},
                      SendOfferCase{"BlankHost", true, "   ", false},
                      SendOfferCase{"NoTools", false, "maker.example", false}),
    [](const ::testing::TestParamInfo<SendOfferCase> &info) { return std::string(info.param.name); });

// --- Messages the user asked not to see again ---

class DontShowAgain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", m_home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    // Shows the box as the user who ticks "do not show again" and presses
    // `button`; answers whether the box was shown at all, and the answer.
    std::pair<bool, int> ask(const MessageDlgRequest &question, const char *button)
    {
        // Stays false when a stored answer is given without opening the box.
        bool shown = false;
        const ModalAnswererScope user(
            [&](QDialog &dialog) {
                shown = true;
                auto &box = static_cast<TfrmMessageDlg &>(dialog);
                // The tick has to be set before the click, because the click closes the box and
                // the tick is then read.
                box.chbDontShow->setChecked(true);
                QTest::mouseClick(box.findChild<QPushButton *>(QString::fromUtf8(button)), Qt::LeftButton);
            },
            ModalAnswererScope::Expect::MaybeDialog);
        // Called on its own line before the pair is built, because the call is what sets shown.
        const int answer = ExecMessageDlg(question);
        return {shown, answer};
    }

private:
    QTemporaryDir m_home;
};

TEST_F(DontShowAgain, ADestructiveQuestionNeverAnswersYesByItself)
{
    for (const MsgDlgKind kind : {mdkError, mdkWarning, mdkConfirmation}) {
        // Each kind has its own name, so an answer stored in one round cannot decide the next.
        const MessageDlgRequest deleting = request(kind, mdbYes | mdbNo, QStringLiteral("DelQuestion%1").arg(kind));
        EXPECT_EQ(ask(deleting, "btnYes"), std::pair(true, int(mrYes)));
        // The first Yes was given with the tick set, and the box still comes again. A stored Yes
        // would otherwise delete without asking.
        EXPECT_EQ(ask(deleting, "btnYes"), std::pair(true, int(mrYes))) << "asked again, kind " << kind;
        const MessageDlgRequest all = request(kind, mdbYes | mdbNo | mdbYesToAll, QStringLiteral("All%1").arg(kind));
        EXPECT_EQ(ask(all, "btnYesForAll"), std::pair(true, int(mrYesToAll)));
        EXPECT_EQ(ask(all, "btnYesForAll").first, true);
    }
}

TEST_F(DontShowAgain, AnotherAnswerIsGivenUnseenAsTheUserGaveIt)
{
    const MessageDlgRequest question = request(mdkConfirmation, mdbYes | mdbNo, QStringLiteral("RecalcDoc"));
    EXPECT_EQ(ask(question, "btnNo"), std::pair(true, int(mrNo)));
    // This user would press Yes if the box came up, so a No can only be the stored one.
    EXPECT_EQ(ask(question, "btnYes"), std::pair(false, int(mrNo))) << "not shown: the No given before";

    const MessageDlgRequest note = request(mdkInformation, mdbOk, QStringLiteral("TmpOrderNote"));
    EXPECT_EQ(ask(note, "btnOK"), std::pair(true, int(mrOk)));
    EXPECT_EQ(ask(note, "btnOK"), std::pair(false, int(mrOk)));
    int stored = 0;
    ASSERT_TRUE(ReadFromRegInt(DontShowStore::Key, QStringLiteral("TmpOrderNote"), stored, RegRoot::HKCU));
    // The stored number is the answer code itself: OK is 1, and a note has no other answer.
    EXPECT_EQ(stored, 1) << "1 stands for a message not to show again";
}

TEST_F(DontShowAgain, AStoredAnswerTheBoxDoesNotOfferShowsItAgain)
{
    // 1 was also written for questions whatever their answer.
    ASSERT_TRUE(WriteToRegInt(DontShowStore::Key, QStringLiteral("CheckMoneyMode"), 1, RegRoot::HKCU));
    const MessageDlgRequest question = request(mdkConfirmation, mdbYes | mdbNo, QStringLiteral("CheckMoneyMode"));
    // The stored 1 is the code of OK. A box with Yes and No does not offer OK, so the value counts
    // as no answer and the user is asked.
    EXPECT_FALSE(DontShowStore::rememberedAnswer(question));
    EXPECT_EQ(ask(question, "btnNo"), std::pair(true, int(mrNo)));
    // The No given just now has replaced the 1.
    EXPECT_EQ(DontShowStore::rememberedAnswer(question), mrNo);
    // The same name with other buttons: No is not among Yes and Cancel, so the stored answer does
    // not apply.
    EXPECT_FALSE(DontShowStore::rememberedAnswer(request(mdkConfirmation, mdbYes | mdbCancel,
                                                         QStringLiteral("CheckMoneyMode"))));
}

TEST_F(DontShowAgain, NothingIsRememberedWithoutTheTickOrAName)
{
    const MessageDlgRequest question = request(mdkConfirmation, mdbYes | mdbNo, QStringLiteral("Unticked"));
    // Presses No without setting the tick, unlike ask(), which always sets it.
    const ModalAnswererScope user([](QDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnNo")), Qt::LeftButton);
    });
    EXPECT_EQ(ExecMessageDlg(question), mrNo);
    EXPECT_FALSE(DontShowStore::rememberedAnswer(question));
    // ask() sets the tick here too, but without a name there is nowhere to store the answer, so
    // the box comes up both times.
    EXPECT_EQ(ask(request(mdkConfirmation, mdbYes | mdbNo), "btnNo"), std::pair(true, int(mrNo)));
    EXPECT_EQ(ask(request(mdkConfirmation, mdbYes | mdbNo), "btnNo").first, true);
}

} // namespace
