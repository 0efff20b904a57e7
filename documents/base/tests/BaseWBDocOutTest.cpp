// The base of outgoing stock documents on a real server, through a test-only
// movement: positions bound to their batches (split one per batch), short
// stock told, the set run's question honoured, batches removed and positions
// deleted, a stored document loaded and copied, and the save steps that keep
// the tables as they were until the commit.

#include "documents/base/tests/TestOutDocDlg.h"
#include "documents/rules/tests/ScriptedPrompts.h"

#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/BatchTurnTable.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"

#include <QDir>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

namespace {

// Drives the test-only dialog against a server seeded by stockRows(), where the batches differ in
// price so that a price shows which batch a position was bound to. A test opens the dialog through
// open(), marks rows with select(), triggers one of the dialog's actions and then compares three
// views of the result: lines() for the positions, batchRows() for the batches bound to them and
// held() for what is reserved on the server. Questions go to the scripted prompts, which record
// the texts shown and hand back queued answers. The profile and the language selection are shared
// state, so they are set before a dialog opens.
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int MainWarehouse = 1;
constexpr int AmountDigits = -4;
// Nuts in three batches of 4, 4 and 5, oldest first; bolts in one of 2.
constexpr int FirstNuts = 301;
constexpr int SecondNuts = 302;
constexpr int ThirdNuts = 303;
constexpr int Bolts = 304;
// Stored movement 3 takes 2 nuts of the third batch under position 305.
constexpr int StoredMove = 3;
constexpr int StoredPosition = 305;

// Prices tell the batches apart: nuts cost 2, 3 and 4 from the first batch to the third, bolts 9.
// The arrival dates rise in the same order, which is what oldest first and newest first are
// checked against.
SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(FirstNuts, 1, Nut, 4, 2);
    seed.position(Bolts, 1, Bolt, 2, 9);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-05 10:00", Supplier);
    seed.position(SecondNuts, 2, Nut, 4, 3);
    seed.arrive(2);
    seed.waybill(4, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    // Seven arrive here, and the stored movement's reservation of 2 below leaves 5 free. Free nuts
    // are then 4 + 4 + 5 = 13, the number the short stock tests build on.
    seed.position(ThirdNuts, 4, Nut, 7, 4);
    seed.arrive(4);
    seed.waybill(StoredMove, SeedBuilder::Movement, "2024-03-10 10:00", Supplier)
        .with({{"checked", 0}, {"num", "M-3"}, {"reason", "Restock"}});
    // The price 4 is that of the third batch, so a loaded position and a position reserved anew
    // from the first batch (price 2) cannot be confused.
    seed.position(StoredPosition, StoredMove, Nut, 2, 4).with("wid", MainWarehouse);
    seed.reserve(ThirdNuts, StoredPosition, 2);
    return seed;
}

// Builds a position that has no batch yet. Price, VAT and status stay at their defaults, and a
// test that needs a price sets it on the result. The tests pass negative ids for positions that
// are not stored.
DocPos wanted(int posid, int matid, double amount)
{
    return {.posid = posid, .matid = matid, .wid = MainWarehouse, .amount = amount,
            .matname = matid == Nut ? QStringLiteral("Nut") : QStringLiteral("Bolt"), .onvalue = 1};
}

// The part of a position the tests compare. An empty status means no batch is bound, which differs
// from any number, so the equality check also catches a position that wrongly kept its
// reservation.
struct Line
{
    int posid;
    double amount;
    std::optional<int> status;
    double price;
    bool operator==(const Line &) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages. An empty
// status prints as -1.
void PrintTo(const Line &l, std::ostream *os)
{
    *os << l.posid << ": " << l.amount << " at " << l.price << " status " << l.status.value_or(-1);
}

// Expected batch row for nuts in the main warehouse. It fills the same five fields that takings()
// copies, so the two compare equal field by field.
BatchTurn nuts(int batch, int position, double amount)
{
    return {.posid = batch, .matid = Nut, .wid = MainWarehouse, .sourceid = position, .amount = amount};
}

class OutgoingBase : public AdminSessionTest
{
protected:
    // GoogleTest runs this once per test suite, and the parameterised suites derived from this
    // class inherit it, so each starts with the same seeded rows.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }

