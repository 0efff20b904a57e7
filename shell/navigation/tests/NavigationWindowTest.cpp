/*
 * Drives a navigation window as a user would and checks which frame it shows, which calls that
 * frame gets and how the toolbar, find panels and tree react. Test frames write what they are
 * asked to do into one shared log, frameCalls(), as entries such as "TfmMeasures/11 DoActivate",
 * made of class, tag, method and arguments. Login comes before openWindow(), and select() then
 * moves through the tree and brings up frames, which the window caches. Because setup steps write
 * to the log too, a test clears it, or notes its length, just before the step it checks.
 */
#include "NavigationFixture.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/session/LangSettings.h"
#include "core/session/KeyboardLanguage.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnSpeedButton.h"
#include "shell/frmMain.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Starts each test with an administrator logged in and a window open on the default view. Tests
// that need another login, language or view derive from NavigationWindowTest directly, since here
// the window already exists when the test body begins.
class ControlCentre : public NavigationWindowTest
{
protected:
    void SetUp() override
    {
        NavigationWindowTest::SetUp();
        logInAsAdministrator();
        openWindow();
    }

    // Gives the log entries from a position on without clearing the log. Pass the size taken
    // before the step: with 9 entries logged, mid(9) starts at the first new one.
    QStringList callsSince(qsizetype from) const { return frameCalls().mid(from); }
};

// ---- frame loading and the cache

TEST_F(ControlCentre, NodesOfOneClassWithTwoGroupTypesGetAFrameEachAndTheFirstIsShownAgain)
{
    select(QStringLiteral("Measures A"));
    RecordingFrame *first = current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tag(), 11);
    select(QStringLiteral("Measures B"));
    RecordingFrame *second = current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Tag(), 12);
    // The log already holds the first opening of frame 11, so only entries after this point can
    // show that coming back activates the cached frame without opening it again.
    const qsizetype before = frameCalls().size();
    select(QStringLiteral("Measures A"));
    EXPECT_EQ(current(), first);
    // Still two after three selections: the return to the first node made no third frame.
    EXPECT_EQ(framesOf(QStringLiteral("TfmMeasures")), 2);
    EXPECT_FALSE(callsSince(before).contains(QStringLiteral("TfmMeasures/11 DoOpen 0")));
    EXPECT_TRUE(callsSince(before).contains(QStringLiteral("TfmMeasures/11 DoActivate")));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
}

TEST_F(ControlCentre, ANewFrameIsSetUpOpenedAndShownInThatOrder)
{
    select(QStringLiteral("Countries"));
    RecordingFrame *frame = current();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FunID, fnCountries);
    EXPECT_EQ(frame->ViewType, 1);
    EXPECT_FALSE(frame->PickMode);
    EXPECT_EQ(frame->OnDate.date(), QDate(2026, 3, 5));
    EXPECT_EQ(frame->parentWidget(), window->panData);
    const qsizetype opened = frameCalls().indexOf(QStringLiteral("TfmCountries/15 DoOpen 0"));
    const qsizetype up = frameCalls().indexOf(QStringLiteral("TfmCountries/15 DoUp"));
    const qsizetype shown = frameCalls().indexOf(QStringLiteral("TfmCountries/15 DoShow"));
    // indexOf gives -1 for a missing entry, and -1 would pass the two comparisons below. With this
    // check DoOpen must be there, and the others, being greater, must be there as well.
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, up);
    EXPECT_LT(up, shown);
}

TEST_F(ControlCentre, ANodeWhoseFrameClassThisBuildLacksShowsAPageNamingTheNode)
{
    // A real frame comes first, so the test also shows that it stops being current when the next
    // node has no frame to offer, and that the message page goes away again on return.
    select(QStringLiteral("Measures A"));
    select(QStringLiteral("Banks"));
    EXPECT_EQ(window->CurrentFrame(), nullptr);
    EXPECT_TRUE(window->txtNoFrame->isVisible());
    EXPECT_EQ(window->txtNoFrame->text(),
              GetLangText(QStringLiteral("TfrmCCMain"), QStringLiteral("NoFrameClass")).arg(QStringLiteral("Banks")));
    EXPECT_FALSE(window->txtNoFrame->text().contains(QStringLiteral("TfmBank"))) << "never the internal class name";
    EXPECT_FALSE(action("aRefresh")->isEnabled());
    select(QStringLiteral("Measures A"));
    EXPECT_FALSE(window->txtNoFrame->isVisible());
    EXPECT_NE(window->CurrentFrame(), nullptr);
}

