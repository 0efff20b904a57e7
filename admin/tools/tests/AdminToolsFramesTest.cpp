// The administration tools' windows on a real server, driven as a user
// drives them: the console's grid and its confirmed scripts, the log's state
// and user columns, the record view's decoded data, the bin's restore, the
// databases list's refusals and its new database.

#include "admin/tools/Register.h"
#include "admin/tools/ConsoleDataSet.h"
#include "admin/tools/dialogs/EditDB.h"
#include "admin/tools/dialogs/OperHistory.h"
#include "admin/tools/dialogs/OperProps.h"
#include "admin/tools/frames/fDB.h"
#include "admin/tools/frames/fOperLog.h"
#include "core/session/DocumentPrint.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "documents/print/tests/PrintedPages.h"
#include "admin/tools/frames/fRecycleBin.h"
#include "admin/tools/frames/fSQLEditor.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "testsupport/SharedTestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The function that the log rows and the binned records belong to. The bin's macro test spells the
// number out as f.funid=9103, so both change together.
constexpr int MeasuresFunction = 9103;
// The documents the log's rows print.
constexpr int PrintedWaybill = 77;
constexpr int PrintedWriteOff = 78;
constexpr int PrintedGoods = 70;
constexpr int PrintedSupplier = 71;
constexpr int WriteOffKind = -5;
// The log's rows lie on three days far enough apart that a window opened near one of them lists
// that day's rows alone: four in January, three in March, four in April. A row added to one of
// these days changes the row counts and row numbers its tests expect.
const QDateTime LogDay(QDate(2020, 1, 10), QTime(9, 30));
const QDateTime DeleteDay(QDate(2020, 3, 10), QTime(9, 30));
const QDateTime PrintDay(QDate(2020, 4, 10), QTime(9, 30));

// A log row that its table refuses to delete.
const QString KeptLogRow = QStringLiteral(
    "create exception vt_e_kept 'this log row stays';\n"
    "set term ^ ;\n"
    "create trigger vt_operlog_kept for operlog active before delete position 0 as\n"
    "begin\n"
    "  if (old.opid = 9006) then\n"
    "    exception vt_e_kept;\n"
    "end^\n"
    "set term ; ^\n");

