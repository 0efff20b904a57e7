// The users list, the user dialog, the user groups and the active-user monitor
// on a real server, driven as a user drives them.

#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "admin/Register.h"
#include "admin/RightsGrid.h"
#include "admin/dialogs/UserGroupsEdit.h"
#include "admin/dialogs/UsersEdit.h"
#include "admin/frames/fmUserGroups.h"
#include "admin/frames/fmUserMonitor.h"
#include "admin/frames/fmUsers.h"
#include "core/data/ProviderCalls.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/SharedTestServer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The clerk is edited as somebody else's account, while the manager also logs in and edits his
// own, so only the manager is seeded with a known password.
constexpr int ClerkId = 30;
constexpr int ManagerId = 31;
constexpr int SecondWarehouse = 2;
// Logins and dialogs take this plain text, while the seed stores its hash. A test that changes the
// password has to put this one back, because later tests log in with it.
const QString ManagerPassword = QStringLiteral("manager-pw");
// Docs is registered with posting and Refs without. In the rights codes this shows in the fifth
// value, which is 0 or 1 for Docs and 2 for Refs.
const QString Docs = QStringLiteral("TfmAdmTestDocs");
const QString Refs = QStringLiteral("TfmAdmTestRefs");
using Values = std::array<int, 5>;

// A function by class name, unless one exists; `flags` 1: it has posting.
QString functionRow(const QString &className, int flags)
{
    // The select from rdb$database gives one row, or none when the class name is already there, so
    // repeating the statement adds no duplicate. The new funid is the highest one plus 1, and
    // coalesce makes it 1 in an empty table.
    return QStringLiteral("insert into functions (funid, classname, flags) "
                          "select (select coalesce(max(funid), 0) + 1 from functions), '%1', %2 from rdb$database "
                          "where not exists (select 1 from functions where classname = '%1');\n")
        .arg(className)
        .arg(flags);
}

// An empty class name makes a group with a null funid and gtype 1; any other makes a function node
// with gtype 0. The id also serves as num, and a node whose pid is its own id, as 7001 has, is the
// top of the tree.
QString treeNode(int id, int pid, const QString &className, const QString &name)
{
    // The funid is looked up when the script runs, so the row from functionRow must come earlier
    // in the script. Otherwise min() finds nothing and the node gets a null funid like a group.
    const QString funid = className.isEmpty()
                              ? QStringLiteral("null")
                              : QStringLiteral("(select min(funid) from functions where classname = '%1')").arg(className);
    return QStringLiteral("insert into usertree (treeid, id, pid, funid, gtype, num) values (77, %1, %2, %3, %4, %1);\n"
                          "insert into usertreenames (treeid, id, langid, name) values (77, %1, 1, '%5');\n")
        .arg(id)
        .arg(pid)
        .arg(funid)
        .arg(className.isEmpty() ? 1 : 0)
        .arg(name);
}

// A function tree of its own for the administrator's and the manager's
// profiles: a group with a function that has posting, one that has none and
// the users list; the functions of the extra permissions and of the user
// groups.
QString treeScript()
{
    // Each function comes before the node that refers to it. The two f_Show functions and
    // TfmUserGroups get no node, so they exist as functions without a place in tree 77.
    return functionRow(Docs, 1) + functionRow(Refs, 0) + functionRow(QStringLiteral("f_ShowPrices"), 0) +
           functionRow(QStringLiteral("f_ShowBallance"), 0) + functionRow(QStringLiteral("TfmUserGroups"), 0) + treeNode(7001, 7001, QString(), QStringLiteral("Documents")) +
           treeNode(7002, 7001, Docs, QStringLiteral("Waybills")) + treeNode(7003, 7001, Refs, QStringLiteral("Measures")) +
           functionRow(QStringLiteral("TfmUsers"), 0) + treeNode(7004, 7001, QStringLiteral("TfmUsers"), QStringLiteral("Users"));
}

