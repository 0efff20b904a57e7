// The list frame base on a real server: the session user's rights switch the
// frame's actions off and shape the button-state word, a frame that is not
// current offers nothing to edit, the edit dialog opens through the opener
// (under the document lock where the frame asks for one), and the export
// profile is read for the session's own user only.

#include "EditTestItem.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/LoginSession.h"
#include "kit/forms/dnBaseFrame.h"
#include "kit/forms/vtFrameList.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "testsupport/SharedTestServer.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The frame stores this number as FrameKind, and takeLock and releaseLock send the same number to
// the server. Locks are asked for by id and kind together, so the tests' own locks meet the
// frame's only while both use this constant.
constexpr int ListFrameServerLockKind = 78;

// The test table as a journal lists it: whenever it is asked, it offers
// properties, delete, add-by-pattern, posting and printing for its current
// row, which the base then switches off where the user may not.
class TfmTestItems : public TdnBaseFrame
{
    Q_OBJECT
public:
    // GetIDForUpdate returns this, so it picks the record that properties and add-by-pattern open.
    // Tests set it before they trigger the action.
    int currentId = 1;
    // When false, UpdateActionList enables nothing itself, and row actions lost while the frame
    // was not current can come back only if the base remembered them.
    bool offersRowActions = true;
    // DlgClass hands its address to each dialog it makes, so the frame has to outlive its dialogs.
    // Tests read 0 as proof that no record was loaded.
    int loads = 0;
    // DoRefresh records its arguments here and reads nothing, so a test can compare the exact
    // calls a save led to.
    QList<std::pair<int, int>> refreshes;

    void DoOpen(const QVariant &param) override
    {
        // Set before the base opens, so that whatever the base does there already finds the dialog
        // factory and the lock kind. The factory captures this and is good only as long as the
        // frame lives.
        DlgClass = [this] { return std::make_unique<TfrmEditTestItem>(&loads); };
        FrameKind = ListFrameServerLockKind;
        TdnBaseFrame::DoOpen(param);
    }
    int GetIDForUpdate() override { return currentId; }
    void DoRefresh(int id, int param) override { refreshes.append({id, param}); }
    void UpdateActionList() override
    {
        // The base has to run after this loop: it takes away from what is enabled here, and the
        // other order would hand a viewer the actions back. aNew is not in the loop, yet the tests
        // expect it to follow the insert right.
        if (offersRowActions) {
            for (QAction *action : {aProperties, aDel, aPatternInsert, aCheck, aPrint})
                action->setEnabled(true);
        }
        TdnBaseFrame::UpdateActionList();
    }
};

// A list whose class the rights know nothing of.
class TfmUnknownList : public TdnBaseFrame
{
    Q_OBJECT
};

// RightsCase and the user table below keep references to these strings, so they must be lasting
// objects and not temporaries.
const QString ClerkLogin = QStringLiteral("clerk");
const QString EditorLogin = QStringLiteral("editor");
const QString PosterLogin = QStringLiteral("poster");
const QString UserPassword = QStringLiteral("user-pw");

// Seeds the one server that the whole suite shares, so a test must not leave changes another one
// would trip over. The add test does leave a record behind, but under a new id, while the others
// work on records 1 to 3.
SeedBuilder usersAndProfiles()
{
    SeedBuilder seed;
    // Rights are granted under the name of the list's class. Renaming TfmTestItems means changing
    // this string too, or its users lose their grants.
    const QString items = QStringLiteral("TfmTestItems");
    // Each user lacks something different: the clerk may add but not change, the editor may do
    // everything here except post, and the poster may change and post but neither add nor delete.
    const struct
    {
        int id;
        const QString &login;
        int rights;
    } users[] = {{6, ClerkLogin, SeedBuilder::View | SeedBuilder::Insert},
                 {7, EditorLogin, SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete},
                 {8, PosterLogin, SeedBuilder::View | SeedBuilder::Modify | SeedBuilder::Post}};
    for (const auto &user : users) {
        seed.user(user.id, user.login).with({{"fullname", user.login}, {"pass", TestServer::passwordHash(UserPassword)}});
        seed.grant(user.id, items, user.rights);
    }
    // The administrator's export profile of the test list.
    seed.row(QStringLiteral("expprofile")).with({{"expid", 1}, {"profid", 0}, {"funid", 9001}});
    // The middle column is unchecked on purpose. A loader that skipped unchecked columns, or took
    // them as checked, would fail the comparison in the export test.
    const struct
    {
        int num;
        const char *column;
        bool checked;
    } columns[] = {{1, "colName", true}, {2, "colPrice", false}, {3, "colOnDate", true}};
    // The expid of 1 ties these rows to the profile row above, and num gives the order in which
    // the columns are expected back.
    for (const auto &column : columns) {
        seed.row(QStringLiteral("expprofiledet"))
            .with({{"expid", 1}, {"num", column.num}, {"fieldname", column.column}, {"checked", column.checked}});
    }
    return seed;
}

