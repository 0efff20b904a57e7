// The incoming goods position editor correcting a stored position on a real
// server, as the journals open it: the document's sums follow by their
// differences, the movements, write-offs and returns to suppliers that took
// goods from the batch follow its price while returns from customers keep
// theirs, the stock follows the amount, an amount below what was taken is
// refused with nothing written, the properties are written again, and the
// database refuses users without the rights.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPosition.h"
#include "documents/editors/StoredPosition.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// These ids go straight into the seeded rows. Besides Shop the documents use a warehouse written
// below as a bare 1, so a new warehouse constant must not reuse that number.
constexpr int Nut = 1;
constexpr int Camera = 2;
constexpr int Shop = 2;
constexpr int Supplier = 20;
constexpr int Buyer = 22;
constexpr int Clerk = 40;
constexpr int Editor = 41;
const QString ClerkPassword = QStringLiteral("clerk-secret");
const QString EditorPassword = QStringLiteral("editor-secret");

// Documents and their positions (posid = document * 100 + line).
enum Docs {
    // The values serve as wbillid and, through pos(), as the leading part of the position ids, so
    // a new document needs a number not used here. Several tests depend on how much of a batch the
    // other documents take, so moving goods between documents changes their expected limits.
    Receipt = 1,        // 10 nuts at 100, taken from by documents 2 to 7
    MoveToShop = 2,     // 2 of them
    MoveAgain = 3,      // 1
    WriteOff = 4,       // 1
    BackToSupplier = 5, // 1
    Sale = 6,           // 3 at 150
    CustomerReturn = 7, // 1 of the sold ones back at 150, arriving as 702
    Untouched = 8,      // 5 nuts at 50 nobody took
    WithPapers = 9,     // 2 nuts with producer and customs papers
    Unposted = 10,      // 4 nuts, not posted
    PartlySold = 11,    // 10 nuts at 20, 6 of them sold by document 12
    SalePart = 12,
    Cameras = 13,       // 1 camera with its serial number
    Contested = 14,     // 10 nuts at 10, 2 of them moved by document 15
    ContestMove = 15,
    LateSale = 16       // an unposted sale of 4 that reserves them only later
};

int pos(int doc, int line = 1)
{
    return doc * 100 + line;
}

