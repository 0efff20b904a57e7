// Deleting goods from the goods list on a real server: goods that any other
// record names are refused, by the list's check and by the database itself;
// free goods go with their pictures and web-shop values; subgroup rows are
// never taken for goods.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "catalog/goods/edit/GoodsDelete.h"
#include "platform/rpc/RpcError.h"

#include <ostream>

namespace {

constexpr int Supplier = 10;
constexpr int Buyer = 11;
constexpr int Clerk = 40;
// The seed stores the hash of this text and the tests log in with the text itself, so both have to
// use the same constant.
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Goods 1 to 5 are each named by one kind of record; 6 and 7 by nothing but
// their own details; 8 is named by three documents; pegs and dowels by nothing.
enum GoodsDeleteGoods { InWaybill = 1, InContract, InBundle, InPriceList, WithDiscount, Free, AlsoFree, InThreeDocuments, Peg, Dowel };
// Lends its id to a subgroup row in one of the tests below, to show that equal ids are not
// confused.
constexpr int Bundle = 20;
constexpr int GoodsDeleteGroup = 30;

// Fills the shared database: goods that one kind of record names, goods that nothing names, and
// goods 6 with dependent records of several kinds. The tests count these rows, so a row added here
// can change the expected numbers.
SeedBuilder knownRowsGoodsDelete()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.goodsGroup(GoodsDeleteGroup, "Hardware");
    for (auto [matid, name] : {std::pair{InWaybill, "Nut"}, {InContract, "Bolt"}, {InBundle, "Washer"},
                               {InPriceList, "Screw"}, {WithDiscount, "Rivet"}, {Free, "Nail"},
                               {AlsoFree, "Pin"}, {InThreeDocuments, "Hinge"}, {Peg, "Peg"}, {Dowel, "Dowel"}})
        seed.goods(matid, QString::fromLatin1(name), GoodsDeleteGroup);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, InWaybill, 10, 2);
    seed.contract("C-1", SeedBuilder::SupplierContract, "2024-03-01", Supplier);
    seed.contractLine(1, "C-1", InContract, 5, 3);
    seed.goods(Bundle, "Tool kit", GoodsDeleteGroup).with("typeid", 1);
    // The washers are the part and goods 20 the bundle, so it is the washers that this line keeps
    // from being deleted.
    seed.bundlePart(Bundle, 1, InBundle, 4);
    seed.row("pricelist").with({{"plid", 1}, {"name", "Spring prices"}, {"ondate", "2024-03-01"}});
    seed.row("plrows").with({{"plid", 1}, {"pldetid", 1}, {"matid", InPriceList}, {"isgroup", 0}});
    seed.goodsDiscount(Buyer, WithDiscount, 5);
    // The clerk may see the goods but not delete them.
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The right to view alone lets the reference check run but makes the server refuse the delete,
    // which the tests of server refusals rely on.
    seed.grant(Clerk, QStringLiteral("TfmMaterials"), SeedBuilder::View);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier);
    // Waybill 2 names the hinges twice, waybills 3 and 4 once each. That makes four positions in
    // three documents, and the expected count of 3 shows that documents are counted, not lines.
    seed.position(102, 2, InThreeDocuments, 1, 2);
    seed.position(103, 2, InThreeDocuments, 1, 2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 10:00", Buyer).with("checked", 0);
    seed.position(104, 3, InThreeDocuments, 1, 5);
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-04 10:00", Buyer).with("checked", 0);
    seed.position(105, 4, InThreeDocuments, 1, 5);

    // What goes with goods 6: a price rule, an analogue link, a picture, a
    // web-shop value and a catalogue membership; a shop's own picture and value
    // under the same owner id stay.
    seed.priceType(1, "Retail", 10);
    seed.fixedPrice(Free, 1, 9, 1);
    // Links goods 6 to goods 7. The link must neither block the delete of 6 nor take 7 along with
    // it.
    seed.row("matchange").with({{"matid", Free}, {"changeid", AlsoFree}});
    // The two pictures share the owner id 6 and differ in their owner type: 1000 for the goods,
    // 1001 for the shop. A delete by owner id alone would remove both.
    seed.row("blobs").with({{"id", 1}, {"ownerid", Free}, {"ownertype", 1000}, {"userdata", 1}});
    seed.row("blobs").with({{"id", 2}, {"ownerid", Free}, {"ownertype", 1001}, {"userdata", 0}});
    seed.row("customtree").with({{"id", 1}, {"treeid", 1}, {"ownertype", 1000}, {"name", "wwwProps"}});
    seed.row("customtree").with({{"id", 2}, {"treeid", 1}, {"ownertype", 1000}, {"name", "Title"}, {"parentid", 1}});
    seed.row("customtree").with({{"id", 3}, {"treeid", 2}, {"ownertype", 1001}, {"name", "WebShopsLangList"}});
    // Values 1 and 2 hang on node 2, a node of owner type 1000, and go with the goods. Value 3
    // hangs on node 3 of type 1001 and stays, although its owner id is 6 as well.
    seed.row("ctint").with({{"id", 1}, {"ctnodeid", 2}, {"ownerid", Free}, {"cid", 1}, {"data", 1}});
    seed.row("cttext").with({{"id", 2}, {"ctnodeid", 2}, {"ownerid", Free}, {"cid", 2}, {"data", "Nail"}});
    seed.row("ctint").with({{"id", 3}, {"ctnodeid", 3}, {"ownerid", Free}, {"cid", 1}, {"data", 1}});
    // A catalogue group of shop 1 that holds the nails.
    seed.row("customtree").with({{"id", 4}, {"treeid", 3}, {"ownertype", 1001}, {"name", "WebShop_Groups_1"}});
    seed.row("customtree").with({{"id", 5}, {"treeid", 3}, {"ownertype", 1001}, {"name", "Nails"}, {"parentid", 4}});
    // This membership hangs on a node of owner type 1001, just like value 3, yet it is expected to
    // go. The owner type of the node alone therefore does not decide what stays.
    seed.row("ctint").with({{"id", 4}, {"ctnodeid", 5}, {"ownerid", Free}, {"cid", -1}, {"data", 1}});
    return seed;
}

