// The journal of returns from customers on a real server, driven as a user
// would: posting and unposting with the balance of the return's own partner,
// the positions without their arrivals, find-in-stock on the batch posting
// made, the find by serial number, deleting and printing.

#include "documents/returnin/tests/ReturnInSeed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "documents/print/tests/PrintedPages.h"
#include "platform/report/Report.h"
#include "documents/returnin/Register.h"
#include "documents/returnin/WBReturnIn.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace {

using namespace ReturnInSeed;

class ReturnInJournalTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(returnSeed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        if (!Forms().find(QStringLiteral("TfmWBReturnIn")))
            RegisterReturnInForms(Forms());
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(mrYes);
        };
    }
    void TearDown() override
    {
        journal.reset();
        admin.reset();
        AdminSessionTest::TearDown();
    }

    // The journal as the navigation window shows it, on March 2024.
    TfmWBReturnIn &open()
    {
        journal = std::make_unique<TfmWBReturnIn>();
        journal->setConnection(&own());
        journal->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        journal->DoOpen(QVariant());
        journal->panFilter->prdMain->setPeriodType(ptMonth);
        journal->resize(1000, 700);
        journal->show();
        journal->DoShow();
        return *journal;
    }
    void standOn(int wbillid)
    {
        journal->cdsMain->locate(QStringLiteral("wbillid"), {wbillid});
        ASSERT_EQ(journal->currentValue(u"wbillid").toInt(), wbillid);
    }
    QList<int> listed() const
    {
        QList<int> keys;
        for (int row = 0; row < journal->cdsMain->recordCount(); ++row)
            keys.append(journal->cdsMain->valueAt(row, journal->cdsMain->fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    QVariant valueOf(const QString &sql) { return FirstValue(*admin, sql); }
    double balanceOf(int kaid) { return BalanceOf(*admin, kaid); }
    // Arrival positions of return `wbillid` with their rate and date, and the
    // goods they brought into stock.
    QList<QStringList> arrivalsOf(int wbillid)
    {
        return adminRows(*admin, QStringLiteral("select a.onvalue, a.ondate, t.amount from waybilldet a "
                                                "join wmatturn t on t.posid = a.posid and t.turntype = 1 "
                                                "where a.wbillid = %1").arg(wbillid));
    }

    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWBReturnIn> journal;
};

// Posted from a list that shows unposted returns only, the return leaves the
// list and another partner's return becomes current: still the balance that
// moves is its own partner's. Unposting takes the goods out of stock again.
TEST_F(ReturnInJournalTest, PostingMovesTheBalanceOfTheReturnsOwnPartnerAndUnpostingTakesTheGoodsBack)
{
    TfmWBReturnIn &list = open();
    list.panFilter->cbChecked->setCurrentIndex(JournalFilterPanel::sfUnposted);
    EXPECT_EQ(listed(), (QList<int>{60, 61, 63}));
    const double buyerBefore = balanceOf(Buyer);
    const double otherBefore = balanceOf(Other);
    standOn(60);

    list.DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = 60")).toInt(), 1);
    EXPECT_EQ(listed(), (QList<int>{61, 63}));
    EXPECT_EQ(list.currentValue(u"kaid").toInt(), Other);
    // The goods are back from the return's own date, at the sale's rate.
    const QList<QStringList> arrivals = arrivalsOf(60);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_DOUBLE_EQ(arrivals[0][0].toDouble(), 1);
    EXPECT_TRUE(arrivals[0][1].startsWith(QStringLiteral("2024-03-12T10:00"))) << arrivals[0][1].toStdString();
    EXPECT_DOUBLE_EQ(arrivals[0][2].toDouble(), 2);
    EXPECT_DOUBLE_EQ(balanceOf(Buyer) - buyerBefore, 10);
    EXPECT_DOUBLE_EQ(balanceOf(Other), otherBefore);

    list.panFilter->cbChecked->setCurrentIndex(JournalFilterPanel::sfAll);
    standOn(60);
    list.DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = 60")).toInt(), 0);
    EXPECT_TRUE(arrivalsOf(60).isEmpty());
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilldet where wbillid = 60")).toInt(), 1);
    EXPECT_TRUE(valueOf(QStringLiteral("select dposid from retrel where posid = 601")).toString().isEmpty());
    EXPECT_DOUBLE_EQ(balanceOf(Buyer), buyerBefore);
}

// The positions page lists what was returned, not the arrivals of a posted
// return; find-in-stock goes to the batch that posting made of the position.
TEST_F(ReturnInJournalTest, FindInStockGoesToTheBatchThatPostingMade)
{
    TfmWBReturnIn &list = open();
    standOn(62);
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    ASSERT_EQ(list.tsPositions->cdsDetail->recordCount(), 1);
    EXPECT_EQ(list.tsPositions->currentValue(u"posid").toInt(), 621);
    shell.locations.clear();
    list.tsPositions->aFindAtWH->trigger();
    EXPECT_EQ(shell.locations, (QList<ScriptedShell::Location>{{5, QStringLiteral("TfmWMat"), Nut, 622}}));
}

// A serial number that returns give back finds each return in turn, on the
// position that gives it back; an incoming batch with a number like it is no
// return, and the typed text is only ever a value.
TEST_F(ReturnInJournalTest, FindingASerialNumberGoesThroughTheReturnsThatGiveItBack)
{
    adminExecute(*admin, QStringLiteral("insert into serials (sid, posid, serialno) values (9001, 611, 'SN-77-A')"));
    adminExecute(*admin, QStringLiteral("insert into serials (sid, posid, serialno) values (9002, 621, 'sn-77-b')"));
    adminExecute(*admin, QStringLiteral("insert into serials (sid, posid, serialno) values (9003, 101, 'SN-77-IN')"));
    struct Case
    {
        const char *text;
        quint8 locateType;
        QList<std::pair<int, int>> found;  // return and position, in turn
    };
    const Case cases[]{
        {"SN-77", ltBeginsWith, {{61, 611}, {62, 621}}},
        {"sn-77-a", ltWholeValue, {{61, 611}}},
        {"77-B", ltContains, {{62, 621}}},
        {"77", ltBeginsWith, {}},
        {"x' or '1'='1", ltContains, {}},
    };
    for (const Case &c : cases) {
        TfmWBReturnIn &list = open();
        ASSERT_TRUE(std::any_of(list.FindFields.cbegin(), list.FindFields.cend(),
                                [](const FindField &field) { return field.fieldName == u"serialno"; }));
        QSignalSpy failed(&list, &TfmWBReturnIn::WMSearchFailed);
        for (const auto &[wbillid, posid] : c.found) {
            list.DoFind(QStringLiteral("serialno"), QString::fromUtf8(c.text), c.locateType, true);
            EXPECT_EQ(list.currentValue(u"wbillid").toInt(), wbillid) << c.text;
            EXPECT_EQ(list.tsPositions->currentValue(u"posid").toInt(), posid) << c.text;
            EXPECT_EQ(list.pcMain->currentIndex(), TfmBaseWBDoc::pgPositions);
        }
        EXPECT_EQ(failed.count(), 0) << c.text;
        list.DoFind(QStringLiteral("serialno"), QString::fromUtf8(c.text), c.locateType, true);
        EXPECT_EQ(failed.count(), 1) << c.text << ": no more";
    }
}

// The database refuses to delete a posted return; an unposted one goes whole.
TEST_F(ReturnInJournalTest, AnUnpostedReturnIsDeletedWholeAndAPostedOneIsNot)
{
    TfmWBReturnIn &list = open();
    standOn(62);
    list.DoDelete();
    EXPECT_TRUE(listed().contains(62));
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilldet where wbillid = 62")).toInt(), 2);
    standOn(63);
    list.DoDelete();
    EXPECT_FALSE(listed().contains(63));
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilldet where wbillid = 63")).toInt(), 0);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from retrel where posid = 631")).toInt(), 0);
}

// The journal prints the current return on the return's own form, each
// position at the rate of its sale.
TEST_F(ReturnInJournalTest, TheJournalPrintsTheCurrentReturnOnItsOwnForm)
{
    QTemporaryDir pdfs;
    const QString pdf = pdfs.filePath(QStringLiteral("return.pdf"));
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().RepLangIndex = 0;
    CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
    int previews = 0;
    SetReportPreview([&](report::Report &report) {
        report::exportPdf(report.prepare(), pdf);
        ++previews;
    });
    InstallDocumentPrinter();
    TfmWBReturnIn &list = open();
    standOn(62);
    list.DoPrint(0);
    SetDocumentPrinter(nullptr);
    SetReportPreview(nullptr);
    ASSERT_EQ(previews, 1);
    const QString text = pdfText(pdf);
    for (const char *shown : {"Return from a customer No. R-62", "Buyer", "Nut", "5.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(shown))) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(PrintStoredReturnIn(own(), 999, false));
}

} // namespace