    void SetUp() override
    {
        // A fatal failure in the base fixture returns from here, so the profile is not read over a
        // session that did not come up.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = AmountDigits;
        // Zero takes the oldest batch first. The tests that expect prices from the first batch
        // rely on it, and SetRun replaces it with its own case.
        Profile().ChargeType = 0;
    }
    void TearDown() override
    {
        // The dialog goes first, while the session it was opened on has not yet been torn down by
        // the base fixture.
        dialog.reset();
        AdminSessionTest::TearDown();
    }

    // Id 0 opens a new document, another id a stored one, and `added` gives positions to start
    // with. Prompts, copy mode and date are set before setid() and show(), so they are in place
    // when the document loads. The date lies after all the seeded documents. A second call
    // replaces the dialog, so an earlier reference must not be kept.
    TfrmTestOutDocDlg &open(int id, QList<DocPos> added = {}, bool copy = false)
    {
        dialog = std::make_unique<TfrmTestOutDocDlg>(std::move(added));
        dialog->Prompts = &prompts;
        dialog->CopyMode = copy;
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
        dialog->setid(id);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Selects the grid rows `rows` as a user would, the first one focused.
    void select(const QList<int> &rows)
    {
        // Record numbers start at 1 and grid rows at 0, hence the + 1. `rows` must not be empty.
        // The selection is cleared after the move, so that just the listed rows stay selected.
        dialog->Doc.mdDet.setRecNo(rows.first() + 1);
        dialog->dbgWaybillDet->clearSelection();
        for (const int row : rows)
            dialog->dbgWaybillDet->selectionModel()->select(dialog->dbgWaybillDet->model()->index(row, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Walks the dialog's own table and so moves its current record to the end. Call select() again
    // before triggering an action that works on the current or selected rows.
    QList<Line> lines()
    {
        QList<Line> shown;
        TMemoryDataSet &positions = dialog->Doc.mdDet;
        for (positions.first(); !positions.eof(); positions.next()) {
            const DocPos pos = DocPosTable::read(positions);
            shown.append({pos.posid, pos.amount, pos.status, pos.price});
        }
        return shown;
    }

    // The batch rows by what they take: batch, position, goods, warehouse and amount.
    QList<BatchTurn> batchRows() { return takings(dialog->Doc.mdWMatTurn); }
    // Copies five fields and leaves the others at their defaults, so that rows read from the
    // dialog compare equal to those built by nuts(). It serves both the current batch table and
    // the old one.
    static QList<BatchTurn> takings(TDataSet &table)
    {
        QList<BatchTurn> rows;
        for (const BatchTurn &turn : BatchTurnTable::readAll(table))
            rows.append({.posid = turn.posid, .matid = turn.matid, .wid = turn.wid, .sourceid = turn.sourceid,
                         .amount = turn.amount});
        return rows;
    }

    // What the dialog holds on the server: the amount per batch, visible or not.
    QList<std::tuple<int, double, bool>> held() const
    {
        QList<std::tuple<int, double, bool>> rows;
        for (const TmpRsv &row : dialog->mdTmpIds.rows())
            rows.append({row.posid, row.amount, row.forall});
        return rows;
    }

    static QString waybillText(const char *key)
    {
        return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
    }

    // Declared before the dialog because members are destroyed in reverse order: the dialog holds
    // a pointer to these prompts and must go first.
    ScriptedPrompts prompts;
    std::unique_ptr<TfrmTestOutDocDlg> dialog;
};

// One batch order with the positions and batch rows expected for 10 nuts.
struct SplitCase
{
    const char *name;
    int chargetype;
    QList<Line> lines;
    QList<BatchTurn> batches;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SetRun : public OutgoingBase, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(SetRun, SplitsThePositionIntoOnePositionPerBatchTheFirstKeepingItsId)
{
    const SplitCase &c = GetParam();
    Profile().ChargeType = c.chargetype;
    open(0, {wanted(-1, Nut, 10)});
    // The order is given to the reservations as well as to the profile, so that both follow the
    // case's charge type.
    dialog->mdTmpIds.setBatchOrder(BatchOrder(c.chargetype));
    select({0});

    dialog->aSetRsv->trigger();

    EXPECT_EQ(prompts.shown, QStringList{waybillText("SetRsvConfirm")});
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(batchRows(), c.batches);
    // The expected reservations are derived from the expected batch rows: for oldest first that is
    // 301 with 4, 302 with 4 and 303 with 2.
    QList<std::tuple<int, double, bool>> expectedHeld;
    for (const BatchTurn &turn : c.batches)
        expectedHeld.append({turn.posid, turn.amount, true});
    EXPECT_EQ(held(), expectedHeld) << "one visible reservation per batch taken";
    // The test runs the update itself instead of waiting for the event loop, so that
    // hasUnbatched() is asked about the new state.
    dialog->ActionListUpdate();
    EXPECT_FALSE(dialog->hasUnbatched());
    EXPECT_TRUE(dialog->State().positionsChanged());
}

// Ten nuts come to 4 + 4 + 2 from the oldest batch on, or 5 + 4 + 1 from the newest on. The first
// part keeps id -1, the others get -2 and -3, and each part takes the price of its batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetRun,
    ::testing::Values(SplitCase{"oldest first",
                                0,
                                {{-1, 4, 1, 2}, {-2, 4, 1, 3}, {-3, 2, 1, 4}},
                                {nuts(FirstNuts, -1, 4), nuts(SecondNuts, -2, 4), nuts(ThirdNuts, -3, 2)}},
                      SplitCase{"newest first",
                                1,
                                {{-1, 5, 1, 4}, {-2, 4, 1, 3}, {-3, 1, 1, 2}},
                                {nuts(ThirdNuts, -1, 5), nuts(SecondNuts, -2, 4), nuts(FirstNuts, -3, 1)}}));

// Fourteen nuts are one more than the 13 free. Nothing is taken in part: the position keeps its
// amount, gets no status or price, and no reservation stays behind.
TEST_F(OutgoingBase, APositionShortOfStockStaysWithoutBatchesAndIsNamed)
{
    open(0, {wanted(-1, Nut, 14)});
    select({0});

    dialog->aSetRsv->trigger();

    EXPECT_EQ(lines(), QList<Line>({{-1, 14, std::nullopt, 0}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>{});
    EXPECT_TRUE(held().isEmpty());
    // Two texts: one besides the warning, and the warning itself last, which has to name the
    // goods. The size is asserted first because last() needs a non-empty list.
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown.last().contains(u"Nut")) << prompts.shown.last().toStdString();
    dialog->ActionListUpdate();
    EXPECT_TRUE(dialog->hasUnbatched());
}

struct GoOnCase
{
    const char *name;
    bool goOn;
    std::optional<int> boltStatus;
};

void PrintTo(const GoOnCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShortStockInARun : public OutgoingBase, public ::testing::WithParamInterface<GoOnCase>
{
};

// Twenty nuts exceed the 13 free while the 2 bolts are exactly in stock, so the bolts' status
// depends on nothing but the answer queued for the error question.
TEST_P(ShortStockInARun, TheAnswerDecidesWhetherTheOtherPositionsAreReserved)
{
    open(0, {wanted(-1, Nut, 20), wanted(-2, Bolt, 2)});
    prompts.onError.enqueue(GetParam().goOn);
    select({0, 1});

    dialog->aSetRsv->trigger();

    EXPECT_TRUE(std::any_of(prompts.shown.cbegin(), prompts.shown.cend(),
                            [](const QString &text) { return text.contains(u"1. Nut"); }))
        << "the warning names the position's row and goods";
    EXPECT_EQ(lines().at(1).status, GetParam().boltStatus);
}

// Going on reserves the bolts, which gives status 1. Stopping leaves them without a status,
// although there was stock for them.
INSTANTIATE_TEST_SUITE_P(Cases, ShortStockInARun,
                         ::testing::Values(GoOnCase{"yes goes on", true, 1}, GoOnCase{"no stops", false, {}}));

TEST_F(OutgoingBase, RemovingTheBatchesKeepsTheGoodsAndAmountAndGivesTheStockBack)
{
    open(0, {wanted(-1, Nut, 3)});
    select({0});
    dialog->aSetRsv->trigger();
    // Asserted rather than expected: without a reservation to begin with, the removal below would
    // prove nothing. The price 2 comes from the first batch.
    ASSERT_EQ(lines(), QList<Line>({{-1, 3, 1, 2}}));

    dialog->aRemoveRsv->trigger();

    // The price returns to 0 along with the status, since it came from the batch and not from the
    // position itself.
    EXPECT_EQ(lines(), QList<Line>({{-1, 3, std::nullopt, 0}}));
    EXPECT_EQ(DocPosTable::read(dialog->Doc.mdDet).matid, Nut);
    EXPECT_EQ(batchRows(), QList<BatchTurn>{});
    EXPECT_TRUE(held().isEmpty());
}

// A delete and a removal of batches both work on the selected rows. Saying no to the delete must
// leave no trace of it, or the next removal would delete the positions as well.
TEST_F(OutgoingBase, ADeclinedDeleteLeavesTheNextRemoveRunARemoveRun)
{
    open(0, {wanted(-1, Nut, 3), wanted(-2, Bolt, 1)});
    select({0, 1});
    dialog->aSetRsv->trigger();
    // Queued after the set run, so that the answer is there for the delete question.
    prompts.yesNo.enqueue(false);

    dialog->aCDel->trigger();
    EXPECT_EQ(prompts.shown.last(),
              GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirmEx")).arg(2));
    EXPECT_EQ(lines().size(), 2);

    select({0, 1});
    dialog->aRemoveRsv->trigger();

    // The question asked is the one for removing batches, and both positions survive with their
    // amounts, so the run did not turn into a delete.
    EXPECT_EQ(prompts.shown.last(), waybillText("DelRsvConfirm"));
    EXPECT_EQ(lines(), QList<Line>({{-1, 3, std::nullopt, 0}, {-2, 1, std::nullopt, 0}}));

    // lines() has moved the current record, so the rows are selected again. No answer is queued
    // this time, and the delete goes through.
    select({0, 1});
    dialog->aCDel->trigger();
    EXPECT_EQ(lines(), QList<Line>{}) << "a delete asked once for both deletes both";
    EXPECT_TRUE(held().isEmpty());
}

TEST_F(OutgoingBase, AStoredMovementLoadsItsHeaderPositionsAndBatches)
{
    open(StoredMove);

    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("M-3"));
    EXPECT_EQ(dialog->edReason->text(), QStringLiteral("Restock"));
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    EXPECT_EQ(lines(), QList<Line>({{StoredPosition, 2, 1, 4}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>({nuts(ThirdNuts, StoredPosition, 2)}));
    // After loading, the old batch table holds the same rows as the current one, so nothing counts
    // as changed yet.
    EXPECT_EQ(takings(dialog->Doc.mdWMatTurnOld), batchRows());
}

// A stored position's price and sum with VAT are shown as the editor would
// have written them: 2 nuts at 4.
TEST_F(OutgoingBase, AStoredPositionShowsItsPriceAndSumWithVAT)
{
    open(StoredMove);

    // Reads the text the grid displays in its first row, finding the column by name so that the
    // check does not depend on column order.
    const auto shown = [this](const char *column) {
        TdnDBGrid &grid = *dialog->dbgWaybillDet;
        return grid.model()->index(0, grid.sectionOf(QString::fromLatin1(column))).data().toString();
    };
    // The expected text is built with the session's own price format, so the test holds under
    // other display settings. The sum is 2 * 4 = 8.
    const QString format = CurrentDisplayFormats().PriceFormat;
    EXPECT_EQ(shown("colPrice"), formatNumber(4, format));
    EXPECT_EQ(shown("colSummDef"), formatNumber(8, format));
    EXPECT_FALSE(dialog->State().positionsChanged()) << "loading changes no position";
}

// The stored position held 2 nuts of the third batch at 4. The copy starts as position -1 and
// draws on free stock, so it gets the oldest batch at price 2. Its old batch table is empty
// because the new document has nothing stored.
TEST_F(OutgoingBase, ACopyTakesNewIdsAndReservesItsPositionsAnewOnFirstShow)
{
    open(StoredMove, {}, true);

    EXPECT_NE(dialog->edNum1->text(), QStringLiteral("M-3"));
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    // The reservation is made some time after the dialog is shown, so the event loop must run
    // until batch rows turn up.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !batchRows().isEmpty(); }));
    EXPECT_EQ(lines(), QList<Line>({{-1, 2, 1, 2}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>({nuts(FirstNuts, -1, 2)}));
    EXPECT_TRUE(takings(dialog->Doc.mdWMatTurnOld).isEmpty());
}

// The document mixes a stored position with a new one, -1, that takes 3 nuts of the first batch.
// Failing once and saving again shows whether the first attempt left rows or changed ids behind,
// in the dialog or on the server.
TEST_F(OutgoingBase, AFailedSaveLeavesTheTablesAsTheyWereAndARetryStoresEveryRowOnce)
{
    open(StoredMove, {wanted(-1, Nut, 3)});
    select({1});
    dialog->aSetRsv->trigger();
    const QList<Line> before = lines();
    const QList<BatchTurn> batchesBefore = batchRows();
    // Apply, as the user presses it.
    const auto save = [&](bool breaks) {
        // Clearing the messages lets each attempt be judged by its own. The answer mrYes makes the
        // close query save.
        dialog->BreaksSave = breaks;
        messages.clear();
        int result = mrYes;
        dialog->FormCloseQuery(result);
    };

    save(true);
    EXPECT_FALSE(messages.isEmpty()) << "the failure is told";
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(batchRows(), batchesBefore);
    // The failed attempt must still count as unsaved, or the retry would have nothing to store.
    EXPECT_TRUE(dialog->State().positionsChanged());

    save(false);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();

    const QList<Line> after = lines();
    ASSERT_EQ(after.size(), 2);
    EXPECT_NE(after.at(0).posid, StoredPosition) << "after the commit the dialog holds the stored ids";
    EXPECT_NE(after.at(1).posid, -1) << "after the commit the dialog holds the stored ids";
    // Read back from the server, not from the dialog. The two ids have to match the dialog's in
    // number and order, so a row stored twice by the retry would show here.
    const auto stored = OpenProvider(own(), QStringLiteral("pWaybillDet_GetNull"), {{QStringLiteral("wbillid"), StoredMove}});
    QList<int> storedIds;
    for (stored->first(); !stored->eof(); stored->next())
        storedIds.append(stored->fieldByName(u"posid")->asInteger());
    EXPECT_EQ(storedIds, QList<int>({after.at(0).posid, after.at(1).posid}));
    const auto turns = OpenProvider(own(), QStringLiteral("pWMatTurnOut_Get"), {{QStringLiteral("wbillid"), StoredMove}});
    QList<BatchTurn> storedTurns;
    // nuts() supplies goods and warehouse itself, so what is checked from the server is batch,
    // position and amount.
    for (turns->first(); !turns->eof(); turns->next())
        storedTurns.append(nuts(turns->fieldByName(u"posid")->asInteger(), turns->fieldByName(u"sourceid")->asInteger(),
                                turns->fieldByName(u"amount")->asFloat()));
    EXPECT_EQ(storedTurns, QList<BatchTurn>({nuts(ThirdNuts, after.at(0).posid, 2), nuts(FirstNuts, after.at(1).posid, 3)}));
    // After the commit the old table has caught up with the current one, and the reservations held
    // while editing are gone.
    EXPECT_EQ(takings(dialog->Doc.mdWMatTurnOld), batchRows());
    EXPECT_TRUE(held().isEmpty());
    EXPECT_FALSE(dialog->State().positionsChanged());
}

// Ticking the box draws the next number because automatic numbering is on, and fills in the
// document's total, 2 * 10 = 20. Unticking undoes both, so an abandoned payment leaves no gap in
// the numbers.
TEST_F(OutgoingBase, ThePayBoxTakesAPaymentNumberAndGivesItBackWhenUnticked)
{
    ProfileDocSettings &payments = Profile().docSettings(6);
    payments.AutoNum = true;
    DocPos priced = wanted(-1, Nut, 2);
    priced.price = 10;
    open(0, {priced});
    dialog->ActionListUpdate();
    // A document paid at once opens its pay box, as the return to a supplier does.
    dialog->gbPayment->chbPay->setEnabled(true);
    // Read before the first click, as the base for both later checks: one higher after ticking,
    // the same again after unticking.
    const int last = GetDocNum(own(), dnkPayDocIn, 0);

    dialog->gbPayment->chbPay->click();

    EXPECT_EQ(GetDocNum(own(), dnkPayDocIn, 0), last + 1);
    EXPECT_EQ(dialog->gbPayment->edPayNum->Text(), numberText(payments, last + 1));
    EXPECT_DOUBLE_EQ(dialog->gbPayment->edPaySumm->Value(), 20);
    EXPECT_TRUE(dialog->gbPayment->PayModified);

    dialog->gbPayment->chbPay->click();

    EXPECT_EQ(GetDocNum(own(), dnkPayDocIn, 0), last) << "the number went back";
    EXPECT_TRUE(dialog->gbPayment->edPayNum->Text().isEmpty());
    EXPECT_DOUBLE_EQ(dialog->gbPayment->edPaySumm->Value(), 0);
}

// A print type and the figures expected for 3 nuts entered at 12 with 20 percent VAT.
struct PrintCase
{
    const char *name;
    int printType;
    double price;   // printed in the price column
    double price2;  // the price as entered
    double possum;
};

void PrintTo(const PrintCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrintedPositions : public OutgoingBase, public ::testing::WithParamInterface<PrintCase>
{
protected:
    void SetUp() override
    {
        OutgoingBase::SetUp();
        // The language selection is shared by the whole process, so it is kept here and put back
        // in TearDown().
        m_kept = CurrentLangSelection();
        CurrentLangSelection().RepLang = QStringLiteral("ENG");
        CurrentLangSelection().RepLangIndex = 0;
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
    }
    void TearDown() override
    {
        // The preview callback captures a local list of the test by reference, so it must not stay
        // installed after the test ends.
        SetReportPreview(nullptr);
        CurrentLangSelection() = m_kept;
        OutgoingBase::TearDown();
    }

private:
    LangSelection m_kept;
};

// The price entered, 12, includes 20 percent VAT, so without VAT it is 12 / 1.2 = 10. The sum
// follows the printed price, while `price2` keeps the price as entered in both cases.
TEST_P(PrintedPositions, PricesPrintWithOrWithoutVATAsTheCommonParameterSays)
{
    const PrintCase &c = GetParam();
    Profile().PrintType = c.printType;
    DocPos priced = wanted(-1, Nut, 3);
    priced.price = 12;
    priced.nds = 20;
    open(0, {priced});
    QStringList shown;
    // Takes the place of the preview window. The entry is added when the prepared report has at
    // least one page, so an empty report fails the check below.
    SetReportPreview([&shown](report::Report &report) {
        if (report.prepare().pages.size() > 0)
            shown.append(QStringLiteral("shown"));
    });

    dialog->aPrint->trigger();

    EXPECT_EQ(shown, QStringList{QStringLiteral("shown")}) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(dialog->mdReport.recordCount(), 1);
    dialog->mdReport.first();
    EXPECT_DOUBLE_EQ(dialog->mdReport.fieldByName(u"price")->asFloat(), c.price);
    EXPECT_DOUBLE_EQ(dialog->mdReport.fieldByName(u"price2")->asFloat(), c.price2);
    EXPECT_DOUBLE_EQ(dialog->frDocGetValue(QStringLiteral("PosSum"))->toDouble(), c.possum);
    EXPECT_EQ(dialog->frDocGetValue(QStringLiteral("DOCNUM"))->toString(), dialog->edNum1->text());
    // An unknown name yields no value at all, which a report can tell apart from an empty one.
    EXPECT_FALSE(dialog->frDocGetValue(QStringLiteral("nosuchname")).has_value());
}

// With VAT the sum is 3 * 12 = 36, without it 3 * 10 = 30.
INSTANTIATE_TEST_SUITE_P(Cases, PrintedPositions,
                         ::testing::Values(PrintCase{"with VAT", 1, 12, 12, 36},
                                           PrintCase{"without VAT", 0, 10, 12, 30}));

} // namespace