// The tests count on these exact rights. The clerk has view and posting on Docs, prices without
// balances, and warehouse 2 only. The manager may view, insert and modify users but not delete
// them, is granted nothing on Docs, and has warehouse 1 only.
SeedBuilder accounts()
{
    SeedBuilder seed;
    seed.warehouse(SecondWarehouse, QStringLiteral("Second"));
    seed.user(ClerkId, QStringLiteral("clerk")).with(QStringLiteral("fullname"), QStringLiteral("Clerk"));
    seed.grant(ClerkId, Docs, SeedBuilder::View | SeedBuilder::Post);
    seed.grant(ClerkId, QStringLiteral("f_ShowPrices"), SeedBuilder::View);
    seed.allowWarehouses(ClerkId, {SecondWarehouse});
    seed.user(ManagerId, QStringLiteral("manager"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(ManagerPassword));
    seed.grant(ManagerId, QStringLiteral("TfmUsers"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(ManagerId, {1});
    return seed;
}

class UsersWindows : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // GoogleTest runs this once for each suite, so UsersWindows and the derived UsersFrame each do
    // it. The tests of a suite share the server and its data, which is why a test that changes the
    // clerk or the manager restores them at its end.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        // The tree goes in first, then the accounts, and the update comes last because it needs
        // the manager's profile row. Only profiles 0 and 31 are put on tree 77, not the clerk's.
        server->runScript(treeScript() + accounts().script() +
                          QStringLiteral("update profiles set treeid = 77 where profid in (0, %1);\n").arg(ManagerId));
        server->start();
        RegisterAdminForms(Forms());
    }

    // Each test starts with a fresh data module, logged in as the administrator. The data module
    // has to exist before logInAs, since connection() reaches through it.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        CurrentLangSelection().Lang = QStringLiteral("ENG");
        dataModule = dataModuleFor(*server);
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // The data module goes while the base fixture is still set up, the reverse of the order in
        // SetUp.
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // Switches the user on the same connection, so a test can change from administrator to manager
    // and back. InitProfile must follow the login to load the profile of the new user. A failed
    // ASSERT leaves only this helper, so the calling test goes on.
    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(connection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
    }
    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    // A user dialog opened as the users list opens it.
    std::unique_ptr<TfrmUsersEdit> userDialog(int id, bool copy = false)
    {
        // The parent name and the copy mode are set before the id, and the dialog is shown last.
        // It uses show() and not exec(), so control returns to the test, which can then type and
        // click in it.
        auto dialog = std::make_unique<TfrmUsersEdit>();
        dialog->SetParentName(QStringLiteral("fmUsers"));
        dialog->CopyMode = copy;
        dialog->setid(id);
        dialog->show();
        return dialog;
    }
    // Key clicks are inserted into the text already there, so the field is emptied first. Real key
    // events pass through the editor as a user's typing does.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // `node` is a tree id such as 7002, which rowOfNode turns into a row. The rights page,
    // navigation row 1, has to be current first, because the click goes to the place where the
    // cell is laid out.
    static void clickCell(TfrmUsersEdit &dialog, int node, RightColumn column)
    {
        RightsGrid *grid = dialog.tlRights;
        dialog.lbNavigation->setCurrentRow(1);
        const QModelIndex cell = grid->cellIndex(grid->tree().rowOfNode(node), column);
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
    }
    // `row` is a row of the dataset, as warehouseRow returns it, and the model translates it into
    // a grid index. Both the navigation row and the warehouse tab are switched first so that the
    // cell is on screen to be clicked.
    static void clickWarehouse(TfrmUsersEdit &dialog, int row)
    {
        dialog.lbNavigation->setCurrentRow(1);
        dialog.pcRights->setCurrentWidget(dialog.tsWHPerm);
        const auto *rows = dynamic_cast<const DataSetRows *>(dialog.grdWH->model());
        const QModelIndex cell = rows->indexOfDataSetRow(row, dialog.grdWH->sectionOf(QStringLiteral("colAllow")));
        QTest::mouseClick(dialog.grdWH->viewport(), Qt::LeftButton, Qt::NoModifier, dialog.grdWH->visualRect(cell).center());
    }
    // Joins the five codes in the order view, insert, modify, delete, post. The clerk's view and
    // posting on Docs read "1,0,0,0,1"; a 2 in the last place marks a function without posting.
    static QString codes(const RightsGrid &grid, int node)
    {
        const RightsTree::Codes &c = grid.tree().codes(grid.tree().rowOfNode(node));
        return QStringList(c.begin(), c.end()).join(u',');
    }
    // Reads the values by row number and leaves the current record where it is. Gives -1 when the
    // grid has no such warehouse.
    static int warehouseRow(TdnDBGrid &grid, int wid)
    {
        const TDataSet &rows = *grid.dataSet();
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wid")->index()).toInt() == wid)
                return row;
        }
        return -1;
    }

    // What the administrator reads of an account.
    std::optional<Values> rightsOf(int userId, const QString &className)
    {
        // Asks the server and not the dialog, so the tests see what was really stored. The values
        // come in the same order as in codes(). A class name without a row gives nullopt, which
        // equals no expected Values and so fails the comparison.
        const auto rows = OpenProvider(connection(), QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), userId}});
        if (!rows->locate(QStringLiteral("classname"), {className}))
            return std::nullopt;
        return Values{rows->fieldByName(u"canview")->asInteger(), rows->fieldByName(u"caninsert")->asInteger(),
                      rows->fieldByName(u"canmodify")->asInteger(), rows->fieldByName(u"candelete")->asInteger(),
                      rows->fieldByName(u"canpost")->asInteger()};
    }
    // Only warehouses with a positive `allow` count. The ids are sorted so that a comparison does
    // not depend on the order in which the server answers.
    QList<int> warehousesOf(int userId)
    {
        const auto rows = OpenProvider(connection(), QStringLiteral("pWHPerm_Get"), {{QStringLiteral("userid"), userId}});
        QList<int> wids;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(u"allow")->asInteger() > 0)
                wids.append(rows->fieldByName(u"wid")->asInteger());
        }
        std::sort(wids.begin(), wids.end());
        return wids;
    }
    // The answer for an unknown login is -1 and not 0, since 0 is the administrator's id.
    int userIdOf(const QString &login)
    {
        const auto users = OpenProvider(connection(), QStringLiteral("pUsers_List"));
        const QVariant id = users->lookup(QStringLiteral("name"), {login}, QStringLiteral("userid"));
        return id.isNull() ? -1 : id.toInt();
    }

    // Owns the connection that connection() hands out, so it must be there for any provider call
    // made through the fixture.
    std::unique_ptr<TdmData> dataModule;
};

