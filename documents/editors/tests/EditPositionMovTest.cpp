// The movement and write-off position editor on a real server, driven as a
// user would: batches taken oldest or newest first and each written as a
// position of its own, batches chosen by hand, a cancel that leaves the
// document and its reservations as they were, the stock check before
// writing, the last units taken by another session meanwhile, and a close
// asked while the goods load.

#include "documents/editors/tests/ReservingEditorFixture.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/editors/EditPositionMov.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Each test drives the editor against a seeded server and an in-memory document, then compares the
// position rows in doc.mdDet, the batch rows that say where the goods come from, and the rows the
// ledger holds. The usual path is open(), then chooseNuts() or typeAmount(), then press(), which
// brings the actions up to date before it clicks. New positions are numbered -1, -2 and so on,
// while a stored one keeps its id. Where another session has to interfere, a test claims stock
// through a second login, or hooks port->afterRead to act in the middle of the editor's own work.
constexpr int Nut = 1;
constexpr int MainWarehouse = 1;
// Nuts: batch 101 of 3 came first, batch 102 of 5 a week later; the stored
// movement 205 holds 2 of batch 102.
constexpr int OlderBatch = 101;
constexpr int NewerBatch = 102;
constexpr int StoredMove = 205;

SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(2, "Shop");
    seed.goods(Nut, "Nut");
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(OlderBatch, 1, Nut, 3, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    // Seven nuts arrive, but the reservation below holds two, so 5 are free here and 3 + 5 = 8 in
    // all. The batches differ in price, 2 against 3, so the price of a written position shows
    // which batch it was taken from.
    seed.position(NewerBatch, 2, Nut, 7, 3);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Movement, "2024-03-10 10:00", Supplier).with("checked", 0);
    seed.position(StoredMove, 3, Nut, 2, 3);
    seed.reserve(NewerBatch, StoredMove, 2);
    return seed;
}

// Makes ActionListUpdate() callable from the tests, so that enabled states can be refreshed at a
// chosen moment instead of waiting for the event loop.
class EditorUnderTest : public TfrmEditPositionMov
{
public:
    using TfrmEditPositionMov::ActionListUpdate;
    using TfrmEditPositionMov::TfrmEditPositionMov;
};

// The part of a position that the tests compare. Amounts and prices are compared exactly, which
// works because the tests use small whole numbers.
struct Row
{
    int posid;
    double amount;
    // 1 on a position written with a reservation, empty on one written without.
    std::optional<int> status;
    double price;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.posid << ": " << r.amount << " at " << r.price << " status " << r.status.value_or(-1);
}

// The posid is the batch drawn on and the sourceid is the position drawing on it, which are easy
// to swap. The same helper builds both the rows loaded before a test and those expected after it.
BatchTurn taken(int batch, int position, double amount)
{
    return {.posid = batch, .matid = Nut, .wid = MainWarehouse, .sourceid = position, .amount = amount};
}

class MovementPositionEditor : public ReservingEditorTest<EditorUnderTest>
{
protected:
    // GoogleTest runs this once per suite, not before each test, and once more for the
    // parameterized suite derived from this fixture.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }


    // The stored movement's position as its dialog loaded it: 2 nuts of the newer batch.
    void loadStoredMove()
    {
        DocPos pos{.posid = StoredMove, .matid = Nut, .wid = MainWarehouse, .amount = 2, .price = 3,
                   .matname = QStringLiteral("Nut"), .onvalue = 1};
        pos.status = 1;
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
        // Both tables get the same row, so the position starts out with no difference between
        // them.
        for (TMemoryDataSet *table : {&doc.mdWMatTurn, &doc.mdWMatTurnOld}) {
            table->append();
            BatchTurnTable::write(*table, taken(NewerBatch, StoredMove, 2));
            table->post();
        }
        // Tells the ledger that these 2 nuts are already reserved, matching the seeded
        // reservation. This is why a later raise to 4 is expected to claim 2 and not 4.
        ledger->setStoredTurns({taken(NewerBatch, StoredMove, 2)});
    }

