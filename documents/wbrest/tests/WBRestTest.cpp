// The opening balance on a real server: its editor driven as a user would
// (a new document saved posted, the surplus of an inventory taken once, a
// failed save and its retry, the warehouse change), its journal posting,
// unposting and deleting, and the rights the server checks whatever the
// client does.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/EditDialogFixture.h"

#include "documents/wbrest/tests/WBRestSeed.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/objects/vtFunctionItem.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocPosTable.h"
#include "documents/print/DocsList.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "documents/print/tests/PrintedPages.h"
#include "documents/wbrest/EditWBRest.h"
#include "documents/wbrest/WBRest.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/rpc/RpcError.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace WBRestSeed;


// Looks the expected wording up in the same text table the client uses, so a reworded message does
// not break the comparisons.
QString lang(const char *section, const char *key)
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

// One position reduced to the four values the tests compare. The dialog's rows and the database's
// rows both end up in this form, so one expected list serves for either. The amounts compare
// exactly with ==, which suits values such as 2.5 and 3.25 that a double holds without rounding.
struct Line
{
    int matid;
    int wid;
    double amount;
    double price;
    bool operator==(const Line &) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Line.
void PrintTo(const Line &line, std::ostream *os)
{
    *os << "goods " << line.matid << " at " << line.wid << ": " << line.amount << " x " << line.price;
}

// What the tests share: the suite's server with its documents, the
// administrator's session as the client's, a second administrator connection
// that reads the database behind the client's back, and every question
// answered as the test says.
class WBRestTest : public EditDialogTest<TfrmEditWBRest>
{
protected:
    // Runs once for the suite, and the tests share the server it starts. A test that changes
    // goods, the enterprise or the clerk's warehouses therefore puts them back itself at its end.
    static void SetUpTestSuite()
    {
        startSharedServer(restRows());
        // Asks the registry first, so that forms already registered in this process are not
        // registered again.
        if (!Forms().find(QStringLiteral("TfrmEditWBRest")))
            RegisterDocumentForms(Forms());
    }

