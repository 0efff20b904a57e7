// The providers the document editors read, through a real server: the fields
// each answers, the rights they need, the warehouses a user may see, and the
// batch rests against the raw stock turns with the temporary reservations of
// this session and of another.

#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"
#include "platform/data/Decimal.h"

#include <QStringList>
#include <memory>

namespace {

// Ids repeat across constants because each belongs to a different kind of row: currency 1, goods 1
// and warehouse 1 do not clash. The main warehouse has no constant and is written as plain 1; a
// seeded position lies there unless its "wid" says otherwise.
constexpr int Base = 1;
constexpr int Dollar = 2;
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int ColdStore = 2;
constexpr int Supplier = 20;
constexpr int Buyer = 21;
constexpr int Own = 30;
constexpr int Keeper = 40;
constexpr int Clerk = 50;
constexpr int Seller = 51;
const QString ClerkPassword = QStringLiteral("clerk-secret");
const QString SellerPassword = QStringLiteral("seller-secret");

// Nuts: batch 101 of 10 at the main warehouse (2 sold, 3 reserved by an
// unposted sale), batch 102 of 6 that came a week later, batch 103 of 4 at the
// cold store; 8 more expected from a supplier order (batch 201). Bolts:
// batch 104 of 5 at the main warehouse. The clerk may work with the cold store
// only and holds no rights; the seller holds the view right on outgoing
// waybills.
SeedBuilder knownRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Base, "Hryvnia", "UAH");
    // The deleted dollar still has to appear in pCurrency_List, which is why that case counts two
    // currencies.
    seed.currency(Dollar, "Dollar", "USD").with("deleted", 1);
    // The rate is dated March 1 and the cases ask for March 5, so they find a row only if the
    // provider reaches back to an earlier rate.
    seed.rate(Dollar, "2024-03-01", 40);
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut").with("producer", "Forge");
    seed.goods(Bolt, "Bolt");
    seed.warehouse(ColdStore, "Cold store");
    seed.priceType(1, "Retail", 30).with("def", 1);
    seed.priceType(2, "Wholesale", 10);
    // One row here switches a price type off for one goods item: bolts lose wholesale, while nuts
    // keep both types.
    seed.row("matprices").with({{"matid", Bolt}, {"ptypeid", 2}, {"dis", 1}});
    seed.tax(1, "Pension levy", 1);
    seed.tax(2, "Old levy", 2).with("deleted", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.ownEnterprise(Own, "Own enterprise");
    seed.employee(Keeper, "Storekeeper").with("userid", Clerk);
    // An archived employee must stay out of p_Persons_List, which leaves the storekeeper alone in
    // it.
    seed.employee(41, "Former keeper").with("archived", 1);
    seed.bank(1, "Harbour Bank", "300001");
    seed.account(1, Own, 1, "UA-0001");
    // The buyer's account is there to be left out: p_EntAccounts_List has to answer the own
    // enterprise's account only, one row of the two.
    seed.account(2, Buyer, 1, "UA-0002");
    seed.cashDesk(1, "Front desk").with("def", 1);
    seed.cardGroup(1, "Cards");
    // The last day of validity is a boundary the card lookup is tested on, from both sides.
    seed.discountCard(1, "C-1", Buyer).with({{"grpid", 1}, {"expiredate", "2024-03-31"}});
    seed.discountCard(2, "C-2", Supplier).with({{"grpid", 1}, {"deleted", 1}});
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 10, 2);
    seed.position(103, 1, Nut, 4, 2).with("wid", ColdStore);
    seed.position(104, 1, Bolt, 5, 3);
    seed.arrive(1);
    // A producer recorded on a batch counts beside the one on the goods: Forge from the nut and
    // Anvil from batch 101 make the two rows expected of p_Mat_GetProducers.
    seed.row("waybilldetap").with({{"posid", 101}, {"producer", "Anvil"}});
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(102, 2, Nut, 6, 2.2);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-09 10:00", Buyer);
    seed.position(301, 3, Nut, 2, 5);
    // The sale takes its 2 nuts from batch 101, leaving 10 - 2 = 8 there. The reservation of 3 for
    // position 401 then leaves 5 free, the figure the rest tests start from.
    seed.issue(101, 301, 2);
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer).with("checked", 0);
    seed.position(401, 4, Nut, 3, 5);
    seed.reserve(101, 401, 3);
    seed.waybill(5, SeedBuilder::SupplierOrder, "2024-03-11 10:00", Supplier).with("checked", 0);
    seed.position(201, 5, Nut, 8, 1.9);
    seed.expectFromOrder(5);
    seed.user(Clerk, "clerk").with("pass", TestServer::passwordHash(ClerkPassword));
    seed.allowWarehouses(Clerk, {ColdStore});
    seed.user(Seller, "seller").with("pass", TestServer::passwordHash(SellerPassword));
    seed.grant(Seller, "TfmWaybillOut", SeedBuilder::View);
    // The seller gets both warehouses so that the view right is what his tests turn on, not a
    // closed warehouse.
    seed.allowWarehouses(Seller, {1, ColdStore});
    return seed;
}

