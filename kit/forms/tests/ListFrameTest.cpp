// The list frame base without a server: its keys, its settings in the user's
// settings store, the find parameters it sends its host, the refresh a
// working date asks for, the main window's history, and what it tells the
// host on its own.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/RegistryValues.h"
#include "core/objects/vtFunctionBuffer.h"
#include "kit/forms/dnBaseFrame.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A frame that records which of its operations ran.
class TfmRecordingList : public TdnBaseFrame
{
    Q_OBJECT
public:
    // Gives the frame a child that can take the focus, since the frame's keys count only while the
    // focus is somewhere inside it.
    TfmRecordingList()
    {
        auto *layout = new QVBoxLayout(this);
        content = new QWidget(this);
        content->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(content);
    }

    QWidget *content;
    // The operations in the order they ran. A refresh also records its arguments, as in "refresh 0
    // 0", so a wrong id shows up too.
    QStringList ran;
    int modalShown = 0;

    // The fields are filled in before the base runs and go out with the find parameters on
    // opening. There are two, so that a SearchID of 1 differs from the default 0.
    void SetCaptions() override
    {
        FindFields = {{QStringLiteral("Name"), QStringLiteral("name"), 0},
                      {QStringLiteral("Price"), QStringLiteral("price"), 1}};
        TdnBaseFrame::SetCaptions();
    }
    // None of these overrides calls the base, so a key leaves a record and opens no dialog. A test
    // that needs the base's own effect has to use another frame.
    void DoInsert() override { ran.append(QStringLiteral("insert")); }
    void DoProperties() override { ran.append(QStringLiteral("properties")); }
    void DoDelete() override { ran.append(QStringLiteral("delete")); }
    void DoRefresh(int id, int param) override { ran.append(QStringLiteral("refresh %1 %2").arg(id).arg(param)); }
    void DoPrint(int) override { ran.append(QStringLiteral("print")); }
    void DoCheck(int) override { ran.append(QStringLiteral("check")); }
    void DoPatternInsert() override { ran.append(QStringLiteral("pattern")); }
    void DoCut() override { ran.append(QStringLiteral("cut")); }
    void DoPaste() override { ran.append(QStringLiteral("paste")); }
    void WMVeltoShowModal() override { ++modalShown; }
};

// The main window's history, as the shell will offer it.
class HistoryShell : public ScriptedShell
{
public:
    TvtFunctionBuffer buffer;
    // Set by a test to make the frame believe that the history itself is moving it, in which case
    // NotifyChanged must add nothing.
    bool replaying = false;

    TvtFunctionBuffer *historyBuffer() override { return &buffer; }
    bool isReplayingHistory() override { return replaying; }
};

// The key ends in the frame's class name. Renaming TfmRecordingList moves its settings, and this
// string has to follow.
const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\TfmRecordingList");

// Starts from -100, which no test here stores, so a value that was never written cannot pass for a
// stored 0 or 1.
int storedValue(const QString &name)
{
    int value = -100;
    ReadFromRegInt(SettingsKey, name, value, RegRoot::HKCU);
    return value;
}

// Loads the language texts but makes no connection and logs nobody in, so the tests on it cover
// what the frame does by itself.
class ListFrame : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
    }
};

// A key and the one entry it must leave in the recording list's ran.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *operation;
};

void PrintTo(const KeyCase &key, std::ostream *os)
{
    *os << key.name;
}

class FrameKeys : public ListFrame, public ::testing::WithParamInterface<KeyCase>
{
};

