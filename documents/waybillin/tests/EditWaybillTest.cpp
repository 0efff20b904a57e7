// The incoming waybill's editor on a real server, driven as a user would: a
// new waybill's number and defaults, a stored one loaded whole, a copy, one
// made from a supplier order, the enabling of confirm, and the reactions of
// the header and the payment.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "documents/waybillin/tests/WaybillInSeed.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/model/DocPosTable.h"
#include "documents/waybillin/EditWaybill.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/style/TColor.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnCalcEdit.h"
#include "testsupport/widgets/EditDialogFixture.h"
#include "testsupport/widgets/GridPaint.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace WaybillInSeed;


// A position cut down to the fields the tests compare. The defaulted equality lets whole
// QList<Row> values be compared, so row order counts too, and amounts are compared exactly, which
// suits the whole numbers used here.
struct Row
{
    int posid;
    int matid;
    int postype;
    double amount;
    bool operator==(const Row &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failed list comparison would print raw bytes.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << "pos " << r.posid << " of " << r.matid << " (" << r.postype << ") x " << r.amount;
}

// Expected texts are looked up under the same form name that open() passes to the dialog, so the
// checks compare keys and not wording in one language.
QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

// Each test gets a logged-in session with a known profile and a message handler that answers in
// the user's place. The tests open a dialog through open(), act on its widgets and then read the
// widgets, the document's dataset or the server.
class WaybillInEditor : public EditDialogTest<TfrmEditWaybill>
{
protected:
    static void SetUpTestSuite()
    {
        // The seeded rows are handed over once for the suite, not per test. That is why the tests
        // read a counter first and expect a difference from it instead of a fixed number.
        startSharedServer(receiptRows());
        // The registry may already hold the form, so registration runs only when the lookup finds
        // nothing.
        if (!Forms().find(QStringLiteral("TfrmEditWaybill")))
            RegisterDocumentForms(Forms());
    }

    void SetUp() override
    {
        // A failed login leaves SetUp here, before the profile is read over a session that does
        // not exist.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        takeProfile();
        // Message boxes go to this handler instead of waiting for a person. It reads `answer` at
        // the moment of the question, so a test must set the answer before the action that asks.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            questions << request.text;
            return answer;
        });
    }

    // The session user's profile, with the settings the tests count on.
    void takeProfile()
    {
        // The profile is initialised first and overridden after. In the other order the session
        // user's own settings would replace the values below.
        InitProfile(own());
        Profile().MatPrecision = -4;
        Profile().NDS = 20;
        // Entry 1 gives the waybill its number prefix and entry 7 the outgoing payment, which is
        // why the tests expect texts such as "IN-4" and "PO-8".
        Profile().docSettings(1).Prefix = QStringLiteral("IN-");
        Profile().docSettings(1).AutoNum = true;
        Profile().docSettings(1).Checked = false;
        Profile().docSettings(7).Prefix = QStringLiteral("PO-");
        Profile().docSettings(7).AutoNum = true;
        // No currency card to confirm a rate of another day.
        Profile().CheckCurrency = false;
    }

    // The storekeeper takes the administrator's place on the session.
    void logInAsClerk()
    {
        // The login reuses the connection the dialog works on, so the profile has to be taken
        // again for the new user. The assertion only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(Login(own(), ltUser, ClerkLogin, ClerkPassword, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        takeProfile();
    }

    // The first value of a statement, read as the administrator.
    QVariant valueOf(const QString &sql)
    {
        // A connection of its own keeps the administrator's view available while own() is logged
        // in as the clerk. It is released when the function returns, so the value is taken out
        // before that.
        const std::unique_ptr<TdnSocketConnection> admin =
            logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        // No row gives an invalid QVariant, which toInt() turns into 0.
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }

    // An id of 0 opens a new waybill, and any other id a stored one. With `copy` set, the id names
    // the template and the dialog itself ends up with ID 0.
    TfrmEditWaybill &open(int id, bool copy = false) { return load(QStringLiteral("fmWaybill"), WorkDay, id, copy); }

    void show()
    {
        ASSERT_NO_FATAL_FAILURE(showDialog());
        settle();
    }

    // A goods position as a position editor writes it.
    void addGoods(int matid, double amount, double price)
    {
        // Writes straight into the document's dataset, then calls UpdatePos() so that the dialog
        // takes notice. VAT rate, currency and exchange rate are read from the header at this
        // moment, so a test that needs a certain partner or currency sets it before adding goods.
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.append();
        DocPosTable::write(det, {.posid = dialog->Doc.NextPosID(), .matid = matid, .wid = MainStore, .amount = amount,
                                 .price = price, .nds = dialog->DocNDS, .currid = dialog->cbCurr->KeyValue(),
                                 .onvalue = dialog->State().rate(), .postype = ptGoods, .fullprice = price});
        det.post();
        dialog->UpdatePos();
    }

    // Reads the positions in dataset order, so an expected list has to name them in that order.
    QList<Row> rows() const
    {
        QList<Row> result;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            // read() takes no row number: the reader decides which row it sees, for as long as the
            // reader lives. It needs a name, since an unnamed temporary would be gone before the
            // read.
            const TDataSet::RowReader reader(det, row);
            const DocPos pos = DocPosTable::read(det);
            result.append({pos.posid, pos.matid, pos.postype, pos.amount});
        }
        return result;
    }

    // One rate per position in dataset order, so the length of the list also shows that no
    // position was lost or added.
    QList<double> vatRates() const
    {
        QList<double> rates;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            const TDataSet::RowReader reader(det, row);
            rates << DocPosTable::read(det).nds;
        }
        return rates;
    }

    // The user types `text` over the payment sum.
    void typePaySumm(const QString &text)
    {
        // Real key events are sent because a typed sum is treated differently from one the dialog
        // fills in: it sets PaySummFixed. Selecting everything first makes the first key replace
        // the old sum instead of adding digits to it.
        TdnCalcEdit *sum = dialog->gbPayment->edPaySumm;
        sum->setFocus();
        sum->selectAll();
        QTest::keyClicks(sum, text);
    }

    // Texts of the questions asked so far, oldest first. Tests clear it just before the action
    // whose questions they count.
    QStringList questions;
    // GoogleTest builds a new fixture for each test, so every test starts with yes again.
    int answer = mrYes;
};