// A date later than any seeded document, so that a rest asked for on it takes in every arrival and
// sale.
const QDateTime AllStock(QDate(9999, 12, 31), QTime(23, 59, 59));

// Names are lowered here and the expected ones in the test, because the cases write them in mixed
// case and only the spelling matters.
QStringList fieldNames(const TDataSet &rows)
{
    QStringList names;
    for (const TField *field : rows.fields())
        names.append(field->fieldName().toLower());
    return names;
}

// Values keep the order of the rows, so comparing the result with a list checks the provider's
// sorting and duplicates as well as its content.
QList<int> column(TDataSet &rows, const char *name)
{
    QList<int> values;
    for (rows.first(); !rows.eof(); rows.next())
        values.append(rows.fieldByName(QString::fromLatin1(name))->asInteger());
    return values;
}

// Both sessions belong to the same administrator, so a difference between what they see comes from
// the session and not from the user's rights or warehouses. Tests of one suite share the server
// and its rows, and whatever a test reserves has to be taken back.
class DocProviders : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
    void SetUp() override
    {
        own = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    // Temporary reservations of both sessions are dropped after each test. Left behind, a visible
    // one would lower the free amounts the next test on the same server expects.
    void TearDown() override
    {
        for (TdnSocketConnection *session : {own.get(), other.get()})
            session->callServer(ServerMethods::Rsv_Delete, {-1});
    }

    // A negative amount gives back what the session reserved before; the server must answer a
    // positive number for that too. The fatal assertion leaves only this helper, so the calling
    // test goes on after a failure.
    static void reserve(TdnSocketConnection &session, int posid, int matid, bool visible, double amount)
    {
        ASSERT_GT(session.callServer(ServerMethods::Rsv_Add, {posid, matid, 1, visible ? 1 : 0, amount}).toInt(), 0);
    }

    std::unique_ptr<TdnSocketConnection> own;
    std::unique_ptr<TdnSocketConnection> other;
};

struct FieldsCase
{
    const char *provider;
    ProviderParams params;
    // Exactly one blank between names: a double one would split into an empty name, which no data
    // set has. Fields beyond those listed are allowed.
    const char *fields;  // every one of them, blank-separated
    int rows;
};

// GoogleTest finds this overload by the argument's type and names the provider in its messages
// instead of dumping the bytes of the struct.
void PrintTo(const FieldsCase &c, std::ostream *os)
{
    *os << c.provider;
}

class DocProviderFields : public DocProviders, public ::testing::WithParamInterface<FieldsCase>
{
};

TEST_P(DocProviderFields, AnswersTheFieldsTheEditorsRead)
{
    const std::unique_ptr<TdnClientDataSet> rows =
        OpenProvider(*own, QString::fromLatin1(GetParam().provider), GetParam().params);
    const QStringList names = fieldNames(*rows);
    // A non-fatal check for each field, so one run reports every missing name together with the
    // names that did come.
    for (const QString &field : QString::fromLatin1(GetParam().fields).split(u' '))
        EXPECT_TRUE(names.contains(field.toLower())) << field.toStdString() << " in " << names.join(u' ').toStdString();
    EXPECT_EQ(rows->recordCount(), GetParam().rows);
}