// Checks the dialog's starting state first, then saves with nothing but a login typed and reads
// the account back. The 2 for node 7003 is no right: it says that the function has no posting.
TEST_F(UsersWindows, ANewAccountHoldsNoRightAndNoWarehouseUntilTicked)
{
    auto dialog = userDialog(TfrmUsersEdit::NewAccount);
    EXPECT_EQ(codes(*dialog->tlRights, 7002), u"0,0,0,0,0");
    EXPECT_EQ(codes(*dialog->tlRights, 7003), u"0,0,0,0,2");
    EXPECT_FALSE(dialog->chbShowPrices->isChecked());
    EXPECT_FALSE(dialog->chbShowBallance->isChecked());
    for (int row = 0; row < dialog->warehouseCount(); ++row)
        EXPECT_EQ(dialog->warehouseCode(row), u"0");
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmUsers"), QStringLiteral("TitleAdd")));

    type(dialog->edName, QStringLiteral("fresh"));
    // The actions follow the input with a delay and not at the keystroke, so the test waits for OK
    // to become enabled before it clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    const int id = userIdOf(QStringLiteral("fresh"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(rightsOf(id, Docs), (Values{0, 0, 0, 0, 0}));
    EXPECT_EQ(rightsOf(id, Refs), (Values{0, 0, 0, 0, 2}));
    EXPECT_EQ(rightsOf(id, QStringLiteral("f_ShowPrices")), (Values{0, 0, 0, 0, 0}));
    EXPECT_TRUE(warehousesOf(id).isEmpty());
    // The system name is made from the new id, so id 40 would give USER40.
    EXPECT_EQ(OpenProvider(connection(), QStringLiteral("pUsers_GetByID"), {{QStringLiteral("userid"), id}})
                  ->fieldByName(u"sysname")
                  ->asString(),
              QStringLiteral("USER%1").arg(id));
}

// Rights are ticked once, before the loop, and only the login and password are typed again for the
// second account. Both accounts must therefore end up with the same rights, which shows that Apply
// clears the name but keeps the ticks.
TEST_F(UsersWindows, ApplyOnANewAccountSavesItAndLeavesTheDialogReadyForTheNextWithTheSameRights)
{
    auto dialog = userDialog(TfrmUsersEdit::NewAccount);
    // A single click on Insert sets view as well, so the codes go from 0,0,0,0,2 to 1,1,0,0,2. The
    // click on Post below does the same for Docs and gives 1,0,0,0,1.
    clickCell(*dialog, 7003, RightColumn::Insert);
    EXPECT_EQ(codes(*dialog->tlRights, 7003), u"1,1,0,0,2") << "any right sets view";
    clickCell(*dialog, 7002, RightColumn::Post);
    clickWarehouse(*dialog, warehouseRow(*dialog->grdWH, SecondWarehouse));
    dialog->chbShowBallance->setChecked(true);
    for (const QString &login : {QStringLiteral("first-apply"), QStringLiteral("second-apply")}) {
        // The clicks on rights and warehouses left the navigation on row 1, so the page with the
        // login and password fields is brought back before typing.
        dialog->lbNavigation->setCurrentRow(0);
        type(dialog->edName, login);
        type(dialog->edPass, QStringLiteral("a-good-password"));
        type(dialog->edConfirm, QStringLiteral("a-good-password"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aApply->isEnabled(); }));
        QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->edName->text().isEmpty());
        // The record id has to remain NewAccount. With the id of the account just saved, the
        // second Apply would change that account instead of adding another.
        EXPECT_EQ(dialog->RecordID(), TfrmUsersEdit::NewAccount);
    }
    for (const QString &login : {QStringLiteral("first-apply"), QStringLiteral("second-apply")}) {
        const int id = userIdOf(login);
        ASSERT_GT(id, 0) << login.toStdString();
        EXPECT_EQ(rightsOf(id, Refs), (Values{1, 1, 0, 0, 2}));
        EXPECT_EQ(rightsOf(id, Docs), (Values{1, 0, 0, 0, 1}));
        EXPECT_EQ(rightsOf(id, QStringLiteral("f_ShowBallance")), (Values{1, 0, 0, 0, 0}));
        EXPECT_EQ(warehousesOf(id), QList<int>{SecondWarehouse});
        // Logs in over a connection of its own, so the fixture's session stays the
        // administrator's. A successful login returns the user's id, which proves that the typed
        // password was stored.
        EXPECT_EQ(connectTo(*server)->login(login, QStringLiteral("a-good-password"), -1, 0), id);
    }
}

