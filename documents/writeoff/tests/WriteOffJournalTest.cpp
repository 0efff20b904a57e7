// The write-off journal on a real server: its warehouse filter, what it shows
// of a write-off, posting and unposting, and deleting.

#include "documents/writeoff/tests/WriteOffFixture.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/session/FrameKinds.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "documents/writeoff/WriteOff.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TDataSource.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/DetailsTable.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "testsupport/client/HistoryShell.h"
#include "testsupport/client/PickingShell.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace writeoff {
namespace {

// Each test opens the journal, mostly puts it on a seeded write-off with standOn, acts, and then
// checks the form, the database or both, the latter through the administrator's session. The
// server is started once for the whole suite, so changes outlast a test: one that posts must
// unpost again, and deletion uses write-off 54, which lies outside the period open() sets.
class WriteOffJournalTest : public WriteOffTest
{
protected:
    void TearDown() override
    {
        // The journal works on the session's connection, so it is destroyed before the base class
        // cleans up.
        list.reset();
        WriteOffTest::TearDown();
    }

    // The journal as the navigation window shows it, over March and April 2024.
    TfmWriteOff &open()
    {
        list = std::make_unique<TfmWriteOff>();
        list->setConnection(&own());
        list->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->aShowFilter->setChecked(true);
        list->resize(1000, 700);
        list->show();
        list->DoShow();
        // A fixed period keeps the list independent of today's date. It takes in write-offs 51, 52
        // and 53 and leaves out 54.
        list->panFilter->prdMain->setPeriodType(ptCustom);
        list->panFilter->prdMain->SetFromDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        list->panFilter->prdMain->SetToDate(QDateTime(QDate(2024, 4, 30), QTime(0, 0)));
        // Reads the list for the period just set, so that callers find it loaded.
        list->DoRefresh(0, 0);
        return *list;
    }
    // The keys of all rows in the list. They are read by row number, which leaves the current row
    // where it is.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        // Sorted so that the expected lists do not depend on the journal's own order.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Makes the write-off the current one. DoLocate wants the docid while the tests know the
    // wbillid, so the docid is read from the database first. A failed ASSERT here leaves only this
    // helper; the calling test is marked failed but runs on.
    void standOn(int wbillid)
    {
        list->DoLocate(valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt());
        ASSERT_EQ(list->currentValue(u"wbillid").toInt(), wbillid);
    }
    // The text in the value column of a details row. The row is found by name, so its place in the
    // table, which the journal's constructor changes, does not matter.
    QString detailsValue(const char *row) const
    {
        return list->tsInfo->inspMain->item(DetailsTableRow(*list->tsInfo->inspMain, QLatin1StringView(row)), 1)->text();
    }
    // Expected captions come from the same language lookup the journal uses, so the comparisons
    // hold for whatever language is set.
    static QString text(const char *section, const char *key)
    {
        return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
    }

    // Null until open() is called; the helpers above need it set.
    std::unique_ptr<TfmWriteOff> list;
};

TEST_F(WriteOffJournalTest, TheListIsFilteredByTheWarehouseTakenFromAndByStatus)
{
    struct Case
    {
        // 0 stands for all warehouses.
        int wid;
        // Used as the index in the status box, so the panel's constants must follow the order of
        // its entries.
        int status;
        QList<int> expected;
    };
    // Write-offs 51 and 53 take from the main warehouse and 52 from the shop; only 51 is posted.
    // The main warehouse with the unposted status therefore leaves 53 alone, which shows that both
    // conditions apply together.
    const Case cases[]{
        {0, JournalFilterPanel::sfAll, {Posted51, Unposted52, Unposted53}},
        {Main, JournalFilterPanel::sfAll, {Posted51, Unposted53}},
        {Shop, JournalFilterPanel::sfAll, {Unposted52}},
        {0, JournalFilterPanel::sfPosted, {Posted51}},
        {Main, JournalFilterPanel::sfUnposted, {Unposted53}},
    };
    TfmWriteOff &journal = open();
    journal.panFilter->cdsKAgent->open();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "warehouse " << c.wid << ", status " << c.status);
        // Every case sets both filters, so none depends on what the case before it left.
        journal.panFilter->lcbKAgent->SetKeyValue(c.wid);
        journal.panFilter->cbChecked->setCurrentIndex(c.status);
        journal.DoRefresh(0, 0);
        EXPECT_EQ(listed(), c.expected);
    }
}

// The journal goes into the main window's history under the warehouse section.
TEST_F(WriteOffJournalTest, TheHistoryEntryGoesBackToTheWarehouseSectionOnTheCurrentWriteOff)
{
    open();
    standOn(Unposted53);
    // CurrentID may follow the current row only once events have been processed, so the test waits
    // for it before it reads the history entry.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->CurrentID == Unposted53; }));
    EXPECT_EQ(HistoryEntryOf(*list, shell),
              (HistoryEntry{quint8(DocSection::Warehouse), QStringLiteral("TfmWriteOff"), Unposted53}));
}

