// Contracts on a real server, driven as a user would: a new contract's number
// and defaults and its give-back on Cancel, the save of the header and the
// lines with the server's figures after a shipment and a payment, the sum and
// amount modes and the external flag in the editor; the journal's status
// changes and their refusals, its filter, its pick answer and its delete.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocPosTable.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnPageControl.h"
#include "partners/Register.h"
#include "partners/contracts/EditContr.h"
#include "partners/contracts/fContr.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Bolt = 1;
constexpr int Buyer = 20;
constexpr int Maker = 21;
// The numbering from which new customer contracts take their numbers, as passed to GetDocNum.
constexpr int CustomerNumbering = 14;
// The group handed to both the editor and the journal, which makes them work on customer
// contracts.
constexpr int CustomerGroup = -20;
// The working date given to the forms. It lies after all the seeded documents, and a new
// contract's dates are counted from it.
const QDateTime WorkDay(QDate(2024, 3, 15), QTime(9, 0));
constexpr int Seller = 40;  // works with outgoing waybills, not with contracts
constexpr int Lawyer = 41;  // looks at contracts, not at waybills
const QString SellerPassword = QStringLiteral("seller-secret");
const QString LawyerPassword = QStringLiteral("lawyer-secret");

// 100 bolts arrived on 1 March. Contract C-1 with the buyer, in force, is for
// 10 bolts at 5; 4 of them were shipped on 5 March for 20 and 20 was paid on
// 6 March, both under it. C-2 is a draft, C-3 broken, C-5 in force with no
// documents and no figures (so it is fulfilled).
SeedBuilder contractRows()
{
    // Contracts are seeded under their number, so the tests look up the document IDs with
    // contractId.
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.customer(Buyer, "Buyer");
    seed.supplier(Maker, "Maker");
    seed.measure(1, "piece", "pcs");
    seed.goods(Bolt, "Bolt");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 08:00", Maker).with({{"num", "IN-1"}, {"summall", 200}});
    seed.position(1, 1, Bolt, 100, 2);
    seed.arrive(1);
    // The header figures repeat what the single line gives, 10 x 5 = 50, because the seed writes
    // header and lines separately.
    seed.contract("C-1", SeedBuilder::CustomerContract, "2024-03-01 09:00", Buyer)
        .with({{"checked", 1}, {"summ", 50}, {"amount", 10}});
    seed.contractLine(1, "C-1", Bolt, 10, 5);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer)
        .with({{"num", "S-2"}, {"summall", 20}, {"summincurr", 20}});
    seed.position(2, 2, Bolt, 4, 5);
    seed.issue(1, 2, 4);
    // This link and the payment's below make the documents count as fulfilment of C-1. They are
    // also the reason the server refuses to turn it back into a draft.
    seed.link(SeedDocument::waybill(2), SeedDocument::contract("C-1"));
    seed.payment(1, SeedBuilder::PaymentIn, "2024-03-06 10:00", Buyer, 20);
    seed.link(SeedDocument::payment(1), SeedDocument::contract("C-1"));
    seed.contract("C-2", SeedBuilder::CustomerContract, "2024-03-02 09:00", Buyer).with("checked", 0);
    seed.contract("C-3", SeedBuilder::CustomerContract, "2024-03-03 09:00", Buyer).with("checked", 2);
    seed.contract("C-5", SeedBuilder::CustomerContract, "2024-03-04 09:00", Buyer).with("checked", 1);
    seed.user(Seller, QStringLiteral("seller")).with(QStringLiteral("pass"), TestServer::passwordHash(SellerPassword));
    // Seller and lawyer each get one view right, on different journals, so every refusal in the
    // rights test can be put down to the journal that is not granted.
    seed.grant(Seller, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    seed.allowWarehouses(Seller, {1});
    seed.user(Lawyer, QStringLiteral("lawyer")).with(QStringLiteral("pass"), TestServer::passwordHash(LawyerPassword));
    seed.grant(Lawyer, QStringLiteral("TfmContr"), SeedBuilder::View);
    return seed;
}