// Id 0 is an existing account here, the administrator's, and not a new one. Its rights all show as
// 1 except posting on node 7003, which stays 2 because the function has none.
TEST_F(UsersWindows, TheAdministratorShowsEveryRightAndWarehouseAndKeepsTheLogin)
{
    auto dialog = userDialog(0);
    EXPECT_FALSE(dialog->edName->isEnabled());
    EXPECT_EQ(dialog->edName->text(), TestServer::AdminLogin);
    EXPECT_TRUE(dialog->edPass->text().isEmpty()) << "a stored password is never shown";
    EXPECT_EQ(codes(*dialog->tlRights, 7002), u"1,1,1,1,1");
    EXPECT_EQ(codes(*dialog->tlRights, 7003), u"1,1,1,1,2");
    EXPECT_TRUE(dialog->chbShowPrices->isChecked());
    for (int row = 0; row < dialog->warehouseCount(); ++row)
        EXPECT_EQ(dialog->warehouseCode(row), u"1");
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmUsers"), QStringLiteral("TitleEdit")));
}

// The copy takes over the login, the full name, the rights and the warehouses, but not the
// password. The login is replaced before saving, and the clerk's own rights are read again at the
// end to show that the source was not changed.
TEST_F(UsersWindows, ACopyIsANewAccountWithTheSourcesRightsAndWarehouses)
{
    auto dialog = userDialog(ClerkId, true);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmUsers"), QStringLiteral("TitleAdd")));
    EXPECT_EQ(dialog->edName->text(), u"clerk");
    EXPECT_EQ(dialog->edFullName->text(), u"Clerk");
    EXPECT_TRUE(dialog->edPass->text().isEmpty());
    EXPECT_EQ(codes(*dialog->tlRights, 7002), u"1,0,0,0,1");
    EXPECT_TRUE(dialog->chbShowPrices->isChecked());
    type(dialog->edName, QStringLiteral("clerk-copy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    const int id = userIdOf(QStringLiteral("clerk-copy"));
    ASSERT_GT(id, 0);
    EXPECT_NE(id, ClerkId);
    EXPECT_EQ(rightsOf(id, Docs), (Values{1, 0, 0, 0, 1}));
    EXPECT_EQ(rightsOf(id, QStringLiteral("f_ShowPrices")), (Values{1, 0, 0, 0, 0}));
    EXPECT_EQ(warehousesOf(id), QList<int>{SecondWarehouse});
    EXPECT_EQ(rightsOf(ClerkId, Docs), (Values{1, 0, 0, 0, 1})) << "the source stays";
}

TEST_F(UsersWindows, SavingAUserChangesTheFunctionsShownAndKeepsTheRightsOfOthers)
{
    auto a = connectTo(*server);
    ASSERT_EQ(a->login(TestServer::AdminLogin, TestServer::AdminPassword, -1, 0), 0);
    // Gives the clerk view and insert on a function that has no node in tree 77, so the dialog
    // cannot show it. Saving must not wipe out this row. The funid is looked up by class name
    // because it is assigned by the database.
    ExecuteProvider(*a, QStringLiteral("pUserAccess_Ins"),
                    {{QStringLiteral("userid"), ClerkId},
                     {QStringLiteral("funid"), OpenProvider(*a, QStringLiteral("pUserAccess_GetAdmin"))
                                                   ->lookup(QStringLiteral("classname"), {QStringLiteral("TfmTestItems")},
                                                            QStringLiteral("funid"))},
                     {QStringLiteral("canview"), 1}, {QStringLiteral("caninsert"), 1}, {QStringLiteral("canmodify"), 0},
                     {QStringLiteral("candelete"), 0}, {QStringLiteral("canpost"), 0}});
    auto dialog = userDialog(ClerkId);
    // Taking view away also takes posting away, so 1,0,0,0,1 becomes all zeros with one click.
    clickCell(*dialog, 7002, RightColumn::View);
    EXPECT_EQ(codes(*dialog->tlRights, 7002), u"0,0,0,0,0") << "no view, nothing else";
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rightsOf(ClerkId, Docs), (Values{0, 0, 0, 0, 0}));
    EXPECT_EQ(rightsOf(ClerkId, QStringLiteral("TfmTestItems")), (Values{1, 1, 0, 0, 0}))
        << "a function outside the editor's tree keeps its rights";
    // Puts back the clerk's view and posting on Docs, which other tests on the shared server
    // expect.
    ExecuteProvider(*a, QStringLiteral("pUserAccess_Ins"),
                    {{QStringLiteral("userid"), ClerkId},
                     {QStringLiteral("funid"), OpenProvider(*a, QStringLiteral("pUserAccess_GetAdmin"))
                                                   ->lookup(QStringLiteral("classname"), {Docs}, QStringLiteral("funid"))},
                     {QStringLiteral("canview"), 1}, {QStringLiteral("caninsert"), 0}, {QStringLiteral("canmodify"), 0},
                     {QStringLiteral("candelete"), 0}, {QStringLiteral("canpost"), 1}});
}

// Two rules act at different times. A differing confirmation keeps OK disabled, while a password
// of seven characters that is confirmed lets OK be clicked and is then refused with a message, and
// no account is stored.
TEST_F(UsersWindows, APasswordShorterThanEightOrNotConfirmedIsNotSaved)
{
    auto dialog = userDialog(TfrmUsersEdit::NewAccount);
    type(dialog->edName, QStringLiteral("shortpw"));
    type(dialog->edPass, QStringLiteral("1234567"));
    // Waiting for "disabled" would succeed at once if OK had not been refreshed yet. So the test
    // lets time pass and asks for an update before it looks.
    QTest::qWait(250);
    dialog->requestActionUpdate();
    EXPECT_FALSE(dialog->aOK->isEnabled()) << "the confirmation differs";
    type(dialog->edConfirm, QStringLiteral("1234567"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmUsers"), QStringLiteral("PasswordTooShort"))});
    EXPECT_EQ(userIdOf(QStringLiteral("shortpw")), -1);
}

TEST_F(UsersWindows, TheServersRefusalIsShownAndNothingOfTheAccountIsStored)
{
    logInAs(QStringLiteral("manager"), ManagerPassword);
    auto dialog = userDialog(TfrmUsersEdit::NewAccount);
    // The manager was granted nothing on Docs, yet ticks view on it for the new account. The
    // dialog allows the tick, and the refusal comes only when the account is saved.
    clickCell(*dialog, 7002, RightColumn::View);
    type(dialog->edName, QStringLiteral("too-mighty"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared, so the message may go on after the dialog's own text.
    EXPECT_TRUE(messages.first().text.startsWith(GetLangText(QStringLiteral("fmUsers"), QStringLiteral("SameUserError"))));
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    EXPECT_EQ(userIdOf(QStringLiteral("too-mighty")), -1) << "the account went with the refused rights";
}

// Starts from the clerk's single warehouse 2. Check all and Apply give 1 and 2; one click on
// warehouse 1 and another Apply give 2 again, which also restores the seed. The dialog stays open
// between the two saves.
TEST_F(UsersWindows, CheckingAllWarehousesIsAChangeApplyCanSave)
{
    auto dialog = userDialog(ClerkId);
    // Apply must be seen disabled first, or finding it enabled after the trigger would not show
    // that the change caused it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->aApply->isEnabled(); })) << "nothing changed yet";
    dialog->aWHCheckAll->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aApply->isEnabled(); }));
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    EXPECT_EQ(warehousesOf(ClerkId), (QList<int>{1, SecondWarehouse}));
    clickWarehouse(*dialog, warehouseRow(*dialog->grdWH, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aApply->isEnabled(); }));
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    EXPECT_EQ(warehousesOf(ClerkId), QList<int>{SecondWarehouse});
}

// GetUserAccessByClass answers for the running session. It must say no to insert right after the
// save, with no new login in between, and still say yes to modify.
TEST_F(UsersWindows, SavingOnesOwnAccountReloadsOnesRightsAtOnce)
{
    logInAs(QStringLiteral("manager"), ManagerPassword);
    ASSERT_TRUE(GetUserAccessByClass(QStringLiteral("TfmUsers"), arInsert));
    auto dialog = userDialog(ManagerId);
    EXPECT_EQ(codes(*dialog->tlRights, 7004), u"1,1,1,0,2");
    // Insert is already ticked, so this click removes it and leaves view and modify: 1,1,1,0,2
    // becomes 1,0,1,0,2.
    clickCell(*dialog, 7004, RightColumn::Insert);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(GetUserAccessByClass(QStringLiteral("TfmUsers"), arInsert));
    EXPECT_TRUE(GetUserAccessByClass(QStringLiteral("TfmUsers"), arModify));
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    EXPECT_EQ(rightsOf(ManagerId, QStringLiteral("TfmUsers")), (Values{1, 0, 1, 0, 2}));
    // Gives the manager insert back as the administrator, since the tests share the account.
    ExecuteProvider(connection(), QStringLiteral("pUserAccess_Ins"),
                    {{QStringLiteral("userid"), ManagerId},
                     {QStringLiteral("funid"), OpenProvider(connection(), QStringLiteral("pUserAccess_GetAdmin"))
                                                   ->lookup(QStringLiteral("classname"), {QStringLiteral("TfmUsers")},
                                                            QStringLiteral("funid"))},
                     {QStringLiteral("canview"), 1}, {QStringLiteral("caninsert"), 1}, {QStringLiteral("canmodify"), 1},
                     {QStringLiteral("candelete"), 0}, {QStringLiteral("canpost"), 0}});
}

// Goes through three states: no current password keeps OK disabled, a wrong one enables OK but the
// save is refused, and the right one saves and closes the dialog.
TEST_F(UsersWindows, OnesOwnPasswordChangesOnlyWithTheCurrentOne)
{
    EXPECT_FALSE(userDialog(ClerkId)->edOldPass->isVisible()) << "another user's password needs none";
    logInAs(QStringLiteral("manager"), ManagerPassword);
    auto dialog = userDialog(ManagerId);
    EXPECT_TRUE(dialog->edOldPass->isVisible());
    const QString newPassword = QStringLiteral("manager-new-pw");
    type(dialog->edPass, newPassword);
    type(dialog->edConfirm, newPassword);
    QTest::qWait(250);
    dialog->requestActionUpdate();
    EXPECT_FALSE(dialog->aOK->isEnabled()) << "the current password is not given";

    type(dialog->edOldPass, QStringLiteral("not-the-password"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.startsWith(GetLangText(QStringLiteral("fmUsers"), QStringLiteral("SameUserError"))));
    // A negative result is a refused login, so the new password was not stored by the failed save.
    EXPECT_LT(connectTo(*server)->login(QStringLiteral("manager"), newPassword, -1, 0), 0);

    // The earlier refusal has to be cleared, or the check for no messages after the next save
    // would fail.
    messages.clear();
    type(dialog->edOldPass, ManagerPassword);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(connectTo(*server)->login(QStringLiteral("manager"), newPassword, -1, 0), ManagerId);

    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Sets the old password again as the administrator, so that later logins as the manager work.
    // This call takes the password as plain text, unlike the seed, which stores a hash.
    ExecuteProvider(connection(), QStringLiteral("pUsers_Upd"),
                    {{QStringLiteral("userid"), ManagerId},
                     {QStringLiteral("name"), QStringLiteral("manager")},
                     {QStringLiteral("fullname"), QString()},
                     {QStringLiteral("pass"), ManagerPassword}});
}

// Adds a host window for the users list to be laid out and shown in, while the server, the login
// and the helpers come from UsersWindows.
class UsersFrame : public UsersWindows
{
protected:
    void SetUp() override
    {
        UsersWindows::SetUp();
        host.resize(700, 600);
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        // The frame is a child of the host but owned by the unique_ptr, so it is deleted here,
        // which also takes it out of the host. This happens before the base TearDown drops the
        // data module.
        frame.reset();
        UsersWindows::TearDown();
    }
    // Creates the frame by its class name through the form registry, so the forms must have been
    // registered in SetUpTestSuite. The frame is opened inside the layout first and gets DoShow
    // only once the host is visible.
    TfmUsers &showFrame()
    {
        frame = Forms().create<TfmUsers>(QStringLiteral("TfmUsers"));
        host.layout()->addWidget(frame.get());
        frame->DoOpen(0);
        host.show();
        frame->DoShow();
        return *frame;
    }
    // Moving the dataset to a record does not change CurrentID at once. The wait lets the frame
    // catch up, so that what follows acts on the chosen user.
    void select(int userId)
    {
        ASSERT_TRUE(frame->cdsMain->locate(QStringLiteral("userid"), {userId}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->CurrentID == userId; }));
    }

    // Declared before the frame so that it is destroyed after it. In the other order the host
    // would delete its child while the unique_ptr still held it.
    QWidget host;
    std::unique_ptr<TfmUsers> frame;
};

// The session is the administrator's, so account 0 is both the administrator and oneself, and one
// check of the delete action covers both.
TEST_F(UsersFrame, ShowsTheSelectedUsersRightsAndWarehousesAndNeverDeletesTheAdministratorOrOneself)
{
    TfmUsers &users = showFrame();
    select(ClerkId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes(*users.tlAccess, 7002) == QStringLiteral("1,0,0,0,1"); }));
    EXPECT_EQ(codes(*users.tlAccess, 7003), u"0,0,0,0,2");
    EXPECT_TRUE(users.aDel->isEnabled());
    users.pcMain->setCurrentWidget(users.tsWHPerm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.warehouseCode(warehouseRow(*users.grdWHPerm, SecondWarehouse)) == QStringLiteral("1"); }));
    EXPECT_EQ(users.warehouseCode(warehouseRow(*users.grdWHPerm, 1)), u"0");
    select(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.warehouseCode(warehouseRow(*users.grdWHPerm, 1)) == QStringLiteral("1"); }));
    // With the warehouse page in front, the rights tree still holds the clerk's codes although the
    // administrator is selected. Switching to the rights page then reads them, and 0,0,0,0,2
    // becomes 1,1,1,1,2.
    EXPECT_EQ(codes(*users.tlAccess, 7003), u"0,0,0,0,2") << "a page not shown is read when it is shown";
    users.pcMain->setCurrentWidget(users.tsRights);
    EXPECT_EQ(codes(*users.tlAccess, 7003), u"1,1,1,1,2");
    EXPECT_FALSE(users.aDel->isEnabled());
}

