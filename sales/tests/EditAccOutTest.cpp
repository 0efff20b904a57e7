// The invoice and customer order dialogs on a real server: new, stored and
// copied documents saved and read back whole, the numbering, a refused save
// and its retry, the payment made at once, the stock view's command, and
// the keyboard.

#include "testsupport/client/AdminSessionFixture.h"

#include "documents/waybillout/tests/WaybillOutSeed.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/session/GoodsPick.h"
#include "core/session/ReportFiles.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/editors/EditPositionSvc.h"
#include "documents/print/tests/PrintedPages.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocPosTable.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "sales/Register.h"
#include "sales/dialogs/EditAccOut.h"
#include "sales/dialogs/EditOrderOut.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/EditDialogFixture.h"
#include "testsupport/widgets/TabWalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace WaybillOutSeed;

// What tells an invoice from a customer order.
struct SalesKind
{
    // Becomes the last part of the test's name, so it must be unique among the kinds and hold only
    // letters, digits or underscores.
    const char *name;
    DocKind kind;
    // The turntype a stored stock turn of this kind must carry. The tests compare it with what
    // storedTurns reads back: 2 for the invoice, -16 for the customer order.
    int turnType;
    bool takesGoodsNotInStock;  // a new line may take goods without free stock
    // Both title keys are looked up by title() in the "fmWaybill" section of the language texts,
    // so the tests hold in whatever language is selected.
    const char *newTitleKey;
    const char *storedTitleKey;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SalesKind. Without it a failing case would print the struct as raw bytes.
void PrintTo(const SalesKind &kind, std::ostream *os)
{
    *os << kind.name;
}

// A currency without any rate.
constexpr int Euro = 3;
// The own enterprise's bank account.
constexpr int OwnAccount = 1;

// The rows of the waybill tests plus what only these tests need: a currency to be refused and a
// bank account to be printed. The currency gets no rate here, and the refusal test relies on that.
SeedBuilder salesRows()
{
    SeedBuilder seed = waybillRows();
    seed.currency(Euro, "Euro", "EUR");
    seed.bank(1, "First Bank", "300001");
    // Marked as the default with "def". The print test picks no account itself and still expects
    // EntAccountID to be this one.
    seed.account(OwnAccount, OwnEnterprise, 1, "UA-111").with("def", 1);
    return seed;
}

const SalesKind Invoice{"Invoice", DocKind::AccountOut, 2, false, "TitleAddAccOut", "TitleEditAccOut"};
const SalesKind CustomerOrder{"CustomerOrder", DocKind::OrderOut, -16, true, "TitleAddOrderOut", "TitleEditOrderOut"};

// A line as the document keeps it.
struct Line
{
    // The line's own posid is left out on purpose. Ids differ between a document and its copy, so
    // the lines of both can be compared as equal, and lineIds checks the ids separately.
    int matid;
    int postype;
    double amount;
    double price;
    // Compares all four fields, the two doubles exactly. An amount or price that changed in the
    // slightest on its way through the database makes the lines unequal.
    bool operator==(const Line &) const = default;
};

void PrintTo(const Line &l, std::ostream *os)
{
    *os << l.matid << " (" << l.postype << ") x " << l.amount << " at " << l.price;
}

// Every test here runs once for the invoice and once for the customer order. Both are held as
// TfrmEditAccOut, from which the order dialog derives, and whatever differs between them comes
// from GetParam().
class SalesDialog : public EditDialogTest<TfrmEditAccOut>, public ::testing::WithParamInterface<SalesKind>
{
protected:
    // Hides a function of that name in the base classes, so the server is started in SetUp, not
    // here. Both registrations are guarded by a lookup, because the registry outlives a suite and
    // the forms may already be in it.
    static void SetUpTestSuite()
    {
        if (!Forms().find(QStringLiteral("TfrmEditWaybillOut")))
            RegisterDocumentForms(Forms());
        if (!Forms().find(QStringLiteral("TfrmEditAccOut")))
            RegisterSalesForms(Forms());
    }

