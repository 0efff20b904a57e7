// The incoming waybill's positions: services spread over the goods prices,
// totals without the spread services, deletes that keep locked rows, the
// warehouse move and the lines of the pick lists in the document currency.

#include "documents/waybillin/positions/WaybillInPositions.h"

#include "core/session/GoodsPick.h"
#include "documents/model/DocModel.h"
#include "documents/rules/DocPrompts.h"
#include "testsupport/client/LookTexts.h"

#include <gtest/gtest.h>

namespace {

constexpr int BaseCurrency = 1;
constexpr int Euro = 2;
constexpr int Shop = 1;
constexpr int ColdStore = 2;

// Answers the questions from a script and keeps what was shown.
class ScriptedPrompts : public DocPrompts
{
public:
    bool askYesNo(const QString &text) override { return answerTo(text); }
    // The prefix lets a test tell from the text alone which kind of question was asked.
    bool askWarningYesNo(const QString &text) override { return answerTo(QStringLiteral("warning: ") + text); }
    bool askYesCancel(const QString &text) override { return answerTo(text); }
    PartialAnswer askYesNoAll(const QString &text) override
    {
        // The answer "all" is not scripted: a yes covers one item only.
        return answerTo(text) ? PartialAnswer::Yes : PartialAnswer::No;
    }
    bool askOnError(const QString &text) override { return answerTo(QStringLiteral("error: ") + text); }
    void showError(const QString &text) override { shown.append(QStringLiteral("error: ") + text); }

    // One answer serves every question of a test, and it is yes unless the test changes it.
    bool answer = true;
    QStringList shown;

private:
    // The question is recorded whatever the answer, so tests can also check that nothing was
    // asked.
    bool answerTo(const QString &text)
    {
        shown.append(text);
        return answer;
    }
};

// Written in short as {6, 50}: 6 units at a full price of 50.
struct Goods
{
    double amount;
    double fullprice;
};

// The norm multiplies the amount, and 0 leaves the amount as it is: {1, 100, 1} is worth 100, and
// {2, 20, 1, 2.5} is worth 2 × 2.5 × 20 = 100.
struct Service
{
    double amount;
    double price;
    int svctoprice;
    double norm = 0;
};

// Gives each test an empty document with the incoming waybill's fields, scripted answers and a
// scripted shell that records progress. Rows are added through PositionWritten(), so the goods
// prices already carry their share of the marked services after each addGoods() or addService().
class WaybillInPositionsTest : public testing::Test
{
protected:
    WaybillInPositionsTest()
    {
        // The fields have to be added before the first row, while the table is still empty.
        WaybillInPositions::AddFields(doc);
        SetClientShell(&shell);
    }
    // The shell is a member, so it is unregistered in the destructor body, before the members are
    // destroyed and the pointer would dangle.
    ~WaybillInPositionsTest() override { SetClientShell(nullptr); }

    // A goods row as its position editor writes it: the price still its fullprice.
    int addGoods(const Goods &goods, double nds = 0)
    {
        DocPos pos = newPos(ptGoods, goods.amount, goods.fullprice, nds);
        pos.fullprice = goods.fullprice;
        // New rows have negative ids, so posid -1 gives "Goods 1". Goods and services share the
        // numbering: a service added second is "Service 2".
        pos.matname = QStringLiteral("Goods %1").arg(-pos.posid);
        return add(pos, 0);
    }

    int addService(const Service &service)
    {
        DocPos pos = newPos(ptService, service.amount, service.price, 0);
        pos.fullprice = service.price;
        pos.norm = service.norm;
        pos.matname = QStringLiteral("Service %1").arg(-pos.posid);
        return add(pos, service.svctoprice);
    }

    DocPos newPos(int postype, double amount, double price, double nds) const
    {
        DocPos pos;
        pos.posid = doc.NextPosID();
        // Gives each row its own matid: posid -1 becomes 101, posid -2 becomes 102.
        pos.matid = 100 - pos.posid;
        pos.postype = postype;
        pos.amount = amount;
        pos.price = price;
        pos.nds = nds;
        // The rate is copied from the header, so a test with another rate must set the header
        // before it adds rows.
        pos.onvalue = doc.Header.rate;
        pos.wid = Shop;
        pos.whname = QStringLiteral("Shop");
        return pos;
    }