// Builds the rows for the whole suite. They are loaded once, so what a test deletes, renames or
// restores stays that way for the tests after it.
SeedBuilder toolsRows()
{
    SeedBuilder seed;
    // Ties the class name to its table, key field and table number. The log and bin rows below
    // repeat the same funid and tabid 1.
    seed.row(QStringLiteral("functions"))
        .with({{"funid", MeasuresFunction}, {"classname", "TfmMeasures"}, {"tablename", "measures"}, {"keyname", "mid"},
               {"tabid", 1}});
    seed.row(QStringLiteral("functionnames")).with({{"funid", MeasuresFunction}, {"langid", 1}, {"name", "Measures"}});
    // The lists' own functions, whose rights the administrator holds.
    seed.row(QStringLiteral("functions")).with({{"funid", 9104}, {"classname", "TfmDB"}});
    seed.row(QStringLiteral("functions")).with({{"funid", 9105}, {"classname", "TfmOperLog"}});
    seed.row(QStringLiteral("functions")).with({{"funid", 9106}, {"classname", "TfmRecycleBin"}});
    // The rows follow each other by a minute, counted from the id: 9003 is logged at 9:33. A null
    // pointer for the data before or after is stored as NULL, which is not the same as an empty
    // text. All of them concern record 50, so together they make up one record's history.
    const auto logRow = [&seed](int opid, const char *opcode, const char *user, const char *before, const char *after) {
        seed.row(QStringLiteral("operlog"))
            .with({{"opid", opid}, {"opcode", opcode}, {"ondate", LogDay.addSecs((opid - 9000) * 60)}, {"username", user},
                   {"funid", MeasuresFunction}, {"docnum", QStringLiteral("doc %1").arg(opid)},
                   {"databefore", before ? QVariant(before) : QVariant()}, {"dataafter", after ? QVariant(after) : QVariant()},
                   {"classname", "TfmMeasures"}, {"id", 50}, {"tabid", 1}});
    };
    logRow(9001, "I", "USER5", nullptr, "pcs;pieces");
    // An update that left the data as it was: the log must not mark it as changed, unlike 9003,
    // which empties the first value. The user of 9003 does not exist, for the column that has to
    // show a question mark.
    logRow(9002, "U", "USER5", "pcs;pieces", "pcs;pieces");
    logRow(9003, "U", "NOBODY", "pcs;pieces", ";pieces");
    logRow(9004, "D", "USER0", ";pieces", nullptr);
    // Rows of another day to delete from; the middle one will not go.
    for (const int opid : {9005, 9006, 9007})
        seed.row(QStringLiteral("operlog"))
            .with({{"opid", opid}, {"opcode", "I"}, {"ondate", DeleteDay.addSecs(opid - 9000)}, {"username", "USER0"},
                   {"funid", MeasuresFunction}, {"docnum", QStringLiteral("doc %1").arg(opid)}, {"dataafter", "x;y"},
                   {"classname", "TfmMeasures"}, {"id", 51}, {"tabid", 1}});
    // Rows of documents to print from: a waybill, the same waybill deleted, a
    // record that is no document, and a write-off.
    const std::tuple<int, const char *, const char *, int> printRows[] = {{9010, "I", "TfmWaybill", PrintedWaybill},
                                                                          {9011, "D", "TfmWaybill", PrintedWaybill},
                                                                          {9012, "U", "TfmMeasures", PrintedWaybill},
                                                                          {9013, "U", "TfmWriteOff", PrintedWriteOff}};
    // The seconds after 9:30 put the rows in the order of their ids, so they become rows 0 to 3 of
    // the print test. Row 9012 carries the waybill's id under the class of a measure: a print
    // chosen by the id alone would wrongly find the waybill.
    for (const auto &[opid, opcode, className, id] : printRows)
        seed.row(QStringLiteral("operlog"))
            .with({{"opid", opid}, {"opcode", opcode}, {"ondate", PrintDay.addSecs(opid - 9000)}, {"username", "USER0"},
                   {"funid", MeasuresFunction}, {"docnum", QStringLiteral("doc %1").arg(opid)}, {"dataafter", "x;y"},
                   {"classname", className}, {"id", id}, {"tabid", 1}});
    // A binned record is two things, the record marked as deleted and a row of the bin whose delid
    // points to it. The number at the end of the name is the record's id, which a restore test
    // reads back from the grid.
    for (const int mid : {61, 62}) {
        seed.measure(mid, QStringLiteral("binned %1").arg(mid), QStringLiteral("b%1").arg(mid)).with("deleted", 1);
        seed.row(QStringLiteral("recyclebin"))
            .with({{"id", mid}, {"delid", mid}, {"tabid", 1}, {"funid", MeasuresFunction}, {"userid", 0},
                   {"textstr", QStringLiteral("binned %1").arg(mid)}});
    }
    // The goods of the printed documents are in a binned measure: it is the first.
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.goods(PrintedGoods, QStringLiteral("Printed nut"));
    seed.supplier(PrintedSupplier, QStringLiteral("Print Supplies"));
    // The incoming waybill comes first because the write-off draws on it: position 7801 takes 3 of
    // the 10 that position 7701 brought in.
    seed.waybill(PrintedWaybill, SeedBuilder::Incoming, QStringLiteral("2020-04-01 09:00"), PrintedSupplier)
        .with("num", QStringLiteral("IN-77"));
    seed.position(7701, PrintedWaybill, PrintedGoods, 10, 2).with("num", 1);
    seed.arrive(PrintedWaybill);
    seed.waybill(PrintedWriteOff, WriteOffKind, QStringLiteral("2020-04-02 09:00")).with("num", QStringLiteral("WO-78"));
    // The invalid QVariant replaces the 0 given just before with NULL, so that the write-off has
    // no destination warehouse.
    seed.movementWarehouses(PrintedWriteOff, 1, 0).with("destwid", QVariant());
    seed.position(7801, PrintedWriteOff, PrintedGoods, 3, 2).with("num", 1);
    seed.issue(7701, 7801, 3);
    // Items 7001 to 7003 are the console's material, to be read by its queries and renamed by its
    // scripts.
    for (int id = 7001; id <= 7003; ++id)
        seed.row(QStringLiteral("vt_test_items")).with({{"id", id}, {"name", QStringLiteral("item %1").arg(id)}});
    return seed;
}

// The server and its databases are shared by the suite, while the connection, the host window and
// the frame are made anew for each test.
class AdminToolsWindows : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // The rows and the second database are in place before the server starts. The forms are
    // registered after a lookup, so that a set-up repeated in the same process does not register
    // them twice.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(toolsRows().script() + KeptLogRow);
        server->addDatabase(QStringLiteral("second.gdb"), QStringLiteral("Second database"));
        server->start();
        if (!Forms().find(QStringLiteral("TfmOperLog")))
            RegisterAdminToolForms(Forms());
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        // Logs in as the administrator, whom the console and the deletions need. InitProfile reads
        // through this connection, so a failed login ends the set-up before it.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(dataModule->SConnection());
        // A fixed size, because the test of the log's filter row measures whether its controls fit
        // beside each other in this width.
        host.resize(760, 420);
        new QVBoxLayout(&host);
    }
    // The frame is closed and destroyed while the connection it works on still exists; the data
    // module goes after it. There may be no frame, since some tests reset it themselves and others
    // work with dialogs alone.
    void TearDown() override
    {
        if (frame)
            frame->DoClose();
        frame.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // Takes a frame through the calls that open it, with the date set before DoOpen so that the
    // log's first read already has its period. The reference stays valid until the next call or a
    // reset of `frame`: storing the new frame destroys the one before. The frame is also a child
    // of the host, but a widget destroyed first leaves its parent, so it is not deleted twice.
    template<typename Frame>
    Frame &show(const QDateTime &onDate = QDateTime::currentDateTime())
    {
        auto made = std::make_unique<Frame>();
        Frame &shown = *made;
        frame = std::move(made);
        host.layout()->addWidget(frame.get());
        frame->SetOnDate(onDate);
        frame->DoOpen(0);
        frame->SetCaptions();
        host.show();
        frame->DoShow();
        return shown;
    }

    // A real mouse click, so that selection and actions react as they do for a user. It aims at
    // the middle of the document number's cell, so it serves grids with that column and rows
    // scrolled into view.
    static void clickRow(TdnDBGrid &grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = grid.visualRect(grid.model()->index(row, grid.sectionOf(QStringLiteral("colDocNum"))));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    static QString cellText(const TdnDBGrid &grid, int row, const QString &column)
    {
        return grid.model()->index(row, grid.sectionOf(column)).data().toString();
    }
    // The column from top to bottom as displayed, so a comparison checks the number and the order
    // of the rows too.
    QList<QString> columnTexts(const TdnDBGrid &grid, const QString &column) const
    {
        QList<QString> texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts.append(cellText(grid, row, column));
        return texts;
    }
    // Keeps each message for the test to look at. The given answer goes to questions that offer
    // Yes; a plain notice gets OK, whatever the test chose. The list is not emptied here, so a
    // second call goes on counting from the first.
    void answerMessages(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? answer : int(mrOk);
        };
    }
    // Asks the server afresh each time, so a test sees what a script left in the table and not
    // what the console's grid shows. Without such an item the text is empty.
    QString itemName(int id)
    {
        const auto rows = OpenProvider(dataModule->SConnection(), QStringLiteral("pTestItems_List"));
        return rows->locate(QStringLiteral("id"), {id}) ? rows->fieldByName(u"name")->asString() : QString();
    }

    std::unique_ptr<TdmData> dataModule;
    QWidget host;
    std::unique_ptr<TdnBaseFrame> frame;
};