// Builds batches in different states: taken from by several kinds of document, untouched,
// unposted, partly sold and serial-numbered. The tests change different batches where they can, so
// that one correction does not upset the numbers another test expects.
SeedBuilder correctionRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(Shop, "Shop");
    seed.goods(Nut, "Nut");
    seed.goods(Camera, "Camera").with("serials", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");

    // The sum is given by hand, not computed from the positions, so it has to agree with them: 10
    // nuts at 100 make the 1000 of Receipt. A wrong start would stay wrong, because a correction
    // moves the sum by a difference. The row is returned by reference so that a caller can add
    // fields such as checked.
    const auto document = [&seed](int doc, int wtype, const char *date, int kaid, double summall) -> SeedRow & {
        return seed.waybill(doc, wtype, date, kaid).with("summall", summall);
    };
    document(Receipt, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier, 1000);
    seed.position(pos(Receipt), Receipt, Nut, 10, 100).with("nds", 20);
    seed.arrive(Receipt);
    // Gives two movements of different size, with sums of 200 and 100, so a repricing that applied
    // one document's difference to both would be noticed. Each movement position is tied to the
    // batch of Receipt by move().
    for (const auto &[doc, amount] : {std::pair{MoveToShop, 2}, {MoveAgain, 1}}) {
        document(doc, SeedBuilder::Movement, "2024-03-02 10:00", 0, 100 * amount);
        seed.movementWarehouses(doc, 1, Shop);
        seed.position(pos(doc), doc, Nut, amount, 100).with("nds", 20);
        seed.move(pos(Receipt), pos(doc), amount, doc);
    }
    document(WriteOff, -5, "2024-03-03 10:00", 0, 100);
    seed.position(pos(WriteOff), WriteOff, Nut, 1, 100).with("nds", 20);
    seed.issue(pos(Receipt), pos(WriteOff), 1);
    document(BackToSupplier, -6, "2024-03-03 11:00", Supplier, 100);
    seed.position(pos(BackToSupplier), BackToSupplier, Nut, 1, 100).with("nds", 20);
    seed.issue(pos(Receipt), pos(BackToSupplier), 1);
    document(Sale, SeedBuilder::Outgoing, "2024-03-04 10:00", Buyer, 450);
    seed.position(pos(Sale), Sale, Nut, 3, 150).with("nds", 20);
    // With this sale 2 + 1 + 1 + 1 + 3 = 8 of the 10 nuts are taken from the batch, so its amount
    // cannot go below 8.
    seed.issue(pos(Receipt), pos(Sale), 3);
    document(CustomerReturn, SeedBuilder::CustomerReturn, "2024-03-05 10:00", Buyer, 150);
    seed.position(pos(CustomerReturn), CustomerReturn, Nut, 1, 150).with("nds", 20);
    seed.position(pos(CustomerReturn, 2), CustomerReturn, Nut, 1, 150).with("nds", 20);
    // Links the return's own position 701 and the arriving position 702 to the sale position 601
    // and the original batch 101. The header sum stays 150 although two positions exist, because
    // both describe the same nut.
    seed.arriveReturned(CustomerReturn, {{pos(CustomerReturn), pos(CustomerReturn, 2), pos(Sale), pos(Receipt)}});

    document(Untouched, SeedBuilder::Incoming, "2024-03-01 11:00", Supplier, 250);
    seed.position(pos(Untouched), Untouched, Nut, 5, 50);
    seed.arrive(Untouched);
    document(WithPapers, SeedBuilder::Incoming, "2024-03-01 12:00", Supplier, 20);
    seed.position(pos(WithPapers), WithPapers, Nut, 2, 10);
    seed.row("waybilldetap").with({{"posid", pos(WithPapers)}, {"producer", "Forge"}, {"gtd", "G-1"},
                                   {"certnum", "C-1"}, {"certdate", "2024-02-01"}});
    seed.arrive(WithPapers);
    // There is no arrive() for this document, in keeping with checked being 0: no stock has come
    // in from it, so nothing limits how far its amount may be lowered.
    document(Unposted, SeedBuilder::Incoming, "2024-03-01 13:00", Supplier, 40).with("checked", 0);
    seed.position(pos(Unposted), Unposted, Nut, 4, 10);
    document(PartlySold, SeedBuilder::Incoming, "2024-03-01 14:00", Supplier, 200);
    seed.position(pos(PartlySold), PartlySold, Nut, 10, 20);
    seed.arrive(PartlySold);
    document(SalePart, SeedBuilder::Outgoing, "2024-03-06 10:00", Buyer, 180);
    seed.position(pos(SalePart), SalePart, Nut, 6, 30);
    // Leaves 10 - 6 = 4 nuts free. The taker is a sale, whose price does not follow the batch, so
    // this batch sets a lower limit on the amount without leading to the repricing question.
    seed.issue(pos(PartlySold), pos(SalePart), 6);
    document(Cameras, SeedBuilder::Incoming, "2024-03-01 15:00", Supplier, 300);
    seed.position(pos(Cameras), Cameras, Camera, 1, 300);
    seed.row("serials").with({{"sid", 1}, {"posid", pos(Cameras)}, {"serialno", "CAM-1"}});
    seed.arrive(Cameras);
    document(Contested, SeedBuilder::Incoming, "2024-03-01 16:00", Supplier, 100);
    seed.position(pos(Contested), Contested, Nut, 10, 10);
    seed.arrive(Contested);
    document(ContestMove, SeedBuilder::Movement, "2024-03-02 11:00", 0, 20);
    seed.movementWarehouses(ContestMove, 1, Shop);
    seed.position(pos(ContestMove), ContestMove, Nut, 2, 10);
    // Takes 2 of 10, leaving 8 free. An amount of 5 is therefore acceptable until a further 4 are
    // reserved.
    seed.move(pos(Contested), pos(ContestMove), 2, ContestMove);
    document(LateSale, SeedBuilder::Outgoing, "2024-03-07 10:00", Buyer, 60).with("checked", 0);
    // No issue() follows, so this position holds nothing of the Contested batch yet. The test that
    // needs the reservation makes it itself, in the middle of a save.
    seed.position(pos(LateSale), LateSale, Nut, 4, 15);

    // The clerk may look at incoming waybills but not change them; the
    // editor may change them, but not post.
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWaybill"), SeedBuilder::View | SeedBuilder::Insert);
    seed.user(Editor, QStringLiteral("editor")).with(QStringLiteral("pass"), TestServer::passwordHash(EditorPassword));
    seed.grant(Editor, QStringLiteral("TfmWaybill"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    // Both users get both warehouses, so a refusal they meet does not come from a warehouse being
    // closed to them.
    for (int user : {Clerk, Editor})
        seed.allowWarehouses(user, {1, Shop});
    return seed;
}

// Makes ActionListUpdate callable from the tests, which then refresh the enabled state of the
// actions at a known moment instead of waiting for the dialog to do it. The constructors are
// inherited unchanged.
class EditorUnderTest : public TfrmEditPosition
{
public:
    using TfrmEditPosition::ActionListUpdate;
    using TfrmEditPosition::TfrmEditPosition;
};

// Opens the editor on a stored position, drives it by keys and clicks, and then reads the result
// back through the providers rather than from the dialog's fields. Messages go to a handler that
// records them and answers at once, so a test can check both what was asked and that nothing was
// asked.
class StoredPositionEditor : public AdminSessionTest
{
protected:
    // The rows are seeded once for the suite and not in SetUp, so a test should not count on the
    // seeded value of something another test changes, such as the price of Receipt. Read the value
    // first and compare with that.
    static void SetUpTestSuite() { startSharedServer(correctionRows()); }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp leaves only that function. The macro stops this
        // one as well, before own() is used without a session behind it.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        // Set after InitProfile, so that these tests run with fixed settings whatever the profile
        // brought along.
        Profile().WBInAutoPrice = false;
        Profile().docSettings(1).AllowZero = false;
        // The answer is read through this when a message arrives, not when the handler is
        // installed, so a test may still change it after SetUp.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request);
            return answer;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and must be gone before the fixture is. The editor
        // goes before the base TearDown, while the session it was opened on is still there.
        SetMessageDlgHandler(nullptr);
        editor.reset();
        AdminSessionTest::TearDown();
    }

    TfrmEditPosition &open(int posid)
    {
        // The name, date and mode are set before setid(), which loads the position under them. The
        // date is a month later than the seeded receipts on purpose, so a test can see it replaced
        // by the document's own. The spy is attached before the load and so counts from the start.
        editor = std::make_unique<EditorUnderTest>();
        editor->SetParentName(QStringLiteral("fmWaybill"));
        editor->SetOnDate(QDateTime(QDate(2024, 4, 1), QTime(12, 0)));
        editor->SetMode(TfrmEditPosition::ServerMode);
        saved = std::make_unique<QSignalSpy>(editor.get(), &TBaseDlg::RecordSaved);
        editor->setid(posid);
        editor->show();
        // An EXPECT and not an ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }

    // Selecting the old text first makes the typed number replace it instead of being added to it.
    // The number is written in the default locale, so a fraction gets that locale's decimal sign.
    static void typeInto(QLineEdit *edit, double value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLocale().toString(value));
    }

    // A click on a disabled button does nothing, and OK and Apply depend on what has just been
    // typed. Refreshing the actions first makes the click meet the current state.
    void press(QPushButton *button)
    {
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Asks the server anew at each call, so it shows what was stored and not what the editor
    // believes.
    double summall(int doc)
    {
        const auto header = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), doc}});
        return header->fieldByName(u"summall")->asFloat();
    }

    // Reads the positions of the whole document and looks for this one among them, with the
    // document number taken from the posid as pos() composed it: 702 / 100 is 7.
    double storedPrice(int posid)
    {
        const auto rows = OpenProvider(own(), QStringLiteral("pWaybillDet_Get"),
                                       {{QStringLiteral("wbillid"), posid / 100}});
        EXPECT_TRUE(rows->locate(QStringLiteral("posid"), {posid}));
        return rows->fieldByName(u"price")->asFloat();
    }

    QList<MessageDlgRequest> messages;
    int answer = mrYes;
    std::unique_ptr<EditorUnderTest> editor;
    std::unique_ptr<QSignalSpy> saved;
};