    // Each case on a server of its own: what one stores is not the stock of the next.
    void SetUp() override
    {
        // The server of the previous case has to go before a new one is started with fresh rows,
        // and the session can be set up only on a running server. A batch used up by one case
        // would otherwise be short in the next.
        TearDownTestSuite();
        startSharedServer(salesRows());
        // A fatal failure in a called function leaves only that function. The wrapper stops SetUp
        // too, so that own() is not used without a session.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = -4;
        for (const int settings : {pdtAccountOut, pdtOrderOut}) {
            // Both kinds get the same prefix and automatic numbers, whichever of them runs. The
            // numbering test builds its expected text from this, "S-" followed by the counter.
            Profile().docSettings(settings).Prefix = QStringLiteral("S-");
            Profile().docSettings(settings).AutoNum = true;
        }
        Profile().CheckCurrency = false;
        Profile().WBOutAutoWH = false;
        // Takes the place of the message box, which would wait for a person. Every text is kept in
        // the order it was asked and gets the current value of answer, so a test may change the
        // reply between two steps.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            questions << request.text;
            return answer;
        });
    }

    DocKind kind() const { return GetParam().kind; }
    // Names the counter from which this kind draws its document numbers, as GetDocNum wants it.
    int numbering() const { return DocKindOf(kind()).numbering; }

    // Replaces the dialog held so far with a fresh one. An id of 0 starts a new document, a stored
    // id loads that document, and a stored id with copy fills a new document from it, whose ID is
    // then 0.
    TfrmEditAccOut &open(int id, bool copy = false)
    {
        dialog = Forms().create<TfrmEditAccOut>(QString::fromLatin1(DocKindOf(kind()).editorClass));
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->SetOnDate(WorkDay);
        dialog->CopyMode = copy;
        // Comes last: this is the call that fills the dialog, and the parent name, the date and
        // the copy mode have to be known by then. Tests read the fields right after it.
        dialog->setid(id);
        return *dialog;
    }

    // A new document for `partner` of the bolt batch and two deliveries, shown.
    void newWithGoodsAndService(int partner)
    {
        // Leaves two lines in this order: the bolts of the batch, 5 pieces, then the service, 2 at
        // 10. Other tests rely on row 0 being the goods line. Nothing is saved yet.
        open(0);
        showDialog();
        dialog->edKAgent->SetID(partner);
        // Takes batch ids, not goods ids, as a list separated by commas; here a list of one.
        dialog->AddMats(QString::number(BoltBatch));
        GoodsPickList picked{.posType = ptService};
        picked.lines = {{.matid = Delivery, .name = QStringLiteral("Delivery"), .amount = 2, .price = 10,
                         .msrname = QStringLiteral("pc")}};
        dialog->WMPickList(picked, fkServices);
        dialog->requestActionUpdate();
    }

    // Clicks the real button, so its link to the action is tested as well. The action is enabled
    // only by a later update, and a click on a disabled button does nothing, hence the wait. The
    // assertion leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void press(QAbstractButton *button, QAction *action)
    {
        dialog->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([action] { return action->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<Line> lines() const
    {
        QList<Line> result;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            // Not used by name, but it has to live while the line is read: it makes `row` the row
            // that DocPosTable::read takes its values from.
            const TDataSet::RowReader reader(det, row);
            const DocPos pos = DocPosTable::read(det);
            result.append({pos.matid, pos.postype, pos.amount, pos.price});
        }
        return result;
    }

    // The posid of each line in the order of the rows, so that comparing two results also shows a
    // change of order.
    QList<int> lineIds() const
    {
        QList<int> ids;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row)
            ids << det.valueAt(row, det.fieldByName(u"posid")->index()).toInt();
        return ids;
    }

    // The first column of the first row. Without a row both value(0) calls fall back to an empty
    // string, which count and toInt turn into 0, so a document that was not stored shows as id 0.
    QString value(const QString &sql) { return adminRows(own(), sql).value(0).value(0); }
    int count(const QString &sql) { return value(sql).toInt(); }

    // Kind, batch and amount of each stock turn of document `wbillid`.
    QList<QStringList> storedTurns(int wbillid)
    {
        // A turn's sourceid is the document line it belongs to and its posid is the batch it takes
        // from. The join goes through waybilldet, where goods lines are kept, so services add no
        // rows. The cast makes the amount read "5" without decimals.
        return adminRows(own(), QStringLiteral("select t.turntype, t.posid, cast(t.amount as integer) from wmatturn t "
                                               "join waybilldet d on d.posid = t.sourceid where d.wbillid = %1 "
                                               "order by t.posid")
                                    .arg(wbillid));
    }

    // Serves for any text of that section, not only titles: the refused payment's message is
    // looked up through it too.
    QString title(const char *key) const { return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key)); }

    // Collects everything asked since SetUp, including the questions of an ordinary save. A test
    // that counts messages clears it just before the step it watches.
    QStringList questions;
    // Yes lets each save go through its questions. A test that wants another reply sets it after
    // its saves are done.
    int answer = mrYes;
};

