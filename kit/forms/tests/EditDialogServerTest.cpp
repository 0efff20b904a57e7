// The edit dialog's save protocol and the dialog opener's document lock on a
// real server: a test dialog over the test table's providers, opened as a
// list frame opens its dialogs, saved and cancelled as a user would.

#include "EditTestItem.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "testsupport/SharedTestServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Passed to doclck_Add and doclck_Delete and also set as docLockKind of the requests, so that a
// lock taken by hand and one taken by the opener meet on the same pair of id and kind.
constexpr int LockKind = 77;

// The cast is unchecked. It holds because the dialogs shown here come from the factory that
// request() puts into dialogClass.
TfrmEditTestItem &itemDialog(QDialog &shown)
{
    return static_cast<TfrmEditTestItem &>(shown);
}

// Selecting first makes the keys replace a loaded name instead of adding to it. Key events emit
// textEdited, on which the dialog sets Modified; setText would not. An empty name types nothing
// and leaves the old text.
void typeName(TfrmEditTestItem &dialog, const QString &name)
{
    dialog.edName->selectAll();
    QTest::keyClicks(dialog.edName, name);
}

// The button is found by its object name and used unchecked, so the name must be that of a
// QPushButton in the dialog. The click is delivered before this returns, so its effect can be
// checked on the next line.
void click(QDialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1StringView(button)), Qt::LeftButton);
}

class EditDialogOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // Runs once for each suite, the parameterised fixtures derived from this one included, so the
    // tests of a suite share these rows and see each other's changes.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(QStringLiteral(
            "insert into vt_test_items (id, name) values (11, 'locked by another');\n"
            "insert into vt_test_items (id, name) values (12, 'to rename');\n"
            "insert into vt_test_items (id, name) values (13, 'cancelled with changes');\n"
            "insert into vt_test_items (id, name) values (14, 'two clients');\n"
            "insert into vt_test_items (id, name) values (15, 'released');\n"));
        server->start();
    }

    // Sets up two sessions: the administrator's in dataModule, and the viewer's in other, which
    // reads and locks from outside the dialog. A failed login ends SetUp there, and GoogleTest
    // then skips the test body.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        other = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    }
    // Both sessions go before the base fixture is torn down. Left to their destructors, they would
    // outlive it.
    void TearDown() override
    {
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // The callbacks capture the fixture, so a request must not outlive it. The default id of 0
    // goes with a new record.
    DialogRequest request(TdnFrameAction action, int id = 0)
    {
        DialogRequest request;
        // The dialog gets the address of the counter and raises it in setid, so loads counts loads
        // and not constructed dialogs.
        request.dialogClass = [this] { return std::make_unique<TfrmEditTestItem>(&loads); };
        request.action = action;
        request.id = id;
        request.parentName = QStringLiteral("fmTestItems");
        request.onSaved = [this](int savedId, int code) { saved.append({savedId, code}); };
        return request;
    }

    // Reads through the second session, so it shows what the server stored and not what a dialog
    // holds. A missing row gives an empty string, the same as an empty name.
    QString nameOf(int id)
    {
        const auto row = OpenProvider(*other, QStringLiteral("pTestItems_Get"), {{QStringLiteral("id"), id}});
        return row->eof() ? QString() : row->fieldByName(u"name")->asString();
    }
    // A result of 0 counts as the lock being taken. A test that takes one gives it back with
    // releaseLock, as the server outlives the test.
    int takeLock(TdnSocketConnection &connection, int id)
    {
        return connection.callServer(ServerMethods::doclck_Add, {id, LockKind}).toInt();
    }
    void releaseLock(TdnSocketConnection &connection, int id)
    {
        connection.callServer(ServerMethods::doclck_Delete, {id, LockKind});
    }
    static QString lockedBy(const QString &holder)
    {
        return GetLangText(QStringLiteral("Common"), QStringLiteral("DocLocked")) + QStringLiteral(": ") + holder;
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    int loads = 0;
    QList<std::pair<int, int>> saved;
};

// A first save that fails, the cause put right, and a second confirm.
struct FailedSave
{
    const char *name;
    std::function<void(TfrmEditTestItem &)> cause;
    std::function<bool(const QString &message)> isItsMessage;
    // Undoes only what a new name does not. The test types a fresh name right after it, so it is
    // empty for the two causes that lie in the name itself.
    std::function<void(TfrmEditTestItem &)> remedy;
};

// GoogleTest prints the parameter through this; without it, a failure would show the raw bytes of
// the struct.
void PrintTo(const FailedSave &failure, std::ostream *os)
{
    *os << failure.name;
}

class SaveFailures : public EditDialogOnServer, public ::testing::WithParamInterface<FailedSave>
{
};

TEST_P(SaveFailures, KeepTheDialogOpenStoreNothingAndKeepIdZeroThenASecondConfirmInsertsOnce)
{
    // Read anew in each case, because the cases before it have left their inserted rows on the
    // same server.
    const QList<int> before = itemIds(*other);
    // Differs for each case, since a name already stored is refused: with one name for all, the
    // second case would fail at its second confirm.
    const QString savedName = QStringLiteral("saved after ") + QLatin1StringView(GetParam().name);
    // The lambda runs while OpenEditDialog below still waits for the modal dialog, so both
    // confirms fall within that one call.
    const ModalAnswererScope answer([&](QDialog &shown) {
        TfrmEditTestItem &dialog = itemDialog(shown);
        GetParam().cause(dialog);
        click(dialog, "btnOK");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ID, 0);
        EXPECT_EQ(itemIds(*other), before) << "nothing stored";
        EXPECT_TRUE(saved.isEmpty());
        // Guards messages.first() below. A fatal check in here leaves only the lambda, not the
        // test.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(GetParam().isItsMessage(messages.first().text)) << messages.first().text.toStdString();
        GetParam().remedy(dialog);
        typeName(dialog, savedName);
        click(dialog, "btnOK");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(OpenEditDialog(request(faNew)), std::optional<int>(mrOk));
    ASSERT_EQ(saved.size(), 1);
    const int newId = saved.first().first;
    // Lists compare in order, so this asks for exactly one new id, at the end. A row left behind
    // by the failed try would show up here as well.
    EXPECT_EQ(itemIds(*other), (before + QList<int>{newId})) << "inserted once";
    EXPECT_EQ(nameOf(newId), savedName);
    EXPECT_TRUE(shell.refreshes.contains(ScriptedShell::Refresh{QStringLiteral("TfmTestItems"), newId, 0}));
}

// The name of each case becomes the end of its test's name, so it has to be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Causes, SaveFailures,
    ::testing::Values(
        FailedSave{"NameOfAnotherRow", [](TfrmEditTestItem &d) { typeName(d, QStringLiteral("first")); },
                   // What repeats is named, the table and its key are not.
                   [](const QString &m) {
                       return m == GetLangText(QStringLiteral("DbRefusal"), QStringLiteral("DuplicateName")).arg(u"first");
                   },
                   [](TfrmEditTestItem &) {}},
        FailedSave{"NoIdFromTheServer",
                   [](TfrmEditTestItem &d) {
                       // Sends TakeNewID to the base class, whose way the server refuses for this
                       // table. Another name would not help, so the remedy has to switch this
                       // back.
                       d.idsByGetMaxID = true;
                       typeName(d, QStringLiteral("refused id"));
                   },
                   [](const QString &m) {
                       return m.startsWith(QStringLiteral("GetMaxID(vt_test_items, id):")) && m.contains(u"getmaxid");
                   },
                   [](TfrmEditTestItem &d) { d.idsByGetMaxID = false; }},
        FailedSave{"NoName", [](TfrmEditTestItem &) {}, [](const QString &m) { return m == u"A name is needed."; },
                   [](TfrmEditTestItem &) {}}),
    [](const ::testing::TestParamInfo<FailedSave> &info) { return std::string(info.param.name); });

// The second round depends on the first. The price is typed without selecting the old text, so a
// field that was not cleared would read 2.52.5, and an ID other than 0 would no longer stand for a
// new record.
TEST_F(EditDialogOnServer, ApplyOnANewRecordSavesItAndClearsTheDialogForTheNext)
{
    const QList<int> before = itemIds(*other);
    const ModalAnswererScope answer([&](QDialog &shown) {
        TfrmEditTestItem &dialog = itemDialog(shown);
        for (const QString &name : {QStringLiteral("applied one"), QStringLiteral("applied two")}) {
            typeName(dialog, name);
            QTest::keyClicks(dialog.edPrice, QStringLiteral("2.5"));
            click(dialog, "btnApply");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.ID, 0);
            EXPECT_TRUE(dialog.edName->text().isEmpty());
            EXPECT_TRUE(dialog.edPrice->text().isEmpty());
            EXPECT_FALSE(dialog.Modified);
        }
        click(dialog, "btnCancel");
    });
    // The last button decides the result: two records were saved, yet leaving with Cancel gives
    // mrCancel.
    EXPECT_EQ(OpenEditDialog(request(faNew)), std::optional<int>(mrCancel));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(itemIds(*other), (before + QList<int>{saved[0].first, saved[1].first}));
    EXPECT_EQ(nameOf(saved[0].first), u"applied one");
    EXPECT_EQ(nameOf(saved[1].first), u"applied two");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditDialogOnServer, ConfirmOnAnExistingRecordUpdatesItUnderItsId)
{
    const QList<int> before = itemIds(*other);
    DialogRequest opening = request(faProperties, 12);
    // Has to arrive in onSaved beside the id, as the pair {12, 4} below.
    opening.refreshCode = 4;
    const ModalAnswererScope answer([](QDialog &shown) {
        TfrmEditTestItem &dialog = itemDialog(shown);
        EXPECT_EQ(dialog.edName->text(), u"to rename");
        typeName(dialog, QStringLiteral("renamed"));
        click(dialog, "btnOK");
    });
    EXPECT_EQ(OpenEditDialog(opening), std::optional<int>(mrOk));
    EXPECT_EQ(saved, (QList<std::pair<int, int>>{{12, 4}}));
    EXPECT_EQ(nameOf(12), u"renamed");
    // The same ids as before rule out that the renamed record was inserted as a new row.
    EXPECT_EQ(itemIds(*other), before);
}