// Works with two connections to one server. The forms under test use own(), the client's
// connection; admin is a separate login through which the tests read and change the database
// directly, so a check does not depend on what a form has loaded.
class ContractsTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(contractRows()); }

    // The data module comes first because own() returns its connection. The client then logs in on
    // that connection before its profile is initialised from it.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        Profile().MatPrecision = -4;
        // The form registry is shared by the tests of the process, so the partner forms are
        // registered only when they are not there yet.
        if (!Forms().find(QStringLiteral("TfmContr")))
            RegisterPartnerForms(Forms());
    }
    // The forms go first, since they use the connection that belongs to the data module. The base
    // fixture is torn down last, after everything built on top of it.
    void TearDown() override
    {
        SetModalAnswerer(nullptr);
        dialog.reset();
        list.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Runs the text through the pSQL provider and returns the first field of the first row. No row
    // gives an invalid QVariant, which toInt turns into 0.
    QVariant valueOf(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    // Uses execute instead of open, for statements that change data and return no rows.
    void run(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }
    // Gives 0 when no contract has this number, which the tests use to see that one is not stored.
    int contractId(const QString &num)
    {
        return valueOf(QStringLiteral("select docid from contracts where num = '%1'").arg(num)).toInt();
    }
    // With 0 as its last argument GetDocNum only reads the last number handed out; the tests pass
    // 1 where they want to take the next one.
    int lastCustomerNumber() { return GetDocNum(*admin, CustomerNumbering, 0); }

    // ---- the editor ----

    TfrmEditContr &open(int id)
    {
        // The connection, group, parent, date and ID are all set before show, as the editor needs
        // them when it loads. An ID of 0 means a new contract. A dialog from an earlier call is
        // destroyed by the assignment.
        dialog = std::make_unique<TfrmEditContr>();
        dialog->setConnection(&own());
        dialog->SetGrpID(CustomerGroup);
        dialog->SetParentName(QStringLiteral("fmContr"));
        dialog->SetOnDate(WorkDay);
        dialog->setid(id);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        settle();
        return *dialog;
    }
    // Lets the editor's actions and edits catch up with the input. They are refreshed with a
    // delay, so a check made at once could still see the old enabled states.
    void settle()
    {
        dialog->requestActionUpdate();
        QTest::qWait(250);
    }
    // Types as a user does, through key events, which setting the text from code would bypass. The
    // number is written in the current locale so that its decimal sign is one the edit accepts,
    // and selecting everything first makes it replace the old value.
    static void typeInto(QLineEdit *edit, double value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLocale().toString(value));
    }
    // A line typed into the goods position editor, as the user adds it.
    void addLine(int matid, double amount, double price)
    {
        // The position editor runs modally inside the trigger below, so the code that fills it
        // must be installed beforehand. The cast is to a reference, so any other dialog appearing
        // here throws instead of being filled by mistake.
        SetModalAnswerer([=](QDialog &shown) {
            auto &editor = dynamic_cast<TfrmEditPosition &>(shown);
            editor.WMRefresh(matid, TfrmEditPosition::rcGoods);
            // The sum mode may lock the amount or the price in the position editor. A locked field
            // is skipped, and the argument given for it then has no effect.
            if (editor.edAmount->isEnabled())
                typeInto(editor.edAmount, amount);
            if (editor.edPrice->isEnabled())
                typeInto(editor.edPrice, price);
            // The editor's actions follow its input at most every 200 ms.
            QTest::qWait(250);
            editor.requestActionUpdate();
            editor.aOK->trigger();
        });
        dialog->aCIns->trigger();
        SetModalAnswerer(nullptr);
        settle();
    }
    // Reads a given row without moving the table's current record. A null comes back as 0; use
    // lineVariant where the difference matters.
    double lineValue(int row, const char16_t *field) const
    {
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        return det.valueAt(row, det.fieldByName(field)->index()).toDouble();
    }
    QVariant lineVariant(int row, const char16_t *field) const
    {
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        return det.valueAt(row, det.fieldByName(field)->index());
    }

    // ---- the journal ----

    TfmContr &openJournal(bool pickMode = false)
    {
        // Opens the customer journal in the order the form expects: identity, pick mode and date
        // first, then DoOpen to load, then show and DoShow.
        list = std::make_unique<TfmContr>();
        list->setConnection(&own());
        list->FunID = 35;
        list->setTag(CustomerGroup);
        list->PickMode = pickMode;
        list->SetOnDate(WorkDay);
        list->DoOpen(QVariant());
        // With the filter panel off the list is not limited to a period, so the seeded contracts
        // are listed whatever their dates.
        list->aShowFilter->setChecked(false);
        list->resize(1000, 700);
        list->show();
        list->DoShow();
        return *list;
    }
    // Moves the dataset, then the grid's selection, then refreshes the actions, so that a
    // triggered action works on this contract. A number that is not listed fails the test, but the
    // ASSERT only leaves this helper and the caller goes on.
    void standOn(const QString &num)
    {
        ASSERT_TRUE(list->cdsMain->locate(QStringLiteral("num"), {num})) << num.toStdString();
        list->SelectFocusedNode();
        list->UpdateActionList();
    }
    // Searches the loaded rows without moving the current one, so it shows what the journal holds,
    // not what the database does. A contract that is not listed gives an invalid QVariant, for
    // which isNull is true.
    QVariant listed(const QString &num, const char16_t *field)
    {
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"num")->index()).toString() == num)
                return rows.valueAt(row, rows.fieldByName(field)->index());
        }
        return {};
    }
    // Reads the status from the database, bypassing the journal. A missing contract would also
    // give 0, the same as a draft.
    int statusOf(const QString &num)
    {
        return valueOf(QStringLiteral("select checked from contracts where num = '%1'").arg(num)).toInt();
    }
    // Replies to every question with the given button until called again, and keeps each request
    // for later checks. A message that offers only OK gets OK, whatever the button.
    void answer(int button)
    {
        shell.onMessage = [this, button](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : button;
        };
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfrmEditContr> dialog;
    std::unique_ptr<TfmContr> list;
};