// Stored, read back and copied: the header, the term, the own enterprise's
// account and every line, goods with their batch and services alike.
TEST_P(SalesDialog, ADocumentIsStoredReadBackWholeAndCopied)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    EXPECT_EQ(dialog->windowTitle(), title(GetParam().newTitleKey));
    dialog->edReason->setText(QStringLiteral("Phone call"));
    dialog->edNotes->setText(QStringLiteral("Urgent"));
    dialog->chbToDate->setChecked(true);
    dialog->edToDate->setDate(QDate(2024, 3, 20));
    const QString number = dialog->edNum1->text();
    // Kept before the save, as the measure for both the stored document and its copy further down.
    const QList<Line> written = lines();
    // The price of the bolts is compared with itself, so only their goods, kind and amount are
    // checked here. The service must match in full, since its price of 10 was given.
    ASSERT_EQ(written, (QList<Line>{{Bolt, ptGoods, 5, lines().at(0).price}, {Delivery, ptService, 2, 10}}));
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    ASSERT_FALSE(dialog->isVisible());
    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    // Read from the table and not from the dialog, so the test sees what really arrived. The "0"
    // for checked means that the document is stored unposted, and the cast drops the time from the
    // term.
    EXPECT_EQ(adminRows(own(), QStringLiteral("select wtype, num, kaid, reason, notes, checked, "
                                              "cast(todate as date), entid from waybilllist where wbillid = %1")
                                   .arg(id)),
              (QList<QStringList>{{QString::number(wtypeOf(kind())), number, QString::number(Other),
                                   "Phone call", "Urgent", "0", "2024-03-20", QString::number(OwnEnterprise)}}));
    // One turn for two lines: the 5 bolts are held in their batch, the delivery takes no stock.
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{QString::number(GetParam().turnType), QString::number(BoltBatch),
                                                    "5"}}));

    open(id);
    EXPECT_EQ(dialog->windowTitle(), title(GetParam().storedTitleKey));
    EXPECT_EQ(dialog->edNum1->text(), number);
    EXPECT_EQ(dialog->edKAgent->KAID(), Other);
    EXPECT_EQ(dialog->edReason->text(), QStringLiteral("Phone call"));
    EXPECT_EQ(dialog->edNotes->text(), QStringLiteral("Urgent"));
    EXPECT_TRUE(dialog->chbToDate->isChecked());
    EXPECT_EQ(dialog->edToDate->date(), QDate(2024, 3, 20));
    EXPECT_EQ(dialog->edDate->date(), WorkDay.date());
    EXPECT_EQ(lines(), written);
    // The stock turn has to come back with the lines; without it the reopened document would no
    // longer know which batch its bolts come from.
    EXPECT_EQ(BatchTurnTable::readAll(dialog->Doc.mdWMatTurn).size(), 1);
    const QList<int> storedIds = lineIds();

    // Copies the stored document. The line contents must be equal while the number and every line
    // id differ, for the copy would otherwise collide with its source when saved.
    open(id, true);
    EXPECT_EQ(dialog->ID, 0);
    EXPECT_NE(dialog->edNum1->text(), number) << "a copy takes a number of its own";
    EXPECT_EQ(dialog->edKAgent->KAID(), Other);
    EXPECT_TRUE(dialog->chbToDate->isChecked());
    EXPECT_EQ(lines(), written);
    for (const int posid : lineIds())
        EXPECT_FALSE(storedIds.contains(posid)) << "a copy's lines are new ones";
    EXPECT_FALSE(dialog->gbPayment->chbPay->isChecked()) << "a copy carries no payment";
}

