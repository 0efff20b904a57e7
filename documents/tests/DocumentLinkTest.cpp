// Links between documents and the goods they give back, through a real
// server, as any client could send them: a link keeps to the kinds that may
// refer to each other and to one document of each kind, a return to a
// supplier keeps to that supplier's batches whichever partner changes later,
// and an unposted return from a customer keeps no arrival, however it was
// unposted.

#include "StoredHeader.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"

#include <memory>

namespace {

// Ids are unique within their own table only: 21 is both the partner Buyer and the waybill
// Invoice, and 1 is both Nut and FromA. Positions carry their waybill's number where it has two
// digits, as 711 does for 71.
enum : int {
    Nut = 1,
    SupplierA = 20,
    Buyer = 21,
    SupplierB = 22,
    FromA = 1,
    FromB = 2,
    BatchA = 101,
    BatchB = 102,
    DraftIn = 3,
    Sale = 11,
    SaleLine = 111,
    DraftOut = 12,
    Invoice = 21,
    OtherInvoice = 22,
    CustomerOrder = 23,
    SupplierOrder = 24,
    Inventory = 51,
    UnpostedInventory = 52,
    WriteOffMade = 53,
    NewWriteOff = 54,
    ReturnedToA = 71,
    ReturnedToALine = 711,
    DraftReturnToA = 72,
    DraftReturnToALine = 721,
    ReturnUnpostedAsTheJournalDoes = 61,
    ReturnUnpostedByHeaderAlone = 62,
};

// Builds the stock and documents that the tests below refer to. Drafts have `checked` 0 and serve
// as the documents to be linked; the posted ones supply the batches and turns that the rules look
// at.
SeedBuilder linkedDocuments()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.supplier(SupplierA, QStringLiteral("Supplier A"));
    seed.supplier(SupplierB, QStringLiteral("Supplier B"));
    seed.customer(Buyer, QStringLiteral("Buyer"));

    // Two equal batches of the same goods from different suppliers, so that the supplier is what
    // tells them apart.
    seed.waybill(FromA, SeedBuilder::Incoming, "2024-03-01 09:00", SupplierA);
    seed.position(BatchA, FromA, Nut, 10, 2);
    seed.arrive(FromA);
    seed.waybill(FromB, SeedBuilder::Incoming, "2024-03-01 10:00", SupplierB);
    seed.position(BatchB, FromB, Nut, 10, 2);
    seed.arrive(FromB);
    seed.waybill(DraftIn, SeedBuilder::Incoming, "2024-03-02 09:00", SupplierA).with("checked", 0);

    // The sale takes 4 of batch A's 10 pieces, and the return to supplier A below takes 1. Batch B
    // is left untouched, which the test of incoming waybills relies on.
    seed.waybill(Sale, SeedBuilder::Outgoing, "2024-03-03 09:00", Buyer);
    seed.position(SaleLine, Sale, Nut, 4, 5);
    seed.issue(BatchA, SaleLine, 4);
    seed.waybill(DraftOut, SeedBuilder::Outgoing, "2024-03-04 09:00", Buyer).with("checked", 0);
    // Both invoices and the customer order belong to the same buyer as DraftOut, so a refused link
    // cannot be put down to differing partners.
    seed.waybill(Invoice, SeedBuilder::Invoice, "2024-03-02 09:00", Buyer).with("checked", 0);
    seed.waybill(OtherInvoice, SeedBuilder::Invoice, "2024-03-02 10:00", Buyer).with("checked", 0);
    seed.waybill(CustomerOrder, SeedBuilder::CustomerOrder, "2024-03-02 11:00", Buyer).with("checked", 0);
    seed.waybill(SupplierOrder, SeedBuilder::SupplierOrder, "2024-03-01 08:00", SupplierA).with("checked", 0);

    // This inventory already has a write-off linked to it, so NewWriteOff would be the second.
    // UnpostedInventory has none.
    seed.waybill(Inventory, 7, "2024-03-05 09:00");
    seed.movementWarehouses(Inventory, 1, 0).with("destwid", QVariant());
    seed.waybill(WriteOffMade, -5, "2024-03-05 10:00").with("checked", 0);
    seed.link(SeedDocument::waybill(WriteOffMade), SeedDocument::waybill(Inventory));
    seed.waybill(NewWriteOff, -5, "2024-03-05 11:00").with("checked", 0);
    seed.waybill(UnpostedInventory, 7, "2024-03-06 09:00").with("checked", 0);
    seed.movementWarehouses(UnpostedInventory, 1, 0).with("destwid", QVariant());

    // One return has already taken a piece of batch A. The draft has a position but no issue,
    // leaving its turn for a test to try.
    seed.waybill(ReturnedToA, SeedBuilder::ReturnToSupplier, "2024-03-07 09:00", SupplierA);
    seed.position(ReturnedToALine, ReturnedToA, Nut, 1, 2);
    seed.issue(BatchA, ReturnedToALine, 1);
    seed.waybill(DraftReturnToA, SeedBuilder::ReturnToSupplier, "2024-03-07 10:00", SupplierA).with("checked", 0);
    seed.position(DraftReturnToALine, DraftReturnToA, Nut, 1, 2);

