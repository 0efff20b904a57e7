// The partner turnover on a real server: the rows of a period with their
// running balance, the balance rows, the total that is the partner's balance
// at the period's end, the document-type filter, the foreign payment, the
// prints, the show-balance right on the server and at the openers, and the
// partner list and card opening it by class name.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "common/TxLog.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtPeriod.h"
#include "partners/Register.h"
#include "partners/card/EditKAgent.h"
#include "partners/list/fKAgent.h"
#include "partners/turnover/KATurnover.h"
#include "partners/turnover/TurnoverRules.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Harbour = 20;  // the partner of the rows
constexpr int Mill = 21;     // another partner, whose documents never show
constexpr int Quay = 22;     // a partner with a document at the very beginning of March
constexpr int Clerk = 42;    // may look at partners, not at balances
constexpr int Viewer = 43;   // may see balances, not change partners
// The plain text is kept here because it serves twice: turnoverRows() stores only its hash, while
// the tests log in with the password itself.
const QString ClerkPassword = QStringLiteral("clerk-secret");
const QString ViewerPassword = QStringLiteral("viewer-secret");

// Documents fall at 10:00 unless told otherwise, while hour 0 gives the midnight used for period
// bounds. A period ending at(3, 2, 0) is still expected to hold the waybill of 2 March at 10:00,
// so the last day counts in full.
QDateTime at(int month, int day, int hour = 10)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

// Harbour's start balance of -150 (it owes us) dates from 10 February. An
// outgoing waybill of 5 February lies before it and never counts; posted
// since: incoming waybills of 500 (20 Feb) and 80 (1 Mar), an outgoing one of
// 200 (2 Mar), an incoming payment of 100 (5 Mar), an outgoing payment of
// 10.005 dollars at 1.5 (10 Mar), a return from the customer of 30 (15 Mar)
// and one to the supplier of 20 (18 Mar), an incoming waybill of 70 (2 Apr).
// An unposted outgoing waybill of 999 (20 Mar) never counts either.
SeedBuilder turnoverRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.rate(Dollar, QDate(2024, 1, 1), 1.5);
    // The start balance replaces all that came before its date: -150 from 10 February plus the 500
    // of 20 February gives the 350 that opens March, and the 40 of waybill 1 never enters the sum.
    seed.supplier(Harbour, "Harbour Supplies")
        .with({{"startsaldo", -150}, {"startsaldodate", QDate(2024, 2, 10)}});
    seed.customer(Mill, "Mill Lane");
    seed.waybill(1, SeedBuilder::Outgoing, at(2, 5), Harbour).with({{"num", "OUT-0"}, {"summall", 40}});
    seed.waybill(2, SeedBuilder::Incoming, at(2, 20), Harbour).with({{"num", "IN-1"}, {"summall", 500}});
    seed.waybill(3, SeedBuilder::Incoming, at(3, 1), Harbour).with({{"num", "IN-2"}, {"summall", 80}});
    seed.waybill(4, SeedBuilder::Outgoing, at(3, 2), Harbour).with({{"num", "OUT-2"}, {"summall", 200}});
    seed.payment(5, SeedBuilder::PaymentIn, at(3, 5), Harbour, 100).with("docnum", "PAY-IN");
    // The ids run on through waybills and payments alike, and the print test relies on those of
    // the waybills: a printed request must carry 3, 4, 7 or 8.
    seed.payment(6, SeedBuilder::PaymentOut, at(3, 10), Harbour, 10.005)
        .with({{"docnum", "PAY-OUT"}, {"currid", Dollar}, {"onvalue", 1.5}});
    seed.waybill(7, SeedBuilder::CustomerReturn, at(3, 15), Harbour).with({{"num", "RET-IN"}, {"summall", 30}});
    // The type is passed as the bare number -6, and the tests expect the row back as tdReturnOut,
    // which lowers the balance.
    seed.waybill(8, -6, at(3, 18), Harbour).with({{"num", "RET-OUT"}, {"summall", 20}});
    seed.waybill(9, SeedBuilder::Outgoing, at(3, 20), Harbour).with({{"num", "OUT-3"}, {"summall", 999}, {"checked", 0}});
    seed.waybill(10, SeedBuilder::Incoming, at(4, 2), Harbour).with({{"num", "IN-3"}, {"summall", 70}});
    // This lies inside March with a large sum, so a query that lost its partner condition would
    // show an extra row and move Harbour's balances by 1000.
    seed.waybill(11, SeedBuilder::Incoming, at(3, 3), Mill).with({{"num", "MILL-1"}, {"summall", 1000}});
    seed.supplier(Quay, "Quay Traders");
    seed.waybill(12, SeedBuilder::Incoming, at(2, 20), Quay).with({{"num", "QUAY-1"}, {"summall", 40}});
    // Midnight of 1 March is exactly the lower bound of the March period, the one moment that both
    // the opening balance and the period's rows could claim.
    seed.waybill(13, SeedBuilder::Incoming, at(3, 1, 0), Quay).with({{"num", "QUAY-2"}, {"summall", 60}});
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The clerk gets even the right to modify partners, but no f_ShowBallance, so a refusal can
    // only come from the missing balance right.
    seed.grant(Clerk, QStringLiteral("TfmKAgent"), SeedBuilder::View | SeedBuilder::Modify);
    seed.user(Viewer, QStringLiteral("balances")).with(QStringLiteral("pass"), TestServer::passwordHash(ViewerPassword));
    seed.grant(Viewer, QStringLiteral("TfmKAgent"), SeedBuilder::View);
    seed.grant(Viewer, QStringLiteral("f_ShowBallance"), SeedBuilder::View);
    return seed;
}