// Row counts follow from the seed. Nuts in the main warehouse lie in batches 101 and 102, so
// GetRestByWH answers 2. A "wid" of -1 takes in every warehouse, so the supplier's batches add 103
// and make 3. The client order also counts batch 201, still expected, which makes 4. A count of 0,
// as for the discount, still checks the fields, since an empty answer describes its columns too.
INSTANTIATE_TEST_SUITE_P(
    Providers, DocProviderFields,
    ::testing::Values(
        FieldsCase{"pCurrency_List", {}, "CURRID NAME SHORTNAME DEF DELETED REPSHORTNAME REPFRACNAME CURTYPE", 2},
        FieldsCase{"pCurrency_RateEx", {{"currid", Dollar}, {"ondate", QDate(2024, 3, 5)}}, "onvalue ondate rateid", 1},
        FieldsCase{"pCurrency_GetInfo", {{"currid", Dollar}, {"ondate", QDate(2024, 3, 5)}},
                   "onvalue ondate rateid shortname", 1},
        FieldsCase{"pCurrency_GetDef", {}, "currid shortname", 1},
        FieldsCase{"pCashDesks_List", {}, "cashid name def", 1},
        FieldsCase{"p_EntAccounts_List", {}, "ACCID BANKID TYPEID MFO NAME TYPENAME ACCNUM DEF", 1},
        FieldsCase{"pPayType_List", {}, "ptypeid name", 2},
        FieldsCase{"p_Persons_List", {}, "kaid Name userid", 1},
        FieldsCase{"pPriceTypes_MatList", {{"matid", Nut}}, "ptypeid name def", 2},
        FieldsCase{"pWayBill_PriceIn", {{"matid", Nut}, {"ondate", AllStock}},
                   "minprice maxprice avgprice lastinprice remain rsv", 1},
        FieldsCase{"pWayBill_GetDefPrice",
                   {{"MatId", Nut}, {"PTypeId", 1}, {"ondate", QDate(2024, 3, 5)}, {"price", 2}, {"onvalue", 1},
                    {"currid", Base}},
                   "extra withnds", 1},
        FieldsCase{"pWayBill_GetDiscount", {{"matid", Nut}, {"kaid", Buyer}}, "discount", 0},
        FieldsCase{"pWaybill_GetLastOutPrice", {{"matid", Nut}, {"kaid", Buyer}, {"ondate", AllStock}}, "price currid", 1},
        FieldsCase{"pDC_GetByKA", {{"kaid", Buyer}, {"ondate", QDate(2024, 3, 31)}}, "cardid", 1},
        FieldsCase{"p_Mat_GetProducers", {}, "producer", 2},
        FieldsCase{"pWHouse_List", {}, "WID NAME ADDR NOTES DELETED DEF", 2},
        FieldsCase{"pTaxes_List", {}, "taxid name", 1},
        FieldsCase{"pTaxes_ListP", {}, "taxid name", 2},
        FieldsCase{"pWMat_GetRestByWH", {{"matid", Nut}, {"wid", 1}, {"ondate", AllStock}},
                   "docnum docdate matid wid whname posid amount price gtd certnum certdate producer onvalue NDS "
                   "Discount ondate currid postype currname wtype wbillid sn rsv",
                   2},
        FieldsCase{"pWMat_GetRestByKA", {{"matid", Nut}, {"kaid", Supplier}, {"wid", -1}, {"ondate", AllStock}},
                   "docnum posid amount rsv postype", 3},
        FieldsCase{"pWMat_GetRestForClientOrder", {{"matid", Nut}, {"wid", -1}, {"ondate", AllStock}},
                   "docnum posid amount rsv postype", 4},
        FieldsCase{"pWayBill_GetMatID_WID", {{"posId", 103}}, "matid wid", 1},
        FieldsCase{"pWMat_GetPosStatus", {{"posid", 101}}, "turntype", 1}));