TEST_F(UsersFrame, AddOpensAnEmptyNewAccountAndAddByPatternACopyOfTheSelectedUser)
{
    TfmUsers &users = showFrame();
    select(0);
    QStringList logins;
    QList<int> recordIds;
    // The answerer must be in place before the actions are triggered, since it looks at each modal
    // dialog while that is open. The cast relies on both actions opening the user dialog.
    const ModalAnswererScope look([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmUsersEdit &>(shown);
        logins.append(dialog.edName->text());
        recordIds.append(dialog.RecordID());
    });
    users.aNew->trigger();
    select(ClerkId);
    users.aPatternInsert->trigger();
    EXPECT_EQ(logins, (QStringList{QString(), QStringLiteral("clerk")}));
    // Both dialogs are for a new account, so the copy differs in the login it starts with and not
    // in its record id.
    EXPECT_EQ(recordIds, (QList<int>{TfrmUsersEdit::NewAccount, TfrmUsersEdit::NewAccount}));
}

TEST_F(UsersFrame, DeletingAUserAfterTheConfirmationRemovesItFromTheList)
{
    auto a = connectTo(*server);
    ASSERT_EQ(a->login(TestServer::AdminLogin, TestServer::AdminPassword, -1, 0), 0);
    // The account is added over a second connection before the frame is shown, so the list already
    // contains it when it is first read.
    const int id = GetMaxID(*a, QStringLiteral("users"), QStringLiteral("userid"));
    ExecuteProvider(*a, QStringLiteral("pUsers_Ins"),
                    {{QStringLiteral("userid"), id}, {QStringLiteral("name"), QStringLiteral("doomed")},
                     {QStringLiteral("fullname"), QStringLiteral("Doomed")}, {QStringLiteral("pass"), QString()},
                     {QStringLiteral("sysname"), QString()}});
    TfmUsers &users = showFrame();
    QSignalSpy recycled(&users, &TdnBaseFrame::WMRefreshBin);
    select(id);
    // Answers the confirmation with Yes and keeps the request in `messages`. The handler is set
    // just before the deletion, the only step that needs this answer.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrYes);
    };
    users.aDel->trigger();
    EXPECT_FALSE(users.cdsMain->locate(QStringLiteral("userid"), {id}));
    EXPECT_EQ(userIdOf(QStringLiteral("doomed")), -1);
    EXPECT_EQ(recycled.count(), 1);
}