TEST_F(StoredPositionEditor, LoadsTheStoredPositionWithWhatCameInFixed)
{
    open(pos(WithPapers));
    EXPECT_EQ(editor->edFindMat->GetID(), Nut);
    EXPECT_EQ(editor->edAmount->Value(), 2);
    EXPECT_EQ(editor->edPrice->Value(), 10);
    EXPECT_EQ(editor->cbProducer->currentText(), QStringLiteral("Forge"));
    EXPECT_EQ(editor->edGTD->text(), QStringLiteral("G-1"));
    EXPECT_EQ(editor->edCertDate->date(), QDate(2024, 2, 1));
    // open() passed 1 April, so this date can only have come from the stored document.
    EXPECT_EQ(editor->OnDate.date(), QDate(2024, 3, 1));
    EXPECT_EQ(editor->WBillID, WithPapers);
    EXPECT_EQ(editor->KAID, Supplier);
    EXPECT_FALSE(editor->edFindMat->isEnabled());
    EXPECT_FALSE(editor->cbWHouse->isEnabled());
    EXPECT_FALSE(editor->aAddWHouse->isEnabled());
    editor->ActionListUpdate();
    EXPECT_FALSE(editor->aOK->isEnabled()) << "nothing changed yet";
}

TEST_F(StoredPositionEditor, TheKeyboardLeadsFromTheAmountToConfirmAndEscapeWritesNothing)
{
    open(pos(Untouched));
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    EXPECT_EQ(QApplication::focusWidget(), editor->edAmount) << "the goods cannot change";
    QTest::keyClick(editor->edAmount, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->edPrice);
    QTest::keyClicks(editor->edPrice, QStringLiteral("9"));
    // A changed price is what lets OK be enabled, and a disabled button cannot take the focus.
    // Without this refresh Return might have nowhere to go.
    editor->ActionListUpdate();
    QTest::keyClick(editor->edPrice, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->btnOK);
    QTest::keyClick(editor->btnOK, Qt::Key_Escape);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(saved->count(), 0);
    EXPECT_EQ(ReadStoredPosition(own(), pos(Untouched)).price, 50);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StoredPositionEditor, ASerialPositionKeepsItsNumberAndAmount)
{
    open(pos(Cameras));
    editor->ActionListUpdate();
    EXPECT_EQ(editor->edSN->text(), QStringLiteral("CAM-1"));
    EXPECT_FALSE(editor->edSN->isEnabled());
    EXPECT_FALSE(editor->aSN->isEnabled());
    EXPECT_FALSE(editor->edAmount->isEnabled());
    EXPECT_TRUE(editor->edPrice->isEnabled());
}