TEST_F(DocProviders, LookupsAnswerWhatTheEditorsRelyOn)
{
    const auto cards = [this](int kaid, QDate day) {
        return column(*OpenProvider(*own, QStringLiteral("pDC_GetByKA"), {{"kaid", kaid}, {"ondate", day}}), "cardid");
    };
    // The card is good through the whole of its expiry day, March 31, and gone on April 1.
    EXPECT_EQ(cards(Buyer, QDate(2024, 3, 31)), QList<int>{1});
    EXPECT_EQ(cards(Buyer, QDate(2024, 4, 1)), QList<int>{}) << "expired the day before";
    EXPECT_EQ(cards(Supplier, QDate(2024, 3, 1)), QList<int>{}) << "deleted";

    // The goods id is a QVariant so that a null can be passed. With no goods named, nothing can
    // switch a price type off and both are listed.
    const auto priceTypes = [this](const QVariant &matid) {
        return column(*OpenProvider(*own, QStringLiteral("pPriceTypes_MatList"), {{"matid", matid}}), "ptypeid");
    };
    EXPECT_EQ(priceTypes(Bolt), QList<int>{1}) << "wholesale is switched off for bolts";
    EXPECT_EQ(priceTypes(QVariant()), (QList<int>{1, 2}));

    EXPECT_EQ(column(*OpenProvider(*own, QStringLiteral("p_Persons_List")), "kaid"), QList<int>{Keeper});
    EXPECT_EQ(column(*OpenProvider(*own, QStringLiteral("pTaxes_List")), "taxid"), QList<int>{1});
    // The order is part of the check: tax 2, "Old levy", comes before tax 1, "Pension levy".
    EXPECT_EQ(column(*OpenProvider(*own, QStringLiteral("pTaxes_ListP")), "taxid"), (QList<int>{2, 1}))
        << "a print names a tax deleted since";

    // Fields are read by position, goods first and warehouse second, so the provider's column
    // order matters here. An empty list stands for no row, which keeps "not a batch" apart from a
    // batch with zero ids.
    const auto batchOf = [this](int posid) {
        const auto rows = OpenProvider(*own, QStringLiteral("pWayBill_GetMatID_WID"), {{"posId", posid}});
        return rows->isEmpty() ? QList<int>{} : QList<int>{rows->field(0)->asInteger(), rows->field(1)->asInteger()};
    };
    EXPECT_EQ(batchOf(103), (QList<int>{Nut, ColdStore}));
    EXPECT_EQ(batchOf(301), QList<int>{}) << "a sale's position is no batch";
    EXPECT_EQ(batchOf(999), QList<int>{});

    const auto status = [this](int posid) {
        return column(*OpenProvider(*own, QStringLiteral("pWMat_GetPosStatus"), {{"posid", posid}}), "turntype");
    };
    // Batch 101 also has a sale and a reservation against it, yet exactly one row with the
    // arrival's turn type must come back.
    EXPECT_EQ(status(101), QList<int>{1});
    EXPECT_EQ(status(201), QList<int>{3}) << "still expected from the order";
}

TEST_F(DocProviders, TheArrivalsAfterADateAreThoseOfTheBatchesListed)
{
    // Answers the batches among the listed ids that arrived after the given moment; the ids travel
    // as one comma-separated text, blanks allowed.
    const auto later = [this](const QString &batches, QDateTime ondate) {
        const ProviderParams params{{"ondate", ondate}, {"ids", batches}};
        return column(*OpenProvider(*own, QStringLiteral("pWaybill_TurnDateMin"), params), "posid");
    };
    // Batches 101 and 103 came on March 1 and 102 on March 8, so only 102 is later than March 5.
    EXPECT_EQ(later(QStringLiteral("101, 102, 103"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QList<int>{102});
    EXPECT_EQ(later(QStringLiteral("101"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))), QList<int>{101});
    EXPECT_EQ(later(QStringLiteral("101,101"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))), QList<int>{101})
        << "a batch listed twice arrived once";
    EXPECT_EQ(later(QString(), QDateTime(QDate(2024, 2, 1), QTime(0, 0))), QList<int>{}) << "no batch listed, no turn";
    // Text that is not a plain list of integers must be refused as a whole. Read as part of a
    // condition, this one would hold for every batch.
    EXPECT_THROW(later(QStringLiteral("101) or (1=1"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))), rpc::RemoteError)
        << "the list takes integers only";
    // Longer than any list the database takes written into a statement.
    QStringList many;
    // None of these 5000 ids exists. The one real batch goes last, so a list cut short at any
    // length would lose it and answer nothing.
    for (int id = 100000; id < 105000; ++id)
        many << QString::number(id);
    many << QStringLiteral("102");
    EXPECT_EQ(later(many.join(u','), QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QList<int>{102});
}

struct RightCase
{
    const char *provider;
    ProviderParams params;
    // Null when the provider takes no macro.
    const char *macro;
};

void PrintTo(const RightCase &c, std::ostream *os)
{
    *os << c.provider;
}

class DocProviderRights : public DocProviders, public ::testing::WithParamInterface<RightCase>
{
protected:
    void open(TdnSocketConnection &session)
    {
        // ProviderDataSet hands back a data set not yet opened, unlike OpenProvider, so the macro
        // can be filled in before the request goes out.
        auto rows = ProviderDataSet(session, QString::fromLatin1(GetParam().provider), GetParam().params);
        if (GetParam().macro)
            rows->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(QString::fromLatin1(GetParam().macro));
        rows->open();
    }
};