// ---- the editor --------------------------------------------------------------------

TEST_F(ContractsTest, ANewCustomerContractTakesTheNextNumberAYearOfValidityAndTheBaseCurrency)
{
    // Opening a new contract already takes a number on the server, so the counter must have moved
    // by one before anything is saved.
    const int before = lastCustomerNumber();
    TfrmEditContr &editor = open(0);
    EXPECT_EQ(editor.edNum1->text(), QString::number(before + 1));
    EXPECT_EQ(lastCustomerNumber(), before + 1);
    EXPECT_EQ(editor.edDate->date(), WorkDay.date());
    // One year after the working date of 15 March 2024.
    EXPECT_EQ(editor.edToDate->date(), QDate(2025, 3, 15));
    EXPECT_EQ(editor.cbCurr->KeyValue(), Hryvnia);
    EXPECT_TRUE(editor.Doc.mdDet.isEmpty());
    EXPECT_FALSE(editor.chbPosting->isChecked());
    // OK needs both a partner and a number. The steps below supply the partner, then take the
    // number away, to show that each is required by itself.
    EXPECT_FALSE(editor.aOK->isEnabled()) << "no partner yet";
    editor.edFindKA->SetID(Buyer);
    settle();
    EXPECT_TRUE(editor.aOK->isEnabled());
    editor.edNum1->clear();
    settle();
    EXPECT_FALSE(editor.aOK->isEnabled()) << "no number";
    editor.aCancel->trigger();
}

TEST_F(ContractsTest, TheEditorOffersNoReasonSinceAContractKeepsNone)
{
    TfrmEditContr &editor = open(0);
    EXPECT_FALSE(editor.edReason->isVisibleTo(&editor));
    EXPECT_FALSE(editor.lReason->isVisibleTo(&editor));
    editor.aCancel->trigger();
}

TEST_F(ContractsTest, CancelGivesTheNumberBackOnlyWhileItIsTheLastOneHandedOut)
{
    const int before = lastCustomerNumber();
    // The editor takes before + 1 when it opens and returns it on Cancel, so the counter is back
    // where it was.
    open(0).aCancel->trigger();
    EXPECT_EQ(lastCustomerNumber(), before) << "the number went back";

    open(0);
    const int reserved = dialog->edNum1->text().toInt();
    // Another user takes a number while the editor is open. If the editor reserved 8, this one is
    // 9; giving 8 back would set the counter to 7 and hand out 8 and 9 again, so Cancel has to
    // leave it at 9.
    const int takenMeanwhile = GetDocNum(*admin, CustomerNumbering, 1);
    EXPECT_EQ(takenMeanwhile, reserved + 1);
    dialog->aCancel->trigger();
    EXPECT_EQ(lastCustomerNumber(), takenMeanwhile) << "the later number stays handed out";
}

TEST_F(ContractsTest, ANewContractAppliedUnpostedStaysOpenAndCancelLeavesItsNumberInUse)
{
    TfrmEditContr &editor = open(0);
    const QString number = editor.edNum1->text();
    editor.edFindKA->SetID(Buyer);
    settle();
    editor.aApply->trigger();
    settle();
    // The editor must still be open for the checks that follow, so the test stops here if it
    // closed.
    ASSERT_TRUE(editor.isVisible()) << "an unposted contract reloads after Apply";
    const int stored = contractId(number);
    ASSERT_GT(stored, 0);
    // After Apply the editor has moved from ID 0 to the stored contract, so a second save would
    // update it rather than add another.
    EXPECT_EQ(editor.ID, stored);
    EXPECT_EQ(editor.edNum1->text(), number);
    editor.aCancel->trigger();
    // Cancel gives back only a number that no stored contract uses. Returning this one would let
    // the next contract receive the same number.
    EXPECT_EQ(lastCustomerNumber(), number.toInt()) << "a stored contract's number is never given back";
    EXPECT_EQ(GetDocNum(*admin, CustomerNumbering, 1), number.toInt() + 1);
}

TEST_F(ContractsTest, ApplyOnAPostedContractSavesAndCloses)
{
    TfrmEditContr &editor = open(0);
    const QString number = editor.edNum1->text();
    editor.edFindKA->SetID(Buyer);
    // Posting puts the contract in force when it is saved, which is why the status is 1 below.
    // Such a contract is no longer editable, and the editor closes instead of reloading.
    editor.chbPosting->setChecked(true);
    settle();
    editor.aApply->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(statusOf(number), 1);
}