struct CancelAnswer
{
    const char *name;
    int answer;
    // What OpenEditDialog returns in the end. For Yes it is mrOk, although the button pressed was
    // Cancel.
    int result;
    const char *storedName;
    bool staysOpen;  // the first Cancel keeps the dialog, which a No then closes
};

void PrintTo(const CancelAnswer &answer, std::ostream *os)
{
    *os << answer.name;
}

class CancelWithChanges : public EditDialogOnServer, public ::testing::WithParamInterface<CancelAnswer>
{
};

TEST_P(CancelWithChanges, AsksWhetherToSaveInADialogThatAsks)
{
    int answer = GetParam().answer;
    // Holds answer by reference, so that the dialog code below can change the reply between two
    // questions.
    shell.onMessage = [this, &answer](const MessageDlgRequest &request) {
        messages.append(request);
        return answer;
    };
    const ModalAnswererScope answering([&answer](QDialog &shown) {
        TfrmEditTestItem &dialog = itemDialog(shown);
        dialog.asksToSaveChanges() = true;
        typeName(dialog, QStringLiteral("changed and cancelled"));
        click(dialog, "btnCancel");
        if (!GetParam().staysOpen)
            return;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edName->text(), u"changed and cancelled");
        // The first question, answered with Cancel, left the dialog and the typed name in place.
        // Answering the second with No closes it unsaved, which makes two messages in this case.
        answer = mrNo;
        click(dialog, "btnCancel");
    });
    EXPECT_EQ(OpenEditDialog(request(faProperties, 13)), std::optional<int>(GetParam().result));
    ASSERT_EQ(messages.size(), GetParam().staysOpen ? 2 : 1);
    EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave")));
    EXPECT_EQ(messages.first().buttons, mdbYes | mdbNo | mdbCancel);
    EXPECT_EQ(nameOf(13), QLatin1StringView(GetParam().storedName));
    if (GetParam().answer != mrYes)
        return;
    // Saved now: a second cancel without changes closes at once.
    messages.clear();
    const ModalAnswererScope again([](QDialog &shown) {
        itemDialog(shown).asksToSaveChanges() = true;
        click(shown, "btnCancel");
    });
    EXPECT_EQ(OpenEditDialog(request(faProperties, 13)), std::optional<int>(mrCancel));
    EXPECT_TRUE(messages.isEmpty());
}

