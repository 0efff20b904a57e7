// The goods position editor on a real server, driven as a user would: a new
// line written with its batches, a cancel that leaves the document and its
// reservations as they were, the stock check right before writing, stored
// discounts of 100 %, a close asked while the goods load, the order lines'
// confirm, the scanner mode and the optional panels kept per user.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "docs/editors/EditPositionAcc.h"
#include "docs/model/DocModel.h"
#include "docs/rules/ReservationLedger.h"
#include "docs/rules/ServerReservationPort.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int Nut = 1;
constexpr int MainWarehouse = 1;
// Given both to the session profile and to the ledger, so that the two work with the same amount
// precision.
constexpr int AmountDigits = -4;
// Nuts: batch 101 of 4 came first, batch 102 of 10 a week later; the stored
// sale 205 holds 3 of batch 102.
constexpr int OlderBatch = 101;
constexpr int NewerBatch = 102;
constexpr int StoredSale = 205;
const QString NutBarcode = QStringLiteral("4820000000017");

// What the tests count on: 4 nuts in batch 101 and 10 in batch 102, less the 3 reserved for sale
// 205, leave 4 + 7 = 11 free. The expected amounts below are worked out from these numbers, so a
// changed amount here changes them too.
SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    constexpr int Buyer = 22;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut").with("barcode", NutBarcode);
    seed.priceType(1, "Retail", 50).with("def", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(OlderBatch, 1, Nut, 4, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(NewerBatch, 2, Nut, 10, 2);
    seed.arrive(2);
    // The sale is seeded unchecked and holds its 3 nuts through the reservation below.
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer).with("checked", 0);
    seed.position(StoredSale, 3, Nut, 3, 4);
    seed.reserve(NewerBatch, StoredSale, 3);
    return seed;
}

// The editor with its enabling run on demand, and a close asked from inside
// the goods load when `closeWhileLoading` is set.
class EditorUnderTest : public TfrmEditPositionAcc
{
public:
    using TfrmEditPositionAcc::ActionListUpdate;
    using TfrmEditPositionAcc::TfrmEditPositionAcc;

    // Works once: the load that meets it clears it.
    bool closeWhileLoading = false;
    // Whether the dialog was still open right after the close was asked.
    bool openAfterTheCloseAsked = false;

protected:
    QList<PartyBatch> GetMatRestsLocal() override
    {
        // The flag is cleared before reject() runs, so a load started later or from within the
        // close does not ask again. The base load still runs afterwards, as it would when a user
        // closes the window halfway.
        if (std::exchange(closeWhileLoading, false)) {
            reject();
            openAfterTheCloseAsked = isVisible();
        }
        return TfrmEditPositionAcc::GetMatRestsLocal();
    }
};

// A reservation of the ledger cut down to what the tests compare: `sourceid` is the document's
// position, `posid` the batch it takes from, `visible` the ledger's `forall`. Amounts are compared
// exactly, which holds for the whole numbers used here.
struct LedgerRow
{
    int sourceid;
    int posid;
    double amount;
    bool visible;
    bool operator==(const LedgerRow &) const = default;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// LedgerRow. The row {-1, 101, 4, true} prints as "4 visible on 101 for -1".
void PrintTo(const LedgerRow &r, std::ostream *os)
{
    *os << r.amount << (r.visible ? " visible" : " unseen") << " on " << r.posid << " for " << r.sourceid;
}

// Joins an in-memory document, a ledger working over the session's own connection and the dialog
// under test. A test fills the document if it needs to, calls open(), drives the widgets and then
// compares the document and the ledger with what it expects.
class PositionEditor : public AdminSessionTest
{
protected:
    // The seeded server is shared by the tests of a suite, so a reservation left behind by one
    // would lower the free stock of the next; TearDown() has to give them back.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }

    void SetUp() override
    {
        // A failed login ends the setup here, before own() is used; port and ledger then stay
        // null, which TearDown() allows for.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = AmountDigits;
        Profile().ChargeType = 0;
        // The ledger keeps working through the port and the port through the connection, so they
        // are made in this order and released in the reverse one.
        port = std::make_unique<ServerReservationPort>(own());
        ledger = std::make_unique<ReservationLedger>(*port, AmountDigits);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left its answerer set, and the next
        // dialog would get it.
        SetModalAnswerer(nullptr);
        // The editor was given the document and the ledger, so it goes first. The reservations are
        // dropped next, while the connection is still there to carry the calls.
        editor.reset();
        if (ledger)
            ledger->dropAll();
        // The second session's reservations are not in this ledger, so they are removed over that
        // session's own connection before it closes.
        if (other)
            other->callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        ledger.reset();
        port.reset();
        AdminSessionTest::TearDown();
    }

