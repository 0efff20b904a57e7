// The incoming waybills journal and the register of waybills on a real
// server: the list's filters and number order, the position totals, the find by serial number,
// deleting a waybill received from a supplier order, and the register listing
// every trade kind and answering a pick.

#include "documents/waybillin/tests/IncomingSeed.h"
#include "documents/journal/tests/JournalFixture.h"

#include "core/session/DocumentPrint.h"
#include "documents/journal/WBReestr.h"
#include "documents/waybillin/Waybill.h"
#include "kit/forms/BaseDlg.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace incoming {
namespace {

using journal::JournalTest;

// One server, started with the incoming seed, serves the whole suite. The waybills that the tests
// delete or unpost (5, 11, 13 and 14) appear in none of the lists expected here, so changing them
// does not shift another test's rows. A new test that changes data should keep to that.
class IncomingJournalTest : public JournalTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(incomingSeed()); }

    void TearDown() override
    {
        // The frames go first because they were given a plain pointer to a connection, which they
        // do not own. The printer is reset because a test may have installed a lambda that refers
        // to its own local list.
        waybills.reset();
        documents.reset();
        SetDocumentPrinter(nullptr);
        JournalTest::TearDown();
    }

    // Shown as the navigation window shows it, on March 2024.
    template<typename Journal>
    Journal &show(std::unique_ptr<Journal> &frame, TdnSocketConnection *connection = nullptr)
    {
        frame = std::make_unique<Journal>();
        // The connection has to be in place before DoOpen. A null argument means the fixture's own
        // connection.
        frame->setConnection(connection ? connection : &own());
        frame->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        frame->DoOpen(QVariant());
        frame->panFilter->prdMain->setPeriodType(ptMonth);
        // The frame gets a size and is really shown because doubleClickRow clicks at positions
        // taken from the laid-out grid.
        frame->resize(1000, 700);
        frame->show();
        frame->DoShow();
        return *frame;
    }
    TfmWaybill &openIncoming(TdnSocketConnection *connection = nullptr) { return show(waybills, connection); }
    TfmWBReestr &openRegister() { return show(documents); }

    // Switches to a custom period first, so that the two dates form a free range instead of a
    // calendar month, and refreshes last, when both bounds are set. Both dates are passed as
    // midnight of their day.
    static void setPeriodOf(TfmBaseWBDoc &frame, const QDate &from, const QDate &to)
    {
        frame.panFilter->prdMain->setPeriodType(ptCustom);
        frame.panFilter->prdMain->SetFromDate(QDateTime(from, QTime(0, 0)));
        frame.panFilter->prdMain->SetToDate(QDateTime(to, QTime(0, 0)));
        frame.DoRefresh(0, 0);
    }
    static void setPartnerOf(TfmBaseWBDoc &frame, int kaid)
    {
        // The partner list must be open before a key is set in the lookup. A kaid of 0 stands for
        // no partner filter.
        if (!frame.panFilter->cdsKAgent->isActive())
            frame.panFilter->cdsKAgent->open();
        frame.panFilter->lcbKAgent->SetKeyValue(kaid);
        frame.DoRefresh(0, 0);
    }
    // The documents listed, by key, in the list's order.
    static QList<int> rowsOf(const TfmBaseWBDoc &frame)
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *frame.cdsMain;
        // Values are read by row number, so collecting the keys does not move the current record
        // that a test may have located.
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        return keys;
    }
    // For checks where the list's order does not matter. The expected keys must then be written in
    // ascending order.
    static QList<int> sorted(QList<int> keys)
    {
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Both stay null until a test opens the frame through show, and TearDown destroys them.
    std::unique_ptr<TfmWaybill> waybills;
    std::unique_ptr<TfmWBReestr> documents;
};