// Keeps one server for the suite but gives each test a new data module, and with it a session that
// starts logged out. Tests log in themselves, because the user is what most of them vary.
class ListFrameOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(usersAndProfiles()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
    }
    void TearDown() override
    {
        // Both connections are dropped before the base fixture takes down the client runtime. Left
        // to the destructor, they would live on past TearDown.
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    void logInAs(const QString &login, const QString &password)
    {
        // A failed ASSERT leaves only this helper, not the calling test. It does keep InitProfile
        // from running for a session that was never logged in.
        ASSERT_EQ(Login(connection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
    }
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }
    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    // A result of 0 means the lock was granted. Whoever gets it must give it back through
    // releaseLock, since the server outlives the test and a later one may want the same record.
    int takeLock(TdnSocketConnection &on, int id) { return on.callServer(ServerMethods::doclck_Add, {id, ListFrameServerLockKind}).toInt(); }
    void releaseLock(TdnSocketConnection &on, int id) { on.callServer(ServerMethods::doclck_Delete, {id, ListFrameServerLockKind}); }
    // Builds the expected message from the same language text the client shows, so the tests do
    // not depend on its wording. The holder is the login with a name in brackets, as in "viewer
    // (Only Looks)".
    static QString lockedBy(const QString &holder)
    {
        return GetLangText(QStringLiteral("Common"), QStringLiteral("DocLocked")) + QStringLiteral(": ") + holder;
    }

    std::unique_ptr<TdmData> dataModule;
    // A second session, empty until a test logs it in, that plays the other user in the lock
    // tests.
    std::unique_ptr<TdnSocketConnection> other;
};

// One user and what that user may do. The login and password are references, so a case must be
// built from strings that still exist when the tests run.
struct RightsCase
{
    const char *name;
    const QString &login;
    const QString &password;
    bool insert;
    bool modify;
    bool remove;
    bool post;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const RightsCase &rights, std::ostream *os)
{
    *os << rights.name;
}

class FrameRights : public ListFrameOnServer, public ::testing::WithParamInterface<RightsCase>
{
};

// What every frame offers whatever the rights: refresh, find and export. Print
// only a frame that prints offers.
constexpr quint16 OfferedToAll = bsRefresh | bsFind | bsExcel;

TEST_P(FrameRights, SwitchOffWhatTheUserMayNotDoAndReportTheRest)
{
    const RightsCase &rights = GetParam();
    logInAs(rights.login, rights.password);
    TfmTestItems frame;
    // Connected before DoOpen, because the word is already sent while the frame opens.
    QSignalSpy words(&frame, &TdnBaseFrame::WMChangeBState);
    frame.DoOpen(0);

    EXPECT_EQ(frame.aNew->isEnabled(), rights.insert);
    EXPECT_EQ(frame.aPatternInsert->isEnabled(), rights.insert);
    EXPECT_EQ(frame.aProperties->isEnabled(), rights.modify);
    EXPECT_EQ(frame.aDel->isEnabled(), rights.remove);
    // Posting needs the right to modify as well as the right to post. The editor has only the
    // first, so aCheck stays off for that user.
    EXPECT_EQ(frame.aCheck->isEnabled(), rights.modify && rights.post);
    // Printing hangs on no right here; it is offered because the frame enables aPrint itself. For
    // the clerk the word comes to OfferedToAll, bsPrint, bsAdd and bsPatternInsert.
    quint16 expected = OfferedToAll | bsPrint;
    if (rights.insert)
        expected |= bsAdd | bsPatternInsert;
    if (rights.modify)
        expected |= bsProperties;
    if (rights.remove)
        expected |= bsDelete;
    if (rights.modify && rights.post)
        expected |= bsPost;
    EXPECT_EQ(frame.BState, expected);
    // Fatal, since last() on an empty spy is not allowed. Only the last word is compared, so
    // opening may send several.
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.last().at(0).value<quint16>(), expected);

    // Properties, as a double click asks for them, open the record only for
    // a user who may change it.
    const ModalAnswererScope answer([](QDialog &dialog) { dialog.done(mrCancel); },
                                    rights.modify ? ModalAnswererScope::Expect::Dialog
                                                  : ModalAnswererScope::Expect::NoDialog);
    // Called directly and not through aProperties: a disabled action would not fire at all and
    // would say nothing about the check inside DoProperties.
    frame.DoProperties();
    EXPECT_EQ(frame.loads, rights.modify ? 1 : 0);
}