    // The stored sale's position as the document loaded it: 3 nuts of the newer batch.
    void loadStoredSale(double discount = 0, double price = 4, double fullprice = 4, bool reserved = true)
    {
        DocPos pos;
        pos.posid = StoredSale;
        pos.matid = Nut;
        pos.wid = MainWarehouse;
        pos.amount = 3;
        pos.price = price;
        pos.discount = discount;
        pos.fullprice = fullprice;
        pos.status = reserved ? 1 : 0;
        pos.matname = QStringLiteral("Nut");
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
        // An unreserved position has status 0 and no batches, so the batch tables and the ledger
        // stay empty.
        if (!reserved)
            return;
        // The same batch goes into the batches taken now, into those stored at loading and into
        // the ledger's stored turns. All three have to agree that position 205 holds 3 of batch
        // 102, as the seeded server does.
        const BatchTurn held{.posid = NewerBatch, .matid = Nut, .wid = MainWarehouse, .sourceid = StoredSale,
                             .amount = 3};
        for (TMemoryDataSet *table : {&doc.mdWMatTurn, &doc.mdWMatTurnOld}) {
            table->append();
            BatchTurnTable::write(*table, held);
            table->post();
        }
        ledger->setStoredTurns({held});
    }

    // Opens the dialog on the position `id`, or on a new line for 0. The currency and date are set
    // before setid(), and 12 March lies after both arrivals, 1 and 8 March. A second call builds
    // the new dialog before the old one is destroyed, and a reference from the earlier call is
    // then no longer valid.
    EditorUnderTest &open(int id)
    {
        editor = std::make_unique<EditorUnderTest>(doc, *ledger);
        editor->SetCurrID(Profile().BaseCurrID);
        editor->SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(12, 0)));
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->setid(id);
        return *editor;
    }

    // Needs an open editor. The amount is typed last, once the goods it applies to are chosen.
    void chooseNuts(double amount, bool reserve)
    {
        editor->chbRsv->setChecked(reserve);
        editor->WMRefresh(Nut, TfrmEditPositionAcc::rcGoods);
        typeInto(editor->edAmount, amount);
    }

    // Clicks a button of the editor once its enabling has caught up with the input.
    void press(QPushButton *button)
    {
        // Qt ignores a click on a disabled button, and the button may still be disabled from
        // before the last input.
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Selecting the old text first makes the typed number replace it. The number is written with
    // the default locale's decimal sign and at most six significant digits, so longer values would
    // arrive rounded.
    static void typeInto(TdnCalcEdit *edit, double value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLocale().toString(value));
    }

    QList<LedgerRow> ledgerRows() const
    {
        QList<LedgerRow> rows;
        for (const TmpRsv &row : ledger->rows())
            rows.append({row.sourceid, row.posid, row.amount, row.forall});
        return rows;
    }

    // Walks the table itself and leaves its cursor past the last row, as positions() does with its
    // own table; a test that relies on the current row has to locate it again.
    QList<BatchTurn> batchRows()
    {
        QList<BatchTurn> rows;
        for (doc.mdWMatTurn.first(); !doc.mdWMatTurn.eof(); doc.mdWMatTurn.next())
            rows.append(BatchTurnTable::read(doc.mdWMatTurn));
        return rows;
    }

    QList<DocPos> positions()
    {
        QList<DocPos> rows;
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
            rows.append(DocPosTable::read(doc.mdDet));
        return rows;
    }

    // The fields not named keep their defaults and are compared as well, so a match also means no
    // serial number, no date and a flag of 0.
    static BatchTurn taken(int batch, int position, double amount)
    {
        return {.posid = batch, .matid = Nut, .wid = MainWarehouse, .sourceid = position, .amount = amount};
    }

    // Members are destroyed from the last to the first, so the editor would go before the
    // document, the ledger and the port even without TearDown().
    std::unique_ptr<ServerReservationPort> port;
    std::unique_ptr<ReservationLedger> ledger;
    std::unique_ptr<TdnSocketConnection> other;
    DocModel doc;
    std::unique_ptr<EditorUnderTest> editor;
};

TEST_F(PositionEditor, ANewReservedLineIsWrittenWithItsBatchesOldestFirst)
{
    open(0);
    chooseNuts(10, true);
    press(editor->btnOK);

    EXPECT_FALSE(editor->isVisible());
    const QList<DocPos> rows = positions();
    ASSERT_EQ(rows.size(), 1);
    // New positions get negative ids until they are stored, and the first is -1.
    EXPECT_EQ(rows.at(0).posid, -1);
    EXPECT_EQ(rows.at(0).matid, Nut);
    EXPECT_EQ(rows.at(0).amount, 10);
    EXPECT_EQ(rows.at(0).status, 1);
    EXPECT_GT(rows.at(0).price, 0) << "the retail category's price";
    // The older batch gives all of its 4, and the other 6 come out of the 7 that batch 102 has
    // free beside the stored sale.
    EXPECT_EQ(batchRows(), QList<BatchTurn>({taken(OlderBatch, -1, 4), taken(NewerBatch, -1, 6)}));
    // The confirm closes the dialog but keeps its reservations: the ledger still holds both
    // batches for position -1.
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>({{-1, OlderBatch, 4, true}, {-1, NewerBatch, 6, true}}));
}

