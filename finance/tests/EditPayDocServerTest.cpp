// The payment dialog on a real server, driven as a user would: new payments
// of each direction stored and read back, a number given back on Cancel, a
// waybill paid from its journal (its paid figure and the partner's balance
// follow, an overpayment is asked about), a charge without a partner, the
// server's refusals without the right, a failed save repeated, and a foreign
// currency with and without a rate.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/UserInput.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "finance/Register.h"
#include "finance/dialogs/EditPayDoc.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtDocSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/rpc/RpcError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// These ids also stand as bare numbers in the expected rows of NewPaymentTest, where
// "|20|1|1|0|1|" holds Buyer, MainDesk and Hryvnia, so a changed id has to be changed there as
// well.
constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;  // no rate is stored for it
constexpr int Buyer = 20;
constexpr int Maker = 21;
constexpr int ClerkPerson = 30;
constexpr int OtherPerson = 31;
constexpr int MainDesk = 1;
constexpr int Bolt = 1;
constexpr int Sale = 2;        // an outgoing waybill of 300 to the buyer
constexpr int SmallSale = 3;   // one of 60
constexpr int PaidThroughOther = 5;
constexpr int PaidThroughClerk = 6;
constexpr int Cashier = 40;  // may look at payments only
constexpr int Clerk = 41;    // enters and changes payments, is person 30
const QString CashierPassword = QStringLiteral("cashier-secret");
const QString ClerkPassword = QStringLiteral("clerk-secret");
// Lies after the dollar rate of 1 March, so that rate applies, and in the same month as the sample
// waybills, which the journal test lists by month.
const QDateTime WorkDay(QDate(2024, 3, 15), QTime(9, 0));

// The rows have to agree with each other: each waybill's sum equals quantity times price of its
// position (100 x 2, 10 x 30 and 2 x 30), and the two sales issue 12 of the 100 bolts that
// arrived.
SeedBuilder paymentRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.rate(Dollar, "2024-03-01", 27.5);
    seed.currency(Euro, "Euro", "EUR");
    seed.customer(Buyer, "Buyer");
    seed.supplier(Maker, "Maker");
    seed.user(Cashier, QStringLiteral("cashier")).with(QStringLiteral("pass"), TestServer::passwordHash(CashierPassword));
    seed.grant(Cashier, QStringLiteral("TfmPayDoc"), SeedBuilder::View);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmPayDoc"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    // The userid ties the login to the person. Without it the clerk would have no payments of his
    // own, and the rights cases could not tell his from another's.
    seed.employee(ClerkPerson, "Clerk").with("userid", Clerk);
    seed.employee(OtherPerson, "Other");
    // The default mark is what makes a new payment open with this desk already chosen. The tests
    // never pick a desk themselves.
    seed.cashDesk(MainDesk, "Main").with("def", 1);
    seed.measure(1, "piece", "pcs");
    seed.goods(Bolt, "Bolt");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 08:00", Maker).with({{"num", "IN-1"}, {"summall", 200}});
    seed.position(1, 1, Bolt, 100, 2);
    seed.arrive(1);
    seed.waybill(Sale, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer)
        .with({{"num", "S-2"}, {"summall", 300}, {"summincurr", 300}});
    seed.position(2, Sale, Bolt, 10, 30);
    seed.issue(1, 2, 10);
    seed.waybill(SmallSale, SeedBuilder::Outgoing, "2024-03-07 10:00", Buyer)
        .with({{"num", "S-3"}, {"summall", 60}, {"summincurr", 60}});
    seed.position(3, SmallSale, Bolt, 2, 30);
    seed.issue(1, 3, 2);
    // This payment and the next are alike in direction, partner and state and differ in their
    // person, which is what the two update cases of the clerk turn on.
    seed.payment(PaidThroughOther, SeedBuilder::PaymentOut, "2024-03-06 10:00", Maker, 15)
        .with({{"checked", 0}, {"mpersonid", OtherPerson}, {"docnum", "OUT-5"}});
    seed.payment(PaidThroughClerk, SeedBuilder::PaymentOut, "2024-03-06 11:00", Maker, 16)
        .with({{"checked", 0}, {"mpersonid", ClerkPerson}, {"docnum", "OUT-6"}});
    return seed;
}