// Yes has to stay last: it stores a new name in row 13, while the two cases before it expect the
// name from the setup script.
INSTANTIATE_TEST_SUITE_P(
    Answers, CancelWithChanges,
    ::testing::Values(CancelAnswer{"No", mrNo, mrCancel, "cancelled with changes", false},
                      CancelAnswer{"Cancel", mrCancel, mrCancel, "cancelled with changes", true},
                      CancelAnswer{"Yes", mrYes, mrOk, "changed and cancelled", false}),
    [](const ::testing::TestParamInfo<CancelAnswer> &info) { return std::string(info.param.name); });

// What counts is whether the inputs differ from what was loaded, not whether
// they were touched.
TEST_F(EditDialogOnServer, CancelAsksOnlyWhenTheInputDiffersFromWhatWasLoaded)
{
    // In the case that is typed back, the key events have set Modified and still no question is
    // expected, so that flag alone cannot decide.
    const struct
    {
        const char *name;
        int id;
        std::function<void(TfrmEditTestItem &)> edit;
        bool asks;
    } cases[]{
        {"new, untouched", 0, [](TfrmEditTestItem &) {}, false},
        {"new, filled", 0, [](TfrmEditTestItem &d) { typeName(d, QStringLiteral("filled")); }, true},
        {"stored, untouched", 14, [](TfrmEditTestItem &) {}, false},
        {"stored, changed and typed back",
         14,
         [](TfrmEditTestItem &d) {
             const QString loaded = d.edName->text();
             typeName(d, QStringLiteral("other"));
             typeName(d, loaded);
         },
         false},
        {"stored, changed", 14, [](TfrmEditTestItem &d) { QTest::keyClicks(d.edPrice, QStringLiteral("7")); }, true},
    };
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        // No closes the dialog without saving, so row 14 is unchanged for the next case that loads
        // it.
        return int(mrNo);
    };
    for (const auto &c : cases) {
        messages.clear();
        const ModalAnswererScope answer([&c](QDialog &shown) {
            TfrmEditTestItem &dialog = itemDialog(shown);
            dialog.asksToSaveChanges() = true;
            c.edit(dialog);
            // The line edit leaves Escape to the dialog, so this covers closing without btnCancel.
            QTest::keyClick(dialog.edName, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible()) << c.name;
        });
        EXPECT_EQ(OpenEditDialog(request(c.id == 0 ? faNew : faProperties, c.id)), std::optional<int>(mrCancel))
            << c.name;
        EXPECT_EQ(messages.size(), c.asks ? 1 : 0) << c.name;
    }
    // Relies on the name from the setup script, so this test has to run before
    // TwoClientsOnOneDocumentTakeTurns, which renames row 14.
    EXPECT_EQ(nameOf(14), u"two clients");
}

TEST_F(EditDialogOnServer, ALockHeldElsewhereShowsItsHolderAndNothingIsLoadedOrShown)
{
    ASSERT_EQ(takeLock(*other, 11), 0);
    bool shown = false;
    // The first opening must not get here, and shown would tell if it did. The second one, without
    // a lock kind, is closed by it.
    const ModalAnswererScope answer([&shown](QDialog &dialog) {
        shown = true;
        dialog.done(mrCancel);
    });
    DialogRequest locked = request(faProperties, 11);
    locked.docLockKind = LockKind;
    EXPECT_EQ(OpenEditDialog(locked), std::nullopt);
    // No load means that the lock is asked for before the record is read.
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, lockedBy(QStringLiteral("viewer (Only Looks)")));
    EXPECT_EQ(messages.first().kind, mdkError);

    messages.clear();
    // The other session still holds its lock, but a request without a kind does not ask for one.
    locked.docLockKind.reset();
    EXPECT_EQ(OpenEditDialog(locked), std::optional<int>(mrCancel)) << "a frame without document locks";
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(messages.isEmpty());
    releaseLock(*other, 11);
}

