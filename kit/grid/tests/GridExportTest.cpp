/*
 * Tests the export of grids to xlsx files by writing into a temporary folder and reading the
 * workbook back. The GridExport fixture supplies a small table with one hidden and one moved
 * column. Two replacement client shells record progress and messages and play a user who cancels.
 * LongListExport enlarges the table so that the export spans several turns of the event loop, and
 * slips an action in between them.
 */
#include "ShopGoods.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/GridExportRun.h"
#include "kit/grid/GridExport.h"
#include "kit/grid/dnDBGrid.h"

#include "common/LangText.h"
#include "core/data/DeferredCall.h"
#include "core/session/ClientShell.h"
#include "platform/data/Decimal.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetReader.h"

#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Goods as a list window shows them: name, price (decimal), amount, date of
// arrival and a hidden id.
class GridExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList names{QStringLiteral("colID"), QStringLiteral("colName"), QStringLiteral("colPrice"),
                                QStringLiteral("colAmount"), QStringLiteral("colOnDate")};
        const QStringList captions{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Price"),
                                   QStringLiteral("Amount"), QStringLiteral("Arrived")};
        model.setColumnCount(names.size());
        for (int column = 0; column < names.size(); ++column) {
            model.setHeaderData(column, Qt::Horizontal, captions[column]);
            // The name role is what the export's column lists refer to; the caption is what ends
            // up in the header row.
            model.setHeaderData(column, Qt::Horizontal, names[column], ColumnNameRole);
        }
        model.setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight), Qt::TextAlignmentRole);
        // Decimal(1250, 2) is 1250 with two decimal places, so 12.50. The spaces around the name
        // are there to prove the trimming.
        addRow(1, QStringLiteral("  Hammer  "), QVariant::fromValue(Decimal(1250, 2)), 3, QDate(2024, 1, 15));
        addRow(2, QStringLiteral("Nails"), QVariant::fromValue(Decimal(5, 2)), 1000, QDate(2024, 2, 29));
        // An empty price in the middle and an empty date at the end show how missing values are
        // written.
        addRow(3, QStringLiteral("Saw"), QVariant(), 1.5, QVariant());
        table.setModel(&model);
        table.setColumnHidden(0, true);
        // Moves the visual place only: the model order id, name, price, amount, date is shown as
        // id, amount, name, price, date. The tests can thus tell view order from model order.
        table.horizontalHeader()->moveSection(3, 1); // Amount shown before Name
    }

    void addRow(int id, const QString &name, const QVariant &price, const QVariant &amount, const QVariant &day)
    {
        QList<QStandardItem *> items;
        for (const QVariant &value : {QVariant(id), QVariant(name), price, amount, day}) {
            auto *item = new QStandardItem;
            // The value is stored as it is, so numbers, decimals and dates reach the export with
            // their own types.
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        model.appendRow(items);
    }

    sheet::Sheet exported(const QString &name) const
    {
        // The file is read anew each time, so the checks concern what is on disk. Only the first
        // sheet is looked at.
        return sheet::readWorkbook(folder.filePath(name)).sheets.front();
    }

    // Deleted with its files when the fixture goes, so each test starts with an empty folder.
    QTemporaryDir folder;
    QStandardItemModel model;
    QTableView table;
};

