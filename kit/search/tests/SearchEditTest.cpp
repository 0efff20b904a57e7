// The search edit's own behaviour, without a server: search fields and the
// caption, the layout of its parts, the keyboard, the stored settings, the
// pick window, and the search in a grid's rows.

#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/session/ClientShell.h"
#include "core/session/KeyboardLanguage.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each entry is the caption the user sees and, after the semicolon, the name of the field that is
// searched.
const QStringList threeFields{QStringLiteral("Name;name"), QStringLiteral("Article;artikul"),
                              QStringLiteral("Barcode;barcode")};

// The caption label as it is on the form, with the colon that the edit adds to the field's name.
QLabel *captionOf(const TvtSearchEdit &edit)
{
    return edit.findChild<QLabel *>(QStringLiteral("lCaption"));
}

// Shows the form as the active window, so that focus moves can be seen.
void showActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    // An ASSERT leaves only the function it stands in, so a form that does not become active fails
    // the test here, but the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

TdnSpeedButton *button(const TvtSearchEdit &edit, const char *name)
{
    return edit.findChild<TdnSpeedButton *>(QString::fromLatin1(name));
}

TEST(TvtSearchEdit, AFieldOutsideTheListLeavesNoFieldAndKeepsTheCaption)
{
    TvtSearchEdit edit;
    edit.setSearchNames(threeFields);
    edit.SetSearchIndex(1);
    EXPECT_EQ(captionOf(edit)->text(), QStringLiteral("Article:"));
    // 3 is the first index past the end of the three fields, and the negative ones are below the
    // start. All of them end as -1.
    for (const int outside : {3, -5, -1}) {
        // Goes back to a real field first, so the caption checked below was set in this round.
        edit.SetSearchIndex(1);
        edit.SetSearchIndex(outside);
        EXPECT_EQ(edit.SearchIndex(), -1);
        EXPECT_EQ(captionOf(edit)->text(), QStringLiteral("Article:"));
    }
}

// New names (another language, a form's own caption) show at once, also for
// the field that stays chosen.
TEST(TvtSearchEdit, TheCaptionFollowsNewNamesOfTheChosenField)
{
    TvtSearchEdit edit;
    edit.setSearchNames(threeFields);
    edit.SetSearchIndex(1);
    QStringList renamed = threeFields;
    // Only the caption changes and the field stays artikul, so the chosen index has to stay 1.
    renamed[1] = QStringLiteral("Model;artikul");
    edit.setSearchNames(renamed);
    EXPECT_EQ(edit.SearchIndex(), 1);
    EXPECT_EQ(captionOf(edit)->text(), QStringLiteral("Model:"));
}

TEST(TvtSearchEdit, TheMenuListsTheFieldsAndSwitchesFieldAndMatchRule)
{
    TvtSearchEdit edit;
    edit.setSearchNames(threeFields);
    const QList<QAction *> items = edit.searchMenu()->actions();
    // Items 0 to 2 are the fields in the order of the names, item 6 is the substring rule and item
    // 8 the context find. The first field is chosen without a call, and context find is on at
    // first, so triggering it turns it off.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Name"));
    EXPECT_TRUE(items.at(0)->isChecked());
    items.at(2)->trigger();
    EXPECT_EQ(edit.SearchIndex(), 2);
    EXPECT_EQ(captionOf(edit)->text(), QStringLiteral("Barcode:"));
    items.at(6)->trigger();
    EXPECT_EQ(edit.SearchType(), stSubstr);
    items.at(8)->trigger();
    EXPECT_FALSE(edit.ContextFind());
}