// Sends the same key twice, first outside the frame and then inside. The final comparison wants
// exactly one entry, so a key that also worked outside, or ran twice inside, fails.
TEST_P(FrameKeys, RunTheirOperationWhileTheFocusIsInTheFrame)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TfmRecordingList;
    auto *outside = new QWidget(&window);
    outside->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(frame);
    layout->addWidget(outside);
    // The F2 and Ctrl+P cases need these two actions on. The remaining cases run without any help
    // from the test.
    frame->aCheck->setEnabled(true);
    frame->aPrint->setEnabled(true);
    window.show();
    window.activateWindow();
    // Qt gives the focus and matches shortcuts only in the active window, so a key sent earlier
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    outside->setFocus();
    QTest::keyClick(outside, GetParam().key, GetParam().modifiers);
    EXPECT_TRUE(frame->ran.isEmpty()) << "not outside the frame";
    frame->content->setFocus();
    QTest::keyClick(frame->content, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(frame->ran, QStringList{QLatin1StringView(GetParam().operation)});
}

// The main Enter key is Key_Return and the keypad's is Key_Enter, which also carries the keypad
// modifier; both must open the properties. F5 asks for a plain refresh, recorded as "refresh 0 0".
INSTANTIATE_TEST_SUITE_P(
    Keys, FrameKeys,
    ::testing::Values(KeyCase{"Insert", Qt::Key_Insert, Qt::NoModifier, "insert"},
                      KeyCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, "properties"},
                      KeyCase{"CtrlKeypadEnter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "properties"},
                      KeyCase{"CtrlDelete", Qt::Key_Delete, Qt::ControlModifier, "delete"},
                      KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, "refresh 0 0"},
                      KeyCase{"CtrlP", Qt::Key_P, Qt::ControlModifier, "print"},
                      KeyCase{"F2", Qt::Key_F2, Qt::NoModifier, "check"},
                      KeyCase{"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier, "pattern"},
                      KeyCase{"CtrlX", Qt::Key_X, Qt::ControlModifier, "cut"},
                      KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, "paste"}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// With two enabled shortcuts on one key that both match, Qt treats the key as ambiguous and
// triggers neither. The frame must therefore claim F2 first, but only while its action is on and
// the focus is inside it.
TEST_F(ListFrame, AnActionOfTheFrameThatIsOnTakesItsKeyBeforeTheWindowsCommandOfTheSameKey)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TfmRecordingList;
    auto *outside = new QWidget(&window);
    outside->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(frame);
    layout->addWidget(outside);
    // As the main window opens a section with F2 wherever the focus is.
    QAction section(&window);
    section.setShortcut(QKeySequence(Qt::Key_F2));
    section.setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action that has been added to a widget, here the window itself.
    window.addAction(&section);
    int sectionsOpened = 0;
    QObject::connect(&section, &QAction::triggered, [&sectionsOpened] { ++sectionsOpened; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    frame->aCheck->setEnabled(true);
    frame->content->setFocus();
    QTest::keyClick(frame->content, Qt::Key_F2);
    EXPECT_EQ(frame->ran, QStringList{QStringLiteral("check")});
    EXPECT_EQ(sectionsOpened, 0);

    // From here on F2 belongs to the window again: sectionsOpened goes from 0 to 1 with the action
    // off, then to 2 with the focus outside, while ran keeps its single entry.
    frame->aCheck->setEnabled(false);
    QTest::keyClick(frame->content, Qt::Key_F2);
    EXPECT_EQ(sectionsOpened, 1) << "the frame's action is off";
    frame->aCheck->setEnabled(true);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_F2);
    EXPECT_EQ(sectionsOpened, 2) << "the focus is outside the frame";
    EXPECT_EQ(frame->ran.size(), 1);
}

TEST_F(ListFrame, AFirstOpenBeginsWithFindingByTheBeginningWithTheFilterOnAndArchivedRecordsOff)
{
    TfmRecordingList frame;
    QSignalSpy findParams(&frame, &TdnBaseFrame::WMSetFindParams);
    // Connected before opening, because the frame sends its find parameters exactly once, from
    // within DoOpen.
    frame.DoOpen(0);
    EXPECT_EQ(frame.FindParams.LocateType, ltBeginsWith);
    EXPECT_EQ(frame.FindParams.SearchID, 0);
    EXPECT_TRUE(frame.aShowFilter->isChecked());
    EXPECT_FALSE(frame.aShowArchived->isChecked());
    ASSERT_EQ(findParams.size(), 1);
    EXPECT_EQ(findParams.first().at(0).value<QList<FindField>>(), frame.FindFields);
    EXPECT_EQ(findParams.first().at(1).value<FrameFindParams>(), frame.FindParams);

    EXPECT_EQ(frame.aNew->text(), u"Add");
    EXPECT_EQ(frame.aExcel->text(), u"Spreadsheet export...");
    EXPECT_EQ(frame.aDrillDown->text(), u"Отображать данные из подчинённых групп") << "no language text: the design's";
    // Writes the menu as object names with "-" for a separator, so one comparison checks the
    // items, their order and their grouping.
    QStringList menu;
    for (const QAction *item : frame.pmMain->actions())
        menu.append(item->isSeparator() ? QStringLiteral("-") : item->objectName());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("aNew"), QStringLiteral("aDel"), QStringLiteral("-"),
                                 QStringLiteral("aRefresh"), QStringLiteral("-"), QStringLiteral("aProperties")}));
}