TEST_F(EditDialogOnServer, TwoClientsOnOneDocumentTakeTurns)
{
    DialogRequest first = request(faProperties, 14);
    first.docLockKind = LockKind;
    // Copied after the lock kind is set, so both requests want the same id and kind and differ
    // only in their connection.
    DialogRequest second = first;
    second.connection = other.get();
    // Stays at -1 if the first branch below is not reached, which then fails the check for 0.
    int secondLoadsWhileHeld = -1;
    int run = 0;
    const ModalAnswererScope answer([&](QDialog &shown) {
        TfrmEditTestItem &dialog = itemDialog(shown);
        // Serves both dialogs. Run 1 is the first client's; the opening nested in it has to be
        // refused without getting here, so the second client's own dialog is run 2.
        if (++run == 1) {
            const int loadsBefore = loads;
            EXPECT_EQ(OpenEditDialog(second), std::nullopt) << "the second client while the first edits";
            // The counter is shared by both clients, so only the difference tells whether the
            // refused opening loaded anything.
            secondLoadsWhileHeld = loads - loadsBefore;
            typeName(dialog, QStringLiteral("two clients, first edit"));
            click(dialog, "btnOK");
        } else {
            EXPECT_EQ(dialog.edName->text(), u"two clients, first edit") << "the second client reads the saved record";
            click(dialog, "btnCancel");
        }
    });
    EXPECT_EQ(OpenEditDialog(first), std::optional<int>(mrOk));
    EXPECT_EQ(secondLoadsWhileHeld, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, lockedBy(QStringLiteral("admin (Administrator)")));
    EXPECT_EQ(OpenEditDialog(second), std::optional<int>(mrCancel)) << "once the first client closed";
    EXPECT_EQ(run, 2);
    EXPECT_EQ(takeLock(dataModule->SConnection(), 14), 0) << "the second client's lock is gone too";
    releaseLock(dataModule->SConnection(), 14);
}

struct RunEnd
{
    const char *name;
    int id;
    std::function<void(QDialog &)> answer;
    // Null when the run is to end without a message.
    const char *message;
    ModalAnswererScope::Expect dialog = ModalAnswererScope::Expect::Dialog;
};

void PrintTo(const RunEnd &end, std::ostream *os)
{
    *os << end.name;
}

class LockRelease : public EditDialogOnServer, public ::testing::WithParamInterface<RunEnd>
{
};

TEST_P(LockRelease, ReleasesTheLockHoweverTheRunEnds)
{
    DialogRequest locked = request(faProperties, GetParam().id);
    locked.docLockKind = LockKind;
    const ModalAnswererScope answer(GetParam().answer, GetParam().dialog);
    // The result is not checked, as it differs with the ending; what counts is the lock
    // afterwards.
    OpenEditDialog(locked);
    QStringList texts;
    for (const MessageDlgRequest &message : std::as_const(messages))
        texts.append(message.text);
    EXPECT_EQ(texts, GetParam().message ? QStringList{QLatin1StringView(GetParam().message)} : QStringList());
    // Taken from the other session, which would be refused if the opener's lock were still there.
    EXPECT_EQ(takeLock(*other, GetParam().id), 0);
    releaseLock(*other, GetParam().id);
}

// The three ends are a normal close, an exception thrown while the dialog runs, and one thrown by
// setid before it is shown. Row 999 does not exist, so there the lock is on an id without a record
// and still has to go.
INSTANTIATE_TEST_SUITE_P(
    Ends, LockRelease,
    ::testing::Values(RunEnd{"Closed", 15, [](QDialog &d) { click(d, "btnCancel"); }, nullptr},
                      RunEnd{"RunFailed", 15, [](QDialog &) { throw std::runtime_error("the window broke"); },
                             "the window broke"},
                      RunEnd{"LoadFailed", 999, [](QDialog &d) { d.done(mrOk); }, "the test item is gone",
                             ModalAnswererScope::Expect::NoDialog}),
    [](const ::testing::TestParamInfo<RunEnd> &info) { return std::string(info.param.name); });

} // namespace

