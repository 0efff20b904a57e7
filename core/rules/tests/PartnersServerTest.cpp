// Partners, own enterprises, balances, money checks and document dates through
// a real server, by the data module's session.

#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Partners.h"
#include "core/session/LoginSession.h"
#include "core/session/OwnEnterprise.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"

#include <QLocale>

namespace {

// Drives the partner rules against a running server that is started and seeded for the whole
// suite, with two sessions open side by side. The calls under test go through own(), the data
// module's connection, while admin is a second session that changes rows behind its back and sees
// what has been committed. Balances are read back with saldo(), from whichever session a test
// wants to look. Questions to the user land in messages and get the preset answer, so a test sets
// answer before the call. Tests that unpost documents, move the default flag or add an enterprise
// put the rows back at their end.
constexpr int North = 30;
constexpr int South = 31;
constexpr int Buyer = 32;
constexpr int PartnersServerSupplier = 33;
constexpr int SecondBuyer = 34;
constexpr int QuietClient = 35;
constexpr int MainDesk = 1;
constexpr int OwnAccount = 1;
constexpr int Hryvnia = 1;

// Own enterprises North (the default) and South. The buyer without a full
// name, with two addresses and contact persons, bought for 100 on May 1 and
// paid 40 on May 3; the second buyer bought for 50 on May 10 on contract C-3; the quiet client
// has no documents; the supplier delivered for 70 on March 20 (the first posted
// document). The main desk got 100 and gave 30 in April and got the 40 of May 3;
// the own account got 50. A deleted waybill of 2020 and an unposted one of June
// do not count.
SeedBuilder knownRowsPartnersServer()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, "Hryvnia", "UAH");
    seed.bank(1, "First Bank", "300001");
    seed.cashDesk(MainDesk, "Main desk");
    seed.ownEnterprise(North, "North").with({{"fullname", "North Ltd"}, {"def", 1}});
    seed.ownEnterprise(South, "South").with("def", 0);
    // The empty full name makes KAName fall back to the short one, and price type 2 differs from
    // the supplier's 3, so a value left over from the other partner would show.
    seed.customer(Buyer, "Buyer").with({{"fullname", ""}, {"ptypeid", 2}});
    seed.supplier(PartnersServerSupplier, "Supplier").with({{"fullname", "Supplier Ltd"}, {"ptypeid", 3}});
    seed.customer(SecondBuyer, "Second Buyer");
    seed.customer(QuietClient, "Quiet Client");
    seed.address(1, Buyer, SeedBuilder::LegalAddress, "Kyiv", "Main st 1")
        .with({{"postindex", "01001"}, {"country", "Ukraine"}});
    seed.address(2, Buyer, SeedBuilder::ActualAddress, "Kyiv", "Store st 2");
    seed.contactPerson(1, Buyer, "Anna");
    // A person with an empty name, which GetKAPersons is expected to skip: the list for this buyer
    // is Anna, Boris.
    seed.contactPerson(2, Buyer, "");
    seed.contactPerson(3, Buyer, "Boris");
    seed.account(OwnAccount, North, 1, "26001");

    seed.waybill(1, SeedBuilder::Incoming, "2024-03-20 10:00", PartnersServerSupplier).with({{"num", "IN-1"}, {"summall", 70}});
    seed.waybill(2, SeedBuilder::Outgoing, "2024-05-01 10:00", Buyer).with({{"num", "S-2"}, {"summall", 100}});
    seed.waybill(3, SeedBuilder::Outgoing, "2024-05-10 10:00", SecondBuyer)
        .with({{"num", "S-3"}, {"summall", 50}, {"summincurr", 50}});
    seed.contract("C-3", SeedBuilder::CustomerContract, "2024-05-01", SecondBuyer);
    seed.link(SeedDocument::waybill(3), SeedDocument::contract("C-3"));
    // Counting deleted rows would pull the lowest document date back to 2020 and lower the buyer's
    // balance by 10.
    seed.waybill(4, SeedBuilder::Outgoing, "2020-01-01 10:00", Buyer)
        .with({{"num", "S-4"}, {"summall", 10}, {"deleted", 1}});
    // Counting unposted rows would make June 1 the highest document date.
    seed.waybill(5, SeedBuilder::Outgoing, "2024-06-01 10:00", Buyer)
        .with({{"num", "S-5"}, {"summall", 200}, {"checked", 0}});
    // The desk holds 100 after this payment, 70 after the 30 of April 2, and 110 from May 3,
    // 10:00, when payment 4 comes in. The table of money checks is built on these steps.
    seed.payment(1, SeedBuilder::PaymentIn, "2024-04-01 10:00", PartnersServerSupplier, 100).with("cashid", MainDesk);
    seed.payment(2, SeedBuilder::PaymentOut, "2024-04-02 10:00", PartnersServerSupplier, 30).with("cashid", MainDesk);
    // Goes to the bank account and not to the desk, so the account holds 50 while the desk stays
    // at 70 through April.
    seed.payment(3, SeedBuilder::PaymentIn, "2024-04-03 10:00", PartnersServerSupplier, 50)
        .with({{"ptypeid", 2}, {"accid", OwnAccount}});
    seed.payment(4, SeedBuilder::PaymentIn, "2024-05-03 10:00", Buyer, 40).with("cashid", MainDesk);
    return seed;
}