    // The order matters: the base class brings up the session that takeProfile() works on, and a
    // fatal failure there ends the set-up before anything uses it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        takeProfile();
        // A message with only an OK button gets OK and any other gets `answer`, read at the moment
        // of the question, so a test can change its mind between two steps. The text is collected
        // in both cases, which lets tests count the questions or check that none came.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            questions << request.text;
            return request.buttons == mdbOk ? int(mrOk) : answer;
        });
    }

    // The dialog and the journal work on the client's session, so they are destroyed before the
    // base class takes that session down.
    void TearDown() override
    {
        dialog.reset();
        journal.reset();
        admin.reset();
        EditDialogTest::TearDown();
    }

    // Loads the profile of whoever is logged in on own() and then lays fixed settings over it, so
    // InitProfile has to come first. The tests count on these values: the "OB-" prefix in the
    // numbers, the posting box ticked on a new document, and 20 per cent VAT for goods without a
    // rate of their own.
    void takeProfile()
    {
        InitProfile(own());
        Profile().MatPrecision = -4;
        Profile().NDS = 20;
        Profile().docSettings(8).Prefix = QStringLiteral("OB-");
        Profile().docSettings(8).AutoNum = true;
        Profile().docSettings(8).Checked = true;
        Profile().CheckCurrency = false;
    }

    // Logs the client's connection in again as the clerk and takes the profile anew for him.
    // `admin` stays the administrator's, so the tests can still read and change the database
    // freely. An ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void logInAsClerk()
    {
        ASSERT_EQ(Login(own(), ltUser, ClerkLogin, ClerkPassword, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        takeProfile();
    }

    // The first column of the first row as text. A query without rows gives the same empty string
    // as an empty value, so a test that must tell them apart has to count the rows.
    QString firstValue(const QString &sql)
    {
        const QList<QStringList> rows = adminRows(*admin, sql);
        return rows.isEmpty() ? QString() : rows.first().value(0);
    }
    // Takes the statement from its "from" onwards.
    int count(const QString &sql) { return firstValue(QStringLiteral("select count(*) ") + sql).toInt(); }

    // What is left of batch `posid` at the end of time.
    double remainOf(int posid)
    {
        // Turns of type 1 add to the batch and those of type -1 take from it; other types are left
        // out. For SoldBolts that is 10 in and 4 out, so 6. A batch without such turns gives 0
        // through the coalesce.
        return firstValue(QStringLiteral("select coalesce(sum(iif(turntype = 1, amount, -amount)), 0) from wmatturn "
                                         "where posid = %1 and turntype in (1, -1)")
                              .arg(posid))
            .toDouble();
    }
    // What is left of the batches of document `wbillid`, by goods.
    QList<QStringList> remainsOfDocument(int wbillid)
    {
        // The turn type is tested in the join condition and not in the where clause, so positions
        // without turns stay in the result. An unposted document thus gives its goods with 0
        // instead of no rows at all. Several positions of the same goods are added up into one
        // row.
        return adminRows(*admin, QStringLiteral("select d.matid, coalesce(sum(iif(t.turntype = 1, t.amount, -t.amount)), 0) "
                                                "from waybilldet d left join wmatturn t on t.posid = d.posid "
                                                "and t.turntype in (1, -1) where d.wbillid = %1 "
                                                "group by d.matid order by d.matid")
                                     .arg(wbillid));
    }

    // The stored positions of document `wbillid`, in their order.
    QList<Line> storedLines(int wbillid)
    {
        QList<Line> lines;
        // Ordered by position number, with the id deciding between equal numbers, so that the list
        // can be compared with an expected one element by element.
        for (const QStringList &row :
             adminRows(*admin, QStringLiteral("select matid, wid, amount, price from waybilldet where wbillid = %1 "
                                              "order by num, posid")
                                   .arg(wbillid)))
            lines.append({row[0].toInt(), row[1].toInt(), row[2].toDouble(), row[3].toDouble()});
        return lines;
    }

    // The positions the dialog holds.
    QList<Line> dialogLines() const
    {
        QList<Line> lines;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            // DocPosTable::read is not told the row, so the reader made for it has to live until
            // the read is done; keep it a named variable.
            const TDataSet::RowReader reader(det, row);
            const DocPos pos = DocPosTable::read(det);
            lines.append({pos.matid, pos.wid, pos.amount, pos.price});
        }
        return lines;
    }

    // Id 0 opens a new document. The fixed WorkDay keeps a new document's date independent of the
    // day the tests run, and inside the period openJournal() lists.
    TfrmEditWBRest &open(int id, bool copy = false) { return load(QStringLiteral("fmWBRest"), WorkDay, id, copy); }

    void show()
    {
        ASSERT_NO_FATAL_FAILURE(showDialog());
        settle();
    }

    // A goods position as the position editor writes it.
    void addGoods(int matid, int wid, double amount, double price)
    {
        // Writes the row straight into the dialog's positions, past the position editor. VAT,
        // currency and rate come from the dialog as it stands at this moment, while the warehouse
        // is the caller's and may differ from the one the dialog shows; the failed save test
        // relies on that.
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.append();
        // The id comes from the document's own counter and is negative until the save gives the
        // position its stored one.
        DocPosTable::write(det, {.posid = dialog->Doc.NextPosID(), .matid = matid, .wid = wid, .amount = amount,
                                 .price = price, .nds = dialog->DocNDS, .currid = dialog->cbCurr->KeyValue(),
                                 .onvalue = dialog->State().rate(), .postype = ptGoods, .fullprice = price});
        det.post();
        // The dialog is told explicitly, after the post, so that it takes in the finished row.
        dialog->UpdatePos();
    }

    // The user confirms with the mouse, as on the screen.
    void clickOK()
    {
        // Pending updates run first, so that the button's state reflects the latest edit. A
        // disabled button fails the test but ends only this helper, so callers go on to check the
        // dialog's visibility or ID. The dialog staying open is no failure here, since some tests
        // expect the save to be refused.
        settle();
        ASSERT_TRUE(dialog->btnOK->isEnabled());
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QTest::qWait(50);
    }

    TfmWBRest &openJournal()
    {
        journal = std::make_unique<TfmWBRest>();
        journal->setConnection(&own());
        journal->SetOnDate(WorkDay);
        journal->DoOpen(QVariant());
        journal->resize(1000, 700);
        journal->show();
        journal->DoShow();
        // The period is widened to the whole of 2024, which covers the seeded documents from 1 to
        // 11 March and those the tests save on WorkDay. It is set after the journal has opened, so
        // the refresh that follows is needed to read the list for it.
        journal->panFilter->prdMain->setPeriodType(ptCustom);
        journal->panFilter->prdMain->SetFromDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        journal->panFilter->prdMain->SetToDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
        journal->DoRefresh(0, 0);
        return *journal;
    }
    // Moves the journal to the document, failing when it is not listed. The pause lets the journal
    // follow to the new row, and the action update then makes the enabled states belong to that
    // row; without it a test could check the state left from the previous one.
    void standOn(int wbillid)
    {
        ASSERT_TRUE(journal->cdsMain->locate(QStringLiteral("wbillid"), {wbillid}));
        QTest::qWait(100);
        journal->UpdateActionList();
    }
    // Reads the keys by row index, so the journal's current document stays where it is. Sorting
    // makes the result independent of the journal's own order.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *journal->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // The text the journal's grid shows in `column` of document `wbillid`.
    QString shownCell(int wbillid, const char *column) const
    {
        // Goes through the grid's model, because the tests want the text as displayed, such as
        // "23.00 UAH", and not the stored value. The model translates the dataset's row into its
        // own index.
        const auto *model = dynamic_cast<const DataSetRows *>(journal->grdMain->model());
        const int section = journal->grdMain->sectionOf(QString::fromLatin1(column));
        const TdnClientDataSet &rows = *journal->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt() == wbillid)
                return model->indexOfDataSetRow(row, section).data().toString();
        }
        // Not an empty string, so that a missing document cannot pass for an empty cell.
        return QStringLiteral("<no row>");
    }

    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWBRest> journal;
    QStringList questions;
    // GoogleTest builds a new fixture for each test, so this starts as Yes again whatever the test
    // before it set.
    int answer = mrYes;
};