// A goods item that another record names, and how many records the list counts.
struct Referenced
{
    const char *name;
    int matid;
    // The number expected both from GoodsRefCount and in the message to the user.
    int refCount;
};

void PrintTo(const Referenced &r, std::ostream *os)
{
    *os << r.name;
}

// Five cases cover one kind of record each; the last one shows that the count adds up over several
// documents.
const Referenced referencedGoods[] = {
    {"InAWaybillPosition", InWaybill, 1},
    {"InAContractLine", InContract, 1},
    {"InABundle", InBundle, 1},
    {"InAPriceList", InPriceList, 1},
    {"WithAPartnersDiscount", WithDiscount, 1},
    {"InThreeDocuments", InThreeDocuments, 3},
};

// Runs the tests against one server started for the suite with the rows above.
class GoodsDelete : public GoodsServerTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRowsGoodsDelete()); }
};

class ReferencedGoods : public GoodsDelete, public ::testing::WithParamInterface<Referenced>
{
};

// Covers the list's own check. Both the count and the refusal are tested, and the result must look
// the same as if the user had declined.
TEST_P(ReferencedGoods, AreCountedAndTheDeleteStopsBeforeTheQuestion)
{
    const Referenced &goods = GetParam();
    EXPECT_EQ(GoodsRefCount(*admin, goods.matid), goods.refCount);

    // A Yes is ready in case the question is asked after all, so the goods would then really be
    // deleted and the last check would fail.
    answerQuestions({mrYes});
    // The spaces around the name check that the message trims it: the text below has "Named"
    // without them.
    const GoodsDeleteResult result = DeleteGoods(*admin, {goodsRow(goods.matid, QStringLiteral(" Named "))});
    EXPECT_FALSE(result.confirmed);
    EXPECT_TRUE(result.deleted.isEmpty());
    ASSERT_EQ(messages.size(), 1) << "no question after the refusal";
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_EQ(messages[0].text, QStringLiteral("The record cannot be deleted.\n\"Named\" is used in documents or "
                                               "other records (%1).")
                                    .arg(goods.refCount));
    EXPECT_TRUE(exists(goods.matid));
}