// The default noon lies after the 10:00 of the seeded documents, so at(5, 3) already includes that
// day's payment, while at(5, 2, 0) is the very start of its day.
QDateTime at(int month, int day, int hour = 12)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

class PartnerFunServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // Runs once for a suite, not before each test; the suite of MoneyChecks inherits it and gets
    // its own run.
    static void SetUpTestSuite() { startSharedServer(knownRowsPartnersServer(), IdleBeyondTheLockExpiry); }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        // In place before Login, so a dialog raised from there on is recorded. The lambda reads
        // answer when the question comes, which lets a test change it between two calls.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request);
            return answer;
        });
        dataModule = dataModuleFor(*server);
        // A fatal failure here ends SetUp before admin is set. GoogleTest then skips the test
        // body, so no test works with a null session.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // One test turns the operation log off. The switch lives outside the fixture, so it is set
        // back for the tests that follow.
        SetOperLogEnabled(true);
        // Both sessions are closed while the base fixture is still up. The pointers may be null
        // after a failed SetUp, which reset() allows.
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Statements of the administrator's other session.
    static QVariant adminStatement(TdnSocketConnection &session, const QString &sql, bool withResult)
    {
        // The pSQL provider is handed the whole statement through the macro named sql, so callers
        // put their values into the text beforehand. The session is the caller's choice: the
        // contract test passes own() to read from that side.
        auto statement = dataSet(session, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        // Without a result the statement is executed and an invalid QVariant comes back. With one
        // it is opened and the first column of its current row is returned, so a query is expected
        // to yield a single value.
        if (!withResult) {
            statement->execute();
            return {};
        }
        statement->open();
        return statement->field(0)->value();
    }
    // Works in the second session, apart from any transaction of own(). The tests count on the
    // change being in force when it returns.
    void run(const QString &sql) { adminStatement(*admin, sql, false); }
    // Read by the session's provider: in its transaction when one is open.
    double saldo(TdnSocketConnection &session, int kaID, const QDateTime &moment)
    {
        // A sale lowers the balance and a payment received raises it: the buyer stands at -100
        // after buying for 100 and at -60 after paying 40.
        auto balance = dataSet(session, QStringLiteral("pKA_GetSaldo"));
        balance->params().createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(kaID);
        balance->params().createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(moment);
        balance->open();
        return balance->field(0)->asFloat();
    }
    // Looks from the other session, so a change that own() has not committed yet does not show
    // here.
    double saldo(int kaID, const QDateTime &moment) { return saldo(*admin, kaID, moment); }

    // No is the preset, so a question that a test did not prepare for is refused and can still be
    // seen in messages.
    int answer = mrNo;
    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
};

