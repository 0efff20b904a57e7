/*
 * Starts one seeded server per test suite and logs an administrator in for each test. Rows that a
 * test writes stay for the later tests of its suite, so tests that add rows take a partner from
 * freshPartner. rowsOf turns a provider's answer into plain texts that can be compared at once.
 * The constants are the keys under which seed stores its rows, and tests expect them in results.
 */
#pragma once

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"

#include <memory>

// Partners with persons and accounts on a shared server, for the card's
// persons and accounts pages and the dialogs that write them at once.
namespace PartnerRows {
constexpr int NorthBank = 1;
constexpr int SouthBank = 2;
constexpr int CurrentAccount = 1;
constexpr int Deposit = 2;
constexpr int Firm = 10;
constexpr int Anna = 101;
constexpr int Boris = 102;
constexpr int AccountInUse = 201;
constexpr int AccountFree = 202;
// A partner whose accounts the tests delete.
constexpr int Mill = 11;
constexpr int MillAccountInUse = 203;
constexpr int MillAccountFree = 204;
// The seed adds 30 plain customers from here on, 20 to 49.
constexpr int FirstFreePartner = 20;
// A user who may add partners and their rows but change or delete none.
constexpr int Entrant = 43;
inline const QString EntrantLogin = QStringLiteral("entrant");
inline const QString EntrantPassword = QStringLiteral("entrant-secret");

inline SeedBuilder seed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Crown"), QStringLiteral("CRN"));
    seed.bank(NorthBank, QStringLiteral("North Bank"), QStringLiteral("100001")).with("def", 1);
    seed.bank(SouthBank, QStringLiteral("South Bank"), QStringLiteral("200002"));
    seed.row(QStringLiteral("accounttype")).with({{"typeid", Deposit}, {"name", QStringLiteral("Deposit")}, {"def", 0}});
    seed.supplier(Firm, QStringLiteral("Oak Timber"));
    // Jobtype 0 makes her the director; Boris gets a post text instead, so both ways of giving a
    // post are covered.
    seed.contactPerson(Anna, Firm, QStringLiteral("Anna")).with("jobtype", 0);
    seed.contactPerson(Boris, Firm, QStringLiteral("Boris")).with("post", QStringLiteral("Buyer"));
    seed.account(AccountInUse, Firm, NorthBank, QStringLiteral("ACC-IN-USE")).with("def", 1);
    seed.account(AccountFree, Firm, SouthBank, QStringLiteral("ACC-FREE")).with("def", 2);
    // The payment refers to the account, which is what makes it an account in use.
    seed.payment(1, 1, QStringLiteral("2026-03-01"), Firm, 100).with("accid", AccountInUse);
    seed.supplier(Mill, QStringLiteral("Stone Mill"));
    seed.account(MillAccountInUse, Mill, NorthBank, QStringLiteral("MILL-IN-USE")).with("def", 1);
    seed.account(MillAccountFree, Mill, SouthBank, QStringLiteral("MILL-FREE")).with("def", 2);
    seed.payment(2, 1, QStringLiteral("2026-03-02"), Mill, 50).with("accid", MillAccountInUse);
    // The server stores a hash, while the tests log in with the plain password.
    seed.user(Entrant, EntrantLogin).with(QStringLiteral("pass"), TestServer::passwordHash(EntrantPassword));
    // The modify and delete rights are left out, so changes by this user must be refused.
    seed.grant(Entrant, QStringLiteral("TfmKAgent"), SeedBuilder::View | SeedBuilder::Insert);
    for (int kaid = FirstFreePartner; kaid < FirstFreePartner + 30; ++kaid)
        seed.customer(kaid, QStringLiteral("Customer %1").arg(kaid));
    return seed;
}
} // namespace PartnerRows

class PartnersTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(PartnerRows::seed()); }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
    }
    void TearDown() override
    {
        // The data module holds the connection, so it goes before the base fixture is torn down.
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Every test writes to partners of its own.
    static int freshPartner()
    {
        // Counts on across the suites of one program run: the first call gives 20, and the
        // thirtieth 49, the last seeded partner.
        static int next = PartnerRows::FirstFreePartner;
        return next++;
    }

    // The rows of `provider` for partner `kaid`, one text per row of the named fields.
    QStringList rowsOf(const QString &provider, int kaid, const QStringList &fields)
    {
        QStringList rows;
        const auto data = OpenProvider(own(), provider, {{QStringLiteral("kaid"), kaid}});
        for (data->first(); !data->eof(); data->next()) {
            QStringList values;
            // A null field gets a text of its own, so it can be told from an empty one.
            for (const QString &field : fields)
                values.append(data->fieldByName(field)->isNull() ? QStringLiteral("<null>")
                                                                 : data->fieldByName(field)->asString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    std::unique_ptr<TdmData> dataModule;
};