// The administrator and the viewer come with the test server, the other three from
// usersAndProfiles, whose grants these flags mirror. The poster's View, Modify and Post become
// false, true, false, true here; change both places together.
INSTANTIATE_TEST_SUITE_P(
    Users, FrameRights,
    ::testing::Values(
        RightsCase{"Administrator", TestServer::AdminLogin, TestServer::AdminPassword, true, true, true, true},
        RightsCase{"ViewOnly", TestServer::ViewerLogin, TestServer::ViewerPassword, false, false, false, false},
        RightsCase{"InsertWithoutModify", ClerkLogin, UserPassword, true, false, false, false},
        RightsCase{"EditWithoutPost", EditorLogin, UserPassword, true, true, true, false},
        RightsCase{"ModifyAndPostWithoutInsert", PosterLogin, UserPassword, false, true, false, true}),
    [](const ::testing::TestParamInfo<RightsCase> &info) { return std::string(info.param.name); });

TEST_F(ListFrameOnServer, AClassTheRightsDoNotKnowOffersNothingToEdit)
{
    logInAsAdmin();
    TfmUnknownList frame;
    // This list enables no row action itself. Without this line the missing bsProperties would
    // prove nothing, as there would be nothing to take away.
    frame.aProperties->setEnabled(true);
    frame.DoOpen(0);
    EXPECT_EQ(frame.BState, OfferedToAll);
}

// Follows three frames through the changes of the current frame: the journal enables its row
// actions again at each update, plain leaves that to the base, and the third has no rights at all.
TEST_F(ListFrameOnServer, AFrameThatIsNotCurrentOffersNothingToEditAndGetsItBackWhenShownAgain)
{
    logInAsAdmin();
    // The frames become children of host, which deletes them. The frame list is declared after
    // host and so goes first, while the frames still exist.
    QWidget host;
    TvtFrameList frames;
    auto *journal = new TfmTestItems;
    auto *plain = new TfmTestItems;
    plain->offersRowActions = false;
    auto *unknown = new TfmUnknownList;
    for (TdnBaseFrame *frame : {static_cast<TdnBaseFrame *>(journal), static_cast<TdnBaseFrame *>(plain), static_cast<TdnBaseFrame *>(unknown)}) {
        frame->setParent(&host);
        // Done once, before opening. Nothing in plain enables these again, so their bits can
        // return later only from what the base kept.
        frame->aProperties->setEnabled(true);
        frame->aDel->setEnabled(true);
        frame->DoOpen(0);
    }
    // Two frames share a class here, and the tag tells them apart: ShowFrame with 1 finds plain,
    // with 0 the journal.
    plain->setTag(1);
    frames.AddFrame(journal, true);
    frames.AddFrame(plain, false);
    frames.AddFrame(unknown, false);
    constexpr quint16 everything = OfferedToAll | bsAdd | bsProperties | bsDelete | bsPatternInsert | bsPost | bsPrint;
    ASSERT_EQ(journal->BState, everything);

    frames.ShowFrame(QStringLiteral("TfmTestItems"), 1);
    EXPECT_EQ(journal->BState, OfferedToAll) << "not current: nothing to edit, post or print";
    EXPECT_FALSE(journal->aNew->isEnabled());
    EXPECT_EQ(plain->BState, OfferedToAll | bsAdd | bsProperties | bsDelete | bsPatternInsert)
        << "only what it offers itself";

    // Makes plain lose its place and get it back. With its own loop switched off, the bits
    // compared next must come from the state saved when it stepped back.
    frames.ShowFrame(QStringLiteral("TfmUnknownList"), 0);
    frames.ShowFrame(QStringLiteral("TfmTestItems"), 1);
    EXPECT_EQ(plain->BState, OfferedToAll | bsAdd | bsProperties | bsDelete | bsPatternInsert)
        << "a frame that does not set its actions again gets back what it had";
    // The journal sets its actions again itself, so this covers the other way back to the full
    // word.
    frames.ShowFrame(QStringLiteral("TfmTestItems"), 0);
    EXPECT_EQ(journal->BState, everything);
}