// Every save of a stored document keeps the ids of the lines it kept:
// whatever refers to them (a waybill that ships them, their taxes) stays
// theirs.
TEST_P(SalesDialog, ASavedAgainDocumentKeepsItsLinesUnderTheirIds)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));
    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    open(id);
    showDialog();
    const QList<int> ids = lineIds();
    dialog->edNotes->setText(QStringLiteral("again"));
    // Only the notes were edited. Marking the lines as changed makes the save handle them as well,
    // which is the case where their ids could be lost.
    dialog->State().setPositionsChanged(true);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    open(id);
    // Compares ids and order at once. One turn in the next check shows that the second save
    // replaced the reservation and did not add another to it.
    EXPECT_EQ(lineIds(), ids);
    EXPECT_EQ(storedTurns(id).size(), 1);
}

TEST_P(SalesDialog, ARefusedSaveLeavesTheDialogAsItWasAndTheRetryStoresEverythingOnce)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    const QString number = dialog->edNum1->text();
    // More than the batch holds: the database refuses the reservation.
    TMemoryDataSet &turns = dialog->Doc.mdWMatTurn;
    // Until the document is stored, the turn points to its line by the negated batch id, as no
    // real posid exists yet.
    ASSERT_TRUE(turns.locate(QStringLiteral("sourceid"), {-BoltBatch}));
    turns.edit();
    // The batch holds 5, so 6 passes the dialog and is refused only by the database, in the middle
    // of the save.
    turns.fieldByName(u"amount")->setAsFloat(6);
    turns.post();
    questions.clear();
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(questions.size(), 1) << "the refusal is told";
    EXPECT_EQ(dialog->ID, 0);
    // Were the temporary id already exchanged for a database id, the retry would tie the turn to a
    // line that was rolled back.
    EXPECT_EQ(BatchTurnTable::readAll(turns).at(0).sourceid, -BoltBatch) << "the batch stays the line's";
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(number)), 0);

    // Found under the same negative id as before, which is possible only because the refused save
    // left it alone.
    ASSERT_TRUE(turns.locate(QStringLiteral("sourceid"), {-BoltBatch}));
    turns.edit();
    turns.fieldByName(u"amount")->setAsFloat(5);
    turns.post();
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    // Looked up by the number first shown, which also proves that the retry went out under that
    // number and did not draw another.
    const int id = value(QStringLiteral("select wbillid from waybilllist where num = '%1'").arg(number)).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(number)), 1);
    // One goods line and one service line: anything the refused attempt left behind would make
    // these counts 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillsvc where wbillid = %1").arg(id)), 1);
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{QString::number(GetParam().turnType), QString::number(BoltBatch),
                                                    "5"}}));
}

// A new document closed unsaved gives its number back; a stored one keeps
// it, also when the dialog goes on to the next new document.
TEST_P(SalesDialog, ANumberGoesBackOnCancelAndStaysOnceADocumentUsesIt)
{
    // Called with 0 it only reads the counter. Say it stands at 7: the first dialog shows S-8 and
    // cancelling returns it to 7; the second takes S-8 again and stores it, the next document
    // shows S-9, and cancelling that one returns the counter to 8.
    const int before = GetDocNum(own(), numbering(), 0);
    open(0);
    showDialog();
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("S-%1").arg(before + 1));
    dialog->aCancel->trigger();
    EXPECT_EQ(GetDocNum(own(), numbering(), 0), before);

    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    const QString stored = dialog->edNum1->text();
    // Apply and not OK: the dialog stays open and draws a number for the next document, so the
    // cancel below has a number to give back while another is already in use.
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnApply, dialog->aApply));
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(stored)), 1);
    ASSERT_EQ(dialog->ID, 0) << "Apply on a new document goes on to the next one";
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("S-%1").arg(before + 2));
    dialog->aCancel->trigger();
    EXPECT_EQ(GetDocNum(own(), numbering(), 0), before + 1) << "the stored document keeps its number";
}

