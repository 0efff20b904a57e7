// The journal of returns to suppliers on a real server: what it lists,
// posting and unposting with the supplier's balance, deleting, and the rules
// the database keeps whatever a client sends.

#include "documents/returnout/tests/ReturnOutFixture.h"

#include "common/LangText.h"
#include "documents/returnout/WBReturnOut.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtPeriod.h"
#include "core/rules/DocKinds.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/client/HistoryShell.h"

#include <QAction>
#include <QDir>
#include <QTest>

namespace returnout {
namespace {

// Drives the journal window against a real server and checks each result twice over, in the window
// and in the database. A test opens the journal through open() or openOn(), scripts the replies to
// message boxes with answer() if the action asks something, and triggers the window's own actions.
// Effects are then read through the fixture's administrator connection, apart from the session the
// window uses. The last test leaves the window out and calls the providers directly under three
// logins.
class ReturnOutJournalTest : public ReturnOutTest
{
protected:
    void TearDown() override
    {
        // The journal works on the connection that own() takes from the data module, so it has to
        // go before the base class resets that module.
        journal.reset();
        ReturnOutTest::TearDown();
    }

    // The journal as the navigation window shows it, on March 2024.
    TfmWBReturnOut &open()
    {
        journal = std::make_unique<TfmWBReturnOut>();
        journal->setConnection(&own());
        // The date picks the month: with the period type set to month below, 20 March 2024 makes
        // the list cover March, where all the seeded returns lie.
        journal->SetOnDate(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        journal->DoOpen(QVariant());
        journal->panFilter->prdMain->setPeriodType(ptMonth);
        journal->resize(1000, 700);
        journal->show();
        journal->DoShow();
        return *journal;
    }
    // Opens the journal and moves to one return. DoLocate takes the docid, not the wbillid the
    // tests use, so the key is translated through the database first.
    TfmWBReturnOut &openOn(int wbillid)
    {
        open().DoLocate(docidOf(wbillid));
        return *journal;
    }
    // The wbillid keys of the loaded rows, sorted so that a comparison doesn't depend on the order
    // the journal shows them in.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *journal->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Reads the cell through the grid's model, so it is the text the user sees and not the raw
    // field. The data set row is found by key and then mapped to its model index; a return that
    // isn't listed gives an empty string.
    QString supplierCell(int wbillid) const
    {
        const auto *model = dynamic_cast<const DataSetRows *>(journal->grdMain->model());
        const TDataSet &rows = *journal->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt() == wbillid)
                return model->indexOfDataSetRow(row, journal->grdMain->sectionOf(QStringLiteral("colName")))
                    .data()
                    .toString();
        }
        return {};
    }
    // Sets how message boxes are answered from now on and forgets those recorded so far, so a test
    // can count from zero. A box with only an OK button gets mrOk whatever `reply` is; every other
    // one gets `reply`.
    void answer(int reply)
    {
        messages.clear();
        shell.onMessage = [this, reply](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : reply;
        };
    }

