// The stock view over a real server reading its list in parts: the first
// rows by name at once, then the rest while the user works, with the figures
// that the turns give, the current row, the selection and the order kept, and
// whatever needs every row reading the rest first.

#include "catalog/stock/tests/WMatFixture.h"

#include "catalog/lists/ListInParts.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

namespace {

// Seeds one server with twelve stocked goods and one without stock, then opens the stock view with
// ListInParts cut down so that the list cannot come whole. A test looks at the view right after
// open, while IsLoading is still true, and again once the event loop has run and the rest is in.
// The expected ids and figures are computed from the same formulas as the seed, so a change in
// stockedGoods has to be matched in remainOf and byName.
constexpr int GoodsCount = 12;
constexpr int Unstocked = 13;
constexpr int WMatPartsMainWarehouse = 1;
constexpr int Supplier = 20;
constexpr int Buyer = 21;
const QDateTime LastDay(QDate(2024, 3, 31), QTime(9, 0));
const QDateTime BeforeTheSales(QDate(2024, 3, 5), QTime(9, 0));

// Goods 1 to 12 with names out of the order of their ids ("Goods E" is 1).
QString nameOf(int matid)
{
    // 5 and 12 have no common factor, so ids 1 to 12 take the twelve letters A to L without a
    // repeat. Id 12 gives 60 % 12 = 0, "Goods A"; id 5 gives 25 % 12 = 1, "Goods B"; id 7 gives 35
    // % 12 = 11, "Goods L". A count sharing a factor with 5 would produce equal names.
    return QStringLiteral("Goods ") + QChar(u'A' + (matid * 5) % GoodsCount);
}

// Of each goods item its id + 1 came in at the main warehouse on March 1; on
// March 10 one of each odd one was sold. Goods 13 never came in.
SeedBuilder stockedGoods()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer);
    for (int matid = 1; matid <= GoodsCount; ++matid) {
        seed.goods(matid, nameOf(matid));
        // The batch of an item has position id 100 + matid and its sale 200 + matid, so the two
        // ranges stay apart and the issue below can pair them by number.
        seed.position(100 + matid, 1, matid, matid + 1, matid);
    }
    seed.goods(Unstocked, QStringLiteral("Goods Z"));
    seed.arrive(1);
    for (int matid = 1; matid <= GoodsCount; matid += 2) {
        seed.position(200 + matid, 2, matid, 1, 50);
        seed.issue(100 + matid, 200 + matid, 1);
    }
    return seed;
}

// What the turns leave of goods `matid` on `date`.
double remainOf(int matid, const QDateTime &date)
{
    // Item 1 came in as 2, so it has 2 on March 5 and 1 on March 31; item 2 has 3 on both days.
    // Over the twelve items that makes 90 before the sales and 84 after them.
    return matid + 1 - (matid % 2 == 1 && date.date() >= QDate(2024, 3, 10) ? 1 : 0);
}

// Every stocked item in the order of its name.
QList<int> byName()
{
    QList<int> ids;
    for (int matid = 1; matid <= GoodsCount; ++matid)
        ids.append(matid);
    // The result is 12, 5, 10, 3, 8, 1, 6, 11, 4, 9, 2, 7, so neither the first rows nor the last
    // one could be right by accident in a list ordered by id.
    std::sort(ids.begin(), ids.end(), [](int a, int b) { return nameOf(a) < nameOf(b); });
    return ids;
}

