// Archiving goods from the goods list on a real server: goods with stock stay
// out of the archive and the user decides whether to go on; goods come out of
// the archive whatever their stock.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "catalog/goods/edit/GoodsArchive.h"

#include <ostream>

namespace {

// Bolts: 5 in stock; screws: 2 at the annex; washers and nails: none; rivets:
// archived with 3 in stock; pins: archived with none.
enum Goods { Bolt = 1, Screw, Washer, Nail, Rivet, Pin };
constexpr int Group = 30;

// Fills the database the suite shares: six goods in one group and one incoming waybill that brings
// stock for three of them.
SeedBuilder knownRows()
{
    constexpr int Supplier = 10;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.warehouse(2, "Annex");
    seed.goodsGroup(Group, "Hardware");
    // Naming the type of the first pair fixes the element type of the list; it could not be
    // deduced from bare braces.
    for (auto [matid, name] : {std::pair{Bolt, "Bolt"}, {Screw, "Screw"}, {Washer, "Washer"}, {Nail, "Nail"},
                               {Rivet, "Rivet"}, {Pin, "Pin"}})
        seed.goods(matid, QString::fromLatin1(name), Group);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Bolt, 5, 2);
    // The screws go to the second warehouse, so the stock check has to look beyond a single
    // warehouse to find them.
    seed.position(102, 1, Screw, 2, 1).with("wid", 2);
    seed.position(103, 1, Rivet, 3, 1);
    // Comes after the three positions, since the goods must be on the waybill before it can bring
    // them into stock.
    seed.arrive(1);
    return seed;
}

// Runs the tests against one server started for the suite. Since they change the archive flags,
// SetUp puts these back before each test, and no test depends on what another one archived.
class GoodsArchive : public GoodsServerTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
    void SetUp() override
    {
        GoodsServerTest::SetUp();
        // Sets the flag of all goods in one statement: ids 5 and 6 get 1 and the rest get 0,
        // whatever the previous test left behind.
        run(QStringLiteral("update materials set archived = iif(matid in (%1, %2), 1, 0)").arg(Rivet).arg(Pin));
    }

    // Reads the flags from the database itself and not from the result of ArchiveGoods. The ids
    // come in ascending order, so expected lists must be written that way too.
    QList<int> archived()
    {
        auto rows = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        rows->Macros()
            .createParam(TFieldType::String, QStringLiteral("sql"))
            .setValue(QStringLiteral("select matid from materials where archived = 1 order by matid"));
        rows->open();
        QList<int> ids;
        for (rows->first(); !rows->eof(); rows->next())
            ids.append(rows->field(0)->asInteger());
        return ids;
    }
    // Builds the selection in the order given, which is the order in which the questions are
    // expected.
    static QList<GoodsListRow> rows(std::initializer_list<std::pair<int, const char *>> goods)
    {
        QList<GoodsListRow> list;
        for (auto [matid, name] : goods)
            list.append(goodsRow(matid, QString::fromLatin1(name)));
        return list;
    }
};

// The user's answers to the questions about goods in stock, when archiving
// bolts (5 in stock), washers, screws (2 in stock) and nails in that order.
struct StockAnswers
{
    // Also used as the last part of the test's name, so it may hold only letters and digits.
    const char *name;
    QList<int> answers;  // after the confirmation
    // The goods asked about, in the order of the questions.
    QStringList questionsAbout;
    // Ascending ids, including the rivets and pins that were archived from the start.
    QList<int> archivedAfter;
};

void PrintTo(const StockAnswers &a, std::ostream *os)
{
    *os << a.name;
}

// In the last case the bolts are asked about and passed over, the washers are archived, and No at
// the screws ends the run before the nails. Ids 3, 5 and 6 are then archived. In the first case
// Yes at the screws lets the nails, id 4, follow.
const StockAnswers stockAnswers[] = {
    {"YesGoesOnAndAsksAgain", {mrYes, mrYes}, {"Bolt", "Screw"}, {Washer, Nail, Rivet, Pin}},
    {"SkipGoesOnWithoutFurtherQuestions", {mrSkip}, {"Bolt"}, {Washer, Nail, Rivet, Pin}},
    {"NoStopsBeforeTheRest", {mrNo}, {"Bolt"}, {Rivet, Pin}},
    {"NoAtTheSecondKeepsWhatWasDone", {mrYes, mrNo}, {"Bolt", "Screw"}, {Washer, Rivet, Pin}},
};

class ArchivingGoodsInStock : public GoodsArchive, public ::testing::WithParamInterface<StockAnswers>
{
};

