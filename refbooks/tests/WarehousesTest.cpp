// The warehouses list shows the user's own warehouses; a warehouse a user
// makes is theirs at once, and nothing else can widen what a user may use.

#include "RefBookFixture.h"

namespace {

// The viewer may use 3 and 7 but not 8, which is there to be refused. 8 is also the highest seeded
// id, so a warehouse made in a test can be told by its greater id.
SeedBuilder warehouseRows()
{
    SeedBuilder seed;
    seed.warehouse(3, QStringLiteral("north"));
    seed.warehouse(7, QStringLiteral("south"));
    seed.warehouse(8, QStringLiteral("east"));
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmWhouse"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(TestServer::ViewerId, {3, 7});
    return seed;
}

class WarehousesOnServer : public RefBookOnServer
{
protected:
    static void SetUpTestSuite() { startServer(warehouseRows()); }

    // Logs in anew on each call, so the answer comes from what the server has stored and not from
    // the profile of the session under test. The ids are sorted so that callers can compare them
    // whatever order the provider returns.
    QList<int> viewersWarehouses()
    {
        QList<int> wids;
        auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
        auto rows = OpenProvider(*viewer, QStringLiteral("pWHouse_List"));
        for (rows->first(); !rows->eof(); rows->next())
            wids.append(rows->fieldByName(u"wid")->asInteger());
        std::sort(wids.begin(), wids.end());
        return wids;
    }
};

TEST_F(WarehousesOnServer, AWarehouseAUserMakesIsTheirsAtOnceAndStaysTheirs)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    ASSERT_EQ(Profile().WHFilter, u"3,7");
    showList(QStringLiteral("TfmWhouse"));
    ASSERT_EQ(shownKeys(), (QList<int>{3, 7}));
    int made = 0;
    // Runs while trigger is still inside the modal dialog. The id is read after the click on OK,
    // when the save has given the record its number.
    const ModalAnswererScope scope([&made](QDialog &shown) {
        auto &dialog = dynamic_cast<RefBookDialog &>(shown);
        typeInto(dialog, "edName", QStringLiteral("west"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        made = dialog.ID;
    });
    list().aNew->trigger();
    // Stays 0 if no dialog came up, and the checks below would then mean nothing, so the test
    // stops here.
    ASSERT_GT(made, 8);
    EXPECT_TRUE(shownKeys().contains(made)) << "the list refreshed by the save shows it";
    EXPECT_EQ(list().GetIDForUpdate(), made);
    // The session's own list grows without a new login: if the new id is 9, the filter reads
    // "3,7,9".
    EXPECT_EQ(Profile().WHFilter, QStringLiteral("3,7,%1").arg(made));
    EXPECT_EQ(viewersWarehouses(), (QList<int>{3, 7, made})) << "the next login has it too";
    EXPECT_TRUE(shell.refreshes.contains(ScriptedShell::Refresh{QStringLiteral("TfmWMat"), -1, 0}))
        << "the stock views are refreshed";
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

// Calls the providers directly, as a client without the dialog could. The grant is tried before
// and after an update of warehouse 8, all in one transaction, so that the update cannot pass the
// viewer off as its maker.
TEST_F(WarehousesOnServer, TheGrantToTheMakerCannotGiveAUserAWarehouseMadeBefore)
{
    auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    RunInTransaction(*viewer, [&] {
        ExecuteProvider(*viewer, QStringLiteral("pWHouse_UsersIns"), {{QStringLiteral("wid"), 8}});
        ExecuteProvider(*viewer, QStringLiteral("pWHouse_Upd"),
                        {{QStringLiteral("wid"), 8}, {QStringLiteral("name"), QStringLiteral("mine")},
                         {QStringLiteral("addr"), QString()}, {QStringLiteral("notes"), QString()},
                         {QStringLiteral("def"), 0}, {QStringLiteral("deleted"), 0}});
        ExecuteProvider(*viewer, QStringLiteral("pWHouse_UsersIns"), {{QStringLiteral("wid"), 8}});
    });
    EXPECT_FALSE(viewersWarehouses().contains(8));
    // The stored name must still be "east", not the "mine" sent by the update.
    EXPECT_TRUE(storedValues(QStringLiteral("pWHouse_List"), QStringLiteral("name")).contains(QStringLiteral("east")))
        << "nor change one the user may not use";
}

// For a user with the star the new id must not be added to the filter: it already covers warehouse
// 8 and the one made here, and has to remain exactly the star.
TEST_F(WarehousesOnServer, TheAdministratorSeesEveryWarehouseAndKeepsSeeingThemAll)
{
    showList(QStringLiteral("TfmWhouse"));
    EXPECT_EQ(Profile().WHFilter, u"*");
    EXPECT_TRUE(shownKeys().contains(8));
    const ModalAnswererScope scope([](QDialog &shown) {
        auto &dialog = dynamic_cast<RefBookDialog &>(shown);
        typeInto(dialog, "edName", QStringLiteral("yard"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    list().aNew->trigger();
    EXPECT_EQ(Profile().WHFilter, u"*");
}

} // namespace
