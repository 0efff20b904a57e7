// The return-to-supplier editor on a real server, driven as a user would:
// the supplier's batches alone, posting and the supplier's balance, a failed
// save and its retry, the sort number, and who may change what.

#include "documents/returnout/tests/ReturnOutFixture.h"

#include "common/LangText.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocPosTable.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "documents/base/PaymentGroup.h"
#include "testsupport/client/StockPickingShell.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace returnout {
namespace {

// The editor with its commands brought up to date at every request, not at
// most five times a second.
class PromptEditor : public TfrmEditWBReturnOut
{
public:
    PromptEditor() { actionUpdates().setInterval(0); }
};

// Holds one editor at a time over the fixture's connection. A test opens it, fills the controls or
// the in-memory tables, confirms, and then compares the dialog's state with what the database
// stores.
class ReturnOutEditorTest : public ReturnOutTest
{
protected:
    void TearDown() override
    {
        // The editor goes before the base tears down, since it holds a pointer to the fixture's
        // connection.
        dialog.reset();
        ReturnOutTest::TearDown();
    }

    // The editor as the journal opens it, on 20 March 2024.
    TfrmEditWBReturnOut &open(int wbillid, bool copy = false)
    {
        // This destroys the editor opened before, so a reference from an earlier open() must not
        // be used afterwards. Values still needed from it have to be copied first.
        dialog = std::make_unique<PromptEditor>();
        // Connection, date and copy mode are set before setid, which loads the document and needs
        // them in place.
        dialog->setConnection(&own());
        dialog->SetParentName(QStringLiteral("fmWBReturnOut"));
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        dialog->CopyMode = copy;
        dialog->setid(wbillid);
        dialog->show();
        refresh();
        return *dialog;
    }
    void refresh()
    {
        // Pending events are handled first, so that the commands are then brought up to date from
        // the settled state of the controls.
        QCoreApplication::processEvents();
        dialog->requestActionUpdate();
    }
    // A position of `amount` of goods `matid`, given batches as the stock picker's rows are.
    void addGoods(int matid, const QString &name, double amount)
    {
        // Goes around the picker: the row is written straight into the positions table under a
        // temporary id. It has to be posted before DoSetRsv, which looks for batches for the
        // positions, and the totals are marked stale because no control reported the change.
        TMemoryDataSet &positions = dialog->Doc.mdDet;
        DocPos pos;
        pos.posid = dialog->Doc.NextPosID();
        pos.matid = matid;
        pos.matname = name;
        pos.wid = 1;
        pos.amount = amount;
        positions.append();
        DocPosTable::write(positions, pos);
        positions.post();
        dialog->DoSetRsv();
        dialog->State().setTotalsStale(true);
        refresh();
    }
    // A new unposted return of `bolts` bolts to Sunrise, numbered `num`, which
    // the supplier pays back at once under payment number `payNum`.
    TfrmEditWBReturnOut &openPaid(const QString &num, const QString &payNum, double bolts)
    {
        // The supplier comes first, as positions depend on it, and the goods are added before the
        // payment is ticked, so that there is a total to offer as its sum. Nothing is saved yet;
        // the test calls confirm() itself.
        TfrmEditWBReturnOut &editor = open(0);
        editor.edFindKA->SetID(Sunrise);
        editor.edNum1->setText(num);
        editor.chbPosting->setChecked(false);
        addGoods(Bolt, QStringLiteral("Bolt"), bolts);
        editor.gbPayment->chbPay->setChecked(true);
        editor.gbPayment->edPayNum->setText(payNum);
        refresh();
        return editor;
    }
    // Reads the dialog's own batch rows, not the database; turnsOf is used for the stored ones.
    QList<BatchTurn> batchRows() const { return BatchTurnTable::readAll(dialog->Doc.mdWMatTurn); }
    // Confirms as the user does; true when the dialog closed.
    bool confirm()
    {
        // Triggering a disabled action does nothing in Qt, so a refused OK also ends with the
        // dialog visible and gives false. After a successful close the object still lives in the
        // dialog member, and tests go on reading its id and totals.
        dialog->aOK->trigger();
        refresh();
        return !dialog->isVisible();
    }
    QString stored(const char *column, const QString &num)
    {
        // The column goes into the query as it stands, so an expression such as count(*) works
        // too. When no return has that number a plain column gives an empty string, while count(*)
        // gives "0".
        return valueOf(QStringLiteral("select %1 from waybilllist where num = '%2'").arg(QLatin1StringView(column), num));
    }