TEST_F(ListFrame, SettingsAreStoredWhenTheFrameClosesAndReadBackWhenItOpens)
{
    TfmRecordingList closing;
    closing.DoOpen(0);
    // Each setting is moved away from its first-open value. The two triggers toggle: archived
    // records go from off to on and are stored as 1, the filter goes from on to off and is stored
    // as 0.
    closing.SetCurrentSearchID(1);
    closing.SetLocateType(ltContains);
    closing.aShowArchived->trigger();
    closing.aShowFilter->trigger();
    // The values are looked up only after this call, since closing is what writes them.
    closing.DoClose();
    EXPECT_EQ(storedValue(QStringLiteral("SearchID")), 1);
    EXPECT_EQ(storedValue(QStringLiteral("LocateType")), 1);
    EXPECT_EQ(storedValue(QStringLiteral("ShowArchived")), 1);
    EXPECT_EQ(storedValue(QStringLiteral("UseFilter")), 0);

    // A second frame of the same class reads the same key, which is how the settings pass from one
    // opening to the next.
    TfmRecordingList opening;
    QSignalSpy findParams(&opening, &TdnBaseFrame::WMSetFindParams);
    opening.DoOpen(0);
    EXPECT_EQ(opening.FindParams.SearchID, 1);
    EXPECT_EQ(opening.FindParams.LocateType, ltContains);
    EXPECT_TRUE(opening.aShowArchived->isChecked());
    EXPECT_FALSE(opening.aShowFilter->isChecked());
    ASSERT_EQ(findParams.size(), 1);
    EXPECT_EQ(findParams.first().at(1).value<FrameFindParams>().SearchID, 1);
}