// ---- the editor ---------------------------------------------------------------------

TEST_F(WBRestTest, ANewOpeningBalanceSavedPostedBringsItsGoodsIntoItsWarehouse)
{
    open(0);
    // Remembered before the save, to check afterwards that the document used this number and drew
    // no further one.
    const int reserved = dialog->ReservedNum;
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("OB-%1").arg(reserved));
    EXPECT_TRUE(dialog->chbPosting->isChecked()) << "the profile posts new opening balances";
    // Chosen while there are still no positions; changing the warehouse of a document that has
    // some asks whether to move them.
    dialog->lcbWH->SetID(SecondStore);
    addGoods(Nut, SecondStore, 3, 10);
    addGoods(Bolt, SecondStore, 2.5, 4);
    show();
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    clickOK();

    EXPECT_FALSE(dialog->isVisible());
    const int saved = dialog->ID;
    ASSERT_GT(saved, 0);
    const QStringList header = adminRows(*admin, QStringLiteral("select wtype, kaid, attnum, checked, num, summall "
                                                                "from waybilllist where wbillid = %1")
                                                     .arg(saved))
                                   .value(0);
    // An opening balance is stored with type 5, without a partner (the empty kaid), and with its
    // warehouse id as text in attnum.
    EXPECT_EQ(header.mid(0, 5), (QStringList{"5", "", QString::number(SecondStore), "1", dialog->edNum1->text()}));
    // 3 nuts at 10 and 2.5 bolts at 4 make 30 + 10 = 40.
    EXPECT_DOUBLE_EQ(header.value(5).toDouble(), 40);
    EXPECT_EQ(storedLines(saved), (QList<Line>{{Nut, SecondStore, 3, 10}, {Bolt, SecondStore, 2.5, 4}}));
    // After posting, what remains of each position equals its full amount, as nothing has been
    // taken from it. The comparison of the stored lines above makes sure that there are positions
    // to go through.
    for (const QStringList &batch : adminRows(*admin, QStringLiteral("select posid, amount from waybilldet "
                                                                     "where wbillid = %1")
                                                          .arg(saved)))
        EXPECT_DOUBLE_EQ(remainOf(batch[0].toInt()), batch[1].toDouble()) << "each position is a batch";
    EXPECT_EQ(GetDocNum(own(), dnkWaybillRest, 0), reserved) << "the number reserved is the one used";
}

TEST_F(WBRestTest, AStoredOpeningBalanceLoadsWholeAndSavedUnpostedLeavesNoStock)
{
    open(StoredRest);
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("R-3"));
    EXPECT_EQ(dialog->ReservedNum, 0) << "a stored document reserves no number";
    EXPECT_EQ(dialog->edReason->text(), QStringLiteral("Start of work"));
    EXPECT_EQ(dialog->lcbWH->GetID(), SecondStore);
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    EXPECT_EQ(dialogLines(), (QList<Line>{{Nut, SecondStore, 4, 2}, {Bolt, SecondStore, 5, 3}}));
    EXPECT_EQ(dialog->windowTitle(), lang("fmWBRest", "EditWB"));
    show();
    dialog->edNotes->setText(QStringLiteral("Counted twice"));
    clickOK();

    EXPECT_FALSE(dialog->isVisible());
    // The notes changed in the dialog arrive, while 103 is the default number the seed gave.
    EXPECT_EQ(firstValue(QStringLiteral("select notes || '/' || defnum from waybilllist where wbillid = %1")
                             .arg(StoredRest)),
              QStringLiteral("Counted twice/103"))
        << "the default number stays as first given";
    EXPECT_EQ(storedLines(StoredRest), (QList<Line>{{Nut, SecondStore, 4, 2}, {Bolt, SecondStore, 5, 3}}));
    EXPECT_EQ(count(QStringLiteral("from wmatturn t join waybilldet d on d.posid = t.sourceid where d.wbillid = %1")
                        .arg(StoredRest)),
              0);
}