class StockViewInParts : public WMatTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(stockedGoods()); }

    void SetUp() override
    {
        WMatTest::SetUp();
        // Four first rows out of twelve leave eight to come later, which is what keeps IsLoading
        // true after open. Both settings are static and outlive the test.
        ListInParts::FirstRows = 4;
        ListInParts::PartIds = 3;
        logInAsAdmin();
    }
    // Puts back what the fixture's constructor saved before SetUp ran, so that neither the small
    // sizes nor a test's own change of FirstRows reaches the next test.
    void TearDown() override
    {
        ListInParts::FirstRows = m_firstRows;
        ListInParts::PartIds = m_partIds;
        WMatTest::TearDown();
    }

    static Node mainWarehouse() { return {.groupID = -WMatPartsMainWarehouse, .byWHouse = true, .frameWID = WMatPartsMainWarehouse}; }

    // The wait handles events, without which the rest would not arrive. A timeout is recorded as a
    // failure but leaves this helper alone, so the calling test goes on.
    void waitForTheRest() const { ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsLoading(); })); }

    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (const int row : TfmWMat::SelectedRows(*frame->grdMain))
            ids.append(frame->cdsView->valueAt(row, frame->cdsView->fieldByName(u"MATID")->index()).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Maps data set rows to model indexes, as the grid's selection works on its model. One cell
    // per item is enough since the Rows flag widens it to the row; the earlier selection is
    // cleared and the current row is not moved.
    void selectRowsOf(const QList<int> &ids)
    {
        const auto *rows = dynamic_cast<const DataSetRows *>(frame->grdMain->model());
        QItemSelection selection;
        for (const int matid : ids) {
            const int row = rowOf(matid);
            selection.select(rows->indexOfDataSetRow(row, 0), rows->indexOfDataSetRow(row, 0));
        }
        frame->grdMain->selectionModel()->select(selection,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    const int m_firstRows = ListInParts::FirstRows;
    const int m_partIds = ListInParts::PartIds;
};

TEST_F(StockViewInParts, ShowsTheFirstRowsByNameAtOnceThenEveryRowWithTheFiguresOfItsTurns)
{
    for (const QDateTime &date : {LastDay, BeforeTheSales}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        TfmWMat &shown = open(mainWarehouse(), date);
        EXPECT_EQ(listed(), byName().mid(0, ListInParts::FirstRows));
        EXPECT_TRUE(shown.IsLoading());
        EXPECT_TRUE(shown.edTotal->text().isEmpty()) << "no total of a part of the list";
        waitForTheRest();
        EXPECT_EQ(listed(), byName()) << "the goods that never came in stay out";
        double total = 0;
        for (int matid = 1; matid <= GoodsCount; ++matid) {
            SCOPED_TRACE(nameOf(matid).toStdString());
            // Nothing is reserved in this seed, so the free amount equals the remainder.
            EXPECT_EQ(cell(matid, "colRemain"), QLocale().toString(remainOf(matid, date)));
            EXPECT_EQ(cell(matid, "colFree"), QLocale().toString(remainOf(matid, date)));
            total += remainOf(matid, date);
        }
        EXPECT_EQ(shown.edTotal->text(), QLocale().toString(total));
        EXPECT_TRUE(shown.lCount->text().endsWith(QString::number(GoodsCount)));
    }
}

TEST_F(StockViewInParts, TheRowTheSelectionAndTheOrderStayWhenTheRestComes)
{
    TfmWMat &shown = open(mainWarehouse());
    shown.cdsView->setIndexFieldNames(QStringLiteral("REMAIN DESC"));
    const QList<int> first = listed();
    ASSERT_EQ(first.size(), ListInParts::FirstRows);
    // The first rows are 12, 5, 10 and 3, and by remainder descending they stand as 12, 10, 5, 3.
    // The current item is therefore 5, and 10 and 5 are selected.
    const int current = first.at(2);
    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {current}));
    selectRowsOf({first.at(1), first.at(2)});
    waitForTheRest();
    EXPECT_EQ(shown.CurrentMatID(), current);
    QList<int> selected{first.at(1), first.at(2)};
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selectedIds(), selected);
    EXPECT_EQ(shown.cdsView->indexFieldNames(), u"REMAIN DESC");
    QList<double> remains;
    for (const int matid : listed())
        remains.append(remainOf(matid, LastDay));
    // Walking backwards turns descending into ascending. The figures are compared and not the ids
    // because there are ties: on the last day items 2 and 3 both have 3 left.
    EXPECT_TRUE(std::is_sorted(remains.rbegin(), remains.rend())) << "the most on hand first";
    EXPECT_EQ(listed().size(), GoodsCount);
}