TEST_F(WaybillInEditor, ANewWaybillReservesExactlyOneNumberAndTakesTheProfile)
{
    // Passing 0 reads the counter without moving it, so the same call can be repeated before and
    // after. With a counter at 3, opening reserves 4, the text becomes "IN-4" and the second read
    // gives 4.
    const int before = GetDocNum(own(), dnkWaybillIn, 0);
    open(0);

    EXPECT_EQ(dialog->ReservedNum, before + 1);
    EXPECT_EQ(GetDocNum(own(), dnkWaybillIn, 0), before + 1);
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("IN-%1").arg(before + 1));
    EXPECT_EQ(dialog->ID, 0);
    EXPECT_EQ(dialog->windowTitle(), lang("TitleAdd"));
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    EXPECT_TRUE(dialog->chbCheckNDS->isChecked());
    EXPECT_DOUBLE_EQ(dialog->DocNDS, 20);
    EXPECT_EQ(dialog->edDate->date(), WorkDay.date());
    EXPECT_EQ(dialog->cbCurr->KeyValue(), Profile().BaseCurrID);
    EXPECT_EQ(dialog->OrderID, 0);
    EXPECT_FALSE(dialog->gbPayment->chbPay->isChecked());
    // No payment number is marked by -1, while a waybill without a reserved number of its own has
    // ReservedNum 0.
    EXPECT_EQ(dialog->ReservedPayNum, -1);
    // Filling in the defaults must not count as an edit by the user.
    EXPECT_FALSE(dialog->State().headerChanged());
    EXPECT_FALSE(dialog->State().positionsChanged());
}

TEST_F(WaybillInEditor, CancellingANewWaybillGivesItsNumbersBackAndAStoredOneReservesNone)
{
    open(0);
    show();
    // Both numbers are noted before the cancel, since the checks afterwards need them: each
    // counter has to stand one below the number that was reserved.
    const int reserved = dialog->ReservedNum;
    dialog->gbPayment->chbPay->setChecked(true);
    const int payNumber = dialog->ReservedPayNum;
    ASSERT_EQ(GetDocNum(own(), dnkPayDocOut, 0), payNumber);
    // The ticked payment is an unsaved change. Answering no to the question about it lets the
    // dialog close without storing anything.
    answer = mrNo;
    dialog->aCancel->trigger();

    EXPECT_FALSE(dialog->isVisible()) << "closed without saving the payment ticked";
    EXPECT_EQ(GetDocNum(own(), dnkWaybillIn, 0), reserved - 1);
    EXPECT_EQ(GetDocNum(own(), dnkPayDocOut, 0), payNumber - 1);

    // The counter is compared with the value after the cancel, so this fails if merely opening a
    // stored waybill takes a number.
    open(StoredReceipt);
    EXPECT_EQ(GetDocNum(own(), dnkWaybillIn, 0), reserved - 1);
    EXPECT_EQ(dialog->ReservedNum, 0);
}