TEST_F(ListFrame, AFrameWithoutAFindFieldSendsNoFindParametersAndValuesThatAreNoNumbersAreIgnored)
{
    // A stored -1 stands for no find field, so the frame has nothing to send. The two texts below
    // sit where numbers belong, and the defaults must survive them: find by the beginning, filter
    // on.
    ASSERT_TRUE(WriteToRegInt(SettingsKey, QStringLiteral("SearchID"), -1, RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegStr(SettingsKey, QStringLiteral("LocateType"), QStringLiteral("contains"), RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegStr(SettingsKey, QStringLiteral("UseFilter"), QStringLiteral("off"), RegRoot::HKCU));
    TfmRecordingList frame;
    QSignalSpy findParams(&frame, &TdnBaseFrame::WMSetFindParams);
    frame.DoOpen(0);
    EXPECT_TRUE(findParams.isEmpty());
    EXPECT_EQ(frame.FindParams.LocateType, ltBeginsWith);
    EXPECT_TRUE(frame.aShowFilter->isChecked());
}

TEST_F(ListFrame, ANewFindTextForgetsWhatWasFoundAndTheTextSentIsCutTo255Characters)
{
    TfmRecordingList frame;
    frame.SetFindStr(QStringLiteral("drill"));
    // Filled by hand as if a find had matched, to see which call of SetFindStr empties it.
    frame.FoundList = {QStringLiteral("3"), QStringLiteral("7")};
    frame.SetFindStr(QStringLiteral("drill"));
    EXPECT_EQ(frame.FoundList.size(), 2) << "the same text keeps them";
    const QString longText(300, u'x');
    // FindStr keeps all 300 characters, while the copy in FindParams, the one sent to the host,
    // stops at 255.
    frame.SetFindStr(longText);
    EXPECT_TRUE(frame.FoundList.isEmpty());
    EXPECT_EQ(frame.FindStr, longText);
    EXPECT_EQ(frame.FindParams.FindText, QString(255, u'x'));
}

TEST_F(ListFrame, ADateSetWhileHiddenRefreshesTheFrameAtItsNextActivationOnce)
{
    TfmRecordingList frame;
    // The frame has not been activated yet, so the date is stored at once but the refresh is put
    // off. The first DoActivate carries it out, and the second finds nothing waiting.
    frame.SetOnDate(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_TRUE(frame.ran.isEmpty());
    frame.DoActivate();
    frame.DoActivate();
    EXPECT_EQ(frame.ran, QStringList{QStringLiteral("refresh 0 0")});
    EXPECT_TRUE(frame.Activated);
    EXPECT_EQ(frame.OnDate.date(), QDate(2024, 5, 1));
}

TEST_F(ListFrame, TheMainWindowsHistoryGetsAnEntryUnlessTheFrameIsPickingOrTheHistoryReplays)
{
    HistoryShell history;
    // The client now points at a local object. The fixture's own shell is put back at the end,
    // before history goes out of scope.
    SetClientShell(&history);
    TfmRecordingList frame;
    frame.setWindowTitle(QStringLiteral("Goods"));
    // The four values differ from one another, so a mix-up in the entry would show: the function
    // id is 40, the tag becomes Param 6 and the current id becomes ID 12.
    frame.FunID = 40;
    frame.setTag(6);
    frame.CurrentID = 12;
    frame.NotifyChanged();
    ASSERT_EQ(history.buffer.GetCount(), 1);
    const TvtFunctionItem *entry = history.buffer.GetCurrent();
    EXPECT_EQ(entry->Kind(), 1);
    EXPECT_EQ(entry->FunID(), 40);
    EXPECT_EQ(entry->Caption(), u"Goods");
    EXPECT_EQ(entry->ClassName(), u"TfmRecordingList");
    EXPECT_EQ(entry->Param(), 6);
    EXPECT_EQ(entry->ID(), 12);

    // Changes the current entry in place, so the pointer taken above sees the new id and position
    // and the count stays at 1.
    frame.SetCurrIDToBuffer(15, 3);
    EXPECT_EQ(entry->ID(), 15);
    EXPECT_EQ(entry->PosID(), 3);

    // The two reasons for adding no entry are tried one at a time. Replaying is switched off again
    // before PickMode goes on, so each has to hold by itself.
    history.replaying = true;
    frame.NotifyChanged();
    history.replaying = false;
    frame.PickMode = true;
    frame.NotifyChanged();
    EXPECT_EQ(history.buffer.GetCount(), 1);
    SetClientShell(&shell);
}

TEST_F(ListFrame, ADeleteTellsTheHostAndTheModalShowWaitsForTheEventThatAskedForIt)
{
    // The base itself is used, because the recording list replaces DoDelete and would send no
    // signal.
    TdnBaseFrame frame;
    QSignalSpy recycleBin(&frame, &TdnBaseFrame::WMRefreshBin);
    frame.DoDelete();
    EXPECT_EQ(recycleBin.size(), 1);

    TfmRecordingList list;
    list.DoShowModal();
    // Still 0 right after the call: the show is only queued, and it runs when processEvents
    // delivers it.
    EXPECT_EQ(list.modalShown, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.modalShown, 1);
}

} // namespace

#include "ListFrameTest.moc"
