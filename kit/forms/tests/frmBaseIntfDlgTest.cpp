// The dialog base as a user meets it: its buttons and keys, the refusal to
// save for a user who does not own the record, the modal runner that plays
// the user in tests, and the throttled evaluation of the actions.

#include "ManualClock.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "kit/forms/FormColors.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/forms/frmBaseIntfDlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Drives a dialog derived from TfrmBaseIntfDlg with simulated clicks and keys, and checks the
// results, close queries, focus and texts that follow. KeyDialog gives the base three controls in
// a column to work on and records what the base calls back. Modal tests install a
// ModalAnswererScope first and then call RunModal, whose dialog is handed to the callback that
// plays the user; the others show the dialog without a modal run. The DialogBase fixture collects
// message texts, so that a message can be compared instead of waiting for a click.
class KeyDialog : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    KeyDialog()
    {
        setObjectName(QStringLiteral("frmKeys"));
        auto *body = new QWidget(this);
        auto *layout = new QVBoxLayout(body);
        edFirst = new QLineEdit(body);
        // The tests find the controls and report the focus by these object names, so they must
        // match the strings in the parameter tables.
        edFirst->setObjectName(QStringLiteral("edFirst"));
        cbKind = new QComboBox(body);
        cbKind->setObjectName(QStringLiteral("cbKind"));
        cbKind->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        edSecond = new QLineEdit(body);
        edSecond->setObjectName(QStringLiteral("edSecond"));
        layout->addWidget(edFirst);
        layout->addWidget(cbKind);
        layout->addWidget(edSecond);
        addBodyWidget(body, 1);
    }

    QLineEdit *edFirst;
    QComboBox *cbKind;
    QLineEdit *edSecond;
    // The results offered to the close query, in order of arrival; comparing the whole list shows
    // a query that is missing as well as one asked twice.
    QList<int> closeQueries;
    int updatesRun = 0;

    using TfrmBaseSkin::actionUpdates;
    using TfrmBaseIntfDlg::MissingField;
    using TfrmBaseIntfDlg::ShowOKBlock;

protected:
    // Always consents, so a dialog that stays open was stopped before the query and not by it.
    bool FormCloseQuery(int &modalResult) override
    {
        closeQueries.append(modalResult);
        return true;
    }
    void ActionListUpdate() override { ++updatesRun; }
};

// Replaces the message dialog for the length of a test. The handler captures this fixture, so the
// destructor has to take it out again before the messages it writes to are gone.
class DialogBase : public ::testing::Test
{
protected:
    DialogBase()
    {
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
    }
    ~DialogBase() override { SetMessageDlgHandler(nullptr); }

    // Shows the dialog as the modal runner would, focused on `control`.
    static void showFocused(QDialog &dialog, QWidget *control)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // A widget becomes the application's focus widget only in an active window, so activation
        // is awaited before the focus is set and keys are sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        control->setFocus();
    }

    ClientSession session;
    QStringList messages;
};

// Asked anew on every call, because a key may have moved the focus since; null when no widget of
// the application has it.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// One way to leave the dialog: what the user does while it runs, the result RunModal must return,
// and the exact close queries expected on the way.
struct Exit
{
    const char *name;
    std::function<void(KeyDialog &)> act;
    int result;
    QList<int> closeQueries;
};

void PrintTo(const Exit &exit, std::ostream *os)
{
    *os << exit.name;
}

// DialogBase is a plain fixture that the TEST_F cases use as it stands, so the parameter is mixed
// in here through WithParamInterface.
class DialogExits : public DialogBase, public ::testing::WithParamInterface<Exit>
{
};

TEST_P(DialogExits, CloseWithTheirResultThroughTheCloseQuery)
{
    KeyDialog dialog;
    // The cast holds because the only dialog run inside this scope is the KeyDialog above. The
    // scope has to exist before RunModal starts, as the callback plays its part during that call.
    const ModalAnswererScope answer([](QDialog &shown) { GetParam().act(static_cast<KeyDialog &>(shown)); });
    EXPECT_EQ(RunModal(dialog), GetParam().result);
    EXPECT_EQ(dialog.closeQueries, GetParam().closeQueries);
    EXPECT_FALSE(dialog.isVisible());
}