TEST_P(DocProviderRights, RefusedWithoutTheViewRightOnOutgoingWaybills)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // Caught by hand rather than with EXPECT_THROW in order to check the category: a failure of
    // another kind, such as a bad parameter, must not pass for a refusal.
    try {
        open(*clerk);
        ADD_FAILURE() << "the clerk read it";
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.category(), rpc::ErrorCategory::AccessDenied);
    }
    const auto seller = logIn(*server, QStringLiteral("seller"), SellerPassword);
    // The same call has to succeed for the seller, which shows that the provider and its
    // parameters work and the clerk was stopped by his rights.
    EXPECT_NO_THROW(open(*seller));
}

INSTANTIATE_TEST_SUITE_P(Providers, DocProviderRights,
                         ::testing::Values(RightCase{"pWMat_GetPosStatus", {{"posid", 101}}, nullptr}));

// The database checks the right on the journal of the document it names.
TEST_F(DocProviders, TheInvoiceFormsPartiesAreReadWithTheViewRightOnTheWaybill)
{
    const auto read = [](TdnSocketConnection &session) {
        // Waybill 3 is an outgoing one, so the right that counts is the seller's on TfmWaybillOut.
        OpenProvider(session, QStringLiteral("pInvoiceParams_Get"), {{QStringLiteral("wbillid"), 3}});
    };
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    EXPECT_THROW(read(*clerk), rpc::RemoteError);
    const auto seller = logIn(*server, QStringLiteral("seller"), SellerPassword);
    EXPECT_NO_THROW(read(*seller));
}

TEST_F(DocProviders, AUserSeesTheWarehousesAndBatchesHeMayWorkWithOnly)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    EXPECT_EQ(column(*OpenProvider(*clerk, QStringLiteral("pWHouse_List")), "wid"), QList<int>{ColdStore});
    EXPECT_EQ(column(*OpenProvider(*own, QStringLiteral("pWHouse_List")), "wid"), (QList<int>{ColdStore, 1}));
    const auto batches = [&clerk](int wid) {
        return column(*OpenProvider(*clerk, QStringLiteral("pWMat_GetRestByWH"),
                                    {{"matid", Nut}, {"wid", wid}, {"ondate", AllStock}}),
                      "posid");
    };
    EXPECT_EQ(batches(ColdStore), QList<int>{103});
    // Naming a closed warehouse gives an empty list, not an error.
    EXPECT_EQ(batches(1), QList<int>{}) << "the main warehouse is not his";
    // The date lies before every arrival, so it filters out neither batch; only the warehouse
    // limit can remove 101.
    const ProviderParams params{{"ondate", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                                {"ids", QStringLiteral("101, 103")}};
    const auto arrivals = OpenProvider(*clerk, QStringLiteral("pWaybill_TurnDateMin"), params);
    EXPECT_EQ(column(*arrivals, "posid"), QList<int>{103}) << "arrival dates of the batches of his warehouse only";
}

// A batch as a rest provider lists it: what is free and what is reserved.
struct Rest
{
    int posid;
    double amount;
    double rsv;
    // Doubles are compared exactly. That works because the amounts used, whole numbers and halves,
    // have exact binary forms; an amount such as 0.1 could fail by rounding.
    bool operator==(const Rest &) const = default;
};

void PrintTo(const Rest &r, std::ostream *os)
{
    *os << r.posid << ": " << r.amount << " free, " << r.rsv << " reserved";
}

// Fixed to nuts in the main warehouse. Rows stay in the provider's order, which the comparisons
// rely on.
QList<Rest> restsOf(TdnSocketConnection &session)
{
    const auto rows = OpenProvider(session, QStringLiteral("pWMat_GetRestByWH"),
                                   {{"matid", Nut}, {"wid", 1}, {"ondate", AllStock}});
    QList<Rest> rests;
    for (rows->first(); !rows->eof(); rows->next())
        rests.append({rows->fieldByName(u"posid")->asInteger(), rows->fieldByName(u"amount")->asFloat(),
                      rows->fieldByName(u"rsv")->asFloat()});
    return rests;
}