// Calls the delete provider directly, without the reference count that DeleteGoods makes first, so
// the refusal has to come from the server.
TEST_P(ReferencedGoods, AreKeptByTheServerWhenTheCheckIsPassedBy)
{
    const int matid = GetParam().matid;
    EXPECT_THROW(ExecuteProvider(*admin, QStringLiteral("pMat_Del"), {{QStringLiteral("matid"), matid}}),
                 rpc::RemoteError);
    EXPECT_TRUE(exists(matid));
}

INSTANTIATE_TEST_SUITE_P(GoodsDeleteGoods, ReferencedGoods, ::testing::ValuesIn(referencedGoods),
                         [](const auto &info) { return std::string(info.param.name); });

// Deletes goods 6, whose own details are no references and so do not block it, and then looks for
// leftovers in each table that held some.
TEST_F(GoodsDelete, FreeGoodsGoWithTheirPicturesWebValuesAndCatalogueGroupsButNotAShopsUnderTheSameId)
{
    answerQuestions({mrYes});
    const GoodsDeleteResult result = DeleteGoods(*admin, {goodsRow(Free, QStringLiteral("Nail"))});
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.deleted, QList<int>{Free});
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Delete the selected record?\nIt cannot be undone.")});
    EXPECT_FALSE(exists(Free));
    EXPECT_EQ(count(QStringLiteral("select count(*) from matprices where matid = %1").arg(Free)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from matchange where matid = %1").arg(Free)), 0);
    // Of the two seeded pictures with this owner id, the one of type 1001 is left.
    EXPECT_EQ(count(QStringLiteral("select count(*) from blobs where ownerid = %1").arg(Free)), 1)
        << "the shop's picture stays";
    // Three whole-number values had owner id 6: ids 1, 3 and 4. Only the shop's value 3 is left.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ctint where ownerid = %1").arg(Free)), 1)
        << "the shop's value stays";
    EXPECT_EQ(count(QStringLiteral("select count(*) from cttext where ownerid = %1").arg(Free)), 0);
    // The count above would also be 1 if the wrong value had stayed, so the membership is looked
    // up by its own id.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ctint where id = 4")), 0) << "the catalogue membership goes";
    EXPECT_TRUE(exists(AlsoFree));
}

// One Yes covers both goods. The question therefore speaks of 2 records although only one of them
// can go.
TEST_F(GoodsDelete, AmongSeveralTheNamedAreSkippedAfterOneQuestion)
{
    answerQuestions({mrYes});
    const GoodsDeleteResult result = DeleteGoods(
        *admin, {goodsRow(InWaybill, QStringLiteral("Nut")), goodsRow(AlsoFree, QStringLiteral("Pin"))});
    EXPECT_EQ(result.deleted, QList<int>{AlsoFree});
    // The question comes first here and the refusal second, because among several goods the
    // references are checked inside the loop, after the confirmation.
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("Delete the 2 selected records?\nIt cannot be undone."),
                           QStringLiteral("The record cannot be deleted.\n\"Nut\" is used in documents or other "
                                          "records (1).")}));
    EXPECT_TRUE(exists(InWaybill));
    EXPECT_FALSE(exists(AlsoFree));
}

// Only the answer keeps the goods here, so afterwards they are still there for the tests below
// that use the same id.
TEST_F(GoodsDelete, AnswerNoDeletesNothing)
{
    answerQuestions({mrNo});
    const GoodsDeleteResult result = DeleteGoods(*admin, {goodsRow(Bundle, QStringLiteral("Tool kit"))});
    EXPECT_FALSE(result.confirmed);
    EXPECT_TRUE(exists(Bundle));
}

TEST_F(GoodsDelete, ASubgroupRowIsNeverTakenForTheGoodsWithItsId)
{
    // A subgroup row carries its group's id, which may be the id of some goods
    // as well: here that of the bundle.
    answerQuestions({mrYes});
    // With the subgroup row left out nothing remains to delete, so not even the question is asked
    // and the ready Yes goes unused.
    const GoodsDeleteResult result = DeleteGoods(*admin, {subgroupRow(Bundle, QStringLiteral("Hardware"))});
    EXPECT_FALSE(result.confirmed);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(exists(Bundle));
}

// The direct call leaves out the list's checks and the question, so the error category shows the
// server's own check of the right.
TEST_F(GoodsDelete, AUserWithoutTheDeleteRightIsRefusedByTheServer)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*viewer, QStringLiteral("pMat_Del"), {{QStringLiteral("matid"), Bundle}});
              }),
              rpc::ErrorCategory::AccessDenied);
    EXPECT_TRUE(exists(Bundle));
}