// Apply closes the dialog too, but with mrYes, which tells it from Confirm. In LeftOpen the
// callback does nothing, and the run must still end, as a cancel with one close query, instead of
// waiting for a user.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogExits,
    ::testing::Values(
        Exit{"Confirm", [](KeyDialog &d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }, mrOk, {mrOk}},
        Exit{"Apply", [](KeyDialog &d) { QTest::mouseClick(d.btnApply, Qt::LeftButton); }, mrYes, {mrYes}},
        Exit{"ApplyByCtrlS",
             [](KeyDialog &d) {
                 // Qt matches shortcuts only in an active window, so the key waits for activation;
                 // the mouse clicks in the other cases do not need it.
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                 QTest::keyClick(d.edFirst, Qt::Key_S, Qt::ControlModifier);
             },
             mrYes, {mrYes}},
        Exit{"Cancel", [](KeyDialog &d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }, mrCancel, {mrCancel}},
        Exit{"Escape", [](KeyDialog &d) { QTest::keyClick(d.edFirst, Qt::Key_Escape); }, mrCancel, {mrCancel}},
        Exit{"CloseButton", [](KeyDialog &d) { d.close(); }, mrCancel, {mrCancel}},
        Exit{"LeftOpen", [](KeyDialog &) {}, mrCancel, {mrCancel}}),
    [](const ::testing::TestParamInfo<Exit> &info) { return std::string(info.param.name); });

class NotOwnerRefuses : public DialogBase, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(NotOwnerRefuses, ConfirmAndApplyWithAMessageAndKeepsTheDialogOpen)
{
    KeyDialog dialog;
    dialog.NotOwner = true;
    // The callback first tries the refused button, checks that the dialog is still up with exactly
    // one message, and then cancels, so that the run ends with a known result. The button is
    // looked up by the object name given as parameter.
    const ModalAnswererScope answer([this](QDialog &shown) {
        QTest::mouseClick(shown.findChild<QPushButton *>(QLatin1StringView(GetParam())), Qt::LeftButton);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(messages, QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("notAdocOwner"))});
        QTest::mouseClick(shown.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    EXPECT_EQ(RunModal(dialog), mrCancel);
    EXPECT_EQ(dialog.closeQueries, QList<int>{mrCancel}) << "the refused button never reached the close query";
}

INSTANTIATE_TEST_SUITE_P(Buttons, NotOwnerRefuses, ::testing::Values("btnOK", "btnApply"));

TEST_F(DialogBase, WithNextCtrlOnEnterEnterMovesOnAndNeverCloses)
{
    Profile().NextCtrlOnEnter = true;
    KeyDialog dialog;
    showFocused(dialog, dialog.edFirst);
    // Return and the keypad's Enter are different key codes in Qt, so both are tried. The final
    // Return is sent from the last field, where there is no further field of the three to go to,
    // and must still not close the dialog.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), dialog.cbKind);
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), dialog.edSecond);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.closeQueries.isEmpty());
}

TEST_F(DialogBase, WithoutNextCtrlOnEnterEnterConfirms)
{
    Profile().NextCtrlOnEnter = false;
    KeyDialog dialog;
    // Being the default button is what lets Return in a line edit press Confirm; the run below
    // then proves it with a real key.
    EXPECT_TRUE(dialog.btnOK->isDefault());
    const ModalAnswererScope answer([](QDialog &shown) {
        auto &keys = static_cast<KeyDialog &>(shown);
        keys.edFirst->setFocus();
        QTest::keyClick(keys.edFirst, Qt::Key_Return);
    });
    EXPECT_EQ(RunModal(dialog), mrOk);
    EXPECT_EQ(dialog.closeQueries, QList<int>{mrOk});
}

// The step taken before the dialog is shown, and the object name of the control that must have the
// focus once it is open.
struct OpeningFocus
{
    const char *name;
    std::function<void(KeyDialog &)> prepare;
    const char *focused;
};

void PrintTo(const OpeningFocus &opening, std::ostream *os)
{
    *os << opening.name;
}

class OpeningFocusOf : public DialogBase, public ::testing::WithParamInterface<OpeningFocus>
{
};

// Confirm is off until a new record has its name: the bar's first button that
// takes the focus would be Cancel.
TEST_P(OpeningFocusOf, IsTheFirstFieldUnlessTheDialogChoseOne)
{
    KeyDialog dialog;
    dialog.aOK->setEnabled(false);
    GetParam().prepare(dialog);
    QString focusedName;
    const ModalAnswererScope answer([&focusedName](QDialog &shown) {
        // The focus can be read only once the window is active. If that fails, the assertion
        // leaves just this callback, and the name stays empty and fails the comparison after the
        // run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        focusedName = focused() ? focused()->objectName() : QString();
    });
    // The callback leaves the dialog open, so the run ends by itself as in the LeftOpen case; its
    // result is of no interest here.
    RunModal(dialog);
    EXPECT_EQ(focusedName, QLatin1StringView(GetParam().focused));
}

// Disabling the first field shows that the search goes on to the next control that can take the
// focus, and a focus set before showing must not be overridden.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, OpeningFocusOf,
    ::testing::Values(OpeningFocus{"NothingChosen", [](KeyDialog &) {}, "edFirst"},
                      OpeningFocus{"FirstFieldDisabled", [](KeyDialog &d) { d.edFirst->setEnabled(false); }, "cbKind"},
                      OpeningFocus{"ChosenByTheDialog", [](KeyDialog &d) { d.edSecond->setFocus(); }, "edSecond"}),
    [](const ::testing::TestParamInfo<OpeningFocus> &info) { return std::string(info.param.name); });