TEST_F(ContractsTest, ASavedContractKeepsItsHeaderLinesAndTheEndOfItsLastDay)
{
    TfrmEditContr &editor = open(0);
    const QString number = editor.edNum1->text();
    editor.edFindKA->SetID(Buyer);
    // The edit holds only a date. The contract is valid through that whole day, so it is stored
    // with the time 23:59:59.
    editor.edToDate->setDate(QDate(2025, 3, 31));
    // The spaces around the notes, and around the path below, must be gone in the stored row.
    editor.edNotes->setText(QStringLiteral("  yearly  "));
    editor.edFPath->setText(QStringLiteral(" /srv/contracts/c.pdf "));
    addLine(Bolt, 3, 5);
    ASSERT_EQ(editor.Doc.mdDet.recordCount(), 1);
    // Neither box is ticked, so the header follows the one line: 3 x 5 = 15 for the sum and 3 for
    // the amount.
    EXPECT_DOUBLE_EQ(editor.edSumm->Value(), 15);
    EXPECT_DOUBLE_EQ(editor.edAmount->Value(), 3);
    editor.aOK->trigger();
    QTest::qWait(100);
    const int stored = contractId(number);
    ASSERT_GT(stored, 0) << messageTexts().join(u'|').toStdString();
    // Compared as text down to the second, so that the time of day is checked as well as the date.
    EXPECT_EQ(valueOf(QStringLiteral("select todate from contracts where docid = %1").arg(stored))
                  .toDateTime()
                  .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
              QStringLiteral("2025-03-31 23:59:59"));
    EXPECT_EQ(valueOf(QStringLiteral("select notes from contracts where docid = %1").arg(stored)).toString(),
              QStringLiteral("yearly"));
    EXPECT_EQ(valueOf(QStringLiteral("select fpath from contracts where docid = %1").arg(stored)).toString(),
              QStringLiteral("/srv/contracts/c.pdf"));
    EXPECT_EQ(valueOf(QStringLiteral("select doctype from contracts where docid = %1").arg(stored)).toInt(), -8);
    EXPECT_EQ(valueOf(QStringLiteral("select summ from contracts where docid = %1").arg(stored)).toDouble(), 15);
    // Counts only a line with the right goods, amount and price, so 1 proves both that the line
    // was stored as typed and that it was not stored twice.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from contrdet where docid = %1 and matid = %2 and amount = 3 "
                                     "and price = 5")
                          .arg(stored)
                          .arg(Bolt))
                  .toInt(),
              1);
}

// C-1 is read with what was shipped of its line; once saved with its sum
// and amount, the journal shows what is left after the shipment and the
// payment.
TEST_F(ContractsTest, AStoredContractSavedShowsTheFiguresOfItsShipmentAndPayment)
{
    const int c1 = contractId(QStringLiteral("C-1"));
    TfrmEditContr &editor = open(c1);
    ASSERT_EQ(editor.Doc.mdDet.recordCount(), 1);
    EXPECT_DOUBLE_EQ(lineValue(0, u"shippedamount"), 4);
    // A negative position ID marks a line that is not in the database yet, although it was read
    // from a stored contract.
    EXPECT_LT(lineValue(0, u"posid"), 0) << "the lines are written anew";
    EXPECT_DOUBLE_EQ(editor.edSumm->Value(), 50);
    EXPECT_DOUBLE_EQ(editor.edAmount->Value(), 10);
    EXPECT_TRUE(editor.chbPosting->isChecked());
    editor.edNotes->setText(QStringLiteral("checked"));
    // The header is marked as changed before OK, so the save does not depend on the editor
    // noticing setText, which, unlike typing, emits no textEdited signal.
    editor.State().setHeaderChanged(true);
    settle();
    editor.aOK->trigger();
    QTest::qWait(100);
    // Opened only after the save, so that it loads the new figures.
    openJournal();
    EXPECT_DOUBLE_EQ(listed(QStringLiteral("C-1"), u"shippedsumm").toDouble(), 20);
    EXPECT_DOUBLE_EQ(listed(QStringLiteral("C-1"), u"shippedamount").toDouble(), 4);
    // Payments carry the opposite sign to shipments, so the 20 paid for the 20 shipped appears as
    // -20.
    EXPECT_DOUBLE_EQ(listed(QStringLiteral("C-1"), u"paidsumm").toDouble(), -20);
    // What is left is the contract less what was shipped: 10 - 4 = 6 bolts and, on the next line,
    // 50 - 20 = 30.
    EXPECT_DOUBLE_EQ(listed(QStringLiteral("C-1"), u"rest").toDouble(), 6);
    EXPECT_DOUBLE_EQ(listed(QStringLiteral("C-1"), u"summrest").toDouble(), 30);
    // The lines are written anew on each save, so a count of 1 shows that the old line was
    // replaced and not kept beside the new one.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from contrdet where docid = %1").arg(c1)).toInt(), 1);
}