TEST(TvtSearchEdit, TheReferenceHintNamesItsShortcutOnlyWhenThereIsOne)
{
    TvtSearchEdit edit;
    edit.setCapRef(QStringLiteral("Partners"));
    // The shortcut is Ctrl+Insert unless the form sets another. It is compared in the platform's
    // own spelling, as the hint shows it to the user.
    EXPECT_EQ(button(edit, "btnRef")->toolTip(),
              QStringLiteral("Partners (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_Insert).toString(QKeySequence::NativeText)));
    // An empty key sequence means no shortcut, and then the brackets have to go as well.
    edit.setRefShortCut(QKeySequence());
    EXPECT_EQ(button(edit, "btnRef")->toolTip(), QStringLiteral("Partners"));
}

// The buttons draw what the program's other commands draw for the same deed.
TEST(TvtSearchEdit, EachButtonShowsTheProgramsPictureOfItsCommand)
{
    TvtSearchEdit edit;
    const std::pair<const char *, ProgramImage> pictures[]{
        {"btnRef", piReferenceBooks}, {"btnFind", piFind}, {"btnFindParams", piFindOptions}};
    for (const auto &[name, picture] : pictures) {
        const TdnSpeedButton *shown = button(edit, name);
        ASSERT_NE(shown->Images(), nullptr) << name;
        const QImage drawn = shown->Images()->pixmap(shown->ImageIndex()).toImage();
        EXPECT_FALSE(drawn.isNull()) << name;
        // The program's picture is drawn in the size of the button's own and the pixels are
        // compared, so another picture list or a wrong index would show.
        EXPECT_EQ(drawn, ProgramIcon(picture).pixmap(drawn.size()).toImage()) << name;
    }
}

struct LayoutCase
{
    TvtShowButtonsType buttons;
    bool showLng;
    // The room taken by the visible buttons, 23 pixels for each: 69 for three, 46 for two and 23
    // for one.
    int buttonsWidth;
};

TEST(TvtSearchEdit, TheEditorTakesTheWidthTheButtonsAndTheLayoutCodeLeave)
{
    const LayoutCase cases[] = {
        {sbtShow, true, 69}, {sbtOnlyRef, true, 23}, {sbtNoRef, true, 46}, {sbtHide, true, 0}, {sbtHide, false, 0}};
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(int(c.buttons));
        TvtSearchEdit edit;
        edit.resize(300, edit.height());
        edit.setShowLng(c.showLng);
        edit.setShowButtons(c.buttons);
        const QLabel *lng = edit.findChild<QLabel *>(QStringLiteral("lLng"));
        // The code takes its own width and two pixels of space, but only where the machine's
        // layout has a known code; otherwise the editor gets that room.
        const int lngWidth = c.showLng && IsKnownKbdLangCode(lng->text()) ? lng->width() + 2 : 0;
        EXPECT_EQ(edit.editor()->x(), 80);
        // The caption has the first 80 pixels and one more stays free. With all three buttons and
        // no layout code, for example, 300 - 80 - 1 - 69 leaves 150.
        EXPECT_EQ(edit.editor()->width(), 300 - 80 - 1 - c.buttonsWidth - lngWidth);
        const TdnSpeedButton *ref = button(edit, "btnRef");
        if (c.buttons == sbtShow || c.buttons == sbtOnlyRef) {
            // The reference button is the first of the visible ones, at 231 with three buttons and
            // at 277 when it is alone.
            EXPECT_EQ(ref->x(), 300 - c.buttonsWidth);
        } else if (c.buttons == sbtNoRef) {
            // A button that is not wanted is moved out past the left edge.
            EXPECT_LT(ref->x(), 0);
        }
        EXPECT_EQ(edit.listCombo()->geometry(), edit.editor()->geometry());
    }
}

// "??" would only puzzle the user: the editor takes the room of an unknown layout's code.
TEST(TvtSearchEdit, TheLayoutCodeShowsOnlyForALanguageWithACode)
{
    for (const auto &[code, shown] : {std::pair{"EN", true}, std::pair{"??", false}}) {
        SCOPED_TRACE(code);
        TvtSearchEdit edit;
        edit.resize(300, edit.height());
        edit.setShowButtons(sbtHide);
        edit.setShowLng(true);
        edit.show();
        auto *lng = edit.findChild<QLabel *>(QStringLiteral("lLng"));
        // Writes the code straight into the label, so the result does not depend on the keyboard
        // of the machine, and then has the parts laid out anew.
        lng->setText(QString::fromLatin1(code));
        edit.RealignControls();
        EXPECT_EQ(lng->isVisible(), shown);
        EXPECT_EQ(edit.editor()->width(), 300 - 80 - 1 - (shown ? lng->width() + 2 : 0));
    }
}

TEST(TvtSearchEdit, TheLastRecordShortcutWithoutALastRecordDoesNothingButTakesTheKey)
{
    TvtKASearchEdit edit;
    QSignalSpy changes(&edit, &TvtSearchEdit::OnChange);
    // No record has been chosen yet, so there is nothing to bring back. The key must still be used
    // up, or the editor would handle it itself.
    QTest::keyClick(edit.editor(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit.editor()->text(), QString());
}

TEST(TvtSearchEdit, CtrlWithTheArrowsMovesToTheNeighbouringControls)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // The three are created in the order in which they stand on the form, because Qt moves the
    // focus in the order of creation.
    auto *before = new QLineEdit(&form);
    auto *edit = new TvtSearchEdit(&form);
    auto *after = new QLineEdit(&form);
    layout->addWidget(before);
    layout->addWidget(edit);
    layout->addWidget(after);
    showActive(form);
    edit->editor()->setFocus();
    QTest::keyClick(edit->editor(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus());
    // The first jump took the focus away, so it has to come back before the jump upwards.
    edit->editor()->setFocus();
    QTest::keyClick(edit->editor(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST(TvtSearchEdit, EnterMovesToTheNextControlOfTheForm)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new TvtSearchEdit(&form);
    auto *after = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(after);
    // The focus only moves visibly in an active window, so the form is activated before the key is
    // sent.
    showActive(form);
    edit->editor()->setFocus();
    QTest::keyClick(edit->editor(), Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
}

// The user's settings in a file of the test's own.
class StoredSearchSettings : public ::testing::Test
{
protected:
    // The path is set before any test creates an edit, so loading and saving both use the
    // temporary file.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", QDir(m_home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    const QString key = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditWaybillOut\\PosFind");
    QTemporaryDir m_home;
};

TEST_F(StoredSearchSettings, FieldRuleAndContextFindComeBackAsTheyWereStored)
{
    TvtSearchEdit stored;
    stored.setSearchNames(threeFields);
    stored.SetSearchIndex(2);
    stored.setSearchType(stConcurr);
    // The last entry is the context find, on at first. All three stored values now differ from
    // those of a new edit, so none can pass by chance.
    stored.searchMenu()->actions().last()->trigger();
    stored.SaveToRegistry(key);

    TvtSearchEdit loaded;
    loaded.setSearchNames(threeFields);
    QSignalSpy typeChanges(&loaded, &TvtSearchEdit::OnTypeChanged);
    loaded.LoadFromRegistry(key);
    EXPECT_EQ(loaded.SearchIndex(), 2);
    EXPECT_TRUE(loaded.searchMenu()->actions().at(2)->isChecked());
    EXPECT_EQ(loaded.SearchType(), stConcurr);
    EXPECT_FALSE(loaded.ContextFind());
    // All the values are loaded, but the signal comes once. It is not the match rule that raises
    // it: the next test loads only a rule and gets none.
    EXPECT_EQ(typeChanges.count(), 1);
}

TEST_F(StoredSearchSettings, MissingValuesChangeNothing)
{
    // Only the rule is stored. The field and the context find have no value, so they must stay as
    // in a new edit: index 0 and on.
    ASSERT_TRUE(WriteToRegInt(key, QStringLiteral("SearchType"), stSubstr, RegRoot::HKCU));
    TvtSearchEdit loaded;
    loaded.setSearchNames(threeFields);
    QSignalSpy typeChanges(&loaded, &TvtSearchEdit::OnTypeChanged);
    loaded.LoadFromRegistry(key);
    EXPECT_EQ(loaded.SearchIndex(), 0);
    EXPECT_EQ(loaded.SearchType(), stSubstr);
    EXPECT_TRUE(loaded.ContextFind());
    EXPECT_EQ(typeChanges.count(), 0);
}

// A pick window that picks `answer` at once, as the shell's navigation
// window answers the control that opened it.
class PickingWindow : public IPickWindow
{
public:
    // Keeps a reference to the caller's list, because the window is gone by the time the test
    // reads it. The list therefore has to outlive the window.
    explicit PickingWindow(int answer, QList<int> &settings) : m_answer(answer), m_settings(settings) {}
    void setCaller(IPickCaller *caller) override { m_caller = caller; }
    void SetOnDate(const QDateTime &) override {}
    // This and the next two setters write to the same list, which records the order of the calls
    // as well as their values.
    void SetParam(int param) override { m_settings.append(param); }
    void SetViewType(int viewType) override { m_settings.append(viewType); }
    void SetID(int id) override { m_settings.append(id); }
    IStockPickFrame *stockFrame() override { return nullptr; }
    int showModal() override
    {
        // Answers while the modal call is still running, so the caller must have been set before
        // showModal.
        m_caller->WMRefresh(m_answer, 5);
        return 1;
    }

private:
    int m_answer;
    QList<int> &m_settings;
    IPickCaller *m_caller = nullptr;
};

class PickingShell : public ClientShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        // Notes the kind and the section as one text, such as "5 TfmKAgent". A test that expects
        // no window checks that this list is empty.
        asked.append(QStringLiteral("%1 %2").arg(frameKind).arg(section));
        return std::make_unique<PickingWindow>(answer, settings);
    }
    int messageDlg(const MessageDlgRequest &request) override
    {
        messages.append(request.text);
        return mrOk;
    }

    int answer = 0;
    QStringList asked;
    // Filled by the windows through their reference, and kept here because the shell lives longer
    // than they do.
    QList<int> settings;
    QStringList messages;
};

// An edit whose picks are counted, as a kind's are loaded.
class CountingSearchEdit : public TvtSearchEdit
{
public:
    using TvtSearchEdit::TvtSearchEdit;
    QList<int> refreshed;
    void DoRefresh(int id) override { refreshed.append(id); }
    // Opens the pick window with fixed arguments: 5 is the frame kind the shell is asked for, and
    // 8 and 7 turn up again among the recorded settings.
    void RefButtonClick() override { pickFromList(5, 8, QStringLiteral("TfmKAgent"), 7); }
};

class PickWindows : public ::testing::Test
{
protected:
    void SetUp() override { SetClientShell(&shell); }
    // The shell is a member of this fixture, so the global pointer must not stay on it after the
    // test.
    void TearDown() override { SetClientShell(nullptr); }

    PickingShell shell;
};

TEST_F(PickWindows, ThePickedRecordComesBackToTheEditThatAskedAndTheEditorTakesTheFocus)
{
    shell.answer = 42;
    CountingSearchEdit edit;
    showActive(edit);
    QTest::keyClick(edit.editor(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(shell.asked, QStringList{QStringLiteral("5 TfmKAgent")});
    // One entry for each setter, in the order of the calls, all made before the window is shown.
    EXPECT_EQ(shell.settings, (QList<int>{7, 8, 7}));
    // The id travels from the window through WMRefresh to DoRefresh of the edit that asked, and
    // arrives once.
    EXPECT_EQ(edit.refreshed, QList<int>{42});
    EXPECT_TRUE(edit.editor()->hasFocus());
}

TEST_F(PickWindows, AReferenceButtonHandlerOfTheFormReplacesThePickWindow)
{
    TvtKASearchEdit edit;
    int handled = 0;
    // Being connected is enough to keep the usual pick window from opening: the handler runs once
    // and the shell is asked for nothing.
    QObject::connect(&edit, &TvtSearchEdit::OnRefButtonClick, [&] { ++handled; });
    QTest::mouseClick(button(edit, "btnRef"), Qt::LeftButton);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(shell.asked.isEmpty());
}

TEST_F(PickWindows, APickWindowThatCannotOpenIsReportedNotThrown)
{
    // Without a shell no window can be made. The edit must turn that into a message, since an
    // exception must not leave the handling of a mouse click.
    SetClientShell(nullptr);
    SetMessageDlgHandler([this](const MessageDlgRequest &request) {
        shell.messages.append(request.text);
        return int(mrOk);
    });
    TvtKASearchEdit edit;
    QTest::mouseClick(button(edit, "btnRef"), Qt::LeftButton);
    // Taken out before the checks: the handler refers to this fixture, and a failed ASSERT would
    // leave the test without removing it.
    SetMessageDlgHandler(nullptr);
    ASSERT_EQ(shell.messages.size(), 1);
    EXPECT_TRUE(shell.messages.first().contains(QStringLiteral("TfmKAgent")));
}

// A grid of positions (matname, artikul) with the search edit above it.
class GridSearch : public ::testing::Test
{
protected:
    // The rows mix upper and lower case and have "bolt" at the start and at the end of a name, so
    // the match rules give different results. The editor has the focus at the start.
    void SetUp() override
    {
        positions.loadPacket(DataPacket{{FieldDef{QStringLiteral("matname"), TFieldType::String, 40},
                                         FieldDef{QStringLiteral("artikul"), TFieldType::String, 20}},
                                        {{"Bolt M6", "B-06"},
                                         {"Nut M6", "N-06"},
                                         {"bolt M8", "B-08"},
                                         {"Washer 6", "W-06"},
                                         {"Anchor bolt", "A-10"}}});
        grid->setDataSet(&positions);
        layout->addWidget(find);
        layout->addWidget(grid);
        find->setGrid(grid);
        showActive(form);
        find->editor()->setFocus();
    }

    QString current() const { return positions.fieldByName(u"matname")->asString(); }

    // Declared before the form, so it is destroyed after the form and the grid in it that shows
    // these rows. The form in turn must come before the three pointers, which are created with it
    // as parent.
    TMemoryDataSet positions;
    QWidget form;
    QVBoxLayout *layout = new QVBoxLayout(&form);
    TvtGridSearchEdit *find = new TvtGridSearchEdit(&form);
    TdnDBGrid *grid = new TdnDBGrid(&form);
};

TEST_F(GridSearch, TypingFindsTheFirstRowAndTheArrowsWalkTheMatches)
{
    QSignalSpy changes(find, &TvtSearchEdit::OnChange);
    // Case does not matter, so "bo" fits "Bolt M6" and "bolt M8". "Anchor bolt" does not fit,
    // because the name has to begin with the text.
    QTest::keyClicks(find->editor(), QStringLiteral("bo"));
    EXPECT_EQ(current(), QStringLiteral("Bolt M6"));
    QTest::keyClick(find->editor(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("bolt M8"));
    QTest::keyClick(find->editor(), Qt::Key_Up);
    EXPECT_EQ(current(), QStringLiteral("Bolt M6"));
    // Walking through the grid picks no record: the edit tells of no change, and its id stays -1.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(find->GetID(), -1);
}

TEST_F(GridSearch, TheMatchRuleDecidesWhichRowsMatch)
{
    // With this rule "bolt" may stand anywhere, so "Anchor bolt" is the third match, two steps
    // down from the first.
    find->setSearchType(stSubstr);
    QTest::keyClicks(find->editor(), QStringLiteral("bolt"));
    QTest::keyClick(find->editor(), Qt::Key_Down);
    QTest::keyClick(find->editor(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("Anchor bolt"));
    // Typed letter by letter, an exact match fails until the whole value is
    // there: the value goes in at once and Down searches.
    find->setSearchType(stConcurr);
    find->setText(QStringLiteral("nut m6"));
    QTest::keyClick(find->editor(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("Nut M6"));
}

TEST_F(GridSearch, AFailedSearchGoesBackToTheLastGoodText)
{
    QSignalSpy failures(find, &TvtSearchEdit::OnFailSearch);
    // "wa" finds "Washer 6" and "wax" finds nothing. The last letter is taken back, the cursor
    // goes behind the rest, the row stays and one failure is told.
    QTest::keyClicks(find->editor(), QStringLiteral("wax"));
    EXPECT_EQ(find->editor()->text(), QStringLiteral("wa"));
    EXPECT_EQ(find->editor()->cursorPosition(), 2);
    EXPECT_EQ(current(), QStringLiteral("Washer 6"));
    EXPECT_EQ(failures.count(), 1);
    // The first Down after a failure searches for "wa" again and finds the same row, so no failure
    // is added. The next one looks beyond that row, finds nothing and counts as the second.
    QTest::keyClick(find->editor(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("Washer 6"));
    EXPECT_EQ(failures.count(), 1);
    QTest::keyClick(find->editor(), Qt::Key_Down);
    EXPECT_EQ(failures.count(), 2);
    EXPECT_EQ(current(), QStringLiteral("Washer 6"));
}

TEST_F(GridSearch, EnterGoesToTheGrid)
{
    // Here Enter leads to the grid that was searched, so the user can go on with the row just
    // found.
    QTest::keyClick(find->editor(), Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
}

} // namespace

namespace {

struct WeightCase
{
    const char *typed;
    const char *itemCode;
    double weight;
};

// Item code in positions 2 to 7, whole weight in 8 and 9, its fraction in 10 to 12.
TEST(WeightBarcode, GivesTheItemCodeAndTheWeightAtTheirPositions)
{
    // The positions count from 1 and include both ends. In "2123456012345" positions 2 to 7 give
    // the code "123456", 8 and 9 the whole part "01" and 10 to 12 the fraction "234", so the
    // weight is 1.234; the last digit is not used.
    ProfileValues settings;
    settings.BC_CodeFrom = 2;
    settings.BC_CodeTo = 7;
    settings.BC_Weight_IntFrom = 8;
    settings.BC_Weight_IntTo = 9;
    settings.BC_Weight_FracFrom = 10;
    settings.BC_Weight_FracTo = 12;
    // A short text gives what there is of each part: "2123456991" has one digit of fraction and
    // gives 99.1, "212345" ends within the code and gives "12345" without a weight, and "2" gives
    // nothing. The code stays text, so "000001" keeps its zeros.
    const WeightCase cases[] = {
        {"2123456012345", "123456", 1.234}, {"2123456991", "123456", 99.1}, {"21234560123", "123456", 1.23},
        {"212345", "12345", 0},              {"2", "", 0},                    {"2000001000000", "000001", 0},
    };
    for (const WeightCase &c : cases) {
        SCOPED_TRACE(c.typed);
        const TvtMatSearchEdit::WeightBarcode read = TvtMatSearchEdit::readWeightBarcode(QString::fromLatin1(c.typed), settings);
        EXPECT_EQ(read.itemCode, QString::fromLatin1(c.itemCode));
        EXPECT_DOUBLE_EQ(read.weight, c.weight);
    }
}

} // namespace