// A row as the dialog shows it: its kind, number and running balance.
struct Row
{
    int wtype;
    QString num;
    double saldo;
    bool operator==(const Row &other) const
    {
        // Balances are compared in whole cents, because a running sum of doubles such as 330 -
        // 15.01 need not equal the literal 314.99 bit for bit.
        return wtype == other.wtype && num == other.num && RoundToDigits(-2, saldo) == RoundToDigits(-2, other.saldo);
    }
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Row. Without it a failed comparison would print the row's raw bytes.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << "{" << row.wtype << ", " << row.num.toStdString() << ", " << row.saldo << "}";
}

// Fixture with one seeded server for the whole suite and fresh client objects for each test. Two
// connections are kept apart: own() belongs to the data module and is logged in by the test as the
// user it needs, while `other` is always the administrator and serves to ask the server directly.
// As the rows are shared, a test that changed them would disturb those that run after it.
class PartnerTurnover : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(turnoverRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // The form registry outlives a single test, so the partner forms are registered only when
        // an earlier test in the process has not done so.
        if (!Forms().find(QStringLiteral("TfrmKATurnover")))
            RegisterPartnerForms(Forms());
        // Print requests are collected in `printed` instead of reaching a printer. The lambda
        // captures this fixture, which is why TearDown() must take it out again before the fixture
        // dies.
        SetDocumentPrinter([this](const DocumentPrintRequest &request) { printed.append(request); });
    }
    void TearDown() override
    {
        SetDocumentPrinter(nullptr);
        // The dialog goes before the connections, and the data module before the base class tears
        // down its runtime, so nothing is destroyed while a later object still uses it.
        dialog.reset();
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        // A failed ASSERT leaves only this helper, so InitProfile() is skipped but the calling
        // test runs on. The profile is loaded after the login because it belongs to the user who
        // has just logged in.
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }

    // The dialog as every opener opens it, on the period from `from` to `to`
    // (an invalid date: no bound).
    TfrmKATurnover &open(int kaid, const QDateTime &from, const QDateTime &to)
    {
        // The assignment destroys the dialog of an earlier call, so a reference returned before
        // must not be used after a second open().
        dialog = std::make_unique<TfrmKATurnover>();
        dialog->SetParentName(QStringLiteral("fmKAgent"));
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
        // The period type is set to custom so that the two dates given by the test, and not a
        // preset period, bound the rows.
        dialog->prdMain->setPeriodType(ptCustom);
        dialog->prdMain->SetFromDate(from);
        dialog->prdMain->SetToDate(to);
        dialog->setid(kaid);
        dialog->show();
        return *dialog;
    }

    // The rows in the order of the running balance.
    QList<Row> rows() const
    {
        QList<Row> shown;
        const TMemoryDataSet &view = *dialog->mdView;
        // Values are read by row index, so the dataset's cursor stays where the test or the dialog
        // has put it.
        const auto value = [&view](int row, const char *field) {
            return view.valueAt(row, view.fieldByName(QString::fromLatin1(field))->index());
        };
        for (int row = 0; row < view.recordCount(); ++row)
            shown.append({value(row, "wtype").toInt(), value(row, "num").toString(), value(row, "saldo").toDouble()});
        return shown;
    }
    // The text of the grid's cell in the row of document number `num`.
    QString cellOf(const QString &num, const char *column) const
    {
        const TMemoryDataSet &view = *dialog->mdView;
        const int numField = view.fieldByName(u"num")->index();
        for (int row = 0; row < view.recordCount(); ++row) {
            if (view.valueAt(row, numField).toString() == num) {
                // The text is taken from the grid's model and not from the dataset, so the tests
                // see the formatted value: 10.005 in the data reads "10.01" in the cell.
                const auto *model = dynamic_cast<const DataSetRows *>(dialog->grdMain->model());
                const int section = dialog->grdMain->sectionOf(QString::fromLatin1(column));
                return model->indexOfDataSetRow(row, section).data().toString();
            }
        }
        // A missing row yields a marker rather than an empty text, so it can't pass for a cell
        // that is rightly empty.
        return QStringLiteral("<none>");
    }
    // Puts the cursor on the row of `wtype`.
    void focusRowOf(int wtype)
    {
        TMemoryDataSet &view = *dialog->mdView;
        // This stops at a row with that type, so it names one certain document only where the type
        // occurs once, as each does in Harbour's March. A failed ASSERT leaves the helper, not the
        // test.
        ASSERT_TRUE(view.locate(QStringLiteral("wtype"), {wtype})) << wtype;
    }
    // The partner's balance at `moment` as the database keeps it.
    double balanceAt(const QDateTime &moment)
    {
        // The balance is asked over the administrator's connection and always for Harbour,
        // independently of the user and the partner the dialog was opened with.
        const auto balance = OpenProvider(*other, QStringLiteral("pKA_GetSaldo"),
                                          {{QStringLiteral("kaid"), Harbour}, {QStringLiteral("ondate"), moment}});
        return balance->fieldByName(u"saldo")->asFloat();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<TfrmKATurnover> dialog;
    QList<DocumentPrintRequest> printed;
};