TEST_F(IncomingJournalTest, TheStatusAndPartnerFiltersNarrowTheList)
{
    struct Case
    {
        int status;
        int partner;
        QList<int> listed;
    };
    // Of the four waybills in March and April, 1 and 6 are posted while 2 and 3 are not; 2 and 6
    // belong to Zenith. Posted with Acme therefore leaves 1 alone, and unposted with Zenith leaves
    // 2.
    const Case cases[]{
        {JournalFilterPanel::sfAll, 0, {Posted1, FarUnposted2, Services3, April6}},
        {JournalFilterPanel::sfPosted, 0, {Posted1, April6}},
        {JournalFilterPanel::sfUnposted, 0, {FarUnposted2, Services3}},
        {JournalFilterPanel::sfAll, Zenith, {FarUnposted2, April6}},
        {JournalFilterPanel::sfPosted, Acme, {Posted1}},
        {JournalFilterPanel::sfUnposted, Zenith, {FarUnposted2}},
    };
    TfmWaybill &journal = openIncoming();
    for (const Case &c : cases) {
        // The same journal serves all the cases and keeps its filters, so status, partner and
        // period are set anew each time. The refresh in setPeriodOf comes last and sees all three.
        journal.panFilter->cbChecked->setCurrentIndex(c.status);
        setPartnerOf(journal, c.partner);
        setPeriodOf(journal, {2024, 3, 1}, {2024, 4, 30});
        EXPECT_EQ(sorted(rowsOf(journal)), c.listed) << "status " << c.status << " partner " << c.partner;
    }
}

TEST_F(IncomingJournalTest, TheNumberColumnSortsByTheNumbersDigitsAndShowsTheNumber)
{
    Profile().docSettings(1).Prefix = QStringLiteral("IN-");
    TfmWaybill &journal = openIncoming();
    setPeriodOf(journal, {2024, 3, 1}, {2024, 4, 30});
    journal.cdsMain->setIndexFieldNames(QStringLiteral("numex"));
    // Compared unsorted, since the order is the point here. Sorted as text, 10 would come between
    // 1 and 2 and put FarUnposted2 second instead of last.
    EXPECT_EQ(rowsOf(journal), (QList<int>{April6, Posted1, Services3, FarUnposted2})) << "1, 2, 3, 10";
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", FarUnposted2, "colNum"), "IN-10");
    // Cleared so that the prefix does not outlast this test. The checks above are EXPECT, not
    // ASSERT, so this line is reached even when one of them fails.
    Profile().docSettings(1).Prefix.clear();
}