TEST_F(WaybillInEditor, AStoredWaybillLoadsItsHeaderWarehouseLinksPositionsAndPayment)
{
    open(StoredReceipt);

    EXPECT_EQ(dialog->ID, StoredReceipt);
    EXPECT_EQ(dialog->windowTitle(), lang("TitleEdit"));
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("IN-3"));
    // The numeric part of "IN-3", held apart from the prefix.
    EXPECT_EQ(dialog->DefNum, 3);
    EXPECT_EQ(dialog->edDate->date(), QDate(2024, 3, 10));
    EXPECT_EQ(dialog->edTime->time(), QTime(9, 30));
    EXPECT_EQ(dialog->edKAgent->KAID(), Supplier);
    EXPECT_EQ(dialog->LoadedKAID, Supplier);
    EXPECT_EQ(dialog->lcbPersonName->KeyValue(), Storekeeper);
    EXPECT_EQ(dialog->edReason->text(), QStringLiteral("Delivery note 12"));
    EXPECT_EQ(dialog->edNotes->text(), QStringLiteral("Boxed"));
    EXPECT_EQ(dialog->lcbWH->GetID(), SecondStore) << "the warehouse is kept as its id in text";
    EXPECT_DOUBLE_EQ(dialog->DocNDS, 20);
    EXPECT_TRUE(dialog->chbCheckNDS->isChecked());
    EXPECT_FALSE(dialog->chbPosting->isChecked());

    EXPECT_EQ(dialog->OrderID, 0);
    EXPECT_GT(dialog->ContrDocID, 0);
    EXPECT_EQ(dialog->edContr->GetID(), dialog->ContrDocID);
    EXPECT_TRUE(dialog->edKAgent->isEnabled());

    EXPECT_EQ(rows(), (QList<Row>{{ReceivedNuts, Nut, ptGoods, 4}, {ReceivedBolts, Bolt, ptGoods, 5},
                                  {ReceivedDelivery, Delivery, ptService, 1}}));

    const PaymentGroup &pay = *dialog->gbPayment;
    EXPECT_TRUE(pay.chbPay->isChecked());
    EXPECT_EQ(dialog->PayDocID, ReceiptPayment);
    // Both ids agree after loading. They part when the payment is dropped: PayDocID becomes 0 and
    // SavedPayDocID keeps the stored document.
    EXPECT_EQ(dialog->SavedPayDocID, ReceiptPayment);
    EXPECT_FALSE(dialog->PayChecked);
    EXPECT_EQ(pay.edPayNum->Text(), QStringLiteral("PO-7"));
    EXPECT_EQ(pay.lcbPayType->KeyValue(), PaymentGroup::Cashless);
    EXPECT_EQ(pay.lcbAccount->KeyValue(), OwnAccount) << "the account comes back from its own field";
    EXPECT_EQ(pay.cbPayCurr->KeyValue(), Profile().BaseCurrID);
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 26);

    // Checked before show(), so that changes caused by loading are told apart from those caused by
    // the first display.
    EXPECT_FALSE(dialog->State().headerChanged());
    EXPECT_FALSE(dialog->State().positionsChanged());
    EXPECT_FALSE(pay.PayModified);
    show();
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled()) << "nothing changed";
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 26) << "the first recalculation keeps the loaded sum";
}

TEST_F(WaybillInEditor, ThePositionsAreStripedInTheUsersColour)
{
    Profile().OddColor = 0x00FFFF;
    open(StoredReceipt);
    show();
    TdnDBGrid &grid = *dialog->dbgWaybillDet;
    // Selection and current cell are removed because a highlighted row could be painted in another
    // colour than its stripe.
    grid.clearSelection();
    grid.setCurrentIndex({});
    const QImage image = grid.viewport()->grab().toImage();
    // The profile holds the colour as a TColor number, so it is converted before it is compared
    // with painted pixels. Only the middle one of the three rows, index 1, carries the stripe.
    const QColor stripe = fromTColor(TColor(Profile().OddColor));
    EXPECT_EQ(paintOf(image, grid, 1, "colMatName").background, stripe);
    EXPECT_NE(paintOf(image, grid, 0, "colMatName").background, stripe);
    EXPECT_NE(paintOf(image, grid, 2, "colMatName").background, stripe);
}

