// The goods position editor on a real server, driven as a user would: a new
// line written with its batches, a cancel that leaves the document and its
// reservations as they were, the stock check right before writing, stored
// discounts of 100 %, a close asked while the goods load, the order lines'
// confirm, the scanner mode, a batch picked in the real stock list, and the
// optional panels and the purchase prices' switch kept per user.

#include "documents/editors/tests/ReservingEditorFixture.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "catalog/stock/Register.h"
#include "catalog/stock/WMat.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnPageControl.h"

#include "common/ServerMethods.h"
#include "core/rules/Rounding.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/GoodsViewDialog.h"
#include "kit/search/vtDiscCardSearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTest>
#include <functional>

namespace {

constexpr int Nut = 1;
constexpr int MainWarehouse = 1;
constexpr int Shop = 2;
// Nuts: batch 101 of 4 came first, batch 102 of 10 a week later; the stored
// sale 205 holds 3 of batch 102.
constexpr int OlderBatch = 101;
constexpr int NewerBatch = 102;
constexpr int StoredSale = 205;
// Five nuts arrived at the shop with the newer batch.
constexpr int ShopBatch = 103;
const QString NutBarcode = QStringLiteral("4820000000017");
// The buyer holds card 1 (2 % of its own) and has 10 % on all goods; the
// walk-in customer has the same 10 % and no card.
constexpr int Buyer = 22;
constexpr int WalkIn = 23;
constexpr int BuyersCard = 1;
constexpr int OtherCard = 2;
constexpr double PartnerPercent = 10;

// Seeds 4 nuts in batch 101 and 10 in batch 102 at the main warehouse, and 5 in batch 103 at the
// shop. The tests' expected amounts are worked out from these numbers, so changing one of them
// changes many expectations.
SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(Shop, "Shop");
    seed.goods(Nut, "Nut").with("barcode", NutBarcode);
    seed.priceType(1, "Retail", 50).with("def", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(WalkIn, "Walk-in");
    seed.partnerDiscount(Buyer, PartnerPercent);
    seed.partnerDiscount(WalkIn, PartnerPercent);
    seed.cardGroup(1, "Cards");
    seed.discountCard(BuyersCard, "C-1", Buyer).with({{"grpid", 1}, {"onvalue", 2}});
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(OlderBatch, 1, Nut, 4, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(NewerBatch, 2, Nut, 10, 2);
    seed.position(ShopBatch, 2, Nut, 5, 2).with("wid", Shop);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer).with("checked", 0);
    seed.position(StoredSale, 3, Nut, 3, 4);
    // Leaves 7 of batch 102 free, so a new line finds 4 + 7 = 11 nuts at the main warehouse, while
    // the editor of sale 205 itself finds all 14.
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

    bool closeWhileLoading = false;
    // Whether the dialog was still open right after the close was asked.
    bool openAfterTheCloseAsked = false;

protected:
    QList<PartyBatch> GetMatRestsLocal() override
    {
        // The flag is cleared before the close is asked, so one setting of it asks for one close,
        // even if the goods are loaded again from within.
        if (std::exchange(closeWhileLoading, false)) {
            reject();
            openAfterTheCloseAsked = isVisible();
        }
        return TfrmEditPositionAcc::GetMatRestsLocal();
    }
};

// Stands in for a window the editor opens by its class name: it keeps what
// the opener handed it. A class listed in `missing` is one this build lacks.
class WindowSpy : public TBaseDlg, public IGoodsViewDialog
{
public:
    explicit WindowSpy(QString className) : className(std::move(className)) {}

    // Shared by all spies of the process and therefore kept from test to test unless it is
    // cleared, which GoodsWindow does in its TearDown.
    inline static QSet<QString> missing;
    QString className;
    int shownId = 0;
    bool readOnly = false;

    void setid(int id) override { shownId = id; }
    // Stays false as well when the opener never calls this, so a case expecting false does not
    // tell a call with true from no call.
    void SetCanModify(bool value) override { readOnly = !value; }
    void SetFilterWID(int) override {}

    // The form registry outlives a single test, so a class already registered is left as it is.
    // The factory looks into `missing` when a window is asked for, not when it is registered, so a
    // test can declare a class lacking afterwards.
    static void registerAs(const QString &className)
    {
        if (Forms().find(className))
            return;
        Forms().add({.className = className, .create = [className]() -> std::unique_ptr<QWidget> {
                         if (missing.contains(className))
                             throw std::out_of_range("no form class " + className.toStdString());
                         return std::make_unique<WindowSpy>(className);
                     }});
    }
};

class PositionEditor : public ReservingEditorTest<EditorUnderTest>
{
protected:
    // Derived suites inherit this, and it runs once for each suite, not for each test: what a test
    // reserves on the server can still be there for the next one of its suite.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }


