// The dialog opener sets an edit dialog up in one order for every opener, runs
// it through the modal runner, frees it, and tells failures to the user; the
// form registry makes dialogs by class name; a dialog's placement outlives it.

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Calls = QStringList;

// Records what is done to it, in order; loads nothing.
class RecordingDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // The list must outlive the dialog, whose destructor still writes to it. With no list nothing
    // is recorded.
    explicit RecordingDlg(Calls *calls = nullptr) : m_calls(calls) { setObjectName(QStringLiteral("frmRecording")); }
    ~RecordingDlg() override { record(QStringLiteral("free")); }

    // Stands in for loading a record. For id 12 with CopyMode on and refresh code 0 it records
    // "setid 12 as a copy refresh code 0".
    void setid(int id) override
    {
        record(QStringLiteral("setid %1%2 refresh code %3")
                   .arg(id)
                   .arg(CopyMode ? QStringLiteral(" as a copy") : QString())
                   .arg(RefreshCode));
        // Thrown after the call was recorded and before ID is set, so a failed load leaves a trace
        // but no ID.
        if (failsToLoad)
            throw std::runtime_error("the record is gone");
        // A copy is a new record and has no id yet; the opening tests read this value back through
        // dialog.ID.
        ID = CopyMode ? 0 : id;
    }
    // This setter and the three below record the call and then let the base do its work, so the
    // dialog really holds the values.
    void SetGrpID(int groupId) override
    {
        record(QStringLiteral("SetGrpID %1").arg(groupId));
        TBaseDlg::SetGrpID(groupId);
    }
    void SetParentName(const QString &name) override
    {
        record(QStringLiteral("SetParentName ") + name);
        TBaseDlg::SetParentName(name);
    }
    void SetOnDate(const QDateTime &date) override
    {
        record(QStringLiteral("SetOnDate ") + date.toString(Qt::ISODate));
        TBaseDlg::SetOnDate(date);
    }
    void SetSubID(int subId) override
    {
        record(QStringLiteral("SetSubID %1").arg(subId));
        TBaseDlg::SetSubID(subId);
    }
    // Records without calling the base: when a RecordingDlg is the owner, this shows what refresh
    // it was told.
    void WMRefresh(int id, int refreshCode) override { record(QStringLiteral("WMRefresh %1 %2").arg(id).arg(refreshCode)); }

    bool failsToLoad = false;

private:
    void record(const QString &call)
    {
        if (m_calls)
            m_calls->append(call);
    }

    Calls *m_calls;
};

class Opener : public ::testing::Test
{
protected:
    Opener()
    {
        // Message dialogs are answered here with mrOk, so no box waits for a user and the tests
        // can compare the texts.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
    }
    // The handler refers to this fixture and must not stay installed after it.
    ~Opener() override { SetMessageDlgHandler(nullptr); }

    // Returns a factory, not a dialog. "create" is recorded when the opener calls it, which puts
    // the moment of creation into the compared order.
    DialogClass recordingClass(bool failsToLoad = false)
    {
        return [this, failsToLoad] {
            calls << QStringLiteral("create");
            auto dialog = std::make_unique<RecordingDlg>(&calls);
            dialog->failsToLoad = failsToLoad;
            return dialog;
        };
    }
    // The handler runs after this method has returned, so it keeps its own copy of the result. It
    // records "run" and closes the dialog that was shown.
    ModalAnswererScope answerRecorded(int result = mrOk)
    {
        return ModalAnswererScope([this, result](QDialog &shown) {
            calls << QStringLiteral("run");
            shown.done(result);
        });
    }

    const QDateTime date{QDate(2024, 5, 17), QTime(10, 30)};
    ClientSession session;
    Calls calls;
    QStringList messages;
};

// One case: the suffix of the test name, the action and the setid record expected for it.
struct Opening
{
    const char *name;
    TdnFrameAction action;
    const char *load;
};

// GoogleTest finds this by its argument's type and prints the name, not the raw bytes, when a case
// fails.
void PrintTo(const Opening &opening, std::ostream *os)
{
    *os << opening.name;
}

class OpeningOrder : public Opener, public ::testing::WithParamInterface<Opening>
{
};