TEST_F(WaybillInEditor, ACopyIsANewWaybillWithANewNumberNoPaymentAndChangedPositions)
{
    const int before = GetDocNum(own(), dnkWaybillIn, 0);
    open(StoredReceipt, true);

    EXPECT_EQ(dialog->ID, 0);
    EXPECT_EQ(dialog->windowTitle(), lang("TitleAdd"));
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("IN-%1").arg(before + 1));
    EXPECT_EQ(dialog->edDate->date(), WorkDay.date()) << "the template's date is not taken";
    EXPECT_EQ(dialog->edKAgent->KAID(), Supplier);
    EXPECT_EQ(dialog->lcbWH->GetID(), SecondStore);
    EXPECT_DOUBLE_EQ(dialog->DocNDS, 20);
    EXPECT_FALSE(dialog->gbPayment->chbPay->isChecked()) << "the payment is not copied";
    EXPECT_EQ(dialog->PayDocID, 0);
    EXPECT_EQ(dialog->SavedPayDocID, 0);
    // The user has touched nothing, yet the copied rows exist nowhere on the server under the new
    // waybill, so they count as changed.
    EXPECT_TRUE(dialog->State().positionsChanged());
    const QList<Row> copied = rows();
    // The size is asserted first because the loop below would pass on an empty list.
    ASSERT_EQ(copied.size(), 3);
    for (const Row &row : copied)
        EXPECT_LT(row.posid, 0) << "no position of the template is named";
}

TEST_F(WaybillInEditor, AWaybillFromASupplierOrderTakesTheOrderAndLocksWhatItFixes)
{
    // CreateByOrder() is called on a dialog already opened as new, so the order's values replace
    // the defaults set by open().
    open(0);
    dialog->CreateByOrder(BoltOrder);
    show();

    EXPECT_EQ(dialog->OrderID, BoltOrder);
    EXPECT_EQ(dialog->edKAgent->KAID(), Supplier);
    EXPECT_TRUE(dialog->edReason->text().endsWith(QStringLiteral("ORD-4")));
    EXPECT_TRUE(dialog->edReason->text().startsWith(lang("BySupplierOrder")));
    // If both keys gave the same text, the check above could not tell which of them was used.
    EXPECT_NE(lang("BySupplierOrder"), lang("ByOrder")) << "a supplier order is no customer order";
    EXPECT_EQ(dialog->lcbWH->GetID(), MainStore);
    EXPECT_EQ(rows(), (QList<Row>{{OrderedBolts, Bolt, ptGoods, 6}}));
    for (QWidget *fixed : std::initializer_list<QWidget *>{dialog->edKAgent, dialog->edContr, dialog->cbCurr})
        EXPECT_FALSE(fixed->isEnabled()) << fixed->objectName().toStdString();
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled()) << "a waybill from an order is confirmed only";
    EXPECT_FALSE(dialog->aCIns->isEnabled());
    EXPECT_FALSE(dialog->aCDel->isEnabled());
}