    // The stored sale's position as the document loaded it: 3 nuts of the newer batch.
    void loadStoredSale(double discount = 0, double price = 4, double fullprice = 4, bool reserved = true)
    {
        // Puts the row straight into the document's memory table, without a server read. With
        // `reserved` false the status is 0 and no batch is noted, for tests that are about prices
        // and not about stock. The amount 3 and the default price 4 repeat the seeded sale.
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
        if (!reserved)
            return;
        const BatchTurn held{.posid = NewerBatch, .matid = Nut, .wid = MainWarehouse, .sourceid = StoredSale,
                             .amount = 3};
        // The current and the old batch table start equal, and the ledger is told of the same
        // hold, so that the document, its earlier state and the ledger agree before the editor
        // opens.
        for (TMemoryDataSet *table : {&doc.mdWMatTurn, &doc.mdWMatTurnOld}) {
            table->append();
            BatchTurnTable::write(*table, held);
            table->post();
        }
        ledger->setStoredTurns({held});
    }

    // Opens a fresh editor on line `id`, 0 for a new one. `prepare` runs before setid, because the
    // partner and the card tables have to be there when the line is loaded. The returned reference
    // and earlier pointers into the editor end with the next open.
    EditorUnderTest &open(int id, const std::function<void(TfrmEditPositionAcc &)> &prepare = {})
    {
        editor = std::make_unique<EditorUnderTest>(doc, *ledger);
        if (prepare)
            prepare(*editor);
        editor->SetCurrID(Profile().BaseCurrID);
        editor->SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(12, 0)));
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->setid(id);
        return *editor;
    }

    // The order matters: the reserve box is set first, then the goods and their batches are
    // loaded, and the amount comes last, since typing it is what chooses batches in stock order.
    void chooseNuts(double amount, bool reserve)
    {
        editor->chbRsv->setChecked(reserve);
        editor->WMRefresh(Nut, TfrmEditPositionAcc::rcGoods);
        typeInto(editor->edAmount, amount);
    }

    // Clicks a button of the editor once its enabling has caught up with the input.
    void press(QPushButton *button)
    {
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Types as a user does, so the edit's own change handling runs; selecting all first makes the
    // keys replace the old number. The number is written in the default locale with six
    // significant digits, enough for the small values used here.
    static void typeInto(TdnCalcEdit *edit, double value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLocale().toString(value));
    }

    // Walks the document's own cursor and leaves it behind the last row, so a caller must not
    // count on the current row afterwards.
    QList<DocPos> positions()
    {
        QList<DocPos> rows;
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
            rows.append(DocPosTable::read(doc.mdDet));
        return rows;
    }

    // A batch row at the main warehouse; `position` is the document line that takes the goods. A
    // line at the shop needs its row built by hand.
    static BatchTurn taken(int batch, int position, double amount)
    {
        return {.posid = batch, .matid = Nut, .wid = MainWarehouse, .sourceid = position, .amount = amount};
    }

};

// Ten nuts use up batch 101 with its 4 and take the other 6 from batch 102, which has 7 free. The
// first line added to the document gets the id -1, and both the batch rows and the ledger refer to
// it.
TEST_F(PositionEditor, ANewReservedLineIsWrittenWithItsBatchesOldestFirst)
{
    open(0);
    chooseNuts(10, true);
    press(editor->btnOK);

    EXPECT_FALSE(editor->isVisible());
    const QList<DocPos> rows = positions();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).posid, -1);
    EXPECT_EQ(rows.at(0).matid, Nut);
    EXPECT_EQ(rows.at(0).amount, 10);
    EXPECT_EQ(rows.at(0).status, 1);
    EXPECT_GT(rows.at(0).price, 0) << "the retail category's price";
    EXPECT_EQ(batchRows(), QList<BatchTurn>({taken(OlderBatch, -1, 4), taken(NewerBatch, -1, 6)}));
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>({{-1, OlderBatch, 4, true}, {-1, NewerBatch, 6, true}}));
}

TEST_F(PositionEditor, CancelOnAStoredPositionLeavesTheDocumentAndItsReservationsAsTheyWere)
{
    loadStoredSale();
    const QList<DocPos> rowsBefore = positions();
    const QList<BatchTurn> batchesBefore = batchRows();
    open(StoredSale);
    // Of batch 102 the server has 7 free; the 3 held by this very sale are added back, so 4 + 7 +
    // 3 = 14.
    EXPECT_EQ(editor->LocalRest, 4 + 10) << "what the position holds counts as free while it is edited";
    EXPECT_FALSE(ledger->rows().isEmpty());
    typeInto(editor->edAmount, 5);

    press(editor->btnCancel);

    EXPECT_FALSE(editor->isVisible());
    // The hold added back for the dialog has to be gone after Cancel, or the document would go on
    // counting those 3 nuts as free.
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    EXPECT_EQ(positions(), rowsBefore);
    EXPECT_EQ(batchRows(), batchesBefore);
}