// For groups the id 0 means a new one, unlike users, where 0 is the administrator. The two names
// must get different ids, which shows that the second Apply added a group and did not rename the
// first.
TEST_F(UsersWindows, ApplyOnANewGroupTwiceMakesTwoGroupsAndABlankNameIsNoName)
{
    TfrmUserGroupsEdit dialog;
    dialog.SetParentName(QStringLiteral("fmUserGroups"));
    dialog.setid(0);
    dialog.show();
    type(dialog.edName, QStringLiteral("   "));
    QTest::qWait(250);
    dialog.requestActionUpdate();
    EXPECT_FALSE(dialog.aOK->isEnabled());
    for (const QString &name : {QStringLiteral("Cashiers"), QStringLiteral("Storemen")}) {
        type(dialog.edName, name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.aApply->isEnabled(); }));
        QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
        EXPECT_TRUE(dialog.edName->text().isEmpty());
    }
    const auto groups = OpenProvider(connection(), QStringLiteral("pUserGroups_List"));
    const QVariant cashiers = groups->lookup(QStringLiteral("name"), {QStringLiteral("Cashiers")}, QStringLiteral("grpid"));
    const QVariant storemen = groups->lookup(QStringLiteral("name"), {QStringLiteral("Storemen")}, QStringLiteral("grpid"));
    ASSERT_FALSE(cashiers.isNull());
    ASSERT_FALSE(storemen.isNull());
    EXPECT_NE(cashiers.toInt(), storemen.toInt());
}