// What the user leaves out of a new waybill that has a partner and a position.
TEST_F(WaybillInEditor, APositionFromASupplierOrderComesInTheOrdersCurrencyWithItsVATAtItsFullPrice)
{
    open(0);
    dialog->CreateByOrder(BoltOrder);

    EXPECT_EQ(dialog->cbCurr->KeyValue(), Dollar);
    const TMemoryDataSet &det = dialog->Doc.mdDet;
    ASSERT_EQ(det.recordCount(), 1);
    const TDataSet::RowReader reader(det, 0);
    const DocPos pos = DocPosTable::read(det);
    EXPECT_EQ(pos.currid, Dollar);
    EXPECT_EQ(pos.currname, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(pos.nds, 20);
    EXPECT_DOUBLE_EQ(pos.fullprice, 3) << "the order's price, before any spread service";
    show();
    // The order is in dollars and the total in the base currency: 6 x 3 = 18 dollars, and 18 x 40
    // = 720.
    EXPECT_DOUBLE_EQ(dialog->State().summAll(), 720) << "6 x 3 dollars at 40";
    // The total already contains the VAT. At 20 percent the share is 720 x 20 / 120 = 120, which
    // leaves 600 without it.
    EXPECT_EQ(dialog->Totals->lSummDefNDS->Caption(), formatNumber(120, CurrentDisplayFormats().PriceFormat))
        << "a fifth of it counts as VAT";
}

// One way to alter a complete waybill and whether confirm should then be enabled. The name serves
// both the printed parameter and the name of the generated test.
struct EnablingCase
{
    const char *name;
    std::function<void(TfrmEditWaybill &)> change;
    bool confirmEnabled;
};

void PrintTo(const EnablingCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already descends from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ConfirmEnabling : public WaybillInEditor, public testing::WithParamInterface<EnablingCase>
{
};

// The order matters. Ticking the box fills in a number and a sum, so both are overwritten
// afterwards. PaySummFixed then keeps a recalculation from putting the document's total back,
// which would turn the zero sum of a case into a valid one.
void tickPayment(TfrmEditWaybill &dialog, const QString &number, const QString &summ)
{
    dialog.gbPayment->chbPay->setChecked(true);
    dialog.gbPayment->edPayNum->setText(number);
    dialog.gbPayment->edPaySumm->setText(summ);
    dialog.PaySummFixed = true;
}

// The waybill starts out with a number, a partner, a currency and one position. The change is made
// after the dialog is shown, so the case tests how the open dialog reacts, not its first state.
TEST_P(ConfirmEnabling, FollowsWhatTheDocumentLacks)
{
    open(0);
    dialog->edKAgent->SetID(Supplier);
    addGoods(Nut, 2, 10);
    show();
    GetParam().change(*dialog);
    settle();

    EXPECT_EQ(dialog->aOK->isEnabled(), GetParam().confirmEnabled);
}

// The unchanged "complete" case is the control: without it every false case could pass because of
// some lack they all share.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmEnabling,
    testing::Values(
        EnablingCase{"complete", [](TfrmEditWaybill &) {}, true},
        EnablingCase{"blank number", [](TfrmEditWaybill &d) { d.edNum1->clear(); }, false},
        EnablingCase{"number of blanks", [](TfrmEditWaybill &d) { d.edNum1->setText(QStringLiteral("   ")); }, false},
        EnablingCase{"no partner", [](TfrmEditWaybill &d) { d.edKAgent->SetID(0); }, false},
        EnablingCase{"no currency", [](TfrmEditWaybill &d) { d.cbCurr->SetKeyValue(0); }, false},
        EnablingCase{"no position", [](TfrmEditWaybill &d) { d.Doc.mdDet.emptyDataSet(); }, false},
        EnablingCase{"paid with a zero sum", [](TfrmEditWaybill &d) { tickPayment(d, QStringLiteral("P-1"), "0"); },
                     false},
        EnablingCase{"paid with a sum that is no number",
                     [](TfrmEditWaybill &d) { tickPayment(d, QStringLiteral("P-1"), QStringLiteral("x")); }, false},
        EnablingCase{"paid without a number", [](TfrmEditWaybill &d) { tickPayment(d, QStringLiteral(" "), "5"); },
                     false},
        EnablingCase{"paid in full", [](TfrmEditWaybill &d) { tickPayment(d, QStringLiteral("P-1"), "5"); }, true},
        EnablingCase{"a posted payment with its number only",
                     [](TfrmEditWaybill &d) {
                         tickPayment(d, QStringLiteral("P-1"), "0");
                         // For a posted payment the sum no longer counts. The same number and zero
                         // sum without this flag keep confirm disabled in the case above.
                         d.PayChecked = true;
                     },
                     true}),
    [](const testing::TestParamInfo<EnablingCase> &info) {
        // GoogleTest does not accept blanks in test names, so "no partner" becomes "no_partner". A
        // new case needs a distinct name of plain letters, digits and blanks.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(WaybillInEditor, APartnerChangeAsksBeforeItDropsTheStoredPayment)
{
    struct Case
    {
        int answer;
        int partner;
        bool payTicked;
        int payDoc;
        int loadedPartner;
    };
    // Answering no puts the old partner back and keeps the payment. Answering yes keeps the new
    // partner, unticks the payment and sets PayDocID to 0.
    for (const Case c : {Case{mrNo, Supplier, true, ReceiptPayment, Supplier},
                         Case{mrYes, OtherSupplier, false, 0, OtherSupplier}}) {
        SCOPED_TRACE(c.answer);
        // Neither turn saves, so the second one finds the same stored partner and payment as the
        // first.
        open(StoredReceipt);
        show();
        answer = c.answer;
        questions.clear();
        dialog->edKAgent->SetID(OtherSupplier);

        // Exactly one question: putting the former partner back after a no must not ask again.
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.at(0).startsWith(lang("KAChangeError")));
        EXPECT_TRUE(questions.at(0).endsWith(QStringLiteral("PO-7?")));
        EXPECT_EQ(dialog->edKAgent->KAID(), c.partner);
        EXPECT_EQ(dialog->gbPayment->chbPay->isChecked(), c.payTicked);
        EXPECT_TRUE(dialog->gbPayment->chbPay->isEnabled());
        EXPECT_EQ(dialog->PayDocID, c.payDoc);
        EXPECT_EQ(dialog->SavedPayDocID, ReceiptPayment) << "the save deletes the former payment";
        EXPECT_EQ(dialog->LoadedKAID, c.loadedPartner);
    }
}

TEST_F(WaybillInEditor, AContractFixesTheDocumentAndPaymentCurrencies)
{
    open(0);
    show();
    dialog->edKAgent->SetID(Supplier);

    // The test sets only the partner. The contract follows from it, and the dollar of both
    // currency boxes follows from the contract.
    ASSERT_GT(dialog->edContr->GetID(), 0) << "the supplier's contract comes with it";
    EXPECT_EQ(dialog->cbCurr->KeyValue(), Dollar);
    EXPECT_EQ(dialog->gbPayment->cbPayCurr->KeyValue(), Dollar);
    EXPECT_FALSE(dialog->cbCurr->isEnabled());
    dialog->gbPayment->chbPay->setChecked(true);
    settle();
    EXPECT_FALSE(dialog->gbPayment->cbPayCurr->isEnabled());
    // The contract fixes the currency of the payment but not how much is paid.
    EXPECT_TRUE(dialog->gbPayment->edPaySumm->isEnabled());

    dialog->edKAgent->SetID(OtherSupplier);
    settle();
    // This partner brings no contract, so the former one must not linger and both currency boxes
    // are released.
    EXPECT_EQ(dialog->edContr->GetID(), 0);
    EXPECT_TRUE(dialog->cbCurr->isEnabled());
    EXPECT_TRUE(dialog->gbPayment->cbPayCurr->isEnabled());
}

TEST_F(WaybillInEditor, UncheckingTheVATBoxTakesTheVATOutOfEveryPosition)
{
    open(0);
    addGoods(Nut, 2, 12);
    addGoods(Bolt, 1, 6);
    show();
    // Confirms that both rows start with VAT, otherwise the zeros below would prove nothing.
    ASSERT_EQ(vatRates(), (QList<double>{20, 20}));

    dialog->chbCheckNDS->setChecked(false);

    EXPECT_DOUBLE_EQ(dialog->DocNDS, 0);
    EXPECT_EQ(vatRates(), (QList<double>{0, 0}));
    const DocTotals totals = dialog->Doc.GetSummAll();
    EXPECT_DOUBLE_EQ(totals.SummNDS, 0);
    EXPECT_DOUBLE_EQ(totals.SummNoNDS, totals.SummAll);
    // Taking the VAT out does not lower the total: 2 x 12 + 1 x 6 = 30 as entered, and now all of
    // it counts as free of VAT.
    EXPECT_DOUBLE_EQ(totals.SummAll, 30);
    EXPECT_TRUE(dialog->State().headerChanged());
    EXPECT_TRUE(dialog->State().positionsChanged());

    dialog->chbCheckNDS->setChecked(true);
    // The rows held 0 at this point, so the rate put back cannot have come from the positions
    // themselves.
    EXPECT_EQ(vatRates(), (QList<double>{20, 20}));
}

TEST_F(WaybillInEditor, ThePayBoxReservesAPaymentNumberAndGivesItBack)
{
    open(0);
    show();
    // With a counter at 7, ticking the box reserves 8 and shows "PO-8", and unticking returns the
    // counter to 7 and the mark to -1.
    const int before = GetDocNum(own(), dnkPayDocOut, 0);
    dialog->gbPayment->chbPay->setChecked(true);

    EXPECT_EQ(dialog->ReservedPayNum, before + 1);
    EXPECT_EQ(GetDocNum(own(), dnkPayDocOut, 0), before + 1);
    EXPECT_EQ(dialog->gbPayment->edPayNum->Text(), QStringLiteral("PO-%1").arg(before + 1));
    EXPECT_TRUE(dialog->gbPayment->PayModified);

    dialog->gbPayment->chbPay->setChecked(false);

    EXPECT_EQ(GetDocNum(own(), dnkPayDocOut, 0), before);
    EXPECT_EQ(dialog->ReservedPayNum, -1);
    EXPECT_TRUE(dialog->gbPayment->edPayNum->Text().isEmpty());
    // The text is checked and not the value, because a field showing 0 would not be empty.
    EXPECT_TRUE(dialog->gbPayment->edPaySumm->text().isEmpty());
}

TEST_F(WaybillInEditor, ATypedPaySumStopsFollowingTheTotalUntilThePayBoxIsTickedAgain)
{
    open(0);
    addGoods(Nut, 2, 10);
    show();
    PaymentGroup &pay = *dialog->gbPayment;
    pay.chbPay->setChecked(true);
    // The document's total runs through 20, 25, 30 and 40 as goods are added. The payment sum
    // shows each of these except while it is fixed at the typed 15.
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 20);

    addGoods(Bolt, 1, 5);
    settle();
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 25) << "the sum follows the total";

    typePaySumm(QStringLiteral("15"));
    EXPECT_TRUE(dialog->PaySummFixed);
    addGoods(Bolt, 1, 5);
    settle();
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 15) << "a typed sum stays";

    // Unticking drops the typed sum together with its fixed state, so ticking again starts from
    // the current total of 2 x 10 + 5 + 5 = 30.
    pay.chbPay->setChecked(false);
    pay.chbPay->setChecked(true);
    settle();
    EXPECT_FALSE(dialog->PaySummFixed);
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 30);
    addGoods(Nut, 1, 10);
    settle();
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 40);
}