TEST_F(PositionEditor, CancelOnAStoredPositionLeavesTheDocumentAndItsReservationsAsTheyWere)
{
    loadStoredSale();
    // Both snapshots are taken before the dialog opens, so whatever opening itself changes would
    // show in the comparison too.
    const QList<DocPos> rowsBefore = positions();
    const QList<BatchTurn> batchesBefore = batchRows();
    open(StoredSale);
    EXPECT_EQ(editor->LocalRest, 4 + 10) << "what the position holds counts as free while it is edited";
    // Opening a reserved position already puts rows in the ledger, so the cancel has something to
    // take back even if nothing was edited.
    EXPECT_FALSE(ledger->rows().isEmpty());
    typeInto(editor->edAmount, 5);

    press(editor->btnCancel);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    EXPECT_EQ(positions(), rowsBefore);
    EXPECT_EQ(batchRows(), batchesBefore);
}

TEST_F(PositionEditor, TheStockCheckRefusesAChoiceThatAnotherSessionTookMeanwhile)
{
    open(0);
    chooseNuts(10, true);
    other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Another 5 of batch 102 leave 4 + 2 = 6 free nuts, too few for the 10 chosen.
    ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {NewerBatch, Nut, MainWarehouse, 1, 5}).toInt(), 0);

    press(editor->btnOK);

    // The refusal keeps the dialog open and writes nothing to the document, and no reservation for
    // the refused choice stays in the ledger.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WMatChange"))));
    EXPECT_EQ(positions(), QList<DocPos>{});
    EXPECT_EQ(batchRows(), QList<BatchTurn>{});
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    EXPECT_EQ(editor->LocalRest, 4 + 10 - 3 - 5) << "the goods and batches were read again";
}

// A stored position's discount in percent, its price after and before that discount, and in
// `priceEdit` what the dialog should show as its price.
struct StoredDiscountCase
{
    const char *name;
    double discount;
    double price;
    double fullprice;
    double priceEdit;
};

void PrintTo(const StoredDiscountCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredDiscount : public PositionEditor, public ::testing::WithParamInterface<StoredDiscountCase>
{
};

// Confirms without touching a field, so the shown price has to lead back to the stored numbers.
// With 10 % off, 100 becomes 90 again.
TEST_P(StoredDiscount, ThePriceBeforeTheDiscountIsShownAndWrittenBack)
{
    const StoredDiscountCase &c = GetParam();
    loadStoredSale(c.discount, c.price, c.fullprice, false);
    open(StoredSale);
    EXPECT_DOUBLE_EQ(editor->edPrice->Value(), c.priceEdit);

    press(editor->btnOK);

    ASSERT_FALSE(editor->isVisible());
    // With no position this gives a default DocPos instead of reading past the end.
    const DocPos written = positions().value(0);
    EXPECT_DOUBLE_EQ(written.price, c.price);
    EXPECT_DOUBLE_EQ(written.discount, c.discount);
    EXPECT_DOUBLE_EQ(written.fullprice, c.fullprice);
}

// At 100 % the price after the discount is 0, and no division can bring back the 50 from it, so
// the dialog has to take the stored full price.
INSTANTIATE_TEST_SUITE_P(Cases, StoredDiscount,
                         ::testing::Values(StoredDiscountCase{"discount 10 on price 90 shows 100", 10, 90, 100, 100},
                                           StoredDiscountCase{"a full discount keeps the stored full price", 100, 0,
                                                              50, 50}));

TEST_F(PositionEditor, AConfirmAskedWhileTheGoodsLoadRunsWaitsForTheLoad)
{
    loadStoredSale();
    EditorUnderTest &dialog = open(StoredSale);
    // Set only after open(), so that no load started by the opening can use the flag up; the load
    // that WMRefresh() runs below is the one interrupted.
    dialog.closeWhileLoading = true;

    dialog.WMRefresh(Nut, TfrmEditPositionAcc::rcGoods);

    EXPECT_FALSE(dialog.closeWhileLoading) << "the close was asked during the load";
    EXPECT_TRUE(dialog.openAfterTheCloseAsked) << "not closed in the middle of the load";
    EXPECT_EQ(dialog.MatID, Nut);
    EXPECT_FALSE(dialog.mdPosition.isEmpty()) << "the load ran to its end";
    EXPECT_FALSE(dialog.isVisible()) << "the close followed the load";
    EXPECT_EQ(dialog.result(), int(mrCancel));
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{}) << "the cancel dropped the compensation";
}