// The payment made at once is stored posted with the document, and the
// customer's balance counts it at once.
TEST_P(SalesDialog, APaymentStoredWithTheDocumentCountsInTheCustomersBalance)
{
    // Asks for the balance on a date far after the documents, so that the payment falls within it.
    const auto balance = [this] {
        return value(QStringLiteral("select saldo from sp_ka_saldo(%1, '2030-01-01')").arg(Other)).toDouble();
    };
    const double before = balance();
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    dialog->gbPayment->chbPay->setChecked(true);
    dialog->gbPayment->edPayNum->setText(QStringLiteral("P-1"));
    dialog->gbPayment->edPaySumm->setValue(30);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(adminRows(own(), QStringLiteral("select p.docnum, cast(p.total as integer), p.checked, p.doctype "
                                              "from paydoc p join waybillpay l on l.paydocid = p.paydocid "
                                              "where l.wbillid = %1")
                                   .arg(id)),
              (QList<QStringList>{{"P-1", "30", "1", "1"}}));
    // Taken as an absolute value because the sign of the balance is not what is tested. A posted
    // sale would shift the difference away from 30 by the price of the goods and the service.
    EXPECT_DOUBLE_EQ(std::abs(balance() - before), 30) << "the sale is not posted: only the payment counts";
}

// The payment stored with the document carries the number reserved for it:
// closing the dialog afterwards never gives that number back.
TEST_P(SalesDialog, ThePaymentNumberAStoredPaymentCarriesIsNeverGivenBack)
{
    // Set before the dialog is made. The other payment tests type a number by hand; here the
    // payment must draw one from the counter as soon as it is switched on.
    Profile().docSettings(pdtPayDocIn).AutoNum = true;
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    dialog->gbPayment->chbPay->setChecked(true);
    const QString shown = dialog->gbPayment->edPayNum->Text();
    // Read after the payment took its number, so it already includes it. If the cancel gave the
    // number back, the counter would be lower at the end and the next payment would repeat a
    // stored number.
    const int taken = GetDocNum(own(), dnkPayDocIn, 0);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnApply, dialog->aApply));
    ASSERT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = '%1'").arg(shown)), 1);

    dialog->aCancel->trigger();
    EXPECT_EQ(GetDocNum(own(), dnkPayDocIn, 0), taken);
}

// A payment in a currency without a rate on the document's date is refused
// with the reason, and nothing is stored.
TEST_P(SalesDialog, APaymentInACurrencyWithoutARateIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    const QString number = dialog->edNum1->text();
    dialog->gbPayment->chbPay->setChecked(true);
    dialog->gbPayment->edPayNum->setText(QStringLiteral("P-2"));
    // The seed has this currency without a rate, so the sum of 5 cannot be converted.
    dialog->gbPayment->cbPayCurr->SetKeyValue(Euro);
    dialog->gbPayment->edPaySumm->setValue(5);
    questions.clear();
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(questions.size(), 1);
    // The message has a placeholder for its details, so only the words before the first % are
    // compared. Without a % indexOf gives -1 and left returns the whole text.
    const QString words = title("PayNoRate");
    EXPECT_TRUE(questions.at(0).startsWith(words.left(words.indexOf(u'%')))) << questions.at(0).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(number)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'P-2'")), 0);
}