// The text ends in a semicolon and still has to count as one query: an empty message list shows
// that no script confirmation was asked.
TEST_F(AdminToolsWindows, TheConsoleShowsAQueryAsAGrid)
{
    auto &console = show<TfmSQLEditor>();
    console.memSQL->setPlainText(QStringLiteral("select id, name from vt_test_items where id in (7001, 7002) order by id;"));
    QTest::mouseClick(console.btnExecute, Qt::LeftButton);
    ASSERT_EQ(console.grdMain->model()->rowCount(), 2);
    // The columns are named by the fields of the answer, which the server gives in upper case
    // although the query wrote them in lower case.
    EXPECT_EQ(cellText(*console.grdMain, 1, QStringLiteral("NAME")), u"item 7002");
    EXPECT_TRUE(console.panRes->text().contains(u'2')) << console.panRes->text().toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AdminToolsWindows, TheConsoleRunsOnlyTheSelection)
{
    auto &console = show<TfmSQLEditor>();
    console.memSQL->setPlainText(QStringLiteral("update vt_test_items set name = 'never';\n"
                                                "select name from vt_test_items where id = 7003"));
    // Selects the last line backwards, from the end of the text to the start of its block. The
    // update above it stays outside the selection.
    QTextCursor cursor = console.memSQL->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    console.memSQL->setTextCursor(cursor);
    console.memSQL->setFocus();
    // Goes by the keyboard on purpose: the shortcut must reach the frame's action while the editor
    // has the focus.
    QTest::keyClick(console.memSQL, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(console.grdMain->model()->rowCount(), 1);
    EXPECT_EQ(cellText(*console.grdMain, 0, QStringLiteral("NAME")), u"item 7003");
    // Had the whole text run, the update without a condition would have renamed every item.
    EXPECT_NE(itemName(7001), u"never");
}

TEST_F(AdminToolsWindows, TheConsoleRunsAScriptOnlyOnceConfirmed)
{
    auto &console = show<TfmSQLEditor>();
    // The semicolon in 'x;y' belongs to the value. A script split at each semicolon would break
    // the first update, and item 7001 would not get this name.
    console.memSQL->setPlainText(QStringLiteral("update vt_test_items set name = 'x;y' where id = 7001; "
                                                "update vt_test_items set name = 'z' where id = 7002"));
    answerMessages(mrNo);
    QTest::mouseClick(console.btnExecute, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().kind, mdkConfirmation);
    EXPECT_EQ(itemName(7001), u"item 7001");

    // Replaces the earlier handler, so the same text is now confirmed and both updates have to
    // arrive.
    answerMessages(mrYes);
    QTest::mouseClick(console.btnExecute, Qt::LeftButton);
    EXPECT_EQ(itemName(7001), u"x;y");
    EXPECT_EQ(itemName(7002), u"z");
    EXPECT_EQ(console.panRes->text().trimmed(), GetLangText(QStringLiteral("fmSQLEditor"), QStringLiteral("ScriptSuccess")));
    // The console closes its data set before a script, so no rows of an earlier query stand beside
    // the script's result.
    EXPECT_EQ(console.grdMain->model()->rowCount(), 0);
}

TEST_F(AdminToolsWindows, AFailedScriptShowsTheServersAnswer)
{
    auto &console = show<TfmSQLEditor>();
    // The first statement fails on a table that does not exist. The second is valid and has no
    // condition, so any item would show its name if it had taken effect.
    console.memSQL->setPlainText(QStringLiteral("update vt_no_such_table set a = 1; update vt_test_items set name = 'b'"));
    answerMessages(mrYes);
    QTest::mouseClick(console.btnExecute, Qt::LeftButton);
    EXPECT_EQ(console.pcResult->currentWidget(), console.tsMessages);
    // Compared without regard to case, since the server reports the table's name in its own
    // spelling.
    EXPECT_TRUE(console.MemoMessages->toPlainText().contains(QStringLiteral("VT_NO_SUCH_TABLE"), Qt::CaseInsensitive))
        << console.MemoMessages->toPlainText().toStdString();
    EXPECT_NE(itemName(7003), u"b");
}

TEST_F(AdminToolsWindows, TheLogNamesItsUsersAndMarksRealChanges)
{
    // Opened on the 12th, the log's period reaches back to the rows of the 10th.
    auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 1, 12), QTime()));
    ASSERT_EQ(log.grdMain->model()->rowCount(), 4);
    EXPECT_EQ(columnTexts(*log.grdMain, QStringLiteral("colDocNum")),
              (QList<QString>{"doc 9001", "doc 9002", "doc 9003", "doc 9004"}));
    // The log stores login names and shows the users' own: USER5 is the viewer and USER0 the
    // administrator. NOBODY matches no user and becomes a question mark.
    EXPECT_EQ(columnTexts(*log.grdMain, QStringLiteral("colUser")), (QList<QString>{"viewer", "viewer", "?", "admin"}));
    const QString changed = GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("Changed"));
    // The mark depends on the data and not on the operation. Of the two updates just 9003 differs,
    // from \"pcs;pieces\" to \";pieces\"; the insert and the delete stay blank.
    EXPECT_EQ(columnTexts(*log.grdMain, QStringLiteral("colState")), (QList<QString>{"", "", changed, ""}));
    EXPECT_EQ(log.GetIDForUpdate(), 9004) << "the newest row is current";
}