struct PeriodCase
{
    // The name becomes the suffix of the generated test's name, so it may hold only letters and
    // digits and must be unique among the cases.
    const char *name;
    QDateTime from;
    QDateTime to;
    QList<Row> rows;
};

class TurnoverPeriods : public PartnerTurnover, public ::testing::WithParamInterface<PeriodCase>
{
};

const QDateTime NoBound;

// Each balance follows from the row above it. March opens with -150 + 500 = 350, then 350 + 80 =
// 430, - 200 = 230, + 100 = 330, - 15.01 = 314.99, + 30 = 344.99 and - 20 = 324.99, with which
// April opens. The start balance has a row of its own only when it dates from after the lower
// bound; on the bound itself it is part of the opening row. Without a lower bound there is no
// opening row, and a period ending on 9 February is empty although waybill 1 lies in it.
INSTANTIATE_TEST_SUITE_P(
    PartnerTurnover, TurnoverPeriods,
    ::testing::Values(
        PeriodCase{"March",
                   at(3, 1, 0),
                   at(3, 31, 0),
                   {{tdOpeningBalance, {}, 350},
                    {tdWaybillIn, "IN-2", 430},
                    {tdWaybillOut, "OUT-2", 230},
                    {tdPaymentIn, "PAY-IN", 330},
                    {tdPaymentOut, "PAY-OUT", 314.99},
                    {tdReturnIn, "RET-IN", 344.99},
                    {tdReturnOut, "RET-OUT", 324.99}}},
        PeriodCase{"StartBalanceBeforeThePeriod",
                   at(2, 15, 0),
                   at(2, 29, 0),
                   {{tdOpeningBalance, {}, -150}, {tdWaybillIn, "IN-1", 350}}},
        PeriodCase{"BothBalanceRows",
                   at(2, 1, 0),
                   at(3, 2, 0),
                   {{tdOpeningBalance, {}, 0},
                    {tdStartBalance, {}, -150},
                    {tdWaybillIn, "IN-1", 350},
                    {tdWaybillIn, "IN-2", 430},
                    {tdWaybillOut, "OUT-2", 230}}},
        PeriodCase{"StartBalanceOnTheFromDate",
                   at(2, 10, 0),
                   at(2, 29, 0),
                   {{tdOpeningBalance, {}, -150}, {tdWaybillIn, "IN-1", 350}}},
        PeriodCase{"StartBalanceOnTheLastDay",
                   at(2, 1, 0),
                   at(2, 10, 0),
                   {{tdOpeningBalance, {}, 0}, {tdStartBalance, {}, -150}}},
        PeriodCase{"NoLowerBound",
                   NoBound,
                   at(3, 2, 0),
                   {{tdStartBalance, {}, -150},
                    {tdWaybillIn, "IN-1", 350},
                    {tdWaybillIn, "IN-2", 430},
                    {tdWaybillOut, "OUT-2", 230}}},
        PeriodCase{"EndingBeforeTheStartBalance", NoBound, at(2, 9, 0), {}},
        PeriodCase{"AprilOnly", at(4, 1, 0), at(4, 30, 0), {{tdOpeningBalance, {}, 324.99}, {tdWaybillIn, "IN-3", 394.99}}}),
    [](const ::testing::TestParamInfo<PeriodCase> &info) { return std::string(info.param.name); });

