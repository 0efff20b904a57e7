// The write-off editor on a real server, driven as a user: a write-off made
// from an inventory's shortages, saved, posted, reopened; a second one from
// the same inventory refused; a save refused by the server and its retry; the
// posting box of a user without the post right.

#include "documents/writeoff/tests/WriteOffFixture.h"

#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/writeoff/EditWriteOff.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TDataSource.h"
#include "testsupport/client/StockPickingShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace writeoff {
namespace {

class EditWriteOffTest : public WriteOffTest
{
protected:
    void TearDown() override
    {
        dialog.reset();
        WriteOffTest::TearDown();
    }

    // The editor opened as the journal opens it, on document `id` (0: a new one).
    TfrmEditWriteOff &open(int id)
    {
        dialog = std::make_unique<TfrmEditWriteOff>();
        dialog->setConnection(&own());
        dialog->SetParentName(QStringLiteral("fmWriteOff"));
        dialog->SetOnDate(QDateTime(QDate(2024, 4, 25), QTime(9, 0)));
        dialog->setid(id);
        dialog->show();
        return *dialog;
    }
    // A new write-off from the main warehouse filled from the inventory, as the inventory journal makes it.
    TfrmEditWriteOff &fromInventory()
    {
        TfrmEditWriteOff &editor = open(0);
        editor.lcbWHouseOut->SetKeyValue(Main);
        editor.GetFromInv(Inventory60, QStringLiteral("INV-60"));
        return editor;
    }
    // What the positions of the dialog hold: goods and amount.
    QStringList positions() const
    {
        QStringList rows;
        TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row)
            rows.append(QStringLiteral("%1 %2")
                            .arg(det.valueAt(row, det.fieldByName(u"matid")->index()).toInt())
                            .arg(det.valueAt(row, det.fieldByName(u"amount")->index()).toDouble()));
        return rows;
    }
    void confirm() { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }
    int writeOffsFrom(int invId)
    {
        return valueOf(QStringLiteral("select count(*) from docsrel r join waybilllist i on i.docid = r.rdocid "
                                      "join waybilllist w on w.docid = r.docid "
                                      "where i.wbillid = %1 and w.wtype = -5")
                           .arg(invId))
            .toInt();
    }

    std::unique_ptr<TfrmEditWriteOff> dialog;
};

// Nuts 10 by the books and 7 counted, washers 4 and 1: a shortage of 3 each;
// the bolts counted above the books give nothing.
TEST_F(EditWriteOffTest, AnInventoryGivesItsShortagesWithBatchesAndIsWrittenOffOnce)
{
    TfrmEditWriteOff &editor = fromInventory();
    EXPECT_EQ(positions(), (QStringList{"1 3", "3 3"}));
    EXPECT_EQ(editor.edReason->text(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocInv")) + " №INV-60");
    EXPECT_FALSE(editor.hasUnbatched());
    editor.lcbChairman->SetKeyValue(Chair);
    editor.lcbPerson2->SetKeyValue(Member2);
    QTest::mouseClick(editor.chbLosses, Qt::LeftButton);
    editor.chbPosting->setChecked(false);
    confirm();
    ASSERT_NE(editor.ID, 0) << "saved";
    const int wbillid = editor.ID;
    EXPECT_EQ(rowsOf(QStringLiteral("select wtype, defnum, checked from waybilllist where wbillid = %1").arg(wbillid)),
              QStringList{"-5 1 0"});
    EXPECT_EQ(rowsOf(QStringLiteral("select num, kaid from wocommission where wbillid = %1 order by num").arg(wbillid)),
              (QStringList{"0 31", "2 33"}));
    EXPECT_EQ(rowsOf(QStringLiteral("select sourcewid, coalesce(destwid, 0) from waybillmove where wbillid = %1")
                         .arg(wbillid)),
              QStringList{"1 0"});
    const QStringList turns = turnsOf(wbillid);
    ASSERT_EQ(turns.size(), 2);
    EXPECT_TRUE(turns[0].startsWith("101 ") && turns[0].endsWith(" 2 3")) << turns[0].toStdString();
    EXPECT_TRUE(turns[1].startsWith("103 ") && turns[1].endsWith(" 2 3")) << turns[1].toStdString();
    EXPECT_EQ(writeOffsFrom(Inventory60), 1);

    // A second write-off of the same inventory is refused by the database; nothing of it is stored.
    dialog.reset();
    TfrmEditWriteOff &second = fromInventory();
    answerYes();
    messages.clear();
    confirm();
    EXPECT_EQ(second.ID, 0);
    EXPECT_TRUE(second.isVisible());
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(writeOffsFrom(Inventory60), 1);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wtype = -5 and reason = '%1'")
                          .arg(second.edReason->text())),
              "1");
}