TEST_F(WaybillInEditor, APaySumInAnotherCurrencyFollowsTheTotalInThatCurrency)
{
    open(0);
    addGoods(Nut, 10, 40);
    show();
    PaymentGroup &pay = *dialog->gbPayment;
    pay.chbPay->setChecked(true);
    pay.cbPayCurr->SetKeyValue(Dollar);
    // Added after the currency switch on purpose. The first goods make 400, or 10 dollars, so a
    // sum converted only once at the switch would stay at 10.
    addGoods(Nut, 10, 40);
    settle();

    // 800 hryvnias at 40 to the dollar.
    EXPECT_DOUBLE_EQ(pay.edPaySumm->Value(), 20);
}

TEST_F(WaybillInEditor, TheFinanceViewAnswersACashDeskOrAnOwnAccount)
{
    struct Case
    {
        int answer;
        int payType;
        int cashDesk;
        int account;
    };
    open(0);
    show();
    dialog->gbPayment->chbPay->setChecked(true);
    // One integer carries either kind of answer: an own account is sent as its id plus
    // OwnAccountIds, a cash desk as its plain id. The -1 marks the box that the case does not
    // check. Both answers go to the same dialog, so the second also covers changing from an
    // account to a cash desk.
    for (const Case c : {Case{PaymentGroup::OwnAccountIds + OwnAccount, PaymentGroup::Cashless, -1, OwnAccount},
                         Case{Till, PaymentGroup::Cash, Till, -1}}) {
        SCOPED_TRACE(c.answer);
        dialog->WMRefresh(c.answer, TfrmEditWaybill::rcFinance);

        EXPECT_EQ(dialog->gbPayment->lcbPayType->KeyValue(), c.payType);
        if (c.cashDesk > 0)
            EXPECT_EQ(dialog->gbPayment->lcbCashDesks->KeyValue(), c.cashDesk);
        if (c.account > 0)
            EXPECT_EQ(dialog->gbPayment->lcbAccount->KeyValue(), c.account);
    }
}