TEST_P(TurnoverPeriods, TheRunningBalanceEndsAtTheTotalWhichIsThePartnersBalanceAtThePeriodsEnd)
{
    logInAsAdmin();
    const PeriodCase &period = GetParam();
    TfrmKATurnover &turnover = open(Harbour, period.from, period.to);
    EXPECT_EQ(rows(), period.rows);
    EXPECT_EQ(turnover.grdMain->model()->rowCount(), period.rows.size());
    // A period without rows has no last balance, so both the total and the database must then say
    // 0.
    const double last = period.rows.isEmpty() ? 0 : period.rows.last().saldo;
    EXPECT_DOUBLE_EQ(turnover.total(), last);
    // The database is asked for the end of the last day, because a moment at midnight would leave
    // out that day's documents, such as the 200 of 2 March at 10:00.
    EXPECT_DOUBLE_EQ(RoundToDigits(-2, balanceAt(DayEnd(period.to.date()))), last);
    EXPECT_EQ(turnover.txtBallance->text(), formatNumber(last, QStringLiteral(",0.00")) + QStringLiteral(" UAH"));
}

// A document dated at the very moment the period begins counts once: in the
// period, not also in the balance that opens it.
TEST_F(PartnerTurnover, ADocumentAtTheBeginningOfThePeriodCountsOnce)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Quay, at(3, 1, 0), at(3, 31, 0));
    // The 40 of February opens the period and the 60 of midnight brings it to 100. Counted on both
    // sides, the 60 would give an opening balance of 100 and a total of 160.
    const QList<Row> expected{{tdOpeningBalance, {}, 40}, {tdWaybillIn, "QUAY-2", 100}};
    EXPECT_EQ(rows(), expected);
    EXPECT_DOUBLE_EQ(turnover.total(), 100);
}