// Each document moves by its own amount times the price difference of 10: Receipt by 10 * 10 to
// 1100, the first movement by 2 * 10 to 220, and those holding one nut by 10 to 110. The sale and
// the customer's return took part in the batch too, but must stay as they are.
TEST_F(StoredPositionEditor, ANewPriceRepricesWhatTookFromTheBatchByItsOwnDifference)
{
    open(pos(Receipt));
    typeInto(editor->edPrice, 110);
    press(editor->btnApply);

    // Fatal, because the next lines index into the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].buttons, mdbYes | mdbNo);
    EXPECT_TRUE(messages[0].text.contains(u"2 movement(s), 1 write-off(s), 1 return(s) to suppliers"))
        << messages[0].text.toStdString();
    EXPECT_TRUE(editor->isVisible()) << "Apply keeps the dialog open";
    EXPECT_EQ(saved->count(), 1);
    EXPECT_DOUBLE_EQ(summall(Receipt), 1100);
    EXPECT_DOUBLE_EQ(summall(MoveToShop), 220);
    EXPECT_DOUBLE_EQ(summall(MoveAgain), 110);
    EXPECT_DOUBLE_EQ(summall(WriteOff), 110);
    EXPECT_DOUBLE_EQ(summall(BackToSupplier), 110);
    for (int posid : {pos(Receipt), pos(MoveToShop), pos(MoveAgain), pos(WriteOff), pos(BackToSupplier)})
        EXPECT_DOUBLE_EQ(storedPrice(posid), 110) << posid;
    // Sold goods and what came back keep the price they were sold at.
    EXPECT_DOUBLE_EQ(storedPrice(pos(Sale)), 150);
    EXPECT_DOUBLE_EQ(storedPrice(pos(CustomerReturn)), 150);
    EXPECT_DOUBLE_EQ(summall(Sale), 450);
    EXPECT_DOUBLE_EQ(summall(CustomerReturn), 150);

    // A second Apply starts from what is stored: as one change from 100 to 120.
    typeInto(editor->edPrice, 120);
    // The stored price is now 110, so the difference is 10 and the sum goes from 1100 to 1200. An
    // editor still holding the 100 it first loaded would add 20 a piece and end at 1300.
    press(editor->btnApply);
    EXPECT_EQ(saved->count(), 2);
    EXPECT_DOUBLE_EQ(summall(Receipt), 1200);
    EXPECT_DOUBLE_EQ(summall(MoveToShop), 240);
    EXPECT_DOUBLE_EQ(summall(WriteOff), 120);
    EXPECT_DOUBLE_EQ(summall(CustomerReturn), 150);
}