TEST_F(AdminToolsWindows, TheLogsFilterRowCoversNothingAndItsDatesShowWhole)
{
    auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 1, 12), QTime()));
    // Layouts place their widgets when posted events are handled. Measured before that, the
    // geometries would not be the ones a user sees.
    QApplication::processEvents();
    const QList<QWidget *> filters{log.prdMain, log.lFunction, log.cbFunction, log.lUser, log.cbUser};
    // Compares each pair once: with five controls that makes ten comparisons.
    for (qsizetype i = 0; i < filters.size(); ++i) {
        for (qsizetype j = i + 1; j < filters.size(); ++j)
            EXPECT_FALSE(filters[i]->geometry().intersects(filters[j]->geometry()))
                << filters[i]->objectName().toStdString() << " and " << filters[j]->objectName().toStdString();
    }
    const auto periodPart = [&log](const char *name) {
        return log.prdMain->findChild<QWidget *>(QLatin1StringView(name))->geometry();
    };
    EXPECT_FALSE(periodPart("lRight").intersects(periodPart("edFrom"))) << "the to-label beside its date";
    // QRect::right() is the last pixel inside the rectangle, so in a control 200 wide an edge at
    // 199 still fits.
    EXPECT_LE(periodPart("edTo").right(), log.prdMain->width() - 1);
    const int dateWidth = log.grdMain->columnWidth(log.grdMain->sectionOf(QStringLiteral("colOnDate")));
    // The column must be wider than its longest date as drawn in the grid's font, or the text
    // would be cut.
    for (const QString &date : columnTexts(*log.grdMain, QStringLiteral("colOnDate")))
        EXPECT_GT(dateWidth, log.grdMain->fontMetrics().horizontalAdvance(date)) << date.toStdString();
}

TEST_F(AdminToolsWindows, TheLogsPeriodSpeaksEachLanguage)
{
    // The language is switched before the frame is made, and the frame is closed and dropped in
    // each round, so each language is checked on a new window.
    for (int language = 0; language < LangManager()->GetLngCount(); ++language) {
        LangManager()->setActiveLngIndex(language);
        auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 1, 12), QTime()));
        const auto label = [&log](const char *name) {
            return log.prdMain->findChild<QLabel *>(QLatin1StringView(name))->text();
        };
        const QString period = QStringLiteral("Period");
        EXPECT_EQ(label("lPeriodType"), GetLangText(period, QStringLiteral("Period")) + u':') << language;
        // The label before the first date takes its text from the payment document's section; the
        // other two come from the period's own.
        EXPECT_EQ(label("lLeft"), GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("FromDate")) + u':');
        EXPECT_EQ(label("lRight"), GetLangText(period, QStringLiteral("To")) + u':') << language;
        log.DoClose();
        frame.reset();
    }
}

TEST_F(AdminToolsWindows, TheLogAndTheBinSayAllAlikeWhereNoFilterIsChosen)
{
    const QString all = GetLangText(QStringLiteral("Common"), QStringLiteral("All"));
    {
        // The block ends the log's life before the bin opens, as the reference would dangle once
        // show() replaces the frame.
        auto &log = show<TfmOperLog>();
        EXPECT_EQ(log.cbFunction->itemText(0), all);
        EXPECT_EQ(log.cbUser->itemText(0), all);
        log.DoClose();
        frame.reset();
    }
    auto &bin = show<TfmRecycleBin>();
    EXPECT_EQ(bin.cbFun->itemText(0), all);
    EXPECT_EQ(bin.cbUserName->itemText(0), all);
}

TEST_F(AdminToolsWindows, TheLogsPeriodLeavesOtherDaysOut)
{
    // Seen from the first of February, the January rows are already outside the period and those
    // of March and April not yet in it.
    auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 2, 1), QTime()));
    EXPECT_EQ(log.grdMain->model()->rowCount(), 0);
}

