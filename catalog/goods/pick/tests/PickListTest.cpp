// The pick list a document fills from the goods list: lines for the goods
// picked, priced on a real server in the document's currency, numbered so that
// no two lines share a number, and removed by their numbers.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "catalog/goods/pick/AddGoodsToPickList.h"
#include "catalog/goods/pick/PickListData.h"
#include "core/session/ModalOpeners.h"
#include "platform/data/TMemoryDataSet.h"

#include <ostream>

namespace {

// Nut and Bolt are goods ids, Hryvnia and Euro currency ids; the tests hand the latter to
// documentIn, so they must match the seeded rows.
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Hryvnia = 1;
constexpr int Euro = 2;

// Nuts last came in at 80 hryvnias, a euro is 40; bolts never came in.
SeedBuilder knownRows()
{
    constexpr int Supplier = 10;
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, "Hryvnia", "UAH");
    seed.currency(Euro, "Euro", "EUR");
    seed.rate(Euro, "2024-01-01", 40);
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.goods(Nut, "Nut").with({{"artikul", "N-1"}, {"producer", "Forge"}, {"barcode", "4820000000017"}});
    seed.goods(Bolt, "Bolt");
    // Only the nut has a position on this waybill, so a picked bolt is expected with price 0.
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 10, 80);
    seed.arrive(1);
    return seed;
}

// Builds a row as the goods list hands it over. The nut's article, producer and barcode repeat
// those in knownRows, and the measure is the seeded one, so the two must be changed together.
GoodsListRow listRow(int matid, const QString &name, int mtype = GoodsListRow::GoodsKind, bool archived = false)
{
    GoodsListRow row = goodsRow(matid, name, mtype);
    row.archived = archived;
    row.mid = 1;
    row.shortName = QStringLiteral("pc");
    if (matid == Nut) {
        row.artikul = QStringLiteral("N-1");
        row.producer = QStringLiteral("Forge");
        row.barcode = QStringLiteral("4820000000017");
    }
    return row;
}

class PickList : public GoodsServerTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
    void SetUp() override
    {
        GoodsServerTest::SetUp();
        Profile().WBInAutoPrice = true;
        Profile().WBInAutoPriceType = 0;
        // This is the quantity expected in each line that line() builds.
        Profile().docSettings(1).DefAmount = 3;
        // The fields have to exist before any line is appended, so every test starts from an empty
        // but usable pick list.
        CreatePickList(mdMats);
    }
    static GoodsPickLine line(int posid, int matid, double price)
    {
        const GoodsListRow row = listRow(matid, matid == Nut ? QStringLiteral("Nut") : QStringLiteral("Bolt"));
        // The values are matched to the fields of GoodsPickLine by position: goods, name,
        // quantity, price, article, measure id and name, producer, barcode, line number.
        // Reordering that struct would need the same change here.
        return {matid, row.name, 3, price, row.artikul, 1, QStringLiteral("pc"), row.producer, row.barcode, posid};
    }

    TMemoryDataSet mdMats;
};

// One document currency with the nut price expected in it: 80 / 40 = 2 for the euro, 80 unchanged
// for the hryvnia. The name serves both as the document's currency name and as the test's suffix,
// so it must be valid in a test name.
struct Currency
{
    const char *name;
    int currid;
    double nutPrice;
};

// GoogleTest finds this by its name and prints a failing case by its currency instead of as raw
// bytes.
void PrintTo(const Currency &c, std::ostream *os)
{
    *os << c.name;
}

class PickingInACurrency : public PickList, public ::testing::WithParamInterface<Currency>
{
};

TEST_P(PickingInACurrency, AddsALineForEveryGoodsItemPickedPricedInTheDocumentsCurrency)
{
    const Currency &currency = GetParam();
    // The nut is passed twice on purpose: it must give two lines, numbered 1 and 3, with the bolt
    // as 2 between them. The return value lists the new line numbers in the order of the rows.
    const QList<int> added = AddGoodsToPickList(*admin, documentIn(currency.currid, QString::fromLatin1(currency.name)),
                                                {listRow(Nut, QStringLiteral("Nut")), listRow(Bolt, QStringLiteral("Bolt")),
                                                 listRow(Nut, QStringLiteral("Nut"))},
                                                mdMats);
    EXPECT_EQ(added, (QList<int>{1, 2, 3}));
    EXPECT_EQ(PickLines(mdMats), (QList<GoodsPickLine>{line(1, Nut, currency.nutPrice), line(2, Bolt, 0),
                                                       line(3, Nut, currency.nutPrice)}));
}