TEST_F(PositionEditor, TheStockCheckRefusesAChoiceThatAnotherSessionTookMeanwhile)
{
    open(0);
    chooseNuts(10, true);
    other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // The editor has chosen 4 + 6. Taking 5 more of batch 102 leaves 7 - 5 = 2 there, so the 6 no
    // longer fit, though the editor still shows the stock it read before. The returned id is
    // checked because a refused reservation would make the rest of the test meaningless.
    ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {NewerBatch, Nut, MainWarehouse, 1, 5}).toInt(), 0);

    press(editor->btnOK);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WMatChange"))));
    EXPECT_EQ(positions(), QList<DocPos>{});
    EXPECT_EQ(batchRows(), QList<BatchTurn>{});
    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{});
    // A new line has nothing of its own to add back, so both the sale's 3 and the other session's
    // 5 are missing: 14 - 8 = 6.
    EXPECT_EQ(editor->LocalRest, 4 + 10 - 3 - 5) << "the goods and batches were read again";
}

TEST_F(PositionEditor, ASaveTheServerRefusesLeavesTheReservationsAndTheDocumentAsTheyWere)
{
    loadStoredSale();
    const QList<DocPos> rowsBefore = positions();
    const QList<BatchTurn> batchesBefore = batchRows();
    open(StoredSale);
    const QList<TmpRsv> heldWhileEdited = ledger->rows();
    typeInto(editor->edAmount, 5);
    other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Five nuts in stock order are 4 of batch 101 and 1 of batch 102. The hook is set after the
    // typing, so the other session takes 2 of batch 101 while the confirm is under way; the 4 can
    // then no longer be reserved and the save fails late, after the reservations have been
    // touched.
    port->afterRead = [this] {
        ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {OlderBatch, Nut, MainWarehouse, 1, 2}).toInt(), 0);
    };

    press(editor->btnOK);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(messageTexts().isEmpty()) << "the refusal is shown";
    EXPECT_EQ(positions(), rowsBefore);
    EXPECT_EQ(batchRows(), batchesBefore);
    ASSERT_EQ(ledger->rows().size(), heldWhileEdited.size());
    for (qsizetype i = 0; i < heldWhileEdited.size(); ++i) {
        TmpRsv held = ledger->rows().at(i);
        // Rows put back after the failed save may carry new ids, so the id is taken out of the
        // comparison and all other fields have to match, in the same order. The size is asserted
        // above because the loop indexes both lists.
        held.tmpid = heldWhileEdited.at(i).tmpid;
        EXPECT_EQ(held, heldWhileEdited.at(i)) << "row " << i;
    }

    press(editor->btnCancel);

    EXPECT_EQ(ledgerRows(), QList<LedgerRow>{}) << "nothing of the failed save is left held";
}

// One button of the editor with the class it opens and what that window has to be handed.
// `control` is the button's object name, by which click() finds it.
struct WindowCase
{
    const char *control;
    const char *className;
    const char *parentName;
    bool readOnly;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.control;
}

class GoodsWindow : public PositionEditor, public ::testing::WithParamInterface<WindowCase>
{
protected:
    void SetUp() override
    {
        PositionEditor::SetUp();
        WindowSpy::registerAs(QString::fromLatin1(GetParam().className));
    }
    // Clears the shared set first, so that a class declared missing here is available again to the
    // next test.
    void TearDown() override
    {
        WindowSpy::missing.clear();
        PositionEditor::TearDown();
    }

    void click(const WindowCase &c)
    {
        editor->ActionListUpdate();
        QTest::mouseClick(editor->findChild<QToolButton *>(QString::fromLatin1(c.control)), Qt::LeftButton);
    }
};

TEST_P(GoodsWindow, OpensOnTheChosenGoodsAsItsOpenerWould)
{
    const WindowCase &c = GetParam();
    open(0);
    chooseNuts(1, false);
    // Set inside the answerer and checked at the end; without it a button that opens nothing would
    // pass, since none of the expectations in the answerer would run.
    std::optional<WindowCase> seen;
    SetModalAnswerer([&](QDialog &dialog) {
        // The cast to a reference throws if another dialog comes up, so an unexpected message box
        // cannot pass for the window.
        auto &spy = dynamic_cast<WindowSpy &>(dialog);
        EXPECT_EQ(spy.className, QString::fromLatin1(c.className));
        EXPECT_EQ(spy.shownId, Nut);
        EXPECT_EQ(spy.ParentName, QString::fromLatin1(c.parentName));
        EXPECT_EQ(spy.OnDate, editor->OnDate);
        EXPECT_EQ(spy.readOnly, c.readOnly);
        seen = c;
    });

    click(c);

    EXPECT_TRUE(seen.has_value()) << "the window was shown";
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_P(GoodsWindow, OneThisBuildLacksIsToldAndTheEditorStaysOpen)
{
    const WindowCase &c = GetParam();
    // Declared after SetUp has registered the class: the window is known by name but cannot be
    // created, and the editor has to turn that exception into one message.
    WindowSpy::missing.insert(QString::fromLatin1(c.className));
    open(0);
    chooseNuts(1, false);

    click(c);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(messageTexts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodsWindow,
                         ::testing::Values(WindowCase{"btnRemainsAtWH", "TfrmRemainsAtWH", "", false},
                                           WindowCase{"btnMC", "TfrmMCList", "", true},
                                           WindowCase{"btnInfo", "TfrmEditMaterials", "fmMaterials", true},
                                           WindowCase{"btnMove", "TfrmMatMove", "fmWMat", false},
                                           WindowCase{"btnRsv", "TfrmMatRsv", "fmWMat", false}));

TEST_F(PositionEditor, TheWarehouseConfirmedInTheRemainsWindowBecomesThePositionsWarehouse)
{
    WindowSpy::registerAs(QStringLiteral("TfrmRemainsAtWH"));
    open(0);
    chooseNuts(1, false);
    bool shown = false;
    SetModalAnswerer([&](QDialog &dialog) {
        auto &spy = dynamic_cast<WindowSpy &>(dialog);
        shown = true;
        // The window reports the warehouse while it is still open and is accepted afterwards, so
        // the editor has to take the answer from the signal, not from the dialog's result.
        emit spy.RecordSaved(Shop, TfrmEditPositionAcc::rcRemainsAtWH);
        spy.accept();
    });

    editor->ActionListUpdate();
    editor->aRemainsAtWH->trigger();

    EXPECT_TRUE(shown);
    EXPECT_EQ(messageTexts(), QStringList{});
    // Checked apart from the selection, so that a shop missing from the list is told from a shop
    // listed but not selected.
    EXPECT_GE(editor->cbWHouse->findData(Shop), 0) << "the shop is listed";
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), Shop);
}