TEST_F(PartnerFunServer, KANameAnswersTheNameTheModeAsksFor)
{
    // No seeded partner has price type -5, so an output left alone can be told from one that was
    // written.
    int priceType = -5;
    QString name = QStringLiteral("unchanged");
    KAName(own(), PartnersServerSupplier, priceType, knmFull, name);
    EXPECT_EQ(name, u"Supplier Ltd");
    EXPECT_EQ(priceType, 3);
    KAName(own(), PartnersServerSupplier, priceType, knmShort, name);
    EXPECT_EQ(name, u"Supplier");
    KAName(own(), Buyer, priceType, knmFull, name);
    EXPECT_EQ(name, u"Buyer") << "no full name: the short one";
    EXPECT_EQ(priceType, 2);
    name = QStringLiteral("unchanged");
    // An unknown mode leaves the name alone, but the partner is still read: the price type goes
    // from the buyer's 2 to the supplier's 3.
    KAName(own(), PartnersServerSupplier, priceType, 7, name);
    EXPECT_EQ(name, u"unchanged");
    EXPECT_EQ(priceType, 3);
    priceType = -5;
    // For an id that does not exist it is the other way round: the name is emptied and the price
    // type keeps its -5.
    KAName(own(), 99, priceType, knmFull, name);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(priceType, -5);
}

TEST_F(PartnerFunServer, AddressesAndPersonsOfAPartner)
{
    // The parts are joined by a comma and two spaces, and the district, which is not seeded,
    // leaves no gap. The second address has neither index nor country, so its line starts at the
    // city.
    EXPECT_EQ(GetKAAddrEx(own(), Buyer, 0), u"01001,  Ukraine,  Kyiv,  Main st 1");
    EXPECT_EQ(GetKAAddrEx(*admin, Buyer, 1), u"Kyiv,  Store st 2");
    EXPECT_TRUE(GetKAAddrEx(own(), PartnersServerSupplier, 0).isEmpty());
    EXPECT_EQ(GetKAPersons(own(), Buyer), (QStringList{QStringLiteral("Anna"), QStringLiteral("Boris")}));
    EXPECT_TRUE(GetKAPersons(own(), PartnersServerSupplier).isEmpty());
}

TEST_F(PartnerFunServer, ABalanceIsRebuiltFromTheDateOn)
{
    ASSERT_EQ(saldo(Buyer, at(5, 3)), -60);
    // Falsifies the stored balances of the buyer, so a 999 read later marks a balance that the
    // rebuild did not correct.
    run(QStringLiteral("update kagentsaldo set saldo = 999 where kaid = %1").arg(Buyer));
    // The rebuild starts from the last balance before the given date, here the false 999, and adds
    // the 40 paid on May 3, which makes 1039. A start date that is too late therefore carries an
    // older error forward.
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), false, at(5, 2, 0));
    EXPECT_EQ(saldo(Buyer, at(5, 1)), 999) << "before the date nothing changes";
    EXPECT_EQ(saldo(Buyer, at(5, 3)), 999 + 40) << "from the date on it goes on from there";
    // Starting before the buyer's first document leaves no old balance to build on, so the right
    // figures return: -100, then -100 + 40 = -60.
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), false, at(1, 1, 0));
    EXPECT_EQ(saldo(Buyer, at(5, 1)), -100);
    EXPECT_EQ(saldo(Buyer, at(5, 3)), -60);
    EXPECT_FALSE(own().InTransaction());
}

TEST_F(PartnerFunServer, ABackdatedDocumentMovesTheLaterBalances)
{
    ASSERT_EQ(saldo(SecondBuyer, at(5, 10)), -50);
    // A posted waybill for 10 dated before the 50 of May 10. The balances are checked before any
    // rebuild is called: -10 on April 15 and -10 - 50 = -60 on May 10, so the insert alone has to
    // shift the later ones.
    run(QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked, summall) "
                       "values (50, -1, 'S-50', '2024-04-15 09:00', %1, 1, 1, 1, 10)")
            .arg(SecondBuyer));
    EXPECT_EQ(saldo(SecondBuyer, at(4, 15)), -10);
    EXPECT_EQ(saldo(SecondBuyer, at(5, 10)), -60);
    // Run over figures that are already right, the rebuild has to arrive at the same ones.
    DoRecalcKASaldo(own(), SecondBuyer, QStringLiteral("Balances"), false, at(4, 1, 0));
    EXPECT_EQ(saldo(SecondBuyer, at(4, 15)), -10);
    EXPECT_EQ(saldo(SecondBuyer, at(5, 10)), -60);
}