    // Follows the steps of a position editor: append, write, flag, report. The flag must be set
    // before PositionWritten(), because the spread started there reads it.
    int add(const DocPos &pos, int svctoprice)
    {
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.fieldByName(u"svctoprice")->setAsInteger(svctoprice);
        positions.PositionWritten();
        return pos.posid;
    }

    // Also makes the found row the current one, and several tests call it only for that. The check
    // does not stop the test, so after a miss the values returned belong to whichever row is
    // current.
    DocPos position(int posid)
    {
        EXPECT_TRUE(doc.mdDet.locate(QStringLiteral("posid"), {posid})) << posid;
        return DocPosTable::read(doc.mdDet);
    }

    // The service editor wrote the row anew with `svctoprice`.
    void markService(int posid, int svctoprice)
    {
        // Called only to move to the service; the returned copy is not needed.
        position(posid);
        doc.mdDet.edit();
        doc.mdDet.fieldByName(u"svctoprice")->setAsInteger(svctoprice);
        // For a service row UpdatePos() alone spreads anew, so PositionWritten() is not needed.
        positions.UpdatePos();
    }

    // Walks by row number and leaves the current row alone, so it can be called between other
    // steps.
    QList<int> posids() const
    {
        QList<int> ids;
        const int posid = doc.mdDet.fieldByName(u"posid")->index();
        for (int row = 0; row < doc.mdDet.recordCount(); ++row)
            ids.append(doc.mdDet.valueAt(row, posid).toInt());
        return ids;
    }