    // Each return gets a position and its arrival: 611 and 612 for waybill 61, then 621 and 622
    // for waybill 62. Both go back to the same sale line and batch.
    int line = 610;
    for (const int wbillid : {ReturnUnpostedAsTheJournalDoes, ReturnUnpostedByHeaderAlone}) {
        seed.waybill(wbillid, SeedBuilder::CustomerReturn, "2024-03-08 09:00", Buyer);
        seed.position(line + 1, wbillid, Nut, 1, 5);
        seed.position(line + 2, wbillid, Nut, 1, 5);
        seed.arriveReturned(wbillid, {{line + 1, line + 2, SaleLine, BatchA}});
        line += 10;
    }
    return seed;
}

// Seeds the server once per suite and logs in anew for each test. What a test commits stays for
// the others in its suite, so a test that commits a change needs documents of its own.
class DocumentLinks : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(linkedDocuments()); }
    void SetUp() override { admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    // The refusal of the calls, sent in one client transaction, whether a
    // call or the commit refused; empty when none did. The transaction is
    // committed when `commit` is set (some rules are checked at the commit),
    // else rolled back.
    QString refusalOf(const QList<std::pair<QString, ProviderParams>> &calls, bool commit)
    {
        // Stops at the first call that throws; the calls after it are not sent.
        const auto send = [&] {
            for (const auto &[provider, params] : calls)
                ExecuteProvider(*admin, provider, params);
        };
        try {
            // The commit belongs inside the outer try, since a rule checked there raises its
            // refusal only after all calls have passed.
            if (commit) {
                RunInTransaction(*admin, send);
                return {};
            }
            // Started outside the inner try, so a failure to start does not lead to a rollback of
            // a transaction that was never opened.
            TrStart(*admin);
            try {
                send();
            } catch (...) {
                // Ends the transaction before the error goes on, so the same connection can serve
                // another refusalOf in the same test.
                TrRollback(*admin);
                throw;
            }
            // Accepted calls are undone too. Several link cases start from DraftOut, and a link
            // left behind by one could change the result of the next.
            TrRollback(*admin);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
    // The update provider takes a whole header, so the stored one is passed with `changes` laid
    // over it. Set `commit` where the rule is checked at the commit.
    QString headerChangeRefusal(int wbillid, const ProviderParams &changes, bool commit)
    {
        return refusalOf({{QStringLiteral("pWaybill_UpdEx"), storedHeader(*admin, wbillid, changes)}}, commit);
    }
    // The contract provider names its target by `docid`, not by `wbillid`, hence this lookup.
    QString docidOf(int wbillid)
    {
        return adminRows(*admin, QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid))
            .value(0)
            .value(0);
    }

    std::unique_ptr<TdnSocketConnection> admin;
};

// ---- links of a waybill to what it ships or was made from --------------------------------

struct Link
{
    const char *name;
    // The document that refers, sent as `wbillid`.
    int wbillid;
    // The document referred to, sent as `accid`.
    int target;
    const char *refusal;  // none: linked
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const Link &c, std::ostream *os)
{
    *os << c.name;
}

class Links : public DocumentLinks, public ::testing::WithParamInterface<Link>
{
};

TEST_P(Links, KeepToTheKindsThatMayReferToEachOther)
{
    const Link &link = GetParam();
    // Rolled back in either case, so the cases do not depend on their order.
    const QString refusal = refusalOf(
        {{QStringLiteral("pDocsRel_WB_Acc_Ins"), {{"wbillid", link.wbillid}, {"accid", link.target}}}}, false);
    // A null and an empty QString compare equal, so this passes when nothing was refused, and
    // prints the server's message when something was.
    if (!link.refusal)
        EXPECT_EQ(refusal, QString());
    else
        EXPECT_TRUE(refusal.contains(QLatin1StringView(link.refusal))) << refusal.toStdString();
}

// A part of the server's message without document numbers, so that it fits each refused pair.
const char *const CannotRefer = "cannot refer to document";

// Direction counts as well as kind: DraftOut may refer to Invoice, but the last case, the same
// pair reversed, is refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Links,
    ::testing::Values(Link{"OutgoingToInvoice", DraftOut, Invoice, nullptr},
                      Link{"OutgoingToCustomerOrder", DraftOut, CustomerOrder, nullptr},
                      Link{"IncomingToSupplierOrder", DraftIn, SupplierOrder, nullptr},
                      // a second write-off made from one inventory
                      Link{"WriteOffToInventory", NewWriteOff, Inventory, CannotRefer},
                      // an inventory that could then be posted no more
                      Link{"OutgoingToInventory", DraftOut, UnpostedInventory, CannotRefer},
                      Link{"OutgoingToSupplierOrder", DraftOut, SupplierOrder, CannotRefer},
                      Link{"IncomingToInvoice", DraftIn, Invoice, CannotRefer},
                      Link{"InvoiceToOutgoing", Invoice, DraftOut, CannotRefer}));