TEST_F(PartnerTurnover, TheDocumentTypeBoxKeepsOnlyItsKindAndTheOpeningBalance)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    struct Case
    {
        int item;
        QStringList nums;
        double total;
    };
    // The filter takes away rows but not the opening 350, and the balance is run again over what
    // is left: 350 - 200 = 150 for outgoing waybills, 350 + 100 = 450 for incoming payments, 350 -
    // 15.01 = 334.99 for outgoing ones. The total is therefore not the partner's balance while a
    // filter is on. tfAll comes last to show that the full list returns.
    const Case cases[]{
        {tfWaybillsIn, {"IN-2"}, 430},      {tfWaybillsOut, {"OUT-2"}, 150},  {tfPaymentsIn, {"PAY-IN"}, 450},
        {tfPaymentsOut, {"PAY-OUT"}, 334.99}, {tfReturnsIn, {"RET-IN"}, 380},
        {tfAll, {"IN-2", "OUT-2", "PAY-IN", "PAY-OUT", "RET-IN", "RET-OUT"}, 324.99},
    };
    for (const Case &c : cases) {
        turnover.cbDocType->setCurrentIndex(c.item);
        QStringList nums;
        for (const Row &row : rows()) {
            if (row.wtype != tdOpeningBalance)
                nums.append(row.num);
        }
        EXPECT_EQ(nums, c.nums) << c.item;
        EXPECT_EQ(rows().first().wtype, tdOpeningBalance) << c.item;
        EXPECT_DOUBLE_EQ(turnover.total(), c.total) << c.item;
        EXPECT_DOUBLE_EQ(rows().last().saldo, c.total) << c.item;
    }
}

TEST_F(PartnerTurnover, EveryTextItShowsIsFoundInItsSection)
{
    logInAsAdmin();
    QTemporaryDir folder;
    TxLog log;
    log.setFileName(folder.filePath(QStringLiteral("client.log")));
    // The log is attached before the dialog is built, so that texts looked up in its constructor
    // are covered as well.
    LangManager()->setLog(&log);
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    // The language manager outlives this test while the log is a local object, so it has to be
    // detached before the function ends.
    LangManager()->setLog(nullptr);
    EXPECT_TRUE(log.RecentLines().filter(QStringLiteral("missing")).isEmpty()) << log.RecentLines().join(u'\n').toStdString();
    EXPECT_EQ(turnover.grdMain->columnCaption(QStringLiteral("colType")),
              GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("DocType")));
}

TEST_F(PartnerTurnover, ThePartnerColumnKeepsRoomForItsTextsWhenTheOthersFillTheGrid)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    turnover.resize(500, 400);
    // The new width reaches the grid's columns through pending layout and resize events, so these
    // are handled before the sections are measured.
    QCoreApplication::processEvents();
    const int section = turnover.grdMain->sectionOf(QStringLiteral("colName"));
    const QStringList texts{QStringLiteral("Harbour Supplies"),
                            GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("FromDateSaldo"))};
    // The section must be strictly wider than the bare text, since a cell also needs some room
    // around it.
    for (const QString &text : texts)
        EXPECT_GT(turnover.grdMain->header()->sectionSize(section), turnover.grdMain->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
}

TEST_F(PartnerTurnover, AForeignPaymentShowsItsOwnSumAndItsSumInTheBaseCurrency)
{
    logInAsAdmin();
    open(Harbour, at(3, 1, 0), at(3, 31, 0));
    // The payment of 10.005 is multiplied before it is rounded: 10.005 * 1.5 = 15.0075 shows as
    // 15.01. Starting from the displayed 10.01 would give 15.015 and so a different cent.
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colPrice"), QStringLiteral("10.01"));
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colCurrency"), QStringLiteral("USD"));
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colNPrice"), QStringLiteral("15.01"));
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colNCurrency"), QStringLiteral("UAH"));
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colType"),
              GetLangText(QStringLiteral("Common"), QStringLiteral("DocPayDocOut")));
    EXPECT_EQ(cellOf(QStringLiteral("IN-2"), "colCurrency"), QStringLiteral("UAH"));
    EXPECT_EQ(cellOf(QStringLiteral("IN-2"), "colName"), QStringLiteral("Harbour Supplies"));
    // A rate shows as the number it is, without the zeros of its stored scale.
    EXPECT_EQ(cellOf(QStringLiteral("PAY-OUT"), "colRate"), QLocale().toString(1.5));
    EXPECT_EQ(cellOf(QStringLiteral("IN-2"), "colRate"), QStringLiteral("1"));
}