TEST_F(WriteOffJournalTest, TheWarehousePickerAnswersIntoTheFilter)
{
    TfmWriteOff &journal = open();
    // The test asks for no refresh afterwards: the pick alone has to change both the combo and the
    // list.
    journal.DoRefresh(Shop, TfmWriteOff::rmWarehousePick);
    EXPECT_EQ(journal.panFilter->lcbKAgent->KeyValue(), Shop);
    EXPECT_EQ(journal.panFilter->lcbKAgent->currentText(), "Shop");
    EXPECT_EQ(listed(), QList<int>{Unposted52});
}

TEST_F(WriteOffJournalTest, TheFilterButtonPicksAWarehouseAndTheListNarrowsToIt)
{
    TfmWriteOff &journal = open();
    // Answers the picker with the shop while the button is clicked, and returns what was asked
    // for.
    const QStringList asked = answerPickers(Shop, shell, [&journal] { journal.panFilter->btnKagent->click(); });
    // Shows that the warehouse picker was opened and not one for partners. value(0) gives an empty
    // string when nothing was asked, so that case fails the comparison instead of reading past the
    // list.
    EXPECT_EQ(asked.value(0), QStringLiteral("%1 TfmWHouse").arg(fkWarehouses));
    EXPECT_EQ(journal.panFilter->lcbKAgent->currentText(), "Shop");
    EXPECT_EQ(listed(), QList<int>{Unposted52});
}

TEST_F(WriteOffJournalTest, TheInformationPageShowsTheLossesTheWarehouseAndTheCommission)
{
    TfmWriteOff &journal = open();
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgInfo);
    standOn(Posted51);
    EXPECT_EQ(detailsValue("irLosses"), text("Common", "Yes"));
    EXPECT_EQ(detailsValue("irPerson"), "Main warehouse");
    EXPECT_EQ(detailsValue("irReason"), "Rust");
    // Write-off 51 has persons in places 0 and 3 only. The two blank rows between them show that a
    // person's number chooses the row, not the order in which the persons arrive.
    EXPECT_EQ(detailsValue("irKAFullName"), "Chairman Cole");
    EXPECT_EQ(detailsValue("irKAAdress"), "");
    EXPECT_EQ(detailsValue("irKAPhone"), "");
    EXPECT_EQ(detailsValue("irFax"), "Member Vale");
    const QTableWidget &details = *journal.tsInfo->inspMain;
    EXPECT_TRUE(details.isRowHidden(DetailsTableRow(details, QStringLiteral("irEmail"))));

    // Moving on from 51 is the point here: its chairman and third member must disappear when the
    // next write-off has none.
    standOn(Unposted52);
    EXPECT_EQ(detailsValue("irLosses"), text("Common", "No"));
    EXPECT_EQ(detailsValue("irPerson"), "Shop");
    EXPECT_EQ(detailsValue("irKAFullName"), "");
    EXPECT_EQ(detailsValue("irFax"), "");
}

TEST_F(WriteOffJournalTest, PostingIssuesTheReservedGoodsAndUnpostingReservesThemAgain)
{
    TfmWriteOff &journal = open();
    standOn(Unposted52);
    answerYes();
    // Write-off 52 is unposted, so this call posts it.
    journal.DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted52)), "1");
    // Issued from the batch, and nothing arrives anywhere.
    EXPECT_EQ(turnsOf(Unposted52), QStringList{"104 5201 -1 3"});
    // The journal's own row must show the posting as well, not only the database.
    EXPECT_EQ(journal.currentValue(u"checked").toInt(), 1);

    // The same call now goes the other way. It also leaves 52 unposted again, as the filter test
    // expects it.
    journal.DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted52)), "0");
    // Batch 104, position 5201 and amount 3 are as they were when posted; only the type went from
    // -1, issued, back to 2, reserved.
    EXPECT_EQ(turnsOf(Unposted52), QStringList{"104 5201 2 3"});
}

// A user who may save write-offs but not post them is refused by the server
// whatever his client sends, and the write-off stays as it was.
TEST_F(WriteOffJournalTest, PostingWithoutThePostRightIsRefusedByTheServer)
{
    // A session of its own, used without any form, so that the refusal can only come from the
    // server.
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // Three separate ways to a posted write-off: turning its reservations into issues, setting its
    // mark, and saving its header with checked at 1. Each must be refused by itself.
    const QList<std::pair<QString, ProviderParams>> calls{
        {QStringLiteral("pWMatTurnType_Upd"), {{QStringLiteral("wbillid"), Unposted53}, {QStringLiteral("turntype"), -1}}},
        {QStringLiteral("pWaybillCheck_Set1"), {{QStringLiteral("wbillid"), Unposted53}}},
        {QStringLiteral("pWaybill_Upd"),
         headerOf(Unposted53, QStringLiteral("WO-53"), QDateTime(QDate(2024, 4, 2), QTime(10, 0)), 1, false)},
    };
    for (const auto &[provider, args] : calls) {
        SCOPED_TRACE(provider.toStdString());
        // refusalOf returns an empty string when the server accepts the call, which fails the
        // check for the message.
        const QString refusal = refusalOf(*clerk, [&] { ExecuteProvider(*clerk, provider, args); });
        EXPECT_TRUE(refusal.contains(QStringLiteral("No post right on TfmWriteOff"))) << refusal.toStdString();
        // Read again after each call, so that a change is pinned to the call that made it.
        EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted53)), "0");
        EXPECT_EQ(turnsOf(Unposted53), QStringList{"102 5301 2 1"});
    }
}