TEST_F(PositionEditor, TheGoodsWindowsStayShutWithoutGoods)
{
    for (const char *className : {"TfrmMCList", "TfrmEditMaterials", "TfrmMatMove", "TfrmMatRsv"})
        WindowSpy::registerAs(QString::fromLatin1(className));
    open(0);
    bool shown = false;
    SetModalAnswerer([&](QDialog &) { shown = true; });

    // The clicks come before the explicit enabling update, so no window may open even if the
    // buttons have not been disabled yet. The remains window has no button in this list; its
    // action is checked instead.
    for (QToolButton *button : {editor->btnMC, editor->btnInfo, editor->btnMove, editor->btnRsv})
        QTest::mouseClick(button, Qt::LeftButton);

    editor->ActionListUpdate();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(editor->aRemainsAtWH->isEnabled());
}

// The entries are card, total reached and percent. They are unsorted and mixed with another card's
// on purpose: a lookup that trusts their order or forgets to compare the card would give 8 or 9
// instead of 3, 5 or 7.
const QList<CardThreshold> CardsFromZero{{OtherCard, 500, 9},   {BuyersCard, 0, 3}, {BuyersCard, 1000, 5},
                                         {BuyersCard, 5000, 7}, {OtherCard, 0, 8}};

// `uses` are the sums other lines have put on cards, as card, line and sum; `discount` is the
// percent the new line must end with.
struct CardCase
{
    const char *name;
    bool checkTotals;
    QList<CardUse> uses;
    double discount;
    QList<CardThreshold> thresholds = CardsFromZero;
};

void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartnerCard : public PositionEditor, public ::testing::WithParamInterface<CardCase>
{
};