TEST_F(UsersWindows, AGroupIsRenamedAndDeletedFromItsList)
{
    const int id = GetMaxID(connection(), QStringLiteral("usergroups"), QStringLiteral("grpid"));
    ExecuteProvider(connection(), QStringLiteral("pUserGroups_Ins"),
                    {{QStringLiteral("grpid"), id}, {QStringLiteral("name"), QStringLiteral("Old name")}});
    QWidget host;
    new QVBoxLayout(&host);
    auto groups = Forms().create<TfmUserGroups>(QStringLiteral("TfmUserGroups"));
    host.layout()->addWidget(groups.get());
    groups->DoOpen(0);
    host.show();
    groups->DoShow();
    ASSERT_TRUE(groups->cdsMain->locate(QStringLiteral("grpid"), {id}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return groups->CurrentID == id; }));
    // Renames the group inside the modal dialog that aProperties opens. The old text is selected
    // first so that the typed name replaces it.
    const ModalAnswererScope rename([](QDialog &shown) {
        auto &dialog = static_cast<TfrmUserGroupsEdit &>(shown);
        EXPECT_EQ(dialog.edName->text(), u"Old name");
        dialog.edName->selectAll();
        QTest::keyClicks(dialog.edName, QStringLiteral("New name"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.aOK->isEnabled(); }));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(groups->aProperties->isEnabled());
    groups->aProperties->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(groups->cdsMain->lookup(QStringLiteral("grpid"), {id}, QStringLiteral("name")).toString(), u"New name");
    // The spy is made after the rename, so it counts only what the two delete attempts send: one
    // signal after No and a second one after Yes.
    QSignalSpy recycled(groups.get(), &TdnBaseFrame::WMRefreshBin);
    shell.onMessage = [](const MessageDlgRequest &) { return int(mrNo); };
    ASSERT_TRUE(groups->cdsMain->locate(QStringLiteral("grpid"), {id}));
    groups->aDel->trigger();
    EXPECT_EQ(groups->cdsMain->lookup(QStringLiteral("grpid"), {id}, QStringLiteral("name")).toString(), u"New name");
    EXPECT_EQ(recycled.count(), 1) << "a No still tells the host";
    shell.onMessage = [](const MessageDlgRequest &) { return int(mrYes); };
    groups->aDel->trigger();
    EXPECT_TRUE(groups->cdsMain->lookup(QStringLiteral("grpid"), {id}, QStringLiteral("name")).isNull());
    EXPECT_EQ(recycled.count(), 2);
}