TEST_F(AdminToolsWindows, DeletingRowsAsksAfterAFailureAndStopsWhenTold)
{
    auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 3, 11), QTime()));
    ASSERT_EQ(columnTexts(*log.grdMain, QStringLiteral("colDocNum")), (QList<QString>{"doc 9005", "doc 9006", "doc 9007"}));
    // A click and a Shift click select the range from row 0 to row 2, all three rows.
    clickRow(*log.grdMain, 0);
    clickRow(*log.grdMain, 2, Qt::ShiftModifier);
    ASSERT_TRUE(log.aDel->isEnabled());
    // Yes to the question before the deletion, No to the error that asks whether to go on. Row
    // 9005 goes, the trigger refuses 9006, and the No leaves 9007 untouched, although it could
    // have been deleted.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return request.kind == mdkConfirmation ? int(mrYes) : int(mrNo);
    };
    log.aDel->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, mdkError);
    // The error has to tell which row failed, by its document or by its function.
    EXPECT_TRUE(messages[1].text.contains(QStringLiteral("doc")) || messages[1].text.contains(QStringLiteral("Measures")))
        << messages[1].text.toStdString();
    EXPECT_EQ(columnTexts(*log.grdMain, QStringLiteral("colDocNum")), (QList<QString>{"doc 9006", "doc 9007"}));
}

TEST_F(AdminToolsWindows, TheLogPrintsTheDocumentOfARowThroughTheDocumentPrinter)
{
    const QDateTime printDay(QDate(2020, 4, 10), QTime());
    // Opened before a printer is installed: the action has to be disabled and its tool tip to give
    // the reason, even on a row whose document exists.
    auto &unprinted = show<TfmOperLog>(printDay);
    clickRow(*unprinted.grdMain, 0);
    EXPECT_FALSE(unprinted.aPrint->isEnabled()) << "no document printer in this build";
    EXPECT_EQ(unprinted.aPrint->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NoDocPrinter")));

    const EnglishPdfPrints prints;
    InstallDocumentPrinter();
    // The installed printer outlives the test's objects. Without its removal the tests that expect
    // no document printer would fail, depending on their order.
    const auto removePrinter = qScopeGuard([] { SetDocumentPrinter(nullptr); });
    auto &log = show<TfmOperLog>(printDay);
    ASSERT_EQ(columnTexts(*log.grdMain, QStringLiteral("colDocNum")),
              (QList<QString>{"doc 9010", "doc 9011", "doc 9012", "doc 9013"}));
    // Neither a deleted document nor a measure prints.
    const std::pair<int, const char *> rows[] = {{0, "IN-77"}, {1, nullptr}, {2, nullptr}, {3, "WO-78"}};
    // Each row is paired with the document number its print must contain, or with null where the
    // action must be disabled. Row 0 still prints, because the waybill itself is in the database;
    // row 1 logs its deletion and does not.
    for (const auto &[row, printed] : rows) {
        clickRow(*log.grdMain, row);
        ASSERT_EQ(log.aPrint->isEnabled(), printed != nullptr) << row;
        if (!printed)
            continue;
        log.aPrint->trigger();
        // The text is taken after each print, so that row 3 is checked against its own output and
        // not that of row 0.
        const QString text = prints.takeText();
        EXPECT_TRUE(text.contains(QLatin1StringView(printed))) << printed << " not in " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Printed nut"))) << text.toStdString();
    }
    // The streamed part is evaluated on failure alone, so first() is not called on an empty list.
    EXPECT_TRUE(messages.isEmpty()) << messages.first().text.toStdString();
}

// The record view prints the document of its row with Ctrl+P, as the log does.
TEST_F(AdminToolsWindows, TheRecordViewPrintsItsDocument)
{
    TfrmOperProps unprinted;
    // setid is enough to load the row and to set the print action; the view need not be shown for
    // it.
    unprinted.setid(9013);
    EXPECT_FALSE(unprinted.aPrint->isEnabled()) << "no document printer in this build";
    EXPECT_EQ(unprinted.aPrint->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NoDocPrinter")));

    const EnglishPdfPrints prints;
    InstallDocumentPrinter();
    const auto removePrinter = qScopeGuard([] { SetDocumentPrinter(nullptr); });
    // One is a waybill's deletion, the other a measure. With the printer installed, the row itself
    // has to be what disables the action.
    for (const int deletedOrNoDocument : {9011, 9012}) {
        TfrmOperProps view;
        view.setid(deletedOrNoDocument);
        EXPECT_FALSE(view.aPrint->isEnabled()) << deletedOrNoDocument;
    }
    TfrmOperProps view;
    view.SetParentName(QStringLiteral("fmOperLog"));
    view.setid(9013);
    view.show();
    // The key is sent once the window is on the screen, since a shortcut does not answer in a
    // window that is not shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.aPrint->isEnabled());
    QTest::keyClick(&view, Qt::Key_P, Qt::ControlModifier);
    const QString text = prints.takeText();
    for (const char *shown : {"WO-78", "Printed nut"})
        EXPECT_TRUE(text.contains(QLatin1StringView(shown))) << shown << " not in " << text.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.first().text.toStdString();
}

TEST_F(AdminToolsWindows, TheLogKeepsItsFunctionFilterForTheNextRun)
{
    {
        auto &log = show<TfmOperLog>(QDateTime(QDate(2020, 1, 12), QTime()));
        log.cbFunction->setCurrentIndex(log.cbFunction->findData(MeasuresFunction));
        // DoClose is where the filter has to be stored; the reset makes sure that the second
        // window cannot simply have kept its state.
        log.DoClose();
        frame.reset();
    }
    auto &again = show<TfmOperLog>(QDateTime(QDate(2020, 1, 12), QTime()));
    EXPECT_EQ(again.cbFunction->currentData().toInt(), MeasuresFunction);
    // All four rows of that day belong to the chosen function, so the restored filter hides none
    // of them.
    EXPECT_EQ(again.grdMain->model()->rowCount(), 4);
}

TEST_F(AdminToolsWindows, TheRecordViewDecodesTheDataOfItsRow)
{
    TfrmOperProps view;
    view.SetParentName(QStringLiteral("fmOperLog"));
    view.setid(9003);
    view.show();
    const QString name = GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("Name"));
    const QString shortName = GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("ShortName"));
    // The record is stored as \"pcs;pieces\", the short name first, while the view lists the name
    // first. A decoder that only split the text in its order would swap the two.
    EXPECT_EQ(view.reBefore->toPlainText(), name + QStringLiteral(": pieces\n") + shortName + QStringLiteral(": pcs"));
    EXPECT_EQ(view.reAfter->toPlainText(), name + QStringLiteral(": pieces\n") + shortName + QStringLiteral(": "))
        << "the empty short name keeps its place";
    EXPECT_EQ(view.txtUser->text(), u"?");

    // An insert has no data from before, so that side stays empty.
    TfrmOperProps inserted;
    inserted.setid(9001);
    inserted.show();
    EXPECT_TRUE(inserted.reBefore->toPlainText().isEmpty());
    EXPECT_EQ(inserted.txtUser->text(), u"viewer");

    TfrmOperProps deleted;
    deleted.setid(9004);
    deleted.show();
    // After a deletion there is no data either, but the view says so in words and does not leave
    // the side empty.
    EXPECT_EQ(deleted.reAfter->toPlainText(), GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("Deleted")));
}