TEST_F(IncomingJournalTest, PositionTotalsCountAServiceByItsNormAndLeaveOutAServiceSpreadIntoPrices)
{
    TfmWaybill &journal = openIncoming();
    // The positions page is brought up before the waybill is located, so that the details read
    // below are those of Services3.
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    journal.DoLocate(docidOf(Services3));
    struct Cell
    {
        int posid;
        const char *column;
        QString text;
    };
    // Position 303 is the service spread into prices: its row stays in the list with its name, but
    // its sums and tax are blank, not zero.
    const Cell cells[]{
        {301, "colSummDef", "200.00"},
        {302, "colSummDef", "30.00"},
        {303, "colSummDef", ""},
        {303, "colDetNDS", ""},
        {303, "colSummCurr", ""},
        {303, "colMatName", "Delivery"},
    };
    for (const Cell &cell : cells)
        EXPECT_EQ(cellOf(*journal.tsPositions->grdDet, *journal.tsPositions->cdsDetail, "posid", cell.posid, cell.column),
                  cell.text)
            << cell.posid << ' ' << cell.column;
    // 200.00 of position 301 plus 30.00 of position 302 make 230.00, with nothing added for 303.
    // The tax is contained in that total: 230.00 less 33.33 gives 196.67.
    EXPECT_EQ(journal.tsPositions->stSummDef->text(), "230.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNDS->text(), "33.33");
    EXPECT_EQ(journal.tsPositions->stSummDefNoNDS->text(), "196.67");
    EXPECT_EQ(journal.tsPositions->stSummCurr->text(), "230.00");
}

TEST_F(IncomingJournalTest, TheSerialFindShowsEachMatchingWaybillInTurnWideningTheFiltersThenFails)
{
    TfmWaybill &journal = openIncoming();
    setPeriodOf(journal, {2024, 3, 1}, {2024, 3, 31});
    // Both waybills that match are posted, and one of them is dated April, so neither passes the
    // filters set here. The find succeeds only if it widens the status, and for waybill 6 the
    // period as well.
    journal.panFilter->cbChecked->setCurrentIndex(JournalFilterPanel::sfUnposted);
    QSignalSpy failed(&journal, &TdnBaseFrame::WMSearchFailed);
    struct Step
    {
        int wbillid;
        int posid;
    };
    // "IN-1" (ab-200, April, posted) comes before "IN-2" (AB-100) by number.
    const Step steps[]{{April6, 601}, {Posted1, 101}};
    // The same call is repeated on purpose: each one goes on from the waybill found before. The
    // text "aB-" matches both "ab-200" and "AB-100", so letter case must not count.
    for (const Step &step : steps) {
        journal.DoFind(QStringLiteral("serialno"), QStringLiteral("aB-"), ltContains, true);
        EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), step.wbillid);
        EXPECT_EQ(journal.tsPositions->currentValue(u"posid").toInt(), step.posid);
        EXPECT_EQ(journal.pcMain->currentIndex(), TfmBaseWBDoc::pgPositions);
        EXPECT_EQ(failed.count(), 0);
    }
    // The period is extended and not moved: its start is still 1 March after the April waybill has
    // been shown.
    EXPECT_EQ(journal.panFilter->prdMain->FromDate.date(), QDate(2024, 3, 1)) << "widened to show April 6 and March 1";
    // With both matches already shown, a third call must report failure once and not start over
    // from waybill 6.
    journal.DoFind(QStringLiteral("serialno"), QStringLiteral("aB-"), ltContains, true);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(journal.FindParams.NotFound);

    struct Case
    {
        QString text;
        quint8 locateType;
        // 0 means that the find is expected to fail.
        int found;
    };
    // The failing cases hold texts that do occur inside a serial number: "AB" is not the whole of
    // "AB-100", and "-200" is not the start of "ab-200". A find that ignored the locate type would
    // pass them.
    const Case cases[]{
        {"ab-100", ltWholeValue, Posted1},
        {"AB", ltWholeValue, 0},
        {"ab-2", ltBeginsWith, April6},
        {"-200", ltBeginsWith, 0},
        {"100", ltContains, Posted1},
    };
    for (const Case &c : cases) {
        // The spy counts from the start of the test, so it is emptied for each case to make a
        // count of 1 mean this call.
        failed.clear();
        journal.DoFind(QStringLiteral("serialno"), c.text, c.locateType, true);
        if (c.found == 0)
            EXPECT_EQ(failed.count(), 1) << c.text.toStdString();
        else
            EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), c.found) << c.text.toStdString();
    }
}

TEST_F(IncomingJournalTest, DeletingAWaybillMadeFromAnOrderGivesTheOrderItsLineBack)
{
    answerYes();
    TfmWaybill &journal = openIncoming();
    journal.DoLocate(docidOf(FromOrder5));
    // DoDelete works on the current row, so a failed locate has to stop the test before another
    // waybill is deleted.
    ASSERT_EQ(journal.currentValue(u"wbillid").toInt(), FromOrder5);
    // Opening and locating may have asked for refreshes too; from here on the list holds those of
    // the deletion.
    shell.refreshes.clear();
    journal.DoDelete();
    EXPECT_TRUE(valueOf(QStringLiteral("select wbillid from waybilllist where wbillid = 5")).isNull());
    EXPECT_FALSE(rowsOf(journal).contains(FromOrder5));
    EXPECT_EQ(valueOf(QStringLiteral("select wbillid from waybilldet where posid = 3002")).toInt(), SupplierOrder30);
    EXPECT_EQ(valueOf(QStringLiteral("select amount from waybilldet where posid = 3002")).toDouble(), 10);
    EXPECT_TRUE(valueOf(QStringLiteral("select posid from waybilldet where posid = 3001")).isNull());
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = 30")).toInt(), 0);
    // The sum has to equal the amount of the line. Turnover rows left behind or written twice
    // would give a different figure although the line itself looks right.
    EXPECT_EQ(valueOf(QStringLiteral("select sum(amount) from wmatturn where sourceid = 3002 and turntype = 3"))
                  .toDouble(),
              10);
    const auto refreshed = [this](const char *className) {
        // Looks for the class anywhere in the list, so neither the order of the refreshes nor
        // repeated ones matter.
        return std::ranges::any_of(shell.refreshes, [className](const ScriptedShell::Refresh &refresh) {
            return refresh.className == QLatin1StringView(className);
        });
    };
    EXPECT_TRUE(refreshed("TfmOrders"));
    EXPECT_TRUE(refreshed("TfmWMat"));
}