struct FromOrderCase
{
    const char *name;
    bool withGoods;
    double price;
    bool confirmable;
};

void PrintTo(const FromOrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FromOrder : public PositionEditor, public ::testing::WithParamInterface<FromOrderCase>
{
};

// For a line that comes from an order the stock does not limit the amount, but goods and a price
// above zero are still needed while AllowZero is off.
TEST_P(FromOrder, ConfirmStillNeedsGoodsAndAPrice)
{
    const FromOrderCase &c = GetParam();
    Profile().docSettings(2).AllowZero = false;
    // Built here and not by open(), which leaves no room to set FromOrder before show() and
    // setid().
    editor = std::make_unique<EditorUnderTest>(doc, *ledger);
    editor->FromOrder = true;
    editor->show();
    editor->setid(0);
    // 50 is far above the 14 nuts that ever arrived, and nothing is to be reserved.
    if (c.withGoods)
        chooseNuts(50, false);
    // Typed after the goods, since choosing them can fill in a price of its own, which would hide
    // the case of price 0.
    typeInto(editor->edPrice, c.price);

    editor->ActionListUpdate();

    EXPECT_EQ(editor->aOK->isEnabled(), c.confirmable);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromOrder,
                         ::testing::Values(FromOrderCase{"no goods", false, 5, false},
                                           FromOrderCase{"no price", true, 0, false},
                                           FromOrderCase{"more than the stock, but goods and a price", true, 5,
                                                         true}));

TEST_F(PositionEditor, EachScannedBarcodeAddsOneUnitAndStartsTheNextPosition)
{
    open(0);
    editor->edFindMat->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    // Keeps the dialog open after each written position, which a run of scans depends on.
    editor->cbReuseModal->setChecked(true);
    ASSERT_TRUE(editor->cbReuseModal->isVisible());

    editor->edFindMat->setText(NutBarcode);
    // The position may be written only after events have been processed, so the count is waited
    // for and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return doc.mdDet.recordCount() == 1; }));
    // The same barcode again makes a second position and does not raise the amount of the first.
    editor->edFindMat->setText(NutBarcode);
    ASSERT_TRUE(QTest::qWaitFor([this] { return doc.mdDet.recordCount() == 2; }));

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->MatID, 0) << "ready for the next scan";
    for (const DocPos &pos : positions()) {
        EXPECT_EQ(pos.matid, Nut);
        EXPECT_EQ(pos.amount, Profile().docSettings(2).DefAmount);
    }
    EXPECT_EQ(positions().value(0).posid, -1);
    EXPECT_EQ(positions().value(1).posid, -2);
}

TEST_F(PositionEditor, EnterMovesFromTheAmountToThePriceAndOnToConfirmWithoutClosing)
{
    open(0);
    // Keyboard focus is only reported for the active window, so being shown is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    chooseNuts(2, false);
    // A disabled button cannot take the focus, so the confirm has to be enabled before Enter moves
    // on to it.
    editor->ActionListUpdate();

    QTest::keyClick(editor->edAmount, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->edPrice);
    QTest::keyClick(editor->edPrice, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->btnOK);
    // In a Qt dialog Enter can press the default button, so this makes sure that the key only
    // moved the focus.
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(PositionEditor, TheChosenPanelsShowAgainAtTheNextOpen)
{
    open(0);
    // Answers the panel chooser from inside its modal run. A failed ASSERT leaves only this
    // function and not the test; the check of `panSN` after it then stops the test.
    SetModalAnswerer([](QDialog &dialog) {
        auto &chooser = dynamic_cast<TfrmSetPanels &>(dialog);
        auto *serials = chooser.findChild<QCheckBox *>(QStringLiteral("chbPanel2"));
        ASSERT_NE(serials, nullptr);
        serials->setChecked(false);
        ASSERT_TRUE(QTest::qWaitFor([&chooser] { return chooser.aOK->isEnabled(); }));
        QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    });
    editor->aSetPanels->trigger();
    SetModalAnswerer(nullptr);
    ASSERT_TRUE(editor->panSN->isHidden());
    // Cancelling gives up the position but not the choice of panels, which the next dialog has to
    // find again.
    press(editor->btnCancel);

    open(0);

    // isHidden() tells whether the panel itself was hidden, whatever the state of its window. The
    // two other panels show that only the unticked one went.
    EXPECT_TRUE(editor->panSN->isHidden());
    EXPECT_FALSE(editor->panDiscount->isHidden());
    EXPECT_FALSE(editor->panMat->isHidden());
}

} // namespace