TEST_F(GridExport, WritesTheShownColumnsInTheirOrderAsTrimmedTexts)
{
    // The hidden id is missing, and Amount stands before Name as on screen.
    const ExportColumnList shown = ExportColumnsShown(&table);
    EXPECT_EQ(shown, (ExportColumnList{{QStringLiteral("colAmount"), true}, {QStringLiteral("colName"), true},
                                       {QStringLiteral("colPrice"), true}, {QStringLiteral("colOnDate"), true}}));
    QList<int> steps;
    ASSERT_TRUE(ExportGrid(&table, shown, folder.filePath(QStringLiteral("goods.xlsx")), [&](int row, const QString &text) {
        steps << row;
        // Plain ExportGrid reports row numbers starting at 0 and passes no text with them.
        EXPECT_TRUE(text.isEmpty());
        return true;
    }));
    EXPECT_EQ(steps, (QList<int>{0, 1, 2}));
    const sheet::Sheet sheet = exported(QStringLiteral("goods.xlsx"));
    // One header row and three data rows.
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[0], (QVariantList{QStringLiteral("Amount"), QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Arrived")}));
    // Numbers and dates come back as texts, the price with both its decimals and the date in ISO
    // form, since this table's model has no display format of its own.
    EXPECT_EQ(sheet.rows[1], (QVariantList{QStringLiteral("3"), QStringLiteral("Hammer"), QStringLiteral("12.50"),
                                           QStringLiteral("2024-01-15")}));
    EXPECT_EQ(sheet.rows[2], (QVariantList{QStringLiteral("1000"), QStringLiteral("Nails"), QStringLiteral("0.05"),
                                           QStringLiteral("2024-02-29")}));
    // Saw's row ends after the name: its empty price and date leave no cells at the end of the
    // row.
    EXPECT_EQ(sheet.rows[3], (QVariantList{QStringLiteral("1.5"), QStringLiteral("Saw")}));
}

// The list passed in decides, not the view: its order is used, entries marked false are left out,
// and colID is written although the view hides it.
TEST_F(GridExport, FollowsTheListsChoiceOfColumns)
{
    const ExportColumnList chosen{{QStringLiteral("colOnDate"), true}, {QStringLiteral("colName"), false}, {QStringLiteral("colID"), true}};
    ASSERT_TRUE(ExportGrid(&table, chosen, folder.filePath(QStringLiteral("chosen.xlsx"))));
    const sheet::Sheet sheet = exported(QStringLiteral("chosen.xlsx"));
    EXPECT_EQ(sheet.rows[0], (QVariantList{QStringLiteral("Arrived"), QStringLiteral("Id")}));
    // Index 2 is the second data row, as index 0 holds the captions.
    EXPECT_EQ(sheet.rows[2], (QVariantList{QStringLiteral("2024-02-29"), QStringLiteral("2")}));
    // Every column switched off: the header row is empty, and so is the sheet.
    ASSERT_TRUE(ExportGrid(&table, {{QStringLiteral("colName"), false}}, folder.filePath(QStringLiteral("none.xlsx"))));
    EXPECT_TRUE(exported(QStringLiteral("none.xlsx")).rows.isEmpty());
    // A name the view does not have is an error and is not silently skipped.
    EXPECT_THROW(ExportGrid(&table, {{QStringLiteral("colMissing"), true}}, folder.filePath(QStringLiteral("bad.xlsx"))),
                 sheet::SheetError);
}

TEST_F(GridExport, ExportsOnlyTheTopLevelRowsOfATree)
{
    QStandardItemModel tree;
    tree.setHorizontalHeaderLabels({QStringLiteral("Group")});
    // Hammer is a child of Tools and must not appear in the sheet, while its parent and the other
    // top-level row do.
    auto *tools = new QStandardItem(QStringLiteral("Tools"));
    tools->appendRow(new QStandardItem(QStringLiteral("Hammer")));
    tree.appendRow(tools);
    tree.appendRow(new QStandardItem(QStringLiteral("Paint")));
    QTreeView view;
    view.setModel(&tree);
    ASSERT_TRUE(ExportGrid(&view, ExportColumnsShown(&view), folder.filePath(QStringLiteral("tree.xlsx"))));
    const sheet::Sheet sheet = exported(QStringLiteral("tree.xlsx"));
    EXPECT_EQ(sheet.rows, (QList<QVariantList>{{QStringLiteral("Group")}, {QStringLiteral("Tools")}, {QStringLiteral("Paint")}}));
}

// A list of the client: its dataset's decimals and dates become text cells
// holding what the list shows, and a list without rows gives its header alone.
TEST_F(GridExport, AListsNumbersAndDatesArriveAsTheTextsItShows)
{
    ShopGoods goods;
    // The added spaces check that trimming also applies to values coming from a dataset.
    goods.set(1, u"name", QStringLiteral(" Hammer  "));
    TdnDBGrid list;
    list.setColumns(ShopGoods::columns());
    list.setDataSet(&goods.dataSet);
    const ExportColumnList columns{{QStringLiteral("colName"), true}, {QStringLiteral("colPrice"), true},
                                   {QStringLiteral("colArrived"), true}};
    ASSERT_TRUE(ExportGrid(&list, columns, folder.filePath(QStringLiteral("list.xlsx"))));
    const sheet::Sheet sheet = exported(QStringLiteral("list.xlsx"));
    // The header and five goods.
    ASSERT_EQ(sheet.rows.size(), 6);
    EXPECT_EQ(sheet.rows[0], (QVariantList{QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Arrived")}));
    const QString shownDate = list.model()->index(0, list.sectionOf(QStringLiteral("colArrived"))).data().toString();
    // The expected date follows the machine's locale, so the test holds under any regional
    // setting. The same shown text is then expected in the sheet.
    EXPECT_EQ(shownDate, QLocale().toString(QDate(2024, 3, 3), QLocale::ShortFormat));
    EXPECT_EQ(sheet.rows[1], (QVariantList{QStringLiteral("Hammer"), QStringLiteral("12.50"), shownDate}));
    // The type is checked separately, so that a cell read back as a number or a date would fail
    // even if it looked the same.
    for (const QVariant &cell : sheet.rows[1])
        EXPECT_EQ(cell.typeId(), QMetaType::QString) << cell.toString().toStdString();

    // Loading no rows empties the list while its columns stay.
    goods.load({});
    ASSERT_TRUE(ExportGrid(&list, columns, folder.filePath(QStringLiteral("empty.xlsx"))));
    EXPECT_EQ(exported(QStringLiteral("empty.xlsx")).rows,
              (QList<QVariantList>{{QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Arrived")}}));
}

TEST_F(GridExport, AStoppedExportLeavesNoFile)
{
    const QString path = folder.filePath(QStringLiteral("stopped.xlsx"));
    // The callback's false stops the export: row 0 passes with 0 < 1, row 1 does not. One row has
    // therefore been accepted, and still no file may remain.
    EXPECT_FALSE(ExportGrid(&table, ExportColumnsShown(&table), path, [](int row, const QString &) { return row < 1; }));
    EXPECT_FALSE(QFile::exists(path));
}

// The user presses Cancel in the progress window after the first row.
class CancellingShell : public ClientShell
{
public:
    // Installs itself as the client's shell for its own lifetime, so code under test that asks for
    // the shell finds this object. The destructor takes it out again.
    CancellingShell() { SetClientShell(this); }
    ~CancellingShell() override { SetClientShell(nullptr); }

    void beginProgress(const QString &, int steps, ProgressCancel cancel) override
    {
        // Notes the number of steps and whether cancelling was offered as a single text, with 1
        // for offered, which the test can compare in one go.
        runs << QStringLiteral("%1 steps, cancel %2").arg(steps).arg(cancel == ProgressCancel::Offered);
    }
    void stepProgress(const QString &text) override { stepTexts << text; }
    // Counts as cancelled as soon as one step has been reported.
    bool isProgressCancelled() override { return !stepTexts.isEmpty(); }
    void endProgress() override { runs << QStringLiteral("end"); }

    QStringList runs;
    QStringList stepTexts;
};

TEST_F(GridExport, TheUserCancellingInTheProgressWindowStopsTheExportAndLeavesNoFile)
{
    const QString path = folder.filePath(QStringLiteral("stopped.xlsx"));
    // The chooser replaces the file dialog and captures local variables by reference, so it is
    // reset below before they go out of scope.
    SetExportFileChooser([&](QWidget *, const QString &) { return path; });
    CancellingShell user;
    // Three rows fit into a single turn, so the export has ended when the call returns and the
    // checks can follow directly.
    ExportToExcel(&table, ExportColumnsShown(&table), false);
    SetExportFileChooser({});
    // Three steps for three rows, and the progress is closed even though the export was cancelled.
    EXPECT_EQ(user.runs, (QStringList{QStringLiteral("3 steps, cancel 1"), QStringLiteral("end")}));
    // Just one text proves that no second row was begun after the cancel.
    EXPECT_EQ(user.stepTexts, QStringList{path}) << "the window names the file";
    EXPECT_FALSE(QFile::exists(path));
}

// A user who presses Cancel when `pressed` says so, and the messages he is told.
class ClickingShell : public ClientShell
{
public:
    ClickingShell() { SetClientShell(this); }
    ~ClickingShell() override { SetClientShell(nullptr); }

    void stepProgress(const QString &) override { ++steps; }
    // Unlike the shell above, the moment of cancelling is chosen by the test through `pressed`.
    bool isProgressCancelled() override { return pressed; }
    int messageDlg(const MessageDlgRequest &request) override
    {
        // Records the text and answers at once, so no message box waits for a user.
        messages << request.text;
        return mrOk;
    }

    bool pressed = false;
    int steps = 0;
    QStringList messages;
};

// A list long enough to be written over several turns of the event loop.
class LongListExport : public GridExport
{
protected:
    void SetUp() override
    {
        GridExport::SetUp();
        // Fills the three rows of the base fixture up to three full turns, so that the export
        // cannot end within the call that starts it.
        while (model.rowCount() < 3 * GridExportRun::RowsPerTurn)
            addRow(model.rowCount() + 1, QStringLiteral("Nails"), QVariant(), 1, QVariant());
        SetExportFileChooser([this](QWidget *, const QString &) { return path; });
    }
    // The chooser refers to this fixture's path and must not outlive it.
    void TearDown() override { SetExportFileChooser({}); }

    // Runs `between` after the first turn of the export and waits for its end.
    std::optional<bool> exportWith(const std::function<void()> &between)
    {
        // Queued before the export starts. The first turn runs inside ExportToExcel, so this is
        // called when the event loop first gets its chance, with rows still to be written.
        callLater(qApp, between);
        std::optional<bool> written;
        GridExportRun *run = ExportToExcel(&table, ExportColumnsShown(&table), false);
        // Connecting after the start is early enough only because a long list needs further turns;
        // `finished` comes from one of those.
        QObject::connect(run, &GridExportRun::finished, [&](bool done) { written = done; });
        // Waits with a time limit, so an export that never ends fails the test and does not hang
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return written.has_value(); })) << "the export ended";
        return written;
    }

    // Initialised from the base fixture's folder, which is constructed before the members of this
    // class.
    const QString path = folder.filePath(QStringLiteral("long.xlsx"));
    ClickingShell user;
};

TEST_F(LongListExport, IsWrittenWholeOverTurnsOfTheEventLoop)
{
    bool turned = false;
    // The optional compares equal to true only when the run has ended and reported success.
    EXPECT_EQ(exportWith([&] { turned = true; }), true);
    EXPECT_TRUE(turned) << "the event loop turned while the list was written";
    // One progress step for each row, none for the header; the sheet below has one row more for
    // it.
    EXPECT_EQ(user.steps, model.rowCount());
    EXPECT_EQ(exported(QStringLiteral("long.xlsx")).rows.size(), model.rowCount() + 1);
}

TEST_F(LongListExport, StopsAtTheCancelPressedBetweenTurnsAndLeavesNoFile)
{
    EXPECT_EQ(exportWith([&] { user.pressed = true; }), false);
    // Exactly one turn's worth of steps shows that the cancel is noticed before another row is
    // written.
    EXPECT_EQ(user.steps, GridExportRun::RowsPerTurn) << "the first turn was written before the click";
    EXPECT_FALSE(QFile::exists(path));
    // The user asked for the stop himself and is not told about it.
    EXPECT_TRUE(user.messages.isEmpty());
}

TEST_F(LongListExport, StopsWhenTheRowsChangeUnderItAndSaysSo)
{
    // Removing a row shifts those still to be written, so the export gives up instead of producing
    // a list with gaps.
    EXPECT_EQ(exportWith([&] { model.removeRow(0); }), false);
    EXPECT_FALSE(QFile::exists(path));
    // This stop is not the user's doing, so he gets exactly one message.
    EXPECT_EQ(user.messages, QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("ExportListChanged"))});
}

TEST_F(GridExport, AsksForTheFileAndWritesItAsXlsx)
{
    QString offeredFilter;
    SetExportFileChooser([&](QWidget *, const QString &filter) {
        offeredFilter = filter;
        // The chosen name has no suffix; the file read below shows that .xlsx was added.
        return folder.filePath(QStringLiteral("Goods list"));
    });
    ExportToExcel(&table, ExportColumnsShown(&table), false);
    EXPECT_EQ(offeredFilter, QStringLiteral("Excel files (*.xlsx)"));
    // Indexes start at 0: row 1 is the first data row, and column 1 is Name, since Amount is shown
    // before it.
    EXPECT_EQ(exported(QStringLiteral("Goods list.xlsx")).cell(1, 1), QVariant(QStringLiteral("Hammer")));
    // An empty path is a user who closed the file dialog without choosing. The single file counted
    // below is the one from the first export.
    SetExportFileChooser([](QWidget *, const QString &) { return QString(); });
    ExportToExcel(&table, ExportColumnsShown(&table), false);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    SetExportFileChooser({});
}

} // namespace