// Fails the first save after everything of the payment was written, as a
// lost connection before the commit would.
class FailingOnceDialog : public TfrmEditPayDoc
{
public:
    bool failed = false;

protected:
    void WriteRecord(int id, bool isNew) override
    {
        // The base call comes first, so the payment and its link have already been sent when the
        // exception is thrown, and only undoing the transaction can remove them.
        TfrmEditPayDoc::WriteRecord(id, isNew);
        if (!failed) {
            // Set before the throw, so the second confirm on the same dialog goes through.
            failed = true;
            throw std::runtime_error("the connection was lost");
        }
    }
};

// Runs the dialog against a server filled once per test suite with paymentRows. Two connections
// are in use: own() carries the dialog and the journal, admin reads the results and plays the
// other user. Tests compare counters and balances with the values they found at their start,
// because earlier saves may have moved them.
class PayDocTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(paymentRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // The dialog works through the data module's connection, so that one has to be logged in
        // as well, and before InitProfile, which is handed the same connection.
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        // The registry can already hold the forms from an earlier test in the same process, so
        // each is registered only when it is not found.
        if (!Forms().find(QStringLiteral("TfrmEditPayDoc")))
            RegisterFinanceForms(Forms());
        if (!Forms().find(QStringLiteral("TfmWaybillOut")))
            RegisterWaybillOutJournal(Forms());
        answerYes();
    }
    void TearDown() override
    {
        // The answerer goes first because its lambda may refer to local variables of a test body
        // that has already ended.
        SetModalAnswerer(nullptr);
        // The dialog and the journal were given a pointer to the data module's connection, so they
        // are destroyed before the module is.
        dialog.reset();
        journal.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void answerYes()
    {
        // Every message is recorded and answered at once: Yes where that button is offered,
        // otherwise OK. A question about overpaying or a foreign currency therefore never stops a
        // save, and the tests look in the recorded messages to see whether it was asked.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? int(mrYes) : int(mrOk);
        };
    }

    // Opens a payment as its list would, with id 0 for a new one. The fixture owns the dialog and
    // keeps one at a time, so the next call destroys the previous dialog and any reference to it
    // must not be used afterwards. The type parameter lets a test put in a subclass such as
    // FailingOnceDialog.
    template<typename Dialog = TfrmEditPayDoc>
    Dialog &open(int direction, int id = 0)
    {
        auto made = std::make_unique<Dialog>();
        Dialog &opened = *made;
        dialog = std::move(made);
        opened.setConnection(&own());
        // The direction is set before setid because a new payment takes its number from the
        // counter of its direction.
        opened.SetGrpID(direction);
        opened.SetParentName(QStringLiteral("fmPayDoc"));
        opened.SetOnDate(WorkDay);
        opened.setid(id);
        opened.show();
        return opened;
    }
    // Supplies what a new payment still lacks for confirm. The number, form of payment, currency
    // and cash desk are already there after opening.
    void fill(TfrmEditPayDoc &payment, int partner, const QString &amount)
    {
        payment.edKAgent->SetID(partner);
        typeInto(payment.edTotal, amount);
    }
    void confirm(TfrmEditPayDoc &payment)
    {
        // A failed assertion leaves only this helper, not the calling test, which is why callers
        // go on to check the count of RecordSaved themselves.
        ASSERT_TRUE(payment.btnOK->isEnabled()) << "confirm is off";
        QTest::mouseClick(payment.btnOK, Qt::LeftButton);
    }

    QVariant valueOf(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    QString storedRow(int paydocid)
    {
        // Joins the columns into one string to compare. Columns that may be null go through
        // coalesce because a single null would make the whole concatenation null, and the cast
        // fixes the decimals, so 150.5 reads as 150.50.
        return valueOf(QStringLiteral("select doctype || '|' || docnum || '|' || coalesce(kaid, 0) || '|' || ptypeid "
                                      "|| '|' || coalesce(cashid, 0) || '|' || coalesce(accid, 0) || '|' || currid "
                                      "|| '|' || cast(total as numeric(18,2)) || '|' || checked || '|' "
                                      "|| coalesce(reason, '') || '|' || coalesce(notes, '') from paydoc "
                                      "where paydocid = %1")
                           .arg(paydocid))
            .toString();
    }
    int count(const QString &sql) { return valueOf(sql).toInt(); }
    int docidOf(int wbillid)
    {
        // The journal finds its rows by docid, while payments are linked by wbillid, so the test
        // needs both ids of a waybill.
        return valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt();
    }
    double partnerBalance(int kaid)
    {
        // The far date keeps every dated document of the tests inside the balance.
        return valueOf(QStringLiteral("select saldo from sp_ka_saldo(%1, '2999-12-31')").arg(kaid)).toDouble();
    }
    bool wasAsked(const char *key)
    {
        // Compares whole texts, so it suits messages without filled-in values. One that carries a
        // date, such as PayNoRate, has to be built with its argument by the test.
        return messageTexts().contains(GetLangText(QStringLiteral("fmPayDoc"), QString::fromLatin1(key)));
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfrmEditPayDoc> dialog;
    std::unique_ptr<TfmWaybillOut> journal;
};

// One direction with what it must store. `posted` sets the check box and comes back as the 1 or 0
// after the sum in `expected`, so the two have to be changed together.
struct DirectionCase
{
    const char *name;
    int direction;
    int numberKind;
    bool posted;
    const char *expected;  // the stored row after its direction and number
};

class NewPaymentTest : public PayDocTest, public ::testing::WithParamInterface<DirectionCase>
{
};

TEST_P(NewPaymentTest, IsNumberedStoredAndReadBack)
{
    const DirectionCase &c = GetParam();
    // With 0 as last argument GetDocNum reads the last number without taking one. It is read
    // before the dialog opens, because opening takes the next: if it is 4 here, the dialog shows 5
    // and the counter stands at 5.
    const int lastNumber = GetDocNum(*admin, c.numberKind, 0);
    TfrmEditPayDoc &payment = open(c.direction);
    EXPECT_EQ(payment.edDocNum->text(), QString::number(lastNumber + 1));
    EXPECT_EQ(payment.lcbCashDesks->KeyValue(), MainDesk) << "the default cash desk";
    fill(payment, c.direction == 1 ? Buyer : Maker, QStringLiteral("150.5"));
    payment.chbChecked->setChecked(c.posted);
    typeInto(payment.edReason, QStringLiteral("for bolts"));
    payment.memNotes->setPlainText(QStringLiteral("by hand"));
    // The spy is attached before the click, as the signal comes during the save. Its first
    // argument is the id of the stored payment, which a new payment does not have until then.
    QSignalSpy saved(&payment, &TBaseDlg::RecordSaved);
    confirm(payment);
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    EXPECT_FALSE(payment.isVisible());
    // For an outgoing payment numbered 5 the whole string is "-1|5|21|1|1|0|1|150.50|0|for
    // bolts|by hand".
    EXPECT_EQ(storedRow(id),
              QStringLiteral("%1|%2").arg(c.direction).arg(lastNumber + 1) + QString::fromLatin1(c.expected));
    EXPECT_EQ(GetDocNum(*admin, c.numberKind, 0), lastNumber + 1) << "the number stays taken";

    // Replaces the first dialog, so the values checked below come from the database and not from
    // widgets left filled. `payment` is gone from here on.
    TfrmEditPayDoc &again = open(c.direction, id);
    EXPECT_EQ(again.edDocNum->text(), QString::number(lastNumber + 1));
    EXPECT_EQ(again.edKAgent->GetID(), c.direction == 1 ? Buyer : Maker);
    EXPECT_DOUBLE_EQ(again.edTotal->Value(), 150.5);
    EXPECT_EQ(again.chbChecked->isChecked(), c.posted);
    EXPECT_EQ(again.edReason->text(), QStringLiteral("for bolts"));
    EXPECT_EQ(again.lcbCurrency->KeyValue(), Hryvnia);
    EXPECT_FALSE(again.btnApply->isEnabled()) << "a stored payment is saved with confirm only";
}

// After direction and number each expected row lists partner, form of payment (1 is cash), cash
// desk, account (0 stands for none), currency, sum, posted mark, reason and notes.
INSTANTIATE_TEST_SUITE_P(Directions, NewPaymentTest,
                         ::testing::Values(DirectionCase{"Incoming", 1, dnkPayDocIn, true,
                                                         "|20|1|1|0|1|150.50|1|for bolts|by hand"},
                                           DirectionCase{"Outgoing", -1, dnkPayDocOut, false,
                                                         "|21|1|1|0|1|150.50|0|for bolts|by hand"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PayDocTest, CancelGivesTheNumberBackUnlessALaterOneWasTaken)
{
    const int lastNumber = GetDocNum(*admin, dnkPayDocCharge, 0);
    TfrmEditPayDoc &first = open(-2);
    EXPECT_EQ(first.ReservedNumber(), lastNumber + 1);
    QTest::mouseClick(first.btnCancel, Qt::LeftButton);
    // Nobody took a number in between, so the counter falls back and the next dialog gets the same
    // number again.
    EXPECT_EQ(GetDocNum(*admin, dnkPayDocCharge, 0), lastNumber);

    TfrmEditPayDoc &second = open(-2);
    EXPECT_EQ(second.ReservedNumber(), lastNumber + 1);
    // With 1 as last argument GetDocNum takes a number. If the counter stood at 4, the dialog
    // holds 5 and this call gets 6.
    EXPECT_EQ(GetDocNum(*admin, dnkPayDocCharge, 1), lastNumber + 2) << "someone else takes the next number";
    QTest::mouseClick(second.btnCancel, Qt::LeftButton);
    // Cancel must leave the counter at 6 in that example: lowering it would hand out 6 a second
    // time. The price is that 5 stays unused.
    EXPECT_EQ(GetDocNum(*admin, dnkPayDocCharge, 0), lastNumber + 2) << "a gap stays";
}

TEST_F(PayDocTest, AChargeNeedsNoPartnerAPaymentDoes)
{
    TfrmEditPayDoc &incoming = open(1);
    typeInto(incoming.edTotal, QStringLiteral("40"));
    // Number, currency and amount are there, so the missing partner alone keeps confirm off.
    EXPECT_FALSE(incoming.btnOK->isEnabled());

    TfrmEditPayDoc &charge = open(-2);
    typeInto(charge.edTotal, QStringLiteral("40"));
    // Left unposted, the charge does not raise the question whether the money is there, which
    // belongs to posted ones.
    charge.chbChecked->setChecked(false);
    QSignalSpy saved(&charge, &TBaseDlg::RecordSaved);
    confirm(charge);
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    // The coalesce shows a missing partner as 0. Without it the null would swallow the direction
    // too.
    EXPECT_EQ(valueOf(QStringLiteral("select doctype || '|' || coalesce(kaid, 0) "
                                     "from paydoc where paydocid = %1")
                          .arg(id))
                  .toString(),
              QStringLiteral("-2|0"));
}

TEST_F(PayDocTest, TheOutgoingJournalPaysItsWaybillAndThePaidFigureAndBalanceFollow)
{
    // Taken before the payment, since the balance already contains the sample sales and perhaps
    // payments of other tests.
    const double balanceBefore = partnerBalance(Buyer);
    journal = std::make_unique<TfmWaybillOut>();
    journal->setConnection(&own());
    journal->SetOnDate(WorkDay);
    journal->DoOpen(QVariant());
    journal->panFilter->prdMain->setPeriodType(ptMonth);
    journal->show();
    journal->DoShow();
    // The journal's action pays the current row, so the waybill has to be located before the
    // action is looked at or triggered.
    journal->DoLocate(docidOf(Sale));
    ASSERT_TRUE(journal->aAddPayDoc->isEnabled()) << journal->aAddPayDoc->toolTip().toStdString();

    QString shownReason;
    double offered = 0;
    bool boxLocked = false;
    bool partnerLocked = false;
    // The journal runs the dialog modally, so trigger() returns only after it has closed. All
    // input therefore happens in this callback, and what it sees is kept in local variables to be
    // checked afterwards. The reference cast throws if some other dialog opens.
    SetModalAnswerer([&](QDialog &opened) {
        auto &payment = dynamic_cast<TfrmEditPayDoc &>(opened);
        // Read before anything is typed, so these are the values the journal handed over.
        offered = payment.edTotal->Value();
        shownReason = payment.edReason->text();
        boxLocked = payment.chbDoc->isChecked() && !payment.chbDoc->isEnabled();
        partnerLocked = payment.edKAgent->GetID() == Buyer && !payment.edKAgent->isEnabled();
        payment.chbChecked->setChecked(true);
        // 350 against the 300 still awaited leaves -50, which brings up the overpayment question.
        // The recorded answer is Yes, so the save goes on.
        typeInto(payment.edTotal, QStringLiteral("350"));
        QTest::mouseClick(payment.btnOK, Qt::LeftButton);
    });
    journal->aAddPayDoc->trigger();
    SetModalAnswerer(nullptr);

    EXPECT_DOUBLE_EQ(offered, 300) << "what the waybill still awaits";
    EXPECT_EQ(shownReason, GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocWBOut"))
                               + GetAmountPrefix(true) + QStringLiteral("S-2"));
    EXPECT_TRUE(boxLocked);
    EXPECT_TRUE(partnerLocked) << "the partner is the waybill's";
    EXPECT_TRUE(wasAsked("WrongDocSaldo")) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillpay where wbillid = %1").arg(Sale)), 1);
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("select summpay from v_waybill_paid where wbillid = %1").arg(Sale))
                         .toDouble(),
                     350);
    // The balance moves by the full 350 and not just by the 300 the waybill needed.
    EXPECT_DOUBLE_EQ(partnerBalance(Buyer), balanceBefore + 350);

    journal->DoLocate(docidOf(Sale));
    // Drops the messages of the first payment, so the comparison below proves that the refusal is
    // the only one shown this time.
    messages.clear();
    journal->aAddPayDoc->trigger();
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("CantAddPay"))})
        << "an overpaid waybill takes no more payments";
}