// Only the goods counted above their book amount come, for the surplus, at
// the counted price, in the base currency at rate 1 and the default VAT.
TEST_F(WBRestTest, TheSurplusOfAnInventoryIsTakenAtTheCountedPriceAndLinkedOnce)
{
    open(0);
    dialog->GetFromInventory(Inventory, QStringLiteral("INV-7"));

    // The inventory's positions carry the counted amount in `discount` and the counted price in
    // `nds`. Nuts were booked at 10 and counted at 12.5, which leaves 2.5 at 3.25. Bolts fell from
    // 5 to 4 and screws stayed at 2, so neither has a surplus.
    EXPECT_EQ(dialogLines(), (QList<Line>{{Nut, MainStore, 2.5, 3.25}}));
    const DocPos pos = DocPosTable::read(dialog->Doc.mdDet);
    EXPECT_EQ(pos.currid, Profile().BaseCurrID);
    EXPECT_DOUBLE_EQ(pos.onvalue, 1);
    EXPECT_DOUBLE_EQ(pos.nds, 20);
    EXPECT_EQ(dialog->edReason->text(), lang("fmWaybill", "DocInv") + GetAmountPrefix(true) + QStringLiteral("INV-7"));
    show();
    clickOK();
    ASSERT_FALSE(dialog->isVisible());
    const int made = dialog->ID;
    // The link joins the documents' docid values, not their wbillid, with the new opening balance
    // in docid and the inventory in rdocid.
    EXPECT_EQ(count(QStringLiteral("from docsrel r join waybilllist w on w.docid = r.docid "
                                   "join waybilllist i on i.docid = r.rdocid where w.wbillid = %1 and i.wbillid = %2")
                        .arg(made)
                        .arg(Inventory)),
              1);
    const int before = count(QStringLiteral("from waybilllist where wtype = 5"));

    // A second opening balance from the same inventory is refused by the database.
    open(0);
    // Taking the surplus a second time still fills the dialog; the refusal comes only when the
    // save tries to link the inventory again.
    dialog->GetFromInventory(Inventory, QStringLiteral("INV-7"));
    show();
    questions.clear();
    clickOK();

    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with its data";
    EXPECT_EQ(dialog->ID, 0);
    // Still set, so the dialog remains tied to the inventory after the rollback, just as the ID is
    // 0 again.
    EXPECT_EQ(dialog->InvID, Inventory);
    EXPECT_FALSE(questions.isEmpty()) << "the refusal is told";
    EXPECT_EQ(count(QStringLiteral("from waybilllist where wtype = 5")), before);
}

// The surplus is charged the VAT the goods' rule gives, the document's rate
// for goods without one, and none at all in an enterprise that pays no VAT.
TEST_F(WBRestTest, TheSurplusOfAnInventoryBearsTheVATOfTheGoodsAndTheEnterprise)
{
    // goodsRate goes into the SQL as written, so "null" clears the goods' own rate. For a payer,
    // null falls back to the document's 20, 7 is taken as it is and -1 means 0; for an enterprise
    // that pays no VAT the result is 0 even where the goods say 7.
    const struct
    {
        const char *name;
        bool payer;
        const char *goodsRate;
        double nds;
    } cases[] = {{"payer, goods without a rule", true, "null", 20},
                 {"payer, goods at their own rate", true, "7", 7},
                 {"payer, goods not subject to VAT", true, "-1", 0},
                 {"no payer, goods at their own rate", false, "7", 0},
                 {"no payer, goods without a rule", false, "null", 0}};
    for (const auto &c : cases) {
        adminExecute(*admin, QStringLiteral("update materials set nds = %1 where matid = %2").arg(QLatin1StringView(c.goodsRate)).arg(Nut));
        adminExecute(*admin,
                     QStringLiteral("update kagent set ndspayer = %1 where kaid = %2").arg(c.payer ? 1 : 0).arg(OwnEnterprise));
        // The change was made through the other connection, so the client's copy of the enterprise
        // has to be loaded again before the dialog uses it.
        dataModule->CurrentEnt().Load(OwnEnterprise);
        // Nothing is saved in this test, so it works whether or not another test has already
        // linked the inventory.
        open(0);
        dialog->GetFromInventory(Inventory, QStringLiteral("INV-7"));
        // The VAT must not alter the goods, amount or price taken. This is an ASSERT because the
        // next check reads a position and needs one to be there.
        ASSERT_EQ(dialogLines(), (QList<Line>{{Nut, MainStore, 2.5, 3.25}})) << c.name;
        EXPECT_DOUBLE_EQ(DocPosTable::read(dialog->Doc.mdDet).nds, c.nds) << c.name;
    }
    // Restores the seeded state, including the client's loaded enterprise, for the tests that
    // follow on the same server.
    adminExecute(*admin, QStringLiteral("update materials set nds = null where matid = %1").arg(Nut));
    adminExecute(*admin, QStringLiteral("update kagent set ndspayer = 1 where kaid = %1").arg(OwnEnterprise));
    dataModule->CurrentEnt().Load(OwnEnterprise);
}