// The user's answers when the server refuses to delete each of two goods.
struct Refusals
{
    const char *name;
    // One answer for each refusal the user is told about, including the last, after which no goods
    // follow.
    QList<int> answers;  // after the confirmation
    int questions;       // how many refusals were told
};

void PrintTo(const Refusals &r, std::ostream *os)
{
    *os << r.name;
}

class RefusedByTheServer : public GoodsDelete, public ::testing::WithParamInterface<Refusals>
{
};

// Pegs and dowels are named by no record, so they pass the reference check and fail only at the
// delete, for want of the clerk's right. Yes to the pegs leads on to the dowels and a second
// refusal, giving three messages with the confirmation; No stops after two.
TEST_P(RefusedByTheServer, AmongSeveralTheUserGoesOnOrStops)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    answerQuestions(QList<int>{mrYes} + GetParam().answers);
    const GoodsDeleteResult result =
        DeleteGoods(*clerk, {goodsRow(Peg, QStringLiteral("Peg")), goodsRow(Dowel, QStringLiteral("Dowel"))});
    EXPECT_TRUE(result.deleted.isEmpty());
    // Has to stop the test on a wrong number, since messages[1] is read below.
    ASSERT_EQ(messages.size(), 1 + GetParam().questions);
    // The confirmation at index 0 is left out; each refusal must offer the choice between going on
    // and stopping.
    for (const MessageDlgRequest &question : messages.mid(1)) {
        EXPECT_EQ(question.buttons, mdbYes | mdbNo);
        EXPECT_TRUE(question.text.startsWith(u"The record \"")) << question.text.toStdString();
    }
    // The text ends in a line break, after which the server's reason follows.
    EXPECT_TRUE(messages[1].text.contains(u"\"Peg\" cannot be deleted. Go on with the next one?\n"));
    EXPECT_TRUE(exists(Peg));
    EXPECT_TRUE(exists(Dowel));
}

// Yes to both refusals gives 2 questions, a No at the first gives 1.
INSTANTIATE_TEST_SUITE_P(Answers, RefusedByTheServer,
                         ::testing::Values(Refusals{"YesTriesTheNext", {mrYes, mrYes}, 2},
                                           Refusals{"NoStops", {mrNo}, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// The same refusal as above, but for one item: the message has only an OK button, because there is
// nothing to go on with.
TEST_F(GoodsDelete, ASingleRefusalIsToldWithTheServersReason)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    answerQuestions({mrYes});
    DeleteGoods(*clerk, {goodsRow(Dowel, QStringLiteral("Dowel"))});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].buttons, mdbOk);
    EXPECT_TRUE(messages[1].text.startsWith(u"The record cannot be deleted.\n")) << messages[1].text.toStdString();
    // The fixed first line alone would satisfy the check above, so the length proves that some
    // reason was added without tying the test to its wording.
    EXPECT_GT(messages[1].text.size(), QStringLiteral("The record cannot be deleted.\n").size()) << "the reason follows";
    EXPECT_TRUE(exists(Dowel));
}

struct RowLeft
{
    // Counted from 0, in the list as it was before the delete.
    int deletedRow;
    int rowCount;
    // In the same numbering as deletedRow; -1 stands for no row left.
    int rowAfter;
};

class RowAfterDeleteTest : public ::testing::TestWithParam<RowLeft>
{
};

TEST_P(RowAfterDeleteTest, IsTheNextRowOrThePreviousAfterTheLast)
{
    EXPECT_EQ(RowAfterDelete(GetParam().deletedRow, GetParam().rowCount), GetParam().rowAfter);
}

// The cases are the only row, the first, middle and last of three, and the last of two. The middle
// one, row 1 of 3, moves on to 2, while the last ones step back: row 2 of 3 to 1 and row 1 of 2 to
// 0.
INSTANTIATE_TEST_SUITE_P(Rows, RowAfterDeleteTest,
                         ::testing::Values(RowLeft{0, 1, -1}, RowLeft{0, 3, 1}, RowLeft{1, 3, 2}, RowLeft{2, 3, 1},
                                           RowLeft{1, 2, 0}));

} // namespace
