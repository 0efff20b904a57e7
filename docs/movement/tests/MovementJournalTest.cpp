// The movement journal as a user works it, on a real server: what it lists
// and shows of a movement, the status filter, posting and unposting from the
// journal, the refusal to unpost a movement whose goods were taken at the
// destination, and deleting.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "docs/movement/Register.h"
#include "docs/movement/WaybillMov.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QComboBox>
#include <QTableWidget>
#include <memory>

namespace {

// Warehouse 1 has no constant here: the movements leave from it, and the journal is expected to
// name it "Main warehouse".
constexpr int FarStore = 2;
constexpr int ColdStore = 3;
constexpr int Nut = 1;
constexpr int Keeper = 30;
constexpr int Driver = 31;
constexpr int Porter = 32;
// Ten nuts arrived on 1 March.
constexpr int NutBatch = 101;
// Unposted: three nuts to the far store; posted: two nuts to the cold store,
// one of which a sale took there; a posted one of one nut to the far store.
constexpr int Unposted = 10;
// A line's id is its waybill's id times 100 plus 1, so 1001 belongs to waybill 10 and 1201 to
// waybill 12.
constexpr int UnpostedLine = 1001;
constexpr int Taken = 11;
constexpr int TakenLine = 1101;
constexpr int Sale = 12;
constexpr int SaleLine = 1201;
constexpr int Posted = 13;
constexpr int PostedLine = 1301;

// Seeds the stock the tests count on. Of ten nuts in warehouse 1, two go to the cold store, where
// one is sold, and one goes to the far store, so each destination starts with 1. The three of
// MV-10 are only reserved and do not count in the far store yet.
SeedBuilder journalRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(FarStore, "Far store");
    seed.warehouse(ColdStore, "Cold store");
    seed.goods(Nut, "Nut");
    seed.employee(Keeper, "Keeper");
    seed.employee(Driver, "Driver");
    seed.employee(Porter, "Porter");
    seed.supplier(20, "Supplier");
    seed.customer(21, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(NutBatch, 1, Nut, 10, 2);
    seed.arrive(1);
    seed.waybill(Unposted, SeedBuilder::Movement, "2024-03-10 10:00", Keeper)
        .with({{"num", "MV-10"}, {"checked", 0}, {"personid", Driver}, {"reason", "Restock"}, {"summall", 6}});
    seed.movementWarehouses(Unposted, 1, FarStore).with("personid", Porter);
    seed.position(UnpostedLine, Unposted, Nut, 3, 2);
    seed.reserve(NutBatch, UnpostedLine, 3);
    seed.waybill(Taken, SeedBuilder::Movement, "2024-03-11 10:00").with({{"num", "MV-11"}, {"summall", 4}});
    seed.movementWarehouses(Taken, 1, ColdStore);
    seed.position(TakenLine, Taken, Nut, 2, 2);
    seed.move(NutBatch, TakenLine, 2, Taken);
    seed.waybill(Sale, SeedBuilder::Outgoing, "2024-03-12 10:00", 21).with("num", "S-12");
    seed.position(SaleLine, Sale, Nut, 1, 5).with("wid", ColdStore);
    // The sale is issued from TakenLine, not from NutBatch: moved goods form a batch under the
    // movement's own line. This link is what keeps MV-11 from being unposted.
    seed.issue(TakenLine, SaleLine, 1);
    seed.waybill(Posted, SeedBuilder::Movement, "2024-03-13 10:00").with({{"num", "MV-13"}, {"summall", 2}});
    seed.movementWarehouses(Posted, 1, FarStore);
    seed.position(PostedLine, Posted, Nut, 1, 2);
    seed.move(NutBatch, PostedLine, 1, Posted);
    return seed;
}

// One server serves the whole suite, while SetUp gives each test its own client session with an
// open journal. The tests act through the journal and check stored values through admin, a second
// connection, so they see what reached the database and not only what the form holds.
class MovementJournal : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(journalRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // A failed login ends SetUp here, and the test body is then not run.
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(own());
        // Tests in one process share this registry, so the form is registered only if it is not
        // there yet.
        if (!Forms().find(QStringLiteral("TfmWaybillMov")))
            RegisterMovementForms(Forms());
        // Answers message boxes in the user's place: each request is recorded, one with just an OK
        // button gets mrOk, and every other gets the current value of answer, which a test sets
        // before it acts.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(answer);
        };
        list = std::make_unique<TfmWaybillMov>();
        list->setConnection(&own());
        // The month around 15 March takes in the seeded movements of 10, 11 and 13 March.
        list->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->prdMain->setPeriodType(ptMonth);
        list->resize(1000, 700);
        list->show();
        list->DoShow();
    }
    void TearDown() override
    {
        // The form goes first, as it was given a pointer to the connection that dataModule
        // provides.
        list.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Sorted, so the tests compare which movements are listed and not their order in the grid.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Finds the row by wbillid in the data set, then asks the grid's model for the matching index,
    // so the result is the text the grid displays. A movement that is not listed gives a marker
    // text instead of an empty cell.
    QString cell(int wbillid, const char *column) const
    {
        const auto *model = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        const int section = list->grdMain->sectionOf(QString::fromLatin1(column));
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt() == wbillid)
                return model->indexOfDataSetRow(row, section).data().toString();
        }
        return QStringLiteral("<no row>");
    }
    // Goes to movement `wbillid` with its information page shown.
    void standOn(int wbillid)
    {
        list->pcMain->setCurrentIndex(TfmBaseWBDoc::pgInfo);
        // DoLocate is given a docid, so the wbillid is translated through the database first.
        list->DoLocate(valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt());
        ASSERT_EQ(list->currentValue(u"wbillid").toInt(), wbillid);
    }
    QString info(const char *row) const
    {
        return list->inspMain->item(DetailsTableRow(*list->inspMain, QString::fromLatin1(row)), 1)->text();
    }
    // The first column of the first row as text, which is why flags and counts are compared with
    // "1" and "0"; no row gives an empty string.
    QString valueOf(const QString &sql) { return adminRows(*admin, sql).value(0).value(0); }
    // What is left of the nuts in warehouse `wid` on 31 March, a date after every seeded document.
    QString remain(int wid)
    {
        return valueOf(QStringLiteral("select remain from sp_wmat_rest('2024-03-31', %1, %2)").arg(Nut).arg(wid));
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWaybillMov> list;
    int answer = mrYes;
};