    std::unique_ptr<TfmWBReturnOut> journal;
};

// The journal goes into the main window's history under the documents section.
TEST_F(ReturnOutJournalTest, TheHistoryEntryGoesBackToTheDocumentsSectionOnTheCurrentReturn)
{
    openOn(Posted32);
    // The history entry carries the current id, so the event loop runs until CurrentID has reached
    // the located return.
    ASSERT_TRUE(QTest::qWaitFor([this] { return journal->CurrentID == Posted32; }));
    EXPECT_EQ(HistoryEntryOf(*journal, shell),
              (HistoryEntry{quint8(DocSection::Documents), QStringLiteral("TfmWBReturnOut"), Posted32}));
}

// The current return prints on its form, with its supplier and positions.
TEST_F(ReturnOutJournalTest, TheCurrentReturnPrintsWithItsSupplierAndPositions)
{
    // A copy, not a reference: the selection is changed in place below and put back from this
    // after printing.
    const LangSelection kept = CurrentLangSelection();
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
    TfmWBReturnOut &list = openOn(Unposted31);
    ASSERT_TRUE(list.aPrint->isEnabled()) << list.aPrint->toolTip().toStdString();
    QStringList printed;
    // Takes the place of the preview and collects the text of every item on every page. It holds a
    // reference to the local `printed`, so it is removed right after the print.
    SetReportPreview([&printed](report::Report &report) {
        for (const report::PreparedPage &page : report.prepare().pages) {
            for (const report::DrawItem &item : page.items)
                printed.append(item.text());
        }
    });
    list.aPrint->trigger();
    SetReportPreview(nullptr);
    CurrentLangSelection() = kept;
    // The separator keeps the texts of neighbouring items from running together into a match that
    // no single item contains.
    const QString text = printed.join(u'|');
    // All from the seed: the number, the supplier, the goods, the receiver, and the sum of 10 nuts
    // at 2.
    for (const char *expected : {"R-31", "Sunrise", "Nut", "Driver", "20.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << " not in " << text.toStdString();
}

TEST_F(ReturnOutJournalTest, ListsOnlyReturnsToSuppliersEachWithItsSupplier)
{
    open();
    // March also holds the incoming waybill 1 and the outgoing waybill 41, so their absence shows
    // that the list filters by kind and not only by period.
    EXPECT_EQ(listed(), (QList<int>{Unposted31, Posted32, Uncovered33, Deletable34}));
    EXPECT_EQ(supplierCell(Posted32), QStringLiteral("Sunrise"));
    EXPECT_EQ(journal->windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("TitleRetOut")));
}

TEST_F(ReturnOutJournalTest, PostingIssuesTheBatchesAndUnpostingReservesThemAgainWhileTheBalanceFollows)
{
    // Taken before posting, so the checks rest on the change alone and not on what the other
    // seeded documents add up to.
    const double before = balanceOf(Sunrise);
    TfmWBReturnOut &list = openOn(Unposted31);
    answer(mrYes);
    list.aCheck->trigger();
    EXPECT_EQ(postedMark(Unposted31), QStringLiteral("1"));
    // The seed reserved 10 nuts of batch 101 for position 3101, a turn of type 2. Posting leaves a
    // single turn of type -1 for the same amount, and the balance drops by 10 * 2 = 20.
    EXPECT_EQ(turnsOf(3101), (QList<QStringList>{{"101", "-1", "10"}}));
    EXPECT_DOUBLE_EQ(balanceOf(Sunrise), before - 20) << "we owe the supplier less";

    // The same action unposts a return that is posted.
    list.aCheck->trigger();
    EXPECT_EQ(postedMark(Unposted31), QStringLiteral("0"));
    EXPECT_EQ(turnsOf(3101), (QList<QStringList>{{"101", "2", "10"}}));
    EXPECT_DOUBLE_EQ(balanceOf(Sunrise), before);
}

TEST_F(ReturnOutJournalTest, AReturnNotCoveredByBatchesIsNotPostedAndTheUserIsOfferedItsEditor)
{
    TfmWBReturnOut &list = openOn(Uncovered33);
    // Declines the offer to open the editor, so the test ends with the return as it was.
    answer(mrNo);
    list.aCheck->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NotRsv")));
    EXPECT_EQ(postedMark(Uncovered33), QStringLiteral("0"));
    // The seed reserves nothing for position 3301, and the refused posting must not have taken a
    // batch on its own.
    EXPECT_TRUE(turnsOf(3301).isEmpty());
}

TEST_F(ReturnOutJournalTest, DeletingAReturnFreesTheBatchesItTookAndAPostedOneStays)
{
    TfmWBReturnOut &list = openOn(Deletable34);
    answer(mrYes);
    list.aDel->trigger();
    EXPECT_FALSE(listed().contains(Deletable34));
    // The seed had reserved 3 bolts of batch 102 for this position; the turn has to go along with
    // the return, or the bolts would stay taken.
    EXPECT_TRUE(turnsOf(3401).isEmpty());
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilldet where posid = 3401")), QStringLiteral("0"));

    list.DoLocate(docidOf(Posted32));
    EXPECT_FALSE(list.aDel->isEnabled());
    // Goes past the disabled action straight to the provider: the database itself has to refuse,
    // not just the window.
    EXPECT_THROW(ExecuteProvider(own(), QStringLiteral("pWaybill_Del"),
                                 {{QStringLiteral("wbillid"), Posted32}, {QStringLiteral("wtype"), -6}}),
                 rpc::RemoteError);
    EXPECT_EQ(postedMark(Posted32), QStringLiteral("1"));
}

// What the database refuses or lets through, whatever a client sends: each
// call in a transaction that is rolled back afterwards.
TEST_F(ReturnOutJournalTest, TheDatabaseKeepsRightsOwnersAndTheSupplierOfTheBatches)
{
    enum Who { AsAdmin, AsClerk, AsKeeper };
    // The header of return 31 much as the seed stored it, with the keeper's person as its owner
    // and a changed reason.
    const ProviderParams header{
        {QStringLiteral("wbillid"), Unposted31}, {QStringLiteral("num"), QStringLiteral("R-31")},
        {QStringLiteral("defnum"), QVariant()}, {QStringLiteral("ondate"), QDateTime(QDate(2024, 3, 10), QTime(10, 0))},
        {QStringLiteral("kaid"), Sunrise}, {QStringLiteral("attnum"), QString()}, {QStringLiteral("attdate"), QVariant()},
        {QStringLiteral("reason"), QStringLiteral("changed")}, {QStringLiteral("notes"), QString()},
        {QStringLiteral("personid"), KeeperPerson}, {QStringLiteral("currid"), QVariant()},
        {QStringLiteral("checked"), 0}, {QStringLiteral("deleted"), 0}, {QStringLiteral("summall"), 20},
        {QStringLiteral("nds"), QVariant()}, {QStringLiteral("received"), QString()}, {QStringLiteral("todate"), QVariant()}};
    // A turn that takes one nut from `batch` for position 3101 of return 31, whose supplier is
    // Sunrise.
    const auto turn = [](int batch, int turntype) {
        return ProviderParams{{QStringLiteral("posid"), batch}, {QStringLiteral("sourceid"), 3101},
                              {QStringLiteral("matid"), Nut}, {QStringLiteral("wid"), 1},
                              {QStringLiteral("turntype"), turntype},
                              {QStringLiteral("ondate"), QDateTime(QDate(2024, 3, 10), QTime(10, 0))},
                              {QStringLiteral("amount"), 1}};
    };
    struct Case
    {
        const char *what;
        Who who;
        QString provider;
        ProviderParams params;
        QString refusal;  // part of the database's words; empty: let through
    };
    // The cases come in pairs, a refused call and its permitted twin. The twins differ only in the
    // login or the batch, so a refusal can't be put down to badly formed parameters. Both batches
    // hold nuts, which leaves the supplier as the difference that counts.
    const Case cases[]{
        {"posting without the post right", AsClerk, QStringLiteral("pWMatTurnType_Upd"),
         {{QStringLiteral("wbillid"), Unposted31}, {QStringLiteral("turntype"), -1}}, QStringLiteral("post")},
        {"posting with it", AsKeeper, QStringLiteral("pWMatTurnType_Upd"),
         {{QStringLiteral("wbillid"), Unposted31}, {QStringLiteral("turntype"), -1}}, {}},
        {"changing another person's return", AsClerk, QStringLiteral("pWaybill_Upd"), header,
         QStringLiteral("not yours")},
        {"changing one's own", AsKeeper, QStringLiteral("pWaybill_Upd"), header, {}},
        {"taking another supplier's batch", AsAdmin, QStringLiteral("pWMatTurnOut_Ins"), turn(MoonlightNut, 2),
         QStringLiteral("supplier")},
        {"taking the supplier's batch", AsAdmin, QStringLiteral("pWMatTurnOut_Ins"), turn(SunriseNut, 2), {}},
    };
    auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    auto keeper = logIn(*server, QStringLiteral("keeper"), KeeperPassword);
    for (const Case &c : cases) {
        TdnSocketConnection &connection = c.who == AsAdmin ? *admin : c.who == AsClerk ? *clerk : *keeper;
        QString refusal;
        TrStart(connection);
        try {
            ExecuteProvider(connection, c.provider, c.params);
        } catch (const rpc::RemoteError &error) {
            refusal = QString::fromUtf8(error.what());
        }
        // Reached after a refusal as well as after success, so a posting that was let through
        // doesn't change what the next case finds.
        TrRollback(connection);
        // Checks that the call was refused exactly when it should be. The next check then looks at
        // the wording, and holds trivially for an empty `refusal`.
        EXPECT_EQ(refusal.isEmpty(), c.refusal.isEmpty()) << c.what << ": " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.refusal)) << c.what << ": " << refusal.toStdString();
    }
    // Still the seeded reservation of 10: neither the keeper's posting nor the extra nut outlived
    // its rollback.
    EXPECT_EQ(turnsOf(3101), (QList<QStringList>{{"101", "2", "10"}})) << "nothing stayed";
}

} // namespace
} // namespace returnout