TEST_P(OpeningOrder, SetsTheDialogUpBeforeItLoadsAndRunsIt)
{
    DialogRequest request;
    request.dialogClass = recordingClass();
    request.action = GetParam().action;
    request.id = 12;
    request.grpId = 4;
    request.parentName = QStringLiteral("fmTestItems");
    request.onDate = date;
    // Asked after the load, so the callback can use the loaded record: dialog.ID is 12 for
    // Properties, and 0 for New and for a copy.
    request.subId = [this](TBaseDlg &dialog, TdnFrameAction action) {
        calls << QStringLiteral("GetSubID loaded %1 action %2").arg(dialog.ID).arg(action);
        return 9;
    };
    // mrYes differs from the helper's default mrOk, so the next check shows that the dialog's own
    // result comes back.
    const ModalAnswererScope answer = answerRecorded(mrYes);
    EXPECT_EQ(OpenEditDialog(request), std::optional<int>(mrYes));
    // The whole life of the dialog in order: the settings come before the load, the sub id after
    // it, and the dialog is freed once it has run. The extra parentheses keep the commas in the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(calls, (Calls{QStringLiteral("create"), QStringLiteral("SetGrpID 4"),
                            QStringLiteral("SetParentName fmTestItems"), QStringLiteral("SetOnDate 2024-05-17T10:30:00"),
                            QLatin1StringView(GetParam().load),
                            QStringLiteral("GetSubID loaded %1 action %2")
                                .arg(GetParam().action == faProperties ? 12 : 0)
                                .arg(GetParam().action),
                            QStringLiteral("SetSubID 9"), QStringLiteral("run"), QStringLiteral("free")}));
    EXPECT_TRUE(messages.isEmpty());
}

// All three cases request id 12. New loads 0 in its place, Properties loads 12, and PatternInsert
// loads 12 with CopyMode already set.
INSTANTIATE_TEST_SUITE_P(
    Actions, OpeningOrder,
    ::testing::Values(Opening{"New", faNew, "setid 0 refresh code 0"},
                      Opening{"Properties", faProperties, "setid 12 refresh code 0"},
                      Opening{"PatternInsert", faPatternInsert, "setid 12 as a copy refresh code 0"}),
    [](const ::testing::TestParamInfo<Opening> &info) { return std::string(info.param.name); });

TEST_F(Opener, TheOpenersOwnSettingsComeRightBeforeAndAfterTheLoad)
{
    DialogRequest request;
    request.dialogClass = recordingClass();
    request.action = faProperties;
    request.id = 12;
    request.beforeLoad = [this](TBaseDlg &dialog) { calls << QStringLiteral("before load %1").arg(dialog.ID); };
    request.afterLoad = [this](TBaseDlg &dialog) { calls << QStringLiteral("after load %1").arg(dialog.ID); };
    const ModalAnswererScope answer = answerRecorded();
    OpenEditDialog(request);
    // Skips create, SetGrpID, SetParentName and SetOnDate at 0 to 3 and compares entries 4 to 7.
    // The ID is 0 before the load and 12 after it. Without a subId callback SetSubID still comes,
    // with 0.
    EXPECT_EQ(calls.mid(4, 4), (Calls{QStringLiteral("before load 0"), QStringLiteral("setid 12 refresh code 0"),
                                      QStringLiteral("after load 12"), QStringLiteral("SetSubID 0")}));
}

TEST_F(Opener, ShowModalByClassOpensWithTheOwnersDateAndAnswersTheOwner)
{
    // The owner and the opened dialog write to the same list, so the order between them can be
    // compared. The single "free" is the dialog's: the owner still lives when the list is checked.
    RecordingDlg owner(&calls);
    owner.OnDate = date;
    const ModalAnswererScope answer([this](QDialog &shown) {
        calls << QStringLiteral("run");
        auto &dialog = static_cast<TBaseDlg &>(shown);
        emit dialog.RecordSaved(42, dialog.RefreshCode);
    });
    // The 0 goes to setid, 6 is the refresh code and 2 the group. The date is not passed but taken
    // from the owner.
    ShowModalByClass(owner, recordingClass(), QStringLiteral("TfmBank"), 0, 6, 2);
    EXPECT_EQ(calls, (Calls{QStringLiteral("create"), QStringLiteral("SetGrpID 2"), QStringLiteral("SetParentName TfmBank"),
                            QStringLiteral("SetOnDate 2024-05-17T10:30:00"), QStringLiteral("setid 0 refresh code 6"),
                            QStringLiteral("SetSubID 0"), QStringLiteral("run"), QStringLiteral("WMRefresh 42 6"),
                            QStringLiteral("free")}));
}

// A dialog may save more than once in one run, and each save must reach onSaved. The code 3
// travels from the request into the dialog's RefreshCode and back with the signal.
TEST_F(Opener, TheSavedSignalReachesTheOpenerWithTheRefreshCode)
{
    QList<std::pair<int, int>> saved;
    DialogRequest request;
    request.dialogClass = recordingClass();
    request.refreshCode = 3;
    request.onSaved = [&saved](int id, int code) { saved.append({id, code}); };
    const ModalAnswererScope answer([](QDialog &shown) {
        auto &dialog = static_cast<TBaseDlg &>(shown);
        emit dialog.RecordSaved(7, dialog.RefreshCode);
        emit dialog.RecordSaved(8, dialog.RefreshCode);
    });
    OpenEditDialog(request);
    EXPECT_EQ(saved, (QList<std::pair<int, int>>{{7, 3}, {8, 3}}));
}