TEST_F(WBRestTest, AnInventoryWithoutSurplusGivesNoPositionsAndConfirmStaysOff)
{
    open(0);
    dialog->GetFromInventory(EvenInventory, QStringLiteral("INV-8"));
    show();

    // The only position was booked at 10 and counted at 10, so the surplus is 0 and no row is made
    // for it.
    EXPECT_TRUE(dialogLines().isEmpty());
    EXPECT_FALSE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->btnApply->isEnabled());
}

// The clerk may write into the main store only: a position in the second
// store fails the save. The dialog keeps its new document, its positions and
// their flags; once the store is open to him the retry stores all once.
TEST_F(WBRestTest, AFailedSaveLeavesTheDialogAsBeforeAndARetryStoresEverythingOnce)
{
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    open(0);
    EXPECT_FALSE(dialog->chbPosting->isEnabled()) << "the clerk may not post";
    EXPECT_EQ(dialog->chbPosting->toolTip(), lang("Common", "noRights"));
    EXPECT_EQ(dialog->lcbPersonName->KeyValue(), ClerkPerson) << "the clerk is the responsible person";
    // One position the clerk may write and one he may not: the refusal of the second must also
    // undo the first.
    addGoods(Nut, MainStore, 1, 5);
    addGoods(Bolt, SecondStore, 2, 6);
    show();
    // Number and positions are noted before the attempt. The number then finds the document in the
    // database, as a failed save leaves no id to look for.
    const QString number = dialog->edNum1->text();
    const QList<Line> lines = dialogLines();
    clickOK();

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ID, 0) << "the id drawn for the failed save is not kept";
    EXPECT_TRUE(dialog->State().positionsChanged());
    EXPECT_EQ(dialogLines(), lines);
    EXPECT_LT(DocPosTable::read(dialog->Doc.mdDet).posid, 0) << "the positions keep their unsaved ids";
    EXPECT_EQ(count(QStringLiteral("from waybilllist where num = '%1'").arg(number)), 0);

    // The right is granted from the other connection while the dialog stays open, so the retry
    // runs on exactly the state the failed save left behind.
    adminExecute(*admin, QStringLiteral("insert into useraccesswh (userid, wid) values (%1, %2)").arg(Clerk).arg(SecondStore));
    clickOK();

    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(count(QStringLiteral("from waybilllist where num = '%1'").arg(number)), 1);
    EXPECT_EQ(storedLines(dialog->ID), (QList<Line>{{Nut, MainStore, 1, 5}, {Bolt, SecondStore, 2, 6}}));
    // Unposted although the profile ticks posting for new documents, because the clerk has no
    // right to post.
    EXPECT_EQ(firstValue(QStringLiteral("select checked || '/' || personid from waybilllist where wbillid = %1")
                             .arg(dialog->ID)),
              QStringLiteral("0/%1").arg(ClerkPerson));
    // Closes the second store to the clerk again, as the seed has it.
    adminExecute(*admin, QStringLiteral("delete from useraccesswh where userid = %1 and wid = %2").arg(Clerk).arg(SecondStore));
}

// Yes moves every position to the new warehouse; No leaves them where they are.
TEST_F(WBRestTest, AWarehouseChangeMovesThePositionsOnlyWhenTheUserAgrees)
{
    // The stored positions lie in the second store. Choosing the main store moves both on Yes, and
    // on No they keep the second store although the dialog shows the main one.
    const struct
    {
        int answer;
        int wid;
    } cases[] = {{mrYes, MainStore}, {mrNo, SecondStore}};
    for (const auto &change : cases) {
        SCOPED_TRACE(change.answer == mrYes ? "yes" : "no");
        open(StoredRest);
        show();
        answer = change.answer;
        questions.clear();
        dialog->lcbWH->SetID(MainStore);
        QTest::qWait(50);
        EXPECT_EQ(questions.size(), 1);
        for (const Line &line : dialogLines())
            EXPECT_EQ(line.wid, change.wid);
        // Any question the cancel raises about the changes is answered with No, so that nothing is
        // stored and the second case starts from the same document.
        answer = mrNo;
        dialog->aCancel->trigger();
    }
}

TEST_F(WBRestTest, ApplyOnANewDocumentStoresItAndOpensTheNextWhileCancelGivesItsNumberBack)
{
    open(0);
    addGoods(Screw, MainStore, 7, 1);
    show();
    const int first = dialog->ReservedNum;
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    QTest::qWait(50);

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ID, 0) << "the next new document";
    EXPECT_TRUE(dialogLines().isEmpty());
    // The dialog has reserved a number for the next document: if the first was 12, this one is 13.
    EXPECT_EQ(dialog->ReservedNum, first + 1);
    EXPECT_EQ(count(QStringLiteral("from waybilllist where num = 'OB-%1' and wtype = 5").arg(first)), 1);

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(dialog->isVisible());
    // Cancelling returns the reserved number, so the last one in use is again that of the stored
    // document.
    EXPECT_EQ(GetDocNum(own(), dnkWaybillRest, 0), first) << "the unused number went back";
}