TEST_F(WaybillInEditor, AFutureDateAnsweredNoKeepsTheDialogOpen)
{
    open(0);
    dialog->edKAgent->SetID(OtherSupplier);
    addGoods(Nut, 1, 10);
    // Counted from today and not from WorkDay, so the date lies in the future whenever the test is
    // run.
    dialog->edDate->setDate(QDate::currentDate().addDays(5));
    show();
    answer = mrNo;
    questions.clear();
    dialog->aOK->trigger();

    EXPECT_TRUE(dialog->isVisible());
    // After the no there is no further question, so the save has stopped at the date.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0),
              lang("FutureDocDate").arg(QLocale().toString(QDate::currentDate().addDays(5), QLocale::ShortFormat)));
}

// OK on a new posted waybill stores it through the save: its header, its
// position and the goods arriving as a batch of the warehouse.
TEST_F(WaybillInEditor, OKStoresANewPostedWaybillAndItsGoodsArrive)
{
    open(0);
    dialog->edKAgent->SetID(OtherSupplier);
    // The profile of the tests leaves posting off, so it is ticked here by hand.
    dialog->chbPosting->setChecked(true);
    addGoods(Nut, 3, 10);
    show();
    answer = mrYes;
    dialog->aOK->trigger();

    EXPECT_FALSE(dialog->isVisible());
    // The dialog starts at ID 0 and carries the stored id once the save is done. The reads below
    // depend on it, hence the assertion.
    ASSERT_GT(dialog->ID, 0);
    const auto header = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), dialog->ID}});
    ASSERT_FALSE(header->isEmpty());
    EXPECT_EQ(header->fieldByName(u"kaid")->asInteger(), OtherSupplier);
    EXPECT_EQ(header->fieldByName(u"checked")->asInteger(), 1);
    const auto positions =
        OpenProvider(own(), QStringLiteral("pWaybillDet_GetIn"), {{QStringLiteral("wbillid"), dialog->ID}});
    ASSERT_EQ(positions->recordCount(), 1);
    const int posid = positions->fieldByName(u"posid")->asInteger();
    EXPECT_GT(posid, 0) << "the position carries its stored id";
    // The remainder is asked for at a date far ahead, so the arrival is included whatever its
    // date. Three were received and none issued, which leaves 3.
    const auto remain = OpenProvider(own(), QStringLiteral("pWMat_PosRemainGet"),
                                     {{QStringLiteral("posid"), posid},
                                      {QStringLiteral("ondate"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))}});
    ASSERT_FALSE(remain->isEmpty());
    EXPECT_DOUBLE_EQ(remain->fieldByName(u"remain")->asFloat(), 3);
}