// The buyer's card is found for a new line, its discount reached over its own
// thresholds only, and the partner's discount stays out of it.
TEST_P(PartnerCard, TheBuyersCardGivesTheLinesDiscount)
{
    const CardCase &c = GetParam();
    // The profile is shared by the whole process, so a case sets the switch either way and does
    // not rely on its default.
    Profile().WBOutCheckDC = c.checkTotals;
    open(0, [&](TfrmEditPositionAcc &dialog) {
        dialog.PartnerID = Buyer;
        dialog.CardUseTable = c.uses;
        dialog.CardThresholdTable = c.thresholds;
    });
    std::optional<DCTotalMessage> told;
    // Connected after the opening, so that what is recorded comes from choosing the goods and
    // confirming, not from the loading of the line.
    QObject::connect(editor.get(), &TfrmEditPositionAcc::WMDCRefresh,
                     [&](const DCTotalMessage &message) { told = message; });
    EXPECT_TRUE(editor->rbtDiscCard->isChecked());
    chooseNuts(2, false);

    press(editor->btnOK);

    ASSERT_FALSE(editor->isVisible());
    const DocPos written = positions().value(0);
    EXPECT_DOUBLE_EQ(written.discount, c.discount);
    EXPECT_EQ(written.cardid, std::optional<int>(BuyersCard));
    EXPECT_EQ(written.cardnum, QStringLiteral("C-1"));
    EXPECT_EQ(told.has_value(), c.checkTotals) << "the document hears of the card's total only while it checks it";
    if (told) {
        EXPECT_EQ(told->cardid, BuyersCard);
        EXPECT_EQ(told->posid, written.posid);
        // The document hears the line's own sum rounded to cents, not the card's accumulated
        // total.
        EXPECT_DOUBLE_EQ(told->total, RoundToDigits(-2, written.amount * written.price));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerCard,
    ::testing::Values(CardCase{"totals unchecked: the card's own 2 %", false, {{BuyersCard, -3, 5000}}, 2},
                      CardCase{"nothing accumulated: the first threshold's 3 %", true, {}, 3},
                      CardCase{"800 and 300 on other lines: 5 %",
                               true,
                               {{BuyersCard, -3, 800}, {BuyersCard, -4, 300}},
                               5},
                      CardCase{"5000 or more in all: 7 %", true, {{BuyersCard, -3, 4000}, {BuyersCard, -4, 1000}}, 7},
                      CardCase{"the uses of no line and of another card do not count",
                               true,
                               {{BuyersCard, 0, 5000}, {OtherCard, -3, 5000}},
                               3},
                      CardCase{"below the card's first threshold: the card's own 2 %",
                               true,
                               {{BuyersCard, -3, 800}},
                               2,
                               {{BuyersCard, 1000, 5}, {OtherCard, 0, 8}}}));

// Without a card the partner's 10 % is filled in as a manual discount, and the written line names
// no card.
TEST_F(PositionEditor, APartnerWithoutACardGetsThePartnerDiscountByHand)
{
    open(0, [](TfrmEditPositionAcc &dialog) { dialog.PartnerID = WalkIn; });
    chooseNuts(1, false);

    EXPECT_TRUE(editor->rbtDiscManual->isChecked());
    EXPECT_TRUE(editor->chbDiscount->isChecked());
    EXPECT_DOUBLE_EQ(editor->edDiscount->Value(), PartnerPercent);
    press(editor->btnOK);

    const DocPos written = positions().value(0);
    EXPECT_DOUBLE_EQ(written.discount, PartnerPercent);
    EXPECT_EQ(written.cardid, std::nullopt);
}

TEST_F(PositionEditor, ACardPositionReopensWithItsCardAndNoPartnerDiscount)
{
    open(0, [](TfrmEditPositionAcc &dialog) { dialog.PartnerID = Buyer; });
    chooseNuts(1, false);
    press(editor->btnOK);
    ASSERT_EQ(positions().value(0).cardid, std::optional<int>(BuyersCard));
    // The id is taken from the document, since the reopened line must be found by the negative
    // number it was given when it was written.
    const int written = positions().value(0).posid;

    open(written, [](TfrmEditPositionAcc &dialog) { dialog.PartnerID = Buyer; });

    EXPECT_TRUE(editor->rbtDiscCard->isChecked());
    // The card's 2 % alone: neither the partner's 10 % nor the two added up may appear when the
    // line is loaded again.
    EXPECT_DOUBLE_EQ(editor->edDiscount->Value(), 2);
    EXPECT_FALSE(editor->edDiscount->isEnabled()) << "a card's discount is not typed";
}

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

TEST_P(StoredDiscount, ThePriceBeforeTheDiscountIsShownAndWrittenBack)
{
    const StoredDiscountCase &c = GetParam();
    // Loaded without a reservation, so that the confirm is about the price and does not depend on
    // batches.
    loadStoredSale(c.discount, c.price, c.fullprice, false);
    open(StoredSale);
    EXPECT_DOUBLE_EQ(editor->edPrice->Value(), c.priceEdit);

    press(editor->btnOK);

    ASSERT_FALSE(editor->isVisible());
    const DocPos written = positions().value(0);
    EXPECT_DOUBLE_EQ(written.price, c.price);
    EXPECT_DOUBLE_EQ(written.discount, c.discount);
    EXPECT_DOUBLE_EQ(written.fullprice, c.fullprice);
}

// A price of 90 after 10 % gives back 90 / 0.9 = 100. After 100 % the price is 0 and nothing can
// be worked back from it, so the 50 has to come from the stored full price.
INSTANTIATE_TEST_SUITE_P(Cases, StoredDiscount,
                         ::testing::Values(StoredDiscountCase{"discount 10 on price 90 shows 100", 10, 90, 100, 100},
                                           StoredDiscountCase{"a full discount keeps the stored full price", 100, 0,
                                                              50, 50}));

TEST_F(PositionEditor, AConfirmAskedWhileTheGoodsLoadRunsWaitsForTheLoad)
{
    loadStoredSale();
    EditorUnderTest &dialog = open(StoredSale);
    // Set after the opening, so that the load started by WMRefresh below is the one interrupted,
    // not the one that opened the stored line. The close asked is a cancel.
    dialog.closeWhileLoading = true;

    dialog.WMRefresh(Nut, TfrmEditPositionAcc::rcGoods);

    EXPECT_FALSE(dialog.closeWhileLoading) << "the close was asked during the load";
    EXPECT_TRUE(dialog.openAfterTheCloseAsked) << "not closed in the middle of the load";
    EXPECT_EQ(dialog.MatID, Nut);
    // Together with the visibility checks around it this fixes the order: the close is noted, the
    // load finishes with its data in place, and then the dialog closes. Closing earlier would drop
    // the ledger's holds while the load still works with them.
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

TEST_P(FromOrder, ConfirmStillNeedsGoodsAndAPrice)
{
    const FromOrderCase &c = GetParam();
    // With zero prices allowed the "no price" case could be confirmed, so the setting is fixed
    // here for the outgoing waybill's document type that these tests edit.
    Profile().docSettings(2).AllowZero = false;
    editor = std::make_unique<EditorUnderTest>(doc, *ledger);
    editor->FromOrder = true;
    editor->show();
    editor->setid(0);
    if (c.withGoods)
        chooseNuts(50, false);
    // Typed last, because choosing the goods can fill in a price of its own, which would hide the
    // case's 0.
    typeInto(editor->edPrice, c.price);

    editor->ActionListUpdate();

    EXPECT_EQ(editor->aOK->isEnabled(), c.confirmable);
}

// The last case asks for 50 nuts where the whole seed holds 19: for an order line the stock does
// not limit the amount, but goods and a price are still required.
INSTANTIATE_TEST_SUITE_P(Cases, FromOrder,
                         ::testing::Values(FromOrderCase{"no goods", false, 5, false},
                                           FromOrderCase{"no price", true, 0, false},
                                           FromOrderCase{"more than the stock, but goods and a price", true, 5,
                                                         true}));

TEST_F(PositionEditor, EachScannedBarcodeAddsOneUnitAndStartsTheNextPosition)
{
    open(0);
    // The search has to be switched to barcodes before the text is set, or the digits would be
    // looked up in another field.
    editor->edFindMat->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    editor->cbReuseModal->setChecked(true);
    ASSERT_TRUE(editor->cbReuseModal->isVisible());

    editor->edFindMat->setText(NutBarcode);
    // The scanned code is handled through events, so the test waits for the row to appear. The
    // second scan must not start earlier, as it needs the editor emptied for the next line.
    ASSERT_TRUE(QTest::qWaitFor([this] { return doc.mdDet.recordCount() == 1; }));
    editor->edFindMat->setText(NutBarcode);
    ASSERT_TRUE(QTest::qWaitFor([this] { return doc.mdDet.recordCount() == 2; }));

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->MatID, 0) << "ready for the next scan";
    for (const DocPos &pos : positions()) {
        EXPECT_EQ(pos.matid, Nut);
        EXPECT_EQ(pos.amount, Profile().docSettings(2).DefAmount);
    }
    // New lines count downwards, -1 and then -2: two scans of one code make two lines, not one
    // line with a larger amount.
    EXPECT_EQ(positions().value(0).posid, -1);
    EXPECT_EQ(positions().value(1).posid, -2);
}

TEST_F(PositionEditor, EnterMovesFromTheAmountToThePriceAndOnToConfirmWithoutClosing)
{
    open(0);
    // Outside the active window the application reports no focus widget, and the checks below
    // would fail whatever Enter does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    chooseNuts(2, false);
    // The confirm button must be enabled by now, since a disabled one cannot take the focus.
    editor->ActionListUpdate();

    QTest::keyClick(editor->edAmount, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->edPrice);
    QTest::keyClick(editor->edPrice, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->btnOK);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(PositionEditor, TheChosenPanelsShowAgainAtTheNextOpen)
{
    open(0);
    // Answers the panel chooser as a user would: it clears the second box, which stands for the
    // serial number panel, and waits for OK to be enabled before clicking. A failed assertion in
    // here ends the answerer, not the test.
    SetModalAnswerer([](QDialog &dialog) {
        auto &chooser = dynamic_cast<TfrmSetPanels &>(dialog);
        auto *serials = chooser.findChild<QCheckBox *>(QStringLiteral("chbPanel2"));
        ASSERT_NE(serials, nullptr);
        serials->setChecked(false);
        ASSERT_TRUE(QTest::qWaitFor([&chooser] { return chooser.aOK->isEnabled(); }));
        QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    });
    editor->aSetPanels->trigger();
    // Taken away so that no later dialog is handed to an answerer that expects the panel chooser.
    SetModalAnswerer(nullptr);
    ASSERT_TRUE(editor->panSN->isHidden());
    press(editor->btnCancel);

    open(0);

    EXPECT_TRUE(editor->panSN->isHidden());
    EXPECT_FALSE(editor->panDiscount->isHidden());
    EXPECT_FALSE(editor->panMat->isHidden());
}

TEST_F(PositionEditor, EnterOnTheCardChoiceGoesToTheCardNumber)
{
    open(0, [](TfrmEditPositionAcc &dialog) { dialog.PartnerID = Buyer; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    ASSERT_TRUE(editor->rbtDiscCard->isChecked()) << "the buyer's card";
    editor->ActionListUpdate();
    editor->rbtDiscCard->setFocus();

    QTest::keyClick(editor->rbtDiscCard, Qt::Key_Return);

    QWidget *focused = QApplication::focusWidget();
    // The card edit may pass the focus on to a child of its own, so the focus inside it counts as
    // well.
    EXPECT_TRUE(focused == editor->edCard || editor->edCard->isAncestorOf(focused));
    EXPECT_TRUE(editor->isVisible());
}

// The switches that show the purchase prices and the VAT rate are kept for
// the next open; the VAT rate's action is marked while the rate is hidden.
TEST_F(PositionEditor, TheShowSwitchesAreKeptForTheNextOpen)
{
    struct Switch
    {
        const char *name;
        // Functions and not pointers, because open() replaces the editor: a pointer taken before
        // the second open would lead into the destroyed one.
        std::function<QAbstractButton *()> button;
        std::function<QAction *()> action;
        std::function<QWidget *()> shownPart;
        // False for the VAT rate, whose action is checked while the rate is hidden; the checks
        // below compare with this to turn the expectation round.
        bool actionMarksShown;
    };
    const Switch switches[]{
        {"purchase prices", [this] { return editor->sbShowPriceIn; }, [this] { return editor->aShowPriceIn; },
         [this] { return editor->panPriceIn; }, true},
        {"VAT rate", [this] { return editor->btnShowNDS; }, [this] { return editor->aShowNDS; },
         [this] { return editor->edNDS; }, false},
    };
    for (const Switch &shownBy : switches) {
        // Whatever state an earlier run left, going from shown to hidden makes at least one pass
        // change the switch and find the change again at the next open.
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(shownBy.name) + (shown ? " shown" : " hidden"));
            open(0);
            editor->panInterval->show();
            QApplication::processEvents();
            if (shownBy.button()->isChecked() != shown)
                QTest::mouseClick(shownBy.button(), Qt::LeftButton);
            // For the VAT rate with shown = true this expects true == false, that is an unchecked
            // action; for the purchase prices it expects a checked one.
            ASSERT_EQ(shownBy.action()->isChecked(), shown == shownBy.actionMarksShown);
            press(editor->btnCancel);

            open(0);

            EXPECT_EQ(shownBy.button()->isChecked(), shown);
            EXPECT_EQ(shownBy.action()->isChecked(), shown == shownBy.actionMarksShown);
            // Asks whether the part itself is hidden, as isVisible would also be false inside a
            // closed panel. It is waited for because the part can follow its switch a little
            // later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBy.shownPart()->isHidden() == shown; }));
            press(editor->btnCancel);
        }
    }
}

// The stock list as the navigation window shows it for a pick: a real stock
// view on the session's connection, in which `choose` does what the user does
// before Select, and whose answer goes to the window that opened it.
class StockPickWindow : public IPickWindow
{
public:
    StockPickWindow(TdnSocketConnection &connection, const std::function<void(TfmWMat &)> &choose)
        : m_connection(connection), m_choose(choose)
    {
    }

    void setCaller(IPickCaller *caller) override { m_caller = caller; }
    void SetOnDate(const QDateTime &date) override { m_date = date; }
    void SetParam(int param) override { m_param = param; }
    void SetViewType(int) override {}
    void SetID(int) override {}
    IStockPickFrame *stockFrame() override { return m_frame.get(); }

    // Runs no modal loop: it sets the stock view up, lets `choose` act and hands the answer to the
    // caller, all before it returns. The connection comes first because the refresh and the
    // opening read from it, and the view is shown before `choose` so that the grids are there to
    // be used.
    int showModal() override
    {
        m_frame->setConnection(&m_connection);
        m_frame->PickMode = true;
        m_frame->SetOnDate(m_date);
        m_frame->SetByWarehouse(true);
        m_frame->DoRefresh(0, 1);
        m_frame->DoOpen(QVariant());
        m_frame->SetParam(m_param);
        m_frame->resize(900, 600);
        m_frame->show();
        m_frame->DoShow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        m_choose(*m_frame);
        // The window stays owned by the editor's call during this, and the caller was set by the
        // editor beforehand; a refusal of the answer shows up here and not as an empty line later.
        EXPECT_TRUE(m_frame->SendPickAnswer(m_caller, fkStock)) << "the editor takes the stock list's answer";
        return mrOk;
    }

private:
    TdnSocketConnection &m_connection;
    std::function<void(TfmWMat &)> m_choose;
    std::unique_ptr<TfmWMat> m_frame = std::make_unique<TfmWMat>();
    IPickCaller *m_caller = nullptr;
    QDateTime m_date;
    int m_param = 0;
};

class StockPickShell : public ScriptedShell
{
public:
    // Notes the kind and section asked for, such as "7 TfmWMat", and copies the current `choose`
    // into the window, so both `connection` and `choose` have to be set before a pick starts.
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        asked.append(QStringLiteral("%1 %2").arg(frameKind).arg(section));
        return std::make_unique<StockPickWindow>(*connection, choose);
    }

    TdnSocketConnection *connection = nullptr;
    std::function<void(TfmWMat &)> choose;
    QStringList asked;
};

// `typed` is the amount entered before the pick and `taken` what the line holds after it, which is
// less when the batch has less free.
struct StockPickCase
{
    const char *name;
    int batch;
    int warehouse;
    double typed;
    double taken;
};

void PrintTo(const StockPickCase &c, std::ostream *os)
{
    *os << c.name;
}

class StockPick : public PositionEditor, public ::testing::WithParamInterface<StockPickCase>
{
protected:
    void SetUp() override
    {
        // Without a working base fixture there is no session connection to hand to the shell
        // below, so the set-up stops here.
        ASSERT_NO_FATAL_FAILURE(PositionEditor::SetUp());
        if (!Forms().find(QStringLiteral("TfmWMat")))
            RegisterStockForms(Forms());
        // The message handler is copied from the base fixture's shell, so that messageTexts()
        // still sees what is told once this shell takes its place.
        stockShell.onMessage = shell.onMessage;
        stockShell.connection = &own();
        SetClientShell(&stockShell);
    }

    // Makes the row of `key` current in `grid` and activates it, as a
    // double-click of the user does.
    static void doubleClickRow(TdnDBGrid &grid, QStringView keyField, int key)
    {
        TDataSet &rows = *grid.dataSet();
        const int keyIndex = rows.fieldByName(keyField)->index();
        int row = 0;
        while (row < rows.recordCount() && rows.valueAt(row, keyIndex).toInt() != key)
            ++row;
        // Stops before an index is made from a row that is not there. The search reads values by
        // row and does not move the data set's cursor; that is left to setCurrentIndex.
        ASSERT_LT(row, rows.recordCount()) << "row " << key << " is listed";
        const QModelIndex cell = grid.model()->index(row, 0);
        grid.setCurrentIndex(cell);
        emit grid.doubleClicked(cell);
    }

    StockPickShell stockShell;
};

TEST_P(StockPick, ThePickedBatchGivesTheGoodsTheWarehouseAndTheBatchOfThePosition)
{
    const StockPickCase &c = GetParam();
    open(0);
    editor->chbRsv->setChecked(true);
    // Typed before any goods are chosen, so the pick has to respect an amount already there
    // instead of starting from its own.
    typeInto(editor->edAmount, c.typed);
    stockShell.choose = [&c](TfmWMat &stock) {
        doubleClickRow(*stock.grdMain, u"MATID", Nut);
        // The batches are on the price page and belong to the goods made current by the first
        // double-click, so the two steps cannot change places.
        stock.pcMain->setCurrentWidget(stock.tsPrice);
        doubleClickRow(*stock.grdPrice, u"POSID", c.batch);
    };
    // What the pick action opens depends on the focused control, so the focus is put into the
    // goods search before the action is triggered.
    editor->edFindMat->setFocus();

    editor->aAddMatR->trigger();

    EXPECT_EQ(stockShell.asked, QStringList{QStringLiteral("7 TfmWMat")});
    EXPECT_EQ(messageTexts(), QStringList{});
    EXPECT_EQ(editor->MatID, Nut);
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), c.warehouse);
    EXPECT_DOUBLE_EQ(editor->edAmount->Value(), c.taken);
    press(editor->btnOK);

    ASSERT_FALSE(editor->isVisible());
    EXPECT_EQ(positions().value(0).wid, c.warehouse);
    EXPECT_EQ(positions().value(0).amount, c.taken);
    // One row alone: the missing 2 of a request for 6 must not be filled up from batch 102, as
    // choosing in stock order would do.
    const BatchTurn pickedTurn{.posid = c.batch, .matid = Nut, .wid = c.warehouse, .sourceid = -1, .amount = c.taken};
    EXPECT_EQ(batchRows(), QList<BatchTurn>{pickedTurn});
}