TEST_F(AdminToolsWindows, TheRecordsHistoryListsEveryOperationDecoded)
{
    TfrmOperProps view;
    view.SetParentName(QStringLiteral("fmOperLog"));
    view.setid(9002);
    QStringList afters;
    int current = -1;
    // The history is modal and trigger() returns once it is closed. So the answerer reads the grid
    // while the dialog is open, leaves its findings in the outer variables and closes it with OK.
    const ModalAnswererScope look([&](QDialog &shown) {
        auto &history = static_cast<TfrmOperHistory &>(shown);
        for (int row = 0; row < history.grdMain->model()->rowCount(); ++row)
            afters.append(cellText(*history.grdMain, row, QStringLiteral("colAfter")));
        current = history.cdsMain->recNo();
        QTest::mouseClick(history.btnOK, Qt::LeftButton);
    });
    // Opened from 9002, the history still lists all four operations on record 50, from 9001 to
    // 9004. The rows of record 51 and of the printed documents do not belong to it.
    view.aDocHistory->trigger();
    const QString name = GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("Name"));
    const QString shortName = GetLangText(QStringLiteral("fmOperLog"), QStringLiteral("ShortName"));
    // The grid's cells keep the carriage return before the line feed, whereas the text fields of
    // the record view give a bare line feed back.
    const QString pieces = name + QStringLiteral(": pieces\r\n") + shortName + QStringLiteral(": pcs");
    EXPECT_EQ(afters, (QStringList{pieces, pieces, name + QStringLiteral(": pieces\r\n") + shortName + QStringLiteral(": "),
                                   QString()}));
    // recNo counts from 1, so 4 is the last of the four rows.
    EXPECT_EQ(current, 4) << "the last row is current";
}

TEST_F(AdminToolsWindows, TheBinKeepsItsSwitchesForTheNextRun)
{
    {
        auto &bin = show<TfmRecycleBin>();
        // trigger() flips a switch. The assertions after it show where both began: the list flat
        // and the jump to a restored record on.
        bin.aTree->trigger();
        bin.aLocateAfterRestore->trigger();
        ASSERT_TRUE(bin.aTree->isChecked());
        ASSERT_FALSE(bin.aLocateAfterRestore->isChecked());
        bin.DoClose();
        frame.reset();
    }
    auto &again = show<TfmRecycleBin>();
    EXPECT_TRUE(again.aTree->isChecked());
    EXPECT_FALSE(again.aLocateAfterRestore->isChecked());
    // The restored switch has to act on the grid too, and not merely look pressed.
    EXPECT_FALSE(again.grdMain->groupColumns().isEmpty()) << "grouped by function";
}