TEST_F(WaybillInEditor, CancellingAStoredWaybillGivesBackThePaymentNumberItReserved)
{
    // Stores a waybill without a payment first, so that reopening it and ticking the box has to
    // reserve a new payment number on a document that already exists.
    open(0);
    dialog->edKAgent->SetID(OtherSupplier);
    addGoods(Bolt, 1, 4);
    show();
    answer = mrYes;
    dialog->aOK->trigger();
    const int saved = dialog->ID;
    ASSERT_GT(saved, 0);

    open(saved);
    show();
    dialog->gbPayment->chbPay->setChecked(true);
    const int payNumber = dialog->ReservedPayNum;
    ASSERT_EQ(GetDocNum(own(), dnkPayDocOut, 0), payNumber);
    answer = mrNo;
    dialog->aCancel->trigger();

    EXPECT_FALSE(dialog->isVisible()) << "closed without saving the payment ticked";
    EXPECT_EQ(GetDocNum(own(), dnkPayDocOut, 0), payNumber - 1);
}

TEST_F(WaybillInEditor, AUserWithoutThePostRightFindsPostingOffAndCannotStoreAPostedWaybill)
{
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    // Has to follow the login, because that takes the profile again and sets this flag to false.
    Profile().docSettings(1).Checked = true;
    const QString incoming = QStringLiteral("select count(*) from waybilllist where wtype = 1");
    const QString posted = QStringLiteral("select count(*) from waybilllist where wtype = 1 and checked = 1");
    // Counts are taken before and compared as differences, since other tests of the suite may
    // store waybills too.
    const int storedBefore = valueOf(incoming).toInt();
    const int postedBefore = valueOf(posted).toInt();

    open(0);
    EXPECT_FALSE(dialog->chbPosting->isChecked()) << "the profile's posting box gives way to the missing right";
    EXPECT_FALSE(dialog->chbPosting->isEnabled());
    EXPECT_EQ(dialog->chbPosting->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    dialog->edKAgent->SetID(OtherSupplier);
    addGoods(Nut, 1, 10);
    show();
    dialog->aOK->trigger();
    EXPECT_FALSE(dialog->isVisible()) << questions.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(incoming).toInt(), storedBefore + 1) << "stored unposted";

    // A client that ticks the box all the same is refused by the server.
    open(0);
    dialog->edKAgent->SetID(OtherSupplier);
    dialog->chbPosting->setEnabled(true);
    dialog->chbPosting->setChecked(true);
    addGoods(Nut, 1, 10);
    show();
    questions.clear();
    dialog->aOK->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(questions.isEmpty()) << "the refusal is told";
    EXPECT_EQ(dialog->ID, 0);
    // Still one more than at the start: the first waybill was stored and the refused one left no
    // row.
    EXPECT_EQ(valueOf(incoming).toInt(), storedBefore + 1);
    EXPECT_EQ(valueOf(posted).toInt(), postedBefore);
}

TEST_F(WaybillInEditor, AWaybillReceivedByAnotherPersonOpensButRefusesTheSaveWithTheOwnersMessage)
{
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    const QString notes = QStringLiteral("select notes from waybilllist where wbillid = %1").arg(StoredReceipt);
    // Kept so that the end of the test can show the stored text is unchanged, read back by the
    // administrator and not from the dialog.
    const QVariant notesBefore = valueOf(notes);

    open(StoredReceipt);
    EXPECT_EQ(dialog->ID, StoredReceipt) << "opening never fails for it";
    EXPECT_TRUE(dialog->NotOwner);
    EXPECT_EQ(dialog->lcbPersonName->KeyValue(), Storekeeper);
    EXPECT_FALSE(dialog->lcbPersonName->isEnabled()) << "only the administrator names another receiver";
    show();
    // A real edit is needed here, as Apply stays disabled while nothing has changed.
    dialog->edNotes->setText(QStringLiteral("Changed by the clerk"));
    settle();
    // Neither refused save may close the dialog or lose the edit, so the second action still finds
    // itself enabled.
    for (QAction *save : {dialog->aApply, dialog->aOK}) {
        SCOPED_TRACE(save->objectName().toStdString());
        ASSERT_TRUE(save->isEnabled()) << "a look is allowed, the save is refused when asked";
        questions.clear();
        save->trigger();
        EXPECT_TRUE(dialog->isVisible());
        // Comparing the whole list also shows that the refusal is told once and that nothing else
        // is asked.
        EXPECT_EQ(questions, QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("notAdocOwner"))});
    }
    EXPECT_EQ(valueOf(notes), notesBefore);
}

} // namespace