// The warehouse comes from the session's permissions on the server, whatever
// warehouse the client names.
TEST_F(WriteOffJournalTest, AWriteOffFromAWarehouseNotOpenToTheUserIsRefusedByTheServer)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // The key is fetched beforehand because both calls below, and the check at the end, must name
    // the same document.
    const int wbillid = GetMaxID(*clerk, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    // The header names no warehouse, so it is the movement row that brings the refusal. Both run
    // in one transaction, and the header must vanish with it: the final count is 0.
    const QString refusal = refusalOf(*clerk, [&] {
        ExecuteProvider(*clerk, QStringLiteral("pWaybill_Ins"),
                        headerOf(wbillid, QStringLiteral("WO-X"), QDateTime(QDate(2024, 4, 3), QTime(9, 0)), 0, true));
        ExecuteProvider(*clerk, QStringLiteral("pWayBillMove_Ins"),
                        {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("sourcewid"), Shop},
                         {QStringLiteral("destwid"), QVariant()}, {QStringLiteral("personid"), QVariant()}});
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("Warehouse %1 is not open").arg(Shop))) << refusal.toStdString();
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(wbillid)), "0");
}

TEST_F(WriteOffJournalTest, TheJournalTellsAUserWithoutThePostRightAndChangesNothing)
{
    // Here the forms' own session becomes the clerk's, so the journal itself has to notice the
    // missing right.
    ASSERT_NO_FATAL_FAILURE(logInAs(QStringLiteral("clerk"), ClerkPassword));
    TfmWriteOff &journal = open();
    standOn(Unposted53);
    answerYes();
    // Emptied so that the count below covers DoCheck alone.
    messages.clear();
    journal.DoCheck(0);
    // ASSERT and not EXPECT, because first() must not be called on an empty list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, text("Common", "CantPost"));
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted53)), "0");
}

// The current write-off prints on its form with its warehouse and commission.
TEST_F(WriteOffJournalTest, TheCurrentWriteOffPrintsWithItsWarehouseAndCommission)
{
    // A copy of the language selection the whole program shares; it is put back once the printing
    // is done.
    const LangSelection kept = CurrentLangSelection();
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
    TfmWriteOff &journal = open();
    standOn(Posted51);
    QStringList printed;
    // Takes the place of the preview window and collects the texts of all prepared pages. The
    // function refers to the local list, so it has to be removed again before the test ends.
    SetReportPreview([&printed](report::Report &report) {
        for (const report::PreparedPage &page : report.prepare().pages) {
            for (const report::DrawItem &item : page.items)
                printed.append(item.text());
        }
    });
    answerYes();
    journal.aPrint->trigger();
    SetReportPreview(nullptr);
    CurrentLangSelection() = kept;
    // The separator keeps neighbouring texts apart, so that an expected word cannot be found
    // across two of them.
    const QString text = printed.join(u'|');
    for (const char *expected : {"WO-51", "Main warehouse", "Nut", "Chairman Cole", "Member Vale", "4.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << " not in " << text.toStdString();
}

TEST_F(WriteOffJournalTest, DeletingAsksWithTheNumberAndTakesTheCommissionAlong)
{
    TfmWriteOff &journal = open();
    // Write-off 54 is dated after April, so the period is widened and the list read again before
    // standOn can find it.
    journal.panFilter->prdMain->SetToDate(QDateTime(QDate(2024, 6, 30), QTime(0, 0)));
    journal.DoRefresh(0, 0);
    standOn(Unposted54);
    answerYes();
    messages.clear();
    journal.aDel->trigger();
    ASSERT_EQ(messages.size(), 1) << "the question only";
    // The journal's question, made of the DelWriteOff text, the number and a question mark, is
    // expected inside the wording of FinalDeleteQuestion.
    EXPECT_EQ(messages.first().text, FinalDeleteQuestion(text("fmWriteOff", "DelWriteOff") + " WO-54?"));
    EXPECT_FALSE(listed().contains(Unposted54));
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(Unposted54)), "0");
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wocommission where wbillid = %1").arg(Unposted54)), "0");
    // Asked by position directly: turnsOf joins the positions, so with those gone it would return
    // nothing even if turns had been left behind.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wmatturn where sourceid = 5401")), "0");
    // The shell records the refreshes asked for; AfterDelete must have sent one to the inventory
    // journal.
    EXPECT_TRUE(std::any_of(shell.refreshes.begin(), shell.refreshes.end(),
                            [](const auto &refresh) { return refresh.className == u"TfmInventory"; }));
}

} // namespace
} // namespace writeoff