TEST_F(ContractsTest, ATypedSumStaysWhileLinesAreAddedAndTheAmountFollowsThemUnlessTypedToo)
{
    TfrmEditContr &editor = open(0);
    editor.edFindKA->SetID(Buyer);
    // With both boxes unticked the sum cannot be typed, and the amount box is not even offered.
    EXPECT_FALSE(editor.edSumm->isEnabled());
    EXPECT_FALSE(editor.chbAllAmount->isEnabled());
    editor.chbSumm->setChecked(true);
    settle();
    EXPECT_TRUE(editor.edSumm->isEnabled());
    EXPECT_TRUE(editor.chbAllAmount->isEnabled());
    EXPECT_FALSE(editor.edAmount->isEnabled());
    typeInto(editor.edSumm, 100);
    // With a typed sum the lines keep no prices, so only the 3 is entered. The sum stays at 100
    // although the lines alone would give 0.
    addLine(Bolt, 3, 0);
    EXPECT_DOUBLE_EQ(editor.edSumm->Value(), 100);
    EXPECT_DOUBLE_EQ(editor.edAmount->Value(), 3) << "the amount follows the lines";

    editor.chbAllAmount->setChecked(true);
    settle();
    typeInto(editor.edAmount, 50);
    // Now both totals are typed, so the position editor accepts neither amount nor price, and
    // adding the line must leave 100 and 50 alone.
    addLine(Bolt, 0, 0);
    EXPECT_DOUBLE_EQ(editor.edSumm->Value(), 100);
    EXPECT_DOUBLE_EQ(editor.edAmount->Value(), 50);

    // Unticking the sum box alone has to undo the amount box too, as a typed amount without a
    // typed sum is not a mode of its own.
    editor.chbSumm->setChecked(false);
    settle();
    EXPECT_FALSE(editor.chbAllAmount->isChecked()) << "the amount box goes with the sum box";
    EXPECT_FALSE(editor.chbAllAmount->isEnabled());
    EXPECT_FALSE(editor.edAmount->isEnabled());
    ASSERT_EQ(editor.Doc.mdDet.recordCount(), 2);
    // Compared with the total of the two lines, not with a fixed number, because the amount of the
    // second line was not typed by the test.
    EXPECT_DOUBLE_EQ(editor.edAmount->Value(), lineValue(0, u"amount") + lineValue(1, u"amount"))
        << "the amount follows the lines again";
    editor.aCancel->trigger();
}

TEST_F(ContractsTest, TheExternalBoxClearsTheVatOfEveryLineAndTheCurrencyIsWrittenIntoThem)
{
    TfrmEditContr &editor = open(0);
    editor.edFindKA->SetID(Buyer);
    addLine(Bolt, 2, 12);
    addLine(Bolt, 1, 6);
    ASSERT_EQ(editor.Doc.mdDet.recordCount(), 2);
    // Gives both lines a VAT rate first; otherwise the check that ticking the box clears it could
    // pass on lines that never had one.
    editor.Doc.forEachPosition([&editor] {
        editor.Doc.mdDet.edit();
        editor.Doc.mdDet.fieldByName(u"nds")->setValue(20.0);
        editor.Doc.mdDet.post();
    });
    editor.chbExport->setChecked(true);
    settle();
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(lineVariant(row, u"nds").isNull()) << row;

    editor.cbCurr->SetKeyValue(Dollar);
    settle();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(lineVariant(row, u"currid").toInt(), Dollar) << row;
        // Changing the currency rewrites the currency ID of each line but leaves the numbers, so
        // 12 and 6 are now meant in dollars.
        EXPECT_DOUBLE_EQ(lineValue(row, u"price"), row == 0 ? 12 : 6) << "prices are not converted";
    }
    EXPECT_EQ(editor.stCurrShortName->text(), editor.cbCurr->currentText());
    editor.aCancel->trigger();
}

// ---- the journal -------------------------------------------------------------------