// The print shows the document as the dialog holds it, saved or not, with
// its term and the own enterprise's bank account it names.
TEST_P(SalesDialog, ThePrintShowsTheDocumentWithItsTermAndBankAccount)
{
    // The language selection is shared by the whole program, so it is copied here and put back
    // after printing; later tests would otherwise run with the report settings of this one.
    const LangSelection kept = CurrentLangSelection();
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().RepLangIndex = 0;
    CurrentLangSelection().ReportsPath =
        QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Reports/ENG/"));
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // Exports the prepared report to a file where a preview window would open. The lambda holds a
    // reference to pdf, so it is taken out again below while pdf still exists.
    SetReportPreview([&pdf](report::Report &report) { report::exportPdf(report.prepare(), pdf); });
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    dialog->chbToDate->setChecked(true);
    dialog->edToDate->setDate(QDate(2024, 3, 20));
    dialog->requestActionUpdate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aPrint->isEnabled(); }));
    dialog->aPrint->trigger();
    SetReportPreview(nullptr);
    CurrentLangSelection() = kept;

    EXPECT_EQ(dialog->EntAccountID(), OwnAccount);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    // Runs of spaces and line breaks become single spaces, so a name of two words such as "First
    // Bank" is found even if the layout breaks it.
    const QString text = pdfText(pdf).simplified();
    for (const QString &shown : {dialog->edNum1->text(), QStringLiteral("Bolt"), QStringLiteral("Delivery"),
                                 QStringLiteral("Other"), QStringLiteral("20.03.2024"), QStringLiteral("UA-111"),
                                 QStringLiteral("First Bank")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();
    EXPECT_EQ(dialog->ID, 0) << "printing stores nothing";
}

// The goods editor learns the document's kind, and a new line of a customer
// order may take goods not in stock yet, an edited one may not; the service
// editor takes the VAT of the document's own enterprise, as goods do.
TEST_P(SalesDialog, ThePositionEditorsTakeTheKindAndTheVATOfTheDocumentsEnterprise)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    struct Handed
    {
        int ownerKind = 0;
        bool fromOrder = false;
        // Starts at -1, which no VAT rate is, because 0 is a real result for the second enterprise
        // and must not pass without an editor having been opened.
        double serviceVAT = -1;
    };
    Handed handed;
    // Called for each modal dialog the actions open. The casts tell the two editors apart, and
    // only the values the dialog handed over are noted.
    SetModalAnswerer([&handed](QDialog &shown) {
        if (auto *goods = dynamic_cast<TfrmEditPositionAcc *>(&shown)) {
            handed.ownerKind = goods->OwnerKind;
            handed.fromOrder = goods->FromOrder;
        } else if (auto *service = dynamic_cast<TfrmEditPositionSvc *>(&shown)) {
            handed.serviceVAT = service->NDSRate;
        }
    });
    dialog->aAddMat->trigger();
    EXPECT_EQ(handed.ownerKind, wtypeOf(kind()));
    EXPECT_EQ(handed.fromOrder, GetParam().takesGoodsNotInStock);
    // Cleared so that the checks of the edited line cannot pass on what the new line left behind.
    handed = {};
    TdnDBGrid &grid = *dialog->dbgWaybillDet;
    // Row 0 is the bolt line. The edit action becomes enabled only after the line is selected and
    // the actions are updated, hence the wait.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    dialog->Positions->SelectFocusedNode();
    dialog->requestActionUpdate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aCUpd->isEnabled(); }));
    dialog->aCUpd->trigger();
    EXPECT_EQ(handed.ownerKind, wtypeOf(kind())) << "the goods line opens in the goods editor";
    EXPECT_FALSE(handed.fromOrder) << "an edited line checks the free stock";

    dialog->aAddSvc->trigger();
    EXPECT_DOUBLE_EQ(handed.serviceVAT, Profile().NDS) << "the own enterprise pays VAT";
    // Steps through the enterprises until the second one is current, so the test does not depend
    // on their order or on which one comes first.
    while (dialog->cdsEnt->fieldByName(u"kaid")->asInteger() != SecondEnterprise)
        dialog->aChangeEnt->trigger();
    dialog->aAddSvc->trigger();
    EXPECT_DOUBLE_EQ(handed.serviceVAT, 0) << "the second enterprise pays none";
    // The answerer refers to the local `handed` and has to be removed before the test returns.
    SetModalAnswerer(nullptr);
}