INSTANTIATE_TEST_SUITE_P(Currencies, PickingInACurrency,
                         ::testing::Values(Currency{"UAH", Hryvnia, 80}, Currency{"EUR", Euro, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

class PickingProgress : public PickList, public ::testing::WithParamInterface<std::pair<int, bool>>
{
};

TEST_P(PickingProgress, IsShownOnlyForMoreThanOneRowAndEndedAfterwards)
{
    const auto [rows, shown] = GetParam();
    // The same nut repeated, which is allowed since equal goods are not merged; the line count
    // below must equal the row count.
    const QList<GoodsListRow> selected(rows, listRow(Nut, QStringLiteral("Nut")));
    AddGoodsToPickList(*admin, documentIn(Hryvnia, QStringLiteral("UAH")), selected, mdMats);
    // With one row nothing at all may be reported. With five the log starts with "begin Executing
    // /5", holds "step Nut" five times and closes with "end".
    EXPECT_EQ(!shell.progress.isEmpty(), shown);
    if (shown) {
        EXPECT_EQ(shell.progress.first(), QStringLiteral("begin Executing /%1").arg(rows));
        EXPECT_EQ(shell.progress.count(QStringLiteral("step Nut")), rows);
        EXPECT_EQ(shell.progress.last(), u"end");
    }
    EXPECT_EQ(PickLines(mdMats).size(), rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, PickingProgress,
                         ::testing::Values(std::pair{1, false}, std::pair{2, true}, std::pair{5, true}));

TEST_F(PickList, SubgroupRowsAndArchivedGoodsAreLeftOut)
{
    const QList<int> added = AddGoodsToPickList(
        *admin, documentIn(Hryvnia, QStringLiteral("UAH")),
        {listRow(7, QStringLiteral("Hardware"), 0), listRow(Bolt, QStringLiteral("Bolt"), 1, true),
         listRow(Nut, QStringLiteral("Nut"))},
        mdMats);
    EXPECT_EQ(added, QList<int>{1});
    EXPECT_EQ(PickLines(mdMats), QList<GoodsPickLine>{line(1, Nut, 80)});
}

TEST_F(PickList, WithoutAutomaticPricesTheLinesHaveNoPrice)
{
    Profile().WBInAutoPrice = false;
    AddGoodsToPickList(*admin, documentIn(Hryvnia, QStringLiteral("UAH")), {listRow(Nut, QStringLiteral("Nut"))},
                       mdMats);
    // A missing price is stored as 0, the same as for goods that never came in.
    EXPECT_EQ(PickLines(mdMats), QList<GoodsPickLine>{line(1, Nut, 0)});
}

// A line of one piece at price 1.
GoodsPickLine plainLine(int matid, const QString &name)
{
    // The line number is left unset, because AppendPickLine assigns it and returns it.
    GoodsPickLine line;
    line.matid = matid;
    line.name = name;
    line.amount = 1;
    line.price = 1;
    return line;
}

// The next number is one above the highest still in the list, or 1 when the list is empty. Numbers
// are unique among the present lines only: after removing 3 from 1, 2, 3 the next line is 3 again.
struct Numbering
{
    const char *name;
    int added;             // lines added first
    QList<int> removed;    // then these removed
    QList<int> remaining;  // the posids left
    int next;              // the posid of a line added then
};

void PrintTo(const Numbering &n, std::ostream *os)
{
    *os << n.name;
}

class PickListNumbering : public ::testing::TestWithParam<Numbering>
{
};

TEST_P(PickListNumbering, NeverGivesTwoLinesOneNumber)
{
    // Numbering needs no prices, so this runs on a bare dataset without the server.
    TMemoryDataSet mdMats;
    CreatePickList(mdMats);
    for (int i = 0; i < GetParam().added; ++i)
        AppendPickLine(mdMats, plainLine(Nut, QStringLiteral("Nut")));
    RemovePickLines(mdMats, GetParam().removed);
    QList<int> remaining;
    for (const GoodsPickLine &line : PickLines(mdMats))
        remaining.append(line.posid);
    EXPECT_EQ(remaining, GetParam().remaining);
    // Appends after the removals, as the gaps they leave are what could lead to a clash.
    EXPECT_EQ(AppendPickLine(mdMats, plainLine(Bolt, QStringLiteral("Bolt"))), GetParam().next);
}

// FirstRemoved shows why lines cannot simply be counted: 2 and 3 remain, and count plus one would
// give 3 a second time, while highest plus one gives 4. MiddleTwoRemoved shows that gaps are not
// filled: after 1 and 4 comes 5, not 2.
INSTANTIATE_TEST_SUITE_P(Lines, PickListNumbering,
                         ::testing::Values(Numbering{"Empty", 0, {}, {}, 1},
                                           Numbering{"ThreeAdded", 3, {}, {1, 2, 3}, 4},
                                           Numbering{"FirstRemoved", 3, {1}, {2, 3}, 4},
                                           Numbering{"LastRemoved", 3, {3}, {1, 2}, 3},
                                           Numbering{"MiddleTwoRemoved", 4, {2, 3}, {1, 4}, 5},
                                           Numbering{"UnknownLineIgnored", 2, {9}, {1, 2}, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// A pick window that records how the goods picker sets it up.
class RecordingPicker : public IPickWindow, public IGoodsPickFrame
{
public:
    // The log belongs to the shell, because the test reads it after the picker itself is gone; it
    // must outlive the picker.
    explicit RecordingPicker(QStringList &calls) : m_calls(calls) {}

    void setCaller(IPickCaller *) override { m_calls << QStringLiteral("setCaller"); }
    void SetOnDate(const QDateTime &date) override { m_calls << QStringLiteral("SetOnDate ") + date.toString(Qt::ISODate); }
    void SetParam(int param) override { m_calls << QStringLiteral("SetParam %1").arg(param); }
    void SetViewType(int viewType) override { m_calls << QStringLiteral("SetViewType %1").arg(viewType); }
    void SetID(int id) override { m_calls << QStringLiteral("SetID %1").arg(id); }
    // Answers that there is no stock list and offers itself as the goods list, so the document's
    // context lands in the same log as the window's calls.
    IStockPickFrame *stockFrame() override { return nullptr; }
    IGoodsPickFrame *goodsFrame() override { return this; }
    // Opens nothing and answers 1 at once, which ShowModalGoods is expected to pass on.
    int showModal() override
    {
        m_calls << QStringLiteral("showModal");
        return 1;
    }
    void setDocContext(const DocContextRecord &context) override
    {
        m_calls << QStringLiteral("setDocContext ") + context.currencyShortName;
    }

private:
    QStringList &m_calls;
};

// Logs the request for a picker ahead of the picker's own calls, so one list holds the whole
// sequence.
class PickerShell : public ClientShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        calls << QStringLiteral("createPicker %1 ").arg(frameKind) + section;
        return std::make_unique<RecordingPicker>(calls);
    }
    QStringList calls;
};

TEST(GoodsPicker, HandsTheGoodsListTheDocumentsContextBeforeItIsShown)
{
    PickerShell shell;
    SetClientShell(&shell);
    DocContextRecord context;
    context.onDate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
    context.currencyShortName = QStringLiteral("EUR");
    EXPECT_EQ(ShowModalGoods(nullptr, context), 1);
    SetClientShell(nullptr);
    // The whole sequence is compared, so an added, dropped or moved call fails. What matters most
    // is that the context comes after the date, parameter and view type and before showModal,
    // which blocks in a real picker. SetParam 0 is expected twice, on either side of SetViewType.
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("createPicker 4 TfmMaterials"), QStringLiteral("setCaller"),
                                        QStringLiteral("SetOnDate 2024-03-10T12:00:00"), QStringLiteral("SetParam 0"),
                                        QStringLiteral("SetViewType 6"), QStringLiteral("SetParam 0"),
                                        QStringLiteral("setDocContext EUR"), QStringLiteral("showModal")}));
}

TEST(PickListFields, OnlyQuantityAndPriceCanBeEdited)
{
    TMemoryDataSet mdMats;
    CreatePickList(mdMats);
    AppendPickLine(mdMats, plainLine(Nut, QStringLiteral("Nut")));
    QStringList editable;
    // Goes through all the fields, so one that becomes editable by mistake is noticed, as is a
    // change in the order of the two.
    for (TField *field : mdMats.fields()) {
        if (!field->readOnly())
            editable.append(field->fieldName());
    }
    EXPECT_EQ(editable, (QStringList{QStringLiteral("amount"), QStringLiteral("price")}));
    // Adding a field in CreatePickList, or removing one, means changing this number too.
    EXPECT_EQ(mdMats.fieldCount(), 15);
}

} // namespace
