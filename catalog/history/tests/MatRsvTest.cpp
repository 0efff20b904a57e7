// Where one goods item is reserved, read through a real server: the
// documents' positions under their document, the temporary reservations that
// count for this client at the warehouse shown, the totals, the empty states,
// and the prints.

#include "catalog/history/tests/HistoryDialogFixture.h"

#include "catalog/history/MatRsv.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBTreeList.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

constexpr int MatRsvNut = 1;
constexpr int Washer = 2;
constexpr int MatRsvBolt = 3;
// Goods and warehouses are numbered separately, so 1 and 2 occur in both sets. All are plain ints,
// so swapped arguments in a call such as open(goods, warehouse) would still compile.
constexpr int MatRsvMainWarehouse = 1;
constexpr int MatRsvColdStore = 2;

// Nuts arrived: 20 at 2 in the main warehouse (batch 101), 10 at 3 in the
// cold store (102); bolts 5 in the main warehouse (103); washers never. An
// unposted sale OUT-2 holds 1, 2 and 3 nuts of batch 101 (positions 201-203),
// invoice INV-3 holds 4 of batch 102 (301), an unposted movement MV-4 1 of
// batch 101 (401).
SeedBuilder knownRowsMatRsv()
{
    constexpr int Supplier = 20;
    constexpr int Buyer = 21;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(MatRsvNut, "Nut");
    seed.goods(Washer, "Washer");
    seed.goods(MatRsvBolt, "Bolt");
    // Only the second warehouse is added here; the seed relies on warehouse 1 being there without
    // adding it.
    seed.warehouse(MatRsvColdStore, "Cold store");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with("num", "IN-1");
    // The position ids of this receipt serve as the batch numbers that the reservations below
    // name.
    seed.position(101, 1, MatRsvNut, 20, 2);
    seed.position(102, 1, MatRsvNut, 10, 3).with("wid", MatRsvColdStore);
    seed.position(103, 1, MatRsvBolt, 5, 1);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-02 10:00", Buyer).with({{"num", "OUT-2"}, {"checked", 0}});
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // braced ones after it convert to that type. The amounts add up to 6, which the sale's group
    // row must show.
    for (const auto &[posid, amount] : {std::pair{201, 1.0}, {202, 2.0}, {203, 3.0}}) {
        // The sale price 5 differs from the batch's purchase price 2, so the expected sum tells
        // which of the two was used.
        seed.position(posid, 2, MatRsvNut, amount, 5);
        seed.reserve(101, posid, amount);
    }
    seed.waybill(3, SeedBuilder::Invoice, "2024-03-03 10:00", Buyer).with({{"num", "INV-3"}, {"checked", 0}});
    seed.position(301, 3, MatRsvNut, 4, 6).with("wid", MatRsvColdStore);
    seed.reserve(102, 301, 4);
    seed.waybill(4, SeedBuilder::Movement, "2024-03-04 10:00").with({{"num", "MV-4"}, {"checked", 0}});
    // The movement goes from the main warehouse to the cold store, and its one nut counts as
    // reserved in the main warehouse: 7.5 there is 6 + 1 + 0.5.
    seed.movementWarehouses(4, MatRsvMainWarehouse, MatRsvColdStore);
    seed.position(401, 4, MatRsvNut, 1, 2);
    seed.reserve(101, 401, 1);
    return seed;
}

// A row of the tree: its position (a group's negative id), the group it is
// under (0: none), its kind and amount.
struct TreeRow
{
    int posid;
    int pid;
    int wtype;
    double amount;
    // Compares all four fields, the amount exactly. That works because the amounts used are whole
    // numbers or halves, which a double holds without rounding.
    bool operator==(const TreeRow &) const = default;
    bool operator<(const TreeRow &other) const { return std::tie(posid, pid) < std::tie(other.posid, other.pid); }
};

// GoogleTest finds this through the namespace of TreeRow, so the two must stay in the same one;
// without it a failed comparison would print raw bytes.
void PrintTo(const TreeRow &r, std::ostream *os)
{
    *os << r.posid << " under " << r.pid << " (kind " << r.wtype << "): " << r.amount;
}

class MatRsv : public HistoryDialogTest<TfrmMatRsv>
{
protected:
    // GoogleTest runs this once, before the first test of the suite, so the tests share the seeded
    // rows.
    static void SetUpTestSuite() { startSharedServerWithTwin(knownRowsMatRsv()); }