// The band "Doc" stands over the document's columns, "Sum" over its amounts
// and the balance, as the grid shows them.
TEST_F(PartnerTurnover, TheDocumentAndItsAmountsAreCaptionedAsBands)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    QCoreApplication::processEvents();
    const GridView &grid = *turnover.grdMain;
    const QList<GridBandHeader::Span> spans = turnover.hdrBands->Spans();
    ASSERT_EQ(spans.size(), 2);
    // Positions are taken from the live header, so the expected edges follow the column widths of
    // the moment and no pixel value is fixed in the test.
    const auto leftOf = [&grid](const char *column) {
        return grid.header()->sectionViewportPosition(grid.sectionOf(QLatin1StringView(column)));
    };
    EXPECT_EQ(spans[0].band, 0);
    EXPECT_EQ(spans[1].band, 1);
    EXPECT_EQ(spans[1].left, leftOf("colPrice")) << "the amounts begin with the document's own sum";
    // The two bands must meet without a gap, and the second must end where the last column ends,
    // so that together they cover the header.
    EXPECT_EQ(spans[0].left + spans[0].width, spans[1].left);
    EXPECT_EQ(spans[1].left + spans[1].width, grid.header()->length());
    EXPECT_EQ(turnover.hdrBands->height(), grid.header()->height());
}

TEST_F(PartnerTurnover, TheTitleNamesThePartnerAndAnUnknownOneShowsNothing)
{
    logInAsAdmin();
    EXPECT_EQ(open(Harbour, at(3, 1, 0), at(3, 31, 0)).windowTitle(),
              GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("KATurnover")) + QStringLiteral(":  Harbour Supplies"));
    // No partner has the id 999. The title then stays without the colon and name, and the view may
    // either never have been opened or be open without rows; both count as showing nothing.
    TfrmKATurnover &unknown = open(999, at(3, 1, 0), at(3, 31, 0));
    EXPECT_EQ(unknown.windowTitle(), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("KATurnover")));
    EXPECT_TRUE(!unknown.mdView->isActive() || unknown.mdView->isEmpty());
}

TEST_F(PartnerTurnover, ARowPrintsItsWaybillTypeDocumentAndTheListPrintsTheBalancesOfThePeriod)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    struct Case
    {
        int wtype;
        // The pair holds the report kind and the id of the seeded waybill; an empty value means
        // that the row must not print at all.
        std::optional<std::pair<int, int>> print;
    };
    const Case cases[]{
        {tdWaybillIn, std::pair{rkWaybillIn, 3}},   {tdWaybillOut, std::pair{rkWaybillOut, 4}},
        {tdReturnIn, std::pair{rkReturnIn, 7}},     {tdReturnOut, std::pair{rkReturnOut, 8}},
        {tdPaymentIn, std::nullopt},                {tdPaymentOut, std::nullopt},
        {tdOpeningBalance, std::nullopt},
    };
    for (const Case &c : cases) {
        printed.clear();
        focusRowOf(c.wtype);
        turnover.aPrintDoc->trigger();
        if (c.print) {
            // This has to be an ASSERT, because the next lines call first(), which needs a
            // non-empty list.
            ASSERT_EQ(printed.size(), 1) << c.wtype;
            EXPECT_EQ(printed.first().repKind, c.print->first) << c.wtype;
            EXPECT_EQ(printed.first().id, c.print->second) << c.wtype;
        } else {
            EXPECT_TRUE(printed.isEmpty()) << c.wtype;
        }
    }
    printed.clear();
    focusRowOf(tdWaybillOut);
    const QModelIndex numCell =
        turnover.grdMain->currentIndex().siblingAtColumn(turnover.grdMain->sectionOf(QStringLiteral("colNum")));
    // The signal is emitted directly with the number cell of the focused row, so the test covers
    // what the dialog does on a double click and does not depend on where the cell lies on screen.
    emit turnover.grdMain->doubleClicked(numCell);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().id, 4);

    printed.clear();
    QTest::mouseClick(turnover.btnPrint, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().repKind, rkPartnerBalances);
    EXPECT_EQ(printed.first().id, Harbour);
    // Days from 30 December 1899: 1 March 2024 is day 45352.
    EXPECT_DOUBLE_EQ(printed.first().p1, 45352);
    // 31 March is day 45352 + 30 = 45382, and the fraction is its last millisecond, 23:59:59.999.
    // One millisecond is about 1.16e-8 of a day, so the tolerance of 1e-9 absorbs rounding but
    // still tells neighbouring milliseconds apart.
    EXPECT_NEAR(printed.first().p2, 45382 + 86399.999 / 86400, 1e-9);
}