    std::unique_ptr<TfrmEditWBReturnOut> dialog;
};

// Follows one return from the empty dialog to the posted document: the commands wait for a
// supplier, the batch is chosen among that supplier's own, and the save moves the stock and the
// balance.
TEST_F(ReturnOutEditorTest, ANewReturnTakesOnlyTheSuppliersBatchesAndPostedMovesItsBalance)
{
    TfrmEditWBReturnOut &editor = open(0);
    EXPECT_FALSE(editor.aCIns->isEnabled()) << "no supplier yet";
    EXPECT_FALSE(editor.aOK->isEnabled());
    editor.edFindKA->SetID(Sunrise);
    refresh();
    EXPECT_TRUE(editor.aCIns->isEnabled());

    // Moonlight's batch is older and would go first; it is not Sunrise's.
    addGoods(Nut, QStringLiteral("Nut"), 5);
    const QList<BatchTurn> rows = batchRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().posid, SunriseNut);
    EXPECT_DOUBLE_EQ(rows.first().amount, 5);
    EXPECT_FALSE(editor.edFindKA->isEnabled()) << "the supplier stays while there are positions";

    editor.edNum1->setText(QStringLiteral("RT-1"));
    editor.chbPosting->setChecked(true);
    refresh();
    // Read before the save, so that the change in balance can be measured against the document's
    // total at the end.
    const double before = balanceOf(Sunrise);
    ASSERT_TRUE(confirm());
    const int wbillid = stored("wbillid", QStringLiteral("RT-1")).toInt();
    EXPECT_EQ(stored("wtype", QStringLiteral("RT-1")), QStringLiteral("-6"));
    EXPECT_EQ(stored("kaid", QStringLiteral("RT-1")).toInt(), Sunrise);
    EXPECT_EQ(stored("checked", QStringLiteral("RT-1")), QStringLiteral("1"));
    // The dialog took the id the database gave, which it does only after the commit.
    EXPECT_EQ(editor.ID, wbillid);
    const QString posid =
        valueOf(QStringLiteral("select posid from waybilldet where wbillid = %1").arg(wbillid));
    // A stored turn reads as batch, turn type and amount. Type -1 is the issue a posted return
    // makes; an unposted one gets 2, a reservation.
    EXPECT_EQ(turnsOf(posid.toInt()), (QList<QStringList>{{QString::number(SunriseNut), "-1", "5"}}));
    const double summall = stored("summall", QStringLiteral("RT-1")).toDouble();
    // With a total of zero the balance check below would hold even if posting did nothing.
    EXPECT_GT(summall, 0);
    // The balance falls by the whole total: with 100 before and a return of 10, it must be 90.
    EXPECT_DOUBLE_EQ(balanceOf(Sunrise), before - summall);
}

TEST_F(ReturnOutEditorTest, MoreThanTheSupplierDeliveredFindsNoBatchAndCanOnlyBeSavedUnposted)
{
    TfrmEditWBReturnOut &editor = open(0);
    editor.edFindKA->SetID(Sunrise);
    editor.edNum1->setText(QStringLiteral("RT-2"));
    editor.chbPosting->setChecked(true);
    // Sunrise delivered 100 nuts and Moonlight 40: together they would do.
    addGoods(Nut, QStringLiteral("Nut"), 120);
    // No part of the amount is covered either: the 100 nuts that could be had are not taken when
    // 120 are asked for.
    EXPECT_TRUE(batchRows().isEmpty());
    EXPECT_TRUE(editor.hasUnbatched());
    EXPECT_FALSE(editor.aOK->isEnabled());
    // The missing batch blocks only posting. Once the box is cleared the same position may be
    // saved.
    editor.chbPosting->setChecked(false);
    refresh();
    EXPECT_TRUE(editor.aOK->isEnabled());
}