TEST_P(ArchivingGoodsInStock, AsksWithTheirStockAndLeavesThemOut)
{
    // The first Yes answers the confirmation; the answers of the case follow for the stock
    // questions.
    answerQuestions(QList<int>{mrYes} + GetParam().answers);
    const GoodsArchiveResult result =
        ArchiveGoods(*admin, rows({{Bolt, "Bolt"}, {Washer, "Washer"}, {Screw, "Screw"}, {Nail, "Nail"}}), gamArchive);
    EXPECT_TRUE(result.confirmed);
    // Stops the test here when nothing was asked, since messages[0] would not exist.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0].text, QStringLiteral("Move the 4 selected goods to the archive?"));
    EXPECT_EQ(messages[0].kind, mdkConfirmation);
    QStringList questions;
    // The first message is the confirmation checked above, so the stock questions start at index
    // 1.
    for (const MessageDlgRequest &question : messages.mid(1)) {
        EXPECT_EQ(question.buttons, mdbYes | mdbNo | mdbSkip);
        questions.append(question.text);
    }
    QStringList expected;
    for (const QString &name : GetParam().questionsAbout) {
        // The stock shown is 5 for bolts and 2 for screws, the amounts on the seeded waybill.
        expected.append(QStringLiteral("\"%1\" is in stock (%2) and stays out of the archive. Go on with the other goods?")
                            .arg(name, name == u"Bolt" ? QStringLiteral("5") : QStringLiteral("2")));
    }
    EXPECT_EQ(questions, expected);
    // Shows that goods archived before a No stay archived: the run is stopped, not undone.
    EXPECT_EQ(archived(), GetParam().archivedAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, ArchivingGoodsInStock, ::testing::ValuesIn(stockAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

// A single item has a text without a number, and washers have no stock, so the confirmation is the
// only message.
TEST_F(GoodsArchive, OneItemIsConfirmedOnItsOwn)
{
    answerQuestions({mrYes});
    const GoodsArchiveResult result = ArchiveGoods(*admin, rows({{Washer, "Washer"}}), gamArchive);
    EXPECT_EQ(result.changed, QList<int>{Washer});
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Move the selected goods to the archive?")});
    EXPECT_EQ(archived(), (QList<int>{Washer, Rivet, Pin}));
}

TEST_F(GoodsArchive, AnswerNoToTheConfirmationChangesNothing)
{
    answerQuestions({mrNo});
    const GoodsArchiveResult result = ArchiveGoods(*admin, rows({{Washer, "Washer"}}), gamArchive);
    EXPECT_FALSE(result.confirmed);
    EXPECT_EQ(archived(), (QList<int>{Rivet, Pin}));
}

// The rivets have 3 in stock, which would raise a question on the way into the archive. On the way
// out the confirmation remains the only message.
TEST_F(GoodsArchive, GoodsComeOutOfTheArchiveWhateverTheirStockWithoutQuestions)
{
    answerQuestions({mrYes});
    const GoodsArchiveResult result = ArchiveGoods(*admin, rows({{Rivet, "Rivet"}, {Pin, "Pin"}}), gamExtract);
    EXPECT_EQ(result.changed, (QList<int>{Rivet, Pin}));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Take the 2 selected goods out of the archive?")});
    EXPECT_TRUE(archived().isEmpty());
}

// The subgroup row carries id 3, the same as the washers. Taken for goods it would archive them
// and make the confirmation speak of 2 goods; instead the text is the one for a single item.
TEST_F(GoodsArchive, SubgroupRowsAreLeftAside)
{
    answerQuestions({mrYes});
    QList<GoodsListRow> selected = rows({{Nail, "Nail"}});
    selected.prepend(subgroupRow(Washer, QStringLiteral("Hardware")));
    const GoodsArchiveResult result = ArchiveGoods(*admin, selected, gamArchive);
    EXPECT_EQ(result.changed, QList<int>{Nail});
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Move the selected goods to the archive?")});
    EXPECT_EQ(archived(), (QList<int>{Nail, Rivet, Pin}));
}

// The same row gives both modes as its flag changes, so the mode depends on the flag and not on
// the archive state stored on the server, where the rivets are archived.
TEST_F(GoodsArchive, TheModeFollowsTheCurrentRow)
{
    GoodsListRow current = goodsRow(Rivet, QStringLiteral("Rivet"));
    current.archived = true;
    EXPECT_EQ(ArchiveModeFor(current), gamExtract);
    current.archived = false;
    EXPECT_EQ(ArchiveModeFor(current), gamArchive);
}

// Calls the provider directly, past the confirmation and the stock questions of ArchiveGoods, to
// show that the server itself checks the right.
TEST_F(GoodsArchive, AUserWithoutTheModifyRightIsRefusedByTheServer)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    EXPECT_EQ(categoryOfFailure([&] {
                  OpenProvider(*viewer, QStringLiteral("pMat_Archive"),
                               {{QStringLiteral("matid"), Washer}, {QStringLiteral("archived"), 1}});
              }),
              rpc::ErrorCategory::AccessDenied);
    EXPECT_EQ(archived(), (QList<int>{Rivet, Pin}));
}

} // namespace