// With the profile's setting on, a new position of an outgoing waybill starts
// with the stock list, whose batch gives the goods and the chosen batch; off,
// it starts empty.
TEST_F(StockPick, ANewPositionStartsWithTheStockListWhenTheProfileSaysSo)
{
    for (const bool autoPick : {true, false}) {
        SCOPED_TRACE(autoPick ? "on" : "off");
        // Set before the opening, because it is setid(0) that decides whether the stock list comes
        // up.
        Profile().WBOutAutoWH = autoPick;
        stockShell.asked.clear();
        stockShell.choose = [](TfmWMat &stock) {
            doubleClickRow(*stock.grdMain, u"MATID", Nut);
            stock.pcMain->setCurrentWidget(stock.tsPrice);
            doubleClickRow(*stock.grdPrice, u"POSID", NewerBatch);
        };
        open(0);
        EXPECT_EQ(stockShell.asked, autoPick ? QStringList{QStringLiteral("7 TfmWMat")} : QStringList{});
        EXPECT_EQ(editor->MatID, autoPick ? Nut : 0);
        EXPECT_EQ(editor->Modified, autoPick);
        // With nothing chosen, value(0) gives a default entry with batch 0 and does not read past
        // the end of the empty list.
        EXPECT_EQ(editor->mdRsv.value(0).posid, autoPick ? NewerBatch : 0) << "the batch chosen";
        press(editor->btnCancel);
    }
}

// Batch 102 has 7 free and covers the 5, batch 101 has 4 and cuts the 6 down to 4, and batch 103
// moves the line to the shop with its 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockPick,
    ::testing::Values(StockPickCase{"a batch with enough free keeps the amount", NewerBatch, MainWarehouse, 5, 5},
                      StockPickCase{"a batch with less free gives what it has", OlderBatch, MainWarehouse, 6, 4},
                      StockPickCase{"a batch at another warehouse takes the position there", ShopBatch, Shop, 2, 2}));

} // namespace