// The stock view opens the dialog by its class name, filled with the batches chosen there.
TEST_P(SalesDialog, TheStockViewsCommandOpensTheDialogWithTheChosenBatchesAsLines)
{
    dialog = Forms().create<TfrmEditAccOut>(QString::fromLatin1(DocKindOf(kind()).editorClass));
    ASSERT_TRUE(dialog);
    dialog->SetParentName(QStringLiteral("fmWaybill"));
    dialog->SetOnDate(WorkDay);
    dialog->setid(0);
    // Goes through the interface and not the dialog's own type, as a caller would that knows only
    // the class name.
    FormInterface<IBatchDocumentDialog>(*dialog).AddMats(QStringLiteral("%1,%2").arg(BoltBatch).arg(OlderBatch));
    QList<int> goods;
    for (const Line &line : lines())
        goods << line.matid;
    // Sorted because the order of the lines is not part of what is tested. The two batches are of
    // different goods, so each must give its own line.
    std::sort(goods.begin(), goods.end());
    EXPECT_EQ(goods, (QList<int>{Nut, Bolt}));
    EXPECT_EQ(BatchTurnTable::readAll(dialog->Doc.mdWMatTurn).size(), 2) << "each line holds its batch";
}

// The dialog opens on the customer; Tab walks the header as it reads, the
// term before the date line, then the lines.
TEST_P(SalesDialog, TheDialogOpensOnTheCustomerAndTabWalksTheHeaderBeforeTheLines)
{
    open(0);
    showDialog();
    // Focus is given only within an active window, so the check of the focus has to wait for the
    // activation.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The search field is made of several widgets and the focus lies on one inside it, so a
    // comparison with edKAgent itself would fail.
    EXPECT_TRUE(dialog->edKAgent->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(dialog->chbPosting->isVisible()) << "a sales document is never posted";
    EXPECT_FALSE(dialog->btnAtt->isVisible());
    // The order in which Tab must visit the fields. The grid comes last and is also where the walk
    // ends.
    const QList<QWidget *> header{dialog->edNum1,  dialog->edKAgent,  dialog->edContr, dialog->edReason,
                                  dialog->lcbPersonName, dialog->edNotes, dialog->chbToDate, dialog->edDate,
                                  dialog->edTime, dialog->cbCurr, dialog->dbgWaybillDet};
    EXPECT_EQ(TabWalk(dialog->edNum1, header, dialog->dbgWaybillDet), ShownNames(header));
}

// Escape on a changed stored document asks before anything is lost.
TEST_P(SalesDialog, EscapeOnAChangedStoredDocumentAsksBeforeLosingTheEdits)
{
    ASSERT_NO_FATAL_FAILURE(newWithGoodsAndService(Other));
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));
    const int id = dialog->ID;
    open(id);
    showDialog();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->edNotes->setFocus();
    // Typed key by key, so the dialog notices the change the way it does for a user.
    QTest::keyClicks(dialog->edNotes, QStringLiteral("changed"));
    // Set only now, because the first save needed its questions answered with yes. Cancel must
    // keep the window open, and the cleared list shows that exactly one question was asked.
    answer = mrCancel;
    questions.clear();
    QTest::keyClick(dialog->edNotes, Qt::Key_Escape);
    EXPECT_EQ(questions, QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"))});
    EXPECT_TRUE(dialog->isVisible());
}

// The generator makes names such as Kinds/SalesDialog.<test>/Invoice, by which one kind can be run
// alone with a filter.
INSTANTIATE_TEST_SUITE_P(Kinds, SalesDialog, ::testing::Values(Invoice, CustomerOrder),
                         [](const ::testing::TestParamInfo<SalesKind> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