TEST_F(PartnerFunServer, TheRebuildStaysInTheCallersTransaction)
{
    run(QStringLiteral("update kagentsaldo set saldo = 999 where kaid = %1").arg(Buyer));
    // With a transaction already open the rebuild must work inside it and neither commit nor end
    // it, so the level is still 1 afterwards.
    TrStart(own());
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), false, at(1, 1, 0));
    EXPECT_EQ(own().TrLevel(), 1) << "the caller's transaction goes on";
    // The same balance from two sides: own() sees its uncommitted -60, the other session the
    // committed 999.
    EXPECT_EQ(saldo(own(), Buyer, at(5, 3)), -60);
    EXPECT_EQ(saldo(Buyer, at(5, 3)), 999) << "not committed yet";
    TrRollback(own());
    EXPECT_EQ(saldo(Buyer, at(5, 3)), 999);
    // With no transaction of the caller the rebuild commits by itself, so the other session now
    // sees -60. It also repairs the balances falsified above.
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), false, at(1, 1, 0));
    EXPECT_EQ(saldo(Buyer, at(5, 3)), -60);
}

TEST_F(PartnerFunServer, APartnerWithoutDocumentsNeedsNoRebuild)
{
    // The progress window is opened and closed even when there is nothing to rebuild, and no
    // transaction stays behind.
    DoRecalcKASaldo(own(), QuietClient, QStringLiteral("Balances"), true, at(1, 1, 0));
    EXPECT_FALSE(own().InTransaction());
    EXPECT_EQ(shell.progress, (QStringList{QStringLiteral("begin Balances... /0"), QStringLiteral("end")}));
}

TEST_F(PartnerFunServer, TheProgressWindowAndTheListsFollowTheRebuild)
{
    // The fourth argument switches the progress window and the list refreshes together; the last
    // call below passes false and expects neither. With it on, the operation log is refreshed
    // before the partner list.
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), true, at(1, 1, 0));
    EXPECT_EQ(shell.progress, (QStringList{QStringLiteral("begin Balances... /0"), QStringLiteral("end")}));
    using Refresh = ScriptedShell::Refresh;
    EXPECT_EQ(shell.refreshes,
              (QList<Refresh>{{QStringLiteral("TfmOperLog"), 0, 0}, {QStringLiteral("TfmKAgent"), 0, 0}}));
    shell.refreshes.clear();
    // With the log switched off, its list drops out of the refreshes and the partner list remains.
    SetOperLogEnabled(false);
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), true, at(1, 1, 0));
    EXPECT_EQ(shell.refreshes, (QList<Refresh>{{QStringLiteral("TfmKAgent"), 0, 0}}));
    shell.refreshes.clear();
    shell.progress.clear();
    DoRecalcKASaldo(own(), Buyer, QStringLiteral("Balances"), false, at(1, 1, 0));
    EXPECT_TRUE(shell.refreshes.isEmpty());
    EXPECT_TRUE(shell.progress.isEmpty());
}

// A contract's and a card's figures are computed when they are read: a
// recalculation leaves them right and the session as it was.
TEST_F(PartnerFunServer, TheRecalculationsOfContractsAndCardsLeaveTheFiguresRightAndTheSessionAsItWas)
{
    // The seed names the contract by its number, so its id has to be looked up.
    const int contract = adminStatement(*admin, QStringLiteral("select docid from contracts where num = 'C-3'"), true).toInt();
    DoRecalcContract(own(), contract);
    DoRecalcDC(own(), 1);
    DoRecalcDCByWB(own(), 3);
    // Read through own(), the session that ran the recalculations. The 50 is the sum of S-3, the
    // waybill linked to the contract.
    EXPECT_EQ(adminStatement(own(), QStringLiteral("select shippedsumm from v_contracts where docid = %1").arg(contract),
                             true)
                  .toDouble(),
              50);
    EXPECT_FALSE(own().InTransaction());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(own().callServer(ServerMethods::stat_lastError).toString(), QString());
}

struct MoneyCase
{
    // Picks the place that is checked. The test passes the ids of both the account and the desk
    // each time, and this flag decides which one counts.
    bool cashless;
    double sum;
    QDateTime date;
    // The button the user is taken to press; without effect where question is empty.
    int answer;
    bool allowed;
    QString question;  // empty: nothing asked
};

// GoogleTest finds this by the parameter's type and uses it in its messages. The answer is not
// printed, so cases that differ in nothing else look alike there.
void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << (c.cashless ? "account, " : "cash desk, ") << c.sum << " on " << c.date.toString(Qt::ISODate).toStdString();
}