// The sum and the price are read beforehand, because the repricing test changes the same
// documents. The typed 99 differs from 100, 110 and 120, so it counts as a change whichever of
// them is stored.
TEST_F(StoredPositionEditor, NoToTheRepricingQuestionWritesNothing)
{
    const double before = summall(Receipt);
    const double priceBefore = storedPrice(pos(MoveToShop));
    open(pos(Receipt));
    answer = mrNo;
    typeInto(editor->edPrice, 99);
    press(editor->btnOK);

    EXPECT_EQ(messages.size(), 1);
    // OK normally closes the dialog. After a No it stays open with the typed values, so the user
    // can correct them.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(saved->count(), 0);
    EXPECT_DOUBLE_EQ(summall(Receipt), before);
    EXPECT_DOUBLE_EQ(storedPrice(pos(MoveToShop)), priceBefore);
}

TEST_F(StoredPositionEditor, ARaisedAmountRaisesTheStockWithoutAQuestion)
{
    open(pos(Untouched));
    typeInto(editor->edAmount, 8);
    press(editor->btnOK);

    EXPECT_TRUE(messages.isEmpty()) << "no document took goods from the batch";
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(saved->count(), 1);
    // The sum grows by 3 more nuts at 50, from 250 to 400.
    EXPECT_DOUBLE_EQ(summall(Untouched), 400);
    EXPECT_EQ(ReadStoredPosition(own(), pos(Untouched)).amount, 8);
    EXPECT_DOUBLE_EQ(ReadBatchFree(own(), pos(Untouched)), 8);
}

TEST_F(StoredPositionEditor, AnAmountBelowWhatWasSoldIsRefusedAndNothingWritten)
{
    open(pos(PartlySold));
    typeInto(editor->edAmount, 5);
    // The price is changed together with the bad amount to show that a refusal holds back the
    // whole correction: the sum below is still 200.
    typeInto(editor->edPrice, 25);
    press(editor->btnOK);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Goods of this position were already taken from stock: its amount cannot be lower "
                             "than 6."));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(saved->count(), 0);
    EXPECT_DOUBLE_EQ(summall(PartlySold), 200);
    EXPECT_EQ(ReadStoredPosition(own(), pos(PartlySold)).amount, 10);
    EXPECT_DOUBLE_EQ(ReadBatchFree(own(), pos(PartlySold)), 4);

    // Down to what was sold is allowed.
    messages.clear();
    typeInto(editor->edAmount, 6);
    press(editor->btnOK);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(saved->count(), 1);
    // The dialog was not reopened, so the 25 typed before is still in the price field: 6 * 25 =
    // 150. The new price raises no question, because only a sale took from this batch and sales
    // are not repriced.
    EXPECT_DOUBLE_EQ(summall(PartlySold), 150);
    EXPECT_DOUBLE_EQ(ReadBatchFree(own(), pos(PartlySold)), 0);
}