TEST_F(PayDocTest, AFailedSaveRepeatedStoresThePaymentAndItsLinkOnce)
{
    auto &payment = open<FailingOnceDialog>(1);
    // The kind has to be known before SetWBillID binds the document, and the amount is entered
    // before it too, the order PayDocument keeps. Paying 10 of 60 raises no overpayment question.
    payment.WType = -1;
    typeInto(payment.edTotal, QStringLiteral("10"));
    payment.SetWBillID(SmallSale);
    // The dialog stays open after the failure and keeps its number, so this finds the rows of both
    // attempts.
    const QString number = payment.edDocNum->text();
    QSignalSpy saved(&payment, &TBaseDlg::RecordSaved);
    confirm(payment);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(messageTexts().contains(QStringLiteral("the connection was lost")));
    EXPECT_TRUE(payment.isVisible());
    // The id must still be 0, or the second confirm would treat the payment as stored and change a
    // row that was rolled back.
    EXPECT_EQ(payment.ID, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = '%1' and doctype = 1").arg(number)), 0);

    confirm(payment);
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    // One payment and one link after two attempts show that nothing of the first was left behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = '%1' and doctype = 1").arg(number)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillpay where paydocid = %1 and wbillid = %2")
                        .arg(id)
                        .arg(SmallSale)),
              1);
}

