/*
 * Runs modal pickers through ShowModalRef and checks what reaches the window that opened them. A
 * ModalAnswererScope holds a callback that plays the user on the dialog, so it has to exist before
 * the modal call; afterwards the tests compare the returned result and the strings the opener
 * recorded. In these tests a made choice gives result 1 and Escape gives 2. The services tests add
 * a step that prepares the frame before the user acts. The last tests turn to the tree beside the
 * picker: which node it keeps, whether it shows, and the width it shares with the section windows.
 */
#include "NavigationFixture.h"

#include "core/session/ModalOpeners.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/NavigationWindow.h"
#include "testsupport/client/NavigationPickingShell.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>

namespace {

// The window that opened a picker: records the answers it gets.
class Opener : public IPickCaller
{
public:
    // One string for each callback, in the order of the calls, so that a single comparison checks
    // their number, order and arguments.
    QStringList answers;

    void WMRefresh(int id, int frameKind) override
    {
        answers << QStringLiteral("WMRefresh %1 %2").arg(id).arg(frameKind);
    }
    void WMDelete(int value, int frameKind) override
    {
        answers << QStringLiteral("WMDelete %1 %2").arg(value).arg(frameKind);
    }
    void WMPickList(const GoodsPickList &list, int frameKind) override
    {
        QStringList names;
        for (const GoodsPickLine &line : list.lines)
            names << line.name;
        answers << QStringLiteral("WMPickList %1 %2").arg(names.join(u',')).arg(frameKind);
    }
};

class Picker : public NavigationWindowTest
{
protected:
    void SetUp() override
    {
        NavigationWindowTest::SetUp();
        // Copied after the base SetUp has run, so that both shells share whatever handler is in
        // place by then, and before pickingShell becomes the client shell.
        pickingShell.onMessage = shell.onMessage;
        SetClientShell(&pickingShell);
        logInAsAdministrator();
    }

    // Opens the measures picker as a document does, the user playing `user`.
    int pickMeasure(const std::function<void(TfrmCCMain &)> &user, int id = 0)
    {
        // The cast is unchecked, so no dialog other than the picker may open during the call.
        // Capturing `user` by reference is enough, because ShowModalRef returns before this method
        // does.
        const ModalAnswererScope answerer([&user](QDialog &dialog) { user(static_cast<TfrmCCMain &>(dialog)); });
        // The 2 comes back as the last number of each answer, and the 9 is the number the size
        // test passes to PickerSize. `id` is expected in the frame's CurrentID.
        return ShowModalRef(&opener, 2, 9, QStringLiteral("TfmMeasures"), QDateTime(QDate(2026, 3, 5), QTime()), id, 0);
    }

    // An unchecked cast, but a null frame stays null, so a test can still assert on the result.
    static RecordingFrame *frameOf(TfrmCCMain &picker) { return static_cast<RecordingFrame *>(picker.CurrentFrame()); }