// The parameter is the NextCtrlOnEnter option: Enter must be harmless at opening whether it moves
// the focus or goes to the default button.
class TypingAtOpening : public DialogBase, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TypingAtOpening, GoesIntoTheFirstFieldAndNoKeyPressesCancel)
{
    Profile().NextCtrlOnEnter = GetParam();
    KeyDialog dialog;
    dialog.aOK->setEnabled(false);
    // An auto-default button can be pressed by Enter in place of the default one, which matters
    // here because Confirm is disabled.
    EXPECT_FALSE(dialog.btnCancel->autoDefault());
    EXPECT_FALSE(dialog.btnApply->autoDefault());
    bool openAfterTyping = false;
    const ModalAnswererScope answer([&openAfterTyping](QDialog &shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        // The text holds a blank on purpose: a blank presses a focused button, so with the focus
        // on Cancel the dialog would close in the middle of the typing.
        QTest::keyClicks(focused(), QStringLiteral("tin can"));
        QTest::keyClick(focused(), Qt::Key_Return);
        // Noted inside the callback, since the dialog is closed by the time RunModal returns.
        // Escape then goes to whichever control has the focus, as Enter may have moved it.
        openAfterTyping = shown.isVisible();
        QTest::keyClick(focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(RunModal(dialog), mrCancel);
    EXPECT_TRUE(openAfterTyping) << "neither the blank nor Enter reached Cancel";
    EXPECT_EQ(dialog.edFirst->text(), QStringLiteral("tin can"));
    EXPECT_EQ(dialog.closeQueries, QList<int>{mrCancel}) << "Escape cancels, once";
}

INSTANTIATE_TEST_SUITE_P(NextCtrlOnEnter, TypingAtOpening, ::testing::Bool());

struct FocusMove
{
    const char *from;
    Qt::Key key;
    const char *to;
};

// Any key other than Up is printed as down, which is enough for the two keys in the table.
void PrintTo(const FocusMove &move, std::ostream *os)
{
    *os << move.from << (move.key == Qt::Key_Up ? " up" : " down");
}

class CtrlArrows : public DialogBase, public ::testing::WithParamInterface<FocusMove>
{
};

// Covers both steps down and both steps up through the column, so the combo box is entered and
// left in each direction although it uses arrow keys itself.
TEST_P(CtrlArrows, MoveTheFocusBetweenControls)
{
    KeyDialog dialog;
    showFocused(dialog, dialog.findChild<QWidget *>(QLatin1StringView(GetParam().from)));
    QTest::keyClick(focused(), GetParam().key, Qt::ControlModifier);
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->objectName(), QLatin1StringView(GetParam().to));
}

INSTANTIATE_TEST_SUITE_P(Moves, CtrlArrows,
                         ::testing::Values(FocusMove{"edFirst", Qt::Key_Down, "cbKind"},
                                           FocusMove{"cbKind", Qt::Key_Down, "edSecond"},
                                           FocusMove{"edSecond", Qt::Key_Up, "cbKind"},
                                           FocusMove{"cbKind", Qt::Key_Up, "edFirst"}));

TEST_F(DialogBase, CtrlDownInAnOpenDropDownListStaysInTheList)
{
    KeyDialog dialog;
    showFocused(dialog, dialog.cbKind);
    dialog.cbKind->showPopup();
    QAbstractItemView *list = dialog.cbKind->view();
    // The list opens in a popup window of its own, so its visibility is awaited before the key is
    // sent to it. Had Ctrl+Down moved the focus between the dialog's controls, the focus would not
    // be on the combo box after closing.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(list->isVisible());
    dialog.cbKind->hidePopup();
    EXPECT_EQ(focused(), dialog.cbKind);
}

// What keeps confirm off is told beside the button and at its field, marked;
// the next block moves it, and none takes it back.
TEST_F(DialogBase, ABlockOfConfirmIsToldBesideTheButtonAndAtItsField)
{
    KeyDialog dialog;
    // The first step names no field text, so it must come from this buddy label: "&Second:" is
    // told as "Second", without the ampersand and the colon. The second step passes its own name,
    // as edFirst has no label.
    auto *label = new QLabel(QStringLiteral("&Second:"), &dialog);
    label->setBuddy(dialog.edSecond);
    const QString fill = GetLangText(QStringLiteral("Common"), QStringLiteral("OKOffFill"));
    const struct
    {
        OKBlock block;
        QString told;
    } steps[]{
        {KeyDialog::MissingField(dialog.edSecond), fill.arg(QStringLiteral("Second"))},
        {KeyDialog::MissingField(dialog.edFirst, QStringLiteral("First")), fill.arg(QStringLiteral("First"))},
        {OKBlock{}, QString()},
    };
    // The steps share one dialog and depend on their order: the second must clear what the first
    // left at edSecond, and the empty block must clear edFirst, the button and the label beside
    // it.
    for (const auto &step : steps) {
        dialog.ShowOKBlock(step.block);
        EXPECT_EQ(dialog.lOKReason->text(), step.told);
        EXPECT_EQ(dialog.btnOK->toolTip(), step.told);
        for (QLineEdit *field : {dialog.edFirst, dialog.edSecond}) {
            // With the empty block neither field is the blocked one, so both must have no tooltip
            // and no style sheet. The mark itself is seen only as a style sheet that is not empty,
            // whatever its content.
            const bool blocked = field == step.block.field;
            EXPECT_EQ(field->toolTip(), blocked ? step.told : QString()) << field->objectName().toStdString();
            EXPECT_EQ(field->styleSheet().isEmpty(), !blocked) << field->objectName().toStdString();
        }
    }
}

TEST_F(DialogBase, GridsTakeTheProgramsGridColoursWhenShownAndDropDownListsDoNot)
{
    KeyDialog dialog;
    // Added after the constructor has run, so the colours can reach this grid only when the dialog
    // is shown.
    auto *grid = new QTableView(dialog.edFirst->parentWidget());
    // A drop-down list is an item view as well, so its highlight is noted before showing and must
    // be the same afterwards.
    const QColor listHighlight = dialog.cbKind->view()->palette().color(QPalette::Active, QPalette::Highlight);
    dialog.show();
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Highlight), fromTColor(GridHighlightColor));
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight), fromTColor(GridInactiveSelColor));
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::HighlightedText), fromTColor(TColors::clWindow));
    EXPECT_EQ(dialog.cbKind->view()->palette().color(QPalette::Active, QPalette::Highlight), listHighlight);
}