    EditorUnderTest &open(int id, int kind = 2)
    {
        editor = std::make_unique<EditorUnderTest>(doc, *ledger);
        editor->WID = MainWarehouse;
        editor->DocNumKind = kind;
        editor->SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(12, 0)));
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        // Comes last because it loads the position, and the warehouse, kind and date have to be in
        // place by then. An id of 0 opens a new line.
        editor->setid(id);
        return *editor;
    }

    void chooseNuts(double amount)
    {
        // The goods go first, so that their batches are loaded when the amount is typed.
        editor->WMRefresh(Nut, TfrmEditPositionMov::rcGoods);
        typeAmount(amount);
    }

    void typeAmount(double amount)
    {
        editor->edAmount->setFocus();
        // Selecting the text makes the typed digits replace the amount already shown instead of
        // being added to it. Real key presses are sent so that the field reacts as it does for a
        // user.
        editor->edAmount->selectAll();
        QTest::keyClicks(editor->edAmount, QLocale().toString(amount));
    }

    void press(QPushButton *button)
    {
        // Without this the button could still be disabled from an earlier state, and a disabled
        // button ignores the click.
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<Row> rows()
    {
        QList<Row> shown;
        // Walks the document's own cursor and leaves it at the end. Rows come in table order, so
        // comparisons also check the order in which positions were written.
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next()) {
            const DocPos pos = DocPosTable::read(doc.mdDet);
            shown.append({pos.posid, pos.amount, pos.status, pos.price});
        }
        return shown;
    }

};

struct OrderCase
{
    const char *name;
    // 0 takes the oldest batch first, 1 the newest.
    int chargetype;
    QList<Row> rows;
    QList<BatchTurn> batches;
    QList<LedgerRow> held;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class BatchOrderOfTheEditor : public MovementPositionEditor, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(BatchOrderOfTheEditor, TakesTheAmountFromTheBatchesInTurnEachAsAPositionOfItsOwn)
{
    const OrderCase &c = GetParam();
    Profile().ChargeType = c.chargetype;
    open(0);
    chooseNuts(7);
    // The 2 nuts held by the stored movement are not counted as free for a new line.
    EXPECT_EQ(editor->FreeTotal, 3 + 5);

    press(editor->btnOK);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(batchRows(), c.batches);
    EXPECT_EQ(ledgerRows(), c.held);
}

// Seven nuts need both batches. Oldest first empties batch 101 of its 3 and takes 4 from batch
// 102; newest first takes the 5 free in batch 102 and the other 2 from batch 101.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchOrderOfTheEditor,
    ::testing::Values(OrderCase{"oldest first",
                                0,
                                {{-1, 3, 1, 2}, {-2, 4, 1, 3}},
                                {taken(OlderBatch, -1, 3), taken(NewerBatch, -2, 4)},
                                {{-1, OlderBatch, 3, true}, {-2, NewerBatch, 4, true}}},
                      OrderCase{"newest first",
                                1,
                                {{-1, 5, 1, 3}, {-2, 2, 1, 2}},
                                {taken(NewerBatch, -1, 5), taken(OlderBatch, -2, 2)},
                                {{-1, NewerBatch, 5, true}, {-2, OlderBatch, 2, true}}}));