TEST_F(PayDocTest, AForeignCurrencyIsAskedAboutAndOneWithoutARateIsRefused)
{
    TfrmEditPayDoc &payment = open(1);
    fill(payment, Buyer, QStringLiteral("10"));
    // A missing rate does not switch confirm off, because isConfirmable asks only for a currency.
    // The refusal comes during the save, as a message, and the dialog stays open.
    payment.lcbCurrency->SetKeyValue(Euro);
    const QString number = payment.edDocNum->text();
    confirm(payment);
    EXPECT_TRUE(payment.isVisible());
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PayNoRate"))
                                            .arg(QLocale().toString(WorkDay.date(), QLocale::ShortFormat))))
        << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = '%1' and doctype = 1").arg(number)), 0);

    payment.lcbCurrency->SetKeyValue(Dollar);
    // 10 dollars at 27.5 make 275. Only the start is compared, which leaves the decimals and
    // anything after them free.
    EXPECT_TRUE(payment.stSummIn->text().startsWith(QStringLiteral("275"))) << payment.stSummIn->text().toStdString();
    QSignalSpy saved(&payment, &TBaseDlg::RecordSaved);
    confirm(payment);
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(wasAsked("AnotherCurrWarning"));
    // The payment stores the rate itself, so its value in the base currency can be worked out from
    // its own row.
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("select onvalue from paydoc where paydocid = %1")
                                 .arg(saved.at(0).at(0).toInt()))
                         .toDouble(),
                     27.5);
}