    LookTexts texts;
    ScriptedShell shell;
    DocModel doc;
    ScriptedPrompts prompts;
    // Declared after doc and prompts because it is built from them, and members are initialized in
    // the order of their declaration.
    WaybillInPositions positions{doc, prompts};
};

// ---- the services spread over the goods prices ----------------------------------------------

struct SpreadCase
{
    const char *name;
    QList<Service> services;
    // Equals 1 + marked services / 400, the goods' value at full prices in this test: a marked 100
    // gives 1.25.
    double factor;  // of every goods price over its fullprice
    double summCurr;  // footer total in the document currency
};

// GoogleTest calls this to print the parameter in a failure message, which then shows the case by
// name.
void PrintTo(const SpreadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServiceSpread : public WaybillInPositionsTest, public testing::WithParamInterface<SpreadCase>
{
};

// Goods of 400 at full prices: 10 at 10 and 6 at 50.
TEST_P(ServiceSpread, EveryGoodsPriceTakesItsShareOfTheMarkedServices)
{
    const int nuts = addGoods({10, 10});
    const int bolts = addGoods({6, 50});
    // Services come after the goods here, so each one added spreads anew over both rows.
    for (const Service &service : GetParam().services)
        addService(service);

    EXPECT_DOUBLE_EQ(position(nuts).price, 10 * GetParam().factor);
    EXPECT_DOUBLE_EQ(position(bolts).price, 50 * GetParam().factor);
    // The spread changes price only. If fullprice moved too, the next spread would start from a
    // raised value.
    EXPECT_DOUBLE_EQ(position(bolts).fullprice, 50);
    EXPECT_DOUBLE_EQ(positions.GetSummAll().SummCurr, GetParam().summCurr);
}

// The marked services come to 100 in four cases: 1 × 100, again 1 × 100, 2 × 2.5 × 20, and 60 + 4
// × 10. The goods then total 400 × 1.25 = 500. An unmarked service is added to the footer instead:
// 400 + 100 = 500 at factor 1, and 500 + 2 × 30 = 560. Tests are named by index because the case
// names contain spaces, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceSpread,
    testing::Values(SpreadCase{"a marked service of 100", {{1, 100, 1}}, 1.25, 500},
                    SpreadCase{"an unmarked service", {{1, 100, 0}}, 1, 500},
                    SpreadCase{"one of two services marked", {{1, 100, 1}, {2, 30, 0}}, 1.25, 560},
                    SpreadCase{"a normed service: 2 units of 2.5 hours at 20", {{2, 20, 1, 2.5}}, 1.25, 500},
                    SpreadCase{"two marked services", {{1, 60, 1}, {4, 10, 1}}, 1.25, 500}),
    [](const testing::TestParamInfo<SpreadCase> &info) { return "case" + std::to_string(info.index); });

// The service is spread when added and three more times below. If the share were taken from price
// instead of fullprice, the second spread would already give 12.5 × 1.25 = 15.625.
TEST_F(WaybillInPositionsTest, SpreadingAgainNeverAddsTheShareTwice)
{
    const int nuts = addGoods({10, 10});
    addGoods({6, 50});
    const int service = addService({1, 100, 1});

    positions.RecalcSvc();
    // The flag is 1 already; writing it again makes UpdatePos() start another spread.
    markService(service, 1);
    positions.RecalcSvc();

    EXPECT_DOUBLE_EQ(position(nuts).price, 12.5);
    EXPECT_DOUBLE_EQ(position(nuts).fullprice, 10);
}

struct UndoCase
{
    const char *name;
    bool deleting;  // else unmarked
};

class ServiceWithdrawn : public WaybillInPositionsTest, public testing::WithParamInterface<UndoCase>
{
};

TEST_P(ServiceWithdrawn, EveryGoodsPriceReturnsToItsFullprice)
{
    const int nuts = addGoods({10, 10});
    const int bolts = addGoods({6, 50});
    const int service = addService({1, 100, 1});
    // Makes sure the share was in the price, as otherwise the checks below would pass without
    // anything being withdrawn.
    ASSERT_DOUBLE_EQ(position(nuts).price, 12.5);

    // Either way the sum of the marked services falls to 0, so the next spread sets each price to
    // its fullprice.
    if (GetParam().deleting)
        ASSERT_TRUE(positions.DeletePositions({service}));
    else
        markService(service, 0);

    EXPECT_DOUBLE_EQ(position(nuts).price, 10);
    EXPECT_DOUBLE_EQ(position(bolts).price, 50);
    // The row's sum has to follow its price back: 6 × 50 = 300, where the spread had made it 6 ×
    // 62.5 = 375.
    EXPECT_DOUBLE_EQ(position(bolts).sumcurr, 300);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceWithdrawn,
                         testing::Values(UndoCase{"unmarked", false}, UndoCase{"deleted", true}),
                         [](const testing::TestParamInfo<UndoCase> &info) { return std::string(info.param.name); });

// The goods' value is 0 here, so RecalcSvc() returns before it would divide by it.
TEST_F(WaybillInPositionsTest, WithOnlyServicesNothingChanges)
{
    const int marked = addService({1, 100, 1});
    const int plain = addService({2, 40, 0});

    positions.RecalcSvc();

    EXPECT_DOUBLE_EQ(position(marked).price, 100);
    EXPECT_DOUBLE_EQ(position(plain).price, 40);
    // Only the unmarked service counts, 2 × 40. The marked one is left out even though no goods
    // carry its cost.
    EXPECT_DOUBLE_EQ(positions.GetSummAll().SummCurr, 80);
}

// ---- totals ---------------------------------------------------------------------------------

TEST_F(WaybillInPositionsTest, AMarkedServiceIsNeitherCountedNorShownInTheSums)
{
    // At first 10 × 10 = 100. The marked service of 50 lifts the price to 15 and the row to 150,
    // with the VAT contained in it.
    addGoods({10, 10}, 20);
    addService({1, 50, 1});
    addService({1, 30, 0});

    const DocTotals totals = positions.GetSummAll();

    EXPECT_DOUBLE_EQ(totals.SummCurr, 180) << "150 of goods with the service in their prices, 30 of the other";
    EXPECT_DOUBLE_EQ(totals.SummAll, 180);
    // 150 × 20 / 120 = 25 from the goods row; the other service has a VAT rate of 0. Without VAT
    // that leaves 125 + 30 = 155.
    EXPECT_DOUBLE_EQ(totals.SummNDS, 25);
    EXPECT_DOUBLE_EQ(totals.SummNoNDS, 155);
    EXPECT_FALSE(totals.CalcError);
    EXPECT_EQ((QList<bool>{positions.IsSpreadIntoPrices(0), positions.IsSpreadIntoPrices(1),
                           positions.IsSpreadIntoPrices(2)}),
              (QList<bool>{false, true, false}));
}

TEST_F(WaybillInPositionsTest, APositionWithoutAPriceIsToldByItsRow)
{
    // Goods written after the service take their share too.
    addService({1, 75, 1});
    // The goods are worth 100 + 2 × 25 = 150, so the service of 75 adds one half: prices of 15 and
    // 37.5.
    const int nuts = addGoods({10, 10});
    addGoods({2, 25});
    position(nuts);
    doc.mdDet.edit();
    // Posted directly, without UpdatePos() or a spread, since a new spread would fill the price
    // again from fullprice.
    doc.mdDet.fieldByName(u"price")->clear();
    doc.mdDet.post();

    const DocTotals totals = positions.GetSummAll();

    EXPECT_TRUE(totals.CalcError) << "NullPricePresent: the save refuses";
    // The list holds row numbers, not posids: the service is row 0 and the goods without a price
    // are row 1.
    EXPECT_EQ(totals.unreadableRows, QList<int>{1});
    // 2 × 37.5 = 75; the unreadable row adds nothing, and the marked service is left out.
    EXPECT_DOUBLE_EQ(totals.SummCurr, 75) << "the other goods row: 2 at 25 with its half of the service";
}

// ---- deleting a selection -------------------------------------------------------------------

struct DeleteCase
{
    const char *name;
    QList<int> selected;  // rows, from 0
    bool answer;
    QStringList asked;
    QList<int> kept;  // rows, from 0
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeletingSelection : public WaybillInPositionsTest, public testing::WithParamInterface<DeleteCase>
{
protected:
    // Four goods rows; the third is locked by a derived document.
    void SetUp() override
    {
        // AddFields() does not bring this field, so it is added here, before the first row is
        // appended.
        doc.addPositionField(QStringLiteral("locked"), TFieldType::Integer);
        for (int row = 0; row < 4; ++row)
            rows.append(addGoods({1, 10.0 + row}));
        position(rows[2]);
        doc.mdDet.edit();
        doc.mdDet.fieldByName(u"locked")->setAsInteger(1);
        // A lock changes no sum, so a plain post is enough and no spread is started.
        doc.mdDet.post();
    }

    QList<int> rows;
};

TEST_P(DeletingSelection, KeepsTheLockedRowsAndAsksFirst)
{
    const DeleteCase &c = GetParam();
    prompts.answer = c.answer;
    // The cases name rows, while DeletePositions() takes posids, so the numbers are translated
    // through the ids kept in SetUp().
    QList<int> selected;
    for (const int row : c.selected)
        selected.append(rows[row]);

    positions.DeletePositions(selected);

    QList<int> kept;
    for (const int row : c.kept)
        kept.append(rows[row]);
    // Comparing the whole list also proves that the remaining rows keep their order.
    EXPECT_EQ(posids(), kept);
    EXPECT_EQ(prompts.shown, c.asked);
}

// The question counts the selection, locked rows included: for rows 0, 2 and 3 it says 3, though
// only 0 and 3 go. A locked row selected alone is still asked about and then stays. An empty
// selection asks nothing, whatever the answer would be.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeletingSelection,
    testing::Values(
        DeleteCase{"one row", {1}, true, {QStringLiteral("Delete the selected record?")}, {0, 2, 3}},
        DeleteCase{"a selection with a locked row",
                   {0, 2, 3},
                   true,
                   {QStringLiteral("Delete the 3 selected records?")},
                   {1, 2}},
        DeleteCase{"the locked row alone", {2}, true, {QStringLiteral("Delete the selected record?")}, {0, 1, 2, 3}},
        DeleteCase{"answered No", {0, 1}, false, {QStringLiteral("Delete the 2 selected records?")}, {0, 1, 2, 3}},
        DeleteCase{"nothing selected", {}, true, {}, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<DeleteCase> &info) { return "case" + std::to_string(info.index); });

// The fixture adds no locked field, so this covers the path where the field is not found and each
// selected row may go.
TEST_F(WaybillInPositionsTest, WithoutALockedFieldEverySelectedRowGoes)
{
    const int nuts = addGoods({1, 10});
    const int bolts = addGoods({1, 20});
    const int washers = addGoods({1, 30});

    EXPECT_TRUE(positions.DeletePositions({nuts, washers}));

    EXPECT_EQ(posids(), QList<int>{bolts});
}

// ---- moving every position to another warehouse ---------------------------------------------

struct MoveCase
{
    const char *name;
    bool answer;
    QList<int> wids;
    QStringList whnames;
};

class WarehouseChanged : public WaybillInPositionsTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(WarehouseChanged, MovesEveryPositionOnlyWhenTheUserAgrees)
{
    const MoveCase &c = GetParam();
    prompts.answer = c.answer;
    addGoods({1, 10});
    const int service = addService({1, 5, 0});
    // Fixes the current row before the move, so that the check further down can tell whether the
    // walk over all positions came back to it.
    position(service);

