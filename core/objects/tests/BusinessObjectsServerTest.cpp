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
const char *const seedScript = R"(
insert into currency (currid, name, shortname, def) values (1, 'Hryvnia', 'UAH', 1);
insert into banks (bankid, name, mfo, coracc) values (1, 'First Bank', '300001', '30101810');
insert into banks (bankid, name, mfo, coracc) values (2, 'Second Bank', '300002', '30101820');
insert into measures (mid, name, shortname) values (1, 'piece', 'pc');
insert into materials (matid, name, mid) values (1, 'Bolt', 1);

insert into kagent (kaid, ktype, kakind, name, fullname, inn, okpo, kpp, certnum, ndspayer, phone, www, fax, notes,
                    ptypeid, def, startsaldo, startsaldodate)
  values (101, 3, 0, 'Own Firm', 'Own Firm Ltd', '1234567890', '12345678', '770101001', 'C-77', 1, '+380 44 000',
          'own.example', '+380 44 001', 'our own', 2, 1, 1500.25, '2024-01-01');
insert into kagent (kaid, ktype, kakind, name) values (102, 0, 0, 'Supplier');
insert into kagent (kaid, ktype, kakind, name, birthdate) values (103, 1, 1, 'Private Buyer', '1980-05-17');
insert into kagent (kaid, ktype, kakind, name, job) values (104, 2, 0, 'Store Keeper', 'keeper');
insert into kagent (kaid, ktype, kakind, name) values (105, 0, 1, 'Bare Client');
insert into kagent (kaid, ktype, kakind, name, deleted) values (106, 3, 0, 'Closed Firm', 1);

insert into kaaddr (addrid, kaid, addrtype, city, address) values (11, 101, 1, 'Kyiv', 'Store st 2');
insert into kaaddr (addrid, kaid, addrtype, postindex, country, city, address)
  values (12, 101, 0, '01001', 'Ukraine', 'Kyiv', 'Main st 1');
insert into kaaddr (addrid, kaid, addrtype, city, address) values (21, 102, 1, 'Lviv', 'Depot rd 5');

insert into agentaccount (accid, kaid, bankid, typeid, accnum, def) values (31, 101, 1, 1, '26001', 0);
insert into agentaccount (accid, kaid, bankid, typeid, accnum, def) values (32, 101, 2, 1, '26002', 1);
insert into agentaccount (accid, kaid, bankid, typeid, accnum, def) values (33, 101, 1, 1, '26003', 2);

insert into agentpersons (personid, kaid, name, jobtype) values (41, 101, 'Ivan Director', 0);
insert into agentpersons (personid, kaid, name, jobtype) values (42, 101, 'Olga Accountant', 1);
insert into agentpersons (personid, kaid, name) values (43, 101, 'Petro Clerk');
insert into agentdoc (kaid, docname, docseries, docnum) values (103, 'passport', 'AB', '123456');

insert into contracts (doctype, kaid, ondate, todate, num, fpath, currid, summ, amount, isexternal, notes)
  values (8, 102, '2024-02-01', '2024-12-31', 'C-1', '/docs/c1.pdf', 1, 1000, 10, 1, 'supply');
insert into contrdet (cdid, docid, matid, amount, price, currid)
  select 1, docid, 1, 10, 100, 1 from contracts where num = 'C-1';
insert into waybilllist (wbillid, wtype, num, ondate, kaid, entid, currid, onvalue, checked, summall, summincurr)
  values (72, 1, 'IN-72', '2024-03-01 10:00:00', 102, 101, 1, 1, 1, 300, 300);
insert into docsrel (docid, rdocid)
  select w.docid, c.docid from waybilllist w, contracts c where w.wbillid = 72 and c.num = 'C-1';
insert into paydoc (paydocid, doctype, ondate, docnum, kaid, ptypeid, currid, onvalue, total, mpersonid, accid,
                    checked, withnds, notes, reason)
  values (51, -1, '2024-03-05 12:30:00', 'P-51', 102, 2, 1, 1, 200, 104, 32, 1, 1, 'partial', 'for C-1');
insert into docsrel (docid, rdocid)
  select p.docid, c.docid from paydoc p, contracts c where p.paydocid = 51 and c.num = 'C-1';
insert into paydoc (paydocid, doctype, ondate, docnum, kaid, ptypeid, ctypeid, currid, onvalue, total)
  values (52, -2, '2024-03-06 09:00:00', 'CH-52', 105, 1, 1, 1, 1, 15.5);

insert into warehouse (wid, name, addr, notes, def) values (2, 'Second store', 'Dock 3', 'cold', 0);

insert into disccards (cardid, num, kaid, notes, expiredate, disctype, onvalue)
  values (61, 'DC-61', 103, 'gold', '2025-12-31', 1, 3);
insert into dcaccum (cardid, treshold, onvalue) values (61, 0, 3);
insert into dcaccum (cardid, treshold, onvalue) values (61, 1000, 5);
insert into dcstat (cardid, poscount, total) values (61, 4, 1200);

insert into waybilllist (wbillid, wtype, num, ondate, todate, kaid, entid, currid, checked, summall, summincurr, notes)
  values (71, -16, 'O-71', '2024-04-02 09:15:00', '2024-04-10 00:00:00', 103, 101, 1, 0, 450.5, 450.5, 'urgent');
)";

// Counts the signals an object sends.
struct Signals
{
    int changes = 0;
    int addressChanges = 0;
    int accountChanges = 0;
};