// Forces the database to refuse a save, checks that the dialog kept its temporary ids and its
// changed state, then mends the row and saves again from the same dialog.
TEST_F(ReturnOutEditorTest, AFailedSaveLeavesTheDialogAsItWasAndTheRetryStoresEverythingOnce)
{
    TfrmEditWBReturnOut &editor = open(0);
    editor.edFindKA->SetID(Sunrise);
    editor.edNum1->setText(QStringLiteral("RT-3"));
    editor.chbPosting->setChecked(false);
    addGoods(Bolt, QStringLiteral("Bolt"), 3);
    const int temporaryId = editor.Doc.mdDet.fieldByName(u"posid")->asInteger();
    // Positions not yet stored have negative ids, which cannot clash with those the database
    // gives.
    ASSERT_LT(temporaryId, 0);
    // A batch row that a client put on another supplier's batch.
    editor.Doc.mdWMatTurn.first();
    editor.Doc.mdWMatTurn.edit();
    // Batch and goods are changed together, so the row agrees with itself and what is wrong is
    // whose batch it is and which position it serves.
    editor.Doc.mdWMatTurn.fieldByName(u"posid")->setAsInteger(MoonlightNut);
    editor.Doc.mdWMatTurn.fieldByName(u"matid")->setAsInteger(Nut);
    editor.Doc.mdWMatTurn.post();

    // Earlier messages are dropped, so that the check below can be met only by what this save
    // reports.
    messages.clear();
    EXPECT_FALSE(confirm()) << "refused by the database";
    EXPECT_TRUE(std::any_of(messages.cbegin(), messages.cend(), [](const MessageDlgRequest &message) {
        return message.text.contains(QString::number(MoonlightNut)) && message.text.contains(u"RT-3");
    })) << "the database's words name the batch and the return";
    EXPECT_EQ(editor.ID, 0);
    EXPECT_EQ(editor.Doc.mdDet.fieldByName(u"posid")->asInteger(), temporaryId);
    // The batch row still points at its position by the temporary id. Had one side taken a new id
    // and the other not, the retry would lose the link.
    EXPECT_EQ(batchRows().first().sourceid, temporaryId);
    // This flag makes the save write the positions; if the failed attempt had cleared it, the
    // retry would store a header without them.
    EXPECT_TRUE(editor.State().positionsChanged());
    EXPECT_EQ(stored("count(*)", QStringLiteral("RT-3")), QStringLiteral("0"));

    // Puts the row back on the bolts' own batch, leaving its link to the position as it was.
    editor.Doc.mdWMatTurn.first();
    editor.Doc.mdWMatTurn.edit();
    editor.Doc.mdWMatTurn.fieldByName(u"posid")->setAsInteger(SunriseBolt);
    editor.Doc.mdWMatTurn.fieldByName(u"matid")->setAsInteger(Bolt);
    editor.Doc.mdWMatTurn.post();
    ASSERT_TRUE(confirm());
    EXPECT_EQ(stored("count(*)", QStringLiteral("RT-3")), QStringLiteral("1"));
    const int wbillid = stored("wbillid", QStringLiteral("RT-3")).toInt();
    const QList<QStringList> positions =
        rowsOf(QStringLiteral("select posid, cast(amount as integer) from waybilldet where wbillid = %1").arg(wbillid));
    // Exactly one position shows that the first attempt left nothing behind.
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions.first().value(1), QStringLiteral("3"));
    EXPECT_EQ(turnsOf(positions.first().value(0).toInt()),
              (QList<QStringList>{{QString::number(SunriseBolt), "2", "3"}}));
}