// The fixture already derives from a GoogleTest class, so the parameter is added with
// WithParamInterface and not with TestWithParam, which would bring in a second Test base.
class MoneyChecks : public PartnerFunServer, public ::testing::WithParamInterface<MoneyCase>
{};

const QString notEnoughCash = QStringLiteral(
    "There is not enough money in the cash desk for this payment. Make the payment all the same?");
const QString notEnoughOnAccount = QStringLiteral(
    "There is not enough money on the bank account for this payment. Make the payment all the same?");

TEST_P(MoneyChecks, AskOnlyWhenThePlaceHoldsLess)
{
    const MoneyCase &c = GetParam();
    answer = c.answer;
    EXPECT_EQ(CheckMoneyDlg(own(), c.cashless, OwnAccount, c.sum, Hryvnia, MainDesk, c.date), c.allowed);
    if (c.question.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty());
    } else {
        // Must be fatal: first() may not be called on an empty list.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, c.question);
        EXPECT_EQ(messages.first().buttons, mdbYes | mdbNo);
    }
}

// On April 30 the desk holds 100 - 30 = 70, so 70 passes and 70.01 asks: an exact match is enough.
// On May 3 at 11:00 the 40 received at 10:00 counts as well, which allows 110. On March 1 the desk
// is still empty, so even 1 is too much. The account holds 50, and Cancel refuses just as No does.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyChecks,
    ::testing::Values(MoneyCase{false, 70, at(4, 30), mrNo, true, {}},
                      MoneyCase{false, 70.01, at(4, 30), mrNo, false, notEnoughCash},
                      MoneyCase{false, 70.01, at(4, 30), mrYes, true, notEnoughCash},
                      MoneyCase{false, 110, at(5, 3, 11), mrNo, true, {}},
                      MoneyCase{false, 1, at(3, 1), mrNo, false, notEnoughCash},
                      MoneyCase{true, 50, at(4, 30), mrNo, true, {}},
                      MoneyCase{true, 60, at(4, 30), mrNo, false, notEnoughOnAccount},
                      MoneyCase{true, 60, at(4, 30), mrCancel, false, notEnoughOnAccount}));

TEST_F(PartnerFunServer, WithoutTheMoneyCheckNothingIsAsked)
{
    Profile().CheckMoney = false;
    // Not connected, so the call has to decide from the profile before it turns to a server. With
    // the check on, a sum of 1e9 on January 1 would be far more than the desk holds.
    TdnSocketConnection unconnected;
    EXPECT_TRUE(CheckMoneyDlg(unconnected, false, OwnAccount, 1e9, Hryvnia, MainDesk, at(1, 1)));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PartnerFunServer, TheDefaultEnterpriseIsChosenAndLoaded)
{
    EXPECT_EQ(GetCurrentEnt(own()), North);
    EXPECT_TRUE(EntDefined());
    EXPECT_EQ(dataModule->CurrentEnt().values().name, u"North");
    // One call has to move the default flag in the database, which the other session confirms,
    // load the enterprise's values into the data module, and put the enterprise list on its row.
    MakeDefaultEnt(own(), South);
    EXPECT_EQ(dataModule->CurrentEnt().values().name, u"South");
    EXPECT_EQ(GetCurrentEnt(*admin), South);
    EXPECT_EQ(dataModule->cdsEnt().fieldByName(u"kaid")->asInteger(), South);
    MakeDefaultEnt(own(), North);
    EXPECT_EQ(GetCurrentEnt(own()), North);
    EXPECT_EQ(dataModule->cdsEnt().fieldByName(u"kaid")->asInteger(), North);
}

TEST_F(PartnerFunServer, TheDefaultEnterpriseChangesWithTheCallersTransaction)
{
    TrStart(own());
    // Joins the open transaction, so the other session still finds North and the rollback undoes
    // the change.
    MakeDefaultEnt(own(), South);
    EXPECT_EQ(own().TrLevel(), 1);
    EXPECT_EQ(GetCurrentEnt(*admin), North) << "not committed yet";
    TrRollback(own());
    EXPECT_EQ(GetCurrentEnt(own()), North);
}

TEST_F(PartnerFunServer, AUserWithoutThePartnerRightChangesNothing)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The server's refusal reaches the caller as an exception, and no transaction may be left open
    // on that path.
    EXPECT_THROW(MakeDefaultEnt(*viewer, South), rpc::RemoteError);
    EXPECT_FALSE(viewer->InTransaction());
    EXPECT_EQ(GetCurrentEnt(own()), North);
}