// Apply keeps a stored unposted document open, read again as stored; on a
// posted one it closes.
TEST_F(WBRestTest, ApplyOnAStoredDocumentReloadsAnUnpostedOneAndClosesAPostedOne)
{
    // Works on a document of its own, since it ends up posted, and the seeded StoredRest has to
    // stay unposted for other tests.
    open(0);
    addGoods(Nut, MainStore, 2, 3);
    // Needed because the profile ticks posting on new documents.
    dialog->chbPosting->setChecked(false);
    show();
    clickOK();
    const int made = dialog->ID;
    ASSERT_GT(made, 0);

    open(made);
    show();
    dialog->edNotes->setText(QStringLiteral("Once"));
    settle();
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ID, made);
    EXPECT_EQ(dialog->edNotes->text(), QStringLiteral("Once"));
    EXPECT_FALSE(dialog->State().headerChanged());
    EXPECT_FALSE(dialog->State().positionsChanged());
    // A positive id shows that the rows were read back from the database, as rows added in the
    // dialog have negative ones.
    EXPECT_GT(DocPosTable::read(dialog->Doc.mdDet).posid, 0) << "the positions as stored";

    dialog->chbPosting->setChecked(true);
    settle();
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(dialog->isVisible());
    // Posting through Apply builds the stock too: the one position of 2 nuts remains whole.
    const QList<QStringList> remains = remainsOfDocument(made);
    ASSERT_EQ(remains.size(), 1);
    EXPECT_DOUBLE_EQ(remains.first().value(1).toDouble(), 2);
}

