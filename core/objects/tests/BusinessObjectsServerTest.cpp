// The business objects loading partners, contracts, payments, warehouses,
// cards and orders from a real server over a database with known rows.

#include "core/objects/vtContract.h"
#include "core/objects/vtDiscCard.h"
#include "core/objects/vtKAgent.h"
#include "core/objects/vtOrder.h"
#include "core/objects/vtPayDoc.h"
#include "core/objects/vtWarehouse.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <gtest/gtest.h>

namespace {

// Partners: 101 the default own enterprise with two addresses, three accounts
// and three persons; 102 a supplier with only an actual address and a
// contract; 103 a private person with a passport and a discount card; 104 an
// employee without a document; 105 a client with nothing; 106 a deleted own
// enterprise. The contract of 102 is linked to a posted incoming waybill of
// 300 and a posted payment of 200.
SeedBuilder knownRows()
{
    // Rows refer to each other by the ids given here, so renumbering one means changing its
    // references and the tests that expect it. Contracts are the exception: they are keyed by
    // number, and their docid has to be looked up through contractOf.
    SeedBuilder seed;
    // Contracts, waybills and payments below name no currency, yet the tests expect currid 1 on
    // them, so this row has to keep id 1.
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.bank(1, "First Bank", "300001").with("coracc", "30101810");
    seed.bank(2, "Second Bank", "300002").with("coracc", "30101820");
    seed.measure(1, "piece", "pc");
    seed.goods(1, "Bolt");

    seed.ownEnterprise(101, "Own Firm")
        .with({{"fullname", "Own Firm Ltd"}, {"inn", "1234567890"}, {"okpo", "12345678"}, {"kpp", "770101001"},
               {"certnum", "C-77"}, {"ndspayer", 1}, {"phone", "+380 44 000"}, {"www", "own.example"},
               {"fax", "+380 44 001"}, {"notes", "our own"}, {"ptypeid", 2}, {"def", 1}, {"startsaldo", 1500.25},
               {"startsaldodate", "2024-01-01"}});
    seed.supplier(102, "Supplier");
    seed.privatePerson(103, "Private Buyer").with("birthdate", "1980-05-17");
    seed.employee(104, "Store Keeper").with("job", "keeper");
    seed.customer(105, "Bare Client");
    seed.ownEnterprise(106, "Closed Firm").with("deleted", 1);

    // The actual address comes first and has the lower id, so that expecting 12 after a load
    // proves the choice goes by address type and not by position.
    seed.address(11, 101, SeedBuilder::ActualAddress, "Kyiv", "Store st 2");
    // Only this address has a postindex and a country, and neither has a district, so the two
    // address texts cover both filled and skipped parts.
    seed.address(12, 101, SeedBuilder::LegalAddress, "Kyiv", "Main st 1")
        .with({{"postindex", "01001"}, {"country", "Ukraine"}});
    seed.address(21, 102, SeedBuilder::ActualAddress, "Lviv", "Depot rd 5");

    seed.account(31, 101, 1, "26001");
    seed.account(32, 101, 2, "26002").with("def", 1);
    // A def of 2 does not make an account the default, nor move it ahead of 31: the tests expect
    // the order 32, 31, 33.
    seed.account(33, 101, 1, "26003").with("def", 2);

    // jobtype 0 fills the director and 1 the chief accountant. Person 43 sets no jobtype and
    // matters only for the count of three.
    seed.contactPerson(41, 101, "Ivan Director").with("jobtype", 0);
    seed.contactPerson(42, 101, "Olga Accountant").with("jobtype", 1);
    seed.contactPerson(43, 101, "Petro Clerk");
    seed.identityDocument(103, "AB", "123456").with("docname", "passport");

    seed.contract("C-1", SeedBuilder::SupplierContract, "2024-02-01", 102)
        .with({{"todate", "2024-12-31"}, {"fpath", "/docs/c1.pdf"}, {"summ", 1000}, {"amount", 10}, {"isexternal", 1},
               {"notes", "supply"}});
    // The line's 10 and 100 multiply to the contract's summ of 1000, and its 10 is also the
    // contract's amount; change them together.
    seed.contractLine(1, "C-1", 1, 10, 100);
    // This waybill has a sum but no lines, which is why the contract shows 300 shipped by money
    // and 0 by quantity.
    seed.waybill(72, SeedBuilder::Incoming, "2024-03-01 10:00", 102)
        .with({{"num", "IN-72"}, {"entid", 101}, {"summall", 300}, {"summincurr", 300}});
    seed.link(SeedDocument::waybill(72), SeedDocument::contract("C-1"));
    seed.payment(51, SeedBuilder::PaymentOut, "2024-03-05 12:30", 102, 200)
        .with({{"docnum", "P-51"}, {"ptypeid", 2}, {"accid", 32}, {"mpersonid", 104}, {"withnds", 1},
               {"notes", "partial"}, {"reason", "for C-1"}});
    seed.link(SeedDocument::payment(51), SeedDocument::contract("C-1"));
    seed.payment(52, SeedBuilder::Charge, "2024-03-06 09:00", 105, 15.5)
        .with({{"docnum", "CH-52"}, {"ctypeid", 1}, {"checked", 0}});

    // Warehouse 1, which a test expects to be the default, is not seeded here; def 0 keeps this
    // one from competing with it.
    seed.warehouse(2, "Second store").with({{"addr", "Dock 3"}, {"notes", "cold"}, {"def", 0}});

    // The stored onvalue of 3 differs from the 5 the test expects. The turnover of 1200 below
    // passes the 1000 threshold, so 5 can only come from the thresholds.
    seed.discountCard(61, "DC-61", 103)
        .with({{"notes", "gold"}, {"expiredate", "2025-12-31"}, {"disctype", 1}, {"onvalue", 3}});
    seed.cardThreshold(61, 0, 3);
    seed.cardThreshold(61, 1000, 5);
    seed.row("dcstat").with({{"cardid", 61}, {"poscount", 4}, {"total", 1200}});

    seed.waybill(71, SeedBuilder::CustomerOrder, "2024-04-02 09:15", 103)
        .with({{"num", "O-71"}, {"todate", "2024-04-10"}, {"entid", 101}, {"checked", 0}, {"summall", 450.5},
               {"summincurr", 450.5}, {"notes", "urgent"}});
    return seed;
}

// Counts the signals an object sends.
struct Signals
{
    int changes = 0;
    int addressChanges = 0;
    int accountChanges = 0;
};

// One server and one set of rows serve the whole suite, so tests should only read: a changed row
// would be seen by those that run later. Each test gets its own admin login.
class BusinessObjects : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
    void SetUp() override { m_admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    // Works for each object type here because RemoteServer and OnChange belong to the base class.
    // The lambdas hold `seen` by reference, so it must outlive the last load.
    template<typename Object>
    void bind(Object &object, Signals &seen)
    {
        // The connection is set before the counter is attached, so the counts start with the
        // test's own first load.
        object.SetRemoteServer(m_admin.get());
        QObject::connect(&object, &TvtObject::OnChange, [&seen] { ++seen.changes; });
    }
    void bindPartner(TvtKAgent &agent, Signals &seen)
    {
        bind(agent, seen);
        QObject::connect(&agent, &TvtKAgent::OnAddrChange, [&seen] { ++seen.addressChanges; });
        QObject::connect(&agent, &TvtKAgent::OnAccountChange, [&seen] { ++seen.accountChanges; });
    }
    // Finds a contract's id through its partner, using the first row of the contract list that
    // Load opened. The throwaway agent has no counters, so its load does not disturb a test's
    // signal counts.
    int contractOf(int kaid)
    {
        TvtKAgent agent;
        agent.SetRemoteServer(m_admin.get());
        agent.Load(kaid);
        return agent.Contracts()->fieldByName(u"docid")->asInteger();
    }

    // Owns the connection that the objects merely point to. Objects declared in a test body are
    // destroyed before the fixture, so they are gone before it.
    std::unique_ptr<TdnSocketConnection> m_admin;
};

// `text` must be a valid number, because the parsed result is dereferenced at once. Starting from
// text keeps the expected value out of binary floating point.
Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

TEST_F(BusinessObjects, APartnerLoadsItsValuesListsAndCurrentRows)
{
    TvtKAgent agent;
    Signals seen;
    bindPartner(agent, seen);
    agent.Load(101);

    EXPECT_EQ(agent.ID(), 101);
    const TvtKAgent::Values &v = agent.values();
    EXPECT_EQ(v.name, "Own Firm");
    EXPECT_EQ(v.fullname, "Own Firm Ltd");
    EXPECT_EQ(v.inn, "1234567890");
    EXPECT_EQ(v.okpo, "12345678");
    EXPECT_EQ(v.kpp, "770101001");
    EXPECT_EQ(v.certnum, "C-77");
    EXPECT_TRUE(v.ndspayer);
    EXPECT_EQ(v.ktype, TvtKAgent::OwnEnterprise);
    EXPECT_EQ(v.kakind, 0);
    EXPECT_EQ(v.phone, "+380 44 000");
    EXPECT_EQ(v.www, "own.example");
    EXPECT_EQ(v.fax, "+380 44 001");
    EXPECT_EQ(v.notes, "our own");
    EXPECT_EQ(v.ptypeid, 2);
    // Partner 101 has no birthdate in its row, and an empty date column must arrive as an invalid
    // date-time.
    EXPECT_FALSE(v.birthdate.isValid());
    EXPECT_EQ(v.startsaldo, money("1500.25"));
    EXPECT_EQ(v.startsaldodate.date(), QDate(2024, 1, 1));
    EXPECT_EQ(v.director, "Ivan Director");
    EXPECT_EQ(v.chiefAccountant, "Olga Accountant");
    EXPECT_EQ(agent.GetFullName(), "Own Firm Ltd");

    EXPECT_EQ(agent.AddrID(), 12) << "the legal address";
    // Traced: "01001, " then "Ukraine, ", no district, "Kyiv, ", then the address and its closing
    // blank.
    EXPECT_EQ(agent.GetAddressText(), "01001, Ukraine, Kyiv, Main st 1 ");
    EXPECT_EQ(agent.AccID(), 32) << "the default account";
    EXPECT_EQ(agent.GetAccountText(0), "Account # 26002 in Second Bank ABA 300002");
    EXPECT_EQ(agent.Persons()->recordCount(), 3);
    // Active with no rows means the list was read and found empty. A list that was never read is
    // inactive, as the test with the lists switched off shows.
    EXPECT_TRUE(agent.Contracts()->isActive());
    EXPECT_EQ(agent.Contracts()->recordCount(), 0);

    // One load sends a single OnChange, however many lists it refreshes.
    EXPECT_EQ(seen.changes, 1);
    EXPECT_EQ(seen.addressChanges, 0) << "a load makes rows current without telling";
    EXPECT_EQ(seen.accountChanges, 0);
}

TEST_F(BusinessObjects, AccountsAndAddressesOfALoadedPartnerMoveRound)
{
    TvtKAgent agent;
    Signals seen;
    bindPartner(agent, seen);
    agent.Load(101);

    QList<int> accounts;
    // The load leaves 32 current at the head of 32, 31, 33, so three steps give 31, 33 and, round
    // the end, 32 again.
    for (int i = 0; i < 3; ++i) {
        agent.NextAccount();
        accounts << agent.AccID();
    }
    EXPECT_EQ(accounts, (QList<int>{31, 33, 32})) << "the default account comes first";
    // With two addresses a step from 12 reaches 11 whichever is listed first, since the step wraps
    // round.
    agent.NextAddress();
    EXPECT_EQ(agent.AddrID(), 11);
    EXPECT_EQ(agent.GetAddressText(), "Kyiv, Store st 2 ");
    EXPECT_EQ(seen.accountChanges, 3);
    EXPECT_EQ(seen.addressChanges, 1);
}

TEST_F(BusinessObjects, APartnerWithoutALegalAddressTakesItsFirstAndOneWithoutAddressesNone)
{
    TvtKAgent agent;
    Signals seen;
    bindPartner(agent, seen);
    agent.Load(102);
    EXPECT_EQ(agent.AddrID(), 21);
    EXPECT_EQ(agent.GetFullName(), "Supplier") << "no full name";
    EXPECT_EQ(agent.AccID(), 0);
    EXPECT_EQ(agent.Contracts()->recordCount(), 1);

    // The same object is loaded again, so address 21 of the partner before must give way to 0.
    agent.Load(105);
    EXPECT_EQ(agent.AddrID(), 0);
    // The address list is open but has no row: the four leading parts drop out and only the
    // closing blank is left. A closed list gives an empty string instead.
    EXPECT_EQ(agent.GetAddressText(), " ");
    EXPECT_EQ(agent.GetAccountText(0), QString());
    EXPECT_EQ(agent.values().director, QString());
    EXPECT_EQ(seen.changes, 2);
}

TEST_F(BusinessObjects, OnlyPrivatePersonsAndEmployeesShowAnIdentityDocument)
{
    TvtKAgent agent;
    Signals seen;
    bindPartner(agent, seen);
    agent.Load(103);
    EXPECT_EQ(agent.values().docnum, "123456");
    EXPECT_EQ(agent.values().docseries, "AB");
    EXPECT_EQ(agent.values().birthdate.date(), QDate(1980, 5, 17));

    // Loaded straight after 103, so a document number left over from that partner would show up
    // here.
    agent.Load(104);
    EXPECT_EQ(agent.values().docnum, QString()) << "an employee without a document";
    EXPECT_EQ(agent.values().job, "keeper");

    // Partner 103 is loaded once more to fill the document fields; otherwise the check on 101
    // would pass with nothing to clear.
    agent.Load(103);
    agent.Load(101);
    EXPECT_EQ(agent.values().docnum, QString()) << "not the document of the partner loaded before";
    EXPECT_EQ(agent.values().docseries, QString());
}

TEST_F(BusinessObjects, ListsSwitchedOffStayAsTheyWere)
{
    TvtKAgent agent;
    Signals seen;
    bindPartner(agent, seen);
    // The switches take effect at the next Load, so they have to be set before it.
    agent.setLoadAddress(false);
    agent.setLoadPersons(false);
    agent.setLoadAccounts(false);
    agent.setLoadContracts(false);
    agent.Load(101);
    EXPECT_EQ(agent.values().name, "Own Firm");
    EXPECT_FALSE(agent.Addresses()->isActive());
    EXPECT_FALSE(agent.Persons()->isActive());
    EXPECT_FALSE(agent.Accounts()->isActive());
    EXPECT_FALSE(agent.Contracts()->isActive());
    EXPECT_EQ(agent.AddrID(), 0);
    // The director's name comes from the persons list, so it stays empty when that list is not
    // read, although 101 has a director.
    EXPECT_EQ(agent.values().director, QString());
    EXPECT_EQ(agent.GetAddressText(), QString());
    EXPECT_EQ(seen.changes, 1);
}

TEST_F(BusinessObjects, AContractCarriesTheFiguresOfItsLinkedDocuments)
{
    const int docId = contractOf(102);
    ASSERT_GT(docId, 0);
    TvtContract contract;
    Signals seen;
    bind(contract, seen);
    contract.Load(docId);

    const TvtContract::Values &v = contract.values();
    EXPECT_EQ(contract.ID(), docId);
    EXPECT_EQ(v.num, "C-1");
    EXPECT_EQ(v.ondate.date(), QDate(2024, 2, 1));
    EXPECT_EQ(v.todate.date(), QDate(2024, 12, 31));
    EXPECT_EQ(v.fpath, "/docs/c1.pdf");
    EXPECT_EQ(v.currid, 1);
    // currname holds the currency's short name, not "Hryvnia".
    EXPECT_EQ(v.currname, "UAH");
    EXPECT_EQ(v.kaid, 102);
    EXPECT_TRUE(v.isexternal);
    EXPECT_EQ(v.summ, money("1000"));
    EXPECT_EQ(v.shippedsumm, money("300"));
    // Money paid out counts as negative: the outgoing payment of 200 gives -200.
    EXPECT_EQ(v.paidsumm, money("-200"));
    // 1000 agreed less 300 shipped; the payment plays no part in it.
    EXPECT_EQ(v.remainingSumm, money("700"));
    EXPECT_DOUBLE_EQ(v.amount, 10);
    EXPECT_DOUBLE_EQ(v.shippedamount, 0);
    EXPECT_DOUBLE_EQ(v.remainingAmount, 10);
    ASSERT_EQ(contract.Details()->recordCount(), 1);
    EXPECT_EQ(contract.Details()->fieldByName(u"matid")->asInteger(), 1);
    EXPECT_DOUBLE_EQ(contract.Details()->fieldByName(u"remain")->asFloat(), 10);

    contract.Load(0);
    EXPECT_EQ(contract.values().num, QString());
    EXPECT_EQ(contract.values().summ, Decimal());
    EXPECT_FALSE(contract.values().isexternal);
    EXPECT_FALSE(contract.Details()->isActive()) << "no contract: nothing is read";
    EXPECT_EQ(contract.Details()->recordCount(), 0);
    // Clearing with an id of 0 tells OnChange just as a real load does.
    EXPECT_EQ(seen.changes, 2);
}

TEST_F(BusinessObjects, APaymentMapsItsKindAndClearingKeepsTheKind)
{
    TvtPayDoc payment;
    Signals seen;
    bind(payment, seen);
    payment.Load(51);
    const TvtPayDoc::Values &v = payment.values();
    EXPECT_EQ(v.doctype, pdtOut);
    EXPECT_EQ(v.docnum, "P-51");
    EXPECT_EQ(v.ondate, QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    EXPECT_EQ(v.currid, 1);
    EXPECT_EQ(v.total, money("200"));
    EXPECT_EQ(v.kaid, 102);
    EXPECT_EQ(v.name, "Supplier");
    EXPECT_EQ(v.ptypeid, 2);
    EXPECT_EQ(v.accid, 32);
    // The payment goes through account 32, so the cash desk id stays 0.
    EXPECT_EQ(v.cashid, 0);
    EXPECT_EQ(v.ctypeid, 0);
    EXPECT_TRUE(v.checked);
    EXPECT_TRUE(v.withnds);
    EXPECT_EQ(v.notes, "partial");
    EXPECT_EQ(v.reason, "for C-1");
    EXPECT_EQ(v.mpersonid, 104);

    payment.Load(52);
    EXPECT_EQ(payment.values().doctype, pdtCharge);
    EXPECT_EQ(payment.values().total, money("15.5"));
    EXPECT_FALSE(payment.values().checked);

    // Cleared after the charge on purpose: pdtCharge is not the default pdtIn, so finding it
    // afterwards shows that the kind was kept and not reset.
    payment.Load(0);
    EXPECT_EQ(payment.values().docnum, QString());
    EXPECT_EQ(payment.values().total, Decimal());
    EXPECT_EQ(payment.values().kaid, 0);
    EXPECT_EQ(payment.values().doctype, pdtCharge);
    EXPECT_EQ(seen.changes, 3);
}

TEST_F(BusinessObjects, WarehouseAndCardLoadsTellNobody)
{
    // One counter serves both objects, so the final 0 covers all five loads.
    Signals seen;
    TvtWarehouse warehouse;
    bind(warehouse, seen);
    warehouse.Load(2);
    EXPECT_EQ(warehouse.ID(), 2);
    EXPECT_EQ(warehouse.values().name, "Second store");
    EXPECT_EQ(warehouse.values().addr, "Dock 3");
    EXPECT_EQ(warehouse.values().notes, "cold");
    EXPECT_EQ(warehouse.values().def, 0);
    warehouse.Load(1);
    EXPECT_EQ(warehouse.values().def, 1);
    warehouse.Load(0);
    EXPECT_EQ(warehouse.values().name, QString()) << "read, and found nothing";

    TvtDiscCard card;
    bind(card, seen);
    card.Load(61);
    const TvtDiscCard::Values &v = card.values();
    EXPECT_EQ(v.num, "DC-61");
    EXPECT_EQ(v.notes, "gold");
    EXPECT_EQ(v.name, "Private Buyer");
    EXPECT_EQ(v.kaid, 103);
    EXPECT_EQ(v.disctype, 1);
    EXPECT_DOUBLE_EQ(v.onvalue, 5) << "the per cent of the threshold its turnover reached";
    EXPECT_EQ(v.poscount, 4);
    EXPECT_DOUBLE_EQ(v.total, 1200);
    EXPECT_EQ(v.expiredate.date(), QDate(2025, 12, 31));
    EXPECT_EQ(card.Accumulation()->recordCount(), 2);
    // Unlike a contract cleared with 0, a card is still looked up; no row matches, so the values
    // and thresholds come back empty.
    card.Load(0);
    EXPECT_EQ(card.values().num, QString());
    EXPECT_EQ(card.Accumulation()->recordCount(), 0);

    EXPECT_EQ(seen.changes, 0);
}

TEST_F(BusinessObjects, AnOrderLoadsItsHeaderAndAnIdBelowOneClearsIt)
{
    TvtOrder order;
    Signals seen;
    bind(order, seen);
    order.Load(71);
    const TvtOrder::Values &v = order.values();
    EXPECT_EQ(v.num, "O-71");
    // The server's code for a customer order, as the seed creates it.
    EXPECT_EQ(v.wtype, -16);
    EXPECT_EQ(v.ondate, QDateTime(QDate(2024, 4, 2), QTime(9, 15)));
    EXPECT_EQ(v.todate.date(), QDate(2024, 4, 10));
    EXPECT_EQ(v.currid, 1);
    EXPECT_EQ(v.summall, money("450.5"));
    EXPECT_EQ(v.summincurr, money("450.5"));
    EXPECT_EQ(v.kaid, 103);
    EXPECT_EQ(v.kaname, "Private Buyer");
    EXPECT_FALSE(v.checked);
    EXPECT_EQ(v.notes, "urgent");

    // SetID goes through Load. The id asked for is kept, even a negative one, while the values are
    // cleared.
    order.SetID(-1);
    EXPECT_EQ(order.ID(), -1);
    EXPECT_EQ(order.values().num, QString());
    EXPECT_EQ(order.values().summall, Decimal());
    EXPECT_EQ(seen.changes, 2);
}

TEST_F(BusinessObjects, AFailedLoadKeepsEarlierValuesAndTellsNobody)
{
    TvtOrder order;
    Signals seen;
    bind(order, seen);
    order.Load(71);

    // The viewer has no right on the orders' form.
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    // Changing the connection leaves the loaded values alone; only the next load uses the new
    // login.
    order.SetRemoteServer(viewer.get());
    try {
        order.Load(72);
        ADD_FAILURE() << "the load did not fail";
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.category(), rpc::ErrorCategory::AccessDenied);
    }
    // The refused read left the values of order 71 in place, so a caller that catches the error
    // can go on showing them.
    EXPECT_EQ(order.values().num, "O-71");
    EXPECT_EQ(seen.changes, 1);
}

TEST_F(BusinessObjects, AnyUserReadsThePartnersThatDocumentsShow)
{
    // The same login that is refused an order in the test above can read a partner.
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    TvtKAgent agent;
    agent.SetRemoteServer(viewer.get());
    agent.Load(101);
    EXPECT_EQ(agent.values().name, "Own Firm");
}

TEST_F(BusinessObjects, ADeletedConnectionIsLetGo)
{
    // A connection of its own, because the test deletes it while the agent is still alive; m_admin
    // is left untouched.
    auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    TvtKAgent agent;
    Signals seen;
    QObject::connect(&agent, &TvtObject::OnChange, [&seen] { ++seen.changes; });
    agent.SetRemoteServer(connection.get());
    EXPECT_EQ(agent.Addresses()->connection(), connection.get());
    agent.Load(101);

    connection.reset();
    EXPECT_EQ(agent.RemoteServer(), nullptr);
    // The owned datasets must let go too, since each holds its own link to the connection.
    for (TdnClientDataSet *list : {agent.Addresses(), agent.Persons(), agent.Contracts(), agent.Accounts()})
        EXPECT_EQ(list->connection(), nullptr);
    // With no connection this load changes nothing, not even the id, and sends no signal.
    agent.Load(102);
    EXPECT_EQ(agent.ID(), 101);
    EXPECT_EQ(agent.values().name, "Own Firm");
    EXPECT_EQ(agent.Addresses()->recordCount(), 2) << "what was read stays";
    EXPECT_EQ(seen.changes, 1);
}

TEST_F(BusinessObjects, TheOwnEnterprisesAndTheDefaultOneAreOpenToEveryUser)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The provider is opened directly, without a business object, to check what the server itself
    // returns to an ordinary user.
    auto list = dataSet(*viewer, QStringLiteral("pKAgent_EntsList"));
    list->open();
    QList<int> ids;
    for (list->first(); !list->eof(); list->next())
        ids << list->fieldByName(u"kaid")->asInteger();
    // 106 is an own enterprise but deleted, and 102 to 105 are other kinds of partner, so only 101
    // remains.
    EXPECT_EQ(ids, QList<int>{101}) << "no deleted enterprise, no other partner";

    auto defaultEnt = dataSet(*viewer, QStringLiteral("pKAgent_GetDefEnt"));
    defaultEnt->open();
    EXPECT_EQ(defaultEnt->fieldByName(u"kaid")->asInteger(), 101);
}

} // namespace