TEST_F(AdminToolsWindows, TheBinRestoresTheSelectedRecord)
{
    auto &bin = show<TfmRecycleBin>();
    // Needs both seeded records still in the bin, so it has to come before any test that restores
    // one.
    ASSERT_EQ(columnTexts(*bin.grdMain, QStringLiteral("colName")), (QList<QString>{"binned 61", "binned 62"}));
    // Selects the whole row in code, without a click, and UpdateActionList is then called by hand
    // so that the restore action follows the selection.
    bin.grdMain->selectionModel()->select(bin.grdMain->model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    bin.UpdateActionList();
    ASSERT_TRUE(bin.aRestore->isEnabled());
    answerMessages(mrYes);
    // Switched off to keep the main window's jump out of this test; the next one covers it.
    bin.aLocateAfterRestore->setChecked(false);
    bin.aRestore->trigger();
    EXPECT_EQ(columnTexts(*bin.grdMain, QStringLiteral("colName")), QList<QString>{"binned 62"});
    // Read from the table itself: an entry gone from the bin does not prove that the record's
    // deleted mark was taken back.
    auto deleted = dataSet(dataModule->SConnection(), QStringLiteral("pSQL"));
    deleted->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select deleted from measures where mid = 61"));
    deleted->open();
    EXPECT_EQ(deleted->fields().first()->asInteger(), 0);
}

TEST_F(AdminToolsWindows, ARestoredRecordIsShownInItsListWhenTheUserAsks)
{
    auto &bin = show<TfmRecycleBin>();
    // The suite's cases share the bin: the first measure still in it.
    const QList<QString> names = columnTexts(*bin.grdMain, QStringLiteral("colName"));
    ASSERT_FALSE(names.isEmpty());
    // Takes the id from the last word of the name: \"binned 62\" gives 62. Text that is no number
    // gives 0, which the next assertion stops.
    const int restored = names.first().section(u' ', -1).toInt();
    ASSERT_GT(restored, 0) << names.first().toStdString();
    bin.grdMain->selectionModel()->select(bin.grdMain->model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    bin.UpdateActionList();
    answerMessages(mrYes);
    bin.aLocateAfterRestore->setChecked(true);
    bin.aRestore->trigger();
    // The test's shell records where the main window was asked to go: once, to the list of the
    // record's class and with its id.
    ASSERT_EQ(shell.locations.size(), 1);
    EXPECT_EQ(shell.locations.first().className, u"TfmMeasures");
    EXPECT_EQ(shell.locations.first().id, restored);
}

TEST_F(AdminToolsWindows, TheBinsMacroFollowsTheSectionAndTheFilters)
{
    auto &bin = show<TfmRecycleBin>();
    // The section is a condition of its own. The function and the user are added behind it, in
    // that order, each with its own leading \"and\".
    bin.SetViewType(2);
    EXPECT_EQ(bin.FilterMacro(), u" and utv.pid in (45, 31, 21, 32, 55, 106)");
    bin.cbFun->setCurrentIndex(bin.cbFun->findData(MeasuresFunction));
    // User 0 is the administrator and a real choice, so the macro must not take the 0 for no
    // filter.
    bin.cbUserName->setCurrentIndex(bin.cbUserName->findData(0));
    EXPECT_EQ(bin.FilterMacro(), u" and utv.pid in (45, 31, 21, 32, 55, 106) and f.funid=9103 and rb.userid=0");
    bin.SetViewType(0);
    bin.cbFun->setCurrentIndex(0);
    bin.cbUserName->setCurrentIndex(0);
    // With no section and both filters on their first entry, nothing may be left over, not even a
    // dangling \"and\".
    EXPECT_EQ(bin.FilterMacro(), QString());
}

TEST_F(AdminToolsWindows, TheDatabaseWorkedOnIsNotDeleted)
{
    auto &list = show<TfmDB>();
    ASSERT_GE(list.cdsMain->recordCount(), 1);
    EXPECT_FALSE(columnTexts(*list.grdMain, QStringLiteral("colPath")).first().isEmpty());
    answerMessages(mrYes);
    // Two messages are expected, the question that is answered Yes and then the refusal. The list
    // is read again after it, to see that the entry is still there.
    list.aDel->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmDB"), QStringLiteral("DBDeleteError")));
    list.DoRefresh(0, 0);
    EXPECT_GE(list.cdsMain->recordCount(), 1);
}

TEST_F(AdminToolsWindows, ANewDatabaseGetsAFileInTheServersFolderAndApplyProposesTheNext)
{
    auto &list = show<TfmDB>();
    const int before = list.cdsMain->recordCount();
    // The test's shell gives this password when the dialog asks for the new administrator's one.
    shell.newPassword = QStringLiteral("branch-admin-pw");
    QString proposedAfterApply;
    const ModalAnswererScope create([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditDB &>(shown);
        QTest::keyClicks(dialog.edName, QStringLiteral("Branch office"));
        QTest::keyClicks(dialog.edDBPath, QStringLiteral("branch.gdb"));
        // Apply creates the database and leaves the dialog open for another one, with the name
        // cleared and a new file name proposed. The Cancel after it closes the dialog and must not
        // undo what was created.
        QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
        proposedAfterApply = dialog.edDBPath->text();
        EXPECT_TRUE(dialog.edName->text().isEmpty());
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    list.aNew->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(proposedAfterApply.endsWith(QStringLiteral(".gdb"))) << proposedAfterApply.toStdString();
    EXPECT_FALSE(proposedAfterApply.contains(u'/')) << "a bare file name";
    list.DoRefresh(0, 0);
    // One more entry and not two: the file name proposed after Apply was not used.
    ASSERT_EQ(list.cdsMain->recordCount(), before + 1);
    ASSERT_TRUE(list.cdsMain->locate(QStringLiteral("desc"), {QStringLiteral("Branch office")}));
    const int branch = list.cdsMain->fieldByName(u"dbid")->asInteger();
    EXPECT_EQ(list.PathOf(branch), QString()) << "where another database lives is its administrator's business";
    EXPECT_TRUE(QFile::exists(server->userDbPath(QStringLiteral("branch.gdb"))));
    EXPECT_EQ(shell.newPasswordQuestions, QStringList{QStringLiteral("admin")});
    // A second client proves the result from outside: it logs in to the new database with the
    // chosen password, and 0 is the answer to a login that succeeded.
    auto onBranch = connectTo(*server);
    EXPECT_EQ(onBranch->login(TestServer::AdminLogin, QStringLiteral("branch-admin-pw"), branch, 0), 0)
        << "the new database opens to its administrator with the password chosen for it";
}

// The warning tells to give a new file's bare name: a registered database's path is not typed.
TEST_F(AdminToolsWindows, TheDatabaseWarningStandsOnlyWhereAFileIsNamed)
{
    auto &list = show<TfmDB>();
    QList<bool> warned;
    // One answerer serves both dialogs, and the list keeps their order: the new database first,
    // then the properties of a registered one.
    const ModalAnswererScope look([&warned](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditDB &>(shown);
        warned.append(dialog.lDBText->isVisibleTo(&dialog));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    list.aNew->trigger();
    // Moves to the default database, so that the properties open for one that is registered.
    ASSERT_TRUE(list.cdsMain->locate(QStringLiteral("def"), {1}));
    list.aProperties->trigger();
    EXPECT_EQ(warned, (QList<bool>{true, false}));
}

TEST_F(AdminToolsWindows, ReconnectLogsTheUserInToTheChosenDatabase)
{
    auto &list = show<TfmDB>();
    ASSERT_TRUE(list.cdsMain->locate(QStringLiteral("desc"), {QStringLiteral("Second database")}));
    const int second = list.cdsMain->fieldByName(u"dbid")->asInteger();
    // locate() moves the data set alone; the action is brought up to date by hand for the row it
    // reached.
    list.UpdateActionList();
    ASSERT_TRUE(list.aReconnect->isEnabled());
    // The shell answers the password question from this list, and the count below shows that it
    // was asked once.
    shell.reconnectPasswords = {TestServer::AdminPassword};
    list.aReconnect->trigger();
    EXPECT_EQ(shell.reconnectQuestions, 1);
    EXPECT_EQ(dataModule->SConnection().DBID(), second);
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(shell.sessionReloads, 1) << "the main window reloads the session";
    list.DoRefresh(0, 0);
    // The list is read over the new connection. The chosen entry is now the database worked on,
    // and reconnecting to it makes no sense.
    ASSERT_TRUE(list.cdsMain->locate(QStringLiteral("dbid"), {second}));
    list.UpdateActionList();
    EXPECT_FALSE(list.aReconnect->isEnabled()) << "the database worked on now";
}

// A file there already keeps its own administrator, whose password is not
// the one just chosen: it is not registered, the database worked on no more
// than a stray file of the folder.
TEST_F(AdminToolsWindows, ANewDatabaseOnAFileThatExistsIsRefusedAndNothingIsRegistered)
{
    const QString stray = QStringLiteral("stray.gdb");
    // Puts a complete database into the server's folder without registering it, so the refusal
    // rests on the file being there and not on an entry in the list.
    ASSERT_TRUE(QFile::copy(TestServer::templateDatabase(), server->userDbPath(stray)));
    auto &list = show<TfmDB>();
    const int before = list.cdsMain->recordCount();
    for (const QString &fileName : {stray, QFileInfo(server->databasePath()).fileName()}) {
        shell.newPassword = QStringLiteral("taken-file-pw");
        // Cleared in each round, so that the comparison below sees the messages of this file name
        // alone.
        messages.clear();
        const ModalAnswererScope create([&](QDialog &shown) {
            auto &dialog = static_cast<TfrmEditDB &>(shown);
            QTest::keyClicks(dialog.edName, QStringLiteral("Taken"));
            QTest::keyClicks(dialog.edDBPath, fileName);
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            // A refused OK keeps the dialog open for another name. The Cancel is then needed, as
            // the modal call would not return without it.
            EXPECT_TRUE(dialog.isVisible()) << fileName.toStdString();
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        });
        list.aNew->trigger();
        EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmDB"), QStringLiteral("DBFileExists"))})
            << fileName.toStdString();
        list.DoRefresh(0, 0);
        EXPECT_EQ(list.cdsMain->recordCount(), before) << fileName.toStdString();
    }
}

TEST_F(AdminToolsWindows, ADatabaseFileOutsideTheServersFolderIsRefused)
{
    auto &list = show<TfmDB>();
    const int before = list.cdsMain->recordCount();
    shell.newPassword = QStringLiteral("elsewhere-pw");
    const ModalAnswererScope create([&](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditDB &>(shown);
        QTest::keyClicks(dialog.edName, QStringLiteral("Elsewhere"));
        // The path climbs two folders up, out of the server's own one. The test asks for a refusal
        // and for no new entry in the list.
        QTest::keyClicks(dialog.edDBPath, QStringLiteral("../../elsewhere.gdb"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        // Either the dialog stayed open or a message came; that there is a message is asserted
        // after it closed.
        EXPECT_TRUE(dialog.isVisible() || !messages.isEmpty());
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    list.aNew->trigger();
    ASSERT_FALSE(messages.isEmpty());
    // Only the beginning is compared, since the reason given behind it may vary.
    EXPECT_TRUE(messages.first().text.startsWith(GetLangText(QStringLiteral("fmDB"), QStringLiteral("DBCreateError"))));
    list.DoRefresh(0, 0);
    EXPECT_EQ(list.cdsMain->recordCount(), before);
}

} // namespace