TEST_F(ContractsTest, TheShippedAndRemainingFiguresStandUnderTheirBands)
{
    TfmContr &journal = openJournal();
    // The bands are laid over the column positions, so the window is sized and the pending layout
    // events are handled before anything is measured.
    journal.resize(1400, 600);
    journal.show();
    QApplication::processEvents();
    GridView &grid = *journal.grdMain;
    const auto left = [&grid](const char *column) {
        return grid.header()->sectionViewportPosition(grid.sectionOf(QString::fromLatin1(column)));
    };
    const auto right = [&grid, &left](const char *column) {
        return left(column) + grid.header()->sectionSize(grid.sectionOf(QString::fromLatin1(column)));
    };
    QList<GridBandHeader::Span> spans = journal.hdrBands->Spans();
    // Columns that belong to no band come as spans with a negative band number and are left out of
    // the comparison.
    spans.removeIf([](const GridBandHeader::Span &span) { return span.band < 0; });
    // Stops here unless there are exactly four, as the loop below indexes them without a further
    // check.
    ASSERT_EQ(spans.size(), 4);
    const struct
    {
        int band;
        const char *first;
        const char *last;
    } expected[] = {{0, "colChecked", "colToDate"},
                    {1, "colAllAmount", "colSummPay"},
                    {2, "colShAmount", "colShSumm"},
                    {3, "colRest", "colRestSumm"}};
    // A band must begin at the left edge of its first column and end at the right edge of its
    // last. Both are taken in viewport coordinates, so they can be compared directly.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spans[i].band, expected[i].band);
        EXPECT_EQ(spans[i].left, left(expected[i].first)) << expected[i].first;
        EXPECT_EQ(spans[i].left + spans[i].width, right(expected[i].last)) << expected[i].last;
    }
    EXPECT_EQ(grid.columnCaption(QStringLiteral("colShAmount")),
              GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Amount")))
        << "the band names what the amount is";
}

TEST_F(ContractsTest, TheStatusFilterAsksForItsStatusAndTheListShowsAllDatesWithoutTheFilterPanel)
{
    TfmContr &journal = openJournal();
    EXPECT_FALSE(listed(QStringLiteral("C-1"), u"docid").isNull());
    EXPECT_FALSE(listed(QStringLiteral("C-3"), u"docid").isNull());
    // The status and the period apply only while the filter panel is on, so it is shown before
    // they are set.
    journal.aShowFilter->setChecked(true);
    journal.DoShowFilter();
    // The period becomes custom before its ends are set, so that the two dates below are the ones
    // used.
    journal.panFilter->prdMain->setPeriodType(ptCustom);
    journal.panFilter->prdMain->SetFromDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    journal.panFilter->prdMain->SetToDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    // Filter item 2 asks for status 0, so the list should show drafts. Choosing the item by its
    // data instead of its place keeps the test independent of the order in the box.
    journal.panFilter->cbChecked->setCurrentIndex(journal.panFilter->cbChecked->findData(2));
    journal.DoRefresh(0, 0);
    QStringList nums;
    for (int row = 0; row < journal.cdsMain->recordCount(); ++row)
        nums.append(journal.cdsMain->valueAt(row, journal.cdsMain->fieldByName(u"num")->index()).toString());
    EXPECT_TRUE(nums.contains(QStringLiteral("C-2")));
    EXPECT_FALSE(nums.contains(QStringLiteral("C-1")));
    EXPECT_FALSE(nums.contains(QStringLiteral("C-3")));
}

TEST_F(ContractsTest, AContractWithDocumentsStaysInForceAndShowsThem)
{
    TfmContr &journal = openJournal();
    standOn(QStringLiteral("C-1"));
    answer(mrYes);
    // The change from 1 to 0 is an allowed transition, so it is the waybill and the payment linked
    // to C-1 that prevent it.
    journal.aSet0->trigger();
    EXPECT_EQ(statusOf(QStringLiteral("C-1")), 1);
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmContr"), QStringLiteral("Set0Errror"))));
    // The journal turns to the page of linked documents, so the user sees what stands in the way.
    EXPECT_EQ(journal.pcMain->currentIndex(), TfmBaseWBDoc::pgLinks);
}

TEST_F(ContractsTest, OnlyAFulfilledContractBecomesFulfilledAndOnlyWhenTheUserAgrees)
{
    TfmContr &journal = openJournal();
    standOn(QStringLiteral("C-1"));
    answer(mrYes);
    // The user would agree, yet 6 of the 10 bolts are not shipped, so the journal explains the
    // refusal and the status stays.
    journal.aSet3->trigger();
    EXPECT_EQ(statusOf(QStringLiteral("C-1")), 1) << "6 bolts are still to ship";
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmContr"), QStringLiteral("Set3Errror"))));

    // C-5 has no figures, so nothing is left and the paid and shipped sums are both 0, which
    // counts as fulfilled. What remains to test is the user's own answer.
    standOn(QStringLiteral("C-5"));
    answer(mrNo);
    journal.aSet3->trigger();
    EXPECT_EQ(statusOf(QStringLiteral("C-5")), 1) << "the user said no";
    answer(mrYes);
    standOn(QStringLiteral("C-5"));
    journal.aSet3->trigger();
    EXPECT_EQ(statusOf(QStringLiteral("C-5")), 3);
    // Positions the journal again after the status change, so that the actions are refreshed for
    // the new status before the way back into force is tried.
    standOn(QStringLiteral("C-5"));
    journal.aSet1->trigger();
    EXPECT_EQ(statusOf(QStringLiteral("C-5")), 1);
}