    NavigationPickingShell pickingShell;
    Opener opener;
};

TEST_F(Picker, ChoosingARowAnswersTheOpenerWithItsIdAndTheListsKind)
{
    QString title;
    const int result = pickMeasure([&](TfrmCCMain &picker) {
        RecordingFrame *frame = frameOf(picker);
        // ASSERT_NE leaves only the lambda; the expectations after the modal call run all the
        // same. It also needs the lambda to return nothing.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->PickMode);
        frame->SetCurrentID(42);
        // The frame's own signal makes the choice here, not the Select button: the picker takes
        // the frame's current id 42 and adds its kind 2.
        emit frame->WMSelectItem();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMRefresh 42 2")});
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmMeasures/104 SelectRecord")));
}

TEST_F(Picker, EscapeClosesThePickerWithoutAnAnswer)
{
    const int result = pickMeasure([](TfrmCCMain &picker) {
        // A row is current before Escape, so the empty answers show that a possible choice was
        // dropped, not that there was nothing to send.
        frameOf(picker)->SetCurrentID(42);
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(opener.answers.isEmpty());
}

TEST_F(Picker, SelectStaysOffWhileNoRowIsCurrent)
{
    const int result = pickMeasure([](TfrmCCMain &picker) {
        picker.requestActionUpdate();
        EXPECT_FALSE(picker.aSelect->isEnabled());
        // The click on the disabled button must have no effect; that the picker is still visible
        // shows that it did not close.
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        frameOf(picker)->SetCurrentID(7);
        picker.requestActionUpdate();
        // qWait runs the event loop, which gives the requested action update time to take place
        // before the state is read.
        QTest::qWait(250);
        EXPECT_TRUE(picker.aSelect->isEnabled());
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMRefresh 7 2")});
}

TEST_F(Picker, TheOpenersIdIsGivenToTheFrame)
{
    pickMeasure([](TfrmCCMain &picker) { EXPECT_EQ(frameOf(picker)->CurrentID, 9); }, 9);
}

TEST_F(Picker, AFrameNamesThePickersTitleAndPassesDeletesToTheOpener)
{
    pickMeasure([](TfrmCCMain &picker) {
        // The title is read straight after the emit, so the picker has to take it over within the
        // signal and not through a queued event.
        emit frameOf(picker)->WMSetParentCaption(QStringLiteral("Measures"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Measures"));
        // The caller passes only the value; the picker adds its own kind, which makes WMDelete(3)
        // arrive as "WMDelete 3 2".
        picker.WMDelete(3);
    });
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMDelete 3 2")});
}

TEST_F(Picker, APickerShowsItsButtonsAndNoReconnect)
{
    pickMeasure([](TfrmCCMain &picker) {
        EXPECT_TRUE(picker.panButtons->isVisible());
        EXPECT_FALSE(picker.aReconnect->isVisible());
        EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmMeasures/104 DoSomething")));
        // The expected size depends on the width of the screen the picker is on, so it is worked
        // out from that screen and not written as a constant.
        const std::optional<QSize> size = PickerSize(9, picker.screen()->geometry().width());
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(picker.size(), *size);
    });
}

// Splits the work into setting up the frame and playing the user, because the frame can be reached
// only once the dialog is open.
class ServicesPicker : public Picker
{
protected:
    // Opens the services picker, the frame set up by `setUp`, the user playing `user`.
    int pickServices(const std::function<void(TfmServices &)> &setUp, const std::function<void(TfrmCCMain &)> &user)
    {
        const ModalAnswererScope answerer([&](QDialog &dialog) {
            auto &picker = static_cast<TfrmCCMain &>(dialog);
            // These tests set fields that belong to TfmServices, so the class is checked. If the
            // frame is another one, the assertion leaves the lambda before `setUp` and `user` run.
            auto *frame = dynamic_cast<TfmServices *>(picker.CurrentFrame());
            ASSERT_NE(frame, nullptr);
            setUp(*frame);
            user(picker);
        });
        return ShowModalRef(&opener, 26, 16, QStringLiteral("TfmServices"), QDateTime(QDate(2026, 3, 5), QTime()), 0,
                            0);
    }
    static void choose(TfrmCCMain &picker)
    {
        // Select follows the frame's state only after an action update, so the click waits for
        // one; without the wait it could meet the button's former state.
        picker.requestActionUpdate();
        QTest::qWait(250);
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    }
};

TEST_F(ServicesPicker, AListOpenedForADocumentAnswersWithItsPickListInsteadOfAnId)
{
    const int result = pickServices(
        [](TfmServices &frame) {
            // The frame has both a current id and a pick list, so the test shows that the list
            // takes precedence and that SelectRecord is left out.
            frame.withDocument = true;
            frame.pickList = {QStringLiteral("5"), QStringLiteral("6")};
            frame.SetCurrentID(5);
        },
        choose);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMPickList 5,6 26")});
    EXPECT_FALSE(frameCalls().contains(QStringLiteral("TfmServices/400 SelectRecord")));
}

TEST_F(ServicesPicker, AFrameWithARuleOfItsOwnDecidesWhetherSelectAnswers)
{
    const int result = pickServices(
        [](TfmServices &frame) {
            // Row 5 is current, which is enough to enable Select for the measures frame. Here the
            // frame's own rule must hold it back until canSelect turns true, and the single answer
            // shows that the first click sent nothing.
            frame.ownSelectRule = true;
            frame.canSelect = false;
            frame.SetCurrentID(5);
        },
        [](TfrmCCMain &picker) {
            choose(picker);
            EXPECT_TRUE(picker.isVisible());
            static_cast<TfmServices *>(picker.CurrentFrame())->canSelect = true;
            choose(picker);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMRefresh 5 26")});
}

TEST_F(ServicesPicker, EnterInTheFindEditWithoutContextFindAnswersAndTellsTheFrame)
{
    const int result = pickServices([](TfmServices &frame) { frame.SetCurrentID(12); },
                                    [](TfrmCCMain &picker) {
                                        ASSERT_TRUE(picker.edFind2->isVisible());
                                        picker.chbContextFind->setChecked(false);
                                        picker.edFind2->setText(QStringLiteral("repair"));
                                        picker.edFind2->setFocus();
                                        // Emptied just before the key press, so the comparison
                                        // below covers exactly the calls Enter causes, in their
                                        // order: SelectRecord, then DoAfterFind.
                                        frameCalls().clear();
                                        QTest::keyClick(picker.edFind2, Qt::Key_Return);
                                    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opener.answers, QStringList{QStringLiteral("WMRefresh 12 26")});
    EXPECT_EQ(frameCalls(), (QStringList{QStringLiteral("TfmServices/400 SelectRecord"),
                                         QStringLiteral("TfmServices/400 DoAfterFind")}));
}

TEST_F(Picker, TheEmployeePickerStaysOnTheEmployees)
{
    const ModalAnswererScope answerer([](QDialog &dialog) {
        auto &picker = static_cast<TfrmCCMain &>(dialog);
        auto *tree = picker.findChild<NavigationTree *>(QStringLiteral("tlMain"));
        ASSERT_NE(tree->currentItem(), nullptr);
        // Node 4 is the "Workers" entry of the partner kinds that NavigationTree::GetKAgentLevel
        // builds.
        EXPECT_EQ(NavigationTree::ItemInfo(tree->currentItem())->ID, 4);
        EXPECT_EQ(frameOf(picker)->Tag(), 100);
        // The move must be refused. The tree puts the former node back inside its
        // currentItemChanged slot, so the check can follow at once.
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_EQ(NavigationTree::ItemInfo(tree->currentItem())->ID, 4);
        EXPECT_FALSE(picker.aDirUp->isEnabled());
    });
    ShowModalRef(&opener, 8, 8, QStringLiteral("TfmKAgent"), QDateTime(QDate(2026, 3, 5), QTime()), 0, 0);
}

TEST_F(Picker, TheFinancesPickerHasNoTreeWhereTheFinancesSectionHasOne)
{
    auto picker = std::make_unique<TfrmCCMain>(nullptr, 32, QStringLiteral("TfmFinance"));
    picker->SetViewType(quint8(18));
    // This picker is never shown, so isVisible would be false in any case; isHidden tells whether
    // the panel itself was hidden.
    EXPECT_TRUE(picker->panLeft->isHidden());
    openWindow(18);
    EXPECT_FALSE(window->panLeft->isHidden());
}

// Pickers share the section windows' settings: closing one, with its tree
// hidden or kept narrow, leaves the width the user gave the sections' tree.
TEST_F(Picker, APickerLeavesTheTreeWidthOfTheSectionWindows)
{
    openWindow(2);
    ASSERT_FALSE(window->panLeft->isHidden());
    // 320 is the width that has to survive. The second picker below uses 150, so a width carried
    // over from it would show in the last check.
    window->splMain->setSizes({320, 580});
    window.reset();
    pickMeasure([](TfrmCCMain &picker) { EXPECT_TRUE(picker.panLeft->isHidden()); });
    {
        const ModalAnswererScope answerer([](QDialog &dialog) {
            auto &picker = static_cast<TfrmCCMain &>(dialog);
            EXPECT_FALSE(picker.panLeft->isHidden());
            picker.splMain->setSizes({150, 400});
        });
        ShowModalRef(&opener, 8, 8, QStringLiteral("TfmKAgent"), QDateTime(QDate(2026, 3, 5), QTime()), 0, 0);
    }

    openWindow(2);
    // The splitter gets its final geometry when the window is shown, so the width is read only
    // after the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->panLeft->width(), 320);
}

} // namespace