// The typed 5 passes against the 2 nuts moved when the save begins. During the question 4 more are
// reserved, which makes 6 taken, so a check made only before the question would let a wrong amount
// through. The one made inside the save has to catch it.
TEST_F(StoredPositionEditor, WhatWasTakenWhileTheUserAnsweredIsCheckedInsideTheSave)
{
    open(pos(Contested));
    typeInto(editor->edAmount, 5);
    // While the repricing question is open, another user reserves 4 of the batch.
    SetMessageDlgHandler([this](const MessageDlgRequest &request) {
        messages.append(request);
        // The later error message comes through this handler as well. Testing the kind keeps the
        // reservation from being made a second time.
        if (request.kind == mdkConfirmation) {
            // A login of its own, so the reservation is made in a session separate from the
            // editor's.
            const auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
            ExecuteProvider(*other, QStringLiteral("pWMatTurnOut_Ins"),
                            {{QStringLiteral("posid"), pos(Contested)}, {QStringLiteral("sourceid"), pos(LateSale)},
                             {QStringLiteral("matid"), Nut}, {QStringLiteral("wid"), 1},
                             {QStringLiteral("turntype"), 2},
                             {QStringLiteral("ondate"), QDateTime(QDate(2024, 3, 7), QTime(10, 0))},
                             {QStringLiteral("amount"), 4}});
        }
        return int(mrYes);
    });
    press(editor->btnOK);

    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, mdkError);
    EXPECT_TRUE(messages[1].text.endsWith(u"cannot be lower than 6.")) << messages[1].text.toStdString();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(saved->count(), 0);
    EXPECT_EQ(ReadStoredPosition(own(), pos(Contested)).amount, 10);
    EXPECT_DOUBLE_EQ(summall(Contested), 100);
    // 10 less the 2 moved and the 4 reserved: the other user's reservation stays, while the
    // refused correction leaves no trace.
    EXPECT_DOUBLE_EQ(ReadBatchFree(own(), pos(Contested)), 4);
}

// Calls the providers directly, past the checks of the editor, with an amount of 1 where 8 are
// taken. The limit must hold for any client, not just for this dialog.
TEST_F(StoredPositionEditor, TheDatabaseRefusesAnAmountBelowWhatWasSold)
{
    EXPECT_ANY_THROW(RunInTransaction(own(), [&] {
        ExecuteProvider(own(), QStringLiteral("pWaybillDet_Upd"),
                        {{QStringLiteral("posid"), pos(Receipt)}, {QStringLiteral("price"), 100},
                         {QStringLiteral("amount"), 1}, {QStringLiteral("nds"), 20}});
    }));
    // Even when only the arrival shrinks, the commit refuses it.
    EXPECT_ANY_THROW(RunInTransaction(own(), [&] {
        ExecuteProvider(own(), QStringLiteral("pWMatTurn_UpdPos"),
                        {{QStringLiteral("posid"), pos(Receipt)}, {QStringLiteral("amount"), 1}});
    }));
    EXPECT_EQ(ReadStoredPosition(own(), pos(Receipt)).amount, 10);
}

// The sum falls by 3 nuts at 10, from 40 to 10. No message appears, since nothing can have been
// taken from a position that has not arrived.
TEST_F(StoredPositionEditor, AnUnpostedPositionMayBeLoweredFreely)
{
    open(pos(Unposted));
    typeInto(editor->edAmount, 1);
    press(editor->btnOK);

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(saved->count(), 1);
    EXPECT_EQ(ReadStoredPosition(own(), pos(Unposted)).amount, 1);
    EXPECT_DOUBLE_EQ(summall(Unposted), 10);
}

TEST_F(StoredPositionEditor, ThePropertiesAreWrittenAgain)
{
    open(pos(WithPapers));
    editor->cbProducer->setFocus();
    editor->cbProducer->lineEdit()->selectAll();
    QTest::keyClicks(editor->cbProducer->lineEdit(), QStringLiteral("Smithy"));
    editor->edGTD->setText(QStringLiteral("G-2"));
    // Emptied fields must overwrite what was stored. A save that skipped empty values would leave
    // C-1 and the old date in place.
    editor->edCertNum->clear();
    editor->edCertDate->clear();
    press(editor->btnOK);

    EXPECT_EQ(saved->count(), 1);
    const StoredPosition stored = ReadStoredPosition(own(), pos(WithPapers));
    EXPECT_EQ(stored.producer, QStringLiteral("Smithy"));
    EXPECT_EQ(stored.gtd, QStringLiteral("G-2"));
    EXPECT_TRUE(stored.certnum.isEmpty());
    EXPECT_FALSE(stored.certdate.isValid());
    EXPECT_EQ(stored.amount, 2);
    // The amount and price were not touched, so rewriting the properties must not move the
    // document's sum.
    EXPECT_DOUBLE_EQ(summall(WithPapers), 20);
}