TEST_F(ReturnOutEditorTest, AStoredReturnKeepsTheSortNumberItWasFirstGiven)
{
    // Gives an outgoing waybill, whose sequence the returns share, a much higher number, so that a
    // number drawn anew would not pass for the stored 7.
    run(QStringLiteral("update waybilllist set defnum = 50 where wbillid = %1").arg(Outgoing41));
    TfrmEditWBReturnOut &editor = open(Uncovered33);
    EXPECT_EQ(editor.windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("ReturnOutTitleEdit")));
    EXPECT_EQ(editor.edFindKA->KAID(), Sunrise);
    EXPECT_EQ(editor.frDocGetValue(QStringLiteral("KAFullName")), QVariant(QStringLiteral("Sunrise")));
    EXPECT_EQ(editor.frDocGetValue(QStringLiteral("personname")), QVariant(QStringLiteral("Clara Clerk")));
    editor.edReason->setText(QStringLiteral("damaged"));
    // Reports the change by hand, as the text was set by code and not typed.
    editor.DataModified();
    editor.chbPosting->setChecked(false);
    ASSERT_TRUE(confirm());
    EXPECT_EQ(stored("reason", QStringLiteral("R-33")), QStringLiteral("damaged"));
    EXPECT_EQ(stored("defnum", QStringLiteral("R-33")), QStringLiteral("7"));
}

// Saves a return with a payment, then opens it again, clears the tick and saves, to see the
// payment both made and removed.
TEST_F(ReturnOutEditorTest, TheMoneyTheSupplierPaysBackIsAnIncomingPaymentThatGoesWhenUnticked)
{
    TfrmEditWBReturnOut &editor = openPaid(QStringLiteral("RT-4"), QStringLiteral("PAY-4"), 2);
    EXPECT_DOUBLE_EQ(editor.gbPayment->edPaySumm->Value(), editor.State().summAll()) << "the return's total is offered";
    ASSERT_TRUE(confirm());
    const QString wbillid = stored("wbillid", QStringLiteral("RT-4"));
    // Finds the payment through its link to the return. The same query serves again after the
    // second save, when it must give no row.
    const QString payment = QStringLiteral("select p.doctype, p.kaid, cast(p.total as numeric(18,2)), p.docnum "
                                           "from paydoc p join waybillpay l on l.paydocid = p.paydocid "
                                           "where l.wbillid = %1").arg(wbillid);
    // Taken now, because the next open() destroys this editor. Two decimals match the cast in the
    // query, so a total of 4 is compared as "4.00" on both sides.
    const QString total = QString::number(editor.State().summAll(), 'f', 2);
    EXPECT_EQ(rowsOf(payment), (QList<QStringList>{{"1", QString::number(Sunrise), total, "PAY-4"}}));

    TfrmEditWBReturnOut &again = open(wbillid.toInt());
    EXPECT_TRUE(again.gbPayment->chbPay->isChecked());
    again.gbPayment->chbPay->setChecked(false);
    refresh();
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(rowsOf(payment).isEmpty());
    // Asks for the payment by its own number, since the joined query would be empty even if just
    // the link had gone and the payment stayed.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-4'")), QStringLiteral("0"));
}

TEST_F(ReturnOutEditorTest, ACopyOfAPostedReturnIsANewUnpostedOneWithBatchesTakenAnewAndLeavesTheSource)
{
    // The source's turns are kept from before the copy is made, for comparison after the copy is
    // saved.
    const QList<QStringList> sourceTurns = turnsOf(3201);
    TfrmEditWBReturnOut &copy = open(Posted32, true);
    refresh();
    EXPECT_EQ(copy.ID, 0);
    EXPECT_NE(copy.edNum1->text(), QStringLiteral("R-32"));
    EXPECT_FALSE(copy.chbPosting->isChecked());
    EXPECT_FALSE(copy.gbPayment->chbPay->isChecked());
    EXPECT_EQ(copy.edFindKA->KAID(), Sunrise);
    const QList<BatchTurn> rows = batchRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().posid, SunriseBolt);
    // A negative source id means the batch was reserved for the copy's unsaved position, not
    // carried over from the stored position 3201.
    EXPECT_LT(rows.first().sourceid, 0) << "a position of the copy";
    copy.edNum1->setText(QStringLiteral("RT-5"));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(stored("checked", QStringLiteral("RT-5")), QStringLiteral("0"));
    EXPECT_EQ(turnsOf(3201), sourceTurns);
    EXPECT_EQ(stored("checked", QStringLiteral("R-32")), QStringLiteral("1"));
}