TEST_F(Opener, AnOpenersFailureOnASaveIsToldAndTheDialogGoesOn)
{
    DialogRequest request;
    request.dialogClass = recordingClass();
    request.onSaved = [](int, int) { throw std::runtime_error("the list could not refresh"); };
    const ModalAnswererScope answer([](QDialog &shown) {
        // The exception from onSaved must not come out of this emit: the lines after it run, the
        // dialog is still visible and it closes with its own result.
        emit static_cast<TBaseDlg &>(shown).RecordSaved(7, 0);
        EXPECT_TRUE(shown.isVisible());
        shown.done(mrOk);
    });
    EXPECT_EQ(OpenEditDialog(request), std::optional<int>(mrOk));
    EXPECT_EQ(messages, QStringList{QStringLiteral("the list could not refresh")});
}

// Three ways to fail before anything is shown: no factory, a load that throws and a class the
// registry does not know. Each returns no result and gives one message, in the order of the loop.
TEST_F(Opener, FailuresAreToldAndNoDialogIsShown)
{
    DialogRequest noClass;
    DialogRequest failedLoad;
    failedLoad.dialogClass = recordingClass(true);
    failedLoad.action = faProperties;
    failedLoad.id = 5;
    DialogRequest unknownClass;
    FormRegistry empty;
    unknownClass.dialogClass = dialogClassOf(QStringLiteral("TfrmEditNothing"), empty);
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    for (const DialogRequest &request : {noClass, failedLoad, unknownClass})
        EXPECT_EQ(OpenEditDialog(request), std::nullopt);
    // Of the three requests only failedLoad creates a RecordingDlg, so the last entry belongs to
    // it.
    EXPECT_EQ(calls.last(), QStringLiteral("free")) << "the dialog that failed to load is freed";
    EXPECT_EQ(messages, (QStringList{QStringLiteral("the dialog opener was given no dialog class"),
                                     QStringLiteral("the record is gone"), QStringLiteral("no form class TfrmEditNothing")}));
}

// A shell that counts what the tool bar asks of it.
class ToolShell : public ClientShell
{
public:
    // Answers true at once, without calling the check it is given, so the screen counts as
    // unlocked straight away.
    bool execLockDialog(const std::function<bool(const QString &)> &) override
    {
        ++locks;
        return true;
    }
    void showSendMessage(const QString &text) override { reports.append(text); }

    int locks = 0;
    QStringList reports;
};

TEST_F(Opener, TheToolBarLocksTheScreenAndOpensAnEmptyErrorReport)
{
    ToolShell shell;
    SetClientShell(&shell);
    DialogRequest request;
    request.dialogClass = recordingClass();
    const ModalAnswererScope answer([](QDialog &shown) {
        // Both buttons are found by object name, so renaming them in the dialog breaks this test
        // with a null widget.
        QTest::mouseClick(shown.findChild<QToolButton *>(QStringLiteral("btnLock")), Qt::LeftButton);
        QTest::mouseClick(shown.findChild<QToolButton *>(QStringLiteral("btnSendErrMessage")), Qt::LeftButton);
        EXPECT_TRUE(shown.isVisible()) << "shown again once unlocked";
        EXPECT_EQ(static_cast<TBaseDlg &>(shown).GetPanelsHeight(), 26 + 30) << "the tool bar and the button bar";
        shown.done(mrCancel);
    });
    OpenEditDialog(request);
    // `shell` is a local object and has to be taken back before it goes out of scope.
    SetClientShell(nullptr);
    EXPECT_EQ(shell.locks, 1);
    // A list holding one empty text, not an empty list: the report was opened once, with nothing
    // filled in.
    EXPECT_EQ(shell.reports, QStringList{QString()});
}

// A dialog the registry can make.
class TfrmEditPlain : public TBaseDlg
{
    Q_OBJECT
public:
    TfrmEditPlain() { setObjectName(QStringLiteral("frmEditPlain")); }
    // Keeps the id and loads nothing, so a test can see which id the opener passed.
    void setid(int id) override { ID = id; }
};

// A plain widget, to show that the registry refuses to hand out a frame where a dialog is asked
// for.
class TfmPlainList : public QWidget
{
    Q_OBJECT
};