// The orders take back only what was theirs: the waybill's own delete right is
// all its deletion needs.
TEST_F(IncomingJournalTest, AUserWhoMayDeleteWaybillsDeletesOneMadeFromAnOrderWithoutRightsOnOrders)
{
    const std::unique_ptr<TdnSocketConnection> remover = logIn(*server, QStringLiteral("remover"), RemoverPassword);
    answerYes();
    // The journal runs on the remover's connection, so the deletion is carried out with that
    // user's rights and not with those of the fixture's own.
    TfmWaybill &journal = openIncoming(remover.get());
    journal.DoLocate(docidOf(FromOrder14));
    ASSERT_EQ(journal.currentValue(u"wbillid").toInt(), FromOrder14);
    journal.DoDelete();
    // If the waybill is still there, the messages shown to the user are printed with the failure,
    // which tells a refusal from other causes.
    EXPECT_TRUE(valueOf(QStringLiteral("select wbillid from waybilllist where wbillid = 14")).isNull())
        << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(valueOf(QStringLiteral("select wbillid from waybilldet where posid = 3102")).toInt(), SupplierOrder31);
    EXPECT_EQ(valueOf(QStringLiteral("select amount from waybilldet where posid = 3102")).toDouble(), 8);
    EXPECT_TRUE(valueOf(QStringLiteral("select posid from waybilldet where posid = 3101")).isNull());
}

TEST_F(IncomingJournalTest, DeletingAPlainWaybillRefreshesNoOrders)
{
    answerYes();
    TfmWaybill &journal = openIncoming();
    journal.DoLocate(docidOf(Plain11));
    ASSERT_EQ(journal.currentValue(u"wbillid").toInt(), Plain11);
    shell.refreshes.clear();
    journal.DoDelete();
    EXPECT_TRUE(valueOf(QStringLiteral("select wbillid from waybilllist where wbillid = 11")).isNull());
    // Stricter than the name of the test: a plain waybill must cause no refresh of any frame, not
    // just none of the orders.
    EXPECT_TRUE(shell.refreshes.isEmpty());
}