TEST_F(DocumentLinks, AWaybillShipsOneInvoiceAtMost)
{
    // Both links go in one transaction, so the second meets the first. The first alone is
    // accepted, as the OutgoingToInvoice case shows, so the refusal comes from the second.
    const QString refusal =
        refusalOf({{QStringLiteral("pDocsRel_WB_Acc_Ins"), {{"wbillid", DraftOut}, {"accid", Invoice}}},
                   {QStringLiteral("pDocsRel_WB_Acc_Ins"), {{"wbillid", DraftOut}, {"accid", OtherInvoice}}}},
                  false);
    EXPECT_TRUE(refusal.contains(QStringLiteral("refers to a document of kind 2 already"))) << refusal.toStdString();
}

TEST_F(DocumentLinks, AWaybillIsShippedUnderAContractOnly)
{
    // Offers an inventory's `docid` where a contract's is expected.
    const QString refusal = refusalOf(
        {{QStringLiteral("pDocsRel_WB_Contr_Ins"), {{"docid", docidOf(Inventory)}, {"wbillid", NewWriteOff}}}}, false);
    EXPECT_TRUE(refusal.contains(QLatin1StringView(CannotRefer))) << refusal.toStdString();
}

// ---- returns to a supplier ----------------------------------------------------------------

const char *const OtherSupplier = "did not come from the supplier of return";

TEST_F(DocumentLinks, AReturnToASupplierTakesNoBatchOfAnotherSupplier)
{
    // Draws one piece of supplier B's batch for a return to supplier A. The batch holds 10 and the
    // date is the return's own, so neither quantity nor date stands in the way.
    const ProviderParams turn{{"posid", BatchB},     {"sourceid", DraftReturnToALine}, {"matid", Nut}, {"wid", 1},
                              {"turntype", 2},        {"ondate", QDateTime(QDate(2024, 3, 7), QTime(10, 0))},
                              {"amount", 1}};
    const QString refusal = refusalOf({{QStringLiteral("pWMatTurnOut_Ins"), turn}}, false);
    EXPECT_TRUE(refusal.contains(QLatin1StringView(OtherSupplier))) << refusal.toStdString();
}

TEST_F(DocumentLinks, AReturnToASupplierKeepsItsPartnerWhileItGivesBackHisGoods)
{
    // Goes as far as the commit, unlike the incoming waybill's case below, where the call itself
    // must refuse.
    const QString refusal = headerChangeRefusal(ReturnedToA, {{"kaid", SupplierB}}, true);
    EXPECT_TRUE(refusal.contains(QLatin1StringView(OtherSupplier))) << refusal.toStdString();
}

TEST_F(DocumentLinks, AnIncomingWaybillKeepsItsSupplierOnceItsGoodsWentBackToHim)
{
    // ReturnedToA has given back a piece of this waybill's batch, so a new supplier here would
    // leave that return with another's goods.
    const QString refusal = headerChangeRefusal(FromA, {{"kaid", SupplierB}}, false);
    EXPECT_TRUE(refusal.contains(QLatin1StringView(OtherSupplier))) << refusal.toStdString();
    // Nothing of the other supplier's went back.
    EXPECT_EQ(headerChangeRefusal(FromB, {{"kaid", SupplierA}}, false), QString());
}

// ---- unposting a return from a customer ---------------------------------------------------

TEST_F(DocumentLinks, AnUnpostedReturnFromACustomerKeepsNoArrival)
{
    // Clears the posted mark, then sends the three calls of SendUnposting in the same order. It is
    // committed, so that a rule checked at the commit has its say.
    const ProviderParams journalDoes{{"wbillid", ReturnUnpostedAsTheJournalDoes}};
    EXPECT_EQ(refusalOf({{QStringLiteral("pWaybillCheck_Set0"), journalDoes},
                         {QStringLiteral("pWMatTurn_Del"), journalDoes},
                         {QStringLiteral("pRetRelD_SetNull"), journalDoes},
                         {QStringLiteral("pRetDDet_Del"), journalDoes}},
                        true),
              QString());

    // Clears the mark through the header and deletes the turns, but leaves the link and arrival
    // position 622 in place. It needs a second return, because the first is already unposted for
    // good.
    const QString refusal = refusalOf(
        {{QStringLiteral("pWaybill_UpdEx"), storedHeader(*admin, ReturnUnpostedByHeaderAlone, {{"checked", 0}})},
         {QStringLiteral("pWMatTurn_Del"), {{"wbillid", ReturnUnpostedByHeaderAlone}}}},
        true);
    EXPECT_TRUE(refusal.contains(QStringLiteral("still brings goods back"))) << refusal.toStdString();
}

} // namespace
