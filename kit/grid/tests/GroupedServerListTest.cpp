// A list of a real server's rows grouped by day: read again after another
// session changed the rows, and exported to a workbook.

#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "kit/grid/GridExport.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/sheet/SheetReader.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the caption as the grid does: the column's caption, a colon and the value as text. The
// date goes through the default locale, so the comparison holds whatever the machine's language
// is.
QString dayCaption(int day)
{
    return QStringLiteral("Day : ") + QLocale().toString(QDate(2024, 3, day), QLocale::ShortFormat);
}

// Items of three days: first and fourth of the 1st of March, second and fifth
// of the 2nd, third of the 3rd.
class GroupedServerList : public SharedTestServer
{
protected:
    // Runs once for the whole suite, so both tests work on the same server and must leave its rows
    // as they found them. The two items added here give the first two days a second row each.
    static void SetUpTestSuite()
    {
        SeedBuilder seed;
        seed.row(QStringLiteral("vt_test_items")).with({{"id", 4}, {"name", "fourth"}, {"price", 7.25}, {"ondate", QDate(2024, 3, 1)}});
        seed.row(QStringLiteral("vt_test_items")).with({{"id", 5}, {"name", "fifth"}, {"price", 2}, {"ondate", QDate(2024, 3, 2)}});
        startSharedServer(seed);
    }