TEST_F(MovementPositionEditor, AnAmountAboveTheFreeStockCannotBeConfirmedReservedButCanWithoutReserve)
{
    open(0);
    chooseNuts(9);
    editor->ActionListUpdate();
    EXPECT_FALSE(editor->aOK->isEnabled());
    EXPECT_EQ(editor->stRemain->palette().color(editor->stRemain->foregroundRole()), QColor(Qt::red));

    // With reserving off the free stock is no limit. The 9 nuts become one position that draws on
    // no batch, so it has no status, a price of 0 and nothing in the ledger.
    QTest::mouseClick(editor->chbRsv, Qt::LeftButton);
    press(editor->btnOK);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(rows(), QList<Row>({{-1, 9, std::nullopt, 0}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>{});
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
}

// Confirm off says why beside the button and at the amount, which is marked.
TEST_F(MovementPositionEditor, ConfirmOffSaysWhyAtTheAmount)
{
    const QString common = QStringLiteral("Common");
    // An empty reason means that confirm is on. An amount of 8 equals the free stock and is
    // allowed, 9 is refused only while reserving. One editor serves all the cases, so the later
    // ones also check that an earlier reason is cleared.
    const struct
    {
        double amount;
        bool reserved;
        QString reason;
    } cases[]{
        {0, true, GetLangText(common, QStringLiteral("OKOffAmount"))},
        {9, true, GetLangText(common, QStringLiteral("OKOffStock")).arg(QLocale().toString(8))},
        {9, false, QString()},
        {8, true, QString()},
    };
    open(0);
    editor->WMRefresh(Nut, TfrmEditPositionMov::rcGoods);
    ASSERT_EQ(editor->FreeTotal, 8);
    for (const auto &c : cases) {
        editor->chbRsv->setChecked(c.reserved);
        typeAmount(c.amount);
        editor->ActionListUpdate();
        EXPECT_EQ(editor->aOK->isEnabled(), c.reason.isEmpty()) << c.amount;
        EXPECT_EQ(editor->lOKReason->text(), c.reason) << c.amount;
        EXPECT_EQ(editor->edAmount->toolTip(), c.reason) << c.amount;
        EXPECT_EQ(editor->edAmount->styleSheet().isEmpty(), c.reason.isEmpty()) << c.amount;
    }
}

TEST_F(MovementPositionEditor, BatchesChosenByHandAreTakenAsChosen)
{
    open(0);
    chooseNuts(1);
    // Has to be set before the action is triggered, since the chooser is modal and would otherwise
    // wait for a person.
    SetModalAnswerer([](QDialog &dialog) {
        auto &chooser = dynamic_cast<TfrmPartySelect &>(dialog);
        TMemoryDataSet &batches = *chooser.mdSN;
        for (batches.first(); !batches.eof(); batches.next()) {
            const bool newer = batches.fieldByName(u"posid")->asInteger() == NewerBatch;
            batches.edit();
            batches.fieldByName(u"checked")->setValue(newer);
            // Every row is written, not only the chosen one, so that an amount the older batch got
            // from the typed 1 does not stay.
            batches.fieldByName(u"asel")->setValue(newer ? 4.0 : 0.0);
            batches.post();
        }
        dialog.done(mrOk);
    });
    editor->ActionListUpdate();
    editor->aPartysSelect->trigger();

    EXPECT_EQ(editor->edAmount->Value(), 4) << "the amount is what the chosen batches give";
    press(editor->btnOK);

    EXPECT_EQ(rows(), QList<Row>({{-1, 4, 1, 3}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>({taken(NewerBatch, -1, 4)}));
}

TEST_F(MovementPositionEditor, CancelOnAStoredPositionLeavesTheDocumentAndItsReservationsAsTheyWere)
{
    loadStoredMove();
    const QList<Row> rowsBefore = rows();
    const QList<BatchTurn> batchesBefore = batchRows();
    open(StoredMove);
    EXPECT_EQ(editor->FreeTotal, 3 + 5 + 2) << "what the position holds counts as free while it is edited";
    // Opening the stored position puts a row of -2 against its batch in the ledger, offsetting the
    // 2 it holds. Cancel has to remove this row again.
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>({{StoredMove, NewerBatch, -2, false}}));
    typeAmount(6);

    press(editor->btnCancel);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_EQ(batchRows(), batchesBefore);
}

TEST_F(MovementPositionEditor, AStoredPositionRaisedClaimsOnlyTheRaiseBeyondWhatItHeld)
{
    loadStoredMove();
    // Newest first lets all 4 come from batch 102, which the position already draws on. Oldest
    // first would start with the 3 of batch 101 and split the line.
    Profile().ChargeType = 1;
    open(StoredMove);
    typeAmount(4);

    press(editor->btnOK);

    EXPECT_EQ(rows(), QList<Row>({{StoredMove, 4, 1, 3}}));
    EXPECT_EQ(batchRows(), QList<BatchTurn>({taken(NewerBatch, StoredMove, 4)}));
    // Of the 4 nuts, 2 were held before, so only 4 - 2 = 2 are claimed anew.
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>({{StoredMove, NewerBatch, 2, true}}));
}

TEST_F(MovementPositionEditor, TheStockCheckRefusesAChoiceThatAnotherSessionTookMeanwhile)
{
    open(0);
    chooseNuts(7);
    other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Leaves 3 + 3 = 6 free where the editor still counts on 8, so its 7 can no longer be met.
    ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {NewerBatch, Nut, MainWarehouse, 1, 2}).toInt(), 0);

    press(editor->btnOK);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WMatChange"))));
    EXPECT_EQ(rows(), QList<Row>{});
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    EXPECT_EQ(editor->FreeTotal, 3 + 5 - 2) << "the batches were read again";
}