// Until the user drags it, the tree panel is as wide as its items need in
// the interface language.
class TreeInLanguage : public NavigationWindowTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(TreeInLanguage, ShowsItsLongestItemWholeUntilTheUserSetsAWidth)
{
    logInAsAdministrator();
    // This selection outlives the window and the test. The guard puts the old language back even
    // when an ASSERT leaves the body early, so later tests do not inherit it.
    LangSelection &selection = CurrentLangSelection();
    const QString before = selection.Lang;
    const auto restore = qScopeGuard([&selection, &before] { selection.Lang = before; });
    // The language has to be chosen before the window opens, because the panel width under test is
    // worked out from captions in that language.
    selection.Lang = QString::fromLatin1(GetParam());
    openWindow();
    // Sizes and scroll ranges are only dependable once the window is on screen, so the width is
    // not read before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_NE(node(QStringLiteral("Measures A")), nullptr);
    EXPECT_GT(window->panLeft->width(), 210);
    // A scroll bar whose maximum is 0 has nowhere to scroll, which means the widest item fits in
    // the tree's viewport.
    EXPECT_EQ(tree().horizontalScrollBar()->maximum(), 0) << "no item is cut";
}

// The language code becomes the end of the test name, so it may hold only letters, digits and
// underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Languages, TreeInLanguage, ::testing::Values("RUS", "UKR", "ESP"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_F(ControlCentre, AGroupNodeHidesTheFramePanelAndListsItsChildren)
{
    select(QStringLiteral("Measures A"));
    // Moving here from a node with a frame matters: the data panel was visible and has to be
    // hidden, and the commands that frame may have enabled have to go off.
    select(QStringLiteral("More"));
    EXPECT_FALSE(window->panData->isVisible());
    ASSERT_TRUE(window->lvGroup->isVisible());
    QStringList items;
    for (int row = 0; row < window->lvGroup->count(); ++row)
        items << window->lvGroup->item(row)->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Countries"), QStringLiteral("Active users")}));
    for (const char *name : {"aNew", "aProps", "aRefresh", "aDel", "aFind", "aPrint"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
}

TEST_F(ControlCentre, EveryToolbarCommandShowsItsPicture)
{
    for (const char *name : {"btnNew", "btnPatternNew", "btnProps", "btnDel", "btnRefresh", "btnCheck", "btnPrint",
                             "btnExcel", "btnDyn", "btnDirUp", "btnHelp", "btnLock", "btnErrMess", "btnReconnect",
                             "btnFind", "btnFindProps", "btnByGroup", "btnByWHouse", "btnDrillDown"}) {
        // The lookup goes by object name, so renaming a button in the form breaks this test at the
        // null check, and the message says which name is gone.
        const auto *button = window->findChild<TdnSpeedButton *>(QLatin1StringView(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->Images(), nullptr) << name;
        EXPECT_FALSE(button->Images()->pixmap(button->ImageIndex()).isNull()) << name;
    }
}

// "??" would only puzzle the user: a layout without a code shows none.
TEST_F(ControlCentre, TheKeyboardLayoutCodeStandsBesideTheFindFieldsOnlyWhenItIsKnown)
{
    // The expected result depends on the keyboard layout of the machine that runs the test. It is
    // asked for here, so the test holds both where the code is known and where it is not.
    const bool known = IsKnownKbdLangCode(GetKbdLangCode());
    for (const char *name : {"txtLang", "txtLang2"}) {
        const auto *code = window->findChild<QLabel *>(QLatin1StringView(name));
        ASSERT_NE(code, nullptr) << name;
        // isVisibleTo ignores whether the enclosing panels are shown at the moment. isVisible
        // would give false for a label in a hidden find panel whatever its own state.
        EXPECT_EQ(code->isVisibleTo(window.get()), known) << name << " " << code->text().toStdString();
    }
}

TEST_F(ControlCentre, TheGroupListShowsTheChildrensPictures)
{
    select(QStringLiteral("Books"));
    ASSERT_TRUE(window->lvGroup->isVisible());
    // value(0) gives a null pointer when nothing matches, which the next check turns into a plain
    // failure instead of an access past the end of the list.
    const QListWidgetItem *more = window->lvGroup->findItems(QStringLiteral("More"), Qt::MatchExactly).value(0);
    ASSERT_NE(more, nullptr);
    // The test tree gives its nodes picture 0.
    EXPECT_EQ(more->icon().pixmap(16, 16).toImage(), ProgramIcon(0).pixmap(16, 16).toImage());
}

TEST_F(ControlCentre, DoubleClickingAGroupListItemSelectsItsNode)
{
    select(QStringLiteral("More"));
    QListWidgetItem *item = window->lvGroup->item(0);
    ASSERT_NE(item, nullptr);
    const QRect rect = window->lvGroup->visualItemRect(item);
    // Mouse events of an item view go to its viewport, and visualItemRect is measured in the
    // viewport's coordinates, so the centre of the rectangle can be used as it is.
    QTest::mouseClick(window->lvGroup->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(window->lvGroup->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Countries"));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->ClassName(), QStringLiteral("TfmCountries"));
    EXPECT_TRUE(window->panData->isVisible());
}

TEST_F(ControlCentre, TheSettingsNodeOpensTheSettingsDialogAndReturnsToThePreviousNode)
{
    select(QStringLiteral("Measures A"));
    QStringList shown;
    {
        // The answerer is in place before the selection that raises the dialog and gone right
        // after it, so only dialogs from that one selection are recorded.
        const ModalAnswererScope answerer([&shown](QDialog &dialog) { shown << dialog.metaObject()->className(); });
        select(QStringLiteral("Settings"));
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("TestSettingsDialog")});
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures A"));
    EXPECT_EQ(current()->Tag(), 11);
}

TEST_F(ControlCentre, LeavingTheActiveUsersListStopsItsRefreshAndComingBackStartsIt)
{
    select(QStringLiteral("Active users"));
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmUserMonitor/16 StartProcess")));
    // Clearing between the steps keeps the StartProcess of the first visit from passing for the
    // one expected on return.
    frameCalls().clear();
    select(QStringLiteral("Countries"));
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmUserMonitor/16 StopProcess")));
    frameCalls().clear();
    select(QStringLiteral("Active users"));
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmUserMonitor/16 StartProcess")));
}

TEST_F(ControlCentre, ComingBackToASectionWindowLetsItsFrameCatchUp)
{
    select(QStringLiteral("Measures A"));
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The MDI area takes over the window, and release() leaves the fixture's pointer empty.
    // Whatever needs that pointer, such as select(), has to come before this line. The area is
    // local and deletes both windows at the end of the test.
    QMdiSubWindow *first = area.addSubWindow(window.release());
    first->show();
    auto *second = new TfrmCCMain;
    second->SetViewType(quint8(1));
    QMdiSubWindow *other = area.addSubWindow(second);
    other->show();
    area.setActiveSubWindow(other);
    // The log is cleared while the other window is active, so the DoActivate found below can only
    // come from switching back.
    frameCalls().clear();
    area.setActiveSubWindow(first);
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmMeasures/11 DoActivate")));
}

// ---- the toolbar

struct StateBit
{
    const char *action;
    quint16 bit;
};

class ButtonStates : public ControlCentre, public ::testing::WithParamInterface<StateBit>
{
};

TEST_P(ButtonStates, EnableTheirCommandExactlyWhileTheCurrentFrameSetsTheirBit)
{
    select(QStringLiteral("Measures A"));
    RecordingFrame *frame = current();
    ASSERT_NE(frame, nullptr);
    // First the bit stands alone, which shows it is enough. Then all the others are set without
    // it, which shows none of them can replace it.
    frame->SetBState(GetParam().bit);
    EXPECT_TRUE(action(GetParam().action)->isEnabled());
    // The operand of ~ is promoted to int, so the mask cuts the result back to 16 bits: for a bit
    // of 0x0004 the frame gets 0xFFFB.
    frame->SetBState(quint16(~GetParam().bit & 0xFFFF));
    EXPECT_FALSE(action(GetParam().action)->isEnabled());
}

// The action name serves as the test name, so it must differ in each entry, while a bit may
// repeat: aNew and aNewMain both depend on bsAdd.
INSTANTIATE_TEST_SUITE_P(
    ControlCentre, ButtonStates,
    ::testing::Values(StateBit{"aNew", bsAdd}, StateBit{"aNewMain", bsAdd}, StateBit{"aProps", bsProperties},
                      StateBit{"aRefresh", bsRefresh}, StateBit{"aDel", bsDelete},
                      StateBit{"aDynamic", bsDynamicEnabled}, StateBit{"aFind", bsFind}, StateBit{"aPrint", bsPrint},
                      StateBit{"aExcel", bsExcel}, StateBit{"aCheck", bsPost}, StateBit{"aDrillDown", bsDrillDown},
                      StateBit{"aPatternNew", bsPatternInsert}),
    [](const ::testing::TestParamInfo<StateBit> &info) { return std::string(info.param.action); });

TEST_F(ControlCentre, AFrameThatIsNotCurrentCannotChangeTheToolbar)
{
    select(QStringLiteral("Measures A"));
    RecordingFrame *first = current();
    select(QStringLiteral("Measures B"));
    current()->SetBState(bsDelete);
    // The order matters. The hidden frame clears its bits last, so if its state reached the
    // toolbar, the delete command just enabled by the current frame would go off.
    first->SetBState(0);
    EXPECT_TRUE(action("aDel")->isEnabled());
}

TEST_F(ControlCentre, TheDynamicBitTicksTheDynamicCommand)
{
    select(QStringLiteral("Measures A"));
    current()->SetBState(bsDynamicEnabled | bsDynamicChecked);
    EXPECT_TRUE(action("aDynamic")->isChecked());
    current()->SetBState(bsDynamicEnabled);
    EXPECT_FALSE(action("aDynamic")->isChecked());
}

struct ForwardedCommand
{
    const char *action;
    const char *call;
};

class ForwardedCommands : public ControlCentre, public ::testing::WithParamInterface<ForwardedCommand>
{
};

TEST_P(ForwardedCommands, ReachTheCurrentFrame)
{
    select(QStringLiteral("Measures B"));
    // Triggering a disabled action does nothing, so all state bits are set first to have the
    // command enabled, whichever it is.
    current()->SetBState(0xFFFF);
    frameCalls().clear();
    action(GetParam().action)->trigger();
    // The whole log is compared, so the command must cause exactly one call, and it must go to
    // frame 12, the current one.
    EXPECT_EQ(frameCalls(), QStringList{QStringLiteral("TfmMeasures/12 ") + QLatin1StringView(GetParam().call)});
}

INSTANTIATE_TEST_SUITE_P(
    ControlCentre, ForwardedCommands,
    ::testing::Values(ForwardedCommand{"aNew", "DoInsert"}, ForwardedCommand{"aNewMain", "DoInsert"},
                      ForwardedCommand{"aNewGrp", "DoGrpInsert"}, ForwardedCommand{"aPatternNew", "DoPatternInsert"},
                      ForwardedCommand{"aProps", "DoProperties"}, ForwardedCommand{"aRefresh", "DoRefresh 0 0"},
                      ForwardedCommand{"aExcel", "DoExcel"}, ForwardedCommand{"aCheck", "DoCheck"},
                      ForwardedCommand{"aPrint", "DoPrint 0"}, ForwardedCommand{"aDynamic", "DoDynamic"},
                      ForwardedCommand{"aDrillDown", "DoDrillDown"}),
    [](const ::testing::TestParamInfo<ForwardedCommand> &info) { return std::string(info.param.action); });

TEST_F(ControlCentre, DeletingInAFrameTellsEveryCachedFrameThatARecordWentToTheBin)
{
    select(QStringLiteral("Countries"));
    select(QStringLiteral("Measures A"));
    current()->SetBState(bsDelete);
    frameCalls().clear();
    action("aDel")->trigger();
    // The deletion itself comes first. The notice then goes round the cache in the order the
    // frames were made, Countries before Measures A, and also reaches the frame that deleted the
    // record.
    EXPECT_EQ(frameCalls(), (QStringList{QStringLiteral("TfmMeasures/11 DoDelete"),
                                         QStringLiteral("TfmCountries/15 DoRecordBinned"),
                                         QStringLiteral("TfmMeasures/11 DoRecordBinned")}));
}

TEST_F(ControlCentre, AListThatPostsAndPrintsThroughItsOwnMenusGetsTheCommandsThere)
{
    select(QStringLiteral("Contracts"));
    current()->SetBState(bsPost | bsPrint);
    frameCalls().clear();
    action("aCheck")->trigger();
    action("aPrint")->trigger();
    // For this class the same two commands arrive as DoCheckPopup and DoPrintPopup, where other
    // frames get DoCheck and DoPrint 0.
    EXPECT_EQ(frameCalls(), (QStringList{QStringLiteral("TfmContr/19 DoCheckPopup"),
                                         QStringLiteral("TfmContr/19 DoPrintPopup")}));
}

TEST_F(ControlCentre, PrintingFromThePaymentListsOffersOnlyTheirOwnOrder)
{
    const QList<std::tuple<const char *, bool, bool>> lists{{"Incoming payments", false, true},
                                                           {"Outgoing payments", true, false}};
    for (const auto &[caption, payOrder, cashOrder] : lists) {
        select(QLatin1StringView(caption));
        current()->SetBState(bsPrint);
        // The close is queued before the trigger, because a menu that runs its own event loop
        // holds trigger() back until it is closed. The visibility checked afterwards belongs to
        // the actions, so it can be read once the menu has gone.
        QTimer::singleShot(0, window->pmPayDoc, &QMenu::close);
        action("aPrint")->trigger();
        EXPECT_EQ(action("aPrintPayOrder")->isVisible(), payOrder) << caption;
        EXPECT_EQ(action("aPrintInCashOrder")->isVisible(), cashOrder) << caption;
    }
}

TEST_F(ControlCentre, TheDrillDownSwitchIsKeptForTheUser)
{
    select(QStringLiteral("Measures A"));
    current()->SetBState(bsDrillDown);
    action("aDrillDown")->trigger();
    int stored = 0;
    ASSERT_TRUE(ReadFromRegInt(QStringLiteral("Software\\Fenwald\\Dorna\\TfrmCCMain"), QStringLiteral("DrillDown"),
                               stored, RegRoot::HKCU));
    EXPECT_EQ(stored, 1);
    // The first window is destroyed before the next one opens, so the ticked state can only come
    // from the stored value and not from a window still alive.
    window.reset();
    openWindow();
    EXPECT_TRUE(action("aDrillDown")->isChecked());
}

// ---- the find panels

class FindPanel : public ControlCentre
{
protected:
    void SetUp() override
    {
        ControlCentre::SetUp();
        select(QStringLiteral("Measures A"));
        frame = current();
        frame->SetBState(bsFind | bsRefresh);
        fields = {{QStringLiteral("Name"), QStringLiteral("name"), 0},
                  {QStringLiteral("Short name"), QStringLiteral("shortname"), 1}};
    }

    // Borrowed from the window and not deleted here. It must not be used after the window is reset
    // or reloaded.
    RecordingFrame *frame = nullptr;
    QList<FindField> fields;
};

TEST_F(FindPanel, TheFramesFindFieldsFillTheFieldListAndTheMenu)
{
    FrameFindParams params;
    // SearchID 1 selects the second of the two fields, so the combo box has to stand on index 1
    // and the menu item at index 1 has to be ticked.
    params.SearchID = 1;
    params.LocateType = ltWholeValue;
    params.FindText = QStringLiteral("kg");
    frame->offerFind(fields, params);
    EXPECT_EQ(window->cbFindField->count(), 2);
    EXPECT_EQ(window->cbFindField->currentIndex(), 1);
    EXPECT_EQ(window->cbFindCriteria->currentIndex(), fcWholeValue);
    EXPECT_TRUE(action("aFindConcurr")->isChecked());
    EXPECT_EQ(window->edFind2->text(), QStringLiteral("kg"));
    EXPECT_EQ(window->FindMenuItems.size(), 2);
    EXPECT_TRUE(window->FindMenuItems.at(1)->isChecked());
}

TEST_F(FindPanel, AFrameWithoutASelectedFieldLeavesTheCriterionAndTheTextAlone)
{
    // The values set by hand differ from those the frame offers, substring against beginning and
    // "typed" against "other", so overwriting either one would show. A SearchID of -1 means that
    // no field is selected.
    window->cbFindCriteria->setCurrentIndex(fcSubstring);
    window->edFind2->setText(QStringLiteral("typed"));
    FrameFindParams params;
    params.SearchID = -1;
    params.LocateType = ltBeginsWith;
    params.FindText = QStringLiteral("other");
    frame->offerFind(fields, params);
    EXPECT_EQ(window->cbFindCriteria->currentIndex(), fcSubstring);
    EXPECT_EQ(window->edFind2->text(), QStringLiteral("typed"));
}

TEST_F(FindPanel, TypingWithContextFindSearchesForwardInTheSelectedField)
{
    FrameFindParams params;
    params.SearchID = 0;
    params.LocateType = ltContains;
    frame->offerFind(fields, params);
    // A hidden edit cannot take the focus, so without this check a missing panel would show up
    // only as a puzzling lack of calls.
    ASSERT_TRUE(window->panFindBottom->isVisible());
    window->edFind2->setFocus();
    frameCalls().clear();
    QTest::keyClicks(window->edFind2, QStringLiteral("ab"));
    // Each key starts a search of its own with the text typed so far, so two letters give two
    // calls and not one for the finished word.
    EXPECT_EQ(frameCalls(), (QStringList{QStringLiteral("TfmMeasures/11 DoFind name 'a' 1 forward"),
                                         QStringLiteral("TfmMeasures/11 DoFind name 'ab' 1 forward")}));
}

TEST_F(FindPanel, UpSearchesBackwardAndDownForwardInEitherFindEdit)
{
    FrameFindParams params;
    params.SearchID = 1;
    params.LocateType = ltBeginsWith;
    frame->offerFind(fields, params);
    // With context find off, filling the edits starts no search and only the arrow keys do. The
    // different texts, x and y, tell which edit supplied the search text.
    window->chbContextFind->setChecked(false);
    window->edFind2->setText(QStringLiteral("x"));
    window->edFind->setText(QStringLiteral("y"));
    frameCalls().clear();
    window->edFind2->setFocus();
    QTest::keyClick(window->edFind2, Qt::Key_Up);
    QTest::keyClick(window->edFind2, Qt::Key_Down);
    window->edFind->setFocus();
    QTest::keyClick(window->edFind, Qt::Key_Up);
    EXPECT_EQ(frameCalls(), (QStringList{QStringLiteral("TfmMeasures/11 DoFind shortname 'x' 2 backward"),
                                         QStringLiteral("TfmMeasures/11 DoFind shortname 'x' 2 forward"),
                                         QStringLiteral("TfmMeasures/11 DoFind shortname 'y' 2 backward")}));
}

TEST_F(FindPanel, ChoosingACriterionSetsTheFramesMatchMode)
{
    // The same pairs as in the test of the mapping rules, but here the choice has to travel from
    // the combo box into the frame's own FindParams.
    const QList<std::pair<int, quint8>> criteria{
        {fcFromBeginning, ltBeginsWith}, {fcWholeValue, ltWholeValue}, {fcSubstring, ltContains}};
    for (const auto &[criterion, locateType] : criteria) {
        window->cbFindCriteria->setCurrentIndex(criterion);
        EXPECT_EQ(frame->FindParams.LocateType, locateType) << criterion;
    }
}

TEST_F(FindPanel, AFailedFindFlashesTheFindEditAndLeavesItAsItWas)
{
    window->edFind2->setFocus();
    const QColor before = window->edFind2->palette().color(QPalette::Base);
    emit frame->WMSearchFailed();
    // Slots connected directly have finished when emit returns, so the flash must already have put
    // back the colour read before it.
    EXPECT_EQ(window->edFind2->palette().color(QPalette::Base), before);
}

TEST_F(FindPanel, EnterInTheBottomFindEditGivesTheFrameTheFocus)
{
    window->chbContextFind->setChecked(false);
    window->edFind2->setText(QStringLiteral("kg"));
    window->edFind2->setFocus();
    frameCalls().clear();
    QTest::keyClick(window->edFind2, Qt::Key_Return);
    // The exact comparison also rules out a search: Enter only hands over the focus, although the
    // edit holds text.
    EXPECT_EQ(frameCalls(), QStringList{QStringLiteral("TfmMeasures/11 DoSetFocus")});
}

TEST_F(NavigationWindowTest, CtrlFGoesToTheBottomFindEditOnlyInViewsThatShowIt)
{
    logInAsAdministrator();
    // View 1 has the bottom find panel and view 7 is one of the small picker views without it, so
    // the same key press must end differently.
    const QList<std::tuple<quint8, const char *, bool>> views{{1, "Measures A", true}, {7, "Warehouse list", false}};
    for (const auto &[viewType, caption, reachesFindEdit] : views) {
        openWindow(viewType);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(node(QLatin1StringView(caption)));
        current()->SetBState(bsFind);
        // The focus starts in the tree, so if the edit has it afterwards, Ctrl+F moved it there.
        // The window has to be active as well, or the shortcut would not fire.
        tree().setFocus();
        QTest::keyClick(&tree(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(window->edFind2->hasFocus(), reachesFindEdit) << int(viewType);
        EXPECT_EQ(window->panFindBottom->isVisible(), reachesFindEdit) << int(viewType);
    }
}

// ---- services of the window

TEST_F(ControlCentre, AChangeNoticeRefreshesEveryCachedFrameOfItsListUnlessThisClientMadeIt)
{
    select(QStringLiteral("Countries"));
    select(QStringLiteral("Measures A"));
    frameCalls().clear();
    // Any client number but our own counts as another client's. List 13 belongs to Countries,
    // which is refreshed although Measures A is the frame on show.
    window->WMCallBack(dataModule->ClientID() + 1, 13);
    EXPECT_EQ(frameCalls(), QStringList{QStringLiteral("TfmCountries/15 DoRefresh 0 0")});
    frameCalls().clear();
    // Two notices that must do nothing: one for the right list but with our own client number, and
    // one from another client for list 14, which no cached frame shows.
    window->WMCallBack(dataModule->ClientID(), 13);
    window->WMCallBack(dataModule->ClientID() + 1, 14);
    EXPECT_TRUE(frameCalls().isEmpty());
}

TEST_F(ControlCentre, ARefreshByClassMarksEveryCachedFrameOfTheClass)
{
    select(QStringLiteral("Measures A"));
    select(QStringLiteral("Measures B"));
    select(QStringLiteral("Countries"));
    // Opening the frames may have left the flag set, so it is cleared everywhere first. Otherwise
    // a frame of another class could look as if this refresh had marked it.
    for (int index = 0; index < window->FrameList->GetCount(); ++index)
        static_cast<TdnBaseFrame *>(window->FrameList->GetFrame(index)->widget())->NeedRefresh = false;
    // With 0 in place of a tag the class name alone decides, so both Measures frames are marked.
    // The call for TfmTaxes, which has no cached frame, must change nothing.
    window->ExecRefresh(QStringLiteral("TfmMeasures"), 0, 0);
    window->ExecRefresh(QStringLiteral("TfmTaxes"), 0, 0);
    for (int index = 0; index < window->FrameList->GetCount(); ++index) {
        const auto *frame = static_cast<TdnBaseFrame *>(window->FrameList->GetFrame(index)->widget());
        EXPECT_EQ(frame->NeedRefresh, frame->ClassName() == u"TfmMeasures") << frame->ClassName().toStdString();
    }
}

TEST_F(ControlCentre, LocatingARecordSelectsTheNodeOfItsListAndStandsOnTheRecord)
{
    select(QStringLiteral("Countries"));
    frameCalls().clear();
    // Two nodes share this class, and the last argument tells them apart: 12 leads to Measures B
    // and not to Measures A. 42 is the record the frame is then asked to find.
    window->ExecLocate(QStringLiteral("TfmMeasures"), 42, 12);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures B"));
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmMeasures/12 DoLocate 42")));
    frameCalls().clear();
    // No node matches this class, so the request has to be dropped without moving the selection or
    // calling the current frame.
    window->ExecLocate(QStringLiteral("TfmTaxes"), 5, 0);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures B"));
    EXPECT_TRUE(frameCalls().isEmpty());
}

TEST_F(ControlCentre, TheWorkingDateReachesEveryCachedFrame)
{
    select(QStringLiteral("Measures A"));
    select(QStringLiteral("Countries"));
    window->SetOnDate(QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    // Countries is on show and Measures A is hidden in the cache. Both must take the new date and
    // be marked, so the hidden one does not come back with data for the old date.
    for (int index = 0; index < window->FrameList->GetCount(); ++index) {
        const auto *frame = static_cast<TdnBaseFrame *>(window->FrameList->GetFrame(index)->widget());
        EXPECT_EQ(frame->OnDate.date(), QDate(2026, 4, 1));
        EXPECT_TRUE(frame->NeedRefresh);
    }
}

TEST_F(ControlCentre, AnMdiWindowKeepsItsTitleWhenAFrameNamesItsCaption)
{
    select(QStringLiteral("Countries"));
    const QString title = window->windowTitle();
    emit current()->WMSetParentCaption(QStringLiteral("Countries list"));
    EXPECT_EQ(window->windowTitle(), title);
}

TEST_F(ControlCentre, ADatabaseReloadMakesEveryFrameAnew)
{
    select(QStringLiteral("Measures A"));
    // The reload empties the frame cache, so frame pointers taken earlier are no longer valid. The
    // selection goes back to the first top node, a group, which is why the group list shows.
    window->Reload(1);
    EXPECT_EQ(window->FrameList->GetCount(), 0);
    EXPECT_EQ(tree().currentItem(), tree().topLevelItem(0));
    EXPECT_TRUE(window->lvGroup->isVisible());
    frameCalls().clear();
    select(QStringLiteral("Measures A"));
    // An opening call and not just an activation proves that the frame was made again for the same
    // node.
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmMeasures/11 DoOpen 0")));
}

// ---- the currencies

class Currencies : public ControlCentre
{
protected:
    // Builds the notice a currency frame sends about a change. Only the kind of change, the ID and
    // the short name are filled in, and the other fields keep their defaults.
    static TTreeItemRec currencyChange(int kind, int id, const QString &shortName)
    {
        TTreeItemRec item;
        item.Kind = kind;
        item.ID = id;
        item.ShortName = shortName;
        return item;
    }
    QStringList currencyCaptions() const
    {
        QStringList captions;
        QTreeWidgetItem *currencies = node(QStringLiteral("Currencies"));
        // If the tree has no Currencies node, the null pointer ends the loop at once and the
        // result is an empty list.
        for (int index = 0; currencies && index < currencies->childCount(); ++index)
            captions << currencies->child(index)->text(0);
        return captions;
    }
};

TEST_F(Currencies, TheCurrencyListOpensWithItsOwnParameter)
{
    select(QStringLiteral("Currencies"));
    EXPECT_TRUE(frameCalls().contains(QStringLiteral("TfmCurrency/0 DoOpen 1")));
}

TEST_F(Currencies, ACurrencyAddedBeforeTheLevelWasBuiltComesWithTheLevel)
{
    select(QStringLiteral("Currencies"));
    // The level is pending until the node is expanded for the first time. A currency added now
    // must leave it so, because a single item put in early could pass for a finished level.
    ASSERT_TRUE(NavigationTree::HasPendingLevel(node(QStringLiteral("Currencies"))));
    // The cast holds because the Currencies node is selected, so the current frame is a
    // TfmCurrency. The signal is declared in that class.
    emit static_cast<TfmCurrency *>(current())->WMAddTreeItem(currencyChange(TTreeItemRec::Add, 990, QStringLiteral("NEW")));
    EXPECT_TRUE(NavigationTree::HasPendingLevel(node(QStringLiteral("Currencies"))));
}

TEST_F(Currencies, ACurrencyAddedToTheBuiltLevelShowsTheCurrenciesPicture)
{
    select(QStringLiteral("Currencies"));
    // Expanding builds the level from the data. Finding TCR afterwards proves it is built, so the
    // notice below has to insert the item itself.
    node(QStringLiteral("Currencies"))->setExpanded(true);
    ASSERT_TRUE(currencyCaptions().contains(QStringLiteral("TCR")));
    emit static_cast<TfmCurrency *>(current())->WMAddTreeItem(currencyChange(TTreeItemRec::Add, 990, QStringLiteral("NEW")));
    QTreeWidgetItem *added = node(QStringLiteral("NEW"));
    ASSERT_NE(added, nullptr);
    const TTreeItemInfo *info = NavigationTree::ItemInfo(added);
    // The notice carried only the ID and the short name. The kind, the picture and the function
    // number have to be supplied by the window when it inserts the item.
    EXPECT_EQ(info->ID, 990);
    EXPECT_EQ(info->Kind, nkCurrency);
    EXPECT_EQ(info->ImageIndex, 33);
    EXPECT_EQ(info->FunID, fnCurrencies);
}

TEST_F(Currencies, ASelectedCurrencyIsRenamedAndARemovedOneLeavesTheTree)
{
    select(QStringLiteral("Currencies"));
    node(QStringLiteral("Currencies"))->setExpanded(true);
    RecordingFrame *frame = current();
    select(QStringLiteral("TCR"));
    // A single currency has no frame of its own: selecting it keeps the list's frame current,
    // which is why that frame can still send the notices below.
    EXPECT_EQ(current(), frame);
    emit static_cast<TfmCurrency *>(frame)->WMAddTreeItem(currencyChange(TTreeItemRec::Rename, 901, QStringLiteral("TC2")));
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("TC2"));
    // Both the caption on screen and the record behind the item must change, or code that reads
    // the record would go on using the old name.
    EXPECT_EQ(NavigationTree::ItemInfo(tree().currentItem())->Name, QStringLiteral("TC2"));
    // The selection moves to the parent first, so the removal below does not touch the current
    // item.
    select(QStringLiteral("Currencies"));
    emit static_cast<TfmCurrency *>(frame)->WMAddTreeItem(currencyChange(TTreeItemRec::Remove, 901, QStringLiteral("TC2")));
    EXPECT_FALSE(currencyCaptions().contains(QStringLiteral("TC2")));
}

TEST_F(ControlCentre, AReloadIntoAViewTheMainWindowOffersInsteadSwitchesTheView)
{
    select(QStringLiteral("Measures A"));
    // Unlike a reload into the same view, this one changes the view number, builds a different
    // tree and leaves no frame of the old view behind.
    window->Reload(nvStock);
    EXPECT_EQ(window->ViewType(), nvStock);
    EXPECT_EQ(tree().topLevelItem(0)->text(0), QStringLiteral("Stock"));
    EXPECT_EQ(framesOf(QStringLiteral("TfmMeasures")), 0);
}

TEST_F(ControlCentre, F11HidesAndShowsTheTree)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    tree().setFocus();
    QTest::keyClick(&tree(), Qt::Key_F11);
    EXPECT_TRUE(window->panLeft->isHidden());
    // The second key press goes to the find edit because the tree is hidden by now. It also shows
    // that F11 works from outside the tree.
    QTest::keyClick(window->edFind2, Qt::Key_F11);
    EXPECT_FALSE(window->panLeft->isHidden());
}

TEST_F(ControlCentre, ACancelledReconnectLeavesTheWindowAsItWas)
{
    select(QStringLiteral("Measures A"));
    RecordingFrame *frame = current();
    QList<int> loginTypes;
    // Stands in for the login dialog: it notes the login type and answers with cancel. It holds
    // the local list by reference, so it must not be called once this test body has ended.
    shell.loginDialog = [&loginTypes](TdnSocketConnection &, int loginType) {
        loginTypes << loginType;
        return int(mrCancel);
    };
    action("aReconnect")->trigger();
    EXPECT_EQ(loginTypes, QList<int>{0});
    EXPECT_EQ(current(), frame);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures A"));
}

TEST_F(ControlCentre, ANewWindowOpensOnTheKindOfNodeTheUserLeftLast)
{
    select(QStringLiteral("Measures B"));
    // The old window has to be gone before the new one opens, so the selection can only come from
    // what was remembered for the user. Tag 12 shows that the exact node comes back and not just
    // its class.
    window.reset();
    openWindow();
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures B"));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->Tag(), 12);
}

// ---- the viewer

TEST_F(NavigationWindowTest, ANodeTheUserMayNotViewCannotBeSelected)
{
    logIn(TestServer::ViewerLogin, TestServer::ViewerPassword);
    openWindow();
    // An allowed node is selected first, so a refusal shows as the selection staying there. That
    // no TfmWhouse frame exists means the refusal comes before any frame is made.
    select(QStringLiteral("Measures A"));
    select(QStringLiteral("Warehouses"));
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Measures A"));
    EXPECT_EQ(framesOf(QStringLiteral("TfmWhouse")), 0);
}


// ---- inside the main window

TEST_F(NavigationWindowTest, TheMainWindowOpensItsSectionsAsNavigationWindowsAndPassesRefreshesOn)
{
    logInAsAdministrator();
    TfrmMain main;
    main.show();
    // The cast gives null if the main window opens a section as some other kind of window, and the
    // next check stops the test there.
    auto *section = qobject_cast<TfrmCCMain *>(main.OpenSection(1));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->ViewType(), 1);
    auto *sectionTree = section->findChild<NavigationTree *>(QStringLiteral("tlMain"));
    // The checks that follow use the first top item without testing it, so an empty tree has to
    // stop the test here.
    ASSERT_GT(sectionTree->topLevelItemCount(), 0);
    EXPECT_EQ(sectionTree->topLevelItem(0)->text(0), QStringLiteral("Books"));
    QTreeWidgetItem *measures = sectionTree->topLevelItem(0)->child(0);
    sectionTree->setCurrentItem(measures);
    auto *frame = static_cast<TdnBaseFrame *>(section->CurrentFrame());
    ASSERT_NE(frame, nullptr);
    // Cleared by hand so that the mark found below can only come from the refresh, which is sent
    // to the main window and must reach the section from there.
    frame->NeedRefresh = false;
    main.ExecRefresh(QStringLiteral("TfmMeasures"), 0, 0);
    EXPECT_TRUE(frame->NeedRefresh);
}

} // namespace