// What the user does while the rest of the list comes, and what it must find.
struct WhileLoadingCase
{
    const char *name;
    std::function<void(TfmWMat &, int matid)> act;
};

TEST_F(StockViewInParts, WhatNeedsEveryRowReadsTheRestFirst)
{
    // This is item 7, "Goods L", far beyond the first four rows, so it can be found only after the
    // rest has been read.
    const int last = byName().last();
    const WhileLoadingCase cases[] = {
        {"locate", [](TfmWMat &view, int matid) { view.DoLocate(matid, 0); }},
        {"set the current id", [](TfmWMat &view, int matid) { view.SetCurrentID(matid); }},
        {"find", [](TfmWMat &view, int matid) {
             view.DoFind(QStringLiteral("MATNAME"), nameOf(matid), ltBeginsWith, true);
         }},
    };
    for (const WhileLoadingCase &c : cases) {
        TfmWMat &shown = open(mainWarehouse());
        ASSERT_TRUE(shown.IsLoading()) << c.name;
        c.act(shown, last);
        // No events are handled between the action and this check, so the action itself must have
        // finished the reading before it returned.
        EXPECT_FALSE(shown.IsLoading()) << c.name;
        EXPECT_EQ(shown.CurrentMatID(), last) << c.name;
        EXPECT_EQ(messageTexts(), QStringList()) << c.name;
    }
}

TEST_F(StockViewInParts, ARefreshWhileTheRestComesReadsTheListOnce)
{
    TfmWMat &shown = open(mainWarehouse());
    ASSERT_TRUE(shown.IsLoading());
    shown.DoRefresh(0, 0);
    waitForTheRest();
    // The whole list is compared, so a row read twice by the two overlapping readings would fail
    // here as much as a missing one.
    EXPECT_EQ(listed(), byName());
}

TEST_F(StockViewInParts, AShortListComesWholeInTheFirstCall)
{
    // Replaces the 4 set by SetUp with more than the thirteen seeded goods; it must stand before
    // open, which reads the first rows.
    ListInParts::FirstRows = 100;
    TfmWMat &shown = open(mainWarehouse());
    EXPECT_FALSE(shown.IsLoading());
    EXPECT_EQ(listed(), byName());
}

TEST_F(StockViewInParts, TheFirstRowsProviderLooksAtSoManyGoodsAndSaysWhenMoreFollow)
{
    const auto firstRows = [this](int look) {
        const std::unique_ptr<TdnClientDataSet> rows = OpenProvider(
            own(), QStringLiteral("pWMat_ListFirst"),
            {{QStringLiteral("grpid"), 0}, {QStringLiteral("wid"), WMatPartsMainWarehouse}, {QStringLiteral("kaid"), 0},
             {QStringLiteral("ondate"), LastDay}, {QStringLiteral("getempty"), 0},
             {QStringLiteral("showallmats"), 0}, {QStringLiteral("grp"), QString()},
             {QStringLiteral("look"), look}});
        QStringList ids;
        for (rows->first(); !rows->eof(); rows->next()) {
            const TField *matid = rows->fieldByName(u"MATID");
            // A row without a MATID stands for no item: it is the provider's sign that more goods
            // follow.
            ids.append(matid->isNull() ? QStringLiteral("more") : nameOf(matid->asInteger()));
        }
        return ids;
    };
    QStringList names;
    for (const int matid : byName())
        names.append(nameOf(matid));
    // Looking at 3 goods gives A, B and C and then the sign; looking at 100 covers "Goods Z" too,
    // so the sign is absent.
    EXPECT_EQ(firstRows(3), names.mid(0, 3) << QStringLiteral("more"));
    EXPECT_EQ(firstRows(100), names) << "the goods that never came in are looked at and left out";
}

} // namespace