TEST_F(ListFrameOnServer, AddOpensANewRecordAndASaveRefreshesTheFrameOnTheSavedId)
{
    logInAsAdmin();
    TfmTestItems frame;
    // The name, the group and the date are set to values that differ from the defaults, so the
    // checks inside the dialog show that each was really passed on.
    frame.setObjectName(QStringLiteral("fmTestItems"));
    frame.GrpID = 3;
    frame.OnDate = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
    frame.DoOpen(0);
    // Connected after DoOpen, so that the words sent while opening are not counted and exactly one
    // is left for the dialog.
    QSignalSpy words(&frame, &TdnBaseFrame::WMChangeBState);
    int savedId = 0;
    // Runs inside trigger(), while the dialog is open. The ID is 0 until the click on OK saves the
    // record, and it is copied here because the dialog need not exist once trigger() returns.
    const ModalAnswererScope answer([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditTestItem &>(shown);
        EXPECT_EQ(dialog.ID, 0);
        EXPECT_EQ(dialog.GrpID, 3);
        EXPECT_EQ(dialog.ParentName, u"fmTestItems");
        EXPECT_EQ(dialog.OnDate, frame.OnDate);
        QTest::keyClicks(dialog.edName, QStringLiteral("added from a frame"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        savedId = dialog.ID;
    });
    frame.aNew->trigger();
    ASSERT_GT(savedId, 0);
    // One refresh, with the id the save gave out and a parameter of 0.
    EXPECT_EQ(frame.refreshes, (QList<std::pair<int, int>>{{savedId, 0}}));
    EXPECT_EQ(words.size(), 1) << "the actions are updated after the dialog";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ListFrameOnServer, AddByPatternCopiesTheCurrentRecordWithoutALock)
{
    logInAsAdmin();
    other = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    TfmTestItems frame;
    // Locking is switched on so that the missing lock is a property of copying and not of this
    // frame's settings.
    frame.DocLock = true;
    frame.currentId = 2;
    frame.DoOpen(0);
    const ModalAnswererScope answer([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditTestItem &>(shown);
        EXPECT_TRUE(dialog.CopyMode);
        EXPECT_EQ(dialog.ID, 0);
        EXPECT_EQ(dialog.edName->text(), u"second");
        // The other session tries the lock while the dialog is open; getting 0 shows that the
        // frame holds none. The lock is given back at once, still inside the dialog.
        EXPECT_EQ(takeLock(*other, 2), 0) << "the record is not locked";
        releaseLock(*other, 2);
        shown.done(mrCancel);
    });
    frame.aPatternInsert->trigger();
    EXPECT_EQ(frame.loads, 1);
}

TEST_F(ListFrameOnServer, AFrameEnabledAgainTellsTheWindowWhatItOffersAgain)
{
    logInAsAdmin();
    TfmTestItems frame;
    frame.DoOpen(0);
    const quint16 offered = frame.BState;
    ASSERT_TRUE(offered & bsAdd);
    frame.setEnabled(false);
    // Called by hand, so the word is sure to be without bsAdd before the frame is enabled again.
    frame.UpdateActionList();
    EXPECT_FALSE(frame.BState & bsAdd) << "nothing is added through a frame that steps back";
    QSignalSpy words(&frame, &TdnBaseFrame::WMChangeBState);
    // No UpdateActionList follows here: the frame has to notice the change itself and send the
    // word it had before.
    frame.setEnabled(true);
    ASSERT_FALSE(words.isEmpty()) << "the window's toolbar follows the word";
    EXPECT_EQ(words.last().at(0).value<quint16>(), offered);
}

TEST_F(ListFrameOnServer, ALockedRecordShowsItsHolderAndNothingIsLoadedOrShown)
{
    logInAsAdmin();
    other = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    ASSERT_EQ(takeLock(*other, 3), 0);
    TfmTestItems frame;
    frame.DocLock = true;
    frame.currentId = 3;
    frame.DoOpen(0);
    // Connected after opening, so the check below sees only what the refused properties sent,
    // which must be nothing.
    QSignalSpy words(&frame, &TdnBaseFrame::WMChangeBState);
    bool shown = false;
    const ModalAnswererScope answer([&shown](QDialog &dialog) {
        shown = true;
        dialog.done(mrCancel);
    });
    frame.aProperties->trigger();
    EXPECT_FALSE(shown);
    EXPECT_EQ(frame.loads, 0);
    EXPECT_TRUE(words.isEmpty()) << "nothing changed";
    EXPECT_EQ(messageTexts(), QStringList{lockedBy(QStringLiteral("viewer (Only Looks)"))});
    releaseLock(*other, 3);

    // The first refusal's message is cleared, so the empty list below speaks for the second try
    // alone.
    messages.clear();
    frame.aProperties->trigger();
    EXPECT_TRUE(shown) << "once the other session let it go";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ListFrameOnServer, TwoClientsOnOneDocumentTakeTurns)
{
    logInAsAdmin();
    other = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    TfmTestItems first;
    TfmTestItems second;
    // Gives the second frame its own session before it opens. On a shared connection the two would
    // not be separate holders of the lock.
    second.setConnection(other.get());
    for (TfmTestItems *frame : {&first, &second}) {
        frame->DocLock = true;
        frame->currentId = 1;
        frame->DoOpen(0);
    }
    int run = 0;
    const ModalAnswererScope answer([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditTestItem &>(shown);
        ++run;
        // Tells the two dialogs apart by their connection. In the first client's dialog the second
        // client tries and is refused; when the second one's dialog opens later, this branch is
        // skipped, so run ends at 2.
        if (&dialog.Connection() == &connection()) {
            second.aProperties->trigger();
            EXPECT_EQ(second.loads, 0) << "the second client while the first edits";
        }
        shown.done(mrCancel);
    });
    first.aProperties->trigger();
    EXPECT_EQ(messageTexts(), QStringList{lockedBy(QStringLiteral("admin (Administrator)"))});
    second.aProperties->trigger();
    EXPECT_EQ(second.loads, 1) << "once the first client closed";
    EXPECT_EQ(run, 2);
    // Asked from the first session, which could not get the lock if the second still held it. It
    // is released again for the tests that follow.
    EXPECT_EQ(takeLock(connection(), 1), 0) << "the second client's lock is gone too";
    releaseLock(connection(), 1);
}

TEST_F(ListFrameOnServer, TheExportProfileIsReadInItsOrderForTheSessionsOwnProfile)
{
    logInAsAdmin();
    TfmTestItems frame;
    // Works without DoOpen, from the class name and the session's profile. NoExpProfile is the
    // opposite of the result, as the unknown list below shows.
    EXPECT_TRUE(frame.LoadExpParams());
    EXPECT_FALSE(frame.NoExpProfile);
    EXPECT_EQ(frame.ExpFields, (ExportColumnList{{QStringLiteral("colName"), true},
                                                 {QStringLiteral("colPrice"), false},
                                                 {QStringLiteral("colOnDate"), true}}));

    TfmUnknownList unknown;
    EXPECT_FALSE(unknown.LoadExpParams());
    EXPECT_TRUE(unknown.NoExpProfile);
    EXPECT_TRUE(unknown.ExpFields.isEmpty());
}

TEST_F(ListFrameOnServer, AnotherUsersExportProfileIsNotRead)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The seeded profile has profid 0, so the client now names the administrator's profile while
    // the session is still the viewer's. Nothing may come back, which shows that the session's
    // user decides.
    Profile().ProfID = 0;
    TfmTestItems frame;
    EXPECT_FALSE(frame.LoadExpParams());
    EXPECT_TRUE(frame.ExpFields.isEmpty());
}

} // namespace

#include "ListFrameServerTest.moc"