// The journal's checks only shape the menu: a status sent straight to the
// server outside the transitions is refused there and the status stays.
TEST_F(ContractsTest, TheServerRefusesAStatusChangeOutsideTheTransitions)
{
    // Two kinds of refusal are mixed here. The changes of C-2 and C-3 are not in the transition
    // table at all; those of C-1 are, but its linked documents and its remainder forbid them.
    const struct
    {
        const char *num;
        int to;
        const char *why;
    } refused[] = {{"C-2", 2, "a draft is not broken"},
                   {"C-2", 3, "a draft is not fulfilled"},
                   {"C-1", 0, "documents are linked to it"},
                   {"C-1", 3, "6 bolts are still to ship"},
                   {"C-3", 0, "a broken contract comes back only into force"},
                   {"C-3", 3, "a broken contract is not fulfilled"}};
    for (const auto &c : refused) {
        const QString num = QString::fromLatin1(c.num);
        // Read before the call, so that the check afterwards proves the refused change left
        // nothing behind.
        const int before = statusOf(num);
        // Calls the provider directly on the client's connection, without the journal and its
        // checks in between.
        EXPECT_ANY_THROW(ExecuteProvider(own(), QStringLiteral("pContrCheck_Set"),
                                         {{QStringLiteral("docid"), contractId(num)}, {QStringLiteral("checked"), c.to}}))
            << c.why;
        EXPECT_EQ(statusOf(num), before) << c.why;
    }
}

TEST_F(ContractsTest, TheStatusMenuOffersOnlyTheAllowedChanges)
{
    TfmContr &journal = openJournal();
    // The flags stand for statuses 0 to 3 in order. C-1 is offered the change to 0 and to 3
    // although both would be refused: the menu goes by the transitions alone, and the linked
    // documents and figures are looked at when the action runs.
    const struct
    {
        const char *num;
        bool enabled[4];
    } cases[] = {{"C-2", {false, true, false, false}}, {"C-1", {true, false, true, true}},
                 {"C-3", {false, true, false, false}}};
    for (const auto &c : cases) {
        standOn(QString::fromLatin1(c.num));
        // The menu sets its actions when it is about to open. Emitting the signal does the same
        // without a popup that would wait for a click.
        emit journal.mnuStatus->aboutToShow();
        const QAction *actions[] = {journal.aSet0, journal.aSet1, journal.aSet2, journal.aSet3};
        for (int status = 0; status < 4; ++status)
            EXPECT_EQ(actions[status]->isEnabled(), c.enabled[status]) << c.num << " to " << status;
        // Properties and delete follow the rule that only a draft may be changed, and C-2 is the
        // only draft here.
        EXPECT_EQ(journal.aProperties->isEnabled(), QByteArray(c.num) == "C-2") << c.num;
        EXPECT_EQ(journal.aDel->isEnabled(), QByteArray(c.num) == "C-2") << c.num;
    }
}

TEST_F(ContractsTest, APickAnswersOnlyAContractInForce)
{
    TfmContr &journal = openJournal(true);
    const std::pair<const char *, bool> cases[] = {{"C-1", true}, {"C-2", false}, {"C-3", false}};
    // A contract that may not be picked answers 0 instead of its ID, so the caller receives no
    // contract at all.
    for (const auto &[num, picked] : cases) {
        standOn(QString::fromLatin1(num));
        EXPECT_EQ(journal.GetIDForUpdate(), picked ? contractId(QString::fromLatin1(num)) : 0) << num;
    }
}