TEST_F(MovementPositionEditor, TheLastUnitsTakenByAnotherSessionAfterTheCheckAreRefusedAndTold)
{
    open(0);
    chooseNuts(3);
    other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Right after the stock check the other session takes the last older nuts.
    port->afterRead = [this] {
        ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {OlderBatch, Nut, MainWarehouse, 1, 3}).toInt(), 0);
    };

    press(editor->btnOK);

    EXPECT_TRUE(editor->isVisible()) << "the user stays on the line";
    ASSERT_FALSE(messageTexts().isEmpty());
    EXPECT_TRUE(messageTexts().last().startsWith(GetLangText(QStringLiteral("fmWaybill"),
                                                             QStringLiteral("WMatChange"))));
    EXPECT_EQ(rows(), QList<Row>{});
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{}) << "no reservation is kept, and none with an id that is none";
}

TEST_F(MovementPositionEditor, ApplyOnANewPositionKeepsTheEditorOpenForTheNextOneAndTellsTheDocument)
{
    int told = 0;
    open(0);
    QObject::connect(editor.get(), &TfrmEditPositionMov::PositionWritten, editor.get(), [&told] { ++told; });
    chooseNuts(2);

    press(editor->btnApply);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(told, 1);
    // The price of 2 shows that the nuts came from the older batch.
    EXPECT_EQ(rows(), QList<Row>({{-1, 2, 1, 2}}));
    EXPECT_EQ(editor->MatID, 0);
    EXPECT_EQ(editor->stRemain->text(), QStringLiteral("0"));
    EXPECT_EQ(editor->edAmount->Value(), Profile().docSettings(4).DefAmount);
}

TEST_F(MovementPositionEditor, ACloseAskedWhileTheGoodsLoadWaitsForTheLoadToEnd)
{
    loadStoredMove();
    open(StoredMove);
    bool openAfterTheCloseAsked = false;
    // Set after open(), so the close is asked during the refresh below and not during the first
    // load.
    port->afterRead = [&] {
        editor->reject();
        openAfterTheCloseAsked = editor->isVisible();
    };

    editor->WMRefresh(Nut, TfrmEditPositionMov::rcGoods);

    EXPECT_TRUE(openAfterTheCloseAsked) << "not closed in the middle of the load";
    EXPECT_FALSE(editor->mdPosition.isEmpty()) << "the load ran to its end";
    // Lets the postponed close run, since the test itself has no running event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->isVisible()) << "the close followed the load";
    EXPECT_EQ(editor->result(), int(mrCancel));
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{}) << "the cancel dropped the compensation";
}

TEST_F(MovementPositionEditor, OnlyAReturnToASupplierChoosesItsWarehouse)
{
    for (const int kind : {2, 8, 11}) {
        open(0, kind);
        EXPECT_EQ(editor->cbWHouse->isEnabled(), kind == 11) << "kind " << kind;
        EXPECT_EQ(editor->aAddWHouse->isEnabled(), kind == 11) << "kind " << kind;
        // Closes this editor before open() replaces it, because the next one is built on the same
        // document and ledger before the old one is destroyed.
        editor->reject();
    }
}

} // namespace