    // Reads the dataset rather than the grid and sorts by position, so expected lists are written
    // in ascending order with the negative group ids first. The walk leaves the cursor at the end:
    // a test that needs a certain current row has to locate it afterwards.
    QList<TreeRow> treeRows()
    {
        TMemoryDataSet &rows = *dialog->mdMain;
        QList<TreeRow> shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown.append({rows.fieldByName(u"posid")->asInteger(), rows.fieldByName(u"pid")->asInteger(),
                          rows.fieldByName(u"wtype")->asInteger(), rows.fieldByName(u"amount")->asFloat()});
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // Picks the entry by its data, not its caption. For a kind the box does not hold, findData
    // gives -1 and the box is left with no choice.
    void chooseKind(const QVariant &kind)
    {
        dialog->cbDocType->setCurrentIndex(dialog->cbDocType->findData(kind));
    }
    // Another client's visible one in the cold store and invisible one in the
    // main warehouse; this client's invisible one in the main warehouse.
    void reserveTemporarily()
    {
        // Of these amounts 1.5 and 0.5 count for this client. If the other client's invisible 7
        // were counted too, the total over all warehouses would be 20 instead of 13.
        reserve(*other, 102, MatRsvNut, MatRsvColdStore, true, 1.5);
        reserve(*other, 101, MatRsvNut, MatRsvMainWarehouse, false, 7);
        reserve(own(), 101, MatRsvNut, MatRsvMainWarehouse, false, 0.5);
    }
};

// The group row repeats the amount of its three positions, so the total must leave it out: 6 + 4 +
// 1 is 11, while adding every row would give 17.
TEST_F(MatRsv, PositionsOfOneDocumentHangUnderItsRowAndCountOnce)
{
    logInAsAdmin();
    TfrmMatRsv &shown = open(MatRsvNut);
    // the largest posid is 401: the sale's group is -403
    EXPECT_EQ(treeRows(), (QList<TreeRow>{{-403, -403, dkWaybillOut, 6}, {201, -403, dkWaybillOut, 1},
                                          {202, -403, dkWaybillOut, 2}, {203, -403, dkWaybillOut, 3},
                                          {301, 0, dkInvoice, 4}, {401, 0, dkMovement, 1}}));
    EXPECT_TRUE(shown.grdMain->isVisible());
    EXPECT_FALSE(shown.panEmpty->isVisible());
    const QAbstractItemModel &tree = *shown.grdMain->model();
    ASSERT_EQ(tree.rowCount(), 3) << "the sale's group, the invoice and the movement";
    int children = 0;
    // Looks one level below each top row. A flat list would show six top rows and no children.
    for (int row = 0; row < tree.rowCount(); ++row)
        children += tree.rowCount(tree.index(row, 0));
    EXPECT_EQ(children, 3);
    // the sale and the invoice at their batches' purchase prices 2 and 3, the movement at its own price 2
    EXPECT_EQ(shown.stAmountAll->text(), u"11 pc");
    // 6 x 2 + 4 x 3 + 1 x 2 = 26. At the prices written in the documents (5, 6 and 2) it would be
    // 56.
    EXPECT_EQ(shown.stOnSum->text(), u"26.00 UAH");
    EXPECT_TRUE(shown.windowTitle().startsWith(u"Goods reservations:  Nut (pc)")) << shown.windowTitle().toStdString();
}

TEST_F(MatRsv, TemporaryReservationsCountOnlyForThisClientAndAtTheWarehouseShown)
{
    logInAsAdmin();
    reserveTemporarily();
    struct Case
    {
        int wid;
        QList<std::pair<int, double>> temporary; // batch, amount
        QString amount;
    };
    // Warehouse 0 stands for all of them. The documents give 11 in all, 4 in the cold store and 7
    // in the main warehouse; the temporary amounts come on top, as in 4 + 1.5 = 5.5.
    const Case cases[] = {
        {0, {{101, 0.5}, {102, 1.5}}, "13 pc"},
        {MatRsvColdStore, {{102, 1.5}}, "5.5 pc"},
        {MatRsvMainWarehouse, {{101, 0.5}}, "7.5 pc"},
    };
    for (const Case &c : cases) {
        TfrmMatRsv &shown = open(MatRsvNut, c.wid);
        QList<std::pair<int, double>> temporary;
        int groupOfTemporary = 0;
        for (const TreeRow &row : treeRows()) {
            // A temporary reservation has its batch number as posid. The group row has the same
            // kind but a negative id, so the second condition keeps it out.
            if (row.wtype == dkTempReservation && row.posid > 0) {
                temporary.append({row.posid, row.amount});
                groupOfTemporary = row.pid;
            }
        }
        EXPECT_EQ(temporary, c.temporary) << "warehouse " << c.wid;
        EXPECT_EQ(groupOfTemporary != 0, c.temporary.size() > 1) << "two or more form one group";
        EXPECT_EQ(shown.stAmountAll->text(), c.amount) << "warehouse " << c.wid;
        // The name column of a temporary reservation holds its warehouse, as there is no document
        // to take a name from.
        if (c.wid == MatRsvColdStore) {
            EXPECT_EQ(shown.mdMain->lookup(QStringLiteral("posid"), {102}, QStringLiteral("name")).toString(),
                      u"Cold store");
        }
    }
}

TEST_F(MatRsv, TheKindBoxChoosesDocumentsOrTemporaryReservations)
{
    logInAsAdmin();
    reserveTemporarily();
    TfrmMatRsv &shown = open(MatRsvNut);
    chooseKind(int(dkTempReservation));
    QList<int> kinds;
    for (const TreeRow &row : treeRows())
        kinds.append(row.wtype);
    // Zero is the kind number of temporary reservations, and their group row carries it too.
    EXPECT_EQ(kinds, (QList<int>{0, 0, 0})) << "their group row and the two reservations";
    EXPECT_EQ(shown.stAmountAll->text(), u"2 pc");

    // A new choice replaces the rows of the one before: neither the temporary reservations nor the
    // other documents stay listed.
    chooseKind(int(dkMovement));
    EXPECT_EQ(treeRows(), (QList<TreeRow>{{401, 0, dkMovement, 1}}));
    chooseKind(int(dkInvoice));
    EXPECT_EQ(treeRows(), (QList<TreeRow>{{301, 0, dkInvoice, 4}}));
}

TEST_F(MatRsv, TheSameBatchReservedOnAnotherDatabaseIsNotListed)
{
    logInAsAdmin();
    const auto twin = twinSession();
    // The twin's reservation is visible and uses a batch number that exists here as well, so only
    // the database tells it apart. Counting it would make the total 3.5.
    reserve(*twin, 101, MatRsvNut, MatRsvMainWarehouse, true, 2);
    reserve(*other, 102, MatRsvNut, MatRsvColdStore, true, 1.5);
    TfrmMatRsv &shown = open(MatRsvNut);
    chooseKind(int(dkTempReservation));
    // A single reservation gets no group row, hence the parent 0.
    EXPECT_EQ(treeRows(), (QList<TreeRow>{{102, 0, dkTempReservation, 1.5}}));
    EXPECT_EQ(shown.stAmountAll->text(), u"1.5 pc");
}

TEST_F(MatRsv, AnEmptyTreeSaysWhetherTheGoodsWereEverInStock)
{
    logInAsAdmin();
    struct Case
    {
        int matid;
        int wid;
        const char *text;
    };
    // The third case shows that the answer depends on the warehouse: the bolts arrived in the main
    // one only, so for the cold store they count as never in stock.
    const Case cases[] = {
        {Washer, 0, "These goods have never been in stock here."},
        {MatRsvBolt, 0, "These goods are not reserved."},
        {MatRsvBolt, MatRsvColdStore, "These goods have never been in stock here."},
    };
    for (const Case &c : cases) {
        TfrmMatRsv &shown = open(c.matid, c.wid);
        EXPECT_TRUE(shown.panEmpty->isVisible()) << c.matid;
        EXPECT_FALSE(shown.grdMain->isVisible()) << c.matid;
        EXPECT_EQ(shown.panEmpty->text().trimmed(), QString::fromUtf8(c.text)) << c.matid << " at " << c.wid;
        EXPECT_FALSE(shown.aPrintMain->isEnabled());
    }
}

TEST_F(MatRsv, PrintsTheDocumentOfARowButNotOfATemporaryReservation)
{
    logInAsAdmin();
    reserveTemporarily();
    TfrmMatRsv &shown = open(MatRsvNut);
    for (const int posid : {301, 401, 202}) {
        // The print action works on the dataset's current row, so each row is located before the
        // trigger.
        ASSERT_TRUE(shown.mdMain->locate(QStringLiteral("posid"), {posid}));
        shown.aPrintDoc->trigger();
    }
    // The second number of each pair is the document's id. Position 202, a child row, leads to its
    // sale, document 2.
    EXPECT_EQ(printedDocuments, (QList<std::pair<int, int>>{{3, 3}, {2, 4}, {0, 2}}));
    // Emptied so that the last check sees only what the temporary row prints.
    printedDocuments.clear();
    ASSERT_TRUE(shown.mdMain->locate(QStringLiteral("wtype"), {int(dkTempReservation)}));
    shown.aPrintDoc->trigger();
    EXPECT_TRUE(printedDocuments.isEmpty());
}

TEST_F(MatRsv, PrintsTheTreeThroughTheShippedTemplate)
{
    logInAsAdmin();
    TfrmMatRsv &shown = open(MatRsvNut);
    // Puts the cursor on a known row before printing, so that the last line can tell whether
    // printing gave it back.
    ASSERT_TRUE(shown.mdMain->locate(QStringLiteral("posid"), {301}));
    shown.aPrintMain->trigger();
    const QString text = printed();
    for (const char *expected : {"Reservations of goods: Nut (pc)", "Warehouse: All", "OUT-2", "INV-3", "MV-4",
                                 "Buyer", "Reserved: 11 pc   sum 26.00 UAH"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n" << text.toStdString();
    // The currency must stand once after the sum, not be added a second time by the template.
    EXPECT_FALSE(text.contains(u"UAH UAH"));
    EXPECT_EQ(shown.mdMain->fieldByName(u"posid")->asInteger(), 301) << "the focused row comes back";
}

} // namespace