// One provider call that is expected to fail, with the parameters that would change data if it
// were let through.
struct RefusedCall
{
    const char *name;
    const char *provider;
    ProviderParams params;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const RefusedCall &c, std::ostream *os)
{
    *os << c.name;
}

class WithoutTheRights : public StoredPositionEditor, public ::testing::WithParamInterface<RefusedCall>
{
};

// Runs the same call as both users, each in a session of its own, and compares with values read
// just before, since other tests may have changed these documents.
TEST_P(WithoutTheRights, TheServerRefusesAndNothingChanges)
{
    const StoredPosition before = ReadStoredPosition(own(), pos(Untouched));
    const double sumBefore = summall(Untouched);
    const double movedPrice = storedPrice(pos(MoveAgain));
    for (const auto &[login, password] : {std::pair{QStringLiteral("clerk"), ClerkPassword},
                                          {QStringLiteral("editor"), EditorPassword}}) {
        const auto user = logIn(*server, login, password);
        EXPECT_ANY_THROW(RunInTransaction(*user, [&] {
            ExecuteProvider(*user, QString::fromLatin1(GetParam().provider), GetParam().params);
        })) << login.toStdString();
    }
    const StoredPosition after = ReadStoredPosition(own(), pos(Untouched));
    EXPECT_EQ(after.amount, before.amount);
    EXPECT_EQ(after.price, before.price);
    EXPECT_DOUBLE_EQ(summall(Untouched), sumBefore);
    // Nobody takes from this batch, so its free stock equals the position's amount. The arrival
    // case tries to set 9, which would make the two differ.
    EXPECT_DOUBLE_EQ(ReadBatchFree(own(), pos(Untouched)), *after.amount);
    EXPECT_DOUBLE_EQ(storedPrice(pos(MoveAgain)), movedPrice);
}

// The clerk has no modify right; the editor has it, but the documents are posted
// and the editor may not post, nor change movements.
INSTANTIATE_TEST_SUITE_P(
    Providers, WithoutTheRights,
    ::testing::Values(
        RefusedCall{"Position", "pWaybillDet_Upd",
                    {{QStringLiteral("posid"), pos(Untouched)}, {QStringLiteral("price"), 1},
                     {QStringLiteral("amount"), 1}, {QStringLiteral("nds"), 0}}},
        RefusedCall{"Arrival", "pWMatTurn_UpdPos", {{QStringLiteral("posid"), pos(Untouched)},
                                                     {QStringLiteral("amount"), 9}}},
        RefusedCall{"DocumentSum", "pWaybill_UpdSum",
                    {{QStringLiteral("wbillid"), Untouched}, {QStringLiteral("summpos"), 1},
                     {QStringLiteral("summposcurr"), 1}}},
        RefusedCall{"DependentPrice", "pWaybillDet_UpdPrice",
                    {{QStringLiteral("posid"), pos(MoveAgain)}, {QStringLiteral("price"), 1},
                     {QStringLiteral("nds"), 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Uses the administrator's session, so it is the kind of document that causes the refusal and not
// a lack of rights.
TEST_F(StoredPositionEditor, ASaleOrAReturnFromACustomerIsNeverRepriced)
{
    for (int posid : {pos(Sale), pos(CustomerReturn)})
        EXPECT_ANY_THROW(RunInTransaction(own(), [&] {
            ExecuteProvider(own(), QStringLiteral("pWaybillDet_UpdPrice"),
                            {{QStringLiteral("posid"), posid}, {QStringLiteral("price"), 1}, {QStringLiteral("nds"), 0}});
        })) << posid;
    EXPECT_DOUBLE_EQ(storedPrice(pos(Sale)), 150);
}

} // namespace