// A clerk who may not post ticks the box anyway: the server refuses the save,
// the dialog keeps what it had, and the save without the box stores all once.
TEST_F(EditWriteOffTest, ARefusedSaveLeavesTheDialogAsItWasAndTheRetryStoresEverythingOnce)
{
    ASSERT_NO_FATAL_FAILURE(logInAs(QStringLiteral("clerk"), ClerkPassword));
    TfrmEditWriteOff &editor = open(Unposted53);
    EXPECT_FALSE(editor.chbPosting->isEnabled());
    EXPECT_EQ(editor.chbPosting->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    editor.edNotes->setText(QStringLiteral("counted again"));
    editor.DataModified();
    editor.State().setPositionsChanged(true);
    const QStringList before = positions();
    const QStringList turnsBefore = turnsOf(Unposted53);
    editor.chbPosting->setEnabled(true);
    editor.chbPosting->setChecked(true);
    answerYes();
    confirm();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.ID, Unposted53);
    EXPECT_TRUE(editor.State().positionsChanged());
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(turnsOf(Unposted53), turnsBefore);
    EXPECT_EQ(valueOf(QStringLiteral("select coalesce(notes, '') from waybilllist where wbillid = %1").arg(Unposted53)),
              "");

    editor.chbPosting->setChecked(false);
    confirm();
    EXPECT_EQ(valueOf(QStringLiteral("select notes from waybilllist where wbillid = %1").arg(Unposted53)),
              "counted again");
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(Unposted53)), "1");
    const QStringList turns = turnsOf(Unposted53);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_TRUE(turns[0].startsWith("102 ") && turns[0].endsWith(" 2 1")) << turns[0].toStdString();
    // Every turn names a position of the write-off.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wmatturn t where t.sourceid not in "
                                     "(select posid from waybilldet)")),
              "0");
}

TEST_F(EditWriteOffTest, AStoredWriteOffShowsItsWarehouseCommissionAndLossesAndIsPostedBySaving)
{
    TfrmEditWriteOff &editor = open(Unposted53);
    EXPECT_EQ(editor.lcbWHouseOut->KeyValue(), Main);
    EXPECT_FALSE(editor.lcbWHouseOut->isEnabled()) << "positions fix the warehouse";
    EXPECT_EQ(editor.lcbChairman->KeyValue(), Chair);
    EXPECT_EQ(editor.lcbPerson1->KeyValue(), 0);
    EXPECT_FALSE(editor.chbLosses->isChecked());
    EXPECT_EQ(editor.edNum1->text(), "WO-53");
    const std::pair<const char *, const char *> printed[]{
        {"WHouseOut", "Main warehouse"}, {"chairman", "Chairman Cole"}, {"Person1", ""}, {"docnum", "WO-53"}};
    for (const auto &[variable, value] : printed)
        EXPECT_EQ(editor.frDocGetValue(QString::fromLatin1(variable)), QVariant(QString::fromUtf8(value))) << variable;
    QTest::mouseClick(editor.chbPosting, Qt::LeftButton);
    ASSERT_TRUE(editor.chbPosting->isChecked());
    confirm();
    EXPECT_EQ(valueOf(QStringLiteral("select checked || ' ' || num from waybilllist where wbillid = %1")
                          .arg(Unposted53)),
              "1 WO-53");
    const QStringList turns = turnsOf(Unposted53);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_TRUE(turns[0].endsWith(" -1 1")) << turns[0].toStdString();
    // Its commission was written again as it stood.
    EXPECT_EQ(rowsOf(QStringLiteral("select num, kaid from wocommission where wbillid = %1").arg(Unposted53)),
              QStringList{"0 31"});
}