TEST_F(PartnerTurnover, TheServerShowsTheTurnoverOnlyToThoseWhoMaySeeBalances)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    const QDateTime from = at(3, 1, 0);
    const QDateTime to = DayEnd(QDate(2024, 3, 31));
    // The provider takes the partner and the period twice, under plain names and under names
    // ending in 1, and both sets must carry the same values.
    const ProviderParams turnover{{QStringLiteral("kaid"), Harbour},   {QStringLiteral("fromdate"), from},
                                  {QStringLiteral("todate"), to},      {QStringLiteral("kaid1"), Harbour},
                                  {QStringLiteral("fromdate1"), from}, {QStringLiteral("todate1"), to}};
    const ProviderParams opening{{QStringLiteral("kaid"), Harbour}, {QStringLiteral("ondate"), from}};
    // The opening balance has a provider of its own, so it must be refused as well; otherwise the
    // clerk could read a balance without the turnover.
    for (const auto &[provider, params] : {std::pair{"pKAgent_Turnover", turnover}, std::pair{"pKA_GetSaldo", opening}}) {
        EXPECT_EQ(categoryOfFailure([&] { OpenProvider(*clerk, QLatin1StringView(provider), params); }),
                  rpc::ErrorCategory::AccessDenied)
            << provider;
    }
    logInAs(QStringLiteral("balances"), ViewerPassword);
    TfrmKATurnover &shown = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    // The seven rows are the opening balance and Harbour's six posted documents of March.
    EXPECT_EQ(rows().size(), 7);
    EXPECT_DOUBLE_EQ(shown.total(), 324.99);
}

TEST_F(PartnerTurnover, TheServerRefusesAConditionThatIsNotOne)
{
    const QDateTime from = at(3, 1, 0);
    const QDateTime to = DayEnd(QDate(2024, 3, 31));
    auto rows = ProviderDataSet(*other, QStringLiteral("pKAgent_Turnover"),
                                {{QStringLiteral("kaid"), Harbour},   {QStringLiteral("fromdate"), from},
                                 {QStringLiteral("todate"), to},      {QStringLiteral("kaid1"), Harbour},
                                 {QStringLiteral("fromdate1"), from}, {QStringLiteral("todate1"), to}});
    // The macro is set on the dataset before it opens, past the document-type box, so the refusal
    // must come from the opening itself and not from the dialog's rules.
    rows->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(QStringLiteral("; delete from kagent"));
    EXPECT_ANY_THROW(rows->open());
    // Reading Mill back shows that the delete did not run; an exception alone would not prove
    // that.
    EXPECT_FALSE(OpenProvider(*other, QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), Mill}})->isEmpty());
}