    void SetUp() override
    {
        // Messages are collected and answered with OK instead of opening a dialog, which would
        // wait for a user. TearDown then requires that there were none.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
        // Two separate logins: the grid's data set reads through the first, and rows are changed
        // through the second, as another user would do it.
        reader = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        writer = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        items = dataSet(*reader, QStringLiteral("pTestItems_List"));
        items->open();
        grid.setColumns({{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name")},
                         {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .caption = QStringLiteral("Price")},
                         {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .caption = QStringLiteral("Day")}});
        grid.setDataSet(items.get());
        grid.setKeyFieldName(QStringLiteral("id"));
        // The list is open and the columns are set by now, so the groups are there before the grid
        // is first shown.
        grid.groupByColumn(QStringLiteral("colOnDate"));
        grid.resize(500, 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    void TearDown() override
    {
        // Both items are deleted even if the test failed halfway, since the server outlives the
        // test. The deletion also runs for items that are not there, as in the export test, which
        // inserts neither.
        for (int id : {6, 7})
            ExecuteProvider(*writer, QStringLiteral("pTestItems_Del"), {{QStringLiteral("id"), id}});
        // The handler holds a pointer to this fixture, so it is removed before the fixture goes.
        // That happens after the deletions, whose messages are still to be counted.
        SetMessageDlgHandler(nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }

    // The list is grouped by one column, so the top rows of the model are the groups, from the
    // earliest day on.
    QStringList groupCaptions() const
    {
        QStringList captions;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            captions << grid.model()->index(row, 0).data().toString();
        return captions;
    }
    // The rows of a group are its children in the model, so their numbers start at 0 in each
    // group.
    QStringList namesIn(int group) const
    {
        const QModelIndex parent = grid.model()->index(group, 0);
        QStringList names;
        for (int row = 0; row < grid.model()->rowCount(parent); ++row)
            names << grid.model()->index(row, grid.sectionOf(QStringLiteral("colName")), parent).data().toString();
        return names;
    }
    bool isOpen(int group) const { return grid.isExpanded(grid.model()->index(group, 0)); }
    // The current cell may be in any column, so the name is taken from its row.
    QString currentName() const
    {
        return grid.currentIndex().siblingAtColumn(grid.sectionOf(QStringLiteral("colName"))).data().toString();
    }

    // Goes through the writer's connection, so the grid's data set does not have the row until it
    // is read again. The note is sent as null.
    void insertItem(int id, const QString &name, int day)
    {
        ExecuteProvider(*writer, QStringLiteral("pTestItems_Ins"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("price"), 1.5},
                         {QStringLiteral("ondate"), QDate(2024, 3, day)}, {QStringLiteral("note"), QVariant()}});
    }

    QStringList messages;
    // Members are destroyed from the last to the first: the grid goes before its data set, and the
    // data set before the connections.
    std::unique_ptr<TdnSocketConnection> reader;
    std::unique_ptr<TdnSocketConnection> writer;
    std::unique_ptr<TdnClientDataSet> items;
    TdnDBGrid grid;
};

TEST_F(GroupedServerList, ReadingTheRowsAgainKeepsTheOpenGroupsAndTheCurrentRow)
{
    ASSERT_EQ(groupCaptions(), (QStringList{dayCaption(1), dayCaption(2), dayCaption(3)}));
    // Moving the data set to the fifth item makes it current in the grid too, which opens the
    // group of the 2nd of March.
    items->locate(QStringLiteral("id"), {5});
    ASSERT_EQ(currentName(), QStringLiteral("fifth"));
    // The first group is opened by hand, so there is one open group that the current row does not
    // account for.
    grid.expand(grid.model()->index(0, 0));
    EXPECT_TRUE(isOpen(1)) << "the current row's group opens";
    EXPECT_FALSE(isOpen(2));

    // The sixth item joins the group of the 2nd, which exists; the seventh is alone on the 4th and
    // needs a new group.
    insertItem(6, QStringLiteral("sixth"), 2);
    insertItem(7, QStringLiteral("seventh"), 4);
    // The key field lets the current row be found again among the newly read rows.
    DSRefresh(items.get(), QStringLiteral("id"));
    EXPECT_EQ(groupCaptions(), (QStringList{dayCaption(1), dayCaption(2), dayCaption(3), dayCaption(4)}));
    EXPECT_EQ(namesIn(1), (QStringList{QStringLiteral("second"), QStringLiteral("fifth"), QStringLiteral("sixth")}));
    // Both groups that were open stay open, the third stays closed, and the new fourth one starts
    // closed.
    EXPECT_EQ((QList<bool>{isOpen(0), isOpen(1), isOpen(2), isOpen(3)}), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(currentName(), QStringLiteral("fifth"));
    // The data set is asked as well, since the grid and the data set must agree on the current
    // row.
    EXPECT_EQ(items->fieldByName(u"id")->asInteger(), 5);

    // The seventh was the only item of its day, so its group disappears with it.
    ExecuteProvider(*writer, QStringLiteral("pTestItems_Del"), {{QStringLiteral("id"), 7}});
    DSRefresh(items.get(), QStringLiteral("id"));
    EXPECT_EQ(groupCaptions(), (QStringList{dayCaption(1), dayCaption(2), dayCaption(3)}));
    EXPECT_EQ((QList<bool>{isOpen(0), isOpen(1), isOpen(2)}), (QList<bool>{true, true, false}));
    EXPECT_EQ(currentName(), QStringLiteral("fifth"));
}

TEST_F(GroupedServerList, ExportsItsRowsGroupAfterGroupInTheShownColumns)
{
    // The rows stay grouped by the day while its column is hidden, so the export must follow the
    // groups without writing the day.
    grid.setColumnShown(QStringLiteral("colOnDate"), false);
    grid.setColumnPosition(QStringLiteral("colPrice"), 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("items.xlsx"));
    QList<int> steps;
    // The callback is given each row's number and returns true to go on.
    ASSERT_TRUE(ExportGrid(&grid, ExportColumnsShown(&grid), path, [&](int row, const QString &) {
        steps << row;
        return true;
    }));
    // One step for each of the five data rows, counted through all groups; the heading and the
    // groups have none.
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4}));
    const sheet::Sheet sheet = sheet::readWorkbook(path).sheets.front();
    // Every cell is the text the grid shows.
    QList<QStringList> texts;
    for (const QVariantList &row : sheet.rows) {
        texts.append(QStringList());
        for (const QVariant &cell : row) {
            // Prices are written as text as well, so that 7.25 stays 7.2500 in the sheet.
            EXPECT_EQ(cell.typeId(), QMetaType::QString) << cell.toString().toStdString();
            texts.last().append(cell.toString());
        }
    }
    // The heading comes first, with the price in front as in the grid. Fourth follows first
    // because both are of the 1st of March, and no line holds a group's caption.
    EXPECT_EQ(texts, (QList<QStringList>{{QStringLiteral("Price"), QStringLiteral("Name")},
                                         {QStringLiteral("12.5000"), QStringLiteral("first")},
                                         {QStringLiteral("7.2500"), QStringLiteral("fourth")},
                                         {QStringLiteral("0.1250"), QStringLiteral("second")},
                                         {QStringLiteral("2.0000"), QStringLiteral("fifth")},
                                         {QStringLiteral("1000.0000"), QStringLiteral("third")}}));
}

} // namespace