// The stock view hands the chosen batches over through the interface it finds
// on any document dialog of the registry.
TEST_F(EditWriteOffTest, ChosenStockBatchesBecomePositionsOfWhatIsFreeOfThem)
{
    TfrmEditWriteOff &editor = open(0);
    FormInterface<IBatchDocumentDialog>(editor).AddMats(QStringLiteral("102"));
    const double free = valueOf(QStringLiteral("select remain - rsv from sp_wmat_posremain(0, 102, '9999-12-31')"))
                            .toDouble();
    ASSERT_GT(free, 0);
    EXPECT_EQ(positions(), QStringList{QStringLiteral("2 %1").arg(free)});
    EXPECT_EQ(editor.lcbWHouseOut->KeyValue(), Main);
    EXPECT_EQ(editor.Doc.mdDet.fieldByName(u"price")->asFloat(), 3) << "the batch's own price";
    editor.chbPosting->setChecked(false);
    confirm();
    ASSERT_NE(editor.ID, 0);
    const QStringList turns = turnsOf(editor.ID);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_TRUE(turns[0].startsWith("102 ") && turns[0].endsWith(QStringLiteral(" 2 %1").arg(free)))
        << turns[0].toStdString();
}

// The chosen batches are claimed in one call. Another dialog of the session
// gave 3 of the bolts back to the session's own view: the batch looks freer
// here than it is for every session, so the server refuses the list; nothing
// of it stays claimed, no position is added and the user reads why.
TEST_F(EditWriteOffTest, ChosenStockBatchesOfWhichTheServerRefusesOneAddNothingAndHoldNothing)
{
    ServerReservationPort otherDialog(own());
    otherDialog.Rsv_Add(102, Bolt, Main, false, -3);
    const auto held = [this] { return OpenProvider(own(), QStringLiteral("pSysRsv_List"))->recordCount(); };
    const int heldBefore = held();
    TfrmEditWriteOff &editor = open(0);
    editor.AddMats(QStringLiteral("101,102,103"));

    EXPECT_TRUE(positions().isEmpty());
    EXPECT_TRUE(editor.Doc.mdWMatTurn.isEmpty());
    EXPECT_TRUE(editor.mdTmpIds.rows().isEmpty());
    EXPECT_EQ(held(), heldBefore) << "nothing of the other batches stays claimed";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.startsWith(QStringLiteral("Bolt: "))) << messages.first().text.toStdString();

    // Without the other dialog the nuts and washers are claimed (the bolts
    // only when an earlier write-off left some free).
    otherDialog.dropAll();
    editor.AddMats(QStringLiteral("101,102,103"));
    QStringList goods;
    for (const QString &position : positions())
        goods << position.section(u' ', 0, 0);
    EXPECT_TRUE(goods.contains(QString::number(Nut)) && goods.contains(QString::number(Washer)))
        << goods.join(u',').toStdString();
    EXPECT_EQ(held(), heldBefore - 1 + goods.size()) << "one claim for each position";
}