// The user double-clicks the current row of the list: the first click chooses it.
void doubleClickRow(TfmBaseWBDoc &journal)
{
    const QModelIndex current = journal.grdMain->currentIndex();
    // An ASSERT in a helper leaves the helper alone. The calling test runs on and has to notice
    // the missing click through its own checks.
    ASSERT_TRUE(current.isValid());
    int shown = 0;
    // A hidden column has no visible rectangle to click in, so the first shown one is used.
    while (journal.grdMain->isColumnHidden(shown))
        ++shown;
    const QPoint row = journal.grdMain->visualRect(current.siblingAtColumn(shown)).center();
    QTest::mouseClick(journal.grdMain->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(journal.grdMain->viewport(), Qt::LeftButton, {}, row);
}

// An edit dialog that only keeps the record it was asked to open.
class OpenedWaybill : public TBaseDlg
{
public:
    void setid(int id) override { ID = id; }
};

// A double click on a waybill as the user does it, the opened editors' records kept.
QList<int> doubleClickCurrent(TfmBaseWBDoc &journal)
{
    QList<int> opened;
    // Installed before the click because the editor opens as a result of it and would otherwise
    // wait for an answer. MaybeDialog is needed since a refused unposting opens no editor.
    const ModalAnswererScope editor(
        [&opened](QDialog &dialog) {
            // The cast is unchecked: the form opened under the name TfrmEditWaybill must be an
            // OpenedWaybill.
            opened.append(static_cast<OpenedWaybill &>(dialog).ID);
            dialog.reject();
        },
        ModalAnswererScope::Expect::MaybeDialog);
    doubleClickRow(journal);
    return opened;
}

struct DoubleClickCase
{
    const char *name;
    int wbillid;
    // Has no effect in a case that expects no question.
    bool answerYes;      // to the unposting question
    QList<int> opened;   // the records the editor opened
    int checkedAfter;
    int questions;
};

TEST_F(IncomingJournalTest, ADoubleClickOpensAnUnpostedWaybillAndUnpostsAPostedOneBeforeOpeningIt)
{
    const DoubleClickCase cases[] = {
        {"unposted opens at once", Services3, false, {Services3}, 0, 0},
        {"posted, unposting refused", MayKept12, false, {}, 1, 1},
        {"posted, unposting agreed", MayUnposted13, true, {MayUnposted13}, 0, 1},
    };
    // The editor of this build, as far as the journal sees it.
    if (!Forms().find(QStringLiteral("TfrmEditWaybill")))
        Forms().add(FormInfo::of<OpenedWaybill>(QStringLiteral("TfrmEditWaybill")));
    TfmWaybill &journal = openIncoming();
    for (const DoubleClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A message with just an OK button is acknowledged, and any other gets the answer of the
        // case. Both kinds are recorded, so an unexpected notice also breaks the count of
        // questions below.
        shell.onMessage = [this, &c](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(c.answerYes ? mrYes : mrNo);
        };
        journal.DoLocate(docidOf(c.wbillid));
        ASSERT_EQ(journal.currentValue(u"wbillid").toInt(), c.wbillid);
        EXPECT_EQ(doubleClickCurrent(journal), c.opened);
        EXPECT_EQ(messages.size(), c.questions);
        // Read from the database, not from the grid, so a flag changed merely on the screen would
        // not pass. A refused unposting must leave it at 1.
        EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(c.wbillid)).toInt(),
                  c.checkedAfter);
    }
}

TEST_F(IncomingJournalTest, TheRegisterListsEveryTradeKindWithItsPicture)
{
    TfmWBReestr &reestr = openRegister();
    setPeriodOf(reestr, {2024, 3, 1}, {2024, 3, 31});
    EXPECT_EQ(sorted(rowsOf(reestr)),
              (QList<int>{Posted1, FarUnposted2, Services3, Outgoing7, Invoice8, CustomerOrder9}))
        << "no movement";
    struct Case
    {
        int wbillid;
        int image;
    };
    const Case cases[]{{Posted1, piWaybillIn}, {Outgoing7, piWaybillOut}, {Invoice8, piInvoice},
                       {CustomerOrder9, piCustomerOrder}};
    const auto *model = dynamic_cast<const DataSetRows *>(reestr.grdMain->model());
    const int section = reestr.grdMain->sectionOf(QStringLiteral("colImg"));
    for (const Case &c : cases) {
        // The position in rowsOf is a data set row, which the model translates into its own index.
        const QModelIndex cell = model->indexOfDataSetRow(int(rowsOf(reestr).indexOf(c.wbillid)), section);
        const QIcon icon = cell.data(Qt::DecorationRole).value<QIcon>();
        // Checked first, because two missing icons would give equal empty images and pass the
        // comparison below.
        EXPECT_FALSE(icon.isNull()) << c.wbillid;
        EXPECT_EQ(icon.pixmap(16).toImage(), ProgramIcon(c.image).pixmap(16).toImage()) << c.wbillid;
        EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty());
    }
    for (QAction *editing : {reestr.aNew, reestr.aProperties, reestr.aDel, reestr.aExcel, reestr.aPatternInsert})
        EXPECT_FALSE(editing->isEnabled()) << editing->objectName().toStdString();
}