TEST_F(MovementJournal, ListsEachMovementWithItsWarehousesAndShowsItsPersons)
{
    // The arrival and the sale fall in the same month but must not be listed.
    EXPECT_EQ(listed(), (QList<int>{Unposted, Taken, Posted}));
    EXPECT_EQ(cell(Unposted, "colName"), QStringLiteral("Main warehouse"));
    EXPECT_EQ(cell(Unposted, "colwhIn"), QStringLiteral("Far store"));
    EXPECT_EQ(cell(Taken, "colwhIn"), QStringLiteral("Cold store"));
    EXPECT_EQ(cell(Unposted, "colNum"), QStringLiteral("MV-10"));

    standOn(Unposted);
    EXPECT_EQ(info("irKAgent"), QStringLiteral("Main warehouse"));
    EXPECT_EQ(info("irWHouseIn1"), QStringLiteral("Far store"));
    // The three persons come from different places in the seed: Keeper from the waybill call,
    // Driver from the waybill's personid, Porter from the personid of the warehouses row.
    EXPECT_EQ(info("irKAFullName"), QStringLiteral("Keeper"));
    EXPECT_EQ(info("irPersonIn1"), QStringLiteral("Driver"));
    EXPECT_EQ(info("irPerson"), QStringLiteral("Porter"));
    EXPECT_EQ(info("irReason"), QStringLiteral("Restock"));
    EXPECT_FALSE(list->inspMain->isRowHidden(DetailsTableRow(*list->inspMain, QStringLiteral("irWHouseIn1"))));
    EXPECT_TRUE(list->inspMain->isRowHidden(DetailsTableRow(*list->inspMain, QStringLiteral("irKAPhone"))));
}

TEST_F(MovementJournal, TheStatusFilterListsPostedOrUnpostedMovementsOnly)
{
    const std::pair<int, QList<int>> cases[] = {
        {1, {Taken, Posted}},
        {2, {Unposted}},
        {0, {Unposted, Taken, Posted}},
    };
    // The combo's index is the status: 1 posted, 2 unposted, 0 both. Ending on 0 also shows that
    // the filter can be lifted again.
    for (const auto &[status, expected] : cases) {
        list->cbChecked->setCurrentIndex(status);
        list->DoRefresh(0, 0);
        EXPECT_EQ(listed(), expected) << "status " << status;
    }
}

TEST_F(MovementJournal, PostingFromTheJournalMovesTheGoodsAndUnpostingTakesThemBack)
{
    standOn(Unposted);
    // DoCheck is a toggle: the same call posts an unposted movement and unposts a posted one. The
    // far store goes from 1 to 1 + 3 = 4 here and back to 1 with the next call.
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "1");
    EXPECT_EQ(remain(FarStore).toDouble(), 4) << "three now and one of MV-13";
    // The next DoCheck has no standOn before it, so it reaches the same movement only if the list
    // has kept its place.
    EXPECT_EQ(list->currentValue(u"wbillid").toInt(), Unposted) << "the list stays on it";
    EXPECT_EQ(list->currentValue(u"checked").toInt(), 1);

    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "0");
    EXPECT_EQ(remain(FarStore).toDouble(), 1);

    answer = mrNo;
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "0")
        << "No leaves it as it was";
}

TEST_F(MovementJournal, AMovementWhoseGoodsASaleTookAtTheDestinationStaysPosted)
{
    answer = mrCancel;
    standOn(Taken);
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Taken)), "1");
    // Two nuts moved in less one sold: the refused unposting must leave this 1 untouched.
    EXPECT_EQ(remain(ColdStore).toDouble(), 1);
    ASSERT_FALSE(messages.isEmpty());
    // The movement could also stay posted because of the Cancel answer alone; the text of the last
    // message shows that the refusal was about the goods.
    EXPECT_TRUE(messages.last().text.contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("CheckOut"))));
}

TEST_F(MovementJournal, DeletingTakesAnUnpostedMovementAwayAndRefusesAPostedOne)
{
    standOn(Posted);
    list->DoDelete();
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(Posted)), "1");

    // The default answer Yes lets this unpost MV-13, after which the same deletion that was
    // refused above has to succeed.
    list->DoCheck(0);
    ASSERT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Posted)), "0");
    standOn(Posted);
    list->DoDelete();
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(Posted)), "0");
    EXPECT_FALSE(listed().contains(Posted));
    // No turnover row may still name the deleted line as its source.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wmatturn where sourceid = %1").arg(PostedLine)), "0");
}

} // namespace