// Typed by the user: a header change offers Apply; Escape cancels and gives
// the number reserved for the new return back, so the next one gets it again.
TEST_F(ReturnOutEditorTest, TypingOffersApplyAndEscapeGivesTheReservedNumberBack)
{
    TfrmEditWBReturnOut &editor = open(Unposted31);
    EXPECT_FALSE(editor.aApply->isEnabled());
    QTest::keyClicks(editor.edReason, QStringLiteral("broken"));
    refresh();
    EXPECT_TRUE(editor.aApply->isEnabled());
    QTest::keyClick(&editor, Qt::Key_Escape);
    refresh();
    EXPECT_FALSE(editor.isVisible());

    // The number is copied out of the editor, as the open() at the end replaces that editor.
    const QString number = open(0).edNum1->text();
    // Without a reserved number there would be nothing to give back, and the comparison at the end
    // would show nothing.
    ASSERT_GT(dialog->reservedNumber(), 0) << "the returns are numbered";
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    refresh();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(open(0).edNum1->text(), number);
}

// A user other than the administrator releases the goods himself and may
// only look at another person's return; without the post right he cannot post.
TEST_F(ReturnOutEditorTest, TheClerkChangesOnlyHisOwnReturnsAndCannotPost)
{
    // The login comes before any editor is opened, so that each is opened with the clerk's rights.
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    const struct
    {
        // Another person's return, the clerk's own and a new one: only the first is locked as not
        // his, while posting and the choice of person are closed in all three.
        int wbillid;
        bool notOwner;
    } cases[]{{Unposted31, true}, {Uncovered33, false}, {0, false}};
    for (const auto &c : cases) {
        TfrmEditWBReturnOut &editor = open(c.wbillid);
        EXPECT_EQ(editor.NotOwner, c.notOwner) << c.wbillid;
        EXPECT_FALSE(editor.chbPosting->isEnabled()) << c.wbillid;
        EXPECT_FALSE(editor.lcbPersonName->isEnabled()) << c.wbillid;
        // Only a new return is checked for the preset person: he cannot choose one, so it has to
        // be filled in for him.
        if (c.wbillid == 0) {
            EXPECT_EQ(editor.lcbPersonName->KeyValue(), ClerkPerson);
        }
    }
}