// A missing, zero or unknown function id gives the text for the system, and a known one gives its
// name in the tree, "Waybills" and not the class name.
TEST_F(UsersWindows, TheMonitorNamesTheFunctionOrSystemAndReadsOnlyWhileShown)
{
    QWidget host;
    new QVBoxLayout(&host);
    auto monitor = Forms().create<TfmUserMonitor>(QStringLiteral("TfmUserMonitor"));
    host.layout()->addWidget(monitor.get());
    monitor->DoOpen(0);
    host.show();
    monitor->DoShow();
    const QString system = GetLangText(QStringLiteral("fmUserMonitor"), QStringLiteral("System"));
    const QVariant docs = OpenProvider(connection(), QStringLiteral("pUserAccess_GetAdmin"))
                              ->lookup(QStringLiteral("classname"), {Docs}, QStringLiteral("funid"));
    EXPECT_EQ(monitor->functionName(QVariant()), system) << "a session in no function";
    EXPECT_EQ(monitor->functionName(0), system);
    EXPECT_EQ(monitor->functionName(987654), system) << "a function not in the tree";
    EXPECT_EQ(monitor->functionName(docs), u"Waybills");
    EXPECT_FALSE(monitor->cdsMain->isEmpty()) << "this session at least";

    QSignalSpy reads(monitor->cdsMain, &TDataSet::afterOpen);
    monitor->StopProcess();
    // Waits half a second longer than one refresh interval, so a timer still running would have
    // read at least once. The wait after StartProcess likewise leaves room for a whole interval.
    QTest::qWait(TfmUserMonitor::RefreshInterval + 500);
    EXPECT_EQ(reads.count(), 0) << "not read while another frame is shown";
    monitor->StartProcess();
    EXPECT_TRUE(reads.wait(TfmUserMonitor::RefreshInterval + 1000)) << "read again once shown";
}

} // namespace