// The add command, set to pick in the stock view, opens it in the
// write-off's mode on its warehouse; the goods picked there are bound to that
// warehouse's batches.
TEST_F(EditWriteOffTest, GoodsPickedInTheStockViewBecomePositionsOnTheWarehousesBatches)
{
    StockPickingShell pickers;
    pickers.onMessage = shell.onMessage;
    pickers.picked = {{.matid = Nut, .name = QStringLiteral("Nut"), .amount = 6, .wid = Shop},
                      {.matid = Washer, .name = QStringLiteral("Washer"), .amount = 2, .wid = Shop}};
    TfrmEditWriteOff &editor = open(0);
    EXPECT_FALSE(editor.aAddMatList->isEnabled()) << "no warehouse yet";
    editor.lcbWHouseOut->SetKeyValue(Shop);
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.aAddMatList->isEnabled(); }));

    // The add command picks in the stock view where the program says so.
    Profile().WBOutDefAction = 2;
    SetClientShell(&pickers);
    editor.aCIns->trigger();
    SetClientShell(&shell);

    ASSERT_TRUE(pickers.asked.has_value());
    EXPECT_EQ(pickers.asked->mode, spmWriteOff);
    EXPECT_EQ(pickers.asked->param, Shop);
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("1 6"), QStringLiteral("3 2")}));
    const QList<BatchTurn> rows = BatchTurnTable::readAll(editor.Doc.mdWMatTurn);
    ASSERT_EQ(rows.size(), 1) << "the shop has nuts only, no washers";
    EXPECT_EQ(rows.first().posid, 104);
    EXPECT_DOUBLE_EQ(rows.first().amount, 6);
    EXPECT_TRUE(messages.isEmpty()) << "picked goods are bound without a question";
}

// A warehouse or person deleted in a picker leaves the header's choices as they are.
TEST_F(EditWriteOffTest, AListReadAgainAfterADeletionGivesNoComboAValue)
{
    TfrmEditWriteOff &editor = open(Unposted53);
    const int warehouse = editor.lcbWHouseOut->KeyValue();
    const int chairman = editor.lcbChairman->KeyValue();
    ASSERT_NE(warehouse, 0);
    editor.lcbChairman->setFocus();

    editor.WMDelete(Shop, TfrmEditWriteOff::rcWarehousePicked);
    editor.WMDelete(Member3, TfrmEditWriteOff::rcPersonPicked);

    EXPECT_EQ(editor.lcbWHouseOut->KeyValue(), warehouse);
    EXPECT_EQ(editor.lcbChairman->KeyValue(), chairman);
}

// Apply on a new write-off made from an inventory stores it and starts the
// next one, which the inventory is not linked to again.
TEST_F(EditWriteOffTest, ApplyStartsTheNextWriteOffWithoutTheInventory)
{
    TfrmEditWriteOff &editor = open(0);
    editor.lcbWHouseOut->SetKeyValue(Main);
    editor.GetFromInv(Inventory61, QStringLiteral("INV-61"));
    ASSERT_EQ(positions(), QStringList{"3 2"});
    editor.chbPosting->setChecked(false);
    QTest::mouseClick(editor.btnApply, Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.ID, 0);
    EXPECT_EQ(editor.InvID, 0);
    EXPECT_TRUE(editor.Doc.mdDet.isEmpty());
    EXPECT_EQ(writeOffsFrom(Inventory61), 1);
}

// The dialog opens on its date; Escape closes a new write-off unsaved and
// gives back the number it had reserved.
TEST_F(EditWriteOffTest, EscapeLeavesANewWriteOffUnsavedAndGivesItsNumberBack)
{
    TfrmEditWriteOff &editor = open(0);
    QApplication::setActiveWindow(&editor);
    QApplication::processEvents();
    const int reserved = editor.reservedNumber();
    ASSERT_GT(reserved, 0) << "numbered automatically";
    EXPECT_EQ(GetDocNum(own(), dnkWriteOff, 0), reserved);
    EXPECT_EQ(editor.focusWidget(), editor.edDate);
    const QString before = valueOf(QStringLiteral("select count(*) from waybilllist where wtype = -5")).toString();
    QTest::keyClick(editor.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(GetDocNum(own(), dnkWriteOff, 0), reserved - 1);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wtype = -5")).toString(), before);
}

} // namespace
} // namespace writeoff