    EXPECT_EQ(positions.MoveToWarehouse(ColdStore, QStringLiteral("Cold store")), c.answer);

    QList<int> wids;
    QStringList whnames;
    for (int row = 0; row < doc.mdDet.recordCount(); ++row) {
        wids.append(doc.mdDet.valueAt(row, doc.mdDet.fieldByName(u"wid")->index()).toInt());
        whnames.append(doc.mdDet.valueAt(row, doc.mdDet.fieldByName(u"whname")->index()).toString());
    }
    EXPECT_EQ(wids, c.wids);
    EXPECT_EQ(whnames, c.whnames);
    EXPECT_EQ(doc.mdDet.fieldByName(u"posid")->asInteger(), service) << "the current row stays";
    const QString question = QStringLiteral("warning: The warehouse is now \"Cold store\". Move every position of the "
                                            "document to this warehouse?");
    EXPECT_EQ(prompts.shown, QStringList{question});
    // The count 2 is the number of positions, and each step shows the name of its row. "end" comes
    // when the progress scope closes. After a No the scope is never opened, so nothing is
    // recorded.
    const QStringList progress = c.answer ? QStringList{QStringLiteral("begin Executing /2"),
                                                       QStringLiteral("step Goods 1"), QStringLiteral("step Service 2"),
                                                       QStringLiteral("end")}
                                          : QStringList{};
    EXPECT_EQ(shell.progress, progress);
}

INSTANTIATE_TEST_SUITE_P(Cases, WarehouseChanged,
                         testing::Values(MoveCase{"Yes", true, {ColdStore, ColdStore}, {"Cold store", "Cold store"}},
                                         MoveCase{"No", false, {Shop, Shop}, {"Shop", "Shop"}}),
                         [](const testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

// The empty test comes before the question, so the result is false although the scripted answer is
// yes.
TEST_F(WaybillInPositionsTest, AnEmptyDocumentAsksNothingWhenItsWarehouseChanges)
{
    EXPECT_FALSE(positions.MoveToWarehouse(ColdStore, QStringLiteral("Cold store")));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// ---- the lines of the pick lists ------------------------------------------------------------

TEST_F(WaybillInPositionsTest, PickedGoodsAndServicesArePricedInTheDocumentCurrencyAtItsRate)
{
    doc.Header.currId = Euro;
    doc.Header.baseCurrId = BaseCurrency;
    // Set before the first row, because newPos() copies this rate into the row. One unit of the
    // document currency counts as 40 in the base currency.
    doc.Header.rate = 40;
    // Added while there are no goods, so its cost waits until the picked goods arrive. It takes
    // posid -1, and the picked lines go on from -2.
    const int delivery = addService({1, 10, 1});
    const RefPickTarget target{.wid = ColdStore, .whname = QStringLiteral("Cold store"), .currid = Euro,
                               .currname = QStringLiteral("EUR"), .rate = 40, .nds = 20};
    GoodsPickList goods{.posType = ptGoods};
    // The goods are worth 10 × 2.5 + 3 × 5 = 40 at full prices, so the delivery of 10 adds a
    // quarter to each price.
    goods.lines = {{.matid = 7, .name = QStringLiteral("Nut"), .amount = 10, .price = 2.5,
                    .artikul = QStringLiteral("N-1"), .msrname = QStringLiteral("pc"),
                    .producer = QStringLiteral("Works"), .barcode = QStringLiteral("482")},
                   {.matid = 8, .name = QStringLiteral("Bolt"), .amount = 3, .price = 5}};
    GoodsPickList services{.posType = ptService};
    services.lines = {{.matid = 40, .name = QStringLiteral("Loading"), .amount = 2, .price = 1.5}};

    positions.FillMatsFromRef(goods, target);
    // This call spreads anew as well, but the picked service is not marked, so the goods prices
    // stay the same.
    positions.FillMatsFromRef(services, target);

    EXPECT_EQ(posids(), (QList<int>{delivery, -2, -3, -4}));
    const DocPos nut = position(-2);
    EXPECT_EQ(nut.matid, 7);
    EXPECT_EQ(nut.postype, ptGoods);
    EXPECT_EQ(nut.matname, QStringLiteral("Nut"));
    EXPECT_EQ(nut.artikul, QStringLiteral("N-1"));
    EXPECT_EQ(nut.msrname, QStringLiteral("pc"));
    EXPECT_EQ(nut.producer, QStringLiteral("Works"));
    EXPECT_EQ(nut.barcode, QStringLiteral("482"));
    EXPECT_EQ(nut.currid, Euro);
    EXPECT_EQ(nut.currname, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(nut.onvalue, 40);
    EXPECT_DOUBLE_EQ(nut.nds, 20);
    EXPECT_EQ(nut.wid, ColdStore);
    EXPECT_EQ(nut.whname, QStringLiteral("Cold store"));
    EXPECT_DOUBLE_EQ(nut.norm, 0);
    EXPECT_DOUBLE_EQ(nut.discount, 0);
    EXPECT_DOUBLE_EQ(nut.fullprice, 2.5);
    EXPECT_DOUBLE_EQ(nut.price, 2.5 * 1.25) << "the delivery of 10 spread over goods of 40";
    // 10 × 3.125 = 31.25 in the document currency, and × 40 = 1250 in the base currency.
    EXPECT_DOUBLE_EQ(nut.sumcurr, 31.25);
    EXPECT_DOUBLE_EQ(nut.sumwithnds, 1250) << "in the base currency at the rate";
    // 5 × 1.25 = 6.25, which makes the row's sum 3 × 6.25 = 18.75.
    EXPECT_DOUBLE_EQ(position(-3).price, 6.25);
    const DocPos loading = position(-4);
    EXPECT_EQ(loading.postype, ptService);
    // A picked service gets the norm 1, so its sum is simply amount × price: 2 × 1.5 = 3, or 120
    // at the rate of 40.
    EXPECT_DOUBLE_EQ(loading.norm, 1);
    EXPECT_DOUBLE_EQ(loading.price, 1.5) << "a service keeps its own price";
    EXPECT_DOUBLE_EQ(loading.sumcurr, 3);
    EXPECT_DOUBLE_EQ(loading.sumwithnds, 120);
    EXPECT_DOUBLE_EQ(positions.GetSummAll().SummCurr, 53) << "31.25 + 18.75 + 3; the delivery sits in the goods";
}

} // namespace