// One user's attempt at one provider. A paydocid of 0 stands for an insert under a new key;
// otherwise it names the sample payment to change.
struct RefusalCase
{
    const char *name;
    int userid;
    const char *provider;
    int paydocid;
    bool refused;
};

class ServerRightsTest : public PayDocTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// What the dialog sends, straight to the server: the server decides alone.
TEST_P(ServerRightsTest, PaymentsAreWrittenOnlyWithTheRightAndByTheirPerson)
{
    const RefusalCase &c = GetParam();
    auto user = c.userid == Cashier ? logIn(*server, QStringLiteral("cashier"), CashierPassword)
                                    : logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // A user who may insert nothing is given no key: he tries one of the administrator's.
    const auto newId = [&] {
        try {
            return GetMaxID(*user, QStringLiteral("paydoc"), QStringLiteral("paydocid"));
        } catch (const std::exception &) {
            return GetMaxID(*admin, QStringLiteral("paydoc"), QStringLiteral("paydocid"));
        }
    };
    const int id = c.paydocid > 0 ? c.paydocid : newId();
    // The same row serves inserts and changes. It names the clerk's own person even when the
    // payment belongs to the other one, so that case is refused only if the server goes by the
    // stored person and not by the one sent.
    const ProviderParams row{{QStringLiteral("paydocid"), id},
                             {QStringLiteral("withnds"), 0},
                             {QStringLiteral("doctype"), -1},
                             {QStringLiteral("notes"), QString()},
                             {QStringLiteral("reason"), QStringLiteral("changed")},
                             {QStringLiteral("ondate"), WorkDay},
                             {QStringLiteral("kaid"), Maker},
                             {QStringLiteral("docnum"), QStringLiteral("R-%1").arg(id)},
                             {QStringLiteral("ptypeid"), 1},
                             {QStringLiteral("mpersonid"), ClerkPerson},
                             {QStringLiteral("cashid"), MainDesk},
                             {QStringLiteral("accid"), QVariant()},
                             {QStringLiteral("currid"), Hryvnia},
                             {QStringLiteral("onvalue"), 1},
                             {QStringLiteral("total"), 5},
                             {QStringLiteral("checked"), 0},
                             {QStringLiteral("ctypeid"), QVariant()}};
    bool refused = false;
    // Any exception counts as a refusal. That the row itself is valid is shown by the two cases
    // where the clerk sends it and succeeds.
    try {
        ExecuteProvider(*user, QString::fromLatin1(c.provider), row);
    } catch (const std::exception &) {
        refused = true;
    }
    EXPECT_EQ(refused, c.refused);
    // The single argument fills both places, giving paydocid = 5 and docnum = 'R-5'. The sample
    // payments are numbered OUT-5 and OUT-6, so a match proves that this very call wrote the row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where paydocid = %1 and docnum = 'R-%1'").arg(id)),
              c.refused ? 0 : 1);
}

// The cashier, who may only view, fails at both providers. The clerk holds the insert and modify
// rights and is stopped only at the payment of another person.
INSTANTIATE_TEST_SUITE_P(
    Users, ServerRightsTest,
    ::testing::Values(RefusalCase{"ViewerInserts", Cashier, "pPayDoc_Ins", 0, true},
                      RefusalCase{"ViewerChanges", Cashier, "pPayDoc_Upd", PaidThroughClerk, true},
                      RefusalCase{"ClerkChangesAnotherPersonsPayment", Clerk, "pPayDoc_Upd", PaidThroughOther, true},
                      RefusalCase{"ClerkChangesHisOwnPayment", Clerk, "pPayDoc_Upd", PaidThroughClerk, false},
                      RefusalCase{"ClerkInserts", Clerk, "pPayDoc_Ins", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