TEST_F(Opener, TheRegistryMakesFormsByClassName)
{
    FormRegistry forms;
    forms.add(FormInfo::of<TfrmEditPlain>(QStringLiteral("TfrmEditPlain")));
    FormInfo list = FormInfo::list<TfmPlainList>(QStringLiteral("TfmPlainList"), {.kind = fkPriceLists});
    list.rightsClass = QStringLiteral("TfmPriceList");
    list.captionSection = QStringLiteral("Common");
    list.captionKey = QStringLiteral("Excel");
    forms.add(list);

    // The dialog was added first but comes second: the names are sorted, and "Tfm" comes before
    // "Tfr".
    EXPECT_EQ(forms.classNames(), (QStringList{QStringLiteral("TfmPlainList"), QStringLiteral("TfrmEditPlain")}));
    EXPECT_EQ(forms.info(QStringLiteral("TfmPlainList")).FrameKind(), fkPriceLists);
    EXPECT_EQ(forms.info(QStringLiteral("TfrmEditPlain")).FrameKind(), fkNone) << "a dialog is no list";
    // An entry with a rightsClass goes by it; without one, as in the next line, rights go by the
    // class name itself.
    EXPECT_EQ(forms.info(QStringLiteral("TfmPlainList")).RightsClass(), u"TfmPriceList");
    EXPECT_EQ(forms.info(QStringLiteral("TfrmEditPlain")).RightsClass(), u"TfrmEditPlain");
    EXPECT_EQ(forms.info(QStringLiteral("TfmPlainList")).Caption(),
              GetLangText(QStringLiteral("Common"), QStringLiteral("Excel")));
    EXPECT_TRUE(forms.info(QStringLiteral("TfrmEditPlain")).Caption().isEmpty()) << "no caption key";
    // find answers an unknown name with null, info with an exception, so callers choose by whether
    // a missing class is an error.
    EXPECT_EQ(forms.find(QStringLiteral("TfmNothing")), nullptr);
    EXPECT_THROW(forms.info(QStringLiteral("TfmNothing")), std::out_of_range);
    EXPECT_EQ(forms.create<TBaseDlg>(QStringLiteral("TfrmEditPlain"))->ClassName(), u"TfrmEditPlain");
    EXPECT_THROW(forms.create<TBaseDlg>(QStringLiteral("TfmPlainList")), std::logic_error) << "a frame is no dialog";
    EXPECT_THROW(forms.add(FormInfo::of<TfrmEditPlain>(QStringLiteral("TfrmEditPlain"))), std::logic_error)
        << "registered twice";
    EXPECT_THROW(forms.add(FormInfo{}), std::logic_error);

    // The same registry now serves the opener: the factory made from a class name must give a
    // dialog that loads id 31.
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditPlain"), forms);
    request.action = faProperties;
    request.id = 31;
    int loaded = 0;
    const ModalAnswererScope answer([&loaded](QDialog &shown) {
        // Copied while the dialog runs, since the opener frees it before it returns.
        loaded = static_cast<TBaseDlg &>(shown).ID;
        shown.done(mrOk);
    });
    EXPECT_EQ(OpenEditDialog(request), std::optional<int>(mrOk));
    EXPECT_EQ(loaded, 31);
}

// Differs from its base by its own object name and by switching the placement storage on.
class TfrmEditPlaced : public TfrmEditPlain
{
    Q_OBJECT
public:
    TfrmEditPlaced()
    {
        setObjectName(QStringLiteral("frmEditPlaced"));
        FormStorage.Active = true;
    }
};

TEST_F(Opener, ADialogThatKeepsItsPlacementFindsItAgainNextTime)
{
    QTemporaryDir home;
    // Sends the settings to a temporary directory, so the test neither reads nor changes the
    // user's own file.
    qputenv("VT_USER_SETTINGS", QDir(home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
    {
        // The block ends the first dialog and its answer before the second dialog is made, so the
        // size can only come from the stored settings.
        const ModalAnswererScope answer([](QDialog &shown) {
            shown.resize(640, 430);
            shown.done(mrCancel);
        });
        TfrmEditPlaced first;
        RunModal(first);
    }
    QSize restored;
    {
        // Takes the size while the dialog is shown, when the stored placement has been applied.
        const ModalAnswererScope answer([&restored](QDialog &shown) { restored = shown.size(); });
        TfrmEditPlaced second;
        RunModal(second);
        // The counter-check: a dialog that leaves FormStorage alone must not open at 640 by 430.
        TfrmEditPlain unplaced;
        const ModalAnswererScope other([](QDialog &shown) {
            EXPECT_NE(shown.size(), QSize(640, 430)) << "a dialog without placement storage";
        });
        RunModal(unplaced);
    }
    // Undone before the directory is removed at the end of the test, so later tests do not point
    // into it.
    qunsetenv("VT_USER_SETTINGS");
    EXPECT_EQ(restored, QSize(640, 430));
}

} // namespace

#include "DialogOpenerTest.moc"