TEST_F(DialogBase, ControlsWithGoNextOnEnterTakeTheOptionWhenShown)
{
    Profile().NextCtrlOnEnter = false;
    KeyDialog dialog;
    auto *searchEdit = new QLineEdit(dialog.edFirst->parentWidget());
    // Starts as true against an option that is false, so the value read after showing can come
    // only from the option.
    searchEdit->setProperty("GoNextOnEnter", true);
    dialog.show();
    EXPECT_EQ(searchEdit->property("GoNextOnEnter"), QVariant(false));
}

TEST_F(DialogBase, ActionUpdatesFollowTheUsersInputAtMostOncePerInterval)
{
    // Declared before the dialog, so it is destroyed after it. Time moves only by advance(), which
    // makes the 200 ms limit exact and free of real waiting.
    ClockHand hand;
    KeyDialog dialog;
    dialog.actionUpdates().setClock(hand.clock());
    showFocused(dialog, dialog.edFirst);
    QApplication::processEvents();
    EXPECT_EQ(dialog.updatesRun, 1) << "when shown";
    QTest::keyClicks(dialog.edFirst, QStringLiteral("abc"));
    QApplication::processEvents();
    EXPECT_EQ(dialog.updatesRun, 1) << "typed within 200 ms";
    // At 0 ms the showing used up the first evaluation, and the three keys left one pending.
    // Reaching 200 ms runs it once, not three times, and without any further input.
    hand.advance(200);
    EXPECT_EQ(dialog.updatesRun, 2) << "the typing is evaluated once the interval is over";
    // At 400 ms a full interval has passed since the second evaluation, so the click need not wait
    // for the clock to move again.
    hand.advance(200);
    QTest::mouseClick(dialog.edSecond, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog.updatesRun, 3) << "a click after the interval, at once";
}

TEST_F(DialogBase, AnAnswererInstalledForAScopeGivesWayToTheOneBefore)
{
    QStringList runs;
    const ModalAnswererScope outer([&runs](QDialog &shown) {
        runs << QStringLiteral("outer");
        shown.done(mrOk);
    });
    {
        // Both scopes are alive here, and the inner one answers alone: had the outer one been
        // asked too, it would have added its name to the list.
        const ModalAnswererScope inner([&runs](QDialog &shown) {
            runs << QStringLiteral("inner");
            shown.done(mrYes);
        });
        KeyDialog dialog;
        EXPECT_EQ(RunModal(dialog), mrYes);
    }
    // The block's end has destroyed the inner scope, so the outer answerer is back without being
    // installed again. The different results, mrYes and mrOk, show which of them ended each run.
    KeyDialog dialog;
    EXPECT_EQ(RunModal(dialog), mrOk);
    EXPECT_EQ(runs, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
}

} // namespace

#include "frmBaseIntfDlgTest.moc"