// The list and the card open it by class name, for a user who may see balances.
class TurnoverOpeners : public PartnerTurnover
{
protected:
    // The dialog the opener runs, answered at once; the title it showed.
    QString titleOfTheDialogRunBy(const std::function<void()> &open)
    {
        QString title;
        // The count starts at -1, so the check after open() fails also when no dialog appeared and
        // the handler never ran.
        int rowCount = -1;
        // The opener blocks while its dialog runs, so the handler reads the title and the rows
        // from inside that call and then presses Escape to let it return. The scope must live
        // until open() is done.
        ModalAnswererScope answer([&](QDialog &shown) {
            auto *turnover = qobject_cast<TfrmKATurnover *>(&shown);
            ASSERT_NE(turnover, nullptr) << shown.metaObject()->className();
            title = turnover->windowTitle();
            rowCount = turnover->mdView->recordCount();
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        open();
        EXPECT_GT(rowCount, 0);
        return title;
    }
    const QString expectedTitle() const
    {
        return GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("KATurnover")) + QStringLiteral(":  Harbour Supplies");
    }

    TfmKAgent &openList()
    {
        list = std::make_unique<TfmKAgent>();
        // The list gets its connection and date before DoOpen() loads the partners.
        list->setConnection(&own());
        list->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->resize(900, 600);
        list->show();
        list->DoShow();
        TdnClientDataSet &partners = *list->cdsMain;
        EXPECT_TRUE(partners.locate(QStringLiteral("kaid"), {Harbour}));
        // The actions are updated after the cursor has moved to Harbour, so that their state
        // matches the focused partner and the user's rights.
        list->UpdateActionList();
        return *list;
    }
    TfrmEditKAgent &openCard()
    {
        card = std::make_unique<TfrmEditKAgent>();
        card->SetParentName(QStringLiteral("fmKAgent"));
        card->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        card->setid(Harbour);
        card->show();
        return *card;
    }
    void TearDown() override
    {
        // The list works on the data module's connection, which the base TearDown() destroys, so
        // both windows must be gone before it is called.
        card.reset();
        list.reset();
        PartnerTurnover::TearDown();
    }

    std::unique_ptr<TfmKAgent> list;
    std::unique_ptr<TfrmEditKAgent> card;
};

TEST_F(TurnoverOpeners, ThePartnerListsCommandOpensTheTurnoverOfTheFocusedPartner)
{
    logInAs(QStringLiteral("balances"), ViewerPassword);
    TfmKAgent &partners = openList();
    ASSERT_TRUE(partners.aTurnover->isEnabled()) << partners.aTurnover->toolTip().toStdString();
    EXPECT_EQ(titleOfTheDialogRunBy([&] { partners.aTurnover->trigger(); }), expectedTitle());
}

TEST_F(TurnoverOpeners, ThePartnerCardsBalanceButtonOpensTheTurnoverOfThePartner)
{
    logInAs(QStringLiteral("balances"), ViewerPassword);
    TfrmEditKAgent &kagent = openCard();
    EXPECT_EQ(titleOfTheDialogRunBy([&] { QTest::mouseClick(kagent.btnBallance, Qt::LeftButton); }), expectedTitle());
}

TEST_F(TurnoverOpeners, WithoutTheShowBalanceRightBothOpenersSayAccessDenied)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    const std::function<void()> openers[]{
        // A QAction that is explicitly disabled ignores trigger(), so the message can appear only
        // if the command stays enabled for the clerk.
        [this] { openList().aTurnover->trigger(); },
        [this] { QTest::mouseClick(openCard().btnBallance, Qt::LeftButton); },
    };
    for (const auto &openTurnover : openers) {
        // The messages are cleared for each opener, so the count of one holds for the list and the
        // card separately.
        messages.clear();
        const ModalAnswererScope none = ModalAnswererScope::noDialog();
        openTurnover();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, AccessDeniedText());
    }
}

TEST_F(PartnerTurnover, TabLeadsFromTheDocumentTypeToTheRows)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    turnover.activateWindow();
    // Keyboard focus is given only in an active window; without this wait focusWidget() might not
    // yet report the dialog's widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&turnover));
    turnover.cbDocType->setFocus();
    QTest::keyClick(turnover.cbDocType, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), turnover.grdMain);
}

TEST_F(PartnerTurnover, EscapeClosesTheDialog)
{
    logInAsAdmin();
    TfrmKATurnover &turnover = open(Harbour, at(3, 1, 0), at(3, 31, 0));
    turnover.grdMain->setFocus();
    // The key goes to the grid and not to the dialog, so the test also shows that the grid does
    // not swallow Escape.
    QTest::keyClick(turnover.grdMain, Qt::Key_Escape);
    EXPECT_FALSE(turnover.isVisible());
}

} // namespace