// The goods list command opens the stock view locked to the supplier; the
// goods picked there take that supplier's batches only (Moonlight's nuts are
// older and would go first otherwise).
TEST_F(ReturnOutEditorTest, GoodsPickedInTheStockViewTakeOnlyTheSuppliersBatches)
{
    StockPickingShell pickers;
    // The replacement shell reports messages to the same place, so messageTexts() can explain a
    // failure while it is in use.
    pickers.onMessage = shell.onMessage;
    // The picked price of 9 differs on purpose from the batch's 2, so that the check at the end
    // can tell which one the position got.
    pickers.picked = {{.matid = Nut, .name = QStringLiteral("Nut"), .amount = 5, .wid = 1, .price = 9}};
    TfrmEditWBReturnOut &editor = open(0);
    EXPECT_FALSE(editor.aAddMatList->isEnabled()) << "no supplier yet";
    editor.edFindKA->SetID(Sunrise);
    refresh();
    ASSERT_TRUE(editor.aAddMatList->isEnabled());

    SetClientShell(&pickers);
    editor.aAddMatList->trigger();
    // The usual shell returns before any check can leave the test, because pickers is a local
    // object and must not stay in use after it is gone.
    SetClientShell(&shell);
    refresh();

    ASSERT_TRUE(pickers.asked.has_value());
    EXPECT_EQ(pickers.asked->mode, spmReturnToSupplier);
    // The view was told the supplier, and the pricing context below must name the same supplier
    // and the document's currency.
    EXPECT_EQ(pickers.asked->lockedSupplier, std::optional<int>(Sunrise));
    ASSERT_TRUE(pickers.asked->context.has_value());
    EXPECT_EQ(pickers.asked->context->kaid, Sunrise);
    EXPECT_EQ(pickers.asked->context->currid, editor.cbCurr->KeyValue());
    const QList<BatchTurn> rows = batchRows();
    ASSERT_EQ(rows.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(rows.first().posid, SunriseNut);
    EXPECT_DOUBLE_EQ(rows.first().amount, 5);
    const DocPos nut = DocPosTable::read(editor.Doc.mdDet);
    EXPECT_EQ(nut.status, std::optional<int>(1));
    EXPECT_DOUBLE_EQ(nut.price, 2) << "at the batch's price";
    EXPECT_TRUE(editor.State().positionsChanged());
    EXPECT_FALSE(editor.edFindKA->isEnabled());
}

// A partner deleted in a picker is let go only when it is the supplier.
TEST_F(ReturnOutEditorTest, ASupplierDeletedInAPickerIsLetGoAndAnotherPartnerIsNot)
{
    // Deleting Moonlight leaves Sunrise as the supplier; deleting Sunrise leaves 0, which is no
    // supplier.
    const struct
    {
        int deleted;
        int supplierAfter;
    } cases[]{{Moonlight, Sunrise}, {Sunrise, 0}};
    for (const auto &c : cases) {
        TfrmEditWBReturnOut &editor = open(0);
        editor.edFindKA->SetID(Sunrise);
        editor.lcbPersonName->SetKeyValue(KeeperPerson);
        editor.lcbPersonName->setFocus();
        refresh();

        editor.WMDelete(c.deleted, TfrmEditWBReturnOut::rcPartner);
        // The person deleted is not the one chosen, so the chosen one must survive the reading
        // again of the list.
        editor.WMDelete(ClerkPerson, TfrmEditWBReturnOut::rcPerson);

        EXPECT_EQ(editor.partnerId(), c.supplierAfter) << c.deleted;
        EXPECT_EQ(editor.lcbPersonName->KeyValue(), KeeperPerson) << "a list read again gives no control a value";
    }
}

// The supplier pays back in a currency without a rate on the return's date
// (the sum was converted on a later working day): the return is not saved
// and the user is told why.
TEST_F(ReturnOutEditorTest, APaymentInACurrencyWithoutARateOnTheReturnsDateIsRefused)
{
    TfrmEditWBReturnOut &editor = openPaid(QStringLiteral("RT-9"), QStringLiteral("PAY-9"), 1);
    // The order matters: the euro is chosen while the date is 5 April, and only then does the date
    // go back to 20 March, which has no rate.
    editor.SetOnDate(QDateTime(QDate(2024, 4, 5), QTime(12, 0)));
    editor.gbPayment->cbPayCurr->SetKeyValue(Euro);
    editor.edDate->setDate(QDate(2024, 3, 20));
    refresh();
    // Makes sure the euro survived the change of date; otherwise the refusal below would not be
    // about the missing rate.
    ASSERT_EQ(editor.gbPayment->cbPayCurr->KeyValue(), Euro) << messageTexts().join(u'\n').toStdString();
    messages.clear();

    EXPECT_FALSE(confirm());

    const QString told = GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PayNoRate"))
                             .arg(QLocale().toString(QDate(2024, 3, 20), QLocale::ShortFormat));
    // The whole list is compared, so the user must get this one message, with the return's date in
    // it, and no other.
    EXPECT_EQ(messageTexts(), QStringList{told});
    // An empty result means no such return is stored, and the count below shows that no payment
    // was left without one.
    EXPECT_EQ(stored("wbillid", QStringLiteral("RT-9")), QString());
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-9'")), QStringLiteral("0"));
}

} // namespace
} // namespace returnout