// The print shows the opening balance as the dialog holds it, saved or not:
// each position with its warehouse, the total and its sum in words.
TEST_F(WBRestTest, ThePrintShowsTheOpeningBalanceAsTheDialogHoldsIt)
{
    const EnglishPdfPrints prints;
    open(StoredRest);
    // Typed but not saved, so finding it in the print proves that the text came from the dialog,
    // while the query further down proves that it did not reach the database.
    dialog->edReason->setText(QStringLiteral("Counted at the start"));
    show();
    ASSERT_TRUE(dialog->aPrint->isEnabled());
    dialog->aPrint->trigger();

    // 4 nuts at 2 and 5 bolts at 3.
    const QString text = prints.takeText();
    // The line totals are 4 x 2 = 8 and 5 x 3 = 15, together 23.
    for (const QString &shown : {dialog->edNum1->text(), QStringLiteral("Counted at the start"), QStringLiteral("Nut"),
                                 QStringLiteral("Bolt"), QStringLiteral("Second store"), QStringLiteral("8.00"),
                                 QStringLiteral("15.00"), QStringLiteral("23.00")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();
    EXPECT_NE(firstValue(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(StoredRest)),
              QStringLiteral("Counted at the start"))
        << "printing stores nothing";

    open(0);
    show();
    EXPECT_FALSE(dialog->aPrint->isEnabled()) << "nothing to print without positions";
}

// ---- the journal --------------------------------------------------------------------

TEST_F(WBRestTest, TheJournalListsOpeningBalancesOnly)
{
    openJournal();
    const QList<int> keys = listed();
    for (const int rest : {StoredRest, SoldRest, UnusedRest})
        EXPECT_TRUE(keys.contains(rest)) << rest;
    for (const int other : {Sale, Inventory, EvenInventory})
        EXPECT_FALSE(keys.contains(other)) << other;
    EXPECT_FALSE(journal->panFilter->lcbKAgent->isVisible()) << "an opening balance has no partner";
    // The stored number appears without the profile's "OB-" prefix.
    EXPECT_EQ(shownCell(SoldRest, "colNum"), QStringLiteral("R-4")) << "the number shows as it is";
    EXPECT_EQ(shownCell(StoredRest, "colSummInCurr"), QStringLiteral("23.00 UAH"));
}

// The journal prints the current opening balance as it is stored, on the
// opening balance's form through the program's document printer.
TEST_F(WBRestTest, TheJournalPrintsTheCurrentOpeningBalanceAsStored)
{
    const EnglishPdfPrints prints;
    InstallDocumentPrinter();
    openJournal();
    standOn(StoredRest);
    ASSERT_TRUE(journal->aPrint->isEnabled());
    journal->aPrint->trigger();
    // The printer is removed once the print is made, so that it does not stay installed for later
    // tests.
    SetDocumentPrinter(nullptr);

    // 4 nuts at 2 and 5 bolts at 3, in the second store.
    const QString text = prints.takeText();
    for (const char *shown : {"R-3", "10.03.2024", "Start of work", "Nut", "Bolt", "Second store", "8.00", "15.00", "23.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(shown))) << shown << " not in\n" << text.toStdString();
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    // The function checks the kind of document itself and reports false for another one.
    EXPECT_FALSE(PrintStoredWBRest(own(), Sale, false)) << "an outgoing waybill is no opening balance";
}

// The main window's history as the shell keeps it.
class HistoryShell : public ScriptedShell
{
public:
    // Held by value, so the entries live only as long as this shell does.
    TvtFunctionBuffer buffer;
    TvtFunctionBuffer *historyBuffer() override { return &buffer; }
};

// The journal's history entry goes back to the warehouse section, on the
// document the user stood on last.
TEST_F(WBRestTest, TheJournalsHistoryEntryGoesBackToItsDocumentInTheWarehouseSection)
{
    HistoryShell history;
    SetClientShell(&history);
    TfmWBRest &list = openJournal();
    // Set before NotifyChanged(), because the history entry takes its function id from the journal
    // at that point.
    list.FunID = 31;
    list.NotifyChanged();
    ASSERT_EQ(history.buffer.GetCount(), 1);
    const TvtFunctionItem *entry = history.buffer.GetCurrent();
    standOn(SoldRest);
    // The list tells the entry its current document once it stopped on it.
    const bool followed = QTest::qWaitFor([&] { return entry->ID() == list.CurrentDocID(); });
    // The fixture's shell goes back in before `history` leaves scope. The journal lives on until
    // TearDown and must not find a destroyed shell.
    SetClientShell(&shell);
    EXPECT_TRUE(followed) << entry->ID() << " " << list.CurrentDocID();
    EXPECT_NE(list.CurrentDocID(), 0);
    EXPECT_EQ(entry->Kind(), 5);
    EXPECT_EQ(entry->FunID(), 31);
    EXPECT_EQ(entry->ClassName(), u"TfmWBRest");
}

TEST_F(WBRestTest, PostingFromTheJournalBringsTheGoodsAndUnpostingTakesThemBack)
{
    openJournal();
    standOn(StoredRest);
    answer = mrYes;
    // DoCheck works as a switch: it posts an unposted document and unposts a posted one, so the
    // same call serves both halves of the test.
    journal->DoCheck(0);

    EXPECT_EQ(firstValue(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(StoredRest)), "1");
    const auto remains = [](double nuts, double bolts) {
        return QList<QStringList>{{QString::number(Nut), QString::number(nuts)},
                                  {QString::number(Bolt), QString::number(bolts)}};
    };
    QList<QStringList> stored = remainsOfDocument(StoredRest);
    // The database may write an amount with trailing zeros. Passing it through a double gives it
    // the same form as the expected text, so that only the value counts.
    for (QStringList &row : stored)
        row[1] = QString::number(row[1].toDouble());
    EXPECT_EQ(stored, remains(4, 5));

    // The document is looked up again, so that the second switch acts on the row as it is after
    // posting.
    standOn(StoredRest);
    journal->DoCheck(0);
    EXPECT_EQ(firstValue(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(StoredRest)), "0");
    // Unposting leaves no turns of the document's batches at all, so StoredRest is back as seeded.
    EXPECT_EQ(count(QStringLiteral("from wmatturn t join waybilldet d on d.posid = t.posid where d.wbillid = %1")
                        .arg(StoredRest)),
              0);
}

// The sale took four of the bolts: the journal says so, lists the sale on
// request, and the document stays posted with its stock.
TEST_F(WBRestTest, UnpostingIsRefusedWhileAnOutgoingWaybillSoldItsGoods)
{
    openJournal();
    standOn(SoldRest);
    QStringList shown;
    // Notes the title of the list of documents when it opens; other modal windows are ignored, so
    // `shown` counts only those lists.
    SetModalAnswerer([&shown](QDialog &window) {
        if (auto *list = qobject_cast<TfrmDocsList *>(&window))
            shown << list->windowTitle();
    });
    answer = mrYes;
    questions.clear();
    journal->DoCheck(0);

    ASSERT_FALSE(questions.isEmpty());
    // The first message is made of two texts joined by a carriage return.
    EXPECT_EQ(questions.first(), lang("fmWaybill", "CheckOut") + u'\r' + lang("fmWaybill", "CheckOut2"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(lang("fmWBRest", "TitleWB") + GetAmountPrefix(true) + QStringLiteral("R-4")));
    EXPECT_EQ(firstValue(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(SoldRest)), "1");
    // 10 bolts came in and 4 were sold, so 6 remain, the same as before the attempt.
    EXPECT_DOUBLE_EQ(remainOf(SoldBolts), 6);

    // Behind the journal's back the database refuses it too.
    EXPECT_THROW(RunInTransaction(own(), [this] {
                     ExecuteProvider(own(), QStringLiteral("pWaybillCheck_Set0"), {{QStringLiteral("wbillid"), SoldRest}});
                 }),
                 std::exception);
}

TEST_F(WBRestTest, DeletingRemovesAnUnpostedOpeningBalanceAndThePostedOneStays)
{
    openJournal();
    standOn(UnusedRest);
    EXPECT_FALSE(journal->aDel->isEnabled()) << "a posted document is not deleted";
    answer = mrYes;
    // Calls the method directly, past the disabled action, to show that the deletion itself also
    // spares a posted document.
    journal->DoDelete();
    EXPECT_EQ(count(QStringLiteral("from waybilllist where wbillid = %1").arg(UnusedRest)), 1);

    open(0);
    addGoods(Nut, MainStore, 1, 1);
    dialog->chbPosting->setChecked(false);
    show();
    clickOK();
    const int made = dialog->ID;
    ASSERT_GT(made, 0);
    // The journal read its list before this document existed, so it has to refresh before it can
    // stand on it.
    journal->DoRefresh(made, 0);
    standOn(made);
    ASSERT_TRUE(journal->aDel->isEnabled());
    journal->DoDelete();

    EXPECT_EQ(count(QStringLiteral("from waybilllist where wbillid = %1").arg(made)), 0);
    // The positions go together with the header.
    EXPECT_EQ(count(QStringLiteral("from waybilldet where wbillid = %1").arg(made)), 0);
    EXPECT_FALSE(listed().contains(made));
}

// A client that calls the providers itself gets no further than the journal:
// the clerk may neither post, unpost nor delete.
TEST_F(WBRestTest, TheServerRefusesPostingUnpostingAndDeletingWithoutTheirRights)
{
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    // Posting calls get an unposted document and unposting calls a posted one, so the document's
    // state is not what stands in the way of a call.
    const struct
    {
        const char *provider;
        int wbillid;
        const char *what;
    } refusals[] = {
        {"pWaybillCheck_Set1", StoredRest, "post"},
        {"pWMatTurn_InsEx", StoredRest, "build batches"},
        {"pWaybillCheck_Set0", UnusedRest, "unpost"},
        {"pWMatTurn_Del", UnusedRest, "remove batches"},
        {"pWaybill_Del", StoredRest, "delete"},
    };
    for (const auto &call : refusals) {
        SCOPED_TRACE(call.what);
        ProviderParams params{{QStringLiteral("wbillid"), call.wbillid}};
        // This provider takes the document's type as well as its id.
        if (QString::fromLatin1(call.provider) == u"pWaybill_Del")
            params.append({QStringLiteral("wtype"), wtypeOf(DocKind::OpeningBalance)});
        EXPECT_THROW(RunInTransaction(own(), [&] { ExecuteProvider(own(), QString::fromLatin1(call.provider), params); }),
                     std::exception);
    }
    // Both documents and the stock of 6 screws must be as seeded, since a refusal that left part
    // of its work behind would show here.
    EXPECT_EQ(firstValue(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(StoredRest)), "0");
    EXPECT_EQ(firstValue(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(UnusedRest)), "1");
    EXPECT_DOUBLE_EQ(remainOf(UnusedScrews), 6);

    openJournal();
    standOn(UnusedRest);
    questions.clear();
    journal->DoCheck(0);
    // Comparing the whole list shows that the journal refuses at once, without first asking the
    // clerk to confirm.
    EXPECT_EQ(questions, QStringList{lang("Common", "CantPost")});
}

// A stored goods position opens in the incoming position editor, which
// corrects it on the server; an archived one does not.
TEST_F(WBRestTest, AStoredPositionIsCorrectedInTheIncomingPositionEditorOnTheServer)
{
    openJournal();
    standOn(UnusedRest);
    journal->pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    // Gives the positions page time to load before the actions are updated, as the state of
    // aPosProps depends on the current position.
    QTest::qWait(200);
    journal->UpdateActionList();
    ASSERT_TRUE(journal->aPosProps->isEnabled());
    // Stays -1 when no position editor opens, so the check of the mode also proves that it did.
    int mode = -1;
    int posid = 0;
    SetModalAnswerer([&](QDialog &window) {
        if (auto *editor = qobject_cast<TfrmEditPosition *>(&window)) {
            mode = editor->Mode;
            posid = editor->ID;
        }
    });
    journal->aPosProps->trigger();
    EXPECT_EQ(mode, TfrmEditPosition::ServerMode);
    EXPECT_EQ(posid, UnusedScrews);

    adminExecute(*admin, QStringLiteral("update materials set archived = 1 where matid = %1").arg(Screw));
    // The journal still holds the goods as read before they were archived, so it has to read them
    // again for the action to go off.
    journal->DoRefresh(UnusedRest, 0);
    standOn(UnusedRest);
    journal->pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    QTest::qWait(200);
    journal->UpdateActionList();
    EXPECT_FALSE(journal->aPosProps->isEnabled());
    // Takes the goods out of the archive again for the other tests on this server.
    adminExecute(*admin, QStringLiteral("update materials set archived = 0 where matid = %1").arg(Screw));
}

} // namespace