TEST_F(ContractsTest, DeletingADraftRemovesItWithItsLines)
{
    // C-2 is seeded without lines, so one is added under a known ID. Without it the check for
    // left-over lines would pass even if the delete forgot them.
    run(QStringLiteral("insert into contrdet (cdid, docid, matid, amount, price) "
                       "select 90, docid, 1, 1, 1 from contracts where num = 'C-2'"));
    TfmContr &journal = openJournal();
    standOn(QStringLiteral("C-2"));
    answer(mrYes);
    // The confirmation is answered with yes by the handler installed above.
    journal.DoDelete();
    EXPECT_EQ(contractId(QStringLiteral("C-2")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from contrdet where cdid = 90")).toInt(), 0);
    // The row must be gone from the journal as well as from the database, so the list has to be
    // reloaded after a delete.
    EXPECT_TRUE(listed(QStringLiteral("C-2"), u"docid").isNull());
}

// ---- printing ----------------------------------------------------------------------

// The contract prints on its form with its parties, terms and goods, from the
// editor as from the journal; our enterprise is the supplier of a customer contract.
TEST_F(ContractsTest, AContractPrintsWithItsPartiesTermsAndGoodsFromTheEditorAndTheJournal)
{
    // The language selection is shared by the whole process. It is kept here and put back after
    // printing, so later tests do not inherit the English reports.
    const LangSelection kept = CurrentLangSelection();
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
    Profile().CurrentEntInfo.ShortName = QStringLiteral("Own Works");
    QStringList printed;
    // Takes the place of the preview window: prepares the report and joins the texts of all its
    // pages into one string, so the contents can be searched without showing anything.
    SetReportPreview([&printed](report::Report &report) {
        QStringList texts;
        for (const report::PreparedPage &page : report.prepare().pages) {
            for (const report::DrawItem &item : page.items)
                texts.append(item.text());
        }
        printed.append(texts.join(u'|'));
    });
    open(contractId(QStringLiteral("C-1"))).aPrint->trigger();
    dialog->aCancel->trigger();
    openJournal();
    standOn(QStringLiteral("C-1"));
    // Printing through a disabled action would do nothing and leave the list one report short, so
    // its state is checked first.
    ASSERT_TRUE(list->aPrintFRF->isEnabled());
    list->aPrintFRF->trigger();
    // The handler refers to the local list of printed texts, so it is removed before that list
    // goes out of scope.
    SetReportPreview(nullptr);
    CurrentLangSelection() = kept;

    // One report from the editor and one from the journal. Any messages shown are added to the
    // failure, as they may tell why a report is absent.
    ASSERT_EQ(printed.size(), 2) << messageTexts().join(u'|').toStdString();
    for (const QString &text : printed) {
        // The expected total of 50.00 is the line of C-1, 10 bolts at 5. The same words are
        // required of both reports, so the two ways of printing cannot drift apart unnoticed.
        for (const char *expected : {"C-1", "Supplier: Own Works", "Customer: Buyer", "Bolt", "50.00"})
            EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << " not in " << text.toStdString();
    }
}

TEST_F(ContractsTest, AContractWithoutGoodsPrintsNothing)
{
    int previews = 0;
    SetReportPreview([&previews](report::Report &) { ++previews; });
    // C-2 has no lines, so the print action ends without a preview and, as checked below, without
    // a message.
    open(contractId(QStringLiteral("C-2"))).aPrint->trigger();
    SetReportPreview(nullptr);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(messages.isEmpty());
}

// ---- rights on the server ------------------------------------------------------------

// A contract is read with the view right on the contracts journal; a document's
// links with the view right on the journal of the document's own kind.
TEST_F(ContractsTest, ContractsAndDocumentLinksAreReadOnlyWithTheViewRightOfTheirJournal)
{
    const ProviderParams contract{{QStringLiteral("docid"), contractId(QStringLiteral("C-1"))}};
    // Waybill 2 is the shipment linked to C-1. The document type -8, the one customer contracts
    // are stored with, asks for links to such contracts.
    const ProviderParams waybill{{QStringLiteral("wbillid"), 2}, {QStringLiteral("doctype"), -8}};
    const ProviderParams orders{{QStringLiteral("wbillid"), 2}, {QStringLiteral("doctype"), -16}};
    // The provider header refuses the contract reads; the database the links.
    struct Case
    {
        const char *provider;
        ProviderParams params;
        // The two flags are opposites in every row, so each provider is shown both to let in the
        // holder of the right and to refuse the other user.
        bool sellerMay;
        bool lawyerMay;
        rpc::ErrorCategory refusal;
    };
    const Case cases[] = {
        {"pContr_Get", contract, false, true, rpc::ErrorCategory::AccessDenied},
        {"pContrDet_GetEx", contract, false, true, rpc::ErrorCategory::AccessDenied},
        {"pDocsRel_WB_Contr_Get", waybill, true, false, rpc::ErrorCategory::Database},
        {"pDocsRel_WB_WB_Get", orders, true, false, rpc::ErrorCategory::Database},
    };
    const auto seller = logIn(*server, QStringLiteral("seller"), SellerPassword);
    const auto lawyer = logIn(*server, QStringLiteral("lawyer"), LawyerPassword);
    for (const Case &c : cases) {
        for (const auto &[connection, may] : {std::pair{seller.get(), c.sellerMay}, std::pair{lawyer.get(), c.lawyerMay}}) {
            // The call is wrapped so that the same request can be checked either for success or
            // for the category of its failure.
            const auto call = [&] { OpenProvider(*connection, QLatin1StringView(c.provider), c.params); };
            if (may)
                EXPECT_NO_THROW(call()) << c.provider;
            else
                EXPECT_EQ(categoryOfFailure(call), c.refusal) << c.provider;
        }
    }
    // What the seller may read is the waybill's contract.
    const auto linked = OpenProvider(*seller, QStringLiteral("pDocsRel_WB_Contr_Get"), waybill);
    // Exactly one link is expected, since the waybill is linked to C-1 alone, and the row must
    // exist before its field is read.
    ASSERT_EQ(linked->recordCount(), 1);
    EXPECT_EQ(linked->fieldByName(u"rdocid")->asInteger(), contractId(QStringLiteral("C-1")));
}

} // namespace