TEST_F(DocProviders, BatchRestsAreTheRawTurnsLessTheReservationsThatCountForTheSession)
{
    // Free and reserved of the main warehouse's nut batches, from the turns themselves.
    const auto admin = wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1, "raw-turns");
    // Arrivals less issues give what remains, and the turn types in the last sum give what is
    // reserved. The having clause drops positions that never arrived, such as goods only expected
    // from an order. Sorting by position lets the rows be compared with the provider's list one by
    // one.
    const DataPacket turns = wire::select(
        *admin, QStringLiteral("select posid, sum(iif(turntype = 1, amount, 0)) - sum(iif(turntype = -1, amount, 0)), "
                               "sum(iif(turntype in (2, -16), amount, 0)) from wmatturn "
                               "where matid = 1 and wid = 1 group by posid "
                               "having sum(iif(turntype = 1, amount, 0)) > 0 order by posid"));
    QList<Rest> stored;
    for (const DataRow &row : turns.rows) {
        const double remain = row.value(1).value<Decimal>().toDouble();
        const double rsv = row.value(2).value<Decimal>().toDouble();
        // For batch 101 that is 10 - 2 = 8 remaining and 3 reserved, so 5 free; for batch 102, 6
        // remaining and all of it free.
        stored.append({row.value(0).toInt(), remain - rsv, rsv});
    }
    // Fatal, because every figure below is worked out from these two rows.
    ASSERT_EQ(stored, (QList<Rest>{{101, 5, 3}, {102, 6, 0}}));
    EXPECT_EQ(restsOf(*own), stored);

    reserve(*own, 101, Nut, false, 1);
    reserve(*other, 101, Nut, false, 2);
    reserve(*other, 102, Nut, true, 1.5);
    // From the stored rests, the session's own 1 takes batch 101 from 5 free and 3 reserved to 4
    // and 4. The visible 1.5 takes batch 102 from 6 to 4.5.
    EXPECT_EQ(restsOf(*own), (QList<Rest>{{101, 4, 4}, {102, 4.5, 1.5}}))
        << "its own invisible one and the other's visible one; not the other's invisible one";
    // The other session counts its own 2 on batch 101, giving 5 - 2 = 3 free and 3 + 2 = 5
    // reserved, and does not see the 1 held invisibly by the first.
    EXPECT_EQ(restsOf(*other), (QList<Rest>{{101, 3, 5}, {102, 4.5, 1.5}}));

    // Minus 1 cancels the 1 reserved above, so batch 101 is back at its stored figures for this
    // session.
    reserve(*own, 101, Nut, false, -1);
    EXPECT_EQ(restsOf(*own).first(), (Rest{101, 5, 3})) << "a release frees stock for its own session";
    // Together with the earlier 1.5 this reserves 6, the whole of batch 102, so nothing of it is
    // free.
    reserve(*other, 102, Nut, true, 4.5);
    EXPECT_EQ(restsOf(*own), (QList<Rest>{{101, 5, 3}})) << "a batch the reservations use up is left out";
}

struct MaxIdCase
{
    const char *table;
    const char *key;
    bool given;
    // Read only when an id is expected.
    int greatestStored;
};

void PrintTo(const MaxIdCase &c, std::ostream *os)
{
    *os << c.table << "." << c.key;
}

class DocIds : public DocProviders, public ::testing::WithParamInterface<MaxIdCase>
{
};

TEST_P(DocIds, AnIdIsAlwaysAKeyAndNeverMinusOne)
{
    const QString table = QString::fromLatin1(GetParam().table);
    const QString key = QString::fromLatin1(GetParam().key);
    if (GetParam().given) {
        // Strictly greater than the largest seeded key, so the new id cannot collide with a stored
        // row.
        EXPECT_GT(GetMaxID(*own, table, key), GetParam().greatestStored);
        return;
    }
    // When no id can be given, the call has to throw; a returned value of any kind, -1 included,
    // fails the test. The message must start with the table and key asked for, so that an
    // unrelated error does not pass.
    try {
        GetMaxID(*own, table, key);
        ADD_FAILURE() << "an id was given";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("GetMaxID(%1, %2):").arg(table, key)))
            << e.what();
    }
}

// The largest seeded position is 401 and the largest waybill 5. The last two cases name something
// that cannot give ids: a system table of the database, and a column that holds quantities and is
// no key.
INSTANTIATE_TEST_SUITE_P(Tables, DocIds,
                         ::testing::Values(MaxIdCase{"waybilldet", "posid", true, 401},
                                           MaxIdCase{"waybilllist", "wbillid", true, 5},
                                           MaxIdCase{"rdb$database", "id", false, 0},
                                           MaxIdCase{"waybilldet", "amount", false, 0}));

} // namespace