TEST_F(PartnerFunServer, WithoutADefaultEnterpriseTheCurrentOneIsNone)
{
    // South was seeded with the flag at 0, so after this no enterprise has it. The id is then 0,
    // and the values held by the data module are expected to be empty too.
    run(QStringLiteral("update kagent set def = 0 where kaid = %1").arg(North));
    EXPECT_EQ(GetCurrentEnt(own()), 0);
    EXPECT_TRUE(dataModule->CurrentEnt().values().name.isEmpty());
    run(QStringLiteral("update kagent set def = 1 where kaid = %1").arg(North));
}

TEST_F(PartnerFunServer, TheEnterpriseListIsReadAgainInPlace)
{
    TdnClientDataSet &ents = dataModule->cdsEnt();
    ASSERT_TRUE(ents.isActive());
    const int before = ents.recordCount();
    // South is not the default, so keeping the position can be told from jumping back to the
    // default enterprise.
    ASSERT_TRUE(ents.locate(QStringLiteral("kaid"), {South}));
    // Inserted by the other session, so the open list learns of the row when RefreshEnts reads it
    // again. The count must grow by one with the cursor still on South.
    run(QStringLiteral("insert into kagent (kaid, ktype, name) values (36, 3, 'West')"));
    RefreshEnts();
    EXPECT_EQ(ents.recordCount(), before + 1);
    EXPECT_EQ(ents.fieldByName(u"kaid")->asInteger(), South);
    run(QStringLiteral("delete from kagent where kaid = 36"));
}

TEST_F(PartnerFunServer, DocumentDatesSpanThePostedDocuments)
{
    EXPECT_EQ(GetMinDocDate(own()), at(3, 20, 10)) << "a waybill";
    EXPECT_EQ(GetMaxDocDate(own()), at(5, 10, 10)) << "a waybill";
    // With S-3 unposted, the payment of May 3, 10:00 becomes the latest document, which shows that
    // waybills and payments both take part.
    run(QStringLiteral("update waybilllist set checked = 0 where wbillid = 3"));
    EXPECT_EQ(GetMaxDocDate(own()), at(5, 3, 10)) << "a payment";
    run(QStringLiteral("update waybilllist set checked = 1 where wbillid = 3"));
}

TEST_F(PartnerFunServer, WithoutPostedDocumentsBothDatesAreToday)
{
    // The ids are collected before anything is unposted. Without them the last step could not tell
    // these documents from S-5, which has to stay unposted.
    const QString waybills =
        adminStatement(*admin, QStringLiteral("select list(wbillid) from waybilllist where checked = 1"), true).toString();
    const QString payments =
        adminStatement(*admin, QStringLiteral("select list(paydocid) from paydoc where checked = 1"), true).toString();
    const auto setPosted = [&](int checked) {
        // The first arg() fills both places of %1; the form with two arguments then fills %2 and
        // %3 in one pass. The block updates both tables in a single statement.
        run(QStringLiteral("execute block as begin update waybilllist set checked = %1 where wbillid in (%2); "
                           "update paydoc set checked = %1 where paydocid in (%3); end")
                .arg(checked)
                .arg(waybills, payments));
    };
    setPosted(0);
    // The fallback is the current day at midnight, not the current moment.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    EXPECT_EQ(GetMinDocDate(own()), today);
    EXPECT_EQ(GetMaxDocDate(own()), today);
    setPosted(1);
    EXPECT_EQ(GetMinDocDate(own()), at(3, 20, 10));
}

TEST_F(PartnerFunServer, AFutureDateIsAskedAboutWithTheDate)
{
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(0, 0));
    answer = mrYes;
    EXPECT_TRUE(CheckDocDate(tomorrow));
    ASSERT_EQ(messages.size(), 1);
    // The question shows the date in the short format of the current locale, so the expected text
    // is built the same way and holds under other locales.
    EXPECT_EQ(messages.first().text, QStringLiteral("The document is dated %1, which is in the future. Keep this date?")
                                         .arg(QLocale().toString(tomorrow.date(), QLocale::ShortFormat)));
    EXPECT_EQ(messages.first().kind, mdkConfirmation);
}

} // namespace