class BusinessObjects : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(seedScript); }
    void SetUp() override { m_admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    template<typename Object>
    void bind(Object &object, Signals &seen)
    {
        object.SetRemoteServer(m_admin.get());
        QObject::connect(&object, &TvtObject::OnChange, [&seen] { ++seen.changes; });
    }
    void bindPartner(TvtKAgent &agent, Signals &seen)
    {
        bind(agent, seen);
        QObject::connect(&agent, &TvtKAgent::OnAddrChange, [&seen] { ++seen.addressChanges; });
        QObject::connect(&agent, &TvtKAgent::OnAccountChange, [&seen] { ++seen.accountChanges; });
    }
    int contractOf(int kaid)
    {
        TvtKAgent agent;
        agent.SetRemoteServer(m_admin.get());
        agent.Load(kaid);
        return agent.Contracts()->fieldByName(u"docid")->asInteger();
    }

    std::unique_ptr<TdnSocketConnection> m_admin;
};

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
    EXPECT_FALSE(v.birthdate.isValid());
    EXPECT_EQ(v.startsaldo, money("1500.25"));
    EXPECT_EQ(v.startsaldodate.date(), QDate(2024, 1, 1));
    EXPECT_EQ(v.director, "Ivan Director");
    EXPECT_EQ(v.chiefAccountant, "Olga Accountant");
    EXPECT_EQ(agent.GetFullName(), "Own Firm Ltd");

    EXPECT_EQ(agent.AddrID(), 12) << "the legal address";
    EXPECT_EQ(agent.GetAddressText(), "01001, Ukraine, Kyiv, Main st 1 ");
    EXPECT_EQ(agent.AccID(), 32) << "the default account";
    EXPECT_EQ(agent.GetAccountText(0), "Account # 26002 in Second Bank ABA 300002");
    EXPECT_EQ(agent.Persons()->recordCount(), 3);
    EXPECT_TRUE(agent.Contracts()->isActive());
    EXPECT_EQ(agent.Contracts()->recordCount(), 0);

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
    for (int i = 0; i < 3; ++i) {
        agent.NextAccount();
        accounts << agent.AccID();
    }
    EXPECT_EQ(accounts, (QList<int>{31, 33, 32})) << "the default account comes first";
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

    agent.Load(105);
    EXPECT_EQ(agent.AddrID(), 0);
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

    agent.Load(104);
    EXPECT_EQ(agent.values().docnum, QString()) << "an employee without a document";
    EXPECT_EQ(agent.values().job, "keeper");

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
    EXPECT_EQ(v.currname, "UAH");
    EXPECT_EQ(v.kaid, 102);
    EXPECT_TRUE(v.isexternal);
    EXPECT_EQ(v.summ, money("1000"));
    EXPECT_EQ(v.shippedsumm, money("300"));
    EXPECT_EQ(v.paidsumm, money("-200"));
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
    EXPECT_TRUE(contract.Details()->isActive()) << "the lines are read for any id";
    EXPECT_EQ(contract.Details()->recordCount(), 0);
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

    payment.Load(0);
    EXPECT_EQ(payment.values().docnum, QString());
    EXPECT_EQ(payment.values().total, Decimal());
    EXPECT_EQ(payment.values().kaid, 0);
    EXPECT_EQ(payment.values().doctype, pdtCharge);
    EXPECT_EQ(seen.changes, 3);
}

TEST_F(BusinessObjects, WarehouseAndCardLoadsTellNobody)
{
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
    order.SetRemoteServer(viewer.get());
    try {
        order.Load(72);
        ADD_FAILURE() << "the load did not fail";
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.category(), rpc::ErrorCategory::AccessDenied);
    }
    EXPECT_EQ(order.values().num, "O-71");
    EXPECT_EQ(seen.changes, 1);
}

TEST_F(BusinessObjects, AnyUserReadsThePartnersThatDocumentsShow)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    TvtKAgent agent;
    agent.SetRemoteServer(viewer.get());
    agent.Load(101);
    EXPECT_EQ(agent.values().name, "Own Firm");
}

TEST_F(BusinessObjects, ADeletedConnectionIsLetGo)
{
    auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    TvtKAgent agent;
    Signals seen;
    QObject::connect(&agent, &TvtObject::OnChange, [&seen] { ++seen.changes; });
    agent.SetRemoteServer(connection.get());
    EXPECT_EQ(agent.Addresses()->connection(), connection.get());
    agent.Load(101);

    connection.reset();
    EXPECT_EQ(agent.RemoteServer(), nullptr);
    for (TdnClientDataSet *list : {agent.Addresses(), agent.Persons(), agent.Contracts(), agent.Accounts()})
        EXPECT_EQ(list->connection(), nullptr);
    agent.Load(102);
    EXPECT_EQ(agent.ID(), 101);
    EXPECT_EQ(agent.values().name, "Own Firm");
    EXPECT_EQ(agent.Addresses()->recordCount(), 2) << "what was read stays";
    EXPECT_EQ(seen.changes, 1);
}

TEST_F(BusinessObjects, TheOwnEnterprisesAndTheDefaultOneAreOpenToEveryUser)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    auto list = dataSet(*viewer, QStringLiteral("pKAgent_EntsList"));
    list->open();
    QList<int> ids;
    for (list->first(); !list->eof(); list->next())
        ids << list->fieldByName(u"kaid")->asInteger();
    EXPECT_EQ(ids, QList<int>{101}) << "no deleted enterprise, no other partner";

    auto defaultEnt = dataSet(*viewer, QStringLiteral("pKAgent_GetDefEnt"));
    defaultEnt->open();
    EXPECT_EQ(defaultEnt->fieldByName(u"kaid")->asInteger(), 101);
}

} // namespace