TEST_F(IncomingJournalTest, TheRegisterAsAPickerListsOneKindAndPartnerAndAnswersTheChosenDocument)
{
    TfmWBReestr &reestr = openRegister();
    // Both spies are set up before SetParam, which already sends the new caption.
    QSignalSpy titles(&reestr, &TdnBaseFrame::WMSetParentCaption);
    QSignalSpy chosen(&reestr, &TdnBaseFrame::WMSelectItem);
    reestr.SetParam(TdnFrameParam{.docKind = 1, .kaid = Acme});
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toString(), "Register of documents (Incoming waybills)");
    EXPECT_EQ(reestr.panFilter->lcbKAgent->KeyValue(), Acme);
    setPeriodOf(reestr, {2024, 3, 1}, {2024, 3, 31});
    // Waybill 2 drops out because it is Zenith's, and 7, 8 and 9 because they are of other kinds.
    EXPECT_EQ(sorted(rowsOf(reestr)), (QList<int>{Posted1, Services3}));

    reestr.cdsMain->locate(QStringLiteral("wbillid"), {Services3});
    QTest::keyClick(reestr.grdMain, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(reestr.CurrentID, Services3);
    reestr.cdsMain->locate(QStringLiteral("wbillid"), {Posted1});
    doubleClickRow(reestr);
    // Unlike in the journal, a double click here does not lead to unposting; it answers with the
    // document, just as Enter does.
    ASSERT_EQ(chosen.count(), 2) << "a posted document is chosen as it stands";
    EXPECT_EQ(reestr.CurrentID, Posted1);

    // Buyer has no incoming waybills in March, so Enter meets an empty list and must not send the
    // previous choice again.
    setPartnerOf(reestr, Buyer);
    ASSERT_TRUE(reestr.cdsMain->isEmpty());
    QTest::keyClick(reestr.grdMain, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 2) << "nothing to choose";
}

TEST_F(IncomingJournalTest, EachKindHasItsTitleAndPrintedForm)
{
    struct Case
    {
        int docKind;
        QString title;
        // Empty means that the kind has no printed form. Zero cannot say so, because it is the
        // form of outgoing waybills.
        std::optional<int> printKind;
    };
    // The sign tells apart the two directions of a kind, as with 1 for incoming and -1 for
    // outgoing waybills. Kinds without a title of their own, such as 0 and 4, fall back to the
    // plain one.
    const Case cases[]{
        {1, "Register of documents (Incoming waybills)", 1},
        {-1, "Register of documents (Outgoing waybills)", 0},
        {2, "Register of documents (Invoices to customers)", 3},
        {6, "Register of documents (Returns from customers)", 10},
        {-6, "Register of documents (Returns to suppliers)", 9},
        {8, "Register of documents (Supplier contracts)", std::nullopt},
        {-8, "Register of documents (Customer contracts)", std::nullopt},
        {16, "Register of documents (Supplier orders)", 19},
        {-16, "Register of documents (Customer orders)", 18},
        {0, "Register of documents", std::nullopt},
        {4, "Register of documents", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TfmWBReestr::RegisterTitle(c.docKind), c.title) << c.docKind;
        EXPECT_EQ(TfmWBReestr::PrintKindOf(c.docKind), c.printKind) << c.docKind;
    }
}

TEST_F(IncomingJournalTest, TheRegisterPrintsADocumentOnTheFormOfItsKind)
{
    QList<DocumentPrintRequest> printed;
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append(request); });
    TfmWBReestr &reestr = openRegister();
    reestr.SetParam(TdnFrameParam{});
    setPeriodOf(reestr, {2024, 3, 1}, {2024, 3, 31});
    // The invoice goes first, so the requests must arrive as form 3 and then form 1. A form fixed
    // once for the whole register would fail on one of them.
    for (const int wbillid : {Invoice8, Posted1}) {
        reestr.cdsMain->locate(QStringLiteral("wbillid"), {wbillid});
        reestr.DoPrint(0);
    }
    // Must stop the test on a wrong count, as the lines below index into the list.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(std::pair(printed[0].repKind, printed[0].id), std::pair(3, int(Invoice8)));
    EXPECT_EQ(std::pair(printed[1].repKind, printed[1].id), std::pair(1, int(Posted1)));
}

} // namespace
} // namespace incoming
